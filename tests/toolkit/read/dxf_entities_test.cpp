// DXF entities: common groups, the kinds' own groups and the lists they build, class-based
// entities kept as bit-coded data.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "tests/support/toolkit_fixture.h"
#include "tests/toolkit/read/dxf_test_support.h"
#include "toolkit/read/drawing_dump.h"
#include "toolkit/read/dwg_bit_reader.h"

namespace tracemill::test {
namespace {

using DxfEntitiesTest = ToolkitTest;

// Reads one bit-coded text from wherever the reader stands and returns it by value, so a test can
// check a proxy's data stream item by item while the reader moves on; 65535 is passed as
// rdBitText's third argument.
std::string rdText(BitReader& reader) {
    std::string text;
    rdBitText(reader, text, 65535);
    return text;
}

// Loads a drawing whose only sections are ENTITIES, or CLASSES then ENTITIES when classes are
// given, and returns the model-space entities. The drawing goes into holder because the returned
// pointers point into it, so the caller must keep holder alive as long as it uses the list.
std::vector<const EntityRecord*> modelEntities(const std::string& version, const DxfGroups& entitiesSection,
                                               DrawingPtr& holder, const DxfGroups& classes = {}) {
    // An empty classes list leaves the CLASSES section out entirely rather than writing an empty
    // one.
    if (classes.empty()) holder = loadText(dxfDrawing(version, {{"ENTITIES", entitiesSection}}));
    else holder = loadText(dxfDrawing(version, {{"CLASSES", classes}, {"ENTITIES", entitiesSection}}));
    // A failed load is reported with the library's last error, but only as a non-fatal
    // expectation; the empty list returned next lets the caller's size assertion stop the test.
    EXPECT_TRUE(holder) << dbGetError();
    return holder ? entities(holder->modelSpace) : std::vector<const EntityRecord*>{};
}

// Two entities of an AC1009 file cover the groups every entity shares: a LINE with handle,
// linetype, thickness (39), linetype scale (48), visibility (60), a negative colour and an
// extrusion of (0, 0, 1), then a 3DLINE with colour 256, an elevation and an extrusion of (0, 0,
// -1).
TEST_F(DxfEntitiesTest, CommonGroups) {
    DrawingPtr drawing;
    const auto list = modelEntities("AC1009", {
        {0, "LINE"}, {5, "2A"}, {8, "0"}, {6, "CONTINUOUS"}, {39, "2.5"}, {48, "3.0"}, {60, "1"}, {62, "-7"},
        {10, "1.0"}, {20, "2.0"}, {30, "3.0"}, {11, "4.0"}, {21, "5.0"}, {31, "6.0"},
        {210, "0.0"}, {220, "0.0"}, {230, "1.0"},
        {0, "3DLINE"}, {8, "0"}, {62, "256"}, {38, "7.0"}, {10, "1.0"}, {20, "1.0"}, {11, "2.0"}, {21, "2.0"},
        {210, "0.0"}, {220, "0.0"}, {230, "-1.0"},
    }, drawing);
    ASSERT_EQ(list.size(), 2u);
    const EntityHeader& line = list[0]->header;
    EXPECT_EQ(line.handle, Handle(0x2A));
    EXPECT_EQ(line.thickness(), 2.5);
    EXPECT_EQ(line.linetypeScale(), 3.0);
    // The 60 group of 1 is what sets the invisible flag; no other group in the record touches it.
    EXPECT_TRUE(line.flags & kEntityInvisible);
    EXPECT_EQ(line.colour, 7) << "an entity takes the magnitude of a negative colour";
    EXPECT_FALSE(line.flags & kEntityHasExtrusion) << "an extrusion of exactly (0, 0, 1) is none";
    EXPECT_EQ(list[0]->bodyAs<LineBody>().end, (Point3{4.0, 5.0, 6.0}));

    const EntityHeader& line3d = list[1]->header;
    EXPECT_EQ(line3d.type, kEntityLine) << "a 3DLINE is a LINE";
    // A colour group of 256 is stored as kColourByLayer, not as the number 256.
    EXPECT_EQ(line3d.colour, kColourByLayer);
    EXPECT_TRUE(line3d.flags & kEntityHasExtrusion);
    EXPECT_EQ(line3d.extrusion(), (Point3{0.0, 0.0, -1.0}));
    // The 3DLINE gives no 30 group, so the 38 of 7.0 supplies the z: the start (1, 1) becomes (1,
    // 1, 7).
    EXPECT_EQ(list[1]->bodyAs<LineBody>().start, (Point3{1.0, 1.0, 7.0})) << "the elevation is the points' z";
}

// An elevation (38) gives the z of the points of a kind that lie in the entity's plane; a z the
// file gives after it wins. Each case: the kind's groups after the 38 and the z it must give.
TEST_F(DxfEntitiesTest, AnElevationIsTheZOfTheKindsPointsInItsPlane) {
    // One kind per case: its name, the groups written after the 38, a function that picks the z to
    // check out of that kind's body, and the z it must hold.
    struct Case {
        std::string_view kind;
        DxfGroups groups;
        std::function<double(const EntityRecord&)> z;
        // Matches the 38 of 7.0 every case is given; only the CIRCLE with its own 30 and the
        // VIEWPORT set another value.
        double expected = 7.0;
    };
    const Case cases[] = {
        {"LINE", {{10, "1"}, {20, "1"}, {11, "2"}, {21, "2"}},
         [](const EntityRecord& e) { return e.body.as<LineBody>().end.z; }},
        {"3DLINE", {{10, "1"}, {20, "1"}, {11, "2"}, {21, "2"}},
         [](const EntityRecord& e) { return e.body.as<LineBody>().start.z; }},
        {"POINT", {{10, "1"}, {20, "1"}}, [](const EntityRecord& e) { return e.body.as<PointBody>().point.z; }},
        {"CIRCLE", {{10, "1"}, {20, "1"}, {40, "1"}},
         [](const EntityRecord& e) { return e.body.as<CircleBody>().centre.z; }},
        {"ARC", {{10, "1"}, {20, "1"}, {40, "1"}}, [](const EntityRecord& e) { return e.body.as<ArcBody>().centre.z; }},
        {"SOLID", {{10, "1"}, {20, "1"}, {13, "2"}, {23, "2"}},
         [](const EntityRecord& e) { return e.body.as<SolidBody>().corners[3].z; }},
        {"3DFACE", {{10, "1"}, {20, "1"}, {12, "2"}, {22, "2"}},
         [](const EntityRecord& e) { return e.body.as<FaceBody>().corners[2].z; }},
        {"TEXT", {{10, "1"}, {20, "1"}, {40, "1"}, {1, "t"}},
         [](const EntityRecord& e) { return e.body.as<TextBody>().insertion.z; }},
        {"DIMENSION", {{10, "1"}, {20, "1"}, {11, "2"}, {21, "2"}},
         [](const EntityRecord& e) { return e.body.as<DimensionBody>().textMidpoint.z; }},
        {"POLYLINE", {{66, "1"}, {10, "0"}, {20, "0"}},
         [](const EntityRecord& e) { return e.body.as<PolylineBody>().elevation; }},
        {"ELLIPSE", {{10, "1"}, {20, "1"}, {11, "1"}, {21, "0"}, {40, "0.5"}},
         [](const EntityRecord& e) { return e.body.as<EllipseBody>().centre.z; }},
        {"MTEXT", {{10, "1"}, {20, "1"}, {1, "t"}},
         [](const EntityRecord& e) { return e.body.as<MtextBody>().insertion.z; }},
        {"XLINE", {{10, "1"}, {20, "1"}, {11, "1"}, {21, "0"}},
         [](const EntityRecord& e) { return e.body.as<InfiniteLineBody>().basePoint.z; }},
        {"LWPOLYLINE", {{90, "1"}, {10, "1"}, {20, "1"}},
         [](const EntityRecord& e) { return e.body.as<LwpolylineBody>().elevation; }},
        // A z the file gives after the elevation is the point's.
        {"CIRCLE", {{10, "1"}, {20, "1"}, {30, "3"}, {40, "1"}},
         [](const EntityRecord& e) { return e.body.as<CircleBody>().centre.z; }, 3.0},
        // A viewport's centre is not in the plane of an elevation.
        {"VIEWPORT", {{10, "1"}, {20, "1"}, {40, "1"}, {41, "1"}},
         [](const EntityRecord& e) { return e.body.as<ViewportBody>().centre.z; }, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind));
        // Every case opens with its kind, layer 0 and the elevation, so each group in the case's
        // list comes after the 38.
        DxfGroups groups = {{0, std::string(c.kind)}, {8, "0"}, {38, "7.0"}};
        groups.insert(groups.end(), c.groups.begin(), c.groups.end());
        // A POLYLINE with 66 set is followed by its vertices; one VERTEX and a SEQEND close the
        // sequence, and list[0] is still the polyline whose elevation is checked.
        if (c.kind == "POLYLINE") groups.insert(groups.end(), {{0, "VERTEX"}, {8, "0"}, {0, "SEQEND"}, {8, "0"}});
        DrawingPtr drawing;
        // Each case builds its own drawing, so no elevation or point can carry over from the kind
        // read before it.
        const auto list = modelEntities("AC1015", groups, drawing);
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(c.z(*list[0]), c.expected);
    }
}

// The unknown record sits between two LINEs and carries a 10 group and a 1 group whose text is
// LINE; only a 0 group starts a record, so that text starts nothing.
TEST_F(DxfEntitiesTest, AnUnknownNameIsPassedOverWithItsGroups) {
    DrawingPtr drawing;
    const auto list = modelEntities("AC1009", {
        {0, "LINE"}, {8, "0"}, {10, "1.0"},
        {0, "NOSUCHTHING"}, {8, "0"}, {10, "9.0"}, {1, "LINE"},
        {0, "LINE"}, {8, "0"}, {10, "2.0"},
    }, drawing);
    // Two entities remain, so the unknown record and its groups were dropped as a whole.
    ASSERT_EQ(list.size(), 2u);
    // An x of 2.0 on the second LINE shows that the 10 of 9.0 was not attached to the LINE after
    // the unknown record.
    EXPECT_EQ(list[1]->bodyAs<LineBody>().start.x, 2.0);
    EXPECT_EQ(drawing->unplacedRecords, 1u) << "the record that could not be placed is counted";
}

// An INSERT of a block the file lacks is not placed, and neither are its attributes and SEQEND:
// left in the list on their own, every save wrote them so, and a DWG file read back lost the
// entities after them.
TEST_F(DxfEntitiesTest, AnInsertOfAMissingBlockIsNotPlacedWithItsAttributes) {
    // One attribute record as an INSERT carries it: insertion, height, value, tag and flags.
    const DxfGroups attribute = {{0, "ATTRIB"}, {8, "0"}, {10, "5.0"}, {20, "5.0"}, {40, "1.0"}, {1, "v"},
                                 {2, "TAG"}, {70, "0"}};
    struct Case {
        const char* name;
        int attributes;  // -1: no 66 group, nothing follows the INSERT
        uint32_t unplaced;
    };
    // Unplaced counts are the INSERT plus each record that follows it. For example, two attributes
    // give 1 + 2 + the SEQEND = 4, and a 66 with no attributes gives the INSERT and its SEQEND =
    // 2.
    for (const Case& c : {Case{"no attributes", -1, 1}, Case{"one attribute", 1, 3}, Case{"two attributes", 2, 4},
                          Case{"attributes flag, none given", 0, 2}}) {
        SCOPED_TRACE(c.name);
        DxfGroups groups = {{0, "LINE"}, {8, "0"}, {10, "1.0"}, {0, "INSERT"}, {8, "0"}, {2, "NOSUCHBLOCK"}};
        // Only a case with attributes writes the 66 flag and ends the sequence with a SEQEND; the
        // -1 case puts the next LINE right after the INSERT.
        if (c.attributes >= 0) {
            groups.push_back({66, "1"});
            for (int i = 0; i < c.attributes; ++i) groups.insert(groups.end(), attribute.begin(), attribute.end());
            groups.insert(groups.end(), {{0, "SEQEND"}, {8, "0"}});
        }
        groups.insert(groups.end(), {{0, "LINE"}, {8, "0"}, {10, "2.0"}});
        DrawingPtr drawing;
        const auto list = modelEntities("AC1009", groups, drawing);
        // Both LINEs are placed whatever sits between them; the second one's x of 2.0 shows no
        // group of the dropped sequence landed on it.
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0]->header.type, kEntityLine);
        EXPECT_EQ(list[1]->header.type, kEntityLine);
        EXPECT_EQ(list[1]->bodyAs<LineBody>().start.x, 2.0);
        EXPECT_EQ(drawing->unplacedRecords, c.unplaced);
    }
}

// Attributes, vertices and SEQENDs written right after a LINE have no INSERT or POLYLINE to belong
// to, and each one must be dropped and counted on its own.
TEST_F(DxfEntitiesTest, AttributesVerticesAndSequenceEndsThatFollowNoOwnerAreNotPlaced) {
    const DxfGroups attribute = {{0, "ATTRIB"}, {8, "0"}, {10, "5.0"}, {20, "5.0"}, {40, "1.0"}, {1, "v"},
                                 {2, "TAG"}, {70, "0"}};
    const DxfGroups vertex = {{0, "VERTEX"}, {8, "0"}, {10, "3.0"}, {20, "3.0"}};
    const DxfGroups sequenceEnd = {{0, "SEQEND"}, {8, "0"}};
    struct Case {
        const char* name;
        // Pointers to the shared group lists, so one record can appear several times in a case, as
        // the two vertices do.
        std::vector<const DxfGroups*> stray;
    };
    for (const Case& c : {Case{"an attribute and its end", {&attribute, &sequenceEnd}},
                          Case{"two vertices and their end", {&vertex, &vertex, &sequenceEnd}},
                          Case{"an end alone", {&sequenceEnd}}, Case{"a vertex alone", {&vertex}}}) {
        SCOPED_TRACE(c.name);
        DxfGroups groups = {{0, "LINE"}, {8, "0"}, {10, "1.0"}};
        // Each stray record is written between the two LINEs in the order given.
        for (const DxfGroups* item : c.stray) groups.insert(groups.end(), item->begin(), item->end());
        groups.insert(groups.end(), {{0, "LINE"}, {8, "0"}, {10, "2.0"}});
        DrawingPtr drawing;
        const auto list = modelEntities("AC1009", groups, drawing);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[1]->header.type, kEntityLine);
        EXPECT_EQ(list[1]->bodyAs<LineBody>().start.x, 2.0);
        // The count equals the number of stray records. For example, two vertices and their end
        // give 3.
        EXPECT_EQ(drawing->unplacedRecords, c.stray.size());
    }
}

// The INSERT gives 70 and 71 of 0 for its column and row counts, only the x scale (41) and a
// rotation (50) in degrees.
TEST_F(DxfEntitiesTest, InsertsWithoutCountsHaveOneColumnAndRow) {
    // Block B is defined so that the INSERT is placed rather than dropped as an insert of a
    // missing block.
    const DxfGroups blocks = {{0, "BLOCK"}, {8, "0"}, {2, "B"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"},
                              {0, "ENDBLK"}, {8, "0"}};
    DrawingPtr drawing = loadText(dxfDrawing("AC1009", {{"BLOCKS", blocks},
                                                        {"ENTITIES", {{0, "INSERT"}, {8, "0"}, {2, "B"}, {70, "0"},
                                                                      {71, "0"}, {41, "2.0"}, {50, "90.0"}}}}));
    ASSERT_TRUE(drawing) << dbGetError();
    const InsertBody& insert = entities(drawing->modelSpace).at(0)->bodyAs<InsertBody>();
    // A count of 0 is read as 1, so the insert makes one copy.
    EXPECT_EQ(insert.columnCount, 1);
    EXPECT_EQ(insert.rowCount, 1);
    // Scale factors the file leaves out keep 1: with 41 of 2.0 the scale is (2, 1, 1).
    EXPECT_EQ(insert.scale, (Point3{2.0, 1.0, 1.0}));
    // The 90 degrees of the 50 group are stored in radians as pi/2.
    EXPECT_DOUBLE_EQ(insert.rotation, std::numbers::pi / 2);
}

// Each entity starts from its kind's values for the groups a file leaves out, whatever the
// entity of its kind before it gave, in ASCII and binary files alike.
TEST_F(DxfEntitiesTest, EveryEntityStartsFromItsKindsDefaults) {
    // Handles are given on the BLOCK and ENDBLK records, as the AC1015 files here give them.
    const DxfGroups blocks = {{0, "BLOCK"}, {5, "20"}, {8, "0"}, {2, "B"}, {70, "0"}, {10, "0"}, {20, "0"},
                              {30, "0"}, {0, "ENDBLK"}, {5, "21"}, {8, "0"}};
    // Each kind appears twice: the first INSERT gives scales 2, 3 and 4 and the first TEXT a width
    // factor (41) of 0.5, while the second of each leaves those groups out.
    const DxfGroups entitiesSection = {
        {0, "INSERT"}, {5, "30"}, {8, "0"}, {2, "B"}, {10, "0"}, {20, "0"}, {30, "0"}, {41, "2"}, {42, "3"},
        {43, "4"},     {0, "INSERT"}, {5, "31"}, {8, "0"}, {2, "B"}, {10, "5"}, {20, "6"}, {30, "0"},
        {0, "TEXT"},   {5, "32"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "1"}, {1, "a"}, {41, "0.5"},
        {0, "TEXT"},   {5, "33"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "1"}, {1, "b"},
    };
    // The same sections feed the ASCII writer and the binary writer, so both encodings hold
    // identical groups.
    const auto sections = {std::pair<std::string, DxfGroups>{"BLOCKS", blocks}, {"ENTITIES", entitiesSection}};
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "ASCII");
        DrawingPtr drawing = loadText(binary ? dxfBinaryDrawing("AC1015", sections) : dxfDrawing("AC1015", sections));
        ASSERT_TRUE(drawing) << dbGetError();
        const auto list = entities(drawing->modelSpace);
        ASSERT_EQ(list.size(), 4u);
        EXPECT_EQ(list[0]->bodyAs<InsertBody>().scale, (Point3{2.0, 3.0, 4.0}));
        // The second INSERT gets scale (1, 1, 1) and not the first one's (2, 3, 4); its own
        // insertion point is still read.
        EXPECT_EQ(list[1]->bodyAs<InsertBody>().scale, (Point3{1.0, 1.0, 1.0}));
        EXPECT_EQ(list[1]->bodyAs<InsertBody>().insertion, (Point3{5.0, 6.0, 0.0}));
        EXPECT_EQ(list[2]->bodyAs<TextBody>().widthFactor, 0.5);
        // The second TEXT has width factor 1.0, the kind's value, not the 0.5 of the TEXT before
        // it.
        EXPECT_EQ(list[3]->bodyAs<TextBody>().widthFactor, 1.0);
    }
}

// The text comes in two 3 groups followed by a 1 group, and all three are joined in file order.
// The 50 of 90 degrees sets the x direction, 71 the attachment and 44 the line spacing factor.
TEST_F(DxfEntitiesTest, MtextKeepsItsPiecesInOrder) {
    DrawingPtr drawing;
    const auto list = modelEntities("AC1015", {
        {0, "MTEXT"}, {5, "30"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbMText"}, {10, "1.0"}, {20, "2.0"},
        {30, "0.0"}, {40, "2.5"}, {41, "40.0"}, {71, "5"}, {72, "1"}, {3, "first "}, {3, "second "}, {1, "last"},
        {50, "90.0"}, {73, "1"}, {44, "1.5"},
    }, drawing);
    ASSERT_EQ(list.size(), 1u);
    const MtextBody& mtext = list[0]->bodyAs<MtextBody>();
    // The pieces are joined with nothing added: each 3 group ends in its own blank.
    EXPECT_EQ(mtext.text, "first second last");
    EXPECT_EQ(mtext.attachment, 5);
    EXPECT_EQ(mtext.textHeight, 2.5);
    // A tolerance is needed because the cosine of pi/2 in doubles is about 6e-17, not 0.
    EXPECT_NEAR(mtext.xDirection.x, 0.0, 1e-15);
    EXPECT_NEAR(mtext.xDirection.y, 1.0, 1e-15);
    EXPECT_EQ(mtext.lineSpacingFactor, 1.5);
}

// ACIS text of a 3DSOLID comes encoded in 1 and 3 groups and is decoded into the body's SAT text.
TEST_F(DxfEntitiesTest, AcisTextIsDecodedWholeAndLosesTheBlankAfterAnA) {
    // 33 and 126 swap; blanks and bytes above 126 stay; a 1 group ends a line, a 3 group does not.
    auto encode = [](std::string plain) {
        for (char& c : plain) {
            // 159 - c maps 33 to 126 and 126 to 33, so the range maps onto itself and the same
            // step also decodes. For example, 'A' (65) becomes '^' (94) and back.
            if (c >= 33 && c <= 126) c = char(159 - c);
        }
        return plain;
    };
    DrawingPtr drawing;
    const auto list = modelEntities("AC1015", {
        {0, "3DSOLID"}, {5, "31"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbModelerGeometry"}, {70, "1"},
        {1, encode("Ab ~!")}, {3, encode("A")}, {1, encode(" x")},
    }, drawing);
    ASSERT_EQ(list.size(), 1u);
    // The decoded text is held as a byte stream in the body.
    const OwnedStream& sat = list[0]->bodyAs<AcisBody>().satText;
    // The stream's bytes are copied into a string so they can be compared with the expected text.
    const std::string text(sat.bytes().begin(), sat.bytes().end());
    // "Ab ~!\r\n" then "A" (a 3 group: no line end) and " x\r\n": the blank after that A goes
    // although it comes in the next group.
    EXPECT_EQ(text, "Ab ~!\r\nAx\r\n");
}

// A three-vertex lightweight polyline: 90 count, 70 flags, constant width 43, elevation 38; the
// second vertex has a bulge (42) and the third has start and end widths (40, 41).
TEST_F(DxfEntitiesTest, LightweightPolylinesKeepWidthsAndBulges) {
    DrawingPtr drawing;
    const auto list = modelEntities("AC1015", {
        {0, "LWPOLYLINE"}, {5, "40"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbPolyline"}, {90, "3"}, {70, "129"},
        {43, "0.0"}, {38, "4.0"}, {10, "0.0"}, {20, "0.0"}, {10, "1.0"}, {20, "0.0"}, {42, "0.5"},
        {10, "1.0"}, {20, "1.0"}, {40, "0.1"}, {41, "0.2"},
    }, drawing);
    ASSERT_EQ(list.size(), 1u);
    const LwpolylineBody& polyline = list[0]->bodyAs<LwpolylineBody>();
    ASSERT_EQ(polyline.vertices.size(), 3u);
    // The 70 of 129 gives the closed and continuous-linetype bits; the bulge and width bits are
    // added because a 42 and the 40/41 groups were read, not because of 70.
    EXPECT_EQ(polyline.flags, kLwpolylineClosed | kLwpolylineContinuousLinetype | kLwpolylineHasBulges |
                                  kLwpolylineHasWidths);
    EXPECT_EQ(polyline.elevation, 4.0);
    EXPECT_EQ(polyline.vertices[1].bulge, 0.5);
    EXPECT_EQ(polyline.vertices[2].startWidth, 0.1);
    EXPECT_EQ(polyline.vertices[2].endWidth, 0.2);
}

// Vertices that carry only their point are read as bare points; the first bulge or width (of
// any sign) turns the list whole with the points read before it kept; a y before any vertex
// belongs to none.
TEST_F(DxfEntitiesTest, LightweightPolylineVerticesAreBarePointsUntilOneCarriesMore) {
    // Each case gives the vertex groups written after the subclass marker, the vertices expected,
    // whether the list must have turned whole, and which of the bulge and width flags must be set.
    struct Case {
        const char* what;
        DxfGroups vertices;
        std::vector<LwpolylineVertex> expected;
        bool whole;
        uint16_t flags;
    };
    // Builds an expected vertex; bulge and widths default to 0, as for a bare point.
    auto vertex = [](double x, double y, double bulge = 0.0, double start = 0.0, double end = 0.0) {
        LwpolylineVertex v;
        v.point = {x, y};
        v.bulge = bulge;
        v.startWidth = start;
        v.endWidth = end;
        return v;
    };
    const Case cases[] = {
        {"points only",
         {{20, "9"}, {90, "2"}, {10, "1"}, {20, "2"}, {10, "3"}, {20, "4"}, {10, "5"}},
         {vertex(1, 2), vertex(3, 4), vertex(5, 0)},
         false,
         0},
        {"a bulge on the last vertex",
         {{90, "3"}, {10, "1"}, {20, "2"}, {10, "3"}, {20, "4"}, {10, "5"}, {20, "6"}, {42, "0.25"}},
         {vertex(1, 2), vertex(3, 4), vertex(5, 6, 0.25)},
         true,
         kLwpolylineHasBulges},
        {"widths on the first vertex, points after",
         {{10, "1"}, {20, "2"}, {40, "0.5"}, {41, "0.75"}, {10, "3"}, {20, "4"}},
         {vertex(1, 2, 0, 0.5, 0.75), vertex(3, 4)},
         true,
         kLwpolylineHasWidths},
        {"a bulge of -0",
         {{10, "1"}, {20, "2"}, {42, "-0.0"}, {10, "3"}, {20, "4"}},
         {vertex(1, 2, -0.0), vertex(3, 4)},
         true,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DxfGroups groups = {
            {0, "LWPOLYLINE"}, {5, "40"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbPolyline"}};
        groups.insert(groups.end(), c.vertices.begin(), c.vertices.end());
        DrawingPtr drawing;
        const auto list = modelEntities("AC1015", groups, drawing);
        ASSERT_EQ(list.size(), 1u);
        const LwpolylineBody& polyline = list[0]->bodyAs<LwpolylineBody>();
        // The size is asserted first so the loop below never indexes past the vertices read.
        ASSERT_EQ(polyline.vertices.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(polyline.vertices[i], c.expected[i]) << i;
        // whole() is true only once a bulge or width group has been seen in that polyline.
        EXPECT_EQ(polyline.vertices.whole(), c.whole);
        EXPECT_EQ(polyline.flags & (kLwpolylineHasBulges | kLwpolylineHasWidths), c.flags);
        // EXPECT_EQ on doubles treats -0 and 0 as equal, so the sign of the first bulge is
        // compared on its own.
        EXPECT_EQ(std::signbit(polyline.vertices[0].bulge), std::signbit(c.expected[0].bulge));
    }
}

// A binary file's entities read as their ASCII twins, whatever the order and length of their
// groups: the binary reader takes the usual groups (handle, owner, markers, layer, colour, runs
// of doubles, vertex coordinates) where they lie in its window, and any other group the general
// way.
TEST_F(DxfEntitiesTest, BinaryEntitiesReadAsTheirAsciiTwins) {
    // Each case is one entity; the same groups are written as ASCII and as binary DXF, and the two
    // results must dump alike.
    struct Case {
        const char* what;
        DxfGroups groups;
    };
    // The class record makes ARCALIGNEDTEXT a class-based kind in both files, which the last case
    // needs.
    const DxfGroups classes = {
        {0, "CLASS"}, {1, "ARCALIGNEDTEXT"}, {2, "Arc"}, {3, "Fixture"}, {90, "0"}, {280, "0"}, {281, "1"},
    };
    const Case cases[] = {
        {"the usual order",
         {{0, "LINE"}, {5, "1A"}, {330, "1F"}, {100, "AcDbEntity"}, {8, "Walls"}, {62, "3"},
          {100, "AcDbLine"}, {10, "1.5"}, {20, "2.5"}, {30, "0"}, {11, "-4"}, {21, "5e3"}, {31, "0.25"}}},
        {"colour first, a name longer than a word or two, thickness amid the point",
         {{0, "CIRCLE"}, {62, "-5"}, {5, "2B"}, {8, "A layer named at some length"}, {100, "AcDbEntity"},
          {330, "1F"}, {10, "1"}, {39, "2.5"}, {20, "2"}, {30, "3"}, {40, "7"}, {210, "0"}, {220, "0"},
          {230, "-1"}}},
        {"a handle of sixteen digits, a linetype, an elevation",
         {{0, "ARC"}, {5, "0123456789ABCDEF"}, {6, "DASHED"}, {8, "0"}, {38, "4"}, {10, "1"}, {20, "2"},
          {40, "3"}, {50, "15"}, {51, "195.5"}}},
        {"a braced block, a style and extended data",
         {{0, "TEXT"}, {5, "2C"}, {102, "{ACAD_REACTORS"}, {330, "1F"}, {102, "}"}, {330, "1F"},
          {100, "AcDbEntity"}, {8, "0"}, {62, "256"}, {10, "1"}, {20, "2"}, {30, "0"}, {40, "2.5"},
          {1, "Room 1"}, {7, "Standard"}, {1001, "ACAD"}, {1000, "note"}, {1040, "1.25"}}},
        {"vertices, some with a bulge, and a point's z among them",
         {{0, "LWPOLYLINE"}, {5, "2D"}, {330, "1F"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbPolyline"},
          {90, "4"}, {70, "1"}, {43, "0.5"}, {10, "1"}, {20, "2"}, {10, "3"}, {20, "4"}, {30, "9"}, {10, "5"},
          {20, "6"}, {42, "0.25"}, {10, "7"}, {20, "8"}, {20, "9"}}},
        // Two kinds of one body: the doubles of whichever is read second in a process are stored
        // through its own entries, not through the table of plain doubles made for the other.
        {"a ray", {{0, "RAY"}, {5, "2F"}, {8, "0"}, {100, "AcDbRay"}, {10, "1"}, {20, "2"}, {30, "3"},
                   {11, "0.6"}, {21, "0.8"}, {31, "0"}}},
        {"an xline", {{0, "XLINE"}, {5, "30"}, {8, "0"}, {100, "AcDbXline"}, {10, "-1"}, {20, "-2"}, {30, "-3"},
                      {11, "0"}, {21, "0"}, {31, "1"}}},
        {"a kind that takes its owner",
         {{0, "ARCALIGNEDTEXT"}, {5, "2E"}, {330, "2D"}, {100, "AcDbEntity"}, {8, "0"}, {62, "1"}, {1, "arc"},
          {10, "1"}, {20, "2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both drawings come from one section list, so any difference between them comes from the
        // reading alone.
        const auto sections = {std::pair<std::string, DxfGroups>{"CLASSES", classes}, {"ENTITIES", c.groups}};
        DrawingPtr ascii = loadText(dxfDrawing("AC1015", sections));
        DrawingPtr binary = loadText(dxfBinaryDrawing("AC1015", sections));
        ASSERT_TRUE(ascii) << dbGetError();
        ASSERT_TRUE(binary) << dbGetError();
        // The binary load records its source format, which confirms the binary reader was the one
        // used.
        EXPECT_EQ(binary->sourceFormat, SourceFormat::BinaryDxf);
        const auto fromAscii = entities(ascii->modelSpace);
        const auto fromBinary = entities(binary->modelSpace);
        ASSERT_EQ(fromAscii.size(), 1u);
        ASSERT_EQ(fromBinary.size(), 1u);
        // The whole entity is compared through its text dump, so a group the binary reader placed
        // differently shows up as a difference in the dump.
        EXPECT_EQ(dbDumpEntity(*binary, *fromBinary[0]), dbDumpEntity(*ascii, *fromAscii[0]));
    }
}

// A list's count group only makes room: a count far larger than the elements that follow (or
// negative) allocates nothing they do not use, and a list reads the elements the file holds,
// more or fewer than its count says.
TEST_F(DxfEntitiesTest, ListCountsAreHintsAndTheElementsHeldAreRead) {
    // Each case is one entity, a lightweight polyline or a spline, with a count group that is too
    // large, negative, too small or missing; vertices is the number the polyline must end up with.
    struct Case {
        const char* what;
        DxfGroups groups;
        size_t vertices;  // of a polyline
    };
    const DxfGroups lwpolyline = {{0, "LWPOLYLINE"}, {5, "40"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbPolyline"}};
    const DxfGroups spline = {{0, "SPLINE"}, {5, "41"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbSpline"}};
    // Appends tail to a copy of head, so each case starts from the same entity opening.
    auto with = [](DxfGroups head, const DxfGroups& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const Case cases[] = {
        {"huge count", with(lwpolyline, {{90, "2147483647"}, {10, "1"}, {20, "2"}, {10, "3"}, {20, "4"}}), 2},
        {"negative count", with(lwpolyline, {{90, "-5"}, {10, "1"}, {20, "2"}}), 1},
        {"count too small", with(lwpolyline, {{90, "1"}, {10, "1"}, {20, "2"}, {10, "3"}, {20, "4"}, {10, "5"}}), 3},
        {"no count", with(lwpolyline, {{10, "1"}, {20, "2"}}), 1},
        {"spline counts both ways",
         with(spline, {{72, "32767"}, {73, "0"}, {74, "9"}, {40, "0"}, {40, "1"}, {10, "1"}, {20, "2"}, {30, "3"}}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawingPtr drawing;
        const auto list = modelEntities("AC1015", c.groups, drawing);
        ASSERT_EQ(list.size(), 1u);
        // getIf tells the polyline cases from the spline case; the spline case's vertices value of
        // 0 is never used.
        if (const auto* polyline = list[0]->body.getIf<LwpolylineBody>()) {
            EXPECT_EQ(polyline->vertices.size(), c.vertices);
            // A capacity under 4096 shows the count of 2147483647 did not reserve space; that many
            // vertices would need far more.
            EXPECT_LT(polyline->vertices.capacity(), 4096u);
            // The first point is checked only where a vertex was read, so the index stays in
            // range.
            if (c.vertices) {
                EXPECT_EQ(polyline->vertices[0].point, (Point2{1, 2}));
            }
        } else {
            const SplineBody& body = list[0]->bodyAs<SplineBody>();
            // The spline's 72 of 32767, 73 of 0 and 74 of 9 all give way to what follows: two
            // knots, one control point and no fit points.
            EXPECT_EQ(body.data.knots, (std::vector<double>{0, 1}));
            EXPECT_LT(body.data.knots.capacity(), 4096u);
            EXPECT_EQ(body.data.controlPoints, (std::vector<Point3>{{1, 2, 3}}));
            EXPECT_TRUE(body.data.fitPoints.empty());
        }
    }
}

// A multiline's parameters go to the line (74 starts one) of the vertex (11 starts one) they
// follow; parameters before any line of a vertex belong to none.
TEST_F(DxfEntitiesTest, MultilineParametersBelongToTheirLineAndVertex) {
    // Multiline vertices start at 11, with 12 their direction and 13 their miter; each 74 starts a
    // line of the current vertex, whose 41s are segment parameters, and a 75 is followed by
    // area-fill parameters in 42.
    DrawingPtr drawing;
    const auto list = modelEntities("AC1015", {
        {0, "MLINE"}, {5, "42"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbMline"}, {72, "2"}, {73, "2"},
        {10, "0"}, {20, "0"}, {30, "0"},
        {11, "1"}, {21, "2"}, {31, "3"}, {12, "1"}, {22, "0"}, {32, "0"}, {13, "0"}, {23, "1"}, {33, "0"},
        {74, "2"}, {41, "0.5"}, {41, "0"}, {75, "1"}, {42, "7"}, {74, "1"}, {41, "-0.5"}, {75, "0"},
        {11, "5"}, {21, "0"}, {31, "0"}, {41, "9"}, {74, "0"}, {75, "0"},
    }, drawing);
    ASSERT_EQ(list.size(), 1u);
    const MlineBody& mline = list[0]->bodyAs<MlineBody>();
    ASSERT_EQ(mline.vertices.size(), 2u);
    const MlineVertex& first = mline.vertices[0];
    // The first vertex holds its 11 position and its 13 miter; the 12 direction is not checked
    // here.
    EXPECT_EQ(first.position, (Point3{1, 2, 3}));
    EXPECT_EQ(first.miter, (Point3{0, 1, 0}));
    ASSERT_EQ(first.elements.size(), 2u);
    // The 74 of 2 is followed by 0.5 and 0, and then a 75 of 1 with a fill of 7; the second line
    // (74 of 1) holds only -0.5.
    EXPECT_EQ(first.elements[0].segment, (std::vector<double>{0.5, 0}));
    EXPECT_EQ(first.elements[0].areaFill, (std::vector<double>{7}));
    EXPECT_EQ(first.elements[1].segment, (std::vector<double>{-0.5}));
    EXPECT_TRUE(first.elements[1].areaFill.empty());
    ASSERT_EQ(mline.vertices[1].elements.size(), 1u);
    // The second vertex's 41 of 9 comes before any 74, so it is dropped, and its line (74 of 0)
    // has no parameters.
    EXPECT_TRUE(mline.vertices[1].elements[0].segment.empty());
}

// A leader without 211 runs along the x axis of its plane: (1, 0, 0), or for an extrusion the
// x axis the arbitrary axis rule gives that plane. A direction given in part keeps 0 for the
// groups left out.
TEST_F(DxfEntitiesTest, LeadersWithoutADirectionRunAlongTheXAxisOfTheirPlane) {
    // Each case gives the groups added after the leader's two vertices and the horizontal
    // direction expected.
    struct Case {
        const char* name;
        DxfGroups groups;
        Point3 direction;
    } cases[] = {
        {"no direction", {}, {1.0, 0.0, 0.0}},
        {"no direction, extrusion -z", {{210, "0.0"}, {220, "0.0"}, {230, "-1.0"}}, {-1.0, 0.0, 0.0}},
        {"no direction, extrusion x", {{210, "2.0"}, {220, "0.0"}, {230, "0.0"}}, {0.0, 1.0, 0.0}},
        {"no direction, extrusion of length 0", {{210, "0.0"}, {220, "0.0"}, {230, "0.0"}}, {1.0, 0.0, 0.0}},
        {"direction given", {{211, "0.0"}, {221, "1.0"}, {231, "0.0"}}, {0.0, 1.0, 0.0}},
        {"direction given without 211", {{221, "-1.0"}}, {0.0, -1.0, 0.0}},
        {"direction given with an extrusion", {{211, "0.6"}, {221, "0.8"}, {231, "0.0"}, {230, "-1.0"}},
         {0.6, 0.8, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DxfGroups leader = {{0, "LEADER"}, {5, "40"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbLeader"},
                            {76, "2"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"}, {10, "1.0"}, {20, "1.0"}, {30, "0.0"}};
        leader.insert(leader.end(), c.groups.begin(), c.groups.end());
        DrawingPtr drawing;
        const auto list = modelEntities("AC1015", leader, drawing);
        ASSERT_EQ(list.size(), 1u);
        const Point3 direction = list[0]->bodyAs<LeaderBody>().horizontalDirection;
        // The expected axes are exact, but a derived direction goes through normalising and a
        // cross product, so each part is compared within 1e-15.
        EXPECT_NEAR(direction.x, c.direction.x, 1e-15);
        EXPECT_NEAR(direction.y, c.direction.y, 1e-15);
        EXPECT_NEAR(direction.z, c.direction.z, 1e-15);
    }
}

// A VERTEX of a 2D POLYLINE without a width of its own takes the polyline's default width (its
// flags still tell that it has none of its own); 3D polylines and meshes have no widths.
TEST_F(DxfEntitiesTest, VerticesWithoutWidthsTakeTheDefaultWidthsOfTheirPolyline) {
    // Builds a VERTEX at (x, 0, 0) followed by whichever width groups the caller gives.
    auto vertex = [](const char* x, DxfGroups widths) {
        DxfGroups v = {{0, "VERTEX"}, {8, "0"}, {10, x}, {20, "0.0"}, {30, "0.0"}};
        v.insert(v.end(), widths.begin(), widths.end());
        return v;
    };
    // The 2D polyline's 40 and 41 are its default start and end widths, 0.5 and 0.25.
    DxfGroups groups = {{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"},
                        {40, "0.5"}, {41, "0.25"}};
    for (const DxfGroups& v : {vertex("0.0", {}), vertex("1.0", {{40, "0.0"}, {41, "0.0"}}), vertex("2.0", {{41, "1.0"}}),
                               vertex("3.0", {{40, "2.0"}})}) {
        groups.insert(groups.end(), v.begin(), v.end());
    }
    // After the 2D polyline's SEQEND comes a polyline with 70 of 8 and widths of 3, one vertex
    // with 70 of 32, its SEQEND, and then a VERTEX that follows an ended sequence.
    const DxfGroups rest = {{0, "SEQEND"}, {8, "0"},
                            {0, "POLYLINE"}, {8, "0"}, {66, "1"}, {70, "8"}, {40, "3.0"}, {41, "3.0"},
                            {0, "VERTEX"}, {8, "0"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"}, {70, "32"},
                            {0, "SEQEND"}, {8, "0"},
                            {0, "VERTEX"}, {8, "0"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"}};
    groups.insert(groups.end(), rest.begin(), rest.end());
    for (const char* version : {"AC1009", "AC1015"}) {
        SCOPED_TRACE(version);
        DrawingPtr drawing;
        const auto list = modelEntities(version, groups, drawing);
        // The vertex after the sequence ended belongs to nothing and is not placed.
        ASSERT_EQ(list.size(), 9u);
        EXPECT_EQ(drawing->unplacedRecords, 1u);
        struct Expected {
            size_t index;
            double start;
            double end;
            int16_t hasStart;
            int16_t hasEnd;
        } expected[] = {
            {1, 0.5, 0.25, 0, 0},  // none of its own: the polyline's
            {2, 0.0, 0.0, 1, 1},   // its own 0
            {3, 0.5, 1.0, 0, 1},   // its own end width alone
            {4, 2.0, 0.25, 1, 0},  // its own start width alone
            {7, 0.0, 0.0, 0, 0},   // a vertex of a 3D polyline
        };
        for (const Expected& e : expected) {
            SCOPED_TRACE(e.index);
            const VertexBody& v = list[e.index]->bodyAs<VertexBody>();
            EXPECT_EQ(v.startWidth, e.start);
            EXPECT_EQ(v.endWidth, e.end);
            EXPECT_EQ(v.hasStartWidth, e.hasStart);
            EXPECT_EQ(v.hasEndWidth, e.hasEnd);
        }
    }
}

// Degree from 71, six knots in 40 groups, three control points each followed by its 41 weight, and
// a start tangent in 12.
TEST_F(DxfEntitiesTest, SplinesCollectKnotsWeightsAndPoints) {
    DrawingPtr drawing;
    const auto list = modelEntities("AC1015", {
        {0, "SPLINE"}, {5, "41"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbSpline"}, {70, "4"}, {71, "2"},
        {72, "6"}, {73, "3"}, {74, "0"}, {40, "0"}, {40, "0"}, {40, "0"}, {40, "1"}, {40, "1"}, {40, "1"},
        {10, "0"}, {20, "0"}, {30, "0"}, {41, "1"}, {10, "1"}, {20, "1"}, {30, "0"}, {41, "0.5"},
        {10, "2"}, {20, "0"}, {30, "0"}, {41, "1"}, {12, "1"}, {22, "0"}, {32, "0"},
    }, drawing);
    ASSERT_EQ(list.size(), 1u);
    const SplineBody& spline = list[0]->bodyAs<SplineBody>();
    EXPECT_EQ(spline.degree, 2);
    EXPECT_EQ(spline.data.knots, (std::vector<double>{0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(spline.data.controlPoints, (std::vector<Point3>{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}));
    // Each weight goes with the control point it follows: 1, 0.5 and 1.
    EXPECT_EQ(spline.data.weights, (std::vector<double>{1, 0.5, 1}));
    EXPECT_EQ(spline.startTangent, (Point3{1, 0, 0}));
}

// A hatch with two paths: a polyline path of two vertices with a bulge and one boundary object,
// then a path with one edge of each type (line, arc, ellipse, spline), a pattern line with two
// dashes and one seed point.
TEST_F(DxfEntitiesTest, HatchesReadEveryEdgeType) {
    DrawingPtr drawing;
    const auto list = modelEntities("AC1015", {
        {0, "HATCH"}, {5, "42"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbHatch"},
        {10, "0"}, {20, "0"}, {30, "2.0"}, {210, "0"}, {220, "0"}, {230, "1"}, {2, "ANSI31"}, {70, "0"}, {71, "1"},
        {91, "2"},
        {92, "7"}, {72, "1"}, {73, "1"}, {93, "2"}, {10, "0"}, {20, "0"}, {42, "0.5"}, {10, "1"}, {20, "0"}, {42, "0"},
        {97, "1"}, {330, "2A"},
        {92, "1"}, {93, "4"},
        {72, "1"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"},
        {72, "2"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "90"}, {73, "1"},
        {72, "3"}, {10, "0"}, {20, "0"}, {11, "2"}, {21, "0"}, {40, "0.5"}, {50, "0"}, {51, "270"}, {73, "1"},
        {72, "4"}, {94, "3"}, {73, "1"}, {74, "0"}, {95, "8"}, {96, "4"},
        {40, "0"}, {40, "0"}, {40, "0"}, {40, "0"}, {40, "1"}, {40, "1"}, {40, "1"}, {40, "1"},
        {10, "0"}, {20, "0"}, {42, "1"}, {10, "1"}, {20, "1"}, {42, "2"}, {10, "2"}, {20, "1"}, {42, "2"},
        {10, "3"}, {20, "0"}, {42, "1"},
        {97, "0"},
        {75, "1"}, {76, "1"}, {52, "45"}, {41, "2"}, {77, "0"}, {78, "1"},
        {53, "45"}, {43, "0"}, {44, "0"}, {45, "-0.1"}, {46, "0.1"}, {79, "2"}, {49, "0.2"}, {49, "-0.1"},
        {98, "1"}, {10, "0.5"}, {20, "0.5"},
    }, drawing);
    ASSERT_EQ(list.size(), 1u);
    const HatchBody& hatch = list[0]->bodyAs<HatchBody>();
    EXPECT_EQ(hatch.patternName, "ANSI31");
    EXPECT_EQ(hatch.elevation, 2.0);
    ASSERT_EQ(hatch.paths.size(), 2u);
    const HatchPath& polyline = hatch.paths[0];
    // The first path's type of 7 makes it a polyline path, with vertices instead of edges.
    EXPECT_TRUE(polyline.isPolyline());
    ASSERT_EQ(polyline.vertices.size(), 2u);
    EXPECT_EQ(polyline.vertices[0].bulge, 0.5);
    // The 97 of 1 is followed by one 330, whose handle becomes the path's boundary object.
    EXPECT_EQ(polyline.boundaryObjects, (HandleList{Handle(0x2A)}));
    const HatchPath& edges = hatch.paths[1];
    ASSERT_EQ(edges.edges.size(), 4u);
    // The edges keep the order of their 72 groups, 1 to 4.
    for (int type = 1; type <= 4; ++type) EXPECT_EQ(hatchEdgeType(edges.edges[size_t(type - 1)]), type);
    const auto& arc = std::get<HatchArcEdge>(edges.edges[1]);
    // The arc's 51 of 90 degrees is stored in radians as pi/2.
    EXPECT_DOUBLE_EQ(arc.endAngle, std::numbers::pi / 2);
    const auto& ellipse = std::get<HatchEllipseEdge>(edges.edges[2]);
    // 270 degrees on an ellipse of ratio 0.5 is the parameter -pi/2: both parameters move by 2 pi.
    EXPECT_DOUBLE_EQ(ellipse.startParameter, 2 * std::numbers::pi);
    EXPECT_DOUBLE_EQ(ellipse.endParameter, 1.5 * std::numbers::pi);
    const auto& spline = std::get<HatchSplineEdge>(edges.edges[3]);
    EXPECT_EQ(spline.degree, 3);
    // The 95 of 8 is matched by eight 40 groups, and each of the 96's four control points is
    // followed by its 42 weight.
    EXPECT_EQ(spline.knots.size(), 8u);
    ASSERT_EQ(spline.controlPoints.size(), 4u);
    EXPECT_EQ(spline.controlPoints[1].weight, 2.0);
    ASSERT_EQ(hatch.patternLines.size(), 1u);
    // The 79 of 2 is followed by two 49 dash lengths, kept with their signs.
    EXPECT_EQ(hatch.patternLines[0].dashes, (std::vector<double>{0.2, -0.1}));
    EXPECT_EQ(hatch.seedPoints, (std::vector<Point2>{{0.5, 0.5}}));
    // The hatch's 52 of 45 degrees becomes pi/4.
    EXPECT_DOUBLE_EQ(hatch.patternAngle, std::numbers::pi / 4);
}

// A hatch's counts only make room, and a damaged path loses nothing read before the damage: an
// edge of a kind no format has takes its groups with it (they do not land on the edge before
// it), a path the entity ends in keeps what it holds, and the paths after either are read.
TEST_F(DxfEntitiesTest, HatchPathsKeepWhatWasReadBeforeTheDamage) {
    // Each case gives the groups from the path count on, the size each path must end up with, and
    // how many seed points remain.
    struct Case {
        const char* what;
        DxfGroups paths;  // from the path count on
        std::vector<size_t> edges;  // per path, its edges (a polyline path: its vertices)
        size_t seeds;
    };
    // Every line edge in every case runs from (1, 2) to (3, 4), so any other value found on a line
    // edge came from a neighbouring group.
    const DxfGroups line = {{72, "1"}, {10, "1"}, {20, "2"}, {11, "3"}, {21, "4"}};
    const DxfGroups polyline = {{92, "2"}, {72, "0"}, {73, "1"}, {93, "2"}, {10, "1"}, {20, "2"}, {10, "3"}, {20, "4"}};
    auto join = [](std::initializer_list<DxfGroups> parts) {
        DxfGroups all;
        for (const DxfGroups& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    // The huge seed count is a hint only: one seed point follows it.
    const DxfGroups seeds = {{98, "2147483647"}, {10, "5"}, {20, "6"}};
    const Case cases[] = {
        {"unknown edge kind",
         join({{{91, "2"}, {92, "1"}, {93, "3"}}, line,
               {{72, "9"}, {10, "-7"}, {20, "-7"}, {11, "-7"}, {21, "-7"}, {40, "-7"}}, line,
               {{97, "1"}, {330, "2A"}}, polyline, seeds}),
         {1, 2}, 1},
        {"path cut short by the next entity", join({{{91, "2"}}, polyline, {{92, "1"}, {93, "2"}}, line, {{72, "2"}, {10, "9"}}}),
         {2, 2}, 0},
        {"huge counts", join({{{91, "2147483647"}, {92, "1"}, {93, "2147483647"}}, line, line, seeds}), {2}, 1},
        {"counts too small", join({{{91, "1"}}, polyline, polyline, {{98, "1"}, {10, "1"}, {20, "1"}, {10, "2"}, {20, "2"}}}),
         {2, 2}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawingPtr drawing;
        // The hatch's own groups before the paths; its 30 of 3 is checked on every case as a sign
        // the header was read.
        DxfGroups groups = {{0, "HATCH"}, {5, "42"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbHatch"},
                            {10, "0"}, {20, "0"}, {30, "3"}, {2, "SOLID"}, {70, "1"}, {71, "0"}};
        groups.insert(groups.end(), c.paths.begin(), c.paths.end());
        // A POINT follows every hatch, which is what ends a path cut short.
        groups.insert(groups.end(), {{0, "POINT"}, {5, "43"}, {8, "0"}, {10, "1"}, {20, "1"}, {30, "0"}});
        const auto list = modelEntities("AC1015", groups, drawing);
        ASSERT_EQ(list.size(), 2u);
        const HatchBody& hatch = list[0]->bodyAs<HatchBody>();
        EXPECT_EQ(hatch.elevation, 3.0);
        ASSERT_EQ(hatch.paths.size(), c.edges.size());
        for (size_t i = 0; i < c.edges.size(); ++i) {
            const HatchPath& path = hatch.paths[i];
            EXPECT_EQ(path.isPolyline() ? path.vertices.size() : path.edges.size(), c.edges[i]) << "path " << i;
            // A capacity under 4096 shows the huge counts reserved no space for edges, paths or
            // seeds.
            EXPECT_LT(path.edges.capacity(), 4096u);
            for (const HatchEdge& edge : path.edges) {
                if (const auto* first = std::get_if<HatchLineEdge>(&edge)) {
                    // A line edge equal to the shared line shows that the dropped edge's -7 groups
                    // did not land on the edge before it.
                    EXPECT_EQ(*first, (HatchLineEdge{{1, 2}, {3, 4}}));
                }
            }
        }
        EXPECT_LT(hatch.paths.capacity(), 4096u);
        EXPECT_EQ(hatch.seedPoints.size(), c.seeds);
        EXPECT_LT(hatch.seedPoints.capacity(), 4096u);
        // The POINT is read as its own entity after each damaged hatch.
        EXPECT_TRUE(list[1]->body.getIf<PointBody>());
    }
}

// A damaged file that lists a class twice gives its kind two numbers; its entities are still
// read by their own reader, under the number the class list keeps for the kind (they once
// reached a reader whose body they did not have, and the load ended the program).
TEST_F(DxfEntitiesTest, AClassListedTwiceStillReadsItsEntities) {
    // Four class records list each name twice, so each kind is given two class numbers.
    DxfGroups classes;
    for (const char* name : {"LWPOLYLINE", "ARCALIGNEDTEXT", "LWPOLYLINE", "ARCALIGNEDTEXT"}) {
        classes.insert(classes.end(), {{0, "CLASS"}, {1, name}, {2, "Twice"}, {3, "Fixture"}, {90, "0"}, {280, "0"},
                                       {281, "1"}});
    }
    DrawingPtr drawing;
    const auto list = modelEntities("AC1015", {
        {0, "LWPOLYLINE"}, {5, "40"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbPolyline"}, {90, "2"}, {70, "0"},
        {10, "0.0"}, {20, "0.0"}, {10, "3.0"}, {20, "4.0"},
        {0, "ARCALIGNEDTEXT"}, {5, "41"}, {100, "AcDbEntity"}, {8, "0"}, {1, "arc"}, {10, "1.0"}, {20, "2.0"},
    }, drawing, classes);
    ASSERT_EQ(list.size(), 2u);
    ClassKind kind;
    // The entity's type is its class number, which dbClassKindByNumber resolves through the
    // drawing's class list to the kind.
    ASSERT_TRUE(dbClassKindByNumber(drawing->classes, list[0]->header.type, kind));
    EXPECT_EQ(kind, ClassKind::Lwpolyline);
    // The polyline body holds both vertices, so the LWPOLYLINE reader handled the entity.
    EXPECT_EQ(list[0]->bodyAs<LwpolylineBody>().vertices.size(), 2u);
    ASSERT_TRUE(dbClassKindByNumber(drawing->classes, list[1]->header.type, kind));
    EXPECT_EQ(kind, ClassKind::ArcAlignedText);
    // The arc-aligned text body holds its 1 group, so that entity reached its own reader too.
    EXPECT_EQ(list[1]->bodyAs<ArcAlignedTextBody>().text, "arc");
}

// A class entity with no reader of its own becomes a proxy: its groups after the entity part are
// coded into a bit stream, and its handle groups are gathered as references.
TEST_F(DxfEntitiesTest, ClassEntitiesWithoutAReaderKeepTheirGroupsAsBits) {
    const DxfGroups classes = {{0, "CLASS"}, {1, "MYENTITY"}, {2, "MyEntity"}, {3, "MyApp"}, {90, "0"}, {280, "0"}, {281, "1"}};
    DrawingPtr drawing;
    const auto list = modelEntities("AC1015", {
        {0, "MYENTITY"}, {5, "50"}, {330, "1F"}, {100, "AcDbEntity"}, {8, "0"}, {100, "MyEntity"},
        {10, "1.0"}, {20, "2.0"}, {30, "3.0"}, {40, "0.5"}, {70, "3"}, {1, "hi"}, {340, "2A"}, {50, "45.0"},
        {11, "4.0"}, {21, "5.0"},
    }, drawing, classes);
    ASSERT_EQ(list.size(), 1u);
    const ProxyEntityBody& body = list[0]->bodyAs<ProxyEntityBody>();
    ClassEntry entry;
    ASSERT_EQ(dbFindClassByName(drawing->classes, "MYENTITY", entry), 1);
    // The type is kEntityOfClassData and not the class number; the class number goes into the body
    // instead.
    EXPECT_EQ(list[0]->header.type, kEntityOfClassData);
    EXPECT_EQ(body.classNumber, entry.number);
    // The 340 handle 2A is gathered as a reference, paired with 2.
    EXPECT_EQ(body.references, (std::vector<ObjectReference>{{Handle(0x2A), 2}}));
    // The groups as read, each a bit-short code and its value: 100 text, each axis of a point a
    // real of its own (a 2D point stays two groups), the real, the short, the text, the handle
    // group's code, the angle in its degrees, and a 0 at the end.
    BitReader reader(body.data.bytes());
    EXPECT_EQ(rdBitShort(reader), 100);
    EXPECT_EQ(rdText(reader), "MyEntity");
    for (const auto& [code, value] : std::vector<std::pair<int, double>>{{10, 1.0}, {20, 2.0}, {30, 3.0}, {40, 0.5}}) {
        // Each code is a bit short and each value a bit double; the z of a 3D point is a group of
        // its own, like its x and y.
        EXPECT_EQ(rdBitShort(reader), code);
        EXPECT_EQ(rdBitDouble(reader), value);
    }
    EXPECT_EQ(rdBitShort(reader), 70);
    // The 70 value is stored as a short, here 3.
    EXPECT_EQ(rdBitShort(reader), 3);
    EXPECT_EQ(rdBitShort(reader), 1);
    EXPECT_EQ(rdText(reader), "hi");
    // For the 340 group only the code is in the stream; its handle is among the references.
    EXPECT_EQ(rdBitShort(reader), 340);
    for (const auto& [code, value] : std::vector<std::pair<int, double>>{{50, 45.0}, {11, 4.0}, {21, 5.0}}) {
        EXPECT_EQ(rdBitShort(reader), code);
        // The angle stays 45 in degrees, and the 2D point 11, 21 stays two groups with no z added.
        EXPECT_EQ(rdBitDouble(reader), value);
    }
    EXPECT_EQ(rdBitShort(reader), 0);
    // The bit count ends where the final 0 code ends, so nothing follows it in the stream.
    EXPECT_EQ(body.dataBitCount, reader.bitPosition());
}

// The proxy graphics are the 92 and 310 groups of the entity part; a 92 of the class's own
// data (a table's column count, a MESH's vertex count) is data, whether the entity part has
// graphics or not.
TEST_F(DxfEntitiesTest, AClassEntityKeepsItsGraphicsWhenItsOwnDataHasA92) {
    // Same class as the proxy test above; the entity part here carries proxy graphics (92 and 310)
    // and the class's own data carries another 92.
    const DxfGroups classes = {{0, "CLASS"}, {1, "MYENTITY"}, {2, "MyEntity"}, {3, "MyApp"}, {90, "0"}, {280, "0"}, {281, "1"}};
    DrawingPtr drawing;
    const auto list = modelEntities("AC1015", {
        {0, "MYENTITY"}, {5, "50"}, {330, "1F"}, {100, "AcDbEntity"}, {8, "0"}, {92, "4"}, {310, "DEADBEEF"},
        {100, "MyEntity"}, {92, "9"}, {70, "3"},
    }, drawing, classes);
    ASSERT_EQ(list.size(), 1u);
    const ProxyEntityBody& body = list[0]->bodyAs<ProxyEntityBody>();
    // The 310 group's hex digits are stored as four bytes.
    EXPECT_EQ(std::vector<uint8_t>(body.graphics.bytes().begin(), body.graphics.bytes().end()),
              (std::vector<uint8_t>{0xDE, 0xAD, 0xBE, 0xEF}));
    BitReader reader(body.data.bytes());
    EXPECT_EQ(rdBitShort(reader), 100);
    EXPECT_EQ(rdText(reader), "MyEntity");
    // The 92 of 9 after the subclass marker is read as data, coded as a bit long.
    EXPECT_EQ(rdBitShort(reader), 92);
    EXPECT_EQ(rdBitLong(reader), 9);
    EXPECT_EQ(rdBitShort(reader), 70);

    // A second entity reuses the same holder; its 92 comes only after the subclass marker, and no
    // graphics group is given.
    const auto without = modelEntities("AC1015", {
        {0, "MYENTITY"}, {5, "50"}, {330, "1F"}, {100, "AcDbEntity"}, {8, "0"},
        {100, "MyEntity"}, {92, "4"}, {10, "1.0"},
    }, drawing, classes);
    ASSERT_EQ(without.size(), 1u);
    const ProxyEntityBody& mesh = without[0]->bodyAs<ProxyEntityBody>();
    // The graphics stream tests false here, so the 92 of 4 is not taken for a graphics size.
    EXPECT_FALSE(mesh.graphics);
    BitReader data(mesh.data.bytes());
    EXPECT_EQ(rdBitShort(data), 100);
    EXPECT_EQ(rdText(data), "MyEntity");
    EXPECT_EQ(rdBitShort(data), 92);
    // The 4 is read back as a bit long in the data, and the 10 group follows it.
    EXPECT_EQ(rdBitLong(data), 4);
    EXPECT_EQ(rdBitShort(data), 10);
}

} // namespace
} // namespace tracemill::test
