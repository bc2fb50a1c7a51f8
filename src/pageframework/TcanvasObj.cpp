#include "pageframework/TcanvasObj.h"

#include <atomic>
#include <cstdint>

namespace kvx::pageframework {

namespace {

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
    printerDotsPerInch.store(dotsPerInch > 0 ? dotsPerInch : 360);
}

std::int32_t PrinterDots(std::int32_t numerator, std::int32_t denominator) {
    if (denominator == 0)
        return 1;
    // 64-bit intermediate: the product of two 32-bit values cannot overflow,
    // and the rounded quotient is cut back to 32 bits.
    std::int64_t product = static_cast<std::int64_t>(PrinterDotsPerInch()) * numerator;
    std::int64_t divisor = denominator;
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    const std::int64_t half = divisor / 2;
    const std::int64_t rounded = product >= 0 ? (product + half) / divisor : -((-product + half) / divisor);
    const std::int32_t dots = static_cast<std::int32_t>(rounded);
    return dots < 1 ? 1 : dots;
}

} // namespace kvx::pageframework
