#pragma once

#include <string>

namespace kvx::testdata {

// Turns a sample text of a report column into the printed value. The format
// "Stringa" keeps the text; a text with the system date separator is read as
// a date and time (0 when it is none); any other text is read as a number
// with either separator (0 when it is none). The value is then printed with
// FormatAxisValue. The result is a short string: at most 255 characters.
std::string FormatValueText(const std::string& format, const std::string& text);

} // namespace kvx::testdata
