#include "testdata/PolynomialFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace kvx::testdata {

namespace {

constexpr int kMaxDegree = 7;
constexpr double kOverflowValue = 3.4e38;
// Below this share of its raw size, a sum of squares is rounding noise: the
// orthogonal polynomial vanishes on the points.
constexpr double kNegligibleShare = 1e-20;

std::size_t clampCount(int n, std::size_t size) {
    return n <= 0 ? 0 : std::min(static_cast<std::size_t>(n), size);
}

// The three-term recurrence of the orthogonal polynomials: P0 = 1,
// P1 = x - a0, Pk = (x - a(k-1)) P(k-1) - b(k-1) P(k-2), b(k-1) = S(k-1) / S(k-2).
struct OrthogonalBasis {
    std::array<double, kMaxDegree + 1> a{};
    std::array<double, kMaxDegree + 1> b{};
    int degree = 0;

    template <class Visit>
    void evaluate(double x, Visit&& visit) const {
        double previous = 0;
        double current = 1;
        visit(0, current);
        for (int k = 1; k <= degree; ++k) {
            const double next = (x - a[k - 1]) * current - (k >= 2 ? b[k - 1] * previous : 0.0);
            previous = current;
            current = next;
            visit(k, current);
        }
    }
};

} // namespace

void NormalizeRange(int n, std::span<double> v, double lo, double hi) {
    if (!(hi > lo))
        return;
    const std::size_t count = clampCount(n, v.size());
    for (std::size_t i = 0; i < count; ++i)
        v[i] = (v[i] - lo) * 4 / (hi - lo) - 2;
}

void DenormalizeRange(int n, std::span<double> v, double lo, double hi) {
    if (!(hi > lo))
        return;
    const std::size_t count = clampCount(n, v.size());
    for (std::size_t i = 0; i < count; ++i)
        v[i] = lo + (v[i] + 2) * (hi - lo) / 4;
}

void FillUnitGrid(std::span<double> v, int n) {
    if (n <= 0)
        return;
    const std::size_t last = static_cast<std::size_t>(n) - 1;
    if (last > 0) {
        const float step = 4.0f / static_cast<float>(last);
        const std::size_t count = std::min(last, v.size());
        for (std::size_t c = 0; c < count; ++c)
            v[c] = static_cast<double>(c) * static_cast<double>(step) - 2;
    }
    if (last < v.size())
        v[last] = 2;
}

namespace {

// Fits every series over the same points and positions: the basis depends
// on the X values only, so it is built once, and each sum and value of a
// series is computed in the same order as a fit of that series alone.
void fitSharingBasis(int nOut, int degree, int nData, std::size_t dataCount, std::span<const double> xOut,
                     std::span<const FitSeries> series, std::span<const double> xData) {
    std::vector<const FitSeries*> fitted;
    for (const FitSeries& one : series) {
        if (!(one.yMax > one.yMin) || dataCount < 2) {
            std::fill_n(one.y.begin(), clampCount(nOut, one.y.size()), one.yMin);
            continue;
        }
        NormalizeRange(static_cast<int>(dataCount), one.y, one.yMin, one.yMax);
        fitted.push_back(&one);
    }
    if (fitted.empty())
        return;
    const std::size_t outCount = clampCount(nOut, std::min(xOut.size(), fitted.front()->y.size()));

    int workingDegree = degree;
    if (nData < 7 && nData < degree)
        workingDegree = nData;
    // A polynomial through n points has at most degree n - 1: a higher one
    // would be fitted to rounding noise.
    workingDegree = std::clamp(workingDegree, 0, std::min(kMaxDegree, static_cast<int>(dataCount) - 1));

    // Build the basis on the data points, stopping before a polynomial that
    // vanishes on them (its sum of squares is zero or rounding noise).
    OrthogonalBasis basis;
    std::array<double, kMaxDegree + 1> sumOfSquares{};
    std::vector<std::array<double, kMaxDegree + 1>> sumWithY(fitted.size());
    std::vector<double> previous(dataCount, 0.0);
    std::vector<double> current(dataCount, 1.0);
    for (int k = 0; k <= workingDegree; ++k) {
        if (k >= 1) {
            double rawSize = 0;
            for (std::size_t i = 0; i < dataCount; ++i) {
                const double grown = xData[i] * current[i];
                const double next = (xData[i] - basis.a[k - 1]) * current[i] -
                                    (k >= 2 ? basis.b[k - 1] * previous[i] : 0.0);
                rawSize += grown * grown;
                previous[i] = current[i];
                current[i] = next;
            }
            double s = 0;
            for (std::size_t i = 0; i < dataCount; ++i)
                s += current[i] * current[i];
            if (!std::isfinite(s) || s <= rawSize * kNegligibleShare)
                break;
        }
        double s = 0;
        double sx = 0;
        for (std::size_t i = 0; i < dataCount; ++i) {
            const double p2 = current[i] * current[i];
            s += p2;
            sx += xData[i] * p2;
        }
        for (std::size_t f = 0; f < fitted.size(); ++f) {
            const std::span<const double> y = fitted[f]->y;
            double sy = 0;
            for (std::size_t i = 0; i < dataCount; ++i)
                sy += y[i] * current[i];
            sumWithY[f][k] = sy;
        }
        sumOfSquares[k] = s;
        basis.a[k] = sx / s;
        if (k >= 1)
            basis.b[k] = s / sumOfSquares[k - 1];
        basis.degree = k;
    }

    // A coefficient beyond the 32-bit range overflows; it then turns every
    // position it touches into an arithmetic error below.
    std::vector<std::array<float, kMaxDegree + 1>> coefficients(fitted.size());
    for (std::size_t f = 0; f < fitted.size(); ++f)
        for (int k = 0; k <= basis.degree; ++k) {
            const double coefficient = sumWithY[f][k] / sumOfSquares[k];
            coefficients[f][k] = std::fabs(coefficient) <= std::numeric_limits<float>::max()
                                     ? static_cast<float>(coefficient)
                                     : std::numeric_limits<float>::quiet_NaN();
        }

    std::array<double, kMaxDegree + 1> polynomials{};
    for (std::size_t m = 0; m < outCount; ++m) {
        basis.evaluate(xOut[m], [&](int k, double p) { polynomials[k] = p; });
        for (std::size_t f = 0; f < fitted.size(); ++f) {
            double value = 0;
            for (int k = 0; k <= basis.degree; ++k)
                value += static_cast<double>(coefficients[f][k]) * polynomials[k];
            // Underflow is not an error: a tiny value stays what it is.
            fitted[f]->y[m] = std::isfinite(value) ? value : kOverflowValue;
        }
    }
    // Results and any data positions beyond them go back to the data's units.
    for (const FitSeries* one : fitted)
        DenormalizeRange(static_cast<int>(std::max(outCount, dataCount)), one->y, one->yMin, one->yMax);
}

} // namespace

void FitPolynomial(int nOut, int degree, int nData, std::span<const double> xOut, std::span<double> y,
                   std::span<const double> xData, double yMin, double yMax) {
    const FitSeries series{y, yMin, yMax};
    FitPolynomials(nOut, degree, nData, xOut, std::span<const FitSeries>(&series, 1), xData);
}

void FitPolynomials(int nOut, int degree, int nData, std::span<const double> xOut,
                    std::span<const FitSeries> series, std::span<const double> xData) {
    // Series of one size share one basis; others are fitted on their own.
    for (const FitSeries& one : series) {
        if (one.y.size() != series.front().y.size()) {
            for (const FitSeries& each : series)
                FitPolynomials(nOut, degree, nData, xOut, std::span<const FitSeries>(&each, 1), xData);
            return;
        }
    }
    if (series.empty())
        return;
    const std::size_t size = series.front().y.size();
    const std::size_t dataCount = clampCount(nData, std::min(xData.size(), size));
    fitSharingBasis(nOut, degree, nData, dataCount, xOut, series, xData);
}

} // namespace kvx::testdata
