#pragma once

#include "expressions/TExpression.h"

#include <optional>
#include <string>

namespace kvx::expressions {

// The mathematical functions, numbered in the order of their codes.
enum class MathFunction {
    Trunc, Round, Abs, ArcTan, Cos, Exp, Frac, Int, Ln, Pi, Sin, Sqr, Sqrt, Power, Intl, Min, Max, Med, Rnd
};

// The function of that upper-case name (TRUNC, ROUND, ...), if any.
std::optional<MathFunction> FindMathFunction(const std::string& name);

// A mathematical function: Integer for TRUNC and ROUND, Float otherwise.
class TMathExpression : public TFunction {
public:
    TMathExpression(MathFunction function, ParameterListRef parameters);

    bool CheckParameters() const override;
    double ValueAsFloat() const override;
    std::int32_t ValueAsInteger() const override;
    ExpressionType ValueType() const override;
    const char* ClassName() const override { return "TMathExpression"; }

private:
    double floatArgument(int i) const { return Param(i).ValueAsFloat(); }

    MathFunction m_function;
};

// A pseudo-random number in [0, 1); the generator is seeded from the clock once.
double RandomFraction();

} // namespace kvx::expressions
