/*
 * Reads a tagged value stream in which each value is a one-byte tag followed by a payload whose
 * size the tag decides; lists and collections nest further values until a zero byte. readValue
 * reads the tag and readPayload the payload, while readList and readCollection recurse into nested
 * values. A visitor, when set, hears each leaf value, the start and end of each nested value, and
 * each collection item and item property. Errors go through the reader's fail state; after a
 * failure, the read loops stop and the walk unwinds. Under Dump rules the reader is rewound to the
 * failing tag, and depth is checked before the tag is read.
 */
#include "pageframework/TaggedValueWalker.h"

#include "pageframework/ExtendedFloat.h"

namespace kvx::pageframework {

namespace {

constexpr std::string_view kStreamReadError = "Stream read error";
constexpr std::string_view kInvalidPropertyValue = "Invalid property value";
constexpr std::string_view kNestingTooDeep = "Nesting too deep";

bool isIntegerTag(ValueTag tag) {
    return tag == ValueTag::Int8 || tag == ValueTag::Int16 || tag == ValueTag::Int32;
}

} // namespace

std::u16string TaggedValue::units() const {
    // Reads the payload bytes as little-endian 16-bit units and drops an odd trailing byte, so 41
    // 00 E9 00 gives u"Aé".
    std::u16string out(payload.size() / 2, u'\0');
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char16_t>(payload[2 * i] | (payload[2 * i + 1] << 8));
    return out;
}

// Fails the reader only when it is still fine but short of bytes; an earlier failure is kept and
// simply reported as false.
bool TaggedValueWalker::has(base::ByteReader& in, std::size_t count) {
    if (!in.ok())
        return false;
    if (in.remaining() < count) {
        in.fail(std::string(kStreamReadError));
        return false;
    }
    return true;
}

std::string TaggedValueWalker::shortString(base::ByteReader& in) {
    // A missing length byte gives length 0 and therefore an empty string, while the failure stays
    // on the reader.
    const std::size_t length = has(in, 1) ? in.u8() : 0;
    return has(in, length) ? in.text(length) : std::string();
}

std::uint64_t TaggedValueWalker::unsignedLe(std::size_t count) {
    if (!has(m_in, count))
        return 0;
    std::uint64_t value = 0;
    const auto bytes = m_in.bytes(count);
    // Bytes are little-endian, so walking back from the last byte turns 34 12 into 0x1234; on a
    // short stream the result is 0 and the reader has failed.
    for (std::size_t i = count; i-- > 0;)
        value = (value << 8) | bytes[i];
    return value;
}

std::int64_t TaggedValueWalker::integerPayload(ValueTag tag) {
    switch (tag) {
    case ValueTag::Int8:
        // Sign-extends from the tag's width, so an Int8 payload of FF gives -1.
        return static_cast<std::int8_t>(unsignedLe(1));
    case ValueTag::Int16:
        return static_cast<std::int16_t>(unsignedLe(2));
    default:
        return static_cast<std::int32_t>(unsignedLe(4));
    }
}

void TaggedValueWalker::failAtTag(std::size_t tagOffset, std::string message) {
    // Only in Dump mode is the reader rewound to the tag's start, so the failure offset points at
    // the tag rather than past it.
    if (m_rules == Rules::Dump)
        m_in.seek(tagOffset);
    m_in.fail(std::move(message));
}

std::optional<ValueTag> TaggedValueWalker::readTag() {
    const std::size_t at = m_in.offset();
    const std::uint8_t byte = has(m_in, 1) ? m_in.u8() : 0;
    if (!m_in.ok())
        return std::nullopt;
    // Bytes beyond the last known tag fail the walk instead of being cast to an unknown tag.
    if (byte > kLastValueTag) {
        failAtTag(at, std::string(kInvalidPropertyValue));
        return std::nullopt;
    }
    return static_cast<ValueTag>(byte);
}

TaggedValue TaggedValueWalker::readValue(int depth) {
    // In Dump mode depth is checked before the tag is read, so the reader stays at the value that
    // is too deep; the ok() check keeps any earlier error message.
    if (m_rules == Rules::Dump && depth > kMaxDepth && m_in.ok()) {
        m_in.fail(std::string(kNestingTooDeep));
        return {};
    }
    const std::size_t at = m_in.offset();
    const std::optional<ValueTag> tag = readTag();
    if (!tag) {
        // A value with no tag keeps only its offset, so the caller can tell where reading stopped.
        TaggedValue nothing;
        nothing.offset = at;
        return nothing;
    }
    return readPayload(*tag, at, depth);
}

TaggedValue TaggedValueWalker::readPayload(ValueTag tag, std::size_t tagOffset, int depth) {
    TaggedValue value;
    value.tag = tag;
    value.offset = tagOffset;
    if (!m_in.ok())
        return value;
    // Under the other rules, depth is checked only here, after the tag byte has been consumed.
    if (depth > kMaxDepth) {
        failAtTag(tagOffset, std::string(kNestingTooDeep));
        return value;
    }
    const auto take = [&](std::size_t count) {
        // payloadOffset marks where the bytes start, even when they are missing and the reader
        // fails.
        value.payloadOffset = m_in.offset();
        if (has(m_in, count))
            value.payload = m_in.bytes(count);
    };
    switch (tag) {
    case ValueTag::EndOfList:
    case ValueTag::False:
    case ValueTag::True:
    case ValueTag::Nil:
        break;
    case ValueTag::Int8:
    case ValueTag::Int16:
    case ValueTag::Int32:
        value.integer = integerPayload(tag);
        break;
    case ValueTag::Int64:
    case ValueTag::Currency:
    case ValueTag::Date:
        value.integer = static_cast<std::int64_t>(unsignedLe(8));
        break;
    case ValueTag::Single:
        // A single-precision float is kept as its raw four bytes in integer and is not converted.
        value.integer = static_cast<std::int64_t>(unsignedLe(4));
        break;
    case ValueTag::Extended:
        take(ExtendedFloat::kSize);
        break;
    case ValueTag::String:
    case ValueTag::Ident:
        // String and Ident carry a one-byte length; LongString, Utf8String and Binary carry a
        // four-byte one.
        take(static_cast<std::size_t>(unsignedLe(1)));
        break;
    case ValueTag::LongString:
    case ValueTag::Utf8String:
    case ValueTag::Binary:
        take(static_cast<std::size_t>(unsignedLe(4)));
        break;
    case ValueTag::WideString: {
        const auto count = static_cast<std::size_t>(unsignedLe(4));
        // The unit count is checked against half the remaining bytes before doubling, so count * 2
        // never exceeds what is left.
        if (m_in.ok() && count > m_in.remaining() / 2)
            m_in.fail(std::string(kStreamReadError));
        take(count * 2);
        break;
    }
    case ValueTag::Set:
        // Members are short strings up to an empty one, which ends the set.
        for (std::string member = shortString(m_in); m_in.ok() && !member.empty(); member = shortString(m_in))
            value.members.push_back(std::move(member));
        break;
    case ValueTag::List:
        // Nested values are announced before their contents and are never passed to value(); their
        // end arrives through endNested.
        if (m_visitor != nullptr)
            m_visitor->beginNested(value);
        readList(depth);
        return value;
    case ValueTag::Collection:
        if (m_visitor != nullptr)
            m_visitor->beginNested(value);
        readCollection(depth);
        return value;
    }
    if (m_in.ok() && m_visitor != nullptr)
        m_visitor->value(value);
    return value;
}

void TaggedValueWalker::readList(int depth) {
    // A zero byte ends the list; it is consumed after endNested, so the visitor's end offset
    // points at that zero.
    while (has(m_in, 1) && m_in.peek() != 0)
        readValue(depth + 1);
    if (!m_in.ok())
        return;
    if (m_visitor != nullptr)
        m_visitor->endNested(m_in.offset());
    m_in.u8();
}

// A collection item may begin with an integer order value before its List tag; listTagOffset then
// moves past the order, so an error names the List tag's position.
void TaggedValueWalker::readItemTag(std::optional<std::int64_t>& order, std::size_t& listTagOffset) {
    listTagOffset = m_in.offset();
    std::optional<ValueTag> tag = readTag();
    if (tag && isIntegerTag(*tag)) {
        order = integerPayload(*tag);
        listTagOffset = m_in.offset();
        tag = m_in.ok() ? readTag() : std::nullopt;
    }
    // A missing tag means the reader has already failed; any tag other than List fails here.
    if (tag && *tag != ValueTag::List)
        failAtTag(listTagOffset, std::string(kInvalidPropertyValue));
}

void TaggedValueWalker::readCollection(int depth) {
    while (has(m_in, 1) && m_in.peek() != 0) {
        const std::size_t itemOffset = m_in.offset();
        std::optional<std::int64_t> order;
        std::size_t listTagOffset = 0;
        readItemTag(order, listTagOffset);
        if (!m_in.ok())
            return;
        if (m_visitor != nullptr)
            m_visitor->beginItem(itemOffset, order);
        while (has(m_in, 1) && m_in.peek() != 0) {
            const std::size_t nameOffset = m_in.offset();
            const std::string name = shortString(m_in);
            if (!m_in.ok())
                return;
            if (m_visitor != nullptr)
                m_visitor->itemProperty(nameOffset, name);
            // In Dump mode each item property counts two levels deep, one for the item and one for
            // the property, so collections reach kMaxDepth sooner.
            readValue(depth + (m_rules == Rules::Dump ? 2 : 1));
        }
        if (!m_in.ok())
            return;
        if (m_visitor != nullptr)
            m_visitor->endNested(m_in.offset());
        // Consumes the zero that ends this item's properties; the outer loop then looks for the
        // next item or the collection's closing zero.
        m_in.u8();
    }
    if (!m_in.ok())
        return;
    if (m_visitor != nullptr)
        m_visitor->endNested(m_in.offset());
    m_in.u8();
}

} // namespace kvx::pageframework
