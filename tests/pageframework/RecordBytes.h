/*
 * Builds object-stream bytes by hand with chainable appenders. Each method writes one element of
 * the format (a tag, a little-endian number, a length-prefixed string, a header or end markers)
 * onto a single growing byte vector and returns the builder. Tests chain these calls to describe a
 * record entry by entry, then compare the result with the writer's output or feed it to the
 * reader.
 */
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::pageframework::testing {

// Assembles object record bytes by hand, straight from the byte rules, so
// that fixtures do not come from the writer under test.
class RecordBytes {
public:
    // Tags by number, as the format defines them.
    enum Tag : std::uint8_t {
        // The numbers are fixed by the format; tag() writes each as a single byte.
        EndOfList = 0, List = 1, Int8 = 2, Int16 = 3, Int32 = 4, Extended = 5, String = 6, Ident = 7,
        False = 8, True = 9, Binary = 10, Set = 11, LongString = 12, Nil = 13, Collection = 14, Single = 15,
        Currency = 16, Date = 17, WideString = 18, Int64 = 19, Utf8String = 20,
    };

    RecordBytes& raw(std::initializer_list<std::uint8_t> bytes) {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    RecordBytes& raw(const std::vector<std::uint8_t>& bytes) {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    RecordBytes& text(std::string_view text) {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    // Low byte first, and bytes beyond byteCount are dropped: le(300, 2) gives 0x2C 0x01.
    RecordBytes& le(std::uint64_t value, int byteCount) {
        for (int i = 0; i < byteCount; ++i)
            m_bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        return *this;
    }
    // Hexadecimal digits, blanks ignored, written in the order given.
    RecordBytes& hex(std::string_view digits) {
        // -1 means no high nibble is pending, so a trailing odd digit is never written.
        int high = -1;
        for (const char c : digits) {
            int nibble;
            if (c >= '0' && c <= '9')
                nibble = c - '0';
            else if (c >= 'A' && c <= 'F')
                nibble = c - 'A' + 10;
            else if (c >= 'a' && c <= 'f')
                nibble = c - 'a' + 10;
            else
                continue;
            if (high < 0) {
                high = nibble;
            } else {
                m_bytes.push_back(static_cast<std::uint8_t>(high * 16 + nibble));
                high = -1;
            }
        }
        return *this;
    }
    RecordBytes& shortString(std::string_view value) {
        // One length byte, then the text.
        m_bytes.push_back(static_cast<std::uint8_t>(value.size()));
        return text(value);
    }
    // "TPF0", the class name and the object name.
    RecordBytes& header(std::string_view className, std::string_view objectName = "") {
        return text("TPF0").shortString(className).shortString(objectName);
    }
    // End of properties and end of children.
    RecordBytes& end() { return raw({0, 0}); }
    RecordBytes& name(std::string_view propertyName) { return shortString(propertyName); }
    RecordBytes& tag(Tag value) { return raw({value}); }
    RecordBytes& int8(std::int8_t value) { return tag(Int8).le(static_cast<std::uint8_t>(value), 1); }
    RecordBytes& int16(std::int16_t value) { return tag(Int16).le(static_cast<std::uint16_t>(value), 2); }
    RecordBytes& int32(std::int32_t value) { return tag(Int32).le(static_cast<std::uint32_t>(value), 4); }
    RecordBytes& int64(std::int64_t value) { return tag(Int64).le(static_cast<std::uint64_t>(value), 8); }
    RecordBytes& ident(std::string_view value) { return tag(Ident).shortString(value); }
    RecordBytes& string(std::string_view value) { return tag(String).shortString(value); }
    // A four-byte length, then the raw bytes.
    RecordBytes& longString(std::string_view value) { return tag(LongString).le(value.size(), 4).text(value); }
    RecordBytes& utf8String(std::string_view utf8) { return tag(Utf8String).le(utf8.size(), 4).text(utf8); }
    // The length is counted in UTF-16 units, and each unit is then written as two little-endian
    // bytes.
    RecordBytes& wideString(std::u16string_view units) {
        tag(WideString).le(units.size(), 4);
        for (const char16_t unit : units)
            le(unit, 2);
        return *this;
    }
    // Exponent word and significand as hexadecimal, e.g. ("3FFF", "8000000000000000").
    RecordBytes& extended(std::string_view exponentWord, std::string_view significand) {
        tag(Extended);
        // The significand digits, given most significant first, are reversed into the stored
        // little-endian order.
        RecordBytes digits;
        digits.hex(significand);
        raw(std::vector<std::uint8_t>(digits.m_bytes.rbegin(), digits.m_bytes.rend()));
        RecordBytes word;
        word.hex(exponentWord);
        // The exponent word is swapped the same way. at() throws std::out_of_range if fewer than
        // four hex digits were given.
        return raw({word.m_bytes.at(1), word.m_bytes.at(0)});
    }
    RecordBytes& set(std::initializer_list<std::string_view> members) {
        tag(Set);
        for (const std::string_view member : members)
            shortString(member);
        // A zero-length name ends the set.
        return raw({0});
    }
    RecordBytes& binary(const std::vector<std::uint8_t>& payload) {
        // A four-byte payload length, then the payload.
        return tag(Binary).le(payload.size(), 4).raw(payload);
    }
    RecordBytes& append(const RecordBytes& other) { return raw(other.m_bytes); }

    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
    std::size_t size() const { return m_bytes.size(); }
    // Lets a RecordBytes be passed wherever a const byte vector is expected, as read(r, probe)
    // does.
    operator const std::vector<std::uint8_t>&() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

} // namespace kvx::pageframework::testing
