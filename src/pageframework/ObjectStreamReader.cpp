/*
 * Reads one "TPF0" record into an existing object: signature, optional prefix, class and object
 * names, then property entries up to a zero byte, then child records up to a zero byte, each child
 * built through ClassRegistry and read by the same loop. A property entry resolves its dotted path
 * through Object properties to a table property or an extra property, and its value is read whole
 * through TaggedValueWalker before it is checked against the property's kind. All steps share one
 * sticky failure: fail keeps only the first message and offset, and every primitive returns an
 * empty value once m_failed is set, so a sequence of reads can run on and be checked once at the
 * end. Child records of every depth collect in one flat list owned by readRecord, which runs
 * AfterLoad and adopts them only after the whole record has been read.
 */
#include "pageframework/ObjectStreamReader.h"

#include "pageframework/ClassRegistry.h"
#include "pageframework/ExtendedFloat.h"
#include "pageframework/ExtraPropertyFiler.h"
#include "pageframework/PersistentComponent.h"
#include "pageframework/StreamText.h"
#include "pageframework/TaggedValueWalker.h"

#include <type_traits>

namespace kvx::pageframework {

namespace {

constexpr std::string_view kInvalidStreamFormat = "Invalid stream format";
constexpr std::string_view kStreamReadError = "Stream read error";
constexpr std::string_view kInvalidPropertyValue = "Invalid property value";
constexpr std::string_view kInvalidPropertyPath = "Invalid property path";
constexpr std::string_view kReadOnly = "Property is read-only";
// Deeper nesting of child records than any record needs; a hostile record
// cannot exhaust the stack.
constexpr std::string_view kNestingTooDeep = "Nesting too deep";
// Child records may nest as deep as the walker lets tagged values nest; readChildRecord fails with
// kNestingTooDeep beyond it.
constexpr int kMaxDepth = TaggedValueWalker::kMaxDepth;
// What base::ByteReader reports when a binary reader runs past its buffer:
// for the record that is a read past the end of its stream.
constexpr std::string_view kByteReaderEndOfData = "Unexpected end of data";

// Int64 is left out on purpose: readInt64 and the Int64 and Float property kinds test for it
// separately.
bool isIntegerTag(ValueTag tag) {
    return tag == ValueTag::Int8 || tag == ValueTag::Int16 || tag == ValueTag::Int32;
}

// The text of a string value as Windows-1252; false for other tags.
bool stringText(const TaggedValue& value, std::string& text) {
    // String and LongString bytes are taken as they are; the two Unicode forms are converted
    // through StreamText.
    switch (value.tag) {
    case ValueTag::String:
    case ValueTag::LongString:
        text = value.text();
        return true;
    case ValueTag::Utf8String:
        text = StreamText::fromUtf8(value.text());
        return true;
    case ValueTag::WideString:
        text = StreamText::fromUtf16(value.units());
        return true;
    default:
        return false;
    }
}

// For the part "Foo" this gives "Property Foo does not exist".
std::string notExist(std::string_view name) {
    return "Property " + std::string(name) + " does not exist";
}

} // namespace

// Only the first failure counts, so its message and offset stay those of the first fault; the
// offset is m_in's position at the call, which is why callers seek m_in to the fault before
// calling. readPropertyEntry later rewrites m_message directly to add the entry's name.
void ObjectStreamReader::fail(std::string message) {
    if (m_failed)
        return;
    m_failed = true;
    m_message = std::move(message);
    m_errorOffset = m_in.offset();
}

// Checked before every direct read on m_in, so a short input is reported as "Stream read error" at
// the offset where the missing bytes were wanted.
bool ObjectStreamReader::has(std::size_t count) {
    if (m_failed)
        return false;
    if (m_in.remaining() < count) {
        fail(std::string(kStreamReadError));
        return false;
    }
    return true;
}

std::uint8_t ObjectStreamReader::u8() {
    // Yields 0 once failed or short.
    return has(1) ? m_in.u8() : 0;
}

std::uint8_t ObjectStreamReader::peekByte() {
    // The 0 returned on failure ends the loops in readObjectBody the same way a real end marker
    // would, so a failed record is never read further.
    return has(1) ? m_in.peek() : 0;
}

std::string ObjectStreamReader::bytesText(std::size_t count) {
    // Yields an empty string once failed or short.
    return has(count) ? m_in.text(count) : std::string();
}

std::string ObjectStreamReader::shortString() {
    // A length byte, then that many bytes: 03 'F' 'o' 'o' gives "Foo"; lengths stop at 255.
    const std::size_t length = u8();
    return bytesText(length);
}

template <class Step>
auto ObjectStreamReader::walk(Step&& step) -> std::invoke_result_t<Step, TaggedValueWalker&> {
    // Returns a value-initialised result when already failed; for readTag that becomes EndOfList,
    // which callers ignore because they test m_failed first.
    if (m_failed)
        return {};
    // The walk fails its own copy of the input, so that the failure is
    // recorded here, where a property entry can still name itself in it.
    base::ByteReader view = m_in;
    TaggedValueWalker walker(view, TaggedValueWalker::Rules::Reader);
    auto result = step(walker);
    // On success m_in takes over the copy's position; on failure m_in is moved to the walker's
    // error offset first, so fail records the fault's own position.
    if (view.ok()) {
        m_in.seek(view.offset());
    } else {
        m_in.seek(view.error().offset);
        fail(view.error().message);
    }
    return result;
}

ValueTag ObjectStreamReader::readTag() {
    // The tag's offset is remembered because readPayload hands it to the walker with the tag;
    // readPayload must therefore follow the readTag of the same value.
    m_tagOffset = m_in.offset();
    return walk([](TaggedValueWalker& walker) { return walker.readTag(); }).value_or(ValueTag::EndOfList);
}

TaggedValue ObjectStreamReader::readPayload(ValueTag tag) {
    return walk([&](TaggedValueWalker& walker) { return walker.readPayload(tag, m_tagOffset, 0); });
}

void ObjectStreamReader::skipThenFail(ValueTag tag, std::string message) {
    // The payload is consumed first, so the recorded offset lies right after the rejected value;
    // if reading it failed, that earlier failure is the one kept.
    readPayload(tag);
    fail(std::move(message));
}

std::int32_t ObjectStreamReader::readInteger() {
    const ValueTag tag = readTag();
    if (m_failed)
        return 0;
    if (!isIntegerTag(tag)) {
        skipThenFail(tag, std::string(kInvalidPropertyValue));
        return 0;
    }
    // The cast cannot lose bits, since only tags up to Int32 get here.
    return static_cast<std::int32_t>(readPayload(tag).integer);
}

std::int64_t ObjectStreamReader::readInt64() {
    const ValueTag tag = readTag();
    if (m_failed)
        return 0;
    if (!isIntegerTag(tag) && tag != ValueTag::Int64) {
        skipThenFail(tag, std::string(kInvalidPropertyValue));
        return 0;
    }
    return readPayload(tag).integer;
}

std::string ObjectStreamReader::readString() {
    const ValueTag tag = readTag();
    if (m_failed)
        return {};
    // Any tag is read whole first, so a non-string value is skipped before the failure; once
    // failed the text is dropped.
    const TaggedValue value = readPayload(tag);
    std::string text;
    if (!m_failed && !stringText(value, text))
        fail(std::string(kInvalidPropertyValue));
    return m_failed ? std::string() : text;
}

bool ObjectStreamReader::readBoolean() {
    const ValueTag tag = readTag();
    if (m_failed)
        return false;
    if (tag == ValueTag::True)
        return true;
    // Any other value is false; skip it whole so the next entry is read from its start.
    readPayload(tag);
    return false;
}

std::string ObjectStreamReader::readIdent() {
    const ValueTag tag = readTag();
    if (m_failed)
        return {};
    switch (tag) {
    case ValueTag::Ident:
        // The mapping of the four special tags mirrors ObjectStreamWriter::writeIdent, so a name
        // written as a tag reads back as the same name.
        return readPayload(tag).text();
    case ValueTag::False:
        return "False";
    case ValueTag::True:
        return "True";
    case ValueTag::Nil:
        return "nil";
    case ValueTag::EndOfList:
        return "Null";
    default:
        skipThenFail(tag, std::string(kInvalidPropertyValue));
        return {};
    }
}

bool ObjectStreamReader::endOfList() {
    if (m_failed)
        return true;
    // Only peeks: a zero byte counts as the end of the list and readListEnd consumes it. Returning
    // true once failed ends the caller's loop.
    const std::uint8_t next = peekByte();
    return m_failed || next == 0;
}

void ObjectStreamReader::readListBegin() {
    const ValueTag tag = readTag();
    if (!m_failed && tag != ValueTag::List)
        skipThenFail(tag, std::string(kInvalidPropertyValue));
}

void ObjectStreamReader::readListEnd() {
    const ValueTag tag = readTag();
    if (!m_failed && tag != ValueTag::EndOfList)
        skipThenFail(tag, std::string(kInvalidPropertyValue));
}

bool ObjectStreamReader::readRecord(PersistentComponent& object) {
    // The four signature bytes are checked to be there before they are read, so a short input
    // fails as "Stream read error" rather than a bad format.
    if (m_failed || !has(4))
        return false;
    const std::size_t start = m_in.offset();
    if (m_in.text(4) != "TPF0") {
        // Seeking back puts the recorded error offset at the start of the signature, not after it.
        m_in.seek(start);
        fail(std::string(kInvalidStreamFormat));
        return false;
    }
    readPrefix();
    shortString();  // the class name: the record is read into the given object whatever its class
    std::string name = shortString();
    // A failure in the prefix or in either name also stops here, before the object is renamed.
    if (m_failed)
        return false;
    object.setName(std::move(name));

    // On failure this list and the children read so far are destroyed, while the root keeps the
    // properties already set.
    std::vector<std::unique_ptr<PersistentComponent>> children;
    if (!readObjectBody(object, children, 0))
        return false;
    // AfterLoad runs on the root, then on each child in read order, and only after that are the
    // children handed to the root.
    object.AfterLoad();
    for (const auto& child : children)
        child->AfterLoad();
    for (auto& child : children)
        object.adoptChild(std::move(child));
    return true;
}

// A byte whose high four bits are all set is a flag byte and is consumed; flag bit 0x02 means a
// child position value follows, which is read whole, must be an integer and is discarded. 0xF2
// consumes a position, 0xF0 only itself; any other byte is left in place.
void ObjectStreamReader::readPrefix() {
    const std::uint8_t next = peekByte();
    if (m_failed || (next & 0xF0) != 0xF0)
        return;
    u8();
    const bool hasChildPosition = (next & 0x02) != 0;
    if (!hasChildPosition)
        return;
    const ValueTag tag = readTag();
    if (m_failed)
        return;
    const TaggedValue position = readPayload(tag);
    if (!isIntegerTag(position.tag))
        fail(std::string(kInvalidPropertyValue));
}

bool ObjectStreamReader::readObjectBody(PersistentComponent& object,
                                        std::vector<std::unique_ptr<PersistentComponent>>& children, int depth) {
    // Each loop ends at a zero byte, which u8 then consumes; after a failure u8 reads nothing and
    // the result is false.
    while (!m_failed && peekByte() != 0)
        readPropertyEntry(object);
    u8();
    // The body of the root is depth 0, so its direct children are read at depth 1.
    while (!m_failed && peekByte() != 0)
        readChildRecord(children, depth + 1);
    u8();
    return !m_failed;
}

void ObjectStreamReader::readChildRecord(std::vector<std::unique_ptr<PersistentComponent>>& children, int depth) {
    // Checked before anything of the child is read, so a too deep record fails at the start of the
    // child.
    if (depth > kMaxDepth) {
        fail(std::string(kNestingTooDeep));
        return;
    }
    readPrefix();
    const std::string className = shortString();
    std::string name = shortString();
    if (m_failed)
        return;
    const ClassRegistry::Factory factory = ClassRegistry::instance().find(className);
    // An unknown class name, or a factory that yields nothing, fails as "Class Name not found".
    std::unique_ptr<PersistentComponent> child = factory ? factory() : nullptr;
    if (!child) {
        fail("Class " + className + " not found");
        return;
    }
    child->setName(std::move(name));
    PersistentComponent& object = *child;
    // Every object of the record belongs to the root, grandchildren too.
    children.push_back(std::move(child));
    readObjectBody(object, children, depth);
}

void ObjectStreamReader::readPropertyEntry(PersistentComponent& object) {
    // The entry name is a short string; each entry starts unfailed, because readObjectBody stops
    // at the first failure.
    const std::string path = shortString();
    if (m_failed)
        return;
    readPropertyPath(object, path);
    if (m_failed) {
        // For object "Chart1" and path "Font.Size" a bad value gives "Error reading
        // Chart1.Font.Size: Invalid property value"; an unnamed object is named by its class.
        const std::string& objectName = object.name().empty() ? object.classDescription().name() : object.name();
        m_message = "Error reading " + objectName + "." + path + ": " + m_message;
    }
}

// Every dotted part but the last must name an Object property whose object exists: for
// "Font.Size", "Font" gives the nested object and "Size" is looked up in it. A bad part skips the
// entry's value before failing.
void ObjectStreamReader::readPropertyPath(Persistent& root, const std::string& path) {
    Persistent* current = &root;
    std::size_t start = 0;
    for (std::size_t dot = path.find('.'); dot != std::string::npos; dot = path.find('.', start)) {
        const std::string_view part = std::string_view(path).substr(start, dot - start);
        const PropertyDescriptor* property = current->classDescription().findProperty(part);
        if (property == nullptr) {
            // readTag runs before skipThenFail starts, so the tag is consumed and its payload
            // skipped before the failure is recorded.
            skipThenFail(readTag(), notExist(part));
            return;
        }
        Persistent* next = property->kind == PropertyKind::Object ? property->getObject(*current) : nullptr;
        if (next == nullptr) {
            skipThenFail(readTag(), std::string(kInvalidPropertyPath));
            return;
        }
        current = next;
        start = dot + 1;
    }
    const std::string_view name = std::string_view(path).substr(start);

    // Table properties come first; extra properties are searched only for names the table lacks. A
    // read-only property fails without skipping, so the error offset is the value's tag.
    if (const PropertyDescriptor* property = current->classDescription().findProperty(name)) {
        if (!property->writable) {
            fail(std::string(kReadOnly));
            return;
        }
        readPropertyValue(*current, *property);
        return;
    }

    // The filer is filled anew for each entry, from the object the path ends at.
    ExtraPropertyFiler filer;
    current->DefineExtraProperties(filer);
    const ExtraProperty* extra = filer.find(name);
    if (extra == nullptr) {
        skipThenFail(readTag(), notExist(name));
        return;
    }
    if (!extra->binary) {
        // Typed extras read their value themselves through this reader's public primitives.
        extra->readTyped(*current, *this);
        return;
    }
    const ValueTag tag = readTag();
    if (m_failed)
        return;
    if (tag != ValueTag::Binary) {
        skipThenFail(tag, std::string(kInvalidPropertyValue));
        return;
    }
    const TaggedValue value = readPayload(tag);
    if (m_failed)
        return;
    const std::size_t payloadStart = value.payloadOffset;
    // The binary payload gets its own reader, so the extra's reader cannot run past the value into
    // the rest of the record.
    base::ByteReader payload(value.payload);
    extra->readBinary(*current, payload);
    // A failure inside the payload is mapped back into the stream: a payload at stream offset 200
    // that fails at its offset 12 is reported at 212. Running past the payload's end becomes
    // "Stream read error", and m_in is then returned to the end of the value.
    if (!payload.ok()) {
        const base::Error& error = payload.error();
        const std::size_t end = m_in.offset();
        m_in.seek(payloadStart + error.offset);
        fail(error.message == kByteReaderEndOfData ? std::string(kStreamReadError) : error.message);
        m_in.seek(end);
    }
}

void ObjectStreamReader::readPropertyValue(Persistent& object, const PropertyDescriptor& property) {
    const ValueTag tag = readTag();
    if (m_failed)
        return;
    // The value is read whole before its tag is checked against the
    // property, so that a value of the wrong kind is skipped before the failure.
    const TaggedValue value = readPayload(tag);
    if (m_failed)
        return;
    const std::string invalid(kInvalidPropertyValue);

    switch (property.kind) {
    case PropertyKind::Integer: {
        std::int64_t integer = 0;
        // Integer properties take an integer tag or an identifier that the property's constants
        // know; the value is then narrowed by truncateOrdinal to the property's ordinal type.
        if (isIntegerTag(tag)) {
            integer = value.integer;
        } else if (tag == ValueTag::Ident && property.constants != nullptr) {
            const auto named = property.constants->valueOf(value.text());
            if (!named) {
                fail(invalid);
                return;
            }
            integer = *named;
        } else {
            fail(invalid);
            return;
        }
        property.setOrdinal(object, truncateOrdinal(integer, property.ordinalType));
        return;
    }
    // Int64 accepts every integer tag and stores the value unchanged.
    case PropertyKind::Int64:
        if (!isIntegerTag(tag) && tag != ValueTag::Int64) {
            fail(invalid);
            return;
        }
        property.setOrdinal(object, value.integer);
        return;
    // The special tags become names as in readIdent, and the name's position in memberNames,
    // matched with sameName, is the ordinal: with members "alLeft", "alRight", the identifier
    // "alRight" sets 1.
    case PropertyKind::Enumeration: {
        std::string name;
        switch (tag) {
        case ValueTag::Ident:
            name = value.text();
            break;
        case ValueTag::False:
            name = "False";
            break;
        case ValueTag::True:
            name = "True";
            break;
        case ValueTag::Nil:
            name = "nil";
            break;
        case ValueTag::EndOfList:
            name = "Null";
            break;
        default:
            fail(invalid);
            return;
        }
        for (std::size_t ordinal = 0; ordinal < property.memberNames.size(); ++ordinal) {
            if (sameName(property.memberNames[ordinal], name)) {
                property.setOrdinal(object, static_cast<std::int64_t>(ordinal));
                return;
            }
        }
        fail(invalid);
        return;
    }
    // Each member name sets the bit of its position among the first 32 names: members "B" and "D"
    // of A, B, C, D give binary 1010, that is 10. All names are checked before an unknown one
    // fails.
    case PropertyKind::Set: {
        if (tag != ValueTag::Set) {
            fail(invalid);
            return;
        }
        std::uint32_t bits = 0;
        bool unknown = false;
        for (const std::string& name : value.members) {
            bool found = false;
            for (std::size_t bit = 0; bit < property.memberNames.size() && bit < 32; ++bit) {
                if (sameName(property.memberNames[bit], name)) {
                    bits |= std::uint32_t{1} << bit;
                    found = true;
                    break;
                }
            }
            unknown = unknown || !found;
        }
        if (unknown) {
            fail(invalid);
            return;
        }
        property.setOrdinal(object, bits);
        return;
    }
    // An Extended value, or any integer tag, is accepted; for a Single property the number is
    // rounded through float before it is stored.
    case PropertyKind::Float: {
        double number = 0;
        if (tag == ValueTag::Extended) {
            const ExtendedFloat extended = ExtendedFloat::fromBytes(
                std::span<const std::uint8_t, ExtendedFloat::kSize>(value.payload.data(), ExtendedFloat::kSize));
            number = property.floatType == FloatType::Single ? extended.toFloat() : extended.toDouble();
        } else if (isIntegerTag(tag) || tag == ValueTag::Int64) {
            number = property.floatType == FloatType::Single ? static_cast<double>(static_cast<float>(value.integer))
                                                             : static_cast<double>(value.integer);
        } else {
            fail(invalid);
            return;
        }
        property.setFloat(object, number);
        return;
    }
    case PropertyKind::Char:
    case PropertyKind::String: {
        std::string text;
        if (!stringText(value, text)) {
            fail(invalid);
            return;
        }
        // A Char takes an empty text, stored as 0, or a single byte.
        if (property.kind == PropertyKind::Char) {
            if (text.size() > 1) {
                fail(invalid);
                return;
            }
            property.setOrdinal(object, text.empty() ? 0 : static_cast<unsigned char>(text[0]));
            return;
        }
        // A maxLength of 0 means no limit; otherwise the text is cut to maxLength bytes, so 10
        // bytes with maxLength 8 keep the first 8.
        if (property.maxLength != 0 && text.size() > property.maxLength)
            text.resize(property.maxLength);
        property.setString(object, std::move(text));
        return;
    }
    case PropertyKind::Object:
        // Nested objects are written as their own properties; a null, a
        // collection or a reference by name never occurs in the system's records.
        fail(invalid);
        return;
    case PropertyKind::Event:
        // No handler can be named by a record; nil unbinds, which leaves nothing to do.
        if (tag != ValueTag::Nil)
            fail(invalid);
        return;
    }
}

} // namespace kvx::pageframework
