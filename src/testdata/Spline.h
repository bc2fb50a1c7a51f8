#pragma once

#include <vector>

namespace kvx::testdata {

// Spline data: the arrays X, Y and C hold the points from index 1; index 0
// carries control values. X[0] is the kind 0 to 5 plus 0.1 when
// extrapolation is on, -1 for fewer than two points (or X and Y of different
// lengths), -2 for X values that are not strictly increasing. C[j] is the Y
// value (kind 0), the slope (kinds 1 and 2) or the second derivative (kinds
// 3 to 5) at point j; for kind 3, Y[0] is the slope at the first point and
// C[0] the negated slope at the last. Units are those of the two channels.
struct Tdatatype {
    std::vector<double> X{0.0};
    std::vector<double> Y{0.0};
    std::vector<double> C{0.0};

    // Replaces the points (index 1 on) by the given ones, control values 0.
    void SetPoints(const std::vector<double>& xs, const std::vector<double>& ys);
    // Number of points: the length of X less the control element.
    int PointCount() const { return X.empty() ? 0 : static_cast<int>(X.size()) - 1; }
};

// Sorts points 1..n by X ascending with the same quicksort as the channel
// sort of a test (middle pivot, not stable), moving X and Y together.
// Data whose X and Y differ in length is left as it is.
void SortSplinePoints(Tdatatype& data);

// Drops points whose X does not exceed that of the last point kept, then,
// for a smoothness s in percent above 0, merges the points from the second
// on into groups no wider than s% of a quarter of the X range, each becoming
// its mean point. The arrays are shortened to the points left.
void SmoothSplinePoints(Tdatatype& data, double smoothness);

// Computes the spline of the given kind (0 linear, 1 and 2 cubic Hermite
// with estimated slopes, 3 natural, 4 parabolic ends, 5 not-a-knot) into C
// and makes the data the process's current spline. Kinds 6 and above (and
// negative ones) become 0, as does any kind with two points; with three
// points kind 5 becomes 4 and kind 2 becomes 1. Bad data only sets X[0] to
// -1 or -2 and leaves the current spline as it was.
void ComputeSpline(Tdatatype& data, int kind, bool extrapolate);

// The current spline's value at x. Without extrapolation x is held to the
// points' range; with it the end segments go on (kind 3: the end slopes).
// Without a valid current spline the result is x itself.
double EvaluateSpline(double x);

// The process's current spline (the last one computed).
const Tdatatype& CurrentSpline();
// Forgets the current spline: EvaluateSpline returns its argument again.
void ResetCurrentSpline();

} // namespace kvx::testdata
