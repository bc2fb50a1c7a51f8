/*
 * Turns a font's point size into an em height in dots and derives the fixed test metrics from it.
 */
#include "pageframework/TextMetrics.h"

#include <cmath>

namespace kvx::pageframework {

std::int32_t emHeightDots(const Font& font, std::int32_t dpi) {
    const double dots = font.sizePoints * dpi / 72.0;
    // NaN, infinite or sub-dot heights give 1; heights above a million dots are capped.
    if (!std::isfinite(dots) || dots < 1)
        return 1;
    return dots > 1e6 ? 1000000 : static_cast<std::int32_t>(std::lround(dots));
}

std::int32_t FixedTextMetrics::textWidth(const Font& font, std::string_view text, std::int32_t dpi) const {
    // Each byte of the text counts as one character: 10 points at 360 dpi is 50 dots, so five
    // bytes are 150 dots wide.
    return static_cast<std::int32_t>(std::lround(emHeightDots(font, dpi) * 0.6 * static_cast<double>(text.size())));
}

std::int32_t FixedTextMetrics::textHeight(const Font& font, std::int32_t dpi) const {
    return static_cast<std::int32_t>(std::lround(emHeightDots(font, dpi) * 1.2));
}

std::int32_t FixedTextMetrics::ascent(const Font& font, std::int32_t dpi) const {
    return static_cast<std::int32_t>(std::lround(emHeightDots(font, dpi) * 0.95));
}

} // namespace kvx::pageframework
