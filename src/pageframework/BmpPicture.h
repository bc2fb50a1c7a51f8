#pragma once

#include "pageframework/GraphicsTypes.h"

#include <cstdint>
#include <optional>
#include <span>

namespace kvx::graphs {

// A picture read from the bytes of a BMP file, with the resolution the file
// gives it (96 dots per inch when it gives none).
struct BmpPicture {
    pageframework::Bitmap bitmap;
    double dpiX = 96;
    double dpiY = 96;
};

// Reads an uncompressed BMP file ("BM", a core or info header of 1, 4, 8,
// 16, 24 or 32 bits per pixel, bottom-up or top-down). Anything else (a
// compressed or cut file, sizes beyond the bytes, more than 64 million
// pixels) gives nothing.
std::optional<BmpPicture> DecodeBmp(std::span<const std::uint8_t> file);

} // namespace kvx::graphs
