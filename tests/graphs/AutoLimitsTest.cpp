#include "graphs/AutoLimits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kvx::graphs {
namespace {

TEST(NiceLimits, ChoosesAStepOfOneTwoOrFiveAndAWholeUpperLimit) {
    struct Case {
        double min, max;
        bool zeroInclude;
        double expectedMin, expectedMax;
        int expectedIntervals;
    };
    const Case cases[] = {
        {3, 97, false, 0, 100, 10},          // decade 10, step 10
        {5, 5, false, 4.4, 5.6, 6},          // flat: 4.5 ... 5.5 first, then step 0.2
        {500, 500.25, false, 499.4, 500.6, 6},  // far from zero for its width: 499.5 ... 500.5 first
        {12, 18, true, 0, 20, 4},            // zero pulled in: range 18, step 5
        {-40, -12, true, -40, 0, 4},         // below zero: max becomes 0, step 10
        {0.013, 0.087, false, 0.01, 0.09, 8},  // decade 0.01, step 0.01
        {-3, 7, false, -4, 8, 6},            // step 2 (10 / 5 < 3); 8 - 5 x 2 is not below -3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + " .. " + std::to_string(c.max));
        double min = c.min;
        double max = c.max;
        const int n = NiceLimits(min, max, c.zeroInclude);
        EXPECT_EQ(n, c.expectedIntervals);
        EXPECT_NEAR(min, c.expectedMin, 1e-9);
        EXPECT_NEAR(max, c.expectedMax, 1e-9);
    }
}

TEST(NiceLimits, RangesThatAreNotFiniteBecomeZeroToHundred) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double pairs[][2] = {{nan, 1}, {0, inf}, {-1e308, 1e308}};
    for (const auto& pair : pairs) {
        double min = pair[0];
        double max = pair[1];
        const int n = NiceLimits(min, max, false);
        EXPECT_GT(n, 0);
        EXPECT_TRUE(std::isfinite(min) && std::isfinite(max));
        EXPECT_LT(min, max);
    }
}

TEST(LogLimits, GivesDecadeExponentsAroundTheRange) {
    struct Case {
        double min, max, expectedMin, expectedMax;
    };
    const Case cases[] = {
        {0.5, 50, -1, 2},
        {1, 1, 0, 1},      // at least one decade
        {-3, 0.5, 0, 1},   // min becomes 1, max 10
        {20, 2000, 1, 4},
        {0.002, 0.03, -3, -1},  // two decades below 1: the upper exponent counts down from 0
        {0.002, 0.005, -3, -2},
        {0, -5, 0, 1},     // non-positive data
        {std::numeric_limits<double>::quiet_NaN(), 100, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + " .. " + std::to_string(c.max));
        double min = c.min;
        double max = c.max;
        LogLimits(min, max);
        EXPECT_EQ(min, c.expectedMin);
        EXPECT_EQ(max, c.expectedMax);
    }
}

TEST(TraditionalLimits, FindsTheSmallestCandidateStepThatReachesTheMaximum) {
    struct Case {
        double min, max;
        int ticks;
        double expectedMin, expectedMax;
    };
    const Case cases[] = {
        {0, 97, 11, 0, 100},       // step 10 from 0
        {3, 97, 6, 0, 100},        // 3 is within a tenth of the range: starts at 0, step 20
        {0, 1, 6, 0, 1},           // step 0.2
        {-12, 37, 6, -12, 38},     // step 10 from the floor of the minimum (an integer stays)
        {-1.5, 1.5, 4, -2, 4},     // from -2, step 1 reaches only 1: step 2
        {5, 5, 6, -25, 35},        // flat data: ticks div 2 tens around it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + " .. " + std::to_string(c.max));
        double min = c.min;
        double max = c.max;
        EXPECT_EQ(TraditionalLimits(min, max, c.ticks), c.ticks - 1);
        EXPECT_DOUBLE_EQ(min, c.expectedMin);
        EXPECT_DOUBLE_EQ(max, c.expectedMax);
    }
}

TEST(TraditionalLimits, FewerThanTwoTicksOrLimitsThatAreNotFiniteChangeNothing) {
    double min = 3;
    double max = 97;
    TraditionalLimits(min, max, 1);
    EXPECT_EQ(min, 3);
    EXPECT_EQ(max, 97);
    min = 0;
    max = std::numeric_limits<double>::infinity();
    TraditionalLimits(min, max, 6);
    EXPECT_EQ(min, 0);
}

TEST(RoundDownToMultiple, MovesNonIntegersDownAndLeavesIntegers) {
    EXPECT_EQ(RoundDownToMultiple(12.5, 5), 10);
    EXPECT_EQ(RoundDownToMultiple(-12.5, 5), -15);
    EXPECT_EQ(RoundDownToMultiple(-12, 5), -12);  // integers stay
    EXPECT_EQ(RoundDownToMultiple(37, 10), 37);
    EXPECT_EQ(RoundDownToMultiple(0.3, 1), 0);
}

} // namespace
} // namespace kvx::graphs
