/*
 * Feeds damaged and hostile report records to ReadObject and checks that each one ends in an error
 * result, not a crash. It also checks the state the report is left in: unchanged when a count is
 * refused, and partly filled when a later record fails. The RecordBytes helpers build the records
 * by hand, and a hand-made report block is wrapped in the full TWPReport record that carries it.
 */
#include "ReportRecordBytes.h"

#include "reports/TWPReport.h"

#include "pageframework/ObjectStream.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kvx::reports {
namespace {

using testing::RecordBytes;

// Wraps a hand-built report block in its TWPReport record, so each test writes only the block.
std::vector<std::uint8_t> withReportBlock(const std::vector<std::uint8_t>& block) {
    return testing::reportRecord(block).bytes();
}

base::Result<void> readInto(TWPReport& report, const std::vector<std::uint8_t>& bytes) {
    base::ByteReader in(bytes);
    return pageframework::ReadObject(in, report);
}

TEST(ReportHostileInput, EveryTruncationIsAnErrorNotACrash) {
    const std::vector<std::uint8_t> good = testing::twoGroupReportRecord().bytes();
    // Every prefix shorter than the good record must fail, from zero bytes up to one byte short.
    // The loop stops below good.size(), so the complete record is never read.
    for (std::size_t size = 0; size < good.size(); ++size) {
        SCOPED_TRACE(size);
        base::ByteReader in({good.data(), size});
        TWPReport report;
        EXPECT_FALSE(pageframework::ReadObject(in, report).ok());
    }
}

TEST(ReportHostileInput, CountsBeyondTheBlockFailBeforeAnythingIsAllocated) {
    struct Case { const char* what; std::int32_t groups; std::int32_t firstColumns; };
    const Case cases[] = {
        {"two billion groups", 2'000'000'000, 0},
        {"negative group count", -1, 0},
        {"two billion columns", 1, 2'000'000'000},
        {"negative column count", 1, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordBytes block;
        // The block is laid out as: version string, group count, column count of the first group,
        // one group record, end marker. Counts are written as 4-byte little-endian values, so a
        // negative count goes in as its two's-complement bits.
        block.shortString("Ver 1,0").le(static_cast<std::uint32_t>(c.groups), 4)
            .le(static_cast<std::uint32_t>(c.firstColumns), 4)
            .append(testing::groupRecord(false, "*.*", "", true))
            .shortString("End_v_1,0");
        TWPReport report;
        const base::Result<void> read = readInto(report, withReportBlock(block));
        ASSERT_FALSE(read.ok());
        // "ount" matches both "Count" and "count", so the check holds whichever case the message
        // uses.
        EXPECT_NE(read.error().message.find("ount"), std::string::npos) << read.error().message;
        // At most the one group written may exist afterwards, so a huge or negative count was
        // never turned into that many groups.
        EXPECT_LE(report.GroupCount(), 1);
    }
}

TEST(ReportHostileInput, AGroupCountThatDoesNotFitLeavesTheReportAsItWas) {
    TWPReport report;
    report.AddGroup("kept");
    report.AddChannel(0, 0, 3);
    RecordBytes block;
    // A block that ends right after a count of 1000 cannot hold 1000 groups. The read must fail
    // and leave the existing group and its channel untouched.
    block.shortString("Ver 1,0").le(1000, 4).shortString("End_v_1,0");
    EXPECT_FALSE(readInto(report, withReportBlock(block)).ok());
    ASSERT_EQ(report.GroupCount(), 1);
    EXPECT_EQ(report.GetGroup(0)->titolo, "kept");
    ASSERT_EQ(report.ChannelCount(0), 1);
    EXPECT_EQ(report.GetChannel(0, 0)->Canale, 3);
}

TEST(ReportHostileInput, AFailedColumnRecordKeepsWhatWasReadBeforeIt) {
    RecordBytes broken;
    // The column record sets Canale to 9 and then names a property that does not exist, so it
    // fails partway, after Canale has been stored.
    broken.header("Tdefcanale").name("Canale").int8(9).name("Bogus").int8(1).end();
    const std::vector<std::uint8_t> block = testing::reportBlock(
        {{testing::channelRecord(0, 1), testing::channelRecord(0, 2)}, {broken}},
        {testing::groupRecord(false, "*.*", "Uno", true), testing::groupRecord(false, "*.*", "Due", true)});
    TWPReport report;
    const base::Result<void> read = readInto(report, withReportBlock(block));
    ASSERT_FALSE(read.ok());
    // The message nests the failing property inside the property that contains it: the report's
    // Report block, then the column's Bogus.
    EXPECT_EQ(read.error().message, "Error reading TWPReport.Report: Error reading Tdefcanale.Bogus: Property Bogus does not exist");
    ASSERT_EQ(report.GroupCount(), 2);
    ASSERT_EQ(report.ChannelCount(0), 2);
    EXPECT_EQ(report.GetChannel(0, 1)->Canale, 2);
    ASSERT_EQ(report.ChannelCount(1), 1);
    EXPECT_EQ(report.GetChannel(1, 0)->Canale, 9);
    // The group records come after the columns and were not reached.
    EXPECT_EQ(report.GetGroup(0)->titolo, "");
}

TEST(ReportHostileInput, AReportBlockMustBeBinary) {
    RecordBytes record;
    // Here the Report property holds a string value where the reader expects binary data.
    record.header("TWPReport").name("Report").string("Ver 1,0").end();
    TWPReport report;
    const base::Result<void> read = readInto(report, record);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().message, "Error reading TWPReport.Report: Invalid property value");
}

} // namespace
} // namespace kvx::reports
