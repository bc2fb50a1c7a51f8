/*
 * Converts between the Windows-1252 bytes the system holds and UTF-8, strips a UTF-8 byte-order
 * mark, and sorts byte runs into ASCII, valid UTF-8 or not UTF-8. Both conversions share one table
 * of code points for the bytes 0x80 to 0x9F. codePointOf reads that table forward and utf8ToCp1252
 * searches it backward. appendUtf8 is the one UTF-8 encoder that cp1252ToUtf8 uses.
 */
#include "base/TextEncoding.h"

#include <cstdint>
#include <cstring>

namespace kvx::base {

namespace {

// Code points of the bytes 0x80 to 0x9F; 0 where Windows-1252 has no character
// (those bytes map to the C1 control of the same number).
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Bytes below 0x80 and from 0xA0 up equal their code point; a byte from 0x80 to 0x9F takes the
// table's entry unless that entry is 0.
char32_t codePointOf(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0 && kHighControls[byte - 0x80] != 0)
        return kHighControls[byte - 0x80];
    return byte;
}


} // namespace

// The shortest form is chosen by range: U+00E9 is below 0x800, so 0xC0 | (0xE9 >> 6) gives 0xC3
// and 0x80 | (0xE9 & 0x3F) gives 0xA9.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string_view withoutUtf8ByteOrderMark(std::string_view text) {
    if (text.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark)
        text.remove_prefix(kUtf8ByteOrderMark.size());
    return text;
}

Utf8Content classifyUtf8(std::string_view bytes) {
    const char* p = bytes.data();
    const std::size_t n = bytes.size();
    // Test files are mostly ASCII: look for the first high byte eight bytes at a time.
    std::size_t i = 0;
    // Each step ORs four 8-byte words read with memcpy, which needs no alignment, and tests the
    // high bit of all 32 bytes at once; the byte loop after it finds the exact first high byte.
    for (; i + 32 <= n; i += 32) {
        std::uint64_t words[4];
        std::memcpy(words, p + i, sizeof words);
        if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ULL) != 0)
            break;
    }
    while (i < n && static_cast<unsigned char>(p[i]) < 0x80)
        ++i;
    if (i == n)
        return Utf8Content::Ascii;
    while (i < n) {
        const auto lead = static_cast<unsigned char>(p[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        // The allowed range of the second byte keeps out overlong forms,
        // surrogates and code points above U+10FFFF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // E0 80 80 is refused here, because its second byte is below 0xA0 and it would encode
            // a code point below 0x800.
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            // Continuation bytes 0x80 to 0xBF used as a lead, 0xC0 and 0xC1 (overlong two-byte
            // forms) and 0xF5 upward all land here.
            return Utf8Content::Invalid;
        }
        if (n - i < length)
            return Utf8Content::Invalid;
        const auto second = static_cast<unsigned char>(p[i + 1]);
        if (second < low || second > high)
            return Utf8Content::Invalid;
        for (std::size_t k = 2; k < length; ++k)
            if ((static_cast<unsigned char>(p[i + k]) & 0xC0) != 0x80)
                return Utf8Content::Invalid;
        i += length;
    }
    return Utf8Content::MultiByte;
}

std::string cp1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        appendUtf8(out, codePointOf(static_cast<unsigned char>(c)));
    return out;
}

std::string utf8ToCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Each sequence is decoded by the bit pattern of its lead; a byte that fits no pattern, such
    // as a stray continuation byte, becomes one '?'.
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        char32_t cp;
        std::size_t length;
        if (lead < 0x80) {
            cp = lead;
            length = 1;
        } else if ((lead & 0xE0) == 0xC0) {
            cp = lead & 0x1F;
            length = 2;
        } else if ((lead & 0xF0) == 0xE0) {
            cp = lead & 0x0F;
            length = 3;
        } else if ((lead & 0xF8) == 0xF0) {
            cp = lead & 0x07;
            length = 4;
        } else {
            out += '?';
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text gives one '?' and ends the conversion.
        if (i + length > text.size()) {
            out += '?';
            break;
        }
        bool valid = true;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                valid = false;
            cp = (cp << 6) | (next & 0x3F);
        }
        // After a bad continuation byte only the lead is skipped, so the bytes after it are read
        // again as leads of their own.
        i += valid ? length : 1;
        if (!valid) {
            out += '?';
            continue;
        }
        // The five bytes without a character map to the C1 controls of the
        // same number both ways, so they come back as they went.
        const bool unassigned = cp >= 0x80 && cp < 0xA0 && kHighControls[cp - 0x80] == 0;
        // C3 A9 decodes to (0x03 << 6) | 0x29 = 0xE9, which lies between 0xA0 and 0xFF, so it
        // becomes the byte 0xE9 unchanged.
        if (cp < 0x80 || (cp >= 0xA0 && cp < 0x100) || unassigned) {
            out += static_cast<char>(cp);
            continue;
        }
        // Other code points are looked up in the table; one found at index k becomes the byte 0x80
        // + k, and anything not found becomes '?'.
        char replacement = '?';
        for (int k = 0; k < 32; ++k)
            if (kHighControls[k] != 0 && kHighControls[k] == cp)
                replacement = static_cast<char>(0x80 + k);
        out += replacement;
    }
    return out;
}

} // namespace kvx::base
