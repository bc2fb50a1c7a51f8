/*
 * Decodes BMP bytes into 32-bit opaque ARGB pixels, with the top row first, plus the file's
 * resolution. DecodeBmp reads the file header and then a core or info header. It checks that the
 * palette and every pixel row lie within the bytes before it reads any pixel, and turns each pixel
 * through the palette or the channel masks. Any check that fails returns nullopt rather than a
 * partial picture.
 */
#include "pageframework/BmpPicture.h"

#include <array>
#include <bit>
#include <cstdlib>
#include <vector>

namespace kvx::pageframework {

namespace {

constexpr std::int64_t kMaxPixels = 64LL * 1024 * 1024;
constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint32_t kCompressionNone = 0;
constexpr std::uint32_t kCompressionBitFields = 3;
// Resolutions beyond this many pixels per metre are taken as not given.
constexpr std::uint32_t kMaxPixelsPerMetre = 1000000;

// Little-endian read; the caller must already have checked that four bytes exist at the offset.
std::uint32_t u32At(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t u16At(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// The masked bits of a pixel scaled to 0..255.
std::uint32_t maskedChannel(std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0)
        return 0;
    // Example: mask 0x7C00 gives shift 10 and max 31. A raw field of 31 maps to 255, and 16 maps
    // to 16*255/31 = 131.
    const int shift = std::countr_zero(mask);
    const std::uint64_t max = mask >> shift;
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>((pixel & mask) >> shift) * 255u / max);
}

std::uint32_t opaque(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return 0xFF000000u | red << 16 | green << 8 | blue;
}

double dpiOf(std::uint32_t pixelsPerMetre) {
    // Example: 3780 pixels per metre gives 3780 * 0.0254 = 96.01 dpi. Zero, or a value at or above
    // the limit, gives 96.
    return pixelsPerMetre > 0 && pixelsPerMetre < kMaxPixelsPerMetre ? pixelsPerMetre * 0.0254 : 96.0;
}

} // namespace

std::optional<BmpPicture> DecodeBmp(std::span<const std::uint8_t> file) {
    // Needs 26 bytes, enough for the pixel offset at byte 10, the header size at byte 14 and the
    // 12-byte core header.
    if (file.size() < kFileHeaderBytes + 12 || file[0] != 'B' || file[1] != 'M')
        return std::nullopt;
    const std::uint32_t pixelOffset = u32At(file, 10);
    const std::uint32_t headerBytes = u32At(file, kFileHeaderBytes);
    // The header must fit in the bytes after the file header, so later reads within it stay in
    // range.
    if (headerBytes < 12 || headerBytes > file.size() - kFileHeaderBytes)
        return std::nullopt;
    const std::size_t info = kFileHeaderBytes;
    BmpPicture picture;
    std::int64_t width;
    std::int64_t height;
    std::uint32_t bits;
    std::uint32_t compression = kCompressionNone;
    std::uint32_t paletteCount = 0;
    std::size_t paletteEntryBytes = 4;
    std::array<std::uint32_t, 3> masks{0x00FF0000u, 0x0000FF00u, 0x000000FFu};
    if (headerBytes == 12) {
        width = u16At(file, info + 4);
        // The core header's height is a signed 16-bit value, and a negative height marks top-down
        // rows just as in the info header.
        height = static_cast<std::int16_t>(u16At(file, info + 6));
        bits = u16At(file, info + 10);
        paletteEntryBytes = 3;
    } else {
        if (headerBytes < 40)
            return std::nullopt;
        width = static_cast<std::int32_t>(u32At(file, info + 4));
        height = static_cast<std::int32_t>(u32At(file, info + 8));
        bits = u16At(file, info + 14);
        compression = u32At(file, info + 16);
        picture.dpiX = dpiOf(u32At(file, info + 24));
        picture.dpiY = dpiOf(u32At(file, info + 28));
        paletteCount = u32At(file, info + 32);
        if (compression == kCompressionBitFields) {
            // The masks follow a 40-byte header, or are part of a longer one.
            const std::size_t at = info + 40;
            if (file.size() < at + 12)
                return std::nullopt;
            masks = {u32At(file, at), u32At(file, at + 4), u32At(file, at + 8)};
        } else if (bits == 16) {
            masks = {0x7C00u, 0x03E0u, 0x001Fu};
        }
    }
    const bool topDown = height < 0;
    // Only the row order keeps the sign; from here on the height is positive.
    height = std::llabs(height);
    // The pixel limit also keeps the int64 products used for row and buffer sizes far from
    // overflow.
    if (width <= 0 || height <= 0 || width * height > kMaxPixels)
        return std::nullopt;
    const bool paletted = bits == 1 || bits == 4 || bits == 8;
    if (compression == kCompressionBitFields) {
        if (bits != 16 && bits != 32)
            return std::nullopt;
    } else if (compression != kCompressionNone || !(paletted || bits == 16 || bits == 24 || bits == 32)) {
        return std::nullopt;
    }

    std::vector<std::uint32_t> palette;
    if (paletted) {
        const std::uint32_t full = 1u << bits;
        // A count of zero, or one above what the bit depth can index, means the full table; for
        // example 4 bits gives 16 entries.
        const std::uint32_t count = paletteCount == 0 || paletteCount > full ? full : paletteCount;
        std::size_t at = info + headerBytes;
        // Dividing the remaining bytes, rather than multiplying the count, keeps the bound check
        // from overflowing.
        if (at > file.size() || (file.size() - at) / paletteEntryBytes < count)
            return std::nullopt;
        for (std::uint32_t i = 0; i < count; ++i, at += paletteEntryBytes)
            palette.push_back(opaque(file[at + 2], file[at + 1], file[at]));
    }

    // Rows are padded to four bytes; for example a width of 5 at 24 bits gives (120 + 31) / 32 * 4
    // = 16 bytes.
    const std::int64_t rowBytes = (width * bits + 31) / 32 * 4;
    if (pixelOffset > file.size() || rowBytes * height > static_cast<std::int64_t>(file.size() - pixelOffset))
        return std::nullopt;

    Bitmap& bitmap = picture.bitmap;
    bitmap.width = static_cast<std::int32_t>(width);
    bitmap.height = static_cast<std::int32_t>(height);
    bitmap.pixels.resize(static_cast<std::size_t>(width * height));
    for (std::int64_t y = 0; y < height; ++y) {
        // Bottom-up files store the last picture row first, so output row y reads file row
        // height-1-y.
        const std::size_t row = pixelOffset + static_cast<std::size_t>((topDown ? y : height - 1 - y) * rowBytes);
        std::uint32_t* out = bitmap.pixels.data() + y * width;
        for (std::int64_t x = 0; x < width; ++x) {
            std::uint32_t pixel;
            if (paletted) {
                const std::size_t bit = static_cast<std::size_t>(x * bits);
                const std::uint32_t byte = file[row + bit / 8];
                // The leftmost pixel sits in the high bits. At 4 bits, x = 1 gives bit 4 and a
                // shift of 8-4-4 = 0, so the low nibble.
                const std::uint32_t index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // An index past a short palette draws black instead of reading beyond the table.
                pixel = index < palette.size() ? palette[index] : opaque(0, 0, 0);
            } else if (bits == 24) {
                const std::size_t at = row + static_cast<std::size_t>(x * 3);
                pixel = opaque(file[at + 2], file[at + 1], file[at]);
            } else {
                const std::size_t at = row + static_cast<std::size_t>(x * (bits / 8));
                const std::uint32_t raw = bits == 16 ? u16At(file, at) : u32At(file, at);
                pixel = opaque(maskedChannel(raw, masks[0]), maskedChannel(raw, masks[1]), maskedChannel(raw, masks[2]));
            }
            out[x] = pixel;
        }
    }
    return picture;
}

} // namespace kvx::pageframework
