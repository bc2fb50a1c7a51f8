/*
 * Implements dragging the header and footer borders using whole percentages of the height between
 * margins. borderNear checks whether the pointer is near either border. clampGuide limits a guide
 * so that header plus footer reach at most 80 % and the dragged part keeps at least 5 %.
 * percentOfGuide converts the clamped guide into the new percent. Every conversion goes through
 * mulDivRounded, which yields 0 when the height is not positive.
 */
#include "app/BorderDrag.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kvx::app {

namespace {

constexpr std::int32_t kNearDots = 20;
constexpr std::int32_t kMostPercent = 80;
constexpr std::int32_t kLeastPercent = 5;

// a × b ÷ c, rounded to nearest; 0 when c is not positive.
std::int32_t mulDivRounded(std::int64_t a, std::int64_t b, std::int64_t c) {
    if (c <= 0)
        return 0;
    // The product is taken in 64 bits, so 100 times a large height cannot overflow. Example: a=37,
    // b=100, c=400 gives 3700/400 = 9.25, which rounds to 9.
    return static_cast<std::int32_t>(std::llround(static_cast<double>(a * b) / static_cast<double>(c)));
}

} // namespace

DragKind borderNear(std::int32_t yDots, bool headerShown, std::int32_t headerBottomDots, bool footerShown,
                    std::int32_t footerTopDots) {
    // The difference is computed in 64 bits so it cannot overflow. The test is strict, so a
    // pointer exactly 20 dots away is not near. When both borders are near, the header wins.
    if (headerShown && std::abs(static_cast<std::int64_t>(headerBottomDots) - yDots) < kNearDots)
        return DragKind::Header;
    if (footerShown && std::abs(static_cast<std::int64_t>(footerTopDots) - yDots) < kNearDots)
        return DragKind::Footer;
    return DragKind::None;
}

std::int32_t clampGuide(DragKind kind, std::int32_t y, const BorderDragGeometry& g) {
    y = std::max(y, 0);
    const std::int32_t u = g.heightBetweenMargins;
    if (kind == DragKind::Header) {
        const std::int32_t t = g.headerTop;
        // A guide above the header's top would give the header a negative
        // height: the pointer counts from the top down.
        y = std::max(y, t);
        // Example: t=100, U=400, y=140 gives p=10. With footerPercent 75, 10+75 >= 80, so the
        // guide returns 100 + mulDivRounded(5, 400, 100) = 120, a 5 % header.
        const std::int32_t p = mulDivRounded(y - t, 100, u);
        if (p + g.footerPercent >= kMostPercent)
            return t + mulDivRounded(kMostPercent - g.footerPercent, u, 100);
        if (p < kLeastPercent)
            return t + mulDivRounded(kLeastPercent, u, 100);
        return y;
    }
    if (kind == DragKind::Footer) {
        const std::int32_t b = g.footerBottom;
        // Taking the smaller of y and b keeps p at zero or above for a pointer below the footer's
        // bottom. A p under 5 then sets the guide 5 % of U above b.
        const std::int32_t p = mulDivRounded(b - std::min(y, b), 100, u);
        if (p + g.headerPercent >= kMostPercent)
            return b - mulDivRounded(kMostPercent - g.headerPercent, u, 100);
        if (p < kLeastPercent)
            return b - mulDivRounded(kLeastPercent, u, 100);
        return y;
    }
    return y;
}

std::int32_t percentOfGuide(DragKind kind, std::int32_t y, const BorderDragGeometry& g) {
    const std::int32_t guide = clampGuide(kind, y, g);
    if (kind == DragKind::Header)
        return mulDivRounded(guide - g.headerTop, 100, g.heightBetweenMargins);
    if (kind == DragKind::Footer)
        return mulDivRounded(g.footerBottom - guide, 100, g.heightBetweenMargins);
    return 0;
}

} // namespace kvx::app
