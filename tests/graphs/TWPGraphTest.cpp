/*
 * Checks how a graph keeps its X axis, its two sides of Y axis sections and its list of series in
 * step, and how mouse input selects axes. Every Y axis is expected to have exactly one series,
 * bound in the order YAxes returns, so most tests end with expectSeriesMatchAxes after they change
 * the sections. Data set on the graph is expected to reach the X axis, the legend, every Y axis
 * and every series. The selection tests set the axis areas by hand and drive hit tests, clicks and
 * double-clicks; a click acts at the point of the last accepted press.
 */
#include "graphs/EItemsinvalid.h"
#include "graphs/TWPGraph.h"

#include "testdata/TDatabuffer.h"

#include <gtest/gtest.h>

namespace kvx::graphs {
namespace {

// The series are one per Y axis, left side first, each on the X axis.
void expectSeriesMatchAxes(const TWPGraph& graph) {
    // Series are compared by position, so a series bound to another axis fails here even when the
    // count is right.
    const std::vector<TAsse*> axes = graph.YAxes();
    ASSERT_EQ(graph.Series.size(), axes.size());
    for (std::size_t i = 0; i < axes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(graph.Series[i]->YAxis, axes[i]);
        EXPECT_EQ(graph.Series[i]->XAxis, &graph.XAxis);
        EXPECT_EQ(graph.Series[i]->Data, graph.Data);
    }
}

TEST(TWPGraph, NewGraphHasOneSectionOfOneAxisOnEachSideAndTheirSeries) {
    testdata::TDatabuffer data;
    TWPGraph graph(&data);
    EXPECT_TRUE(graph.LimitsPending);
    EXPECT_FALSE(graph.XAxis.Vertical);
    EXPECT_EQ(graph.XAxis.Channels, std::vector<std::int32_t>{0});
    EXPECT_EQ(graph.XAxis.Data, &data);
    EXPECT_EQ(graph.Legend.Data, &data);
    EXPECT_EQ(graph.border.Width, 3);
    ASSERT_EQ(graph.LeftSide.SectionCount(), 1);
    ASSERT_EQ(graph.RightSide.SectionCount(), 1);
    // A lone section on a side takes the full size of 100.
    EXPECT_EQ(graph.LeftSide.Section(0).Size, 100);
    // Each axis is flagged by the side it is bound on: true on the left, false on the right.
    EXPECT_TRUE(graph.LeftSide.Section(0).Axis(0).LeftSide);
    EXPECT_FALSE(graph.RightSide.Section(0).Axis(0).LeftSide);
    EXPECT_EQ(graph.LeftSide.Section(0).Axis(0).Data, &data);
    expectSeriesMatchAxes(graph);
}

TEST(TWPGraph, SetDataReachesEveryPart) {
    TWPGraph graph;
    // The section is added before SetData, so the test shows that axes made earlier with no data
    // are reached too.
    graph.AddSections(graph.LeftSide, 1, true, 1);
    testdata::TDatabuffer data;
    graph.SetData(&data);
    EXPECT_EQ(graph.XAxis.Data, &data);
    EXPECT_EQ(graph.Legend.Data, &data);
    for (const TAsse* axis : graph.YAxes())
        EXPECT_EQ(axis->Data, &data);
    expectSeriesMatchAxes(graph);
}

TEST(TWPGraph, ZonesByIndex) {
    TWPGraph graph;
    // Zones 0 to 7 as a new graph starts them.
    const std::int32_t initial[] = {10, 990, 10, 990, 200, 800, 50, 950};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(graph.Zone(i), initial[i]);
        graph.SetZone(i, 100 + i);
        EXPECT_EQ(graph.Zone(i), 100 + i);
    }
    // Index 7 and the ZonegraphB field hold the same value, so setting that zone by index changes
    // the field.
    EXPECT_EQ(graph.ZonegraphB, 107);
    // Indices outside 0..7 are ignored on set and read back as 0.
    graph.SetZone(8, 5);
    EXPECT_EQ(graph.Zone(8), 0);
    EXPECT_EQ(graph.Zone(-1), 0);
}

TEST(TWPGraph, AddSectionsGrowsEverySectionOfTheSideAndSharesTheHeight) {
    TWPGraph graph;
    // Adds 2 sections of 2 axes each to the right side; the section already there also gains 2
    // axes, so it has 1 + 2 = 3.
    graph.AddSections(graph.RightSide, 2, false, 2);
    ASSERT_EQ(graph.RightSide.SectionCount(), 3);
    EXPECT_EQ(graph.RightSide.Section(0).AxisCount(), 3);  // the existing one grows too
    EXPECT_EQ(graph.RightSide.Section(1).AxisCount(), 2);
    // The first section is resized to 50 as well, not only the new ones.
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(graph.RightSide.Section(s).Size, 50);  // 100 div the count added
    expectSeriesMatchAxes(graph);

    // Nothing is added unless both numbers are positive.
    graph.AddSections(graph.RightSide, 0, false, 3);
    graph.AddSections(graph.RightSide, 2, false, 0);
    EXPECT_EQ(graph.RightSide.SectionCount(), 3);
    // The sizes are left alone too, so the 50 from the first call survives.
    EXPECT_EQ(graph.RightSide.Section(1).Size, 50);
    expectSeriesMatchAxes(graph);
}

TEST(TWPGraph, ListsStopAtEightAndBadIndicesRaiseEItemsinvalid) {
    TWPGraph graph;
    // Emptying the left side first makes the cap of 8 apply to the sections added here alone.
    graph.ClearSide(graph.LeftSide);
    // Asks for 12 sections of 11 axes; both lists stop at 8.
    graph.AddSections(graph.LeftSide, 12, true, 11);
    ASSERT_EQ(graph.LeftSide.SectionCount(), 8);
    EXPECT_EQ(graph.LeftSide.Section(7).AxisCount(), 8);
    // A full list refuses another item by returning nullptr rather than by throwing.
    EXPECT_EQ(graph.LeftSide.AddSection(), nullptr);
    EXPECT_EQ(graph.LeftSide.Section(0).AddAxis(std::make_unique<TAsse>()), nullptr);
    expectSeriesMatchAxes(graph);
    // 8 x 8 axes on the left plus the one axis on the right.
    EXPECT_EQ(graph.Series.size(), 64u + 1u);

    // The message text is checked as well, so an EItemsinvalid with another message fails.
    try {
        graph.LeftSide.Section(8);
        ADD_FAILURE();
    } catch (const EItemsinvalid& error) {
        EXPECT_STREQ(error.what(), "Invalid Section");
    }
    try {
        graph.LeftSide.Section(0).Axis(-1);
        ADD_FAILURE();
    } catch (const EItemsinvalid& error) {
        EXPECT_STREQ(error.what(), "Invalid Item");
    }
    // Delete keeps the same bounds as lookup: index 8 is one past the last.
    EXPECT_THROW(graph.LeftSide.DeleteSection(8), EItemsinvalid);
    EXPECT_THROW(graph.LeftSide.Section(0).DeleteAxis(8), EItemsinvalid);
}

TEST(TWPGraph, WidthUnitsCountADoubleAxisTwice) {
    TWPSection section;
    section.AddAxis(std::make_unique<TAsse>());
    section.AddAxis(std::make_unique<TAsse>());
    section.Axis(1).DoubleAxe = true;
    // The plain axis counts 1 and the double one 2, giving 3; an empty section counts 0.
    EXPECT_EQ(section.WidthUnits(), 3);
    EXPECT_EQ(TWPSection().WidthUnits(), 0);
}

TEST(TWPGraph, BindSideAppendsAndRebuildSeriesStartsAfresh) {
    TWPGraph graph;
    // Binding the right side again appends a series after the two already there and flags that
    // side's axis as left, following the true argument.
    graph.BindSide(graph.RightSide, true);
    EXPECT_EQ(graph.Series.size(), 3u);
    EXPECT_TRUE(graph.RightSide.Section(0).Axis(0).LeftSide);
    // The appended series is given no data.
    EXPECT_EQ(graph.Series.back()->Data, nullptr);
    // RebuildSeries drops every series and binds both sides afresh, which puts the right axis's
    // flag back to false.
    graph.RebuildSeries();
    EXPECT_FALSE(graph.RightSide.Section(0).Axis(0).LeftSide);
    expectSeriesMatchAxes(graph);
}

TEST(TWPGraph, ClicksSelectAxesAndShiftAddsToTheSelection) {
    TWPGraph graph;
    TAsse& left = graph.LeftSide.Section(0).Axis(0);
    TAsse& right = graph.RightSide.Section(0).Axis(0);
    left.Area = {0, 0, 100, 500};
    right.Area = {900, 0, 1000, 500};
    graph.XAxis.Area = {100, 500, 900, 600};

    // (100, 500) is both the left axis's bottom-right corner and the X axis's top-left one; the X
    // axis is tried first, so it wins.
    EXPECT_TRUE(graph.AxisHitTest(100, 500, false));  // a shared corner: the X axis comes first
    EXPECT_TRUE(graph.XAxis.Selected);
    // The selection is shown apart: the graph's content stays as recorded.
    EXPECT_TRUE(graph.SelectionChanged);
    EXPECT_FALSE(graph.NeedsRedraw);
    // A hit without Shift replaces the selection, so the X axis is deselected.
    EXPECT_TRUE(graph.AxisHitTest(0, 0, false));
    EXPECT_TRUE(left.Selected);
    EXPECT_FALSE(graph.XAxis.Selected);
    // With Shift the clicked axis is added and the others stay selected.
    graph.AxisClick(right, /*shiftDown=*/true);
    EXPECT_TRUE(left.Selected);
    EXPECT_TRUE(right.Selected);
    // FirstSelectedAxis looks at the X axis, then left, then right, so left comes before right
    // here.
    EXPECT_EQ(graph.FirstSelectedAxis(), &left);
    // Shift on an axis that is already selected deselects it, which leaves right as the first.
    graph.AxisClick(left, /*shiftDown=*/true);
    EXPECT_EQ(graph.FirstSelectedAxis(), &right);
    // A point inside no area returns false.
    EXPECT_FALSE(graph.AxisHitTest(500, 200, false));

    graph.SelectAllAxes();
    EXPECT_TRUE(graph.XAxis.Selected && left.Selected && right.Selected);
    graph.DeselectAllAxes();
    EXPECT_EQ(graph.FirstSelectedAxis(), nullptr);

    TAsse* edited = nullptr;
    graph.OnEditAxis = [&edited](TAsse& axis) { edited = &axis; };
    // The third argument marks a double-click: the hit axis is passed to OnEditAxis and the next
    // press is set to be ignored.
    EXPECT_TRUE(graph.AxisHitTest(950, 10, true));
    EXPECT_EQ(edited, &right);
    EXPECT_TRUE(graph.IgnoreNextPress);
}

// Areas that touch or overlap: X axis along the bottom, the left axis
// overlapping it at its bottom edge, the right axis overlapping the left one.
struct HitGraph {
    HitGraph() {
        // The left and right areas share x from 90 to 100, and the left and X axis areas share the
        // line y = 500.
        left().Area = {0, 0, 100, 500};
        right().Area = {90, 0, 200, 500};
        graph.XAxis.Area = {0, 500, 200, 600};
    }
    TAsse& left() { return graph.LeftSide.Section(0).Axis(0); }
    TAsse& right() { return graph.RightSide.Section(0).Axis(0); }
    TWPGraph graph;
};

TEST(TWPGraph, HitTestIncludesEdgesAndTriesXThenLeftThenRight) {
    HitGraph hit;
    struct Case {
        const char* name;
        std::int32_t x, y;
        const TAsse* expected;
    };
    // Each case names the area it probes; an expected nullptr means the hit test returns false and
    // nothing ends up selected.
    const Case cases[] = {
        {"left axis top left corner", 0, 0, &hit.left()},
        {"left axis right edge, inside the right axis too", 100, 200, &hit.left()},
        {"shared by the left and the X axis", 50, 500, &hit.graph.XAxis},
        {"right axis only", 101, 499, &hit.right()},
        {"right axis bottom right corner, on the X axis", 200, 500, &hit.graph.XAxis},
        {"X axis bottom right corner", 200, 600, &hit.graph.XAxis},
        {"past the right edge", 201, 100, nullptr},
        {"below the X axis", 100, 601, nullptr},
        {"left of everything", -1, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing first lets a miss be checked as no selection at all.
        hit.graph.DeselectAllAxes();
        EXPECT_EQ(hit.graph.AxisHitTest(c.x, c.y, false), c.expected != nullptr);
        EXPECT_EQ(hit.graph.FirstSelectedAxis(), c.expected);
    }
}

TEST(TWPGraph, MouseClicksSelectAtTheLastPressAndADoubleClickOffTheAxesDeselects) {
    HitGraph hit;
    TWPGraph& graph = hit.graph;
    TAsse* edited = nullptr;
    graph.OnEditAxis = [&edited](TAsse& axis) { edited = &axis; };

    // A click without Shift selects one axis only.
    ASSERT_TRUE(graph.MouseDown({10, 10}));
    graph.MouseUp({10, 10});
    // Click reports whether an axis was hit.
    EXPECT_TRUE(graph.Click(false));
    EXPECT_EQ(graph.FirstSelectedAxis(), &hit.left());
    // The flag is cleared by hand so the next step can show that it is set again.
    graph.SelectionChanged = false;
    graph.MouseDown({150, 10});
    EXPECT_TRUE(graph.Click(/*shiftDown=*/true));
    EXPECT_TRUE(hit.left().Selected && hit.right().Selected);
    EXPECT_TRUE(graph.SelectionChanged);
    // Shift on a selected axis takes it out again.
    graph.MouseDown({10, 10});
    graph.Click(true);
    EXPECT_FALSE(hit.left().Selected);
    EXPECT_TRUE(hit.right().Selected);
    // A click without Shift on the selected axis: the others go and it flips.
    graph.MouseDown({150, 10});
    // The press lands on right, the only selected axis: without Shift the others are dropped and
    // it flips to unselected, so nothing is left selected.
    graph.Click(false);
    EXPECT_EQ(graph.FirstSelectedAxis(), nullptr);
    // A click off every axis changes nothing.
    graph.SelectAllAxes();
    graph.SelectionChanged = false;
    graph.MouseDown({500, 900});
    // A press off every axis makes Click return false.
    EXPECT_FALSE(graph.Click(false));
    EXPECT_TRUE(hit.left().Selected && hit.right().Selected && graph.XAxis.Selected);
    EXPECT_FALSE(graph.SelectionChanged);

    // A double-click off every axis deselects them all and shows it.
    EXPECT_FALSE(graph.DblClick());
    EXPECT_EQ(graph.FirstSelectedAxis(), nullptr);
    EXPECT_TRUE(graph.SelectionChanged);
    // Only the shown selection changes; the recorded content is not marked for redrawing.
    EXPECT_FALSE(graph.NeedsRedraw);
    EXPECT_EQ(edited, nullptr);

    // A double-click on an axis runs its dialog; the press that follows is
    // ignored and keeps the last point.
    graph.MouseDown({150, 550});
    EXPECT_TRUE(graph.DblClick());
    EXPECT_EQ(edited, &graph.XAxis);
    EXPECT_TRUE(graph.IgnoreNextPress);
    // The press after a double-click returns false, clears the flag and leaves LastMousePoint at
    // the double-click point; the press after that is accepted again.
    EXPECT_FALSE(graph.MouseDown({10, 10}));
    EXPECT_FALSE(graph.IgnoreNextPress);
    EXPECT_EQ(graph.LastMousePoint, (pageframework::DotPoint{150, 550}));
    EXPECT_TRUE(graph.MouseDown({10, 10}));
    EXPECT_EQ(graph.LastMousePoint, (pageframework::DotPoint{10, 10}));

    // Without an axis dialog a double-click on an axis still sets the flag.
    graph.OnEditAxis = nullptr;
    // This double-click tests the last press, (10, 10), which is on the left axis.
    EXPECT_TRUE(graph.DblClick());
    EXPECT_TRUE(graph.IgnoreNextPress);
}

} // namespace
} // namespace kvx::graphs
