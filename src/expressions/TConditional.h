#pragma once

#include "expressions/TExpression.h"

namespace kvx::expressions {

// IF(c, a, b): reads c, then only a (when c is true) or only b, in the type
// asked for. Its type is that of a, fixed at construction.
class TConditional : public TFunction {
public:
    // Raises "IF must have 3 parameters", "First parameter to If must be
    // Boolean" or "IF options must be the same type".
    explicit TConditional(ParameterListRef parameters);

    std::string ValueAsString() const override { return chosen().ValueAsString(); }
    double ValueAsFloat() const override { return chosen().ValueAsFloat(); }
    std::int32_t ValueAsInteger() const override { return chosen().ValueAsInteger(); }
    bool ValueAsBoolean() const override { return chosen().ValueAsBoolean(); }
    ObjectRef ValueAsObject() const override { return chosen().ValueAsObject(); }
    ExpressionType ValueType() const override { return m_type; }
    const char* ClassName() const override { return "TConditional"; }

private:
    const IValue& chosen() const { return Param(0).ValueAsBoolean() ? Param(1) : Param(2); }

    ExpressionType m_type;
};

} // namespace kvx::expressions
