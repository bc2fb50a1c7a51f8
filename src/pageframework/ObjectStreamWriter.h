#pragma once

#include "pageframework/ValueTag.h"

#include "base/ByteWriter.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kvx::pageframework {

class Persistent;
class PersistentComponent;
struct PropertyDescriptor;

// Writes object records: the signature "TPF0", the class and object names,
// the persisted properties that differ from their defaults as (name, tagged
// value) pairs in table order, then the extra properties, and two end
// markers. Extra-property writers use the primitives below. The same object
// state always gives the same bytes.
class ObjectStreamWriter {
public:
    explicit ObjectStreamWriter(base::ByteWriter& out) : m_out(out) {}

    // One complete record, signature included, appended to the output.
    void writeRecord(const PersistentComponent& object);

    // Smallest fitting tag: Int8, Int16, Int32, then Int64.
    void writeInteger(std::int64_t value);
    // The string rule for lists: String or LongString for plain ASCII,
    // Utf8String otherwise.
    void writeString(std::string_view text);
    void writeBoolean(bool value);
    // "False", "True", "nil" and "Null" become their own tags.
    void writeIdent(std::string_view name);
    void writeListBegin();
    void writeListEnd();

    // The string rule for properties: as for lists, but WideString when
    // UTF-8 would take twice the code units or more.
    void writePropertyString(std::string_view text);
    void writeExtended(double value);
    void writeSet(std::uint32_t bits, std::span<const std::string_view> names);
    void writeBinary(std::span<const std::uint8_t> bytes);
    void writeTag(ValueTag tag) { m_out.u8(static_cast<std::uint8_t>(tag)); }

private:
    void writeProperties(const Persistent& object, const std::string& prefix, int depth);
    void writeProperty(const Persistent& object, const PropertyDescriptor& property, const std::string& prefix,
                       int depth);
    void writeExtraProperties(const Persistent& object, const std::string& prefix);
    void writeName(std::string_view name);
    void writeLengthPrefixed(ValueTag tag, std::string_view bytes);

    base::ByteWriter& m_out;
};

} // namespace kvx::pageframework
