#pragma once

#include "pageframework/GraphicsTypes.h"

#include <cstdint>
#include <optional>
#include <span>

namespace kvx::pageframework {

// A picture read from the bytes of a BMP file (a graph's watermark, a
// cell's picture), with the resolution the file gives it (96 dots per inch
// when it gives none).
struct BmpPicture {
    Bitmap bitmap;
    double dpiX = 96;
    double dpiY = 96;
};

// Reads a BMP file: a core (12-byte) or info (40 bytes or more) header, 1,
// 4, 8, 24 or 32 bits per pixel uncompressed, or 16 and 32 bits with bit
// masks; rows bottom-up or top-down. Anything else (a compressed or cut
// file, a palette or pixel rows beyond the bytes, more than 64 million
// pixels) gives nothing.
std::optional<BmpPicture> DecodeBmp(std::span<const std::uint8_t> file);

} // namespace kvx::pageframework
