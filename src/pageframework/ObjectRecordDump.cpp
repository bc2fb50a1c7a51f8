#include "pageframework/ObjectRecordDump.h"

#include "pageframework/ExtendedFloat.h"
#include "pageframework/ValueTag.h"

#include "base/TextEncoding.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace kvx::pageframework {

namespace {

constexpr int kMaxDepth = 32;
// Binary values inside binary values are searched for records this deep.
constexpr int kMaxEmbeddedDepth = 8;
// Places in one binary value where "TPF0" starts no complete record before
// the search gives up and shows the rest as bytes.
constexpr int kMaxFailedAttempts = 32;

std::string hex(std::uint64_t value, int digits) {
    std::string out(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0 && value != 0; --i, value >>= 4)
        out[static_cast<std::size_t>(i)] = "0123456789ABCDEF"[value & 0xF];
    return out;
}

std::string shortest(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string shortest(float value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

void appendCodePoint(std::string& out, char32_t cp) {
    if (cp == '"' || cp == '\\') {
        out += '\\';
        out += static_cast<char>(cp);
    } else if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || (cp >= 0xD800 && cp < 0xE000) || cp > 0x10FFFF) {
        out += "\\u{" + hex(cp, cp > 0xFF ? 4 : 2) + "}";
    } else {
        base::appendUtf8(out, cp);
    }
}

// 8-bit text shown as UTF-8; bytes without a Windows-1252 character and
// control bytes as \xNN.
std::string escapeCp1252(std::string_view text, bool escapeSpace) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool undefined = byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
        if (byte < 0x20 || byte == 0x7F || undefined || (escapeSpace && byte == ' ')) {
            out += "\\x" + hex(byte, 2);
        } else if (byte == '"' || byte == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x80) {
            out += c;
        } else {
            out += base::cp1252ToUtf8(std::string_view(&c, 1));
        }
    }
    return out;
}

// UTF-8 bytes shown as they are where valid; each invalid byte as \xNN.
std::string escapeUtf8(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            length = 1, cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, cp = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, cp = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, cp = lead & 0x07, minimum = 0x10000;
        }
        bool valid = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        valid = valid && cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp < 0xE000);
        if (!valid) {
            out += "\\x" + hex(lead, 2);
            ++i;
            continue;
        }
        appendCodePoint(out, cp);
        i += length;
    }
    return out;
}

std::string escapeUtf16(std::u16string_view units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            appendCodePoint(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            appendCodePoint(out, unit);
        }
    }
    return out;
}

std::string currencyText(std::int64_t raw) {
    const bool negative = raw < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    std::string fraction = std::to_string(magnitude % 10000);
    fraction.insert(0, 4 - fraction.size(), '0');
    return (negative ? "-" : "") + std::to_string(magnitude / 10000) + "." + fraction;
}

// Walks records over a byte span, appending lines when it has somewhere to
// put them (without, it only checks that a complete record is there).
class Decoder {
public:
    Decoder(std::span<const std::uint8_t> bytes, std::size_t bias, std::vector<std::string>* lines,
            const DumpOptions& options, int embedDepth)
        : m_bytes(bytes), m_bias(bias), m_lines(lines), m_options(options), m_embedDepth(embedDepth) {}

    bool record(int indent, int depth);
    std::size_t position() const { return m_pos; }
    bool failed() const { return m_failed; }
    const std::string& message() const { return m_message; }
    std::size_t errorPosition() const { return m_errorPos; }

private:
    void fail(std::string message) {
        if (m_failed)
            return;
        m_failed = true;
        m_message = std::move(message);
        m_errorPos = m_pos;
    }
    bool has(std::size_t count) {
        if (m_failed)
            return false;
        if (m_bytes.size() - m_pos < count) {
            fail("Stream read error");
            return false;
        }
        return true;
    }
    std::uint64_t unsignedLe(std::size_t count) {
        if (!has(count))
            return 0;
        std::uint64_t value = 0;
        for (std::size_t i = count; i-- > 0;)
            value = (value << 8) | m_bytes[m_pos + i];
        m_pos += count;
        return value;
    }
    // The payload of an Int8, Int16, Int32 or Int64 tag, sign-extended.
    std::int64_t integerPayload(ValueTag tag) {
        switch (tag) {
        case ValueTag::Int8:
            return static_cast<std::int8_t>(unsignedLe(1));
        case ValueTag::Int16:
            return static_cast<std::int16_t>(unsignedLe(2));
        case ValueTag::Int32:
            return static_cast<std::int32_t>(unsignedLe(4));
        default:
            return static_cast<std::int64_t>(unsignedLe(8));
        }
    }
    std::span<const std::uint8_t> take(std::size_t count) {
        if (!has(count))
            return {};
        const auto out = m_bytes.subspan(m_pos, count);
        m_pos += count;
        return out;
    }
    std::string text(std::size_t count) {
        const auto bytes = take(count);
        return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    std::string shortString() { return text(static_cast<std::size_t>(unsignedLe(1))); }
    std::uint8_t peek() { return has(1) ? m_bytes[m_pos] : 0; }

    void emit(std::size_t at, int indent, const std::string& content) {
        if (m_lines != nullptr)
            m_lines->push_back(ObjectRecordDump::formatOffset(m_bias + at) + ": " +
                               std::string(static_cast<std::size_t>(indent) * 2, ' ') + content);
    }

    bool readTag(std::uint8_t& tag);
    void value(std::size_t at, int indent, const std::string& head, int depth);
    void propertyEntries(int indent, int depth);
    void binaryContent(std::span<const std::uint8_t> payload, std::size_t payloadPos, int indent);
    void rawBytes(std::span<const std::uint8_t> bytes, std::size_t at, int indent);

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
    std::size_t m_bias;
    std::vector<std::string>* m_lines;
    const DumpOptions& m_options;
    int m_embedDepth;
    bool m_failed = false;
    std::string m_message;
    std::size_t m_errorPos = 0;
};

bool Decoder::readTag(std::uint8_t& tag) {
    tag = static_cast<std::uint8_t>(unsignedLe(1));
    if (m_failed)
        return false;
    if (tag > kLastValueTag) {
        --m_pos;
        fail("Invalid property value");
        return false;
    }
    return true;
}

bool Decoder::record(int indent, int depth) {
    const std::size_t start = m_pos;
    if (depth > kMaxDepth) {
        fail("Nesting too deep");
        return false;
    }
    if (depth == 0) {
        if (!has(4))
            return false;
        if (std::memcmp(m_bytes.data() + m_pos, "TPF0", 4) != 0) {
            fail("Invalid stream format");
            return false;
        }
        m_pos += 4;
    }
    std::string prefix;
    if (const std::uint8_t next = peek(); !m_failed && (next & 0xF0) == 0xF0) {
        ++m_pos;
        prefix = " [prefix flags " + std::to_string(next & 0x0F);
        if ((next & 0x02) != 0) {
            std::uint8_t tag = 0;
            if (!readTag(tag))
                return false;
            if (tag != static_cast<std::uint8_t>(ValueTag::Int8) && tag != static_cast<std::uint8_t>(ValueTag::Int16) &&
                tag != static_cast<std::uint8_t>(ValueTag::Int32)) {
                fail("Invalid property value");
                return false;
            }
            const std::int64_t position = integerPayload(static_cast<ValueTag>(tag));
            prefix += ", position " + std::to_string(position);
        }
        prefix += "]";
    }
    const std::string className = shortString();
    const std::string objectName = shortString();
    if (m_failed)
        return false;
    emit(start, indent,
         "object " + ObjectRecordDump::bareName(className) + " " + ObjectRecordDump::quote(objectName) + prefix);
    propertyEntries(indent + 1, depth);
    ++m_pos;  // end of properties (propertyEntries stopped on it)
    while (!m_failed && peek() != 0)
        record(indent + 1, depth + 1);
    if (m_failed)
        return false;
    emit(m_pos, indent, "end");
    ++m_pos;
    return true;
}

void Decoder::propertyEntries(int indent, int depth) {
    while (!m_failed && peek() != 0) {
        const std::size_t at = m_pos;
        const std::string path = shortString();
        if (m_failed)
            return;
        value(at, indent, ObjectRecordDump::bareName(path) + " = ", depth + 1);
    }
}

void Decoder::value(std::size_t at, int indent, const std::string& head, int depth) {
    if (depth > kMaxDepth) {
        fail("Nesting too deep");
        return;
    }
    std::uint8_t byte = 0;
    if (!readTag(byte))
        return;
    const auto tag = static_cast<ValueTag>(byte);
    const std::string name(valueTagName(byte));
    switch (tag) {
    case ValueTag::EndOfList:
    case ValueTag::False:
    case ValueTag::True:
    case ValueTag::Nil:
        emit(at, indent, head + name);
        return;
    case ValueTag::Int8:
    case ValueTag::Int16:
    case ValueTag::Int32:
    case ValueTag::Int64: {
        const std::int64_t number = integerPayload(tag);
        if (!m_failed)
            emit(at, indent, head + name + " " + std::to_string(number));
        return;
    }
    case ValueTag::Extended: {
        const auto bytes = take(ExtendedFloat::kSize);
        if (m_failed)
            return;
        const ExtendedFloat extended =
            ExtendedFloat::fromBytes(std::span<const std::uint8_t, ExtendedFloat::kSize>(bytes.data(), ExtendedFloat::kSize));
        emit(at, indent,
             head + name + " " + shortest(extended.toDouble()) + " [" + hex(extended.signAndExponent(), 4) + " " +
                 hex(extended.significand(), 16) + "]");
        return;
    }
    case ValueTag::Single: {
        const auto bits = static_cast<std::uint32_t>(unsignedLe(4));
        if (!m_failed)
            emit(at, indent, head + name + " " + shortest(std::bit_cast<float>(bits)) + " [" + hex(bits, 8) + "]");
        return;
    }
    case ValueTag::Date: {
        const std::uint64_t bits = unsignedLe(8);
        if (!m_failed)
            emit(at, indent, head + name + " " + shortest(std::bit_cast<double>(bits)) + " [" + hex(bits, 16) + "]");
        return;
    }
    case ValueTag::Currency: {
        const auto raw = static_cast<std::int64_t>(unsignedLe(8));
        if (!m_failed)
            emit(at, indent, head + name + " " + currencyText(raw));
        return;
    }
    case ValueTag::String:
    case ValueTag::LongString: {
        const std::size_t length = static_cast<std::size_t>(unsignedLe(tag == ValueTag::String ? 1 : 4));
        const std::string content = text(length);
        if (!m_failed)
            emit(at, indent, head + name + " " + std::to_string(length) + " " + ObjectRecordDump::quote(content));
        return;
    }
    case ValueTag::Utf8String: {
        const std::size_t length = static_cast<std::size_t>(unsignedLe(4));
        const std::string content = text(length);
        if (!m_failed)
            emit(at, indent, head + name + " " + std::to_string(length) + " \"" + escapeUtf8(content) + "\"");
        return;
    }
    case ValueTag::WideString: {
        const std::size_t count = static_cast<std::size_t>(unsignedLe(4));
        if (m_failed)
            return;
        if (count > (m_bytes.size() - m_pos) / 2) {
            fail("Stream read error");
            return;
        }
        std::u16string units(count, u'\0');
        for (char16_t& unit : units)
            unit = static_cast<char16_t>(unsignedLe(2));
        emit(at, indent, head + name + " " + std::to_string(count) + " \"" + escapeUtf16(units) + "\"");
        return;
    }
    case ValueTag::Ident: {
        const std::string identifier = shortString();
        if (!m_failed)
            emit(at, indent, head + name + " " + ObjectRecordDump::bareName(identifier));
        return;
    }
    case ValueTag::Set: {
        std::string members;
        for (std::string member = shortString(); !m_failed && !member.empty(); member = shortString())
            members += (members.empty() ? "" : ", ") + ObjectRecordDump::bareName(member);
        if (!m_failed)
            emit(at, indent, head + name + " [" + members + "]");
        return;
    }
    case ValueTag::Binary: {
        const std::size_t length = static_cast<std::size_t>(unsignedLe(4));
        const std::size_t payloadPos = m_pos;
        const auto payload = take(length);
        if (m_failed)
            return;
        emit(at, indent, head + name + " " + std::to_string(length));
        binaryContent(payload, payloadPos, indent + 1);
        return;
    }
    case ValueTag::List:
        emit(at, indent, head + name);
        while (!m_failed && peek() != 0)
            value(m_pos, indent + 1, std::string(), depth + 1);
        if (!m_failed)
            emit(m_pos, indent + 1, "EndOfList");
        ++m_pos;
        return;
    case ValueTag::Collection:
        emit(at, indent, head + name);
        while (!m_failed && peek() != 0) {
            const std::size_t itemAt = m_pos;
            std::string item = "item";
            std::uint8_t itemTag = 0;
            if (!readTag(itemTag))
                return;
            if (itemTag >= 2 && itemTag <= 4) {
                const std::int64_t order = integerPayload(static_cast<ValueTag>(itemTag));
                item += " " + std::to_string(order);
                if (!readTag(itemTag))
                    return;
            }
            if (itemTag != static_cast<std::uint8_t>(ValueTag::List)) {
                --m_pos;
                fail("Invalid property value");
                return;
            }
            emit(itemAt, indent + 1, item);
            propertyEntries(indent + 2, depth + 1);
            if (m_failed)
                return;
            emit(m_pos, indent + 2, "EndOfList");
            ++m_pos;
        }
        if (!m_failed)
            emit(m_pos, indent + 1, "EndOfList");
        ++m_pos;
        return;
    }
}

void Decoder::rawBytes(std::span<const std::uint8_t> bytes, std::size_t at, int indent) {
    if (!bytes.empty())
        emit(at, indent,
             "bytes " + std::to_string(bytes.size()) + ": " + ObjectRecordDump::hexBytes(bytes, m_options.maxBinaryBytes));
}

void Decoder::binaryContent(std::span<const std::uint8_t> payload, std::size_t payloadPos, int indent) {
    if (m_lines == nullptr)
        return;
    const std::size_t bias = m_bias + payloadPos;
    if (!m_options.decodeEmbeddedRecords || m_embedDepth >= kMaxEmbeddedDepth) {
        Decoder(payload, bias, m_lines, m_options, m_embedDepth).rawBytes(payload, 0, indent);
        return;
    }
    static constexpr std::uint8_t kSignature[] = {'T', 'P', 'F', '0'};
    std::size_t rawStart = 0;
    std::size_t searchFrom = 0;
    int failedAttempts = 0;
    while (failedAttempts < kMaxFailedAttempts) {
        const auto found = std::search(payload.begin() + static_cast<std::ptrdiff_t>(searchFrom), payload.end(),
                                       std::begin(kSignature), std::end(kSignature));
        if (found == payload.end())
            break;
        const auto at = static_cast<std::size_t>(found - payload.begin());
        Decoder check(payload.subspan(at), 0, nullptr, m_options, m_embedDepth + 1);
        if (!check.record(0, 0)) {
            ++failedAttempts;
            searchFrom = at + 1;
            continue;
        }
        Decoder(payload, bias, m_lines, m_options, m_embedDepth).rawBytes(payload.subspan(rawStart, at - rawStart), rawStart, indent);
        Decoder nested(payload.subspan(at), bias + at, m_lines, m_options, m_embedDepth + 1);
        nested.record(indent, 0);
        rawStart = searchFrom = at + check.position();
    }
    Decoder(payload, bias, m_lines, m_options, m_embedDepth).rawBytes(payload.subspan(rawStart), rawStart, indent);
}

} // namespace

std::string ObjectRecordDump::formatOffset(std::size_t offset) {
    return hex(offset, 8);
}

std::string ObjectRecordDump::quote(std::string_view cp1252) {
    return "\"" + escapeCp1252(cp1252, false) + "\"";
}

std::string ObjectRecordDump::bareName(std::string_view cp1252) {
    return escapeCp1252(cp1252, true);
}

std::string ObjectRecordDump::hexBytes(std::span<const std::uint8_t> bytes, std::size_t maxShown) {
    const std::size_t shown = maxShown == 0 ? bytes.size() : std::min(bytes.size(), maxShown);
    std::string out;
    std::string preview;
    for (std::size_t i = 0; i < shown; ++i) {
        out += (i == 0 ? "" : " ") + hex(bytes[i], 2);
        preview += bytes[i] >= 0x20 && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : '.';
    }
    if (shown < bytes.size())
        out += " ...";
    return out + " |" + preview + "|";
}

base::Result<void> ObjectRecordDump::dumpRecord(base::ByteReader& in, std::vector<std::string>& lines, int indent,
                                                std::size_t offsetBias) const {
    if (!in.ok())
        return in.takeError();
    const std::size_t start = in.offset();
    const auto rest = in.bytes(in.remaining());
    Decoder decoder(rest, offsetBias + start, &lines, m_options, 0);
    if (decoder.record(indent, 0)) {
        in.seek(start + decoder.position());
        return {};
    }
    in.seek(start + decoder.errorPosition());
    in.fail(decoder.message());
    return in.takeError();
}

base::Result<void> ObjectRecordDump::dumpRecords(std::span<const std::uint8_t> bytes,
                                                 std::vector<std::string>& lines) const {
    base::ByteReader in(bytes);
    while (in.ok() && !in.atEnd()) {
        const base::Result<void> result = dumpRecord(in, lines);
        if (!result)
            return result;
    }
    return {};
}

} // namespace kvx::pageframework
