/*
 * Converts between date-time serials, calendar fields and text. serialToMs rounds a serial to
 * whole milliseconds, and partsOfMs splits it into a signed day and a time of day. civilFromDays
 * then turns the day into year, month and day after moving its origin to 1 January 1970. Formatter
 * walks a format string over those fields and expands the nested short and long formats;
 * formatDuration runs it a second time with elapsed hours when no date was printed. Parsing goes
 * the other way: Scanner feeds scanDate and scanTime, and encodeDate and encodeTime turn their
 * fields back into a serial.
 */
#include "base/DateTimeFormat.h"

#include "base/NumberText.h"
#include "base/Separators.h"

#include <cmath>
#include <ctime>

namespace kvx::base {

namespace {

constexpr std::int64_t kMsPerDay = 86400000;
constexpr std::int64_t kMsPerHour = 3600000;
// Serial days of 1 January 0001 and 31 December 9999.
constexpr std::int64_t kFirstDay = -693593;
constexpr std::int64_t kLastDay = 2958465;
// Serial day of 1 January 1970, the origin of the civil-day arithmetic below.
constexpr std::int64_t kUnixEpochDay = 25569;

const char* const kShortMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonthNames[] = {"January", "February", "March",     "April",
                                       "May",     "June",     "July",      "August",
                                       "September", "October", "November", "December"};
const char* const kShortDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kLongDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};

// The system's short and long formats, used by ddddd, dddddd, t, tt and c.
constexpr std::string_view kShortDateFormat = "dd/mm/yyyy";
constexpr std::string_view kLongDateFormat = "dddd d mmmm yyyy";
constexpr std::string_view kShortTimeFormat = "hh:nn";
constexpr std::string_view kLongTimeFormat = "hh:nn:ss";

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 1 January 1970 of a proleptic Gregorian date, and back.
std::int64_t daysFromCivil(std::int64_t year, int month, int day) {
    // Years are counted from March so that the leap day comes last; era is the 400-year cycle of
    // 146097 days, and 719468 moves the origin from 1 March of year 0 to 1970. For 1 January 1970:
    // year becomes 1969, era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080, and 4 * 146097 +
    // 135080 - 719468 = 0.
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void civilFromDays(std::int64_t days, int& year, int& month, int& day) {
    // The inverse of daysFromCivil, with monthIndex 0 for March to 11 for February; the days -
    // 146096 step makes the division round down for negative counts. For day 0: days 719468, era
    // 4, dayOfEra 135080, yearOfEra 369, dayOfYear 306, monthIndex 10, giving 1 January 1970.
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

// Splits a day number and a time of day in milliseconds.
DateTimeParts partsOf(std::int64_t serialDay, std::int64_t timeMs) {
    DateTimeParts parts;
    civilFromDays(serialDay - kUnixEpochDay, parts.year, parts.month, parts.day);
    // 1 January 1970 was a Thursday (5 when Sunday is 1).
    const std::int64_t weekday = ((serialDay - kUnixEpochDay + 4) % 7 + 7) % 7;
    // The double modulo keeps days before 1970 in 0 to 6: serial day 25564 is -5 from the epoch,
    // ((-1) % 7 + 7) % 7 = 6, so dayOfWeek is 7, Saturday 27 December 1969.
    parts.dayOfWeek = static_cast<int>(weekday) + 1;
    // timeMs lies between 0 and one day less 1 ms, so hour stays 0 to 23.
    parts.hour = static_cast<int>(timeMs / kMsPerHour);
    parts.minute = static_cast<int>(timeMs / 60000 % 60);
    parts.second = static_cast<int>(timeMs / 1000 % 60);
    parts.millisecond = static_cast<int>(timeMs % 1000);
    return parts;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool startsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
    // With at no greater than text.size(), as at each call here, the length test keeps every
    // text[at + k] in range.
    if (text.size() - at < prefix.size())
        return false;
    for (std::size_t k = 0; k < prefix.size(); ++k)
        if (upper(text[at + k]) != upper(prefix[k]))
            return false;
    return true;
}

// Expands one format over fixed date-time fields. Nested formats (ddddd, c,
// t) expand one level deep only, so no format can recurse.
class Formatter {
public:
    // Only a reference to parts is kept, so they must outlive the Formatter; each caller here
    // passes a local.
    Formatter(const DateTimeParts& parts, char dateSeparator, char timeSeparator,
              std::int64_t elapsedHours)
        : m_parts(parts), m_dateSeparator(dateSeparator), m_timeSeparator(timeSeparator),
          m_elapsedHours(elapsedHours) {}

    std::string run(std::string_view format) {
        // run moves the text out, so one Formatter serves one run; an empty format prints the same
        // as "c".
        append(format.empty() ? std::string_view("c") : format, 0);
        return std::move(m_text);
    }

    // Whether the format printed a year, month or day (durations need to know).
    bool usedDate() const { return m_usedDate; }

private:
    void appendNumber(std::int64_t number, std::size_t minDigits) {
        std::string digits = std::to_string(number);
        // Pads with zeros but never cuts: month 3 with "mm" gives "03", and 100 elapsed hours with
        // "hh" give "100".
        if (digits.size() < minDigits)
            m_text.append(minDigits - digits.size(), '0');
        m_text += digits;
    }

    // Whether an am/pm marker follows before the next hour specifier.
    static bool twelveHourClockAhead(std::string_view format, std::size_t from) {
        bool quoted = false;
        // Quotes of either kind toggle a skipped region, the next unquoted h ends the search, and
        // the first unquoted a decides: "hh:nn am/pm" uses the 12-hour clock, while "hh 'am'" and
        // "hh at" do not.
        for (std::size_t p = from; p < format.size(); ++p) {
            const char c = format[p];
            if (c == '\'' || c == '"')
                quoted = !quoted;
            else if (quoted)
                continue;
            else if (c == 'h' || c == 'H')
                return false;
            else if (c == 'a' || c == 'A')
                return startsWithNoCase(format, p, "AM/PM") || startsWithNoCase(format, p, "A/P") ||
                       startsWithNoCase(format, p, "AMPM");
        }
        return false;
    }

    void append(std::string_view format, int level) {
        if (level >= 2)
            return;
        std::size_t i = 0;
        char lastToken = ' ';
        while (i < format.size()) {
            const char starter = format[i];
            ++i;
            char token = upper(starter);
            if (token >= 'A' && token <= 'Z') {
                // Only letters update lastToken, so in "hh:mm" the colon leaves H in place and mm
                // shows minutes, while in "h d m" the d resets it and m shows the month.
                if (token == 'M' && lastToken == 'H')
                    token = 'N';
                lastToken = token;
            }
            // Length of the run of the same character that starts here.
            auto count = [&]() {
                std::size_t n = 1;
                // The run compares the raw character, so "Mm" is two single-letter runs, each
                // printing the month without padding.
                while (i < format.size() && format[i] == starter) {
                    ++i;
                    ++n;
                }
                return n;
            };
            switch (token) {
            case 'Y': {
                m_usedDate = true;
                const std::size_t n = count();
                // Two letters or fewer give the last two digits (2024 with "yy" is "24"); three or
                // more give at least four digits.
                if (n <= 2)
                    appendNumber(m_parts.year % 100, 2);
                else
                    appendNumber(m_parts.year, 4);
                break;
            }
            case 'M': {
                m_usedDate = true;
                const std::size_t n = count();
                if (n <= 2)
                    appendNumber(m_parts.month, n);
                else if (n == 3)
                    m_text += kShortMonthNames[m_parts.month - 1];
                else
                    m_text += kLongMonthNames[m_parts.month - 1];
                break;
            }
            case 'D': {
                m_usedDate = true;
                const std::size_t n = count();
                // Five letters expand the short date and six or more the long date, one level
                // down.
                if (n <= 2)
                    appendNumber(m_parts.day, n);
                else if (n == 3)
                    m_text += kShortDayNames[m_parts.dayOfWeek - 1];
                else if (n == 4)
                    m_text += kLongDayNames[m_parts.dayOfWeek - 1];
                else if (n == 5)
                    append(kShortDateFormat, level + 1);
                else
                    append(kLongDateFormat, level + 1);
                break;
            }
            case 'H': {
                const std::size_t n = count();
                // Durations pass elapsed hours, which replace the hour of the day and skip the
                // 12-hour conversion.
                if (m_elapsedHours >= 0) {
                    appendNumber(m_elapsedHours, n > 2 ? 2 : n);
                    break;
                }
                int hour = m_parts.hour;
                // With a marker ahead, hour 0 becomes 12 and 13 to 23 become 1 to 11; 12 stays 12.
                if (twelveHourClockAhead(format, i)) {
                    if (hour == 0)
                        hour = 12;
                    else if (hour > 12)
                        hour -= 12;
                }
                appendNumber(hour, n > 2 ? 2 : n);
                break;
            }
            case 'N': {
                const std::size_t n = count();
                appendNumber(m_parts.minute, n > 2 ? 2 : n);
                break;
            }
            case 'S': {
                const std::size_t n = count();
                appendNumber(m_parts.second, n > 2 ? 2 : n);
                break;
            }
            case 'Z': {
                const std::size_t n = count();
                appendNumber(m_parts.millisecond, n > 3 ? 3 : n);
                break;
            }
            case 'T':
                append(count() == 1 ? kShortTimeFormat : kLongTimeFormat, level + 1);
                break;
            case 'C':
                count();
                m_usedDate = true;
                append(kShortDateFormat, level + 1);
                // The time follows only when hour, minute or second is nonzero, so midnight prints
                // the date alone even when milliseconds are set.
                if (m_parts.hour != 0 || m_parts.minute != 0 || m_parts.second != 0) {
                    m_text += ' ';
                    append(kLongTimeFormat, level + 1);
                }
                break;
            case 'A': {
                const std::size_t at = i - 1;
                const bool afternoon = m_parts.hour >= 12;
                if (startsWithNoCase(format, at, "AM/PM")) {
                    // Copies the format's own two letters, so "am/pm" prints "pm" and "AM/PM"
                    // prints "PM" from hour 12 on; A/P copies one letter the same way, while AMPM
                    // always prints upper case.
                    m_text.append(format.substr(at + (afternoon ? 3 : 0), 2));
                    i = at + 5;
                } else if (startsWithNoCase(format, at, "A/P")) {
                    m_text += format[at + (afternoon ? 2 : 0)];
                    i = at + 3;
                } else if (startsWithNoCase(format, at, "AMPM")) {
                    m_text += afternoon ? "PM" : "AM";
                    i = at + 4;
                } else {
                    // An a that starts no marker is copied as it stands.
                    m_text += starter;
                }
                break;
            }
            case '/':
                // A separator of 0 prints nothing in its place.
                if (m_dateSeparator != 0)
                    m_text += m_dateSeparator;
                break;
            case ':':
                if (m_timeSeparator != 0)
                    m_text += m_timeSeparator;
                break;
            case '\'':
            case '"': {
                // Text up to the next quote of the same kind is copied without either quote; an
                // unclosed quote copies the rest of the format.
                const std::size_t close = format.find(starter, i);
                const std::size_t end = close == std::string_view::npos ? format.size() : close;
                m_text.append(format.substr(i, end - i));
                i = close == std::string_view::npos ? format.size() : close + 1;
                break;
            }
            default:
                // Any other character is copied, including letters that are no specifier; those
                // letters still reset lastToken.
                m_text += starter;
                break;
            }
        }
    }

    const DateTimeParts& m_parts;
    char m_dateSeparator;
    char m_timeSeparator;
    std::int64_t m_elapsedHours;  // -1: hours of the day
    // Set by y, m, d and c runs, also inside nested formats; an m turned into minutes does not set
    // it.
    bool m_usedDate = false;
    std::string m_text;
};

// Rounds a serial to whole milliseconds; nothing when it is not a valid date.
std::optional<std::int64_t> serialToMs(double serial) {
    // The bound is checked before multiplying so that serial * kMsPerDay stays well inside int64;
    // the day test below then applies the exact range.
    if (!std::isfinite(serial) || std::fabs(serial) > static_cast<double>(kLastDay + 2))
        return std::nullopt;
    const auto ms = static_cast<std::int64_t>(std::nearbyint(serial * static_cast<double>(kMsPerDay)));
    const std::int64_t day = ms / kMsPerDay;  // toward zero: the time is kept positive below
    if (day < kFirstDay || day > kLastDay)
        return std::nullopt;
    return ms;
}

DateTimeParts partsOfMs(std::int64_t ms) {
    const std::int64_t day = ms / kMsPerDay;
    // The day is truncated toward zero and the time taken from the absolute value: -1.25 gives ms
    // -108000000, day -1 and time 21600000, that is 29 December 1899 at 06:00.
    const std::int64_t time = (ms < 0 ? -ms : ms) % kMsPerDay;
    return partsOf(day, time);
}

int currentYearOfClock() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // If localtime_r fails, 2000 is used as the current year.
    if (!localtime_r(&now, &local))
        return 2000;
    return local.tm_year + 1900;
}

// A cursor over a date-time text with the classic scanning steps.
class Scanner {
public:
    explicit Scanner(std::string_view text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    std::size_t position() const { return m_pos; }
    void reset(std::size_t position) { m_pos = position; }

    void skipBlanks() {
        while (m_pos < m_text.size() && m_text[m_pos] == ' ')
            ++m_pos;
    }

    // Up to four digits after optional blanks.
    bool number(int& value, int& digits) {
        skipBlanks();
        value = 0;
        digits = 0;
        // Reading stops once the value reaches 1000, so "20245" takes 2024 and leaves 5 for the
        // next step; leading zeros are read and counted, which is how "05" counts as a two-digit
        // year.
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9' && value < 1000) {
            value = value * 10 + (m_text[m_pos] - '0');
            ++digits;
            ++m_pos;
        }
        return digits > 0;
    }

    bool character(char c) {
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    bool word(std::string_view w) {
        skipBlanks();
        if (startsWithNoCase(m_text, m_pos, w)) {
            m_pos += w.size();
            return true;
        }
        return false;
    }

    // A fraction of a second: one to three digits read as tenths, hundredths
    // or thousandths.
    bool milliseconds(int& value) {
        int digits = 0;
        value = 0;
        // No blanks are skipped here, a fourth digit fails the read, and short fractions are
        // scaled: "5" is 500 ms and "05" is 50 ms.
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
            if (++digits > 3)
                return false;
            value = value * 10 + (m_text[m_pos] - '0');
            ++m_pos;
        }
        if (digits == 0)
            return false;
        for (; digits < 3; ++digits)
            value *= 10;
        return true;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

std::optional<double> scanDate(Scanner& in, char dateSeparator, int currentYear) {
    int day, month, year, digits, yearDigits = 4;
    // Day, separator and month are required; a text without them fails here, and parseDateTime
    // then tries it as a time alone.
    if (!in.number(day, digits) || !in.character(dateSeparator) || !in.number(month, digits))
        return std::nullopt;
    if (in.character(dateSeparator)) {
        if (!in.number(year, yearDigits))
            return std::nullopt;
        // With current year 2024 the pivot is 1974: 30 becomes 1930 and, being below the pivot,
        // 2030, while 80 becomes 1980, so two-digit years cover 1974 to 2073.
        if (yearDigits <= 2) {
            // Two-digit years fall within 50 years before and 49 after today.
            const int pivot = currentYear - 50;
            year += pivot / 100 * 100;
            if (year < pivot)
                year += 100;
        }
    } else {
        year = currentYear;
    }
    return encodeDate(year, month, day);
}

std::optional<double> scanTime(Scanner& in, char timeSeparator, char decimalSeparator) {
    int baseHour = -1;
    if (in.word("AM"))
        baseHour = 0;
    else if (in.word("PM"))
        baseHour = 12;
    int hour, digits, minute = 0, second = 0, millisecond = 0;
    if (!in.number(hour, digits))
        return std::nullopt;
    if (in.character(timeSeparator)) {
        if (!in.number(minute, digits))
            return std::nullopt;
        if (in.character(timeSeparator)) {
            if (!in.number(second, digits))
                return std::nullopt;
            // A fraction is accepted only after seconds, and a decimal separator without digits
            // fails.
            if (in.character(decimalSeparator) && !in.milliseconds(millisecond))
                return std::nullopt;
        }
    }
    // A marker is looked for after the time only when none came before it.
    if (baseHour < 0) {
        if (in.word("AM"))
            baseHour = 0;
        else if (in.word("PM"))
            baseHour = 12;
    }
    if (baseHour >= 0) {
        // With a marker the hour must be 1 to 12: 12 AM is 0, 12 PM is 12 and 1 PM is 13.
        if (hour == 0 || hour > 12)
            return std::nullopt;
        if (hour == 12)
            hour = 0;
        hour += baseHour;
    }
    // Trailing blanks are consumed so that the callers' atEnd() test accepts them.
    in.skipBlanks();
    return encodeTime(hour, minute, second, millisecond);
}

} // namespace

std::optional<DateTimeParts> decodeDateTime(double serial) {
    const std::optional<std::int64_t> ms = serialToMs(serial);
    if (!ms)
        return std::nullopt;
    return partsOfMs(*ms);
}

std::optional<double> encodeDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return std::nullopt;
    // 1 January 1970 gives 0 + 25569, and 30 December 1899 gives -25569 + 25569 = 0, the serial
    // origin.
    return static_cast<double>(daysFromCivil(year, month, day) + kUnixEpochDay);
}

std::optional<double> encodeTime(int hour, int minute, int second, int millisecond) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        millisecond < 0 || millisecond > 999)
        return std::nullopt;
    // 18:00 is 64800000 ms, 0.75 of a day.
    const std::int64_t ms = hour * kMsPerHour + minute * 60000 + second * 1000 + millisecond;
    return static_cast<double>(ms) / static_cast<double>(kMsPerDay);
}

std::string formatDateTime(std::string_view format, double serial, char dateSeparator,
                           char timeSeparator) {
    const std::optional<std::int64_t> ms = serialToMs(serial);
    if (!ms)
        return formatGeneral(serial);
    const DateTimeParts parts = partsOfMs(*ms);
    return Formatter(parts, dateSeparator, timeSeparator, -1).run(format);
}

std::string formatDateTime(std::string_view format, double serial) {
    return formatDateTime(format, serial, systemDateSeparator(), systemTimeSeparator());
}

std::string formatDuration(std::string_view format, double seconds, char dateSeparator,
                           char timeSeparator) {
    const double serial = seconds / 86400.0;
    // The duration must also decode as a serial, so NaN or more than kLastDay + 2 days prints as a
    // general number.
    const std::optional<std::int64_t> ms = serialToMs(serial);
    if (!ms)
        return formatGeneral(seconds);
    const DateTimeParts asSerial = partsOfMs(*ms);
    Formatter dated(asSerial, dateSeparator, timeSeparator, -1);
    std::string text = dated.run(format);
    // The first run only shows whether the format prints date fields; if it does, the serial text
    // is the answer.
    if (dated.usedDate())
        return text;

    // A pure time format counts the hours from zero and shows the sign.
    const auto totalMs = static_cast<std::int64_t>(std::nearbyint(std::fabs(seconds) * 1000.0));
    // For 90000 s: totalMs 90000000, time of day 3600000 (01:00:00) and 25 elapsed hours, so
    // "hh:nn" prints 25:00.
    const DateTimeParts elapsed = partsOf(0, totalMs % kMsPerDay);
    text = Formatter(elapsed, dateSeparator, timeSeparator, totalMs / kMsPerHour).run(format);
    // A duration that rounds to zero milliseconds gets no sign, so -0.0004 s prints without a
    // minus.
    if (seconds < 0 && totalMs != 0)
        text.insert(text.begin(), '-');
    return text;
}

std::string formatDuration(std::string_view format, double seconds) {
    return formatDuration(format, seconds, systemDateSeparator(), systemTimeSeparator());
}

std::optional<double> parseDateTime(std::string_view text, char dateSeparator, char timeSeparator,
                                    char decimalSeparator, int currentYear) {
    Scanner in(text);
    std::optional<double> date = scanDate(in, dateSeparator, currentYear);
    if (date) {
        in.skipBlanks();
        double time = 0;
        bool ok = true;
        if (!in.atEnd()) {
            const std::optional<double> scanned = scanTime(in, timeSeparator, decimalSeparator);
            ok = scanned && in.atEnd();
            if (ok)
                time = *scanned;
        }
        // The time is subtracted from a negative date so that its fraction still reads as the time
        // of that day: 29/12/1899 06:00 is -1 - 0.25 = -1.25.
        if (ok)
            return *date >= 0 ? *date + time : *date - time;
    }
    // A text without a date may be a time alone.
    Scanner timeOnly(text);
    // A failed date, or a date followed by something that is not a time, restarts from the
    // beginning as a time alone: "14:30" fails at the missing date separator and is read here.
    const std::optional<double> time = scanTime(timeOnly, timeSeparator, decimalSeparator);
    if (time && timeOnly.atEnd())
        return time;
    return std::nullopt;
}

std::optional<double> parseDateTime(std::string_view text) {
    return parseDateTime(text, systemDateSeparator(), systemTimeSeparator(), systemDecimalSeparator(),
                         currentYearOfClock());
}

} // namespace kvx::base
