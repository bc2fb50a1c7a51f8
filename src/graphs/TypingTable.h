#pragma once

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "base/Result.h"

#include <array>
#include <cstdint>
#include <mutex>

namespace kvx::graphs {

// Line styles of a typing entry.
enum : std::uint8_t {
    kTypingSolid = 0,
    kTypingDashed = 1,
    kTypingDotted = 2,
    kTypingDashDot = 3,
    kTypingDashDotDot = 4,
};

// The look of one loaded test's curves (16 bytes): colour, line style, line
// width in printer dots and marker kind. Reserved bytes are kept as read.
struct TypingEntry {
    std::uint32_t color = 0;
    std::uint8_t reserved1 = 1;  // always 1 in entries the system makes
    std::uint8_t lineStyle = kTypingSolid;
    std::array<std::uint8_t, 2> reserved2{};
    std::int32_t widthDots = 3;
    std::uint8_t markerKind = 0;
    std::array<std::uint8_t, 3> reserved3{};

    friend bool operator==(const TypingEntry&, const TypingEntry&) = default;
};

// The typing table: entry i gives the look of the i-th loaded test, for the
// first ten tests. Stored as a 160-byte block in document and project files.
struct TypingTable {
    static constexpr std::size_t kEntries = 10;
    static constexpr std::size_t kEntrySize = 16;
    static constexpr std::size_t kBlockSize = kEntries * kEntrySize;

    std::array<TypingEntry, kEntries> entries{};

    // Black circle, red square, blue diamond, green triangle up, teal
    // triangle down, gray hourglass, maroon plus, silver cross, purple square
    // with cross, yellow circle with cross; solid lines 3 dots wide.
    static TypingTable Defaults();

    // The entry of test index (0-based); null from the eleventh test on.
    const TypingEntry* entryForTest(int testIndex) const;

    void writeTo(base::ByteWriter& out) const;
    // Reads the 160-byte block; a short block is an error and leaves nothing.
    static base::Result<TypingTable> readFrom(base::ByteReader& in);
    // A project whose first entry is wider than 100 dots carries a damaged
    // table: the defaults are used instead.
    bool looksDamaged() const { return entries[0].widthDots > 100; }

    friend bool operator==(const TypingTable&, const TypingTable&) = default;
};

// The one typing table of the program: reset to the defaults when a document
// is created, replaced by the block a document or project file holds.
TypingTable CurrentTypingTable();
void SetCurrentTypingTable(const TypingTable& table);
void ResetCurrentTypingTable();

} // namespace kvx::graphs
