/*
 * Draws one marker shape centred at (x, y) on a canvas, picked by kind. The outline shapes come
 * from the canvas's ellipse, rectangle and polygon calls, so they take the canvas's current pen
 * and brush. The plus and the crosses are built from separate two-point strokes. Every size is
 * derived from the single radius r.
 */
#include "graphs/DrawMarker.h"

namespace kvx::graphs {

using pageframework::DotPoint;
using pageframework::DotRect;

void DrawMarker(pageframework::Canvas& canvas, std::int32_t x, std::int32_t y, int kind, std::int32_t r) {
    // Each stroke starts with its own moveTo, so it never joins the canvas's previous position or
    // the other stroke.
    auto line = [&canvas](std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
        canvas.moveTo(x1, y1);
        canvas.lineTo(x2, y2);
    };
    // The bounding square has side 2r; for example, r = 10 at (100, 100) spans 90..110 on both
    // axes.
    const DotRect square{x - r, y - r, x + r, y + r};
    switch (kind) {
    case 0:
        canvas.ellipse(square);
        break;
    case 1:
        canvas.rectangle(square);
        break;
    case 2: {
        const DotPoint points[] = {{x, y - r}, {x + r, y}, {x, y + r}, {x - r, y}};
        canvas.polygon(points);
        break;
    }
    case 3: {
        const DotPoint points[] = {{x, y - r}, {x + r, y + r}, {x - r, y + r}};
        canvas.polygon(points);
        break;
    }
    case 4: {
        const DotPoint points[] = {{x - r, y - r}, {x + r, y - r}, {x, y + r}};
        canvas.polygon(points);
        break;
    }
    case 5: {
        // The corners go top-left, top-right, bottom-left, bottom-right, so two of the polygon's
        // edges cross at the centre.
        const DotPoint points[] = {{x - r, y - r}, {x + r, y - r}, {x - r, y + r}, {x + r, y + r}};
        canvas.polygon(points);
        break;
    }
    case 6:
        line(x, y - r, x, y + r);
        line(x - r, y, x + r, y);
        break;
    case 7:
        line(x - r, y - r, x + r, y + r);
        line(x - r, y + r, x + r, y - r);
        break;
    case 8:
        canvas.rectangle(square);
        line(x - r, y - r, x + r, y + r);
        line(x - r, y + r, x + r, y - r);
        break;
    case 9:
        canvas.ellipse(square);
        // Each diagonal is pulled in by 2 dots at both ends; with r = 10 at (0, 0) it runs from
        // (-8, -8) to (8, 8).
        line(x - r + 2, y - r + 2, x + r - 2, y + r - 2);
        line(x - r + 2, y + r - 2, x + r - 2, y - r + 2);
        break;
    default:
        break;
    }
}

} // namespace kvx::graphs
