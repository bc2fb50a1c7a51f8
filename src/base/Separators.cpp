/*
 * Keeps the process-wide decimal, date and time separators in file-local variables behind getters
 * and setters. initSeparatorsFromLocale fills them once from the user's locale, and
 * ScopedDecimalSeparator swaps both decimal separators for one scope.
 */
#include "base/Separators.h"

#include <clocale>
#include <cstring>
#include <string>
#include <langinfo.h>

namespace kvx::base {

namespace {
char g_systemDecimal = '.';
char g_fileDecimal = '.';
char g_dateSeparator = '/';
char g_timeSeparator = ':';
} // namespace

char systemDecimalSeparator() { return g_systemDecimal; }
void setSystemDecimalSeparator(char separator) { g_systemDecimal = separator; }
char fileDecimalSeparator() { return g_fileDecimal; }
void setFileDecimalSeparator(char separator) { g_fileDecimal = separator; }
char systemDateSeparator() { return g_dateSeparator; }
void setSystemDateSeparator(char separator) { g_dateSeparator = separator; }
char systemTimeSeparator() { return g_timeSeparator; }
void setSystemTimeSeparator(char separator) { g_timeSeparator = separator; }

void initSeparatorsFromLocale() {
    // Ask the user's locale without leaving it active: the C library's own
    // number conversions keep working with ".".
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied because the next setlocale call may overwrite the text it returns; without a name,
    // the C locale is put back.
    const std::string saved = previous ? previous : "C";
    char decimal = '.';
    char dateSeparator = '/';
    // If the environment's locale cannot be set, the defaults above are kept; a decimal point
    // longer than one byte also keeps '.'.
    if (std::setlocale(LC_ALL, "")) {
        if (const std::lconv* conventions = std::localeconv())
            if (conventions->decimal_point && std::strlen(conventions->decimal_point) == 1)
                decimal = conventions->decimal_point[0];
        // The first non-directive punctuation of the locale's date format.
        if (const char* format = nl_langinfo(D_FMT)) {
            for (const char* c = format; *c; ++c) {
                // A directive is skipped together with the character after it, so "%d.%m.%Y" gives
                // '.' and "%m/%d/%y" gives '/'; a format with none of the three keeps '/'.
                if (*c == '%') {
                    if (c[1])
                        ++c;
                    continue;
                }
                if (*c == '/' || *c == '.' || *c == '-') {
                    dateSeparator = *c;
                    break;
                }
            }
        }
    }
    std::setlocale(LC_ALL, saved.c_str());
    g_systemDecimal = decimal;
    g_fileDecimal = decimal;
    g_dateSeparator = dateSeparator;
    g_timeSeparator = ':';
}

// Both decimal separators are saved before both are set, so nested objects restore them in reverse
// order of destruction.
ScopedDecimalSeparator::ScopedDecimalSeparator(char separator)
    : m_previousSystem(g_systemDecimal), m_previousFile(g_fileDecimal) {
    g_systemDecimal = separator;
    g_fileDecimal = separator;
}

ScopedDecimalSeparator::~ScopedDecimalSeparator() {
    g_systemDecimal = m_previousSystem;
    g_fileDecimal = m_previousFile;
}

} // namespace kvx::base
