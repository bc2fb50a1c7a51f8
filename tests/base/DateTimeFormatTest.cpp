/*
 * Tests the serial date-time functions in base. decodeDateTime, encodeDate and encodeTime convert
 * between calendar parts and a serial of days, where 0 is 30 December 1899 and the fraction is the
 * time of day. formatDateTime and formatDuration expand specifiers, and parseDateTime reads text
 * back into a serial. Separators are passed in or taken from process-wide system values, which
 * ScopedDateSeparators sets for one test. Serials from -693593 (1 January 0001) to below 2958466
 * (after 31 December 9999) are dates; values outside that range or not finite are rejected or
 * printed as numbers.
 */
#include "base/DateTimeFormat.h"

#include "base/Separators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace kvx::base {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// 15 March 2023, a Wednesday.
constexpr double kMarch15 = 45000;

double at(double day, int hour, int minute, int second = 0, int millisecond = 0) {
    // The time is summed in milliseconds before dividing by the milliseconds in a day: at(45000,
    // 12, 0) is 45000.5.
    return day + (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + millisecond) / 86400000.0;
}

// Sets the date and time separators for one test and puts them back.
class ScopedDateSeparators {
public:
    ScopedDateSeparators(char date, char time)
        : m_date(systemDateSeparator()), m_time(systemTimeSeparator()) {
        setSystemDateSeparator(date);
        setSystemTimeSeparator(time);
    }
    ~ScopedDateSeparators() {
        setSystemDateSeparator(m_date);
        setSystemTimeSeparator(m_time);
    }

private:
    char m_date;
    char m_time;
};

TEST(DateTimeSerial, DecodesAndEncodesTheCalendar) {
    struct Case {
        double serial;
        int year, month, day, dayOfWeek, hour, minute, second, millisecond;
    };
    // dayOfWeek counts 1 for Sunday to 7 for Saturday: serial 1, a Sunday, gives 1, and kMarch15,
    // a Wednesday, gives 4. For -1.25 the day is -1 (29 December) and the time is the positive
    // 0.25, which is 06:00.
    const Case cases[] = {
        {0, 1899, 12, 30, 7, 0, 0, 0, 0},
        {1, 1899, 12, 31, 1, 0, 0, 0, 0},
        {2, 1900, 1, 1, 2, 0, 0, 0, 0},
        {61, 1900, 3, 1, 5, 0, 0, 0, 0},             // 1900 has no 29 February
        {36526, 2000, 1, 1, 7, 0, 0, 0, 0},
        {36585, 2000, 2, 29, 3, 0, 0, 0, 0},
        {at(kMarch15, 13, 5, 7, 89), 2023, 3, 15, 4, 13, 5, 7, 89},
        {-1.25, 1899, 12, 29, 6, 6, 0, 0, 0},        // a negative serial keeps a positive time
        {-0.5, 1899, 12, 30, 7, 12, 0, 0, 0},
        {-693593, 1, 1, 1, 2, 0, 0, 0, 0},
        {2958465.5, 9999, 12, 31, 6, 12, 0, 0, 0},
        {0.99999999999, 1899, 12, 31, 1, 0, 0, 0, 0},  // rounds to the next midnight
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        const std::optional<DateTimeParts> parts = decodeDateTime(c.serial);
        ASSERT_TRUE(parts.has_value());
        EXPECT_EQ(parts->year, c.year);
        EXPECT_EQ(parts->month, c.month);
        EXPECT_EQ(parts->day, c.day);
        EXPECT_EQ(parts->dayOfWeek, c.dayOfWeek);
        EXPECT_EQ(parts->hour, c.hour);
        EXPECT_EQ(parts->minute, c.minute);
        EXPECT_EQ(parts->second, c.second);
        EXPECT_EQ(parts->millisecond, c.millisecond);
        // The round trip is checked only for non-negative whole-day serials; encodeDate's optional
        // result is compared with the double directly.
        if (c.serial >= 0 && c.hour == 0 && c.serial == std::floor(c.serial)) {
            EXPECT_EQ(encodeDate(c.year, c.month, c.day), c.serial);
        }
    }
}

TEST(DateTimeSerial, RejectsWhatIsNoDate) {
    // 2958466 is the first day after 31/12/9999 and -693594 the day before 01/01/0001, so both lie
    // just outside the range.
    for (double serial : {kNaN, kInfinity, -kInfinity, 2958466.0, -693594.0, 1e300, -1e300}) {
        SCOPED_TRACE(serial);
        EXPECT_FALSE(decodeDateTime(serial).has_value());
    }
    struct Date {
        int year, month, day;
    };
    for (const Date& d : {Date{1900, 2, 29}, Date{2023, 2, 29}, Date{2023, 4, 31}, Date{2023, 13, 1},
                          Date{2023, 0, 1}, Date{2023, 1, 0}, Date{0, 1, 1}, Date{10000, 1, 1}}) {
        SCOPED_TRACE(std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day));
        EXPECT_FALSE(encodeDate(d.year, d.month, d.day).has_value());
    }
    // 2000 is a leap year because it divides by 400; 1900 divides by 100 only, so its 29 February
    // was refused above.
    EXPECT_TRUE(encodeDate(2000, 2, 29).has_value());
    EXPECT_FALSE(encodeTime(24, 0, 0, 0).has_value());
    EXPECT_FALSE(encodeTime(0, 60, 0, 0).has_value());
    EXPECT_FALSE(encodeTime(0, 0, 60, 0).has_value());
    EXPECT_FALSE(encodeTime(0, 0, 0, 1000).has_value());
    // 18 hours are 18 of 24 parts of a day, which is 0.75.
    EXPECT_EQ(encodeTime(18, 0, 0, 0), 0.75);
}

TEST(DateTimeFormat, ExpandsTheClassicSpecifiers) {
    struct Case {
        const char* format;
        double serial;
        const char* expected;
    };
    // 13:05:07.089 adds 47107089 ms out of 86400000 to day 45000.
    const double afternoon = at(kMarch15, 13, 5, 7, 89);
    // "ddddd" is the short date and "dddddd" the long date; "c" gives the date followed by the
    // time and leaves out the time at midnight, and an empty format behaves like "c". "t" and "tt"
    // are the short and long time.
    const Case cases[] = {
        {"dd/mm/yyyy", kMarch15, "15/03/2023"},
        {"d/m/yy", at(36526 + 4, 0, 0), "5/1/00"},
        {"yyy", kMarch15, "2023"},
        {"y", kMarch15, "23"},
        {"hh:mm", 0.5, "12:00"},                        // m right after h is minutes
        {"h:m", at(0, 7, 4), "7:4"},
        {"hh 'h' mm", at(0, 7, 4), "07 h 04"},          // still after h across a literal
        {"mm:ss", afternoon, "03:07"},                  // m before s is the month
        {"hh:nn:ss.zzz", afternoon, "13:05:07.089"},
        {"h:n:s z", afternoon, "13:5:7 89"},
        {"zz", afternoon, "89"},
        {"nnn sss hhh", afternoon, "05 07 13"},         // at most two digits
        {"HH:NN", afternoon, "13:05"},                  // not case-sensitive
        {"yyyy-mm-dd", kMarch15, "2023-03-15"},
        {"ddd dddd mmm mmmm", kMarch15, "Wed Wednesday Mar March"},
        {"ddddd", afternoon, "15/03/2023"},
        {"dddddd", kMarch15, "Wednesday 15 March 2023"},
        {"c", afternoon, "15/03/2023 13:05:07"},
        {"c", kMarch15, "15/03/2023"},
        {"", kMarch15, "15/03/2023"},
        {"t", afternoon, "13:05"},
        {"tt", afternoon, "13:05:07"},
        {"h:nn am/pm", afternoon, "1:05 pm"},
        {"h:nn AM/PM", at(0, 0, 30), "12:30 AM"},
        {"hh a/p", at(0, 11, 0), "11 a"},
        {"hh ampm", at(0, 12, 0), "12 PM"},
        {"\"day\" d 'of' mmmm", kMarch15, "day 15 of March"},
        {"'unterminated", kMarch15, "unterminated"},
        {"d x#!", kMarch15, "15 x#!"},
        {"a b", kMarch15, "a b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // The separators are passed explicitly, so the system values play no part here.
        EXPECT_EQ(formatDateTime(c.format, c.serial, '/', ':'), c.expected);
    }
}

TEST(DateTimeFormat, SlashAndColonBecomeTheSeparators) {
    const double serial = at(kMarch15, 9, 30);
    // In the format, '/' becomes the date separator and ':' the time separator.
    EXPECT_EQ(formatDateTime("dd/mm/yyyy hh:nn", serial, '.', '.'), "15.03.2023 09.30");
    EXPECT_EQ(formatDateTime("dd/mm/yyyy hh:nn", serial, '-', ':'), "15-03-2023 09:30");
    EXPECT_EQ(formatDateTime("'a/b:c'", serial, '-', '.'), "a/b:c");  // not inside quotes
    ScopedDateSeparators separators('.', '-');
    // The two-argument overload takes the system separators set by the scoped object: '.' for the
    // date and '-' for the time.
    EXPECT_EQ(formatDateTime("dd/mm hh:nn", serial), "15.03 09-30");
}

TEST(DateTimeFormat, NegativeSerialsCountBackWithAPositiveTime) {
    EXPECT_EQ(formatDateTime("dd/mm/yyyy hh:nn", -1.25, '/', ':'), "29/12/1899 06:00");
    EXPECT_EQ(formatDateTime("dd/mm/yyyy", -693593, '/', ':'), "01/01/0001");
}

TEST(DateTimeFormat, HostileSerialsPrintAsNumbers) {
    // Values that are no date print as uppercase number text instead of going through the format.
    EXPECT_EQ(formatDateTime("hh:nn", kNaN, '/', ':'), "NAN");
    EXPECT_EQ(formatDateTime("hh:nn", kInfinity, '/', ':'), "INF");
    EXPECT_EQ(formatDateTime("hh:nn", -kInfinity, '/', ':'), "-INF");
    EXPECT_EQ(formatDateTime("dd/mm/yyyy", 1e300, '/', ':'), "1E300");
    EXPECT_EQ(formatDateTime("dd/mm/yyyy", 2958466, '/', ':'), "2958466");
}

TEST(DateTimeFormat, LongFormatsStayLinear) {
    // Nested formats expand one level only: many of them cannot blow up.
    const std::string format(10000, 'c');
    const std::string text = formatDateTime(format, kMarch15, '/', ':');
    // The ten characters are "15/03/2023": the serial is at midnight, so "c" prints no time.
    EXPECT_EQ(text.size(), 10u);  // one run of "c" is one specifier
    const std::string mixed = std::string(5000, 'x') + "dddddd";
    // 23 is the length of "Wednesday 15 March 2023", the long date added after the 5000 literal
    // characters.
    EXPECT_EQ(formatDateTime(mixed, kMarch15, '/', ':').size(), 5000u + 23u);
}

TEST(DurationFormat, CountsElapsedHoursWithASign) {
    struct Case {
        const char* format;
        double seconds;
        const char* expected;
    };
    // Hours are not wrapped at 24, and a negative duration gets a leading sign. For "dd hh:nn",
    // 90000 s is 1.0417 days, which is serial 1 (31 December) at 01:00.
    const Case cases[] = {
        {"h:mm:ss", 3725, "1:02:05"},
        {"h:mm", 5400, "1:30"},
        {"hh:nn", 90000, "25:00"},                 // beyond a day the hours go on
        {"hh:nn:ss", 360000, "100:00:00"},
        {"h:nn:ss", -3725, "-1:02:05"},
        {"hh:nn:ss.zzz", 0.4, "00:00:00.400"},
        {"hh:nn:ss:zzz", 1.0006, "00:00:01:001"},  // milliseconds rounded
        {"h:nn:ss", -0.0001, "0:00:00"},           // rounds to zero: no sign
        {"nn:ss", 3725, "02:05"},
        {"dd hh:nn", 90000, "31 01:00"},           // with a date: a serial of seconds / 86400
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.seconds));
        EXPECT_EQ(formatDuration(c.format, c.seconds, '/', ':'), c.expected);
    }
    EXPECT_EQ(formatDuration("hh:nn", kNaN, '/', ':'), "NAN");
    EXPECT_EQ(formatDuration("hh:nn", 1e300, '/', ':'), "1E300");
    // 2.5e11 s is 69444444.44 hours; the 0.44 hour is 26.7 minutes, and the minutes are truncated
    // to 26.
    EXPECT_EQ(formatDuration("hh:nn", 2.5e11, '/', ':'), "69444444:26");
}

TEST(DateTimeParse, ReadsDayMonthYearAndATime) {
    struct Case {
        const char* text;
        double expected;
    };
    // 2024 is the current year passed to the parser, so a date without a year gets 2024.
    const double y2024March15 = *encodeDate(2024, 3, 15);
    const Case cases[] = {
        {"15/03/2023", kMarch15},
        {" 15 / 3 / 2023 ", kMarch15},
        {"15/03/2023 12:00", at(kMarch15, 12, 0)},
        {"15/03/2023 12:00:30", at(kMarch15, 12, 0, 30)},
        {"15/03/2023 12:00:30.5", at(kMarch15, 12, 0, 30, 500)},
        {"15/03/2023 12:00:30.025", at(kMarch15, 12, 0, 30, 25)},
        {"15/03/2023 7", at(kMarch15, 7, 0)},
        {"15/03/2023 1:05 PM", at(kMarch15, 13, 5)},
        {"15/03/2023 12 am", kMarch15},
        {"15/03/2023 PM 12:00", at(kMarch15, 12, 0)},
        {"15/3", y2024March15},                        // the current year
        {"15/03/23", kMarch15},
        {"15/03/74", *encodeDate(1974, 3, 15)},        // 50 years back at most
        {"15/03/73", *encodeDate(2073, 3, 15)},
        {"01/01/1899 06:00", *encodeDate(1899, 1, 1) - 0.25},  // before 1899: the time counts back
        {"12:30", at(0, 12, 30)},                      // a time alone
        {"15", at(0, 15, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // With current year 2024, two-digit years reach at most 50 years back: 74 gives 1974 and
        // 73 gives 2073. Before 1899 the serial is negative and the time is taken off it, so 06:00
        // on 1 January 1899 is that date minus 0.25.
        const std::optional<double> value = parseDateTime(c.text, '/', ':', '.', 2024);
        ASSERT_TRUE(value.has_value());
        EXPECT_NEAR(*value, c.expected, 1e-9);
    }
}

TEST(DateTimeParse, RejectsWhatIsNoDateTime) {
    // Refused: a '-' where '/' is expected, trailing text, hours or minutes out of range, a 13
    // with PM, four fraction digits, a trailing time separator, and a decimal number that is not a
    // date.
    const char* texts[] = {
        "",
        "/",
        "15/",
        "15/03/",
        "31/02/2023",
        "15/13/2023",
        "15-03-2023",
        "15/03/2023x",
        "15/03/2023 25:00",
        "15/03/2023 12:60",
        "15/03/2023 12:00:60",
        "15/03/2023 13:00 PM",
        "15/03/2023 12:00:00.1234",
        "15/03/2023 12:",
        "99999/1/2023",
        "15/03/2023 12:00 x",
        "3,14",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseDateTime(text, '/', ':', '.', 2024).has_value());
    }
}

TEST(DateTimeParse, UsesTheSystemSeparators) {
    ScopedDateSeparators separators('.', ':');
    ScopedDecimalSeparator comma(',');
    // Without explicit arguments, the parser uses the system date, time and decimal separators.
    EXPECT_EQ(parseDateTime("15.03.2023"), kMarch15);
    EXPECT_NEAR(*parseDateTime("15.03.2023 12:00:01,5"), at(kMarch15, 12, 0, 1, 500), 1e-9);
    // A '/' is refused while the system date separator is '.'.
    EXPECT_FALSE(parseDateTime("15/03/2023").has_value());
}

TEST(DateTimeParse, FormatsBackToTheSameText) {
    // The texts cover a leap day, both ends of the range, one second after serial 0 and a date
    // before 1899.
    const char* texts[] = {"29/02/2000 23:59:59", "01/01/0001 00:00:00", "31/12/9999 12:34:56",
                           "30/12/1899 00:00:01", "01/06/1850 18:30:00"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const std::optional<double> serial = parseDateTime(text, '/', ':', '.', 2024);
        ASSERT_TRUE(serial.has_value());
        EXPECT_EQ(formatDateTime("dd/mm/yyyy hh:nn:ss", *serial, '/', ':'), text);
    }
}

} // namespace
} // namespace kvx::base
