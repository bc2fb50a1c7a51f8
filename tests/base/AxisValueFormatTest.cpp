/*
 * Tests FormatAxisValue, which takes a format string and a double and formats the value as a
 * number, a date-time or a duration. Numeric cases run under both decimal separators through
 * ScopedDecimalSeparator; date cases fix the date separator to '/'.
 */
#include "base/AxisValueFormat.h"

#include "base/Separators.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace kvx::base {
namespace {

TEST(AxisValueFormat, NumericFormatsCountTheLeadingZerosAfterThePoint) {
    struct Case {
        const char* format;
        double value;
        const char* point;
        const char* comma;
    };
    // The decimal count is the run of '0' right after the first point, with spaces ignored: "#.0#"
    // gives one decimal, so 2.66 becomes 2.7.
    const Case cases[] = {
        {"0", 2.6, "3", "3"},
        {"0.00", 2.6, "2.60", "2,60"},
        {"0.000", 1.23456, "1.235", "1,235"},
        {"0.0", -0.04, "0.0", "0,0"},
        {"0.##", 2.6, "3", "3"},           // no leading zero: no decimals
        {"#.0#", 2.66, "2.7", "2,7"},
        {"0. 00 ", 1.0, "1.00", "1,00"},   // the text after the point is trimmed
        {"0.0.0", 1.25, "1.3", "1,3"},     // only the first point counts
        {"", 1234.5, "1235", "1235"},
        {"#,##0", 1234.5, "1235", "1235"},
        {"HH:MM", 2.6, "3", "3"},          // capitals are no date-time letters
        {"0.0", std::numeric_limits<double>::quiet_NaN(), "NAN", "NAN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        {
            ScopedDecimalSeparator point('.');
            // Each scope sets the separator only for its own block and restores it on leaving.
            EXPECT_EQ(FormatAxisValue(c.format, c.value), c.point);
        }
        {
            ScopedDecimalSeparator comma(',');
            EXPECT_EQ(FormatAxisValue(c.format, c.value), c.comma);
        }
    }
}

TEST(AxisValueFormat, DateTimeAndDurationFormats) {
    struct Case {
        const char* format;
        double value;
        const char* expected;
    };
    // "hh:mm" reads 0.5 as a fraction of a day (12:00), while bracketed hours read the value as
    // seconds: 5400 s gives 1:30, and 90000 s gives 25:00.
    const Case cases[] = {
        {"hh:mm", 0.5, "12:00"},
        {"[h]:mm", 5400, "1:30"},
        {"[h]:mm:ss", 3725, "1:02:05"},
        {"[hh:nn]", 90000, "25:00"},
        {"[hh:nn:ss:zzz]", 1.25, "00:00:01:250"},
        {"dd/mm/yyyy", 45000, "15/03/2023"},
        {"dd/mm/yyyy hh:nn:ss", 45000.75, "15/03/2023 18:00:00"},
        {"nn:ss", 0.5 + 65.0 / 86400, "01:05"},
    };
    const char saved = systemDateSeparator();
    setSystemDateSeparator('/');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatAxisValue(c.format, c.value), c.expected);
    }
    // Because the loop uses EXPECT, this restore is reached even when a case fails.
    setSystemDateSeparator(saved);
}

TEST(AxisValueFormat, ResultIsAShortString) {
    const std::string longLiteral = "d" + std::string(300, 'x');
    // A 301-character literal format is cut to 255 characters.
    EXPECT_EQ(FormatAxisValue(longLiteral, 45000).size(), 255u);
    // A long number is not cut: 1e14 with two decimals is 18 characters.
    EXPECT_EQ(FormatAxisValue("0.00", 1e14), "100000000000000.00");
}

} // namespace
} // namespace kvx::base
