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

} // namespace kvx::base
