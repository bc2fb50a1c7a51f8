#pragma once

#include <string>
#include <string_view>

namespace kvx::pageframework {

// Conversions between the system's 8-bit Windows-1252 texts and the UTF-16
// and UTF-8 forms that object records may hold. Characters that
// Windows-1252 cannot hold become "?".
class StreamText {
public:
    static bool isPlainAscii(std::string_view text);
    static std::u16string toUtf16(std::string_view cp1252);
    static std::string fromUtf16(std::u16string_view utf16);
    static std::string toUtf8(std::string_view cp1252);
    static std::string fromUtf8(std::string_view utf8);
    // UTF-16 code units as UTF-8; a lone surrogate becomes U+FFFD.
    static std::string utf16ToUtf8(std::u16string_view utf16);
};

} // namespace kvx::pageframework
