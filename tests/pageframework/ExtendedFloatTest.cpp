/*
 * Tests ExtendedFloat, an 80-bit value made of a 16-bit sign-and-exponent word with bias 16383 and
 * a 64-bit significand whose top bit is an explicit integer bit. Widening from double is exact,
 * and a round trip keeps the bits. Narrowing to double or float rounds to nearest with ties to
 * even, directly from the 64 bits, overflowing to infinity and underflowing through denormals to
 * zero. The tests also pin down the 10-byte little-endian layout and how NaNs and encodings with
 * an unexpected integer bit convert.
 */
#include "pageframework/ExtendedFloat.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace kvx::pageframework {
namespace {

// Comparing bit patterns keeps 0.0 apart from -0.0 and lets a NaN equal itself, which comparing
// the values would not.
std::uint64_t bitsOf(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

std::uint32_t bitsOf(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// Doubles and their extended form (exponent word, significand), worked out
// by hand: every double has an exact extended value, and back gives the same bits.
TEST(ExtendedFloat, DoublesConvertExactlyBothWays) {
    struct Case {
        double value;
        std::uint16_t signAndExponent;
        std::uint64_t significand;
    };
    // For example, -2.5 is 1.25 times 2^1: exponent 16383 + 1 = 0x4000 plus the sign bit gives
    // 0xC000, and binary 1.01 fills the significand as 0xA000000000000000. Denormal doubles become
    // normal here, so the smallest, 2^-1074, gets exponent 16383 - 1074 = 0x3BCD.
    const Case cases[] = {
        {0.0, 0x0000, 0},
        {-0.0, 0x8000, 0},
        {1.0, 0x3FFF, 0x8000000000000000},
        {-2.5, 0xC000, 0xA000000000000000},
        {0.1, 0x3FFB, 0xCCCCCCCCCCCCD000},
        {1e300, 0x43E3, 0xBF21E44003ACE000},
        {1e-300, 0x3C1A, 0xAB70FE17C79AC800},
        {std::numeric_limits<double>::denorm_min(), 0x3BCD, 0x8000000000000000},
        {std::numeric_limits<double>::min() / 2, 0x3C00, 0x8000000000000000},  // largest power-of-two denormal
        {std::numeric_limits<double>::max(), 0x43FE, 0xFFFFFFFFFFFFF800},
        {std::numeric_limits<double>::infinity(), 0x7FFF, 0x8000000000000000},
        {-std::numeric_limits<double>::infinity(), 0xFFFF, 0x8000000000000000},
        {std::numeric_limits<double>::quiet_NaN(), 0x7FFF, 0xC000000000000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const ExtendedFloat extended = ExtendedFloat::fromDouble(c.value);
        EXPECT_EQ(extended.signAndExponent(), c.signAndExponent);
        EXPECT_EQ(extended.significand(), c.significand);
        EXPECT_EQ(bitsOf(extended.toDouble()), bitsOf(c.value));
        const auto bytes = extended.bytes();
        // The 10 bytes read back into an equal value.
        EXPECT_EQ(ExtendedFloat::fromBytes(bytes), extended);
    }
}

TEST(ExtendedFloat, BytesAreSignificandThenExponentWordLittleEndian) {
    const auto bytes = ExtendedFloat::fromDouble(1.0).bytes();
    // The significand 0x8000000000000000 comes first, least significant byte first, then 0x3FFF as
    // FF, 3F.
    const std::array<std::uint8_t, 10> expected = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
    EXPECT_EQ(bytes, expected);
}

// Narrowing rounds to nearest with ties to even, and overflows and
// underflows the IEEE way.
TEST(ExtendedFloat, NarrowingToDoubleRoundsToNearestEven) {
    const double denormMin = std::numeric_limits<double>::denorm_min();
    struct Case {
        const char* what;
        std::uint16_t signAndExponent;
        std::uint64_t significand;
        double expected;
    };
    // A double keeps the top 53 of the 64 significand bits, so bit 10, 0x400, is the half-way bit
    // and bit 11 is the last one kept. 0x400 alone is a tie with an even last bit and goes down,
    // while 0xC00 has an odd last bit and rounds up to 1 + 2^-51. Below 2^-1022 fewer bits are
    // kept, so 0x3BCC, half of 2^-1074, is a tie with zero and goes to zero.
    const Case cases[] = {
        {"tie goes down to even", 0x3FFF, 0x8000000000000400, 1.0},
        {"tie goes up to even", 0x3FFF, 0x8000000000000C00, 1.0 + std::ldexp(1.0, -51)},
        {"just above the tie", 0x3FFF, 0x8000000000000401, 1.0 + std::ldexp(1.0, -52)},
        {"just below the tie", 0x3FFF, 0x80000000000003FF, 1.0},
        {"carry into the exponent", 0x3FFF, 0xFFFFFFFFFFFFFFFF, 2.0},
        {"negative rounds by magnitude", 0xBFFF, 0x8000000000000401, -(1.0 + std::ldexp(1.0, -52))},
        {"carry past the largest double", 0x43FE, 0xFFFFFFFFFFFFFC00, std::numeric_limits<double>::infinity()},
        {"below the carry stays finite", 0x43FE, 0xFFFFFFFFFFFFFBFF, std::numeric_limits<double>::max()},
        {"exponent beyond the double range", 0x43FF, 0x8000000000000000, std::numeric_limits<double>::infinity()},
        {"half the smallest denormal ties to 0", 0x3BCC, 0x8000000000000000, 0.0},
        {"above half rounds up to it", 0x3BCC, 0x8000000000000001, denormMin},
        {"1.5 smallest denormals tie to 2", 0x3BCD, 0xC000000000000000, 2 * denormMin},
        {"denormal rounding up to the smallest normal", 0x3C00, 0xFFFFFFFFFFFFFFFF,
         std::numeric_limits<double>::min()},
        {"far below", 0x0001, 0x8000000000000000, 0.0},
        {"extended denormal", 0x0000, 0x0000000000000001, 0.0},
        {"pseudo-denormal reads like exponent 1", 0x0000, 0x8000000000000000, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The constructor takes the significand first, then the sign-and-exponent word.
        const double value = ExtendedFloat(c.significand, c.signAndExponent).toDouble();
        EXPECT_EQ(bitsOf(value), bitsOf(c.expected));
    }
}

TEST(ExtendedFloat, NaNsKeepTheirSignAndPayloadAndComeOutQuiet) {
    // The sign bit and the payload bit at 0x800 survive: dropping the 11 low bits moves that bit
    // to the double's lowest fraction bit, and the quiet bit stays set.
    EXPECT_EQ(bitsOf(ExtendedFloat(0xC000000000000800, 0xFFFF).toDouble()), 0xFFF8000000000001u);
    // This signalling NaN's payload sits only in the dropped bits, so after quieting only the
    // quiet bit remains.
    EXPECT_EQ(bitsOf(ExtendedFloat(0x8000000000000001, 0x7FFF).toDouble()), 0x7FF8000000000000u);  // signalling
    // Encodings the x87 unit rejects give its default NaN.
    EXPECT_EQ(bitsOf(ExtendedFloat(0x4000000000000000, 0x3FFF).toDouble()), 0xFFF8000000000000u);  // unnormal
    EXPECT_EQ(bitsOf(ExtendedFloat(0x0000000000000000, 0x7FFF).toDouble()), 0xFFF8000000000000u);  // pseudo-infinity
    EXPECT_EQ(bitsOf(ExtendedFloat(0x4000000000000000, 0x7FFF).toDouble()), 0xFFF8000000000000u);  // pseudo-NaN
    // A signalling double NaN is loaded quiet, its payload kept.
    const double signalling = std::bit_cast<double>(std::uint64_t{0x7FF0000000000001});
    // The double's fraction of 1 is shifted up 11 bits to 0x800, and the integer and quiet bits
    // are set above it.
    EXPECT_EQ(ExtendedFloat::fromDouble(signalling).significand(), 0xC000000000000800u);
}

// Single precision is rounded once from the 80 bits; rounding to double
// first would give a different result for values just above a tie.
TEST(ExtendedFloat, NarrowingToSingleRoundsOnce) {
    struct Case {
        const char* what;
        std::uint16_t signAndExponent;
        std::uint64_t significand;
        float expected;
    };
    // A float keeps the top 24 bits, so bit 39 is its half-way bit. In "just above a tie" the
    // extra 0x200 lies below a double's half-way bit 0x400: rounding to double first would drop
    // it, leave an exact tie and give 1.0, while rounding once goes up to 1 + 2^-23. The smallest
    // float denormal, 2^-149, has exponent 16383 - 149 = 0x3F6A.
    const Case cases[] = {
        {"33.333332 exactly", 0x4004, 0x8555550000000000, 33.333332f},
        {"just above a tie", 0x3FFF, 0x8000008000000200, 1.0f + std::ldexp(1.0f, -23)},
        {"a tie", 0x3FFF, 0x8000008000000000, 1.0f},
        {"a third", 0x3FFD, 0xAAAAAAAAAAAAAAAB, 1.0f / 3.0f},
        {"the largest double", 0x43FE, 0xFFFFFFFFFFFFF800, std::numeric_limits<float>::infinity()},
        {"the smallest denormal", 0x3F6A, 0x8000000000000000, std::numeric_limits<float>::denorm_min()},
        {"half of it ties to 0", 0x3F69, 0x8000000000000000, 0.0f},
        {"negative zero", 0x8000, 0, -0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bitsOf(ExtendedFloat(c.significand, c.signAndExponent).toFloat()), bitsOf(c.expected));
    }
    // A quiet NaN with no payload narrows to the float quiet NaN with the sign clear.
    EXPECT_EQ(bitsOf(ExtendedFloat(0xC000000000000000, 0x7FFF).toFloat()), 0x7FC00000u);
}

} // namespace
} // namespace kvx::pageframework
