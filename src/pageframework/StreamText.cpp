/*
 * Converts text between the system's Windows-1252 byte strings and their UTF-8 and UTF-16 forms,
 * leaving the 8-bit mapping to the base text-encoding helpers. Both UTF-16 paths go through UTF-8:
 * toUtf16 decodes the UTF-8 produced by cp1252ToUtf8, and fromUtf16 first encodes to UTF-8 and
 * then maps that to Windows-1252.
 */
#include "pageframework/StreamText.h"

#include "base/TextEncoding.h"

namespace kvx::pageframework {

using base::appendUtf8;

// Any byte with its high bit set makes the text non-ASCII.
bool StreamText::isPlainAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

std::string StreamText::toUtf8(std::string_view cp1252) {
    return base::cp1252ToUtf8(cp1252);
}

std::string StreamText::fromUtf8(std::string_view utf8) {
    return base::utf8ToCp1252(utf8);
}

std::u16string StreamText::toUtf16(std::string_view cp1252) {
    // Every Windows-1252 character is one UTF-16 code unit; decode the
    // (valid, at most three-byte) UTF-8 form.
    const std::string utf8 = base::cp1252ToUtf8(cp1252);
    std::u16string out;
    // Reserves one code unit per input byte, in line with the one-unit-per-character rule above.
    out.reserve(cp1252.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            i += 1;
        } else if ((lead & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            out += static_cast<char16_t>(((lead & 0x1F) << 6) | (utf8[i + 1] & 0x3F));
            i += 2;
        } else if (i + 2 < utf8.size()) {
            out += static_cast<char16_t>(((lead & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F));
            i += 3;
        } else {
            break;
        }
    }
    return out;
}

std::string StreamText::utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] < 0xE000) {
            // A high and low surrogate pair combine into one code point, so D83D DE00 gives
            // 0x1F600.
            const char32_t cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            appendUtf8(out, cp);
            ++i;
        } else if (unit >= 0xD800 && unit < 0xE000) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

std::string StreamText::fromUtf16(std::u16string_view utf16) {
    return base::utf8ToCp1252(utf16ToUtf8(utf16));
}

} // namespace kvx::pageframework
