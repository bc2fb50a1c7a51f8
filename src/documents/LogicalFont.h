#pragma once

#include "pageframework/PersistentFont.h"

#include "base/ByteReader.h"
#include "base/ByteWriter.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace kvx::documents {

// The 60-byte logical-font structure in its 8-bit-character form, as a page
// record stores its information font: five 32-bit integers (height in pixels,
// negative for a character height; width; escapement and orientation in
// tenths of a degree; weight 100..900), eight bytes (italic, underline,
// strike-out, character set, output precision, clip precision, quality,
// pitch and family) and a 32-byte face name ending in a zero byte.
struct LogicalFont {
    static constexpr std::size_t kSize = 60;
    static constexpr std::size_t kFaceNameSize = 32;
    static constexpr std::int32_t kWeightNormal = 400;
    static constexpr std::int32_t kWeightBold = 700;

    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::array<std::uint8_t, kFaceNameSize> faceName{};

    // The structure a font creates for itself: its height, bold as weight 700
    // (400 otherwise), the style flags as 0 or 1, its character set, the
    // default precisions and quality (0), its pitch (0 default, 1 fixed,
    // 2 variable) and its name cut to 31 characters, zero-filled.
    static LogicalFont fromFont(const pageframework::PersistentFont& font);
    // The font made from this structure: height, bold when the weight is 700
    // or more, each style flag when its byte is 1, character set, pitch from
    // the low bits of pitch and family, the name up to the first zero byte.
    // The colour and the pixels per inch stay as they are in font.
    void applyTo(pageframework::PersistentFont& font) const;

    // The 60-byte record; a short one fails the reader, which the caller
    // checks once at the end of its block.
    void writeTo(base::ByteWriter& out) const;
    void readFrom(base::ByteReader& in);

    friend bool operator==(const LogicalFont&, const LogicalFont&) = default;
};

} // namespace kvx::documents
