/*
 * Tests the number text routines. parseNumber reads one decimal number with a given separator, and
 * toNumber does the same with the separator in force. parseInteger reads 32-bit decimal or hex
 * text. formatGeneral and formatFixed write doubles with 15 significant digits. Parsing is checked
 * against strtod and against the limits of double. formatGeneral is compared, over hundreds of
 * thousands of values, with a slower reference built from to_chars digits. ScopedDecimalSeparator
 * sets the separator used by the calls that take none, for as long as it lives.
 */
#include "base/NumberText.h"

#include "base/Separators.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace kvx::base {
namespace {

// Blanks around the number, a sign, a missing integer or decimal part, an exponent of either case
// and leading zeros are all accepted. An underflow reads as zero and the largest double parses
// exactly.
TEST(NumberTextParse, AcceptsTheStandardNumberForms) {
    struct Case {
        const char* text;
        char separator;
        double expected;
    };
    const Case cases[] = {
        {"0", '.', 0.0},
        {"12.5", '.', 12.5},
        {"12,5", ',', 12.5},
        {" 12.5 ", '.', 12.5},   // blanks around the number
        {"+3", '.', 3.0},
        {"-3.25", '.', -3.25},
        {".5", '.', 0.5},        // no integer digits
        {"5.", '.', 5.0},        // no decimal digits
        {"1.25E2", '.', 125.0},
        {"1,25e-2", ',', 0.0125},
        {"-1E+3", '.', -1000.0},
        {"007", '.', 7.0},
        {"1e-400", '.', 0.0},    // underflow reads as zero
        {"4.9e-324", '.', 4.9e-324},
        {"1.7976931348623157e308", '.', std::numeric_limits<double>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The value starts at -99, so a parse that reports success without storing would be
        // caught.
        double value = -99;
        ASSERT_TRUE(parseNumber(c.text, c.separator, value));
        EXPECT_EQ(value, c.expected);
    }
}

TEST(NumberTextParse, RejectsWhatIsNotOneNumber) {
    struct Case {
        const char* text;
        char separator;
    };
    // Rejected are: blank-only text, a lone sign or separator, an exponent with no digits, the
    // separator not asked for, two separators, letters, inner blanks, hex, INF and NAN, an
    // overflow, and tabs. Only spaces count as blanks.
    const Case cases[] = {
        {"", '.'},      {" ", '.'},      {",", ','},       {".", '.'},      {"-", '.'},
        {"+.", '.'},    {"e5", '.'},     {"1e", '.'},      {"1e+", '.'},    {"1,5", '.'},
        {"1.5", ','},   {"1.2.3", '.'},  {"12a", '.'},     {"a12", '.'},    {"1 2", '.'},
        {"- 5", '.'},   {"0x10", '.'},   {"INF", '.'},     {"NAN", '.'},    {"1e400", '.'},
        {"\t5", '.'},   {"5\t", '.'},    {"1..2", '.'},    {"--1", '.'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("[") + c.text + "] with " + c.separator);
        double value = 42;
        EXPECT_FALSE(parseNumber(c.text, c.separator, value));
    }
}

// Results must equal strtod bit for bit. 9007199254740993 lies halfway between 9007199254740992
// and 9007199254740994, so it ties to the even 9007199254740992. The next row is just above the
// tie and goes up.
TEST(NumberTextParse, LongMantissasRoundLikeTheCLibrary) {
    const char* texts[] = {
        "12345678901234567890123",
        "0.1000000000000000055511151231257827",
        "9007199254740993",             // 2^53 + 1: ties to even
        "9007199254740993.0000000001",  // just above the tie
        "123456789012345678901234567890e-20",
        "0.000000000000000000000000000000123456789",
        "2.2250738585072011e-308",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        double value = 0;
        ASSERT_TRUE(parseNumber(text, '.', value));
        EXPECT_EQ(value, std::strtod(text, nullptr));
    }
    // The largest double written out in full: 309 digits.
    const std::string largest = "17976931348623157" + std::string(292, '0');
    double value = 0;
    ASSERT_TRUE(parseNumber(largest, '.', value));
    EXPECT_EQ(value, std::numeric_limits<double>::max());
}

TEST(NumberTextParse, TellsOverflowFromUnderflowByTheFirstDigit) {
    // With 400 zeros: "0.0…01" is 1e-401 and underflows to zero, which is accepted. "10…0e-1" is
    // 1e399 and overflows, which is rejected. "10…0e-400" is exactly 1, and "-0.0…025e402" is 25 ×
    // 10^-402 × 10^402, giving -25.
    const std::string zeros(400, '0');
    double value = 7;
    // 0.000...1 with 400 zeros is far below the smallest double: zero.
    EXPECT_TRUE(parseNumber("0." + zeros + "1", '.', value));
    EXPECT_EQ(value, 0.0);
    // 1000...0 with 400 zeros and a small negative exponent still overflows.
    EXPECT_FALSE(parseNumber("1" + zeros + "e-1", '.', value));
    // A long mantissa with a balancing exponent is an ordinary number.
    ASSERT_TRUE(parseNumber("1" + zeros + "e-400", '.', value));
    EXPECT_EQ(value, 1.0);
    ASSERT_TRUE(parseNumber("-0." + zeros + "25e402", '.', value));
    EXPECT_EQ(value, -25.0);
    // Exponents far beyond the range saturate instead of wrapping.
    EXPECT_FALSE(parseNumber("1e99999999999999999999", '.', value));
    ASSERT_TRUE(parseNumber("1e-99999999999999999999", '.', value));
    EXPECT_EQ(value, 0.0);
}

TEST(NumberTextParse, ToNumberUsesTheSystemSeparator) {
    {
        // Inside each block only the separator set there is accepted. The other one makes the text
        // invalid.
        ScopedDecimalSeparator comma(',');
        EXPECT_EQ(toNumber("3,5"), 3.5);
        EXPECT_FALSE(toNumber("3.5").has_value());
    }
    {
        ScopedDecimalSeparator point('.');
        EXPECT_EQ(toNumber("3.5"), 3.5);
        EXPECT_FALSE(toNumber("3,5").has_value());
    }
}

TEST(NumberTextInteger, ReadsDecimalAndHexTexts) {
    struct Case {
        const char* text;
        bool ok;
        std::int32_t expected;
    };
    // A "$" or "0x" prefix means hex, and "$FFFFFFFF" takes all 32 bits, giving -1. "$100000000"
    // needs 33 bits and is refused. Leading blanks are allowed but trailing ones are not, unlike
    // parseNumber.
    const Case cases[] = {
        {"0", true, 0},
        {"42", true, 42},
        {"  42", true, 42},
        {"+42", true, 42},
        {"-42", true, -42},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, std::numeric_limits<std::int32_t>::min()},
        {"$FF", true, 255},
        {"0x1f", true, 31},
        {"$FFFFFFFF", true, -1},  // the whole 32-bit pattern
        {"-$10", true, -16},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
        {"$100000000", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"0x", false, 0},
        {"42 ", false, 0},
        {"4 2", false, 0},
        {"1.0", false, 0},
        {"1e3", false, 0},
        {"$G", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("[") + c.text + "]");
        // The sentinel is only compared when parsing succeeds, so a failed parse may leave it in
        // any state.
        std::int32_t value = 12345;
        EXPECT_EQ(parseInteger(c.text, value), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.expected);
        }
    }
}

TEST(NumberTextGeneral, FollowsTheFifteenDigitRules) {
    struct Case {
        double value;
        const char* point;
        const char* comma;
    };
    // Rules: 15 significant digits, no trailing zeros, and no sign on zero. An exponent form is
    // used when the decimal exponent is below -5 or at least 15, written as "E" with no plus sign.
    // For example, 1234567890123456 rounds to 123456789012346 with exponent 15, giving
    // "1.23456789012346E15".
    const Case cases[] = {
        {0.0, "0", "0"},
        {-0.0, "0", "0"},
        {1.0, "1", "1"},
        {2.5, "2.5", "2,5"},
        {-2.5, "-2.5", "-2,5"},
        {0.1 + 0.2, "0.3", "0,3"},                 // 15 significant digits, no trailing zeros
        {1.0 / 3, "0.333333333333333", "0,333333333333333"},
        {123456789012345.0, "123456789012345", "123456789012345"},
        {999999999999999.0, "999999999999999", "999999999999999"},
        {999999999999999.9, "1E15", "1E15"},       // rounds up to 16 integer digits
        {1e15, "1E15", "1E15"},
        {1234567890123456.0, "1.23456789012346E15", "1,23456789012346E15"},
        {1e20, "1E20", "1E20"},
        {-1e20, "-1E20", "-1E20"},
        {0.00001, "0.00001", "0,00001"},           // exponent -5 stays plain
        {0.000012345, "0.000012345", "0,000012345"},
        {0.000001, "1E-6", "1E-6"},                // exponent below -5
        {1.5e-7, "1.5E-7", "1,5E-7"},
        {-1.5e-7, "-1.5E-7", "-1,5E-7"},
        {1e-300, "1E-300", "1E-300"},
        {100.0, "100", "100"},
        {1234.5678, "1234.5678", "1234,5678"},
        {0.5, "0.5", "0,5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        EXPECT_EQ(formatGeneral(c.value, '.'), c.point);
        EXPECT_EQ(formatGeneral(c.value, ','), c.comma);
    }
}

TEST(NumberTextGeneral, ReadsBackToTheSameFifteenDigits) {
    const double values[] = {3.14159265358979, -2.718281828459045, 6.02214076e23, 1.602176634e-19, 12.5};
    for (double v : values) {
        SCOPED_TRACE(v);
        double back = 0;
        // The comma text must parse back within 1e-14 relative, since 15 digits drop what lies
        // beyond them.
        ASSERT_TRUE(parseNumber(formatGeneral(v, ','), ',', back));
        EXPECT_NEAR(back, v, std::fabs(v) * 1e-14);
    }
}

// The general format built straight from the exactly rounded "%.14e"
// digits, to check the faster digit path against.
std::string referenceGeneral(double value, char separator) {
    // NaN and the infinities get fixed words, the same words formatFixed is expected to give.
    if (!std::isfinite(value))
        return std::isnan(value) ? "NAN" : value < 0 ? "-INF" : "INF";
    if (value == 0)
        return "0";
    char buffer[40];
    *std::to_chars(buffer, buffer + 39, std::fabs(value), std::chars_format::scientific, 14).ptr = 0;
    std::string digits;
    const char* p = buffer;
    // Digits are copied up to the 'e', skipping the point, and atoi then reads the signed exponent
    // after it.
    for (; *p != 'e'; ++p)
        if (*p != '.')
            digits += *p;
    const int exponent = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string text = value < 0 ? "-" : "";
    // The same switch as formatGeneral: exponents below -5 or from 15 up use the E form, with the
    // first digit before the separator.
    if (exponent < -5 || exponent >= 15) {
        text += digits[0];
        if (digits.size() > 1)
            text += separator + digits.substr(1);
        return text + "E" + std::to_string(exponent);
    }
    if (exponent < 0)
        return text + "0" + separator + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    // For exponent 2, digits "1" are padded to "100", while digits "12345" split into "123" and
    // "45".
    const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerDigits)
        return text + digits + std::string(integerDigits - digits.size(), '0');
    return text + digits.substr(0, integerDigits) + separator + digits.substr(integerDigits);
}

TEST(NumberTextGeneral, MatchesTheExactlyRoundedDigitsEverywhere) {
    std::vector<double> values = {
        0.5, 1, 9.5, 0.1, 0.3, 1e-8, 9.99999999999999e-9, 1e36, 9.999999999999999e35, 123456789012345.5,
        999999999999999.5, 999999999999999.4, 99999999999999.95, 0.1234567890123455, 1.000000000000005,
        2.5e-6, 1e15, 1e14, 1e22, 1e23, std::numeric_limits<double>::min(), std::numeric_limits<double>::max(),
        std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()};
    // Powers of ten and their neighbours, where the exponent changes.
    for (int e = -12; e <= 40; ++e) {
        const double power = std::pow(10.0, e);
        values.push_back(power);
        values.push_back(std::nextafter(power, 0.0));
        values.push_back(std::nextafter(power, 1e300));
    }
    // Halves of the 15th digit (ties that no product can settle) and their neighbours.
    std::mt19937_64 random(20261212);
    for (int i = 0; i < 20000; ++i) {
        // digits is a 15-digit integer from 1e14 up to just below 1e15. Adding 0.5 and scaling
        // makes the 16th significant digit a 5. For example, 123456789012345 with exponent 0 gives
        // about 1.234567890123455, and the stored double may lie on either side of the true tie.
        const std::uint64_t digits = 100000000000000ULL + random() % 900000000000000ULL;
        const int exponent = static_cast<int>(random() % 50) - 12;
        const double tie = (static_cast<double>(digits) + 0.5) * std::pow(10.0, exponent - 14);
        values.push_back(tie);
        values.push_back(std::nextafter(tie, 0.0));
        values.push_back(std::nextafter(tie, 1e300));
    }
    // Any bit pattern, and values of the sizes measurements have.
    std::uniform_real_distribution<double> measured(-1e6, 1e6);
    for (int i = 0; i < 300000; ++i) {
        const std::uint64_t bits = random();
        double any;
        // Reinterpreting 64 random bits covers NaNs, infinities, subnormals and both signs.
        std::memcpy(&any, &bits, sizeof any);
        values.push_back(any);
        values.push_back(measured(random));
        values.push_back(measured(random) * 1e-7);
    }
    int mismatches = 0;
    for (double v : values) {
        for (char separator : {'.', ','}) {
            const std::string got = formatGeneral(v, separator);
            // Only the first ten mismatches are reported, in hexfloat so the exact bits show. All
            // of them are still counted.
            if (got != referenceGeneral(v, separator) && ++mismatches <= 10)
                ADD_FAILURE() << std::hexfloat << v << ": " << got << " instead of "
                              << referenceGeneral(v, separator);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(NumberTextGeneral, UsesTheSystemSeparatorByDefault) {
    ScopedDecimalSeparator comma(',');
    // Both formats use the comma set in this scope. 0.25 to one decimal rounds half up to "0,3".
    EXPECT_EQ(formatGeneral(0.25), "0,25");
    EXPECT_EQ(formatFixed(0.25, 1), "0,3");
}

TEST(NumberTextFixed, RoundsHalfAwayFromZero) {
    struct Case {
        double value;
        int decimals;
        const char* point;
        const char* comma;
    };
    // 0.125 is exact in binary and rounds to 0.13. The double for 1.005 lies slightly below it,
    // but at 15 significant digits it reads 1.00500000000000 and rounds to 1.01. A negative value
    // that rounds to zero loses its sign, a carry may add an integer digit, and negative decimals
    // act as zero.
    const Case cases[] = {
        {0.125, 2, "0.13", "0,13"},
        {-0.125, 2, "-0.13", "-0,13"},
        {2.5, 0, "3", "3"},
        {-2.5, 0, "-3", "-3"},
        {0.5, 0, "1", "1"},
        {0.4999, 0, "0", "0"},
        {1.005, 2, "1.01", "1,01"},            // decided on 15 significant digits
        {-0.001, 2, "0.00", "0,00"},           // no sign on a zero result
        {-0.005, 2, "-0.01", "-0,01"},
        {0.006, 1, "0.0", "0,0"},
        {0.06, 1, "0.1", "0,1"},
        {9.995, 2, "10.00", "10,00"},          // carry into a new digit
        {99.96, 1, "100.0", "100,0"},
        {2.6, 0, "3", "3"},
        {2.6, 2, "2.60", "2,60"},
        {0.0, 3, "0.000", "0,000"},
        {1234567.891, 1, "1234567.9", "1234567,9"},
        {1e-10, 2, "0.00", "0,00"},
        {123.0, 0, "123", "123"},
        {1.5, -3, "2", "2"},                   // negative decimals count as none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.point) + " decimals " + std::to_string(c.decimals));
        EXPECT_EQ(formatFixed(c.value, c.decimals, '.'), c.point);
        EXPECT_EQ(formatFixed(c.value, c.decimals, ','), c.comma);
    }
}

TEST(NumberTextFixed, HostileValuesGiveTextNotACrash) {
    EXPECT_EQ(formatFixed(std::numeric_limits<double>::quiet_NaN(), 2, '.'), "NAN");
    EXPECT_EQ(formatFixed(std::numeric_limits<double>::infinity(), 2, '.'), "INF");
    EXPECT_EQ(formatFixed(-std::numeric_limits<double>::infinity(), 2, '.'), "-INF");
    EXPECT_EQ(formatGeneral(std::numeric_limits<double>::quiet_NaN(), '.'), "NAN");
    // Values beyond 15 integer digits fall back to the general format.
    EXPECT_EQ(formatFixed(1e300, 2, '.'), "1E300");  // beyond 15 integer digits
    // With decimals capped at 18, "1." and 18 zeros make 20 characters.
    EXPECT_EQ(formatFixed(1.0, 1000, '.').size(), 20u);  // decimals capped at 18
    EXPECT_EQ(formatFixed(std::numeric_limits<double>::denorm_min(), 3, '.'), "0.000");
}

} // namespace
} // namespace kvx::base
