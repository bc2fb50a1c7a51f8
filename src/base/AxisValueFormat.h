#pragma once

#include <string>
#include <string_view>

namespace kvx::base {

// The shared value formatter of axis labels, cursor values, series value
// labels and report values. A format with any of the lower-case letters
// y m d h n s z is a date-time format: with "[" the value is a duration in
// seconds ("[h]:mm:ss" prints 3725 as 1:02:05), otherwise a date-time serial.
// Any other format is numeric: the number of "0" characters that start the
// text after its first "." gives the decimals ("0.000" three, "0" and "0.##"
// none), printed with the system decimal separator.
// The result is a short string: at most 255 characters.
std::string FormatAxisValue(std::string_view format, double value);

} // namespace kvx::base
