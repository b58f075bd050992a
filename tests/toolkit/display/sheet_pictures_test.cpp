// Real sheets drawn whole, on the fixtures of tests/data/pictures read from their DXF and from
// the DWG our writer makes of them: a stored view direction of any length, the outlines of
// every entity kind (each begins with a move), the paper space of an R12 drawing with its
// viewports, and the entities of a class that carries no graphics (not drawn, but counted).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "picture_fixture.h"
#include "recorded_strokes.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/header_block.h"
#include "toolkit/display/viewports.h"

namespace tracemill {
namespace {

using Lines = std::vector<std::string>;

class SheetPictures : public test::PictureFixture {
protected:
    // The lines of a pass in the paper layout of the drawing's paper-space block.
    Lines drawPaper(Drawing* d, int width, int height) {
        d->header->tilemode = 0;
        const Handle layout = d->handles.paperSpaceBlock;
        d->layoutBlockToShow = layout;
        return drawAsStored(d, width, height);
    }
};

// The strokes of the lines and the fills (as their point lists).
struct Picture {
    std::set<test::Stroke> strokes;
    std::multiset<std::string> fills;
    bool operator==(const Picture&) const = default;
};

Picture pictureOf(const Lines& lines) {
    Picture p;
    p.strokes = test::strokesOf(lines);
    for (const std::string& line : lines) {
        if (line.starts_with("polygon") || line.starts_with("polyPolygon")) p.fills.insert(line);
    }
    return p;
}

// A stored view direction of any length shows the same picture as one of unit length, in the
// model-space view ("*ACTIVE" VPORT), a named VIEW and a paper layout's VIEWPORT; a vector
// without length looks down the z axis; a twist turns the picture the same at any length.
TEST_F(SheetPictures, TheLengthOfAStoredViewDirectionDoesNotChangeThePicture) {
    struct Views {
        Picture model, named, paper;
    };
    const auto viewsOf = [&](Drawing* d) {
        Views v;
        v.model = pictureOf(drawAsStored(d, 600, 400));
        EXPECT_FALSE(v.model.strokes.empty());
        // The named view "Named" through the view record.
        const ViewRecord* named = nullptr;
        for (const auto& node : d->views) {
            if (node.record.name == "Named") named = &node.record;
        }
        EXPECT_NE(named, nullptr);
        if (named) {
            ViewBlock view;
            const HostRect rect{0, 0, 600, 400};
            EXPECT_EQ(genBeginDisplay(d, view, rect, nullptr, nullptr), 1);
            view.width = 180.0;
            view.height = 120.0;
            genViewFromViewRecord(*named, view);
            genPrepareView(d, view, rect, nullptr);
            recorder.clear();
            EXPECT_EQ(genDrawDrawing(d), 1);
            v.named = pictureOf(recorder.lines());
        }
        v.paper = pictureOf(drawPaper(d, 600, 400));
        return v;
    };
    for (const char* twist : {"direction", "twist"}) {
        SCOPED_TRACE(twist);
        const std::string unitName = std::string("view_") + twist + "_1_2000.dxf";
        const auto unit = readBoth(unitName);
        ASSERT_EQ(unit.size(), 2u);
        const Views reference = viewsOf(unit.front().second);
        std::vector<std::string> lengths{"5", "100", "1000", "35479", "0"};
        if (std::string(twist) == "twist") lengths = {"1000"};
        for (const std::string& length : lengths) {
            for (const auto& [name, d] : readBoth(std::string("view_") + twist + "_" + length + "_2000.dxf")) {
                SCOPED_TRACE(name);
                const Views views = viewsOf(d);
                EXPECT_TRUE(views.model == reference.model) << "the model-space view";
                EXPECT_TRUE(views.named == reference.named) << "the named view";
                EXPECT_TRUE(views.paper == reference.paper) << "the paper layout's viewport";
            }
        }
        SCOPED_TRACE(unit.back().first);
        const Views throughDwg = viewsOf(unit.back().second);
        EXPECT_TRUE(throughDwg.model == reference.model);
        EXPECT_TRUE(throughDwg.paper == reference.paper);
    }
    // The twisted view is another picture than the plain one.
    const auto plain = readBoth("view_direction_1_2000.dxf");
    const auto twisted = readBoth("view_twist_1_2000.dxf");
    ASSERT_FALSE(plain.empty());
    ASSERT_FALSE(twisted.empty());
    EXPECT_FALSE(pictureOf(drawAsStored(plain.front().second, 600, 400)) ==
                 pictureOf(drawAsStored(twisted.front().second, 600, 400)));
}

// The square of the view fixtures is drawn square: a direction of any length keeps the
// vertical scale (before, length 100 flattened it a hundredfold).
TEST_F(SheetPictures, AViewDirectionOfAnyLengthKeepsTheAspect) {
    for (const char* length : {"1", "100", "35479"}) {
        for (const auto& [name, d] : readBoth(std::string("view_direction_") + length + "_2000.dxf")) {
            SCOPED_TRACE(name);
            drawAsStored(d, 600, 400);
            const Point2 low = device(d, {0, 0}), high = device(d, {100, 100});
            EXPECT_NEAR(std::fabs(high.x - low.x), std::fabs(high.y - low.y), 1.0);
            EXPECT_NEAR(std::fabs(high.y - low.y), 400.0 * 100.0 / 120.0, 2.0) << "view height 120 on 400 units";
        }
    }
}

// Every outline begins with a move: within each entity's output, a line-to follows a move-to
// of the same entity with no fill between (a fill leaves the device's pen where it was, so a
// line-to after it would run from wherever the pen last stood). Every kind the display draws:
// the kinds fixtures of 2000 and R12, and the leader sheet with its filled arrowheads.
TEST_F(SheetPictures, EveryEntitysOutlineBeginsWithAMove) {
    const struct {
        const char* folder;
        const char* file;
    } drawings[] = {{"dxf", "kinds_2000.dxf"}, {"dxf", "kinds_r12.dxf"}, {"pictures", "filled_leaders_2000.dxf"}};
    std::set<std::string> kindsSeen;
    for (const auto& [folder, file] : drawings) {
        for (const auto& [name, d] : readBoth(file, folder)) {
            SCOPED_TRACE(name);
            ViewBlock extents;
            drawAsStored(d, 800, 600);
            ASSERT_EQ(genGetViewBlock(d, extents), 1);
            const HostRect rect{0, 0, 800, 600};
            genPrepareView(d, extents, rect, nullptr);
            recorder.clear();
            ASSERT_EQ(genDrawDrawing(d), 1);
            std::string entity = "(before any entity)";
            bool penKnown = false;
            int lines = 0;
            for (const std::string& line : recorder.lines()) {
                std::istringstream in(line);
                std::string slot;
                in >> slot;
                if (slot == "entityBegin") {
                    entity = line;
                    penKnown = false;
                    const size_t kind = line.find(" kind ");
                    kindsSeen.insert(line.substr(kind + 6, line.find(' ', kind + 6) - kind - 6));
                } else if (slot == "moveTo") {
                    penKnown = true;
                } else if (slot == "polygon" || slot == "polyPolygon" || slot == "triangleStrip") {
                    penKnown = false;
                } else if (slot == "lineTo") {
                    ++lines;
                    EXPECT_TRUE(penKnown) << "a line-to without a move-to before it in " << entity << ": " << line;
                    penKnown = true;
                }
            }
            EXPECT_GT(lines, 0);
        }
    }
    // The walk met the kinds it draws, the filled arrowhead among them.
    for (const char* kind : {"LINE", "LEADER", "TEXT", "INSERT", "POLYLINE", "CIRCLE", "ARC", "SOLID", "HATCH",
                             "DIMENSION", "MTEXT", "LWPOLYLINE", "SPLINE", "ELLIPSE", "TRACE", "3DFACE"}) {
        EXPECT_EQ(kindsSeen.count(kind), 1u) << kind;
    }
}

// The paper space of an R12 drawing is drawn as its paper layout: the sheet's frame and title
// on the paper, and model space inside each of the three viewports and nowhere else.
TEST_F(SheetPictures, TheViewportsOfAnR12PaperSpaceShowModelSpace) {
    struct ViewportBox {
        Point2 centre, size;
    };
    const ViewportBox viewports[] = {{{80, 130}, {120, 100}}, {{220, 130}, {100, 80}}, {{150, 50}, {100, 60}}};
    for (const auto& [name, d] : readBoth("paper_viewports_r12.dxf")) {
        SCOPED_TRACE(name);
        ASSERT_EQ(d->header->tilemode, 0);
        const Lines lines = drawAsStored(d, 800, 600);
        // Strokes by colour: 1 (red) model space, 5 (blue) the paper.
        std::vector<test::Stroke> red, blue;
        test::DevicePair pen{0, 0};
        int colour = 0;
        for (const std::string& line : lines) {
            std::istringstream in(line);
            std::string slot;
            int x = 0, y = 0;
            in >> slot >> x >> y;
            if (slot == "color") colour = x;
            if (slot == "moveTo") pen = {x, y};
            if (slot != "lineTo") continue;
            if (colour == 1) red.push_back({pen, {x, y}});
            if (colour == 5) blue.push_back({pen, {x, y}});
            pen = {x, y};
        }
        EXPECT_GT(blue.size(), 4u) << "the frame and the title";
        std::vector<int> inside(std::size(viewports), 0);
        for (const test::Stroke& s : red) {
            bool within = false;
            for (size_t i = 0; i < std::size(viewports); ++i) {
                const Point2 a = device(d, {viewports[i].centre.x - viewports[i].size.x / 2,
                                            viewports[i].centre.y - viewports[i].size.y / 2});
                const Point2 b = device(d, {viewports[i].centre.x + viewports[i].size.x / 2,
                                            viewports[i].centre.y + viewports[i].size.y / 2});
                const auto in = [&](const test::DevicePair& p) {
                    return p.first >= std::min(a.x, b.x) - 1 && p.first <= std::max(a.x, b.x) + 1 &&
                           p.second >= std::min(a.y, b.y) - 1 && p.second <= std::max(a.y, b.y) + 1;
                };
                if (in(s.first) && in(s.second)) {
                    ++inside[i];
                    within = true;
                }
            }
            EXPECT_TRUE(within) << "model space outside every viewport: " << s.first.first << "," << s.first.second;
        }
        for (size_t i = 0; i < std::size(viewports); ++i) EXPECT_GT(inside[i], 4) << "viewport " << i + 1;
    }
}

// Entities of a class the toolkit does not model, without graphics of their own, draw nothing
// and are counted by class, each once however many passes meet them; a look at the drawing
// without drawing it counts the same.
TEST_F(SheetPictures, EntitiesWithoutGraphicsAreCountedByClass) {
    for (const auto& [name, d] : readBoth("custom_class_2000.dxf")) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(genLeftOutOfPicture(d).empty());
        // Entities kept as their class's DXF groups are no DWG record of their class: the DWG
        // save leaves them out and tells it, so the drawing read back holds none.
        if (name.ends_with("through DWG")) {
            EXPECT_TRUE(genLeftOutOfDrawing(d).empty());
            continue;
        }
        const Lines lines = draw(d, {50, 0}, 200, 200);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("lineTo"); }), 0);
        draw(d, {50, 0}, 100, 200);
        const std::vector<LeftOutKind> undrawn = genLeftOutOfPicture(d);
        ASSERT_EQ(undrawn.size(), 2u);
        EXPECT_EQ(undrawn[0].name, "TMGISLABEL");
        EXPECT_EQ(undrawn[0].count, 2u);
        EXPECT_EQ(undrawn[1].name, "TMGISPOINT");
        EXPECT_EQ(undrawn[1].count, 6u);
        const std::string told = "left out of the picture: 2 entities of class TMGISLABEL (no stored graphics), 6 "
                                 "entities of class TMGISPOINT (no stored graphics)";
        EXPECT_EQ(genLeftOutText(undrawn), told);
        EXPECT_EQ(genLeftOutText(genLeftOutOfDrawing(d)), told);
    }
}

// Solids whose modeller data is of a version the solids kernel does not read (one beyond those
// whose records are known) are left out of the picture, counted by kind beside the LINE that draws, and a look at
// the drawing without drawing it (a conversion's) counts them alike.
TEST_F(SheetPictures, SolidsOfAModellerVersionNotReadAreCounted) {
    const std::string told =
        "left out of the picture: 2 3DSOLID (their ACIS data is of version 22400, which the solids kernel does not "
        "read)";
    for (const auto& [name, d] : readBoth("solid_not_drawn_2000.dxf", "left_out")) {
        SCOPED_TRACE(name);
        EXPECT_EQ(genLeftOutText(genLeftOutOfDrawing(d)), told);
        const Lines lines = draw(d, {50, 50}, 200, 200);
        EXPECT_EQ(genLeftOutText(genLeftOutOfPicture(d)), told);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("lineTo"); }), 1)
            << "the LINE alone";
        draw(d, {50, 50}, 100, 100);
        EXPECT_EQ(genLeftOutOfPicture(d).at(0).count, 2u) << "each once however many passes meet them";
    }
}

// The drawings of what a picture leaves out (tests/data/left_out), from their DXF and from the
// DWG our writer makes of them: custom entities whose stored graphics hold only a colour, and
// solids without modeller data beside a LINE that draws. The pass counts them by kind, as a
// look at the drawing without drawing it does; the LINE draws.
TEST_F(SheetPictures, WhatAPictureLeavesOutIsCountedByKind) {
    const std::pair<const char*, const char*> cases[] = {
        {"empty_graphics_2000.dxf", "left out of the picture: 3 entities of class TMPARCEL (their stored graphics are empty)"},
        {"solid_without_data_2000.dxf", "left out of the picture: 3 3DSOLID (no modeller data)"},
    };
    for (const auto& [fixture, told] : cases) {
        for (const auto& [name, d] : readBoth(fixture, "left_out")) {
            SCOPED_TRACE(name);
            // The DWG save leaves out entities kept as their class's DXF groups (and tells it).
            if (std::string(fixture).starts_with("empty_graphics") && name.ends_with("through DWG")) {
                EXPECT_TRUE(genLeftOutOfDrawing(d).empty());
                continue;
            }
            EXPECT_EQ(genLeftOutText(genLeftOutOfDrawing(d)), told);
            const Lines lines = draw(d, {50, 50}, 200, 200);
            EXPECT_EQ(genLeftOutText(genLeftOutOfPicture(d)), told);
            const bool line = std::string(fixture).starts_with("solid");
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("lineTo"); }) > 0,
                      line);
        }
    }
}

} // namespace
} // namespace tracemill
