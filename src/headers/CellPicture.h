#pragma once

#include "pageframework/GraphicsTypes.h"

#include <cstdint>
#include <optional>
#include <span>

namespace kvx::headers {

// Reads the bytes of a BMP file into a picture: a core (12-byte) or info
// (40 bytes or more) header, 1, 4, 8, 24 or 32 bits per pixel uncompressed,
// or 16 and 32 bits with bit masks; rows bottom-up or top-down. Anything
// else (a compressed or cut file, a palette or pixel rows beyond the bytes,
// more than 16 million pixels) gives nothing.
std::optional<pageframework::Bitmap> DecodeBmp(std::span<const std::uint8_t> file);

// The size in dots a cell picture is drawn at, by the cell's picture mode:
// natural (the picture's pixels at the screen's 96 per inch, times scale, at
// the canvas's resolution), proportional (the largest size of the picture's
// proportions within the cell) or stretched (the cell's size). Sizes that
// cannot be drawn (a scale that is not a positive number) come out as 0.
struct PictureSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};
PictureSize CellPictureSize(std::uint8_t mode, double scale, std::int32_t pictureWidth, std::int32_t pictureHeight,
                            std::int32_t cellWidth, std::int32_t cellHeight, std::int32_t dpiX, std::int32_t dpiY);

} // namespace kvx::headers
