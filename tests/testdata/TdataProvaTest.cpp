/*
 * Checks the test container's channel handling: the spare vector, captions, sorting, distinct
 * values, keyed extraction and lookup, copies and the binary record. Sorting is checked two ways.
 * Small tables are compared with fixed expectations. ReferenceSort rebuilds the sort from public
 * operations only and runs in lockstep with SortBy on random data, comparing every vector, its
 * extremes and RowIndex after each key. fill and textsOf convert between plain string columns and
 * the container. Tests that read numbers fix the system decimal separator for their scope with
 * ScopedDecimalSeparator, since reading numbers depends on it.
 */
#include "testdata/TdataProva.h"

#include "base/Separators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using kvx::base::ScopedDecimalSeparator;
using kvx::testdata::TdataProva;
using kvx::testdata::Tdatavector;

namespace {

using Columns = std::vector<std::vector<std::string>>;

// A test with one vector per column plus the spare.
void fill(TdataProva& test, const Columns& columns) {
    // Channel indices follow the column indices and the extra vector stays empty, so three columns
    // give VectorCount 4 and ChannelCount 3.
    test.AddChannels(static_cast<int>(columns.size()) + 1);
    for (std::size_t c = 0; c < columns.size(); ++c)
        for (const std::string& text : columns[c])
            test.Channel(static_cast<int>(c)).Append(text);
}

// Reads each value's text by index, giving a plain list that gtest can compare and print.
std::vector<std::string> textsOf(const Tdatavector& v) {
    std::vector<std::string> texts;
    for (int i = 0; i < v.Count(); ++i)
        texts.push_back(v.ValueText(i));
    return texts;
}

// The sort exactly as the test model describes it, written with the public
// operations only: the reference the fast sort must match.
class ReferenceSort {
public:
    // Works in two phases. First, when the table is sorted or k is -1, it puts every channel back
    // into file order using RowIndex. Then, unless k is -1, it sorts channel k and permutes the
    // other channels to follow it. RowIndex[s] holds the file row of the value now at position s.
    static void sortBy(TdataProva& t, int k) {
        // Asking for -1 on a table already in file order also ends here, so nothing is restored
        // twice.
        if (k == t.SortChannel)
            return;
        if (k == -1 || t.SortChannel != -1) {
            // The restore runs only when RowIndex has exactly as many values as channel 0;
            // otherwise channels and RowIndex stay as they are.
            if (t.Channel(0).Count() == t.RowIndex.Count()) {
                for (int r = 0; r < t.ChannelCount(); ++r) {
                    Tdatavector& channel = t.Channel(r);
                    // The snapshot is needed because the scatter writes into the same channel it
                    // reads from.
                    const std::vector<std::string> snapshot = textsOf(channel);
                    for (int s = 0; s < channel.Count(); ++s) {
                        // Scatter back: the value at sorted position s belongs at file row
                        // RowIndex[s]. With RowIndex {1, 2, 0} and channel {b, c, a}, b goes to
                        // row 1, c to row 2 and a to row 0, giving {a, b, c}; a target outside the
                        // channel drops the value.
                        const double target = std::trunc(t.RowIndex.ValueAsNumber(s));
                        if (target >= 0 && target < channel.Count())
                            setQuietly(channel, static_cast<int>(target), snapshot[static_cast<std::size_t>(s)]);
                    }
                }
                // After the restore RowIndex is the identity again, written as texts without
                // touching its extremes.
                const int rows = t.RowIndex.Count();
                for (int s = 0; s < rows; ++s)
                    setQuietly(t.RowIndex, s, std::to_string(s));
            }
        }
        t.SortChannel = k;
        if (k == -1)
            return;
        Tdatavector& key = t.Channel(k);
        // When RowIndex does not match the key's length it is rebuilt as 0..n-1; SetValueNumber
        // may widen its extremes, and expectSameTest compares those too.
        if (t.RowIndex.Count() != key.Count()) {
            t.RowIndex.SetCount(key.Count());
            for (int i = 0; i < key.Count(); ++i)
                t.RowIndex.SetValueNumber(i, i);
        }
        // Guards the empty key, for which Count() - 1 would be -1.
        if (key.Count() > 0)
            quicksort(key, t.RowIndex, 0, key.Count() - 1);
        // The key channel skips this step because quicksort has already moved its texts.
        for (int r = 0; r < t.ChannelCount(); ++r) {
            if (r == k)
                continue;
            Tdatavector& channel = t.Channel(r);
            const std::vector<std::string> snapshot = textsOf(channel);
            for (int s = 0; s < channel.Count(); ++s) {
                // Gather: position s takes the value of file row RowIndex[s]. With RowIndex {1, 2,
                // 0}, channel {a, b, c} becomes {b, c, a}.
                const double source = std::trunc(t.RowIndex.ValueAsNumber(s));
                if (source >= 0 && source < channel.Count())
                    setQuietly(channel, s, snapshot[static_cast<std::size_t>(source)]);
            }
        }
    }

private:
    // Writes a text but restores MaxValue and MinValue, which SetValueText alone would widen.
    // Permuted channels therefore keep their extremes, while the key channel and RowIndex, written
    // directly in quicksort, may not.
    static void setQuietly(Tdatavector& v, int i, const std::string& text) {
        const double max = v.MaxValue;
        const double min = v.MinValue;
        v.SetValueText(i, text);
        v.MaxValue = max;
        v.MinValue = min;
    }

    // Hoare-style quicksort on the numeric reading of the key, with the middle element as pivot,
    // swapping key texts and RowIndex numbers together. It is not stable, and when i equals j it
    // swaps a value with itself. Tracing {3, 1, 2}: pivot 1 swaps positions 0 and 1, giving {1, 3,
    // 2}; then the range 1..2 with pivot 3 swaps 1 and 2. The result is key {1, 2, 3} and rows {1,
    // 2, 0}.
    static void quicksort(Tdatavector& key, Tdatavector& rows, int first, int last) {
        int i = first;
        int j = last;
        // The pivot is taken by value before any swap, so later moves of the middle element do not
        // change it.
        const double pivot = key.ValueAsNumber((first + last) / 2);
        do {
            while (key.ValueAsNumber(i) < pivot)
                ++i;
            while (key.ValueAsNumber(j) > pivot)
                --j;
            if (i <= j) {
                const std::string ti = key.ValueText(i);
                const std::string tj = key.ValueText(j);
                key.SetValueText(i, tj);
                key.SetValueText(j, ti);
                const double ri = rows.ValueAsNumber(i);
                const double rj = rows.ValueAsNumber(j);
                rows.SetValueNumber(i, rj);
                rows.SetValueNumber(j, ri);
                ++i;
                --j;
            }
        } while (i <= j);
        // After the partition, first..j holds values not above the pivot and i..last values not
        // below it; the strict tests stop the recursion on ranges of a single value.
        if (first < j)
            quicksort(key, rows, first, j);
        if (i < last)
            quicksort(key, rows, i, last);
    }
};

// Compares every vector including the spare, plus SortChannel and RowIndex, texts and extremes
// alike; the ASSERT on the count stops before indexing past the shorter table.
void expectSameTest(const TdataProva& actual, const TdataProva& expected) {
    ASSERT_EQ(actual.VectorCount(), expected.VectorCount());
    EXPECT_EQ(actual.SortChannel, expected.SortChannel);
    EXPECT_EQ(textsOf(actual.RowIndex), textsOf(expected.RowIndex));
    EXPECT_EQ(actual.RowIndex.MaxValue, expected.RowIndex.MaxValue);
    EXPECT_EQ(actual.RowIndex.MinValue, expected.RowIndex.MinValue);
    for (int c = 0; c < actual.VectorCount(); ++c) {
        SCOPED_TRACE("channel " + std::to_string(c));
        EXPECT_EQ(textsOf(actual.Channel(c)), textsOf(expected.Channel(c)));
        EXPECT_EQ(actual.Channel(c).MaxValue, expected.Channel(c).MaxValue);
        EXPECT_EQ(actual.Channel(c).MinValue, expected.Channel(c).MinValue);
    }
}

} // namespace

// An empty table has VectorCount 0, so ChannelCount is -1 and even Channel(0) is out of range.
TEST(TdataProva, ChannelCountIsTheVectorCountMinusTheSpare) {
    TdataProva test;
    EXPECT_EQ(test.ChannelCount(), -1);
    EXPECT_THROW(test.Channel(0), std::out_of_range);
    test.AddChannels(4);
    EXPECT_EQ(test.ChannelCount(), 3);
    EXPECT_NO_THROW(test.Channel(3));  // the spare exists
    EXPECT_THROW(test.Channel(4), std::out_of_range);
    test.ClearChannels();
    EXPECT_EQ(test.ChannelCount(), -1);
}

TEST(TdataProva, ChannelCaptionJoinsNameAndUnit) {
    TdataProva test;
    test.ChannelNames = {"Tempo", "Pressione", std::string(300, 'n')};
    test.ChannelUnits = {"s", "bar", "u", "extra"};
    EXPECT_EQ(test.ChannelCaption(0), "Tempo[s]");
    EXPECT_EQ(test.ChannelCaption(2).size(), 255u);
    EXPECT_EQ(test.ChannelCaption(3), "???");  // no name
    EXPECT_EQ(test.ChannelCaption(4), "???");
    EXPECT_EQ(test.ChannelCaption(-1), "???");
}

// Sorting on channel 2 {3, 1, 2} yields RowIndex {1, 2, 0}, and each other channel is gathered
// through it. The second SortBy first restores file order, so channel 0 ends up ordered by {10,
// 30, 20} rather than by the already shuffled order.
TEST(TdataProva, SortByOrdersEveryChannelAndRestoresFileOrder) {
    ScopedDecimalSeparator separator('.');
    TdataProva test;
    fill(test, {{"a", "b", "c"}, {"10", "30", "20"}, {"3", "1", "2"}});
    test.SortBy(2);
    EXPECT_EQ(test.SortChannel, 2);
    EXPECT_EQ(textsOf(test.Channel(2)), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(textsOf(test.RowIndex), (std::vector<std::string>{"1", "2", "0"}));
    EXPECT_EQ(textsOf(test.Channel(0)), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(textsOf(test.Channel(1)), (std::vector<std::string>{"30", "20", "10"}));

    test.SortBy(1);  // as if sorted from file order
    EXPECT_EQ(textsOf(test.Channel(1)), (std::vector<std::string>{"10", "20", "30"}));
    EXPECT_EQ(textsOf(test.Channel(0)), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(textsOf(test.RowIndex), (std::vector<std::string>{"0", "2", "1"}));

    test.SortBy(-1);
    EXPECT_EQ(test.SortChannel, -1);
    EXPECT_EQ(textsOf(test.Channel(0)), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(textsOf(test.Channel(1)), (std::vector<std::string>{"10", "30", "20"}));
    EXPECT_EQ(textsOf(test.Channel(2)), (std::vector<std::string>{"3", "1", "2"}));
    EXPECT_EQ(textsOf(test.RowIndex), (std::vector<std::string>{"0", "1", "2"}));
}

TEST(TdataProva, SortMatchesTheClassicQuicksortStepForStep) {
    // Duplicates, texts that are not numbers and a channel written with ","
    // make the unstable order, the extremes and the separator conversion
    // observable; the fast sort must agree with the literal one on all.
    for (char system : {'.', ','}) {
        ScopedDecimalSeparator separator(system);
        // Seeding with the separator character gives each separator its own repeatable data.
        std::mt19937 random(system);
        for (int round = 0; round < 12; ++round) {
            SCOPED_TRACE("separator " + std::string(1, system) + " round " + std::to_string(round));
            // Between 1 and 200 rows, so single-row tables occur too.
            const int rows = 1 + static_cast<int>(random() % 200);
            Columns columns(5);
            // Column 2 uses this separator, so reading it converts the channel and changes the
            // file separator.
            const char other = system == ',' ? '.' : ',';
            for (int r = 0; r < rows; ++r) {
                columns[0].push_back("row" + std::to_string(r));
                columns[1].push_back(std::to_string(random() % 7));          // many duplicates
                columns[2].push_back(std::to_string(static_cast<int>(random() % 2000) - 1000) + other +
                                     std::to_string(random() % 100));       // the other separator
                // About one value in ten is "n.d.", which is not a number; the number itself comes
                // from a second random draw.
                columns[3].push_back(random() % 10 == 0 ? "n.d." : std::to_string(random() % 50));
                columns[4].push_back(std::to_string(rows - r));             // descending
            }
            TdataProva fast;
            TdataProva reference;
            fill(fast, columns);
            fill(reference, columns);
            // Both tables start with the same extremes, so any widening by the sorts is compared
            // from equal ground.
            fast.ComputeMinMax();
            reference.ComputeMinMax();
            // The sequence repeats key 3 after 4, returns to file order twice and ends on channel
            // 0, whose "row" texts all read as 0, so their order depends entirely on the unstable
            // sort.
            for (int key : {1, 2, 3, -1, 4, 3, 0, -1}) {
                SCOPED_TRACE("key " + std::to_string(key));
                // Each sort starts from the same file separator, and the separator each sort
                // leaves behind must match too.
                kvx::base::setFileDecimalSeparator(system);
                fast.SortBy(key);
                const char fileSeparatorAfterFast = kvx::base::fileDecimalSeparator();
                kvx::base::setFileDecimalSeparator(system);
                ReferenceSort::sortBy(reference, key);
                EXPECT_EQ(fileSeparatorAfterFast, kvx::base::fileDecimalSeparator());
                expectSameTest(fast, reference);
            }
        }
    }
}

// Channels of 4, 3 and 5 values; every sort must leave each channel's length as it was.
TEST(TdataProva, SortSurvivesChannelsOfDifferentLengths) {
    ScopedDecimalSeparator separator('.');
    TdataProva test;
    // A short data row leaves channel 1 one value short, channel 2 is longer.
    fill(test, {{"5", "4", "3", "2"}, {"a", "b", "c"}, {"1", "2", "3", "4", "5"}});
    for (int key : {1, 0, 2, -1, 0}) {
        SCOPED_TRACE(key);
        test.SortBy(key);
        EXPECT_EQ(test.Channel(0).Count(), 4);
        EXPECT_EQ(test.Channel(1).Count(), 3);
        EXPECT_EQ(test.Channel(2).Count(), 5);
    }
    // After the last SortBy(0), channel 0's file values {5, 4, 3, 2} read in ascending order.
    EXPECT_EQ(textsOf(test.Channel(0)), (std::vector<std::string>{"2", "3", "4", "5"}));
    EXPECT_EQ(test.Channel(2).ValueText(4), "5");  // past the end of RowIndex: kept

    // A channel that does not exist is refused before anything moves.
    EXPECT_THROW(test.SortBy(7), std::out_of_range);
    EXPECT_EQ(test.SortChannel, 0);
}

// Ascending, descending and all-equal keys of 200000 rows must each sort, and SortBy(-1) must
// bring the first file value back. Descending values run from 200000 down to 1, so once sorted
// they start at "1" and end at "200000".
TEST(TdataProva, SortHandlesLargeOrderedAndConstantChannels) {
    ScopedDecimalSeparator separator('.');
    const int rows = 200000;
    for (int pattern = 0; pattern < 3; ++pattern) {
        SCOPED_TRACE(pattern);
        TdataProva test;
        // One channel plus the spare.
        test.AddChannels(2);
        for (int r = 0; r < rows; ++r)
            test.Channel(0).Append(std::to_string(pattern == 0 ? r : pattern == 1 ? rows - r : 7));
        test.SortBy(0);
        // The constant pattern has no order to check.
        if (pattern != 2) {
            EXPECT_EQ(test.Channel(0).ValueText(0), pattern == 0 ? "0" : "1");
            EXPECT_EQ(test.Channel(0).ValueText(rows - 1), std::to_string(pattern == 0 ? rows - 1 : rows));
        }
        test.SortBy(-1);
        EXPECT_EQ(test.Channel(0).ValueText(0), pattern == 1 ? std::to_string(rows) : pattern == 0 ? "0" : "7");
    }
}

// Letter case is ignored and the first spelling met is kept: "AVVIO" and "regime" are dropped as
// repeats, only the first of the two texts with an escaped first byte survives, and the empty text
// counts as a value of its own. The list is replaced, not appended to.
TEST(TdataProva, DistinctValuesIgnoresLetterCaseInFirstAppearanceOrder) {
    TdataProva test;
    fill(test, {{"Avvio", "Regime", "AVVIO", "\xC0rresto", "\xE0RRESTO", "regime", "Stop", ""}});
    std::vector<std::string> list = {"stale"};
    test.DistinctValues(0, list);
    EXPECT_EQ(list, (std::vector<std::string>{"Avvio", "Regime", "\xC0rresto", "Stop", ""}));
}

// Rows match where channel 1 holds "A": rows 0, 2 and 3. Channel 2 has no row 3, so its copy gets
// "0" there.
TEST(TdataProva, ExtractRowsByKeyCopiesTheRowsOfOneItem) {
    TdataProva test;
    fill(test, {{"1", "2", "3", "4"}, {"A", "B", "A", "A"}, {"x", "y", "z"}});
    TdataProva target;
    test.ExtractRowsByKey(target, "A");
    ASSERT_EQ(target.VectorCount(), 3);
    EXPECT_EQ(textsOf(target.Channel(0)), (std::vector<std::string>{"1", "3", "4"}));
    EXPECT_EQ(textsOf(target.Channel(1)), (std::vector<std::string>{"A", "A", "A"}));
    EXPECT_EQ(textsOf(target.Channel(2)), (std::vector<std::string>{"x", "z", "0"}));  // short channel: "0"

    TdataProva none;
    test.ExtractRowsByKey(none, "a");  // exact match only
    EXPECT_EQ(none.Channel(0).Count(), 0);

    // The key channel shorter than channel 0: rows without a key do not match.
    TdataProva shortKey;
    // Only row 0 has a key text, so rows 1 and 2 are left out.
    fill(shortKey, {{"1", "2", "3"}, {"A"}});
    TdataProva result;
    shortKey.ExtractRowsByKey(result, "A");
    EXPECT_EQ(textsOf(result.Channel(0)), (std::vector<std::string>{"1"}));
}

TEST(TdataProva, NearestKeyedRowLooksOnlyAtRowsWithTheKey) {
    ScopedDecimalSeparator separator('.');
    TdataProva test;
    fill(test, {{"0", "10", "20", "30", "40"}, {"B", "A", "A", "B", "A"}});
    // Each case calls NearestKeyedRow(0, 1, key, x): x is matched against channel 0 among rows
    // whose channel 1 text equals key.
    struct Case { const char* key; double x; int expected; };
    const Case cases[] = {
        {"A", 9, 1},    // the first row with the key is the closest: 1, not 0
        {"A", 15, 1},   // tie between 10 and 20: the first
        {"A", 39, 4},
        {"B", 31, 3},
        {"C", 31, 0},   // no row with the key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.x));
        EXPECT_EQ(test.NearestKeyedRow(0, 1, c.key, c.x), c.expected);
    }
}

TEST(TdataProva, RecordRoundTripAndCopies) {
    ScopedDecimalSeparator separator('.');
    TdataProva test;
    test.FileName = "/prove/prova1.txt";
    test.ChannelNames = {"Tempo", "Fase"};
    test.ChannelUnits = {"s", "-"};
    test.HeaderItems = {"1,1#5", "2,1#Banco"};
    fill(test, {{"0.0", "0.1"}, {"Avvio", "Regime"}});
    test.SortBy(0);

    // The copy starts unsorted even though test was sorted by channel 0.
    TdataProva copy;
    copy.CopyFrom(test);
    EXPECT_EQ(copy.FileName, test.FileName);
    EXPECT_EQ(copy.ChannelNames, test.ChannelNames);
    EXPECT_EQ(copy.ChannelUnits, test.ChannelUnits);
    EXPECT_EQ(copy.HeaderItems, test.HeaderItems);
    ASSERT_EQ(copy.VectorCount(), 3);  // the spare travels too
    EXPECT_EQ(textsOf(copy.Channel(1)), (std::vector<std::string>{"Avvio", "Regime"}));
    EXPECT_EQ(copy.SortChannel, -1);   // not part of the record
    EXPECT_EQ(copy.RowIndex.Count(), 0);

    TdataProva channels;
    // 42 is no value of the channel, so only a copy of the field itself can produce it in the
    // target.
    test.Channel(0).MaxValue = 42;
    test.CopyChannelsTo(channels);
    ASSERT_EQ(channels.VectorCount(), 3);
    EXPECT_EQ(channels.Channel(0).MaxValue, 42);  // exact copies, extremes included
    EXPECT_TRUE(channels.ChannelNames.empty());

    kvx::base::ByteWriter out;
    test.WriteTo(out);
    const std::vector<std::uint8_t> good = out.data();
    // Every strict prefix of a valid record, from empty to one byte short, must leave the reader
    // failed.
    for (std::size_t size = 0; size < good.size(); ++size) {
        SCOPED_TRACE(size);
        kvx::base::ByteReader in({good.data(), size});
        TdataProva back;
        back.ReadFrom(in);
        EXPECT_FALSE(in.ok());
    }
}
