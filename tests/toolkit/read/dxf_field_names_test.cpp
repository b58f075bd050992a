// Every entry of a DXF description carries the name of the member it fills, taken from the
// entry's own statement, and that name is the one the record dump prints the field under.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "toolkit/core/drawing.h"
#include "toolkit/read/drawing_dump.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/symbol_tables.h"
#include "toolkit/core/table_records.h"
#include "toolkit/read/dxf_entity_fields.h"
#include "toolkit/read/dxf_object_fields.h"
#include "toolkit/read/dxf_table_fields.h"

namespace tracemill {
namespace {

// The cases fix how dxfFieldName reads a statement. It keeps the member path after the first `r.`
// that is not itself a member of something else, including nested members and subscripts. Anything
// that follows, such as an assignment, a called member like push_back or a later statement, is
// dropped. A leading `++` is skipped, and a bare `r` gives an empty name. So "other.r.x = 1; r.y =
// 2" resolves to "y".
TEST(DxfFieldName, IsTheMemberPathTheStatementFills) {
    struct Case {
        std::string_view statement;
        std::string_view name;
    };
    const Case cases[] = {
        {"r.centre", "centre"},
        {"r.text = g.text", "text"},
        {"r.startAngle = ::tracemill::dxfAngle(g)", "startAngle"},
        {"r.ucs.origin", "ucs.origin"},
        {"r.settings[10] = g.shortValue", "settings[10]"},
        {"r.cloneInsertionPoint.x = g.real; r.hasCloneInsertion = 1", "cloneInsertionPoint.x"},
        {"r.frozenLayers.push_back(g.handle)", "frozenLayers"},
        {"++r.faceVertexCount", "faceVertexCount"},
        {"r = g.handle", ""},  // the element itself
        {"other.r.x = 1; r.y = 2", "y"},
    };
    // The statement is streamed into the failure message so that a mismatch names its case,
    // because the loop itself reports only the two strings.
    for (const Case& c : cases) EXPECT_EQ(dxfFieldName(c.statement), c.name) << c.statement;
}

// A list part's member is named by the statement that reaches it, and reaches that member.
TEST(DxfFieldName, OfAListMemberIsThePathOfItsStatement) {
    using Knots = DXF_LIST_MEMBER(r.data.knots);
    using Points = DXF_LIST_MEMBER(r.points);
    // The list macro's name drops the leading `r.` in the same way as dxfFieldName, and keeps the
    // nested "data." segment.
    EXPECT_EQ(Knots::name, "data.knots");
    EXPECT_EQ(Points::name, "points");
    SplineBody spline;
    const LeaderBody leader;
    // Comparing addresses shows that `of` yields the member itself rather than a copy, and the
    // const leader shows that the accessor also works through a const body.
    EXPECT_EQ(&Knots::of(spline), &spline.data.knots);
    EXPECT_EQ(&Points::of(leader), &leader.points);
}

// The member of a name the dump prints: the first ("ucs" of "ucs.origin", "corners" of
// "corners[2]"), except for the plot settings, whose fields the dump prints as the record's own.
std::string_view topMember(std::string_view name) {
    // "settings." is nine characters long, so "settings.paperWidth" becomes "paperWidth" before
    // its first segment is taken. "settings[10]" has no dot, stays as it is and yields "settings".
    if (name.starts_with("settings.")) name.remove_prefix(9);
    // With neither a dot nor a bracket, find_first_of returns npos and substr keeps the whole
    // name, so "centre" stays "centre".
    return name.substr(0, name.find_first_of(".["));
}

// Every entry that fills a member or views one (not a marker, a list part or a group the writer
// alone puts down).
template <class Body>
void expectNamesInDump(std::string_view kind, std::span<const DxfField<Body>> fields, const std::string& line) {
    for (const DxfField<Body>& field : fields) {
        if (!field.store && !field.view) continue;
        // An entry that stores or views a member must carry a name; otherwise the search below
        // would look for a bare " =". ASSERT ends this helper at the first unnamed entry.
        ASSERT_FALSE(field.name.empty()) << kind << " " << field.code;
        // The leading space and trailing "=" match only a whole key: " angle=" is not found inside
        // " startAngle=".
        const std::string printed = " " + std::string(topMember(field.name)) + "=";
        EXPECT_NE(line.find(printed), std::string::npos) << kind << " " << field.code << " " << field.name << ": " << line;
    }
}

// Each test gets a fresh drawing from SetUp, which is freed in TearDown. The helpers build one
// default record of a kind, take its dump line and check a description's entries against that
// line.
class DxfFieldNames : public ::testing::Test {
protected:
    void SetUp() override { drawing = dbCreateDrawing(nullptr, nullptr, 0, kVersionIndex2000); }
    void TearDown() override { dbFreeDrawing(drawing); }

    template <class Body>
    void entity(std::string_view kind, uint16_t type, const DxfDescription<Body>& (*description)()) {
        // The entity is dumped directly, without being added to the drawing. Its body is
        // default-constructed, so the test relies on the dump printing each field whatever its
        // value.
        EntityRecord e;
        e.header.type = type;
        e.body.emplace<Body>();
        expectNamesInDump(kind, description().entries, dbDumpEntity(*drawing, e));
    }

    // The dump line of the one record whose line starts with `prefix` and holds `marker`.
    std::string dumpLine(std::string_view prefix, std::string_view marker) {
        const std::string text = dbDumpDrawingText(*drawing);
        // Walks the dump text line by line and returns the first line that both starts with the
        // prefix and contains the marker.
        for (size_t at = 0, end; at < text.size(); at = end + 1) {
            end = text.find('\n', at);
            const std::string_view line(text.data() + at, end - at);
            if (line.starts_with(prefix) && line.find(marker) != std::string_view::npos) return std::string(line);
        }
        // With no match the test is marked failed but continues with an empty line, so every later
        // entry check also fails and reports the name it expected.
        ADD_FAILURE() << "no " << prefix << " line with " << marker;
        return {};
    }

    // `given` fills what the dump shows only when given (a layer's true colour).
    template <class Record>
    void table(std::string_view kind, RecordList<StoredRecord<Record>> Drawing::*list,
               const DxfDescription<Record>& (*description)(), void (*given)(Record&) = nullptr) {
        Record record;
        // This fixed name is the marker that dumpLine later looks for as name="NAMED", which picks
        // this record's line out of its table.
        record.name = "NAMED";
        if (given) given(record);
        // A fresh handle is needed because the record is indexed in drawing->handleIndex when it
        // is added.
        record.handle = dbNewHandle(*drawing);
        // A null result means the record was not added, and the helper stops there.
        ASSERT_NE(dbAddTableRecord(record.handle, drawing->handleIndex, StoredRecord<Record>(record),
                                   &(drawing->*list), kInsertAtEnd, nullptr),
                  nullptr);
        // The table kind is followed by a space, so a "VIEW " prefix cannot select a line that
        // starts with "VIEWPORT".
        expectNamesInDump(kind, description().entries, dumpLine(std::string(kind) + " ", "name=\"NAMED\""));
    }

    // The dump line of a new object of that type with a default body.
    template <class Body>
    std::string objectLine(uint16_t type) {
        ObjectRecord o;
        o.header.type = type;
        o.header.handle = dbNewHandle(*drawing);
        o.body.emplace<Body>();
        // Spaces on both sides of the hex value keep a handle such as 1A from matching inside 1A3.
        const std::string handle = " handle=" + dbHandleToHex(o.header.handle) + " ";
        // The object is moved into the drawing, which is why the handle string is built
        // beforehand.
        EXPECT_EQ(dbAddObject(drawing, std::move(o)), 1);
        return dumpLine("OBJECT ", handle);
    }

    template <class Body>
    void object(const DxfObjectDescription<Body>& (*description)()) {
        // A type of zero means the description has no fixed type number, so a default class is
        // registered for its kind and that class's number is used.
        const uint16_t type = description().type;
        const std::string line =
            objectLine<Body>(type ? type : dbAddDefaultClass(drawing->classes, description().kind));
        // Every part's fields are checked against the same single dump line, labelled with the
        // description's name.
        for (const DxfObjectPart<Body>& part : description().parts) {
            expectNamesInDump(description().name, part.fields, line);
        }
    }

    // Set in SetUp and released in TearDown.
    Drawing* drawing = nullptr;
};

TEST_F(DxfFieldNames, EntityEntriesAreNamedAsTheDumpPrintsThem) {
    // SetUp cannot fail the test by itself, so each test first asserts that the drawing exists.
    ASSERT_NE(drawing, nullptr);
    entity("LINE", kEntityLine, dxfLineDescription);
    entity("POINT", kEntityPoint, dxfPointDescription);
    entity("CIRCLE", kEntityCircle, dxfCircleDescription);
    entity("ARC", kEntityArc, dxfArcDescription);
    entity("RAY", kEntityRay, dxfRayDescription);
    entity("XLINE", kEntityXline, dxfXlineDescription);
    entity("SHAPE", kEntityShape, dxfShapeDescription);
    entity("ELLIPSE", kEntityEllipse, dxfEllipseDescription);
    entity("SPLINE", kEntitySpline, dxfSplineDescription);
    entity("TEXT", kEntityText, dxfTextDescription);
    entity("ATTRIB", kEntityAttribute, dxfAttributeDescription);
    entity("ATTDEF", kEntityAttributeDefinition, dxfAttributeDefinitionDescription);
    entity("SOLID", kEntitySolid, dxfSolidDescription);
    entity("3DFACE", kEntityFace3d, dxfFaceDescription);
    entity("BLOCK", kEntityBlock, dxfBlockBeginDescription);
    entity("INSERT", kEntityInsert, dxfInsertDescription);
    entity("POLYLINE", kEntityPolyline, dxfPolylineDescription);
    entity("VERTEX", kEntityVertex, dxfVertexDescription);
    entity("DIMENSION", kEntityDimension, dxfDimensionDescription);
    entity("VIEWPORT", kEntityViewport, dxfViewportDescription);
    entity("MTEXT", kEntityMtext, dxfMtextDescription);
    entity("LEADER", kEntityLeader, dxfLeaderDescription);
    entity("TOLERANCE", kEntityTolerance, dxfToleranceDescription);
    entity("MLINE", kEntityMline, dxfMlineDescription);
    // Class-based kinds have no fixed type constant; the default class added to drawing->classes
    // supplies their number.
    entity("IMAGE", dbAddDefaultClass(drawing->classes, ClassKind::Image), dxfImageDescription);
    entity("WIPEOUT", dbAddDefaultClass(drawing->classes, ClassKind::Wipeout), dxfWipeoutDescription);
    entity("LWPOLYLINE", dbAddDefaultClass(drawing->classes, ClassKind::Lwpolyline), dxfLwpolylineDescription);
    entity("3DSOLID", kEntitySolid3d, dxfAcisDescription);
    entity("OLE2FRAME", dbAddDefaultClass(drawing->classes, ClassKind::Ole2Frame), dxfOle2FrameDescription);
    entity("RTEXT", dbAddDefaultClass(drawing->classes, ClassKind::Rtext), dxfRtextDescription);
    entity("ARCALIGNEDTEXT", dbAddDefaultClass(drawing->classes, ClassKind::ArcAlignedText), dxfArcAlignedTextDescription);
    entity("HATCH", dbAddDefaultClass(drawing->classes, ClassKind::Hatch), dxfHatchDescription);
}

TEST_F(DxfFieldNames, TableEntriesAreNamedAsTheDumpPrintsThem) {
    ASSERT_NE(drawing, nullptr);
    table("LTYPE", &Drawing::linetypes, dxfLinetypeDescription);
    // The template argument must be written out: a captureless lambda converts to
    // void(*)(LayerRecord&) only once Record is known, not during deduction.
    table<LayerRecord>("LAYER", &Drawing::layers, dxfLayerDescription,
                       [](LayerRecord& layer) { layer.trueColour = 0x14788C; });
    table("STYLE", &Drawing::styles, dxfStyleDescription);
    table("VIEW", &Drawing::views, dxfViewDescription);
    table("VPORT", &Drawing::vports, dxfVportDescription);
    table("APPID", &Drawing::appIds, dxfAppIdDescription);
    table("DIMSTYLE", &Drawing::dimStyles, dxfDimStyleDescription);
    table("UCS", &Drawing::ucss, dxfUcsDescription);
    // Block records are added through dbBlockAdd instead of the table helper, so they are built
    // here by hand.
    BlockRecord block;
    block.name = "NAMED";
    block.handle = dbNewHandle(*drawing);
    ASSERT_EQ(dbBlockAdd(drawing, block), 1);
    // Both the BLOCK and BLOCK_RECORD descriptions are checked against the one BLOCK_RECORD dump
    // line.
    expectNamesInDump("BLOCK", dxfBlockDescription().entries, dumpLine("BLOCK_RECORD ", "name=\"NAMED\""));
    expectNamesInDump("BLOCK_RECORD", dxfBlockRecordDescription().entries, dumpLine("BLOCK_RECORD ", "name=\"NAMED\""));
    // The marker only asks for a dxfName= field, so the first CLASS line in the dump is the one
    // used.
    expectNamesInDump("CLASS", dxfClassDescription().entries, dumpLine("CLASS ", "dxfName="));
}

// Each call adds one default object of that description's body and checks the entries of all its
// parts.
TEST_F(DxfFieldNames, ObjectEntriesAreNamedAsTheDumpPrintsThem) {
    ASSERT_NE(drawing, nullptr);
    object(dxfDictionaryVarDescription);
    object(dxfImageDefDescription);
    object(dxfImageDefReactorDescription);
    object(dxfIdBufferDescription);
    object(dxfObjectPtrDescription);
    object(dxfPlaceholderDescription);
    object(dxfRasterVariablesDescription);
    object(dxfSortentsTableDescription);
    object(dxfSpatialIndexDescription);
    object(dxfSpatialFilterDescription);
    object(dxfXrecordDescription);
    object(dxfProxyObjectDescription);
    object(dxfDimAssocDescription);
    object(dxfPlotSettingsDescription);
    object(dxfLayoutDescription);
    object(dxfWipeoutVariablesDescription);
    object(dxfDictionaryDescription);
    object(dxfGroupDescription);
    object(dxfMlineStyleDescription);
    object(dxfDictionaryWithDefaultDescription);
    object(dxfLayerIndexDescription);
    object(dxfVbaProjectDescription);
}

}  // namespace
}  // namespace tracemill
