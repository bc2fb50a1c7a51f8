/*
 * Compiles expression text into a tree of ValueRef nodes by recursive descent. Binary operators
 * are parsed in four levels, from relational to power, and each level folds its operators from
 * left to right. Factors are unary operators, hex numbers, strings, numbers, parenthesised
 * expressions and names. A name is looked up first among the built-in IF, casts, math and string
 * functions, and then through the caller's resolver. Every node built is checked against the depth
 * limit, and every factor against the nesting limit. A Parser keeps only a position and a nesting
 * count, and each CompileExpression call uses a fresh one.
 */
#include "expressions/CompileExpression.h"

#include "expressions/Literals.h"
#include "expressions/Operators.h"
#include "expressions/TConditional.h"
#include "expressions/TMathExpression.h"
#include "expressions/TObjectProperty.h"
#include "expressions/TStringExpression.h"
#include "expressions/TTypeCast.h"

#include "base/NumberText.h"

#include <cstring>
#include <optional>

namespace kvx::expressions {

namespace {

using Op = OperatorCode;

// A decimal literal longer than 28 characters raises Bad numeric format.
constexpr std::size_t kMaxNumberLength = 28;
// Counts every hex digit, leading zeros included.
constexpr std::size_t kMaxHexDigits = 255;
// The limit applies to the string after doubled quotes are reduced.
constexpr std::size_t kMaxStringLength = 256;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isNameStart(char c) { return isLetter(c) || c == '_'; }
bool isNameChar(char c) { return isNameStart(c) || isDigit(c); }

int hexDigit(char c) {
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Word operators are matched on the upper-cased name, so "and" and "And" both work.
std::optional<Op> operatorWord(const std::string& upperName) {
    static const struct {
        const char* word;
        Op code;
    } kWords[] = {{"NOT", Op::opNot}, {"DIV", Op::opDiv}, {"MOD", Op::opMod}, {"AND", Op::opAnd},
                  {"SHL", Op::opShl}, {"SHR", Op::opShr}, {"OR", Op::opOr},   {"XOR", Op::opXor}};
    for (const auto& entry : kWords)
        if (upperName == entry.word)
            return entry.code;
    return std::nullopt;
}

// A name found here becomes a TTypeCast node that takes its parameters.
std::optional<ExpressionType> castType(const std::string& name) {
    static const struct {
        const char* name;
        ExpressionType type;
    } kCasts[] = {{"OBJECT", ExpressionType::Object},   {"STRING", ExpressionType::String},
                  {"FLOAT", ExpressionType::Float},     {"INTEGER", ExpressionType::Integer},
                  {"ENUMERATED", ExpressionType::Enumerated}, {"BOOLEAN", ExpressionType::Boolean}};
    for (const auto& entry : kCasts)
        if (name == entry.name)
            return entry.type;
    return std::nullopt;
}

// The binary levels, from the loosest binding to the tightest.
enum class Level { Relational, Adding, Multiplying, Power };

// NOT belongs to no binary level, so meeting NOT after an operand ends every level loop.
// Relational codes are taken as the whole range from opEq to opGTE.
bool belongsTo(Op code, Level level) {
    switch (level) {
    case Level::Relational:
        return code >= Op::opEq && code <= Op::opGTE;
    case Level::Adding:
        return code == Op::opPlus || code == Op::opMinus || code == Op::opOr || code == Op::opXor;
    case Level::Multiplying:
        return code == Op::opMult || code == Op::opDivide || code == Op::opDiv || code == Op::opMod ||
               code == Op::opAnd || code == Op::opShl || code == Op::opShr;
    case Level::Power:
        return code == Op::opExp;
    }
    return false;
}

// A recursive-descent parser over one expression text.
class Parser {
public:
    // m_end stops parsing at the first embedded NUL: in "1+2\0x", only "1+2" is read. m_text is a
    // reference, so text must outlive the parser.
    Parser(const std::string& text, const IdentifierResolver& resolver, void* context)
        : m_text(text), m_end(std::min(text.size(), std::strlen(text.c_str()))), m_resolver(resolver),
          m_context(context) {}

    // The whole text must be consumed; "1 2" stops after 1 and raises "2 not appropriate".
    ValueRef compile() {
        ValueRef root = parseLevel(Level::Relational);
        skipBlanks();
        if (!atEnd())
            throw EExpression(FormatMessage("%s not appropriate", std::string(1, m_text[m_position])));
        return root;
    }

private:
    bool atEnd() const { return m_position >= m_end; }
    char peek() const { return atEnd() ? '\0' : m_text[m_position]; }
    char peekAt(std::size_t offset) const {
        return m_position + offset < m_end ? m_text[m_position + offset] : '\0';
    }

    void skipBlanks() {
        // Every byte up to 32, control characters included, counts as blank; the unsigned cast
        // keeps bytes from 128 up from counting.
        while (!atEnd() && static_cast<unsigned char>(m_text[m_position]) <= 32)
            ++m_position;
    }

    // The operator at the current position and its length in characters, without consuming it.
    std::optional<Op> peekOperator(std::size_t& length) const {
        length = 1;
        switch (peek()) {
        case '^': return Op::opExp;
        case '*': return Op::opMult;
        case '/': return Op::opDivide;
        case '+': return Op::opPlus;
        case '-': return Op::opMinus;
        case '=': return Op::opEq;
        case '<':
            if (peekAt(1) == '>') {
                length = 2;
                return Op::opNEq;
            }
            if (peekAt(1) == '=') {
                length = 2;
                return Op::opLTE;
            }
            return Op::opLT;
        case '>':
            if (peekAt(1) == '=') {
                length = 2;
                return Op::opGTE;
            }
            return Op::opGT;
        default:
            break;
        }
        // The full name is scanned before matching, so "ORDER" or "AND1" stays a name and is not
        // read as OR or AND.
        if (!isNameStart(peek()))
            return std::nullopt;
        std::size_t end = m_position;
        while (end < m_end && isNameChar(m_text[end]))
            ++end;
        length = end - m_position;
        if (length > 3)
            return std::nullopt;
        return operatorWord(upperCase(m_text.substr(m_position, length)));
    }

    static std::string upperCase(std::string name) {
        for (char& c : name)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        return name;
    }

    // The depth check runs on every node just built, so a too-deep tree fails as soon as it forms.
    static ValueRef checked(ValueRef node) {
        if (node->Depth() > kMaxExpressionDepth)
            throw EExpression("Expression nested too deeply");
        return node;
    }

    // The operand of a level is parsed at the next tighter level, so 1+2*3 becomes 1+(2*3). The
    // Power level's operands are postfix expressions.
    ValueRef parseOperand(Level level) {
        switch (level) {
        case Level::Relational: return parseLevel(Level::Adding);
        case Level::Adding: return parseLevel(Level::Multiplying);
        case Level::Multiplying: return parseLevel(Level::Power);
        case Level::Power: return parsePostfix();
        }
        return nullptr;
    }

    ValueRef parseLevel(Level level) {
        ValueRef left = parseOperand(level);
        for (;;) {
            // The loop makes every level left-associative: 8-3-2 is (8-3)-2 = 3, and 2^3^2 is
            // (2^3)^2 = 64.
            skipBlanks();
            const char c = peek();
            // ')' and ',' end the level so that parseFactor and parseName can close a group or
            // argument list.
            if (atEnd() || c == ')' || c == ',')
                break;
            std::size_t length = 0;
            const std::optional<Op> code = peekOperator(length);
            // An operator of another level ends this loop and is taken by a looser caller: in
            // 1*2+3, the Multiplying loop stops at '+' and returns 1*2.
            if (!code || !belongsTo(*code, level))
                break;
            m_position += length;
            ValueRef right = parseOperand(level);
            if (level == Level::Relational)
                left = checked(std::make_shared<TRelationalOp>(*code, std::move(left), std::move(right)));
            else
                left = checked(std::make_shared<TBinaryOp>(*code, std::move(left), std::move(right)));
        }
        return left;
    }

    ValueRef parsePostfix() {
        ValueRef value = parseFactor();
        // Property access is only tried while the value is an Object, so a.b.c chains one
        // TObjectProperty per dot.
        while (value->ValueType() == ExpressionType::Object) {
            skipBlanks();
            if (peek() != '.')
                break;
            ++m_position;
            const TypeInfo& info = value->ValueTypeInfo();
            // The class name is used only in error messages; it falls back to the type's name when
            // there is no class.
            const std::string className = info.Class ? info.Class->Name : info.Name;
            skipBlanks();
            if (!isNameStart(peek()))
                throw EExpression(FormatMessage("Invalid property of object %s", className));
            const std::string name = readName();
            // The name passed is upper-cased, since readName upper-cases it.
            const PropertyInfo* property = info.Class ? info.Class->FindProperty(name) : nullptr;
            if (!property)
                throw EExpression(FormatMessage("%s is not published property of %s", name, className));
            value = checked(std::make_shared<TObjectProperty>(std::move(value), *property));
        }
        return value;
    }

    std::string readName() {
        const std::size_t start = m_position;
        while (!atEnd() && isNameChar(m_text[m_position]))
            ++m_position;
        // Upper-casing makes identifiers, functions and properties case-insensitive.
        return upperCase(m_text.substr(start, m_position - start));
    }

    // Counts the nesting of factors (parentheses, unary operators, arguments).
    struct NestingGuard {
        // Counts up on entry to each parseFactor and back down on return or throw. This bounds the
        // parser's own recursion: each '(' and each unary sign adds one, so "--1" counts three.
        explicit NestingGuard(int& nesting) : m_nesting(nesting) {
            if (++m_nesting > kMaxExpressionNesting)
                throw EExpression("Expression nested too deeply");
        }
        ~NestingGuard() { --m_nesting; }
        NestingGuard(const NestingGuard&) = delete;
        NestingGuard& operator=(const NestingGuard&) = delete;
        int& m_nesting;
    };

    ValueRef parseFactor() {
        const NestingGuard guard(m_nesting);
        skipBlanks();
        std::size_t length = 0;
        // A unary operand is itself a factor, so unary operators bind tighter than '^': -2^2
        // parses as (-2)^2 = 4, and NOT a = b as (NOT a) = b. A binary operator here, as in "*2",
        // raises "not allowed here".
        if (const std::optional<Op> code = peekOperator(length)) {
            if (*code != Op::opNot && *code != Op::opPlus && *code != Op::opMinus)
                throw EExpression(FormatMessage("%s not allowed here", OperatorName(*code)));
            m_position += length;
            ValueRef operand = parseFactor();
            return checked(std::make_shared<TUnaryOp>(*code, std::move(operand)));
        }
        const char c = peek();
        if (c == '$')
            return parseHexNumber();
        if (c == '\'')
            return parseString();
        if (isDigit(c))
            return parseNumber();
        if (c == '(') {
            ++m_position;
            ValueRef inner = parseLevel(Level::Relational);
            if (!inner)
                throw EExpression("invalid sub-expression");
            skipBlanks();
            if (peek() != ')')
                throw EExpression(" ) expected");
            ++m_position;
            return inner;
        }
        if (isNameStart(c))
            return parseName();
        // For example, "1+" or "F(1,)" ends here.
        if (atEnd() || c == ')' || c == ',')
            throw EExpression("Unexpected end of factor");
        throw EExpression("Syntax error");
    }

    // Leading zeros do not count toward the 8 significant digits: "$000000FF" is 255, and
    // "$100000000" raises. The value is built unsigned and cast, so "$FFFFFFFF" is -1 and
    // "$80000000" is -2147483648.
    ValueRef parseHexNumber() {
        ++m_position;  // "$"
        std::size_t digits = 0;
        std::size_t significant = 0;
        std::uint32_t value = 0;
        for (; !atEnd() && hexDigit(m_text[m_position]) >= 0; ++m_position) {
            if (++digits > kMaxHexDigits)
                throw EExpression("Hex string too long");
            const int digit = hexDigit(m_text[m_position]);
            if (significant > 0 || digit != 0)
                ++significant;
            if (significant > 8)
                throw EExpression("Invalid char in hex number");
            value = (value << 4) | static_cast<std::uint32_t>(digit);
        }
        // A lone "$", or "$" followed by a non-hex character, raises.
        if (digits == 0)
            throw EExpression("Invalid char in hex number");
        return std::make_shared<TIntegerLiteral>(static_cast<std::int32_t>(value));
    }

    ValueRef parseString() {
        ++m_position;  // opening quote
        std::string value;
        for (;;) {
            if (atEnd())
                throw EExpression("Unterminated string");
            const char c = m_text[m_position++];
            // A doubled quote stands for one quote and does not end the string: 'it''s' gives
            // it's.
            if (c == '\'') {
                if (peek() != '\'')
                    break;
                ++m_position;
            }
            value += c;
            if (value.size() > kMaxStringLength)
                throw EExpression("String too long");
        }
        return std::make_shared<TStringLiteral>(std::move(value));
    }

    // Accepts digits, at most one '.' before any exponent, and one exponent with an optional '-'
    // that must be followed by a digit. "1e+5" therefore raises Bad numeric format. The length is
    // checked after each character.
    ValueRef parseNumber() {
        const std::size_t start = m_position;
        bool point = false;
        bool exponent = false;
        while (!atEnd()) {
            const char c = m_text[m_position];
            if (isDigit(c)) {
                ++m_position;
            } else if (c == '.') {
                if (point || exponent)
                    throw EExpression("Bad numeric format");
                point = true;
                ++m_position;
            } else if (c == 'e' || c == 'E') {
                if (exponent)
                    throw EExpression("Bad numeric format");
                exponent = true;
                ++m_position;
                if (peek() == '-')
                    ++m_position;
                if (!isDigit(peek()))
                    throw EExpression("Bad numeric format");
            } else {
                break;
            }
            if (m_position - start > kMaxNumberLength)
                throw EExpression("Bad numeric format");
        }
        const std::string literal = m_text.substr(start, m_position - start);
        // Integer literals are summed in 64 bits and rejected above 2147483647, so "-2147483648"
        // fails: it is unary minus over 2147483648.
        if (!point && !exponent) {
            std::int64_t value = 0;
            for (const char c : literal) {
                value = value * 10 + (c - '0');
                if (value > 2147483647)
                    throw EConvertError("'" + literal + "' is not a valid integer value");
            }
            return std::make_shared<TIntegerLiteral>(static_cast<std::int32_t>(value));
        }
        double value = 0;
        // The literal is always parsed with '.' as the decimal point, whatever the system
        // separator.
        if (!base::parseNumber(literal, '.', value))
            throw EConvertError("'" + literal + "' is not a valid floating point value");
        return std::make_shared<TFloatLiteral>(value);
    }

    ValueRef parseName() {
        const std::string name = readName();
        // TRUE and FALSE are taken before any lookup, so no resolver can replace them.
        if (name == "TRUE")
            return std::make_shared<TBooleanLiteral>(true);
        if (name == "FALSE")
            return std::make_shared<TBooleanLiteral>(false);
        skipBlanks();
        ParameterListRef parameters;
        // Parameters exist only when '(' follows the name, possibly after blanks; without it,
        // parameters stays null. Empty parentheses are rejected, because ')' cannot start a
        // factor.
        if (peek() == '(') {
            ++m_position;
            parameters = std::make_unique<TParameterList>();
            for (;;) {
                parameters->Add(parseLevel(Level::Relational));
                skipBlanks();
                if (peek() == ',') {
                    ++m_position;
                    continue;
                }
                if (peek() == ')') {
                    ++m_position;
                    break;
                }
                // For example, "F(1 2)" reaches here.
                throw EExpression("Incorrectly formed parameters");
            }
        }
        ValueRef node = resolve(name, parameters);
        if (!node)
            throw EExpression(FormatMessage("Unknown Identifier %s", name));
        checked(node);
        // Each node checks its own parameter count and types, for example CHN with a channel out
        // of range.
        if (!node->CheckParameters())
            throw EExpression(FormatMessage("Invalid parameters to %s", name));
        return node;
    }

    // Built-ins come before the resolver, so a resolver cannot take IF, a cast or a math or string
    // function name. A null resolver leaves every other name unresolved.
    ValueRef resolve(const std::string& name, ParameterListRef& parameters) {
        if (name == "IF")
            return std::make_shared<TConditional>(std::move(parameters));
        if (const auto type = castType(name))
            return std::make_shared<TTypeCast>(*type, std::move(parameters));
        if (const auto function = FindMathFunction(name))
            return std::make_shared<TMathExpression>(*function, std::move(parameters));
        if (const auto function = FindStringFunction(name))
            return std::make_shared<TStringExpression>(*function, std::move(parameters));
        ValueRef result;
        if (m_resolver)
            m_resolver(m_context, name, parameters, result);
        return result;
    }

    const std::string& m_text;
    std::size_t m_position = 0;
    std::size_t m_end;
    const IdentifierResolver& m_resolver;
    void* m_context;
    // The number of parseFactor calls currently open.
    int m_nesting = 0;
};

} // namespace

// Errors are raised as exceptions, and nothing is kept between calls.
ValueRef CompileExpression(const std::string& text, const IdentifierResolver& resolver, void* context) {
    Parser parser(text, resolver, context);
    return parser.compile();
}

} // namespace kvx::expressions
