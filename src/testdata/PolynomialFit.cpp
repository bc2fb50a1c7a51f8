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

void FitPolynomial(int nOut, int degree, int nData, std::span<const double> xOut, std::span<double> y,
                   std::span<const double> xData, double yMin, double yMax) {
    const std::size_t dataCount = clampCount(nData, std::min(xData.size(), y.size()));
    if (!(yMax > yMin) || dataCount < 2) {
        std::fill_n(y.begin(), clampCount(nOut, y.size()), yMin);
        return;
    }
    const std::size_t outCount = clampCount(nOut, std::min(xOut.size(), y.size()));
    NormalizeRange(static_cast<int>(dataCount), y, yMin, yMax);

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
    std::array<double, kMaxDegree + 1> sumWithY{};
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
        double sy = 0;
        for (std::size_t i = 0; i < dataCount; ++i) {
            const double p2 = current[i] * current[i];
            s += p2;
            sx += xData[i] * p2;
            sy += y[i] * current[i];
        }
        sumOfSquares[k] = s;
        sumWithY[k] = sy;
        basis.a[k] = sx / s;
        if (k >= 1)
            basis.b[k] = s / sumOfSquares[k - 1];
        basis.degree = k;
    }

    // A coefficient beyond the 32-bit range overflows; it then turns every
    // position it touches into an arithmetic error below.
    std::array<float, kMaxDegree + 1> coefficients{};
    for (int k = 0; k <= basis.degree; ++k) {
        const double coefficient = sumWithY[k] / sumOfSquares[k];
        coefficients[k] = std::fabs(coefficient) <= std::numeric_limits<float>::max()
                              ? static_cast<float>(coefficient)
                              : std::numeric_limits<float>::quiet_NaN();
    }

    for (std::size_t m = 0; m < outCount; ++m) {
        double value = 0;
        basis.evaluate(xOut[m], [&](int k, double p) { value += static_cast<double>(coefficients[k]) * p; });
        // Underflow is not an error: a tiny value stays what it is.
        y[m] = std::isfinite(value) ? value : kOverflowValue;
    }
    // Results and any data positions beyond them go back to the data's units.
    DenormalizeRange(static_cast<int>(std::max(outCount, dataCount)), y, yMin, yMax);
}

} // namespace kvx::testdata
