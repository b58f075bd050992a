/*
 * Holds a single-precision knot vector of n + k + 1 values and evaluates the B-spline basis over
 * it. findSpan locates the knot span by binary search and gates every evaluation: it refuses
 * parameters outside [knot k-1, knot n+1] and any sequence whose knots were not finite and
 * ascending when last set. Evaluate runs the triangular recurrence for the k non-zero functions in
 * float or double through one template. evaluateDerivatives keeps the same triangle together with
 * the knot differences to form derivatives up to order d. insertKnot returns a new sequence and
 * leaves this one unchanged.
 */
#include "toolkit/acis/geometry/bspline_basis.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "toolkit/acis/kernel_diagnostics.h"

namespace tracemill {

c_BSplineBasisFcns::c_BSplineBasisFcns(int n, int k, const float* knots) {
    // A non-positive n or k leaves the default empty object (no knots, not ascending), so findSpan
    // returns -1 for every u on it.
    if (n <= 0 || k <= 0) return;
    mLastIndex = n;
    mOrder = k;
    // For example, n = 3 and k = 4 give 8 knots, indices 0 .. 7.
    mKnots.assign(size_t(n) + size_t(k) + 1, 0.0f);
    // Exactly numKnots floats are read from the pointer, so the caller must supply at least n + k
    // + 1 of them. A zeroed sequence is sorted, so it is marked ascending directly.
    if (knots) setKnots(std::span<const float>(knots, mKnots.size()));
    else mAscending = true;
}

void c_BSplineBasisFcns::clear() {
    mLastIndex = 0;
    mOrder = 0;
    mKnots.clear();
    mAscending = false;
}

void c_BSplineBasisFcns::setKnots(std::span<const float> values) {
    // A shorter span replaces only the leading knots and keeps the rest; a longer one is cut to
    // the sequence length.
    std::copy_n(values.begin(), std::min(values.size(), mKnots.size()), mKnots.begin());
    // The flag is recomputed over the whole sequence, kept knots included. Equal neighbours pass
    // is_sorted, so repeated knots are allowed. Any NaN or infinity fails the first test, and a
    // false flag makes findSpan reject every u.
    mAscending = std::all_of(mKnots.begin(), mKnots.end(), [](float v) { return std::isfinite(v); }) &&
                 std::is_sorted(mKnots.begin(), mKnots.end());
}

double c_BSplineBasisFcns::knot(int i) const {
    if (i < 0 || i >= numKnots()) return -9999.0;
    return mKnots[size_t(i)];
}

// With n = 3 and k = 4 the range runs from knot 3 to knot 4; with knots 0,0,0,0,1,1,1,1 that is
// [0, 1].
double c_BSplineBasisFcns::minParam() const { return mKnots.empty() ? 0.0 : knot(mOrder - 1); }

double c_BSplineBasisFcns::maxParam() const { return mKnots.empty() ? 0.0 : knot(mLastIndex + 1); }

// Relies on ascending knots: the loop stops at the first knot 0.001 or more above u. For knots
// 0,0,0,0.5,1 and u = 0.0005 it counts 3 and stops at 0.5.
int c_BSplineBasisFcns::knotMultiplicity(double u) const {
    int count = 0;
    for (float value : mKnots) {
        if (value - u >= 0.001) break;
        if (std::fabs(value - u) < 0.001) ++count;
    }
    return count;
}

c_BSplineBasisFcns c_BSplineBasisFcns::insertKnot(double u) const {
    // A span of -1 (u outside the range, or knots not ascending) yields an empty sequence.
    const int span = findSpan(u);
    if (span < 0) return {};
    std::vector<float> values(mKnots.begin(), mKnots.end());
    // The value goes between knot span and knot span+1, which keeps the order. For knots 0,0,1,1
    // and u = 0.5 the span is 1, giving 0,0,0.5,1,1.
    values.insert(values.begin() + span + 1, float(u));
    // (n + 1) + k + 1 equals the old size plus one, so the constructor reads exactly the values
    // built here and re-checks that they ascend.
    return c_BSplineBasisFcns(mLastIndex + 1, mOrder, values.data());
}

int c_BSplineBasisFcns::findSpan(double u) const {
    if (mKnots.empty() || !mAscending || !std::isfinite(u)) return -1;
    // The tolerance scales with the width of the range: a range of [0, 10] gives 1e-5.
    const double tol = (knot(mLastIndex + 1) - knot(mOrder - 1)) * 1e-6;
    // The first span whose end lies beyond u; the knots ascend, so both tests below only turn
    // from false to true along the spans, and the first span that ends beyond u is the only one
    // that can hold it.
    int low = mOrder - 1, high = mLastIndex + 1;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        // A u within tol below knot middle+1 counts as past it, so it snaps into the next span.
        // For knots 0,0,0.5,1,1 and u = 0.25, high falls from 3 to 1 and span 1 results.
        if (u < knot(middle + 1) - tol) high = middle;
        else low = middle + 1;
    }
    // low is a real span only up to index n, and u must not lie tol or more below its start; this
    // rejects u below minParam.
    if (low <= mLastIndex && knot(low) - u < tol) return low;
    // Only a u within tol of the end of the range reaches the scan below; anything else is outside
    // the range.
    if (std::fabs(u - knot(mLastIndex + 1)) >= tol) return -1;
    // The end of the range: the last span of non-zero width (knots repeated beyond the order
    // leave empty spans at the end).
    for (int i = mLastIndex; i >= mOrder - 1; --i) {
        if (knot(i) < knot(i + 1)) return i;
    }
    return -1;
}

template <typename Real> int c_BSplineBasisFcns::evaluateBasis(double u, std::span<Real> N) const {
    // A span shorter than k is refused with the same warning as a null one.
    if (N.data() == nullptr || N.size() < size_t(mOrder)) {
        kernelDiagnostics() << "*** Warning: c_BSplineBasisFcns::Evaluate: N is NULL.\n";
        return -1;
    }
    const int s = findSpan(u);
    if (s < 0) return s;
    const int k = mOrder;
    // Only indices 1 .. k-1 of left and right are used; left[j] and right[j] are the distances
    // from u to the knots j below and j above.
    BasisWorkArray<Real, kStackOrder> left{size_t(k)}, right{size_t(k)};
    N[0] = Real(1);
    for (int j = 1; j < k; ++j) {
        left[size_t(j)] = Real(u - knot(s + 1 - j));
        right[size_t(j)] = Real(knot(s + j) - u);
        Real saved = Real(0);
        for (int r = 0; r < j; ++r) {
            // Each pass of j raises the degree by one and splits each N[r] between r and r+1 in
            // proportion to the distances to the knots. For k = 2, knots 0,0,0.5,1,1 and u = 0.25:
            // left = right = 0.25 and temp = 2, giving N = 0.5, 0.5.
            const Real temp = N[size_t(r)] / (right[size_t(r + 1)] + left[size_t(j - r)]);
            N[size_t(r)] = saved + right[size_t(r + 1)] * temp;
            saved = left[size_t(j - r)] * temp;
        }
        N[size_t(j)] = saved;
    }
    return s;
}

// The float form computes the knot differences and the recurrence in float as well.
int c_BSplineBasisFcns::Evaluate(double u, std::span<float> N) const { return evaluateBasis(u, N); }

int c_BSplineBasisFcns::Evaluate(double u, std::span<double> N) const { return evaluateBasis(u, N); }

int c_BSplineBasisFcns::evaluateDerivatives(double u, int d, std::vector<double>& rows) const {
    if (d < 0) return -1;
    const int s = findSpan(u);
    if (s < 0) return s;
    const int k = mOrder, p = k - 1;
    const size_t width = size_t(k);
    // Zero-filling matters: rows for orders above the degree p are never written and stay zero,
    // since those derivatives vanish.
    rows.assign(size_t(d + 1) * width, 0.0);
    // ndu holds the basis functions (upper triangle) and the knot differences (lower).
    BasisWorkArray<double, kStackOrder * kStackOrder> ndu{width * width};
    BasisWorkArray<double, kStackOrder> left{width}, right{width};
    BasisWorkArray<double, 2 * kStackOrder> a{2 * width};
    // Row-major access into the k-by-k triangle.
    auto at = [&](int i, int j) -> double& { return ndu[size_t(i) * width + size_t(j)]; };
    at(0, 0) = 1.0;
    for (int j = 1; j <= p; ++j) {
        left[size_t(j)] = u - knot(s + 1 - j);
        right[size_t(j)] = knot(s + j) - u;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            // Below the diagonal the sum of the two distances is stored; the derivative pass
            // reuses it as a denominator.
            at(j, r) = right[size_t(r + 1)] + left[size_t(j - r)];
            const double temp = at(r, j - 1) / at(j, r);
            at(r, j) = saved + right[size_t(r + 1)] * temp;
            saved = left[size_t(j - r)] * temp;
        }
        at(j, j) = saved;
    }
    // Column p of the triangle holds the degree-p functions, which become row 0.
    for (int j = 0; j <= p; ++j) rows[size_t(j)] = at(j, p);
    const int top = std::min(d, p);
    auto coefficient = [&](int row, int j) -> double& { return a[size_t(row) * width + size_t(j)]; };
    // For each function r, the coefficient rows alternate between s1 and s2 (swapped at the end of
    // each order), so each order reads only the row from the previous one.
    for (int r = 0; r <= p; ++r) {
        int s1 = 0, s2 = 1;
        coefficient(0, 0) = 1.0;
        for (int order = 1; order <= top; ++order) {
            double value = 0.0;
            const int rk = r - order, pk = p - order;
            if (r >= order) {
                coefficient(s2, 0) = coefficient(s1, 0) / at(pk + 1, rk);
                value = coefficient(s2, 0) * at(rk, pk);
            }
            // j1 and j2 clip the sum to the entries of the triangle that exist for this r and
            // order.
            const int j1 = rk >= -1 ? 1 : -rk;
            const int j2 = (r - 1 <= pk) ? order - 1 : p - r;
            for (int j = j1; j <= j2; ++j) {
                coefficient(s2, j) = (coefficient(s1, j) - coefficient(s1, j - 1)) / at(pk + 1, rk + j);
                value += coefficient(s2, j) * at(rk + j, pk);
            }
            if (r <= pk) {
                coefficient(s2, order) = -coefficient(s1, order - 1) / at(pk + 1, r);
                value += coefficient(s2, order) * at(r, pk);
            }
            rows[size_t(order) * width + size_t(r)] = value;
            std::swap(s1, s2);
        }
    }
    // Row `order` is scaled by p! / (p - order)!; for p = 3 the factors are 3, 6 and 6.
    double factor = p;
    for (int order = 1; order <= top; ++order) {
        for (int j = 0; j <= p; ++j) rows[size_t(order) * width + size_t(j)] *= factor;
        factor *= (p - order);
    }
    return s;
}

} // namespace tracemill
