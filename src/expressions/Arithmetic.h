#pragma once

#include <cstdint>

namespace kvx::expressions {

// Checked arithmetic of the evaluator. Float results that would be infinite or
// not a number, and Float values that do not fit an Integer, raise EMathError
// instead; Integer * + - wrap around at 32 bits.

// Raises EMathError when result is infinite ("Floating point overflow") or not a number.
double CheckedFloat(double result);

double FloatDivide(double a, double b);
// a raised to b: e to the (b times ln a) for positive a; a negative a with a
// whole b and a zero a with a positive b give the mathematical result.
double FloatPower(double a, double b);
double NaturalLogarithm(double x);
double SquareRoot(double x);

// x truncated toward zero / rounded half to even, as a 32-bit integer.
std::int32_t TruncToInteger(double x);
std::int32_t RoundToInteger(double x);

std::int32_t WrapAdd(std::int32_t a, std::int32_t b);
std::int32_t WrapSubtract(std::int32_t a, std::int32_t b);
std::int32_t WrapMultiply(std::int32_t a, std::int32_t b);
std::int32_t WrapNegate(std::int32_t a);
// Truncating division and the remainder with the sign of a; b = 0 raises
// "Division by zero"; the one overflowing quotient wraps around.
std::int32_t IntegerDivide(std::int32_t a, std::int32_t b);
std::int32_t IntegerModulo(std::int32_t a, std::int32_t b);
// Shifts by (count mod 32); SHR fills with zeros.
std::int32_t ShiftLeft(std::int32_t a, std::int32_t count);
std::int32_t ShiftRight(std::int32_t a, std::int32_t count);

} // namespace kvx::expressions
