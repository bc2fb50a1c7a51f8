#include "headers/CellPicture.h"
#include "headers/TCella.h"

#include "BmpTestSupport.h"

#include <gtest/gtest.h>

namespace kvx::headers {
namespace {

using testing::makeBmp;
using testing::solidBmp;

TEST(CellPictureDecoding, ReadsTheUncompressedDepthsInBothRowOrders) {
    // 24 bits, bottom-up: the first row in the file is the picture's last.
    const auto bottomUp = makeBmp(2, 2, 24, {{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}});
    const auto picture = DecodeBmp(bottomUp);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 2);
    EXPECT_EQ(picture->height, 2);
    EXPECT_EQ(picture->pixels, (std::vector<std::uint32_t>{0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00}));

    const auto topDown = makeBmp(2, -2, 24, {{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}});
    ASSERT_TRUE(DecodeBmp(topDown));
    EXPECT_EQ(DecodeBmp(topDown)->pixels,
              (std::vector<std::uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}));

    // 1 bit with a two-entry palette: bits from the most significant one.
    const auto mono = makeBmp(3, 1, 1, {{0b10100000}}, {0x000000, 0x123456});
    ASSERT_TRUE(DecodeBmp(mono));
    EXPECT_EQ(DecodeBmp(mono)->pixels, (std::vector<std::uint32_t>{0xFF123456, 0xFF000000, 0xFF123456}));

    // 8 bits: an index beyond the palette reads as black.
    const auto paletted = makeBmp(2, 1, 8, {{1, 7}}, {0x00FF00, 0xABCDEF});
    ASSERT_TRUE(DecodeBmp(paletted));
    EXPECT_EQ(DecodeBmp(paletted)->pixels, (std::vector<std::uint32_t>{0xFFABCDEF, 0xFF000000}));
}

TEST(CellPictureDecoding, ReadsSixteenAndThirtyTwoBitPixelsThroughTheirMasks) {
    // 16 bits without masks: 5 bits per colour.
    const auto plain = makeBmp(2, 1, 16, {{0x00, 0x7C, 0x1F, 0x00}});
    ASSERT_TRUE(DecodeBmp(plain));
    EXPECT_EQ(DecodeBmp(plain)->pixels, (std::vector<std::uint32_t>{0xFFFF0000, 0xFF0000FF}));

    // Bit fields: the three masks follow the header where a palette would.
    auto masked = makeBmp(2, 1, 16, {{0x1F, 0xF8, 0xE0, 0x07}}, {0xF800, 0x07E0, 0x001F});
    masked[30] = 3;   // compression: bit fields
    masked[46] = 0;   // no palette entries
    ASSERT_TRUE(DecodeBmp(masked));
    EXPECT_EQ(DecodeBmp(masked)->pixels, (std::vector<std::uint32_t>{0xFFFF00FF, 0xFF00FF00}));

    auto wide = makeBmp(1, 1, 32, {{0xFF, 0xFF, 0xFF, 0xFF}}, {0xFFFFFFFF, 0, 0});
    wide[30] = 3;
    wide[46] = 0;
    ASSERT_TRUE(DecodeBmp(wide));
    EXPECT_EQ(DecodeBmp(wide)->pixels, (std::vector<std::uint32_t>{0xFFFF0000}));
}

TEST(CellPictureDecoding, EveryCutOfAValidFileIsRefused) {
    const auto good = solidBmp(3, 2, 0x336699);
    ASSERT_TRUE(DecodeBmp(good));
    for (std::size_t size = 0; size < good.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(DecodeBmp({good.data(), size}));
    }
}

TEST(CellPictureDecoding, RefusesFilesThatAreNotPlainBitmaps) {
    auto patched = [](std::size_t at, std::vector<std::uint8_t> bytes) {
        auto file = solidBmp(3, 2, 0x336699);
        std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
        return file;
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
    };
    const Case cases[] = {
        {"not BM", patched(0, {'G', 'I'})},
        {"run-length compressed", patched(30, {1, 0, 0, 0})},
        {"zero width", patched(18, {0, 0, 0, 0})},
        {"huge width", patched(18, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"most negative height", patched(22, {0, 0, 0, 0x80})},
        {"pixels beyond the file", patched(10, {0xF0, 0xFF, 0, 0})},
        {"header beyond the file", patched(14, {0xFF, 0xFF, 0, 0})},
        {"odd depth", patched(28, {7, 0})},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(DecodeBmp(c.file));
    }
}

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
        const PictureSize size = CellPictureSize(c.mode, c.scale, c.pictureWidth, c.pictureHeight, 200, 100, 360, 180);
        EXPECT_EQ(size.width, c.expected.width);
        EXPECT_EQ(size.height, c.expected.height);
    }
}

} // namespace
} // namespace kvx::headers
