/*
 * These tests check the Matrix4 routines: inversion, products, translate, scale and rotate, the
 * frame built from a normal, and the vector, circle and angle helpers. Points are row vectors, so
 * a translation sits in row 3 and `transformed` computes p·M. The comparison helpers check element
 * by element within a tolerance. The tests also pin down when an output may alias an input, and
 * that a refused call leaves its output untouched.
 */
#include "toolkit/core/matrix4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <algorithm>
#include <random>

namespace tracemill {
namespace {

constexpr double kPi = std::numbers::pi;

// Each element's mismatch names its row and column, so a failing inverse shows which element went
// wrong.
void expectMatrixNear(const Matrix4& actual, const Matrix4& expected, double tolerance) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual.at(r, c), expected.at(r, c), tolerance) << "m[" << r << "][" << c << "]";
    }
}

void expectPointNear(const Point3& actual, const Point3& expected, double tolerance = 1e-12) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Passes p as both input and output, which relies on genPointTransform accepting an aliased output
// (checked in VectorHelpers).
Point4 transformed(Point4 p, const Matrix4& m) {
    genPointTransform(p, m, p);
    return p;
}

TEST(Matrix4, InverseTimesOriginalIsTheIdentityForRandomMatrices) {
    // A fixed seed keeps the 2000 trials reproducible, so a failing trial number always names the
    // same matrix.
    std::mt19937_64 rng(3104);
    std::uniform_real_distribution<double> element(-1.0, 1.0);
    for (int trial = 0; trial < 2000; ++trial) {
        // Random entries with a dominant element per row in a random column: well conditioned,
        // and the pivots mostly lie off the diagonal.
        Matrix4 m;
        for (double& v : m.m) v = element(rng);
        int columns[4] = {0, 1, 2, 3};
        std::shuffle(columns, columns + 4, rng);
        // Each row gets a ±4 boost in a distinct shuffled column, so its boosted element exceeds 3
        // in magnitude while the other three sum to less than 3: a row-permuted, strictly
        // diagonally dominant matrix, which is never singular.
        for (int r = 0; r < 4; ++r) m.at(r, columns[r]) += (trial % 2 ? 4.0 : -4.0);
        // Every third trial becomes affine: column 3 is forced to (0,0,0,1) and row 3 holds a
        // translation of up to ±3 per axis.
        if (trial % 3 == 0) {  // affine
            for (int r = 0; r < 3; ++r) m.at(r, 3) = 0.0;
            m.at(3, 3) = 1.0;
            for (int c = 0; c < 3; ++c) m.at(3, c) = element(rng) * 3.0;
        }
        Matrix4 inverse = m;
        ASSERT_EQ(genMatrixInverse(inverse), 1);
        Matrix4 product;
        genMatrixMultiply(m, inverse, product);
        expectMatrixNear(product, kIdentityMatrix4, 1e-12);
        genMatrixMultiply(inverse, m, product);
        expectMatrixNear(product, kIdentityMatrix4, 1e-12);
        // Stops at the first failing trial, naming it, rather than repeating up to 32 messages for
        // each of 2000 trials.
        if (HasFailure()) {
            ADD_FAILURE() << "trial " << trial;
            break;
        }
    }
}

TEST(Matrix4, InverseUndoesTheColumnExchanges) {
    // The largest element of rows 0 and 1 lies off the diagonal.
    Matrix4 m{{0, 2, 0, 0, 1, 0, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1}};
    ASSERT_EQ(genMatrixInverse(m), 1);
    // The linear part maps x to 2y, y to x and z to 4z, so its inverse is rows (0,1,0), (0.5,0,0),
    // (0,0,0.25); the translation row is -(5,6,7) times that, (-3,-5,-1.75).
    expectMatrixNear(m, Matrix4{{0, 1, 0, 0, 0.5, 0, 0, 0, 0, 0, 0.25, 0, -3, -5, -1.75, 1}}, 1e-15);
}

TEST(Matrix4, AnAffineMatrixFarFromTheOriginIsInverted) {
    // A view of a drawing whose coordinates are near 1e9, at some 240,000 device units a drawing
    // unit: the translation is 2.4e14 times the homogeneous 1, which says nothing of whether
    // the rows are dependent.
    for (const double offset : {1e3, 1e9, 1e12}) {
        SCOPED_TRACE(offset);
        const double scale = 238095.2;
        // The translation cancels the offset: x = offset+2 maps to 2·scale + 5e7, a moderate
        // device value, while the matrix element itself reaches about 2.4e17 at offset 1e12.
        Matrix4 m{{scale, 0, 0, 0, 0, -scale, 0, 0, 0, 0, scale, 0, -offset * scale + 5e7, offset * scale + 3.75e7, 0, 1}};
        Matrix4 inverse = m;
        ASSERT_EQ(genMatrixInverse(inverse), 1);
        const Point4 device = transformed({offset + 2.0, -offset + 1.0, 0.0, 1.0}, m);
        const Point4 back = transformed(device, inverse);
        // The tolerance grows with the offset: 1e-12 at offset 1e3, but 1e-3 at 1e12, where a
        // double's spacing near the coordinate is about 1e-4.
        EXPECT_NEAR(back.x, offset + 2.0, offset * 1e-15 + 1e-9);
        EXPECT_NEAR(back.y, -offset + 1.0, offset * 1e-15 + 1e-9);
    }
}

TEST(Matrix4, SingularMatricesAreRefusedAndLeftAlone) {
    struct Case {
        const char* name;
        Matrix4 m;
    } cases[] = {
        {"zero", Matrix4{}},
        {"dependent rows", Matrix4{{1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 0, 0, 0, 0, 1}}},
        {"flattening z", Matrix4{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 5, 6, 7, 1}}},
        {"nearly dependent rows", Matrix4{{1, 1, 0, 0, 1, 1 + 1e-15, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}},
        {"not a number", Matrix4{{NAN, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}},
    };
    // The nearly dependent case has a leading 2×2 determinant of about 1e-15, and refusal is still
    // expected, so a pivot need not be exactly zero to be rejected.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix4 m = c.m;
        EXPECT_EQ(genMatrixInverse(m), 0);
        for (int i = 0; i < 16; ++i) {
            // NaN never equals itself, so NaN elements are skipped; every other element must be
            // bit-for-bit unchanged after the refusal.
            if (!std::isnan(c.m.m[i])) {
                EXPECT_EQ(m.m[i], c.m.m[i]);
            }
        }
    }
}

TEST(Matrix4, ProductsApplyTheLeftMatrixFirstAndMayOverwriteAnArgument) {
    Matrix4 translate = kIdentityMatrix4;
    genMatrixTranslate({1, 0, 0}, translate);
    Matrix4 scale = kIdentityMatrix4;
    genMatrixScale(2, 2, 2, scale);
    Matrix4 product;
    genMatrixMultiply(translate, scale, product);
    // Translate then scale: (1,1,1) moves to (2,1,1), then doubles to (4,2,2).
    EXPECT_EQ(transformed({1, 1, 1, 1}, product), (Point4{4, 2, 2, 1})) << "translated, then scaled";
    // Passing the first operand as the output must still give the same product, so the routine
    // cannot write into the output before it has read all of both inputs.
    genMatrixMultiply(translate, scale, translate);
    EXPECT_EQ(translate, product);
}

// Each element of a product is 0 + a(r,0) b(0,c) + a(r,1) b(1,c) + a(r,2) b(2,c) + a(r,3) b(3,c),
// summed in that order to the last bit (pictures and files depend on it), so a sum of negative
// zeros is a positive zero.
TEST(Matrix4, EachElementOfAProductIsItsSumInOrder) {
    std::mt19937_64 random(20261216);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    // ldexp spreads magnitudes from 2^-30 to 2^30, so products differ widely in size and a
    // different summation order would show up in the low bits.
    auto element = [&] { return std::ldexp(mantissa(random), exponent(random)); };
    for (int trial = 0; trial < 200; ++trial) {
        Matrix4 a, b;
        for (double& v : a.m) v = element();
        for (double& v : b.m) v = element();
        if (trial == 0) {
            for (double& v : a.m) v = -0.0;
        }
        Matrix4 product;
        genMatrixMultiply(a, b, product);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                double sum = 0.0;
                for (int k = 0; k < 4; ++k) sum += a.at(r, k) * b.at(k, c);
                // memcmp compares the raw bits, so a -0.0 against a +0.0, or a one-bit difference,
                // fails where == would pass.
                EXPECT_EQ(std::memcmp(&sum, &product.m[size_t(4 * r + c)], sizeof sum), 0)
                    << trial << ": " << r << "," << c << " " << sum << " against " << product.at(r, c);
            }
        }
        if (trial == 0) {
            // With every a element -0.0, each term is ±0, and 0.0 plus any zero is +0.0, so no
            // element of the product may carry a sign bit.
            for (double v : product.m) EXPECT_FALSE(std::signbit(v));
        }
    }
}

TEST(Matrix4, TranslateAndScaleFollowThePart) {
    Matrix4 m = kIdentityMatrix4;
    genMatrixTranslate({1, 2, 3}, m);
    EXPECT_EQ(m.at(3, 0), 1);
    EXPECT_EQ(m.at(3, 1), 2);
    EXPECT_EQ(m.at(3, 2), 3);
    EXPECT_EQ(m.at(3, 3), 1);

    Matrix4 shifted = kIdentityMatrix4;
    shifted.at(3, 0) = 5;
    // Scaling applies before the existing translation: (1,0,0) doubles to 2, then moves by 5 to 7,
    // and at(3,0) stays 5.
    genMatrixScale(2, 2, 2, shifted);
    EXPECT_EQ(shifted.at(3, 0), 5) << "scaled about the matrix's own origin";
    EXPECT_EQ(transformed({1, 0, 0, 1}, shifted), (Point4{7, 0, 0, 1}));

    // Translating before a scale moves points by d before the scale applies.
    Matrix4 scaled = kIdentityMatrix4;
    genMatrixScale(3, 3, 3, scaled);
    // genMatrixTranslate puts its move before the existing scale: the origin moves to (1,0,0),
    // then scales by 3 to (3,0,0).
    genMatrixTranslate({1, 0, 0}, scaled);
    EXPECT_EQ(transformed({0, 0, 0, 1}, scaled), (Point4{3, 0, 0, 1}));
    // genMatrixPostTranslate applies after everything already in the matrix, so it adds (0,10,0)
    // unscaled.
    genMatrixPostTranslate(0, 10, 0, scaled);
    EXPECT_EQ(transformed({0, 0, 0, 1}, scaled), (Point4{3, 10, 0, 1}));
    // With w = 0, row 3 contributes nothing, so a direction is scaled but not translated.
    EXPECT_EQ(transformed({0, 0, 1, 0}, scaled), (Point4{0, 0, 3, 0})) << "directions are not moved";
}

TEST(Matrix4, RotationsTurnCounterClockwise) {
    Matrix4 m = kIdentityMatrix4;
    genMatrixRotateZ(kPi / 2, m);
    Point4 p = transformed({1, 0, 0, 1}, m);
    EXPECT_NEAR(p.x, 0, 1e-15);
    EXPECT_NEAR(p.y, 1, 1e-15);

    struct Case {
        int axis;
        Point4 in, out;
    } cases[] = {
        {0, {0, 1, 0, 1}, {0, 0, 1, 1}},
        {1, {0, 0, 1, 1}, {1, 0, 0, 1}},
        {2, {1, 0, 0, 1}, {0, 1, 0, 1}},
        {0, {5, 0, 0, 1}, {5, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis);
        Matrix4 r = kIdentityMatrix4;
        // With these arguments each case is a quarter turn about the numbered axis: 0 carries y to
        // z, 1 carries z to x, 2 carries x to y; a point on the axis stays put.
        genMatrixRotateAxis(1.0, 0.0, c.axis, r);
        EXPECT_EQ(transformed(c.in, r), c.out);
    }
    // M = M R: the rotation applies after M.
    Matrix4 moved = kIdentityMatrix4;
    genMatrixTranslate({1, 0, 0}, moved);
    genMatrixRotateAxis(1.0, 0.0, 2, moved);
    // The origin is first moved to (1,0,0), then the appended quarter turn about z carries it to
    // (0,1,0).
    EXPECT_EQ(transformed({0, 0, 0, 1}, moved), (Point4{0, 1, 0, 1}));
}

TEST(Matrix4, ArbitraryAxisFrames) {
    // s normalises (1, 0, -0.01), the x axis expected for the normal (0.01, 0, 1).
    const double s = 1 / std::sqrt(1 + 0.01 * 0.01);
    struct Case {
        const char* name;
        Point3 normal, xAxis, yAxis;
    } cases[] = {
        {"z", {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {"minus z", {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
        {"x", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"near z uses the world y axis", {0.01, 0, 1}, {s, 0, -0.01 * s}, {0, 1, 0}},
        {"at the limit uses the world z axis", {1.0 / 64, 0, 1}, {0, 1, 0}, {-1, 0, 1.0 / 64}},
    };
    // The two near-z cases bracket a threshold: with an x component of 0.01 the x axis stays in
    // the xz plane, but at exactly 1/64 it becomes (0,1,0).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix4 m;
        genOcsMatrix(c.normal, m);
        Point3 x{m.at(0, 0), m.at(0, 1), m.at(0, 2)}, y{m.at(1, 0), m.at(1, 1), m.at(1, 2)};
        expectPointNear(x, c.xAxis);
        Point3 expectedY = c.yAxis;
        // The expected y axes are listed unnormalised, as (-1,0,1/64) is, so they are scaled to
        // unit length here.
        double length = std::sqrt(expectedY.x * expectedY.x + expectedY.y * expectedY.y + expectedY.z * expectedY.z);
        expectPointNear(y, {expectedY.x / length, expectedY.y / length, expectedY.z / length});
        // Row 2 must equal the given normal exactly, so genOcsMatrix stores the normal without
        // normalising it.
        EXPECT_EQ((Point3{m.at(2, 0), m.at(2, 1), m.at(2, 2)}), c.normal);
        EXPECT_EQ(m.at(0, 3), 0);
        EXPECT_EQ(m.at(3, 3), 1);
    }

    Matrix4 flipped;
    genOcsMatrix({0, 0, -1}, flipped);
    Point3 p{1, 2, 3};
    genEntityMatrixPoint(flipped, p);
    // For the normal -z the x axis is (-1,0,0), so x and z change sign: (1,2,3) becomes (-1,2,-3).
    expectPointNear(p, {-1, 2, -3});
}

TEST(Matrix4, RotationAboutAnAxisThroughAPoint) {
    struct Case {
        const char* name;
        Point3 p, q, axis;
        double angle;
        Point3 expected;
    } cases[] = {
        {"quarter turn about z", {1, 0, 0}, {0, 0, 0}, {0, 0, 1}, kPi / 2, {0, 1, 0}},
        {"half turn about a shifted axis of length 2", {2, 1, 5}, {1, 1, 0}, {0, 0, 2}, kPi, {0, 1, 5}},
        {"third turn about the diagonal permutes the axes", {1, 0, 0}, {0, 0, 0}, {1, 1, 1}, 2 * kPi / 3, {0, 1, 0}},
        {"quarter turn about x", {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, kPi / 2, {0, 0, 1}},
        {"a zero axis leaves the point", {3, 4, 5}, {0, 0, 0}, {0, 0, 0}, 1.0, {3, 4, 5}},
    };
    // The shifted case rotates about the line through q: (2,1,5) is (1,0,5) from q, a half turn
    // gives (-1,0,5), and adding q back gives (0,1,5); the axis length 2 does not scale the
    // result.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Point3 p = c.p;
        genRotateAboutAxis(p, c.q, c.axis, c.angle);
        expectPointNear(p, c.expected);
    }
}

TEST(Matrix4, VectorHelpers) {
    Point4 out;
    genCrossProduct({2, 0, 0}, {0, 3, 0}, out);
    // The cross product fills only x, y and z; w comes back as 1.
    EXPECT_EQ(out, (Point4{0, 0, 6, 1}));
    genPlaneNormal({2, 0, 0}, {0, 0, 0}, {0, 5, 0}, out);
    EXPECT_EQ(out, (Point4{0, 0, 1, 1}));
    // Three collinear points span no plane, so the normal stays zero rather than dividing by a
    // zero length.
    genPlaneNormal({1, 1, 1}, {1, 1, 1}, {2, 2, 2}, out);
    EXPECT_EQ(out, (Point4{0, 0, 0, 1})) << "no plane: left at zero, no NaN";
    // A 3-4-5 triangle in the xy plane gives exactly 5.
    EXPECT_EQ(genDistance3({1, 2, 3}, {4, 6, 3}), 5.0);

    Point4 p{1, 2, 3, 1};
    Matrix4 m = kIdentityMatrix4;
    m.at(3, 0) = 10;
    genPointTransform(p, m, p);
    EXPECT_EQ(p, (Point4{11, 2, 3, 1})) << "the output may be the input";
}

TEST(Matrix4, CircleCentreThroughThreePoints) {
    Point3 centre;
    ASSERT_EQ(genCircleCentre3({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, centre), 1);
    expectPointNear(centre, {0, 0, 0});
    // The three points lie 2 from (1,2,7), in the plane z = 7.
    ASSERT_EQ(genCircleCentre3({3, 2, 7}, {1, 4, 7}, {-1, 2, 7}, centre), 1);
    expectPointNear(centre, {1, 2, 7});

    // A circle of radius 2 about (1, 2, 3) in the plane across (1, 1, 1).
    const Point3 c{1, 2, 3};
    // u and v are unit vectors, perpendicular to each other and to (1,1,1), so `on` traces the
    // circle of radius 2 in that plane.
    const Point3 u{1 / std::sqrt(2.0), -1 / std::sqrt(2.0), 0}, v{1 / std::sqrt(6.0), 1 / std::sqrt(6.0), -2 / std::sqrt(6.0)};
    auto on = [&](double angle) {
        return Point3{c.x + 2 * (std::cos(angle) * u.x + std::sin(angle) * v.x),
                      c.y + 2 * (std::cos(angle) * u.y + std::sin(angle) * v.y),
                      c.z + 2 * (std::cos(angle) * u.z + std::sin(angle) * v.z)};
    };
    ASSERT_EQ(genCircleCentre3(on(0.1), on(2.0), on(4.0), centre), 1);
    expectPointNear(centre, c);

    Point3 kept{9, 9, 9};
    EXPECT_EQ(genCircleCentre3({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, kept), 0) << "collinear";
    EXPECT_EQ(genCircleCentre3({1, 1, 1}, {1, 1, 1}, {1, 1, 1}, kept), 0) << "one point";
    // Both refusals return 0 and leave `kept` untouched.
    EXPECT_EQ(kept, (Point3{9, 9, 9}));
}

TEST(Matrix4, LineAnglesAndVertexAngles) {
    struct LineCase {
        const char* name;
        Point2 a, b;
        double angle;
    } lines[] = {
        {"up", {1, 1}, {1, 5}, kPi / 2},
        {"down", {1, 1}, {1, -5}, -kPi / 2},
        {"same point", {1, 1}, {1, 1}, kPi / 2},
        {"right", {0, 0}, {2, 0}, 0},
        {"left and up", {0, 0}, {-1, 1}, 3 * kPi / 4},
        {"left and down", {0, 0}, {-1, -1}, 5 * kPi / 4},
    };
    // The expected angles run from -pi/2 (down) to 5pi/4 (left and down), and a zero-length line
    // gives pi/2.
    for (const LineCase& c : lines) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(genLineAngle(c.a, c.b), c.angle, 1e-15);
    }
    struct VertexCase {
        const char* name;
        Point2 a, v, b;
        double angle;
    } vertices[] = {
        {"straight on", {-1, 0}, {0, 0}, {1, 0}, kPi},
        {"right angle", {1, 0}, {0, 0}, {0, 1}, kPi / 2},
        {"back along", {1, 0}, {0, 0}, {2, 0}, 0},
        {"across the wrap", {1, -1}, {0, 0}, {-1, -1}, kPi / 2},
        {"vertical leg", {0, -3}, {0, 0}, {1, 0}, kPi / 2},
    };
    // Vertex angles lie in [0, pi]: legs at -pi/4 and 5pi/4 differ by 3pi/2, but the smaller
    // angle, pi/2, is expected.
    for (const VertexCase& c : vertices) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(genAngleAtVertex(c.a, c.v, c.b), c.angle, 1e-15);
    }
}

} // namespace
} // namespace tracemill
