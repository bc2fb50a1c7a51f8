#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvx::base {

// Date-time serials: days since 30 December 1899 as the whole part, the time
// of day as the fraction (0.5 is noon). A negative serial counts days back
// from that date, and its fraction is still the time of that day
// (-1.25 is 29 December 1899, 06:00). Valid serials cover the years 1 to 9999.

// A serial split into calendar fields, to the millisecond.
struct DateTimeParts {
    int year = 0;
    int month = 0;      // 1 to 12
    int day = 0;        // 1 to 31
    int dayOfWeek = 0;  // 1 Sunday to 7 Saturday
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// Splits a serial, rounded to the millisecond. Returns nothing for NaN,
// infinities and serials outside the years 1 to 9999.
std::optional<DateTimeParts> decodeDateTime(double serial);

// The serial of a calendar date, or nothing for an invalid date.
std::optional<double> encodeDate(int year, int month, int day);
// The fraction of a day, or nothing when a field is out of range.
std::optional<double> encodeTime(int hour, int minute, int second, int millisecond);

// Formats a serial with the classic specifiers: d dd (day), ddd dddd (English
// day names), ddddd (short date), dddddd (long date), m mm (month, or minutes
// right after an hour specifier), mmm mmmm (English month names), yy yyyy,
// h hh, n nn, s ss, z zzz (milliseconds), t tt (short and long time), c,
// am/pm a/p ampm (12-hour clock). "/" and ":" become the given separators;
// text inside '...' or "..." is copied without its quotes; any other
// character is copied. Specifiers are not case-sensitive. An empty format
// means "c".
// A serial that cannot be decoded (NaN, infinities, beyond the year 9999) is
// printed in the general number format instead, so a label shows what it got.
std::string formatDateTime(std::string_view format, double serial, char dateSeparator,
                           char timeSeparator);
// The same with the system date and time separators.
std::string formatDateTime(std::string_view format, double serial);

// Formats a duration given in seconds with a date-time format (its "[" and
// "]" already removed). When the format has no date specifier, the hour
// specifier shows the elapsed hours (90000 seconds with "hh:nn" is 25:00) and
// a negative duration gets a leading "-"; with date specifiers the value is
// printed as the serial seconds / 86400.
std::string formatDuration(std::string_view format, double seconds, char dateSeparator,
                           char timeSeparator);
std::string formatDuration(std::string_view format, double seconds);

// Reads a date and an optional time in the system's short format: day,
// month and year separated by the date separator (a missing year is the
// current year; a year of one or two digits lies within 50 years before and
// 49 after the current year), then optionally hour[:minute[:second[.fraction]]]
// with "AM"/"PM" before or after. A text without a date is read as a time
// alone. Blanks around the parts are allowed; anything else fails.
std::optional<double> parseDateTime(std::string_view text, char dateSeparator, char timeSeparator,
                                    char decimalSeparator, int currentYear);
// The same with the system separators and the current year of the clock.
std::optional<double> parseDateTime(std::string_view text);

} // namespace kvx::base
