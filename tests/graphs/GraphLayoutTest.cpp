/*
 * Checks the layout of a graph on its page: zone positions as per-mille shares of PageRect,
 * sections stacked by their size percentages, two columns for a double axis, and an empty section
 * that still takes its height share. Each test sets PageRect and calls Layout before reading the
 * resulting rectangles.
 */
#include "DrawingTestSupport.h"

#include "graphs/TWPGraph.h"

#include <gtest/gtest.h>

namespace kvx::graphs {
namespace {

using pageframework::EdgeRect;

TEST(GraphLayout, ZonesFollowThePerMilleValues) {
    TWPGraph graph;
    // Zone positions are relative to the page rectangle, so its offset does not change them.
    graph.PageRect = {100, 200, 1100, 1200};  // 1000 x 1000 dots, placed anywhere on the page
    EXPECT_EQ(graph.ZonePos(kZoneAxesTop), 10);
    EXPECT_EQ(graph.ZonePos(kZoneAxesBottom), 990);
    EXPECT_EQ(graph.ZonePos(kZonePlotLeft), 200);
    EXPECT_EQ(graph.ZonePos(kZonePlotRight), 800);
    // Plot top and bottom are shares of the 980 dots between the axes top and bottom, added to the
    // axes top.
    EXPECT_EQ(graph.ZonePos(kZonePlotBottom), 10 + 931);  // 980 x 0.95 = 931
    EXPECT_EQ(graph.ZonePos(kZonePlotTop), 10 + 49);      // 980 x 0.05 = 49
    // A zone index without a case gives 0.
    EXPECT_EQ(graph.ZonePos(6), 0);
    graph.PageRect = {0, 0, 333, 333};
    EXPECT_EQ(graph.ZonePos(kZoneAxesTop), 3);      // 3.33
    // 10 x 333 / 1000 = 3.33 rounds to 3 and 200 x 0.333 = 66.6 rounds to 67.
    EXPECT_EQ(graph.ZonePos(kZonePlotLeft), 67);    // 66.6
}

TEST(GraphLayout, SectionsStackFromTheTopEachWithItsOwnShare) {
    TWPGraph graph;
    graph.LeftSide.AddSection()->AddAxis(std::make_unique<TAsse>());
    graph.RebuildSeries();
    graph.LeftSide.Section(0).Size = 30;
    graph.LeftSide.Section(1).Size = 50;
    graph.PageRect = {0, 0, 1000, 1000};
    graph.Layout();
    // Hidden legend: the sections start at the axes top; 80 percent of the plot height is used.
    const std::int32_t top = 10;
    const std::int32_t height = 941 - top;
    // 30 percent of the 931-dot height is 279.3, rounded to 279; 50 percent is 465.5, rounded to
    // 466.
    EXPECT_EQ(graph.LeftSide.Section(0).Axis(0).Area, (EdgeRect{0, top, 199, top + 279}));    // 279.3
    EXPECT_EQ(graph.LeftSide.Section(1).Axis(0).Area, (EdgeRect{0, top + 279, 199, top + 279 + 466}));  // 465.5
    EXPECT_EQ(graph.PlotRect, (EdgeRect{200, top, 800, 941}));
    EXPECT_EQ(graph.XAxis.Area, (EdgeRect{200, 941, 800, 990}));
    EXPECT_EQ(graph.RightSide.Section(0).Axis(0).Area, (EdgeRect{800, top, 1000, top + height}));
    EXPECT_EQ(graph.LeftSide.Section(0).Axis(0).PlotRect, graph.PlotRect);

    graph.Legend.Visible = true;
    graph.Layout();
    // A visible legend fills 10 to 59 and pushes the sections and the plot down to 59.
    EXPECT_EQ(graph.Legend.Area, (EdgeRect{50, 10, 950, 59}));
    EXPECT_EQ(graph.LeftSide.Section(0).Axis(0).Area.top, 59);
    EXPECT_EQ(graph.PlotRect.top, 59);
}

TEST(GraphLayout, ADoubleAxisTakesTwoColumns) {
    TWPGraph graph;
    TWPSection& section = graph.LeftSide.Section(0);
    section.AddAxis(std::make_unique<TAsse>());
    section.Axis(1).DoubleAxe = true;
    graph.AddSections(graph.RightSide, 0, false, 0);
    graph.RightSide.Section(0).AddAxis(std::make_unique<TAsse>());
    graph.RebuildSeries();
    graph.Globalgrid = true;
    graph.Globtacvert = 30;
    graph.PageRect = {0, 0, 1000, 1000};
    graph.Layout();
    // One column for the plain axis and two for the double one.
    EXPECT_EQ(section.WidthUnits(), 3);
    EXPECT_EQ(section.Axis(0).Area.left, 0);
    EXPECT_EQ(section.Axis(0).Area.right, 66);   // (200 - 1) div 3
    EXPECT_EQ(section.Axis(1).Area.left, 66);
    // The double axis spans two 66-dot columns, from 66 to 198.
    EXPECT_EQ(section.Axis(1).Area.right, 198);
    EXPECT_TRUE(section.Axis(1).GlobalGrid);
    // Layout copies the graph's global grid and tick count to each axis.
    EXPECT_EQ(section.Axis(1).GlobalTicks, 30);
    const TWPSection& right = graph.RightSide.Section(0);
    EXPECT_EQ(right.Axis(0).Area.left, 800);
    EXPECT_EQ(right.Axis(0).Area.right, 900);    // 200 div 2
    EXPECT_EQ(right.Axis(1).Area.left, 900);
}

TEST(GraphLayout, ASectionWithoutAxesIsSkipped) {
    TWPGraph graph;
    graph.LeftSide.Section(0).ClearAxes();
    graph.AddSections(graph.LeftSide, 0, true, 0);
    graph.LeftSide.AddSection()->AddAxis(std::make_unique<TAsse>());
    graph.LeftSide.Section(0).Size = 40;
    graph.LeftSide.Section(1).Size = 40;
    graph.RebuildSeries();
    graph.PageRect = {0, 0, 1000, 1000};
    graph.Layout();
    // 40 percent of 931 is 372.4, so the empty first section still takes 372 dots.
    EXPECT_EQ(graph.LeftSide.Section(1).Axis(0).Area.top, 10 + 372);  // below the empty section's share
}

} // namespace
} // namespace kvx::graphs
