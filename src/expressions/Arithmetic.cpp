/*
 * Arithmetic helpers the expression evaluator calls for each operator and conversion. Float
 * operations raise EMathError instead of returning an infinity or a not-a-number value.
 * Conversions to Integer raise when the value leaves the 32-bit range. Integer add, subtract,
 * multiply, negate and shift go through unsigned 32-bit values, so they wrap instead of
 * overflowing.
 */
#include "expressions/Arithmetic.h"

#include "expressions/ExpressionTypes.h"

#include "base/NumberText.h"

#include <cmath>

namespace kvx::expressions {

namespace {

// Signed overflow is undefined in C++ while unsigned arithmetic wraps, so the Wrap functions
// compute in uint32 and convert back; 2147483647 + 1 gives -2147483648.
std::uint32_t bits(std::int32_t value) { return static_cast<std::uint32_t>(value); }
std::int32_t fromBits(std::uint32_t value) { return static_cast<std::int32_t>(value); }

// A double in [-2^31, 2^31) fits an Integer.
std::int32_t toInteger(double whole, double original) {
    // The negated test also rejects a not-a-number value. The message shows the value before it
    // was truncated or rounded.
    if (!(whole >= -2147483648.0 && whole < 2147483648.0))
        throw EMathError("Value " + base::formatGeneral(original, '.') + " does not fit an Integer");
    return static_cast<std::int32_t>(whole);
}

} // namespace

double CheckedFloat(double result) {
    if (std::isnan(result))
        throw EMathError("Invalid floating point operation");
    if (std::isinf(result))
        throw EMathError("Floating point overflow");
    return result;
}

double FloatDivide(double a, double b) {
    // The zero test catches -0.0 too. 0/0 is reported as an invalid operation, and any other x/0
    // as division by zero.
    if (b == 0) {
        if (a == 0)
            throw EMathError("Invalid floating point operation");
        throw EMathError("Floating point division by zero");
    }
    return CheckedFloat(a / b);
}

double FloatPower(double a, double b) {
    // 0 raised to a positive power is 0; 0^0 and 0 raised to a negative power raise instead.
    if (a == 0) {
        if (b > 0)
            return 0;
        throw EMathError("Zero raised to a power that is not positive");
    }
    if (a < 0 && std::trunc(b) != b)
        throw EMathError("Negative number raised to a power that is not whole");
    return CheckedFloat(std::pow(a, b));
}

double NaturalLogarithm(double x) {
    if (x == 0)
        throw EMathError("Logarithm of zero");
    if (x < 0)
        throw EMathError("Logarithm of a negative number");
    return std::log(x);
}

double SquareRoot(double x) {
    if (x < 0)
        throw EMathError("Square root of a negative number");
    return std::sqrt(x);
}

std::int32_t TruncToInteger(double x) { return toInteger(std::trunc(x), x); }

std::int32_t RoundToInteger(double x) {
    // Halves go to the even neighbour: round to nearest, ties to even.
    double whole = std::round(x);
    // Only exact halves are moved: 2.5 gives 2*round(1.25) = 2, 3.5 gives 2*round(1.75) = 4, and
    // -2.5 gives -2.
    if (std::fabs(x - std::trunc(x)) == 0.5)
        whole = 2.0 * std::round(x / 2.0);
    return toInteger(whole, x);
}

std::int32_t WrapAdd(std::int32_t a, std::int32_t b) { return fromBits(bits(a) + bits(b)); }
std::int32_t WrapSubtract(std::int32_t a, std::int32_t b) { return fromBits(bits(a) - bits(b)); }
std::int32_t WrapMultiply(std::int32_t a, std::int32_t b) { return fromBits(bits(a) * bits(b)); }
std::int32_t WrapNegate(std::int32_t a) { return fromBits(0u - bits(a)); }

std::int32_t IntegerDivide(std::int32_t a, std::int32_t b) {
    if (b == 0)
        throw EMathError("Division by zero");
    // INT_MIN / -1 is undefined in C++, so dividing by -1 negates with wrap: -2147483648 DIV -1
    // gives -2147483648.
    if (b == -1)
        return WrapNegate(a);
    return a / b;
}

std::int32_t IntegerModulo(std::int32_t a, std::int32_t b) {
    if (b == 0)
        throw EMathError("Division by zero");
    // For the same reason, the remainder by -1 is 0 without dividing.
    if (b == -1)
        return 0;
    return a % b;
}

// Masking keeps the count below 32, where shifting is defined: a count of 33 shifts by 1, and -1
// shifts by 31. The right shift is done unsigned, so -8 SHR 1 is 2147483644.
std::int32_t ShiftLeft(std::int32_t a, std::int32_t count) { return fromBits(bits(a) << (bits(count) & 31u)); }
std::int32_t ShiftRight(std::int32_t a, std::int32_t count) { return fromBits(bits(a) >> (bits(count) & 31u)); }

} // namespace kvx::expressions
