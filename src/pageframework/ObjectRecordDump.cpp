/*
 * Turns object records into indented text lines without knowing their classes. A Decoder walks one
 * record: the TPF0 signature at top level, an optional prefix byte, class and object names, then
 * property entries. A TaggedValueWalker reads each property value and reports it back through the
 * visitor callbacks, and child records follow up to a zero byte. The Decoder keeps the current
 * indent and a pending property name (m_head), which the next value line consumes. Binary values
 * are searched for embedded records; each is first read by an output-less Decoder and only then
 * decoded in place.
 */
#include "pageframework/ObjectRecordDump.h"

#include "pageframework/ExtendedFloat.h"
#include "pageframework/NamedConstants.h"
#include "pageframework/TaggedValueWalker.h"
#include "pageframework/ValueTag.h"

#include "base/TextEncoding.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

namespace kvx::pageframework {

namespace {

// Shared with the walker, so object nesting in record() and value nesting stop at the same depth.
constexpr int kMaxDepth = TaggedValueWalker::kMaxDepth;
// Binary values inside binary values are searched for records this deep.
constexpr int kMaxEmbeddedDepth = 8;
// Places in one binary value where "TPF0" starts no complete record before
// the search gives up and shows the rest as bytes.
constexpr int kMaxFailedAttempts = 32;

// Fills digits from the right and stops once value runs out, leaving the rest as '0': hex(0x1F, 4)
// gives "001F". Digits beyond the requested width are not shown.
std::string hex(std::uint64_t value, int digits) {
    std::string out(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0 && value != 0; --i, value >>= 4)
        out[static_cast<std::size_t>(i)] = "0123456789ABCDEF"[value & 0xF];
    return out;
}

// std::to_chars with no format gives the shortest text that reads back to the same double, e.g.
// 0.1 for the double nearest 0.1.
std::string shortest(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The float overload keeps single-precision shortest text, so 0.1f shows as 0.1, not the
// 0.10000000149011612 its double would give.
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
    // Works byte by byte. Controls, DEL, the five bytes Windows-1252 leaves undefined and, for
    // bare names, spaces become \xNN. ASCII passes through, and each byte from 0x80 up is
    // converted on its own by cp1252ToUtf8.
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
    // Decodes each sequence from its lead byte and accepts it only when every continuation byte is
    // there and has the form 10xxxxxx. A rejected sequence escapes only its lead byte and resumes
    // at the next byte. So C0 80 gives \xC0, then \x80, because no lead pattern matches 0x80 and
    // length stays 0.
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
        // The minimum rejects overlong forms (C1 BF would be 0x7F in two bytes); the upper bound
        // rejects leads F5 to F7, whose values start above 0x10FFFF.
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

// The integer is the value times 10000, shown with exactly four decimals: -12345 gives -1.2345 and
// 5 gives 0.0005. The magnitude is negated as unsigned, so the most negative int64 still yields
// one.
std::string currencyText(std::int64_t raw) {
    const bool negative = raw < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    std::string fraction = std::to_string(magnitude % 10000);
    fraction.insert(0, 4 - fraction.size(), '0');
    return (negative ? "-" : "") + std::to_string(magnitude / 10000) + "." + fraction;
}

// Walks records over a byte span, appending lines when it has somewhere to
// put them (without, it only checks that a complete record is there). The
// values of the records are read by the tagged value walker, which tells
// this decoder what it finds.
class Decoder : private TaggedValueVisitor {
public:
    // bias is added to every offset shown, so a Decoder over a payload reports positions of its
    // enclosing data, and null lines make a check-only pass. options is held by reference and
    // handed to every Decoder made from this one, so it must outlive them all.
    Decoder(std::span<const std::uint8_t> bytes, std::size_t bias, std::vector<std::string>* lines,
            const DumpOptions& options, int embedDepth)
        : m_bytes(bytes), m_in(bytes), m_bias(bias), m_lines(lines), m_options(options), m_embedDepth(embedDepth) {}

    bool record(int indent, int depth);
    // Relative to the span this Decoder was given; bias is not added.
    std::size_t position() const { return m_in.offset(); }
    const std::string& message() const { return m_in.error().message; }
    std::size_t errorPosition() const { return m_in.error().offset; }

private:
    bool has(std::size_t count) { return TaggedValueWalker::has(m_in, count); }
    // Gives 0 when no byte is left, which the loops below take as an end marker; they test
    // m_in.ok() as well.
    std::uint8_t peek() { return has(1) ? m_in.peek() : 0; }
    std::string shortString() { return TaggedValueWalker::shortString(m_in); }

    // With no line list nothing is formatted, so a check pass only reads.
    void emit(std::size_t at, int indent, const std::string& content) {
        if (m_lines != nullptr)
            m_lines->push_back(ObjectRecordDump::formatOffset(m_bias + at) + ": " +
                               std::string(static_cast<std::size_t>(indent) * 2, ' ') + content);
    }
    // The line of a value starts at its property's name when it has one,
    // else at its tag.
    void emitValue(const TaggedValue& value, const std::string& text) {
        // Taking m_head here means a property name heads only the first line after it; later
        // values, such as a list's items, start at their own tag offset.
        const std::size_t at = m_head ? m_head->first : value.offset;
        const std::string head = m_head ? m_head->second : std::string();
        m_head.reset();
        emit(at, m_indent, head + std::string(valueTagName(static_cast<std::uint8_t>(value.tag))) + text);
    }

    void value(const TaggedValue& value) override;
    // Writes the list or collection header line and puts its contents one level deeper. endNested
    // writes EndOfList at that deeper level before stepping back, so the marker lines up with the
    // items.
    void beginNested(const TaggedValue& value) override {
        emitValue(value, "");
        ++m_indent;
    }
    // Each collection item gets its own line and opens a further level for its properties.
    void beginItem(std::size_t offset, std::optional<std::int64_t> order) override {
        emit(offset, m_indent, order ? "item " + std::to_string(*order) : "item");
        ++m_indent;
    }
    // An item's property name is held for the value line that follows, the same way
    // propertyEntries does for a record's properties.
    void itemProperty(std::size_t offset, std::string_view name) override {
        m_head.emplace(offset, ObjectRecordDump::bareName(name) + " = ");
    }
    void endNested(std::size_t offset) override {
        emit(offset, m_indent, "EndOfList");
        --m_indent;
    }

    void propertyEntries(int indent, int depth);
    void binaryContent(std::span<const std::uint8_t> payload, std::size_t payloadPos, int indent);
    void rawBytes(std::span<const std::uint8_t> bytes, std::size_t at, int indent);

    std::span<const std::uint8_t> m_bytes;
    base::ByteReader m_in;
    std::size_t m_bias;
    std::vector<std::string>* m_lines;
    const DumpOptions& m_options;
    int m_embedDepth;
    // Where the next value's line goes: its indent, and the offset and text
    // of the property name in front of it.
    int m_indent = 0;
    std::optional<std::pair<std::size_t, std::string>> m_head;
};

// Returns true only when a whole record, its children and its closing zero byte were read. The
// TPF0 signature is checked at depth 0 only, because child records follow their parent inline
// without one.
bool Decoder::record(int indent, int depth) {
    const std::size_t start = m_in.offset();
    if (depth > kMaxDepth) {
        m_in.fail("Nesting too deep");
        return false;
    }
    if (depth == 0) {
        if (!has(4))
            return false;
        if (std::memcmp(m_bytes.data() + start, "TPF0", 4) != 0) {
            m_in.fail("Invalid stream format");
            return false;
        }
        m_in.skip(4);
    }
    std::string prefix;
    // A byte with high nibble F is a prefix, and its low nibble is shown as flags. Bit 0x02 means
    // an Int8, Int16 or Int32 position follows, so F2 followed by Int8 5 shows [prefix flags 2,
    // position 5].
    if (const std::uint8_t next = peek(); m_in.ok() && (next & 0xF0) == 0xF0) {
        m_in.skip(1);
        prefix = " [prefix flags " + std::to_string(next & 0x0F);
        if ((next & 0x02) != 0) {
            // This walker has no visitor, so the position goes into the prefix text instead of
            // getting a line of its own.
            TaggedValueWalker walker(m_in, TaggedValueWalker::Rules::Dump);
            const std::size_t at = m_in.offset();
            const std::optional<ValueTag> tag = walker.readTag();
            if (!tag)
                return false;
            if (*tag != ValueTag::Int8 && *tag != ValueTag::Int16 && *tag != ValueTag::Int32) {
                m_in.fail("Invalid property value");
                return false;
            }
            prefix += ", position " + std::to_string(walker.readPayload(*tag, at, 0).integer);
        }
        prefix += "]";
    }
    // Both names are read before one check of the reader.
    const std::string className = shortString();
    const std::string objectName = shortString();
    if (!m_in.ok())
        return false;
    // The object line takes the record's start, which at top level is the offset of its signature.
    emit(start, indent,
         "object " + ObjectRecordDump::bareName(className) + " " + ObjectRecordDump::quote(objectName) + prefix);
    propertyEntries(indent + 1, depth);
    m_in.skip(1);  // end of properties (propertyEntries stopped on it)
    // Reads child records up to the zero byte that closes this one; a failed child leaves m_in
    // failed, which ends the loop.
    while (m_in.ok() && peek() != 0)
        record(indent + 1, depth + 1);
    if (!m_in.ok())
        return false;
    // The end line carries the offset of the closing zero byte.
    emit(m_in.offset(), indent, "end");
    m_in.skip(1);
    return true;
}

// Reads name-and-value entries up to the zero byte that ends them, leaving that byte for record()
// to skip.
void Decoder::propertyEntries(int indent, int depth) {
    while (m_in.ok() && peek() != 0) {
        const std::size_t at = m_in.offset();
        const std::string path = shortString();
        if (!m_in.ok())
            return;
        // m_indent is shared by every record this Decoder reads, child records included, so it is
        // set per entry to this record's property indent.
        m_indent = indent;
        m_head.emplace(at, ObjectRecordDump::bareName(path) + " = ");
        // The walker reports the value back through this Decoder's visitor methods; depth + 1
        // counts it one level below its record against the shared limit.
        TaggedValueWalker(m_in, TaggedValueWalker::Rules::Dump, this).readValue(depth + 1);
    }
}

// For example, Single bits 3F800000 show as 1 [3F800000], and Date holds a double's bits shown the
// same way with 16 digits. String lengths count payload bytes, while WideString lengths count
// UTF-16 units, so a 6-byte payload shows 3.
void Decoder::value(const TaggedValue& value) {
    switch (value.tag) {
    case ValueTag::Int8:
    case ValueTag::Int16:
    case ValueTag::Int32:
    case ValueTag::Int64:
        emitValue(value, " " + std::to_string(value.integer));
        return;
    // The payload holds the 10 extended bytes. The bracket shows the sign-and-exponent word, then
    // the significand, so 1.0 shows 1 [3FFF 8000000000000000].
    case ValueTag::Extended: {
        const ExtendedFloat extended = ExtendedFloat::fromBytes(
            std::span<const std::uint8_t, ExtendedFloat::kSize>(value.payload.data(), ExtendedFloat::kSize));
        emitValue(value, " " + shortest(extended.toDouble()) + " [" + hex(extended.signAndExponent(), 4) + " " +
                             hex(extended.significand(), 16) + "]");
        return;
    }
    case ValueTag::Single: {
        const auto bits = static_cast<std::uint32_t>(value.integer);
        emitValue(value, " " + shortest(std::bit_cast<float>(bits)) + " [" + hex(bits, 8) + "]");
        return;
    }
    case ValueTag::Date: {
        const auto bits = static_cast<std::uint64_t>(value.integer);
        emitValue(value, " " + shortest(std::bit_cast<double>(bits)) + " [" + hex(bits, 16) + "]");
        return;
    }
    case ValueTag::Currency:
        emitValue(value, " " + currencyText(value.integer));
        return;
    case ValueTag::String:
    case ValueTag::LongString:
        emitValue(value, " " + std::to_string(value.payload.size()) + " " + ObjectRecordDump::quote(value.text()));
        return;
    case ValueTag::Utf8String:
        emitValue(value, " " + std::to_string(value.payload.size()) + " \"" + escapeUtf8(value.text()) + "\"");
        return;
    case ValueTag::WideString:
        emitValue(value, " " + std::to_string(value.payload.size() / 2) + " \"" + escapeUtf16(value.units()) + "\"");
        return;
    case ValueTag::Ident:
        emitValue(value, " " + ObjectRecordDump::bareName(value.text()));
        return;
    case ValueTag::Set: {
        std::string members;
        for (const std::string& member : value.members)
            members += (members.empty() ? "" : ", ") + ObjectRecordDump::bareName(member);
        emitValue(value, " [" + members + "]");
        return;
    }
    // The size line comes first; the content, raw or decoded records, follows one level deeper
    // with offsets taken from the payload's position.
    case ValueTag::Binary:
        emitValue(value, " " + std::to_string(value.payload.size()));
        binaryContent(value.payload, value.payloadOffset, m_indent + 1);
        return;
    // Any other tag shows its name alone.
    default:
        emitValue(value, "");
        return;
    }
}

// An empty run writes no line; runs longer than maxBinaryBytes are cut short by hexBytes.
void Decoder::rawBytes(std::span<const std::uint8_t> bytes, std::size_t at, int indent) {
    if (!bytes.empty())
        emit(at, indent,
             "bytes " + std::to_string(bytes.size()) + ": " + ObjectRecordDump::hexBytes(bytes, m_options.maxBinaryBytes));
}

// Decodes each place in the payload where a complete record starts, and shows the bytes between
// them as raw runs. For example, a 70-byte payload with a 50-byte record at offset 4 gives bytes 0
// to 3 raw, object lines from bias + 4, and bytes 54 to 69 raw.
void Decoder::binaryContent(std::span<const std::uint8_t> payload, std::size_t payloadPos, int indent) {
    // A check pass only needs the walker to have consumed the payload, so nothing is searched.
    if (m_lines == nullptr)
        return;
    const std::size_t bias = m_bias + payloadPos;
    // When decoding is off or kMaxEmbeddedDepth is reached, the whole payload is one raw run.
    if (!m_options.decodeEmbeddedRecords || m_embedDepth >= kMaxEmbeddedDepth) {
        // The run is shown by a Decoder biased to the payload, since this Decoder's own bias
        // belongs to its own span.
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
        // A record is shown only after an output-less pass over the rest of the payload has read
        // it whole, so a TPF0 inside ordinary data leaves no partial lines.
        Decoder check(payload.subspan(at), 0, nullptr, m_options, m_embedDepth + 1);
        if (!check.record(0, 0)) {
            // Moving on by one byte still finds a signature that overlaps the failed one; after
            // kMaxFailedAttempts misses, the rest is shown raw.
            ++failedAttempts;
            searchFrom = at + 1;
            continue;
        }
        Decoder(payload, bias, m_lines, m_options, m_embedDepth).rawBytes(payload.subspan(rawStart, at - rawStart), rawStart, indent);
        Decoder nested(payload.subspan(at), bias + at, m_lines, m_options, m_embedDepth + 1);
        // Depth restarts at 0 because the embedded record carries its own signature, while
        // m_embedDepth + 1 bounds how deep payloads nest. The result goes unchecked, since the
        // check pass already read the same bytes.
        nested.record(indent, 0);
        // Resumes after the record, using the length the check pass measured.
        rawStart = searchFrom = at + check.position();
    }
    Decoder(payload, bias, m_lines, m_options, m_embedDepth).rawBytes(payload.subspan(rawStart), rawStart, indent);
}

} // namespace

// For example, offset 66 gives 00000042.
std::string ObjectRecordDump::formatOffset(std::size_t offset) {
    return hex(offset, 8);
}

std::string ObjectRecordDump::quote(std::string_view cp1252) {
    return "\"" + escapeCp1252(cp1252, false) + "\"";
}

// Spaces are escaped too, so a bare name stays one token: "My Prop" gives My\x20Prop.
std::string ObjectRecordDump::bareName(std::string_view cp1252) {
    return escapeCp1252(cp1252, true);
}

// maxShown 0 shows every byte; otherwise at most maxShown bytes appear, followed by " ...". The
// preview between bars covers only the shown bytes, with printable ASCII as itself and any other
// byte as a dot.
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

// The cast makes the lookup match the table's signed values, so 0xFF00000F gives clBtnFace
// (0xFF00000F).
std::string ObjectRecordDump::colourText(std::uint32_t colour) {
    const std::string value = "0x" + hex(colour, 8);
    const std::string_view name = NamedConstants::colours().nameOf(static_cast<std::int32_t>(colour));
    return name.empty() ? value : std::string(name) + " (" + value + ")";
}

// Only values from 0 to names.size() - 1 pick a name; a negative or larger value shows as the
// number alone.
std::string ObjectRecordDump::namedValue(std::int64_t value, std::span<const std::string_view> names) {
    std::string text = std::to_string(value);
    if (value >= 0 && static_cast<std::uint64_t>(value) < names.size())
        text += " " + std::string(names[static_cast<std::size_t>(value)]);
    return text;
}

// The length counts the raw 8-bit text, before escaping.
std::string ObjectRecordDump::quotedShortString(std::string_view cp1252) {
    return std::to_string(cp1252.size()) + " " + quote(cp1252);
}

base::Result<void> ObjectRecordDump::dumpRecord(base::ByteReader& in, std::vector<std::string>& lines, int indent,
                                                std::size_t offsetBias) const {
    // A reader that has already failed returns its error untouched.
    if (!in.ok())
        return in.takeError();
    const std::size_t start = in.offset();
    const auto rest = in.bytes(in.remaining());
    // The Decoder sees every byte left, and its bias makes the shown offsets offsetBias plus the
    // reader's position.
    Decoder decoder(rest, offsetBias + start, &lines, m_options, 0);
    if (decoder.record(indent, 0)) {
        // The Decoder reads with its own ByteReader, so in is moved explicitly whether decoding
        // succeeds or fails.
        in.seek(start + decoder.position());
        return {};
    }
    // On failure in stands at the byte where decoding failed, and lines keeps what was written
    // before it.
    in.seek(start + decoder.errorPosition());
    in.fail(decoder.message());
    return in.takeError();
}

base::Result<void> ObjectRecordDump::dumpRecords(std::span<const std::uint8_t> bytes,
                                                 std::vector<std::string>& lines) const {
    base::ByteReader in(bytes);
    // Records are read back to back up to the end; the first failure stops the loop and is
    // returned, and an empty span succeeds with no lines.
    while (in.ok() && !in.atEnd()) {
        const base::Result<void> result = dumpRecord(in, lines);
        if (!result)
            return result;
    }
    return {};
}

} // namespace kvx::pageframework
