#pragma once

#include <cstdint>
#include <vector>

namespace kvx::pageframework::testing {

inline void putU16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void putU32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A BMP file with a 40-byte info header: rows of already packed pixel bytes
// (each padded here to 4 bytes), bottom row first unless height is negative,
// and palette entries 0x00RRGGBB.
inline std::vector<std::uint8_t> makeBmp(std::int32_t width, std::int32_t height, std::uint16_t bits,
                                         const std::vector<std::vector<std::uint8_t>>& rows,
                                         const std::vector<std::uint32_t>& palette = {}) {
    std::vector<std::uint8_t> pixels;
    for (const auto& row : rows) {
        pixels.insert(pixels.end(), row.begin(), row.end());
        while (pixels.size() % 4 != 0)
            pixels.push_back(0);
    }
    const std::uint32_t offset = 14 + 40 + 4 * static_cast<std::uint32_t>(palette.size());
    std::vector<std::uint8_t> b = {'B', 'M'};
    putU32(b, offset + static_cast<std::uint32_t>(pixels.size()));  // file size
    putU32(b, 0);                                                     // reserved
    putU32(b, offset);                                                // pixel data offset
    putU32(b, 40);                                                    // header size
    putU32(b, static_cast<std::uint32_t>(width));
    putU32(b, static_cast<std::uint32_t>(height));
    putU16(b, 1);                                                     // planes
    putU16(b, bits);
    putU32(b, 0);                                                     // no compression
    putU32(b, static_cast<std::uint32_t>(pixels.size()));
    putU32(b, 3780);                                                  // 96 dpi in pixels per metre
    putU32(b, 3780);
    putU32(b, static_cast<std::uint32_t>(palette.size()));
    putU32(b, 0);
    for (const std::uint32_t entry : palette)
        putU32(b, entry);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// A 24-bit picture of width x height pixels, all of one colour (0x00RRGGBB).
inline std::vector<std::uint8_t> solidBmp(std::int32_t width, std::int32_t height, std::uint32_t rgb) {
    std::vector<std::uint8_t> row;
    for (std::int32_t x = 0; x < width; ++x) {
        row.push_back(static_cast<std::uint8_t>(rgb));
        row.push_back(static_cast<std::uint8_t>(rgb >> 8));
        row.push_back(static_cast<std::uint8_t>(rgb >> 16));
    }
    return makeBmp(width, height, 24, std::vector<std::vector<std::uint8_t>>(static_cast<std::size_t>(height), row));
}

} // namespace kvx::pageframework::testing
