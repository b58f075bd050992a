// Curves as chords: chord counts, arcs with their linetype fitted, ellipses, and the curves,
// fills and polylines the vectoriser draws with them.
#include "toolkit/display/arc_drawer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "toolkit/core/arc_segments.h"
#include "toolkit/display/hatch/pattern_lines.h"
#include "toolkit/display/clip/clipped_line.h"
#include "toolkit/display/cos_sin_cache.h"
#include "toolkit/display/linetype_drawer.h"

namespace tracemill {
namespace {

using Lines = std::vector<std::string>;
constexpr double kPi = std::numbers::pi;

class ArcTest : public test::DisplayTest {
protected:
    size_t lineTos() const { return recorder.linesOf("lineTo").size(); }
};

TEST_F(ArcTest, ChordCountsByResolutionAndRadius) {
    dbSetChordTolerance(0.0);  // the resolution's counts alone
    begin();
    DisplayContext& c = context();
    c.viewScale = 1.0;
    EXPECT_EQ(dbArcSegmentCount(10, kPi, 0), 20) << "a half circle at resolution 10";
    const struct {
        double radius;
        int32_t chords;
    } cases[] = {{1.0, 4}, {4.0, 12}, {1000.0, 64}, {0.0, 4}, {-5.0, 4}, {std::nan(""), 4}, {1e300, 64}};
    for (const auto& k : cases) EXPECT_EQ(genCircleSegmentCount(c, k.radius), k.chords) << k.radius;
    gOutputHookTable->circleChordLimit = 30;
    EXPECT_EQ(genCircleSegmentCount(c, 1000.0), 30);
    EXPECT_EQ(genCircleSegmentCount(c, 16.0), 24) << "25.1 rounded down to a multiple of 4";
    dbSetCurveResolution(0);
    gOutputHookTable->circleChordLimit = 0;
    c.entity.flags = 0;
    EXPECT_EQ(genArcChords(c, kPi, 4.0), 6) << "half of the circle's 12";
    c.entity.flags = kEntityAltCurveResolution;
    EXPECT_EQ(genArcChords(c, kPi, 4.0), 20) << "the alternate resolution, 10";
}

// The fewest chords that keep an arc within the tolerance: each count is enough, and one
// fewer would not be.
TEST(ToleranceChordCount, IsTheFewestWithinTheTolerance) {
    constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
    const struct {
        double sweep, radius, tolerance;
        int32_t chords;
    } cases[] = {
        {2 * kPi, 20.0, 0.5, 15},   {kPi / 2, 1000.0, 0.5, 25}, {-kPi / 2, 1000.0, 0.5, 25},
        {2 * kPi, -20.0, 0.5, 15},  {2 * kPi, 0.5, 0.5, 2},     {0.1, 3.0, 0.5, 2},
        {2 * kPi, 1e9, 0.5, 99346}, {2 * kPi, 20.0, 0.0, kMost}, {2 * kPi, std::nan(""), 0.5, kMost},
        {std::nan(""), 20.0, 0.5, kMost}, {2 * kPi, 1e300, 0.5, kMost}, {2 * kPi, 2.0, 5.0, 2},
    };
    for (const auto& k : cases) {
        const int32_t n = dbToleranceChordCount(k.sweep, k.radius, k.tolerance);
        EXPECT_EQ(n, k.chords) << k.sweep << " " << k.radius << " " << k.tolerance;
        if (n <= 2 || n == kMost) continue;
        const double r = std::fabs(k.radius), a = std::fabs(k.sweep);
        EXPECT_LE(r * (1 - std::cos(a / n / 2)), k.tolerance) << k.radius;
        EXPECT_GT(r * (1 - std::cos(a / (n - 1) / 2)), k.tolerance) << k.radius;
    }
}

TEST(PlaneDeviceStretch, IsTheLargestStretchOfThePlane) {
    Matrix4 m = kIdentityMatrix4;
    EXPECT_DOUBLE_EQ(genPlaneDeviceStretch(m), 1.0);
    m.at(0, 0) = 2.0;
    m.at(1, 1) = -3.0;
    m.at(2, 2) = 50.0;  // depth does not reach the device's x and y
    EXPECT_DOUBLE_EQ(genPlaneDeviceStretch(m), 3.0);
    // Turned by 30 degrees and scaled by 2, moved anywhere.
    const double c = 2 * std::cos(kPi / 6), s = 2 * std::sin(kPi / 6);
    m = kIdentityMatrix4;
    m.at(0, 0) = c, m.at(0, 1) = s, m.at(1, 0) = -s, m.at(1, 1) = c, m.at(3, 0) = 400.0;
    EXPECT_NEAR(genPlaneDeviceStretch(m), 2.0, 1e-12);
    m.at(3, 3) = 4.0;  // homogeneous: a quarter of it
    EXPECT_NEAR(genPlaneDeviceStretch(m), 0.5, 1e-12);
    m.at(2, 3) = 0.1;  // a perspective view has no single stretch
    EXPECT_EQ(genPlaneDeviceStretch(m), 0.0);
    m = kIdentityMatrix4;
    m.at(0, 0) = std::nan("");
    EXPECT_EQ(genPlaneDeviceStretch(m), 0.0);
}

// Curves get no more chords than the device shows: a circle 20 units across the device takes
// every second of the resolution's 40 chord ends (15 would do), each chord within half a unit
// of the curve; a large circle keeps the resolution's count; a tolerance of 0 gives every
// curve the resolution's count.
TEST_F(ArcTest, CurvesTakeNoMoreChordsThanTheDeviceShows) {
    dbSetCurveResolution(10);
    const struct {
        const char* what;
        int kind;
        double radius;
        double tolerance;
        size_t chords;
    } cases[] = {
        {"small circle", kEntityCircle, 20.0, 0.5, 20},   {"large circle", kEntityCircle, 200.0, 0.5, 40},
        {"no tolerance", kEntityCircle, 20.0, 0.0, 40},   {"coarser tolerance", kEntityCircle, 20.0, 2.0, 8},
        {"small ellipse", kEntityEllipse, 20.0, 0.5, 20}, {"large ellipse", kEntityEllipse, 200.0, 0.5, 40},
        {"dot of a circle", kEntityCircle, 0.4, 0.5, 2},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        clearModelSpace();
        dbSetChordTolerance(k.tolerance);
        EntityRecord curve = entity(uint16_t(k.kind));
        if (k.kind == kEntityCircle) curve.bodyAs<CircleBody>() = {{250, 250, 0}, k.radius};
        else curve.bodyAs<EllipseBody>() = {{250, 250, 0}, {k.radius, 0, 0}, 0.5, 0, 2 * kPi};
        add(curve);
        ViewBlock view = squareView();  // the world one to one on a device of 500 x 500
        view.target = {250.0, 250.0, 0.0, 1.0};
        view.width = view.height = 500.0;
        begin(nullptr, {0, 0, 500, 500}, view);
        drawStrokes();
        EXPECT_EQ(lineTos(), k.chords);
        if (k.kind == kEntityCircle) {
            EXPECT_EQ(strokes().back(), "lineTo " + std::to_string(250 + int(k.radius + 0.5)) + " 250")
                << "the circle closes";
        }
    }
    dbSetChordTolerance(kDefaultChordTolerance);
}

// A drawn chord spans a whole number of the resolution's chords, the last one the rest: 40
// chords at a stride of 3 are 13 of 3 and one of 1.
TEST_F(ArcTest, AChordStrideSpansAsManyChordsAsTheToleranceAllows) {
    const struct {
        int32_t chords;
        double deviceRadius, tolerance;
        int32_t stride;
    } cases[] = {{40, 20.0, 0.5, 2}, {40, 240.0, 0.5, 1}, {160, 240.0, 0.5, 3}, {40, 0.0, 0.5, 1},
                 {40, 20.0, 0.0, 1}, {40, 0.3, 0.5, 20}, {1, 0.3, 0.5, 1}};
    for (const auto& k : cases) {
        dbSetChordTolerance(k.tolerance);
        EXPECT_EQ(genChordStride(k.chords, 2 * kPi, k.deviceRadius), k.stride) << k.chords << " " << k.deviceRadius;
    }
}

// An arc no longer on the device than a few shortest chords draws no more chords than its
// length holds of them, at least one: a 151-degree arc of 0.16 units' radius (the sub-pixel arcs
// of a mask sample) one chord instead of two and a leftover; a circle of a tenth of a unit two.
// Without a floor the tolerance's count stands; where the floor lies below it, it stands too.
TEST_F(ArcTest, AnArcTakesNoMoreChordsThanItsLengthHoldsOfTheShortest) {
    const double sweep151 = 151.0 * kPi / 180.0;
    const struct {
        int32_t chords;
        double sweep, deviceRadius, tolerance, shortest;
        int32_t stride;
    } cases[] = {{59, sweep151, 0.16, 0.5, 0.25, 59}, {59, sweep151, 0.16, 0.5, 0.0, 29},
                 {40, 2 * kPi, 0.1, 0.5, 0.25, 20},   {40, 2 * kPi, 0.05, 0.5, 0.25, 40},
                 {40, 2 * kPi, 20.0, 0.5, 0.25, 2},   {140, 2 * kPi, 100.0, 0.5, 25.0, 6}};
    for (const auto& k : cases) {
        dbSetChordTolerance(k.tolerance);
        dbSetShortestChord(k.shortest);
        const int32_t stride = genChordStride(k.chords, k.sweep, k.deviceRadius);
        EXPECT_EQ(stride, k.stride) << k.chords << " " << k.deviceRadius << " " << k.shortest;
        const int32_t drawn = (k.chords + stride - 1) / stride;
        if (k.shortest > 0.0) {
            EXPECT_LE(drawn, std::max(1.0, std::floor(k.sweep * k.deviceRadius / k.shortest))) << k.chords;
        }
    }
    dbSetChordTolerance(kDefaultChordTolerance);
    dbSetShortestChord(kDefaultShortestChord);
}

// Plain pieces joined end to end reach the device as the pieces drawn one by one through the
// linetype drawer without a linetype: in one viewport (each point taken to the device once),
// with a thickness, in the entity's own coordinate system, in two viewports of a sheet and in
// none.
TEST_F(ArcTest, PlainPiecesDrawWhatThePiecesDrawnOneByOneDraw) {
    const struct {
        const char* what;
        double thickness;
        bool ownCoordinates;
        uint64_t visible; // of viewports 0 to 2; more than one: a sheet with two viewports
    } cases[] = {
        {"one viewport", 0.0, false, 1},
        {"a thickness", 4.0, false, 1},
        {"its own coordinate system", 0.0, true, 1},
        {"two viewports of a sheet", 0.0, false, 6},
        {"one of the sheet's viewports", 0.0, true, 4},
        {"no viewport", 0.0, false, 0},
    };
    const std::vector<Point3> points = {{10.2, 10.7, 0}, {40.5, 12.25, 0}, {60, 80, 1},    {-30, 50, 0},
                                        {10.2, 10.7, 0}, {10.2, 10.7, 0},   {120, 95.5, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<Matrix4> matrices = beginSquareGrid(100, kEntityCircle);
        DisplayContext& c = context();
        if (k.visible > 1) {
            c.paperSpaceWithViewports = 1;
            c.viewportCount = 3;
            for (size_t i = 1; i < 3; ++i) c.viewports[i] = c.viewports[0];
            matrices.assign(3, matrices[0]);
            genMatrixPostTranslate(7.0, -3.0, 0.0, matrices[2]);
        }
        c.visibleMask = k.visible;
        c.entity.thickness = k.thickness;
        if (k.ownCoordinates) {
            // Seen from below: x mirrored, then moved back into the view.
            c.entity.flags |= kEntityHasExtrusion;
            c.entity.extrusion = {0.0, 0.0, -1.0};
            genOcsMatrix(c.entity.extrusion, c.entity.objectMatrix);
            for (Matrix4& m : matrices) genMatrixPostTranslate(100.0, 0.0, 0.0, m);
        }
        const auto drawn = [&](auto draw) {
            recorder.clear();
            gOutputHookTable->penPosition = {-1000, -1000};
            draw();
            return strokes();
        };
        const std::vector<std::string> joined = drawn([&] {
            PlainPieces pieces(drawing, matrices.data(), 7, 0.0);
            for (const Point3& p : points) pieces.add(p);
        });
        EXPECT_EQ(joined, drawn([&] {
            for (size_t i = 1; i < points.size(); ++i) {
                genDrawLinetypedSegment(drawing, points[i - 1], points[i], matrices.data(), nullptr, nullptr, 7,
                                        0.0);
            }
        }));
        EXPECT_EQ(joined.empty(), k.visible == 0);
    }
}

// Plain pieces inside a box tested whole keep each point's device point for the piece that
// starts there, also where the box's scope begins or ends between two points and across a
// lift: the strokes drawn without the scope.
TEST_F(ArcTest, PlainPiecesInsideABoxDrawWhatTheyDrawWithoutIt) {
    const std::vector<Point3> points = {{10.2, 10.7, 0}, {40.5, 12.25, 0}, {60.9, 80.1, 0}, {60.9, 80.1, 0},
                                        {30.5, 50.5, 0}, {11.99, 88.01, 0}, {75.5, 20.25, 0}};
    const struct {
        const char* what;
        size_t scopeFrom, scopeTo; // the scope is in force for the points of these indices
        size_t liftBefore;         // 0: no lift
    } cases[] = {
        {"every point inside", 0, 7, 0},
        {"the scope begun after two points", 2, 7, 0},
        {"the scope ended after four points", 0, 4, 0},
        {"a lift inside the scope", 0, 7, 3},
        {"a lift where the scope begins", 3, 7, 3},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const std::vector<Matrix4> matrices = beginSquareGrid(100, kEntityCircle);
        DisplayContext& c = context();
        const auto drawn = [&](bool scoped) {
            recorder.clear();
            gOutputHookTable->penPosition = {-1000, -1000};
            c.extentsFlag = 0;
            c.extentsMinX = c.extentsMinY = -1e6;
            c.extentsMaxX = c.extentsMaxY = 1e6;
            PlainPieces pieces(drawing, matrices.data(), 0, 0.0);
            std::optional<SegmentsInsideScope> inside;
            for (size_t i = 0; i < points.size(); ++i) {
                if (scoped && i == k.scopeFrom) {
                    inside.emplace(drawing, 0, Point2{1, 1}, Point2{99, 99});
                    EXPECT_TRUE(inside->InForce());
                }
                if (i == k.scopeTo) inside.reset();
                if (k.liftBefore != 0 && i == k.liftBefore) pieces.lift();
                pieces.add(points[i]);
            }
            return strokes();
        };
        const std::vector<std::string> alone = drawn(false);
        EXPECT_FALSE(alone.empty());
        EXPECT_EQ(drawn(true), alone);
    }
}

// A curve whose circle's box lies within the viewport and the extents collected draws its
// chords unclipped: the same strokes as where the box is not known to lie within them (the
// extents starting afresh), and the box holds every point the curve widens the extents with.
TEST_F(ArcTest, ACurveWithinItsViewportDrawsTheChordsItDrawsElsewhere) {
    const struct {
        const char* what;
        Point3 centre;
        double radius, start, end;
        bool ownCoordinates;
    } cases[] = {
        {"a circle", {50.3, 40.7, 0}, 20.25, 0, 2 * kPi, false},
        {"an arc", {30, 60, 0}, 12.5, 0.3, 2.1, false},
        {"a negative radius", {50, 50, 0}, -10, 0, 2 * kPi, false},
        {"a circle seen from below", {-40.2, 50.5, 2}, 15, 0, 2 * kPi, true},
        {"a circle across the viewport's edge", {95, 50, 0}, 20, 0, 2 * kPi, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const std::vector<Matrix4> matrices = beginSquareGrid(100, kEntityCircle);
        DisplayContext& c = context();
        if (k.ownCoordinates) {
            c.entity.flags |= kEntityHasExtrusion;
            c.entity.extrusion = {0.0, 0.0, -1.0};
            genOcsMatrix(c.entity.extrusion, c.entity.objectMatrix);
        }
        const auto drawn = [&](double extentsReach) {
            recorder.clear();
            gOutputHookTable->penPosition = {-1000, -1000};
            c.extentsFlag = 0;
            c.extentsMinX = c.extentsMinY = -extentsReach;
            c.extentsMaxX = c.extentsMaxY = extentsReach;
            genDrawArc(drawing, k.centre, k.start, k.end, k.radius, matrices.data(), true, nullptr, nullptr, nullptr);
            return strokes();
        };
        const std::vector<std::string> afresh = drawn(-1e300);
        const Point2 low{c.extentsMinX, c.extentsMinY}, high{c.extentsMaxX, c.extentsMaxY};
        ASSERT_FALSE(afresh.empty());
        EXPECT_EQ(drawn(1e6), afresh);

        Point2 boxLow, boxHigh;
        ASSERT_TRUE(PlainPieces(drawing, matrices.data(), 0, 0.0).circleDeviceBox(k.centre, k.radius, boxLow, boxHigh));
        EXPECT_LE(boxLow.x, low.x);
        EXPECT_LE(boxLow.y, low.y);
        EXPECT_GE(boxHigh.x, high.x);
        EXPECT_GE(boxHigh.y, high.y);
        EXPECT_LT(boxHigh.x - boxLow.x, 2 * std::fabs(k.radius) + 1e-6) << "the box of the circle, not more";
    }
}

// The kept cosines and sines are those the library gives, for an angle asked again, for angles
// that share a place in the kept table (thousands of them) and for angles that are not numbers
// or not finite.
TEST(CosSinCache, GivesWhatTheLibraryGives) {
    std::vector<double> angles = {0.0, -0.0, kPi / 2, -kPi, 1e-300, 1e300, std::nan(""),
                                  std::numeric_limits<double>::infinity()};
    for (int i = 0; i < 5000; ++i) angles.push_back(i * 0.0123 - 30.0);
    const auto same = [](double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); };
    for (int pass = 0; pass < 2; ++pass) {
        for (const double angle : angles) {
            const CosSin kept = genCosSin(angle);
            EXPECT_TRUE(same(kept.cosine, std::cos(angle)) && same(kept.sine, std::sin(angle))) << angle;
        }
    }
}

TEST_F(ArcTest, ALinetypeIsFittedToTheArc) {
    // An arc of length 10 (radius 10 over 1 radian) with LTSCALE and entity scale 1.
    begin();
    const struct {
        double pattern;
        double scale;
    } cases[] = {{3.2, 10.0 / 9.6}, {3.0, 10.0 / 12.0}, {4.1, 10.0 / 12.3}, {9.0, 10.0 / 18.0}, {12.0, 1.0}, {0.0, 1.0}};
    for (const auto& k : cases) {
        LinetypeRecord linetype;
        linetype.dashCount = 2;
        linetype.dashes[0].length = k.pattern / 2;
        linetype.dashes[1].length = -k.pattern / 2;
        linetype.patternLength = k.pattern;
        context().entity.linetypeScale = 1.0;
        std::vector<Matrix4> matrices(1, context().viewports[0].worldToDevice);
        genDrawArc(drawing, {50, 50, 0}, 0.0, 1.0, 10.0, matrices.data(), true, nullptr, nullptr, &linetype);
        EXPECT_NEAR(context().entity.linetypeScale, k.scale, 1e-12) << "pattern " << k.pattern;
    }
}

TEST_F(ArcTest, ArcsAndCirclesAsChords) {
    dbSetCurveResolution(10);
    dbSetChordTolerance(0.0);  // the resolution's counts
    EntityRecord circle = entity(kEntityCircle);
    circle.bodyAs<CircleBody>() = {{50, 50, 0}, 20};
    add(circle);
    begin();
    drawStrokes();
    EXPECT_EQ(lineTos(), 40u) << "4 x the resolution";
    EXPECT_EQ(strokes().front(), "moveTo 70 50");
    EXPECT_EQ(strokes().back(), "lineTo 70 50") << "the circle closes";

    clearModelSpace();
    EntityRecord arc = entity(kEntityArc);
    arc.bodyAs<ArcBody>() = {{50, 50, 0}, 20, 350 * kPi / 180, 10 * kPi / 180};
    add(arc);
    begin();
    drawStrokes();
    EXPECT_EQ(lineTos(), 2u) << "20 degrees through 0, not backwards";
    EXPECT_EQ(strokes().front(), "moveTo 70 47");
}

TEST_F(ArcTest, CurvesWithoutSizeDrawNothingOrADot) {
    for (double radius : {0.0, -3.0}) {
        EntityRecord circle = entity(kEntityCircle);
        circle.bodyAs<CircleBody>() = {{50, 50, 0}, radius};
        add(circle);
    }
    EntityRecord ellipse = entity(kEntityEllipse);
    ellipse.bodyAs<EllipseBody>() = {{30, 30, 0}, {0, 0, 0}, 0.5, 0, 2 * kPi};
    add(ellipse);
    begin();
    drawStrokes();
    for (const std::string& line : strokes()) {
        EXPECT_TRUE(line.ends_with(" 30 30")) << "only the ellipse without an axis, as points at its centre: " << line;
    }
    std::vector<Matrix4> matrices(1, context().viewports[0].worldToDevice);
    recorder.clear();
    genDrawArc(drawing, {10, 10, 0}, 1.0, 1.0, 0.0, matrices.data(), true, nullptr, nullptr, nullptr);
    EXPECT_EQ(lineTos(), 2u) << "an arc of zero sweep and radius: two chords of length 0";
}

TEST_F(ArcTest, AFullEllipseSweepsTwoPi) {
    dbSetCurveResolution(10);
    dbSetChordTolerance(0.0);  // the resolution's counts
    EntityRecord ellipse = entity(kEntityEllipse);
    ellipse.bodyAs<EllipseBody>() = {{50, 50, 0}, {30, 0, 0}, 0.5, 0, 0};
    add(ellipse);
    begin();
    drawStrokes();
    EXPECT_EQ(lineTos(), 40u);
    EXPECT_EQ(strokes().front(), "moveTo 80 50");
    EXPECT_EQ(strokes().back(), "lineTo 80 50");
    bool reachedMinor = false;
    for (const std::string& line : strokes()) reachedMinor = reachedMinor || line == "lineTo 50 65";
    EXPECT_TRUE(reachedMinor) << "the minor axis is half the major";
}

// An end parameter so far before the start that adding a turn no longer changes the sweep, or
// a start so far before the end that the sweep is many turns (a damaged file's): the sweep is
// brought into one turn at once, the draw ends within a turn.
TEST_F(ArcTest, ASweepFarOutsideOneTurnDrawsWithinOneTurn) {
    dbSetCurveResolution(10);
    dbSetChordTolerance(0.0);
    const struct {
        double start, end;
    } cases[] = {{0, -1e20}, {0, -1e300}, {0, -2 * kPi}, {-6.3e14, 2 * kPi}, {0, 1e300}, {0, 4 * kPi}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.start << " to " << k.end);
        clearModelSpace();
        EntityRecord ellipse = entity(kEntityEllipse);
        ellipse.bodyAs<EllipseBody>() = {{50, 50, 0}, {30, 0, 0}, 0.5, k.start, k.end};
        add(ellipse);
        begin();
        drawStrokes();
        EXPECT_GE(lineTos(), 1u);
        EXPECT_LE(lineTos(), 40u) << "at most the 40 chords of a full turn";
    }
}

TEST_F(ArcTest, SolidsAndTracesFillOrShowTheirOutline) {
    EntityRecord solid = entity(kEntitySolid);
    solid.bodyAs<SolidBody>().corners = {Point3{10, 10, 0}, Point3{20, 10, 0}, Point3{10, 20, 0}, Point3{10, 10, 0}};
    add(solid);
    begin();
    drawStrokes();
    EXPECT_EQ(recorder.linesOf("polygon").size(), 1u) << "a triangle: corners 1, 2, 4, 3";
    drawing->header->fillmode = 0;
    EXPECT_EQ(drawStrokes(), (Lines{"moveTo 10 10", "lineTo 20 10", "moveTo 10 10", "lineTo 10 20"}))
        << "a SOLID whose fourth corner is its first: two runs";
}

TEST_F(ArcTest, AFaceDrawsItsVisibleEdges) {
    EntityRecord face = entity(kEntityFace3d);
    face.bodyAs<FaceBody>() = {{Point3{10, 10, 0}, Point3{20, 10, 0}, Point3{20, 20, 0}, Point3{10, 20, 0}}, 5};
    add(face);
    begin();
    EXPECT_EQ(drawStrokes(), (Lines{"moveTo 20 10", "lineTo 20 20", "moveTo 10 20", "lineTo 10 10"}))
        << "invisible-edge flags 5: edges 2 and 4";
    drawing->header->splframe = 1;
    EXPECT_EQ(drawStrokes().size(), 5u) << "SPLFRAME shows all four";
}

TEST_F(ArcTest, APolylineBulgeIsAnArc) {
    dbSetCurveResolution(10);
    dbSetChordTolerance(0.0);  // the resolution's counts
    EntityRecord polyline = lwpolyline({{30, 50}, {70, 50}});
    polyline.bodyAs<LwpolylineBody>().vertices[0].bulge = 1.0;  // a half circle
    add(polyline);
    begin();
    drawStrokes();
    EXPECT_EQ(lineTos(), 20u);
    EXPECT_EQ(strokes().front(), "moveTo 30 50");
    EXPECT_EQ(strokes().back(), "lineTo 70 50");
    bool below = false;
    for (const std::string& line : strokes()) below = below || line == "lineTo 50 30";
    EXPECT_TRUE(below) << "a positive bulge turns counter-clockwise: from (30,50) through (50,30)";
}

TEST(HatchPatternLines, AreReadWithTheirFlags) {
    HatchBody hatch;
    hatch.patternType = 1;
    hatch.patternLines = {{0.7, {1, 2}, {0, 3}, {0.5, -0.25}}, {0.0, {0, 0}, {1, 1}, {}}};
    HatchPatternLines lines;
    ASSERT_EQ(genReadHatchPatternLines(hatch, lines), 1);
    EXPECT_EQ(lines.lines, hatch.patternLines);
    EXPECT_EQ(lines.patternFlags, 1);
    genFreeHatchPatternLines(lines);
    EXPECT_TRUE(lines.lines.empty());
}

} // namespace
} // namespace tracemill
