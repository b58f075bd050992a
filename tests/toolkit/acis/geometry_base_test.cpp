/*
 * Tests the geometry base layer: 3x3 and 4x4 matrices, interval printing, B-spline basis functions
 * over a float knot sequence, and the default behaviour of the curve and surface base classes.
 * Most tests mix fixed table rows with seeded random cases, and each random case is checked
 * against something worked out independently: the rotation formula, a linear walk over the spans,
 * or central differences. Warnings and trace lines are checked through the fixture's `messages`
 * capture, and the trace lines appear only once a switch in `traceSwitches()` is turned on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <vector>

#include "acis_test_support.h"
#include "toolkit/acis/geometry/bspline_basis.h"
#include "toolkit/acis/geometry/curve.h"
#include "toolkit/acis/geometry/interval.h"
#include "toolkit/acis/geometry/matrix3x3.h"
#include "toolkit/acis/geometry/matrix4x4.h"
#include "toolkit/acis/geometry/surface.h"
#include "toolkit/acis/geometry/trace_switches.h"

namespace tracemill {
namespace {

using test::AcisKernelTest;
using test::expectPointNear;
using test::expectVectorNear;
using test::kPi;

// Adds nothing of its own; `messages` and the setup come from AcisKernelTest.
class GeometryBaseTest : public AcisKernelTest {};

TEST_F(GeometryBaseTest, RotationMatrixRows) {
    // The first three rows show that a zero axis, an axis shorter than 1e-6 and a zero angle all
    // give the identity. The axes of length 5 and 2 show that the axis is normalized. The quarter
    // turn shows the sense: x goes to y about +z.
    const struct {
        const char* name;
        aVector axis;
        double angle;
        aVector in, out;
    } rows[] = {
        {"zero axis", {0, 0, 0}, 1.0, {1, 2, 3}, {1, 2, 3}},
        {"axis shorter than 1e-6", {1e-7, 0, 0}, 2.0, {1, 2, 3}, {1, 2, 3}},
        {"angle 0", {1, 1, 1}, 0.0, {1, 2, 3}, {1, 2, 3}},
        {"quarter turn about z", {0, 0, 5}, kPi / 2, {1, 0, 0}, {0, 1, 0}},
        {"half turn about x", {2, 0, 0}, kPi, {0, 1, 1}, {0, -1, -1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        expectVectorNear(c_Matrix3x3::rotation(row.axis, row.angle) * row.in, row.out, 1e-15);
    }
    // Against the rotation formula v cos + (k x v) sin + k (k.v)(1 - cos).
    test::RandomGeometry random(1403);
    // Angles run past ±2π and each axis is scaled by 0.5 to 3, so rotation must normalize the axis
    // itself and must not assume a reduced angle.
    for (int i = 0; i < 200; ++i) {
        const aVector k = random.unitVector(), v = random.unitVector() * random.uniform(0.1, 10);
        const double angle = random.uniform(-7, 7);
        const aVector expected =
            std::cos(angle) * v + std::sin(angle) * k.cross(v) + (k.dot(v) * (1 - std::cos(angle))) * k;
        // The tolerance is looser than in the rows because lengths reach 10 and angles reach 7.
        expectVectorNear(c_Matrix3x3::rotation(k * random.uniform(0.5, 3), angle) * v, expected, 1e-13);
    }
}

TEST_F(GeometryBaseTest, Matrix3x3Operations) {
    const aVector a(1, 2, 3), b(4, -5, 6), v(0.5, -1, 2);
    const c_Matrix3x3 outer = c_Matrix3x3::outerProduct(a, b);
    for (int i = 0; i < 3; ++i) {
        // Outer product entries are exactly a_i times b_j, so the comparison is exact.
        for (int j = 0; j < 3; ++j) EXPECT_EQ(outer.at(i, j), a.component(i) * b.component(j));
    }
    expectVectorNear(c_Matrix3x3::crossMatrix(a) * v, a.cross(v), 0);
    // The constructor arguments are row-major: row 0 of m times v is 1*0.5 + 2*(-1) + 3*2 = 4.5.
    const c_Matrix3x3 m(1, 2, 3, 4, 5, 6, 7, 8, 9);
    expectVectorNear(m * v, aVector(0.5 - 2 + 6, 2 - 5 + 12, 3.5 - 8 + 18), 0);
    // m + 2m is 3m, so entry (1,2) is 3*6 = 18.
    const c_Matrix3x3 sum = m + m * 2.0;
    EXPECT_EQ(sum.at(1, 2), 18);
    // A default-constructed 3x3 matrix is the identity.
    EXPECT_EQ(c_Matrix3x3().at(1, 1), 1);
    EXPECT_EQ(c_Matrix3x3().at(0, 1), 0);
}

TEST_F(GeometryBaseTest, Matrix4x4Rows) {
    aPoint out;
    c_Matrix4x4().transformPoint({1, 2, 3}, out);
    EXPECT_EQ(out, aPoint(1, 2, 3));
    EXPECT_EQ(c_Matrix4x4::zero().at(3, 3), 0);

    // The bottom row is all zero, so the homogeneous w' is 0. The result is then the affine part
    // alone: (2*1+1, 2*2+1, 2*3+1).
    const c_Matrix4x4 flatBottom(2, 0, 0, 1, 0, 2, 0, 1, 0, 0, 2, 1, 0, 0, 0, 0);
    flatBottom.transformPoint({1, 2, 3}, out);
    EXPECT_EQ(out, aPoint(3, 5, 7));  // w' = 0: undivided

    // Here w' is 2 and the point is divided by it: (2,4,6)/2 gives (1,2,3).
    const c_Matrix4x4 projective(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2);
    projective.transformPoint({2, 4, 6}, out);
    EXPECT_EQ(out, aPoint(1, 2, 3));

    const c_Matrix4x4 moved(1, 0, 0, 10, 0, 1, 0, 20, 0, 0, 1, 30, 0, 0, 0, 1);
    aVector v;
    // transformVector ignores the translation column, while transformPoint adds it.
    moved.transformVector({1, 2, 3}, v);
    EXPECT_EQ(v, aVector(1, 2, 3));
    moved.transformPoint({1, 2, 3}, out);
    EXPECT_EQ(out, aPoint(11, 22, 33));

    test::RandomGeometry random(123);
    for (int i = 0; i < 100; ++i) {
        const c_Matrix3x3 r = c_Matrix3x3::rotation(random.unitVector(), random.uniform(-3, 3));
        const aPoint p = random.point(50);
        c_Matrix4x4 m;
        // rotationAboutPoint must leave p fixed and map any q to p + r(q - p).
        m.rotationAboutPoint(r, p);
        m.transformPoint(p, out);
        expectPointNear(out, p, 1e-12);
        const aPoint q = random.point(50);
        m.transformPoint(q, out);
        expectPointNear(out, p + r * (q - p), 1e-12);
        const aVector t(1, -2, 3);
        // The same matrix is reused: setRotationTranslation overwrites it with r*q + t and resets
        // the bottom row to (0,0,0,1).
        m.setRotationTranslation(r, t);
        m.transformPoint(q, out);
        expectPointNear(out, aPoint(r * aVector(q)) + t, 1e-12);
        EXPECT_EQ(m.at(3, 0), 0);
        EXPECT_EQ(m.at(3, 3), 1);
    }
}

TEST_F(GeometryBaseTest, IntervalPrinting) {
    const struct {
        bool lower, upper;
        double lowerValue, upperValue;
        // A bound that is not set prints as "I ", and a set bound prints as "F " followed by its
        // value. Each token ends in a space.
        const char* text;
    } rows[] = {
        {false, false, 0, 0, "I I "},
        {false, true, 0, 2, "I F 2 "},
        {true, false, -1.5, 0, "F -1.5 I "},
        {true, true, 0.25, 3, "F 0.25 F 3 "},
    };
    for (const auto& row : rows) {
        c_Interval interval;
        if (row.lower) interval.setLower(row.lowerValue);
        if (row.upper) interval.setUpper(row.upperValue);
        std::ostringstream text;
        interval.print(text);
        EXPECT_EQ(text.str(), row.text);
        // value starts at 99, and the rows expect 0 for a bound that is not set. So the getters
        // must write 0 in that case, not leave value untouched, and they return whether the bound
        // is set.
        double value = 99;
        EXPECT_EQ(interval.lower(value), row.lower);
        EXPECT_EQ(value, row.lowerValue);
        EXPECT_EQ(interval.upper(value), row.upper);
        EXPECT_EQ(value, row.upperValue);
    }
}

// The first argument is the knot count minus the order minus one, which is the index of the last
// control point. For example, 8 knots of order 3 give 4.
c_BSplineBasisFcns basis(int k, std::vector<float> knots) {
    return c_BSplineBasisFcns(int(knots.size()) - k - 1, k, knots.data());
}

TEST_F(GeometryBaseTest, FindSpanRows) {
    // findSpan returns the i with knot(i) <= u < knot(i+1) in the range knot(order-1) to
    // knot(last+1). At the range end it returns the last span of non-zero width. It allows a
    // tolerance of 1e-6 of the range width, which is 3e-6 here, so 1e-6 beyond an end is accepted
    // and 0.01 is not. Decreasing knots, a zero-width range and NaN give -1.
    const struct {
        const char* name;
        int order;
        std::vector<float> knots;
        double u;
        int span;
    } rows[] = {
        {"range start", 3, {0, 0, 0, 1, 2, 3, 3, 3}, 0.0, 2},
        {"inner knot", 3, {0, 0, 0, 1, 2, 3, 3, 3}, 1.0, 3},
        {"between knots", 3, {0, 0, 0, 1, 2, 3, 3, 3}, 2.5, 4},
        {"range end", 3, {0, 0, 0, 1, 2, 3, 3, 3}, 3.0, 4},
        {"within the tolerance past the end", 3, {0, 0, 0, 1, 2, 3, 3, 3}, 3.0 + 1e-6, 4},
        {"within the tolerance before the start", 3, {0, 0, 0, 1, 2, 3, 3, 3}, -1e-6, 2},
        {"below the range", 3, {0, 0, 0, 1, 2, 3, 3, 3}, -0.01, -1},
        {"above the range", 3, {0, 0, 0, 1, 2, 3, 3, 3}, 3.01, -1},
        {"end knot repeated beyond the order", 3, {0, 0, 0, 1, 1, 1, 1}, 1.0, 2},
        {"repeated inner knot", 3, {0, 0, 0, 1, 1, 2, 2, 2}, 1.0, 4},
        {"decreasing knots", 2, {0, 0, 2, 1, 3, 3}, 0.5, -1},
        {"all knots equal", 2, {1, 1, 1, 1}, 1.0, -1},
        {"not a number", 2, {0, 0, 1, 1}, std::nan(""), -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(basis(row.order, row.knots).findSpan(row.u), row.span);
    }
}

// The span of u as a walk along the spans finds it: the first span, from the order's, with u
// before its end (by the tolerance), taken when u is not before its start; else the last span
// of non-zero width when u is at the end of the range.
int spanByWalk(const c_BSplineBasisFcns& b, double u) {
    const int k = b.order(), n = b.lastIndex();
    // This is the same relative tolerance findSpan applies, so the two can agree at the borders.
    const double tol = (b.knot(n + 1) - b.knot(k - 1)) * 1e-6;
    for (int i = k - 1; i <= n; ++i) {
        // Skips spans that start at least tol after u. Knots within tol of u count as already
        // reached.
        if (b.knot(i) - u >= tol) continue;
        if (u < b.knot(i + 1) - tol) return i;
    }
    // After the forward walk, only u within tol of the range end is still accepted. The backward
    // walk then skips zero-width spans left by an end knot repeated beyond the order.
    if (std::fabs(u - b.knot(n + 1)) >= tol) return -1;
    for (int i = n; i >= k - 1; --i)
        if (b.knot(i) < b.knot(i + 1)) return i;
    return -1;
}

// Knot sequences of many spans, repeated knots and orders on both sides of what is worked out
// on the stack, at every knot, a tolerance on either side of it, half of one, and between: the
// span found agrees with the walk, and the basis at u sums to one (on the stack or the heap).
TEST_F(GeometryBaseTest, FindSpanAgreesWithAWalkAlongTheSpans) {
    uint32_t seed = 12345;
    // A 32-bit linear congruential generator. The top 24 bits divided by 2^24 give a double in [0,
    // 1).
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return double(seed >> 8) / double(1u << 24);
    };
    // The orders reach kStackOrder and go three past it, so both ways of holding the work values
    // are exercised.
    for (const int order : {1, 2, 3, 4, 6, c_BSplineBasisFcns::kStackOrder, c_BSplineBasisFcns::kStackOrder + 3}) {
        for (int trial = 0; trial < 20; ++trial) {
            std::vector<float> knots(size_t(order), 0.0f);
            const int inner = 1 + int(next() * 40);
            float at = 0.0f;
            for (int i = 0; i < inner; ++i) {
                // About 30% of the inner knots repeat the previous value, so multiplicities are
                // unbounded and can exceed the order.
                if (next() > 0.3) at += float(0.01 + next() * 3.0);
                knots.push_back(at);
            }
            // The end knots are a full unit past the last inner knot, so the last span always has
            // non-zero width.
            at += 1.0f;
            knots.insert(knots.end(), size_t(order), at);
            if (trial % 4 == 0) knots.push_back(at);  // the end repeated beyond the order
            const c_BSplineBasisFcns b = basis(order, knots);
            const double tol = (b.maxParam() - b.minParam()) * 1e-6;
            // Points a unit outside the range must give -1 from both searches.
            std::vector<double> us = {b.minParam() - 1.0, b.maxParam() + 1.0};
            for (const float knot : knots)
                for (const double d : {-2.0 * tol, -tol, -0.5 * tol, 0.0, 0.5 * tol, tol, 2.0 * tol, 0.3}) us.push_back(knot + d);
            for (int i = 0; i < 50; ++i) us.push_back(b.minParam() + next() * (b.maxParam() - b.minParam()));
            // Evaluate fills one value per function that is non-zero on the span, which is order
            // values, and returns the span.
            std::vector<double> values(static_cast<size_t>(order), 0.0);
            for (const double u : us) {
                const int span = b.findSpan(u);
                ASSERT_EQ(span, spanByWalk(b, u)) << "order " << order << ", trial " << trial << ", u " << u;
                if (span < 0) continue;
                ASSERT_EQ(b.Evaluate(u, values), span);
                double sum = 0.0;
                for (const double v : values) sum += v;
                EXPECT_NEAR(sum, 1.0, 1e-9) << "order " << order << ", u " << u;
            }
        }
    }
}

TEST_F(GeometryBaseTest, KnotSequenceQueries) {
    const c_BSplineBasisFcns b = basis(3, {0, 0, 0, 1, 1, 2, 3, 3, 3});
    EXPECT_EQ(b.order(), 3);
    EXPECT_EQ(b.numKnots(), 9);
    // A knot index outside 0 to numKnots-1 reads back as the sentinel -9999.
    EXPECT_EQ(b.knot(-1), -9999.0);
    EXPECT_EQ(b.knot(9), -9999.0);
    EXPECT_EQ(b.knot(4), 1.0);
    EXPECT_EQ(b.minParam(), 0.0);
    EXPECT_EQ(b.maxParam(), 3.0);
    EXPECT_TRUE(b.paramInRange(3.0));
    EXPECT_FALSE(b.paramInRange(3.0001));
    // A multiplicity lookup matches a knot within some tolerance (1.0005 still finds the double
    // knot 1). A value that is not a knot gives 0.
    EXPECT_EQ(b.knotMultiplicity(0.0), 3);
    EXPECT_EQ(b.knotMultiplicity(1.0005), 2);
    EXPECT_EQ(b.knotMultiplicity(1.5), 0);
    EXPECT_EQ(b.knotMultiplicity(3.0), 3);

    // insertKnot returns a new sequence with the knot placed in sorted order, one longer than
    // before. Inserting outside the range gives an empty sequence.
    const c_BSplineBasisFcns inserted = b.insertKnot(1.5);
    EXPECT_EQ(inserted.lastIndex(), b.lastIndex() + 1);
    const std::vector<float> expected = {0, 0, 0, 1, 1, 1.5, 2, 3, 3, 3};
    EXPECT_EQ(std::vector<float>(inserted.knots().begin(), inserted.knots().end()), expected);
    EXPECT_EQ(b.insertKnot(5.0).numKnots(), 0);

    // Built from no knots, the sequence reports order 0 rather than the 3 passed in, has a zero
    // range, and finds no span.
    const c_BSplineBasisFcns empty(0, 3, nullptr);
    EXPECT_EQ(empty.numKnots(), 0);
    EXPECT_EQ(empty.order(), 0);
    EXPECT_EQ(empty.minParam(), 0.0);
    EXPECT_EQ(empty.maxParam(), 0.0);
    EXPECT_EQ(empty.findSpan(0.0), -1);
}

TEST_F(GeometryBaseTest, EvaluateWithoutWorkArrayWarns) {
    const c_BSplineBasisFcns b = basis(2, {0, 0, 1, 1});
    // An empty work span makes Evaluate return -1 and log the warning.
    EXPECT_EQ(b.Evaluate(0.5, std::span<float>()), -1);
    EXPECT_EQ(messages.text(), "*** Warning: c_BSplineBasisFcns::Evaluate: N is NULL.\n");
}

// Random knot vectors: clamped ends, inner knots with multiplicities up to the degree.
std::vector<float> randomKnots(test::RandomGeometry& random, int order, int inner) {
    // The first order knots are 0, which clamps the start.
    std::vector<float> knots(size_t(order), 0.0f);
    float at = 0.0f;
    for (int i = 0; i < inner; ++i) {
        at += float(random.uniform(0.2, 1.5));
        // Multiplicity runs from 1 to order-1, or is exactly 1 for order 1. With spacing of at
        // least 0.2, every span between the clamped ends has positive width.
        const int multiplicity = random.integer(1, std::max(order - 1, 1));
        for (int m = 0; m < multiplicity; ++m) knots.push_back(at);
    }
    at += float(random.uniform(0.2, 1.5));
    for (int i = 0; i < order; ++i) knots.push_back(at);
    return knots;
}

TEST_F(GeometryBaseTest, BasisFunctionsSumToOneOnEverySpan) {
    test::RandomGeometry random(14);
    for (int trial = 0; trial < 60; ++trial) {
        const int order = random.integer(1, 5);
        // (One control point makes no sequence: at least two.)
        const c_BSplineBasisFcns b = basis(order, randomKnots(random, order, random.integer(order == 1 ? 1 : 0, 4)));
        std::vector<float> n(static_cast<size_t>(order));
        for (int i = order - 1; i <= b.lastIndex(); ++i) {
            // Zero-width spans are skipped because findSpan would never return them.
            if (b.knot(i) >= b.knot(i + 1)) continue;
            for (double f : {0.0, 0.13, 0.5, 0.87}) {
                // f = 0 puts u exactly on knot(i), and Evaluate must assign it to the span
                // starting there, not to the one before.
                const double u = b.knot(i) + f * (b.knot(i + 1) - b.knot(i));
                ASSERT_EQ(b.Evaluate(u, n), i) << "u " << u;
                double sum = 0;
                for (float value : n) {
                    EXPECT_GE(value, -1e-6f);
                    sum += value;
                }
                EXPECT_NEAR(sum, 1.0, 1e-6);
            }
        }
        // At maxParam the clamped end leaves only the last function non-zero. The values run from
        // index span-order+1, so that function sits at n[order-1].
        ASSERT_GE(b.Evaluate(b.maxParam(), n), 0);
        double sum = 0;
        for (float value : n) sum += value;
        EXPECT_NEAR(sum, 1.0, 1e-6);
        EXPECT_NEAR(n[size_t(order - 1)], 1.0, 1e-6);  // the last function alone at the end
    }
}

TEST_F(GeometryBaseTest, BasisDerivativesMatchCentralDifferences) {
    test::RandomGeometry random(1402);
    for (int trial = 0; trial < 60; ++trial) {
        const int order = random.integer(2, 5);
        const c_BSplineBasisFcns b = basis(order, randomKnots(random, order, random.integer(0, 3)));
        // d can exceed the degree, for example 3 derivatives of order 2. The higher rows must then
        // match differences of rows that are flat within the span.
        const int d = random.integer(1, 3);
        for (int sample = 0; sample < 10; ++sample) {
            const double u = random.uniform(b.minParam(), b.maxParam());
            const int span = b.findSpan(u);
            // Central differences need both neighbours inside the same span.
            const double h = 1e-4;
            if (b.findSpan(u - 2 * h) != span || b.findSpan(u + 2 * h) != span) continue;
            // Also requires the whole ±2h stencil to lie strictly inside the span's knots, where
            // the basis is a single polynomial.
            if (u - 2 * h < b.knot(span) || u + 2 * h > b.knot(span + 1)) continue;
            std::vector<double> rows, before, after;
            ASSERT_EQ(b.evaluateDerivatives(u, d, rows), span);
            // The rows are level-major: derivative level L of function j sits at L*order + j.
            ASSERT_EQ(rows.size(), size_t((d + 1) * order));
            b.evaluateDerivatives(u - h, d, before);
            b.evaluateDerivatives(u + h, d, after);
            for (int j = 0; j < order; ++j) {
                for (int level = 1; level <= d; ++level) {
                    const size_t below = size_t((level - 1) * order + j), at = size_t(level * order + j);
                    // Each level is checked against the central difference of the level below it
                    // at u ± h.
                    const double difference = (after[below] - before[below]) / (2 * h);
                    EXPECT_NEAR(rows[at], difference, 1e-4 * (1 + std::fabs(difference)))
                        << "order " << order << " derivative " << level << " function " << j;
                }
            }
            std::vector<float> n(static_cast<size_t>(order));
            b.Evaluate(u, n);
            // Level 0 must match Evaluate, with float tolerance.
            for (int j = 0; j < order; ++j) EXPECT_NEAR(rows[size_t(j)], n[size_t(j)], 1e-6);
        }
    }
}

// A curve of the base class's defaults: the unit segment of the x axis.
class SegmentCurve : public c_Curve {
public:
    void print(std::ostream& out) const override { out << "segment"; }
    // Only points with exactly zero y and z count as on the curve. clone and transform are left to
    // the base defaults.
    bool contains(const aPoint& p) const override { return p.y == 0 && p.z == 0; }
    double getParameterOf(const aPoint& p) const override { return p.x; }
    bool getPointAt(double t, aPoint& p) const override {
        p = {t, 0, 0};
        return true;
    }
    aVector tangentAt(const aPoint&) const override { return kXAxis; }
    const char* className() const override { return "SegmentCurve"; }
    // Parameters are valid only on [0, 1], and snapToCurve is expected to refuse a point whose x
    // is outside that.
    bool validParameter(double t) const override { return t >= 0 && t <= 1; }
};

class OtherCurve : public SegmentCurve {
public:
    // Differs from SegmentCurve only in its class name, and sameClass is expected to reject it.
    const char* className() const override { return "OtherCurve"; }
};

TEST_F(GeometryBaseTest, CurveDefaults) {
    SegmentCurve curve;
    // The default clone returns null and logs that it cannot clone; transform only logs.
    EXPECT_EQ(curve.clone(), nullptr);
    curve.transform(c_Matrix4x4());
    EXPECT_EQ(messages.text(), "Cannot clone instances of SegmentCurve\nCannot transform instances of SegmentCurve\n");
    EXPECT_FALSE(curve.isClosed());

    const struct {
        double t;
        bool inside;
    } rows[] = {{0.25, true}, {0.25 - 1e-12, false}, {0.75, true}, {0.75 + 1e-12, false}, {0.5, true}};
    for (const auto& row : rows) EXPECT_EQ(curve.paramInInterval(row.t, 0.25, 0.75, true), row.inside) << row.t;

    aPoint p(0.5, 3, 0);
    // A point at x = 0.5 is moved onto the curve. A point at x = 2 is refused and left unchanged.
    EXPECT_TRUE(curve.snapToCurve(p));
    EXPECT_EQ(p, aPoint(0.5, 0, 0));
    aPoint outside(2, 3, 0);
    EXPECT_FALSE(curve.snapToCurve(outside));
    EXPECT_EQ(outside, aPoint(2, 3, 0));

    EXPECT_TRUE(curve.sameClass(SegmentCurve()));
    EXPECT_FALSE(curve.sameClass(OtherCurve()));

    messages.clear();
    // makeOldStyleEntity gives no record and logs nothing until the curveBase trace switch is on.
    EXPECT_EQ(recordKind(curve.makeOldStyleEntity()), RecordKind::None);
    EXPECT_EQ(messages.text(), "");
    traceSwitches().curveBase = true;
    EXPECT_EQ(recordKind(curve.makeOldStyleEntity()), RecordKind::None);
    EXPECT_EQ(messages.text(), "c_Curve::makeOldStyleEntity making NULL entity (SegmentCurve).\n");
}

class BareSurface : public c_Surface {
public:
    void print(std::ostream& out) const override { out << "bare"; }
    // Only print and className are overridden, so every other query exercises the c_Surface
    // defaults.
    const char* className() const override { return "BareSurface"; }
};

TEST_F(GeometryBaseTest, SurfaceDefaults) {
    BareSurface surface;
    CurveArray curves;
    IntersectionList items;
    // The base curve queries add no curves and return a count of 0.
    EXPECT_EQ(surface.silhouetteCurves(kZAxis, curves), 0);
    EXPECT_EQ(surface.isoCurves(4, curves), 0);
    EXPECT_EQ(surface.curvesThrough(kOrigin, curves, 3), 0);
    EXPECT_TRUE(curves.empty());
    SegmentCurve line;
    EXPECT_EQ(surface.intersect(line, items), 0);
    // The default normal is the zero vector.
    EXPECT_EQ(surface.normalAt(kOrigin), kZeroVector);
    EXPECT_EQ(recordKind(surface.makeOldStyleEntity()), RecordKind::None);
    EXPECT_EQ(messages.text(), "");

    // With the surface switch on, only intersect, normalAt and makeOldStyleEntity log a line, in
    // call order.
    traceSwitches().surface = true;
    surface.intersect(line, items);
    surface.normalAt(kOrigin);
    surface.makeOldStyleEntity();
    EXPECT_EQ(messages.text(), "c_Surface::intersect called.\nc_Surface::normalAt returning a zero vector.\n"
                               "c_Surface::makeOldStyleEntity making NULL entity (BareSurface).\n");
}

} // namespace
} // namespace tracemill
