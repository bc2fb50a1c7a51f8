#include "pageframework/ExtendedFloat.h"

#include <bit>
#include <cstring>

namespace kvx::pageframework {

namespace {

constexpr int kExtendedBias = 16383;
constexpr std::uint16_t kExtendedMaxExponent = 0x7FFF;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

// The layout of an IEEE binary format with `precision` significand bits
// (hidden bit included) and `exponentBits` exponent bits.
struct BinaryFormat {
    int precision;
    int exponentBits;
    int bias() const { return (1 << (exponentBits - 1)) - 1; }
    int minExponent() const { return 1 - bias(); }
    int maxExponent() const { return bias(); }
    std::uint64_t exponentMask() const { return (std::uint64_t{1} << exponentBits) - 1; }
    std::uint64_t signBit() const { return std::uint64_t{1} << (precision - 1 + exponentBits); }
    std::uint64_t infinity() const { return exponentMask() << (precision - 1); }
    std::uint64_t quietBit() const { return std::uint64_t{1} << (precision - 2); }
};

constexpr BinaryFormat kDouble{53, 11};
constexpr BinaryFormat kSingle{24, 8};

// value >> shift, rounded to nearest with ties to even; any shift.
std::uint64_t shiftRightRounded(std::uint64_t value, int shift) {
    if (shift <= 0)
        return value;
    if (shift > 64)
        return 0;
    const std::uint64_t kept = shift == 64 ? 0 : value >> shift;
    const std::uint64_t rest = shift == 64 ? value : value & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (kept & 1) != 0))
        return kept + 1;
    return kept;
}

// The IEEE bits of the extended value in the given format.
std::uint64_t narrow(std::uint64_t significand, std::uint16_t signAndExponent,
                     const BinaryFormat& format) {
    const bool negative = (signAndExponent & 0x8000) != 0;
    const int exponentField = signAndExponent & kExtendedMaxExponent;
    const std::uint64_t sign = negative ? format.signBit() : 0;
    const std::uint64_t defaultNaN = format.signBit() | format.infinity() | format.quietBit();
    const bool integerBit = (significand & kIntegerBit) != 0;

    if (exponentField == kExtendedMaxExponent) {
        if (!integerBit)
            return defaultNaN;  // pseudo-infinity or pseudo-NaN
        const std::uint64_t fraction = significand & ~kIntegerBit;
        if (fraction == 0)
            return sign | format.infinity();
        const std::uint64_t payload = fraction >> (64 - format.precision);
        return sign | format.infinity() | format.quietBit() | payload;
    }
    if (exponentField != 0 && !integerBit)
        return defaultNaN;  // unnormal
    if (significand == 0)
        return sign;

    // Value = significand * 2^(exponent - 63), with the leading one moved to bit 63.
    int exponent = (exponentField == 0 ? 1 : exponentField) - kExtendedBias;
    const int leadingZeros = std::countl_zero(significand);
    significand <<= leadingZeros;
    exponent -= leadingZeros;

    if (exponent > format.maxExponent())
        return sign | format.infinity();
    const int dropped = 64 - format.precision;
    if (exponent >= format.minExponent()) {
        // The carry of a rounding up runs into the exponent field by itself,
        // and from the largest exponent into the infinity pattern.
        const std::uint64_t rounded = shiftRightRounded(significand, dropped);
        const auto biased = static_cast<std::uint64_t>(exponent + format.bias());
        return sign | ((biased << (format.precision - 1)) + rounded - (std::uint64_t{1} << (format.precision - 1)));
    }
    // Denormal: fewer significand bits are left; rounding up to the smallest
    // normal sets the exponent field to 1 on its own.
    const int extra = format.minExponent() - exponent;
    return sign | shiftRightRounded(significand, dropped + extra);
}

} // namespace

ExtendedFloat ExtendedFloat::fromDouble(double value) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const std::uint16_t sign = (bits >> 63) != 0 ? 0x8000 : 0;
    const int exponentField = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);

    if (exponentField == 0x7FF) {
        std::uint64_t significand = kIntegerBit | (fraction << 11);
        if (fraction != 0)
            significand |= kIntegerBit >> 1;  // NaNs are loaded quiet
        return ExtendedFloat(significand, static_cast<std::uint16_t>(sign | kExtendedMaxExponent));
    }
    if (exponentField == 0) {
        if (fraction == 0)
            return ExtendedFloat(0, sign);
        // Denormal double: normalise, the extended range holds it easily.
        const int shift = std::countl_zero(fraction);
        const std::uint64_t significand = fraction << shift;
        const int exponent = -1022 - 52 + 63 - shift;
        return ExtendedFloat(significand, static_cast<std::uint16_t>(sign | (exponent + kExtendedBias)));
    }
    const std::uint64_t significand = kIntegerBit | (fraction << 11);
    const int exponent = exponentField - 1023;
    return ExtendedFloat(significand, static_cast<std::uint16_t>(sign | (exponent + kExtendedBias)));
}

ExtendedFloat ExtendedFloat::fromBytes(std::span<const std::uint8_t, kSize> bytes) {
    std::uint64_t significand = 0;
    for (int i = 7; i >= 0; --i)
        significand = (significand << 8) | bytes[i];
    const auto signAndExponent = static_cast<std::uint16_t>(bytes[8] | (bytes[9] << 8));
    return ExtendedFloat(significand, signAndExponent);
}

double ExtendedFloat::toDouble() const {
    return std::bit_cast<double>(narrow(m_significand, m_signAndExponent, kDouble));
}

float ExtendedFloat::toFloat() const {
    return std::bit_cast<float>(static_cast<std::uint32_t>(narrow(m_significand, m_signAndExponent, kSingle)));
}

std::array<std::uint8_t, ExtendedFloat::kSize> ExtendedFloat::bytes() const {
    std::array<std::uint8_t, kSize> out{};
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<std::uint8_t>(m_significand >> (8 * i));
    out[8] = static_cast<std::uint8_t>(m_signAndExponent);
    out[9] = static_cast<std::uint8_t>(m_signAndExponent >> 8);
    return out;
}

} // namespace kvx::pageframework
