// The entity section reader: references completed after each entity, the sequences of
// POLYLINE and INSERT, the space an entity lands in.
#include <algorithm>

#include <gtest/gtest.h>

#include "tests/support/toolkit_fixture.h"
#include "tests/toolkit/read/dxf_test_support.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/symbol_tables.h"

namespace tracemill::test {
namespace {

using EntitySectionTest = ToolkitTest;

// A VERTEX or SEQEND keeps the colour it gives; one that gives none takes its POLYLINE's (a
// polyline's own colour is what draws it). Every VERTEX and the SEQEND took the polyline's, and
// a vertex's own colour was lost at the load.
TEST_F(EntitySectionTest, VerticesAndTheSequenceEndKeepTheColourTheyGive) {
    // The first POLYLINE (colour 3, layer WALLS) holds three VERTEX records and a SEQEND on layer
    // ELSEWHERE with colour 6; the second (colour 1) holds one vertex giving 256 and a SEQEND
    // giving no colour. Both sequences end in a SEQEND, so the load adds nothing, and model space
    // holds indices 0 to 4 for the first sequence and 5 to 7 for the second. The middle vertex has
    // flag 128 and groups 71 to 73, so it is read as a face record with three face vertex indices,
    // the last one -3.
    const DxfGroups polyline = {
        {0, "POLYLINE"}, {8, "WALLS"}, {62, "3"}, {66, "1"}, {70, "8"},
        {0, "VERTEX"}, {8, "OTHER"}, {62, "5"}, {10, "1.0"}, {20, "2.0"}, {30, "0.0"}, {70, "32"},
        {0, "VERTEX"}, {8, "OTHER"}, {62, "5"}, {70, "128"}, {71, "1"}, {72, "2"}, {73, "-3"},
        {0, "VERTEX"}, {8, "OTHER"}, {10, "3.0"}, {20, "4.0"}, {30, "0.0"}, {70, "32"},
        {0, "SEQEND"}, {8, "ELSEWHERE"}, {62, "6"},
        {0, "POLYLINE"}, {8, "WALLS"}, {62, "1"}, {66, "1"}, {70, "8"},
        {0, "VERTEX"}, {8, "WALLS"}, {62, "256"}, {10, "1.0"}, {20, "2.0"}, {30, "0.0"}, {70, "32"},
        {0, "SEQEND"}, {8, "WALLS"},
    };
    // The version string becomes the $ACADVER of the header section that dxfDrawing writes; the
    // ENTITIES body is written as it stands.
    DrawingPtr drawing = loadText(dxfDrawing("AC1009", {{"ENTITIES", polyline}}));
    ASSERT_TRUE(drawing) << dbGetError();
    const auto list = entities(drawing->modelSpace);
    // 5 + 3 = 8: each sequence already ends in a SEQEND, so none is made.
    ASSERT_EQ(list.size(), 8u);
    Handle walls, other;
    ASSERT_EQ(dbLayerFindByName(drawing.get(), "WALLS", walls), 1);
    ASSERT_EQ(dbLayerFindByName(drawing.get(), "OTHER", other), 1);
    // Index 1 is the first VERTEX, which gave 62 = 5 and layer OTHER; neither is replaced by the
    // polyline's.
    EXPECT_EQ(list[1]->header.colour, 5) << "a vertex keeps its own colour";
    EXPECT_EQ(list[1]->header.layer, other) << "and its own layer";
    EXPECT_EQ(list[2]->header.colour, 5) << "a face record (flag 128) keeps its own";
    const VertexBody& face = list[2]->bodyAs<VertexBody>();
    EXPECT_EQ(face.faceVertexCount, 3);
    EXPECT_EQ(face.faceVertices[2], -3);
    // Index 3 is the third VERTEX, which gave no 62 group, so it takes the first polyline's 3.
    EXPECT_EQ(list[3]->header.colour, 3) << "a vertex without a colour takes the polyline's";
    // The SEQEND at index 4 gave layer ELSEWHERE, yet it is expected on WALLS, the polyline's
    // layer, while its own colour 6 stays.
    EXPECT_EQ(list[4]->header.layer, walls) << "the SEQEND closes the polyline on its layer";
    EXPECT_EQ(list[4]->header.colour, 6) << "with its own colour";
    // Index 6 is the second polyline's only vertex: its 256 is not kept, and the polyline's 1 is
    // expected in its place.
    EXPECT_EQ(list[6]->header.colour, 1) << "BYLAYER is no colour of the vertex's own";
    EXPECT_EQ(list[7]->header.colour, 1) << "a SEQEND without a colour takes the polyline's";
}

// A POLYLINE whose vertices end without a SEQEND (another entity follows them, or the list
// ends) gets one made after its last vertex, in a block and in model space alike; the load
// looks for such sequences only when it stored a POLYLINE, and leaves a drawing without any as
// it was read.
TEST_F(EntitySectionTest, OpenVertexSequencesAreClosedByTheLoad) {
    // A POLYLINE with one VERTEX and no SEQEND, used three times below: inside block OPEN, then in
    // ENTITIES once followed by a LINE and once at the very end of the list.
    const DxfGroups openPolyline = {{0, "POLYLINE"}, {8, "WALLS"}, {66, "1"}, {70, "0"},
                                    {0, "VERTEX"},   {8, "WALLS"}, {10, "1.0"}, {20, "2.0"}, {30, "0.0"}};
    const DxfGroups line = {{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "1"}, {31, "0"}};
    const DxfGroups blocks = concat({{{0, "BLOCK"}, {8, "0"}, {2, "OPEN"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}},
                                     openPolyline,
                                     {{0, "ENDBLK"}, {8, "0"}}});
    // As read, model space is POLYLINE VERTEX LINE POLYLINE VERTEX: five entities before the load
    // closes the two open sequences.
    DrawingPtr drawing =
        loadText(dxfDrawing("AC1009", {{"BLOCKS", blocks}, {"ENTITIES", concat({openPolyline, line, openPolyline})}}));
    ASSERT_TRUE(drawing) << dbGetError();
    const auto model = entities(drawing->modelSpace);
    // 5 read plus 2 made SEQENDs gives 7; the expected kinds place each made SEQEND right after
    // its vertex, the first one ahead of the LINE.
    ASSERT_EQ(model.size(), 7u);
    const uint16_t modelKinds[] = {kEntityPolyline, kEntityVertex,   kEntitySequenceEnd, kEntityLine,
                                   kEntityPolyline, kEntityVertex,   kEntitySequenceEnd};
    for (size_t i = 0; i < model.size(); ++i) EXPECT_EQ(model[i]->header.type, modelKinds[i]) << i;
    Handle walls;
    ASSERT_EQ(dbLayerFindByName(drawing.get(), "WALLS", walls), 1);
    // The made SEQEND at index 2 carries the polyline's layer and a handle that is not null, like
    // an entity that was read.
    EXPECT_EQ(model[2]->header.layer, walls) << "made from the polyline's header";
    EXPECT_FALSE(model[2]->header.handle.isNull());
    Handle open;
    ASSERT_EQ(dbBlockFindByName(drawing.get(), "OPEN", open), 1);
    // The vertex is looked up by kind, so the check does not rest on how many of the block's own
    // records come before it.
    const auto block = entities(dbLookupBlock(*drawing, open)->entityList.get());
    const auto vertex = std::find_if(block.begin(), block.end(),
                                     [](const EntityRecord* e) { return e->header.type == kEntityVertex; });
    // Both conditions guard vertex[1]: a vertex that were the block list's last entity would mean
    // the block's sequence was left open.
    ASSERT_TRUE(vertex != block.end() && vertex + 1 != block.end());
    EXPECT_EQ(vertex[1]->header.type, kEntitySequenceEnd) << "the block's sequence is closed too";

    // A drawing of two LINEs and no POLYLINE must come back with exactly its two lines, nothing
    // added after them.
    DrawingPtr plain = loadText(dxfDrawing("AC1009", {{"ENTITIES", concat({line, line})}}));
    ASSERT_TRUE(plain) << dbGetError();
    const auto lines = entities(plain->modelSpace);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]->header.type, kEntityLine);
}

TEST_F(EntitySectionTest, ASequenceEndLandsInTheSpaceOfItsInsert) {
    // Block TAGGED has flag 70 = 2 and one ATTDEF with tag TAG, which the INSERT's ATTRIB below
    // answers.
    const DxfGroups blocks = {{0, "BLOCK"}, {8, "0"}, {2, "TAGGED"}, {70, "2"}, {10, "0"}, {20, "0"}, {30, "0"},
                              {0, "ATTDEF"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "1"}, {1, "x"}, {3, "?"}, {2, "TAG"}, {70, "0"},
                              {0, "ENDBLK"}, {8, "0"}};
    // Group 67 = 1 on the INSERT and on its ATTRIB puts them in paper space; the SEQEND gives no
    // 67, yet it is expected there as the third of three paper space entities, with model space
    // left empty.
    const DxfGroups insert = {
        {0, "INSERT"}, {8, "0"}, {67, "1"}, {66, "1"}, {2, "TAGGED"}, {10, "5.0"}, {20, "5.0"}, {30, "0.0"},
        {0, "ATTRIB"}, {8, "0"}, {67, "1"}, {10, "5.0"}, {20, "5.0"}, {30, "0.0"}, {40, "1.0"}, {1, "value"}, {2, "TAG"}, {70, "0"},
        {0, "SEQEND"}, {8, "0"},
    };
    DrawingPtr drawing = loadText(dxfDrawing("AC1009", {{"BLOCKS", blocks}, {"ENTITIES", insert}}));
    ASSERT_TRUE(drawing) << dbGetError();
    EXPECT_TRUE(entities(drawing->modelSpace).empty());
    const auto paper = entities(drawing->paperSpace);
    ASSERT_EQ(paper.size(), 3u);
    EXPECT_EQ(paper[2]->header.type, kEntitySequenceEnd);
    Handle tagged;
    ASSERT_EQ(dbBlockFindByName(drawing.get(), "TAGGED", tagged), 1);
    // The INSERT's body refers to its block by the handle found through the name in group 2.
    EXPECT_EQ(paper[0]->bodyAs<InsertBody>().block, tagged);
    EXPECT_EQ(paper[1]->bodyAs<AttributeBody>().tag, "TAG");
}

TEST_F(EntitySectionTest, AnUnknownLayerIsMadeOnceAndFoundAfterwards) {
    // Layer NEW is named twice, once in lower case; NOSUCH names no linetype and no dimension
    // style; the TEXT gives an empty style name.
    const DxfGroups lines = concat({
        {{0, "LINE"}, {8, "NEW"}, {6, "NOSUCH"}},
        {{0, "LINE"}, {8, "new"}},
        {{0, "TEXT"}, {8, "0"}, {7, ""}, {1, "text"}},
        {{0, "LEADER"}, {8, "0"}, {3, "NOSUCH"}},
    });
    DrawingPtr drawing = loadText(dxfDrawing("AC1009", {{"ENTITIES", lines}}));
    ASSERT_TRUE(drawing) << dbGetError();
    // NEW and new yield a single added layer, kept with the spelling met first, after the layer 0
    // the drawing already has.
    EXPECT_EQ(names(drawing->layers), (std::vector<std::string>{"0", "NEW"}));
    const auto list = entities(drawing->modelSpace);
    ASSERT_EQ(list.size(), 4u);
    // Both lines land on that one layer record.
    EXPECT_EQ(list[0]->header.layer, list[1]->header.layer);
    EXPECT_EQ(list[0]->header.linetype, drawing->handles.byLayerLinetype) << "an unknown linetype is BYLAYER";
    // The empty style name falls back to the drawing's first style record.
    EXPECT_EQ(list[2]->bodyAs<TextBody>().style, dbFirstRecordHandle(drawing->styles)) << "no style: the first";
    EXPECT_TRUE(list[3]->bodyAs<LeaderBody>().dimensionStyle.isNull()) << "an unknown dimension style";
}

// Names that agree in their first bytes, differ only in length or in their last byte, around
// the lengths the readers' caches of names met lately keep as words (8 and 16 bytes), met in
// turn and again: each entity finds its own layer and each INSERT its own block.
TEST_F(EntitySectionTest, NamesAlikeButForTheirEndsFindTheirOwnRecords) {
    // Lengths of 1 to 4, 7 to 9 and 16 to 17 bytes; some names differ only in their last byte (the
    // two ending OP and OQ, the two ending OPQ and OPR), and each shorter name is a prefix of
    // longer ones.
    const std::vector<std::string> names = {"A", "AB", "ABC", "ABCD", "ABCDEFG", "ABCDEFGH", "ABCDEFGHI",
                                            "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOQ", "ABCDEFGHIJKLMNOPQ",
                                            "ABCDEFGHIJKLMNOPR", "B"};
    DxfGroups blocks;
    for (const std::string& name : names) {
        blocks.insert(blocks.end(), {{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"},
                                     {0, "ENDBLK"}, {8, "0"}});
    }
    DxfGroups placed;
    // Three rounds over the same twelve names, so every name is met again after the other eleven
    // and each later lookup must still find that name's own records.
    for (int round = 0; round < 3; ++round) {
        for (const std::string& name : names)
            placed.insert(placed.end(), {{0, "INSERT"}, {8, name}, {2, name}, {10, "0"}, {20, "0"}, {30, "0"}});
    }
    DrawingPtr drawing = loadText(dxfDrawing("AC1009", {{"BLOCKS", blocks}, {"ENTITIES", placed}}));
    ASSERT_TRUE(drawing) << dbGetError();
    // Layer 0 first, then each name once, in the order the INSERTs first met it.
    std::vector<std::string> layers = {"0"};
    layers.insert(layers.end(), names.begin(), names.end());
    EXPECT_EQ(tracemill::test::names(drawing->layers), layers) << "each layer made once";
    const auto list = entities(drawing->modelSpace);
    // 3 × 12 = 36 inserts; entity i was written with names[i % 12] as both its layer and its
    // block.
    ASSERT_EQ(list.size(), 3 * names.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string& name = names[i % names.size()];
        Handle layer;
        Handle block;
        ASSERT_EQ(dbLayerFindByName(drawing.get(), name, layer), 1) << name;
        ASSERT_EQ(dbBlockFindByName(drawing.get(), name, block), 1) << name;
        EXPECT_EQ(list[i]->header.layer, layer) << "entity " << i << " on " << name;
        EXPECT_EQ(list[i]->bodyAs<InsertBody>().block, block) << "entity " << i << " of " << name;
    }
}

TEST_F(EntitySectionTest, EntitiesOfABlockStayInTheBlock) {
    // The CIRCLE inside block B gives 67 = 1, the group that puts an entity of ENTITIES in paper
    // space.
    const DxfGroups blocks = {{0, "BLOCK"}, {8, "0"}, {2, "B"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"},
                              {0, "CIRCLE"}, {8, "0"}, {67, "1"}, {10, "1"}, {20, "1"}, {30, "0"}, {40, "2"},
                              {0, "ENDBLK"}, {8, "0"}};
    DrawingPtr drawing = loadText(dxfDrawing("AC1009", {{"BLOCKS", blocks}}));
    ASSERT_TRUE(drawing) << dbGetError();
    Handle b;
    ASSERT_EQ(dbBlockFindByName(drawing.get(), "B", b), 1);
    const auto contents = entities(dbGetBlockEntityList(drawing.get(), b));
    // The circle is expected as the middle of three entries in the block's list.
    ASSERT_EQ(contents.size(), 3u);
    EXPECT_EQ(contents[1]->header.type, kEntityCircle);
    // Within a block the paper space flag is not set, and nothing from the block reaches the
    // drawing's paper space list.
    EXPECT_EQ(contents[1]->header.flags & kEntityInPaperSpace, 0);
    EXPECT_TRUE(entities(drawing->paperSpace).empty());
}

} // namespace
} // namespace tracemill::test
