#pragma once

#include "pageframework/ValueTag.h"

#include "base/ByteReader.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::pageframework {

// One value of an object record as it was read. Offsets are those of the
// reader the value was read from.
struct TaggedValue {
    ValueTag tag = ValueTag::EndOfList;
    // Where the tag byte is.
    std::size_t offset = 0;
    // Int8, Int16, Int32 and Int64 sign-extended; the raw little-endian bits
    // of Single, Currency and Date.
    std::int64_t integer = 0;
    // The payload after any length: the 10 bytes of an Extended, the
    // characters of String, LongString, Utf8String and Ident, the UTF-16
    // code units of a WideString (two bytes each), the bytes of a Binary.
    std::span<const std::uint8_t> payload;
    std::size_t payloadOffset = 0;
    // The member names of a Set, in file order.
    std::vector<std::string> members;

    // The payload as 8-bit text.
    std::string text() const { return {reinterpret_cast<const char*>(payload.data()), payload.size()}; }
    // The payload of a WideString as its code units.
    std::u16string units() const;
};

// Told what a walk finds inside a List or Collection value, in file order.
// A value is reported only once it was read whole; after a failure nothing
// more is reported.
class TaggedValueVisitor {
public:
    virtual ~TaggedValueVisitor() = default;
    // A value inside a list or a collection item with no values inside it
    // (any tag but List and Collection).
    virtual void value(const TaggedValue&) {}
    // A List or Collection inside a list or a collection item; its items follow.
    virtual void beginNested(const TaggedValue&) {}
    // An item of a collection, at the offset of its first tag, with the order
    // number written in front of it when there is one.
    virtual void beginItem(std::size_t /*offset*/, std::optional<std::int64_t> /*order*/) {}
    // The name of a property of a collection item; its value follows.
    virtual void itemProperty(std::size_t /*offset*/, std::string_view /*name*/) {}
    // The end marker of a list, of a collection item or of a collection, at its offset.
    virtual void endNested(std::size_t /*offset*/) {}
};

// The one reader of the tagged values of object records: which tags exist,
// how long each payload is and how lists and collections nest. Reading
// fails the ByteReader (sticky) with "Stream read error" when a payload runs
// past the end (lengths and counts are checked against the bytes left
// before anything is allocated), "Invalid property value" for a byte that is
// no tag or a collection item that is not a list, and "Nesting too deep"
// for a value nested more than kMaxDepth levels.
class TaggedValueWalker {
public:
    static constexpr int kMaxDepth = 32;

    // The object reader and the record dump differ in details their
    // messages show. The reader reads a tag before it checks it and reports
    // a value that cannot be read at all (a byte that is no tag, a collection
    // item that is not a list, a value nested too deep) after the tag. The
    // dump checks the depth before it reads a tag, reports at the tag, and
    // counts a collection item as a level of its own, as it indents it.
    enum class Rules { Reader, Dump };

    TaggedValueWalker(base::ByteReader& in, Rules rules, TaggedValueVisitor* visitor = nullptr)
        : m_in(in), m_rules(rules), m_visitor(visitor) {}

    // A tag byte; nullopt (the reader failed) at the end or for a byte that
    // is no tag.
    std::optional<ValueTag> readTag();
    // A whole value at the reader's position, nested depth levels deep (0
    // for a property's value): its tag, its payload and the values inside it,
    // which go to the visitor. A List or Collection comes back with its tag only.
    TaggedValue readValue(int depth);
    // The rest of a value whose tag was read at tagOffset, as readValue.
    TaggedValue readPayload(ValueTag tag, std::size_t tagOffset, int depth);

    // Whether count more bytes are left; fails with "Stream read error" otherwise.
    static bool has(base::ByteReader& in, std::size_t count);
    // A length byte and that many characters.
    static std::string shortString(base::ByteReader& in);

private:
    std::uint64_t unsignedLe(std::size_t count);
    // The payload of an Int8, Int16 or Int32, sign-extended.
    std::int64_t integerPayload(ValueTag tag);
    // Fails at the tag under the dump's rules, where the reader stands under the reader's.
    void failAtTag(std::size_t tagOffset, std::string message);
    void readList(int depth);
    void readCollection(int depth);
    void readItemTag(std::optional<std::int64_t>& order, std::size_t& listTagOffset);

    base::ByteReader& m_in;
    Rules m_rules;
    TaggedValueVisitor* m_visitor;
};

} // namespace kvx::pageframework
