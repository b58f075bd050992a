// The canonical dump: exact lines for a few records, numbers that read back exactly, escaped
// strings, and the order rules (tables and entities as stored, objects by handle).
#include "toolkit/read/drawing_dump.h"

#include <gtest/gtest.h>

#include <charconv>
#include <sstream>
#include <string>
#include <vector>

#include "drawing_fixture.h"
#include "toolkit/core/object_access.h"

namespace tracemill {
namespace {

using test::DrawingTest;

// Splits at newlines with getline, so a final newline gives no empty last line.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Lines of the full dump that start with prefix; rfind from position 0 only tests the start.
std::vector<std::string> linesStartingWith(const Drawing& drawing, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : linesOf(dbDumpDrawingText(drawing)))
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

TEST_F(DrawingTest, AnEntityLineHoldsEveryFieldInItsFixedOrder) {
    // line(0.1) starts at (0.1,0,0); the end below tests extremes: a huge exponent, a small one
    // printed as 2.5e-07, and negative zero kept as -0.
    EntityRecord entity = line(0.1);
    entity.header.handle = Handle(0x2F);
    entity.header.layer = Handle(0x10);
    entity.header.linetype = Handle(0x14);
    entity.header.colour = 3;
    // Handles print in uppercase hex without leading zeros, as 2F and [A,B]; xdata bytes print as
    // # and their hex, while xdataSize prints its own field, here 0.
    entity.header.setReactors({Handle(0xA), Handle(0xB)});
    entity.header.editXdata().create(16)->bytes = {0xE8, 0x03};
    entity.bodyAs<LineBody>().end = {-1e300, 2.5e-7, -0.0};
    EXPECT_EQ(dbDumpEntity(*drawing, entity),
              "ENTITY LINE type=1 handle=2F flags=0 layer=10 lineweight=-1 linetype=14 colour=3 linetypeScale=1 "
              "thickness=0 extrusion=(0,0,1) plotStyle=0 xdataSize=0 xdata=#E803 extensionDictionary=0 "
              "reactors=[A,B] start=(0.1,0,0) end=(-1e+300,2.5e-07,-0)");
}

// The members the header keeps out of line print where the in-line ones would, each once.
TEST_F(DrawingTest, AnEntityHeaderPrintsTheMembersItKeepsOutOfLine) {
    EntityRecord entity = line(0.1);
    // The two flags print together as flags=5.
    entity.header.flags = kEntityInPaperSpace | kEntityInvisible;
    entity.header.setExtensionDictionary(Handle(0x31));
    entity.header.setThickness(2.5);
    entity.header.setExtrusion({0.0, 1.0, 0.0});
    entity.header.setLinetypeScale(0.5);
    entity.header.setPlotStyle(Handle(0x32));
    // Each setter fills a member kept out of line; the dump must print it where the in-line member
    // would be, and xdata=- shows that there are no xdata bytes.
    entity.header.setXdataSize(7);
    const std::string text = dbDumpEntity(*drawing, entity);
    EXPECT_NE(text.find(" flags=5 layer="), std::string::npos) << text;
    EXPECT_NE(text.find(" linetypeScale=0.5 thickness=2.5 extrusion=(0,1,0) plotStyle=32 xdataSize=7 xdata=- "
                        "extensionDictionary=31 reactors=[] start="),
              std::string::npos)
        << text;
    // A second flags= after the first would mean a member was printed twice.
    EXPECT_EQ(text.find("flags=", text.find("flags=") + 1), std::string::npos) << text;
}

TEST_F(DrawingTest, NestedListsAndVariantsAreSpelledOut) {
    EntityRecord hatch;
    // HATCH is a class entity, so its type number comes from the drawing's class table.
    hatch.header.type = drawing->classes.numbers[size_t(ClassKind::Hatch)];
    dbInitEntity(drawing, hatch);
    HatchPath path;
    path.edges = {HatchLineEdge{{0, 0}, {1, 0}}, HatchArcEdge{{0, 0}, 1.0, 0.0, 1.5, 1}};
    path.boundaryObjects = {Handle(0x33)};
    hatch.bodyAs<HatchBody>().paths = {path};
    // Quotes, a newline and a byte above ASCII: the dump escapes quotes with a backslash and the
    // others as \x with two hex digits.
    hatch.bodyAs<HatchBody>().patternName = "ANSI\"31\"\n\xE9";
    const std::string line = dbDumpEntity(*drawing, hatch);
    EXPECT_NE(line.find("ENTITY HATCH "), std::string::npos) << line;
    EXPECT_NE(line.find("patternName=\"ANSI\\\"31\\\"\\x0A\\xE9\""), std::string::npos) << line;
    // Each edge starts with a number for its kind, 1 for the line edge and 2 for the arc edge
    // here, followed by its fields in braces.
    EXPECT_NE(line.find("paths=[{flags=0 hasBulges=0 closed=0 vertices=[] edges=[1{start=(0,0) end=(1,0)},"
                        "2{centre=(0,0) radius=1 startAngle=0 endAngle=1.5 counterClockwise=1}] "
                        "boundaryObjects=[33]}]"),
              std::string::npos)
        << line;
}

// Records printed from their DXF descriptions: fields in the order the record declares them
// (not the file's), an array given element by element as one list, a point given axis by axis
// as one point, a nested record's fields as the record's own.
TEST_F(DrawingTest, DescribedRecordsPrintInTheirMembersOrder) {
    EntityRecord face;
    face.header.type = kEntityFace3d;
    dbInitEntity(drawing, face);
    // Four corners give one list of points, each printed as one (x,y,z).
    face.bodyAs<FaceBody>().corners = {Point3{1, 2, 3}, Point3{4, 5, 6}, Point3{7, 8, 9}, Point3{0.5, 0, -1}};
    face.bodyAs<FaceBody>().invisibleEdges = 5;
    const std::string faceLine = dbDumpEntity(*drawing, face);
    EXPECT_NE(faceLine.find(" corners=[(1,2,3),(4,5,6),(7,8,9),(0.5,0,-1)] invisibleEdges=5"), std::string::npos)
        << faceLine;

    ObjectRecord settings;
    // dbAddDefaultClass registers the class and gives its type number.
    settings.header.type = dbAddDefaultClass(drawing->classes, ClassKind::PlotSettings);
    settings.header.handle = Handle(0x7F);
    PlotSettings& plot = settings.body.emplace<PlotSettingsBody>().settings;
    plot.pageSetupName = "A";
    plot.styleSheet = "mono.ctb";  // written after the plot type, declared fifth
    plot.plotOrigin = {1.5, -2};
    plot.scaleFactor = 0.25;
    ASSERT_EQ(dbAddObject(drawing, settings), 1);
    // Objects appear only in the full dump, so the line is found there by its handle, 7F.
    const std::vector<std::string> objects = linesStartingWith(*drawing, "OBJECT handle=7F ");
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_NE(objects[0].find(" reactors=[] pageSetupName=\"A\" plotConfigName=\"\" paperSizeName=\"\" "
                              "plotViewName=\"\" styleSheet=\"mono.ctb\" leftMargin=0 "),
              std::string::npos)
        << objects[0];
    // Later fields are checked in pieces, each showing its neighbours in declared order.
    EXPECT_NE(objects[0].find(" plotOrigin=(1.5,-2) windowMin=(0,0) "), std::string::npos) << objects[0];
    EXPECT_NE(objects[0].find(" scaleFactor=0.25 paperImageOrigin=(0,0)"), std::string::npos) << objects[0];
}

// List parts print from their descriptions (plain values bare, records in braces, lists in a
// list's elements, lists of no element), and so do members an entry fills beside its own (a
// mark that the value was given, a count of the values), each in the record's member order.
TEST_F(DrawingTest, ListsAndMarksPrintFromTheDescriptions) {
    const uint16_t image = dbAddDefaultClass(drawing->classes, ClassKind::Image);
    const uint16_t lwpolyline = dbAddDefaultClass(drawing->classes, ClassKind::Lwpolyline);
    // Builds an entity of the given type and body and dumps it alone, without adding it to the
    // drawing.
    auto entity = [&]<class Body>(uint16_t type, Body body) {
        EntityRecord e;
        e.header.type = type;
        e.body.emplace<Body>() = std::move(body);
        return dbDumpEntity(*drawing, e);
    };
    LwpolylineBody polyline;
    polyline.vertices = {{{1, 2}, 0.5, 0, 0}, {{3, 4}, 0, 1, 2}};
    SplineBody spline;
    // Filled in member order: knots, control points, weights and fit points, matching the expected
    // line.
    spline.data = {{0, 0.5}, {{1, 2, 3}}, {0.25}, {}};
    MlineBody mline;
    // One vertex with two elements: the first has a segment and no area fill, the second the
    // reverse, so an empty nested list prints as [].
    mline.vertices = {{{1, 2, 3}, {}, {}, {{{0.5, 1}, {}}, {{}, {2}}}}};
    LeaderBody leader;
    leader.points = {{1, 2, 3}, {4, 5, 6}};
    RasterImageBody picture;
    picture.clipVertices = {{0, 0}, {10, 5}};
    VertexBody vertex;
    vertex.startWidth = 0.5;
    // hasStartWidth is the mark printed beside startWidth's value, in the record's member order.
    vertex.hasStartWidth = 1;
    vertex.faceVertexCount = 3;
    vertex.faceVertices = {1, -2, 3, 0};
    DimensionBody dimension;
    dimension.cloneInsertionPoint = {1, 2, 3};
    dimension.hasCloneInsertion = 1;
    ViewportBody viewport;
    viewport.frozenLayers = {Handle(0x1A), Handle(0x2B)};
    // Each pair holds a dump and a piece it must contain; the dimension is dumped twice to check
    // two separate runs of its fields.
    const std::pair<std::string, std::string_view> cases[] = {
        {entity(lwpolyline, polyline),
         " elevation=0 vertices=[{point=(1,2) bulge=0.5 startWidth=0 endWidth=0},"
         "{point=(3,4) bulge=0 startWidth=1 endWidth=2}]"},
        {entity(kEntitySpline, spline),
         " endTangent=(0,0,0) knots=[0,0.5] controlPoints=[(1,2,3)] weights=[0.25] fitPoints=[]"},
        {entity(kEntityMline, mline),
         " vertices=[{position=(1,2,3) direction=(0,0,0) miter=(0,0,0) elements=[{segment=[0.5,1] areaFill=[]},"
         "{segment=[] areaFill=[2]}]}] style=0"},
        {entity(kEntityMline, MlineBody{}), " vertices=[] style=0"},
        {entity(kEntityLeader, leader), " reactors=[] points=[(1,2,3),(4,5,6)] annotationType=0 "},
        {entity(image, picture), " clipBoundaryType=0 clipVertices=[(0,0),(10,5)] imageDefinition=0 "},
        {entity(kEntityVertex, vertex),
         " point=(0,0,0) startWidth=0.5 endWidth=0 hasStartWidth=1 hasEndWidth=0 bulge=0 tangentDirection=0 "
         "flags=0 faceVertexCount=3 faceVertices=[1,-2,3,0]"},
        {entity(kEntityDimension, dimension), " textMidpoint=(0,0,0) cloneInsertionPoint=(1,2,3) point13=(0,0,0) "},
        {entity(kEntityDimension, dimension), " typeFlags=0 hasCloneInsertion=1 attachment=0 "},
        {entity(kEntityViewport, viewport), " circleZoom=0 frozenLayers=[1A,2B] statusFlags=0 "},
    };
    for (const auto& [line, expected] : cases) EXPECT_NE(line.find(expected), std::string::npos) << line;

    // Pre-incremented, so objects get handles 101, 102 and onward in hex.
    uint64_t next = 0x100;
    auto object = [&]<class Body>(uint16_t type, Body body) {
        ObjectRecord o;
        o.header.type = type;
        o.header.handle = Handle(++next);
        o.body.emplace<Body>() = std::move(body);
        // Added to the drawing, since objects are only found in the full dump.
        EXPECT_EQ(dbAddObject(drawing, std::move(o)), 1);
        const std::vector<std::string> lines = linesStartingWith(*drawing, "OBJECT handle=" + dbHandleToHex(Handle(next)) + " ");
        // An empty string when the handle's line is missing or repeated, so the find check fails.
        return lines.size() == 1 ? lines[0] : std::string();
    };
    IdBufferBody ids;
    ids.ids = {Handle(0x1A)};
    SortentsTableBody sort;
    sort.block = Handle(5);
    sort.entries = {{Handle(6), Handle(7)}, {Handle(8), Handle(9)}};
    DictionaryBody dictionary;
    dictionary.entries = {{"A", Handle(0x1C)}};
    dictionary.hardOwner = 1;
    GroupBody group;
    group.description = "d";
    LayerIndexBody index;
    index.timeStamp1 = 2451545;
    index.timeStamp2 = 500;
    index.entries = {{"0", Handle(0x1D), 3}};
    MlineStyleBody style;
    style.elements = {{0.5, 1, 2}};
    VbaProjectBody project;
    // One chunk of one byte, printed as #AB.
    project.data.create(1)->bytes = {0xAB};
    const std::pair<std::string, std::string_view> objects[] = {
        {object(dbAddDefaultClass(drawing->classes, ClassKind::IdBuffer), ids), " reactors=[] ids=[1A]"},
        {object(dbAddDefaultClass(drawing->classes, ClassKind::SortentsTable), sort),
         " reactors=[] block=5 entries=[{entity=6 sortHandle=7},{entity=8 sortHandle=9}]"},
        {object(kObjectDictionary, dictionary), " reactors=[] entries=[{name=\"A\" handle=1C}] hardOwner=1 cloning=0"},
        {object(kObjectGroup, group), " reactors=[] description=\"d\" unnamed=0 selectable=0 members=[]"},
        {object(dbAddDefaultClass(drawing->classes, ClassKind::LayerIndex), index),
         " reactors=[] timeStamp1=2451545 timeStamp2=500 entries=[{name=\"0\" handle=1D indexCount=3}]"},
        {object(kObjectMlineStyle, style), " endAngle=0 elements=[{offset=0.5 colour=1 linetypeIndex=2}]"},
        {object(dbAddDefaultClass(drawing->classes, ClassKind::VbaProject), std::move(project)), " reactors=[] data=#AB"},
    };
    for (const auto& [line, expected] : objects) EXPECT_NE(line.find(expected), std::string::npos) << line;
}

TEST_F(DrawingTest, EveryDoubleReadsBackExactly) {
    // Values with no short decimal form, a subnormal 1e-310 and one with more digits than a double
    // holds: the dump must print enough digits to parse back bit for bit.
    const double values[] = {0.1, 1.0 / 3.0, 6.59129, 1e-310, 123456789.123456789, -2.0e20};
    for (double value : values) {
        EntityRecord entity = line(value);
        const std::string text = dbDumpEntity(*drawing, entity);
        // Seven is the length of start=(; from_chars then stops at the comma after x.
        const size_t start = text.find("start=(") + 7;
        double back = 0;
        const auto result = std::from_chars(text.data() + start, text.data() + text.size(), back);
        ASSERT_EQ(result.ec, std::errc()) << text;
        EXPECT_EQ(back, value);
    }
}

TEST_F(DrawingTest, TheDumpIsStableAndFollowsTheDrawing) {
    const std::string before = dbDumpDrawingText(*drawing);
    // Two dumps of an unchanged drawing must match exactly.
    EXPECT_EQ(dbDumpDrawingText(*drawing), before);
    ASSERT_EQ(dbAppendEntity(drawing, drawing->modelSpace, line(1)), 1);
    const std::string after = dbDumpDrawingText(*drawing);
    EXPECT_NE(after, before);
    const std::vector<std::string> lines = linesOf(after);
    ASSERT_FALSE(lines.empty());
    // The first line opens with the DRAWING record and the fixture drawing's version values.
    EXPECT_EQ(lines.front().rfind("DRAWING version=7 creationVersion=7 sourceFormat=0 handleSeed=", 0), 0u);
    // One HEADER line for each entry of the header variable table.
    EXPECT_EQ(linesStartingWith(*drawing, "HEADER ").size(), dbHeaderVariableTable().size());
    EXPECT_EQ(linesStartingWith(*drawing, "HEADER ACADVER ").front(), "HEADER ACADVER \"AC1012\"");
    EXPECT_EQ(linesStartingWith(*drawing, "ENTITY LINE").size(), 1u);
}

TEST_F(DrawingTest, ObjectsAreListedByHandleAndEntitiesInListOrder) {
    ObjectRecord early;
    early.header.type = kObjectGroup;
    dbInitObject(drawing, early);
    early.header.handle = Handle(0x3);  // below the dictionaries, added after them
    ASSERT_EQ(dbAddObject(drawing, early), 1);
    const std::vector<std::string> objects = linesStartingWith(*drawing, "OBJECT ");
    // The fixture drawing holds 10 objects, as the summary test counts, plus this group, giving
    // 11.
    ASSERT_EQ(objects.size(), 11u);
    // Listed by handle, so the group with handle 3 comes first though it was added last.
    EXPECT_EQ(objects.front().rfind("OBJECT handle=3 type=36 ", 0), 0u) << objects.front();

    const EntityRecord second = line(2), first = line(1);
    ASSERT_EQ(dbAppendEntity(drawing, drawing->modelSpace, second), 1);
    // A null after-handle puts the entity at the front of the list; the dump follows the list, not
    // the handles.
    ASSERT_EQ(dbAddEntity(drawing, drawing->modelSpace, first, nullptr), 1);  // in front, higher handle
    const std::vector<std::string> entities = linesStartingWith(*drawing, "ENTITY ");
    ASSERT_EQ(entities.size(), 2u);
    EXPECT_NE(entities[0].find("start=(1,0,0)"), std::string::npos);
    EXPECT_NE(entities[1].find("start=(2,0,0)"), std::string::npos);
}

TEST_F(DrawingTest, TheSummaryCountsRecords) {
    ASSERT_EQ(dbAppendEntity(drawing, drawing->modelSpace, line(1)), 1);
    ASSERT_EQ(dbAppendEntity(drawing, drawing->paperSpace, line(2)), 1);
    // Summary mode gives five lines: a first line, the counts line, then one ENTITY-COUNTS line
    // per space.
    const std::vector<std::string> lines = linesOf(dbDumpDrawingText(*drawing, DumpMode::Summary));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NE(lines[1].find(" blocks=2 entities=2 modelSpaceEntities=1 paperSpaceEntities=1 objects=10 unplacedRecords=0"),
              std::string::npos)
        << lines[1];
    EXPECT_EQ(lines[2], "ENTITY-COUNTS space=model LINE=1");
    EXPECT_EQ(lines[3], "ENTITY-COUNTS space=paper LINE=1");
    // No block entity is counted here, so the blocks line names no type.
    EXPECT_EQ(lines[4], "ENTITY-COUNTS space=blocks");
}

} // namespace
} // namespace tracemill
