/*
 * Checks that TDataCollection copies each test of a TDatabuffer into one section, keeping only the
 * rows whose filter expression gives a non-zero result and letting filter errors escape its
 * constructor. addTest fills a test column by column and names its channels; columnsOf turns every
 * vector back into value texts, so a copy can be compared with its source or with literal columns.
 */
#include "expressions/TDataCollection.h"

#include "expressions/ExpressionTypes.h"

#include "base/Separators.h"
#include "testdata/TDatabuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvx::expressions {
namespace {

using Columns = std::vector<std::vector<std::string>>;

testdata::TdataProva& addTest(testdata::TDatabuffer& set, int channels, const Columns& columns) {
    // One vector more than the channel count is created and never filled, so every copy ends with
    // an empty column, as the expected values show.
    testdata::TdataProva& test = set.AddTest(channels + 1);
    for (std::size_t c = 0; c < columns.size(); ++c)
        for (const std::string& text : columns[c])
            test.Channel(static_cast<int>(c)).Append(text);
    test.ChannelNames = {"a", "b", "c"};
    test.ChannelUnits = {"s", "bar", "-"};
    test.HeaderItems = {"1,1#Banco"};
    test.FileName = "prova.txt";
    return test;
}

Columns columnsOf(const testdata::TdataProva& test) {
    Columns columns;
    for (int c = 0; c < test.VectorCount(); ++c) {
        columns.emplace_back();
        for (int r = 0; r < test.Channel(c).Count(); ++r)
            columns.back().push_back(test.Channel(c).ValueText(r));
    }
    return columns;
}

// Two tests: the first with 3 channels and 4 rows, the second with 2 channels.
class FilteredCopy : public ::testing::Test {
protected:
    void SetUp() override {
        addTest(set, 3, {{"1", "2", "3", "4"}, {"x", "y", "z", "w"}, {"10", "20", "30", "40"}});
        addTest(set, 2, {{"5", "1"}, {"a", "b"}});
    }
    // Held for the fixture's lifetime so the numeric channel texts are read with '.' as the
    // decimal separator.
    base::ScopedDecimalSeparator separator{'.'};
    testdata::TDatabuffer set;
};

TEST_F(FilteredCopy, WithoutAFilterEveryTestIsCopiedWhole) {
    TDataCollection collection(set, tdatafilter{});
    ASSERT_EQ(collection.SectionCount(), 1);
    TDataSection& section = collection.Section(0);
    ASSERT_EQ(section.TestCount(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(columnsOf(section.Test(i)), columnsOf(set.Test(i)));
        EXPECT_EQ(section.Test(i).ChannelNames, set.Test(i).ChannelNames);
        EXPECT_EQ(section.Test(i).HeaderItems, set.Test(i).HeaderItems);
    }
    // The copy's third vector holds 10..40, so its maximum must come out as 40.
    EXPECT_EQ(section.Test(0).Channel(2).MaxValue, 40);
    EXPECT_THROW(collection.Section(1), std::out_of_range);
    EXPECT_THROW(section.Test(2), std::out_of_range);
}

TEST_F(FilteredCopy, KeepsTheRowsWhoseFilterIsNotZero) {
    TDataCollection collection(set, tdatafilter{"CHN(0) >= 2", -1});
    TDataSection& section = collection.Section(0);
    ASSERT_EQ(section.TestCount(), 2);
    // Row 0 of the first test has 1 < 2 and is dropped; in the second test 5 is kept and 1
    // dropped.
    EXPECT_EQ(columnsOf(section.Test(0)), (Columns{{"2", "3", "4"}, {"y", "z", "w"}, {"20", "30", "40"}, {}}));
    EXPECT_EQ(columnsOf(section.Test(1)), (Columns{{"5"}, {"a"}, {}}));
    // Names, units and header items are not copied.
    EXPECT_TRUE(section.Test(0).ChannelNames.empty());
    EXPECT_TRUE(section.Test(0).HeaderItems.empty());
    // The context is left on the last row of the last test.
    EXPECT_EQ(set.CurrentTest, 1);
    EXPECT_EQ(set.CurrentRow, 1);
}

TEST_F(FilteredCopy, NumericFilterResultsOtherThanZeroKeepTheRow) {
    // CHN(0) - 2 is zero only on the row holding 2, so just that row goes: 1, 3, 4 remain.
    TDataCollection collection(set, tdatafilter{"CHN(0) - 2", -1});
    EXPECT_EQ(columnsOf(collection.Section(0).Test(0))[0], (std::vector<std::string>{"1", "3", "4"}));
    // Only the third row has 'z' in channel 1, leaving the single value 30 in channel 2.
    TDataCollection texts(set, tdatafilter{"SCHN(1) = 'z'", -1});
    EXPECT_EQ(columnsOf(texts.Section(0).Test(0))[2], std::vector<std::string>{"30"});
}

TEST_F(FilteredCopy, ErrorsOfTheFilterReachTheCaller) {
    // CHN(2) exists in the first test only.
    EXPECT_THROW(TDataCollection(set, tdatafilter{"CHN(2) > 0", -1}), EExpression);
    EXPECT_THROW(TDataCollection(set, tdatafilter{"1 +", -1}), EExpression);
    // The filter is evaluated on a row, so a division by zero there surfaces as EMathError rather
    // than a compile error.
    EXPECT_THROW(TDataCollection(set, tdatafilter{"TRUNC(CHN(0)) DIV 0", -1}), EMathError);
}

TEST(FilteredCopyEdges, TestsWithoutVectorsAndEmptySetsGiveEmptyCopies) {
    testdata::TDatabuffer set;
    // A test with no vectors still yields one copied test, also with none.
    set.AddTest(0);
    TDataCollection collection(set, tdatafilter{"TRUE", -1});
    EXPECT_EQ(collection.Section(0).Test(0).VectorCount(), 0);

    testdata::TDatabuffer none;
    TDataCollection empty(none, tdatafilter{"TRUE", -1});
    EXPECT_EQ(empty.Section(0).TestCount(), 0);
}

} // namespace
} // namespace kvx::expressions
