#pragma once

#include "pageframework/GraphicsTypes.h"
#include "output/DashedLine.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace kvx::output {

// Rules every drawing canvas of the outputs shares, in device dots.

// Where a text goes from its reference point, along its (rotated) baseline
// for the horizontal alignment flags and across it for the vertical ones:
// the start's offset along the baseline and the baseline's offset below the
// reference point.
struct TextPlacement {
    double alongBaseline = 0;
    double baselineBelow = 0;
};

inline TextPlacement placeText(std::uint32_t textAlign, std::int32_t width, std::int32_t height, std::int32_t ascent) {
    TextPlacement placement;
    const std::uint32_t horizontal = textAlign & 6;
    const std::uint32_t vertical = textAlign & 24;
    if (horizontal == pageframework::kAlignCenter)
        placement.alongBaseline = -width / 2.0;
    else if (horizontal == pageframework::kAlignRight)
        placement.alongBaseline = -width;
    if (vertical == pageframework::kAlignBaseline)
        placement.baselineBelow = 0;
    else if (vertical == pageframework::kAlignBottom)
        placement.baselineBelow = -(height - ascent);
    else
        placement.baselineBelow = ascent;
    return placement;
}

// A clip asked for, within the base clip when there is one (never turned
// inside out).
inline pageframework::DotRect clipWithin(const pageframework::DotRect& rect,
                                         const std::optional<pageframework::DotRect>& base) {
    pageframework::DotRect clip = rect;
    if (base) {
        clip.left = std::max(clip.left, base->left);
        clip.top = std::max(clip.top, base->top);
        clip.right = std::min(clip.right, base->right);
        clip.bottom = std::min(clip.bottom, base->bottom);
        if (clip.right < clip.left)
            clip.right = clip.left;
        if (clip.bottom < clip.top)
            clip.bottom = clip.top;
    }
    return clip;
}

// The outline of a rectangle or ellipse runs through its outer dots; an
// inside-frame pen keeps its whole width within the shape.
struct OutlineBox {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

inline OutlineBox outlineBox(const pageframework::DotRect& r, const pageframework::Pen& pen) {
    const double widthDots = pen.cosmetic || pen.widthDots <= 1 ? 1.0 : pen.widthDots;
    const double inset = pen.style == pageframework::PenStyle::InsideFrame ? (widthDots - 1) / 2 : 0;
    return {r.left + inset, r.top + inset,
            std::max(0.0, static_cast<double>(r.right) - r.left - 1 - 2 * inset),
            std::max(0.0, static_cast<double>(r.bottom) - r.top - 1 - 2 * inset)};
}

// The smallest rectangle holding the points (right and bottom inclusive);
// the points must not be empty.
inline pageframework::DotRect boundsOf(std::span<const pageframework::DotPoint> points) {
    pageframework::DotRect bounds{points.front().x, points.front().y, points.front().x, points.front().y};
    for (const pageframework::DotPoint& p : points) {
        bounds.left = std::min(bounds.left, p.x);
        bounds.top = std::min(bounds.top, p.y);
        bounds.right = std::max(bounds.right, p.x);
        bounds.bottom = std::max(bounds.bottom, p.y);
    }
    return bounds;
}

// The closed outline a styled pen walks around a rectangle or an ellipse
// (normalised, with area), through its outer dots.
inline std::vector<pageframework::DotPoint> styledOutline(const pageframework::DotRect& r, bool round) {
    const pageframework::DotRect outer{r.left, r.top, r.right - 1, r.bottom - 1};
    if (round)
        return ellipseOutline(outer);
    return {{outer.left, outer.top}, {outer.right, outer.top}, {outer.right, outer.bottom},
            {outer.left, outer.bottom}, {outer.left, outer.top}};
}

// Whether a bitmap can be drawn: pixels for its whole size, rows that fit
// the drawing libraries' sizes.
inline bool drawableBitmap(const pageframework::Bitmap& bitmap) {
    if (bitmap.empty())
        return false;
    const auto width = static_cast<std::uint64_t>(bitmap.width);
    const auto height = static_cast<std::uint64_t>(bitmap.height);
    return bitmap.pixels.size() == width * height &&
           width * 4 <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
}

// The dash pattern of a styled pen in dots at the vertical resolution: the
// classic pattern for thin pens; wide pens and other styles draw solid (empty).
inline void dashPatternDotsOf(const pageframework::Pen& pen, std::int32_t dpiY, std::vector<double>& pattern) {
    pattern.clear();
    if (pen.cosmetic || pen.widthDots <= 1) {
        for (const double length : classicDashPattern(pen.style))
            pattern.push_back(length * dpiY / 96.0);
    }
}

} // namespace kvx::output
