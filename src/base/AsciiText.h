#pragma once

#include <string>
#include <string_view>

namespace kvx::base {

// Letter case of ASCII text, the way file names, extensions, keywords and
// masks are compared: only 'a'-'z' and 'A'-'Z' change, every other byte
// (Windows-1252 letters included) stays as it is, whatever the locale.

constexpr char toUpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char toLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string toUpperAscii(std::string_view text);
std::string toLowerAscii(std::string_view text);

// Whether a and b are the same text but for the letter case of ASCII letters.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// Orders texts byte by byte (unsigned) with ASCII letters folded to lower
// case, so "_" sorts before the letters; a prefix comes first.
bool lessIgnoringCase(std::string_view a, std::string_view b);

// The same as a comparison object, for ordered containers and sorts.
struct LessIgnoringCase {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return lessIgnoringCase(a, b); }
};

} // namespace kvx::base
