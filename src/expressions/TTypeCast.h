#pragma once

#include "expressions/TExpression.h"

namespace kvx::expressions {

// A type cast STRING(x), FLOAT(x), INTEGER(x), BOOLEAN(x) or OBJECT(x): reads
// its one argument in the target type; other reads follow the default rules
// of the target type.
class TTypeCast : public TExpression {
public:
    // Raises "Invalid parameters to typecast" unless there is exactly one
    // argument, "Cannot cast to enumerated", or "Type %s is incompatible
    // with type %s" for casts between Object and other types (except STRING).
    TTypeCast(ExpressionType target, ParameterListRef parameters);

    std::string ValueAsString() const override;
    double ValueAsFloat() const override;
    std::int32_t ValueAsInteger() const override;
    bool ValueAsBoolean() const override;
    ObjectRef ValueAsObject() const override;
    ExpressionType ValueType() const override { return m_target; }
    const char* ClassName() const override { return "TTypeCast"; }

private:
    ExpressionType m_target;
    ExpressionType m_argumentType;
    ParameterListRef m_parameters;
    const IValue* m_argument = nullptr;
};

} // namespace kvx::expressions
