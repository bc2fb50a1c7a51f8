/*
 * Tests how Tlegenda draws into a DisplayList through a RecordingCanvas with fixed text metrics,
 * and how it expands header fields in its common text. The fixture binds the legend to a
 * TDatabuffer, resets the typing table that decides each test's colour and marker, and places the
 * legend over a fixed area. Entries are laid out in rows of equal cells; each entry draws a sample
 * line, a marker, the test's file name and, if present, a comment line. Draw also sets Numrows
 * from the number of tests.
 */
#include "DrawingTestSupport.h"

#include "graphs/TypingTable.h"

#include <gtest/gtest.h>

#include <set>

namespace kvx::graphs {
namespace {

using drawingtest::commandsOf;
using pageframework::DisplayList;
using pageframework::DrawText;
using pageframework::FixedTextMetrics;
using pageframework::RecordingCanvas;

// A legend over (50, 10, 1950, 400) at 360 dots per inch: the 8-point font's
// cell is 48 dots high, a character 24 dots wide.
class LegendDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        // Reset first, so that test i always gets the same look whatever ran before.
        ResetCurrentTypingTable();
        legend.Data = &data;
        legend.Visible = true;
        legend.Area = {50, 10, 1950, 400};
    }
    // Each test has one channel and one row; only the file name, t0.txt, t1.txt and so on, shows
    // up in the legend.
    void addTests(int count) {
        for (int i = 0; i < count; ++i)
            drawingtest::addTest(data, "C:\\prove\\t" + std::to_string(i) + ".txt", {"X"}, {"s"}, {{"1"}});
    }
    DisplayList draw() {
        DisplayList list(2000, 1000, 360, 360);
        RecordingCanvas canvas(list, metrics);
        legend.Draw(canvas);
        return list;
    }
    // The entries' file-name texts, in drawing order.
    std::vector<DrawText> names(const DisplayList& list) {
        std::vector<DrawText> found;
        // A starts-with check: only the file names begin with "t", which keeps comments and other
        // texts out.
        for (const DrawText& text : commandsOf<DrawText>(list))
            if (text.text.rfind("t", 0) == 0)
                found.push_back(text);
        return found;
    }

    testdata::TDatabuffer data;
    Tlegenda legend;
    FixedTextMetrics metrics;
};

TEST_F(LegendDrawing, EntriesFillRowsOfCells) {
    // Worked example: 5 entries in 2 rows gives 3 per row; the area is 1950 - 50 = 1900 dots wide,
    // so each cell is 620 wide at x = 50, 670 and 1290, and the second row sits one 48-dot cell
    // lower, at y = 58.
    addTests(5);
    legend.Numrows = 2;
    legend.Align = kLegendAlignLeft;
    const std::vector<DrawText> entries = names(draw());
    ASSERT_EQ(entries.size(), 5u);
    // Three per row: cells of (1900 - 40) div 3 = 620 dots, no margin.
    const std::int32_t sample = 142;  // 10 mm at 360 dots per inch
    const std::int32_t expected[5][2] = {{50, 10}, {670, 10}, {1290, 10}, {50, 58}, {670, 58}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[static_cast<std::size_t>(i)].text, "t" + std::to_string(i) + ".txt");
        // The name starts 30 + 142 + 5 + 5 dots into its cell: for the first entry, 50 + 182 =
        // 232.
        EXPECT_EQ(entries[static_cast<std::size_t>(i)].at.x, expected[i][0] + 30 + sample + 5 + 5);
        EXPECT_EQ(entries[static_cast<std::size_t>(i)].at.y, expected[i][1] + 40);
    }
}

TEST_F(LegendDrawing, RowCountFollowsTheTests) {
    struct Case {
        int tests, rows, expectedRows;
    };
    // Zero rows and more rows than tests both become one row per test (4 and 3); one row stays one
    // row.
    const Case cases[] = {{4, 0, 4}, {3, 9, 3}, {3, 1, 1}};
    for (const Case& c : cases) {
        // The trace number packs both inputs, so 409 reads as 4 tests with 0 rows.
        SCOPED_TRACE(c.tests * 100 + c.rows);
        data.ClearTests();
        addTests(c.tests);
        legend.Numrows = c.rows;
        const std::vector<DrawText> entries = names(draw());
        // Draw writes the adjusted count back into the legend.
        EXPECT_EQ(legend.Numrows, c.expectedRows);
        std::set<std::int32_t> rows;
        for (const DrawText& entry : entries)
            rows.insert(entry.at.y);
        EXPECT_EQ(static_cast<int>(rows.size()), c.expectedRows);
    }
}

TEST_F(LegendDrawing, EntryHasTheTypingSampleMarkerAndComment) {
    addTests(2);
    // With two tests only the second line is used: the first is empty and the third has no test to
    // go with.
    legend.Commenti.setLines({"", "secondo", "in piu"});
    legend.Align = kLegendAlignCentre;
    const DisplayList list = draw();
    const auto lines = commandsOf<pageframework::DrawPolyline>(list);
    // Five one-dot lines of the sample per entry, in the entry's colour.
    std::size_t red = 0;
    for (const auto& line : lines)
        red += line.pen.colour == 0x0000FF && line.pen.widthDots == 1 && line.points[1].x - line.points[0].x == 142;
    EXPECT_EQ(red, 5u);
    EXPECT_EQ(commandsOf<pageframework::DrawEllipse>(list).size(), 1u);    // test 1: circle
    EXPECT_EQ(commandsOf<pageframework::DrawRectangle>(list).size(), 2u);  // test 2: square, then the border
    std::vector<std::string> texts;
    for (const DrawText& text : commandsOf<DrawText>(list))
        texts.push_back(text.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"t0.txt", "t1.txt", "secondo"}));  // no empty comment
}

TEST_F(LegendDrawing, NothingWithoutTestsOrWhenHidden) {
    // No tests: nothing at all is recorded, not even the border.
    EXPECT_TRUE(draw().commands().empty());
    addTests(1);
    legend.Visible = false;
    EXPECT_TRUE(draw().commands().empty());
}

TEST_F(LegendDrawing, CommonTextFillsHeaderFields) {
    addTests(2);
    // Each header item reads row,column#text; the field "2;3" below picks out "Pompa 7".
    data.Test(0).HeaderItems = {"1,1#Banco", "2,3#Pompa 7"};
    struct Case {
        const char* text;
        int test;
        const char* expected;
    };
    const Case cases[] = {
        {" - &<*;2;3(Modello)>", 0, " - Pompa 7"},
        {" - &<*;2;3(Modello)>", 1, " - "},               // the other test has no such item
        {"&<x;1;1(a)>/&<*;2;3(b)>!", 0, "Banco/Pompa 7!"},
        {"a&<*;due;3(b)>z", 0, "az"},                      // a column that is not a number
        {"a&<*;2;3", 0, "a3"},                             // cut short: what is left stays
        {"no fields", 0, "no fields"},
        {"&<", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Test 1 has no header items, so its field expands to nothing, while the text around the
        // field stays.
        EXPECT_EQ(legend.ExpandCommonText(c.text, c.test), c.expected);
    }
}

} // namespace
} // namespace kvx::graphs
