/*
 * Builds a smaller TrueType font program from a face's tables. It reads where each outline lies
 * from "loca", which holds short or long offsets as "head" says, then collects the glyphs to keep
 * from a worklist that starts with glyph 0 and the requested glyphs and follows every composite
 * outline's parts. It rebuilds "glyf" with the outlines of unkept glyphs emptied, and writes a
 * long-format "loca", so glyph numbers stay the same. The kept tables, plus any hinting tables
 * present, are written in std::map tag order as one file with a directory, four-byte padding,
 * per-table checksums and, last of all, the head checksum adjustment.
 */
#include "output/TrueTypeSubset.h"

#include <optional>
#include <string_view>
#include <vector>

namespace kvx::output {

namespace {

// Tables the embedded program carries when the face has them; the first six are required.
constexpr const char* kRequiredTables[] = {"glyf", "head", "hhea", "hmtx", "loca", "maxp"};
// Copied only when the face has them; no table in this list is required.
constexpr const char* kHintingTables[] = {"cvt ", "fpgm", "prep"};
constexpr std::size_t kHeadSize = 54;
// Byte offset of checkSumAdjustment inside "head".
constexpr std::size_t kHeadChecksumAdjustment = 8;
// Byte offset of indexToLocFormat inside "head"; 0 means short offsets.
constexpr std::size_t kHeadIndexToLocFormat = 50;
// The whole file's checksum, with the adjustment included, must add up to this value.
constexpr std::uint32_t kChecksumMagic = 0xB1B0AFBAu;

// Composite outline flags.
constexpr std::uint16_t kArgsAreWords = 0x0001;
constexpr std::uint16_t kHaveScale = 0x0008;
constexpr std::uint16_t kMoreComponents = 0x0020;
constexpr std::uint16_t kHaveXYScale = 0x0040;
constexpr std::uint16_t kHaveTwoByTwo = 0x0080;

// A read past the end gives 0 instead of failing, so a truncated table reads as zeros; callers
// check sizes where the value matters.
std::uint16_t u16At(std::string_view data, std::size_t at) {
    if (at + 2 > data.size())
        return 0;
    return static_cast<std::uint16_t>((static_cast<unsigned char>(data[at]) << 8) | static_cast<unsigned char>(data[at + 1]));
}

std::uint32_t u32At(std::string_view data, std::size_t at) {
    if (at + 4 > data.size())
        return 0;
    return (static_cast<std::uint32_t>(u16At(data, at)) << 16) | u16At(data, at + 2);
}

void putU16(std::string& out, std::uint16_t value) {
    out += static_cast<char>(value >> 8);
    out += static_cast<char>(value & 0xFF);
}

void putU32(std::string& out, std::uint32_t value) {
    putU16(out, static_cast<std::uint16_t>(value >> 16));
    putU16(out, static_cast<std::uint16_t>(value & 0xFFFF));
}

void setU32(std::string& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
}

// Sums big-endian 32-bit words, wrapping modulo 2^32, and pads a last partial word with zero
// bytes: bytes 00 00 00 01 02 give 1 + 0x02000000.
std::uint32_t checksum(std::string_view data) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < data.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < data.size() ? static_cast<unsigned char>(data[i + k]) : 0u);
        sum += word;
    }
    return sum;
}

// Where each glyph's outline lies in "glyf": numGlyphs + 1 offsets, checked.
std::optional<std::vector<std::uint32_t>> glyphOffsets(const TrueTypeTables& tables, std::uint16_t glyphCount) {
    const std::string& head = tables.at("head");
    const std::string& loca = tables.at("loca");
    const std::size_t glyfSize = tables.at("glyf").size();
    const bool longOffsets = u16At(head, kHeadIndexToLocFormat) != 0;
    const std::size_t entry = longOffsets ? 4 : 2;
    // glyphCount + 1 entries are needed: 3 glyphs in short format need 8 bytes.
    if (loca.size() < (static_cast<std::size_t>(glyphCount) + 1) * entry)
        return std::nullopt;
    std::vector<std::uint32_t> offsets(static_cast<std::size_t>(glyphCount) + 1);
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        offsets[i] = longOffsets ? u32At(loca, i * 4) : std::uint32_t{u16At(loca, i * 2)} * 2;
        // Offsets must not decrease and must stay inside "glyf", so later substr lengths cannot
        // wrap below zero.
        if (offsets[i] > glyfSize || (i > 0 && offsets[i] < offsets[i - 1]))
            return std::nullopt;
    }
    return offsets;
}

// The glyphs a composite outline is made of (none for a simple outline).
std::vector<std::uint16_t> components(std::string_view outline) {
    std::vector<std::uint16_t> parts;
    const std::string_view data = outline;
    // A negative contour count in the first int16 marks a composite; its component records follow
    // the 10-byte outline header.
    if (data.size() < 10 || static_cast<std::int16_t>(u16At(data, 0)) >= 0)
        return parts;
    std::size_t at = 10;
    // Each record is flags, glyph index, and two arguments of 1 byte each or 2 bytes each, then an
    // optional transform of 2, 4 or 8 bytes. For example, flags 0x0001 with no scale take 4 + 4 =
    // 8 bytes. The guard caps the loop at 256 records on damaged data.
    for (int guard = 0; guard < 256 && at + 4 <= data.size(); ++guard) {
        const std::uint16_t flags = u16At(data, at);
        parts.push_back(u16At(data, at + 2));
        at += 4 + ((flags & kArgsAreWords) ? 4 : 2);
        if (flags & kHaveScale)
            at += 2;
        else if (flags & kHaveXYScale)
            at += 4;
        else if (flags & kHaveTwoByTwo)
            at += 8;
        if (!(flags & kMoreComponents))
            break;
    }
    return parts;
}

} // namespace

std::string subsetTrueType(const TrueTypeTables& tables, std::span<const std::uint16_t> glyphs) {
    for (const char* tag : kRequiredTables)
        if (!tables.contains(tag))
            return {};
    if (tables.at("head").size() < kHeadSize || tables.at("maxp").size() < 6)
        return {};
    const std::uint16_t glyphCount = u16At(tables.at("maxp"), 4);
    const auto offsets = glyphOffsets(tables, glyphCount);
    // A zero count is rejected so that glyph 0 is always in range.
    if (!offsets || glyphCount == 0)
        return {};
    const std::string& glyf = tables.at("glyf");
    // Callers pass only glyphs below glyphCount, so glyph + 1 indexes a valid offset.
    const auto outline = [&](std::uint16_t glyph) {
        return std::string_view(glyf).substr((*offsets)[glyph], (*offsets)[glyph + 1u] - (*offsets)[glyph]);
    };

    // The glyphs kept: those asked for, glyph 0, and every part of a kept composite.
    std::vector<bool> kept(glyphCount, false);
    std::vector<std::uint16_t> pending{0};
    for (const std::uint16_t glyph : glyphs)
        pending.push_back(glyph);
    // Out-of-range glyph numbers are skipped silently, and the kept flags stop a composite that
    // refers to itself from looping.
    while (!pending.empty()) {
        const std::uint16_t glyph = pending.back();
        pending.pop_back();
        if (glyph >= glyphCount || kept[glyph])
            continue;
        kept[glyph] = true;
        for (const std::uint16_t part : components(outline(glyph)))
            pending.push_back(part);
    }

    std::string newGlyf;
    std::string newLoca;
    // Every glyph gets an entry at the current end of glyf, so an unkept glyph has zero length,
    // because the next entry is equal. Kept outlines are padded to four bytes.
    for (std::uint16_t glyph = 0; glyph < glyphCount; ++glyph) {
        putU32(newLoca, static_cast<std::uint32_t>(newGlyf.size()));
        if (kept[glyph]) {
            newGlyf.append(outline(glyph));
            newGlyf.resize((newGlyf.size() + 3) & ~std::size_t{3}, '\0');
        }
    }
    putU32(newLoca, static_cast<std::uint32_t>(newGlyf.size()));
    std::string head = tables.at("head");
    setU32(head, kHeadChecksumAdjustment, 0);
    head[kHeadIndexToLocFormat] = 0;
    head[kHeadIndexToLocFormat + 1] = 1;  // long offsets

    // The original tables are copied first, then "glyf", "loca" and "head" are replaced by the
    // rebuilt ones.
    TrueTypeTables out;
    for (const char* tag : kRequiredTables)
        out[tag] = tables.at(tag);
    for (const char* tag : kHintingTables)
        if (const auto found = tables.find(tag); found != tables.end())
            out[tag] = found->second;
    out["glyf"] = std::move(newGlyf);
    out["loca"] = std::move(newLoca);
    out["head"] = std::move(head);

    // The table directory, tables in tag order, each on a four-byte boundary.
    const auto count = static_cast<std::uint16_t>(out.size());
    // power is the largest power of two not above count: count 9 gives power 8 and log2 3, so
    // searchRange is 128 and rangeShift is 16.
    std::uint16_t power = 1;
    std::uint16_t log2 = 0;
    while (power * 2 <= count) {
        power = static_cast<std::uint16_t>(power * 2);
        ++log2;
    }
    std::string file;
    putU32(file, 0x00010000u);
    putU16(file, count);
    putU16(file, static_cast<std::uint16_t>(power * 16));
    putU16(file, log2);
    putU16(file, static_cast<std::uint16_t>(count * 16 - power * 16));
    // Table data starts after the 12-byte header and one 16-byte record per table.
    std::size_t offset = 12 + std::size_t{count} * 16;
    std::size_t headOffset = 0;
    // The same map order is used for the data loop below, so the offsets written here match where
    // the data lands.
    for (const auto& [tag, data] : out) {
        file += tag;
        putU32(file, checksum(data));
        putU32(file, static_cast<std::uint32_t>(offset));
        putU32(file, static_cast<std::uint32_t>(data.size()));
        if (tag == "head")
            headOffset = offset;
        offset += (data.size() + 3) & ~std::size_t{3};
    }
    for (const auto& [tag, data] : out) {
        file += data;
        file.resize((file.size() + 3) & ~std::size_t{3}, '\0');
    }
    // The sum includes head with its adjustment still zero.
    setU32(file, headOffset + kHeadChecksumAdjustment, kChecksumMagic - checksum(file));
    return file;
}

} // namespace kvx::output
