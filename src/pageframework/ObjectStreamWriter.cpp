/*
 * Writes one record from an object's class description: signature, class name, object name, the
 * stored properties, then two end markers, with no child records. writeProperties walks the table
 * properties in order, skipping read-only and unstored ones, then the extra properties; the
 * properties of a nested object are written into the same entry list under dotted names such as
 * "Font.Size". Each value goes through a kind-specific primitive that picks its tag, and the
 * special identifiers are mapped to tags as in the reader's readIdent. The public primitives are
 * also called by extra properties that write typed values.
 */
#include "pageframework/ObjectStreamWriter.h"

#include "pageframework/ExtendedFloat.h"
#include "pageframework/ExtraPropertyFiler.h"
#include "pageframework/PersistentComponent.h"
#include "pageframework/StreamText.h"

namespace kvx::pageframework {

namespace {

// Nested objects deeper than this are a cycle in the object graph; the
// system's own nesting is two levels (an axis's `valori` and its font).
constexpr int kMaxNesting = 16;

} // namespace

void ObjectStreamWriter::writeRecord(const PersistentComponent& object) {
    m_out.text("TPF0");
    writeName(object.classDescription().name());
    writeName(object.name());
    writeProperties(object, std::string(), 0);
    // The first marker ends the property entries, the second the list of child records, which
    // stays empty.
    writeTag(ValueTag::EndOfList);
    writeTag(ValueTag::EndOfList);  // no children
}

// The prefix is empty at the root and, inside a nested object, carries its path with a trailing
// dot, such as "Font.".
void ObjectStreamWriter::writeProperties(const Persistent& object, const std::string& prefix, int depth) {
    for (const PropertyDescriptor& property : object.classDescription().properties()) {
        if (!property.writable || !property.isStored(object))
            continue;
        writeProperty(object, property, prefix, depth);
    }
    writeExtraProperties(object, prefix);
}

void ObjectStreamWriter::writeProperty(const Persistent& object, const PropertyDescriptor& property,
                                       const std::string& prefix, int depth) {
    switch (property.kind) {
    case PropertyKind::Integer:
    case PropertyKind::Enumeration:
    case PropertyKind::Set:
    case PropertyKind::Char: {
        const std::int64_t value = property.getOrdinal(object);
        // The ordinal kinds are skipped only when the property has a default and the value equals
        // it; without a default they are always written.
        if (property.defaultValue && *property.defaultValue == value)
            return;
        writeName(prefix + property.name);
        if (property.kind == PropertyKind::Integer) {
            // A constant whose name is known is written as an identifier; nameOf giving an empty
            // name falls back to the number.
            const std::string_view name = property.constants ? property.constants->nameOf(value) : std::string_view();
            if (!name.empty())
                writeIdent(name);
            else
                writeInteger(value);
        } else if (property.kind == PropertyKind::Enumeration) {
            if (value >= 0 && static_cast<std::size_t>(value) < property.memberNames.size())
                writeIdent(property.memberNames[static_cast<std::size_t>(value)]);
            else
                writeInteger(value);  // no enumerator has it: a fault of the caller, shown as a number
        } else if (property.kind == PropertyKind::Set) {
            writeSet(static_cast<std::uint32_t>(value), property.memberNames);
        } else {
            // A Char is written as a one-byte string, which the reader accepts back as a single
            // byte.
            writeString(std::string(1, static_cast<char>(value)));
        }
        return;
    }
    case PropertyKind::Int64: {
        const std::int64_t value = property.getOrdinal(object);
        // Int64, Float and String properties have a fixed default of zero or empty, whatever
        // defaultValue holds.
        if (value == 0)
            return;
        writeName(prefix + property.name);
        writeInteger(value);
        return;
    }
    case PropertyKind::Float: {
        const double value = property.getFloat(object);
        if (value == 0.0)
            return;
        writeName(prefix + property.name);
        writeExtended(value);
        return;
    }
    case PropertyKind::String: {
        const std::string value = property.getString(object);
        if (value.empty())
            return;
        writeName(prefix + property.name);
        writePropertyString(value);
        return;
    }
    case PropertyKind::Object: {
        const Persistent* nested = property.getConstObject(object);
        // An object property writes no entry of its own, only those of the nested object; past
        // kMaxNesting its properties are silently left out.
        if (nested == nullptr || depth >= kMaxNesting)
            return;
        writeProperties(*nested, prefix + property.name + ".", depth + 1);
        return;
    }
    case PropertyKind::Event:
        return;  // handlers are bound in code, never streamed
    }
}

void ObjectStreamWriter::writeExtraProperties(const Persistent& object, const std::string& prefix) {
    ExtraPropertyFiler filer;
    object.DefineExtraProperties(filer);
    for (const ExtraProperty& property : filer.properties()) {
        // Only extras that report data are written; a binary one is built in a separate buffer
        // first so that its length can precede the bytes.
        if (!property.hasData)
            continue;
        writeName(prefix + property.name);
        if (property.binary) {
            base::ByteWriter payload;
            property.writeBinary(object, payload);
            writeBinary(payload.data());
        } else {
            property.writeTyped(object, *this);
        }
    }
}

void ObjectStreamWriter::writeName(std::string_view name) {
    m_out.shortString(name);
}

void ObjectStreamWriter::writeInteger(std::int64_t value) {
    // The smallest fitting tag wins: 100 gives Int8, 200 gives Int16, 100000 gives Int32.
    if (value >= -128 && value <= 127) {
        writeTag(ValueTag::Int8);
        m_out.i8(static_cast<std::int8_t>(value));
    } else if (value >= -32768 && value <= 32767) {
        writeTag(ValueTag::Int16);
        m_out.i16(static_cast<std::int16_t>(value));
    } else if (value >= INT32_MIN && value <= INT32_MAX) {
        writeTag(ValueTag::Int32);
        m_out.i32(static_cast<std::int32_t>(value));
    } else {
        writeTag(ValueTag::Int64);
        m_out.i64(value);
    }
}

void ObjectStreamWriter::writeLengthPrefixed(ValueTag tag, std::string_view bytes) {
    writeTag(tag);
    // String carries a one-byte length and every other tag four bytes; writeString picks String
    // only for texts of at most 255 bytes, so the byte cannot overflow.
    if (tag == ValueTag::String)
        m_out.u8(static_cast<std::uint8_t>(bytes.size()));
    else
        m_out.u32(static_cast<std::uint32_t>(bytes.size()));
    m_out.text(bytes);
}

void ObjectStreamWriter::writeString(std::string_view text) {
    // "abc" becomes String, 300 plain ASCII characters a LongString, and any non-ASCII text a
    // Utf8String.
    if (StreamText::isPlainAscii(text))
        writeLengthPrefixed(text.size() <= 255 ? ValueTag::String : ValueTag::LongString, text);
    else
        writeLengthPrefixed(ValueTag::Utf8String, StreamText::toUtf8(text));
}

void ObjectStreamWriter::writePropertyString(std::string_view text) {
    const std::u16string utf16 = StreamText::toUtf16(text);
    const std::string utf8 = StreamText::toUtf8(text);
    // UTF-8 wins only when it is strictly shorter than twice the UTF-16 units: ASCII "abc" gives 3
    // against 6 and goes to writeString, while a text whose every character takes two UTF-8 bytes
    // ties at 2n and is written as WideString with its unit count.
    if (utf8.size() < 2 * utf16.size()) {
        writeString(text);
        return;
    }
    writeTag(ValueTag::WideString);
    m_out.u32(static_cast<std::uint32_t>(utf16.size()));
    for (const char16_t unit : utf16)
        m_out.u16(unit);
}

void ObjectStreamWriter::writeBoolean(bool value) {
    writeTag(value ? ValueTag::True : ValueTag::False);
}

void ObjectStreamWriter::writeIdent(std::string_view name) {
    // The four special names get their own tags, the inverse of the reader's readIdent.
    if (name == "False") {
        writeTag(ValueTag::False);
    } else if (name == "True") {
        writeTag(ValueTag::True);
    } else if (name == "nil") {
        writeTag(ValueTag::Nil);
    } else if (name == "Null") {
        writeTag(ValueTag::EndOfList);
    } else {
        writeTag(ValueTag::Ident);
        writeName(name);
    }
}

void ObjectStreamWriter::writeListBegin() {
    writeTag(ValueTag::List);
}

void ObjectStreamWriter::writeListEnd() {
    writeTag(ValueTag::EndOfList);
}

void ObjectStreamWriter::writeExtended(double value) {
    writeTag(ValueTag::Extended);
    // The double is converted to ExtendedFloat's byte form and written as is.
    const auto bytes = ExtendedFloat::fromDouble(value).bytes();
    m_out.bytes(bytes);
}

void ObjectStreamWriter::writeSet(std::uint32_t bits, std::span<const std::string_view> names) {
    writeTag(ValueTag::Set);
    // A name is written for each set bit among the first 32 names, then an empty name ends the
    // set: bits 5 with names A, B, C give "A", "C" and the terminator.
    for (std::size_t bit = 0; bit < 32 && bit < names.size(); ++bit)
        if ((bits >> bit) & 1)
            writeName(names[bit]);
    writeName({});
}

void ObjectStreamWriter::writeBinary(std::span<const std::uint8_t> bytes) {
    writeTag(ValueTag::Binary);
    // A four-byte length precedes the bytes, so the reader can skip the payload without knowing
    // its content.
    m_out.u32(static_cast<std::uint32_t>(bytes.size()));
    m_out.bytes(bytes);
}

} // namespace kvx::pageframework
