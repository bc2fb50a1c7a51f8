#pragma once

#include <cstdint>

namespace kvx::graphs {

// The automatic scale limits of an axis from a data range, in the channel's
// units (decade exponents for LogLimits).

// "Nuovo": a step of 1, 2 or 5 times a power of ten that cuts the range into
// at least three intervals, the upper limit on a whole step; zeroInclude
// pulls the range to zero. Returns the number of intervals. A flat range or
// one far from zero for its width becomes min - 0.5 ... min + 0.5; a range
// that is not finite becomes 0 ... 100.
int NiceLimits(double& min, double& max, bool zeroInclude);

// "Tradizionale": the smallest candidate step (1, 2, 2.5, 5 times 0.001 ...
// 1, then 1, 2, 2.5, 3, 5, 7 times the decades from 10) whose ticks - 1
// intervals from a rounded start reach max; the limits are cut to five
// decimals. Fewer than two ticks, or limits that are not finite, change
// nothing. Returns the number of intervals, ticks - 1.
int TraditionalLimits(double& min, double& max, int ticks);

// The decade exponents around a positive range: min <= 0 becomes 1, a max
// below min becomes 10; at least one decade.
void LogLimits(double& min, double& max);

// The automatic limits method chosen in the settings (`LimitsMethod`:
// 0 "Tradizionale", 1 "Nuovo"), one for the whole program like the settings
// record it comes from; whoever loads the settings copies it here. 0 until set.
std::uint8_t autoLimitsMethod();
void setAutoLimitsMethod(std::uint8_t method);

// A non-integer v down to a multiple of m (negative values away from zero);
// an integer v is left as it is.
double RoundDownToMultiple(double v, double m);

} // namespace kvx::graphs
