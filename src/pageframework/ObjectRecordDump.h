#pragma once

#include "base/ByteReader.h"
#include "base/Result.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::pageframework {

struct DumpOptions {
    // Bytes shown in hexadecimal for each run of raw binary data; 0 shows all.
    std::size_t maxBinaryBytes = 64;
    // Look for complete object records inside binary values (the cells of a
    // header, the columns of a report) and decode them in place.
    bool decodeEmbeddedRecords = true;
};

// Decodes object records as readable text without knowing their classes,
// one line per item, each starting with its byte offset (8 hexadecimal
// digits) and indented two spaces per level:
//     00000000: object TCella "Cella1"
//     0000000F:   Width = Int16 300
//     00000016:   Font.Style = Set [fsBold, fsItalic]
//     00000030:   text.Strings = List
//     0000003D:     String 3 "uno"
//     00000041:     EndOfList
//     00000042:   bitmap.Data = Binary 70
//     00000047:     bytes 70: 42 00 00 00 42 4D ... |B...BM|
//     0000008E: end
// Values: integers in decimal, extended floats as the nearest double and
// their raw bits ([exponent word, significand]), strings with their length
// and quoted text (UTF-8, with \" \\ \xNN and \u{N} escapes), identifiers and
// set members bare. Lists, collections and binary values continue on deeper
// lines; records found inside binary values appear as nested objects.
class ObjectRecordDump {
public:
    explicit ObjectRecordDump(DumpOptions options = {}) : m_options(options) {}

    // Appends the lines of the record at in's position. On success in stands
    // right after the record; on failure in fails with the error and lines
    // keeps what was decoded before it. offsetBias is added to the offsets
    // shown (for a reader over part of a file).
    base::Result<void> dumpRecord(base::ByteReader& in, std::vector<std::string>& lines, int indent = 0,
                                  std::size_t offsetBias = 0) const;
    // Every record of bytes, back to back up to the end.
    base::Result<void> dumpRecords(std::span<const std::uint8_t> bytes, std::vector<std::string>& lines) const;

    // The helpers the lines are made with, for dumps of the files around records.
    static std::string formatOffset(std::size_t offset);
    // 8-bit Windows-1252 text in double quotes, escaped as above.
    static std::string quote(std::string_view cp1252);
    // A name (class, property, identifier) bare, escaped as above, spaces too.
    static std::string bareName(std::string_view cp1252);
    static std::string hexBytes(std::span<const std::uint8_t> bytes, std::size_t maxShown);
    // A colour by its name when it has one, and its value: "clRed (0x000000FF)", "0x00123456".
    static std::string colourText(std::uint32_t colour);
    // A number followed by the name it stands for when names has one: "1 poLandscape".
    static std::string namedValue(std::int64_t value, std::span<const std::string_view> names);
    // A short string's length and its quoted text: 5 "Curve".
    static std::string quotedShortString(std::string_view cp1252);

private:
    DumpOptions m_options;
};

} // namespace kvx::pageframework
