/*
 * Checks how a TAsse lays out its scale, maps values to dots and back, counts intervals, draws
 * ticks, labels and titles, and builds its axis titles. Each test uses a data buffer with one test
 * and points the axis at channel 1 ("Pressione", in bar), with the area 0, 0, 200, 1000. When a
 * test needs the drawn output, draw() records it into a fresh DisplayList at 360 dpi through a
 * RecordingCanvas with fixed text metrics. LayoutScale sets ScaleStart, ScaleEnd and ScaleLength,
 * and ValueToPos and PosToValue read them. Some tests set these fields by hand instead of running
 * a layout.
 */
#include "DrawingTestSupport.h"

#include "graphs/AutoLimits.h"
#include "graphs/TAsse.h"

#include "pageframework/DisplayList.h"

#include "base/AxisValueFormat.h"
#include "base/Separators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kvx::graphs {
namespace {

using drawingtest::commandsOf;
using pageframework::DisplayList;
using pageframework::DrawPolyline;
using pageframework::DrawText;
using pageframework::FixedTextMetrics;
using pageframework::RecordingCanvas;

// A vertical left axis 0 ... 100 by 10 with one sub-tick, in the Area
// (0, 0, 200, 1000), drawn at 360 dots per inch: the value font's cell is 48
// dots (8 points), so half = 24 and the title takes 2 x 48 + 48 + 10 dots.
class AxisScale : public ::testing::Test {
protected:
    // Channel 1 of the single test is "Pressione" in "bar". These are the title texts that the
    // drawing tests later search for.
    void SetUp() override {
        drawingtest::addTest(data, "a.txt", {"Tempo", "Pressione"}, {"s", "bar"}, {{"0", "1"}, {"1", "2"}});
        axis.Data = &data;
        axis.Channels = {1};
        axis.Area = {0, 0, 200, 1000};
    }
    // Each call uses a new list and canvas, so commands from an earlier draw never mix into the
    // result. The axis keeps the layout that Draw leaves on it.
    DisplayList draw() {
        DisplayList list(1000, 1000, 360, 360);
        RecordingCanvas canvas(list, metrics);
        axis.Draw(canvas);
        return list;
    }

    // Pins '.' as the decimal separator so that labels such as "0.0" and parsed values do not
    // depend on the machine's locale.
    base::ScopedDecimalSeparator separator{'.'};
    // data is declared before axis, so it is built first and destroyed last. This keeps axis.Data
    // valid for the axis's whole life.
    testdata::TDatabuffer data;
    TAsse axis;
    FixedTextMetrics metrics;
};

TEST_F(AxisScale, VerticalScaleIsAWholeMultipleOfTicksAndSubTicks) {
    DisplayList list(1000, 1000, 360, 360);
    RecordingCanvas canvas(list, metrics);
    // Only the layout runs here; nothing is drawn.
    axis.LayoutScale(canvas);
    // available = 1000 - 96 - 48 - 10 = 846; 20 steps of 42 dots.
    EXPECT_EQ(axis.ScaleEnd, 976);
    EXPECT_EQ(axis.ScaleLength, 840);
    EXPECT_EQ(axis.ScaleStart, 136);

    // A horizontal axis 600 dots wide ends with its layout centred in the area rather than hung
    // from the bottom.
    axis.Vertical = false;
    axis.Area = {200, 900, 800, 1000};
    axis.LayoutScale(canvas);
    // (600 - 20) div 20 x 20 = 580, centred: margin 10.
    EXPECT_EQ(axis.ScaleStart, 210);
    EXPECT_EQ(axis.ScaleEnd, 790);
}

TEST_F(AxisScale, GlobalGridPutsEveryAxisOnSharedTickRows) {
    // With a global grid the ticks snap to rows shared by all axes. 25 rows over the 1000-dot plot
    // height give one row every 40 dots.
    axis.GlobalGrid = true;
    axis.GlobalTicks = 25;
    axis.PlotRect = {200, 0, 800, 1000};  // rows every 40 dots from the graph's top
    DisplayList list(1000, 1000, 360, 360);
    RecordingCanvas canvas(list, metrics);
    axis.LayoutScale(canvas);
    // The first row at or below 1000 - 846 = 154 is 160; 21 rows of 40 dots follow.
    EXPECT_EQ(axis.ScaleStart, 160);
    EXPECT_EQ(axis.ScaleLength, 840);
    EXPECT_EQ(axis.ScaleEnd, 1000);
    // The increment is re-derived so that the 21 rows divide the 0 to 100 range.
    EXPECT_DOUBLE_EQ(axis.Increment, 100.0 / 21);

    // The area is 30 dots high, less than one 40-dot row. No row fits, so the scale collapses to
    // the bottom less half a cell.
    axis.Area = {0, 500, 200, 530};  // too short for one row
    axis.LayoutScale(canvas);
    EXPECT_EQ(axis.ScaleLength, 0);
    EXPECT_EQ(axis.ScaleStart, 530 - 24);

    // With no shared rows the increment becomes the whole range (100), so there is one interval.
    axis.GlobalTicks = 0;  // no rows at all: the geometry stays
    axis.LayoutScale(canvas);
    EXPECT_EQ(axis.ScaleStart, 530 - 24);
    EXPECT_DOUBLE_EQ(axis.Increment, 100);
}

TEST_F(AxisScale, ValueToPosMapsTheLimitsToTheScaleEnds) {
    axis.ScaleStart = 136;
    axis.ScaleEnd = 976;
    axis.ScaleLength = 840;
    // Vertical axes grow upward: the minimum sits at ScaleEnd and the maximum at ScaleStart. 50 is
    // halfway: 976 - 840 / 2 = 556.
    EXPECT_EQ(axis.ValueToPos(0), 976);
    EXPECT_EQ(axis.ValueToPos(100), 136);
    EXPECT_EQ(axis.ValueToPos(50), 556);
    EXPECT_NEAR(axis.PosToValue(556), 50, 1e-9);
    // A value that is not a number, or one whose dot would overflow, maps to 0 rather than to a
    // far-off position.
    EXPECT_EQ(axis.ValueToPos(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(axis.ValueToPos(1e300), 0);  // far beyond any dot
    axis.Vertical = false;
    EXPECT_EQ(axis.ValueToPos(0), 136);
    EXPECT_EQ(axis.ValueToPos(100), 976);
    // When the minimum equals the maximum there is no scale to map onto, and every value gives 0.
    axis.Maximum = axis.Minimum;
    EXPECT_EQ(axis.ValueToPos(3), 0);  // zero range

    // On a logarithmic axis the limits are decade exponents, so -1 to 2 spans 0.1 to 100. The
    // value 1 lies one decade of three up: 976 - 840 / 3 = 696. Zero and negative values map to 0.
    axis.Logarithmic = true;
    axis.Minimum = -1;
    axis.Maximum = 2;
    axis.Vertical = true;
    EXPECT_EQ(axis.ValueToPos(0.1), 976);
    EXPECT_EQ(axis.ValueToPos(100), 136);
    EXPECT_EQ(axis.ValueToPos(1), 976 - 280);
    EXPECT_EQ(axis.ValueToPos(0), 0);
    EXPECT_EQ(axis.ValueToPos(-5), 0);
    EXPECT_NEAR(axis.PosToValue(696), 1, 1e-9);
}

// The cases pin IntervalCount, which rounds the range over the increment. 1 / 0.3 = 3.33 gives 3
// and 100 / 10 gives 10. A zero increment, a quotient too large to count and a NaN limit all give
// 0. Reversed limits give a negative count, and the logarithmic -2 to 3 counts 5 decades.
TEST_F(AxisScale, IntervalCountRoundsAndSurvivesNonsense) {
    struct Case {
        double min, max, increment;
        bool logarithmic;
        std::int32_t expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {0, 100, 10, false, 10}, {0, 1, 0.3, false, 3}, {0, 100, 0, false, 0},  {-2, 3, 1, true, 5},
        {0, 1e300, 1e-300, false, 0}, {nan, 1, 1, false, 0}, {10, 0, 1, false, -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        axis.Minimum = c.min;
        axis.Maximum = c.max;
        axis.Increment = c.increment;
        axis.Logarithmic = c.logarithmic;
        EXPECT_EQ(axis.IntervalCount(), c.expected);
    }
}

// Labels are told apart from the titles by the value font "Orvane" and by x 165, the tick's left
// end (200 - 30) less 5. Label i sits at 976 - 84i, two 42-dot steps apart, moved up by half a
// cell (24).
TEST_F(AxisScale, LeftScaleDrawsTickRowsLabelsAndSubTicks) {
    const DisplayList list = draw();
    const std::vector<DrawText> texts = commandsOf<DrawText>(list);
    // Labels: right-aligned at the tick's left end less 5 dots, half a label up.
    std::vector<DrawText> labels;
    for (const DrawText& text : texts)
        if (text.font.family == "Orvane" && text.at.x == 200 - 30 - 5)
            labels.push_back(text);
    ASSERT_EQ(labels.size(), 11u);
    for (int i = 0; i <= 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(labels[static_cast<std::size_t>(i)].at.y, 976 - 84 * i - 24);
        EXPECT_EQ(labels[static_cast<std::size_t>(i)].align, pageframework::kAlignRight);
        EXPECT_EQ(labels[static_cast<std::size_t>(i)].text, base::FormatAxisValue("0.0", 10.0 * i));
    }
    // Title: quantity and unit right-aligned at the axis's right edge less 5.
    bool quantity = false;
    bool unit = false;
    for (const DrawText& text : texts) {
        // The quantity sits two cells (96) above the scale top and the unit one cell (48) above
        // it. Both are also moved up by half a cell and a further 10 dots.
        quantity |= text.text == "Pressione" && text.at.x == 195 && text.at.y == 136 - 96 - 24 - 10;
        unit |= text.text == "[bar]" && text.at.x == 195 && text.at.y == 136 - 48 - 24 - 10;
    }
    EXPECT_TRUE(quantity);
    EXPECT_TRUE(unit);

    // The line, 11 ticks of 30 dots and 10 sub-ticks of 15 dots, 3 dots wide.
    const std::vector<DrawPolyline> lines = commandsOf<DrawPolyline>(list);
    int ticks = 0;
    int subTicks = 0;
    bool axisLine = false;
    // Each recorded polyline must be a two-point segment 3 dots wide. The segment is classified by
    // its ends: the axis line runs from 976 up to 136 at x 200, ticks run 30 dots left at
    // multiples of 84, and sub-ticks run 15 dots left halfway between ticks. Any other segment
    // fails the test.
    for (const DrawPolyline& line : lines) {
        ASSERT_EQ(line.points.size(), 2u);
        EXPECT_EQ(line.pen.widthDots, 3);
        const auto& a = line.points[0];
        const auto& b = line.points[1];
        if (a.x == 200 && b.x == 200 && a.y == 976 && b.y == 136)
            axisLine = true;
        else if (a.x == 200 && b.x == 170 && a.y == b.y && (976 - a.y) % 84 == 0)
            ++ticks;
        else if (a.x == 200 && b.x == 185 && a.y == b.y && (976 - a.y) % 84 == 42)
            ++subTicks;
        else
            ADD_FAILURE() << "unexpected line " << a.x << "," << a.y << " " << b.x << "," << b.y;
    }
    EXPECT_TRUE(axisLine);
    EXPECT_EQ(ticks, 11);
    EXPECT_EQ(subTicks, 10);
}

// On the right side the axis line lies on the area's left edge (x 0) and ticks point right, so
// labels are left-aligned at 30 + 5. The decades -2 to 2 label 0.01 to 100, and 9 sub-ticks per
// decade over 4 decades give 36.
TEST_F(AxisScale, RightAndLogarithmicScales) {
    axis.LeftSide = false;
    axis.Logarithmic = true;
    axis.Minimum = -2;
    axis.Maximum = 2;
    axis.Increment = 1;
    axis.Sottotacche = 9;
    const DisplayList list = draw();
    std::vector<std::string> labels;
    for (const DrawText& text : commandsOf<DrawText>(list))
        if (text.at.x == 30 + 5 && text.align == pageframework::kAlignLeft)
            labels.push_back(text.text);
    EXPECT_EQ(labels, (std::vector<std::string>{"0.01", "0.1", "1", "10", "100"}));
    // Sub-ticks at 2 ... 9 (and 1) of every decade point right from the line on the left edge.
    int subTicks = 0;
    for (const DrawPolyline& line : commandsOf<DrawPolyline>(list))
        if (line.points[0].x == 0 && line.points[1].x == 15)
            ++subTicks;
    EXPECT_EQ(subTicks, 4 * 9);
}

// With no channels the axis draws only a thin rectangle inset 75 dots from each side of the area,
// and no text, even while selected.
TEST_F(AxisScale, AxisWithoutChannelsDrawsOnlyAnInsetFrame) {
    axis.Channels.clear();
    axis.Selected = true;
    const DisplayList list = draw();
    const auto rectangles = commandsOf<pageframework::DrawRectangle>(list);
    // The selection frame is not part of the axis's drawing.
    ASSERT_EQ(rectangles.size(), 1u);
    EXPECT_EQ(rectangles[0].rect, (pageframework::DotRect{75, 75, 125, 925}));
    EXPECT_EQ(rectangles[0].pen.widthDots, 1);
    EXPECT_TRUE(commandsOf<DrawText>(list).empty());
}

TEST_F(AxisScale, SelectionFrameIsDrawnApartAndOnlyWhenSelected) {
    draw();  // lays the axis out
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        axis.Selected = selected;
        DisplayList list(1000, 1000, 360, 360);
        RecordingCanvas canvas(list, metrics);
        axis.DrawSelectionFrame(canvas);
        const auto rectangles = commandsOf<pageframework::DrawRectangle>(list);
        ASSERT_EQ(rectangles.size(), selected ? 1u : 0u);
        if (!selected)
            continue;
        EXPECT_EQ(rectangles[0].rect, (pageframework::DotRect{5, 5, 195, 995}));  // 5 dots inside the area
        EXPECT_EQ(rectangles[0].pen.widthDots, 10);                             // 10/360 inch
        EXPECT_EQ(rectangles[0].pen.colour, pageframework::kBlack);
    }
}

// Draw rounds IntervalCount and corrects the increment so that the intervals divide the range
// exactly. 100 / 30 rounds to 3 intervals, giving 100 / 3. An increment that rounds to 0 intervals
// is left untouched.
TEST_F(AxisScale, IncrementIsCorrectedToDivideTheRange) {
    axis.Increment = 30;  // 100 / 30 = 3.33: three intervals
    draw();
    EXPECT_DOUBLE_EQ(axis.Increment, 100.0 / 3);
    axis.Increment = 300;  // rounds to no interval: left alone
    draw();
    EXPECT_DOUBLE_EQ(axis.Increment, 300);
}

TEST_F(AxisScale, TitlesFollowTheLabelKind) {
    // In these channel labels the byte 0xA7 splits the quantity from the unit, so channel 1 reads
    // as "Forza" and "N".
    data.ChannelLabels = {"Tempo\xA7s", "Forza\xA7N"};
    axis.Grandezza = "G";
    axis.Umisura = "U";
    struct Case {
        std::uint8_t kind;
        int channel;
        const char *full, *quantity, *unit;
    };
    // Kind 0 takes the test's own channel name and unit, kind 1 takes the axis's Grandezza and
    // Umisura, and kind 2 takes the split channel label. A channel that does not exist, or -1,
    // falls back to the axis's own texts, and the full label is then the quantity alone. Kind 7
    // also gives only the quantity as the full label.
    const Case cases[] = {
        {0, 1, "Pressione [bar]", "Pressione", "bar"}, {1, 1, "G[U]", "G", "U"},
        {2, 1, "Forza[N]", "Forza", "N"},             {2, 5, "G", "G", "U"},  // no such channel
        {7, 1, "Pressione", "Pressione", "bar"},        {0, -1, "G", "G", "U"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.full);
        axis.tipoetichette = c.kind;
        EXPECT_EQ(axis.FullLabel(c.channel), c.full);
        EXPECT_EQ(axis.QuantityLabel(c.channel), c.quantity);
        EXPECT_EQ(axis.UnitLabel(c.channel), c.unit);
    }
}

TEST_F(AxisScale, ChannelCheckPullsIndicesBackToTheLastChannel) {
    axis.Channels = {0, 1, 7, -3};
    axis.NeedsChannelCheck = true;
    // Drawing runs the channel check. The test has channels 0 and 1, so index 7 is pulled back to
    // 1. The negative index -3 is left as it is, and the flag is cleared.
    draw();
    EXPECT_EQ(axis.Channels, (std::vector<std::int32_t>{0, 1, 1, -3}));
    EXPECT_FALSE(axis.NeedsChannelCheck);
}

TEST_F(AxisScale, AutomaticLimitsFollowTheMethodSetting) {
    // The method is a setting shared by every caller, so it is saved here and restored at the end
    // to keep other tests unaffected.
    const std::uint8_t saved = autoLimitsMethod();
    setAutoLimitsMethod(1);  // "Nuovo"
    axis.SetAutoLimits(3, 97);
    EXPECT_EQ(axis.Minimum, 0);
    EXPECT_EQ(axis.Maximum, 100);
    EXPECT_EQ(axis.Increment, 10);
    setAutoLimitsMethod(0);  // "Tradizionale", n + 1 = 11 ticks
    // The traditional method gives the same 0 to 100 by 10 for data up to 97, that is 11 ticks.
    axis.SetAutoLimits(0, 97);
    EXPECT_EQ(axis.Maximum, 100);
    EXPECT_EQ(axis.Increment, 10);
    // On a logarithmic axis the limits become decade exponents: 0.5 to 50 is covered by 10^-1 to
    // 10^2, one decade per step.
    axis.Logarithmic = true;
    axis.SetAutoLimits(0.5, 50);
    EXPECT_EQ(axis.Minimum, -1);
    EXPECT_EQ(axis.Maximum, 2);
    EXPECT_EQ(axis.Increment, 1);
    setAutoLimitsMethod(saved);
}

} // namespace
} // namespace kvx::graphs
