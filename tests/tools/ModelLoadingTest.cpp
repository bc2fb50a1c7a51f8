/*
 * Checks LoadTestThroughModel, which loads a tab-separated test file from the line and column
 * positions held in a TModellocaricamento instead of the automatic layout. Results are compared
 * field by field with testdata::LoadSingleTest on the same file. Models that are refused must
 * leave the data set empty and give an error message that names the bad position.
 */
#include "tools/ModelLoading.h"

#include "ToolsTestFiles.h"

#include "testdata/TabFileLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvx::tools {
namespace {

using testing::TempFolder;
using testing::writeText;

// Line 1 gives the name line 3; three channels a, b, c over three rows.
const char* const kExample =
    "3\tBanco 4\r\n"
    "Linea\r\n"
    "a\tb\tc\r\n"
    "u1\tu2\tu3\r\n"
    "anything\r\n"
    "1\t2\t3\r\n"
    "4\t5\t6\r\n"
    "7\t8\t9\r\n";

// Builds a model with mask "*" whose names, units and values share one column and differ only in
// their line.
TModellocaricamento modelAt(int column, int names, int units, int values) {
    TModellocaricamento model;
    model.Mask = "*";
    model.NamesPos = {column, names};
    model.UnitsPos = {column, units};
    model.ValuesPos = {column, values};
    return model;
}

// ASSERT on the channel counts ends the helper before Channel(c) could run past the end of b. Rows
// are walked over a's count only.
void expectSameTest(const testdata::TdataProva& a, const testdata::TdataProva& b) {
    EXPECT_EQ(a.ChannelNames, b.ChannelNames);
    EXPECT_EQ(a.ChannelUnits, b.ChannelUnits);
    EXPECT_EQ(a.HeaderItems, b.HeaderItems);
    ASSERT_EQ(a.ChannelCount(), b.ChannelCount());
    for (int c = 0; c < a.ChannelCount(); ++c)
        for (int r = 0; r < a.Channel(c).Count(); ++r)
            EXPECT_EQ(a.Channel(c).ValueText(r), b.Channel(c).ValueText(r));
}

TEST(LoadTestThroughModel, ColumnOneLoadsEveryFieldAsAutomaticModeDoes) {
    TempFolder folder;
    const std::string path = folder / "t.txt";
    writeText(path, kExample);
    testdata::TDatabuffer automatic;
    ASSERT_TRUE(testdata::LoadSingleTest(automatic, path, testdata::LoadingSettings{}));

    // Columns 0 and 1 must both give the automatic loader's result, so both are taken as starting
    // at the first field.
    for (int column : {0, 1}) {
        SCOPED_TRACE(column);
        testdata::TDatabuffer set;
        const auto result = LoadTestThroughModel(set, path, modelAt(column, 3, 4, 6));
        ASSERT_TRUE(result.ok()) << result.error().message;
        const testdata::TdataProva& test = set.Test(0);
        EXPECT_EQ(test.ChannelNames, (std::vector<std::string>{"a", "b", "c"}));
        EXPECT_EQ(test.HeaderItems, (std::vector<std::string>{"1,1#3", "2,1#Banco 4", "1,2#Linea"}));
        EXPECT_EQ(test.Channel(0).ValueText(2), "7");
        EXPECT_EQ(test.Channel(2).ValueText(0), "3");
        EXPECT_EQ(test.FileName, path);
        expectSameTest(test, automatic.Test(0));
    }

    // Starting at column 2 drops channel a, so Channel(1) is c, and its row 1 value is 6 from the
    // line "4\t5\t6".
    testdata::TDatabuffer fromTwo;
    ASSERT_TRUE(LoadTestThroughModel(fromTwo, path, modelAt(2, 3, 4, 6)).ok());
    EXPECT_EQ(fromTwo.Test(0).ChannelNames, (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(fromTwo.Test(0).Channel(1).ValueText(1), "6");
}

TEST(LoadTestThroughModel, PositionsTheFileCannotHoldAreNamed) {
    TempFolder folder;
    const std::string path = folder / "t.txt";
    writeText(path, kExample);
    struct Case {
        const char* name;
        TModellocaricamento model;
        std::vector<std::string> messageParts;
    };
    // kExample has 8 lines and 3 fields per data line, so a values line of 20, a names line of 9
    // and a column of 4 all lie outside it. Positions of 0 give no values line at all.
    const Case cases[] = {
        {"values past the end", modelAt(1, 3, 4, 20), {path, "values", "(1, 20)", "8 lines"}},
        {"names past the end", modelAt(1, 9, 4, 6), {"names", "(1, 9)"}},
        {"no values line", modelAt(0, 0, 0, 0), {"values"}},
        {"column past the last field", modelAt(4, 3, 4, 6), {"column 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testdata::TDatabuffer set;
        const auto result = LoadTestThroughModel(set, path, c.model);
        ASSERT_FALSE(result.ok());
        // A refused model adds no test to the set.
        EXPECT_EQ(set.TestCount(), 0);
        for (const std::string& part : c.messageParts)
            EXPECT_NE(result.error().message.find(part), std::string::npos) << result.error().message;
    }
    testdata::TDatabuffer set;
    // A file that cannot be opened is refused too.
    EXPECT_FALSE(LoadTestThroughModel(set, folder / "missing.txt", modelAt(1, 3, 4, 6)).ok());
}

} // namespace
} // namespace kvx::tools
