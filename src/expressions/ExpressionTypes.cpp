/*
 * Maps expression types and operator codes to the names that error messages print, decides which
 * type can be read as which, and fills "%s" placeholders in message patterns. TypeName and
 * OperatorName return "Object" and "opNot" for values outside their lists.
 */
#include "expressions/ExpressionTypes.h"

namespace kvx::expressions {

const char* TypeName(ExpressionType type) {
    switch (type) {
    case ExpressionType::Object: return "Object";
    case ExpressionType::String: return "String";
    case ExpressionType::Float: return "Float";
    case ExpressionType::Integer: return "Integer";
    case ExpressionType::Enumerated: return "Enumerated";
    case ExpressionType::Boolean: return "Boolean";
    }
    return "Object";
}

const char* OperatorName(OperatorCode code) {
    static const char* const kNames[] = {"opNot",  "opExp",  "opMult", "opDivide", "opDiv",
                                         "opMod",  "opAnd",  "opShl",  "opShr",    "opPlus",
                                         "opMinus", "opOr",  "opXor",  "opEq",     "opNEq",
                                         "opLT",   "opGT",   "opLTE",  "opGTE"};
    const auto index = static_cast<unsigned>(code);
    // The table follows the enumeration order, so a code's numeric value is its index. For
    // example, opPlus is 9 and prints "opPlus".
    return index < sizeof kNames / sizeof kNames[0] ? kNames[index] : "opNot";
}

bool TypeReadableAs(ExpressionType from, ExpressionType to) {
    if (from == ExpressionType::Object || to == ExpressionType::Object)
        return from == to;
    // This relies on the enumeration order. Integer (3) reads as Float (2) or String (1), and
    // Boolean (5) reads as any other non-Object type, but Float never reads as Integer.
    return static_cast<int>(from) >= static_cast<int>(to);
}

namespace {

std::string fill(const char* pattern, const std::string* values, int count) {
    std::string text;
    int used = 0;
    for (const char* p = pattern; *p; ++p) {
        // Placeholders beyond count are copied as literal text. p[1] is only read when p[0] is
        // '%', so a '%' at the end meets the terminator rather than running past it.
        if (p[0] == '%' && p[1] == 's' && used < count) {
            text += values[used++];
            ++p;
        } else {
            text += *p;
        }
    }
    return text;
}

} // namespace

std::string FormatMessage(const char* pattern, const std::string& first) {
    // For example, FormatMessage("IF %s", "x") gives "IF x".
    return fill(pattern, &first, 1);
}

std::string FormatMessage(const char* pattern, const std::string& first, const std::string& second) {
    const std::string values[] = {first, second};
    return fill(pattern, values, 2);
}

} // namespace kvx::expressions
