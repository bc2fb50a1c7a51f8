#include "headers/PlaceholderFields.h"
#include "headers/TIntestazione.h"
#include "headers/TLBSTRParser.h"

#include "TestSetSupport.h"

#include "base/Separators.h"

#include <gtest/gtest.h>

namespace kvx::headers {
namespace {

using testing::addTest;

// One test: channel 0 holds 4 samples, channel 1 the types A B A C,
// channel 2 numbers with a maximum of 12.345, channel 3 is empty.
class PlaceholderFields : public ::testing::Test {
protected:
    void SetUp() override {
        addTest(set, {{"1.25", "2.5", "3.75", "4.4"}, {"A", "B", "A", "C"}, {"5", "12.345", "7", "-1"}, {}},
                {"2,3#Rossi", "1,1#Banco 7", "2,3#second match", "bad item", "x,1#unreadable"});
    }
    testdata::TDatabuffer set;
};

TEST_F(PlaceholderFields, ExpandsChannelAndGridFieldsAsTheTableSays) {
    struct Case {
        const char* line;
        const char* expected;
    };
    const Case cases[] = {
        {"Peso: &<CHN;1;2;MAX;0.1;>", "Peso: 12.3"},
        {"&<CHN;1;2;MIN;0.0;>", "-1"},
        {"&<chn;1;0;first;0.2;>", "1.25"},
        {"&<CHN;1;0;LAST;0.1;>", "4.4"},
        {"&<CHN;1;0;3;0.0;>", "4"},             // the fourth sample, no decimals
        {"&<CHN;1;0;4;0.0;>", "Err!"},          // beyond the samples
        {"&<CHN;1;0;-1;0.0;>", ""},             // a negative sample contributes nothing
        {"&<CHN;1;0;abc;0.1;>", "1.3"},         // other text is sample 0 (1.25 rounds away from zero)
        {"&<CHN;1;3;FIRST;0.1;>", "Err!"},      // an empty channel
        {"&<CHN;1;3;LAST;0.1;>", "Err!"},
        {"&<CHN;1;0;MIN;;>", "1.25"},           // an empty format gives two decimals
        {"&<CHN;1;0;MIN;0.3>", "1.250"},        // without the type argument
        {"&<CHN;1;0;MIN;8.1;>", "     1.3"},    // a width pads on the left
        {"&<CHN;1;0;MIN;-6.1;>|", "1.3   |"},   // "-" pads on the right
        {"&<CHN;1;0;MIN;x.1;>", ""},            // not a format
        {"&<CHN;2;0;LAST;0.2;>", ""},           // only one test is loaded
        {"&<CHN;1;9;LAST;0.2;>", ""},           // no such channel
        {"&<CHN;1;2;MIN;0.0;A>", "5"},          // only the samples of type A
        {"&<CHN;1;2;LAST;0.0;A>", "7"},
        {"&<CHN;1;2;FIRST;0.0;Z>", "Err!"},     // no sample of type Z
        {"&<1;2;3(Operatore)>", "Rossi"},       // the first matching item, label not shown
        {"&<1;1;1(x)> / &<1;4;4(y)>.", "Banco 7 / ."},
        {"&<2;2;3(Operatore)>", ""},
        {"&<ROW;1;5;3>", "ROW;1;5;3>"},         // reserved, left as text
        {"&<abc>", "abc>"},
        // A field stops at the step that fails and leaves the rest as text.
        {"&<CHN;x;0;MAX;0.1;>", "x;0;MAX;0.1;>"},
        {"a &<CHN;1;0;FIRST;0.0;> b &<1;2;3(o)> c", "a 1 b Rossi c"},
        {"no fields & < >", "no fields & < >"},
        {"&<", ""},
    };
    const base::ScopedDecimalSeparator point('.');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ExpandFields(c.line, &set), c.expected);
    }
}

TEST_F(PlaceholderFields, NumbersFollowTheSystemDecimalSeparator) {
    for (const char separator : {'.', ','}) {
        SCOPED_TRACE(separator);
        const base::ScopedDecimalSeparator scoped(separator);
        const std::string expected = std::string("Peso: 12") + separator + "3";
        EXPECT_EQ(ExpandFields("Peso: &<CHN;1;2;MAX;0.1;>", &set), expected);
        // Sample texts written with either separator are read.
        EXPECT_EQ(ExpandFields("&<CHN;1;0;1;0.1;>", &set), std::string("2") + separator + "5");
    }
}

TEST_F(PlaceholderFields, WithoutATestSetEveryFieldIsLeftOut) {
    EXPECT_EQ(ExpandFields("A&<CHN;1;2;MAX;0.1;>B&<1;2;3(Operatore)>C", nullptr), "ABC");
}

TEST_F(PlaceholderFields, ValuesAreCutTo255Characters) {
    set.Test(0).HeaderItems.push_back("9,9#" + std::string(300, 'v'));
    EXPECT_EQ(ExpandFields("&<1;9;9(x)>", &set), std::string(255, 'v'));
    EXPECT_EQ(ExpandFields("&<CHN;1;0;0;0.0;>", &set).size(), 1u);
    EXPECT_EQ(ExpandFields("&<CHN;1;0;0;999.2;>", &set).size(), 255u);
}

TEST(PlaceholderRowShift, MovesOnlyGridFieldsFromTheFirstRow) {
    struct Case {
        const char* line;
        int first;
        int count;
        const char* expected;
    };
    const Case cases[] = {
        {"&<1;2;5(x)> e &<1;2;4(y)>", 5, 2, "&<1;2;7(x)> e &<1;2;4(y)>"},
        {"&<CHN;1;5;MIN;0.1;>", 5, 2, "&<CHN;1;5;MIN;0.1;>"},
        {"&<1;2;3(a)>&<1;2;2(b)>", 3, -1, "&<1;2;2(a)>&<1;2;2(b)>"},
        {"&<CHN;1;5;MIN;0.1;> &<1;2;5(x;y)>", 1, 1, "&<CHN;1;5;MIN;0.1;> &<1;2;6(x;y)>"},
        {"&< 1;+2;5(x)>", 1, 0, "&<1;2;5(x)>"},    // well-formed fields are written in plain decimal
        {"&<1;2;x(y)> &<1;2;5(x)>", 1, 1, "&<1;2;x(y)> &<1;2;6(x)>"},  // unreadable: unchanged
        {"&<1;2;5 and no end", 1, 1, "&<1;2;5 and no end"},
        {"&<CHN;1;5;MIN and no end", 1, 1, "&<CHN;1;5;MIN and no end"},
        {"&<1;2;2147483647(x)>", 1, 1, "&<1;2;2147483647(x)>"},  // would overflow: unchanged
        {"plain text", 1, 1, "plain text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ShiftRowReferencesInLine(c.line, c.first, c.count), c.expected);
    }
}

TEST(PlaceholderRowShift, RewritesEveryLineOfEveryCell) {
    TIntestazione grid;
    grid.SetCellText(0, 0, {"&<1;1;3(a)>", "&<1;1;1(b)>"});
    grid.SetCellText(4, 4, {"x &<2;5;4(c)>"});
    grid.ShiftRowReferences(3, 10);
    EXPECT_EQ(grid.GetCell(0, 0)->text.lines(), (std::vector<std::string>{"&<1;1;13(a)>", "&<1;1;1(b)>"}));
    EXPECT_EQ(grid.GetCell(4, 4)->text.lines(), (std::vector<std::string>{"x &<2;5;14(c)>"}));
}

TEST(TLBSTRParserTest, FindsFragmentsOfEveryTokenInPositionOrder) {
    TLBSTRParser parser;
    parser.AddToken({"&<CHN", ">", 0});
    parser.AddToken({"&<", ")>", 0});
    const std::string line = "a&<1;2;3(x)>b&<CHN;1;0;MIN;0.1;>c&<";
    parser.Parse(line);
    ASSERT_EQ(parser.FragmentCount(), 3u);
    struct Expected {
        std::size_t position, length, token;
    };
    const Expected expected[] = {{2, 11, 1}, {14, 19, 0}, {34, 1, 1}};  // the last "&<" has no ")>"
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const base::Result<TLBFRAG> fragment = parser.Fragment(i);
        ASSERT_TRUE(fragment.ok());
        EXPECT_EQ(fragment->position, expected[i].position);
        EXPECT_EQ(fragment->length, expected[i].length);
        EXPECT_EQ(fragment->token, expected[i].token);
        EXPECT_EQ(fragment->FragmentEnd(), expected[i].position + expected[i].length);
    }
    const base::Result<TLBFRAG> outside = parser.Fragment(3);
    ASSERT_FALSE(outside.ok());
    EXPECT_EQ(outside.error().message, "Invalid index!");

    parser.Parse("nothing here");
    EXPECT_EQ(parser.FragmentCount(), 0u);
}

TEST(TLBSTRParserTest, AnEndThatNeverComesDoesNotLoop) {
    TLBSTRParser parser;
    parser.AddToken({"&<CHN", ">", 0});
    parser.Parse("x &<CHN;1;2 &<CHN");
    ASSERT_EQ(parser.FragmentCount(), 1u);  // the first runs to the end of the line
    EXPECT_EQ(parser.Fragment(0)->position, 3u);
    EXPECT_EQ(parser.Fragment(0)->length, 15u);

    TLBSTRParser none;
    none.Parse("&<CHN;1>");
    EXPECT_EQ(none.FragmentCount(), 0u);
}

} // namespace
} // namespace kvx::headers
