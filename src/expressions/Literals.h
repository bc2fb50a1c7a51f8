/*
 * Leaf nodes that hold a value fixed at construction. Each overrides only the ValueAs reader that
 * matches its ValueType, and ClassName. Any other read of a literal goes to the TExpression
 * defaults.
 */
#pragma once

#include "expressions/TExpression.h"

#include <cstdint>
#include <string>

namespace kvx::expressions {

// A text between single quotes.
class TStringLiteral : public TExpression {
public:
    // The text is moved in and every ValueAsString returns a copy, so readers cannot change the
    // literal.
    explicit TStringLiteral(std::string value) : m_value(std::move(value)) {}
    std::string ValueAsString() const override { return m_value; }
    ExpressionType ValueType() const override { return ExpressionType::String; }
    const char* ClassName() const override { return "TStringLiteral"; }

private:
    std::string m_value;
};

// A number literal with "." or an exponent: a 64-bit float.
class TFloatLiteral : public TExpression {
public:
    // The value is already a finite 64-bit float; a literal text too large for it raises
    // EConvertError while compiling.
    explicit TFloatLiteral(double value) : m_value(value) {}
    double ValueAsFloat() const override { return m_value; }
    ExpressionType ValueType() const override { return ExpressionType::Float; }
    const char* ClassName() const override { return "TFloatLiteral"; }

private:
    double m_value;
};

// A decimal or hex number literal: a 32-bit integer.
class TIntegerLiteral : public TExpression {
public:
    // Only values in the 32-bit range reach here; literal text outside that range raises
    // EConvertError while compiling.
    explicit TIntegerLiteral(std::int32_t value) : m_value(value) {}
    std::int32_t ValueAsInteger() const override { return m_value; }
    ExpressionType ValueType() const override { return ExpressionType::Integer; }
    const char* ClassName() const override { return "TIntegerLiteral"; }

private:
    std::int32_t m_value;
};

// TRUE or FALSE.
class TBooleanLiteral : public TExpression {
public:
    // TRUE and FALSE arrive already decoded, so reading the literal involves no text.
    explicit TBooleanLiteral(bool value) : m_value(value) {}
    bool ValueAsBoolean() const override { return m_value; }
    ExpressionType ValueType() const override { return ExpressionType::Boolean; }
    const char* ClassName() const override { return "TBooleanLiteral"; }

private:
    bool m_value;
};

} // namespace kvx::expressions
