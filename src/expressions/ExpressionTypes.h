#pragma once

#include <stdexcept>
#include <string>

namespace kvx::expressions {

// The value types of expression nodes. The order matters: a value of type v
// can be read as type t when v >= t (neither being Object).
enum class ExpressionType { Object, String, Float, Integer, Enumerated, Boolean };

// The operators of the language, in the order of their codes.
enum class OperatorCode {
    opNot, opExp, opMult, opDivide, opDiv, opMod, opAnd, opShl, opShr,
    opPlus, opMinus, opOr, opXor, opEq, opNEq, opLT, opGT, opLTE, opGTE
};

// The names messages print: "Object", "String", "Float", ...
const char* TypeName(ExpressionType type);
// The names messages print: "opNot", "opExp", ...
const char* OperatorName(OperatorCode code);

// Whether a value of type `from` can be read as type `to`.
bool TypeReadableAs(ExpressionType from, ExpressionType to);

// An error of compiling or reading an expression, with the engine's own
// message texts (English, never translated).
class EExpression : public std::runtime_error {
public:
    explicit EExpression(const std::string& message) : std::runtime_error(message) {}
};

// An arithmetic error while reading a value: division by zero, a logarithm or
// root outside its domain, a result too large for its type.
class EMathError : public std::runtime_error {
public:
    explicit EMathError(const std::string& message) : std::runtime_error(message) {}
};

// A number text that does not convert: an Integer literal out of the 32-bit
// range or a Float literal too large for a 64-bit float.
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const std::string& message) : std::runtime_error(message) {}
};

// Fills the first "%s" of a message pattern.
std::string FormatMessage(const char* pattern, const std::string& first);
// Fills the first two "%s" of a message pattern, in order.
std::string FormatMessage(const char* pattern, const std::string& first, const std::string& second);

} // namespace kvx::expressions
