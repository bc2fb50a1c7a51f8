#include "output/DashedLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kvx::output {
namespace {

using pageframework::DotPoint;
using pageframework::DotRect;

std::vector<std::pair<int, int>> horizontalSpans(const std::vector<DotSegment>& dashes) {
    std::vector<std::pair<int, int>> spans;
    for (const DotSegment& dash : dashes)
        spans.emplace_back(dash.from.x, dash.to.x);
    return spans;
}

TEST(DashedLine, ThePatternRunsOnAcrossTheCornersOfAPolyline) {
    const double pattern[] = {4, 2};
    const DotPoint points[] = {{0, 0}, {10, 0}, {30, 0}};
    const auto dashes = dashSegments(points, pattern, {-100, -100, 100, 100});
    // The first piece ends 4 dots into a period, in the gap: the next dash starts at 12.
    const std::vector<std::pair<int, int>> expected = {{0, 4}, {6, 10}, {12, 16}, {18, 22}, {24, 28}};
    EXPECT_EQ(horizontalSpans(dashes), expected);

    const DotPoint diagonal[] = {{0, 0}, {30, 40}};  // 50 dots long
    const auto slanted = dashSegments(diagonal, pattern, {-100, -100, 100, 100});
    ASSERT_EQ(slanted.size(), 9u);
    EXPECT_EQ(slanted[1].from, (DotPoint{4, 5}));  // 6 dots along
    EXPECT_EQ(slanted[1].to, (DotPoint{6, 8}));    // 10 dots along
}

TEST(DashedLine, PartsOutsideTheVisibleAreaKeepThePhaseButMakeNoDashes) {
    const double pattern[] = {4, 2};
    // Starts a billion dots to the left; 1,000,000,002 is a whole number of periods.
    const DotPoint points[] = {{-1000000006, 5}, {100, 5}};
    const auto dashes = dashSegments(points, pattern, {0, 0, 200, 10});
    ASSERT_FALSE(dashes.empty());
    EXPECT_LE(dashes.size(), 20u);
    for (const DotSegment& dash : dashes) {
        EXPECT_GE(dash.from.x, -4);  // the margin of a wide pen's reach
        EXPECT_LE(dash.to.x, 100);
        // Dashes start where the distance from the line's start is a whole period.
        EXPECT_EQ((static_cast<long long>(dash.from.x) + 1000000006) % 6, 0) << dash.from.x;
    }
    const DotPoint away[] = {{-1000000000, 500}, {1000000000, 500}};
    EXPECT_TRUE(dashSegments(away, pattern, {0, 0, 200, 10}).empty());
}

TEST(DashedLine, UnusablePatternsAndTooManyDashesDrawSolid) {
    const DotPoint points[] = {{0, 0}, {100, 0}, {100, 100}};
    const double odd[] = {4, 2, 3};
    const double tiny[] = {4, 0};
    const double notANumber[] = {std::numeric_limits<double>::quiet_NaN(), 2};
    for (const std::span<const double> pattern :
         {std::span<const double>(odd), std::span<const double>(tiny), std::span<const double>(notANumber),
          std::span<const double>()}) {
        const auto dashes = dashSegments(points, pattern, {0, 0, 200, 200});
        ASSERT_EQ(dashes.size(), 2u);
        EXPECT_EQ(dashes[0].from, points[0]);
        EXPECT_EQ(dashes[1].to, points[2]);
    }
    const double pattern[] = {1, 1};
    const auto capped = dashSegments(points, pattern, {0, 0, 200, 200}, 10);
    // Fifty dashes along the first piece, past the limit: the second piece comes whole.
    ASSERT_EQ(capped.size(), 51u);
    EXPECT_EQ(capped.back().from, points[1]);
    EXPECT_EQ(capped.back().to, points[2]);
}

TEST(DashedLine, EllipseOutlinesAreClosedAndFollowTheCurve) {
    const auto outline = ellipseOutline({100, 200, 300, 400});
    ASSERT_GE(outline.size(), 17u);
    EXPECT_EQ(outline.front(), outline.back());
    for (const DotPoint& p : outline)
        EXPECT_NEAR(std::hypot(p.x - 200.0, p.y - 300.0), 100, 1);
    EXPECT_GE(ellipseOutline({0, 0, 0, 0}).size(), 2u);
}

} // namespace
} // namespace kvx::output
