/*
 * Builds and reads operator nodes. Each binary and relational node fixes at construction the
 * common type in which it reads both sides. Each ValueAs reader checks the node's result type
 * first and uses the TExpression default when it is asked for a different type. Otherwise it reads
 * its operands in the matching type and applies the operator through the Arithmetic helpers.
 */
#include "expressions/Operators.h"

#include "expressions/Arithmetic.h"

#include <algorithm>
#include <string>

namespace kvx::expressions {

namespace {

using Op = OperatorCode;
using Type = ExpressionType;

[[noreturn]] void internalError(int code) {
    throw EExpression("Internal parser error. Code " + std::to_string(code));
}

// This relies on opEq to opGTE being the last six codes, in one contiguous run.
bool isRelational(Op code) { return code >= Op::opEq && code <= Op::opGTE; }

template <class T>
bool compare(Op code, const T& a, const T& b) {
    // Only relational codes reach compare, so the default branch is not taken by the callers here.
    switch (code) {
    case Op::opEq: return a == b;
    case Op::opNEq: return a != b;
    case Op::opLT: return a < b;
    case Op::opGT: return a > b;
    case Op::opLTE: return a <= b;
    case Op::opGTE: return a >= b;
    default: return false;
    }
}

} // namespace

ExpressionType CommonType(ExpressionType left, ExpressionType right) {
    if (left != Type::Object && right != Type::Object)
        return std::min(left, right);
    if (left == Type::Object && right == Type::Object)
        return Type::Object;
    throw EExpression(FormatMessage("Type %s is incompatible with type %s", TypeName(left), TypeName(right)));
}

ExpressionType OperatorResultType(OperatorCode code, ExpressionType operandType) {
    // Enumerated allows no operator and falls through to the error. Integer opExp and opDivide
    // give Float, so 7 / 2 is Float while 7 DIV 2 stays Integer.
    switch (operandType) {
    case Type::String:
        if (code == Op::opPlus)
            return Type::String;
        if (isRelational(code))
            return Type::Boolean;
        break;
    case Type::Float:
        switch (code) {
        case Op::opExp: case Op::opMult: case Op::opDivide: case Op::opPlus: case Op::opMinus:
            return Type::Float;
        default:
            if (isRelational(code))
                return Type::Boolean;
        }
        break;
    case Type::Integer:
        switch (code) {
        case Op::opNot: case Op::opMult: case Op::opDiv: case Op::opMod: case Op::opAnd:
        case Op::opShl: case Op::opShr: case Op::opPlus: case Op::opMinus: case Op::opOr:
        case Op::opXor:
            return Type::Integer;
        case Op::opExp: case Op::opDivide:
            return Type::Float;
        default:
            if (isRelational(code))
                return Type::Boolean;
        }
        break;
    case Type::Enumerated:
        break;
    case Type::Boolean:
        switch (code) {
        case Op::opNot: case Op::opAnd: case Op::opOr: case Op::opXor: case Op::opEq: case Op::opNEq:
            return Type::Boolean;
        default:
            break;
        }
        break;
    case Type::Object:
        if (code == Op::opEq || code == Op::opNEq)
            return Type::Boolean;
        break;
    }
    throw EExpression(FormatMessage("Operator %s incompatible with %s", OperatorName(code), TypeName(operandType)));
}

TUnaryOp::TUnaryOp(OperatorCode code, ValueRef operand) : m_code(code), m_operand(std::move(operand)) {
    // Only the code is checked here. Whether the operand's type allows it is checked later, by
    // OperatorResultType, each time ValueType is called.
    if (code != Op::opNot && code != Op::opPlus && code != Op::opMinus)
        throw EExpression(FormatMessage("%s is not simple unary operator", OperatorName(code)));
    m_operandType = m_operand->ValueType();
    SetOperands({m_operand.get()});
}

// This is recomputed on every call, so an operator the operand's type does not allow (such as NOT
// on a String) raises its message at the first ValueType call, not at construction.
ExpressionType TUnaryOp::ValueType() const { return OperatorResultType(m_code, m_operandType); }

double TUnaryOp::ValueAsFloat() const {
    if (ValueType() != Type::Float)
        return TExpression::ValueAsFloat();
    const double value = m_operand->ValueAsFloat();
    return m_code == Op::opMinus ? -value : value;
}

std::int32_t TUnaryOp::ValueAsInteger() const {
    if (ValueType() != Type::Integer)
        return TExpression::ValueAsInteger();
    const std::int32_t value = m_operand->ValueAsInteger();
    switch (m_code) {
    // NOT on an Integer is a bitwise complement: NOT 5 gives -6.
    case Op::opNot: return ~value;
    case Op::opPlus: return value;
    case Op::opMinus: return WrapNegate(value);
    default: internalError(6);
    }
}

bool TUnaryOp::ValueAsBoolean() const {
    if (ValueType() != Type::Boolean)
        return TExpression::ValueAsBoolean();
    // Only opNot is Boolean-typed here, because OperatorResultType rejects unary plus and minus on
    // Boolean.
    return !m_operand->ValueAsBoolean();
}

TBinaryOp::TBinaryOp(OperatorCode code, ValueRef left, ValueRef right)
    : m_code(code), m_left(std::move(left)), m_right(std::move(right)) {
    // opNot (code 0) and the relational codes are outside this range, so they are refused here.
    if (code < Op::opExp || code > Op::opXor)
        throw EExpression(FormatMessage("%s is not a simple binary operator", OperatorName(code)));
    // Raises "Type %s is incompatible with type %s" when only one side is an Object.
    m_commonType = CommonType(m_left->ValueType(), m_right->ValueType());
    SetOperands({m_left.get(), m_right.get()});
}

ExpressionType TBinaryOp::ValueType() const { return OperatorResultType(m_code, m_commonType); }

std::string TBinaryOp::ValueAsString() const {
    if (ValueType() != Type::String)
        return TExpression::ValueAsString();
    // Only opPlus yields String, so this guard holds as long as OperatorResultType does.
    if (m_code != Op::opPlus)
        internalError(10);
    std::string text = m_left->ValueAsString();
    text += m_right->ValueAsString();
    return text;
}

double TBinaryOp::ValueAsFloat() const {
    if (ValueType() != Type::Float)
        return TExpression::ValueAsFloat();
    const double a = m_left->ValueAsFloat();
    const double b = m_right->ValueAsFloat();
    switch (m_code) {
    case Op::opExp: return FloatPower(a, b);
    case Op::opMult: return CheckedFloat(a * b);
    case Op::opDivide: return FloatDivide(a, b);
    case Op::opPlus: return CheckedFloat(a + b);
    case Op::opMinus: return CheckedFloat(a - b);
    // The Float results are exactly the five codes handled above, so this default is not reached.
    default: internalError(11);
    }
}

std::int32_t TBinaryOp::ValueAsInteger() const {
    if (ValueType() != Type::Integer)
        return TExpression::ValueAsInteger();
    const std::int32_t a = m_left->ValueAsInteger();
    const std::int32_t b = m_right->ValueAsInteger();
    switch (m_code) {
    // opNot is refused by the constructor, so these cases cover every code that yields Integer.
    case Op::opMult: return WrapMultiply(a, b);
    case Op::opDiv: return IntegerDivide(a, b);
    case Op::opMod: return IntegerModulo(a, b);
    case Op::opAnd: return a & b;
    case Op::opShl: return ShiftLeft(a, b);
    case Op::opShr: return ShiftRight(a, b);
    case Op::opPlus: return WrapAdd(a, b);
    case Op::opMinus: return WrapSubtract(a, b);
    case Op::opOr: return a | b;
    case Op::opXor: return a ^ b;
    default: internalError(12);
    }
}

bool TBinaryOp::ValueAsBoolean() const {
    if (ValueType() != Type::Boolean)
        return TExpression::ValueAsBoolean();
    switch (m_code) {
    // && and || short-circuit, so the right side is not read when the left side already decides
    // the result. XOR always reads both sides.
    case Op::opAnd:
        return m_left->ValueAsBoolean() && m_right->ValueAsBoolean();
    case Op::opOr:
        return m_left->ValueAsBoolean() || m_right->ValueAsBoolean();
    case Op::opXor: {
        const bool a = m_left->ValueAsBoolean();
        const bool b = m_right->ValueAsBoolean();
        return a != b;
    }
    default:
        // The constructor's range excludes opEq and opNEq, leaving AND, OR and XOR as the only
        // Boolean codes.
        internalError(13);
    }
}

TRelationalOp::TRelationalOp(OperatorCode code, ValueRef left, ValueRef right)
    : m_code(code), m_left(std::move(left)), m_right(std::move(right)) {
    if (!isRelational(code))
        throw EExpression(FormatMessage("%s is not relational operator", OperatorName(code)));
    m_commonType = CommonType(m_left->ValueType(), m_right->ValueType());
    SetOperands({m_left.get(), m_right.get()});
}

bool TRelationalOp::ValueAsBoolean() const {
    // The comparison type is the common type from construction. For example, 1 < 2.5 is read as
    // Floats 1.0 and 2.5 and gives true.
    switch (m_commonType) {
    case Type::String: {
        // std::string compares character codes as unsigned values.
        const std::string a = m_left->ValueAsString();
        const std::string b = m_right->ValueAsString();
        return compare(m_code, a, b);
    }
    case Type::Float: {
        const double a = m_left->ValueAsFloat();
        const double b = m_right->ValueAsFloat();
        return compare(m_code, a, b);
    }
    case Type::Integer: {
        const std::int32_t a = m_left->ValueAsInteger();
        const std::int32_t b = m_right->ValueAsInteger();
        return compare(m_code, a, b);
    }
    case Type::Boolean: {
        // The constructor accepts any relational code on Booleans, so ordering comparisons such as
        // TRUE < FALSE are refused here, at read time.
        if (m_code != Op::opEq && m_code != Op::opNEq)
            throw EExpression(FormatMessage("cannot apply %s to boolean operands", OperatorName(m_code)));
        const bool a = m_left->ValueAsBoolean();
        const bool b = m_right->ValueAsBoolean();
        return compare(m_code, a, b);
    }
    // Enumerated and Object comparisons read no operand and give false.
    case Type::Enumerated:
    case Type::Object:
        break;
    }
    return false;
}

} // namespace kvx::expressions
