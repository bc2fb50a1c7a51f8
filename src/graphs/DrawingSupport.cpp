/*
 * Holds small helpers used while a graph draws. They turn doubles into bounded dot counts, turn
 * 1/360-inch and millimetre sizes into dots at a resolution, keep each channel's numbers once per
 * vector, format fixed-decimal text, and set the alignment before any text is drawn.
 */
#include "graphs/DrawingSupport.h"

#include "testdata/Tdatavector.h"

#include "base/NumberText.h"
#include "base/Separators.h"

#include <algorithm>
#include <cmath>

namespace kvx::graphs {

std::int32_t roundToDots(double value) {
    if (!std::isfinite(value))
        return 0;
    // nearbyint uses the current rounding mode, which by default rounds ties to even. The clamp
    // runs first, so the cast to 32 bits cannot overflow.
    const double clamped = std::clamp(value, -1e9, 1e9);
    return static_cast<std::int32_t>(std::nearbyint(clamped));
}

std::int32_t printerDotsOn(const pageframework::Canvas& canvas, std::int32_t numerator, std::int32_t denominator) {
    if (denominator == 0)
        return 1;
    // For example, dpiY 600 with 3/360 gives 5.0 dots, and 1/360 gives 1.67 dots.
    const double dots = static_cast<double>(canvas.dpiY()) * numerator / denominator;
    // std::round already rounds halves away from zero, so 2.5 becomes 3 here. It is never the even
    // value 2.
    const std::int32_t rounded = roundToDots(std::round(dots));
    // A size that rounds to 0 or below is raised to 1 dot, so a thin line never disappears.
    return std::max<std::int32_t>(1, rounded);
}

std::int32_t millimetresToDotsAt(double millimetres, std::int32_t dpi) {
    // For example, 10 mm at 600 dpi is 236.22 dots, which rounds to 236.
    return roundToDots(std::round(millimetres * dpi / 25.4));
}

const std::vector<double>& ChannelNumbers::numbers(const testdata::Tdatavector& vector) {
    // The key is the vector's address. The first call reads every number and stores it, and later
    // calls return the stored copy. Nothing here removes an entry, so the vector must outlive this
    // object.
    const auto [entry, added] = m_numbers.try_emplace(&vector);
    if (added) {
        const int count = vector.Count();
        // A negative Count reserves nothing, and the loop below then adds nothing.
        entry->second.reserve(static_cast<std::size_t>(std::max(count, 0)));
        for (int i = 0; i < count; ++i)
            entry->second.push_back(vector.NumberOrZero(i));
    }
    return entry->second;
}

std::string fixedText(double value, int decimals) {
    if (!std::isfinite(value))
        return {};
    // Decimals below 0 or above 30 are held to that range before formatting.
    return base::formatFixed(value, std::clamp(decimals, 0, 30));
}

void textAt(pageframework::Canvas& canvas, std::int32_t x, std::int32_t y, std::string_view text,
            std::uint32_t align) {
    canvas.textAlign = align;
    // An empty text shows nothing; the alignment is still the canvas's afterwards.
    if (text.empty())
        return;
    canvas.textOut(x, y, text);
}

} // namespace kvx::graphs
