#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace kvx::pageframework {

// An 80-bit extended-precision number as object records hold it: a 64-bit
// significand with an explicit integer bit, then 15 exponent bits (bias 16383)
// and the sign bit, little-endian. Converted by bit manipulation only, with
// round to nearest, ties to even, as the x87 unit does in its default mode.
class ExtendedFloat {
public:
    static constexpr std::size_t kSize = 10;

    ExtendedFloat() = default;
    ExtendedFloat(std::uint64_t significand, std::uint16_t signAndExponent)
        : m_significand(significand), m_signAndExponent(signAndExponent) {}

    // Exact: every double has an extended value. NaNs come out quiet.
    static ExtendedFloat fromDouble(double value);
    static ExtendedFloat fromBytes(std::span<const std::uint8_t, kSize> bytes);

    // Rounded to nearest; too large gives infinity, too small a denormal or
    // zero. Encodings the x87 unit rejects (unnormals, pseudo-NaNs and
    // pseudo-infinities) give the negative quiet NaN it produces for them.
    double toDouble() const;
    // Rounded once, straight from the 80 bits, to single precision.
    float toFloat() const;

    std::array<std::uint8_t, kSize> bytes() const;
    std::uint64_t significand() const { return m_significand; }
    std::uint16_t signAndExponent() const { return m_signAndExponent; }

    friend bool operator==(const ExtendedFloat&, const ExtendedFloat&) = default;

private:
    std::uint64_t m_significand = 0;
    std::uint16_t m_signAndExponent = 0;
};

} // namespace kvx::pageframework
