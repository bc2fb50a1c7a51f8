/*
 * Prints a report column's sample text under a format. The "Stringa" format, and any exception
 * thrown while parsing or printing, fall back to the text itself, cut to 255 characters. Any other
 * format turns the text into a date-time or a number, 0 when it cannot be parsed, and
 * FormatAxisValue prints that value.
 */
#include "testdata/ValueTextFormat.h"

#include "base/AxisValueFormat.h"
#include "base/DateTimeFormat.h"
#include "base/NumberText.h"
#include "base/Separators.h"

#include <algorithm>

namespace kvx::testdata {

namespace {

constexpr std::size_t kShortStringCapacity = 255;

std::string shortString(std::string text) {
    if (text.size() > kShortStringCapacity)
        text.resize(kShortStringCapacity);
    return text;
}

} // namespace

std::string FormatValueText(const std::string& format, const std::string& text) {
    if (format == "Stringa")
        return shortString(text);
    try {
        double value = 0;
        // The separator may appear anywhere in the text, so any text holding it is read as a date,
        // and a date that cannot be parsed gives 0 rather than an error.
        if (text.find(base::systemDateSeparator()) != std::string::npos) {
            value = base::parseDateTime(text).value_or(0.0);
        } else {
            // Either separator is accepted: the other one is turned into the system's.
            const char separator = base::systemDecimalSeparator();
            std::string number = text;
            // With '.' as the system separator, "1,5" becomes "1.5"; with ',' as the separator,
            // "1.5" becomes "1,5".
            if (separator == '.')
                std::replace(number.begin(), number.end(), ',', '.');
            else
                std::replace(number.begin(), number.end(), '.', separator);
            value = base::toNumber(number).value_or(0.0);
        }
        return base::FormatAxisValue(format, value);
    } catch (...) {
        return shortString(text);
    }
}

} // namespace kvx::testdata
