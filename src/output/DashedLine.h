#pragma once

#include "pageframework/GraphicsTypes.h"

#include <cstddef>
#include <span>
#include <vector>

namespace kvx::output {

// The dashes of lines drawn with a classic styled pen, so that every output
// shows the same pattern: on and off lengths in 1/96 inch (the classic
// canvas's pattern at screen size), walked along a whole polyline with one
// phase. Works in device dots.
struct DotSegment {
    pageframework::DotPoint from;
    pageframework::DotPoint to;
};

// The classic pattern of a styled pen (dash, dot, dash-dot, dash-dot-dot) in
// 1/96 inch; empty for the other styles.
std::span<const double> classicDashPattern(pageframework::PenStyle style);

// The dashes of the polyline with the pattern given in dots. Only dashes
// that can touch the visible rectangle are produced (the pattern's phase
// still runs along the parts outside it); once maxDashes are made, the
// remaining pieces of the line come back whole, as solid segments.
std::vector<DotSegment> dashSegments(std::span<const pageframework::DotPoint> points,
                                     std::span<const double> patternDots, const pageframework::DotRect& visible,
                                     std::size_t maxDashes = std::size_t{1} << 22);

// Points around the ellipse inscribed in the rectangle, closed (the last
// point repeats the first), for outlines that are walked with a pattern.
std::vector<pageframework::DotPoint> ellipseOutline(const pageframework::DotRect& rect);

} // namespace kvx::output
