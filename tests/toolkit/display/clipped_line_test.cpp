// Clipped line output and loop sets: segments in device units cut by the viewport's rectangle
// and by clip regions, the geometric tests under them, and the region operations.
#include "toolkit/display/clip/clipped_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "toolkit/display/clip/loop_set.h"
#include "toolkit/display/clip_stack.h"

namespace tracemill {
namespace {

using Lines = std::vector<std::string>;

// Each test starts with a begun display, an empty recorder and the pen position unset. As a
// result, the first piece a test draws always opens with a moveTo, whatever earlier tests left
// behind.
class ClippedLineTest : public test::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        begin();
        recorder.clear();
        // Without unsetting the pen, a piece that starts where a previous test's pen happened to
        // stand would be drawn with a lineTo alone, and the expected lines would fail to match.
        gOutputHookTable->penPosition = {kPenPositionUnset, kPenPositionUnset};
    }
    // Pushes a clip region (device points) above the viewports' own rectangles.
    void pushRegion(const std::vector<Point3>& loop) { genPushClipBoundary(context(), &loop, nullptr); }
    // Sends one segment through the clipper for viewport 0 and returns every stroke recorded so
    // far. Strokes from earlier calls are included unless the recorder is cleared in between,
    // which the pen-position test relies on.
    Lines draw(Point2 a, Point2 b) {
        genDrawClippedLine(drawing, a, b, 0);
        return strokes();
    }
};

// A segment's two ends in device units, with the moveTo/lineTo lines it should produce. The list
// is empty when no part is visible.
struct SegmentCase {
    const char* name;
    Point2 a, b;
    Lines expected;
};

// The rectangle's 100.5 edge is output as 100. In these cases a segment cut at that edge is drawn
// from the cut back toward the smaller x, while an uncut segment keeps its own direction.
TEST_F(ClippedLineTest, SegmentsAgainstTheViewportRectangle) {
    // The viewport is x and y from 0 to 100.5.
    const SegmentCase cases[] = {
        {"wholly left", {-20, 10}, {-5, 90}, {}},
        {"wholly above", {10, 150}, {90, 200}, {}},
        {"inside", {10, 10}, {90, 20}, {"moveTo 10 10", "lineTo 90 20"}},
        {"inside end first: the piece runs from the cut back to it", {50, 50}, {150, 50}, {"moveTo 100 50", "lineTo 50 50"}},
        {"outside end first", {150, 50}, {50, 50}, {"moveTo 100 50", "lineTo 50 50"}},
        {"through both sides", {-50, 20}, {150, 20}, {"moveTo 100 20", "lineTo 0 20"}},
        {"across a corner, outside", {90, 120}, {120, 90}, {}},
        {"diagonal through", {-10, -10}, {110, 110}, {"moveTo 100 100", "lineTo 0 0"}},
        {"on the edge counts as inside", {0, 0}, {0, 100}, {"moveTo 0 0", "lineTo 0 100"}},
    };
    // Each case clears the recorder and unsets the pen, so its expected lines hold only its own
    // strokes and start with a move.
    for (const SegmentCase& c : cases) {
        recorder.clear();
        gOutputHookTable->penPosition = {kPenPositionUnset, kPenPositionUnset};
        EXPECT_EQ(draw(c.a, c.b), c.expected) << c.name;
    }
}

// The first piece ends at (20.7, 10.2), which is sent as 20 10. The second starts at (20.2, 10.9),
// which truncates to the same device point 20 10, so it continues with a lineTo and no move.
TEST_F(ClippedLineTest, APieceStartingWhereThePenStandsNeedsNoMove) {
    draw({10, 10}, {20.7, 10.2});
    draw({20.2, 10.9}, {30, 30});
    EXPECT_EQ(strokes(), (Lines{"moveTo 10 10", "lineTo 20 10", "lineTo 30 30"}));
}

// The rectangle is widened to -100..100 so the negative points stay visible. Then -10.9 becomes
// -10, -0.5 becomes 0 and -3.7 becomes -3: truncation toward zero, not flooring.
TEST_F(ClippedLineTest, CoordinatesTruncateTowardZero) {
    context().viewports[0].clampedRect = {-100.0, -100.0, 100.0, 100.0};
    draw({-10.9, 10.9}, {-0.5, -3.7});
    EXPECT_EQ(strokes(), (Lines{"moveTo -10 10", "lineTo 0 -3"}));
}

// The region is the square 20..60. The segment at y 40 from x 0 to 90 enters at 20 and leaves at
// 60.
TEST_F(ClippedLineTest, AHorizontalSegmentThroughASquareRegion) {
    pushRegion({{20, 20, 0}, {60, 20, 0}, {60, 60, 0}, {20, 60, 0}});
    EXPECT_EQ(draw({0, 40}, {90, 40}), (Lines{"moveTo 20 40", "lineTo 60 40"}));
    recorder.clear();
    // Drawn from right to left, the piece starts at 60, the cut nearer the segment's start at x
    // 90.
    EXPECT_EQ(draw({90, 30}, {0, 30}), (Lines{"moveTo 60 30", "lineTo 20 30"})) << "sorted along the segment";
}

// The region is a ring: the square 10..90 with a 40..60 hole, the loop flagged 1. It is placed
// straight on the context's boundary stack rather than pushed through genPushClipBoundary.
TEST_F(ClippedLineTest, RegionCasesAtCornersAndHoles) {
    struct RegionCase {
        const char* name;
        Point2 a, b;
        Lines expected;
    };
    // A square region with a square hole.
    Loop outer{{{10, 10}, {90, 10}, {90, 90}, {10, 90}}, 0};
    Loop hole{{{40, 40}, {60, 40}, {60, 60}, {40, 60}}, 1};
    ClipBoundaryEntry entry;
    entry.regions.assign(1, LoopSet{{outer, hole}});
    context().clipBoundaries.push_back(entry);
    // The diagonal from 0,0 to 100,100 enters at 10,10, meets the hole at 40,40, comes out at
    // 60,60 and leaves at 90,90. That gives two pieces, each with its own move.
    const RegionCase cases[] = {
        {"through the hole", {0, 50}, {100, 50}, {"moveTo 10 50", "lineTo 40 50", "moveTo 60 50", "lineTo 90 50"}},
        {"through a corner of the region: the midpoint decides", {0, 20}, {20, 0}, {}},
        {"diagonal through corners", {0, 0}, {100, 100}, {"moveTo 10 10", "lineTo 40 40", "moveTo 60 60", "lineTo 90 90"}},
        {"wholly inside the ring", {15, 15}, {30, 15}, {"moveTo 15 15", "lineTo 30 15"}},
        {"wholly inside the hole", {45, 45}, {55, 55}, {}},
    };
    for (const RegionCase& c : cases) {
        recorder.clear();
        gOutputHookTable->penPosition = {kPenPositionUnset, kPenPositionUnset};
        EXPECT_EQ(draw(c.a, c.b), c.expected) << c.name;
    }
}

// Counts calls of the refresh hook. The test that installs the hook resets it first.
int gTicks = 0;
void countTick(HostWord) { ++gTicks; }

// All these segments lie wholly left of the viewport, so nothing is drawn. The hundredth one still
// fires the hook once, and the context's counter is back at 0 afterwards, ready for the next
// hundred.
TEST_F(ClippedLineTest, TheRefreshHookTicksEveryHundredSegments) {
    gTicks = 0;
    dbSetRefreshHook(countTick);
    for (int i = 0; i < 99; ++i) draw({-20, 0}, {-10, 0});
    EXPECT_EQ(gTicks, 0);
    draw({-20, 0}, {-10, 0});
    EXPECT_EQ(gTicks, 1) << "every clipped segment counts, visible or not";
    EXPECT_EQ(context().tickCounter, 0);
    for (int i = 0; i < 100; ++i) draw({-20, 0}, {-10, 0});
    EXPECT_EQ(gTicks, 2);
}

// With extentsFlag 0 and the extremes reset to ±1e300, the segment from -50 to 150 widens x to its
// full span, although only 0..100 of it is visible.
TEST_F(ClippedLineTest, SegmentsWidenTheCollectedExtentsBeforeClipping) {
    DisplayContext& c = context();
    c.extentsFlag = 0;
    c.extentsMinX = c.extentsMinY = 1e300;
    c.extentsMaxX = c.extentsMaxY = -1e300;
    draw({-50, 20}, {150, 30});
    EXPECT_EQ(c.extentsMinX, -50);
    EXPECT_EQ(c.extentsMaxX, 150);
    // With kEntityExtentsAfterClipping, the visible piece of the next segment starts at x 0, so it
    // cannot lower the minimum below -50.
    c.entity.flags = kEntityExtentsAfterClipping;
    draw({-80, 40}, {50, 40});
    EXPECT_EQ(c.extentsMinX, -50) << "with the flag only the visible piece widens the extents";
    // Setting extentsFlag to 1 stops the collection, so even x -500 leaves the minimum at -50.
    c.extentsFlag = 1;
    c.entity.flags = 0;
    draw({-500, 20}, {10, 10});
    EXPECT_EQ(c.extentsMinX, -50) << "extents are collected only until the flag is set";
}

// A box tested once lets the segments within it through unclipped, where that changes nothing:
// inside the viewport's rectangle, no clip region, within the extents being collected. The
// segments draw what they draw without it, and widen the extents as much.
TEST_F(ClippedLineTest, SegmentsInsideABoxTestedOnce) {
    const double nan = std::nan("");
    const struct {
        const char* name;
        Point2 low, high;
        bool region;        // a clip region pushed
        double extentsLow;  // the extents collected so far: a square from here to 100 - it
        // Whether the box should take effect. The test checks this both through InForce() and
        // through the context's segmentsInside, which is 0 in force and -1 otherwise.
        bool inForce;
    } cases[] = {
        {"inside the rectangle and the extents", {10, 10}, {90, 90}, false, 0, true},
        {"on the rectangle's edges", {0, 0}, {100.5, 100.5}, false, -1, true},
        {"across the right edge", {10, 10}, {101, 50}, false, -1, false},
        {"below the rectangle", {10, -5}, {90, 90}, false, -10, false},
        {"not a number", {nan, 10}, {90, 90}, false, 0, false},
        {"a clip region in force", {10, 10}, {90, 90}, true, 0, false},
        {"beyond the extents collected", {10, 10}, {90, 90}, false, 20, false},
    };
    // Both ends lie inside the box of every case and inside the rectangle. Each case therefore
    // draws something, as the check on the unboxed lines confirms.
    const Point2 a{12.7, 13.2}, b{87.9, 47.5};
    DisplayContext& c = context();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The region is pushed once per case, before both drawings, and popped at the end of the
        // loop so the next case starts without it.
        if (k.region) pushRegion({{20, 20, 0}, {60, 20, 0}, {60, 60, 0}, {20, 60, 0}});
        struct Drawn {
            Lines lines;
            double extents[4];
        };
        // Resets the recorder, the pen and the extents, then draws a to b. When boxed, the drawing
        // happens inside a SegmentsInsideScope held in an optional, whose destructor runs when the
        // lambda returns.
        const auto drawn = [&](bool boxed) {
            recorder.clear();
            gOutputHookTable->penPosition = {kPenPositionUnset, kPenPositionUnset};
            c.extentsFlag = 0;
            // The extents form a square from extentsLow to 100 - extentsLow. For example, 0 gives
            // 0..100, while 20 gives 20..80, which the box 10..90 reaches beyond.
            c.extentsMinX = c.extentsMinY = k.extentsLow;
            c.extentsMaxX = c.extentsMaxY = 100.0 - k.extentsLow;
            std::optional<SegmentsInsideScope> inside;
            if (boxed) {
                inside.emplace(drawing, 0, k.low, k.high);
                EXPECT_EQ(inside->InForce(), k.inForce);
                EXPECT_EQ(c.segmentsInside, k.inForce ? 0 : -1);
            }
            Drawn out{draw(a, b), {c.extentsMinX, c.extentsMinY, c.extentsMaxX, c.extentsMaxY}};
            return out;
        };
        // The unboxed drawing runs first, so the boxed result is compared with what the clipper
        // does on its own from the same starting state.
        const Drawn alone = drawn(false), boxed = drawn(true);
        EXPECT_EQ(c.segmentsInside, -1) << "the scope has ended";
        EXPECT_EQ(boxed.lines, alone.lines);
        EXPECT_FALSE(alone.lines.empty());
        for (int i = 0; i < 4; ++i) EXPECT_EQ(boxed.extents[i], alone.extents[i]) << i;
        if (k.region) genPopClipBoundary(c);
    }
}

// Setting extentsFlag to 1 stops extents collection before any box is tested.
TEST_F(ClippedLineTest, ScopesOfBoxesNest) {
    context().extentsFlag = 1;
    SegmentsInsideScope outer(drawing, 0, {10, 10}, {90, 90});
    ASSERT_TRUE(outer.InForce());
    {
        // This box reaches x 190, past the rectangle, so it is not in force. Even so,
        // segmentsInside stays 0 because the outer box still holds.
        const SegmentsInsideScope beyond(drawing, 0, {10, 10}, {190, 90});
        EXPECT_FALSE(beyond.InForce());
        EXPECT_EQ(context().segmentsInside, 0) << "the outer box still holds";
        const SegmentsInsideScope inner(drawing, 0, {20, 20}, {30, 30});
        EXPECT_TRUE(inner.InForce());
        // kMaxViewports is one past the last valid viewport index.
        const SegmentsInsideScope none(drawing, kMaxViewports, {10, 10}, {20, 20});
        EXPECT_FALSE(none.InForce()) << "no such viewport";
    }
    // Once the inner scopes end, the outer scope's 0 remains in place.
    EXPECT_EQ(context().segmentsInside, 0);
}

// Returns 1 when p lies within tol of the segment, ends included. For example, (10.05, 0.05) is
// about 0.071 from the end (10, 0), so it counts, while (10.2, 0) is 0.2 away and does not.
TEST(ClipGeometry, PointNearSegment) {
    const struct {
        const char* name;
        Point2 p, a, b;
        double tol;
        int expected;
    } cases[] = {
        {"on the segment", {5, 0}, {0, 0}, {10, 0}, 0.1, 1},
        {"beside it within tol", {5, 0.09}, {0, 0}, {10, 0}, 0.1, 1},
        {"beside it beyond tol", {5, 0.11}, {0, 0}, {10, 0}, 0.1, 0},
        {"beyond the end", {10.2, 0}, {0, 0}, {10, 0}, 0.1, 0},
        {"near the end", {10.05, 0.05}, {0, 0}, {10, 0}, 0.1, 1},
        {"segment shorter than tol", {0.05, 0}, {0, 0}, {0.01, 0}, 0.1, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(genPointNearSegment(c.p, c.a, c.b, c.tol), c.expected) << c.name;
}

// Points on the outline, or within tol of it, count as inside. A loop of 0 points contains
// nothing. For a set of loops, a point inside a hole counts as outside.
TEST(ClipGeometry, PointInLoopAndLoops) {
    const Point2 square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_EQ(genPointInLoop({5, 5}, 4, square, 1e-6), 1);
    EXPECT_EQ(genPointInLoop({15, 5}, 4, square, 1e-6), 0);
    EXPECT_EQ(genPointInLoop({10, 5}, 4, square, 1e-6), 1) << "on the outline";
    EXPECT_EQ(genPointInLoop({10.5, 5}, 4, square, 1.0), 1) << "within tol of the outline";
    EXPECT_EQ(genPointInLoop({5, 5}, 0, square, 1e-6), 0);
    LoopSet region{{Loop{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 0}, Loop{{{4, 4}, {6, 4}, {6, 6}, {4, 6}}, 1}}};
    EXPECT_EQ(genPointInLoops(2, 2, region, 1e-6), 1);
    EXPECT_EQ(genPointInLoops(5, 5, region, 1e-6), 0) << "inside the hole";
    EXPECT_EQ(genPointInLoops(20, 5, region, 1e-6), 0);
}

// Writes up to two points into out and returns how many it wrote. For overlapping collinear
// segments, the first segment's ends that lie in the second come first, then the second's ends
// that lie in the first.
TEST(ClipGeometry, IntersectSegments) {
    const struct {
        const char* name;
        Point2 p1, p2, q1, q2;
        std::vector<Point2> expected;
    } cases[] = {
        {"crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, {{5, 5}}},
        {"apart", {0, 0}, {1, 1}, {5, 0}, {6, -1}, {}},
        {"touching at an end", {0, 0}, {10, 0}, {10, -5}, {10, 5}, {{10, 0}}},
        {"parallel apart", {0, 0}, {10, 0}, {0, 1}, {10, 1}, {}},
        {"overlapping: the ends inside the other", {0, 0}, {10, 0}, {5, 0}, {15, 0}, {{10, 0}, {5, 0}}},
        {"one inside the other", {2, 0}, {4, 0}, {0, 0}, {10, 0}, {{2, 0}, {4, 0}}},
    };
    for (const auto& c : cases) {
        Point2 out[2];
        const int n = genIntersectSegments(c.p1, c.p2, c.q1, c.q2, out);
        ASSERT_EQ(size_t(n), c.expected.size()) << c.name;
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(out[i].x, c.expected[size_t(i)].x, 1e-9) << c.name;
            EXPECT_NEAR(out[i].y, c.expected[size_t(i)].y, 1e-9) << c.name;
        }
    }
}

// Shoelace area, taken as an absolute value so the loop's direction does not matter. j starts at
// the last index, so the closing edge is counted.
double area(const std::vector<Point2>& loop) {
    double sum = 0.0;
    for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) sum += loop[j].x * loop[i].y - loop[i].x * loop[j].y;
    return std::fabs(sum) / 2.0;
}

// Adds the area of each outer loop and subtracts each hole's, going by the loop's hole flag.
double regionArea(const LoopSet& set) {
    double sum = 0.0;
    for (const Loop& loop : set.loops) sum += loop.hole ? -area(loop.points) : area(loop.points);
    return sum;
}

// Reads each strip as a triangle strip: every three consecutive vertices form a triangle, so n
// vertices give n - 2 triangles.
double stripArea(const StripSet& strips) {
    double sum = 0.0;
    for (const auto& strip : strips.strips) {
        for (size_t i = 0; i + 2 < strip.size(); ++i) sum += area({strip[i], strip[i + 1], strip[i + 2]});
    }
    return sum;
}

TEST(LoopSets, ConstructionAndCopies) {
    LoopSet set;
    const int32_t none[1] = {0};
    // A set made with a count of 0 has no loops. Intersecting it with the square, in either order,
    // leaves nothing.
    genLoopSetInit(set, 0, none);
    EXPECT_EQ(genLoopCount(set), 0);
    LoopSet square;
    const Point2 points[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    genLoopSetFromPoints(square, 4, points);
    LoopSet result;
    EXPECT_EQ(genLoopSetIntersect(set, square, result), 0) << "the empty region cuts everything away";
    EXPECT_EQ(genLoopSetIntersect(square, set, result), 0);

    // With no points given, three are still allocated and can be written. The last argument
    // becomes the loop's hole flag.
    genLoopSetAddLoop(set, 3, nullptr, 1);
    ASSERT_EQ(genLoopCount(set), 1);
    EXPECT_EQ(genLoopPointCount(set, 0), 3);
    genLoopPoints(set, 0)[2] = {7, 8};
    EXPECT_EQ(set.loops[0].hole, 1);

    LoopSet copy;
    genLoopSetCopy(copy, square);
    // Freeing the copy empties only the copy. The square it was copied from keeps its 4 points.
    genLoopSetFree(copy);
    EXPECT_EQ(genLoopCount(copy), 0);
    EXPECT_EQ(genLoopPointCount(square, 0), 4) << "the source outlives its freed copy";
}

// Results are compared by area. Two 10-squares offset by 5 share a 5 × 5 square, area 25. The
// concave subject's notch bottoms out at y 5, above the window's top at y 4, so the cut is a full
// 10 × 4 = 40.
TEST(LoopSets, IntersectionsWithAConvexRegion) {
    const struct {
        const char* name;
        std::vector<Point2> subject, window;
        double expectedArea;
    } cases[] = {
        {"overlapping squares", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{5, 5}, {15, 5}, {15, 15}, {5, 15}}, 25.0},
        {"window clockwise", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{5, 5}, {5, 15}, {15, 15}, {15, 5}}, 25.0},
        {"inside", {{2, 2}, {4, 2}, {4, 4}, {2, 4}}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 4.0},
        {"disjoint", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{5, 5}, {6, 5}, {6, 6}}, 0.0},
        {"concave subject", {{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}}, {{0, 0}, {10, 0}, {10, 4}, {0, 4}}, 40.0},
    };
    for (const auto& c : cases) {
        LoopSet subject, window, result;
        genLoopSetFromPoints(subject, int32_t(c.subject.size()), c.subject.data());
        genLoopSetFromPoints(window, int32_t(c.window.size()), c.window.data());
        genLoopSetIntersect(subject, window, result);
        EXPECT_NEAR(regionArea(result), c.expectedArea, 1e-9) << c.name;
        StripSet strips;
        // The strip form of the same intersection has to cover exactly the same area.
        genStripSetIntersect(subject, window, strips);
        EXPECT_NEAR(stripArea(strips), c.expectedArea, 1e-9) << c.name;
    }
}

TEST(LoopSets, StripsCoverTheRegion) {
    // The shapes are a square, a notched concave loop, a C-shape and a triangle. Each strip has to
    // hold at least one triangle.
    const std::vector<std::vector<Point2>> loops = {
        {{0, 0}, {4, 0}, {4, 4}, {0, 4}},
        {{0, 0}, {10, 0}, {10, 10}, {5, 3}, {0, 10}},
        {{0, 0}, {6, 0}, {6, 1}, {1, 1}, {1, 5}, {6, 5}, {6, 6}, {0, 6}},
        {{0, 6}, {0, 0}, {6, 0}},
    };
    for (const auto& loop : loops) {
        LoopSet set;
        genLoopSetFromPoints(set, int32_t(loop.size()), loop.data());
        StripSet strips;
        genLoopSetToStrips(set, strips);
        EXPECT_NEAR(stripArea(strips), area(loop), 1e-9) << loop.size() << " points";
        for (int32_t i = 0; i < genStripCount(strips); ++i) EXPECT_GE(genStripVertexCount(strips, i), 3);
    }
}

} // namespace
} // namespace tracemill
