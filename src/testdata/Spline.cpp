/*
 * Builds splines over points stored from index 1; X[0] holds a control code, and the slots at
 * index 0 of Y and C can hold end slopes. Callers fill the points with SetPoints, may sort and
 * thin them, and then call ComputeSpline. ComputeSpline validates the points, settles the kind,
 * encodes it in X[0], fills C and copies everything into one process-wide spline. EvaluateSpline
 * reads only that copy. Kind 0 is linear, kinds 1 and 2 blend point values and C with Hermite
 * cubics, and kinds 3 to 5 keep second derivatives in C.
 */
#include "testdata/Spline.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kvx::testdata {

namespace {

// Negative control codes mark a failed computation; EvaluateSpline then returns its argument
// unchanged.
constexpr double kFewerThanTwoPoints = -1;
constexpr double kNotIncreasing = -2;

Tdatatype& currentSpline() {
    // Starts in the failed state, so evaluation is the identity until a ComputeSpline succeeds.
    static Tdatatype spline{{kFewerThanTwoPoints}, {0.0}, {0.0}};
    return spline;
}

// The channel sort's quicksort on positions first..last: the pivot is read
// once per partition; equal keys may change order. The smaller part is
// sorted by recursion and the larger one by the loop, so the depth stays
// logarithmic; the order of the parts does not change the result.
void quickSort(Tdatatype& data, std::ptrdiff_t first, std::ptrdiff_t last) {
    while (first < last) {
        std::ptrdiff_t i = first;
        std::ptrdiff_t j = last;
        // The pivot is copied, so the swaps below cannot change it within a partition.
        const double pivot = data.X[static_cast<std::size_t>((first + last) / 2)];
        do {
            while (i < last && data.X[static_cast<std::size_t>(i)] < pivot)
                ++i;
            while (j > first && data.X[static_cast<std::size_t>(j)] > pivot)
                --j;
            if (i <= j) {
                std::swap(data.X[static_cast<std::size_t>(i)], data.X[static_cast<std::size_t>(j)]);
                std::swap(data.Y[static_cast<std::size_t>(i)], data.Y[static_cast<std::size_t>(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - first < last - i) {
            if (first < j)
                quickSort(data, first, j);
            first = i;
        } else {
            if (i < last)
                quickSort(data, i, last);
            last = j;
        }
    }
}

// Solves the tridiagonal system by elimination without pivoting; the
// results replace rhs.
void solveTridiagonal(std::vector<double>& sub, std::vector<double>& diag, std::vector<double>& sup,
                      std::vector<double>& rhs) {
    const std::size_t m = diag.size();
    for (std::size_t r = 1; r < m; ++r) {
        // For kinds 3 and 4, each diagonal exceeds the sum of its row's off-diagonals.
        const double factor = sub[r] / diag[r - 1];
        diag[r] -= factor * sup[r - 1];
        rhs[r] -= factor * rhs[r - 1];
    }
    // Requires m >= 1; ComputeSpline only calls this with at least three points.
    rhs[m - 1] /= diag[m - 1];
    for (std::size_t r = m - 1; r-- > 0;)
        rhs[r] = (rhs[r] - sup[r] * rhs[r + 1]) / diag[r];
}

void computeSecondDerivatives(Tdatatype& data, std::size_t n, int kind) {
    const std::vector<double>& X = data.X;
    std::vector<double>& Y = data.Y;
    std::vector<double>& M = data.C;
    auto h = [&](std::size_t j) { return X[j + 1] - X[j]; };

    // Row r is the equation of point j = r + 2, unknowns M[2..n-1].
    const std::size_t m = n - 2;
    std::vector<double> sub(m), diag(m), sup(m), rhs(m);
    for (std::size_t r = 0; r < m; ++r) {
        const std::size_t j = r + 2;
        sub[r] = h(j - 1);
        diag[r] = 2 * (h(j - 1) + h(j));
        sup[r] = h(j);
        rhs[r] = 6 * ((Y[j + 1] - Y[j]) / h(j) - (Y[j] - Y[j - 1]) / h(j - 1));
    }
    if (kind == 4) {
        // Kind 4 sets M[1] = M[2], so the h(1) * M[1] term joins the diagonal of the first row.
        diag[0] += h(1);
        diag[m - 1] += h(n - 1);
    } else if (kind == 5) {
        // Kind 5 extrapolates M[1] linearly from M[2] and M[3]. Substituting that into the first
        // row gives these coefficients of M[2] and M[3], and the last row is treated in the same
        // way.
        diag[0] = (h(1) + h(2)) * (h(1) / h(2) + 2);
        sup[0] = (h(1) + h(2)) * (h(2) - h(1)) / h(2);
        diag[m - 1] = (h(n - 1) + h(n - 2)) * (h(n - 1) / h(n - 2) + 2);
        sub[m - 1] = (h(n - 1) + h(n - 2)) * (h(n - 2) - h(n - 1)) / h(n - 2);
    }
    solveTridiagonal(sub, diag, sup, rhs);
    for (std::size_t r = 0; r < m; ++r)
        M[r + 2] = rhs[r];

    if (kind == 3) {
        M[1] = 0;
        M[n] = 0;
        // Y[0] becomes the slope at X[1], and M[0] becomes the negated slope at X[n].
        // EvaluateSpline uses both for linear extrapolation.
        Y[0] = (Y[2] - Y[1]) / h(1) - h(1) * (2 * M[1] + M[2]) / 6;
        M[0] = (Y[n - 1] - Y[n]) / h(n - 1) - h(n - 1) * (2 * M[n] + M[n - 1]) / 6;
    } else if (kind == 4) {
        M[1] = M[2];
        M[n] = M[n - 1];
    } else {
        M[1] = M[2] + (h(1) / h(2)) * (M[2] - M[3]);
        M[n] = M[n - 1] + (h(n - 1) / h(n - 2)) * (M[n - 1] - M[n - 2]);
    }
}

} // namespace

void Tdatatype::SetPoints(const std::vector<double>& xs, const std::vector<double>& ys) {
    // Slot 0 is reserved for the control code and end slopes; C is sized later by ComputeSpline.
    X.assign(1, 0.0);
    Y.assign(1, 0.0);
    C.assign(1, 0.0);
    X.insert(X.end(), xs.begin(), xs.end());
    Y.insert(Y.end(), ys.begin(), ys.end());
}

void SortSplinePoints(Tdatatype& data) {
    if (data.X.size() != data.Y.size() || data.X.size() < 3)
        return;
    // Position 0 stays in place; only the points are sorted.
    quickSort(data, 1, static_cast<std::ptrdiff_t>(data.X.size()) - 1);
}

void SmoothSplinePoints(Tdatatype& data, double smoothness) {
    if (data.X.size() != data.Y.size() || data.X.size() < 2)
        return;
    std::vector<double>& X = data.X;
    std::vector<double>& Y = data.Y;
    const std::size_t n = X.size() - 1;

    // Keeps a point only when it lies beyond the last kept x. Example: x 1, 2, 2, 3 keeps 1, 2, 3,
    // and the first y of the duplicate is retained.
    std::size_t kept = 1;
    for (std::size_t j = 2; j <= n; ++j) {
        if (X[j] > X[kept]) {
            ++kept;
            X[kept] = X[j];
            Y[kept] = Y[j];
        }
    }

    if (smoothness > 0 && kept >= 2) {
        // Example: smoothness 100 and x 0, 1, 2, 15, 40 give width 10. Point 1 stays, 1 and 2
        // merge to 1.5, and 15 and 40 stay alone, which leaves 0, 1.5, 15, 40.
        const double width = smoothness * (X[kept] - X[1]) / 400;
        std::size_t out = 1;
        std::size_t j = 2;
        while (j <= kept) {
            // A group always holds its first point, then every following
            // point within the width.
            const double groupStart = X[j];
            double sumX = X[j];
            double sumY = Y[j];
            std::size_t members = 1;
            for (++j; j <= kept && X[j] <= groupStart + width; ++j) {
                sumX += X[j];
                sumY += Y[j];
                ++members;
            }
            ++out;
            X[out] = sumX / static_cast<double>(members);
            Y[out] = sumY / static_cast<double>(members);
        }
        kept = out;
    }

    X.resize(kept + 1);
    Y.resize(kept + 1);
    // C is only shortened, so values beyond the kept points cannot remain.
    if (data.C.size() > kept + 1)
        data.C.resize(kept + 1);
}

void ComputeSpline(Tdatatype& data, int kind, bool extrapolate) {
    if (data.X.empty())
        data.X.push_back(0);
    const std::size_t n = data.X.size() - 1;
    // Fewer than two points, or unequal X and Y sizes, are reported through X[0].
    if (n < 2 || data.X.size() != data.Y.size()) {
        data.X[0] = kFewerThanTwoPoints;
        return;
    }
    for (std::size_t j = 1; j < n; ++j) {
        // Requires strictly increasing x; the negated comparison also rejects NaN.
        if (!(data.X[j + 1] > data.X[j])) {
            data.X[0] = kNotIncreasing;
            return;
        }
    }

    if (n == 2 || kind >= 6 || kind < 0)
        kind = 0;
    // Kind 5 needs a separate first row and last row, which takes at least four points.
    if (n == 3 && kind == 5)
        kind = 4;
    // With three points, kind 2 would read C[3] before it is set.
    if (n == 3 && kind == 2)
        kind = 1;
    // Example: kind 3 with extrapolation stores 3.1; EvaluateSpline rounds it to 3 and reads the
    // fraction, times ten, as 1.
    data.X[0] = kind + (extrapolate ? 0.1 : 0.0);

    const std::vector<double>& X = data.X;
    const std::vector<double>& Y = data.Y;
    std::vector<double>& C = data.C;
    C.assign(n + 1, 0.0);
    auto h = [&](std::size_t j) { return X[j + 1] - X[j]; };

    if (kind == 0) {
        for (std::size_t j = 1; j <= n; ++j)
            C[j] = Y[j];
    } else if (kind == 1 || kind == 2) {
        for (std::size_t j = 2; j <= n - 1; ++j)
            C[j] = ((Y[j] - Y[j - 1]) / h(j - 1) + (Y[j + 1] - Y[j]) / h(j)) / 2;
        if (kind == 1) {
            C[1] = (Y[2] - Y[1]) / h(1);
            C[n] = (Y[n] - Y[n - 1]) / h(n - 1);
        } else {
            C[1] = 2 * C[2] - C[3];
            C[n] = 2 * C[n - 1] - C[n - 2];
        }
    } else {
        computeSecondDerivatives(data, n, kind);
    }
    // The whole spline is copied, so later changes to data do not affect evaluation until the next
    // ComputeSpline.
    currentSpline() = data;
}

double EvaluateSpline(double x) {
    const Tdatatype& s = currentSpline();
    if (s.X.empty() || !std::isfinite(s.X[0]))
        return x;
    const double control = s.X[0];
    const double rounded = std::nearbyint(control);
    if (rounded < 0 || rounded > 5)
        return x;
    const int kind = static_cast<int>(rounded);
    const bool extrapolate = std::nearbyint((control - std::trunc(control)) * 10) == 1;
    const std::size_t size = std::min({s.X.size(), s.Y.size(), s.C.size()});
    if (size < 3)
        return x;
    const std::size_t n = size - 1;
    const std::vector<double>& X = s.X;
    const std::vector<double>& Y = s.Y;
    const std::vector<double>& C = s.C;

    // Without extrapolation, x is clamped to the end values. With it, kind 3 follows the end
    // slopes, and the other kinds extend their first or last segment.
    if (!extrapolate) {
        if (x <= X[1])
            return Y[1];
        if (x >= X[n])
            return Y[n];
    } else if (kind == 3) {
        if (x <= X[1])
            return Y[1] - (X[1] - x) * Y[0];
        if (x >= X[n])
            return (X[n] - x) * C[0] + Y[n];
    }

    // The largest i from n - 1 down to 1 with X[i] at or below x, else 1.
    std::size_t i = 1;
    if (!std::isnan(x)) {
        // Searches X[1..n-1], so x beyond X[n-1] picks the last segment. Example: X 0, 2, 5 and x
        // 3 give i = 2.
        const auto firstAbove = std::upper_bound(X.begin() + 1, X.begin() + static_cast<std::ptrdiff_t>(n), x);
        i = std::max<std::size_t>(1, static_cast<std::size_t>(firstAbove - X.begin()) - 1);
    }
    const double t = (x - X[i]) / (X[i + 1] - X[i]);
    const double u = 1 - t;
    if (kind == 0)
        return u * Y[i] + t * Y[i + 1];
    if (kind == 1 || kind == 2) {
        const double t2 = t * t;
        const double t3 = t2 * t;
        return Y[i] * (2 * t3 - 3 * t2 + 1) + Y[i + 1] * (3 * t2 - 2 * t3) + C[i] * (t3 - 2 * t2 + t) +
               C[i + 1] * (t3 - t2);
    }
    // f is h squared over 6. The cubic terms carry the second derivatives, and the linear terms
    // correct the end values so the segment passes through both points.
    const double f = (X[i + 1] - X[i]) * (X[i + 1] - X[i]) / 6;
    return (t * t * t * C[i + 1] + u * u * u * C[i]) * f + t * (Y[i + 1] - f * C[i + 1]) +
           u * (Y[i] - f * C[i]);
}

const Tdatatype& CurrentSpline() { return currentSpline(); }

// Returns to the initial failed state, so evaluation is again the identity.
void ResetCurrentSpline() { currentSpline() = Tdatatype{{kFewerThanTwoPoints}, {0.0}, {0.0}}; }

} // namespace kvx::testdata
