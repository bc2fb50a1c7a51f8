#pragma once

#include <span>

namespace kvx::testdata {

// Least-squares polynomial fit over values mapped to the interval -2 ... 2,
// with the coefficients held in 32-bit floats (fitted curves of graphs and
// the test normalizer). Units are those of the caller's data.

// Maps the first n values of v from lo ... hi onto -2 ... 2; nothing changes
// unless hi > lo. Values beyond the span are not touched.
void NormalizeRange(int n, std::span<double> v, double lo, double hi);
// The inverse: -2 ... 2 back onto lo ... hi, also only when hi > lo.
void DenormalizeRange(int n, std::span<double> v, double lo, double hi);

// The n evenly spaced positions from -2 to 2: value c is c times the step
// 4 / (n - 1) taken in 32-bit precision, minus 2; value n - 1 is exactly 2.
// Only positions inside v are written.
void FillUnitGrid(std::span<double> v, int n);

// Fits a polynomial of the given degree (at most 7) to the points
// (xData[i], y[i]), i < nData, with xData already normalized, and writes its
// values at the nOut normalized positions xOut into y, in the data's units.
// With yMax not above yMin, or fewer than two points, y becomes yMin.
// A position whose value overflows gets 3.4e38. The degree is lowered to
// what the points can determine (at most nData - 1, and below any degree
// whose orthogonal polynomial vanishes on the points).
void FitPolynomial(int nOut, int degree, int nData, std::span<const double> xOut, std::span<double> y,
                   std::span<const double> xData, double yMin, double yMax);

// One series of FitPolynomials: its values (in and out) and their extremes.
struct FitSeries {
    std::span<double> y;
    double yMin;
    double yMax;
};
// FitPolynomial of every series over the same points, each with exactly the
// result it would have alone; the work that depends on the points only is
// done once for all series of one size.
void FitPolynomials(int nOut, int degree, int nData, std::span<const double> xOut,
                    std::span<const FitSeries> series, std::span<const double> xData);

} // namespace kvx::testdata
