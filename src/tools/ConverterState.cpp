/*
 * Keeps the converter window's lists under their rules and stores them as "ConvKvx.set". WriteTo
 * lays the fields out in a fixed order, ReadFrom reads them back in that same order, and Load and
 * Save wrap the two around the file. Strings are a 32-bit length followed by the characters; lists
 * are a 32-bit count followed by their strings. Without a project the file stops after the masks,
 * and ReadFrom accepts such an early end.
 */
#include "tools/ConverterState.h"

#include "base/FileHelpers.h"

#include "shell/FileHelpers.h"

#include <algorithm>
#include <limits>

namespace kvx::tools {

namespace {

// "ConvKvx.set" strings: a 32-bit length and that many characters.
void writeString(base::ByteWriter& out, std::string_view text) {
    out.i32(static_cast<std::int32_t>(text.size()));
    out.text(text);
}

void writeList(base::ByteWriter& out, const std::vector<std::string>& list) {
    out.i32(static_cast<std::int32_t>(list.size()));
    for (const std::string& entry : list)
        writeString(out, entry);
}

// count checks the length against the bytes left, allowing one byte per character.
std::string readString(base::ByteReader& in) { return in.text(in.count(1)); }

std::vector<std::string> readList(base::ByteReader& in) {
    // Every entry takes at least its 4 length bytes.
    std::vector<std::string> list(in.count(4));
    for (std::string& entry : list)
        entry = readString(in);
    return list;
}

} // namespace

bool ConverterState::AddSource(const std::string& path) {
    if (path.empty() || std::find(Sources.begin(), Sources.end(), path) != Sources.end())
        return false;
    Sources.push_back(path);
    return true;
}

bool ConverterState::AddMask(std::string_view mask) {
    if (mask.empty() || mask.size() > kMaxMaskLength)
        return false;
    Masks.emplace_back(mask);
    return true;
}

bool ConverterState::AddInsertedLine(std::string_view line) {
    if (line.empty())
        return false;
    InsertedLines.emplace_back(line);
    return true;
}

bool ConverterState::RemoveAt(std::vector<std::string>& list, int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= list.size())
        return false;
    list.erase(list.begin() + i);
    return true;
}

void ConverterState::SetInsertionLine(std::int32_t line) {
    InsertionLine = std::clamp(line, kMinInsertionLine, kMaxInsertionLine);
}

void ConverterState::WriteTo(base::ByteWriter& out) const {
    writeList(out, Sources);
    out.i32(IncludeSubfolders ? 1 : 0);
    writeList(out, Masks);
    // Without a project the rest is left out; on reading, the file then ends after the masks and
    // the later fields keep their defaults.
    if (Project.empty())
        return;
    writeString(out, Project);
    out.i32(KeepOldExtension ? 1 : 0);
    out.i32(static_cast<std::int32_t>(Page));
    out.i32(InsertionLine);
    writeList(out, InsertedLines);
    out.i32(static_cast<std::int32_t>(PathMode));
    writeString(out, NewRoot);
    out.u8(RaiseHeaderCount ? 1 : 0);
}

ConverterState ConverterState::ReadFrom(std::span<const std::uint8_t> bytes) {
    base::ByteReader in(bytes);
    ConverterState state;
    // Each step reads one field; the file may end before any of them.
    bool damaged = false;
    // A read runs only while nothing has failed and bytes remain. A file that ends exactly between
    // two fields keeps the defaults of the later ones, while a file cut inside a field marks the
    // whole state damaged.
    auto step = [&](auto&& read) {
        if (damaged || in.atEnd())
            return;
        read();
        if (!in.ok())
            damaged = true;
    };
    step([&] { state.Sources = readList(in); });
    step([&] { state.IncludeSubfolders = in.i32() != 0; });
    step([&] { state.Masks = readList(in); });
    step([&] { state.Project = readString(in); });
    step([&] { state.KeepOldExtension = in.i32() != 0; });
    step([&] {
        const std::int32_t page = in.i32();
        // Failing the reader makes step mark damage, so an unknown page, such as 2, resets every
        // field to its default.
        if (page != 0 && page != 1)
            in.fail("Unknown converter page");
        state.Page = static_cast<ConverterPage>(page);
    });
    // A stored 0 becomes 1 and a stored 2000000 becomes 999999, the same range SetInsertionLine
    // keeps.
    step([&] { state.InsertionLine = std::clamp(in.i32(), kMinInsertionLine, kMaxInsertionLine); });
    step([&] { state.InsertedLines = readList(in); });
    step([&] {
        const std::int32_t mode = in.i32();
        if (mode != 0 && mode != 1)
            in.fail("Unknown path mode");
        state.PathMode = static_cast<InsertionPathMode>(mode);
    });
    step([&] { state.NewRoot = readString(in); });
    step([&] { state.RaiseHeaderCount = in.u8() != 0; });
    // Fields read before the damage are discarded too.
    if (damaged)
        return ConverterState();
    // Lists are kept as their rules allow them.
    ConverterState checked = state;
    checked.Sources.clear();
    for (const std::string& source : state.Sources)
        checked.AddSource(source);
    checked.Masks.clear();
    for (const std::string& mask : state.Masks)
        checked.AddMask(mask);
    return checked;
}

ConverterState ConverterState::Load(const std::string& path) {
    // The whole file is read with no size limit; if the read fails, the defaults are returned.
    const auto bytes = base::readFilePrefix(path, std::numeric_limits<std::size_t>::max());
    if (!bytes)
        return ConverterState();
    return ReadFrom(*bytes);
}

base::Result<void> ConverterState::Save(const std::string& path) const {
    base::ByteWriter out;
    WriteTo(out);
    return base::writeFileReplacing(path, out.data());
}

} // namespace kvx::tools
