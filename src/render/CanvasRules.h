#pragma once

#include "pageframework/GraphicsTypes.h"
#include "render/DashedLine.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace kvx::render {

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

// The dash pattern of a styled pen in dots at the vertical resolution: the
// classic pattern for thin pens; wide pens and other styles draw solid (empty).
inline void dashPatternDotsOf(const pageframework::Pen& pen, std::int32_t dpiY, std::vector<double>& pattern) {
    pattern.clear();
    if (pen.cosmetic || pen.widthDots <= 1) {
        for (const double length : classicDashPattern(pen.style))
            pattern.push_back(length * dpiY / 96.0);
    }
}

} // namespace kvx::render
