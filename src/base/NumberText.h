#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvx::base {

// Converts a number text the standard way: optional blanks, an optional sign,
// digits with at most one decimal separator, an optional exponent ("E" or
// "e", optional sign, digits), optional blanks, nothing else. At least one
// mantissa digit is needed. Returns false when the text is not such a number
// or overflows.
bool parseNumber(std::string_view text, char decimalSeparator, double& value);
// The same with the system decimal separator.
std::optional<double> toNumber(std::string_view text);

// Converts a decimal 32-bit integer: optional leading blanks, an optional
// sign, then digits, or "$" / "0x" and hex digits; nothing may follow.
bool parseInteger(std::string_view text, std::int32_t& value);

// The general number format: at most 15 significant digits, no trailing
// zeros, plain notation unless the decimal exponent is below -5 or the
// integer part would need more than 15 digits (then "1.5E-7", "1E20").
std::string formatGeneral(double value, char decimalSeparator);
std::string formatGeneral(double value);
// The most characters formatGeneral gives ("-1.23456789012345E-100" is 22).
inline constexpr std::size_t kMaxGeneralTextBytes = 32;
// formatGeneral into buffer, which holds kMaxGeneralTextBytes; returns the
// number of characters written (no terminating zero).
std::size_t formatGeneralTo(char* buffer, double value, char decimalSeparator);

// A fixed number of decimals ("%0.2f"), rounding half away from zero on the
// value's first 15 significant digits.
std::string formatFixed(double value, int decimals, char decimalSeparator);
std::string formatFixed(double value, int decimals);

} // namespace kvx::base
