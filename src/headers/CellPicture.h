#pragma once

#include "pageframework/GraphicsTypes.h"

#include <cstdint>
#include <optional>
#include <span>

namespace kvx::headers {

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
