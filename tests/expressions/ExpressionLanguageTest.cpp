/*
 * Specifies the expression language end to end: lexing, precedence, operator type rules, 32-bit
 * Integer wrapping, Float errors, built-in functions, typecasts, short-circuit reads, resolver
 * callbacks and object properties. Most tests use test::run, which turns a text into one string
 * holding either the result type and value or the exception class and message. Compiling and
 * reading are separate steps, so some errors appear only when a value is read, as the tests that
 * call the ValueAs methods on a compiled tree show. A scoped decimal separator fixes how Float
 * results are printed.
 */
#include "ExpressionTestSupport.h"

#include "expressions/Literals.h"
#include "expressions/Operators.h"

#include "base/NumberText.h"
#include "base/Separators.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvx::expressions {
namespace {

using test::Case;
using test::run;

// Runs each case without a resolver and traces the text, so a failing expectation names its
// expression.
void expectAll(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(run(c.text), c.expected);
    }
}

TEST(ExpressionLanguage, ReproducesTheTableOfEdgeCases) {
    const base::ScopedDecimalSeparator separator('.');
    // / always gives a Float, DIV needs Integers, and ^ gives a Float even for Integer operands. A
    // String on either side of + turns the other side into text, so '10' < 9 compares the texts
    // "10" and "9". An untaken IF branch and the right side of AND after FALSE are never read. MIN
    // without parentheses reads 0, but MIN() fails as an empty factor.
    expectAll({
        {"1 + 2 * 3", "Integer 7"},
        {"FLOAT(1 + 2 * 3)", "Float 7"},
        {"7 / 2", "Float 3.5"},
        {"7 DIV 2", "Integer 3"},
        {"-7 MOD 2", "Integer -1"},
        {"2 ^ 10", "Float 1024"},
        {"'A' + 1", "String A1"},
        {"'10' < 9", "Boolean TRUE"},
        {"TRUE + 1", "Integer 2"},
        {"TRUE + TRUE", "EExpression: Operator opPlus incompatible with Boolean"},
        {"1.5 DIV 2", "EExpression: Operator opDiv incompatible with Float"},
        {"IF(1, 2, 3)", "EExpression: First parameter to If must be Boolean"},
        {"IF(TRUE, 1, 2.0)", "EExpression: IF options must be the same type"},
        {"SQRT(4", "EExpression: Incorrectly formed parameters"},
        {"(1 + 2", "EExpression:  ) expected"},
        {"1 + 2)", "EExpression: ) not appropriate"},
        {"", "EExpression: Unexpected end of factor"},
        {"*3", "EExpression: opMult not allowed here"},
        {"XYZ", "EExpression: Unknown Identifier XYZ"},
        {"sqrt(4)", "Float 2"},
        {"SQRT(4, 5)", "EExpression: Invalid parameters to SQRT"},
        {"1e5", "Float 100000"},
        {"1e+5", "EExpression: Bad numeric format"},
        {"$FF", "Integer 255"},
        {"IF(FALSE, 1 DIV 0, 2)", "Integer 2"},
        {"FALSE AND (1 DIV 0 = 0)", "Boolean FALSE"},
        {"COPY('abcdef', 2, 3)", "String bcd"},
        {"COPY('abc', 2, 1.0)", "EExpression: Invalid parameters to COPY"},
        {"ROUND(2.5)", "Integer 2"},
        {"ROUND(-2.5)", "Integer -2"},
        {"TRUNC(-2.7)", "Integer -2"},
        {"MIN", "Float 0"},
        {"MED", "Float 0"},
        {"MIN()", "EExpression: Unexpected end of factor"},
        {"POWER(0, 0)", "Float 0"},
        {"+'x'", "EExpression: Cannot read String as String"},
    });
}

// Unary plus on a String passes the compile-time type check, so the tree reports String and only
// the read throws.
TEST(ExpressionLanguage, UnaryPlusOnAStringCompilesAndFailsWhenRead) {
    const ValueRef root = CompileExpression("+'x'", {}, nullptr);
    EXPECT_EQ(root->ValueType(), ExpressionType::String);
    EXPECT_THROW(root->ValueAsString(), EExpression);
}

TEST(ExpressionLanguage, LexicalRules) {
    const base::ScopedDecimalSeparator separator('.');
    // Adjacent letters form one identifier, so ANDY is unknown and DIVX stops at its D. A doubled
    // quote stands for one quote. A hex literal may have at most eight significant digits, read as
    // a signed 32-bit value, and a decimal literal may be at most 28 characters long.
    expectAll({
        // Blanks are the characters 1 to 32; a character 0 ends the text.
        {"\t1\x01+\r\n2 ", "Integer 3"},
        {"'it''s'", "String it's"},
        {"''", "String "},
        {"'abc", "EExpression: Unterminated string"},
        {"'it''", "EExpression: Unterminated string"},
        {"$", "EExpression: Invalid char in hex number"},
        {"$G", "EExpression: Invalid char in hex number"},
        {"$100000000", "EExpression: Invalid char in hex number"},
        {"$00000000000000FF", "Integer 255"},
        {"$80000000", "Integer -2147483648"},
        {"$ffffffff", "Integer -1"},
        {"1.5", "Float 1.5"},
        {"1.", "Float 1"},
        {"1.5e-3", "Float 0.0015"},
        {"2E3", "Float 2000"},
        {"1.2.3", "EExpression: Bad numeric format"},
        {"1e5e3", "EExpression: Bad numeric format"},
        {"1e5.3", "EExpression: Bad numeric format"},
        {"1e", "EExpression: Bad numeric format"},
        {"1e-", "EExpression: Bad numeric format"},
        {"2147483647", "Integer 2147483647"},
        {"2147483648", "EConvertError: '2147483648' is not a valid integer value"},
        {"1e999", "EConvertError: '1e999' is not a valid floating point value"},
        {"0000000000000000000000000001", "Integer 1"},          // 28 characters
        {"00000000000000000000000000001", "EExpression: Bad numeric format"},  // 29
        {"true", "Boolean TRUE"},
        {"False", "Boolean FALSE"},
        {"7 div 2", "Integer 3"},
        {"pI", "Float 3.14159265358979"},
        {"_X1", "EExpression: Unknown Identifier _X1"},
        {"ANDY", "EExpression: Unknown Identifier ANDY"},
        {"AND", "EExpression: opAnd not allowed here"},
        {"7 DIVX 2", "EExpression: D not appropriate"},
        {"1 2", "EExpression: 2 not appropriate"},
        {"1 , 2", "EExpression: , not appropriate"},
        {"#", "EExpression: Syntax error"},
        {"1 + #", "EExpression: Syntax error"},
        {"1 +", "EExpression: Unexpected end of factor"},
        {"(", "EExpression: Unexpected end of factor"},
        {"()", "EExpression: Unexpected end of factor"},
        {"SQRT(4,)", "EExpression: Unexpected end of factor"},
        {"SQRT(4 5)", "EExpression: Incorrectly formed parameters"},
        {"<> 1", "EExpression: opNEq not allowed here"},
        {"TRUE(1)", "EExpression: ( not appropriate"},
    });
    // The text is nine bytes with a NUL after "1 + 2", so scanning stops there and "+ 5" is never
    // seen.
    EXPECT_EQ(run(std::string("1 + 2\0+ 5", 9)), "Integer 3");
}

TEST(ExpressionLanguage, StringAndHexLengthLimits) {
    // A quoted string holds at most 256 characters; 257 fail, and an unterminated long string
    // reports its length rather than the missing quote.
    EXPECT_EQ(run("'" + std::string(256, 'a') + "'"), "String " + std::string(256, 'a'));
    EXPECT_EQ(run("'" + std::string(257, 'a') + "'"), "EExpression: String too long");
    EXPECT_EQ(run("'" + std::string(300, 'a')), "EExpression: String too long");
    // At most 255 hex digits may follow the $: 255 zeros plus 1 make 256 and fail, while 254 zeros
    // plus 1 make 255 and read as 1.
    EXPECT_EQ(run("$" + std::string(255, '0') + "1"), "EExpression: Hex string too long");
    EXPECT_EQ(run("$" + std::string(254, '0') + "1"), "Integer 1");
}

TEST(ExpressionLanguage, FloatLiteralsIgnoreTheSystemSeparatorButFloatTextsUseIt) {
    for (const char separator : {'.', ','}) {
        SCOPED_TRACE(separator);
        const base::ScopedDecimalSeparator scoped(separator);
        const std::string half = separator == ',' ? "0,5" : "0.5";
        // Literals in the text always use '.', but Float results and Float-to-text conversions use
        // the current separator. FLOAT of a String accepts only '.', so the comma form fails under
        // either separator.
        EXPECT_EQ(run("1 / 2"), "Float " + half);
        EXPECT_EQ(run("STRING(0.5)"), "String " + half);
        EXPECT_EQ(run("0.5 + 'x'"), "String " + half + "x");
        EXPECT_EQ(run("FLOAT('2.5')"), "Float " + std::string(separator == ',' ? "2,5" : "2.5"));
        EXPECT_EQ(run("FLOAT('2,5')"), "EExpression: Cannot convert 2,5 to float");
    }
}

TEST(ExpressionLanguage, GrammarBindsAndAssociatesAsDocumented) {
    const base::ScopedDecimalSeparator separator('.');
    // Minus and DIV associate to the left, as 10 - 4 - 3 gives 3. ^ does too: (2 ^ 3) ^ 2 gives
    // 64, where 2 ^ 9 would give 512. AND binds tighter than =, and * tighter than OR, so 1 OR 6
    // gives 7. NOT on an Integer flips its bits, so NOT 1 is -2.
    expectAll({
        {"10 - 4 - 3", "Integer 3"},
        {"100 DIV 10 DIV 5", "Integer 2"},
        {"2 ^ 3 ^ 2", "Float 64"},
        {"2 + 3 * 4 ^ 2", "Float 50"},
        {"-2 ^ 2", "Float 4"},          // unary minus binds tighter than ^
        {"2 ^ -1", "Float 0.5"},
        {"NOT TRUE = FALSE", "Boolean TRUE"},
        {"NOT 1 = -2", "Boolean TRUE"},  // (NOT 1) = -2
        {"1 < 2 < 3", "Boolean TRUE"},   // (1 < 2) < 3 compares 1 with 3
        {"3 > 2 > 1", "Boolean FALSE"},  // (3 > 2) > 1 compares 1 with 1
        {"1 + 2 = 3 AND TRUE", "Boolean FALSE"},  // 1 + 2 = (3 AND TRUE)
        {"(1 + 2 = 3) AND TRUE", "Boolean TRUE"},
        {"--3", "Integer 3"},
        {"- - - 3", "Integer -3"},
        {"NOT NOT 5", "Integer 5"},
        {"1 OR 2 * 3", "Integer 7"},
    });
}

TEST(ExpressionLanguage, OperatorTypeRules) {
    const base::ScopedDecimalSeparator separator('.');
    // Arithmetic rejects Booleans except that TRUE plus a number counts as 1, and a String accepts
    // only + as text joining. Relational operators allow only = and <> on Booleans. Strings
    // compare by unsigned character code, so 'B' sorts before 'a' and a byte above 127 sorts after
    // 'z'.
    expectAll({
        {"'a' - 1", "EExpression: Operator opMinus incompatible with String"},
        {"-'a'", "EExpression: Operator opMinus incompatible with String"},
        {"NOT 'a'", "EExpression: Operator opNot incompatible with String"},
        {"NOT 1.5", "EExpression: Operator opNot incompatible with Float"},
        {"-TRUE", "EExpression: Operator opMinus incompatible with Boolean"},
        {"1.5 AND 1", "EExpression: Operator opAnd incompatible with Float"},
        {"TRUE * FALSE", "EExpression: Operator opMult incompatible with Boolean"},
        {"(TRUE + TRUE) * 2", "EExpression: Operator opPlus incompatible with Boolean"},
        {"'a' + TRUE", "String aTRUE"},
        {"1.5 + 1", "Float 2.5"},
        {"TRUE + 1.5", "Float 2.5"},
        {"5 / 2 * 2", "Float 5"},
        {"4 ^ 0.5", "Float 2"},
        {"TRUE AND 3", "Integer 1"},
        {"TRUE XOR TRUE", "Boolean FALSE"},
        {"TRUE OR FALSE", "Boolean TRUE"},
        {"NOT FALSE", "Boolean TRUE"},
        {"TRUE = FALSE", "Boolean FALSE"},
        {"TRUE <> FALSE", "Boolean TRUE"},
        {"TRUE < FALSE", "EExpression: cannot apply opLT to boolean operands"},
        {"'abc' = 'abc'", "Boolean TRUE"},
        {"'ab' < 'abc'", "Boolean TRUE"},
        {"'B' < 'a'", "Boolean TRUE"},
        {"'\xE9' > 'z'", "Boolean TRUE"},  // character codes compare unsigned
        {"1.5 >= 1.5", "Boolean TRUE"},
        {"0.1 + 0.2 = 0.3", "Boolean FALSE"},  // Floats compare exactly
        {"2 <= 1", "Boolean FALSE"},
        {"'1.5' = 1.5", "Boolean TRUE"},  // compared as texts
    });
}

TEST(ExpressionLanguage, IntegerArithmeticWrapsAndShiftsModulo32) {
    expectAll({
        {"2147483647 + 1", "Integer -2147483648"},
        {"-2147483647 - 2", "Integer 2147483647"},
        {"$7FFFFFFF * 2", "Integer -2"},
        {"-$80000000", "Integer -2147483648"},
        {"$80000000 DIV -1", "Integer -2147483648"},
        {"$80000000 MOD -1", "Integer 0"},
        {"-7 DIV 2", "Integer -3"},
        {"7 MOD -2", "Integer 1"},
        {"1 DIV 0", "EMathError: Division by zero"},
        {"5 MOD 0", "EMathError: Division by zero"},
        {"1 SHL 33", "Integer 2"},
        {"1 SHL 31", "Integer -2147483648"},
        {"1 SHL -1", "Integer -2147483648"},
        {"-1 SHR 28", "Integer 15"},
        {"-1 SHR 32", "Integer -1"},
        {"NOT 0", "Integer -1"},
        {"6 AND 3", "Integer 2"},
        {"6 OR 3", "Integer 7"},
        {"6 XOR 3", "Integer 5"},
    });
}

TEST(ExpressionLanguage, FloatArithmeticErrorsAreRaisedNotReturned) {
    const base::ScopedDecimalSeparator separator('.');
    // Overflow, division by zero and invalid operations raise EMathError rather than giving
    // infinities or NaN. ^ rejects a negative base with a fractional power and a zero base with a
    // power of zero or below, while POWER gives 0 there. Integer conversion checks the range after
    // rounding, so -2147483648.4 fits and -2147483648.6 does not. MED overflows on two values of
    // 1e308 even though each fits.
    expectAll({
        {"1 / 0", "EMathError: Floating point division by zero"},
        {"0 / 0.0", "EMathError: Invalid floating point operation"},
        {"1e308 * 10", "EMathError: Floating point overflow"},
        {"1e308 + 1e308", "EMathError: Floating point overflow"},
        {"-1e308 - 1e308", "EMathError: Floating point overflow"},
        {"10 ^ 400", "EMathError: Floating point overflow"},
        {"LN(0)", "EMathError: Logarithm of zero"},
        {"LN(-1)", "EMathError: Logarithm of a negative number"},
        {"SQRT(-1)", "EMathError: Square root of a negative number"},
        {"EXP(1000)", "EMathError: Floating point overflow"},
        {"SQR(1e200)", "EMathError: Floating point overflow"},
        {"(-8) ^ 0.5", "EMathError: Negative number raised to a power that is not whole"},
        {"(-2) ^ 3", "Float -8"},
        {"0 ^ 2", "Float 0"},
        {"0 ^ 0", "EMathError: Zero raised to a power that is not positive"},
        {"0 ^ -1", "EMathError: Zero raised to a power that is not positive"},
        {"POWER(0, -1)", "Float 0"},
        {"POWER(-2, 2)", "Float 4"},
        {"TRUNC(3e9)", "EMathError: Value 3000000000 does not fit an Integer"},
        {"ROUND(-2147483648.6)", "EMathError: Value -2147483648.6 does not fit an Integer"},
        {"ROUND(-2147483648.4)", "Integer -2147483648"},
        {"INTEGER(1e10)", "EMathError: Value 10000000000 does not fit an Integer"},
        {"MED(1e308, 1e308)", "EMathError: Floating point overflow"},
    });
}

TEST(ExpressionLanguage, DefaultReadsConvertFromTheOwnTypeOrFail) {
    const base::ScopedDecimalSeparator separator('.');
    struct ReadCase {
        const char* text;
        const char* asString;
        const char* asFloat;
        const char* asInteger;
        const char* asBoolean;
    };
    // Each row lists what reading the root gives as String, Float, Integer and Boolean, or the
    // error text. Integer reads as Float and String, and Boolean reads as 1 or 0, but Float never
    // reads as Integer, String never reads as a number, and Integer never reads as Boolean.
    const ReadCase cases[] = {
        {"2.5", "2.5", "2.5", "Cannot read Float as Integer", "Cannot read Float as boolean"},
        {"7", "7", "7", "7", "Cannot read Integer as boolean"},
        {"TRUE", "TRUE", "1", "1", "TRUE"},
        {"'a'", "a", "Cannot read String as Float", "Cannot read String as Integer", "Cannot read String as boolean"},
        {"1 < 2", "TRUE", "1", "1", "TRUE"},
        {"1 > 2", "FALSE", "0", "0", "FALSE"},
        {"STRING(2)", "2", "Cannot read String as Float", "Cannot read String as Integer",
         "Cannot read String as boolean"},
        {"INTEGER(2.7)", "2", "2", "2", "Cannot read Integer as boolean"},
        {"BOOLEAN(1)", "TRUE", "1", "1", "TRUE"},
        {"IF(TRUE, 3, 4)", "3", "3", "3", "Cannot read Integer as boolean"},
        {"LENGTH('abc')", "3", "3", "3", "Cannot read Integer as boolean"},
        {"TRUNC(2.5)", "2", "2", "2", "Cannot read Integer as boolean"},
        {"UPPER('x')", "X", "Cannot read String as Float", "Cannot read String as Integer",
         "Cannot read String as boolean"},
    };
    // Returns the read's text or the EExpression message, so successes and failures compare alike.
    const auto attempt = [](auto read) -> std::string {
        try {
            return read();
        } catch (const EExpression& error) {
            return error.what();
        }
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.text);
        const ValueRef root = CompileExpression(c.text, {}, nullptr);
        EXPECT_EQ(attempt([&] { return root->ValueAsString(); }), c.asString);
        EXPECT_EQ(attempt([&] { return base::formatGeneral(root->ValueAsFloat(), '.'); }), c.asFloat);
        EXPECT_EQ(attempt([&] { return std::to_string(root->ValueAsInteger()); }), c.asInteger);
        EXPECT_EQ(attempt([&] { return std::string(root->ValueAsBoolean() ? "TRUE" : "FALSE"); }), c.asBoolean);
        // None of these nodes is an object, so ValueAsObject fails and names the node's own type.
        EXPECT_EQ(attempt([&] { root->ValueAsObject(); return std::string(); }),
                  "Cannot read " + std::string(TypeName(root->ValueType())) + " as object");
    }
}

TEST(ExpressionLanguage, MathematicalFunctions) {
    const base::ScopedDecimalSeparator separator('.');
    // ROUND takes halves to the even neighbour (2.5 gives 2, 3.5 gives 4, -3.5 gives -4). SIN and
    // COS of huge arguments give 0, and FRAC and INT keep the sign. PI ignores any parameters,
    // SQRT takes exactly one number or Boolean, and POWER needs two arguments.
    expectAll({
        {"TRUNC(2.7)", "Integer 2"},
        {"TRUNC(5)", "Integer 5"},
        {"ROUND(3.5)", "Integer 4"},
        {"ROUND(0.5)", "Integer 0"},
        {"ROUND(-3.5)", "Integer -4"},
        {"ROUND(2.6)", "Integer 3"},
        {"ABS(-2)", "Float 2"},
        {"ARCTAN(1) * 4", "Float 3.14159265358979"},
        {"COS(0)", "Float 1"},
        {"SIN(0)", "Float 0"},
        {"SIN(1e19)", "Float 0"},
        {"COS(-1e19)", "Float 0"},
        {"EXP(0)", "Float 1"},
        {"FRAC(-2.5)", "Float -0.5"},
        {"INT(-2.5)", "Float -2"},
        {"LN(1)", "Float 0"},
        {"PI", "Float 3.14159265358979"},
        {"PI(1, 'x')", "Float 3.14159265358979"},
        {"SQR(3)", "Float 9"},
        {"SQRT(9)", "Float 3"},
        {"SQRT(TRUE)", "Float 1"},
        {"SQRT('4')", "EExpression: Invalid parameters to SQRT"},
        {"SQRT", "EExpression: Invalid parameters to SQRT"},
        {"POWER(2, 10)", "Float 1024"},
        {"POWER(2)", "EExpression: Invalid parameters to POWER"},
        {"MIN(3, 1, 2)", "Float 1"},
        {"MAX(3, 1.5, 2)", "Float 3"},
        {"MED(1, 2, 3, 4)", "Float 2.5"},
        {"MIN('a')", "EExpression: Cannot read String as Float"},
        {"INTL(1)", "error: List index out of bounds (1)"},
        {"ABS(1, 2)", "EExpression: Invalid parameters to ABS"},
    });
}

TEST(ExpressionLanguage, RandomNumbersStayInTheUnitInterval) {
    const ValueRef root = CompileExpression("RND", {}, nullptr);
    double smallest = 1, largest = 0;
    for (int i = 0; i < 1000; ++i) {
        const double value = root->ValueAsFloat();
        ASSERT_GE(value, 0.0);
        ASSERT_LT(value, 1.0);
        smallest = std::min(smallest, value);
        largest = std::max(largest, value);
    }
    // Each read draws a new value, so 1000 reads spread out instead of repeating one; parameters
    // to RND are ignored.
    EXPECT_LT(smallest, largest);  // every read evaluates anew
    EXPECT_EQ(run("RND('ignored') < 1"), "Boolean TRUE");
}

TEST(ExpressionLanguage, StringFunctions) {
    // UPPER and LOWER change only ASCII letters. COPY counts from 1, treats a start below 1 as 1
    // and cuts the length to the text, and extreme arguments still give in-range results. POS
    // gives 1-based positions and 0 when nothing is found, including for an empty search text.
    // Numbers given to LENGTH and COPY are turned into text first.
    expectAll({
        {"UPPER('aBc1\xE9')", "String ABC1\xE9"},
        {"LOWER('AbC1\xC9')", "String abc1\xC9"},
        {"LENGTH('abc')", "Integer 3"},
        {"LENGTH(12)", "Integer 2"},
        {"LENGTH('')", "Integer 0"},
        {"POS('c', 'abcabc')", "Integer 3"},
        {"POS('', 'abc')", "Integer 0"},
        {"POS('x', 'abc')", "Integer 0"},
        {"COPY('abc', 0, 2)", "String ab"},
        {"COPY('abc', 2, 10)", "String bc"},
        {"COPY('abc', 4, 1)", "String "},
        {"COPY('abc', 1, 0)", "String "},
        {"COPY('abc', 1, -5)", "String "},
        {"COPY('abc', 2147483647, 2147483647)", "String "},
        {"COPY('abc', -2147483647 - 1, 2147483647)", "String abc"},
        {"COPY(123, 2, 1)", "String 2"},
        {"COPY('abc', TRUE, 1)", "EExpression: Invalid parameters to COPY"},
        {"COPY('abc', 1)", "EExpression: Invalid parameters to COPY"},
        {"UPPER('a', 'b')", "EExpression: Invalid parameters to UPPER"},
        {"UPPER", "EExpression: Invalid parameters to UPPER"},
        {"POS('a')", "EExpression: Invalid parameters to POS"},
    });
}

TEST(ExpressionLanguage, TypeCasts) {
    const base::ScopedDecimalSeparator separator('.');
    // FLOAT trims blanks from its text, and INTEGER accepts $hex but no decimals; INTEGER of a
    // Float truncates toward zero. BOOLEAN of a Float is false only for very small magnitudes:
    // 1e-31 counts as zero, while -1e-29 is true.
    expectAll({
        {"STRING(1.5)", "String 1.5"},
        {"STRING(TRUE)", "String TRUE"},
        {"FLOAT('2.5')", "Float 2.5"},
        {"FLOAT(' 2.5 ')", "Float 2.5"},
        {"FLOAT('x')", "EExpression: Cannot convert x to float"},
        {"FLOAT(3)", "Float 3"},
        {"INTEGER('42')", "Integer 42"},
        {"INTEGER('$10')", "Integer 16"},
        {"INTEGER('4.2')", "EExpression: Cannot convert 4.2 to integer"},
        {"INTEGER(-2.7)", "Integer -2"},
        {"INTEGER(TRUE)", "Integer 1"},
        {"BOOLEAN('true')", "Boolean TRUE"},
        {"BOOLEAN('False')", "Boolean FALSE"},
        {"BOOLEAN('yes')", "EExpression: Cannot convert yes to Boolean"},
        {"BOOLEAN(1e-31)", "Boolean FALSE"},
        {"BOOLEAN(-1e-29)", "Boolean TRUE"},
        {"BOOLEAN(0)", "Boolean FALSE"},
        {"BOOLEAN(-3)", "Boolean TRUE"},
        {"BOOLEAN(FALSE)", "Boolean FALSE"},
        {"ENUMERATED(1)", "EExpression: Cannot cast to enumerated"},
        {"FLOAT(1, 2)", "EExpression: Invalid parameters to typecast"},
        {"FLOAT", "EExpression: Invalid parameters to typecast"},
        {"OBJECT(1)", "EExpression: Type Object is incompatible with type Integer"},
        {"FLOAT('1') + 1", "Float 2"},
    });
}

TEST(ExpressionLanguage, ConditionalAndShortCircuitReadOnlyWhatTheyNeed) {
    expectAll({
        {"IF(TRUE, 'a', 'b')", "String a"},
        {"IF(1 > 2, 1, 2)", "Integer 2"},
        {"IF(TRUE, 1 DIV 0, 2)", "EMathError: Division by zero"},
        {"IF", "EExpression: IF must have 3 parameters"},
        {"IF(TRUE, 1)", "EExpression: IF must have 3 parameters"},
        {"IF(TRUE, 1, 2, 3)", "EExpression: IF must have 3 parameters"},
        {"IF('TRUE', 1, 2)", "EExpression: First parameter to If must be Boolean"},
        {"TRUE OR (1 DIV 0 = 0)", "Boolean TRUE"},
        {"FALSE OR (1 DIV 0 = 0)", "EMathError: Division by zero"},
        {"TRUE AND (1 DIV 0 = 0)", "EMathError: Division by zero"},
        {"FALSE XOR (1 DIV 0 = 0)", "EMathError: Division by zero"},
        {"FALSE AND (1 DIV 0 = 0) OR TRUE", "Boolean TRUE"},
    });
}

TEST(ExpressionLanguage, ConstructionGuardsRejectOperatorsOfTheWrongKind) {
    // Node constructors check their own operator code, so a wrongly built node throws even without
    // the parser. opLT belongs to the relational node, so TBinaryOp refuses it.
    const auto one = std::make_shared<TIntegerLiteral>(1);
    const auto messageOf = [](auto construct) -> std::string {
        try {
            construct();
        } catch (const EExpression& error) {
            return error.what();
        }
        return "no error";
    };
    EXPECT_EQ(messageOf([&] { TUnaryOp(OperatorCode::opMult, one); }), "opMult is not simple unary operator");
    EXPECT_EQ(messageOf([&] { TBinaryOp(OperatorCode::opNot, one, one); }),
              "opNot is not a simple binary operator");
    EXPECT_EQ(messageOf([&] { TBinaryOp(OperatorCode::opLT, one, one); }),
              "opLT is not a simple binary operator");
    EXPECT_EQ(messageOf([&] { TRelationalOp(OperatorCode::opPlus, one, one); }),
              "opPlus is not relational operator");
}

TEST(ExpressionLanguage, ValueTypeInfoNamesTheFourReadableTypes) {
    EXPECT_EQ(CompileExpression("1.5", {}, nullptr)->ValueTypeName(), "Float");
    EXPECT_EQ(CompileExpression("1", {}, nullptr)->ValueTypeName(), "Integer");
    EXPECT_EQ(CompileExpression("'a'", {}, nullptr)->ValueTypeName(), "String");
    EXPECT_EQ(CompileExpression("1 = 1", {}, nullptr)->ValueTypeInfo().Kind, ExpressionType::Boolean);
}

TEST(ExpressionLanguage, DeepNestingFailsWithAClearErrorInsteadOfOverflowingTheStack) {
    const std::string nested = "Expression nested too deeply";
    // Compiling counts nesting depth and throws instead of recursing without bound; unclosed
    // parentheses hit this limit before the missing factor is reported. Chained binary operators,
    // NOT and nested calls count toward the same limit.
    EXPECT_EQ(run(std::string(100000, '-') + "1"), "EExpression: " + nested);
    EXPECT_EQ(run(std::string(100000, '(') + "1" + std::string(100000, ')')), "EExpression: " + nested);
    EXPECT_EQ(run(std::string(100000, '(')), "EExpression: " + nested);
    std::string negations;
    for (int i = 0; i < 30000; ++i)
        negations += "NOT ";
    EXPECT_EQ(run(negations + "1"), "EExpression: " + nested);
    std::string sum = "1";
    for (int i = 0; i < 5000; ++i)
        sum += "+1";
    EXPECT_EQ(run(sum), "EExpression: " + nested);
    std::string calls;
    for (int i = 0; i < 5000; ++i)
        calls += "ABS(";
    EXPECT_EQ(run(calls + "1" + std::string(5000, ')')), "EExpression: " + nested);

    // Within the limit, deep trees still compile and read.
    std::string shallowSum = "1";
    for (int i = 0; i < 900; ++i)
        shallowSum += "+1";
    EXPECT_EQ(run(shallowSum), "Integer 901");
    EXPECT_EQ(run(std::string(250, '(') + "2" + std::string(250, ')')), "Integer 2");
    EXPECT_EQ(run(std::string(250, '-') + "2"), "Integer 2");
    EXPECT_EQ(run(std::string(300, '(') + "2" + std::string(300, ')')), "EExpression: " + nested);
}

// A resolver that records what the engine hands it and makes a node for FOO.
struct RecordingResolver {
    std::vector<std::string> names;
    std::vector<int> parameterCounts;

    // Records every name and its parameter count, -1 when no parenthesised list follows. It
    // answers only FOO, with an Integer holding that count or 42.
    static void resolve(void* context, const std::string& name, ParameterListRef& parameters, ValueRef& result) {
        auto* self = static_cast<RecordingResolver*>(context);
        self->names.push_back(name);
        self->parameterCounts.push_back(parameters ? parameters->Count() : -1);
        if (name == "FOO")
            result = std::make_shared<TIntegerLiteral>(parameters ? parameters->Count() : 42);
    }
};

TEST(ExpressionLanguage, ResolverGetsOnlyUnknownNamesInUpperCase) {
    RecordingResolver resolver;
    // Names arrive upper-cased, and built-ins such as SQRT and IF never reach the resolver. The
    // sum is 42 + 2 + Float 2 + 1, which gives Float 47.
    EXPECT_EQ(run("foo + Foo(1, 'a') + SQRT(4) + IF(TRUE, 1, 2)", RecordingResolver::resolve, &resolver),
              "Float 47");
    EXPECT_EQ(resolver.names, (std::vector<std::string>{"FOO", "FOO"}));
    EXPECT_EQ(resolver.parameterCounts, (std::vector<int>{-1, 2}));

    resolver.names.clear();
    // When the resolver leaves the result empty, the name is reported as unknown.
    EXPECT_EQ(run("bar(1)", RecordingResolver::resolve, &resolver), "EExpression: Unknown Identifier BAR");
    EXPECT_EQ(resolver.names, std::vector<std::string>{"BAR"});
}

// An object class for the "." property reads.
const ClassInfo& widgetClass() {
    // Built once as a function-local static, so every Widget and WidgetNode share one description.
    // Visible is an enumeration typed Boolean, which reads as a Boolean, and Align's value 2
    // selects alClient.
    static ClassInfo info = [] {
        ClassInfo c;
        c.Name = "TWidget";
        c.Properties = {
            {"Width", PropertyKind::Integer, "Integer", {}, nullptr},
            {"Ratio", PropertyKind::Float, "Double", {}, nullptr},
            {"Caption", PropertyKind::LongString, "AnsiString", {}, nullptr},
            {"Visible", PropertyKind::Enumeration, "Boolean", {"False", "True"}, nullptr},
            {"Align", PropertyKind::Enumeration, "TAlign", {"alNone", "alTop", "alClient"}, nullptr},
            {"Parent", PropertyKind::Class, "TWidget", {}, &c},
            {"OnClick", PropertyKind::Method, "TNotifyEvent", {}, nullptr},
        };
        return c;
    }();
    return info;
}

class Widget : public ExpressionObject {
public:
    explicit Widget(int width) : m_width(width) {}
    const ClassInfo& Class() const override { return widgetClass(); }
    PropertyValue Property(const PropertyInfo& property) const override {
        if (property.Name == "Width")
            return m_width;
        if (property.Name == "Ratio")
            return 0.5;
        if (property.Name == "Caption")
            return std::string("OK");
        if (property.Name == "Visible")
            return std::int32_t{1};
        if (property.Name == "Align")
            return std::int32_t{2};
        // Any other property, in practice Parent, yields a Widget of twice the width, so two
        // Parent hops from 10 give 40.
        return std::make_shared<Widget>(m_width * 2);
    }

private:
    std::int32_t m_width;
};

// A leaf typed as a TWidget object, whose every object read makes a new Widget of width 10.
class WidgetNode : public TExpression {
public:
    WidgetNode() { m_info.Kind = ExpressionType::Object; m_info.Name = "TWidget"; m_info.Class = &widgetClass(); }
    const TypeInfo& ValueTypeInfo() const override { return m_info; }
    ObjectRef ValueAsObject() const override { return std::make_shared<Widget>(10); }
    ExpressionType ValueType() const override { return ExpressionType::Object; }
    const char* ClassName() const override { return "WidgetNode"; }

private:
    TypeInfo m_info;
};

// Resolves only W, ignoring the context and parameters.
void widgetResolver(void*, const std::string& name, ParameterListRef&, ValueRef& result) {
    if (name == "W")
        result = std::make_shared<WidgetNode>();
}

TEST(ExpressionLanguage, ObjectPropertiesReadThroughTheClassDescription) {
    const base::ScopedDecimalSeparator separator('.');
    // Names after a dot match without regard to case and are reported upper-cased when missing. A
    // dot with no name and a method-typed property both fail. STRING of an object gives its class
    // name, while arithmetic, FLOAT and OBJECT on it fail.
    const Case cases[] = {
        {"W", "TWidget TWidget"},
        {"w.width", "Integer 10"},
        {"W . Ratio * 2", "Float 1"},
        {"W.Caption + '!'", "String OK!"},
        {"W.Visible", "Boolean TRUE"},
        {"W.Align", "TAlign alClient"},
        {"W.Parent.Parent.Width", "Integer 40"},
        {"W.Nope", "EExpression: NOPE is not published property of TWidget"},
        {"W.", "EExpression: Invalid property of object TWidget"},
        {"W.OnClick", "EExpression: Property OnClick unsupported type"},
        {"W = W", "Boolean FALSE"},
        {"W + 1", "EExpression: Type Object is incompatible with type Integer"},
        {"W + W", "EExpression: Operator opPlus incompatible with Object"},
        {"STRING(W)", "String TWidget"},
        {"FLOAT(W)", "EExpression: Type Float is incompatible with type Object"},
        {"OBJECT(W)", "EExpression: Cannot provide TypeInfo for TTypeCast"},
        {"OBJECT(W).Width", "EExpression: Cannot provide TypeInfo for TTypeCast"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(run(c.text, widgetResolver, nullptr), c.expected);
    }
}

} // namespace
} // namespace kvx::expressions
