#include "pageframework/ObjectStreamReader.h"

#include "pageframework/ClassRegistry.h"
#include "pageframework/ExtendedFloat.h"
#include "pageframework/ExtraPropertyFiler.h"
#include "pageframework/PersistentComponent.h"
#include "pageframework/StreamText.h"

namespace kvx::pageframework {

namespace {

constexpr std::string_view kInvalidStreamFormat = "Invalid stream format";
constexpr std::string_view kStreamReadError = "Stream read error";
constexpr std::string_view kInvalidPropertyValue = "Invalid property value";
constexpr std::string_view kInvalidPropertyPath = "Invalid property path";
constexpr std::string_view kReadOnly = "Property is read-only";
// Deeper nesting of lists, collections or child records than any record
// needs; a hostile record cannot exhaust the stack.
constexpr std::string_view kNestingTooDeep = "Nesting too deep";
constexpr int kMaxDepth = 32;
// What base::ByteReader reports when a binary reader runs past its buffer:
// for the record that is a read past the end of its stream.
constexpr std::string_view kByteReaderEndOfData = "Unexpected end of data";

bool isIntegerTag(ValueTag tag) {
    return tag == ValueTag::Int8 || tag == ValueTag::Int16 || tag == ValueTag::Int32;
}

std::string notExist(std::string_view name) {
    return "Property " + std::string(name) + " does not exist";
}

} // namespace

void ObjectStreamReader::fail(std::string message) {
    if (m_failed)
        return;
    m_failed = true;
    m_message = std::move(message);
    m_errorOffset = m_in.offset();
}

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
    return has(1) ? m_in.u8() : 0;
}

std::uint8_t ObjectStreamReader::peekByte() {
    return has(1) ? m_in.peek() : 0;
}

std::string ObjectStreamReader::bytesText(std::size_t count) {
    return has(count) ? m_in.text(count) : std::string();
}

std::string ObjectStreamReader::shortString() {
    const std::size_t length = u8();
    return bytesText(length);
}

ValueTag ObjectStreamReader::readTag() {
    const std::uint8_t byte = u8();
    if (m_failed)
        return ValueTag::EndOfList;
    if (byte > kLastValueTag) {
        fail(std::string(kInvalidPropertyValue));
        return ValueTag::EndOfList;
    }
    return static_cast<ValueTag>(byte);
}

std::int64_t ObjectStreamReader::readIntegerPayload(ValueTag tag) {
    switch (tag) {
    case ValueTag::Int8:
        return has(1) ? m_in.i8() : 0;
    case ValueTag::Int16:
        return has(2) ? m_in.i16() : 0;
    case ValueTag::Int32:
        return has(4) ? m_in.i32() : 0;
    case ValueTag::Int64:
        return has(8) ? m_in.i64() : 0;
    default:
        return 0;
    }
}

bool ObjectStreamReader::readStringPayload(ValueTag tag, std::string& text) {
    switch (tag) {
    case ValueTag::String:
        text = shortString();
        return true;
    case ValueTag::LongString: {
        const std::uint32_t length = has(4) ? m_in.u32() : 0;
        text = bytesText(length);
        return true;
    }
    case ValueTag::Utf8String: {
        const std::uint32_t length = has(4) ? m_in.u32() : 0;
        text = StreamText::fromUtf8(bytesText(length));
        return true;
    }
    case ValueTag::WideString: {
        const std::uint32_t count = has(4) ? m_in.u32() : 0;
        if (m_failed || count > m_in.remaining() / 2) {
            fail(std::string(kStreamReadError));
            return true;
        }
        std::u16string units(count, u'\0');
        for (char16_t& unit : units)
            unit = m_in.u16();
        text = StreamText::fromUtf16(units);
        return true;
    }
    default:
        return false;
    }
}

void ObjectStreamReader::skipValue(ValueTag tag, int depth) {
    if (m_failed)
        return;
    if (depth > kMaxDepth) {
        fail(std::string(kNestingTooDeep));
        return;
    }
    switch (tag) {
    case ValueTag::EndOfList:
    case ValueTag::False:
    case ValueTag::True:
    case ValueTag::Nil:
        return;
    case ValueTag::List:
        while (!m_failed && peekByte() != 0)
            skipValue(readTag(), depth + 1);
        u8();
        return;
    case ValueTag::Int8:
    case ValueTag::Int16:
    case ValueTag::Int32:
    case ValueTag::Int64:
        readIntegerPayload(tag);
        return;
    case ValueTag::Extended:
        bytesText(10);
        return;
    case ValueTag::Single:
        bytesText(4);
        return;
    case ValueTag::Currency:
    case ValueTag::Date:
        bytesText(8);
        return;
    case ValueTag::String:
    case ValueTag::Ident:
        shortString();
        return;
    case ValueTag::LongString:
    case ValueTag::Utf8String:
    case ValueTag::Binary: {
        const std::uint32_t length = has(4) ? m_in.u32() : 0;
        if (has(length))
            m_in.skip(length);
        return;
    }
    case ValueTag::WideString: {
        const std::uint32_t count = has(4) ? m_in.u32() : 0;
        if (!m_failed && count > m_in.remaining() / 2)
            fail(std::string(kStreamReadError));
        else if (!m_failed)
            m_in.skip(std::size_t{count} * 2);
        return;
    }
    case ValueTag::Set:
        while (!m_failed && !shortString().empty()) {
        }
        return;
    case ValueTag::Collection:
        while (!m_failed && peekByte() != 0) {
            ValueTag itemTag = readTag();
            if (isIntegerTag(itemTag)) {
                readIntegerPayload(itemTag);
                itemTag = readTag();
            }
            if (m_failed)
                return;
            if (itemTag != ValueTag::List) {
                fail(std::string(kInvalidPropertyValue));
                return;
            }
            while (!m_failed && peekByte() != 0) {
                shortString();
                skipValue(readTag(), depth + 1);
            }
            u8();
        }
        u8();
        return;
    }
}

void ObjectStreamReader::skipThenFail(ValueTag tag, std::string message) {
    skipValue(tag, 0);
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
    return static_cast<std::int32_t>(readIntegerPayload(tag));
}

std::int64_t ObjectStreamReader::readInt64() {
    const ValueTag tag = readTag();
    if (m_failed)
        return 0;
    if (!isIntegerTag(tag) && tag != ValueTag::Int64) {
        skipThenFail(tag, std::string(kInvalidPropertyValue));
        return 0;
    }
    return readIntegerPayload(tag);
}

std::string ObjectStreamReader::readString() {
    const ValueTag tag = readTag();
    if (m_failed)
        return {};
    std::string text;
    if (!readStringPayload(tag, text)) {
        skipThenFail(tag, std::string(kInvalidPropertyValue));
        return {};
    }
    return m_failed ? std::string() : text;
}

bool ObjectStreamReader::readBoolean() {
    const ValueTag tag = readTag();
    if (m_failed)
        return false;
    if (tag == ValueTag::True)
        return true;
    // Any other value is false; skip it whole so the next entry is read from its start.
    skipValue(tag, 0);
    return false;
}

std::string ObjectStreamReader::readIdent() {
    const ValueTag tag = readTag();
    if (m_failed)
        return {};
    switch (tag) {
    case ValueTag::Ident:
        return shortString();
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
    if (m_failed || !has(4))
        return false;
    const std::size_t start = m_in.offset();
    if (m_in.text(4) != "TPF0") {
        m_in.seek(start);
        fail(std::string(kInvalidStreamFormat));
        return false;
    }
    readPrefix();
    shortString();  // the class name: the record is read into the given object whatever its class
    std::string name = shortString();
    if (m_failed)
        return false;
    object.setName(std::move(name));

    std::vector<std::unique_ptr<PersistentComponent>> children;
    if (!readObjectBody(object, children, 0))
        return false;
    object.AfterLoad();
    for (const auto& child : children)
        child->AfterLoad();
    for (auto& child : children)
        object.adoptChild(std::move(child));
    return true;
}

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
    if (isIntegerTag(tag))
        readIntegerPayload(tag);
    else
        skipThenFail(tag, std::string(kInvalidPropertyValue));
}

bool ObjectStreamReader::readObjectBody(PersistentComponent& object,
                                        std::vector<std::unique_ptr<PersistentComponent>>& children, int depth) {
    while (!m_failed && peekByte() != 0)
        readPropertyEntry(object);
    u8();
    while (!m_failed && peekByte() != 0)
        readChildRecord(children, depth + 1);
    u8();
    return !m_failed;
}

void ObjectStreamReader::readChildRecord(std::vector<std::unique_ptr<PersistentComponent>>& children, int depth) {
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
    const std::string path = shortString();
    if (m_failed)
        return;
    readPropertyPath(object, path);
    if (m_failed) {
        const std::string& objectName = object.name().empty() ? object.classDescription().name() : object.name();
        m_message = "Error reading " + objectName + "." + path + ": " + m_message;
    }
}

void ObjectStreamReader::readPropertyPath(Persistent& root, const std::string& path) {
    Persistent* current = &root;
    std::size_t start = 0;
    for (std::size_t dot = path.find('.'); dot != std::string::npos; dot = path.find('.', start)) {
        const std::string_view part = std::string_view(path).substr(start, dot - start);
        const PropertyDescriptor* property = current->classDescription().findProperty(part);
        if (property == nullptr) {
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

    if (const PropertyDescriptor* property = current->classDescription().findProperty(name)) {
        if (!property->writable) {
            fail(std::string(kReadOnly));
            return;
        }
        readPropertyValue(*current, *property);
        return;
    }

    ExtraPropertyFiler filer;
    current->DefineExtraProperties(filer);
    const ExtraProperty* extra = filer.find(name);
    if (extra == nullptr) {
        skipThenFail(readTag(), notExist(name));
        return;
    }
    if (!extra->binary) {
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
    const std::uint32_t length = has(4) ? m_in.u32() : 0;
    if (!has(length))
        return;
    const std::size_t payloadStart = m_in.offset();
    base::ByteReader payload(m_in.bytes(length));
    extra->readBinary(*current, payload);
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
    const std::string invalid(kInvalidPropertyValue);

    switch (property.kind) {
    case PropertyKind::Integer: {
        std::int64_t value = 0;
        if (isIntegerTag(tag)) {
            value = readIntegerPayload(tag);
        } else if (tag == ValueTag::Ident && property.constants != nullptr) {
            const std::string name = shortString();
            if (m_failed)
                return;
            const auto named = property.constants->valueOf(name);
            if (!named) {
                fail(invalid);
                return;
            }
            value = *named;
        } else {
            skipThenFail(tag, invalid);
            return;
        }
        if (!m_failed)
            property.setOrdinal(object, truncateOrdinal(value, property.ordinalType));
        return;
    }
    case PropertyKind::Int64: {
        if (!isIntegerTag(tag) && tag != ValueTag::Int64) {
            skipThenFail(tag, invalid);
            return;
        }
        const std::int64_t value = readIntegerPayload(tag);
        if (!m_failed)
            property.setOrdinal(object, value);
        return;
    }
    case PropertyKind::Enumeration: {
        std::string name;
        switch (tag) {
        case ValueTag::Ident:
            name = shortString();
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
            skipThenFail(tag, invalid);
            return;
        }
        if (m_failed)
            return;
        for (std::size_t ordinal = 0; ordinal < property.memberNames.size(); ++ordinal) {
            if (sameName(property.memberNames[ordinal], name)) {
                property.setOrdinal(object, static_cast<std::int64_t>(ordinal));
                return;
            }
        }
        fail(invalid);
        return;
    }
    case PropertyKind::Set: {
        if (tag != ValueTag::Set) {
            skipThenFail(tag, invalid);
            return;
        }
        std::uint32_t bits = 0;
        bool unknown = false;
        for (std::string name = shortString(); !m_failed && !name.empty(); name = shortString()) {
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
        if (m_failed)
            return;
        if (unknown) {
            fail(invalid);
            return;
        }
        property.setOrdinal(object, bits);
        return;
    }
    case PropertyKind::Float: {
        double value = 0;
        if (tag == ValueTag::Extended) {
            if (!has(ExtendedFloat::kSize))
                return;
            const auto bytes = m_in.bytes(ExtendedFloat::kSize);
            const ExtendedFloat extended =
                ExtendedFloat::fromBytes(std::span<const std::uint8_t, ExtendedFloat::kSize>(bytes.data(), ExtendedFloat::kSize));
            value = property.floatType == FloatType::Single ? extended.toFloat() : extended.toDouble();
        } else if (isIntegerTag(tag) || tag == ValueTag::Int64) {
            const std::int64_t integer = readIntegerPayload(tag);
            value = property.floatType == FloatType::Single ? static_cast<double>(static_cast<float>(integer))
                                                            : static_cast<double>(integer);
        } else {
            skipThenFail(tag, invalid);
            return;
        }
        if (!m_failed)
            property.setFloat(object, value);
        return;
    }
    case PropertyKind::Char:
    case PropertyKind::String: {
        std::string text;
        if (!readStringPayload(tag, text)) {
            skipThenFail(tag, invalid);
            return;
        }
        if (m_failed)
            return;
        if (property.kind == PropertyKind::Char) {
            if (text.size() > 1) {
                fail(invalid);
                return;
            }
            property.setOrdinal(object, text.empty() ? 0 : static_cast<unsigned char>(text[0]));
            return;
        }
        if (property.maxLength != 0 && text.size() > property.maxLength)
            text.resize(property.maxLength);
        property.setString(object, std::move(text));
        return;
    }
    case PropertyKind::Object:
        // Nested objects are written as their own properties; a null, a
        // collection or a reference by name never occurs in the system's records.
        skipThenFail(tag, invalid);
        return;
    case PropertyKind::Event:
        // No handler can be named by a record; nil unbinds, which leaves nothing to do.
        if (tag != ValueTag::Nil)
            skipThenFail(tag, invalid);
        return;
    }
}

} // namespace kvx::pageframework
