/*
 * Checks FormatValueText, which reads a text as a number or a date-time and renders it through a
 * display format. The tests set the system decimal and date separators first, because both the
 * reading and the rendered text depend on them.
 */
#include "testdata/ValueTextFormat.h"

#include "base/Separators.h"

#include <gtest/gtest.h>

#include <string>

namespace kvx::testdata {
namespace {

// Each case pairs a system separator with a format, an input and the expected text: -2.5 under "0"
// rounds away from zero to -3, " 12,25 " loses its spaces and rounds to 12,3, and 3725 = 3600 +
// 2·60 + 5 shows as 01:02:05.
TEST(ValueTextFormat, NumbersReadWithEitherSeparator) {
    struct Case {
        char system;
        const char* format;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {',', "0.00", "3,14159", "3,14"},
        {',', "0.00", "3.14159", "3,14"},   // the other separator is accepted
        {'.', "0.00", "3,14159", "3.14"},
        {'.', "0.00", "3.14159", "3.14"},
        {'.', "0", "-2.5", "-3"},
        {',', "0.0", " 12,25 ", "12,3"},
        {'.', "0.00", "abc", "0.00"},        // not a number: 0
        {',', "0.00", "", "0,00"},
        {'.', "0.0", "1,234.5", "0.0"},      // both separators: not a number
        {'.', "[hh:nn:ss]", "3725", "01:02:05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " with " + c.system);
        // The guard is built inside the loop so that each case runs under its own separator.
        base::ScopedDecimalSeparator separator(c.system);
        EXPECT_EQ(FormatValueText(c.format, c.text), c.expected);
    }
}

TEST(ValueTextFormat, DateTextsAreReadAsDates) {
    // The date separator is saved and restored by hand. Only EXPECT checks sit in between, so the
    // restore at the end is always reached.
    const char saved = base::systemDateSeparator();
    base::setSystemDateSeparator('/');
    base::ScopedDecimalSeparator point('.');
    EXPECT_EQ(FormatValueText("dd/mm/yyyy hh:nn", "15/03/2023 12:30"), "15/03/2023 12:30");
    // A date-time text is also accepted where the format is numeric, so it comes out as a number
    // rather than 0.
    EXPECT_EQ(FormatValueText("0.0", "15/03/2023 12:00"), "45000.5");
    EXPECT_EQ(FormatValueText("0", "32/01/2023"), "0");  // not a date: 0
    base::setSystemDateSeparator(saved);
}

TEST(ValueTextFormat, StringaKeepsTheTextAsAShortString) {
    base::ScopedDecimalSeparator comma(',');
    EXPECT_EQ(FormatValueText("Stringa", "3.14 V\t?"), "3.14 V\t?");
    EXPECT_EQ(FormatValueText("Stringa", ""), "");
    const std::string longText(300, 'a');
    // Text longer than 255 characters is cut to its first 255.
    EXPECT_EQ(FormatValueText("Stringa", longText), std::string(255, 'a'));
    // Only the exact name keeps the text; "stringa" is a date-time format.
    EXPECT_EQ(FormatValueText("stringa", "2"), "000:00ri0ga");
}

} // namespace
} // namespace kvx::testdata
