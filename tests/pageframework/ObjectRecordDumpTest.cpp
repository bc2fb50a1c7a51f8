/*
 * Tests ObjectRecordDump line by line on hand-built records. It covers how names and texts are
 * escaped, where a dump stops on a bad value, where dumpRecord leaves the reader and how it shifts
 * offsets, and how binary values are scanned for embedded records. Each line begins with the byte
 * offset in eight hex digits.
 */
#include "RecordBytes.h"

#include "pageframework/ObjectRecordDump.h"

#include <gtest/gtest.h>

namespace kvx::pageframework {
namespace {

using testing::RecordBytes;
using R = RecordBytes;

// The result is ignored, so a failed dump just returns the lines written before the fault.
std::vector<std::string> dump(const std::vector<std::uint8_t>& bytes, DumpOptions options = {}) {
    std::vector<std::string> lines;
    (void)ObjectRecordDump(options).dumpRecords(bytes, lines);
    return lines;
}

TEST(ObjectRecordDump, EscapesTextsSoEveryLineIsPlainUtf8) {
    R r;
    r.header("TX", "a\"b");
    // The expected lines escape the quote in the object name, the backslash, the control byte, a
    // lone surrogate and invalid UTF-8, while 0xE8 shows as a readable letter.
    r.name("S").string(std::string("q\\\x01\x81\xE8", 5));
    r.name("U").utf8String("\xC3\xA8\xFF\x0A");
    r.name("W").wideString(u"\xD800z");
    r.name("Odd name").ident("x y");
    r.end();
    const std::vector<std::string> expected = {
        "00000000: object TX \"a\\\"b\"",
        "0000000B:   S = String 5 \"q\\\\\\x01\\x81è\"",
        "00000014:   U = Utf8String 4 \"è\\xFF\\u{0A}\"",
        "0000001F:   W = WideString 2 \"\\u{D800}z\"",
        "0000002A:   Odd\\x20name = Ident x\\x20y",
        "00000039: end",
    };
    EXPECT_EQ(dump(r), expected);
}

TEST(ObjectRecordDump, StopsAtTheFaultKeepingTheLinesBeforeIt) {
    R r;
    r.header("TX", "").name("A").int8(1).name("B").raw({0x30}).end();
    std::vector<std::string> lines;
    base::ByteReader in(r.bytes());
    const base::Result<void> result = ObjectRecordDump().dumpRecord(in, lines);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, "Invalid property value");
    // 14 = 8 header bytes + 4 for A = Int8 1 + 2 for the name B.
    EXPECT_EQ(result.error().offset, 14u);  // the tag byte 0x30
    EXPECT_EQ(lines, (std::vector<std::string>{"00000000: object TX \"\"", "00000008:   A = Int8 1"}));
    EXPECT_FALSE(in.ok());
}

TEST(ObjectRecordDump, LeavesTheReaderRightAfterTheRecordAndShiftsOffsets) {
    R r;
    r.text("head").header("TX", "").end().text("tail");
    base::ByteReader in(r.bytes());
    in.skip(4);
    std::vector<std::string> lines;
    // Depth 1 indents the lines, and 0x100 is added to every offset, so the header at byte 4 shows
    // as 0x104.
    ASSERT_TRUE(ObjectRecordDump().dumpRecord(in, lines, 1, 0x100).ok());
    EXPECT_EQ(in.offset(), r.size() - 4);
    EXPECT_EQ(lines, (std::vector<std::string>{"00000104:   object TX \"\"", "0000010D:   end"}));
}

TEST(ObjectRecordDump, BinaryValuesShowBytesAroundTheRecordsFoundInThem) {
    R inner;
    inner.header("TIn", "").end();
    R payload;
    payload.text("TPF0xx").append(inner).raw({1, 2, 3});  // a false start, a record, a tail
    R r;
    r.header("TX", "").name("B").binary(payload).end();
    // Binary 20 = 6 bytes of false start + 11 for the TIn record + 3 tail bytes.
    const std::vector<std::string> expected = {
        "00000000: object TX \"\"",
        "00000008:   B = Binary 20",
        "0000000F:     bytes 6: 54 50 46 30 78 78 |TPF0xx|",
        "00000015:     object TIn \"\"",
        "0000001F:     end",
        "00000020:     bytes 3: 01 02 03 |...|",
        "00000024: end",
    };
    EXPECT_EQ(dump(r), expected);
    DumpOptions plain;
    plain.decodeEmbeddedRecords = false;
    plain.maxBinaryBytes = 4;
    // With decoding off, the whole 20-byte payload is one line, cut after maxBinaryBytes.
    EXPECT_EQ(dump(r, plain)[2], "0000000F:     bytes 20: 54 50 46 30 ... |TPF0|");
}

TEST(ObjectRecordDump, AHostilePayloadFullOfSignaturesStillEndsQuickly) {
    R payload;
    for (int i = 0; i < 20000; ++i)
        payload.text("TPF0").raw({0x05});  // each a record start that runs into the next
    R r;
    r.header("TX", "").name("B").binary(payload).end();
    const std::vector<std::string> lines = dump(r);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2].substr(0, 27), "0000000F:     bytes 100000:");
}

} // namespace
} // namespace kvx::pageframework
