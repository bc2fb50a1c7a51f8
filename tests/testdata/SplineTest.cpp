/*
 * Tests the spline module on Tdatatype, whose X, Y and C vectors keep a control slot at index 0
 * ahead of the points. SortSplinePoints and SmoothSplinePoints reorder and thin the points.
 * ComputeSpline writes a kind or error code into X[0] and, on success, replaces the module-wide
 * current spline. EvaluateSpline reads only that current spline, and a failed compute leaves the
 * previous one in place. The fixture resets that shared spline before and after every test, so no
 * result leaks between tests.
 */
#include "testdata/Spline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <limits>
#include <random>
#include <vector>

namespace kvx::testdata {
namespace {

// SetPoints puts a 0 control slot before the points, so X and Y end up one longer than the lists
// given.
Tdatatype points(const std::vector<double>& xs, const std::vector<double>& ys) {
    Tdatatype data;
    data.SetPoints(xs, ys);
    return data;
}

// Every test starts without a current spline.
class SplineTest : public ::testing::Test {
protected:
    void SetUp() override { ResetCurrentSpline(); }
    void TearDown() override { ResetCurrentSpline(); }
};

TEST_F(SplineTest, SortMovesYWithXLikeTheChannelSort) {
    Tdatatype data = points({5, 1, 4, 2, 3}, {50, 10, 40, 20, 30});
    // Only indices from 1 on are sorted; the 8 in the control slot stays first.
    data.X[0] = 8;  // control values stay where they are
    SortSplinePoints(data);
    EXPECT_EQ(data.X, (std::vector<double>{8, 1, 2, 3, 4, 5}));
    EXPECT_EQ(data.Y, (std::vector<double>{0, 10, 20, 30, 40, 50}));

    // Equal keys are swapped around the middle pivot: not stable.
    Tdatatype equal = points({1, 1, 1}, {1, 2, 3});
    SortSplinePoints(equal);
    // Three equal keys come out with Y reversed (3, 2, 1), which shows the sort is not stable.
    EXPECT_EQ(equal.Y, (std::vector<double>{0, 3, 2, 1}));

    // Three X values against two Y values: nothing is reordered.
    Tdatatype mismatched = points({3, 2, 1}, {1, 2});
    SortSplinePoints(mismatched);
    EXPECT_EQ(mismatched.X, (std::vector<double>{0, 3, 2, 1}));
}

TEST_F(SplineTest, SortHandlesLargeAndAdverseInputs) {
    const std::size_t n = 200000;
    std::vector<std::vector<double>> inputs(4);
    std::mt19937 random(5);
    for (std::size_t i = 0; i < n; ++i) {
        // The four inputs are random with many repeats, strictly descending, all equal, and
        // alternating NaN; order is not checked for the NaN case, only that no points are lost.
        inputs[0].push_back(static_cast<double>(random() % 1000));
        inputs[1].push_back(static_cast<double>(n - i));
        inputs[2].push_back(7);
        inputs[3].push_back(i % 2 ? static_cast<double>(i) : std::numeric_limits<double>::quiet_NaN());
    }
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        SCOPED_TRACE(k);
        Tdatatype data = points(inputs[k], inputs[k]);
        SortSplinePoints(data);
        if (k < 3) {
            EXPECT_TRUE(std::is_sorted(data.X.begin() + 1, data.X.end()));
        }
        EXPECT_EQ(data.X.size(), n + 1);
    }
}

TEST_F(SplineTest, SmoothingDropsRepeatsAndMergesGroups) {
    Tdatatype repeats = points({0, 1, 1, 0.5, 2, 3}, {0, 10, 11, 5, 20, 30});
    // With width 0, a point whose X is not above the last kept X is dropped: the second X = 1 (Y
    // 11) and the 0.5 point go.
    SmoothSplinePoints(repeats, 0);
    EXPECT_EQ(repeats.X, (std::vector<double>{0, 0, 1, 2, 3}));
    EXPECT_EQ(repeats.Y, (std::vector<double>{0, 0, 10, 20, 30}));

    std::vector<double> xs;
    for (int i = 0; i <= 10; ++i)
        xs.push_back(i);
    Tdatatype grouped = points(xs, xs);
    // The first point stays alone; the rest merge in pairs to their means (1 and 2 give 1.5, ...,
    // 9 and 10 give 9.5), in both X and Y.
    SmoothSplinePoints(grouped, 40);  // width 40 * 10 / 400 = 1
    EXPECT_EQ(grouped.X, (std::vector<double>{0, 0, 1.5, 3.5, 5.5, 7.5, 9.5}));
    EXPECT_EQ(grouped.Y, grouped.X);

    Tdatatype nan = points({std::numeric_limits<double>::quiet_NaN(), 1, 2}, {1, 2, 3});
    // A NaN first X leaves a single point.
    SmoothSplinePoints(nan, 50);
    EXPECT_EQ(nan.PointCount(), 1);

    Tdatatype infinite = points({0, 1, std::numeric_limits<double>::infinity()}, {1, 2, 3});
    SmoothSplinePoints(infinite, 50);  // an infinite width must still end
    EXPECT_GE(infinite.PointCount(), 1);

    Tdatatype empty;
    // An empty set stays empty.
    SmoothSplinePoints(empty, 10);
    EXPECT_EQ(empty.PointCount(), 0);
}

TEST_F(SplineTest, KindIsAdjustedAndEncodedInX0) {
    struct Case {
        int points, kind;
        bool extrapolate;
        double expected;
    };
    // The kind drops to what the point count allows, and kinds outside 0..5 become 0. For example,
    // 3 points with kind 5 give 4, 3 points with kind 2 give 1, and 2 points give 0 for any kind.
    // Extrapolation adds 0.1, as in 4 points with kind 5 giving 5.1.
    const Case cases[] = {
        {2, 3, false, 0},   {2, 5, true, 0.1},  {5, 6, false, 0},  {5, 9, true, 0.1},
        {5, -2, false, 0},  {3, 5, false, 4},   {3, 2, true, 1.1}, {3, 3, false, 3},
        {4, 5, true, 5.1},  {4, 2, false, 2},   {5, 1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + " points, kind " + std::to_string(c.kind));
        std::vector<double> xs, ys;
        for (int i = 0; i < c.points; ++i) {
            xs.push_back(i);
            ys.push_back(i * i);
        }
        Tdatatype data = points(xs, ys);
        ComputeSpline(data, c.kind, c.extrapolate);
        EXPECT_DOUBLE_EQ(data.X[0], c.expected);
        // The current spline carries the same code as the data it came from.
        EXPECT_DOUBLE_EQ(CurrentSpline().X[0], c.expected);
    }
}

TEST_F(SplineTest, BadDataIsMarkedAndKeepsTheCurrentSpline) {
    Tdatatype good = points({0, 1, 2}, {0, 10, 20});
    ComputeSpline(good, 0, false);
    // A good linear spline gives 5 at 0.5; the failures below must not replace it.
    ASSERT_DOUBLE_EQ(EvaluateSpline(0.5), 5);

    Tdatatype one = points({1}, {1});
    ComputeSpline(one, 3, false);
    // Too few points or mismatched sizes give -1; a repeated or NaN X gives -2. Data with no
    // control slot at all gets X = {-1}.
    EXPECT_EQ(one.X[0], -1);
    Tdatatype mismatched = points({0, 1, 2}, {0, 1});
    ComputeSpline(mismatched, 3, false);
    EXPECT_EQ(mismatched.X[0], -1);
    Tdatatype repeated = points({0, 1, 1}, {0, 1, 2});
    ComputeSpline(repeated, 3, false);
    EXPECT_EQ(repeated.X[0], -2);
    Tdatatype nan = points({0, std::numeric_limits<double>::quiet_NaN(), 2}, {0, 1, 2});
    ComputeSpline(nan, 3, false);
    EXPECT_EQ(nan.X[0], -2);
    Tdatatype nothing;
    nothing.X.clear();
    ComputeSpline(nothing, 3, false);
    EXPECT_EQ(nothing.X, std::vector<double>{-1});

    EXPECT_DOUBLE_EQ(EvaluateSpline(0.5), 5);  // still the good spline
}

TEST_F(SplineTest, WithoutAValidSplineTheArgumentComesBack) {
    // With no valid spline, the argument is returned unchanged and the current spline's code is
    // -1.
    EXPECT_EQ(EvaluateSpline(3.25), 3.25);
    EXPECT_EQ(CurrentSpline().X[0], -1);
}

TEST_F(SplineTest, EveryKindPassesThroughItsPoints) {
    const std::vector<double> xs{0, 1, 2.5, 3, 4.5, 6};
    const std::vector<double> ys{1, -2, 0.5, 4, 3, -1};
    // All six kinds, with and without extrapolation, must hit each data point to 1e-12.
    for (int kind = 0; kind <= 5; ++kind) {
        for (bool extrapolate : {false, true}) {
            SCOPED_TRACE(std::to_string(kind) + (extrapolate ? " extrapolated" : ""));
            Tdatatype data = points(xs, ys);
            ComputeSpline(data, kind, extrapolate);
            for (std::size_t j = 0; j < xs.size(); ++j)
                EXPECT_NEAR(EvaluateSpline(xs[j]), ys[j], 1e-12);
        }
    }
}

TEST_F(SplineTest, MiddlePointOfAThreePointNaturalSpline) {
    // The middle knot of a three-point natural spline must still give its data value, 5.
    Tdatatype data = points({0, 1, 3}, {2, 5, -1});
    ComputeSpline(data, 3, false);
    EXPECT_DOUBLE_EQ(EvaluateSpline(1), 5);
}

TEST_F(SplineTest, CubicSplinesReproduceWhatTheirEndsAllow) {
    const std::vector<double> xs{0, 1, 2, 3.5, 4, 5};
    auto build = [&](auto function, int kind) {
        std::vector<double> ys;
        for (double x : xs)
            ys.push_back(function(x));
        Tdatatype data = points(xs, ys);
        ComputeSpline(data, kind, false);
    };
    // Natural ends reproduce a line, parabolic ends a parabola, not-a-knot ends a cubic.
    build([](double x) { return 2 * x + 1; }, 3);
    // 2 * 2.7 + 1 = 6.4.
    EXPECT_NEAR(EvaluateSpline(2.7), 6.4, 1e-12);
    build([](double x) { return x * x - x; }, 4);
    EXPECT_NEAR(EvaluateSpline(2.7), 2.7 * 2.7 - 2.7, 1e-12);
    build([](double x) { return x * x * x - 2 * x; }, 5);
    EXPECT_NEAR(EvaluateSpline(2.7), 2.7 * 2.7 * 2.7 - 5.4, 1e-11);
    EXPECT_NEAR(EvaluateSpline(0.3), 0.027 - 0.6, 1e-11);
}

TEST_F(SplineTest, HermiteSlopesAreNotScaledByTheInterval) {
    // Slopes 1, 2, 3 on intervals of width 2: the curve at x = 1 is 0.875,
    // where scaled slopes would give 0.75.
    Tdatatype data = points({0, 2, 4}, {0, 2, 8});
    // Kind 1 stores the point slopes in C from index 1. The end slopes are the secants (2 - 0) / 2
    // = 1 and (8 - 2) / 2 = 3, and the middle slope is their mean, 2. At x = 1, t = 0.5 gives
    // 0.125 * 1 + 0.5 * 2 - 0.125 * 2 = 0.875.
    ComputeSpline(data, 1, false);
    EXPECT_EQ(data.C, (std::vector<double>{0, 1, 2, 3}));
    EXPECT_DOUBLE_EQ(EvaluateSpline(1), 0.875);

    Tdatatype four = points({0, 1, 2, 3}, {0, 1, 4, 9});
    ComputeSpline(four, 2, false);
    // Kind 2 extends its end slopes linearly from the two inner slopes at each end.
    EXPECT_DOUBLE_EQ(four.C[1], 2 * four.C[2] - four.C[3]);
    EXPECT_DOUBLE_EQ(four.C[4], 2 * four.C[3] - four.C[2]);
}

TEST_F(SplineTest, ExtrapolationContinuesTheEnds) {
    Tdatatype linear = points({0, 1, 2, 4}, {1, 3, 5, 9});
    ComputeSpline(linear, 0, false);
    // Without extrapolation, arguments outside the points get the end Y values.
    EXPECT_EQ(EvaluateSpline(-5), 1);   // held to the first point
    EXPECT_EQ(EvaluateSpline(10), 9);   // and to the last
    ComputeSpline(linear, 0, true);
    // The line has slope 2: at -1 it gives 1 - 2 = -1, and at 5 it gives 9 + 2 = 11.
    EXPECT_DOUBLE_EQ(EvaluateSpline(-1), -1);  // the first segment goes on
    EXPECT_DOUBLE_EQ(EvaluateSpline(5), 11);

    // Kind 3 continues with the end slopes stored in Y[0] and C[0].
    ComputeSpline(linear, 3, true);
    EXPECT_NEAR(linear.Y[0], 2, 1e-12);
    EXPECT_NEAR(linear.C[0], -2, 1e-12);
    // Using the stored end slopes: 1 + 2 * (-2) = -3 below, and 9 + 2 * 2 = 13 above.
    EXPECT_NEAR(EvaluateSpline(-2), -3, 1e-12);
    EXPECT_NEAR(EvaluateSpline(6), 13, 1e-12);
}

TEST_F(SplineTest, HostileValuesGiveNumbersNotCrashes) {
    Tdatatype data = points({0, 1, 2, 3}, {0, std::numeric_limits<double>::infinity(), 2, 3});
    ComputeSpline(data, 5, true);
    // A NaN argument yields NaN. Infinite Y values and X values near the double limit need only
    // return, whatever the value.
    EXPECT_TRUE(std::isnan(EvaluateSpline(std::numeric_limits<double>::quiet_NaN())));
    (void)EvaluateSpline(1.5);
    Tdatatype huge = points({-1e308, 0, 1e308}, {1, 2, 3});
    ComputeSpline(huge, 4, false);
    (void)EvaluateSpline(5);
}

} // namespace
} // namespace kvx::testdata
