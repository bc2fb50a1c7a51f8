#include "app/BorderDrag.h"

#include <gtest/gtest.h>

namespace kvx::app {
namespace {

TEST(BorderDrag, FindsTheBorderWithinTwentyDots) {
    EXPECT_EQ(borderNear(1000, true, 1019, true, 1010), DragKind::Header);
    EXPECT_EQ(borderNear(1000, true, 1020, true, 1010), DragKind::Footer);
    EXPECT_EQ(borderNear(1000, false, 1000, true, 1030), DragKind::None);
    EXPECT_EQ(borderNear(1000, false, 1000, false, 1000), DragKind::None);
}

TEST(BorderDrag, KeepsHeaderAndFooterBelowEightyPercentAndAboveFive) {
    // U = 400 pixels from 100 to 500; header 10 %, footer 10 %.
    const BorderDragGeometry geometry{100, 500, 400, 10, 10};
    struct Case {
        DragKind kind;
        std::int32_t y;
        std::int32_t guide;
        std::int32_t percent;
    };
    const Case cases[] = {
        {DragKind::Header, 200, 200, 25},
        {DragKind::Header, 450, 380, 70},  // 87 % + 10 % >= 80: 70 % of U
        {DragKind::Header, 376, 376, 69},  // 69 % + 10 %: just inside
        {DragKind::Header, 378, 380, 70},  // 69.5 % rounds to 70 %: at the limit
        {DragKind::Header, 105, 120, 5},   // below 5 %
        {DragKind::Footer, 400, 400, 25},
        {DragKind::Footer, 120, 220, 70},
        {DragKind::Footer, 499, 480, 5},
        {DragKind::Footer, 700, 480, 5},   // below the footer's bottom counts as 0 %
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.kind) << " at " << c.y);
        EXPECT_EQ(clampGuide(c.kind, c.y, geometry), c.guide);
        EXPECT_EQ(percentOfGuide(c.kind, c.y, geometry), c.percent);
    }
    // Above the header's top: the header keeps its least height, never a
    // negative one.
    EXPECT_EQ(clampGuide(DragKind::Header, -40, geometry), 120);
    EXPECT_EQ(clampGuide(DragKind::Header, 20, geometry), 120);
    EXPECT_EQ(percentOfGuide(DragKind::Header, 20, geometry), 5);
}

TEST(BorderDrag, TheOtherPartsHeightSetsTheLimit) {
    const BorderDragGeometry geometry{0, 1000, 1000, 30, 50};
    EXPECT_EQ(clampGuide(DragKind::Header, 900, geometry), 300);  // 80 - 50
    EXPECT_EQ(clampGuide(DragKind::Footer, 0, geometry), 500);    // 1000 - (80 - 30) %
}

} // namespace
} // namespace kvx::app
