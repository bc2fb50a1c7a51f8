/*
 * Gives the canvas its current-position line drawing and display-list replay on top of the virtual
 * primitives.
 */
#include "pageframework/Canvas.h"

#include "pageframework/DisplayList.h"

namespace kvx::pageframework {

void Canvas::lineTo(std::int32_t x, std::int32_t y) {
    const DotPoint points[2] = {m_position, {x, y}};
    // Draws through the virtual polyline, so each backend handles the segment like any other
    // polyline.
    polyline(points);
    m_position = {x, y};
}

void Canvas::drawDisplayList(const DotRect& target, const DisplayList& list) {
    list.replay(*this, target);
}

} // namespace kvx::pageframework
