/*
 * Tests the label file's text form, in which each channel takes a label line and a unit line.
 * Writing cuts labels to 255 characters, and reading fills a given number of rows whatever line
 * endings the file uses. It also checks how a chosen file name gets the saved extension, and how a
 * label and unit are joined and split with a section-sign byte.
 */
#include "reports/LabelFile.h"

#include <gtest/gtest.h>

namespace kvx::reports {
namespace {

TEST(LabelFile, HoldsTwoCrLfLinesPerChannel) {
    // The 300-character label must come back cut to 255, and the empty label keeps its own empty
    // line.
    const std::vector<LabelEntry> rows = {{"Forza", "kN"}, {"", "mm"}, {std::string(300, 'x'), "\xB0" "C"}};
    const std::string text = FormatLabelFile(rows);
    EXPECT_EQ(text, "Forza\r\nkN\r\n\r\nmm\r\n" + std::string(255, 'x') + "\r\n\xB0" "C\r\n");
    const std::vector<LabelEntry> read = ParseLabelFile(text, 3);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0], rows[0]);
    EXPECT_EQ(read[1], rows[1]);
    EXPECT_EQ(read[2].label, std::string(255, 'x'));
}

TEST(LabelFile, FillsTheRowsUntilTheFileOrTheRowsEnd) {
    struct Case { const char* what; const char* text; std::size_t rows; std::vector<LabelEntry> expected; };
    const Case cases[] = {
        {"shorter file", "A\r\nu\r\nB\r\n", 3, {{"A", "u"}, {"B", ""}, {"", ""}}},
        {"longer file", "A\r\nu\r\nB\r\nv\r\nC\r\nw\r\n", 2, {{"A", "u"}, {"B", "v"}}},
        {"bare line feeds and no final end", "A\nu\nB\nv", 2, {{"A", "u"}, {"B", "v"}}},
        {"carriage returns alone", "A\ru\r", 1, {{"A", "u"}}},
        {"empty lines keep their place", "\r\nu\r\nB\r\n\r\n", 2, {{"", "u"}, {"B", ""}}},
        {"empty file", "", 2, {{"", ""}, {"", ""}}},
        {"no rows", "A\r\nu\r\n", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ParseLabelFile(c.text, c.rows), c.expected);
    }
}

// Only the file name's part before its first dot is kept, so dots in folder names stay.
TEST(LabelFile, NameIsCutAfterTheFirstDot) {
    struct Case { const char* chosen; const char* saved; };
    const Case cases[] = {
        {"labels.2005.txt", "labels.CLF"},
        {"labels", "labels.CLF"},
        {"/cfg/v1.2/labels", "/cfg/v1.2/labels.CLF"},
        {"/cfg/labels.", "/cfg/labels.CLF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(LabelFileName(c.chosen), c.saved);
    }
}

TEST(ChannelLabelTable, EntriesAreLabelSectionSignUnit) {
    EXPECT_EQ(JoinChannelLabel({"Forza", "kN"}), "Forza\xA7kN");
    EXPECT_EQ(SplitChannelLabel("Forza\xA7kN"), (LabelEntry{"Forza", "kN"}));
    // Splitting happens only at the first separator; any later one stays in the unit, and a
    // missing separator leaves the unit empty.
    EXPECT_EQ(SplitChannelLabel("a\xA7" "b\xA7" "c"), (LabelEntry{"a", "b\xA7" "c"}));
    EXPECT_EQ(SplitChannelLabel("\xA7"), (LabelEntry{"", ""}));
    EXPECT_EQ(SplitChannelLabel("Forza"), (LabelEntry{"Forza", ""}));
}

} // namespace
} // namespace kvx::reports
