/*
 * Holds the built-in looks of the ten typing entries, writes and reads the table as ten fixed
 * 16-byte records, and keeps the program-wide current table behind a mutex. CurrentTypingTable
 * returns a copy, so callers never hold a reference into the shared table. SetCurrentTypingTable
 * replaces the table whole under the same lock, and ResetCurrentTypingTable does so with the
 * defaults.
 */
#include "graphs/TypingTable.h"

#include <algorithm>
#include <span>

namespace kvx::graphs {

namespace {

struct DefaultLook {
    std::uint32_t color;
    std::uint8_t marker;
};

// Colours 0x00BBGGRR.
constexpr DefaultLook kDefaultLooks[TypingTable::kEntries] = {
    {0x000000, 0},  // clBlack, circle
    {0x0000FF, 1},  // clRed, square
    {0xFF0000, 2},  // clBlue, diamond
    {0x008000, 3},  // clGreen, triangle up
    {0x808000, 4},  // clTeal, triangle down
    {0x808080, 5},  // clGray, hourglass
    {0x000080, 6},  // clMaroon, plus
    {0xC0C0C0, 7},  // clSilver, cross
    {0x800080, 8},  // clPurple, square with cross
    {0x00FFFF, 9},  // clYellow, circle with cross
};

struct SharedTable {
    std::mutex mutex;
    TypingTable table = TypingTable::Defaults();
};

// Function-local static, constructed once on first use with the defaults already in place; the
// language makes that construction thread-safe.
SharedTable& shared() {
    static SharedTable table;
    return table;
}

// A short read copies nothing and leaves the array as it was.
template <std::size_t N> void readBytes(base::ByteReader& in, std::array<std::uint8_t, N>& bytes) {
    const std::span<const std::uint8_t> read = in.bytes(N);
    if (read.size() == N)
        std::copy(read.begin(), read.end(), bytes.begin());
}

} // namespace

TypingTable TypingTable::Defaults() {
    TypingTable table;
    for (std::size_t i = 0; i < kEntries; ++i) {
        table.entries[i].color = kDefaultLooks[i].color;
        table.entries[i].markerKind = kDefaultLooks[i].marker;
    }
    return table;
}

const TypingEntry* TypingTable::entryForTest(int testIndex) const {
    // Example: test 9 gets the tenth entry, and test 10 gets null.
    if (testIndex < 0 || static_cast<std::size_t>(testIndex) >= kEntries)
        return nullptr;
    return &entries[static_cast<std::size_t>(testIndex)];
}

void TypingTable::writeTo(base::ByteWriter& out) const {
    // Each entry is written as colour (4 bytes), reserved1, line style, two reserved bytes, width
    // (4 bytes), marker and three reserved bytes, which adds up to the 16 bytes of kEntrySize.
    for (const TypingEntry& entry : entries) {
        out.u32(entry.color);
        out.u8(entry.reserved1);
        out.u8(entry.lineStyle);
        out.bytes(entry.reserved2);
        out.i32(entry.widthDots);
        out.u8(entry.markerKind);
        out.bytes(entry.reserved3);
    }
}

base::Result<TypingTable> TypingTable::readFrom(base::ByteReader& in) {
    TypingTable table;
    for (TypingEntry& entry : table.entries) {
        entry.color = in.u32();
        entry.reserved1 = in.u8();
        entry.lineStyle = in.u8();
        readBytes(in, entry.reserved2);
        entry.widthDots = in.i32();
        entry.markerKind = in.u8();
        readBytes(in, entry.reserved3);
    }
    // The reader's state is checked once, after all ten entries; on a failure the partly filled
    // table is dropped and only the error is returned.
    if (!in.ok())
        return in.takeError();
    return table;
}

TypingTable CurrentTypingTable() {
    SharedTable& current = shared();
    const std::lock_guard lock(current.mutex);
    return current.table;
}

void SetCurrentTypingTable(const TypingTable& table) {
    SharedTable& current = shared();
    const std::lock_guard lock(current.mutex);
    current.table = table;
}

void ResetCurrentTypingTable() {
    SetCurrentTypingTable(TypingTable::Defaults());
}

} // namespace kvx::graphs
