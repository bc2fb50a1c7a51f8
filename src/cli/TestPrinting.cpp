/*
 * Writes a plain-text summary of one loaded test: its file, channel and row counts, a
 * tab-separated row per channel, and its header items. Every stored name, unit and header item is
 * converted from CP1252 to UTF-8 on output.
 */
#include "cli/TestPrinting.h"

#include "base/NumberText.h"
#include "base/TextEncoding.h"

#include <ostream>

namespace kvx::cli {

void printTestSummary(const testdata::TdataProva& test, int index, std::ostream& out) {
    out << "test " << index << ": " << test.FileName << "\n";
    out << "channels: " << test.ChannelCount() << "\n";
    out << "rows: " << test.RowIndex.Count() << "\n";
    // The extremes pass over texts that are no number; the last column counts them.
    out << "index\tname\tunit\tmin\tmax\tnot numbers\n";
    for (int c = 0; c < test.ChannelCount(); ++c) {
        const testdata::Tdatavector& channel = test.Channel(c);
        // A test may hold fewer names or units than channels; such a channel prints an empty
        // field, so the columns stay aligned.
        const std::string name =
            static_cast<std::size_t>(c) < test.ChannelNames.size() ? test.ChannelNames[static_cast<std::size_t>(c)] : "";
        const std::string unit =
            static_cast<std::size_t>(c) < test.ChannelUnits.size() ? test.ChannelUnits[static_cast<std::size_t>(c)] : "";
        out << c << "\t" << base::cp1252ToUtf8(name) << "\t" << base::cp1252ToUtf8(unit) << "\t"
            << base::formatGeneral(channel.MinValue) << "\t" << base::formatGeneral(channel.MaxValue) << "\t"
            << channel.NotNumberCount() << "\n";
    }
    out << "header items: " << test.HeaderItems.size() << "\n";
    for (const std::string& item : test.HeaderItems)
        out << base::cp1252ToUtf8(item) << "\n";
}

} // namespace kvx::cli
