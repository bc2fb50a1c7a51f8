/*
 * Checks CursorValues::NearestRow and the cursor value table that a TWPGraph feeds. NearestRow
 * scans a column in order: it keeps the earlier row on ties, stops at the first cell that is not a
 * number, and with a key column looks only at rows whose key matches exactly. The graph fixture
 * holds two tests and fixes the scales by hand, so mouse positions convert to known values.
 * SetCursorValues creates the window, MouseMove passes the position to it, and Refresh fills the
 * cells. Row 0 holds the headers and column 0 the axis titles.
 */
#include "DrawingTestSupport.h"

#include "graphs/CursorValues.h"
#include "graphs/TWPGraph.h"

#include "base/Separators.h"
#include "testdata/TDatabuffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kvx::graphs {
namespace {

using drawingtest::addTest;

// Builds a data column from texts in order, so each case can state its rows as plain strings.
testdata::Tdatavector vectorOf(const std::vector<std::string>& texts) {
    testdata::Tdatavector vector;
    for (const std::string& text : texts)
        vector.Append(text);
    return vector;
}

TEST(CursorValues, NearestRowTakesTheEarlierOfTiesAndStopsAtANonNumber) {
    const base::ScopedDecimalSeparator separator('.');
    struct Case {
        const char* name;
        std::vector<std::string> x;
        double value;
        int expected;
    };
    // With a tie at 15 between 10 and 20 the earlier row wins. In the unordered column, 11 is
    // nearest to the 10 in row 3. A text ends the scan, so 29 only sees 0 and 10. A comma is read
    // as a decimal point too, so 1.4 is nearest to 1.5. An empty column gives row 0.
    const Case cases[] = {
        {"left of all data", {"0", "10", "20", "30"}, -5, 0},
        {"right of all data", {"0", "10", "20", "30"}, 100, 3},
        {"a tie: the earlier row", {"0", "10", "20", "30"}, 15, 1},
        {"the nearest is later", {"0", "10", "20", "30"}, 29, 3},
        {"not ordered", {"30", "0", "20", "10"}, 11, 3},
        {"a text ends the search", {"0", "10", "n.d.", "30"}, 29, 1},
        {"a text first: row 0", {"", "10", "20"}, 20, 0},
        {"the other separator", {"0,5", "1,5", "2,5"}, 1.4, 1},
        {"no rows", {}, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testdata::Tdatavector x = vectorOf(c.x);
        EXPECT_EQ(CursorValues::NearestRow(x, nullptr, {}, c.value), c.expected);
    }
}

TEST(CursorValues, NearestRowWithKeysLooksOnlyAtTheRowsOfTheKey) {
    const base::ScopedDecimalSeparator separator('.');
    const testdata::Tdatavector x = vectorOf({"0", "10", "20", "30", "40"});
    const testdata::Tdatavector keys = vectorOf({"B", "A", "A", "B", "A"});
    const testdata::Tdatavector shortKeys = vectorOf({"B", "A"});
    const testdata::Tdatavector textInA = vectorOf({"0", "10", "x", "30", "40"});
    struct Case {
        const char* name;
        const testdata::Tdatavector& x;
        const testdata::Tdatavector& keys;
        const char* key;
        double value;
        int expected;
    };
    // Key A holds rows 1, 2 and 4, and key B holds rows 0 and 3. For 31, row 4 (40, 9 away) beats
    // row 2 (20, 11 away). For 21 under B, row 3 (30) beats row 0. An unknown key, or a key
    // differing only in letter case, gives 0. Rows past the end of the key column are never looked
    // at.
    const Case cases[] = {
        {"the first row of the key is the nearest", x, keys, "A", -100, 1},
        {"a tie between rows of the key", x, keys, "A", 15, 1},
        {"rows of other keys are passed over", x, keys, "A", 31, 4},
        {"the other key", x, keys, "B", 21, 3},
        {"a key no row has", x, keys, "C", 31, 0},
        {"letter case counts", x, keys, "a", 31, 0},
        {"the keys end first", x, shortKeys, "A", 40, 1},
        {"a text in a row of the key ends the search", textInA, keys, "A", 39, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CursorValues::NearestRow(c.x, &c.keys, c.key, c.value), c.expected);
    }
}

// A graph over two tests: X on channel 0 (time), on the left one axis of
// channels 1 and 2 and one of channel 3 filtered to the rows whose phase
// (channel 4) is "R"; on the right one axis of channel 1.
class CursorValuesGraph : public ::testing::Test {
protected:
    void SetUp() override {
        const std::vector<std::string> names{"Tempo", "Pressione", "Portata", "Olio", "Fase"};
        const std::vector<std::string> units{"s", "bar", "l/min", "C", "-"};
        addTest(m_data, "/prove/banco 1/prova1.txt", names, units,
                {{"0", "1.5", "10", "40", "A"},
                 {"1", "2.5", "20", "41", "R"},
                 {"2", "3.5", "30", "42", "A"},
                 {"3", "4.5", "40", "43", "R"}});
        // The headers show only the file name, whichever path separator is used.
        addTest(m_data, "C:\\prove\\prova2.txt", names, units,
                {{"0.4", "5", "50", "50", "R"}, {"1.4", "6", "60", "51", "A"}, {"2.4", "7", "70", "52", "A"}});
        m_graph = std::make_unique<TWPGraph>(&m_data);
        TWPGraph& graph = *m_graph;
        graph.ClearSide(graph.LeftSide);
        // This leaves the left side with one section, whose axes 0 and 1 are filled below.
        graph.AddSections(graph.LeftSide, 1, true, 2);
        TAsse& first = graph.LeftSide.Section(0).Axis(0);
        first.Channels = {1, 2};
        first.Formato = "0.00";
        TAsse& filtered = graph.LeftSide.Section(0).Axis(1);
        filtered.Channels = {3};
        filtered.Formato = "0";
        filtered.filtro = 4;
        // Filter type 1 compares the text in channel 4 with "R".
        filtered.filtrotipo = 1;
        filtered.filtrovalore = "R";
        TAsse& right = graph.RightSide.Section(0).Axis(0);
        right.Channels = {1};
        right.Formato = "0.0";
        graph.XAxis.Formato = "0.0";
        // Scales as a drawing left them: X from 0 to 10 over dots 100 to
        // 1100, Y from 0 to 100 over dots 1000 (bottom) to 0 (top).
        graph.XAxis.Minimum = 0;
        graph.XAxis.Maximum = 10;
        graph.XAxis.ScaleStart = 100;
        graph.XAxis.ScaleEnd = 1100;
        graph.XAxis.ScaleLength = 1000;
        for (TAsse* axis : graph.YAxes()) {
            axis->Minimum = 0;
            axis->Maximum = 100;
            axis->ScaleStart = 0;
            axis->ScaleEnd = 1000;
            axis->ScaleLength = 1000;
        }
    }

    // The window is owned through a shared pointer on the graph. The reference returned stays
    // valid while the graph keeps the cursor values on.
    CursorValues& switchOn() {
        m_graph->SetCursorValues(true);
        return *m_graph->CursorWindow;
    }

    std::vector<std::string> column(const CursorValues& values, int c) const {
        std::vector<std::string> texts;
        for (int row = 0; row < values.rowCount(); ++row)
            texts.push_back(values.cell(c, row));
        return texts;
    }

    base::ScopedDecimalSeparator m_separator{'.'};
    testdata::TDatabuffer m_data;
    std::unique_ptr<TWPGraph> m_graph;
};

// The rows are the header, X (Tempo), then one row per channel of each axis, left side first:
// channels 1 and 2, then channel 3, then the right axis's channel 1, 6 rows in all. There is one
// value column per test.
TEST_F(CursorValuesGraph, HeadersNameTheTestsAndEveryChannelLeftSideFirst) {
    const CursorValues& values = switchOn();
    EXPECT_TRUE(values.SnapToData);
    EXPECT_FALSE(values.ClosingByOwner);
    ASSERT_EQ(values.columnCount(), 3);
    EXPECT_EQ(values.cell(0, 0), "Asse");
    EXPECT_EQ(values.cell(1, 0), "prova1.txt");
    EXPECT_EQ(values.cell(2, 0), "prova2.txt");
    EXPECT_EQ(column(values, 0), (std::vector<std::string>{"Asse", "Tempo [s]", "Pressione [bar]", "Portata [l/min]",
                                                           "Olio [C]", "Pressione [bar]"}));
    // Before the first refresh the value cells are empty.
    EXPECT_EQ(values.cell(1, 1), "");
    // A cell beyond the table also reads as empty.
    EXPECT_EQ(values.cell(7, 9), "");
}

TEST_F(CursorValuesGraph, FreeValuesAreTheAxisValuesInEveryColumn) {
    CursorValues& values = switchOn();
    values.SnapToData = false;
    // X: 0 + 10 x (350 - 100) / 1000 = 2.5; Y: 100 x (1 - 250 / 1000) = 75.
    m_graph->MouseMove({350, 250});
    values.Refresh();
    // In free mode every test shows the same values. Each value is formatted by its own axis: X
    // with "0.0", the first axis "0.00" for both of its channels, the filtered axis "0" and the
    // right axis "0.0". The header cell is cleared before comparing.
    const std::vector<std::string> expected{"", "2.5", "75.00", "75.00", "75", "75.0"};
    for (int c = 1; c < values.columnCount(); ++c) {
        SCOPED_TRACE(c);
        std::vector<std::string> texts = column(values, c);
        texts.front().clear();
        EXPECT_EQ(texts, expected);
    }
}

TEST_F(CursorValuesGraph, SnappedValuesComeFromTheNearestRowOfEachTest) {
    CursorValues& values = switchOn();
    // X value 1.6: test 1's nearest row is 2 (time 2), test 2's row 1 (1.4).
    m_graph->MouseMove({260, 500});
    values.Refresh();
    // The filtered axis looks only at phase "R": test 1 rows 1 and 3 (time
    // 1 is nearer), test 2 row 0. The X row shows the X value at the row of
    // the last left-side channel.
    EXPECT_EQ(column(values, 1), (std::vector<std::string>{"prova1.txt", "1.0", "3.50", "30.00", "41", "3.5"}));
    // Test 2's only "R" row is row 0 (Olio 50). It is also the row of the last left-side channel,
    // so X shows that row's time, 0.4. In test 1 the same rule gives row 1, time 1.0.
    EXPECT_EQ(column(values, 2), (std::vector<std::string>{"prova2.txt", "0.4", "6.00", "60.00", "50", "6.0"}));

    // Left of all data: the first row of each test.
    m_graph->MouseMove({0, 500});
    values.Refresh();
    EXPECT_EQ(values.cell(1, 2), "1.50");
    EXPECT_EQ(values.cell(2, 2), "5.00");
}

TEST_F(CursorValuesGraph, ANumericFilterIsIgnoredAndAMissingFilterChannelShowsRowZero) {
    TAsse& filtered = m_graph->LeftSide.Section(0).Axis(1);
    // Filter type 0 is numeric, and a numeric filter is ignored. x 400 gives X 3.0, whose nearest
    // row over all rows is row 3, where Olio is 43.
    filtered.filtrotipo = 0;
    filtered.filtrovalore = "43";
    filtered.filtrotolleranza = "0";
    CursorValues& values = switchOn();
    m_graph->MouseMove({400, 500});  // X 3.0
    values.Refresh();
    EXPECT_EQ(values.cell(1, 4), "43");  // row 3, the nearest over all rows

    filtered.filtrotipo = 1;
    filtered.filtro = 9;  // no such channel: no row passes, row 0
    values.Refresh();
    EXPECT_EQ(values.cell(1, 4), "40");
    // The X row also falls back to row 0, time 0.
    EXPECT_EQ(values.cell(1, 1), "0.0");
}

TEST_F(CursorValuesGraph, AxesChangedAfterSwitchingOnNeitherCrashNorMoveTheHeaders) {
    CursorValues& values = switchOn();
    // New sections added after the window opened change the axes but not the rows: the table keeps
    // its 6 headers, and both refresh modes must cope with the added axes.
    m_graph->AddSections(m_graph->RightSide, 2, false, 3);
    for (TAsse* axis : m_graph->YAxes())
        if (axis->Channels.empty())
            axis->Channels = {2};
    m_graph->MouseMove({300, 300});
    values.Refresh();
    values.SnapToData = false;
    values.Refresh();
    EXPECT_EQ(values.rowCount(), 6);
    EXPECT_EQ(values.cell(0, 5), "Pressione [bar]");
}

TEST_F(CursorValuesGraph, SwitchingOffTellsTheWindowItsOwnerClosesIt) {
    m_graph->SetCursorValues(true);
    const std::shared_ptr<CursorValues> watched = m_graph->CursorWindow;
    ASSERT_TRUE(watched);
    // Switching on again keeps the same window object rather than creating a new one.
    m_graph->SetCursorValues(true);  // a second switch on keeps the window
    EXPECT_EQ(m_graph->CursorWindow, watched);
    m_graph->MouseMove({12, 34});
    EXPECT_EQ(watched->mouseX(), 12);
    EXPECT_EQ(watched->mouseY(), 34);

    // Switching off drops the graph's pointer and marks the window as closed by its owner. Later
    // moves are no longer passed on, but the test's own shared pointer keeps the window alive to
    // read.
    m_graph->SetCursorValues(false);
    EXPECT_FALSE(m_graph->CursorValuesOn);
    EXPECT_EQ(m_graph->CursorWindow, nullptr);
    EXPECT_TRUE(watched->ClosingByOwner);
    m_graph->MouseMove({1, 1});  // nothing to feed
    EXPECT_EQ(watched->mouseX(), 12);

    // A graph freed with its window on tells it too.
    m_graph->SetCursorValues(true);
    // The lock keeps the window alive after the graph is freed, so the flag that the graph's
    // destruction sets can still be read.
    const std::weak_ptr<CursorValues> last = m_graph->CursorWindow;
    const std::shared_ptr<CursorValues> kept = last.lock();
    m_graph.reset();
    EXPECT_TRUE(kept->ClosingByOwner);
}

} // namespace
} // namespace kvx::graphs
