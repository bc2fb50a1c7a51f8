#pragma once

#include "pageframework/PersistentComponent.h"
#include "pageframework/PersistentPen.h"
#include "pageframework/TMetaobj.h"

#include <cstdint>

namespace kvx::pageframework {

// The base of the drawable parts of a graph (axis, series, legend): a
// component with `Area`, its rectangle in the owning graph's printer dots set
// by the graph's layout, a selection flag and the persisted `Pen`.
class TcanvasObj : public PersistentComponent {
public:
    TcanvasObj() = default;
    ~TcanvasObj() override = default;

    EdgeRect Area;
    bool Selected = false;

    PersistentPen& pen() { return m_pen; }
    const PersistentPen& pen() const { return m_pen; }

    // `Area`.Right - `Area`.Left.
    std::int32_t AreaWidth() const { return Area.right - Area.left; }

    const ClassDescription& classDescription() const override { return description(); }
    static const ClassDescription& description();

protected:
    TcanvasObj(const TcanvasObj&) = default;
    TcanvasObj& operator=(const TcanvasObj&) = default;

    PersistentPen m_pen;
};

// The vertical resolution of the selected printer in dots per inch; 360
// until the program learns another (no printer is asked in the core).
int PrinterDotsPerInch();
void SetPrinterDotsPerInch(int dotsPerInch);

// PrinterDotsPerInch() * numerator / denominator, rounded to nearest with a
// 32-bit multiply-then-divide, and at least 1. Pen widths and tick lengths
// are given in 1/360 inch: PrinterDots(3, 360) is the width of an axis line.
std::int32_t PrinterDots(std::int32_t numerator, std::int32_t denominator);

} // namespace kvx::pageframework
