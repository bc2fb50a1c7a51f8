#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvx::output {

// Encodes an opaque picture as a PNG file, tuned for drawings: a palette of
// 8-bit indices when it has at most 256 colours, else 8-bit RGB; rows
// filtered by the left neighbour and deflated looking for runs only, which
// is fast and keeps the large plain areas of a page small. Pixels are
// 0xAARRGGBB (alpha ignored), rows of strideWords words, top row first; the
// resolution goes into the file in dots per inch.
std::vector<std::uint8_t> encodePng(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                                    std::size_t strideWords, std::int32_t dpi);

} // namespace kvx::output
