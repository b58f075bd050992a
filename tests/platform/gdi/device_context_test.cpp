#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <utility>
#include <vector>

#include "base/math_constants.h"
#include "enclosed_ground.h"
#include "grid_device_context.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/line_raster.h"

namespace tracemill::gdi {
namespace {

constexpr ColorRef kWhite = 0xFFFFFF;
constexpr ColorRef kRed = 0x0000FF;
constexpr ColorRef kBlue = 0xFF0000;

using test::GridContext;

void usePen(DeviceContext& dc, PenStyle style, int width, ColorRef color) { dc.selectPen({style, width, color}); }

TEST(DeviceContext, LinesLeaveOutTheirEndPixel) {
    const struct {
        const char* name;
        Point from, to;
        int pixels;
        Point lastIn, firstOut;
    } cases[] = {
        {"horizontal", {0, 0}, {10, 0}, 10, {9, 0}, {10, 0}},
        {"leftwards", {10, 3}, {0, 3}, 10, {1, 3}, {0, 3}},
        {"vertical", {2, 0}, {2, 10}, 10, {2, 9}, {2, 10}},
        {"diagonal", {0, 0}, {10, 10}, 10, {9, 9}, {10, 10}},
        {"shallow", {0, 0}, {8, 3}, 8, {7, 3}, {8, 3}},
    };
    for (const auto& c : cases) {
        GridContext dc(20, 20);
        usePen(dc, PenStyle::Solid, 0, kRed);
        dc.moveTo(c.from);
        dc.lineTo(c.to);
        EXPECT_EQ(dc.count(kRed), c.pixels) << c.name;
        EXPECT_EQ(dc.at(c.from.x, c.from.y), kRed) << c.name;
        EXPECT_EQ(dc.at(c.lastIn.x, c.lastIn.y), kRed) << c.name;
        EXPECT_EQ(dc.at(c.firstOut.x, c.firstOut.y), kWhite) << c.name;
        EXPECT_EQ(dc.currentPosition(), c.to) << c.name;
    }
}

TEST(DeviceContext, ZeroLengthNullAndFarLines) {
    GridContext dc(10, 10);
    usePen(dc, PenStyle::Solid, 0, kRed);
    dc.moveTo({3, 3});
    dc.lineTo({3, 3});
    usePen(dc, PenStyle::Null, 0, kRed);
    dc.lineTo({8, 3});
    usePen(dc, PenStyle::Solid, 0, kRed);
    dc.moveTo({-2000000000, 5}); // far outside: only the visible part is walked
    dc.lineTo({2000000000, 5});
    EXPECT_EQ(dc.count(kRed), 10);
}

TEST(DeviceContext, DashedPenDrawsEighteenAndLeavesSix) {
    GridContext dc(60, 2);
    usePen(dc, PenStyle::Dash, 0, kRed);
    dc.moveTo({0, 0});
    dc.lineTo({30, 0});
    dc.lineTo({50, 0}); // the pattern goes on along a connected line
    for (int x = 0; x < 50; ++x) EXPECT_EQ(dc.at(x, 0), x % 24 < 18 ? kRed : kWhite) << x;
}

// A wide pen has round ends: around the end point (40, 20) of a 9-pixel pen the pixels
// within 4.5 are drawn.
TEST(DeviceContext, WidePenHasRoundEnds) {
    GridContext dc(60, 40);
    usePen(dc, PenStyle::Solid, 9, kRed);
    dc.moveTo({20, 20});
    dc.lineTo({40, 20});
    const struct {
        Point p;
        bool drawn;
    } cases[] = {{{44, 20}, true},  {{45, 20}, false}, {{43, 23}, true},  {{44, 24}, false}, {{40, 24}, true},
                 {{40, 25}, false}, {{16, 20}, true},  {{15, 20}, false}, {{30, 16}, true},  {{30, 15}, false},
                 {{40, 20}, true},  {{17, 23}, true},  {{16, 24}, false}};
    for (const auto& c : cases) EXPECT_EQ(dc.at(c.p.x, c.p.y) == kRed, c.drawn) << c.p.x << "," << c.p.y;
    // Body 21 x 9 and the two halves of a 69-pixel disc of radius 4.5 beyond it.
    EXPECT_EQ(dc.count(kRed), 21 * 9 + 69 - 9);
}

TEST(DeviceContext, PolygonInteriorAndOutline) {
    const Point square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    GridContext filled(20, 20);
    usePen(filled, PenStyle::Null, 0, 0);
    filled.selectBrush({BrushStyle::Solid, kBlue});
    filled.polygon(square);
    EXPECT_EQ(filled.count(kBlue), 100); // right and bottom edges stay outside
    EXPECT_EQ(filled.at(9, 9), kBlue);
    EXPECT_EQ(filled.at(10, 5), kWhite);

    GridContext outlined(20, 20);
    usePen(outlined, PenStyle::Solid, 0, kRed);
    outlined.selectBrush({BrushStyle::Solid, kBlue});
    outlined.polygon(square);
    EXPECT_EQ(outlined.count(kRed), 40); // every edge, all corners
    EXPECT_EQ(outlined.count(kBlue), 81);
    EXPECT_EQ(outlined.at(10, 10), kRed);

    const Point triangle[3] = {{0, 0}, {8, 0}, {0, 8}};
    GridContext tri(20, 20);
    usePen(tri, PenStyle::Null, 0, 0);
    tri.selectBrush({BrushStyle::Solid, kBlue});
    tri.polygon(triangle);
    EXPECT_EQ(tri.count(kBlue), 28); // centres (x + 0.5, y + 0.5) below the diagonal: x + y <= 6
    EXPECT_EQ(tri.at(3, 3), kBlue);
    EXPECT_EQ(tri.at(4, 4), kWhite);
}

// Holes of the ground inside what is drawn on the grid.
int64_t enclosedGround(const GridContext& dc, int width, int height) {
    return test::CountEnclosedGround(width, height, [&](int x, int y) { return dc.at(x, y) == kWhite; });
}

// Pixels of the fill (blue) from which a walk along the row or the column over the fill meets
// the ground before the outline (red): fill beyond its outline.
int fillBeyondOutline(const GridContext& dc, int width, int height) {
    int beyond = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (dc.at(x, y) != kBlue) continue;
            bool out = false;
            for (const Point step : {Point{-1, 0}, Point{1, 0}, Point{0, -1}, Point{0, 1}}) {
                Point p{x, y};
                while (p.x >= 0 && p.y >= 0 && p.x < width && p.y < height && dc.at(p.x, p.y) == kBlue)
                    p = {p.x + step.x, p.y + step.y};
                out = out || !(p.x >= 0 && p.y >= 0 && p.x < width && p.y < height) || dc.at(p.x, p.y) != kRed;
            }
            beyond += out;
        }
    return beyond;
}

// A polygon filled and outlined with a one-pixel pen shows no ground between the fill and the
// outline and no fill beyond it, on edges of every slope; the outline is where it is drawn
// alone. Strokes 26 long and 7 wide turned through half a circle in steps of 3 degrees, and
// triangles of steep and shallow edges. Before, the fill took pixel centres half a pixel off
// the points the outline's lines light: a pixel of the ground inside the shape once a step of
// the outline on one side, and fill a pixel beyond the outline on the other.
TEST(DeviceContext, OutlinedFillsMeetTheirOutlineOnEverySlope) {
    constexpr int kSize = 40;
    std::vector<std::vector<Point>> shapes;
    for (int degrees = 0; degrees < 180; degrees += 3) {
        const double a = degrees * kPi / 180;
        const double ux = std::cos(a) * 13, uy = std::sin(a) * 13, vx = -std::sin(a) * 3.5, vy = std::cos(a) * 3.5;
        std::vector<Point> stroke;
        for (const auto& [s, t] : {std::pair{-1, -1}, std::pair{1, -1}, std::pair{1, 1}, std::pair{-1, 1}})
            stroke.push_back({int32_t(std::lround(20 + s * ux + t * vx)), int32_t(std::lround(20 + s * uy + t * vy))});
        shapes.push_back(stroke);
    }
    shapes.push_back({{3, 3}, {36, 9}, {10, 36}});
    shapes.push_back({{36, 3}, {30, 36}, {3, 25}});
    shapes.push_back({{2, 30}, {37, 20}, {37, 37}});
    for (const std::vector<Point>& shape : shapes) {
        SCOPED_TRACE(::testing::Message() << "(" << shape[0].x << ", " << shape[0].y << "), (" << shape[1].x << ", "
                                          << shape[1].y << "), (" << shape[2].x << ", " << shape[2].y << ")");
        GridContext dc(kSize, kSize);
        usePen(dc, PenStyle::Solid, 0, kRed);
        dc.selectBrush({BrushStyle::Solid, kBlue});
        dc.polygon(shape);
        EXPECT_EQ(enclosedGround(dc, kSize, kSize), 0);
        EXPECT_EQ(fillBeyondOutline(dc, kSize, kSize), 0);
        EXPECT_GT(dc.count(kBlue), 0);

        GridContext outline(kSize, kSize);
        usePen(outline, PenStyle::Solid, 0, kRed);
        outline.selectBrush({BrushStyle::Null, 0});
        outline.polygon(shape);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) ASSERT_EQ(dc.at(x, y) == kRed, outline.at(x, y) == kRed) << x << ", " << y;
    }
}

// A five-pointed star drawn in one stroke: its centre is inside under the winding rule and
// outside under the alternate rule; nested squares of the same direction likewise.
TEST(DeviceContext, FillModes) {
    const Point star[5] = {{20, 0}, {32, 38}, {0, 14}, {40, 14}, {8, 38}};
    const Point nested[8] = {{0, 0}, {30, 0}, {30, 30}, {0, 30}, {10, 10}, {20, 10}, {20, 20}, {10, 20}};
    const int counts[2] = {4, 4};
    for (FillMode mode : {FillMode::Alternate, FillMode::Winding}) {
        GridContext dc(50, 50);
        usePen(dc, PenStyle::Null, 0, 0);
        dc.selectBrush({BrushStyle::Solid, kBlue});
        dc.setPolyFillMode(mode);
        dc.polygon(star);
        EXPECT_EQ(dc.at(20, 20) == kBlue, mode == FillMode::Winding);
        EXPECT_EQ(dc.at(20, 5), kBlue); // a point of the star

        GridContext loops(40, 40);
        usePen(loops, PenStyle::Null, 0, 0);
        loops.selectBrush({BrushStyle::Solid, kBlue});
        loops.setPolyFillMode(mode);
        loops.polyPolygon(nested, counts);
        EXPECT_EQ(loops.at(15, 15) == kBlue, mode == FillMode::Winding);
        EXPECT_EQ(loops.count(kBlue), mode == FillMode::Winding ? 900 : 800);
    }
}

// Glyphs are filled without the pen, and a part of them thinner than a pixel keeps one pixel
// across it: a stem or bar that rounding left without width, and the thin end of a sliver,
// which the plain fill leaves out (it holds no pixel centre). Where the fill holds centres it is
// the plain fill's.
TEST(DeviceContext, GlyphFillsTakeNoPenAndKeepTheirThinParts) {
    const auto glyphs = [](std::span<const Point> points, std::span<const int> counts, bool asGlyph) {
        auto dc = std::make_unique<GridContext>(30, 30);
        usePen(*dc, PenStyle::Solid, 3, kRed);
        dc->selectBrush({BrushStyle::Solid, kBlue});
        if (asGlyph) {
            dc->fillGlyphs(points, counts);
        } else {
            usePen(*dc, PenStyle::Null, 0, 0);
            dc->polyPolygon(points, counts);
        }
        return dc;
    };
    const Point ring[8] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {5, 5}, {15, 5}, {15, 15}, {5, 15}};
    const int two[2] = {4, 4};
    const auto square = glyphs(ring, two, true);
    EXPECT_EQ(square->count(kRed), 0) << "no outline";
    EXPECT_EQ(square->count(kBlue), 400 - 100);
    EXPECT_EQ(square->at(10, 10), kWhite);

    const Point stem[3] = {{5, 0}, {5, 10}, {5, 0}}; // an "l" rounded to no width
    const Point bar[3] = {{0, 7}, {12, 7}, {0, 7}};  // a "-" likewise
    const int three[1] = {3};
    for (const auto& [line, pixels] : {std::pair{stem, 10}, std::pair{bar, 12}}) {
        const std::span<const Point> points(line, 3);
        EXPECT_EQ(glyphs(points, three, false)->count(kBlue), 0);
        const auto kept = glyphs(points, three, true);
        EXPECT_EQ(kept->count(kBlue), pixels);
        EXPECT_EQ(kept->at(5, 7), kBlue);
    }

    // Rows 0 and 1 hold the centres of x 5..9 and 15..19; the columns 0..4 of the sliver's end
    // hold none.
    const Point sliver[3] = {{0, 0}, {20, 1}, {20, 2}};
    const auto plain = glyphs(sliver, three, false);
    const auto thin = glyphs(sliver, three, true);
    EXPECT_EQ(plain->count(kBlue), 10);
    for (int x = 0; x < 20; ++x)
        EXPECT_TRUE(thin->at(x, 0) == kBlue || thin->at(x, 1) == kBlue) << "column " << x << " is broken";
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            if (plain->at(x, y) == kBlue) {
                EXPECT_EQ(thin->at(x, y), kBlue) << x << ", " << y;
            }
        }
}

TEST(DeviceContext, RectangleWithAndWithoutPen) {
    GridContext dc(20, 20);
    dc.selectBrush({BrushStyle::Solid, kBlue});
    usePen(dc, PenStyle::Solid, 0, kRed);
    dc.rectangle({0, 0, 10, 10});
    EXPECT_EQ(dc.count(kRed) + dc.count(kBlue), 100);
    EXPECT_EQ(dc.count(kRed), 36);

    GridContext bare(20, 20);
    bare.selectBrush({BrushStyle::Solid, kBlue});
    usePen(bare, PenStyle::Null, 0, 0);
    bare.rectangle({0, 0, 10, 10});
    EXPECT_EQ(bare.count(kBlue), 81);
}

TEST(DeviceContext, FullArcIsAClosedRing) {
    GridContext dc(30, 30);
    usePen(dc, PenStyle::Solid, 0, kRed);
    dc.fullArc({10, 10, 21, 21}); // centre (15, 15), radius 5
    EXPECT_EQ(dc.at(15, 10), kRed);
    EXPECT_EQ(dc.at(20, 15), kRed);
    EXPECT_EQ(dc.at(10, 15), kRed);
    EXPECT_EQ(dc.at(15, 20), kRed);
    EXPECT_EQ(dc.at(15, 15), kWhite);
    EXPECT_GT(dc.count(kRed), 20);
}

// The mapping of the drivers: window extent (1, -1) and origin (0, bottom) turn y-up
// coordinates into y-down pixels.
TEST(DeviceContext, YFlipMapping) {
    GridContext dc(10, 20);
    dc.setMapMode(MapMode::Anisotropic);
    const Size old = dc.setWindowExt({1, -1});
    EXPECT_EQ(old, (Size{1, 1}));
    dc.setWindowOrg({0, 19});
    EXPECT_EQ(dc.logicalToDevice({0, 0}), (Point{0, 19}));
    EXPECT_EQ(dc.logicalToDevice({3, 19}), (Point{3, 0}));
    dc.setPixel({2, 0}, kRed);
    EXPECT_EQ(dc.at(2, 19), kRed);
    usePen(dc, PenStyle::Solid, 0, kRed);
    dc.moveTo({5, 0});
    dc.lineTo({5, 10}); // upwards on the device, end pixel left out
    EXPECT_EQ(dc.at(5, 19), kRed);
    EXPECT_EQ(dc.at(5, 10), kRed);
    EXPECT_EQ(dc.at(5, 9), kWhite);
    EXPECT_EQ(dc.textExtent("abc"), (Size{21, 13})); // logical units: positive
    dc.setMapMode(MapMode::Text);
    EXPECT_EQ(dc.windowExt(), (Size{1, 1}));
}

// Extents of one size only move and mirror: the points are those the scaled mapping rounds
// to, the far ones held to the 32-bit range, whichever way each axis turns and whatever the
// size; extents of other sizes scale.
TEST(DeviceContext, MappingOfExtentsOfOneSizeAsScaled) {
    const struct {
        Size window, viewport;
        Point windowOrg, viewportOrg;
    } cases[] = {
        {{1, -1}, {1, 1}, {0, 4095}, {0, 0}},
        {{-7, 7}, {7, 7}, {-3, 11}, {5, -9}},
        {{-1000000, -3}, {1000000, -3}, {INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MIN}},
        {{INT32_MAX, -INT32_MAX}, {-INT32_MAX, -INT32_MAX}, {123456789, -987654321}, {-5, 5}},
        {{3, -2}, {7, 5}, {10, 20}, {-4, 8}},
    };
    const Point points[] = {{0, 0}, {1, -1}, {-4096, 4095}, {INT32_MAX, INT32_MIN}, {INT32_MIN, INT32_MAX},
                            {1 << 30, -(1 << 30)}};
    const auto scaled = [](int32_t p, int32_t windowOrg, int32_t window, int32_t viewport,
                           int32_t viewportOrg) {
        const double v = (double(p) - windowOrg) * viewport / window + viewportOrg;
        if (!(v > double(INT32_MIN))) return INT32_MIN;
        if (v >= double(INT32_MAX)) return INT32_MAX;
        return int32_t(std::floor(v + 0.5));
    };
    for (const auto& c : cases) {
        // The mapping set in either order, the origins first or the extents first.
        for (const bool originsFirst : {false, true}) {
            GridContext dc(4, 4);
            dc.setMapMode(MapMode::Anisotropic);
            if (originsFirst) {
                dc.setWindowOrg(c.windowOrg);
                dc.setViewportOrg(c.viewportOrg);
            }
            dc.setWindowExt(c.window);
            dc.setViewportExt(c.viewport);
            if (!originsFirst) {
                dc.setWindowOrg(c.windowOrg);
                dc.setViewportOrg(c.viewportOrg);
            }
            for (const Point p : points) {
                const Point expected{scaled(p.x, c.windowOrg.x, c.window.cx, c.viewport.cx, c.viewportOrg.x),
                                     scaled(p.y, c.windowOrg.y, c.window.cy, c.viewport.cy, c.viewportOrg.y)};
                EXPECT_EQ(dc.logicalToDevice(p), expected)
                    << c.window.cx << " " << c.window.cy << ": " << p.x << " " << p.y << " " << originsFirst;
            }
        }
    }
}

TEST(DeviceContext, SaveAndRestore) {
    GridContext dc(10, 10);
    usePen(dc, PenStyle::Solid, 0, kRed);
    EXPECT_EQ(dc.saveDc(), 1);
    usePen(dc, PenStyle::Dash, 3, kBlue);
    dc.setMapMode(MapMode::Anisotropic);
    dc.setWindowOrg({4, 4});
    dc.setWindowExt({1, -1});
    EXPECT_EQ(dc.logicalToDevice({5, 5}), (Point{1, -1}));
    EXPECT_EQ(dc.saveDc(), 2);
    dc.setWindowOrg({0, 0});
    EXPECT_TRUE(dc.restoreDc(2));
    EXPECT_EQ(dc.logicalToDevice({5, 5}), (Point{1, -1})) << "the mapping saved";
    EXPECT_EQ(dc.saveDc(), 2);
    EXPECT_TRUE(dc.restoreDc(1));
    EXPECT_EQ(dc.pen().color, kRed);
    EXPECT_EQ(dc.mapMode(), MapMode::Text);
    EXPECT_EQ(dc.windowOrg(), (Point{0, 0}));
    EXPECT_EQ(dc.logicalToDevice({5, 5}), (Point{5, 5})) << "the mapping of the first save";
    EXPECT_FALSE(dc.restoreDc(-1)); // nothing saved any more
    EXPECT_FALSE(dc.intersectClipPolygon(std::vector<Point>{{0, 0}, {1, 1}}));
}

// Nearest-neighbour stretch: each source pixel becomes a 2 x 2 block; a mirrored
// destination mirrors.
TEST(DeviceContext, StretchAndTransparentBlits) {
    const ColorRef table[2] = {kRed, kBlue};
    const uint8_t bits[8] = {0x40, 0, 0, 0, 0x80, 0, 0, 0}; // bottom row: 0 1, top row: 1 0
    const DibView view{2, 2, 1, table, bits};
    EXPECT_EQ(dibViewPixel(view, 0, 0), kBlue);
    EXPECT_EQ(dibViewPixel(view, 1, 1), kBlue);

    GridContext dc(10, 10);
    dc.stretchDib({0, 0, 4, 4}, {0, 0, 2, 2}, view, RasterOp::SrcCopy);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(dc.at(x, y), (x / 2 + y / 2) % 2 ? kRed : kBlue) << x << "," << y;

    GridContext mirrored(10, 10);
    mirrored.stretchDib({2, 0, 0, 1}, {0, 0, 2, 1}, view, RasterOp::SrcCopy);
    EXPECT_EQ(mirrored.at(0, 0), kRed);
    EXPECT_EQ(mirrored.at(1, 0), kBlue);

    GridContext keyed(10, 10);
    keyed.transparentDib({8, 8}, view, kRed); // cut at the device's edge too
    EXPECT_EQ(keyed.at(8, 8), kBlue);
    EXPECT_EQ(keyed.at(9, 8), kWhite);
    EXPECT_EQ(keyed.count(kBlue), 2);
}

// A 24-bit picture drawn at its own size (a window's back buffer painted) takes its pixels row
// by row: each device pixel is the source pixel dibViewPixel reads there, wherever the picture
// lies, cut at the device's edges or drawn from a part of the picture; a source larger than
// the picture and a scaled draw keep the general way's black beyond it and its blocks.
TEST(DeviceContext, APictureAtItsOwnSizeIsCopiedPixelForPixel) {
    constexpr int kWidth = 13, kHeight = 7, kStride = (kWidth * 3 + 3) / 4 * 4;
    std::vector<uint8_t> bits(size_t(kStride) * kHeight);
    std::mt19937 random(3);
    for (uint8_t& b : bits) b = uint8_t(random());
    const DibView view{kWidth, kHeight, 24, {}, bits};
    const struct {
        Rect destination, source;
    } cases[] = {
        {{0, 0, kWidth, kHeight}, {0, 0, kWidth, kHeight}},  // the whole picture where it lies
        {{5, 4, 5 + kWidth, 4 + kHeight}, {0, 0, kWidth, kHeight}},  // cut at the right and the bottom
        {{-3, -2, kWidth - 3, kHeight - 2}, {0, 0, kWidth, kHeight}},  // at the left and the top
        {{2, 1, 8, 5}, {4, 2, 10, 6}},  // a part of it
        {{0, 0, kWidth + 2, kHeight}, {0, 0, kWidth + 2, kHeight}},  // reaching past the picture
        {{0, 0, 2 * kWidth, 2 * kHeight}, {0, 0, kWidth, kHeight}},  // scaled
    };
    for (const auto& [destination, source] : cases) {
        GridContext dc(16, 10, kWhite);
        dc.stretchDib(destination, source, view, RasterOp::SrcCopy);
        const double sx = double(source.width()) / destination.width();
        const double sy = double(source.height()) / destination.height();
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool inside = x >= destination.left && x < destination.right && y >= destination.top &&
                                    y < destination.bottom;
                const ColorRef expected =
                    inside ? dibViewPixel(view, source.left + int(std::floor((x - destination.left + 0.5) * sx)),
                                          source.top + int(std::floor((y - destination.top + 0.5) * sy)))
                           : kWhite;
                ASSERT_EQ(dc.at(x, y), expected) << x << "," << y << " of " << destination.left << ","
                                                 << destination.top << " from " << source.left << "," << source.top;
            }
    }
}

constexpr int kLineWidth = 23;
constexpr int kLineHeight = 17;
constexpr int kLineStride = kLineWidth + 3; // rows padded as an image's may be
const Rect kLineBounds{2, 3, 19, 14};

struct LineCase {
    Point from, to;
};

// Lines in every direction about kLineBounds: across, along and outside each edge, from far
// away, of one pixel and of none.
const std::vector<LineCase>& lineCases() {
    static const std::vector<LineCase> cases = {
        {{5, 5}, {15, 8}},   {{15, 8}, {5, 5}},     {{5, 5}, {8, 12}},     {{8, 12}, {5, 5}},
        {{15, 5}, {5, 8}},   {{5, 8}, {15, 5}},     {{8, 5}, {5, 12}},     {{5, 12}, {8, 5}},
        {{-10, -7}, {30, 25}}, {{30, 25}, {-10, -7}}, {{-10, 25}, {30, -7}}, {{0, 8}, {22, 8}},
        {{10, -4}, {10, 20}}, {{10, 20}, {10, -4}},  {{0, 3}, {22, 3}},     {{0, 2}, {22, 2}},
        {{0, 13}, {22, 13}}, {{0, 14}, {22, 14}},   {{2, 0}, {2, 16}},     {{18, 16}, {18, 0}},
        {{1, 0}, {1, 16}},   {{19, 0}, {19, 16}},   {{7, 7}, {8, 7}},      {{7, 7}, {7, 7}},
        {{-2000000000, 9}, {2000000000, 10}}, {{9, 2000000000}, {10, -2000000000}},
        {{-40, -30}, {-5, -1}}, {{1, 1}, {40, 9}},  {{18, 13}, {2, 3}},    {{2, 13}, {18, 3}},
        {{3, 4}, {60, 11}},  {{60, 11}, {3, 4}},    {{18, 4}, {-40, 12}},  {{4, 3}, {11, 60}},
    };
    return cases;
}

// The straight pixel writes of an image draw the very pixels of the general rasteriser, in
// every direction, clipped by bounds that lie inside the pixels.
TEST(ThinLineFill, SetsThePixelsOfTheGeneralRasteriser) {
    constexpr int kHeight = kLineHeight;
    constexpr int kStride = kLineStride;
    const Rect bounds = kLineBounds;
    for (const LineCase& c : lineCases()) {
        std::vector<uint32_t> expected(size_t(kStride) * kHeight, 0);
        forEachThinLinePixel(c.from, c.to, bounds,
                             [&](int32_t x, int32_t y, int64_t) { expected[size_t(y) * kStride + size_t(x)] = 7u; });
        std::vector<uint32_t> filled(size_t(kStride) * kHeight, 0);
        fillThinLine32(c.from, c.to, bounds, reinterpret_cast<uint8_t*>(filled.data()), kStride * 4, 7u);
        EXPECT_EQ(filled, expected) << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
    }
    // The walk left nothing out: the long diagonal crosses the bounds.
    std::vector<uint32_t> diagonal(size_t(kStride) * kHeight, 0);
    fillThinLine32({-10, -7}, {30, 25}, bounds, reinterpret_cast<uint8_t*>(diagonal.data()), kStride * 4, 7u);
    EXPECT_GT(std::count(diagonal.begin(), diagonal.end(), 7u), 8);
}

// Longer lines, most with both ends inside the bounds (a screen's lines), in every direction and
// of odd and even lengths, clipped and not: filled whole and in a stretch of rows, the pixels
// of the general rasteriser.
TEST(ThinLineFill, LongLinesSetThePixelsOfTheGeneralRasteriser) {
    constexpr int kWidth = 160, kHeight = 120, kStride = kWidth + 5;
    const Rect bounds{3, 2, 150, 113};
    std::mt19937 random(7);
    std::uniform_int_distribution<int> x(-20, kWidth + 10), y(-20, kHeight + 10);
    for (int i = 0; i < 2000; ++i) {
        const Point from{x(random), y(random)}, to{x(random), y(random)};
        const int32_t top = int32_t(random() % kHeight);
        const int32_t bottom = top + 1 + int32_t(random() % uint32_t(kHeight - top));
        std::vector<uint32_t> expected(size_t(kStride) * kHeight, 0), inRows = expected;
        forEachThinLinePixel(from, to, bounds, [&](int32_t px, int32_t py, int64_t) {
            expected[size_t(py) * kStride + size_t(px)] = 7u;
            if (py >= top && py < bottom) inRows[size_t(py) * kStride + size_t(px)] = 7u;
        });
        std::vector<uint32_t> filled(size_t(kStride) * kHeight, 0), filledRows = filled;
        fillThinLine32(from, to, bounds, reinterpret_cast<uint8_t*>(filled.data()), kStride * 4, 7u);
        ASSERT_EQ(filled, expected) << from.x << "," << from.y << " to " << to.x << "," << to.y;
        ThinLineRun run;
        prepareThinLineRun(from, to, bounds, kStride, run);
        int64_t first = 0, end = 0;
        run.stepsInRows(top, bottom, first, end);
        run.fill(filledRows.data(), first, end, 7u);
        ASSERT_EQ(filledRows, inRows) << from.x << "," << from.y << " to " << to.x << "," << to.y << " in rows "
                                      << top << " to " << bottom;
    }
}

// A line clipped once and drawn in stretches of rows (as bands draw it) sets in each stretch
// the pixels of the general rasteriser in those rows, whatever rows the stretch holds: the
// steps where a shallow line enters and leaves a row are found without walking to them.
TEST(ThinLineFill, StretchesOfRowsHoldThePixelsOfTheirRows) {
    for (const LineCase& c : lineCases()) {
        ThinLineRun run;
        prepareThinLineRun(c.from, c.to, kLineBounds, kLineStride, run);
        for (int32_t top = 0; top < kLineHeight; ++top) {
            for (int32_t bottom = top + 1; bottom <= kLineHeight; ++bottom) {
                std::vector<uint32_t> expected(size_t(kLineStride) * kLineHeight, 0);
                forEachThinLinePixel(c.from, c.to, kLineBounds, [&](int32_t x, int32_t y, int64_t) {
                    if (y >= top && y < bottom) expected[size_t(y) * kLineStride + size_t(x)] = 7u;
                });
                std::vector<uint32_t> filled(size_t(kLineStride) * kLineHeight, 0);
                int64_t first = 0, end = 0;
                run.stepsInRows(top, bottom, first, end);
                run.fill(filled.data(), first, end, 7u);
                ASSERT_EQ(filled, expected) << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y
                                            << " in rows " << top << " to " << bottom;
            }
        }
        // The last step's row is where the run ends (the bands a line is listed in).
        if (run.count > 0) {
            int32_t lastRow = -1;
            forEachThinLinePixel(c.from, c.to, kLineBounds, [&](int32_t, int32_t y, int64_t) { lastRow = y; });
            EXPECT_EQ(run.rowAt(run.count - 1), lastRow) << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
        }
    }
}

} // namespace
} // namespace tracemill::gdi
