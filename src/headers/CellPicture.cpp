/*
 * Computes the size in dots a cell's picture is drawn at, from its mode, scale, pixel size, cell
 * size and canvas resolution. Every non-positive or NaN result comes out as 0, and large results
 * are capped.
 */
#include "headers/CellPicture.h"

#include "headers/TCella.h"

#include <algorithm>
#include <cmath>

namespace kvx::headers {

namespace {

constexpr double kScreenPixelsPerInch = 96;
// The largest picture side drawn, in dots: far beyond any sheet.
constexpr double kMaxPictureDots = 1 << 24;

std::int32_t dots(double value) {
    if (!(value > 0))
        return 0;
    // lround rounds halves away from zero, after the cap at kMaxPictureDots.
    return static_cast<std::int32_t>(std::lround(std::min(value, kMaxPictureDots)));
}

} // namespace

PictureSize CellPictureSize(std::uint8_t mode, double scale, std::int32_t pictureWidth, std::int32_t pictureHeight,
                            std::int32_t cellWidth, std::int32_t cellHeight, std::int32_t dpiX, std::int32_t dpiY) {
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return {};
    switch (mode) {
    case kPictureProportional: {
        // Example: a cell of 400 x 300 and a picture of 200 x 100 give s = min(2, 3) = 2, so the
        // picture is drawn at 400 x 200.
        const float s = std::min(static_cast<float>(cellWidth) / static_cast<float>(pictureWidth),
                                 static_cast<float>(cellHeight) / static_cast<float>(pictureHeight));
        return {dots(static_cast<double>(s * static_cast<float>(pictureWidth))),
                dots(static_cast<double>(s * static_cast<float>(pictureHeight)))};
    }
    case kPictureStretched:
        return {std::max(cellWidth, 0), std::max(cellHeight, 0)};
    // Example: 96 pixels at scale 1 on a 600 dpi canvas give 96 / 96 x 1 x 600 = 600 dots.
    default:
        // Natural size; modes that are never stored draw as this one too.
        return {dots(pictureWidth / kScreenPixelsPerInch * scale * dpiX),
                dots(pictureHeight / kScreenPixelsPerInch * scale * dpiY)};
    }
}

} // namespace kvx::headers
