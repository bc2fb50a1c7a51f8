/*
 * Tests TDatabuffer, a set of tests (TdataProva) whose channels are Tdatavector columns of text
 * values with cached minimum and maximum. The helpers build tests from columns of text and call
 * ComputeMinMax so the extremes are ready. Covered are channel extremes across tests, a channel
 * range restricted by a filter channel matched on exact text or numeric tolerance, and sorting
 * every test by one channel. Also covered are appending values and the binary block written by
 * WriteTo and read by ReadFrom, including its byte layout, truncation and oversized counts. Each
 * test holds '.' as the decimal separator while it runs.
 */
#include "testdata/TDatabuffer.h"

#include "base/Separators.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using kvx::base::ScopedDecimalSeparator;
using kvx::testdata::TDatabuffer;
using kvx::testdata::TdataProva;
using kvx::testdata::Tdatavector;

namespace {

using Columns = std::vector<std::vector<std::string>>;

// AddTest is given one more vector than there are columns; the layout test shows this extra vector
// written as a spare after the channels.
TdataProva& addTest(TDatabuffer& set, const Columns& columns) {
    TdataProva& test = set.AddTest(static_cast<int>(columns.size()) + 1);
    for (std::size_t c = 0; c < columns.size(); ++c)
        for (const std::string& text : columns[c])
            test.Channel(static_cast<int>(c)).Append(text);
    // Extremes are computed here so that the queries below see them.
    test.ComputeMinMax();
    return test;
}

// Collects a channel's texts in row order.
std::vector<std::string> textsOf(const Tdatavector& v) {
    std::vector<std::string> texts;
    for (int i = 0; i < v.Count(); ++i)
        texts.push_back(v.ValueText(i));
    return texts;
}

// Parts written as {text, length} keep their embedded zero bytes; plain strings end at their first
// zero.
std::vector<std::uint8_t> bytesOf(std::initializer_list<std::string_view> parts) {
    std::vector<std::uint8_t> bytes;
    for (std::string_view part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

} // namespace

TEST(TDatabuffer, ChannelExtremesSpanTheTestsThatHaveTheChannel) {
    ScopedDecimalSeparator separator('.');
    TDatabuffer set;
    // Both answers for a set without tests are those of a missing channel.
    EXPECT_EQ(set.ChannelMax(0), 100);
    EXPECT_EQ(set.ChannelMin(0), 0);

    // Channel 0 holds 1, 5, -2, 3 and 0 across the tests (max 5, min -2). Channel 1 holds -3, 4,
    // 10 and -8. Channel 2 exists only in the first test, as 7.
    addTest(set, {{"1", "5"}, {"-3", "4"}, {"7"}});
    addTest(set, {{"-2", "3"}});               // has no channel 1
    addTest(set, {{"0"}, {"10", "-8"}});
    struct Case { int channel; double max; double min; };
    const Case cases[] = {
        {0, 5, -2},
        {1, 10, -8},
        {2, 7, 7},
        {3, 100, 0},   // not a channel of test 0
        {5, 100, 0},
        {-1, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        EXPECT_EQ(set.ChannelMax(c.channel), c.max);
        EXPECT_EQ(set.ChannelMin(c.channel), c.min);
    }
}

TEST(TDatabuffer, ChannelRangeFollowsTheFilter) {
    ScopedDecimalSeparator separator('.');
    TDatabuffer set;
    // Channel 1 is a text filter and channel 2 a numeric filter; the range is taken over channel 0
    // on the rows the filter selects.
    addTest(set, {{"1", "2", "3", "4"}, {"Avvio", "Regime", "Regime", "Avvio"}, {"10", "20", "30", "40"}});
    addTest(set, {{"9", "-5"}, {"Regime", "Stop"}, {"20.4", "99"}});
    struct Case { int filter; bool matchText; const char* key; const char* tolerance; double min; double max; };
    const Case cases[] = {
        {-1, false, "", "", -5, 9},               // no filter: the channel's extremes
        {1, true, "Regime", "", 2, 9},
        {1, true, "regime", "", -100, 100},       // exact text only: nothing selected, left as passed
        {2, false, "20", "0.5", 2, 9},            // |20 - 20| and |20.4 - 20| within 0.5
        {2, false, "35", "5", 3, 4},
        {2, false, "1000", "1", -100, 100},
    };
    // For example, key 35 with tolerance 5 selects the filter values 30 and 40, whose channel 0
    // values are 3 and 4. When nothing matches, min and max keep the values passed in.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.filter) + " " + c.key);
        double min = -100;
        double max = 100;
        set.ChannelRange(0, c.filter, c.matchText, c.key, c.tolerance, min, max);
        EXPECT_EQ(min, c.min);
        EXPECT_EQ(max, c.max);
    }
    double min = 0;
    double max = 0;
    // A numeric filter with a key that does not convert throws invalid_argument.
    EXPECT_THROW(set.ChannelRange(0, 2, false, "abc", "1", min, max), std::invalid_argument);
    // A channel no test has: the same as no filter.
    set.ChannelRange(6, 1, true, "Regime", "", min, max);
    EXPECT_EQ(max, 100);
}

TEST(TDatabuffer, ChannelRangeSurvivesAShortFilterChannel) {
    ScopedDecimalSeparator separator('.');
    TDatabuffer set;
    // The filter channel has one row against three: only row 0 is compared, so min and max are
    // both 1.
    addTest(set, {{"1", "2", "3"}, {"A"}});
    double min = -1;
    double max = -1;
    set.ChannelRange(0, 1, true, "A", "", min, max);
    EXPECT_EQ(min, 1);
    EXPECT_EQ(max, 1);
    TDatabuffer empty;
    empty.ChannelRange(0, 1, true, "A", "", min, max);
    // With no tests, the range comes back as 0 and 100.
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 100);
}

TEST(TDatabuffer, SortAllRecordsTheOrderAndAppendValuesTracks) {
    ScopedDecimalSeparator separator('.');
    TDatabuffer set;
    addTest(set, {{"3", "1", "2"}});
    addTest(set, {{"b", "a"}});
    // Sorting by channel 0 sets Sorted and each test's SortChannel, and ValueText then reads rows
    // in sorted order; -1 returns to file order.
    set.SortAll(0);
    EXPECT_TRUE(set.Sorted);
    EXPECT_EQ(set.ValueText(0, 0, 0), "1");
    EXPECT_EQ(set.Test(1).SortChannel, 0);
    set.SortAll(-1);
    EXPECT_FALSE(set.Sorted);
    EXPECT_EQ(set.ValueText(0, 0, 0), "3");
    // Indices past the tests or rows throw out_of_range.
    EXPECT_THROW(set.Test(2), std::out_of_range);
    EXPECT_THROW(set.ValueText(0, 0, 3), std::out_of_range);

    // A test without the channel goes back to file order; the others sort.
    addTest(set, {{"9", "8"}, {"b", "a"}});
    set.SortAll(0);
    // Only the third test has enough vectors for channel 2. The first two fall back to SortChannel
    // -1 and file order, while the third records 2 but still shows "9" first.
    set.SortAll(2);
    EXPECT_TRUE(set.Sorted);
    EXPECT_EQ(set.Test(0).SortChannel, -1);
    EXPECT_EQ(set.ValueText(0, 0, 0), "3");
    EXPECT_EQ(set.Test(2).SortChannel, 2);
    EXPECT_EQ(set.ValueText(2, 0, 0), "9");
    // Sorting the third test by its text channel ("b", "a") brings the row "8" to the front.
    set.SortAll(1);
    EXPECT_EQ(set.ValueText(2, 0, 0), "8");

    Tdatavector target;
    TDatabuffer::AppendValues(target, set.Test(0).Channel(0));
    // Appending a vector onto itself adds only the three texts it held before the call.
    TDatabuffer::AppendValues(target, target);  // onto itself: the texts it had
    EXPECT_EQ(textsOf(target), (std::vector<std::string>{"3", "1", "2", "3", "1", "2"}));
    // AppendValues also widens the target's extremes to 1 and 3.
    EXPECT_EQ(target.MinValue, 1);
    EXPECT_EQ(target.MaxValue, 3);
}

TEST(TDatabuffer, BlockHasTheDocumentedByteLayout) {
    // Strings are a length byte followed by that many bytes. Counts are four-byte little-endian
    // integers.
    const std::vector<std::uint8_t> blob = bytesOf({
        {"\x07" "Ver 1.0", 8},                       // signature
        {"\x01\x00\x00\x00", 4}, "\x05" "a.txt",    // one test file path
        {"\x01\x00\x00\x00", 4}, "\x05P\xA7" "bar", // one label: "P", section sign, "bar"
        {"\x01\x00\x00\x00", 4},                     // one test
        "\x01" "f",                                  //   file name
        {"\x01\x00\x00\x00", 4}, "\x01P",           //   names
        {"\x01\x00\x00\x00", 4}, "\x03" "bar",      //   units
        {"\x00\x00\x00\x00", 4},                     //   no header items
        {"\x02\x00\x00\x00", 4},                     //   two vectors
        {"\x01\x00\x00\x00", 4}, "\x03" "1.5",      //     channel 0
        {"\x00\x00\x00\x00", 4},                     //     the spare
    });
    ScopedDecimalSeparator separator('.');
    TDatabuffer set;
    set.TestFiles = {"a.txt"};
    set.ChannelLabels = {"P\xA7" "bar"};
    // Two vectors: channel 0 plus the spare.
    TdataProva& test = set.AddTest(2);
    test.FileName = "f";
    test.ChannelNames = {"P"};
    test.ChannelUnits = {"bar"};
    test.Channel(0).Append("1.5");
    kvx::base::ByteWriter out;
    set.WriteTo(out);
    EXPECT_EQ(out.data(), blob);

    TDatabuffer back;
    // CurrentRow is set beforehand to show that ReadFrom leaves it alone.
    back.CurrentRow = 5;
    kvx::base::ByteReader in(blob);
    ASSERT_TRUE(back.ReadFrom(in).ok());
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(back.TestFiles, set.TestFiles);
    EXPECT_EQ(back.ChannelLabels, set.ChannelLabels);
    ASSERT_EQ(back.TestCount(), 1);
    EXPECT_EQ(back.Test(0).ChannelCount(), 1);
    EXPECT_EQ(back.ValueText(0, 0, 0), "1.5");
    EXPECT_EQ(back.Test(0).Channel(0).MaxValue, 1.5);  // extended from 0 while reading
    EXPECT_EQ(back.CurrentRow, 5);                      // not part of the block
}

TEST(TDatabuffer, RoundTripKeepsEverythingTheBlockHolds) {
    ScopedDecimalSeparator separator('.');
    TDatabuffer set;
    set.TestFiles = {"/prove/prova1.txt", "/prove/prova2.txt"};
    set.ChannelLabels = {"Tempo\xA7s", "Fase\xA7-"};
    for (int t = 0; t < 2; ++t) {
        // The 300-character value is cut to 255 on writing; " 12 " and the empty text come back
        // unchanged.
        TdataProva& test = addTest(set, {{"0.0", "0.1", std::string(300, '7')}, {"Avvio", " 12 ", ""}});
        test.FileName = set.TestFiles[static_cast<std::size_t>(t)];
        test.ChannelNames = {"Tempo", "Fase"};
        test.ChannelUnits = {"s", "-"};
        test.HeaderItems = {"1,1#5", "2,3#Operatore \xE8"};
    }
    kvx::base::ByteWriter out;
    set.WriteTo(out);
    TDatabuffer back;
    kvx::base::ByteReader in(out.data());
    ASSERT_TRUE(back.ReadFrom(in).ok());
    EXPECT_EQ(back.TestFiles, set.TestFiles);
    EXPECT_EQ(back.ChannelLabels, set.ChannelLabels);
    ASSERT_EQ(back.TestCount(), 2);
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE(t);
        const TdataProva& a = set.Test(t);
        const TdataProva& b = back.Test(t);
        EXPECT_EQ(b.FileName, a.FileName);
        EXPECT_EQ(b.ChannelNames, a.ChannelNames);
        EXPECT_EQ(b.ChannelUnits, a.ChannelUnits);
        EXPECT_EQ(b.HeaderItems, a.HeaderItems);
        EXPECT_EQ(b.ChannelCount(), a.ChannelCount());
        EXPECT_EQ(textsOf(b.Channel(1)), textsOf(a.Channel(1)));
        EXPECT_EQ(b.ValueText(0, 2), std::string(255, '7'));  // 300 characters cut to 255
    }
}

TEST(TDatabuffer, DamagedBlocksFailAndKeepWhatWasRead) {
    ScopedDecimalSeparator separator('.');
    TDatabuffer set;
    set.TestFiles = {"one.txt"};
    addTest(set, {{"1", "2"}, {"x"}});
    addTest(set, {{"3"}});
    kvx::base::ByteWriter out;
    set.WriteTo(out);
    const std::vector<std::uint8_t> good = out.data();
    // Every proper prefix of the block must fail without holding more tests than were written.
    for (std::size_t size = 0; size < good.size(); ++size) {
        SCOPED_TRACE(size);
        kvx::base::ByteReader in({good.data(), size});
        TDatabuffer back;
        const kvx::base::Result<void> result = back.ReadFrom(in);
        EXPECT_FALSE(result.ok());
        EXPECT_LE(back.TestCount(), 2);
    }
    // Cut inside the second test: the first test stays complete.
    kvx::base::ByteReader in({good.data(), good.size() - 2});
    TDatabuffer back;
    EXPECT_FALSE(back.ReadFrom(in).ok());
    ASSERT_EQ(back.TestCount(), 2);
    EXPECT_EQ(back.ValueText(0, 0, 1), "2");

    // Counts far beyond the data left are refused before allocating.
    for (std::size_t field : {8u, 8u + 4 + 8, 8u + 4 + 8 + 4}) {
        std::vector<std::uint8_t> patched = good;
        patched[field] = 0xFF;
        patched[field + 1] = 0xFF;
        patched[field + 2] = 0xFF;
        patched[field + 3] = 0x7F;
        kvx::base::ByteReader patchedIn(patched);
        TDatabuffer damaged;
        EXPECT_FALSE(damaged.ReadFrom(patchedIn).ok());
    }
}
