/*
 * Tests the table-loading passes (linetypes, layers, text and dimension styles, viewports, app
 * ids, classes, objects and entity progress) against a fake format driver whose records, extended
 * data and failure points each test sets. The TableLoad fixture attaches that driver to an
 * allocated drawing and sets the handle seed to 0x100, so any record given a new handle starts
 * there. It defaults to version index 7 ASCII DXF, and input() switches the version and format.
 * The driver's calls list records which driver methods a pass used, in order. The helpers build
 * named records and read names and handles back in list order.
 */
#include "toolkit/core/table_load.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing_fixture.h"
#include "fake_format_driver.h"
#include "toolkit/core/default_records.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/object_access.h"

namespace tracemill {
namespace {

using test::FakeFormatDriver;

// The handle defaults to 0, which is how the R12 test passes records that carry no handle of their
// own.
template <class Record>
Record named(const char* name, uint64_t handle = 0) {
    Record record;
    record.name = name;
    record.handle = Handle(handle);
    return record;
}

template <class List>
std::vector<std::string> namesOf(List& list) {
    std::vector<std::string> names;
    for (auto& node : list) names.push_back(node.record.name);
    return names;
}

template <class List>
std::vector<uint64_t> handlesOf(List& list) {
    std::vector<uint64_t> handles;
    for (auto& node : list) handles.push_back(node.record.handle.value);
    return handles;
}

// This returns a reference, so tests can read fields of the loaded record. When the name is
// missing, it adds a failure and falls back to the first node's record.
template <class List>
auto& recordNamed(List& list, std::string_view name) {
    for (auto& node : list) {
        if (node.record.name == name) return node.record;
    }
    ADD_FAILURE() << "no record " << name;
    return list.begin()->record;
}

using Strings = std::vector<std::string>;
using Numbers = std::vector<uint64_t>;

class TableLoad : public test::AllocatedDrawingTest {
protected:
    void SetUp() override {
        AllocatedDrawingTest::SetUp();
        drawing->driver = &driver;
        // With the seed at 0x100, the first new handle is 0x100: the added Continuous linetype
        // below gets it.
        drawing->handleSeed = Handle(0x100);
        input(7, SourceFormat::AsciiDxf);
    }

    void input(int16_t versionIndex, SourceFormat sourceFormat) {
        drawing->versionIndex = versionIndex;
        drawing->sourceFormat = sourceFormat;
    }

    // A handle counts as indexed when the drawing's handle tree holds it, which shows whether a
    // dropped or freed record also left the index.
    bool indexed(uint64_t handle) const { return dbHandleTreeFind(drawing->handleIndex, Handle(handle)) != nullptr; }

    FakeFormatDriver driver;
};

// Continuous is added first with the seed handle 0x100. The BYBLOCK and ByLayer records are
// renamed to ByBlock and ByLayer, moved to the end and keep 0x14 and 0x15, which the drawing's
// handles then hold. "dashed" is dropped as a repeat of "DASHED", so the name comparison ignores
// case.
TEST_F(TableLoad, DxfLinetypesKeepByBlockAndByLayerApartAndGetContinuous) {
    driver.linetypes.records = {named<LinetypeRecord>("BYBLOCK", 0x14), named<LinetypeRecord>("ByLayer", 0x15),
                                named<LinetypeRecord>("DASHED", 0x16), named<LinetypeRecord>("dashed", 0x17)};
    drawing->announced.linetypes = 4;
    ASSERT_EQ(dbLoadLinetypes(*drawing), 1);
    EXPECT_EQ(namesOf(drawing->linetypes), (Strings{"Continuous", "DASHED", "ByBlock", "ByLayer"}));
    EXPECT_EQ(handlesOf(drawing->linetypes), (Numbers{0x100, 0x16, 0x14, 0x15}));
    EXPECT_EQ(drawing->handles.byBlockLinetype, Handle(0x14));
    EXPECT_EQ(drawing->handles.byLayerLinetype, Handle(0x15));
    EXPECT_FALSE(indexed(0x17)) << "a second record of a name is passed over";
    EXPECT_EQ(driver.calls.back(), "endTableLoad");
}

// In DWG, the header's handles pick out ByBlock and ByLayer whatever the records are called
// ("BYBLOCK_RECORD", "X"). Because CONTINUOUS is read, no Continuous is added.
TEST_F(TableLoad, DwgLinetypesPassOverTheHeadersByBlockAndByLayer) {
    input(7, SourceFormat::Dwg);
    drawing->handles.byBlockLinetype = Handle(0x20);
    drawing->handles.byLayerLinetype = Handle(0x21);
    driver.linetypes.records = {named<LinetypeRecord>("BYBLOCK_RECORD", 0x20), named<LinetypeRecord>("CONTINUOUS", 0x22),
                                named<LinetypeRecord>("X", 0x21), named<LinetypeRecord>("HIDDEN", 0x23)};
    drawing->announced.linetypes = 4;
    ASSERT_EQ(dbLoadLinetypes(*drawing), 1);
    EXPECT_EQ(namesOf(drawing->linetypes), (Strings{"CONTINUOUS", "HIDDEN", "ByBlock", "ByLayer"}));
    EXPECT_EQ(handlesOf(drawing->linetypes), (Numbers{0x22, 0x23, 0x20, 0x21}));
}

// With version index 4 and seed 1, ByBlock and ByLayer take handles 1 and 2 first. The records
// read then get 3 and 4 in reading order. The record named BYLAYER and its handle 0x99 are
// dropped.
TEST_F(TableLoad, R12LinetypesGetNewHandlesInReadingOrderAfterByBlockAndByLayer) {
    input(4, SourceFormat::Dwg);
    drawing->handleSeed = Handle(1);
    driver.linetypes.records = {named<LinetypeRecord>("CONTINUOUS"), named<LinetypeRecord>("DASHED"),
                                named<LinetypeRecord>("BYLAYER", 0x99)};
    drawing->announced.linetypes = 3;
    ASSERT_EQ(dbLoadLinetypes(*drawing), 1);
    EXPECT_EQ(namesOf(drawing->linetypes), (Strings{"CONTINUOUS", "DASHED", "ByBlock", "ByLayer"}));
    EXPECT_EQ(handlesOf(drawing->linetypes), (Numbers{3, 4, 1, 2}));
    // A "BYLAYER" record of an old file does not take the handle away from "ByLayer".
    EXPECT_EQ(drawing->handles.byBlockLinetype, Handle(1));
    EXPECT_EQ(drawing->handles.byLayerLinetype, Handle(2));
}

TEST_F(TableLoad, AFailedReadFreesTheTableAndItsHandles) {
    driver.linetypes.records = {named<LinetypeRecord>("A", 0x30), named<LinetypeRecord>("B", 0x31)};
    // failAtRead = 1 fails the second read. By then record A is already listed and indexed, and
    // both are undone, yet endTableLoad is still called.
    driver.linetypes.failAtRead = 1;
    drawing->announced.linetypes = 2;
    EXPECT_EQ(dbLoadLinetypes(*drawing), 0);
    EXPECT_EQ(dbListCount(&drawing->linetypes), 0);
    EXPECT_FALSE(indexed(0x30));
    EXPECT_EQ(driver.calls.back(), "endTableLoad");
}

TEST_F(TableLoad, AFailedAttachmentOfExtendedDataFailsThePass) {
    driver.styles.records = {named<StyleRecord>("A", 0x30), named<StyleRecord>("B", 0x31)};
    // Both records carry extended data, and attachFailsAt = 1 fails the second attachment. The
    // count of 2 shows both attachments were tried before the table was emptied.
    driver.styles.xdata = {1, 1};
    driver.attachFailsAt = 1;
    drawing->announced.styles = 2;
    EXPECT_EQ(dbLoadStyles(*drawing), 0);
    EXPECT_EQ(dbListCount(&drawing->styles), 0);
    EXPECT_EQ(driver.attachments, 2);
}

class LayerLoad : public TableLoad {
protected:
    // The linetypes are added in this order from seed 0x100, so R12 layer positions and DXF name
    // lookups have known handles to point at.
    void SetUp() override {
        TableLoad::SetUp();
        for (const char* name : {"Continuous", "DASHED", "HIDDEN"}) {
            ASSERT_EQ(dbAddNamedLinetype(*drawing, name, Handle()), 1);
        }
        ASSERT_EQ(dbAddByBlockByLayerLinetypes(*drawing, nullptr), 1);
        // Linetypes: Continuous 0x100, DASHED 0x101, HIDDEN 0x102, ByBlock 0x103, ByLayer 0x104.
    }
};

// DXF adds layer "0" first, with colour 7, and drops "walls" as a repeat of WALLS. A linetype is
// matched only by its exact name: DOORS names "dashed", matches nothing and falls back to the
// first linetype. The X|REF layer gets Continuous despite naming HIDDEN.
TEST_F(LayerLoad, DxfLayersNameTheirLinetypeExactly) {
    driver.layers.records = {named<LayerRecord>("WALLS", 0x40), named<LayerRecord>("DOORS", 0x41),
                             named<LayerRecord>("walls", 0x42), named<LayerRecord>("X|REF", 0x43)};
    driver.layerLinetypes = {{"HIDDEN", -1}, {"dashed", -1}, {"DASHED", -1}, {"HIDDEN", -1}};
    drawing->announced.layers = 4;
    ASSERT_EQ(dbLoadLayers(*drawing), 1);
    EXPECT_EQ(namesOf(drawing->layers), (Strings{"0", "WALLS", "DOORS", "X|REF"}));
    EXPECT_EQ(recordNamed(drawing->layers, "WALLS").linetype, Handle(0x102));
    EXPECT_EQ(recordNamed(drawing->layers, "DOORS").linetype, Handle(0x100)) << "no exact match: the first";
    EXPECT_EQ(recordNamed(drawing->layers, "X|REF").linetype, Handle(0x100)) << "VISRETAIN 0: Continuous";
    EXPECT_EQ(recordNamed(drawing->layers, "0").colour, 7);
    for (auto& node : drawing->layers) EXPECT_EQ(node.record.drawing, drawing);
}

// R12 layers give a linetype position. Position 2 is HIDDEN (0x102) and 1 is DASHED (0x101); 9 is
// past the five linetypes and falls back to the first (0x100). Layer handles continue from 0x105,
// after the five linetypes.
TEST_F(LayerLoad, R12LayersNameTheirLinetypeByPosition) {
    input(4, SourceFormat::Dwg);
    driver.layers.records = {named<LayerRecord>("A"), named<LayerRecord>("B"), named<LayerRecord>("C")};
    driver.layerLinetypes = {{"", 2}, {"", 1}, {"", 9}};
    drawing->announced.layers = 3;
    ASSERT_EQ(dbLoadLayers(*drawing), 1);
    EXPECT_EQ(namesOf(drawing->layers), (Strings{"A", "B", "C"})) << "no layer 0 added for DWG";
    EXPECT_EQ(recordNamed(drawing->layers, "A").linetype, Handle(0x102));
    EXPECT_EQ(recordNamed(drawing->layers, "B").linetype, Handle(0x101));
    EXPECT_EQ(recordNamed(drawing->layers, "C").linetype, Handle(0x100));
    EXPECT_EQ(handlesOf(drawing->layers), (Numbers{0x105, 0x106, 0x107}));
}

// An announced count of 5001 is refused before any driver call.
TEST_F(TableLoad, TooManyVportsFailAtOnce) {
    drawing->announced.vports = 5001;
    EXPECT_EQ(dbLoadVports(*drawing), 0);
    EXPECT_TRUE(driver.calls.empty());
}

// With no *ACTIVE record read, one is built from the header's view and put first. The x and y of
// viewctr become the centre, viewsize the height, viewdir the direction and viewtwist the twist.
TEST_F(TableLoad, AMissingActiveVportTakesTheHeadersView) {
    drawing->header->viewctr = {10, 20, 30};
    drawing->header->viewsize = 40;
    drawing->header->viewdir = {1, 2, 3};
    drawing->header->viewtwist = 0.5;
    driver.vports.records = {named<VportRecord>("OTHER", 0x50)};
    drawing->announced.vports = 1;
    ASSERT_EQ(dbLoadVports(*drawing), 1);
    EXPECT_EQ(namesOf(drawing->vports), (Strings{"*ACTIVE", "OTHER"}));
    const VportRecord& active = recordNamed(drawing->vports, "*ACTIVE");
    EXPECT_EQ(active.centre, (Point2{10, 20}));
    EXPECT_EQ(active.height, 40);
    EXPECT_EQ(active.direction, (Point3{1, 2, 3}));
    EXPECT_EQ(active.twist, 0.5);
}

// With none announced, only ACAD is added and the driver sees just endTableLoad. A read "acad"
// stops ACAD from being added, so that check ignores case. The list is cleared first because
// loading adds to it.
TEST_F(TableLoad, AppIdsWithoutRecordsGetOnlyAcad) {
    ASSERT_EQ(dbLoadAppIds(*drawing), 1);
    EXPECT_EQ(namesOf(drawing->appIds), (Strings{"ACAD"}));
    EXPECT_EQ(driver.calls, (Strings{"endTableLoad"})) << "nothing is read";

    driver.appIds.records = {named<AppIdRecord>("acad", 0x60), named<AppIdRecord>("OTHER", 0x61)};
    drawing->announced.appIds = 2;
    drawing->appIds.clear();
    ASSERT_EQ(dbLoadAppIds(*drawing), 1);
    EXPECT_EQ(namesOf(drawing->appIds), (Strings{"acad", "OTHER"}));
}

// DXF styles without Standard get one appended, with font txt and width factor 1. The DWG load of
// the same record adds nothing.
TEST_F(TableLoad, DxfStylesWithoutStandardGetIt) {
    driver.styles.records = {named<StyleRecord>("ROMANS", 0x70)};
    drawing->announced.styles = 1;
    ASSERT_EQ(dbLoadStyles(*drawing), 1);
    EXPECT_EQ(namesOf(drawing->styles), (Strings{"ROMANS", "Standard"}));
    const StyleRecord& standard = recordNamed(drawing->styles, "Standard");
    EXPECT_EQ(standard.fontFile, "txt");
    EXPECT_EQ(standard.widthFactor, 1.0);

    input(7, SourceFormat::Dwg);
    drawing->styles.clear();
    driver.styles.records = {named<StyleRecord>("ROMANS", 0x71)};
    ASSERT_EQ(dbLoadStyles(*drawing), 1);
    EXPECT_EQ(namesOf(drawing->styles), (Strings{"ROMANS"}));
}

// With no records announced, Standard is built from the header's dimension values. Its text style
// is the Standard style (0x100), and it takes the next new handle, 0x101.
TEST_F(TableLoad, DimStylesWithoutRecordsAreBuiltFromTheHeader) {
    ASSERT_EQ(dbAddStandardStyle(*drawing, nullptr), 1); // 0x100
    drawing->header->dimscale = 2.5;
    drawing->header->dimtxt = 0.25;
    drawing->header->dimtad = 1;
    ASSERT_EQ(dbLoadDimStyles(*drawing), 1);
    ASSERT_EQ(namesOf(drawing->dimStyles), (Strings{"Standard"}));
    const DimStyleRecord& standard = recordNamed(drawing->dimStyles, "Standard");
    EXPECT_EQ(standard.dimscale, 2.5);
    EXPECT_EQ(standard.dimtxt, 0.25);
    EXPECT_EQ(standard.dimtad, 1);
    EXPECT_EQ(standard.dimtxsty, Handle(0x100));
    EXPECT_EQ(standard.handle, Handle(0x101));
}

// A dimension style without a text style, or naming one the drawing does not hold, takes the
// first text style; one naming a style of the drawing keeps it.
TEST_F(TableLoad, DimStylesReadTakeTheFirstTextStyle) {
    // The text style comes from a real style load, so the first style handle is whatever that load
    // leaves first.
    driver.styles.records = {named<StyleRecord>("ROMANS", 0x55)};
    drawing->announced.styles = 1;
    ASSERT_EQ(dbLoadStyles(*drawing), 1);
    const Handle first = dbFirstRecordHandle(drawing->styles);
    DimStyleRecord own = named<DimStyleRecord>("OWN", 0x81);
    own.dimtxsty = Handle(0x55);
    DimStyleRecord missing = named<DimStyleRecord>("MISSING", 0x82);
    missing.dimtxsty = Handle(0x77);
    driver.dimStyles.records = {named<DimStyleRecord>("PLAIN", 0x80), own, missing};
    drawing->announced.dimStyles = 3;
    ASSERT_EQ(dbLoadDimStyles(*drawing), 1);
    EXPECT_EQ(namesOf(drawing->dimStyles), (Strings{"PLAIN", "OWN", "MISSING"}));
    EXPECT_EQ(recordNamed(drawing->dimStyles, "PLAIN").dimtxsty, first);
    EXPECT_EQ(recordNamed(drawing->dimStyles, "OWN").dimtxsty, Handle(0x55));
    EXPECT_EQ(recordNamed(drawing->dimStyles, "MISSING").dimtxsty, first);
}

// Announced records that never arrive give the built-in template, not the header values, so
// dimscale is 1.0 rather than 2.5.
TEST_F(TableLoad, DimStylesAnnouncedButNoneReadGetTheStandardTemplate) {
    drawing->header->dimscale = 2.5;
    drawing->announced.dimStyles = 3;
    ASSERT_EQ(dbLoadDimStyles(*drawing), 1);
    ASSERT_EQ(namesOf(drawing->dimStyles), (Strings{"Standard"}));
    EXPECT_EQ(recordNamed(drawing->dimStyles, "Standard").dimscale, 1.0) << "the template, not the header";
}

ClassEntry declared(uint16_t number, const char* dxfName, uint16_t itemClassId) {
    ClassEntry entry;
    entry.number = number;
    entry.dxfName = dxfName;
    entry.itemClassId = itemClassId;
    return entry;
}

// DXF ignores the numbers in the file and numbers classes from 500 in reading order. HATCH
// therefore gets 500, and the zombie class's 502 is also recorded separately. The 18 default
// classes other than the read HATCH follow, so LWPOLYLINE gets 503. isEntity stays empty.
TEST_F(TableLoad, DxfClassesAreNumberedInReadingOrder) {
    driver.classes = {declared(900, "HATCH", 498), declared(17, "MYOBJECT", 499),
                      declared(3, "DxfZombieObject", 499)};
    ASSERT_EQ(dbLoadClasses(*drawing), 1);
    EXPECT_EQ(drawing->classes.entries[0].number, 500);
    EXPECT_EQ(drawing->classes.entries[1].number, 501);
    EXPECT_EQ(drawing->classes.entries[2].number, 502);
    EXPECT_EQ(dbClassHatch(drawing->classes), 500);
    EXPECT_EQ(drawing->classes.zombieObjectNumber, 502);
    EXPECT_EQ(dbCountClasses(drawing->classes), 3 + 18) << "the defaults but HATCH follow";
    EXPECT_EQ(dbClassLwpolyline(drawing->classes), 503);
    EXPECT_TRUE(drawing->classes.isEntity.empty());
}

// DWG keeps the numbers as read. isEntity runs parallel to the entries: item class 498 gives 1 and
// 499 gives 0. Defaults are numbered after the highest read number, 505, so the first is 506.
TEST_F(TableLoad, DwgClassesKeepTheirNumbersAndKinds) {
    input(7, SourceFormat::Dwg);
    driver.classes = {declared(505, "LWPOLYLINE", 498), declared(501, "XRECORD", 499)};
    ASSERT_EQ(dbLoadClasses(*drawing), 1);
    EXPECT_EQ(dbClassLwpolyline(drawing->classes), 505);
    EXPECT_EQ(dbClassXrecord(drawing->classes), 501);
    ASSERT_EQ(drawing->classes.isEntity.size(), drawing->classes.entries.size());
    EXPECT_EQ(drawing->classes.isEntity[0], 1);
    EXPECT_EQ(drawing->classes.isEntity[1], 0);
    EXPECT_EQ(drawing->classes.entries[2].number, 506) << "defaults numbered after the highest";
}

// At version index 4, only the 19 default classes are added and the driver is never called.
TEST_F(TableLoad, OldFilesGetTheDefaultClassesOnly) {
    input(4, SourceFormat::AsciiDxf);
    ASSERT_EQ(dbLoadClasses(*drawing), 1);
    EXPECT_EQ(dbCountClasses(drawing->classes), 19);
    EXPECT_TRUE(driver.calls.empty());
}

ObjectRecord objectOf(uint16_t type, uint64_t handle) {
    ObjectRecord object;
    object.header.type = type;
    object.header.handle = Handle(handle);
    return object;
}

// The pass seeks once and then alternates nextObjectCode with a read chosen by the code. The class
// number reaches readClassObject. endObjectLoad follows the code that yields none. Reading an
// object clears bit 0x8000 of its class's proxyFlags.
TEST_F(TableLoad, ObjectsAreReadByTheirKindUntilNoneIsLeft) {
    dbAddDefaultClasses(drawing->classes);
    const uint16_t xrecord = dbClassXrecord(drawing->classes);
    driver.objects = {objectOf(kObjectDictionary, 0x90), objectOf(kObjectMlineStyle, 0x91),
                      objectOf(kObjectGroup, 0x92), objectOf(xrecord, 0x93)};
    ASSERT_EQ(dbLoadObjects(*drawing), 1);
    EXPECT_EQ(driver.calls, (Strings{"seekObjects", "nextObjectCode", "readDictionary", "nextObjectCode",
                                     "readMlineStyle", "nextObjectCode", "readGroup", "nextObjectCode",
                                     "readClassObject", "nextObjectCode", "endObjectLoad"}));
    EXPECT_EQ(dbObjectCount(drawing), 4);
    ObjectRecord object;
    ASSERT_EQ(dbObjectGet(drawing, Handle(0x93), object), 1);
    EXPECT_EQ(object.header.type, xrecord);
    ClassEntry entry;
    ASSERT_EQ(dbFindClassByName(drawing->classes, "XRECORD", entry), 1);
    EXPECT_EQ(entry.proxyFlags & 0x8000, 0) << "the class is in use";
}

// Code 40 is neither a fixed kind nor a class. The dictionary already read is dropped from both
// the count and the handle index.
TEST_F(TableLoad, AnObjectCodeThatIsNoKindFailsTheObjectPass) {
    driver.objects = {objectOf(kObjectDictionary, 0x90), objectOf(40, 0x91)};
    EXPECT_EQ(dbLoadObjects(*drawing), 0);
    EXPECT_EQ(dbObjectCount(drawing), 0);
    EXPECT_FALSE(indexed(0x90));
}

// Version index 4 returns 1 without touching the driver.
TEST_F(TableLoad, OldFilesHaveNoObjectPass) {
    input(4, SourceFormat::Dwg);
    EXPECT_EQ(dbLoadObjects(*drawing), 1);
    EXPECT_TRUE(driver.calls.empty());
}

TEST_F(TableLoad, ProgressOfTheEntityPassesNeverDecreases) {
    // Each dbLoadProgress call takes the next position; the first and third values of each entry
    // are the position and the total.
    driver.positions = {{0, 0, 1000}, {500, 0, 1000}, {200, 0, 1000}, {999, 0, 1000}, {1000, 0, 1000}};
    std::vector<int16_t> reported;
    // Reading 0 of 1000 reports 1 and 500 reports 51. Falling back to 200 keeps 51, and both 999
    // and 1000 report 100.
    for (size_t i = 0; i < 5; ++i) reported.push_back(dbLoadProgress(*drawing));
    EXPECT_EQ(reported, (std::vector<int16_t>{1, 51, 51, 100, 100}));
}

} // namespace
} // namespace tracemill
