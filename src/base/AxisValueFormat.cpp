/*
 * Picks date-time, duration or fixed-decimal formatting from the characters of the format, then
 * cuts the result to the short-string capacity.
 */
#include "base/AxisValueFormat.h"

#include "base/DateTimeFormat.h"
#include "base/NumberText.h"

namespace kvx::base {

namespace {

constexpr std::size_t kShortStringCapacity = 255;

std::string_view trimmed(std::string_view text) {
    // Every byte up to and including space counts as blank, control characters included.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

std::string formatValue(std::string_view format, double value) {
    if (format.find_first_of("ymdhnsz") != std::string_view::npos) {
        if (format.find('[') == std::string_view::npos)
            return formatDateTime(format, value);
        std::string withoutBrackets;
        for (const char c : format)
            if (c != '[' && c != ']')
                withoutBrackets += c;
        return formatDuration(withoutBrackets, value);
    }
    const std::size_t dot = format.find('.');
    // A format with no dot, "0" or an empty one included, prints whole numbers.
    if (dot == std::string_view::npos)
        return formatFixed(value, 0);
    // Blanks right after the dot are skipped: "0. 00" gives 2 decimals, while "0.0#0" gives 1
    // because counting stops at the '#'.
    const std::string_view decimalsPart = trimmed(format.substr(dot + 1));
    int decimals = 0;
    while (static_cast<std::size_t>(decimals) < decimalsPart.size() && decimalsPart[decimals] == '0')
        ++decimals;
    return formatFixed(value, decimals);
}

} // namespace

std::string FormatAxisValue(std::string_view format, double value) {
    std::string text = formatValue(format, value);
    if (text.size() > kShortStringCapacity)
        text.resize(kShortStringCapacity);
    return text;
}

} // namespace kvx::base
