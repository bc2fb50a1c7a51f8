/*
 * Reads and writes a loading model as a byte sequence: signature, mask, three positions as
 * column/line pairs, then two string lists. writeTo and readFrom walk the same order, which the
 * file layout depends on. ReadModel reads the whole file and parses it, reporting only success.
 * WriteModel builds the bytes in memory and hands them to writeFileReplacing. readFrom fills a
 * fresh model and assigns it only after every read succeeded, so a failed read leaves this model
 * unchanged.
 */
#include "tools/TModellocaricamento.h"

#include "base/FileHelpers.h"

#include <cstddef>
#include <limits>

namespace kvx::tools {

namespace {

// The message ReadFrom gives for a file of another kind; the window shows its
// own "File non compatibile!" for every failure.
constexpr const char* kNotAModelMessage = "Not a loading model file";

void writeLongStrings(base::ByteWriter& out, const std::vector<std::string>& list) {
    // Count and lengths are written as 32-bit values, the form readLongStrings reads back.
    out.i32(static_cast<std::int32_t>(list.size()));
    for (const std::string& entry : list) {
        out.i32(static_cast<std::int32_t>(entry.size()));
        out.text(entry);
    }
}

// A count, then per entry a 32-bit length and that many characters; every
// entry takes at least its 4 length bytes.
std::vector<std::string> readLongStrings(base::ByteReader& in) {
    std::vector<std::string> list(in.count(4));
    for (std::string& entry : list) {
        const std::size_t length = in.count(1);
        entry = in.text(length);
    }
    // After a failed read the partial list is dropped; the error stays in the reader, and readFrom
    // returns it.
    return in.ok() ? list : std::vector<std::string>();
}

TextPosition readPosition(base::ByteReader& in) {
    TextPosition position;
    // Column before line, the same order writePosition uses.
    position.column = in.i32();
    position.line = in.i32();
    return position;
}

void writePosition(base::ByteWriter& out, const TextPosition& position) {
    out.i32(position.column);
    out.i32(position.line);
}

} // namespace

void TModellocaricamento::writeTo(base::ByteWriter& out) const {
    out.shortString(kLoadingModelSignature);
    out.shortString(Mask);
    writePosition(out, NamesPos);
    writePosition(out, UnitsPos);
    writePosition(out, ValuesPos);
    writeLongStrings(out, RefNames);
    writeLongStrings(out, RefValues);
}

base::Result<void> TModellocaricamento::readFrom(base::ByteReader& in) {
    const std::string signature = in.shortString();
    // A file too short for the signature returns the reader's error rather than the not-a-model
    // message.
    if (!in.ok())
        return in.takeError();
    if (signature != kLoadingModelSignature)
        return base::Error{kNotAModelMessage, 0};
    TModellocaricamento model;
    model.Mask = in.shortString();
    model.NamesPos = readPosition(in);
    model.UnitsPos = readPosition(in);
    model.ValuesPos = readPosition(in);
    model.RefNames = readLongStrings(in);
    model.RefValues = readLongStrings(in);
    if (!in.ok())
        return in.takeError();
    *this = std::move(model);
    return {};
}

bool TModellocaricamento::ReadModel(const std::string& path) {
    // The whole file is read with no size limit; the error text is not kept.
    const auto bytes = base::readFilePrefix(path, std::numeric_limits<std::size_t>::max());
    if (!bytes)
        return false;
    base::ByteReader in(*bytes);
    return readFrom(in).ok();
}

base::Result<void> TModellocaricamento::WriteModel(const std::string& path) const {
    base::ByteWriter out;
    writeTo(out);
    return base::writeFileReplacing(path, out.data());
}

} // namespace kvx::tools
