/*
 * Round-trips pictures through encodePng and QImage's PNG reader. Each case fills rows three
 * pixels wider than the picture and encodes only the picture part. It then checks the header's
 * colour type, the stored resolution and every pixel. A zero-width call must give nothing.
 */
#include "output/PngEncoder.h"

#include <QImage>

#include <gtest/gtest.h>

namespace kvx::render {
namespace {

QImage decode(const std::vector<std::uint8_t>& png) {
    QImage image;
    EXPECT_TRUE(image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG"));
    return image.convertToFormat(QImage::Format_RGB32);
}

TEST(PngEncoder, PicturesComeBackPixelForPixel) {
    struct Case {
        const char* what;
        std::int32_t width;
        std::int32_t height;
        std::uint32_t colours;  // distinct colours in the picture
        bool palette;
    };
    const Case cases[] = {
        {"one pixel", 1, 1, 1, true},
        {"few colours over several pieces of rows", 301, 700, 7, true},
        {"exactly a palette", 64, 300, 256, true},
        {"one colour more than a palette", 64, 300, 257, false},
        {"many colours, odd width", 333, 517, 100000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows with a stride wider than the picture, runs of colours along them.
        const std::size_t stride = static_cast<std::size_t>(c.width) + 3;
        // The padding pixels hold a filler value that the encoder must skip.
        std::vector<std::uint32_t> pixels(stride * static_cast<std::size_t>(c.height), 0xDEADBEEF);
        for (std::int32_t y = 0; y < c.height; ++y)
            for (std::int32_t x = 0; x < c.width; ++x) {
                // Colours change every 5 pixels, run on across row ends and repeat after c.colours
                // numbers. The odd multiplier and the shift spread them over the 24 colour bits.
                const std::uint32_t n = static_cast<std::uint32_t>((y * c.width + x) / 5) % c.colours;
                pixels[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)] = 0xFF000000u | (n * 2654435761u >> 8);
            }
        const std::vector<std::uint8_t> png = output::encodePng(pixels.data(), c.width, c.height, stride, 150);
        // 33 bytes is the PNG signature plus the IHDR chunk. Byte 25 is IHDR's colour type: 3 for
        // a palette, 2 for RGB.
        ASSERT_GT(png.size(), 33u);
        EXPECT_EQ(png[25], c.palette ? 3 : 2);  // colour type in the header
        const QImage image = decode(png);
        ASSERT_EQ(image.size(), QSize(c.width, c.height));
        // 150 dpi is about 5905.5 dots per metre, and PNG stores whole numbers, so 1 of leeway is
        // allowed.
        EXPECT_NEAR(image.dotsPerMeterX(), 150 / 0.0254, 1);
        int wrong = 0;
        for (std::int32_t y = 0; y < c.height; ++y)
            for (std::int32_t x = 0; x < c.width; ++x)
                wrong += image.pixel(x, y) != (pixels[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)] | 0xFF000000u);
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_TRUE(output::encodePng(nullptr, 0, 10, 0, 96).empty());
}

} // namespace
} // namespace kvx::render
