/*
 * Exercises CHN and SCHN, which read one channel value from a test data buffer at its current test
 * and current row. Expressions compile with ChannelResolver and the buffer as context. A compiled
 * tree reads the buffer again on every evaluation, so changing CurrentTest or CurrentRow after
 * compiling changes the result. Each test pins the system decimal separator with a scoped guard,
 * because channel texts and results are converted with it. EvaluateExpression and
 * ValidateExpression turn failures into 0 or false.
 */
#include "ExpressionTestSupport.h"

#include "expressions/ChannelFunctions.h"

#include "base/Separators.h"
#include "testdata/TDatabuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvx::expressions {
namespace {

using test::Case;

// Fills a test with rows of value texts, one vector per channel plus the spare.
testdata::TdataProva& addTest(testdata::TDatabuffer& set, int channels,
                              const std::vector<std::vector<std::string>>& columns) {
    // The test gets one channel more than asked for; only the columns passed in receive values, so
    // the extra channel stays empty unless a column is given for it.
    testdata::TdataProva& test = set.AddTest(channels + 1);
    for (std::size_t c = 0; c < columns.size(); ++c)
        for (const std::string& text : columns[c])
            test.Channel(static_cast<int>(c)).Append(text);
    return test;
}

std::string run(testdata::TDatabuffer& set, const std::string& text) {
    // Returns the result type and value, or the exception class and message, as one string.
    return test::run(text, ChannelResolver, &set);
}

// A set whose test 0 has 3 channels: 0 holds 1, 2, 3; 1 holds 12,5 (the
// other separator), abc and 7; 2 holds only one value.
class ChannelFunctions : public ::testing::Test {
protected:
    void SetUp() override {
        addTest(set, 3, {{"1", "2", "3"}, {"12,5", "abc", "7"}, {"42"}});
    }
    testdata::TDatabuffer set;
};

// Valid channels here run from 0 to 2, and -1 is accepted as the default channel. The single
// argument must be an Integer or a Boolean, and errors raised while reading it, such as division
// by zero, come through unchanged. SCHN accepts no -1.
TEST_F(ChannelFunctions, ChannelArgumentsAreCheckedAgainstTheCurrentTest) {
    const base::ScopedDecimalSeparator separator(',');
    const Case cases[] = {
        {"CHN(2)", "Float 42"},
        {"chn(2)", "Float 42"},
        {"CHN(3)", "EExpression: Invalid parameters to CHN"},
        {"CHN(-1)", "Float 1"},  // DefaultChannel, channel 0
        {"CHN(-2)", "EExpression: Invalid parameters to CHN"},
        {"CHN", "EExpression: Invalid parameters to CHN"},
        {"CHN(1, 2)", "EExpression: Invalid parameters to CHN"},
        {"CHN('1')", "EExpression: Invalid parameters to CHN"},
        {"CHN(1.0)", "EExpression: Invalid parameters to CHN"},
        {"CHN(TRUE)", "Float 12,5"},  // a Boolean counts as 1
        {"CHN(1 DIV 0)", "EMathError: Division by zero"},
        {"SCHN(2)", "String 42"},
        {"Schn(0)", "String 1"},
        {"SCHN(-1)", "EExpression: Invalid parameters to SCHN"},
        {"SCHN(3)", "EExpression: Invalid parameters to SCHN"},
        {"SCHN", "EExpression: Invalid parameters to SCHN"},
        {"CHAN(1)", "EExpression: Unknown Identifier CHAN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(run(set, c.text), c.expected);
    }
}

// With ',' as separator, the stored text "12,5" reads as 12.5, so doubling it gives 25, while
// adding text keeps the original characters.
TEST_F(ChannelFunctions, ReadValuesWithTheSystemSeparator) {
    const base::ScopedDecimalSeparator separator(',');
    const Case cases[] = {
        {"CHN(1)", "Float 12,5"},
        {"SCHN(1)", "String 12,5"},
        {"CHN(1) * 2", "Float 25"},
        {"SCHN(1) + 'x'", "String 12,5x"},
        {"STRING(CHN(1))", "String 12,5"},  // CHN read as String gives the text
        {"CHN(1) + 'x'", "String 12,5x"},
        {"TRUNC(CHN(1))", "Integer 12"},
        {"INTEGER(CHN(0))", "Integer 1"},
        {"IF(CHN(0) < 2, 'low', 'high')", "String low"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(run(set, c.text), c.expected);
    }
    // Reading a node directly, CHN refuses an Integer read and SCHN refuses a Float read, and each
    // error names both types.
    const ValueRef chn = CompileChannelExpression(set, "CHN(1)");
    EXPECT_DOUBLE_EQ(chn->ValueAsFloat(), 12.5);
    try {
        chn->ValueAsInteger();
        ADD_FAILURE() << "CHN read as Integer";
    } catch (const EExpression& error) {
        EXPECT_STREQ(error.what(), "Cannot read Float as Integer");
    }
    try {
        CompileChannelExpression(set, "SCHN(1)")->ValueAsFloat();
        ADD_FAILURE() << "SCHN read as Float";
    } catch (const EExpression& error) {
        EXPECT_STREQ(error.what(), "Cannot read String as Float");
    }
}

TEST_F(ChannelFunctions, AChannelWithTheOtherSeparatorConvertsItselfOnItsFirstRead) {
    const base::ScopedDecimalSeparator separator('.');
    // With '.' as separator, the first read rewrites the stored "12,5" to "12.5", as the next line
    // checks.
    EXPECT_EQ(run(set, "CHN(1)"), "Float 12.5");
    EXPECT_EQ(set.Test(0).Channel(1).ValueText(0), "12.5");
    set.CurrentRow = 1;
    EXPECT_EQ(run(set, "CHN(1)"), "Float 0");  // "abc" reads as 0
    // SCHN returns the raw text even where CHN of the same value gives 0.
    EXPECT_EQ(run(set, "SCHN(1)"), "String abc");
}

TEST_F(ChannelFunctions, TreesReadTheContextAtTheMomentOfTheRead) {
    const base::ScopedDecimalSeparator separator('.');
    const ValueRef root = CompileChannelExpression(set, "CHN(0) * 10");
    EXPECT_DOUBLE_EQ(root->ValueAsFloat(), 10);
    set.CurrentRow = 2;
    // Row 2 of channel 0 holds 3, so the same tree now gives 30 without recompiling.
    EXPECT_DOUBLE_EQ(root->ValueAsFloat(), 30);

    // The argument is read again at every evaluation: channel 0 names the channel.
    testdata::TDatabuffer indirect;
    addTest(indirect, 3, {{"1", "2"}, {"10", "11"}, {"20", "21"}});
    // At row 0, channel 0 holds 1, so CHN(1) gives 10; at row 1, channel 0 holds 2 and CHN(2)
    // gives 21.
    const ValueRef chained = CompileChannelExpression(indirect, "CHN(TRUNC(CHN(0)))");
    EXPECT_DOUBLE_EQ(chained->ValueAsFloat(), 10);
    indirect.CurrentRow = 1;
    EXPECT_DOUBLE_EQ(chained->ValueAsFloat(), 21);
}

TEST_F(ChannelFunctions, CurrentTestSelectsTheTestAndItsChannelCount) {
    const base::ScopedDecimalSeparator separator('.');
    addTest(set, 5, {{"100"}, {"101"}, {"102"}, {"103"}, {"104"}});
    // Test 1 has five channels, but CurrentTest is still 0, whose three channels make channel 4
    // invalid.
    EXPECT_EQ(run(set, "CHN(4)"), "EExpression: Invalid parameters to CHN");
    set.CurrentTest = 1;
    EXPECT_EQ(run(set, "CHN(4)"), "Float 104");
    set.CurrentTest = 2;
    // Test 2 does not exist, so even channel 0 is rejected, as it is in a buffer with no tests.
    EXPECT_EQ(run(set, "CHN(0)"), "EExpression: Invalid parameters to CHN");

    testdata::TDatabuffer empty;
    EXPECT_EQ(run(empty, "CHN(0)"), "EExpression: Invalid parameters to CHN");
    // The failed read becomes 0, while an expression without channels still evaluates normally.
    EXPECT_EQ(EvaluateExpression(empty, "CHN(0) + 1"), 0);
    EXPECT_EQ(EvaluateExpression(empty, "1 + 1"), 2);
}

TEST_F(ChannelFunctions, AMissingRowMakesChnAString) {
    const base::ScopedDecimalSeparator separator('.');
    set.CurrentRow = 1;  // channel 2 holds one value only
    const ValueRef chn = CompileChannelExpression(set, "CHN(2)");
    // At row 1, channel 2 has no value, so the node reports String. Multiplication is then
    // rejected as incompatible, and a plain read fails with the list index error.
    EXPECT_EQ(chn->ValueType(), ExpressionType::String);
    EXPECT_EQ(run(set, "CHN(2) * 2"), "EExpression: Operator opMult incompatible with String");
    EXPECT_EQ(EvaluateExpression(set, "CHN(2) * 2"), 0);
    EXPECT_EQ(run(set, "CHN(2)"), "error: List index out of bounds (1)");

    // The type follows the row at the moment it is asked.
    set.CurrentRow = 0;
    EXPECT_EQ(chn->ValueType(), ExpressionType::Float);
}

TEST_F(ChannelFunctions, EvaluateReplacesTheSystemSeparatorInTheText) {
    {
        const base::ScopedDecimalSeparator separator(',');
        // Under ',' the text becomes "CHN(1) + 0.5" before compiling, so 12.5 + 0.5 gives 13.
        EXPECT_DOUBLE_EQ(EvaluateExpression(set, "CHN(1) + 0,5"), 13.0);
        EXPECT_DOUBLE_EQ(EvaluateExpression(set, "MAX(1,2)"), 1.2);  // every "," becomes "."
        EXPECT_FALSE(ValidateExpression(set, "CHN(1) + 0,5"));      // validation compiles the text as typed
    }
    {
        const base::ScopedDecimalSeparator separator('.');
        // With '.' nothing is replaced, so the comma separates the two MAX arguments.
        EXPECT_DOUBLE_EQ(EvaluateExpression(set, "MAX(1,2)"), 2.0);
        EXPECT_DOUBLE_EQ(EvaluateExpression(set, "CHN(0) + 0.5"), 1.5);
    }
}

TEST_F(ChannelFunctions, EvaluateAndValidateTurnEveryFailureIntoZeroOrFalse) {
    const base::ScopedDecimalSeparator separator('.');
    struct EvaluationCase {
        const char* text;
        double value;
        bool valid;
    };
    // Validation succeeds whenever the text compiles, even where the later read fails, as for
    // SCHN, DIV by zero or LN(0), while evaluation gives 0 for every failure. In the last case ^
    // binds tighter than *, so 1 * 8 gives 8.
    const EvaluationCase cases[] = {
        {"", 0, false},
        {"CHN(99)", 0, false},
        {"1 +* 2", 0, false},
        {"CHN(0) + 1", 2, true},
        {"CHN(0) > 0", 1, true},        // a Boolean reads as 1
        {"SCHN(0)", 0, true},           // a String cannot be read as Float
        {"1 DIV 0", 0, true},           // arithmetic errors happen only when read
        {"LN(0)", 0, true},
        {"2147483648", 0, false},       // a literal out of range
        {"CHN(0) * 2 ^ 3", 8, true},
    };
    for (const EvaluationCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EvaluateExpression(set, c.text), c.value);
        EXPECT_EQ(ValidateExpression(set, c.text), c.valid);
    }
}

} // namespace
} // namespace kvx::expressions
