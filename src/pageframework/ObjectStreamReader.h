#pragma once

#include "pageframework/TaggedValueWalker.h"
#include "pageframework/ValueTag.h"

#include "base/ByteReader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kvx::pageframework {

class Persistent;
class PersistentComponent;
struct PropertyDescriptor;

// Reads object records into existing objects: every property entry names a
// table property (through nested objects for dotted paths) or an extra
// property of the object, and its tagged value is checked against the
// property's kind. Extra-property readers use the primitives below. The
// error is sticky: after the first failure every read returns an empty
// value, and the message is one of "Invalid stream format", "Stream read
// error", "Invalid property value", "Invalid property path", "Property %s
// does not exist", "Property is read-only", "Class %s not found", wrapped as
// "Error reading %s%s%s: %s" when it happened inside a property entry.
// Lengths and counts are checked against the bytes left before anything is
// allocated, and nesting is bounded.
class ObjectStreamReader {
public:
    // Reads from in's position; in must not have failed. The reader only
    // moves in forward through what it consumes.
    explicit ObjectStreamReader(base::ByteReader& in) : m_in(in) {}

    // One complete record into object; on success the input stands right
    // after the record's final end marker. Properties read before a failure
    // stay set.
    bool readRecord(PersistentComponent& object);

    // Int8, Int16 or Int32.
    std::int32_t readInteger();
    // Int8, Int16, Int32 or Int64.
    std::int64_t readInt64();
    // String, LongString, Utf8String or WideString, as Windows-1252 text.
    std::string readString();
    // True for the tag True; any other value (skipped whole) is false.
    bool readBoolean();
    // Ident, or False, True, Nil and EndOfList as "False", "True", "nil", "Null".
    std::string readIdent();
    // Whether the next tag is EndOfList (also true once the reader failed).
    bool endOfList();
    void readListBegin();
    void readListEnd();

    bool ok() const { return !m_failed; }
    // Records the first failure at the current offset.
    void fail(std::string message);
    const std::string& errorMessage() const { return m_message; }
    std::size_t errorOffset() const { return m_errorOffset; }

private:
    bool has(std::size_t count);
    std::uint8_t u8();
    std::uint8_t peekByte();
    std::string shortString();
    std::string bytesText(std::size_t count);
    // Runs step over a copy of the input and takes over where it stopped or how it failed.
    template <class Step>
    auto walk(Step&& step) -> std::invoke_result_t<Step, TaggedValueWalker&>;
    ValueTag readTag();
    // The rest of the value whose tag readTag read last, nested values skipped.
    TaggedValue readPayload(ValueTag tag);
    void skipThenFail(ValueTag tag, std::string message);

    void readPrefix();
    bool readObjectBody(PersistentComponent& object, std::vector<std::unique_ptr<PersistentComponent>>& children,
                        int depth);
    void readPropertyEntry(PersistentComponent& object);
    void readPropertyPath(Persistent& root, const std::string& path);
    void readPropertyValue(Persistent& object, const PropertyDescriptor& property);
    void readChildRecord(std::vector<std::unique_ptr<PersistentComponent>>& children, int depth);

    base::ByteReader& m_in;
    bool m_failed = false;
    std::string m_message;
    std::size_t m_errorOffset = 0;
    std::size_t m_tagOffset = 0;
};

} // namespace kvx::pageframework
