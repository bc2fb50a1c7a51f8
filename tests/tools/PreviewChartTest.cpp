/*
 * Checks MakePreviewChart, which pairs the measured points of two loaded channels with a
 * normalized preview channel and works out the axis ranges and titles. Also checks
 * DrawPreviewChart, which records that chart as polylines in a display list. The preview is built
 * with FillPreviewTest from a hand-filled NormalizedTest, so no fit runs here.
 */
#include "tools/PreviewChart.h"

#include "tools/TestNormalizer.h"

#include "pageframework/DisplayList.h"
#include "pageframework/TextMetrics.h"

#include <gtest/gtest.h>

#include <variant>

namespace kvx::tools {
namespace {

// Appends each text as a value, then calls ComputeMinMax so the channel's limits match what was
// added.
void fill(testdata::Tdatavector& vector, std::initializer_list<const char*> texts) {
    for (const char* text : texts)
        vector.Append(text);
    vector.ComputeMinMax();
}

TEST(PreviewChart, BothLinesInsideTheLimitsMeasuredPointsInXOrder) {
    testdata::TdataProva loaded;
    loaded.AddChannels(4);
    fill(loaded.Channel(0), {"3", "0", "4", "1"});
    fill(loaded.Channel(1), {"9", "0", "16", "1"});
    fill(loaded.Channel(2), {"5", "5", "5", "5"});
    loaded.ChannelNames = {"X", "Y", "Z"};
    loaded.ChannelUnits = {"s", "m", "kg"};
    NormalizedTest result;
    result.names = {"X", "Y", "Z"};
    result.units = {"s", "m", "kg"};
    result.channels = {{0, 2, 4}, {-1, 4, 17}, {5, 5, 5}};
    testdata::TdataProva preview;
    FillPreviewTest(result, preview);

    // Measured points come back sorted by X: X=0 is first, and X=4 with Y=16 is last. yMin -1 and
    // yMax 17 exist only in preview channel 1, so the range covers both lines.
    const PreviewChart chart = MakePreviewChart(loaded, 0, 1, preview, 1);
    ASSERT_EQ(chart.acquired.size(), 4u);
    EXPECT_EQ(chart.acquired[0].x, 0);
    EXPECT_EQ(chart.acquired[3].y, 16);
    EXPECT_EQ(chart.interpolated.size(), 3u);
    EXPECT_EQ(chart.yMin, -1);
    EXPECT_EQ(chart.yMax, 17);
    EXPECT_EQ(chart.xMax, 4);
    EXPECT_EQ(chart.xTitle, "X[s]");
    EXPECT_EQ(chart.yTitle, "Y[m]");

    // Z and its preview are both constant at 5, and the range is widened to 4..6 rather than
    // collapsing to a single value.
    const PreviewChart flat = MakePreviewChart(loaded, 0, 2, preview, 2);
    EXPECT_EQ(flat.yMin, 4);
    EXPECT_EQ(flat.yMax, 6);

    pageframework::DisplayList list(800, 600, 96, 96);
    pageframework::FixedTextMetrics metrics;
    pageframework::RecordingCanvas canvas(list, metrics);
    DrawPreviewChart(canvas, {0, 0, 800, 600}, chart);
    // Two polylines are expected, and every point must lie inside the 800 by 600 area given to
    // DrawPreviewChart.
    int lines = 0;
    for (const pageframework::Command& command : list.commands())
        if (const auto* line = std::get_if<pageframework::DrawPolyline>(&command)) {
            ++lines;
            for (const pageframework::DotPoint& point : line->points) {
                EXPECT_GE(point.x, 0);
                EXPECT_LE(point.x, 800);
                EXPECT_GE(point.y, 0);
                EXPECT_LE(point.y, 600);
            }
        }
    EXPECT_EQ(lines, 2);
}

} // namespace
} // namespace kvx::tools
