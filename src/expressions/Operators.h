#pragma once

#include "expressions/TExpression.h"

namespace kvx::expressions {

// The type both sides of a binary operator are read in: the smaller of the
// two types, Object only for two Objects; raises "Type %s is incompatible
// with type %s" when just one side is an Object.
ExpressionType CommonType(ExpressionType left, ExpressionType right);

// The result type of an operator applied to operands of one type; raises
// "Operator %s incompatible with %s" when the type does not allow it.
ExpressionType OperatorResultType(OperatorCode code, ExpressionType operandType);

// NOT, unary + or unary - over one operand.
class TUnaryOp : public TExpression {
public:
    TUnaryOp(OperatorCode code, ValueRef operand);

    double ValueAsFloat() const override;
    std::int32_t ValueAsInteger() const override;
    bool ValueAsBoolean() const override;
    ExpressionType ValueType() const override;
    const char* ClassName() const override { return "TUnaryOp"; }

private:
    OperatorCode m_code;
    ValueRef m_operand;
    ExpressionType m_operandType;
};

// An arithmetic, logical or concatenating operator (codes opExp to opXor).
// Both sides are read in their common type, recorded at construction.
class TBinaryOp : public TExpression {
public:
    TBinaryOp(OperatorCode code, ValueRef left, ValueRef right);

    std::string ValueAsString() const override;
    double ValueAsFloat() const override;
    std::int32_t ValueAsInteger() const override;
    bool ValueAsBoolean() const override;
    ExpressionType ValueType() const override;
    const char* ClassName() const override { return "TBinaryOp"; }

private:
    OperatorCode m_code;
    ValueRef m_left;
    ValueRef m_right;
    ExpressionType m_commonType;
};

// A comparison (codes opEq to opGTE): always Boolean, comparing both sides in
// their common type, recorded at construction.
class TRelationalOp : public TExpression {
public:
    TRelationalOp(OperatorCode code, ValueRef left, ValueRef right);

    bool ValueAsBoolean() const override;
    ExpressionType ValueType() const override { return ExpressionType::Boolean; }
    const char* ClassName() const override { return "TRelationalOp"; }

private:
    OperatorCode m_code;
    ValueRef m_left;
    ValueRef m_right;
    ExpressionType m_commonType;
};

} // namespace kvx::expressions
