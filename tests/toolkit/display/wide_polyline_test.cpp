// Wide polylines and meshes: the quadrilaterals of wide segments with their mitres, bulge arcs
// as fans of pieces, closed polylines, outlines and patterns, the linetype adaptation, memory
// failures, polyface and polygon meshes. Output is recorded at 1,000 device units per drawing
// unit and read back in drawing units.
#include "toolkit/display/wide_polyline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "error_callback_test.h"
#include "rounded_text.h"
#include "toolkit/core/entity_bodies.h"
#include "toolkit/core/header_block.h"
#include "toolkit/core/memory_services.h"
#include "toolkit/display/clip_stack.h"
#include "toolkit/display/polygon_mesh.h"
#include "toolkit/display/quad_outline.h"

namespace tracemill {
namespace {

using Lines = std::vector<std::string>;

// A vertex of constant width.
PolylineVertex at(double x, double y, double width = 0.0, double bulge = 0.0) {
    return {{x, y, 0.0}, bulge, width, width};
}
// A vertex whose width runs from startWidth at this vertex to endWidth at the next one. In the
// in-line case of SegmentsJoinsAndArcs, tapered(10, 0, 2, 4) followed by (20, 0) gives the
// quadrilateral 10,±1 to 20,±2.
PolylineVertex tapered(double x, double y, double startWidth, double endWidth, double bulge = 0.0) {
    return {{x, y, 0.0}, bulge, startWidth, endWidth};
}

// Draws through the fixture's single viewport. The helpers clear the recorder, draw, and turn each
// recorded device coordinate back into drawing units so that the expectations read in drawing
// units.
class WidePolylineTest : public test::DisplayTest {
protected:
    // A device of 100,000 units square showing (-20, -20) to (80, 80): 1,000 device units a
    // drawing unit.
    void SetUp() override {
        DisplayTest::SetUp();
        ViewBlock view = squareView();
        // The centre of the shown square from (-20, -20) to (80, 80), so that square fills the
        // 100,000-unit device.
        view.target = {30.0, 30.0, 0.0, 1.0};
        begin(nullptr, {0, 0, 100000, 100000}, view);
        // Starts each test from a blank entity of polyline kind, so nothing from an earlier entity
        // carries into the drawing context.
        context().entity = DrawnEntity{};
        context().entity.kind = kEntityPolyline;
        context().planMask = 1;  // fills seen along their normal are filled
        ViewportRecord& viewport = context().viewports[0];  // as a pass sets it when a list starts
        viewport.deviceScale = viewport.baseDeviceScale = genMatrixDeviceScale(viewport.worldToDevice);
        dbSetCurveResolution(1);  // a half circle in two pieces
        // The one matrix handed to every generator call as matrices.data(): the world-to-device
        // transform of viewport 0 set just above.
        matrices.assign(1, context().viewports[0].worldToDevice);
        // Maps the drawing origin and (1, 1) through the matrix to find where drawing units land
        // on the device. With the view above, x = 0 falls at device 20,000 and x = 1 falls 1,000
        // units further along.
        Point4 origin, unit;
        genPointTransform({0, 0, 0, 1}, matrices[0], origin);
        genPointTransform({1, 1, 0, 1}, matrices[0], unit);
        originX = std::trunc(origin.x);
        originY = std::trunc(origin.y);
        // The scales keep their sign, so a device axis running opposite to the drawing axis still
        // reads back with the right sign in point().
        scaleX = unit.x - origin.x;
        scaleY = unit.y - origin.y;
    }

    // The recorded hook calls with their device points in drawing units.
    Lines drawn() const {
        // Converts every recorded hook call. Lines that carry no coordinates pass through
        // unchanged.
        Lines out;
        for (const std::string& line : recorder.lines()) out.push_back(inDrawingUnits(line));
        return out;
    }
    // Rewrites one recorded line. moveTo and lineTo carry two integers separated by a space;
    // polygon carries "x,y" words; any other call, such as "color 3", is returned as recorded.
    std::string inDrawingUnits(const std::string& line) const {
        std::istringstream in(line);
        std::string word, out;
        in >> word;
        out = word;
        if (word == "moveTo" || word == "lineTo") {
            long x = 0, y = 0;
            in >> x >> y;
            return out + " " + point(x, y);
        }
        if (word != "polygon") return line;
        // Each remaining word is one polygon corner. The text before the comma is x and the text
        // after it is y, both parsed as long device units.
        while (in >> word) {
            const size_t comma = word.find(',');
            out += " " + point(std::stol(word.substr(0, comma)), std::stol(word.substr(comma + 1)));
        }
        return out;
    }
    std::string point(long x, long y) const {
        // Device to drawing units by removing the origin and dividing by the scale. For example,
        // device x 30,000 gives (30,000 - 20,000) / 1,000 = 10. roundedText keeps the expected
        // strings short, as in 10.447.
        return test::roundedText((double(x) - originX) / scaleX) + "," + test::roundedText((double(y) - originY) / scaleY);
    }

    // Runs one wide polyline through genDrawWidePolyline with the fixture's matrix. The fourth
    // argument is false, the value PlainPolylinesDrawWhatTheMachineDraws names continuousPattern.
    // If result is given, it receives the generator's return value.
    Lines draw(const std::vector<PolylineVertex>& vertices, uint8_t flags = 0, const LinetypeRecord* linetype = nullptr,
               int* result = nullptr) {
        // Clears the recorder so the returned lines belong only to this call.
        recorder.clear();
        const int drawnResult = genDrawWidePolyline(drawing, vertices, flags, false, matrices.data(), linetype);
        if (result) *result = drawnResult;
        return drawn();
    }

    // Filled in SetUp with one entry, the world-to-device matrix of viewport 0.
    std::vector<Matrix4> matrices;
    // Set by SetUp from the transformed origin and unit point, and read by point().
    double originX = 0, originY = 0, scaleX = 1, scaleY = 1;
};

// A dashed linetype: dash 2, gap 2.
LinetypeRecord dashedLinetype(Drawing* drawing) {
    LinetypeRecord linetype;
    linetype.name = "DASHED";
    // Takes a new handle from the drawing, and the record points back at that drawing.
    linetype.handle = dbNewHandle(*drawing);
    linetype.dashCount = 2;
    // A positive length is drawn and a negative length is a gap. The pattern length of 4 is the
    // sum of the two absolute lengths.
    linetype.dashes[0].length = 2.0;
    linetype.dashes[1].length = -2.0;
    linetype.patternLength = 4.0;
    linetype.drawing = drawing;
    return linetype;
}

TEST_F(WidePolylineTest, SegmentsJoinsAndArcs) {
    const struct {
        const char* name;
        std::vector<PolylineVertex> vertices;
        uint8_t flags;
        // Polygon corners in drawing units, in the order the generator emits them. For the right
        // turn with width 2, the half width is 1: the first segment runs from 0,±1 to the mitre at
        // the corner, whose outer point is 11,-1 and inner point 9,1. In the arc limit case, bulge
        // 1 from (0, 0) to (2, 0) is a half circle of radius 1, so width 20 is cut to 2: the inner
        // edge shrinks to the centre 1,0 and the outer edge reaches -1,0.
        Lines expected;
    } cases[] = {
        {"no widths: the strokes of a plain polyline", {at(0, 0), at(10, 0), at(10, 10)}, 0,
         {"moveTo 0,0", "lineTo 10,0", "lineTo 10,10"}},
        {"a right turn: the mitre of two widths of 2", {at(0, 0, 2), at(10, 0, 2), at(10, 10, 2)}, 0,
         {"polygon 0,1 0,-1 11,-1 9,1", "polygon 9,1 11,-1 11,10 9,10"}},
        {"in line with equal widths: the next segment's own start", {at(0, 0, 2), tapered(10, 0, 2, 4), at(20, 0)}, 0,
         {"polygon 0,1 0,-1 10,-1 10,1", "polygon 10,1 10,-1 20,-2 20,2"}},
        {"a turn sharper than the mitre limit keeps both ends", {at(0, 0, 2), at(10, 0, 2), at(0, 5, 2)}, 0,
         {"polygon 0,1 0,-1 10,-1 10,1", "polygon 9.553,-0.894 10.447,0.895 0.447,5.895 -0.447,4.106"}},
        {"a line meets an arc: radial ends, pieces on their common radial edge",
         {at(0, 0, 2), at(10, 0, 2, 1), at(20, 0, 2), at(20, 10, 2)}, 0,
         {"polygon 0,1 0,-1 10,-1 10,1", "polygon 11,0 9,0 15,-6 15,-4", "polygon 15,-4 15,-6 21,0 19,0",
          "polygon 19,0 21,0 21,10 19,10"}},
        {"arc widths above the diameter are limited to it", {at(0, 0, 20, 1), at(2, 0, 20)}, 0,
         {"polygon 1,0 -1,0 1,-2", "polygon 1,0 1,-2 3,0"}},
        {"a segment of no length draws nothing", {at(5, 5, 2), {{5, 5, 1}, 0, 2, 2}}, 0, {}},
        {"equal vertices pass on their widths", {at(0, 0, 2), at(10, 0, 2), at(10, 0, 4), at(20, 0)}, 0,
         {"polygon 0,1 0,-1 10,-1 10,1", "polygon 10,2 10,-2 20,-2 20,2"}},
        {"a closed polyline draws its first segment last", {at(0, 0, 2), at(10, 0, 2), at(10, 10, 2), at(0, 10, 2)},
         kWidePolylineClosed,
         {"polygon 9,1 11,-1 11,11 9,9", "polygon 9,9 11,11 -1,11 1,9", "polygon 1,9 -1,11 -1,-1 1,1",
          "polygon 1,1 -1,-1 11,-1 9,1"}},
        {"a closed polyline whose first segment has no width", {at(0, 0), at(10, 0, 2), at(10, 10, 2)},
         kWidePolylineClosed,
         {"moveTo 0,0", "lineTo 10,0", "polygon 9,0 11,0 11,12.414 9,7.586",
          "polygon 9,7.586 11,12.414 -0.707,0.707 0.707,-0.707"}},
        {"a closed polyline that starts and ends with arcs: the first piece last, from the closing arc's end",
         {at(0, 0, 2, 1), at(10, 0, 2), at(10, 10, 2), at(0, 10, 2, 0.5)}, kWidePolylineClosed,
         {"polygon 5,-4 5,-6 11,0 9,0", "polygon 9,0 11,0 11,11 9,9", "polygon 9,9 11,11 0,11 0,9",
          "polygon 0,9 0,11 -3.5,5 -1.5,5", "polygon -1.5,5 -3.5,5 -0.6,-0.8 0.6,0.8",
          "polygon 0.6,0.8 -0.6,-0.8 5,-6 5,-4"}},
        {"a closed polyline of two vertices: there and back", {at(0, 0, 2), at(10, 0, 2)}, kWidePolylineClosed,
         {"polygon 0,1 0,-1 10,-1 10,1", "polygon 0,1 0,-1 10,-1 10,1"}},
    };
    for (const auto& c : cases) {
        // Names the failing case in gtest's output, because all the cases share one test body.
        SCOPED_TRACE(c.name);
        int result = 0;
        EXPECT_EQ(draw(c.vertices, c.flags, nullptr, &result), c.expected);
        // The generator returns 1 for every case here, including the segment of no length that
        // draws nothing.
        EXPECT_EQ(result, 1);
        // After each drawing, the ring slots and the closing copy must both be null again,
        // whatever path the case took.
        EXPECT_FALSE(context().widePolyline.ring[0] || context().widePolyline.closing) << "the buffers are freed";
    }
}

TEST_F(WidePolylineTest, CornersOfTheFirstSegment) {
    // (0,0), (10,0), (10,10) with widths of 2: own corners, then the mitred end at the turn.
    WideVertex a;
    // A vertex at the origin with width 2 everywhere and no cap angle set, so its corners lie half
    // the width, 1, either side of the segment toward (10, 0).
    a.point = {0, 0, 0};
    a.startWidth = a.endWidth = 2.0;
    WideCorners start, end;
    genCapAngles(a, {10, 0, 0}, start, end);
    // Corner 0 lies on the side of the segment's left normal, +y for a segment along +x, and
    // corner 1 lies opposite. The end pair takes the same order at (10, 0).
    const Point3 expected[4] = {{0, 1, 0}, {0, -1, 0}, {10, 1, 0}, {10, -1, 0}};
    const Point3 corners[4] = {start[0], start[1], end[0], end[1]};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(corners[i].x, expected[i].x, 1e-9) << i;
        EXPECT_NEAR(corners[i].y, expected[i].y, 1e-9) << i;
    }
    const struct {
        double cap;
        double corner0;  // angle of corner 0 about the start
    } caps[] = {{1.0, 1.0}, {5.0, 5.0 - 3.14159265358979323846}, {-1.0, 3.14159265358979323846 - 1.0}};
    for (const auto& c : caps) {
        a.startCapAngle = c.cap;  // turned to the side of the segment's normal when it points away
        genCapAngles(a, {10, 0, 0}, start, end);
        EXPECT_NEAR(start[0].x, std::cos(c.corner0), 1e-12) << c.cap;
        EXPECT_NEAR(start[0].y, std::sin(c.corner0), 1e-12) << c.cap;
        // Corner 1 mirrors corner 0 through the start point at half width 1, so its x is the
        // negative of corner 0's.
        EXPECT_NEAR(start[1].x, -std::cos(c.corner0), 1e-12) << c.cap;
    }

    // Drives the vertex machine by hand. genBeginWidePolyline comes first; each vertex is written
    // into context().widePolyline.input and passed with genPolylineVertex; genEndWidePolyline
    // closes the polyline.
    genBeginWidePolyline(drawing, 0, false);
    for (const Point3 p : {Point3{0, 0, 0}, Point3{10, 0, 0}, Point3{10, 10, 0}}) {
        WideVertex& v = context().widePolyline.input;
        // Resets the input slot so no bulge, cap angle or width left from the previous vertex
        // reaches the next one.
        v = WideVertex{};
        v.point = p;
        v.startWidth = v.endWidth = 2.0;
        ASSERT_EQ(genPolylineVertex(drawing, matrices.data(), nullptr), 1);
    }
    // After the third vertex, the remembered corners are the mitred start of the second segment at
    // (10, 0). These are 9,1 and 11,-1, the same points as in the right-turn case of
    // SegmentsJoinsAndArcs.
    const WideCorners& next = context().widePolyline.cornerMemory;
    EXPECT_NEAR(next[0].x, 9.0, 1e-9);
    EXPECT_NEAR(next[0].y, 1.0, 1e-9);
    EXPECT_NEAR(next[1].x, 11.0, 1e-9);
    EXPECT_NEAR(next[1].y, -1.0, 1e-9);
    genEndWidePolyline(drawing);
}

TEST_F(WidePolylineTest, MitreLimits) {
    // A vertex with only its point and its two widths set.
    const auto vertex = [](double x, double y, double startWidth, double endWidth) {
        WideVertex v;
        v.point = {x, y, 0};
        v.startWidth = startWidth;
        v.endWidth = endWidth;
        return v;
    };
    // With constant widths, the limit is exactly kMitreAngleLimit.
    EXPECT_EQ(genJoinLimit(vertex(0, 0, 2, 2), vertex(10, 0, 2, 2), vertex(10, 5, 0, 0)), kMitreAngleLimit);
    // Here the widths change, and the limit comes out 2 / 40 = 0.05 above kMitreAngleLimit.
    EXPECT_NEAR(genJoinLimit(vertex(0, 0, 2, 4), vertex(10, 0, 4, 4), vertex(10, 40, 0, 0)),
                kMitreAngleLimit + (1.0 / 40.0) * 2.0, 1e-15)
        << "widths changing by 2 over segments of 10 and 40";
    // When the first two points coincide, the first segment has no length and the limit falls back
    // to kMitreAngleLimit.
    EXPECT_EQ(genJoinLimit(vertex(0, 0, 2, 4), vertex(0, 0, 4, 4), vertex(10, 40, 0, 0)), kMitreAngleLimit)
        << "a segment of no length";
}

TEST_F(WidePolylineTest, OutlinesWithoutFill) {
    // With fillmode 0, a wide segment is stroked as its outline instead of being filled.
    drawing->header->fillmode = 0;
    // segmentCounter keeps counting across draws, so the test measures the increase from here.
    const uint32_t before = context().segmentCounter;
    EXPECT_EQ(draw({at(0, 0, 2), at(10, 0, 2)}),
              (Lines{"moveTo 0,-1", "lineTo 0,1", "lineTo 10,1", "lineTo 10,-1", "lineTo 0,-1"}))
        << "start edge, side 0, end edge, side 1";
    // The polyline's run, one for each of the two vertices and one for each of the four strokes.
    EXPECT_EQ(context().segmentCounter, before + 1 + 2 + 4);
}

TEST_F(WidePolylineTest, PatternsAlongWideSegments) {
    const LinetypeRecord dashed = dashedLinetype(drawing);
    // Width 1 gives half width 0.5, so the plain quadrilateral spans y = ±0.5.
    const Lines plain{"polygon 0,0.5 0,-0.5 10,-0.5 10,0.5"};
    // A width of 1 spans 2 x 1 x 1,000 device units: the dashes are drawn, each as wide as the
    // segment.
    Lines dashes = draw({at(0, 0, 1), at(10, 0, 1)}, 0, &dashed);
    // More than one line means the pattern split the segment, and every piece is still a filled
    // polygon.
    ASSERT_GT(dashes.size(), 1u);
    for (const std::string& line : dashes) EXPECT_TRUE(line.starts_with("polygon")) << line;
    // genDrawWidePolyline changes ltscale, linetypeEnable and the minimum element length while
    // drawing a wide segment. All three must be back at their previous values afterwards.
    EXPECT_EQ(drawing->header->ltscale, 1.0) << "LTSCALE is put back";
    EXPECT_EQ(context().linetypeEnable, 1);
    EXPECT_EQ(context().minimumElementLength, 0.0);

    // A width of 0.001 spans 2 device units: too small for a pattern, the quadrilateral is filled.
    EXPECT_EQ(draw({at(0, 0, 0.001), at(10, 0, 0.001)}, 0, &dashed),
              (Lines{"polygon 0,0.001 0,0 10,0 10,0.001"}));
    EXPECT_EQ(context().linetypeEnable, 1);

    // With PSLTSCALE 1 the width does not switch the pattern off.
    drawing->header->psltscale = 1;
    dashes = draw({at(0, 0, 0.001), at(10, 0, 0.001)}, 0, &dashed);
    EXPECT_GT(dashes.size(), 1u);
    // Without a linetype, the same width-1 segment gives the single quadrilateral again.
    EXPECT_EQ(draw({at(0, 0, 1), at(10, 0, 1)}), plain) << "no linetype: the quadrilateral";
}

TEST_F(WidePolylineTest, LinetypeAdaptation) {
    // Each case sets the widths, the curve length and arc radius of the piece, PSLTSCALE and paper
    // space. It then checks the linetype enable flag, minimum element length and LTSCALE that
    // genWideLinetypeBegin leaves.
    const struct {
        const char* name;
        double startWidth, endWidth, curveLength, arcRadius;
        int16_t psltscale;
        uint8_t paperSpace;
        uint8_t linetypeEnable;
        // In every case minimum is half the smaller width, or 0. For the arc piece, ltscale is 2 ×
        // (4 - (0.5 - 1/32)) / 4 = 2 × 3.53125 / 4 = 1.765625.
        double minimum, ltscale;
    } cases[] = {
        {"wide enough for its pattern", 1.0, 2.0, 0.0, 0.0, 0, 0, 1, 0.5, 2.0},
        {"too thin", 0.001, 0.001, 0.0, 0.0, 0, 0, 0, 0.0005, 2.0},
        {"too thin in paper space", 0.001, 0.001, 0.0, 0.0, 0, 1, 1, 0.0005, 2.0},
        {"a piece of an arc", 2.0, 2.0, 3.0, 4.0, 0, 0, 1, 1.0, 2.0 * (4.0 - (0.5 - 1.0 / 32.0)) / 4.0},
        {"a width of 0 keeps the pattern's own scale", 0.0, 2.0, 0.0, 0.0, 0, 0, 1, 0.0, 2.0},
        {"PSLTSCALE 1 changes nothing", 0.001, 0.001, 3.0, 4.0, 1, 0, 1, 0.0, 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // LTSCALE is set to 2 before each case, so the case's expected ltscale is measured against
        // 2 and the restore check after genWideLinetypeEnd is too.
        drawing->header->ltscale = 2.0;
        drawing->header->psltscale = c.psltscale;
        context().paperSpace = c.paperSpace;
        context().linetypeEnable = 1;
        WideVertex v;
        v.startWidth = c.startWidth;
        v.endWidth = c.endWidth;
        // smallerWidth is filled in by hand, as the minimum of the two widths.
        v.smallerWidth = std::min(c.startWidth, c.endWidth);
        v.curveLength = c.curveLength;
        v.arcRadius = c.arcRadius;
        genWideLinetypeBegin(drawing, v);
        EXPECT_EQ(context().linetypeEnable, c.linetypeEnable);
        EXPECT_DOUBLE_EQ(context().minimumElementLength, c.minimum);
        // minimumElementOff is 1 exactly when no minimum element length was set, for example when
        // the width is 0 or PSLTSCALE is 1.
        EXPECT_EQ(context().minimumElementOff, c.minimum == 0.0 ? 1 : 0);
        EXPECT_DOUBLE_EQ(drawing->header->ltscale, c.ltscale);
        // The end call must restore everything genWideLinetypeBegin changed: LTSCALE 2, linetype
        // enabled, no minimum length and the minimum switched off.
        genWideLinetypeEnd(drawing);
        EXPECT_EQ(drawing->header->ltscale, 2.0);
        EXPECT_EQ(context().linetypeEnable, 1);
        EXPECT_EQ(context().minimumElementLength, 0.0);
        EXPECT_EQ(context().minimumElementOff, 1);
    }
}

TEST_F(WidePolylineTest, WaitingWidePiecesAreFilledAtTheEnd) {
    // A pattern too long for the drawer to lay along the segment: the drawer draws the segment
    // as one wide piece that waits to be joined to the next; the polyline's end fills it.
    LinetypeRecord sparse = dashedLinetype(drawing);
    // A pattern 0.002 long is far shorter than the segment's width of 2. The expected result is
    // one filled quadrilateral instead of dashes.
    sparse.dashes[0].length = 1e-3;
    sparse.dashes[1].length = -1e-3;
    sparse.patternLength = 2e-3;
    const Lines lines = draw({at(0, 0, 2), at(10, 0, 2)}, 0, &sparse);
    EXPECT_EQ(lines, (Lines{"polygon 0,1 0,-1 10,-1 10,1"}));
    // No linetype state may still hold a waiting wide piece once the polyline has ended.
    for (const LinetypeState& state : context().linetypeStates) EXPECT_EQ(state.widePending, 0);
}

// A linetype without a pattern: a polyline without width drawn with it goes through the
// machine of wide polylines, which draws it plain.
LinetypeRecord continuousLinetype(Drawing* drawing) {
    // dashCount and patternLength are left at their defaults, so this linetype has no dashes to
    // lay out.
    LinetypeRecord linetype;
    linetype.name = "CONTINUOUS";
    linetype.handle = dbNewHandle(*drawing);
    linetype.drawing = drawing;
    return linetype;
}

// A polyline without pattern, width or bulge is drawn as plain pieces: the same lines, and the
// same count of segments, as the machine of wide polylines draws it, whatever points repeat
// and whether it is closed.
TEST_F(WidePolylineTest, PlainPolylinesDrawWhatTheMachineDraws) {
    const LinetypeRecord continuous = continuousLinetype(drawing);
    // Half of threeUnitTolerance, used as a width that the drawing takes as none.
    const double below = context().threeUnitTolerance / 2;  // a width taken as none
    const struct {
        const char* name;
        std::vector<PolylineVertex> vertices;
        uint8_t flags;
    } cases[] = {
        {"open", {at(0, 0), at(10, 0), at(10, 10), at(-5, 20)}, 0},
        {"closed", {at(0, 0), at(10, 0), at(10, 10), at(-5, 20)}, kWidePolylineClosed},
        {"closed, the last point on the first", {at(0, 0), at(10, 0), at(10, 10), at(0, 0)},
         kWidePolylineClosed},
        {"points repeated", {at(0, 0), at(0, 0), at(10, 0), at(10, 0), at(10, 0), at(3, 7)},
         kWidePolylineClosed},
        {"one point", {at(4, 4)}, 0},
        {"one point, closed", {at(4, 4)}, kWidePolylineClosed},
        {"one point repeated, closed", {at(4, 4), at(4, 4), at(4, 4)}, kWidePolylineClosed},
        {"two points", {at(0, 0), at(10, 5)}, 0},
        {"two points, closed", {at(0, 0), at(10, 5)}, kWidePolylineClosed},
        {"there and back, closed", {at(0, 0), at(10, 5), at(0, 0)}, kWidePolylineClosed},
        {"widths below the tolerance", {tapered(0, 0, below, 0), at(10, 0, below), at(10, 10)},
         kWidePolylineClosed},
        {"heights", {{{0, 0, 3}}, {{10, 0, -2}}, {{10, 10, 5}}}, 0},
    };
    for (const auto& c : cases) {
        // Each case runs once with the continuousPattern argument false and once with it true. In
        // both runs, the plain path and the machine must agree.
        for (const bool continuousPattern : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (continuousPattern ? ", the pattern running on" : ""));
            const auto drawnBy = [&](const LinetypeRecord* linetype, uint32_t& segments) {
                recorder.clear();
                // Puts the pen at the same position before both runs, so neither run inherits
                // where the other left the pen.
                gOutputHookTable->penPosition = {-1, -1};
                const uint32_t before = context().segmentCounter;
                EXPECT_EQ(
                    genDrawWidePolyline(drawing, c.vertices, c.flags, continuousPattern, matrices.data(), linetype),
                    1);
                // The segments counted during this call alone.
                segments = context().segmentCounter - before;
                return drawn();
            };
            uint32_t plainSegments = 0, machineSegments = 0;
            // The left call passes no linetype and draws plain pieces; the right call passes the
            // patternless linetype and goes through the wide-polyline machine. Lines and segment
            // counts must match.
            EXPECT_EQ(drawnBy(nullptr, plainSegments), drawnBy(&continuous, machineSegments));
            EXPECT_EQ(plainSegments, machineSegments);
        }
    }
}

// The chords of an arc without width or pattern are drawn as plain pieces, unclipped where its
// circle lies inside the view: the same strokes, in the same order, and the same count of
// segments, as the machine draws chord by chord for a linetype without dashes; inside the view
// and across its edge, open and closed, arc after arc, arcs of a few chords, at heights.
TEST_F(WidePolylineTest, ArcsWithoutWidthDrawWhatTheMachineDraws) {
    const LinetypeRecord continuous = continuousLinetype(drawing);
    // At this resolution each arc becomes many chords, which is why the test below expects more
    // than four recorded lines.
    dbSetCurveResolution(8);  // a half circle in sixteen pieces
    context().linetypeEnable = 1;
    // Both the context's linetype flag and the hook table's linetype switch are on for every run
    // in this test.
    gOutputHookTable->linetypeSwitch = 1;
    const struct {
        const char* name;
        std::vector<PolylineVertex> vertices;
        uint8_t flags;
    } cases[] = {
        {"a line, an arc, a line", {at(0, 0), at(10, 0, 0, 1), at(20, 0), at(20, 10)}, 0},
        {"arcs in a row, one each way", {at(0, 0, 0, 1), at(10, 0, 0, -1), at(20, 0, 0, 0.3), at(30, 5)}, 0},
        {"closed, starting and ending with arcs", {at(0, 0, 0, 0.5), at(10, 0), at(10, 10, 0, -1)},
         kWidePolylineClosed},
        {"an arc across the edge of the view", {at(0, 0, 0, 1), at(0, 150), at(10, 150)}, 0},
        {"an arc of two chords", {at(0, 0, 0, 0.05), at(10, 0), at(10, 10, 0, 0.1), at(20, 10)}, 0},
        {"an arc of four points", {at(0, 0), at(10, 0, 0, 0.2), at(20, 0)}, 0},
        {"heights", {{{0, 0, 3}, 1}, {{10, 0, 3}, -0.5}, {{20, 0, 3}}}, 0},
    };
    // With the extents being collected the chords are tested one by one; without, the arcs whose
    // circle lies inside the view are drawn unclipped.
    for (const uint8_t extentsFlag : {0, 1}) {
        // Every case runs with extentsFlag 0 and then 1, and the two paths must agree under both
        // settings.
        context().extentsFlag = extentsFlag;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (extentsFlag ? "" : ", the extents collected"));
            const auto drawnBy = [&](const LinetypeRecord* linetype, uint32_t& segments) {
                recorder.clear();
                gOutputHookTable->penPosition = {-1, -1};
                context().tickCounter = 0;  // the host's refresh calls fall at the same strokes
                const uint32_t before = context().segmentCounter;
                EXPECT_EQ(genDrawWidePolyline(drawing, c.vertices, c.flags, false, matrices.data(), linetype), 1);
                segments = context().segmentCounter - before;
                return drawn();
            };
            uint32_t plainSegments = 0, machineSegments = 0;
            const Lines plain = drawnBy(nullptr, plainSegments);
            // More than four calls, so the arcs really were split into chords before the
            // comparison.
            EXPECT_GT(plain.size(), 4u);
            EXPECT_EQ(plain, drawnBy(&continuous, machineSegments));
            EXPECT_EQ(plainSegments, machineSegments);
        }
    }
}

TEST_F(WidePolylineTest, MemoryFailures) {
    // Starts recording error reasons, so each failing run can be checked for exactly one no-memory
    // reason.
    test::recordErrorReasons();
    const LinetypeRecord continuous = continuousLinetype(drawing);
    const struct {
        const char* name;
        std::vector<PolylineVertex> vertices;
        uint8_t flags;
        int expected;
        // Left null by the cases that give no linetype.
        const LinetypeRecord* linetype = nullptr;
    } cases[] = {
        {"a ring slot", {at(0, 0, 2), at(10, 0, 2)}, 0, kErrorRingSlotNoMemory},
        {"the closing copy of a zero-width first segment", {at(0, 0), at(10, 0), at(10, 10)}, kWidePolylineClosed,
         kErrorClosingCopyNoMemory, &continuous},
        {"the closing copy of a wide first segment", {at(0, 0, 2), at(10, 0, 2), at(10, 10, 2)}, kWidePolylineClosed,
         kErrorWideClosingCopyNoMemory},
        {"the work vertex of an arc", {at(0, 0, 2, 1), at(10, 0, 2)}, 0, kErrorArcVertexNoMemory},
    };
    // The error numbers a wide-polyline memory failure may report, whichever allocation failed.
    const std::vector<int> ours{kErrorRingSlotNoMemory, kErrorClosingCopyNoMemory, kErrorWideClosingCopyNoMemory,
                                kErrorArcVertexNoMemory};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> seen;
        // Fails the first, second, third allocation and so on in turn. The loop stops at the first
        // run that succeeds without an error; the 200 cap ends it if that never happens.
        for (long failAt = 0;; ++failAt) {
            ASSERT_LT(failAt, 200);
            gSystemContext->errorNumber = 0;
            test::recordedErrorReasons().clear();
            // Allocations after failAt successful ones fail. dbFailAllocationAfter(-1) switches
            // this off again before the checks.
            dbFailAllocationAfter(failAt);
            const int result =
                genDrawWidePolyline(drawing, c.vertices, c.flags, false, matrices.data(), c.linetype);
            dbFailAllocationAfter(-1);
            const int error = gSystemContext->errorNumber;
            // A failed draw must report one of the four errors and exactly one no-memory reason,
            // and must still free the ring slots and the closing copy.
            if (result == 0) {
                EXPECT_NE(std::find(ours.begin(), ours.end(), error), ours.end()) << error;
                EXPECT_EQ(test::recordedErrorReasons(), std::vector<int>{kErrorReasonNoMemory});
                EXPECT_FALSE(context().widePolyline.ring[0] || context().widePolyline.closing);
                seen.push_back(error);
            } else if (error == 0) {
                break;
            }
        }
        // The case's own error must have appeared for at least one failAt.
        EXPECT_NE(std::find(seen.begin(), seen.end(), c.expected), seen.end());
    }
}

// Adds builders for vertex and face records and a reader that turns pen moves into edges, for the
// polyface and polygon mesh tests.
class MeshTest : public WidePolylineTest {
protected:
    EntityRecord vertexRecord(double x, double y, uint8_t flags) {
        EntityRecord e = entity(kEntityVertex);
        VertexBody& v = e.bodyAs<VertexBody>();
        v.point = {x, y, 0};
        v.flags = flags;
        return e;
    }
    // A face record: vertex flag 128, its corner indexes as given with negative values kept, and
    // its own colour.
    EntityRecord faceRecord(std::initializer_list<int16_t> corners, int16_t colour = kColourByLayer) {
        EntityRecord e = entity(kEntityVertex);
        e.header.colour = colour;
        VertexBody& v = e.bodyAs<VertexBody>();
        v.flags = 128;
        v.faceVertexCount = int16_t(corners.size());
        std::copy(corners.begin(), corners.end(), v.faceVertices.begin());
        return e;
    }
    // The pointers refer into records and stay valid only while that vector is alive and
    // unchanged.
    std::vector<const EntityRecord*> pointers(const std::vector<EntityRecord>& records) {
        std::vector<const EntityRecord*> out;
        for (const EntityRecord& r : records) out.push_back(&r);
        return out;
    }
    // Each line-to as the edge from where the pen stood.
    static std::vector<std::string> edges(const Lines& lines) {
        std::vector<std::string> out;
        std::string pen;
        for (const std::string& line : lines) {
            if (line.starts_with("lineTo")) out.push_back(pen + "-" + line.substr(7));
            if (line.starts_with("moveTo") || line.starts_with("lineTo")) pen = line.substr(7);
        }
        return out;
    }
    // A 3 x 3 grid of vertices 10 apart, then the SEQEND.
    std::vector<EntityRecord> grid(int rows, int columns) {
        std::vector<EntityRecord> records;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) records.push_back(vertexRecord(10.0 * c, 10.0 * r, 64));
        records.push_back(entity(kEntitySequenceEnd));
        return records;
    }
};

TEST_F(MeshTest, PolyfaceFacesHideTheirNegativeEdges) {
    // Four corners of a 10-unit square. One face has corner -3, one has corner 9, which the mesh
    // lacks, and one face comes after the SEQEND.
    const std::vector<EntityRecord> records{
        vertexRecord(0, 0, 192), vertexRecord(10, 0, 192), vertexRecord(10, 10, 192), vertexRecord(0, 10, 192),
        faceRecord({1, 2, -3, 4}, 3), faceRecord({2, 9}), entity(kEntitySequenceEnd), faceRecord({1, 3}),
    };
    const struct {
        const char* name;
        int16_t splframe;
        std::vector<std::string> edges;
    } cases[] = {
        {"edge 3-4 hidden", 0, {"0,0-10,0", "10,0-10,10", "0,10-0,0"}},
        {"SPLFRAME shows it", 1, {"0,0-10,0", "10,0-10,10", "10,10-0,10", "0,10-0,0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drawing->header->splframe = c.splframe;
        recorder.clear();
        // Resets the pen, so the first edge comes from a real moveTo.
        gOutputHookTable->penPosition = {kPenPositionUnset, kPenPositionUnset};
        // The mesh's own colour is index 5, but the first call recorded is the face's colour 3.
        EXPECT_EQ(genPolyfaceMesh(drawing, pointers(records), dbIndexColour(5), matrices.data(), nullptr), 1);
        Lines lines = drawn();
        EXPECT_EQ(lines.front(), "color 3") << "the face's own colour";
        EXPECT_EQ(edges(lines), c.edges) << "no edge to a corner the mesh lacks, none after the SEQEND";
    }
}

TEST_F(MeshTest, PolygonMeshesDrawTheirEdgeNetwork) {
    const std::vector<EntityRecord> nine = grid(3, 3);
    const struct {
        const char* name;
        int16_t flags;
        size_t edges;
    } cases[] = {
        {"open in both directions", 0, 12},
        {"closed in N: an outline of the last and first columns per row", 0x20, 12 + 2 * 4},
        {"closed in M: the first row once more under the last", 0x01, 12 + 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PolylineBody polyline;
        // 0x10 is set in every case, and the case adds its own closing flag on top.
        polyline.flags = int16_t(0x10 | c.flags);
        polyline.meshM = 3;
        polyline.meshN = 3;
        recorder.clear();
        EXPECT_EQ(genPolygonMesh(drawing, polyline, pointers(nine), matrices.data(), nullptr), 1);
        EXPECT_EQ(recorder.linesOf("lineTo").size(), c.edges);
    }
    // A mesh whose vertices end early is drawn as far as they go.
    std::vector<EntityRecord> short_ = grid(2, 3);
    PolylineBody polyline;
    polyline.meshM = 3;
    polyline.meshN = 3;
    recorder.clear();
    EXPECT_EQ(genPolygonMesh(drawing, polyline, pointers(short_), matrices.data(), nullptr), 1);
    EXPECT_EQ(recorder.linesOf("lineTo").size(), 7u);
    // The surface densities replace the counts of a smooth surface, after one vertex passed over.
    polyline.curveType = 6;
    polyline.densityM = 2;
    polyline.densityN = 2;
    recorder.clear();
    EXPECT_EQ(genPolygonMesh(drawing, polyline, pointers(nine), matrices.data(), nullptr), 1);
    EXPECT_EQ(edges(drawn()).front(), "10,0-20,0") << "the second vertex starts the mesh";
    EXPECT_EQ(recorder.linesOf("lineTo").size(), 4u);
}

TEST_F(MeshTest, MeshMemoryFailures) {
    const std::vector<EntityRecord> nine = grid(3, 3);
    PolylineBody polyline;
    polyline.flags = 0x01;
    polyline.meshM = 3;
    polyline.meshN = 3;
    std::vector<int> seen;
    // Fails the first, second and third allocation of a polygon mesh in turn. Every run fails, and
    // the error numbers are collected in order.
    for (long failAt = 0; failAt < 3; ++failAt) {
        gSystemContext->errorNumber = 0;
        dbFailAllocationAfter(failAt);
        const int result = genPolygonMesh(drawing, polyline, pointers(nine), matrices.data(), nullptr);
        dbFailAllocationAfter(-1);
        if (result == 0) seen.push_back(gSystemContext->errorNumber);
    }
    // Failing the first or second allocation reports the vertex error; failing the third reports
    // the error for the first row.
    EXPECT_EQ(seen, (std::vector<int>{kErrorMeshVerticesNoMemory, kErrorMeshVerticesNoMemory, kErrorMeshFirstRowNoMemory}));
    gSystemContext->errorNumber = 0;
    // A polyface whose first allocation fails returns 0 and reports the same vertex error.
    dbFailAllocationAfter(0);
    EXPECT_EQ(genPolyfaceMesh(drawing, pointers(nine), dbIndexColour(7), matrices.data(), nullptr), 0);
    dbFailAllocationAfter(-1);
    EXPECT_EQ(gSystemContext->errorNumber, kErrorMeshVerticesNoMemory);
}

} // namespace
} // namespace tracemill
