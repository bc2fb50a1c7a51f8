/*
 * Declares the persisted Pen of TcanvasObj on top of PersistentComponent's properties, and holds
 * the printer resolution that PrinterDots scales lengths by.
 */
#include "pageframework/TcanvasObj.h"

#include <atomic>
#include <cstdint>

namespace kvx::pageframework {

namespace {

// Atomic so threads may read and set it without a lock; it stays 360 until SetPrinterDotsPerInch
// is called.
std::atomic<int> printerDotsPerInch{360};

} // namespace

const ClassDescription& TcanvasObj::description() {
    static const ClassDescription description("TcanvasObj", &PersistentComponent::description(),
                                              {
                                                  PropertyDescriptor::object<&TcanvasObj::m_pen>("Pen"),
                                              });
    return description;
}

int PrinterDotsPerInch() {
    return printerDotsPerInch.load();
}

void SetPrinterDotsPerInch(int dotsPerInch) {
    // Zero or a negative resolution puts back 360.
    printerDotsPerInch.store(dotsPerInch > 0 ? dotsPerInch : 360);
}

std::int32_t PrinterDots(std::int32_t numerator, std::int32_t denominator) {
    // A multiply-then-divide whose failure (no denominator, a quotient beyond
    // 32 bits) gives -1, which the lower bound then raises to 1.
    if (denominator == 0)
        return 1;
    std::int64_t product = static_cast<std::int64_t>(PrinterDotsPerInch()) * numerator;
    std::int64_t divisor = denominator;
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    const std::int64_t half = divisor / 2;
    // Rounds half away from zero: at 300 dpi, PrinterDots(3, 360) is (900 + 180) / 360 = 3, where
    // the exact value is 2.5.
    const std::int64_t rounded = product >= 0 ? (product + half) / divisor : -((-product + half) / divisor);
    if (rounded < 1 || rounded > INT32_MAX)
        return 1;
    return static_cast<std::int32_t>(rounded);
}

} // namespace kvx::pageframework
