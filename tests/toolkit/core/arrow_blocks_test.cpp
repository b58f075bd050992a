// The standard arrowhead blocks: each name builds the entities of its shape between a BLOCK
// and an ENDBLK, with the arrow's properties BYBLOCK; other names build nothing.
#include "toolkit/core/arrow_blocks.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "drawing_fixture.h"

namespace tracemill {
namespace {

using test::DrawingTest;

// Prints only x and y with the stream's default six significant digits, so every shape string
// leaves out z and rounds coordinates, as 0.166667 and 0.57735 in kShapes show.
std::string point(const Point3& p) {
    std::ostringstream text;
    text << p.x << "," << p.y;
    return text.str();
}

// One line per entity of the block, with the geometry that makes the shape.
std::string describe(const EntityRecord& entity) {
    std::ostringstream text;
    // The type name alone is the whole line for entities with none of the bodies below, such as
    // BLOCK, ENDBLK and SEQEND, which is what shapeOf and kShapes compare against.
    text << dbEntityTypeName(entity.header.type);
    if (const auto* line = entity.body.getIf<LineBody>()) {
        text << " " << point(line->start) << " " << point(line->end);
    } else if (const auto* circle = entity.body.getIf<CircleBody>()) {
        text << " " << point(circle->centre) << " r" << circle->radius;
    } else if (const auto* arc = entity.body.getIf<ArcBody>()) {
        // Raised only for arcs, whose angles kShapes lists to sixteen digits; the stream is local
        // to this call, so every other entity kind keeps the default precision.
        text.precision(16);
        text << " " << point(arc->centre) << " r" << arc->radius << " " << arc->startAngle << " " << arc->endAngle;
    } else if (const auto* solid = entity.body.getIf<SolidBody>()) {
        // Corners print in stored order, so the expected SOLID strings fix the order of the four
        // corners, not just the set of them.
        for (const Point3& corner : solid->corners) text << " " << point(corner);
    } else if (const auto* polyline = entity.body.getIf<PolylineBody>()) {
        // Only the flags and default widths; the points come from the VERTEX entities that follow
        // it in the block, ended by SEQEND.
        text << " flags" << polyline->flags << " w" << polyline->defaultStartWidth << "/" << polyline->defaultEndWidth;
    } else if (const auto* vertex = entity.body.getIf<VertexBody>()) {
        text << " " << point(vertex->point) << " b" << vertex->bulge;
    }
    return text.str();
}

class ArrowBlocks : public DrawingTest {
protected:
    // Lists the block's entities through describe and strips the BLOCK and ENDBLK that must open
    // and close it, leaving only the shape's own entities, which is nothing for _NONE.
    std::vector<std::string> shapeOf(Handle block) {
        std::vector<std::string> lines;
        for (const EntityNode& node : *dbGetBlockEntityList(drawing, block)) lines.push_back(describe(node.record));
        EXPECT_GE(lines.size(), 2u);
        // Stops before slicing, since with fewer than two lines begin()+1 could lie past end()-1;
        // the short list goes back so the caller's comparison fails and shows it.
        if (lines.size() < 2) return lines;
        EXPECT_EQ(lines.front(), "BLOCK");
        EXPECT_EQ(lines.back(), "ENDBLK");
        return {lines.begin() + 1, lines.end() - 1};
    }
};

struct Shape {
    const char* name;
    std::vector<std::string> entities;
};

// Expected entities for each standard name, matched by name rather than by index; the numbers
// carry describe's rounding.
const std::vector<Shape> kShapes = {
    {"_NONE", {}},
    {"_CLOSED",
     {"LINE 0,0 -1,0.166667", "LINE 0,0 -1,-0.166667", "LINE -1,0.166667 -1,-0.166667", "LINE 0,0 -1,0"}},
    {"_CLOSEDBLANK", {"LINE 0,0 -1,0.166667", "LINE 0,0 -1,-0.166667", "LINE -1,0.166667 -1,-0.166667"}},
    {"_OPEN", {"LINE 0,0 -1,0.166667", "LINE 0,0 -1,-0.166667", "LINE 0,0 -1,0"}},
    {"_OPEN30", {"LINE 0,0 -1,0.267949", "LINE 0,0 -1,-0.267949"}},
    {"_OPEN90", {"LINE 0,0 -0.5,0.5", "LINE 0,0 -0.5,-0.5"}},
    {"_OBLIQUE", {"LINE -0.5,-0.5 0.5,0.5"}},
    {"_ARCHTICK", {"POLYLINE flags0 w0.15/0.15", "VERTEX -0.5,-0.5 b0", "VERTEX 0.5,0.5 b0", "SEQEND"}},
    {"_DOT", {"POLYLINE flags1 w0.5/0.5", "VERTEX -0.25,0 b1", "VERTEX 0.25,0 b1", "SEQEND"}},
    {"_DOTSMALL", {"POLYLINE flags1 w0.125/0.125", "VERTEX -0.0625,0 b1", "VERTEX 0.0625,0 b1", "SEQEND"}},
    {"_DOTBLANK", {"CIRCLE 0,0 r0.5", "LINE -0.5,0 -1,0"}},
    {"_ORIGIN", {"CIRCLE 0,0 r0.5"}},
    {"_BOXBLANK",
     {"LINE -0.5,-0.5 0.5,-0.5", "LINE 0.5,-0.5 0.5,0.5", "LINE 0.5,0.5 -0.5,0.5", "LINE -0.5,0.5 -0.5,-0.5"}},
    {"_BOXFILLED", {"SOLID -0.5,-0.5 0.5,-0.5 -0.5,0.5 0.5,0.5", "LINE -0.5,0 -1,0"}},
    {"_DATUMBLANK", {"LINE 0,0.57735 0,-0.57735", "LINE 0,-0.57735 -1,0", "LINE -1,0 0,0.57735"}},
    {"_DATUMFILLED", {"SOLID 0,0.57735 0,-0.57735 -1,0 -1,0"}},
    {"_INTEGRAL",
     {"ARC 0.444888,-0.091335 r0.454167 1.780235837034216 2.932153143350474",
      "ARC -0.444888,0.091335 r0.454167 4.921828490624009 6.073745796940266"}},
};

TEST_F(ArrowBlocks, EveryStandardNameBuildsItsShape) {
    // Keeps this table and the toolkit's list the same size, so a standard name added without a
    // shape here fails at once.
    ASSERT_EQ(kShapes.size(), size_t(kStandardArrowheadCount));
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        Handle block;
        // Returns 1 and fills block on success; ASSERT stops the test because the rest needs the
        // handle.
        ASSERT_EQ(dbCreateArrowBlock(drawing, block, shape.name), 1);
        EXPECT_EQ(shapeOf(block), shape.entities);
        Handle found;
        // The new block is registered under the name asked for, so a lookup by that name gives
        // back the handle just made.
        EXPECT_EQ(dbBlockFindByName(drawing, shape.name, found), 1);
        EXPECT_EQ(found, block);
    }
}

TEST_F(ArrowBlocks, NamesWithoutUnderscoreOrInOtherCaseBuildTheSameShape) {
    Handle standard, plain;
    ASSERT_EQ(dbCreateArrowBlock(drawing, standard, "_CLOSED"), 1);
    ASSERT_EQ(dbCreateArrowBlock(drawing, plain, "closed"), 1);
    // Both spellings yield identical entities; shapeOf also checks BLOCK and ENDBLK for each of
    // them.
    EXPECT_EQ(shapeOf(plain), shapeOf(standard));
    BlockRecord record;
    ASSERT_EQ(dbBlockGet(drawing, plain, record), 1);
    EXPECT_EQ(record.name, "closed") << "the block takes the name it was asked for";
}

TEST_F(ArrowBlocks, OtherNamesBuildNothing) {
    const int32_t blocks = dbBlockCount(drawing);
    const Handle seed = drawing->handleSeed;
    // Empty, a lone underscore, an unknown name, a standard name with extra letters and a doubled
    // underscore must all be refused.
    for (const char* name : {"", "_", "MYARROW", "_CLOSEDX", "__CLOSED"}) {
        // Starts non-null so the check below shows that a refusal clears the out handle instead of
        // leaving it as it was.
        Handle block{99};
        EXPECT_EQ(dbCreateArrowBlock(drawing, block, name), 0) << name;
        EXPECT_TRUE(block.isNull()) << name;
    }
    // A refused name adds no block and takes no handle from the seed.
    EXPECT_EQ(dbBlockCount(drawing), blocks);
    EXPECT_EQ(drawing->handleSeed, seed);
}

TEST_F(ArrowBlocks, TheArrowTakesItsPropertiesFromTheDimension) {
    Handle block;
    ASSERT_EQ(dbCreateArrowBlock(drawing, block, "_DOT"), 1);
    // The fixture drawing must be 2000 or later for the BYBLOCK lineweight below; older drawings
    // are covered by the next test.
    ASSERT_GE(drawing->versionIndex, kVersionIndex2000);
    BlockRecord record;
    ASSERT_EQ(dbBlockGet(drawing, block, record), 1);
    EXPECT_EQ(record.owner, drawing->handles.blockControl);
    EXPECT_EQ(record.flags, 0);
    const EntityList& entities = *record.entities;
    // The block record's begin and end handles name the first and last entities of its list, the
    // BLOCK and the ENDBLK.
    EXPECT_EQ(record.blockEntity, static_cast<const EntityNode*>(entities.first)->record.header.handle);
    EXPECT_EQ(record.endBlockEntity, static_cast<const EntityNode*>(entities.last)->record.header.handle);
    EXPECT_EQ(static_cast<const EntityNode*>(entities.first)->record.bodyAs<BlockBeginBody>().name, "_DOT");
    // Every entity, BLOCK and ENDBLK included, is BYBLOCK in colour, lineweight and linetype, lies
    // outside paper space and has a handle.
    for (const EntityNode& node : entities) {
        const EntityHeader& header = node.record.header;
        SCOPED_TRACE(dbEntityTypeName(header.type));
        EXPECT_EQ(header.colour, kColourByBlock);
        EXPECT_EQ(header.lineweight, kLineweightByBlock);
        EXPECT_EQ(header.linetype, drawing->handles.byBlockLinetype);
        EXPECT_EQ(header.flags & kEntityInPaperSpace, 0);
        EXPECT_FALSE(header.handle.isNull());
    }
}

// A drawing of a version before 2000 keeps no lineweights nor plot styles: the arrowhead's entities
// hold what such a file reads as, so that a save of the drawing reads back the same arrowhead (a
// BYBLOCK lineweight came back BYLAYER).
TEST_F(ArrowBlocks, InAnOlderDrawingTheArrowHoldsWhatItsFilesKeep) {
    // Lowered before the call, since the version in force when the block is made decides what its
    // entities hold.
    drawing->versionIndex = kVersionIndex2000 - 1;
    Handle block;
    ASSERT_EQ(dbCreateArrowBlock(drawing, block, "_CLOSED"), 1);
    BlockRecord record;
    ASSERT_EQ(dbBlockGet(drawing, block, record), 1);
    for (const EntityNode& node : *record.entities) {
        const EntityHeader& header = node.record.header;
        SCOPED_TRACE(dbEntityTypeName(header.type));
        EXPECT_EQ(header.colour, kColourByBlock);
        EXPECT_EQ(header.linetype, drawing->handles.byBlockLinetype);
        EXPECT_EQ(header.lineweight, kLineweightByLayer);
        // All flags zero, stricter than the single paper-space bit checked for newer drawings.
        EXPECT_EQ(header.flags, 0);
    }
}

TEST_F(ArrowBlocks, StandardNamesAreKnownWithOrWithoutUnderscore) {
    // Lookup ignores case and a leading underscore, needs the whole name (Open9 fails) and gives
    // -1 for no match; index 8 is not _OPEN90's place in kShapes, whose order is free because the
    // first test matches by name.
    EXPECT_EQ(dbStandardArrowheadIndex("_NONE"), 0);
    EXPECT_EQ(dbStandardArrowheadIndex("integral"), kStandardArrowheadCount - 1);
    EXPECT_EQ(dbStandardArrowheadIndex("_Open90"), 8);
    EXPECT_EQ(dbStandardArrowheadIndex("Open9"), -1);
    EXPECT_EQ(dbStandardArrowheadIndex(""), -1);
}

} // namespace
} // namespace tracemill
