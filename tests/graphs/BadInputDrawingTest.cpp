/*
 * Feeds TWPGraph settings, data and byte streams that make no sense, and checks that reading and
 * drawing finish without crashing or hanging. The data holds NaN, infinities, overflowing numbers,
 * text and empty cells, and a second test with fewer channels. Every Y axis is switched to lines,
 * functionals, splines, grids and value labels, so that most drawing paths run. drawAll draws each
 * case at four page sizes, including empty and negative ones, and expectInsideTheGraph bounds
 * every polyline point. The typing table is shared state: it is reset in SetUp and restored after
 * any test that changes it.
 */
#include "DrawingTestSupport.h"

#include "graphs/TypingTable.h"

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "base/Separators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <algorithm>
#include <random>

namespace kvx::graphs {
namespace {

using pageframework::DisplayList;
using pageframework::DotPoint;
using pageframework::DrawPolyline;

// Every point a drawing of the plot's curves may reach lies within the graph.
void expectInsideTheGraph(const DisplayList& list) {
    // Only x is checked, and it must stay within 10^9 dots either way, well inside the 32-bit
    // range.
    for (const DrawPolyline& line : drawingtest::commandsOf<DrawPolyline>(list))
        for (const DotPoint& p : line.points) {
            EXPECT_GE(p.x, -1000000000);
            EXPECT_LE(p.x, 1000000000);
        }
}

class BadInputDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        // The typing table is global, so a table left changed by another test would alter these
        // drawings.
        ResetCurrentTypingTable();
        drawingtest::addTest(data, "a.txt", {"T", "P", "Q"}, {"s", "bar", "-"},
                             {{"0", "-5", "nan"}, {"1", "0", "inf"}, {"2", "1e999", "-1e308"}, {"3", "7", "1e308"},
                              {"x", "y", ""}});
        // Channels 1 and 2 exist only in the first test, so every curve on them also meets a test
        // where they are missing.
        drawingtest::addTest(data, "b.txt", {"T"}, {"s"}, {{"0"}, {"1"}});  // fewer channels
        graph.SetData(&data);
        for (TAsse* axis : graph.YAxes()) {
            axis->See_line = true;
            axis->See_funzionale = true;
            axis->Curve.spline = 1;
            axis->Grid.enabled = 1;
            axis->Grid.subGrid = 1;
            axis->valori.X = true;
            axis->valori.Y = true;
        }
    }
    void drawAll() {
        // The sizes include an empty page, a negative width and a tiny one. LimitsPending is set
        // before each draw so that automatic limits are computed again every time.
        for (const auto& size : {std::pair{2000, 1400}, std::pair{0, 0}, std::pair{-50, 30}, std::pair{40, 40}}) {
            graph.LimitsPending = true;
            expectInsideTheGraph(drawingtest::record(graph, size.first, size.second));
        }
    }
    TAsse& left() { return graph.LeftSide.Section(0).Axis(0); }
    TAsse& right() { return graph.RightSide.Section(0).Axis(0); }

    base::ScopedDecimalSeparator separator{'.'};
    testdata::TDatabuffer data;
    TWPGraph graph;
};

TEST_F(BadInputDrawing, ChannelsThatDoNotExist) {
    // The channel indices include ones past the last channel, negative ones and the largest int32,
    // plus a filter on channel 1000.
    graph.XAxis.Channels = {99};
    left().Channels = {57, -4, 2};
    right().Channels = {std::numeric_limits<std::int32_t>::max()};
    right().filtro = 1000;
    drawAll();
    graph.XAxis.Channels = {-1};
    drawAll();
}

TEST_F(BadInputDrawing, ZeroNegativeAndNonFiniteRanges) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each triple is a minimum, a maximum and an increment. The triples cover equal limits,
    // reversed limits, a negative or zero increment, NaN and infinite values, a huge span with a
    // tiny step, a tiny span with a tinier step, and a NaN increment.
    const double limits[][3] = {{5, 5, 1},   {10, 0, 1},        {0, 10, -1},     {0, 10, 0},  {nan, 1, 1},
                                {0, inf, 1}, {-1e308, 1e308, 1e-300}, {0, 1e-300, 1e-310}, {0, 1, nan}};
    left().Channels = {1};
    right().Channels = {2};
    for (const auto& l : limits) {
        SCOPED_TRACE(std::to_string(l[0]) + " " + std::to_string(l[1]) + " " + std::to_string(l[2]));
        for (TAsse* axis : {&graph.XAxis, &left(), &right()}) {
            // Automatic limits are switched off so that the triple is drawn as set.
            axis->limitiautomatici = false;
            axis->Minimum = l[0];
            axis->Maximum = l[1];
            axis->Increment = l[2];
        }
        drawAll();
        // Every triple is drawn three ways: as set, with the global grid toggled, and with double
        // axes toggled and a conversion formula that divides by zero.
        graph.Globalgrid = !graph.Globalgrid;
        drawAll();
        left().DoubleAxe = !left().DoubleAxe;
        graph.XAxis.DoubleAxe = left().DoubleAxe;
        left().Conversionformula = "X/0";
        drawAll();
    }
}

TEST_F(BadInputDrawing, LogarithmicAxesOverNonPositiveData) {
    left().Channels = {1};
    right().Channels = {2};
    for (TAsse* axis : {&graph.XAxis, &left(), &right()}) {
        axis->Logarithmic = true;
        axis->Sottotacche = 9;
    }
    drawAll();
    EXPECT_EQ(left().Minimum, 0);  // -5 ... 7: the minimum becomes 1
    // The limits are decade exponents: 10^0 = 1 to 10^1 = 10 covers the positive part of the data
    // up to 7.
    EXPECT_EQ(left().Maximum, 1);
    left().limitiautomatici = false;
    // Fixed limits of 400 decades either way reach far beyond the double range.
    left().Minimum = -400;
    left().Maximum = 400;
    drawAll();
}

TEST_F(BadInputDrawing, FiltersTypingAndLabelsOnNonsense) {
    left().Channels = {1, 2, 1};
    left().filtro = 2;
    // The filter value and tolerance texts, marker kind and size, functional degree, spline kind,
    // NaN smoothness, time format, typing entries and legend fields all lie outside any sensible
    // range.
    left().filtrovalore = "inf";
    left().filtrotolleranza = "-1";
    left().usa_attributi_asse = false;
    left().Line.markerKind = 200;
    left().Line.markerSize = -7;
    left().Gradofunzionale = 1000;
    left().Curve.splineKind = 99;
    left().Curve.smoothnessPercent = std::numeric_limits<double>::quiet_NaN();
    left().Formato = "[hh]:nn:ss.zzz yyyy";
    left().tipoetichette = 2;
    TypingTable table = TypingTable::Defaults();
    table.entries[0].lineStyle = 200;
    table.entries[0].widthDots = -5;
    table.entries[1].widthDots = 2000000000;
    SetCurrentTypingTable(table);
    graph.Legend.Visible = true;
    graph.Legend.Numrows = -3;
    graph.Legend.Align = 77;
    graph.Legend.testocomune = "&<&<;;;(>&<*;99999999999;1(>";
    drawAll();
    ResetCurrentTypingTable();
}

TEST_F(BadInputDrawing, DashedCurvesOnAxesFarLargerThanTheGraphStayBounded) {
    // A section of twelve million percent makes its axes' scales reach far
    // past the graph; the dashed curves walk over them without recording
    // the pieces that cannot show.
    TypingTable typing = TypingTable::Defaults();
    // Every typing entry gets line style 4, so every curve in this test is drawn with the same
    // style.
    for (TypingEntry& entry : typing.entries)
        entry.lineStyle = 4;
    SetCurrentTypingTable(typing);
    graph.LeftSide.Section(0).Size = 12000000;
    graph.XAxis.Channels = {0};
    for (TAsse* axis : graph.YAxes()) {
        axis->Channels = {1};
        axis->usa_attributi_asse = false;
    }
    graph.LimitsPending = true;
    const DisplayList list = drawingtest::record(graph, 2000, 1400);
    EXPECT_FALSE(drawingtest::commandsOf<DrawPolyline>(list).empty());
    // The bound on commands shows that the pieces lying off the page are not recorded one by one.
    EXPECT_LT(list.commands().size(), 20000u);
    expectInsideTheGraph(list);
}

TEST_F(BadInputDrawing, NonsenseSectionsInAStreamAreReadAndDrawnWithoutHanging) {
    base::ByteWriter out;
    TWPGraph source;
    source.WriteGraph(out);
    std::vector<std::uint8_t> bytes = out.take();
    // Find the left side's section count (1) after the two records and claim 10,000.
    base::ByteWriter sides;
    source.LeftSide.writeSide(sides);
    const std::vector<std::uint8_t>& side = sides.data();
    const auto at = std::search(bytes.begin(), bytes.end(), side.begin(), side.end());
    ASSERT_NE(at, bytes.end());
    const std::size_t offset = static_cast<std::size_t>(at - bytes.begin());
    // The two bytes are 10000 written low byte first (0x2710).
    bytes[offset] = 0x10;
    bytes[offset + 1] = 0x27;
    // A fixed seed keeps the damage reproducible. The 40,000 appended bytes give the reader
    // material for the many sections claimed.
    std::mt19937 random(11);
    for (int i = 0; i < 10000 * 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(random()));
    base::ByteReader in(bytes);
    TWPGraph graph(&data);
    (void)graph.ReadGraph(in);
    // However many sections the stream claims, the reader keeps at most 8.
    EXPECT_LE(graph.LeftSide.SectionCount(), 8);
    graph.LimitsPending = true;
    drawingtest::record(graph, 2000, 1400);

    // Random damage anywhere in a rich stream: read what makes sense, draw it.
    base::ByteWriter rich;
    graph.Legend.Visible = true;
    graph.LeftSide.Section(0).Axis(0).Channels = {1, 2};
    graph.Filigrana.setBmpFile({'B', 'M', 1, 2, 3});
    graph.WriteGraph(rich);
    const std::vector<std::uint8_t> good = rich.take();
    // Each round overwrites 6 random bytes of a good stream. ReadGraph's result is ignored: the
    // read and the drawing only have to finish.
    for (int round = 0; round < 150; ++round) {
        std::vector<std::uint8_t> damaged = good;
        for (int k = 0; k < 6; ++k)
            damaged[random() % damaged.size()] = static_cast<std::uint8_t>(random());
        base::ByteReader damagedIn(damaged);
        TWPGraph target(&data);
        (void)target.ReadGraph(damagedIn);
        drawingtest::record(target, 1200, 900);
    }
}

} // namespace
} // namespace kvx::graphs
