/*
 * Computes axis limits for graphs. Each limit function overwrites min and max in place; NiceLimits
 * and TraditionalLimits also return a count of intervals. Non-finite input is either replaced by
 * default limits or left as it is. Apart from these values, the only state is a process-wide
 * method number stored in an atomic.
 */
#include "graphs/AutoLimits.h"

#include <atomic>
#include <cmath>
#include <initializer_list>

namespace kvx::graphs {

namespace {
// Relaxed atomic access makes the number itself free of data races but orders no other memory
// around it.
std::atomic<std::uint8_t> g_autoLimitsMethod{0};
} // namespace

std::uint8_t autoLimitsMethod() {
    return g_autoLimitsMethod.load(std::memory_order_relaxed);
}

void setAutoLimitsMethod(std::uint8_t method) {
    g_autoLimitsMethod.store(method, std::memory_order_relaxed);
}

namespace {

// The exponent search never needs more steps than doubles have decades.
constexpr int kMaxDecadeSteps = 700;

// The fraction is cut toward zero: 12.3456789 becomes 12.34567 and -1.234567 becomes -1.23456. A
// non-finite intermediate keeps x.
double cutToFiveDecimals(double x) {
    const double whole = std::trunc(x);
    const double cut = whole + std::trunc((x - whole) * 100000) / 100000;
    return std::isfinite(cut) ? cut : x;
}

} // namespace

// Whole numbers are returned unchanged (12 with m = 5 stays 12), as are non-finite values and
// non-positive m. Otherwise 7.5 with m = 5 gives 5, and -7.5 gives 5 * trunc(-1.5) - 5 = -10.
double RoundDownToMultiple(double v, double m) {
    if (!std::isfinite(v) || !(m > 0) || v == std::trunc(v))
        return v;
    if (v < 0)
        return m * std::trunc(v / m) - m;
    return m * std::trunc(v / m);
}

// Example: min 3, max 47, no zero. The range 44 gives decade 10 and step 10; max rounds up to 50.
// Five steps are needed to reach below 3, so min becomes 0 and the function returns 5.
int NiceLimits(double& min, double& max, bool zeroInclude) {
    if (!std::isfinite(min) || !std::isfinite(max) || !std::isfinite(max - min)) {
        min = 0;
        max = 100;
    }
    // Only the limit on the far side of zero moves: 3..47 becomes 0..47, and -8..-2 becomes -8..0.
    if (zeroInclude) {
        if (min > 0)
            min = 0;
        else if (max < 0)
            max = 0;
    }
    double range = max - min;
    // An empty or tiny relative range is widened to a unit around min: 5..5 becomes 4.5..5.5.
    if (range <= 0 || std::fabs(max / range) > 1000) {
        max = min + 0.5;
        min = min - 0.5;
        range = max - min;
        if (!(range > 0)) {
            // Too large a value for half a unit to count: one step around it.
            range = std::fabs(min) > 0 ? std::fabs(min) : 1;
            max = min + range;
        }
    }
    double e = std::log10(range);
    // Moving a negative logarithm one lower makes the truncation go downward: a range of 0.44
    // gives e = -1.36, g = -1 and decade 0.1.
    if (e < 0)
        e -= 1;
    const double g = std::trunc(e * 1.001);
    const double decade = std::pow(10.0, g);
    double step = decade / 100;
    // The first multiplier that yields at least three steps picks the step as decade / k; if none
    // does, decade / 100 is kept.
    for (const double k : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0}) {
        if (range * k / decade >= 3) {
            step = decade / k;
            break;
        }
    }
    if (!(step > 0) || !std::isfinite(step))
        step = range;
    // max is rounded up to a multiple of step; a value already on a multiple, such as 50, stays.
    const double r = step * std::trunc(max / step);
    max = r >= max ? r : r + step;
    // n is the number of whole steps from max down to at or below min, so the new min never
    // exceeds the old one.
    const double t = std::trunc((max - min) / step);
    double n = t;
    if (max - t * step > min)
        n += 1;
    if (!(n >= 1) || n > 1e6)
        n = 1;
    min = max - n * step;
    return static_cast<int>(n);
}

// Always returns ticks - 1, the number of intervals, even when it leaves min and max unchanged
// because of invalid input or a failed search. Example: 3.2..47.6 with 6 ticks gives start 0 and
// step 10, so the limits become 0..50.
int TraditionalLimits(double& min, double& max, int ticks) {
    if (ticks < 2 || !std::isfinite(min) || !std::isfinite(max))
        return ticks - 1;
    // start is the floor of min, for negative values as well.
    double start = std::trunc(min);
    if (start > min)
        start -= 1;
    // A positive start within a tenth of the span of zero is pulled down to zero: 3 with a span of
    // 44.4 becomes 0.
    if ((max - min) * 0.1 >= start && start > 0)
        start = 0;

    static constexpr double kSmallMultipliers[] = {1, 2, 2.5, 5};
    static constexpr double kLargeMultipliers[] = {1, 2, 2.5, 3, 5, 7};
    double low = min;
    double high = max;
    bool found = false;
    // Step sizes grow by decades from 0.001. Below 10 the four small multipliers are tried, and
    // from 10 upward the six large ones. The first step whose ticks - 1 intervals reach max from
    // start is taken.
    for (double decade = 0.001; !found && decade < 1e300; decade *= 10) {
        const bool small = decade < 10;
        const double* multipliers = small ? kSmallMultipliers : kLargeMultipliers;
        const int count = small ? 4 : 6;
        for (int i = 0; i < count && !found; ++i) {
            const double s = decade * multipliers[i];
            const double span = (ticks - 1) * s;
            const double end = start + span;
            if (!(end >= max))
                continue;
            // slack is half the unused room at the two ends. The room is computed in single
            // precision, so start is only approximated.
            float slack = static_cast<float>((min - start) + (end - max));
            slack = slack / 2.0f;
            if (start > 0 && min - slack / 2.0 > 0)
                start = min - slack / 2.0;
            else if (min > 0)
                start = 0;
            // Larger steps snap start down to coarser multiples (100, 50, 10, 5 or 1); below a
            // step of 1 it is left as it is.
            if (s >= 1000)
                start = RoundDownToMultiple(start, 100);
            else if (s >= 100)
                start = RoundDownToMultiple(start, 50);
            else if (s >= 50)
                start = RoundDownToMultiple(start, 10);
            else if (s >= 10)
                start = RoundDownToMultiple(start, 5);
            else if (s >= 1)
                start = RoundDownToMultiple(start, 1);
            if (min != max) {
                low = start;
                high = start + span;
            } else {
                low = std::trunc(min - (ticks / 2) * 10.0);
                high = std::trunc(max + (ticks / 2) * 10.0);
            }
            found = high >= max;
        }
    }
    if (!found)
        return ticks - 1;
    // The results are cut toward zero to five decimals.
    max = cutToFiveDecimals(high);
    min = cutToFiveDecimals(low);
    return ticks - 1;
}

// The limits are replaced by decimal exponents, not values. Example: 3..450 gives 0..3, and
// 0.02..0.5 gives -2..0. A non-positive min becomes 1, and a max below min becomes 10.
void LogLimits(double& min, double& max) {
    if (!(min > 0) || !std::isfinite(min))
        min = 1;
    if (!(max >= min) || !std::isfinite(max))
        max = 10;
    int a = 0;
    // a is the largest exponent e with 10^e <= min, searched upward from 0 when min >= 1 and
    // downward from 0 when min < 1.
    if (min >= 1) {
        for (int e = 0; e < kMaxDecadeSteps && std::pow(10.0, e) <= min; ++e)
            a = e;
    } else {
        a = 0;
        while (a > -kMaxDecadeSteps && !(std::pow(10.0, a) <= min))
            --a;
    }
    int b = a;
    // b is the smallest exponent with 10^b >= max when max >= 1. Below 1 it is one above the
    // largest exponent with 10^b < max.
    if (max >= 1) {
        while (b < a + kMaxDecadeSteps && !(std::pow(10.0, b) >= max))
            ++b;
    } else {
        // Counted down from 0, not from a: 10^a <= min <= max would stop the
        // count at a at once and cut off every decade above the lowest.
        b = 0;
        while (b > -kMaxDecadeSteps && !(std::pow(10.0, b) < max))
            --b;
        b += 1;
    }
    // Equal exponents, as for 1..1, are widened to one decade, giving 0..1.
    if (b == a)
        b = a + 1;
    min = a;
    max = b;
}

} // namespace kvx::graphs
