#pragma once

#include <cstdint>
#include <string_view>

namespace kvx::pageframework {

// The one-byte tag in front of every value of an object record.
enum class ValueTag : std::uint8_t {
    EndOfList = 0,
    List = 1,
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    Extended = 5,
    String = 6,
    Ident = 7,
    False = 8,
    True = 9,
    Binary = 10,
    Set = 11,
    LongString = 12,
    Nil = 13,
    Collection = 14,
    Single = 15,
    Currency = 16,
    Date = 17,
    WideString = 18,
    Int64 = 19,
    Utf8String = 20,
};

// The highest tag value a record may hold; any byte above it is not a tag.
inline constexpr std::uint8_t kLastValueTag = 20;

// The tag's name as the record dump shows it ("Int8", "Utf8String"), or an
// empty view for a byte that is no tag.
std::string_view valueTagName(std::uint8_t tag);

} // namespace kvx::pageframework
