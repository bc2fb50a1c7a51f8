/*
 * Checks how CellPictureSize sizes a cell's picture in each picture mode, for a 200 x 100 dot cell
 * at 360 x 180 dots per inch. In natural mode 96 picture units make one inch, so the picture is
 * scaled and rounded, and it is not cut to the cell. A negative or NaN scale gives zero, and an
 * enormous scale is capped at 1 << 24. The proportional mode fits the cell and keeps the aspect
 * ratio. The stretched mode fills the cell unless the picture has no width.
 */
#include "headers/CellPicture.h"
#include "headers/TCella.h"

#include <gtest/gtest.h>

namespace kvx::headers {
namespace {

TEST(CellPictureSizing, FollowsTheCellsPictureMode) {
    struct Case {
        std::uint8_t mode;
        double scale;
        std::int32_t pictureWidth, pictureHeight;
        PictureSize expected;
    };
    // Cells of 200 x 100 dots at 360 x 180 dots per inch.
    const Case cases[] = {
        {kPictureNatural, 1.0, 96, 48, {360, 90}},         // one inch by half an inch
        {kPictureNatural, 1.5, 2, 1, {11, 3}},             // 11.25 and 2.8125 dots
        {kPictureNatural, 100.0, 96, 96, {36000, 18000}},  // not cut to the cell
        {kPictureNatural, -1.0, 96, 96, {0, 0}},
        {kPictureNatural, std::numeric_limits<double>::quiet_NaN(), 96, 96, {0, 0}},
        {kPictureNatural, 1e300, 96, 96, {1 << 24, 1 << 24}},
        {kPictureProportional, 1.0, 2, 1, {200, 100}},
        {kPictureProportional, 1.0, 4, 1, {200, 50}},
        {kPictureProportional, 1.0, 3, 7, {43, 100}},      // 14.2857 x 3 = 42.857
        {kPictureStretched, 1.0, 3, 7, {200, 100}},
        {kPictureStretched, 1.0, 0, 7, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.mode) << " " << c.pictureWidth << "x" << c.pictureHeight);
        // Case 1.5 at 2 x 1: 2 / 96 x 1.5 x 360 = 11.25 rounds to 11, and 1 / 96 x 1.5 x 180 =
        // 2.8125 rounds to 3.
        const PictureSize size = CellPictureSize(c.mode, c.scale, c.pictureWidth, c.pictureHeight, 200, 100, 360, 180);
        EXPECT_EQ(size.width, c.expected.width);
        EXPECT_EQ(size.height, c.expected.height);
    }
}

} // namespace
} // namespace kvx::headers
