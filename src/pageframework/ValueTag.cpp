/*
 * Maps a tag byte to its name for the record dump.
 */
#include "pageframework/ValueTag.h"

#include <array>

namespace kvx::pageframework {

std::string_view valueTagName(std::uint8_t tag) {
    static constexpr std::array<std::string_view, kLastValueTag + 1> kNames = {
        "EndOfList", "List",     "Int8",       "Int16", "Int32",      "Extended",   "String",
        "Ident",     "False",    "True",       "Binary", "Set",       "LongString", "Nil",
        "Collection", "Single",  "Currency",   "Date",  "WideString", "Int64",      "Utf8String"};
    // Names are indexed by tag value, so their order must follow ValueTag; bytes above 20 give an
    // empty view.
    return tag <= kLastValueTag ? kNames[tag] : std::string_view();
}

} // namespace kvx::pageframework
