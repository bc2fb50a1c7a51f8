#pragma once

#include <string>
#include <string_view>

namespace kvx::base {

// Texts inside the system are 8-bit Windows-1252, as test files and stored
// documents hold them. These convert at the edges (terminal, file names).
std::string cp1252ToUtf8(std::string_view text);
// Characters that Windows-1252 cannot hold become "?".
std::string utf8ToCp1252(std::string_view text);
// Appends one code point (up to U+10FFFF) in UTF-8.
void appendUtf8(std::string& out, char32_t codePoint);

// The bytes a UTF-8 file may start with to say it is UTF-8.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
// The text without a UTF-8 byte-order mark at its start.
std::string_view withoutUtf8ByteOrderMark(std::string_view text);

// What a run of bytes is as UTF-8: plain ASCII, valid UTF-8 with at least
// one multi-byte sequence, or not UTF-8 (a stray byte above 127, an overlong
// or cut sequence, a surrogate, a code point above U+10FFFF).
enum class Utf8Content { Ascii, MultiByte, Invalid };
Utf8Content classifyUtf8(std::string_view bytes);

} // namespace kvx::base
