#include "base/NumberText.h"

#include "base/Separators.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace kvx::base {

namespace {

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal exponent of the first non-zero digit of a mantissa text
// ("120" gives 2, "0.05" gives -2); 0 when every digit is zero.
long long leadingExponent(const char* begin, const char* end, char decimalSeparator) {
    long long integerDigits = 0;
    const char* p = begin;
    for (; p < end && *p != decimalSeparator; ++p)
        if (integerDigits > 0 || *p != '0')
            ++integerDigits;
    if (integerDigits > 0)
        return integerDigits - 1;
    long long position = 0;
    for (++p; p < end; ++p) {
        ++position;
        if (*p != '0')
            return -position;
    }
    return 0;
}

} // namespace

bool parseNumber(std::string_view text, char decimalSeparator, double& value) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && *p == ' ')
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // Mantissa: the first 19 significant digits are accumulated exactly.
    std::uint64_t mantissa = 0;
    int significantDigits = 0;
    int droppedDigits = 0;   // integer digits beyond the 19 accumulated
    int fractionDigits = 0;  // accumulated digits after the separator
    int digitCount = 0;
    const char* mantissaStart = p;
    for (; p < end && isDigit(*p); ++p, ++digitCount) {
        if (significantDigits < 19) {
            mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
            if (mantissa != 0)
                ++significantDigits;
        } else {
            ++droppedDigits;
        }
    }
    if (p < end && *p == decimalSeparator) {
        ++p;
        for (; p < end && isDigit(*p); ++p, ++digitCount) {
            if (significantDigits < 19) {
                mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
                ++fractionDigits;
                if (mantissa != 0)
                    ++significantDigits;
            }
        }
    }
    if (digitCount == 0)
        return false;
    const char* mantissaEnd = p;
    long long exponent = 0;
    bool hasExponent = false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negativeExponent = false;
        if (p < end && (*p == '+' || *p == '-')) {
            negativeExponent = *p == '-';
            ++p;
        }
        if (p == end || !isDigit(*p))
            return false;
        // Saturates far beyond any double's range instead of dropping digits.
        for (; p < end && isDigit(*p); ++p)
            if (exponent < 1000000000000LL)
                exponent = exponent * 10 + (*p - '0');
        if (negativeExponent)
            exponent = -exponent;
        hasExponent = true;
    }
    const char* numberEnd = p;
    while (p < end && *p == ' ')
        ++p;
    if (p != end)
        return false;

    // Exact when the mantissa and the power of ten are both exact doubles.
    const long long scale = exponent + droppedDigits - fractionDigits;
    if (significantDigits <= 19 && mantissa <= (std::uint64_t{1} << 53) && scale >= -22 &&
        scale <= 22) {
        double result = static_cast<double>(mantissa);
        result = scale < 0 ? result / kPowersOfTen[-scale] : result * kPowersOfTen[scale];
        value = negative ? -result : result;
        return true;
    }

    // Otherwise let the correctly rounded converter do it on a "." copy.
    std::string copy;
    copy.reserve(static_cast<std::size_t>(numberEnd - mantissaStart) + 1);
    if (negative)
        copy.push_back('-');
    for (const char* c = mantissaStart; c < mantissaEnd; ++c)
        copy.push_back(*c == decimalSeparator ? '.' : *c);
    if (hasExponent) {
        copy.push_back('e');
        copy.append(std::to_string(exponent));
    }
    double result = 0;
    const auto [where, error] = std::from_chars(copy.data(), copy.data() + copy.size(), result);
    if (error == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is not a number. Which one it is
        // follows from the decimal exponent of the first significant digit.
        if (leadingExponent(mantissaStart, mantissaEnd, decimalSeparator) + exponent < 0) {
            value = negative ? -0.0 : 0.0;
            return true;
        }
        return false;
    }
    if (error != std::errc() || where != copy.data() + copy.size())
        return false;
    value = result;
    return true;
}

std::optional<double> toNumber(std::string_view text) {
    double value;
    if (parseNumber(text, systemDecimalSeparator(), value))
        return value;
    return std::nullopt;
}

bool parseInteger(std::string_view text, std::int32_t& value) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == text.size())
        return false;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (isDigit(c))
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        magnitude = magnitude * base + digit;
        if (magnitude > (std::int64_t{1} << 32))
            return false;
    }
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    if (base == 16 && signedValue >= 0 && signedValue <= 0xFFFFFFFFLL) {
        // Hex texts cover the whole 32-bit pattern ($FFFFFFFF is -1).
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(signedValue));
        return true;
    }
    if (signedValue < std::numeric_limits<std::int32_t>::min() ||
        signedValue > std::numeric_limits<std::int32_t>::max())
        return false;
    value = static_cast<std::int32_t>(signedValue);
    return true;
}

namespace {

// The value's first 15 significant digits, rounded, and the decimal exponent
// of the first digit (value = d.dddd x 10^exponent).
struct Digits15 {
    char digits[16];
    int exponent;
};

// The digits from one correctly rounded product (or quotient) of the value
// and an exact power of ten, placed between 10^14 and 10^15. Rounding keeps
// the product on the same side of every exact double as the exact product,
// and the halves between integers are exact doubles there, so its nearest
// integer is the rounded 15 digits unless it is a half itself (a possible
// tie). False then, at the ends of the range, and for values whose power
// of ten is no exact double.
bool firstDigitsFromProduct(double magnitude, Digits15& result) {
    if (!(magnitude >= 1e-8 && magnitude < 1e36))
        return false;
    // log10(2) rounded down; the estimate is the exponent or one below it.
    int exponent = static_cast<int>(std::floor(std::ilogb(magnitude) * 0.30102999566398114));
    double scaled = 0;
    for (int attempt = 0;; ++attempt) {
        if (attempt == 3)
            return false;
        const int scale = 14 - exponent;
        if (scale > 22 || scale < -22)
            return false;
        scaled = scale >= 0 ? magnitude * kPowersOfTen[scale] : magnitude / kPowersOfTen[-scale];
        if (scaled >= 1e15)
            ++exponent;
        else if (scaled < 1e14)
            --exponent;
        else
            break;
    }
    if (scaled == 1e14)
        return false;  // the exact product may lie just below
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (fraction == 0.5)
        return false;
    std::uint64_t digits = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
    if (digits == 1'000'000'000'000'000ULL) {
        digits = 100'000'000'000'000ULL;
        ++exponent;
    }
    for (int i = 14; i >= 0; --i) {
        result.digits[i] = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
    result.digits[15] = 0;
    result.exponent = exponent;
    return true;
}

Digits15 firstDigits(double magnitude) {
    Digits15 result{};
    if (firstDigitsFromProduct(magnitude, result))
        return result;
    // The exactly rounded "%.14e" digits, without printf's cost.
    char buffer[40];
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer - 1, magnitude, std::chars_format::scientific, 14);
    *written.ptr = 0;
    int n = 0;
    const char* p = buffer;
    for (; *p && *p != 'e'; ++p)
        if (isDigit(*p))
            result.digits[n++] = *p;
    result.digits[n] = 0;
    result.exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    return result;
}

std::string specialText(double value) {
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

char* appendText(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

} // namespace

std::size_t formatGeneralTo(char* buffer, double value, char decimalSeparator) {
    if (!std::isfinite(value)) {
        const std::string special = specialText(value);
        return static_cast<std::size_t>(appendText(buffer, special) - buffer);
    }
    if (value == 0) {
        buffer[0] = '0';
        return 1;
    }
    const Digits15 d = firstDigits(std::fabs(value));
    std::size_t digitCount = 15;
    while (digitCount > 1 && d.digits[digitCount - 1] == '0')
        --digitCount;
    const std::string_view digits(d.digits, digitCount);
    char* out = buffer;
    if (value < 0)
        *out++ = '-';
    const int exponent = d.exponent;
    if (exponent < -5 || exponent >= 15) {
        *out++ = digits[0];
        if (digits.size() > 1) {
            *out++ = decimalSeparator;
            out = appendText(out, digits.substr(1));
        }
        *out++ = 'E';
        const std::to_chars_result written = std::to_chars(out, buffer + kMaxGeneralTextBytes, exponent);
        return static_cast<std::size_t>(written.ptr - buffer);
    }
    if (exponent < 0) {
        *out++ = '0';
        *out++ = decimalSeparator;
        for (int i = 0; i < -exponent - 1; ++i)
            *out++ = '0';
        out = appendText(out, digits);
        return static_cast<std::size_t>(out - buffer);
    }
    const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
        out = appendText(out, digits);
        for (std::size_t i = digits.size(); i < integerDigits; ++i)
            *out++ = '0';
    } else {
        out = appendText(out, digits.substr(0, integerDigits));
        *out++ = decimalSeparator;
        out = appendText(out, digits.substr(integerDigits));
    }
    return static_cast<std::size_t>(out - buffer);
}

std::string formatGeneral(double value, char decimalSeparator) {
    char buffer[kMaxGeneralTextBytes];
    return std::string(buffer, formatGeneralTo(buffer, value, decimalSeparator));
}

std::string formatGeneral(double value) { return formatGeneral(value, systemDecimalSeparator()); }

std::string formatFixed(double value, int decimals, char decimalSeparator) {
    if (!std::isfinite(value))
        return specialText(value);
    if (decimals < 0)
        decimals = 0;
    if (decimals > 18)
        decimals = 18;
    std::string digits;
    int exponent = 0;
    if (value != 0) {
        const Digits15 d = firstDigits(std::fabs(value));
        if (d.exponent >= 15)
            return formatGeneral(value, decimalSeparator);
        digits = d.digits;
        exponent = d.exponent;
        // Keep the digits down to the last decimal, rounding half away from zero.
        const int keep = exponent + 1 + decimals;
        if (keep < 0) {
            digits.clear();
        } else if (keep < static_cast<int>(digits.size())) {
            const bool roundUp = digits[static_cast<std::size_t>(keep)] >= '5';
            digits.resize(static_cast<std::size_t>(keep));
            if (roundUp) {
                int i = keep - 1;
                for (; i >= 0; --i) {
                    if (digits[static_cast<std::size_t>(i)] == '9') {
                        digits[static_cast<std::size_t>(i)] = '0';
                    } else {
                        ++digits[static_cast<std::size_t>(i)];
                        break;
                    }
                }
                if (i < 0) {
                    digits.insert(digits.begin(), '1');
                    ++exponent;
                }
            }
        }
    }
    // Lay the digits out around the decimal point: digit k has weight 10^(exponent - k).
    std::string integerPart;
    std::string fraction(static_cast<std::size_t>(decimals), '0');
    bool anyNonZero = false;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        const int weight = exponent - static_cast<int>(k);
        if (digits[k] != '0')
            anyNonZero = true;
        if (weight >= 0)
            integerPart += digits[k];
        else if (-weight <= decimals)
            fraction[static_cast<std::size_t>(-weight - 1)] = digits[k];
    }
    if (exponent >= 0 && static_cast<int>(digits.size()) <= exponent)
        integerPart.append(static_cast<std::size_t>(exponent + 1) - digits.size(), '0');
    if (integerPart.empty())
        integerPart = "0";
    std::string text = (value < 0 && anyNonZero) ? "-" : "";
    text += integerPart;
    if (decimals > 0) {
        text += decimalSeparator;
        text += fraction;
    }
    return text;
}

std::string formatFixed(double value, int decimals) {
    return formatFixed(value, decimals, systemDecimalSeparator());
}

} // namespace kvx::base
