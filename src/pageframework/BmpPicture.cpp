#include "graphs/BmpPicture.h"

#include <array>
#include <cstdlib>
#include <vector>

namespace kvx::graphs {

namespace {

constexpr std::int64_t kMaxPixels = 64LL * 1024 * 1024;
constexpr std::size_t kFileHeaderSize = 14;

std::uint32_t u32At(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t u16At(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// Scales the bits of a mask to 0..255.
std::uint32_t channel(std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0)
        ++shift;
    const std::uint32_t max = mask >> shift;
    return ((pixel & mask) >> shift) * 255u / max;
}

} // namespace

std::optional<BmpPicture> DecodeBmp(std::span<const std::uint8_t> file) {
    if (file.size() < kFileHeaderSize + 12 || file[0] != 'B' || file[1] != 'M')
        return std::nullopt;
    const std::uint32_t pixelOffset = u32At(file, 10);
    const std::uint32_t headerSize = u32At(file, kFileHeaderSize);
    if (headerSize < 12 || headerSize > file.size() - kFileHeaderSize)
        return std::nullopt;
    const std::size_t header = kFileHeaderSize;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t bits = 0;
    std::uint32_t compression = 0;
    std::uint32_t paletteCount = 0;
    std::size_t paletteEntry = 4;
    BmpPicture picture;
    std::array<std::uint32_t, 3> masks{};
    if (headerSize == 12) {
        width = u16At(file, header + 4);
        height = static_cast<std::int16_t>(u16At(file, header + 6));
        bits = u16At(file, header + 10);
        paletteEntry = 3;
    } else {
        if (headerSize < 40)
            return std::nullopt;
        width = static_cast<std::int32_t>(u32At(file, header + 4));
        height = static_cast<std::int32_t>(u32At(file, header + 8));
        bits = u16At(file, header + 14);
        compression = u32At(file, header + 16);
        const std::uint32_t pixelsPerMetreX = u32At(file, header + 24);
        const std::uint32_t pixelsPerMetreY = u32At(file, header + 28);
        paletteCount = u32At(file, header + 32);
        if (pixelsPerMetreX > 0 && pixelsPerMetreX < 1000000)
            picture.dpiX = pixelsPerMetreX * 0.0254;
        if (pixelsPerMetreY > 0 && pixelsPerMetreY < 1000000)
            picture.dpiY = pixelsPerMetreY * 0.0254;
    }
    // 0 plain; 3 bit fields (16 and 32 bits), masks after an info header or inside a longer one.
    if (compression == 3 && (bits == 16 || bits == 32)) {
        const std::size_t maskAt = header + 40;
        if (maskAt + 12 > file.size())
            return std::nullopt;
        masks = {u32At(file, maskAt), u32At(file, maskAt + 4), u32At(file, maskAt + 8)};
    } else if (compression != 0) {
        return std::nullopt;
    } else if (bits == 16) {
        masks = {0x7C00, 0x03E0, 0x001F};
    } else if (bits == 32) {
        masks = {0xFF0000, 0x00FF00, 0x0000FF};
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return std::nullopt;
    const bool topDown = height < 0;
    height = std::llabs(height);
    if (width <= 0 || height <= 0 || width * height > kMaxPixels)
        return std::nullopt;

    std::vector<std::uint32_t> palette;
    if (bits <= 8) {
        const std::uint32_t maxEntries = 1u << bits;
        const std::uint32_t entries = paletteCount == 0 || paletteCount > maxEntries ? maxEntries : paletteCount;
        const std::size_t paletteAt = header + headerSize;
        if (paletteAt + static_cast<std::size_t>(entries) * paletteEntry > file.size())
            return std::nullopt;
        for (std::uint32_t i = 0; i < entries; ++i) {
            const std::size_t at = paletteAt + i * paletteEntry;
            palette.push_back(0xFF000000u | static_cast<std::uint32_t>(file[at + 2]) << 16 |
                              static_cast<std::uint32_t>(file[at + 1]) << 8 | file[at]);
        }
    }
    const std::int64_t rowBytes = ((width * bits + 31) / 32) * 4;
    if (pixelOffset > file.size() || rowBytes * height > static_cast<std::int64_t>(file.size() - pixelOffset))
        return std::nullopt;
    for (const std::uint32_t mask : masks)
        if ((bits == 16 || bits == 32) && mask == 0)
            return std::nullopt;

    pageframework::Bitmap& bitmap = picture.bitmap;
    bitmap.width = static_cast<std::int32_t>(width);
    bitmap.height = static_cast<std::int32_t>(height);
    bitmap.pixels.resize(static_cast<std::size_t>(width * height));
    for (std::int64_t row = 0; row < height; ++row) {
        const std::int64_t fileRow = topDown ? row : height - 1 - row;
        const std::size_t rowAt = pixelOffset + static_cast<std::size_t>(fileRow * rowBytes);
        for (std::int64_t x = 0; x < width; ++x) {
            std::uint32_t argb = 0xFF000000u;
            if (bits <= 8) {
                const std::int64_t bit = x * bits;
                const std::uint8_t byte = file[rowAt + static_cast<std::size_t>(bit / 8)];
                const std::uint32_t index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                argb = index < palette.size() ? palette[index] : 0xFF000000u;
            } else if (bits == 24) {
                const std::size_t at = rowAt + static_cast<std::size_t>(x * 3);
                argb |= static_cast<std::uint32_t>(file[at + 2]) << 16 | static_cast<std::uint32_t>(file[at + 1]) << 8 |
                        file[at];
            } else {
                const std::uint32_t pixel = bits == 16 ? u16At(file, rowAt + static_cast<std::size_t>(x * 2))
                                                       : u32At(file, rowAt + static_cast<std::size_t>(x * 4));
                argb |= channel(pixel, masks[0]) << 16 | channel(pixel, masks[1]) << 8 | channel(pixel, masks[2]);
            }
            bitmap.pixels[static_cast<std::size_t>(row * width + x)] = argb;
        }
    }
    return picture;
}

} // namespace kvx::graphs
