/*
 * Implements the mathematical function nodes. FindMathFunction maps a name to the enum by its
 * position in a name table. CheckParameters validates the arguments, and the Float and Integer
 * reads evaluate them. Every argument is read afresh through floatArgument, which calls
 * Param(i).ValueAsFloat(), so Integer or Boolean arguments are widened by their own nodes. TRUNC
 * and ROUND are Integer-valued; every other function is Float-valued, and its String and Boolean
 * reads come from the base defaults.
 */
#include "expressions/TMathExpression.h"

#include "expressions/Arithmetic.h"

#include "testdata/Interpolation.h"

#include <chrono>
#include <cmath>
#include <numbers>
#include <random>

namespace kvx::expressions {

namespace {

using Fn = MathFunction;

// The position of each name must equal the value of the matching MathFunction enumerator, because
// FindMathFunction casts the index straight to the enum.
constexpr const char* kNames[] = {"TRUNC", "ROUND", "ABS", "ARCTAN", "COS",   "EXP",   "FRAC",
                                  "INT",   "LN",    "PI",  "SIN",    "SQR",   "SQRT",  "POWER",
                                  "INTL",  "MIN",   "MAX", "MED",    "RND"};

// Beyond 2^63 the processor's sine and cosine instructions give up; the
// functions then answer 0.
constexpr double kTrigonometricLimit = 9223372036854775808.0;

} // namespace

// The comparison is exact and case-sensitive, so "trunc" is not found.
std::optional<MathFunction> FindMathFunction(const std::string& name) {
    for (std::size_t i = 0; i < std::size(kNames); ++i)
        if (name == kNames[i])
            return static_cast<MathFunction>(i);
    return std::nullopt;
}

// The generator is one static shared by every call, so successive calls continue a single
// sequence. Shifting right by 11 keeps 53 bits; the largest result, (2^53-1)/2^53, is still below
// 1.
double RandomFraction() {
    static std::mt19937_64 generator(
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    // The top 53 bits as a fraction: every value is exact and below 1.
    return static_cast<double>(generator() >> 11) * 0x1p-53;
}

TMathExpression::TMathExpression(MathFunction function, ParameterListRef parameters)
    : TFunction(std::move(parameters)), m_function(function) {}

// PI, RND, INTL, MIN, MAX and MED pass with any arguments; a missing INTL argument only surfaces
// as std::out_of_range when the node is read. POWER needs exactly two Float-readable arguments,
// and every other function exactly one.
bool TMathExpression::CheckParameters() const {
    switch (m_function) {
    case Fn::Pi: case Fn::Rnd: case Fn::Intl: case Fn::Min: case Fn::Max: case Fn::Med:
        return true;
    case Fn::Power:
        return ParameterCount() == 2 && Param(0).ReadableAs(ExpressionType::Float) &&
               Param(1).ReadableAs(ExpressionType::Float);
    default:
        return ParameterCount() == 1 && Param(0).ReadableAs(ExpressionType::Float);
    }
}

ExpressionType TMathExpression::ValueType() const {
    return m_function == Fn::Trunc || m_function == Fn::Round ? ExpressionType::Integer : ExpressionType::Float;
}

// Only TRUNC and ROUND are Integer-valued; any other function reaches the base read, which raises
// for a Float node.
std::int32_t TMathExpression::ValueAsInteger() const {
    switch (m_function) {
    case Fn::Trunc: return TruncToInteger(floatArgument(0));
    case Fn::Round: return RoundToInteger(floatArgument(0));
    default: return TExpression::ValueAsInteger();
    }
}

// A Float read of TRUNC or ROUND goes through the base, which widens the virtual Integer read
// above; the Float result of TRUNC applied to 2.7 is 2.0 in this way.
double TMathExpression::ValueAsFloat() const {
    switch (m_function) {
    case Fn::Trunc:
    case Fn::Round:
        return TExpression::ValueAsFloat();
    case Fn::Abs: return std::fabs(floatArgument(0));
    case Fn::ArcTan: return std::atan(floatArgument(0));
    case Fn::Cos: {
        const double x = floatArgument(0);
        return std::fabs(x) >= kTrigonometricLimit ? 0.0 : std::cos(x);
    }
    case Fn::Sin: {
        const double x = floatArgument(0);
        return std::fabs(x) >= kTrigonometricLimit ? 0.0 : std::sin(x);
    }
    case Fn::Exp: return CheckedFloat(std::exp(floatArgument(0)));
    // The sign is kept: for -2.75 the result is -2.75 - (-2) = -0.75.
    case Fn::Frac: {
        const double x = floatArgument(0);
        return x - std::trunc(x);
    }
    // This is still a Float: -2.75 gives -2.0, not an Integer.
    case Fn::Int: return std::trunc(floatArgument(0));
    case Fn::Ln: return NaturalLogarithm(floatArgument(0));
    case Fn::Pi: return std::numbers::pi;
    case Fn::Sqr: {
        const double x = floatArgument(0);
        return CheckedFloat(x * x);
    }
    case Fn::Sqrt: return SquareRoot(floatArgument(0));
    case Fn::Power: {
        const double x = floatArgument(0);
        const double y = floatArgument(1);
        // A zero base answers 0 for any exponent, so POWER(0, 0) is 0 and FloatPower is never
        // called with a zero base.
        return x == 0 ? 0.0 : FloatPower(x, y);
    }
    case Fn::Intl: {
        const double x = floatArgument(0);
        // The second argument names the table, and x is the point at which it is interpolated.
        const std::string name = Param(1).ValueAsString();
        return CheckedFloat(testdata::Interpolate(name, x));
    }
    // With no arguments the result is 0. Strict comparison keeps the earliest of equal values;
    // MIN(3, 1, 2) gives 1.
    case Fn::Min:
    case Fn::Max: {
        const int count = ParameterCount();
        if (count == 0)
            return 0;
        double result = floatArgument(0);
        for (int i = 1; i < count; ++i) {
            const double value = floatArgument(i);
            if (m_function == Fn::Min ? value < result : value > result)
                result = value;
        }
        return result;
    }
    // This returns the arithmetic mean, checking each partial sum. For arguments 1, 2 and 6 the
    // sum is 9 and the result is 3.
    case Fn::Med: {
        const int count = ParameterCount();
        if (count == 0)
            return 0;
        double sum = 0;
        for (int i = 0; i < count; ++i)
            sum = CheckedFloat(sum + floatArgument(i));
        return sum / count;
    }
    case Fn::Rnd: return RandomFraction();
    }
    // Reached only for a value outside the enumeration, since every enumerator returns inside the
    // switch.
    return 0;
}

} // namespace kvx::expressions
