#pragma once

#include "pageframework/GraphicsTypes.h"

#include <cstdint>
#include <string_view>

namespace kvx::pageframework {

// Measures text for layout, in device dots of a device with the given
// vertical resolution. A font of S points has an em height of S x dpi / 72
// dots; the text height of any string is the font's full cell height
// (ascent + descent), as the classic canvas reports it. The Qt-based
// implementation measures real fonts; tests use FixedTextMetrics.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    virtual std::int32_t textWidth(const Font& font, std::string_view text, std::int32_t dpi) const = 0;
    virtual std::int32_t textHeight(const Font& font, std::int32_t dpi) const = 0;
    // Distance from the top of the cell to the baseline.
    virtual std::int32_t ascent(const Font& font, std::int32_t dpi) const = 0;
};

// A predictable measure for tests: every character is 0.6 em wide, the cell
// height is 1.2 em and the ascent 0.95 em (rounded to whole dots).
class FixedTextMetrics : public TextMetrics {
public:
    std::int32_t textWidth(const Font& font, std::string_view text, std::int32_t dpi) const override;
    std::int32_t textHeight(const Font& font, std::int32_t dpi) const override;
    std::int32_t ascent(const Font& font, std::int32_t dpi) const override;
};

// The em height in dots of a font on a device of the given resolution.
std::int32_t emHeightDots(const Font& font, std::int32_t dpi);

} // namespace kvx::pageframework
