#pragma once

#include "base/NumberText.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kvx::testdata {

// The strict conversion of a value text (base::parseNumber) with short cuts
// for the plain decimals test benches write ("-12.345"): the same result,
// computed the same way (an exact integer mantissa divided once by an exact
// power of ten), without the general parser's bookkeeping.

namespace plain_decimal {

inline constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10,
                                          1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20};

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// The low n bytes set (n from 0 to 8).
inline std::uint64_t lowBytes(unsigned n) { return n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1; }

// A decimal of at most 8 digits, exactly: value = mantissa / 10^fractionDigits.
struct ShortDecimal {
    std::int64_t mantissa;  // signed; "-0" gives 0
    unsigned fractionDigits;
    bool negative;          // kept for the sign of zero

    double toDouble() const {
        const std::uint64_t magnitude = static_cast<std::uint64_t>(negative ? -mantissa : mantissa);
        double result = static_cast<double>(magnitude);
        if (fractionDigits > 0)
            result /= kPowersOfTen[fractionDigits];
        return negative ? -result : result;
    }
};

inline constexpr std::int64_t kIntegerPowersOfTen[] = {1,         10,         100,         1000,
                                                       10000,     100000,     1000000,     10000000,
                                                       100000000, 1000000000, 10000000000, 100000000000};

// a < b, exactly. Two such decimals convert to doubles in the same order
// (and to equal doubles only when they are equal), since doubles tell apart
// every decimal of up to 15 significant digits.
inline bool isLess(const ShortDecimal& a, const ShortDecimal& b) {
    if (a.fractionDigits == b.fractionDigits)
        return a.mantissa < b.mantissa;
    if (a.fractionDigits < b.fractionDigits)
        return a.mantissa * kIntegerPowersOfTen[b.fractionDigits - a.fractionDigits] < b.mantissa;
    return a.mantissa < b.mantissa * kIntegerPowersOfTen[a.fractionDigits - b.fractionDigits];
}

// Up to 8 characters after an optional sign, read as one 64-bit word: digits
// with at most one separator. False when the text has another form. Reads 8
// bytes from p.
inline bool decodeWord(const char* p, std::size_t n, char separator, ShortDecimal& decimal) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);  // little-endian: the first character is the low byte
    const bool negative = p[0] == '-';
    unsigned length = static_cast<unsigned>(n);
    if (p[0] == '-' || p[0] == '+') {
        word >>= 8;
        --length;
    }
    if (length == 0 || length > 8)
        return false;
    // Bytes past the text read as '0'.
    word = (word & lowBytes(length)) | (0x3030303030303030ULL & ~lowBytes(length));
    // The first separator byte, if any.
    const std::uint64_t atSeparator = word ^ (kOnes * static_cast<unsigned char>(separator));
    const std::uint64_t zeroBytes = (atSeparator - kOnes) & ~atSeparator & kHighBits;
    unsigned digits = length;
    unsigned fractionDigits = 0;
    if (zeroBytes) {
        const unsigned position = static_cast<unsigned>(__builtin_ctzll(zeroBytes)) / 8;
        // Drop the separator: the bytes after it move down by one.
        word = (word & lowBytes(position)) | ((word >> 8) & ~lowBytes(position)) | (0x30ULL << 56);
        --digits;
        fractionDigits = length - position - 1;
    }
    // All eight bytes must now be digits (a second separator is not).
    if ((((word + 0x4646464646464646ULL) | (word - 0x3030303030303030ULL)) & kHighBits) != 0 || digits == 0)
        return false;
    std::uint64_t v = word - 0x3030303030303030ULL;
    // The digits to the top, so the bytes below are leading zeros.
    v <<= 8 * (8 - digits);
    v = (v * 10) + (v >> 8);
    v = (((v & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
         (((v >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >> 32;
    const std::int64_t magnitude = static_cast<std::int64_t>(v);
    decimal = {negative ? -magnitude : magnitude, fractionDigits, negative};
    return true;
}

// Digits with at most one separator after an optional sign, at most 20
// characters. False when the text has another form.
inline bool convertLoop(std::string_view text, char separator, double& value) {
    const char* p = text.data();
    const char* end = p + text.size();
    if (text.empty() || text.size() > 20)
        return false;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    std::uint64_t mantissa = 0;
    int digits = 0;
    const char* separatorAt = nullptr;
    for (; p < end; ++p) {
        const unsigned digit = static_cast<unsigned char>(*p) - static_cast<unsigned>('0');
        if (digit < 10) {
            mantissa = mantissa * 10 + digit;
            ++digits;
        } else if (*p == separator && !separatorAt) {
            separatorAt = p;
        } else {
            return false;
        }
    }
    // At most 19 digits here, so the mantissa holds all of them exactly.
    if (digits == 0 || mantissa > (std::uint64_t{1} << 53))
        return false;
    const std::ptrdiff_t fractionDigits = separatorAt ? end - separatorAt - 1 : 0;
    double result = static_cast<double>(mantissa);
    if (fractionDigits > 0)
        result /= kPowersOfTen[fractionDigits];
    value = negative ? -result : result;
    return true;
}

} // namespace plain_decimal

// Whether the word short cut may read 8 bytes from the text's start.
inline bool wordFits(std::string_view text, const char* readableEnd) {
    return !text.empty() && text.size() <= 9 && readableEnd - text.data() >= 8;
}

// The strict conversion of a value text; readableEnd is the end of the
// memory that may be read from the text's start.
inline bool convertValueText(std::string_view text, const char* readableEnd, char separator, double& value) {
    if (separator != '.' && separator != ',')
        return base::parseNumber(text, separator, value);
    plain_decimal::ShortDecimal decimal;
    if (wordFits(text, readableEnd) && plain_decimal::decodeWord(text.data(), text.size(), separator, decimal)) {
        value = decimal.toDouble();
        return true;
    }
    if (plain_decimal::convertLoop(text, separator, value))
        return true;
    return base::parseNumber(text, separator, value);
}

// The separator a value text falls back on: "." when the system uses ",",
// "," in every other case.
inline char otherDecimalSeparator(char systemSeparator) { return systemSeparator == ',' ? '.' : ','; }

// A value text as reading it as a number takes it, without changing it: the
// strict conversion with the system separator, else, when the text holds the
// other separator, the strict conversion with that one. False for a text
// that is no number either way ("n.d.", an empty field).
inline bool convertValueTextWithFallback(std::string_view text, const char* readableEnd, char separator,
                                         double& value) {
    if (convertValueText(text, readableEnd, separator, value))
        return true;
    const char other = otherDecimalSeparator(separator);
    return !text.empty() && std::memchr(text.data(), other, text.size()) != nullptr &&
           convertValueText(text, readableEnd, other, value);
}

} // namespace kvx::testdata
