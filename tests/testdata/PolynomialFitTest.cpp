/*
 * Tests the polynomial fitting helpers. FillUnitGrid spreads positions over -2..2. NormalizeRange
 * and DenormalizeRange map the first values of a vector between a [min, max] range and -2..2.
 * FitPolynomial fits one series at the data X positions and writes the fitted values for the
 * output positions back into that same vector. FitPolynomials does the same for several series
 * that share the X data and the output grid. The tests pin 32-bit intermediate values, degree
 * lowering, counts cut to vector sizes, overflow to 3.4e38, and bit-identical results between
 * joint and single fits.
 */
#include "testdata/PolynomialFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace kvx::testdata {
namespace {

// The step is 4 / (n - 1) over -2..2: for five points it is 1, giving exactly -2, -1, 0, 1, 2 and
// replacing the initial 9s.
TEST(UnitGrid, SpacesPointsEvenlyWithA32BitStep) {
    std::vector<double> five(5, 9);
    FillUnitGrid(five, 5);
    EXPECT_EQ(five, (std::vector<double>{-2, -1, 0, 1, 2}));

    std::vector<double> four(4);
    FillUnitGrid(four, 4);
    const double step = static_cast<double>(4.0f / 3.0f);  // not 4/3 in 64 bits
    EXPECT_EQ(four[1], step - 2);
    EXPECT_EQ(four[2], 2 * step - 2);
    EXPECT_NE(four[2], 4.0 / 3 * 2 - 2);
    EXPECT_EQ(four[3], 2);

    // A single position gets 2, the top of the range, not -2 or the middle.
    std::vector<double> one{9};
    FillUnitGrid(one, 1);
    EXPECT_EQ(one[0], 2);

    // A short vector gets the positions that fit; nothing else is touched.
    std::vector<double> shorter(3, 9);
    FillUnitGrid(shorter, 5);
    EXPECT_EQ(shorter, (std::vector<double>{-2, -1, 0}));
    std::vector<double> untouched(2, 9);
    // Zero and negative counts write nothing.
    FillUnitGrid(untouched, 0);
    FillUnitGrid(untouched, -4);
    EXPECT_EQ(untouched, (std::vector<double>{9, 9}));
}

TEST(NormalizedRange, MapsOntoMinusTwoToTwoAndBack) {
    std::vector<double> v{10, 15, 20, 99};
    // With the range [10, 20], 15 maps to (15 - 10) / 10 * 4 - 2 = 0; the count 3 leaves the
    // fourth entry, 99, alone in both directions.
    NormalizeRange(3, v, 10, 20);
    EXPECT_EQ(v, (std::vector<double>{-2, 0, 2, 99}));
    DenormalizeRange(3, v, 10, 20);
    EXPECT_EQ(v, (std::vector<double>{10, 15, 20, 99}));

    std::vector<double> same{1, 2};
    // Calls that would divide by a zero or negative width, or by NaN, must leave the values as
    // they are.
    NormalizeRange(2, same, 5, 5);    // an empty range changes nothing
    NormalizeRange(2, same, 6, 5);
    DenormalizeRange(2, same, 5, 5);
    NormalizeRange(2, same, std::numeric_limits<double>::quiet_NaN(), 5);
    NormalizeRange(100, same, 0, 0);
    EXPECT_EQ(same, (std::vector<double>{1, 2}));
    // With the range [0, 4] and the count cut to 2, value 1 maps to 1 / 4 * 4 - 2 = -1 and value 2
    // maps to 0.
    NormalizeRange(100, same, 0, 4);  // a count beyond the vector stops at its end
    EXPECT_EQ(same, (std::vector<double>{-1, 0}));
}

TEST(PolynomialFit, ParabolaThroughThreePoints) {
    const std::vector<double> xData{-2, 0, 2};
    std::vector<double> y{1, -1, 1};
    const std::vector<double> xOut{0, -2, 2, 1};
    y.resize(4);
    // The arguments are the output count, degree, data count, output positions, y (data in, fitted
    // values out), data X, yMin and yMax; y is resized to 4 first so there is room for four
    // outputs.
    FitPolynomial(4, 2, 3, xOut, y, xData, -1, 1);
    // y = x^2 / 2 - 1, to 32-bit precision.
    EXPECT_NEAR(y[0], -1, 1e-6);
    EXPECT_NEAR(y[1], 1, 1e-6);
    EXPECT_NEAR(y[2], 1, 1e-6);
    EXPECT_NEAR(y[3], -0.5, 1e-6);
}

TEST(PolynomialFit, CoefficientsAreHeldIn32Bits) {
    // The normalized line has slope 1/3, which a 32-bit float rounds up.
    const std::vector<double> xData{-2, 2};
    std::vector<double> y{1, 2};
    const std::vector<double> xOut{2};
    // Y range [0, 3]: data 1 and 2 normalize to -2/3 and 2/3, a line with slope 1/3 and intercept
    // 0 over X -2..2. At X = 2 it denormalizes through (v + 2) * 3 / 4, which would be exactly 2
    // with an exact slope.
    FitPolynomial(1, 1, 2, xOut, y, xData, 0, 3);
    const double slope = static_cast<double>(static_cast<float>(1.0 / 3));
    EXPECT_NEAR(y[0], (2 * slope + 2) * 3 / 4, 1e-12);
    EXPECT_NE(y[0], 2.0);
}

TEST(PolynomialFit, ReproducesACubicOnManyPoints) {
    std::vector<double> xData, y;
    for (int i = 0; i <= 20; ++i) {
        const double x = -2 + i * 0.2;
        xData.push_back(x);
        y.push_back(x * x * x - x + 0.5);
    }
    // The Y range passed in is the true range of the data, so normalizing spreads it over -2..2.
    const double yMin = *std::min_element(y.begin(), y.end());
    const double yMax = *std::max_element(y.begin(), y.end());
    std::vector<double> grid(41);
    FillUnitGrid(grid, 41);
    y.resize(41);
    // A cubic fitted to 21 samples of a cubic must reproduce it at all 41 grid positions,
    // including positions between the samples.
    FitPolynomial(41, 3, 21, grid, y, xData, yMin, yMax);
    for (std::size_t m = 0; m < grid.size(); ++m) {
        SCOPED_TRACE(grid[m]);
        const double x = grid[m];
        EXPECT_NEAR(y[m], x * x * x - x + 0.5, 1e-5);
    }
}

TEST(PolynomialFit, FlatOrTooFewPointsGiveTheMinimum) {
    std::vector<double> flat{3, 3, 3, 3};
    // When yMin equals yMax every output is that value, here 3.
    FitPolynomial(3, 2, 4, std::vector<double>{0, 1, 2}, flat, std::vector<double>{-2, -1, 1, 2}, 3, 3);
    EXPECT_EQ(flat, (std::vector<double>{3, 3, 3, 3}));

    std::vector<double> single{7, 8, 9};
    // With one data point, all three entries of y become yMin (1), even though only one output
    // position is given.
    FitPolynomial(3, 2, 1, std::vector<double>{0}, single, std::vector<double>{0}, 1, 9);
    EXPECT_EQ(single, (std::vector<double>{1, 1, 1}));
}

TEST(PolynomialFit, DegreeIsLoweredToWhatThePointsDetermine) {
    // Three points cannot carry degree 5: the result is the parabola
    // through them, not a curve fitted to rounding noise.
    const std::vector<double> xData{-2, 0.5, 2};
    const std::vector<double> xOut{-1, 0, 1, 1.5};
    auto parabola = [](double x) { return 0.25 * x * x + 0.5 * x - 1; };
    std::vector<double> y{parabola(-2), parabola(0.5), parabola(2), 0};
    // Degree 5 is asked for three points; the result matches the exact parabola to 1e-5.
    FitPolynomial(4, 5, 3, xOut, y, xData, -2, 2);
    for (std::size_t m = 0; m < xOut.size(); ++m) {
        SCOPED_TRACE(xOut[m]);
        EXPECT_NEAR(y[m], parabola(xOut[m]), 1e-5);
    }

    // Points on only two X positions determine a line whatever the degree.
    const std::vector<double> twoPlaces{-2, -2, -2, 2, 2, 2};
    std::vector<double> values{0, 1, 2, 4, 5, 6};
    // The means are 1 at X = -2 and 5 at X = 2, so the line is y = x + 3, giving 1, 3 and 5 at -2,
    // 0 and 2.
    FitPolynomial(3, 4, 6, std::vector<double>{-2, 0, 2}, values, twoPlaces, 0, 6);
    EXPECT_NEAR(values[0], 1, 1e-5);
    EXPECT_NEAR(values[1], 3, 1e-5);
    EXPECT_NEAR(values[2], 5, 1e-5);
}

TEST(PolynomialFit, OverflowingPositionsGetTheLargestSingle) {
    const std::vector<double> xData{-2, 0, 2};
    std::vector<double> y{1, -1, 1, 0};
    // NaN, 1e300 and -infinity each produce 3.4e38, while position 0 still gets the parabola value
    // -1.
    const std::vector<double> xOut{std::numeric_limits<double>::quiet_NaN(), 1e300, 0,
                                   -std::numeric_limits<double>::infinity()};
    FitPolynomial(4, 2, 3, xOut, y, xData, -2, 2);
    EXPECT_EQ(y[0], 3.4e38);
    EXPECT_EQ(y[1], 3.4e38);
    EXPECT_NEAR(y[2], -1, 1e-6);
    EXPECT_EQ(y[3], 3.4e38);
}

TEST(PolynomialFit, CoefficientsBeyondTheSingleRangeOverflow) {
    // A Y range far narrower than the data normalizes to values no 32-bit
    // coefficient can hold.
    std::vector<double> y{1, 1, 1};
    // Value 1 in the range [0, 1e-300] normalizes to about 4e300; the coefficient becomes 3.4e38,
    // and denormalizing gives (3.4e38 + 2) * 1e-300 / 4.
    FitPolynomial(1, 2, 3, std::vector<double>{0}, y, std::vector<double>{-2, 0, 2}, 0, 1e-300);
    EXPECT_EQ(y[0], (3.4e38 + 2) * 1e-300 / 4);
}

TEST(PolynomialFit, MismatchedLengthsStayInsideTheVectors) {
    // Counts beyond the vectors are cut to them, never read or written past.
    std::vector<double> y{1, -1, 1};
    // Ten outputs but only two positions: two values are written. The data count of ten is cut to
    // the three X values, and y[2] keeps its data value.
    FitPolynomial(10, 2, 10, std::vector<double>{0, 2}, y, std::vector<double>{-2, 0, 2}, -1, 1);
    EXPECT_NEAR(y[0], -1, 1e-6);
    EXPECT_NEAR(y[1], 1, 1e-6);
    EXPECT_NEAR(y[2], 1, 1e-6);  // a data value beyond the outputs is given back

    std::vector<double> empty;
    // Empty vectors and negative counts and degrees must do nothing and not fault.
    FitPolynomial(5, 2, 5, {}, empty, {}, 0, 1);
    FitPolynomial(-1, -3, -1, std::vector<double>{0}, y, std::vector<double>{0}, 0, 1);
    EXPECT_TRUE(empty.empty());
}

TEST(PolynomialFit, SeriesFittedTogetherGetExactlyTheirOwnFit) {
    // Noisy data over uneven X, a flat series and one with a huge range among
    // them; each result must equal, bit for bit, the fit of the series alone.
    const int count = 5000;
    const int outputs = 7001;
    std::vector<double> x(count);
    for (int i = 0; i < count; ++i)
        x[static_cast<std::size_t>(i)] = -2 + 4 * std::pow(i / (count - 1.0), 1.3);
    std::vector<double> grid(outputs);
    FillUnitGrid(grid, outputs);
    // Each series vector has room for all outputs; only its first count entries hold data, and the
    // rest start at 0.
    std::vector<std::vector<double>> data(4, std::vector<double>(outputs, 0.0));
    for (int i = 0; i < count; ++i) {
        const double t = x[static_cast<std::size_t>(i)];
        // (i * 7919) % 101 adds repeatable noise between 0 and 1.
        data[0][static_cast<std::size_t>(i)] = std::sin(3 * t) + 0.01 * ((i * 7919) % 101);
        data[1][static_cast<std::size_t>(i)] = 4.25;
        data[2][static_cast<std::size_t>(i)] = 1e30 * t * t * t - (i % 3);
        data[3][static_cast<std::size_t>(i)] = std::exp(t) * ((i % 2) ? 1 : -1);
    }
    for (int degree : {2, 5, 7}) {
        SCOPED_TRACE(degree);
        std::vector<std::vector<double>> together = data;
        std::vector<FitSeries> series;
        for (std::vector<double>& y : together) {
            // Extremes come only from the data part, not from the zero-filled output tail.
            const auto [low, high] = std::minmax_element(y.begin(), y.begin() + count);
            series.push_back({y, *low, *high});
        }
        FitPolynomials(outputs, degree, count, grid, series, x);
        for (std::size_t k = 0; k < data.size(); ++k) {
            SCOPED_TRACE(k);
            std::vector<double> alone = data[k];
            const FitSeries one{alone, series[k].yMin, series[k].yMax};
            FitPolynomials(outputs, degree, count, grid, std::span<const FitSeries>(&one, 1), x);
            // memcmp compares the raw bits, so results that differ only in rounding, or in zero
            // sign, still fail.
            EXPECT_EQ(std::memcmp(alone.data(), together[k].data(), alone.size() * sizeof(double)), 0);
        }
    }
}

TEST(PolynomialFit, SeriesOfOtherSizesAreFittedOnTheirOwn) {
    std::vector<double> x{-2, -1, 0, 1, 2};
    std::vector<double> grid(5);
    FillUnitGrid(grid, 5);
    std::vector<double> longer{4, 1, 0, 1, 4, 99};
    std::vector<double> shorter{0, 1, 2, 3};
    const FitSeries series[] = {{longer, 0, 4}, {shorter, 0, 3}};
    // One vector is longer than the outputs (its 99 lies past them) and one is shorter than the
    // data count; each must come out as it would from FitPolynomial alone.
    FitPolynomials(5, 2, 5, grid, series, x);
    std::vector<double> longerAlone{4, 1, 0, 1, 4, 99};
    FitPolynomial(5, 2, 5, grid, longerAlone, x, 0, 4);
    std::vector<double> shorterAlone{0, 1, 2, 3};
    FitPolynomial(5, 2, 5, grid, shorterAlone, x, 0, 3);
    EXPECT_EQ(longer, longerAlone);
    EXPECT_EQ(shorter, shorterAlone);
}

} // namespace
} // namespace kvx::testdata
