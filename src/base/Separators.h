#pragma once

namespace kvx::base {

// The process-wide separators that number and date texts use.
// The system decimal separator comes from the user's locale (LC_NUMERIC) and
// can be overridden for the process (the --decimal-separator option, tests).
// FileDecimalSeparator records which separator stored value texts use when
// it differs from the system's; start-up sets it to the system separator.

char systemDecimalSeparator();
void setSystemDecimalSeparator(char separator);

char fileDecimalSeparator();
void setFileDecimalSeparator(char separator);

// Separators of the short date ("/" in date formats) and of times (":").
char systemDateSeparator();
void setSystemDateSeparator(char separator);
char systemTimeSeparator();
void setSystemTimeSeparator(char separator);

// Reads the decimal separator from the user's locale, sets the system and
// the file separator to it, and the date and time separators to "/" and ":"
// unless the locale's date format uses another date separator.
void initSeparatorsFromLocale();

// Sets the system decimal separator for the lifetime of the object and puts
// the previous separators back afterwards (tests run under both separators).
class ScopedDecimalSeparator {
public:
    explicit ScopedDecimalSeparator(char separator);
    ~ScopedDecimalSeparator();
    ScopedDecimalSeparator(const ScopedDecimalSeparator&) = delete;
    ScopedDecimalSeparator& operator=(const ScopedDecimalSeparator&) = delete;

private:
    char m_previousSystem;
    char m_previousFile;
};

} // namespace kvx::base
