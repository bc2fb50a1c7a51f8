/*
 * Applies the single-character ASCII case mappings to whole strings, and compares texts with ASCII
 * letter case ignored.
 */
#include "base/AsciiText.h"

#include <algorithm>

namespace kvx::base {

std::string toUpperAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = toUpperAscii(c);
    return result;
}

std::string toLowerAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = toLowerAscii(c);
    return result;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The size check comes first, because std::equal reads as many of b's characters as a has and
    // would run past a shorter b.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return toLowerAscii(x) == toLowerAscii(y); });
}

bool lessIgnoringCase(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Compared as unsigned, so bytes from 0x80 up sort after every ASCII character rather than
        // before.
        return static_cast<unsigned char>(toLowerAscii(x)) < static_cast<unsigned char>(toLowerAscii(y));
    });
}

} // namespace kvx::base
