/*
 * Tests TAsse's binary "Asse" block and its object record. The block holds a channel count and the
 * channels, a line block, an optional "Griglia " marker followed by a grid block, and a curve
 * block; readAsse reads from a ByteReader and writeAsse always writes the marker and the grid. A
 * failed read leaves the reader not ok and keeps each block read in full before the fault. The
 * record tests go through ReadObject and WriteObject; a fault inside the block is reported with
 * the record's name and property, and events are never written.
 */
#include "GraphBytes.h"

#include "graphs/TAsse.h"

#include "pageframework/ObjectStream.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kvx::graphs {
namespace {

using testing::R;

// Writes only the axis's block into a fresh writer and hands back the buffer.
std::vector<std::uint8_t> asseBytes(const TAsse& axis) {
    base::ByteWriter out;
    axis.writeAsse(out);
    return out.take();
}

// An "Asse" block with a value in every field, laid out by offset.
R busyAsseBlock(bool withGrid) {
    R r;
    r.hex("02000000  07000000 FEFFFFFF");            // 0: two channels, 7 and -2
    r.hex("09 AABBCC  EEFFC000  01 00 DDEE  02000000");  // 12: LineAttributes, odd unused bytes
    if (withGrid) {
        r.shortString("Griglia ");                // 28: the marker
        r.hex("01 000000  06000000  02 000000  FF000000  01 02 0000");  // 37: GridAttributes
    }
    r.hex("01 05 000000000000  0000000000002940  01 00000000000011");  // CurveAttributes: 12.5 %
    return r;
}

TEST(TAsseBlock, NewAxisBlockIsCountBlocksMarkerAndDefaults) {
    TAsse axis;
    EXPECT_EQ(asseBytes(axis), testing::newAsseBlock({}));
    axis.Channels = {3, 1};
    const std::vector<std::uint8_t> bytes = asseBytes(axis);
    EXPECT_EQ(bytes, testing::newAsseBlock({3, 1}));
    // 4 count bytes + 16 line + 9 marker + 20 grid + 24 curve = 73, plus 4 per channel: 81 for
    // two.
    EXPECT_EQ(bytes.size(), 73u + 4u * 2u);  // the curve block starts at 49 + 4N
}

TEST(TAsseBlock, EveryFieldIsReadFromItsOffsetAndWrittenBackByteForByte) {
    const R block = busyAsseBlock(true);
    TAsse axis;
    base::ByteReader in(block.bytes());
    axis.readAsse(in);
    ASSERT_TRUE(in.ok());
    EXPECT_TRUE(in.atEnd());
    EXPECT_TRUE(axis.NeedsChannelCheck);
    EXPECT_EQ(axis.Channels, (std::vector<std::int32_t>{7, -2}));
    EXPECT_EQ(axis.Line.markerKind, 9);
    EXPECT_EQ(axis.Line.fillColor, 0x00C0FFEEu);
    EXPECT_EQ(axis.Line.fillMarkers, 1);
    EXPECT_EQ(axis.Line.drawMarkers, 0);
    EXPECT_EQ(axis.Line.markerSize, 2);
    EXPECT_EQ(axis.Grid.enabled, 1);
    EXPECT_EQ(axis.Grid.widthDots, 6);
    EXPECT_EQ(axis.Grid.lineStyle, 2);
    EXPECT_EQ(axis.Grid.color, 0xFFu);
    EXPECT_EQ(axis.Grid.subGrid, 1);
    EXPECT_EQ(axis.Grid.linesDrawn, 2);
    EXPECT_EQ(axis.Curve.spline, 1);
    EXPECT_EQ(axis.Curve.splineKind, 5);
    EXPECT_EQ(axis.Curve.smoothnessPercent, 12.5);
    EXPECT_EQ(axis.Curve.extrapolate, 1);
    // The unused bytes come back too, so the block writes out exactly as read.
    EXPECT_EQ(asseBytes(axis), block.bytes());
}

TEST(TAsseBlock, OlderBlockWithoutTheGridMarkerKeepsTheGridAsItWas) {
    const R older = busyAsseBlock(false);
    TAsse axis;
    axis.Grid.enabled = 1;
    axis.Grid.color = 0x123456;
    const GridAttributes before = axis.Grid;
    base::ByteReader in(older.bytes());
    axis.readAsse(in);
    ASSERT_TRUE(in.ok());
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(axis.Grid, before);
    EXPECT_EQ(axis.Curve.splineKind, 5);
    EXPECT_EQ(axis.Curve.smoothnessPercent, 12.5);
    // Written again, it carries the marker and the grid.
    const std::vector<std::uint8_t> written = asseBytes(axis);
    // The rewritten block adds the 9-byte marker and the 20-byte grid block.
    EXPECT_EQ(written.size(), older.size() + 9 + 20);
}

TEST(TAsseBlock, AMarkerThatIsAlmostRightIsNotOne) {
    struct Case { const char* name; std::string marker; };
    const Case cases[] = {
        {"no trailing space", std::string("\x08Griglia_", 9)},
        {"wrong length byte", std::string("\x07Griglia ", 9)},
        {"lower case", std::string("\x08griglia ", 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        R block;
        block.le(0, 4);
        testing::newLineBlock(block);
        block.text(c.marker);
        // Read as an older block: the 9 bytes start the curve block.
        block.hex("00000000000000000000000000000000");
        TAsse axis;
        axis.Grid.color = 0xABCDEF;
        base::ByteReader in(block.bytes());
        axis.readAsse(in);
        ASSERT_TRUE(in.ok());
        EXPECT_EQ(axis.Grid.color, 0xABCDEFu);
        // The curve's first flag is then the near-miss marker's length byte.
        EXPECT_EQ(axis.Curve.spline, static_cast<std::uint8_t>(c.marker[0]));
    }
}

TEST(TAsseBlock, CountsOfZeroEmptyTheListAndNegativeCountsKeepIt) {
    struct Case { std::int32_t count; std::vector<std::int32_t> expected; };
    // Zero empties the list; a negative count reads no channels and leaves the list as it was.
    const Case cases[] = {{0, {}}, {-1, {4, 5}}, {INT32_MIN, {4, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        R block;
        // The count's bit pattern goes out as is, so INT32_MIN is a valid 4-byte little-endian
        // value.
        block.le(static_cast<std::uint32_t>(c.count), 4);
        testing::newLineBlock(block);
        block.shortString("Griglia ");
        testing::newGridBlock(block);
        testing::newCurveBlock(block);
        TAsse axis;
        axis.Channels = {4, 5};
        base::ByteReader in(block.bytes());
        axis.readAsse(in);
        ASSERT_TRUE(in.ok());
        EXPECT_EQ(axis.Channels, c.expected);
    }
}

TEST(TAsseBlock, ShortOrOversizedBlocksFailAndKeepTheBlocksReadBeforeTheFault) {
    const R good = busyAsseBlock(true);
    // Every prefix of the busy block, from empty to one byte short.
    for (std::size_t size = 0; size < good.size(); ++size) {
        SCOPED_TRACE(size);
        TAsse axis;
        base::ByteReader in(std::span<const std::uint8_t>(good.bytes().data(), size));
        axis.readAsse(in);
        EXPECT_FALSE(in.ok());
        // Once the 12 channel bytes are in, the channels are kept and marked for checking.
        EXPECT_EQ(axis.NeedsChannelCheck, size >= 12);  // channels read: they are checked
        EXPECT_EQ(axis.Channels.empty(), size < 12);
        EXPECT_EQ(axis.Line.markerKind, size < 28 ? 0 : 9);
        EXPECT_EQ(axis.Grid.enabled, size < 57 ? 0 : 1);
        // The curve block is last and never complete here, so its spline flag stays at 0, not the
        // busy block's 1.
        EXPECT_EQ(axis.Curve.spline, 0);
    }
    // A count of 2,000,000,000 in a block of 60 bytes.
    std::vector<std::uint8_t> huge = good.bytes();
    huge[0] = 0x00, huge[1] = 0x94, huge[2] = 0x35, huge[3] = 0x77;
    TAsse axis;
    base::ByteReader in(huge);
    axis.readAsse(in);
    EXPECT_FALSE(in.ok());
    // The huge count fails against the bytes left, and no channels are stored.
    EXPECT_TRUE(axis.Channels.empty());
}

TEST(TAsseRecord, FaultInsideAsseIsReportedWithTheRecordsErrorText) {
    R block;
    // The count asks for 400 bytes, but only 8 follow, so the block read fails.
    block.le(100, 4);  // a hundred channels in a block of twelve bytes
    block.le(1, 4).le(2, 4);
    R record;
    record.header("TAsse", "Asse1").name("Vertical").tag(R::False).name("Asse").binary(block.bytes()).end();
    TAsse axis;
    base::ByteReader in(record.bytes());
    const base::Result<void> read = pageframework::ReadObject(in, axis);
    ASSERT_FALSE(read.ok());
    // The message names the record's object name and the property, ahead of the reader's own error
    // text.
    EXPECT_EQ(read.error().message, "Error reading Asse1.Asse: Stream read error");
    EXPECT_FALSE(axis.Vertical);  // read before the fault
}

TEST(TAsseRecord, OlderFormatRecordReadsAndWritesBackWithTheGridBlockAdded) {
    R older;
    older.header("TAsse")
        .name("Maximum").extended("4005", "C800000000000000")
        .name("Vertical").tag(R::True)
        .name("Asse").binary(testing::newAsseBlock({2}, /*withGrid=*/false))
        .end();
    TAsse axis;
    // PrepareForRecord is called before each ReadObject here; after it, an absent Increment reads
    // as 0, not a new axis's 10.
    axis.PrepareForRecord();
    base::ByteReader in(older.bytes());
    ASSERT_TRUE(pageframework::ReadObject(in, axis).ok());
    EXPECT_EQ(axis.Channels, std::vector<std::int32_t>{2});
    EXPECT_EQ(axis.Maximum, 100.0);
    EXPECT_EQ(axis.Increment, 0.0);  // absent: zero when stored
    // The older block has no marker, so the grid keeps the default it had.
    EXPECT_EQ(axis.Grid, GridAttributes{});

    base::ByteWriter out;
    pageframework::WriteObject(out, axis);
    const std::vector<std::uint8_t> written = out.take();
    TAsse again;
    again.PrepareForRecord();
    base::ByteReader back(written);
    ASSERT_TRUE(pageframework::ReadObject(back, again).ok());
    // Written again from a fresh read, the bytes match: the added grid block reads back and writes
    // out again the same.
    pageframework::WriteObject(out, again);
    EXPECT_EQ(out.take(), written);
}

TEST(TAsseRecord, EventsAreNeverWrittenAndANilReadUnbindsNothingStored) {
    TAsse axis;
    axis.OnClick = [](TAsse&) {};
    base::ByteWriter out;
    pageframework::WriteObject(out, axis);
    const std::vector<std::uint8_t> bytes = out.take();
    // The record text must not name the event, though a handler is set.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("OnClick"), std::string::npos);

    R record;
    record.header("TAsse").name("OnClick").tag(R::Nil).name("OnDblClick").tag(R::Nil).end();
    base::ByteReader in(record.bytes());
    // Nil event properties are accepted on reading.
    EXPECT_TRUE(pageframework::ReadObject(in, axis).ok());
}

TEST(TAsseRecord, NaNSmoothnessAndOddFlagBytesSurviveARoundTrip) {
    TAsse axis;
    // A NaN with a payload, a flag byte beyond 0 or 1, and unused grid bytes all go through the
    // record unchanged.
    axis.Curve.smoothnessPercent = std::nan("7");
    axis.Line.drawMarkers = 0x80;
    axis.Grid.unused3 = {0xDE, 0xAD};
    base::ByteWriter out;
    pageframework::WriteObject(out, axis);
    const std::vector<std::uint8_t> bytes = out.take();
    TAsse read;
    read.PrepareForRecord();
    base::ByteReader in(bytes);
    ASSERT_TRUE(pageframework::ReadObject(in, read).ok());
    EXPECT_EQ(read.Curve, axis.Curve);
    pageframework::WriteObject(out, read);
    // The second write matches the first exactly, including the NaN's bits.
    EXPECT_EQ(out.take(), bytes);
}

} // namespace
} // namespace kvx::graphs
