/*
 * Checks DecodeBmp against BMP files built byte by byte with makeBmp and solidBmp. A refused file
 * gives a result that tests false; an accepted one holds a bitmap of row-major 0xAARRGGBB words,
 * top row first, with alpha FF in every case here. The tests cover both row orders, palette lookup
 * at 1 and 8 bits, and 16- and 32-bit pixels read through masks. They also check refusal of every
 * truncation and of several broken header fields, and the resolution read from the header. Several
 * tests patch single bytes by file offset, relying on makeBmp's 14-byte file header followed by a
 * 40-byte info header.
 */
#include "pageframework/BmpPicture.h"

#include "BmpTestSupport.h"

#include <gtest/gtest.h>

namespace kvx::pageframework {
namespace {

using testing::makeBmp;
using testing::solidBmp;

TEST(BmpDecoding, ReadsTheUncompressedDepthsInBothRowOrders) {
    // 24 bits, bottom-up: the first row in the file is the picture's last.
    const auto bottomUp = makeBmp(2, 2, 24, {{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}});
    // Pixels are stored blue, green, red, so the file's first row holds red then green; being
    // bottom-up, that row becomes the picture's second row, and the expected words run blue,
    // white, red, green.
    const auto picture = DecodeBmp(bottomUp);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->bitmap.width, 2);
    EXPECT_EQ(picture->bitmap.height, 2);
    EXPECT_EQ(picture->bitmap.pixels, (std::vector<std::uint32_t>{0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00}));

    // A negative height marks the rows as top-down, so the same bytes now give red and green
    // first.
    const auto topDown = makeBmp(2, -2, 24, {{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}});
    ASSERT_TRUE(DecodeBmp(topDown));
    EXPECT_EQ(DecodeBmp(topDown)->bitmap.pixels,
              (std::vector<std::uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}));

    // 1 bit with a two-entry palette: bits from the most significant one.
    const auto mono = makeBmp(3, 1, 1, {{0b10100000}}, {0x000000, 0x123456});
    ASSERT_TRUE(DecodeBmp(mono));
    // 0b10100000 read from the top bit gives indices 1, 0, 1 for the three pixels; the five low
    // bits lie past the width.
    EXPECT_EQ(DecodeBmp(mono)->bitmap.pixels, (std::vector<std::uint32_t>{0xFF123456, 0xFF000000, 0xFF123456}));

    // 8 bits: an index beyond the palette reads as black.
    const auto paletted = makeBmp(2, 1, 8, {{1, 7}}, {0x00FF00, 0xABCDEF});
    ASSERT_TRUE(DecodeBmp(paletted));
    EXPECT_EQ(DecodeBmp(paletted)->bitmap.pixels, (std::vector<std::uint32_t>{0xFFABCDEF, 0xFF000000}));
}

TEST(BmpDecoding, ReadsSixteenAndThirtyTwoBitPixelsThroughTheirMasks) {
    // 16 bits without masks: 5 bits per colour.
    const auto plain = makeBmp(2, 1, 16, {{0x00, 0x7C, 0x1F, 0x00}});
    // Without masks a 16-bit pixel is a little-endian word with red in bits 10 to 14 and blue in
    // bits 0 to 4: 0x7C00 is full red and 0x001F full blue, each 31 scaling to 255.
    ASSERT_TRUE(DecodeBmp(plain));
    EXPECT_EQ(DecodeBmp(plain)->bitmap.pixels, (std::vector<std::uint32_t>{0xFFFF0000, 0xFF0000FF}));

    // Bit fields: the three masks follow the header where a palette would.
    auto masked = makeBmp(2, 1, 16, {{0x1F, 0xF8, 0xE0, 0x07}}, {0xF800, 0x07E0, 0x001F});
    // Offset 30 is the 14 bytes of file header plus 16 bytes into the info header.
    masked[30] = 3;   // compression: bit fields
    // Offset 46 holds the palette count; zeroing it makes the three words makeBmp wrote as palette
    // entries be read as the masks, while the pixel offset still points past them.
    masked[46] = 0;   // no palette entries
    ASSERT_TRUE(DecodeBmp(masked));
    EXPECT_EQ(DecodeBmp(masked)->bitmap.pixels, (std::vector<std::uint32_t>{0xFFFF00FF, 0xFF00FF00}));

    // A red mask covering all 32 bits is scaled down to 8, so the all-ones pixel reads as full
    // red, and the zero green and blue masks contribute nothing.
    auto wide = makeBmp(1, 1, 32, {{0xFF, 0xFF, 0xFF, 0xFF}}, {0xFFFFFFFF, 0, 0});
    wide[30] = 3;
    wide[46] = 0;
    ASSERT_TRUE(DecodeBmp(wide));
    EXPECT_EQ(DecodeBmp(wide)->bitmap.pixels, (std::vector<std::uint32_t>{0xFFFF0000}));
}

TEST(BmpDecoding, EveryCutOfAValidFileIsRefused) {
    const auto good = solidBmp(3, 2, 0x336699);
    ASSERT_TRUE(DecodeBmp(good));
    // A 3 by 2 24-bit picture pads each 9-byte row to 12, so the file is 54 + 24 = 78 bytes, and
    // every prefix from 0 to 77 bytes must be refused.
    for (std::size_t size = 0; size < good.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(DecodeBmp({good.data(), size}));
    }
}

TEST(BmpDecoding, RefusesFilesThatAreNotPlainBitmaps) {
    // Each case starts from a fresh valid file and overwrites bytes at one offset, so exactly one
    // field is broken per case.
    auto patched = [](std::size_t at, std::vector<std::uint8_t> bytes) {
        auto file = solidBmp(3, 2, 0x336699);
        std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
        return file;
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
    };
    // Offsets are 0 signature, 10 pixel data offset, 14 info header size, 18 width, 22 height, 28
    // bit depth and 30 compression; 0x80000000 is the most negative 32-bit height, and 0xFFF0 and
    // 0xFFFF point far past a 78-byte file.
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

TEST(BmpDecoding, TakesTheFilesResolutionOrNinetySixDotsPerInch) {
    auto file = solidBmp(2, 2, 0x102030);
    const std::uint8_t none[8] = {};
    // Bytes 38 to 45 hold the horizontal then vertical pixels per metre; zeroing both leaves no
    // resolution, so 96 is used.
    std::copy(std::begin(none), std::end(none), file.begin() + 38);
    ASSERT_TRUE(DecodeBmp(file));
    EXPECT_EQ(DecodeBmp(file)->dpiX, 96);
    EXPECT_EQ(DecodeBmp(file)->dpiY, 96);
    // 11811 pixels per metre are 300 per inch; a nonsense value counts as none.
    const std::uint8_t perMetre[] = {0x23, 0x2E, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    std::copy(std::begin(perMetre), std::end(perMetre), file.begin() + 38);
    const auto picture = DecodeBmp(file);
    ASSERT_TRUE(picture);
    EXPECT_NEAR(picture->dpiX, 300, 0.01);
    EXPECT_EQ(picture->dpiY, 96);
}

} // namespace
} // namespace kvx::pageframework
