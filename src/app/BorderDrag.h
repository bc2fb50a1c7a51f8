#pragma once

#include <cstdint>

namespace kvx::app {

// Dragging the header's bottom border or the footer's top border of a page
// on screen: which border the pointer is near, where the guide may go and
// the height it gives. Header and footer together keep less than 80 % of the
// height between the margins and a dragged border leaves at least 5 %.
// Positions are screen pixels of the page unless named in dots.
enum class DragKind : int { None = 0, Header = 5, Footer = 6 };

// The border within 20 printer dots of the pointer: the header's bottom
// first, then the footer's top.
DragKind borderNear(std::int32_t yDots, bool headerShown, std::int32_t headerBottomDots, bool footerShown,
                    std::int32_t footerTopDots);

struct BorderDragGeometry {
    std::int32_t headerTop = 0;           // t
    std::int32_t footerBottom = 0;        // b
    std::int32_t heightBetweenMargins = 0;// U, above 0
    std::int32_t headerPercent = 10;      // `AltezzaIntestazione`
    std::int32_t footerPercent = 10;      // `Altezzapiepagina`
};

// The guide's position for a pointer at y (at least 0), kept within the
// limits; a header guide never goes above the header's top, nor a footer
// guide below the footer's bottom.
std::int32_t clampGuide(DragKind kind, std::int32_t y, const BorderDragGeometry& geometry);
// The new height in percent for a guide at y: the header from its top down
// to y, the footer from y down to its bottom.
std::int32_t percentOfGuide(DragKind kind, std::int32_t y, const BorderDragGeometry& geometry);

} // namespace kvx::app
