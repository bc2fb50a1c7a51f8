/*
 * Checks the block of ten 16-byte entries that gives each test its colour, line style, width and
 * marker, with the expected bytes built by hand through RecordBytes. The defaults must write
 * exactly that block. A read must keep every byte, reserved ones included, and a short block must
 * fail. The tests also cover the check that flags a damaged table and the one table the program
 * keeps for everyone, which a test sets and then resets so that other tests are unaffected.
 */
#include "../pageframework/RecordBytes.h"

#include "graphs/TypingTable.h"

#include <gtest/gtest.h>

namespace kvx::graphs {
namespace {

using pageframework::testing::RecordBytes;

// The default block, entry by entry: colour, 1, style, 2 reserved, width 3, marker, 3 reserved.
RecordBytes defaultBlock() {
    // One colour per entry, written as its four bytes in the order they appear in the block.
    const char* colours[] = {"00000000", "FF000000", "0000FF00", "00800000", "00808000",
                             "80808000", "80000000", "C0C0C000", "80008000", "FFFF0000"};
    RecordBytes r;
    for (int i = 0; i < 10; ++i)
        r.hex(colours[i]).hex("01 00 0000 03000000").le(static_cast<std::uint32_t>(i), 1).hex("000000");
    return r;
}

TEST(TypingTable, DefaultBlockIsTenEntriesOfSixteenBytes) {
    base::ByteWriter out;
    TypingTable::Defaults().writeTo(out);
    EXPECT_EQ(out.data(), defaultBlock().bytes());
    // 10 entries x 16 bytes = 160.
    EXPECT_EQ(out.size(), TypingTable::kBlockSize);
    // The second test is red with square markers.
    const TypingTable defaults = TypingTable::Defaults();
    const TypingEntry* second = defaults.entryForTest(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->color, 0x0000FFu);
    EXPECT_EQ(second->markerKind, 1);
    // Only ten entries exist, so index 10 has none.
    EXPECT_EQ(defaults.entryForTest(10), nullptr);  // the eleventh test has none
}

TEST(TypingTable, BlockReadsEveryFieldAndWritesBackReservedBytesToo) {
    RecordBytes block = defaultBlock();
    std::vector<std::uint8_t> bytes = block.bytes();
    // Entry 3: colour 0x00C0FFEE, reserved 7, dash-dot, reserved AB CD, width 12, marker 6, reserved 01 02 03.
    const RecordBytes entry = RecordBytes().hex("EEFFC000 07 03 ABCD 0C000000 06 010203");
    // Entry 3 starts at byte 3 x 16 = 48.
    std::copy(entry.bytes().begin(), entry.bytes().end(), bytes.begin() + 3 * 16);
    base::ByteReader in(bytes);
    const base::Result<TypingTable> table = TypingTable::readFrom(in);
    ASSERT_TRUE(table.ok());
    // The read consumes the whole block and nothing past it.
    EXPECT_TRUE(in.atEnd());
    const TypingEntry& read = table->entries[3];
    EXPECT_EQ(read.color, 0x00C0FFEEu);
    EXPECT_EQ(read.reserved1, 7);
    EXPECT_EQ(read.lineStyle, kTypingDashDot);
    EXPECT_EQ(read.widthDots, 12);
    EXPECT_EQ(read.markerKind, 6);
    base::ByteWriter out;
    table->writeTo(out);
    EXPECT_EQ(out.data(), bytes);
}

TEST(TypingTable, ShortBlockIsAnError) {
    const std::vector<std::uint8_t> good = defaultBlock().bytes();
    // Empty, shorter than one entry, and one byte short of the block.
    for (const std::size_t size : {std::size_t{0}, std::size_t{15}, std::size_t{159}}) {
        SCOPED_TRACE(size);
        base::ByteReader in(std::span<const std::uint8_t>(good.data(), size));
        EXPECT_FALSE(TypingTable::readFrom(in).ok());
    }
}

TEST(TypingTable, FirstEntryWiderThanAHundredDotsMarksADamagedTable) {
    TypingTable table = TypingTable::Defaults();
    EXPECT_FALSE(table.looksDamaged());
    // 100 is still accepted; the limit is strictly above it.
    table.entries[0].widthDots = 100;
    EXPECT_FALSE(table.looksDamaged());
    table.entries[0].widthDots = 101;
    EXPECT_TRUE(table.looksDamaged());
}

TEST(TypingTable, TheProgramsTableIsReplacedAndReset) {
    TypingTable table = TypingTable::Defaults();
    table.entries[0].color = 0x123456;
    SetCurrentTypingTable(table);
    EXPECT_EQ(CurrentTypingTable(), table);
    // Restores the defaults so the shared table does not carry into other tests.
    ResetCurrentTypingTable();
    EXPECT_EQ(CurrentTypingTable(), TypingTable::Defaults());
}

} // namespace
} // namespace kvx::graphs
