/*
 * Reads and writes channel label files and splits label-table entries at the "§" byte.
 * FormatLabelFile writes each row as a label line then a unit line. ParseLabelFile reads lines
 * back in the same pairs, so text written by one is read back by the other for lines of up to 255
 * bytes. SaveLabelFile and LoadLabelFile wrap them with whole-file input and output.
 */
#include "reports/LabelFile.h"

#include "base/FileHelpers.h"
#include "base/FileNames.h"

#include <cstdint>
#include <limits>

namespace kvx::reports {

namespace {

// The separator is one byte, so entries are searched and cut as Windows-1252 bytes, not as UTF-8.
constexpr char kLabelUnitSeparator = '\xA7';  // "§" in Windows-1252
constexpr std::size_t kMaxLine = 255;

// substr clamps the length, so shorter lines come back whole.
std::string_view cut(std::string_view line) {
    return line.substr(0, kMaxLine);
}

} // namespace

LabelEntry SplitChannelLabel(std::string_view entry) {
    // Only the first separator splits. For example, "Speed§km§h" gives the label "Speed" and the
    // unit "km§h".
    const std::size_t separator = entry.find(kLabelUnitSeparator);
    if (separator == std::string_view::npos)
        return {std::string(entry), {}};
    return {std::string(entry.substr(0, separator)), std::string(entry.substr(separator + 1))};
}

std::string JoinChannelLabel(const LabelEntry& entry) {
    // The separator is always added, even for an empty unit. {"A", ""} gives "A§", which splits
    // back to the same entry.
    return entry.label + kLabelUnitSeparator + entry.unit;
}

std::string FormatLabelFile(const std::vector<LabelEntry>& rows) {
    std::string text;
    for (const LabelEntry& row : rows) {
        text.append(cut(row.label)).append("\r\n");
        text.append(cut(row.unit)).append("\r\n");
    }
    return text;
}

std::vector<LabelEntry> ParseLabelFile(std::string_view text, std::size_t rowCount) {
    std::vector<LabelEntry> rows(rowCount);
    std::size_t position = 0;
    std::size_t lineIndex = 0;
    // Stops after 2 x rowCount lines or at the end of the text. A rowCount of 0 returns an empty
    // vector.
    while (position < text.size() && lineIndex < 2 * rowCount) {
        std::size_t end = text.find_first_of("\r\n", position);
        if (end == std::string_view::npos)
            end = text.size();
        // lineIndex / 2 picks the row, and an even index fills the label while an odd one fills
        // the unit.
        LabelEntry& row = rows[lineIndex / 2];
        (lineIndex % 2 == 0 ? row.label : row.unit) = std::string(cut(text.substr(position, end - position)));
        ++lineIndex;
        position = end;
        // At most one CR and then one LF are skipped, so CR LF, a lone CR and a lone LF each end
        // exactly one line. A break such as LF CR therefore yields an empty line, which still
        // takes its place in the label/unit pairing.
        if (position < text.size() && text[position] == '\r')
            ++position;
        if (position < text.size() && text[position] == '\n')
            ++position;
    }
    return rows;
}

std::string LabelFileName(std::string_view chosen) { return base::withExtension(chosen, ".CLF", base::ExtensionDot::First); }

base::Result<void> SaveLabelFile(const std::string& path, const std::vector<LabelEntry>& rows) {
    return base::writeFileReplacing(path, std::string_view(FormatLabelFile(rows)));
}

std::optional<std::vector<LabelEntry>> LoadLabelFile(const std::string& path, std::size_t rowCount) {
    // The whole file is read with no size limit. A failed read gives nullopt, not empty rows.
    const auto bytes = base::readFilePrefix(path, std::numeric_limits<std::size_t>::max());
    if (!bytes)
        return std::nullopt;
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    return ParseLabelFile(text, rowCount);
}

} // namespace kvx::reports
