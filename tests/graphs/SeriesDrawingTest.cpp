/*
 * Tests how TSerie draws one Y axis's data: markers, value labels, lines clipped to the plot, row
 * filters, thinning of dense data, spline and polynomial curves, and grid lines. The fixture binds
 * a TWPGraph to a TDatabuffer, fixes the limits of the X axis and both first Y axes, and has the
 * left axis read channel 1. drawSeries first records the whole graph, so the axes have their
 * scales, then draws the series alone, so the list holds only its commands; at() maps values to
 * dots with the same axes. A second group draws the same curve under every mix of file and system
 * decimal separators.
 */
#include "DrawingTestSupport.h"

#include "graphs/CurvePath.h"
#include "graphs/TypingTable.h"

#include "base/Separators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace kvx::graphs {
namespace {

using drawingtest::commandsOf;
using pageframework::DisplayList;
using pageframework::DotPoint;
using pageframework::DrawEllipse;
using pageframework::DrawPolyline;
using pageframework::DrawRectangle;
using pageframework::DrawText;
using pageframework::FixedTextMetrics;
using pageframework::RecordingCanvas;

// A graph of 2000 x 1500 dots at 360 dots per inch with fixed limits 0 ... 100
// on the X axis (channel 0) and the left Y axis (channel 1).
class SeriesDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        // The typing table gives each test's colour and marker, so it starts from the same state
        // in every test.
        ResetCurrentTypingTable();
        graph.SetData(&data);
        // Fixed limits keep the scale at 0 to 100 whatever rows a test adds.
        graph.XAxis.limitiautomatici = false;
        yAxis().limitiautomatici = false;
        yAxis().Channels = {1};
        graph.RightSide.Section(0).Axis(0).limitiautomatici = false;
    }
    TAsse& yAxis() { return graph.LeftSide.Section(0).Axis(0); }
    TSerie& series() { return *graph.Series[0]; }
    void addRows(const std::vector<std::vector<std::string>>& rows, const std::string& name = "t.txt") {
        // The third column, F, is channel 2, which the row filter test uses.
        drawingtest::addTest(data, name, {"X", "Y", "F"}, {"s", "bar", "-"}, rows);
    }
    // The series' own commands, after the whole graph was recorded for its layout.
    DisplayList drawSeries() {
        // Lays out the whole graph so ScaleStart, ScaleEnd and ValueToPos hold real dots when the
        // series and at() use them.
        drawingtest::record(graph, 2000, 1500);
        DisplayList list(2000, 1500, 360, 360);
        RecordingCanvas canvas(list, metrics);
        series().Draw(canvas);
        return list;
    }
    DotPoint at(double x, double y) { return {graph.XAxis.ValueToPos(x), yAxis().ValueToPos(y)}; }

    // '.' as the system separator, so formats such as "0.00" give "20.00".
    base::ScopedDecimalSeparator separator{'.'};
    testdata::TDatabuffer data;
    TWPGraph graph;
    FixedTextMetrics metrics;
};

TEST_F(SeriesDrawing, MarkersOnlyInsideTheLimitsAndOncePerDot) {
    // (150, 50) lies right of the X limit and (50, -1) below the Y limit, so both are dropped; the
    // repeat of (10, 20) falls on the same dot.
    addRows({{"10", "20"}, {"10", "20"}, {"50", "100"}, {"150", "50"}, {"50", "-1"}, {"0", "0"}});
    const DisplayList list = drawSeries();
    const auto circles = commandsOf<DrawEllipse>(list);
    ASSERT_EQ(circles.size(), 3u);  // (10,20) once, (50,100) on the edge, (0,0) on the corner
    const std::int32_t r = 6;       // 0.4 mm at 360 dots per inch
    const DotPoint first = at(10, 20);
    // The circle is a 12-dot square box centred on the point, drawn with a 2-dot pen and no fill.
    EXPECT_EQ(circles[0].rect, (pageframework::DotRect{first.x - r, first.y - r, first.x + r, first.y + r}));
    EXPECT_EQ(circles[0].pen.widthDots, 2);
    EXPECT_EQ(circles[0].brush.style, pageframework::BrushStyle::Clear);
}

TEST_F(SeriesDrawing, ValueLabelsSitBelowThePointInTheirBox) {
    addRows({{"10", "20"}, {"10", "20"}});
    yAxis().valori.X = true;
    yAxis().valori.Y = true;
    yAxis().valori.border = true;
    yAxis().valori.background = true;
    yAxis().Formato = "0.00";
    graph.XAxis.Formato = "0";
    const DisplayList list = drawSeries();
    EXPECT_EQ(commandsOf<DrawEllipse>(list).size(), 2u);  // with labels every point keeps its marker
    const auto texts = commandsOf<DrawText>(list);
    ASSERT_EQ(texts.size(), 2u);
    // The label is "X ; Y", each value in its own axis's format.
    EXPECT_EQ(texts[0].text, "10 ; 20.00");
    const DotPoint p = at(10, 20);
    EXPECT_EQ(texts[0].at, (DotPoint{p.x, p.y + 48}));  // the cell height of the 8-point value font
    EXPECT_EQ(texts[0].align, pageframework::kAlignCenter);
    const auto fills = commandsOf<pageframework::FillRect>(list);
    ASSERT_EQ(fills.size(), 2u);
    const std::int32_t width = metrics.textWidth(texts[0].font, texts[0].text, 360);
    // The box is the text width plus 5 dots on each side and one 48-dot text cell tall plus 5
    // above and below, starting a cell below the point.
    EXPECT_EQ(fills[0].rect, (pageframework::DotRect{p.x - width / 2 - 5, p.y + 48 - 5, p.x + width / 2 + 5,
                                                     p.y + 48 + 48 + 5}));
    EXPECT_EQ(commandsOf<DrawRectangle>(list).size(), 2u);  // the borders
}

TEST_F(SeriesDrawing, TypingTableGivesEachTestItsLook) {
    addRows({{"10", "10"}, {"20", "20"}}, "one.txt");
    addRows({{"10", "30"}, {"20", "40"}}, "two.txt");
    // Without the axis's own attributes, each test takes its pen and marker from the typing table:
    // test 1 black circles, test 2 red 3-dot lines with squares.
    yAxis().usa_attributi_asse = false;
    yAxis().See_line = true;
    const DisplayList list = drawSeries();
    const auto lines = commandsOf<DrawPolyline>(list);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].pen.colour, 0x000000u);
    EXPECT_EQ(lines[1].pen.colour, 0x0000FFu);  // test 2: red
    EXPECT_EQ(lines[1].pen.widthDots, 3);
    EXPECT_EQ(lines[1].points, (std::vector<DotPoint>{at(10, 30), at(20, 40)}));
    const auto squares = commandsOf<DrawRectangle>(list);  // test 2's markers are squares
    ASSERT_EQ(squares.size(), 2u);
    EXPECT_EQ(squares[0].pen.colour, 0x0000FFu);
    EXPECT_EQ(commandsOf<DrawEllipse>(list).size(), 2u);  // test 1's circles
}

TEST_F(SeriesDrawing, SegmentsAreClippedAtThePlotEdges) {
    // The first segment crosses the whole plot at Y = 50; the other two lie right of X = 100 and
    // are skipped.
    addRows({{"-50", "50"}, {"150", "50"}, {"200", "200"}, {"300", "300"}});
    yAxis().See_line = true;
    yAxis().Line.drawMarkers = 0;
    const DisplayList list = drawSeries();
    const auto lines = commandsOf<DrawPolyline>(list);
    ASSERT_EQ(lines.size(), 1u);  // the two segments outside draw nothing
    // The crossing segment is cut to the edges at X = 0 and X = 100.
    EXPECT_EQ(lines[0].points, (std::vector<DotPoint>{at(0, 50), at(100, 50)}));
}

TEST_F(SeriesDrawing, NumericRowFilterKeepsRowsWithinTheTolerance) {
    // Channel 2 values: with 12 ± 0.5, only 11.5, 12 and 12.5 pass; 11.4 and 12.6 fall outside,
    // and "x" is not a number.
    addRows({{"10", "10", "11.4"}, {"20", "20", "11.5"}, {"30", "30", "12"}, {"40", "40", "12.5"},
             {"50", "50", "12.6"}, {"60", "60", "x"}});
    yAxis().filtro = 2;
    yAxis().filtrovalore = "12";
    yAxis().filtrotolleranza = "0.5";
    auto count = [&] { return commandsOf<DrawEllipse>(drawSeries()).size(); };
    EXPECT_EQ(count(), 3u);
    yAxis().filtrovalore = "dodici";  // not a number: text comparison, nothing equals it
    EXPECT_EQ(count(), 0u);
    // Text comparison: only the row whose cell is exactly "12" passes, not "12.5".
    yAxis().filtrotipo = 1;
    yAxis().filtrovalore = "12";
    EXPECT_EQ(count(), 1u);  // only the text "12"
    yAxis().filtro = 9;      // no such channel: no row passes
    EXPECT_EQ(count(), 0u);
}

TEST_F(SeriesDrawing, ManyRowsCostInProportionToThePlotWidth) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 100000; ++i)
        rows.push_back({std::to_string(i / 1000.0), std::to_string(50 + 40 * std::sin(i / 50.0))});
    addRows(rows);
    yAxis().See_line = true;
    yAxis().Line.drawMarkers = 0;
    const DisplayList list = drawSeries();
    const auto lines = commandsOf<DrawPolyline>(list);
    ASSERT_EQ(lines.size(), 1u);
    const std::int32_t width = graph.XAxis.ScaleLength + 1;
    // The polyline is thinned to at most four points per dot column of the X scale, yet keeps more
    // than one per column.
    EXPECT_LE(lines[0].points.size(), static_cast<std::size_t>(4 * width));
    EXPECT_GT(lines[0].points.size(), static_cast<std::size_t>(width));

}

TEST_F(SeriesDrawing, MarkersOfOneLookAtOneDotAreDrawnOnce) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 100000; ++i)
        rows.push_back({std::to_string(i / 1000.0), (i / 500) % 2 ? "60" : "40"});
    addRows(rows);
    const auto circles = commandsOf<DrawEllipse>(drawSeries());
    std::set<std::pair<int, int>> positions;
    for (const DrawEllipse& circle : circles)
        positions.emplace(circle.rect.left, circle.rect.top);
    // No two circles share a position: the repeats at one dot are dropped.
    EXPECT_EQ(positions.size(), circles.size());
    // At most one marker for each of the two Y values in each dot column.
    EXPECT_LE(circles.size(), static_cast<std::size_t>(2 * (graph.XAxis.ScaleLength + 1)));
}

TEST_F(SeriesDrawing, SplineAndPolynomialCurvesStayInsideThePlot) {
    addRows({{"0", "10"}, {"25", "60"}, {"50", "40"}, {"75", "90"}, {"100", "20"}});
    yAxis().Line.drawMarkers = 0;
    yAxis().Curve.spline = 1;
    yAxis().See_funzionale = true;
    yAxis().Gradofunzionale = 3;
    const DisplayList list = drawSeries();
    const auto lines = commandsOf<DrawPolyline>(list);
    ASSERT_GE(lines.size(), 2u);
    // The plot's dot rectangle: the X scale gives left and right, the Y scale top and bottom.
    const pageframework::EdgeRect plot{graph.XAxis.ScaleStart, yAxis().ScaleStart, graph.XAxis.ScaleEnd,
                                       yAxis().ScaleEnd};
    for (const DrawPolyline& line : lines)
        for (const DotPoint& p : line.points) {
            EXPECT_GE(p.x, plot.left);
            EXPECT_LE(p.x, plot.right);
            EXPECT_GE(p.y, plot.top);
            EXPECT_LE(p.y, plot.bottom);
        }
    // The spline passes through the data points (kind 4 interpolates).
    bool throughMiddle = false;
    for (const DotPoint& p : lines.back().points)
        throughMiddle |= p == at(50, 40);
    EXPECT_TRUE(throughMiddle);
}

TEST_F(SeriesDrawing, GridLinesAtTheTicksAndAFrame) {
    addRows({{"0", "0"}});
    yAxis().Line.drawMarkers = 0;
    yAxis().Grid.enabled = 1;
    yAxis().Grid.widthDots = 3;
    // Subgrid and sub-ticks on both axes put a dotted line halfway between ticks: ticks every 10
    // plus sub-ticks at 5 give 21 lines from 0 to 100 on each axis.
    yAxis().Grid.subGrid = 1;
    graph.XAxis.Sottotacche = 1;
    yAxis().Sottotacche = 1;
    const DisplayList list = drawSeries();
    const auto lines = commandsOf<DrawPolyline>(list);
    // 21 vertical and 21 horizontal lines (every other one dotted), then the frame.
    ASSERT_EQ(lines.size(), 43u);
    EXPECT_EQ(lines[1].pen.style, pageframework::PenStyle::Dot);
    EXPECT_EQ(lines[1].pen.widthDots, 1);
    EXPECT_EQ(lines[2].pen.widthDots, 3);
    // The vertical sub-line at X = 5 runs the full Y range from 0 to 100.
    EXPECT_EQ(lines[1].points, (std::vector<DotPoint>{{at(5, 0).x, at(0, 0).y}, {at(5, 0).x, at(0, 100).y}}));
    // The frame is a closed rectangle: four corners plus the first again.
    EXPECT_EQ(lines.back().points.size(), 5u);
}

TEST_F(SeriesDrawing, NothingWithoutChannelsOrData) {
    addRows({{"10", "20"}});
    // With no X channel there are no points to place, so nothing is drawn, not even the grid.
    graph.XAxis.Channels.clear();
    EXPECT_TRUE(drawSeries().commands().empty());
    graph.XAxis.Channels = {0};
    // With no data buffer, nothing is drawn either.
    series().Data = nullptr;
    EXPECT_TRUE(drawSeries().commands().empty());
}

} // namespace
} // namespace kvx::graphs

namespace kvx::graphs {
namespace {

// The same curve written with either decimal separator, drawn under either
// system separator, lands on the same dots; tick labels use the system's.
TEST(SeriesDecimalSeparators, DataOfEitherSeparatorDrawsTheSameCurve) {
    // One line per separator mix; all four must agree at the end.
    std::vector<std::vector<pageframework::DotPoint>> curves;
    for (const char system : {'.', ','}) {
        for (const char file : {'.', ','}) {
            SCOPED_TRACE(std::string(1, system) + file);
            base::ScopedDecimalSeparator separator(system);
            testdata::TDatabuffer data;
            // Rewrites each '.' in a value to the file's separator, so "1.5" becomes "1,5" for ','
            // files.
            auto text = [file](const char* value) {
                std::string s = value;
                for (char& c : s)
                    if (c == '.')
                        c = file;
                return s;
            };
            drawingtest::addTest(data, "t.txt", {"X", "Y"}, {"s", "bar"},
                                 {{text("1.5"), text("20.25")}, {text("50.5"), text("70.75")}});
            TWPGraph graph(&data);
            graph.XAxis.limitiautomatici = false;
            TAsse& axis = graph.LeftSide.Section(0).Axis(0);
            axis.limitiautomatici = false;
            axis.Channels = {1};
            axis.See_line = true;
            const pageframework::DisplayList list = drawingtest::record(graph, 2000, 1500);
            const auto lines = drawingtest::commandsOf<pageframework::DrawPolyline>(list);
            ASSERT_FALSE(lines.empty());
            bool found = false;
            // The data segment is the only one-dot line of two points that is neither horizontal
            // nor vertical; grid and axis lines are one or the other.
            for (const auto& line : lines)
                if (line.pen.widthDots == 1 && line.points.size() == 2 && line.points[0].x != line.points[1].x &&
                    line.points[0].y != line.points[1].y) {
                    curves.push_back(line.points);
                    found = true;
                }
            EXPECT_TRUE(found);
            bool label = false;
            for (const auto& t : drawingtest::commandsOf<pageframework::DrawText>(list))
                label |= t.text == std::string("10") + system + "0";
            EXPECT_TRUE(label);
        }
    }
    // One segment per separator mix, all on the same dots.
    ASSERT_EQ(curves.size(), 4u);
    for (const auto& curve : curves)
        EXPECT_EQ(curve, curves.front());
}

} // namespace
} // namespace kvx::graphs
