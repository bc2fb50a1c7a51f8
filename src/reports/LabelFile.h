#pragma once

#include "base/Result.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::reports {

// One row of the channel label table: what a report shows as a channel's
// label and unit when it translates labels.
struct LabelEntry {
    std::string label;
    std::string unit;
    friend bool operator==(const LabelEntry&, const LabelEntry&) = default;
};

// An entry of the test set's channel label table is label + "§" + unit.
// Splitting takes the text before the first "§" as the label and the text
// after it as the unit; an entry without "§" is all label.
LabelEntry SplitChannelLabel(std::string_view entry);
std::string JoinChannelLabel(const LabelEntry& entry);

// A label file (".CLF") is text with lines ending in CR LF, two per channel
// in channel order: the label, then the unit. Lines are cut to 255 characters.
std::string FormatLabelFile(const std::vector<LabelEntry>& rows);
// Fills rowCount rows from the file, two lines per row, until the file or the
// rows end; rows beyond the file stay empty. Lines may end in CR LF, LF or CR.
std::vector<LabelEntry> ParseLabelFile(std::string_view text, std::size_t rowCount);

// The name a label file is saved under: the file name (folders aside) is cut
// after its first "." and "CLF" appended; a name without "." gets ".CLF".
std::string LabelFileName(std::string_view chosen);

// File errors are not reported beyond the result: false or nullopt.
base::Result<void> SaveLabelFile(const std::string& path, const std::vector<LabelEntry>& rows);
std::optional<std::vector<LabelEntry>> LoadLabelFile(const std::string& path, std::size_t rowCount);

} // namespace kvx::reports
