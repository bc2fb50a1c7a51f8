#pragma once

#include "expressions/TExpression.h"

#include <optional>
#include <string>

namespace kvx::expressions {

// The string functions, numbered in the order of their codes.
enum class StringFunction { Upper, Lower, Copy, Pos, Length };

// The function of that upper-case name (UPPER, LOWER, COPY, POS, LENGTH), if any.
std::optional<StringFunction> FindStringFunction(const std::string& name);

// A string function: String for UPPER, LOWER and COPY; Integer for POS and
// LENGTH. Positions and lengths count 8-bit characters, the first being 1.
class TStringExpression : public TFunction {
public:
    TStringExpression(StringFunction function, ParameterListRef parameters);

    bool CheckParameters() const override;
    std::string ValueAsString() const override;
    std::int32_t ValueAsInteger() const override;
    ExpressionType ValueType() const override;
    const char* ClassName() const override { return "TStringExpression"; }

private:
    StringFunction m_function;
};

} // namespace kvx::expressions
