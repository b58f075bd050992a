// The entity vectoriser's contract: which entities draw (space, layers on, off and frozen,
// visibility), their colour and lineweight (BYLAYER, BYBLOCK, DEFAULT) and what reaches the
// host, progress and stopping, block references by nested lists and polylines.
#include "toolkit/display/entity_vectoriser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "toolkit/display/colour_and_width.h"
#include "toolkit/display/entity_begin_info.h"

namespace tracemill {
namespace {

using Lines = std::vector<std::string>;

class VectoriserTest : public test::DisplayTest {
protected:
    Handle addBlockWith(const std::string& name, std::vector<EntityRecord> entities) {
        const Handle block = addBlock(name);
        for (EntityRecord& e : entities) add(std::move(e), dbGetBlockEntityList(drawing, block));
        return block;
    }
    EntityRecord onLayer(EntityRecord e, Handle layer, int16_t colour = kColourByLayer) {
        e.header.layer = layer;
        e.header.colour = colour;
        return e;
    }
    Lines lines(std::string_view slot) const { return recorder.linesOf(slot); }
};

// Each line stands at its own x, so the strokes show which one drew. The layer named OFF gets
// colour -4 and FROZEN gets the frozen flag; the other three lines sit on the visible layer and
// are held back by their own header flags.
TEST_F(VectoriserTest, WhatIsDrawnByLayerAndSpace) {
    const Handle on = addLayer("ON", 3);
    const Handle off = addLayer("OFF", -4);
    const Handle frozen = addLayer("FROZEN", 5, kLayerFrozen);
    add(onLayer(lineFrom({1, 1, 0}, {1, 2, 0}), on));
    add(onLayer(lineFrom({2, 1, 0}, {2, 2, 0}), off));
    add(onLayer(lineFrom({3, 1, 0}, {3, 2, 0}), frozen));
    EntityRecord invisible = onLayer(lineFrom({4, 1, 0}, {4, 2, 0}), on);
    invisible.header.flags |= kEntityInvisible;
    add(invisible);
    EntityRecord paper = onLayer(lineFrom({5, 1, 0}, {5, 2, 0}), on);
    paper.header.flags |= kEntityInPaperSpace;
    add(paper);
    begin();
    EXPECT_EQ(drawStrokes(), (Lines{"moveTo 1 1", "lineTo 1 2"}))
        << "layers off and frozen, invisible entities and paper space in a model-space display draw nothing";
}

// The INSERT at (10, 10) moves the block's lines by that much. So the green line (0, 0)-(1, 0) is
// drawn at (10, 10)-(11, 10), while the layer-0 line inherits the INSERT's off layer.
TEST_F(VectoriserTest, AnInsertOnALayerThatIsOffDrawsItsEntitiesOfOtherLayers) {
    const Handle off = addLayer("OFF", -4);
    const Handle green = addLayer("GREEN", 3);
    const Handle block = addBlockWith("B", {onLayer(lineFrom({0, 0, 0}, {1, 0, 0}), green),
                                             onLayer(lineFrom({0, 1, 0}, {1, 1, 0}), layerZero())});
    add(onLayer(insertOf(block, {10, 10, 0}), off));
    begin();
    EXPECT_EQ(drawStrokes(), (Lines{"moveTo 10 10", "lineTo 11 10"}))
        << "the entity on layer 0 takes the INSERT's layer, which is off";
    EXPECT_EQ(lines("color"), (Lines{"color 3"})) << "BYLAYER is the entity's own layer";
}

// With attributesFollow set, the ATTRIB and SEQEND after the INSERT belong to it. Freezing the
// INSERT therefore passes over all three entities, not just the block. Drawing resumes with the
// LINE.
TEST_F(VectoriserTest, AFrozenInsertSkipsItsAttributesWithIt) {
    const Handle frozen = addLayer("FROZEN", 5, kLayerFrozen);
    const Handle block = addBlockWith("B", {lineFrom({0, 0, 0}, {1, 0, 0})});
    EntityRecord insert = onLayer(insertOf(block, {10, 10, 0}), frozen);
    insert.bodyAs<InsertBody>().attributesFollow = 1;
    add(insert);
    add(entity(kEntityAttribute));
    add(entity(kEntitySequenceEnd));
    add(lineFrom({1, 1, 0}, {1, 2, 0}));
    begin();
    EXPECT_EQ(drawStrokes(), (Lines{"moveTo 1 1", "lineTo 1 2"}));
    EXPECT_EQ(lines("entityBegin").size(), 1u) << "only the LINE after the SEQEND was announced";
}

// The colour lines show only changes. The top-level line with its own colour 1 follows a BYLAYER
// line that already resolved to 1, so it sends nothing.
TEST_F(VectoriserTest, ColoursResolveAndReachTheHostOnlyWhenTheyChange) {
    const Handle red = addLayer("RED", 1);
    const Handle block = addBlockWith("B", {onLayer(lineFrom({0, 0, 0}, {1, 0, 0}), red, kColourByBlock),
                                             onLayer(lineFrom({0, 1, 0}, {1, 1, 0}), layerZero()),
                                             onLayer(lineFrom({0, 2, 0}, {1, 2, 0}), red, 200)});
    add(onLayer(lineFrom({1, 1, 0}, {1, 2, 0}), red));                       // 1 by its layer
    add(onLayer(lineFrom({2, 1, 0}, {2, 2, 0}), red, 1));                    // 1 again: not sent
    add(onLayer(lineFrom({3, 1, 0}, {3, 2, 0}), red, kColourByBlock));       // 7 at the top
    add(onLayer(insertOf(block, {10, 10, 0}), addLayer("BLUE", 5), 6));      // BYBLOCK takes 6
    begin();
    drawStrokes();
    // In the block: BYBLOCK 6, layer 0 is the INSERT's layer BLUE (5), 200 maps to 15.
    EXPECT_EQ(lines("color"), (Lines{"color 1", "color 7", "color 6", "color 5", "color 15"}));
    // Clearing before the redraw means only the second pass's colours are checked.
    recorder.clear();
    *dbGetColorIndexMap() = [] {
        ColorIndexMap identity;
        for (size_t i = 0; i < identity.size(); ++i) identity[i] = int16_t(i);
        return identity;
    }();
    genDrawDrawing(drawing);
    // The block's colour-200 line is the last entity drawn, so its colour is the last sent.
    EXPECT_EQ(lines("color").back(), "color 200") << "with the identity map";
}

// Four entities announce themselves to the begin hook: three lines and the INSERT, in list order.
// The block's BYBLOCK line is therefore begins[3], after the INSERT at begins[2].
TEST_F(VectoriserTest, TheBeginHookSeesTheResolvedColourAndLineweight) {
    const Handle layer = addLayer("THICK", 2);
    for (auto& node : drawing->layers) {
        if (node.record.handle == layer) node.record.lineweight = 50;
    }
    EntityRecord byLayer = onLayer(lineFrom({1, 1, 0}, {1, 2, 0}), layer);
    byLayer.header.lineweight = kLineweightByLayer;
    add(byLayer);
    EntityRecord byDefault = onLayer(lineFrom({2, 1, 0}, {2, 2, 0}), layer, 4);
    byDefault.header.lineweight = kLineweightDefault;
    add(byDefault);
    EntityRecord byBlock = onLayer(lineFrom({3, 1, 0}, {3, 2, 0}), layer);
    byBlock.header.lineweight = kLineweightByBlock;
    const Handle block = addBlockWith("B", {byBlock});
    EntityRecord insert = onLayer(insertOf(block, {0, 0, 0}), layer);
    insert.header.lineweight = 70;
    add(insert);
    // With this scale the widths sent equal the lineweight numbers themselves: 50 from the layer,
    // 25 for DEFAULT and 70 from the INSERT.
    dbSetLineweightScale(100.0);
    begin();
    drawStrokes();
    const Lines begins = lines("entityBegin");
    ASSERT_EQ(begins.size(), 4u);
    EXPECT_NE(begins[0].find("colour 2 lineweight 50"), std::string::npos) << begins[0];
    EXPECT_NE(begins[1].find("colour 4 lineweight 25"), std::string::npos) << "DEFAULT: the setting's 25";
    EXPECT_NE(begins[3].find("colour 2 lineweight 70"), std::string::npos) << "BYBLOCK: the INSERT's";
    // Three widths for four begun entities. Each distinct value goes out once, and the INSERT
    // contributes no width line of its own.
    EXPECT_EQ(lines("lineWidth"), (Lines{"lineWidth 50", "lineWidth 25", "lineWidth 70"}))
        << "widths in drawing units (the scale makes mm x 100), sent when they change";
}

// A true colour goes with what the entity's colour is given by: its own, its layer's for
// BYLAYER, the INSERT's for BYBLOCK, the INSERT's for an attribute in BYBLOCK; only the index
// beside it goes through the colour-index map, and the begin hook sees both.
TEST_F(VectoriserTest, TrueColoursGoWithTheColourTheyAreGivenBy) {
    const Handle teal = addLayer("TEAL", 3);
    for (auto& node : drawing->layers) {
        // The layer's true colour is what a BYLAYER entity on it carries, giving "color 3 rgb
        // 14788C".
        if (node.record.handle == teal) node.record.trueColour = 0x14788C;
    }
    EntityRecord own = onLayer(lineFrom({1, 1, 0}, {1, 2, 0}), teal, 1);
    own.header.setTrueColour(0xFF8C00);
    add(own);
    add(onLayer(lineFrom({2, 1, 0}, {2, 2, 0}), teal));  // BYLAYER
    // Without a true colour the index alone is used. The host sees it mapped to 15, while the
    // begin hook sees the unmapped 200 (begins[2]).
    EntityRecord index = onLayer(lineFrom({3, 1, 0}, {3, 2, 0}), teal, 200);
    add(index);
    const Handle block = addBlockWith("B", {onLayer(lineFrom({0, 0, 0}, {1, 0, 0}), teal, kColourByBlock)});
    EntityRecord insert = onLayer(insertOf(block, {10, 10, 0}), teal, 5);
    insert.header.setTrueColour(0x222222);
    // The attribute and SEQEND that follow belong to this INSERT, so the BYBLOCK attribute takes
    // the INSERT's 5 with rgb 222222.
    insert.bodyAs<InsertBody>().attributesFollow = 1;
    add(insert);
    EntityRecord attribute = onLayer(entity(kEntityAttribute), layerZero(), kColourByBlock);
    add(attribute);
    add(entity(kEntitySequenceEnd));
    begin();
    drawStrokes();
    // 200 maps to 15 under the default map; a true colour's index beside it maps the same way;
    // the attribute's colour is the block's, not sent again; the SEQEND is on layer 0.
    EXPECT_EQ(lines("color"),
              (Lines{"color 1 rgb FF8C00", "color 3 rgb 14788C", "color 15", "color 5 rgb 222222", "color 7"}));
    // What the begin hook saw of each kind (the last of it).
    auto begun = [&](std::string_view kind) {
        std::string found;
        for (const std::string& line : lines("entityBegin"))
            if (line.find(" kind " + std::string(kind) + " ") != std::string::npos) found = line;
        return found;
    };
    const Lines begins = lines("entityBegin");
    // Guards the indexing below; the exact count depends on how many block and attribute entities
    // announce themselves.
    ASSERT_GE(begins.size(), 3u);
    EXPECT_NE(begins[0].find("colour 1 rgb FF8C00 lineweight"), std::string::npos) << begins[0];
    EXPECT_NE(begins[1].find("colour 3 rgb 14788C lineweight"), std::string::npos) << begins[1];
    EXPECT_NE(begins[2].find("colour 200 lineweight"), std::string::npos) << begins[2];
    EXPECT_NE(begun("LINE").find("colour 5 rgb 222222 lineweight"), std::string::npos) << "the block's BYBLOCK line";
    EXPECT_NE(begun("ATTRIB").find("colour 5 rgb 222222 lineweight"), std::string::npos) << "the attribute";
}

// A global, because the progress hook is a plain function with no capture.
std::vector<int> gProgress;
void collectProgress(int32_t percent, HostWord) { gProgress.push_back(percent); }

// Forty lines produce the reports 0, 5, 10 … 95 and then a final 100, which is 21 values in all.
TEST_F(VectoriserTest, ProgressRisesInStepsOfFivePerCent) {
    for (int i = 0; i < 40; ++i) add(lineFrom({double(i), 0, 0}, {double(i), 1, 0}));
    gProgress.clear();
    dbSetProgressHook(collectProgress);
    begin();
    genDrawDrawing(drawing);
    std::vector<int> expected;
    for (int p = 0; p <= 95; p += 5) expected.push_back(p);
    expected.push_back(100);
    EXPECT_EQ(gProgress, expected);
}

// Stops the pass on the first LINE whose resolved colour is 2. In the test below that is the
// block's second line, the only one given colour 2.
void stopInsideBlock(const EntityBeginInfo& info, HostWord) {
    if (info.entity->header.type == kEntityLine && info.colour == 2) genStopDisplay();
}

TEST_F(VectoriserTest, StoppingInsideABlockEndsEveryList) {
    const Handle block = addBlockWith("B", {lineFrom({0, 0, 0}, {1, 0, 0}), onLayer(lineFrom({0, 1, 0}, {1, 1, 0}),
                                                                                     layerZero(), 2),
                                             lineFrom({0, 2, 0}, {1, 2, 0})});
    add(insertOf(block, {10, 10, 0}));
    add(lineFrom({1, 1, 0}, {1, 2, 0}));
    dbSetEntityBeginHook(stopInsideBlock);
    begin();
    // The first two block lines are drawn at the (10, 10) offset. The third block line and the
    // top-level line after the INSERT never appear, so the stop leaves the block list and the
    // model-space list together.
    EXPECT_EQ(drawStrokes(), (Lines{"moveTo 10 10", "lineTo 11 10", "moveTo 10 11", "lineTo 11 11"}))
        << "the entity that stopped the pass is drawn, nothing after it";
}

int gRefreshes = 0;

// 100 rows by 100 columns of an empty block make no strokes. Stopping from the first refresh must
// still end the whole pass, including the LINE after the INSERT.
TEST_F(VectoriserTest, AHostCanStopAMultipleInsertOfAnEmptyBlock) {
    // 10,000 cells that draw nothing: the refresh hook still gets its turn, and stops the pass.
    EntityRecord insert = insertOf(addBlockWith("EMPTY", {}), {10, 10, 0});
    insert.bodyAs<InsertBody>().rowCount = 100;
    insert.bodyAs<InsertBody>().columnCount = 100;
    add(insert);
    add(lineFrom({1, 1, 0}, {2, 1, 0}));
    gRefreshes = 0;
    dbSetRefreshHook([](HostWord) {
        ++gRefreshes;
        genStopDisplay();
    });
    begin();
    EXPECT_TRUE(drawStrokes().empty()) << "the pass ended inside the reference";
    // One call shows the hook is not asked again once the pass has stopped.
    EXPECT_EQ(gRefreshes, 1);
}

// Columns step along x by 30 and rows along y by 20. The output runs row by row: (10, 10), (40,
// 10), then (10, 30) and so on, giving 3 × 2 = 6 strokes.
TEST_F(VectoriserTest, AMultipleInsertDrawsItsBlockInRowsAndColumns) {
    const Handle block = addBlockWith("B", {lineFrom({0, 0, 0}, {1, 0, 0})});
    EntityRecord insert = insertOf(block, {10, 10, 0});
    InsertBody& body = insert.bodyAs<InsertBody>();
    body.rowCount = 3;
    body.columnCount = 2;
    body.rowSpacing = 20;
    body.columnSpacing = 30;
    add(insert);
    begin();
    EXPECT_EQ(drawStrokes(), (Lines{"moveTo 10 10", "lineTo 11 10", "moveTo 40 10", "lineTo 41 10", "moveTo 10 30",
                                    "lineTo 11 30", "moveTo 40 30", "lineTo 41 30", "moveTo 10 50", "lineTo 11 50",
                                    "moveTo 40 50", "lineTo 41 50"}));
}

TEST_F(VectoriserTest, ARotatedScaledInsertWithABasePoint) {
    // This local named begin hides the fixture's begin(), so the call below needs this->.
    EntityRecord begin = entity(kEntityBlock);
    begin.bodyAs<BlockBeginBody>().basePoint = {1, 1, 0};
    // Trace of the LINE: (1, 1)-(3, 1) less the base point is (0, 0)-(2, 0). Scaled by 5 it
    // becomes (0, 0)-(10, 0), turned a quarter it becomes (0, 0)-(0, 10), and moved to (50, 50) it
    // becomes (50, 50)-(50, 60).
    const Handle block = addBlockWith("B", {begin, lineFrom({1, 1, 0}, {3, 1, 0}), entity(kEntityEndBlock)});
    EntityRecord insert = insertOf(block, {50, 50, 0});
    insert.bodyAs<InsertBody>().rotation = std::numbers::pi / 2;
    insert.bodyAs<InsertBody>().scale = {5, 5, 1};
    add(insert);
    this->begin();
    EXPECT_EQ(drawStrokes(), (Lines{"moveTo 50 50", "lineTo 50 60"})) << "(1, 1) lands on (50, 50), x turns to y";
}

// A holds a line and an INSERT of B at (0, 10); B holds a line and an INSERT of A. Drawing A at
// (20, 20) gives A's line and B's line at (20, 30). B's INSERT of A is dropped because A is
// already being drawn, so there are four strokes and no loop.
TEST_F(VectoriserTest, BlocksThatReferenceThemselvesAreNotDrawnInsideThemselves) {
    const Handle a = addBlock("A");
    const Handle b = addBlock("B");
    add(lineFrom({0, 0, 0}, {1, 0, 0}), dbGetBlockEntityList(drawing, a));
    add(insertOf(b, {0, 10, 0}), dbGetBlockEntityList(drawing, a));
    add(lineFrom({0, 0, 0}, {0, 1, 0}), dbGetBlockEntityList(drawing, b));
    add(insertOf(a, {10, 0, 0}), dbGetBlockEntityList(drawing, b));
    add(insertOf(a, {20, 20, 0}));
    begin();
    EXPECT_EQ(drawStrokes(), (Lines{"moveTo 20 20", "lineTo 21 20", "moveTo 20 30", "lineTo 20 31"}));
}

TEST_F(VectoriserTest, EntitiesOfLayerZeroInABlockAreFetchedOnTheInsertsLayer) {
    const Handle walls = addLayer("WALLS", 3);
    const Handle block = addBlockWith("B", {lineFrom({0, 0, 0}, {1, 0, 0})});
    add(onLayer(insertOf(block, {10, 10, 0}), walls));
    // Static, so the capture-less lambda can be passed where a plain function is expected.
    static std::vector<Handle> fetched;
    fetched.clear();
    dbSetEntityFetchHook([](EntityRecord& e, HostWord) { fetched.push_back(e.header.layer); });
    begin();
    drawStrokes();
    // Two fetches on WALLS: the INSERT itself, then the block's layer-0 line, which is fetched
    // already carrying the INSERT's layer.
    EXPECT_EQ(fetched, (std::vector<Handle>{walls, walls}));
    EXPECT_EQ(lines("color"), (Lines{"color 3"}));
}

TEST_F(VectoriserTest, PolylinesDrawTheirSegments) {
    // The closed flag adds the segment back from (20, 20) to (10, 10).
    add(lwpolyline({{10, 10}, {20, 10}, {20, 20}}, kLwpolylineClosed));
    EntityRecord polyline = entity(kEntityPolyline);
    polyline.bodyAs<PolylineBody>().flags = 8;  // 3D
    add(polyline);
    for (const Point3& p : {Point3{30, 30, 5}, Point3{40, 30, 5}, Point3{40, 40, 5}}) {
        EntityRecord vertex = entity(kEntityVertex);
        vertex.bodyAs<VertexBody>().point = p;
        add(vertex);
    }
    // The 3D polyline's z of 5 plays no part in the device coordinates compared. The vertex
    // flagged 16 adds no point, so nothing goes to (90, 90).
    EntityRecord frame = entity(kEntityVertex);
    frame.bodyAs<VertexBody>().point = {90, 90, 0};
    frame.bodyAs<VertexBody>().flags = 16;  // a spline frame point: passed over
    add(frame);
    // The SEQEND closes the polyline, so the following LINE starts with its own moveTo.
    add(entity(kEntitySequenceEnd));
    add(lineFrom({1, 1, 0}, {1, 2, 0}));
    begin();
    EXPECT_EQ(drawStrokes(), (Lines{"moveTo 10 10", "lineTo 20 10", "lineTo 20 20", "lineTo 10 10", "moveTo 30 30",
                                    "lineTo 40 30", "lineTo 40 40", "moveTo 1 1", "lineTo 1 2"}));
}

TEST_F(VectoriserTest, ALwpolylineWithItsOwnExtrusionIsDrawnInItsCoordinateSystem) {
    EntityRecord mirrored = lwpolyline({{-10, 10}, {-20, 10}});
    // The normal (0, 0, -1) is set together with the flag, and the expected strokes show x
    // mirrored: (-10, 10) lands at (10, 10).
    mirrored.header.setExtrusion({0, 0, -1});
    mirrored.header.flags |= kEntityHasExtrusion;
    add(mirrored);
    begin();
    EXPECT_EQ(drawStrokes(), (Lines{"moveTo 10 10", "lineTo 20 10"})) << "seen from below, x runs the other way";
}

TEST_F(VectoriserTest, AListThatStartsWithEndblkDrawsNothing) {
    const Handle block = addBlockWith("B", {entity(kEntityEndBlock), lineFrom({0, 0, 0}, {1, 0, 0})});
    ReferenceChain chain;
    begin();
    // The list is walked directly instead of through a draw pass. It is rewound first, and the
    // recorder is cleared so only this walk's output counts.
    EntityList* list = dbGetBlockEntityList(drawing, block);
    dbRewindEntityList(list);
    recorder.clear();
    // The walk returns 1, yet the leading ENDBLK ends the list before the LINE after it is
    // reached.
    EXPECT_EQ(genVectoriseEntityList(drawing, list, kIdentityMatrix4, dbIndexColour(7), nullptr, nullptr, 0, 0, 0, 0,
                                     chain, nullptr),
              1);
    EXPECT_TRUE(strokes().empty());
}

// Model space holds one LINE that a normal pass would draw. Called with these mask arguments, the
// same walk records no strokes.
TEST_F(VectoriserTest, AHiddenViewportMaskKeepsTheListOutOfThatViewport) {
    add(lineFrom({1, 1, 0}, {1, 2, 0}));
    ReferenceChain chain;
    begin();
    dbRewindEntityList(drawing->modelSpace);
    recorder.clear();
    genVectoriseEntityList(drawing, drawing->modelSpace, kIdentityMatrix4, dbIndexColour(7), nullptr, nullptr, 0, 1,
                           0, 1, chain, nullptr);
    EXPECT_TRUE(strokes().empty());
}

} // namespace
} // namespace tracemill
