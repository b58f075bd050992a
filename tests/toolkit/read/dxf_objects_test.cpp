// DXF objects: dictionaries, groups, XRECORD contents, layouts with their plot settings, objects
// of classes known only from the CLASSES section, and the defaults a drawing without layouts
// gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_paths.h"
#include "tests/support/toolkit_fixture.h"
#include "tests/toolkit/read/dxf_test_support.h"
#include "toolkit/core/class_list.h"
#include "toolkit/core/current_layout.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/symbol_tables.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/xdata_items.h"
#include "toolkit/write/save_driver.h"

namespace tracemill::test {
namespace {

using DxfObjectsTest = ToolkitTest;

// Looks up the object under the handle with dbObjectGet and returns a copy of it. If the lookup
// does not return 1, the failure is recorded with the handle in hex and a default ObjectRecord
// comes back, so the test carries on and fails on its later checks rather than stopping here.
ObjectRecord objectOf(Drawing& drawing, uint64_t handle) {
    ObjectRecord object;
    EXPECT_EQ(dbObjectGet(&drawing, Handle(handle), object), 1) << std::hex << handle;
    return object;
}

// The named object dictionary, handle C, owned by 0, with cloning flag 1. ACAD_GROUP points to D
// through a 350 group and MINE points to E through a 360 group. Each test appends its records
// after it so it stays the first object, and each supplies its own record under D or E.
const DxfGroups kRoot = {{0, "DICTIONARY"}, {5, "C"}, {330, "0"}, {100, "AcDbDictionary"}, {281, "1"},
                         {3, "ACAD_GROUP"}, {350, "D"}, {3, "MINE"}, {360, "E"}};

// The group dictionary D names a reactor and an owner, both C, and holds group F. F lists three
// members by 340 groups.
TEST_F(DxfObjectsTest, DictionariesAndGroups) {
    DxfGroups objects = kRoot;
    objects.insert(objects.end(), {
        {0, "DICTIONARY"}, {5, "D"}, {102, "{ACAD_REACTORS"}, {330, "C"}, {102, "}"}, {330, "C"},
        {100, "AcDbDictionary"}, {3, "G1"}, {350, "F"},
        {0, "GROUP"}, {5, "F"}, {102, "{ACAD_REACTORS"}, {330, "D"}, {102, "}"}, {330, "D"}, {100, "AcDbGroup"},
        {300, "a group"}, {70, "0"}, {71, "1"}, {340, "2A"}, {340, "2B"}, {340, "1C"},
    });
    DrawingPtr drawing = loadText(dxfDrawing("AC1015", {{"OBJECTS", objects}}));
    ASSERT_TRUE(drawing) << dbGetError();
    // The root C keeps the file's two entries in file order. The load adds ACAD_LAYOUT after them,
    // because this 2000 file holds no layouts.
    const ObjectRecord root = objectOf(*drawing, 0xC);
    // The file's entries in their order; the layouts a 2000 file without them gets come after.
    EXPECT_EQ(root.bodyAs<DictionaryBody>().entries,
              (std::vector<DictionaryEntry>{{"ACAD_GROUP", Handle(0xD)},
                                            {"MINE", Handle(0xE)},
                                            {"ACAD_LAYOUT", drawing->handles.layoutDictionary}}));
    EXPECT_EQ(root.bodyAs<DictionaryBody>().cloning, 1);
    // The first object of the OBJECTS section is taken as the named object dictionary, and the
    // ACAD_GROUP entry gives the group dictionary.
    EXPECT_EQ(drawing->handles.namedObjectDictionary, Handle(0xC)) << "the first object";
    EXPECT_EQ(drawing->handles.groupDictionary, Handle(0xD));
    const ObjectRecord groups = objectOf(*drawing, 0xD);
    EXPECT_EQ(groups.header.owner, Handle(0xC));
    // The 330 inside the {ACAD_REACTORS ... } pair fills the reactor list. The 330 after the
    // closing brace fills the owner.
    EXPECT_EQ(groups.header.reactors, (HandleList{Handle(0xC)}));
    const ObjectRecord group = objectOf(*drawing, 0xF);
    const GroupBody& body = group.bodyAs<GroupBody>();
    EXPECT_EQ(body.description, "a group");
    // Group code 71 = 1 is read into the selectable flag.
    EXPECT_EQ(body.selectable, 1);
    // The members stay in file order: 2A, 2B, then 1C. They are not sorted by handle.
    EXPECT_EQ(body.members, (HandleList{Handle(0x2A), Handle(0x2B), Handle(0x1C)}));
}

// After the 280 cloning flag, each data group becomes one item: 1 gives text, 10/20/30 give a
// single point, 40 a real, 70 an int16, 90 an int32, 310 hex "0102FF" the bytes 1, 2, 0xFF, and
// 330 a handle. The 1001/1071 pair starts extended data, and the 999 comment makes no item, so 7
// items result.
TEST_F(DxfObjectsTest, XrecordsKeepTheirGroupsAsItems) {
    DxfGroups objects = kRoot;
    objects.insert(objects.end(), {
        {0, "XRECORD"}, {5, "E"}, {330, "C"}, {100, "AcDbXrecord"}, {280, "1"},
        {1, "text"}, {10, "1.0"}, {20, "2.0"}, {30, "3.0"}, {40, "0.5"}, {70, "7"}, {90, "70000"},
        {310, "0102FF"}, {330, "2A"}, {1001, "ACAD"}, {1071, "5"}, {999, "comment"},
    });
    DrawingPtr drawing = loadText(dxfDrawing("AC1015", {{"OBJECTS", objects}}));
    ASSERT_TRUE(drawing) << dbGetError();
    const ObjectRecord xrecord = objectOf(*drawing, 0xE);
    ASSERT_TRUE(xrecord.body.holds<XrecordBody>());
    EXPECT_EQ(xrecord.bodyAs<XrecordBody>().cloning, 1);
    std::vector<GroupItem> items;
    // The items are read back from the XRECORD's data stream, one per dbReadGroupItem call, until
    // the call returns false. The stream must then be closed.
    OpenStream* in = dbStreamOpenRead(xrecord.bodyAs<XrecordBody>().data.get());
    ASSERT_NE(in, nullptr);
    GroupItem item;
    while (dbReadGroupItem(in, item)) items.push_back(item);
    dbStreamCloseRead(in);
    ASSERT_EQ(items.size(), 7u) << "the 1071 group is extended data, not an item";
    EXPECT_EQ(items[0].text, "text");
    EXPECT_EQ(items[1].point, (Point3{1.0, 2.0, 3.0})) << "one item for the point";
    EXPECT_EQ(items[2].real, 0.5);
    EXPECT_EQ(items[3].int16, 7);
    EXPECT_EQ(items[4].int32, 70000);
    EXPECT_EQ(items[5].binary, (std::vector<uint8_t>{1, 2, 0xFF}));
    EXPECT_EQ(items[6].handle, Handle(0x2A));
    EXPECT_TRUE(xrecord.header.xdata) << "the 1001/1071 groups";
}

// The data is the rest of the record after the cloning flag: a second 280 and a later subclass
// marker are data, and so are groups from 1000 on up to an application name.
TEST_F(DxfObjectsTest, XrecordDataIsEveryGroupAfterTheCloningFlag) {
    // The first 280 is the cloning flag. The second 280 ("9"), the later 100 "Mine" and the 1000
    // before the 1001 application name are all data. The 1000 after "APP" is extended data, so
    // exactly 3 items result.
    DxfGroups objects = kRoot;
    objects.insert(objects.end(), {
        {0, "XRECORD"}, {5, "E"}, {330, "C"}, {100, "AcDbXrecord"}, {280, "1"}, {280, "9"}, {100, "Mine"},
        {1000, "in data"}, {1001, "APP"}, {1000, "extended"},
    });
    DrawingPtr drawing = loadText(dxfDrawing("AC1015", {{"OBJECTS", objects}}));
    ASSERT_TRUE(drawing) << dbGetError();
    const XrecordBody body = objectOf(*drawing, 0xE).bodyAs<XrecordBody>();
    EXPECT_EQ(body.cloning, 1);
    std::vector<GroupItem> items;
    OpenStream* in = dbStreamOpenRead(body.data.get());
    // The loop stops at once if the stream did not open, so a null stream gives zero items and the
    // size check fails.
    for (GroupItem item; in && dbReadGroupItem(in, item);) items.push_back(item);
    dbStreamCloseRead(in);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].int16, 9);
    EXPECT_EQ(items[1].text, "Mine");
    EXPECT_EQ(items[2].text, "in data");
}

// A code a record has more than once fills its fields in turn; a distance is there only when its
// clip is on; a boundary count is a hint, the points are those the file gives.
TEST_F(DxfObjectsTest, SpatialObjectsFillRepeatedCodesInTurn) {
    // Each case holds the clip groups: 72 front-clip flag, 40 front distance, 73 back-clip flag,
    // 41 back distance. It also holds the distances and the first inverse-transform value that
    // these groups should produce.
    struct Case {
        const char* name;
        DxfGroups clip;  // 72 ... 41
        double frontDistance, backDistance, firstInverse;
    };
    // A 40 is read as the front distance only when 72 is 1. Otherwise the next 40s, 100 to 123, go
    // straight to the two 12-value transforms. So the first inverse value is 100 in every case,
    // inverse[11] is 111, clip[0] is 112 and clip[11] is 123.
    const Case cases[] = {
        {"both clips on", {{72, "1"}, {40, "5"}, {73, "1"}, {41, "6"}}, 5, 6, 100},
        {"front clip off", {{72, "0"}, {73, "1"}, {41, "6"}}, 0, 6, 100},
        {"no clip", {{72, "0"}, {73, "0"}}, 0, 0, 100},
    };
    for (const Case& c : cases) {
        DxfGroups objects = kRoot;
        // The 70 group claims 32767 boundary points, but only three 10/20 pairs follow. The
        // boundary holds those three points, and the capacity check shows the count was not used
        // to reserve room for 32767.
        objects.insert(objects.end(), {{0, "SPATIAL_FILTER"}, {5, "E"}, {330, "C"}, {100, "AcDbFilter"},
                                       {100, "AcDbSpatialFilter"}, {70, "32767"}, {10, "1"}, {20, "2"}, {10, "3"},
                                       {20, "4"}, {10, "5"}, {20, "6"}, {210, "0"}, {220, "0"}, {230, "1"},
                                       {11, "7"}, {21, "8"}, {31, "9"}, {71, "1"}});
        objects.insert(objects.end(), c.clip.begin(), c.clip.end());
        for (int i = 0; i < 24; ++i) objects.push_back({40, std::to_string(100 + i)});
        // The AcDbIndex 40 2451545.5 splits into the day 2451545 and the fraction 0.5. The
        // fraction becomes 0.5 × 86,400,000 = 43,200,000 milliseconds. Six 40s give the extents,
        // the first 90 gives the further bit count, 330 the reference, the second 90 the data
        // size, and 310 "ABCD" two bytes.
        objects.insert(objects.end(), {{0, "SPATIAL_INDEX"}, {5, "F"}, {330, "C"}, {100, "AcDbIndex"},
                                       {40, "2451545.5"}, {100, "AcDbSpatialIndex"}, {40, "1"}, {40, "2"}, {40, "3"},
                                       {40, "4"}, {40, "5"}, {40, "6"}, {90, "7"}, {330, "2A"}, {90, "2"},
                                       {310, "ABCD"}, {1, "END ACDBSPATIALINDEX BINARY DATA"}});
        // Both classes are declared so that SPATIAL_FILTER and SPATIAL_INDEX are read into their
        // own bodies.
        const DxfGroups classes = {
            {0, "CLASS"}, {1, "SPATIAL_FILTER"}, {2, "AcDbSpatialFilter"}, {3, "ObjectDBX Classes"}, {90, "0"},
            {280, "0"},   {281, "0"},           {0, "CLASS"},         {1, "SPATIAL_INDEX"},      {2, "AcDbSpatialIndex"},
            {3, "ObjectDBX Classes"}, {90, "0"}, {280, "0"},           {281, "0"}};
        DrawingPtr drawing = loadText(dxfDrawing("AC1015", {{"CLASSES", classes}, {"OBJECTS", objects}}));
        ASSERT_TRUE(drawing) << c.name << ": " << dbGetError();
        const SpatialFilterBody filter = objectOf(*drawing, 0xE).bodyAs<SpatialFilterBody>();
        EXPECT_EQ(filter.boundary, (std::vector<Point2>{{1, 2}, {3, 4}, {5, 6}})) << c.name;
        // The capacity stays below 1024, which shows the boundary was not sized by the 70 count of
        // 32767.
        EXPECT_LT(filter.boundary.capacity(), 1024u) << c.name;
        EXPECT_EQ(filter.origin, (Point3{7, 8, 9})) << c.name;
        EXPECT_EQ(filter.frontDistance, c.frontDistance) << c.name;
        EXPECT_EQ(filter.backDistance, c.backDistance) << c.name;
        EXPECT_EQ(filter.inverseBlockTransform[0], c.firstInverse) << c.name;
        EXPECT_EQ(filter.inverseBlockTransform[11], 111) << c.name;
        EXPECT_EQ(filter.clipTransform[0], 112) << c.name;
        EXPECT_EQ(filter.clipTransform[11], 123) << c.name;
        const SpatialIndexBody index = objectOf(*drawing, 0xF).bodyAs<SpatialIndexBody>();
        EXPECT_EQ(index.timeStamp1, 2451545);
        EXPECT_EQ(index.timeStamp2, 43200000);
        EXPECT_EQ(index.extents, (std::array<double, 6>{1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(index.furtherBitCount, 7u) << "the data's size is a 90 of its own";
        EXPECT_EQ(index.reference, Handle(0x2A));
        EXPECT_EQ(index.data.size(), 2u);
    }
}

// Group code 1 appears twice. Before the AcDbLayout marker it is the page setup name "setup";
// after the marker it is the layout name "Sheet". Groups 148/149 give the paper image origin (3,
// 4), and 15/25/35 give the extents maximum (4, 5, 6).
TEST_F(DxfObjectsTest, LayoutsReadTheirPlotSettingsUpToTheNextSubclass) {
    DxfGroups objects = kRoot;
    objects.insert(objects.end(), {
        {0, "LAYOUT"}, {5, "E"}, {330, "C"}, {100, "AcDbPlotSettings"}, {1, "setup"}, {2, "printer"},
        {4, "A4"}, {6, ""}, {40, "7.5"}, {44, "210.0"}, {45, "297.0"}, {140, "1.0"}, {70, "688"}, {72, "1"},
        {7, "mono.ctb"}, {75, "16"}, {147, "2.0"}, {148, "3.0"}, {149, "4.0"},
        {100, "AcDbLayout"}, {1, "Sheet"}, {70, "1"}, {71, "2"}, {10, "0.0"}, {20, "0.0"}, {11, "420.0"}, {21, "297.0"},
        {12, "0"}, {22, "0"}, {32, "0"}, {14, "1"}, {24, "2"}, {34, "3"}, {15, "4"}, {25, "5"}, {35, "6"},
        {146, "0.0"}, {13, "0"}, {23, "0"}, {33, "0"}, {16, "1"}, {26, "0"}, {36, "0"}, {17, "0"}, {27, "1"},
        {37, "0"}, {76, "0"}, {330, "1B"}, {331, "2C"},
    });
    const DxfGroups classes = {{0, "CLASS"}, {1, "LAYOUT"}, {2, "AcDbLayout"}, {3, "ObjectDBX Classes"}, {90, "0"},
                               {280, "0"}, {281, "0"}};
    DrawingPtr drawing = loadText(dxfDrawing("AC1015", {{"CLASSES", classes}, {"OBJECTS", objects}}));
    ASSERT_TRUE(drawing) << dbGetError();
    const ObjectRecord layout = objectOf(*drawing, 0xE);
    // The layout's type is the class number the CLASSES section gives LAYOUT.
    EXPECT_EQ(layout.header.type, dbClassLayout(drawing->classes));
    const LayoutBody& body = layout.bodyAs<LayoutBody>();
    EXPECT_EQ(body.settings.pageSetupName, "setup");
    EXPECT_EQ(body.settings.paperSizeName, "A4");
    EXPECT_EQ(body.settings.leftMargin, 7.5);
    EXPECT_EQ(body.settings.paperHeight, 297.0);
    EXPECT_EQ(body.settings.windowMax.x, 1.0);
    EXPECT_EQ(body.settings.plotLayoutFlags, 688);
    EXPECT_EQ(body.settings.styleSheet, "mono.ctb");
    EXPECT_EQ(body.settings.paperImageOrigin, (Point2{3.0, 4.0}));
    EXPECT_EQ(body.name, "Sheet") << "the layout's own 1 after the subclass";
    EXPECT_EQ(body.flags, 1);
    EXPECT_EQ(body.tabOrder, 2);
    EXPECT_EQ(body.limitsMax, (Point2{420.0, 297.0}));
    EXPECT_EQ(body.extentsMax, (Point3{4, 5, 6}));
    // The file names a block record it does not hold: the load links the layout to paper space.
    EXPECT_EQ(body.block, drawing->handles.paperSpaceBlock);
    EXPECT_EQ(body.lastActiveViewport, Handle(0x2C));
}

// Three objects are read: MYOBJECT of a declared class, UNDECLARED of a class the file never
// names, and an ACAD_PROXY_OBJECT. None should be left unplaced.
TEST_F(DxfObjectsTest, ObjectsOfClassesKeepTheirGroupsDeclaredOrNot) {
    DxfGroups objects = kRoot;
    objects.insert(objects.end(), {
        {0, "MYOBJECT"}, {5, "E"}, {330, "C"}, {100, "MyObject"}, {90, "7"}, {340, "2A"},
        {0, "UNDECLARED"}, {5, "F"}, {330, "C"}, {100, "Nothing"}, {90, "1"},
        {0, "ACAD_PROXY_OBJECT"}, {5, "10"}, {330, "C"}, {100, "AcDbProxyObject"}, {90, "499"}, {91, "500"},
        {93, "16"}, {310, "ABCD"}, {330, "2A"}, {360, "2B"}, {94, "0"}, {95, "2"}, {70, "0"},
    });
    const DxfGroups classes = {{0, "CLASS"}, {1, "MYOBJECT"}, {2, "MyObject"}, {3, "MyApp"}, {90, "0"}, {280, "0"},
                               {281, "0"}};
    DrawingPtr drawing = loadText(dxfDrawing("AC1015", {{"CLASSES", classes}, {"OBJECTS", objects}}));
    ASSERT_TRUE(drawing) << dbGetError();
    const ObjectRecord mine = objectOf(*drawing, 0xE);
    // The declared class is the first one in CLASSES and gets number 500. Its 340 reference is
    // kept with kind 2.
    EXPECT_EQ(mine.header.type, kObjectOfClassData);
    EXPECT_EQ(mine.bodyAs<ProxyObjectBody>().classNumber, 500);
    EXPECT_EQ(mine.bodyAs<ProxyObjectBody>().references, (std::vector<ObjectReference>{{Handle(0x2A), 2}}));
    EXPECT_GT(mine.bodyAs<ProxyObjectBody>().dataBitCount, 0u);
    // An object of a class the file does not declare is kept as the data of a class made for its
    // name, as a declared one is.
    const ObjectRecord undeclared = objectOf(*drawing, 0xF);
    EXPECT_EQ(undeclared.header.type, kObjectOfClassData);
    const std::string* undeclaredClass =
        dbClassNameByNumber(drawing->classes, undeclared.bodyAs<ProxyObjectBody>().classNumber);
    ASSERT_NE(undeclaredClass, nullptr);
    EXPECT_EQ(*undeclaredClass, "UNDECLARED");
    EXPECT_EQ(drawing->unplacedRecords, 0u);
    // For the proxy, 90 gives the proxy class id 499 and 91 gives the class number 500. 93 gives a
    // bit count of 16, which is 2 bytes, matching 310 "ABCD" → 0xAB 0xCD. Its references keep kind
    // 1 for the 330 and kind 4 for the 360.
    const ObjectRecord proxy = objectOf(*drawing, 0x10);
    const ProxyObjectBody& body = proxy.bodyAs<ProxyObjectBody>();
    EXPECT_EQ(body.proxyClassId, 499);
    EXPECT_EQ(body.classNumber, 500) << "the application class names the declared class";
    EXPECT_EQ(body.dataBitCount, 16u);
    EXPECT_EQ(std::vector<uint8_t>(body.data.bytes().begin(), body.data.bytes().end()),
              (std::vector<uint8_t>{0xAB, 0xCD}));
    EXPECT_EQ(body.references, (std::vector<ObjectReference>{{Handle(0x2A), 1}, {Handle(0x2B), 4}}));
}

// Nine AcDbOsnapPointRef blocks follow the DIMASSOC, each with 72 set to its index 0 to 8. Only
// eight are kept; the ninth is reported and its groups are dropped.
TEST_F(DxfObjectsTest, ANinthPointReferenceOfADimAssocIsReportedAndDropped) {
    DxfGroups objects = kRoot;
    objects.insert(objects.end(), {{0, "DIMASSOC"}, {5, "E"}, {330, "C"}, {100, "AcDbDimAssoc"}, {330, "2A"}, {90, "1"},
                                   {70, "0"}, {71, "0"}});
    for (int i = 0; i < 9; ++i) {
        objects.insert(objects.end(), {{1, "AcDbOsnapPointRef"}, {72, std::to_string(i)}, {331, "2B"}, {73, "1"},
                                       {91, "0"}, {40, "0.5"}, {10, "1"}, {20, "2"}, {30, "3"}, {75, "0"}});
    }
    // The vector is static so that a captureless lambda can fill it, because the lambda has to
    // convert to the error-callback pointer.
    static std::vector<int> reasons;
    reasons.clear();
    gSystemContext->errorCallback = [](int reason) { reasons.push_back(reason); };
    const DxfGroups classes = {{0, "CLASS"}, {1, "DIMASSOC"}, {2, "AcDbDimAssoc"}, {3, "AcDbDimAssoc"}, {90, "0"},
                               {280, "0"}, {281, "0"}};
    DrawingPtr drawing = loadText(dxfDrawing("AC1015", {{"CLASSES", classes}, {"OBJECTS", objects}}));
    ASSERT_TRUE(drawing) << dbGetError();
    const ObjectRecord dimAssoc = objectOf(*drawing, 0xE);
    const DimAssocBody& body = dimAssoc.bodyAs<DimAssocBody>();
    EXPECT_EQ(body.dimension, Handle(0x2A));
    ASSERT_EQ(body.references.size(), 8u);
    EXPECT_EQ(body.references[7].objectSnapType, 7) << "the ninth did not overwrite the eighth";
    EXPECT_EQ(body.references[0].snapPoint, (Point3{1, 2, 3}));
    // Exactly one report, with reason 5, marks the dropped ninth reference.
    EXPECT_EQ(reasons, (std::vector<int>{5}));
}

// The R14 file is loaded with 1 as the second argument, as in the damaged-file test, which takes
// the 2000 defaults. The root then gains ACAD_LAYOUT, ACAD_PLOTSETTINGS and ACAD_PLOTSTYLENAME
// after the file's two entries.
TEST_F(DxfObjectsTest, AnR14DrawingWithoutLayoutsGetsThemWithThePlotStyleDefaults) {
    DrawingPtr drawing = loadText(dxfDrawing("AC1014", {{"OBJECTS", kRoot}}), 1);
    ASSERT_TRUE(drawing) << dbGetError();
    const ObjectRecord root = objectOf(*drawing, 0xC);
    std::vector<std::string> entryNames;
    for (const DictionaryEntry& entry : root.bodyAs<DictionaryBody>().entries) entryNames.push_back(entry.name);
    EXPECT_EQ(entryNames, (std::vector<std::string>{"ACAD_GROUP", "MINE", "ACAD_LAYOUT", "ACAD_PLOTSETTINGS",
                                                    "ACAD_PLOTSTYLENAME"}));
    const ObjectRecord layouts = objectOf(*drawing, drawing->handles.layoutDictionary.value);
    const auto& entries = layouts.bodyAs<DictionaryBody>().entries;
    ASSERT_EQ(entries.size(), 2u);
    // The made layout dictionary lists Layout1 before Model. Each layout links to its space's
    // block record.
    EXPECT_EQ(entries[0].name, "Layout1");
    EXPECT_EQ(entries[1].name, "Model");
    EXPECT_EQ(objectOf(*drawing, entries[1].handle.value).bodyAs<LayoutBody>().block, drawing->handles.modelSpaceBlock);
    EXPECT_EQ(objectOf(*drawing, entries[0].handle.value).bodyAs<LayoutBody>().block, drawing->handles.paperSpaceBlock);
    const ObjectRecord styles = objectOf(*drawing, drawing->handles.plotStyleDictionary.value);
    const DictionaryWithDefaultBody& plotStyles = styles.bodyAs<DictionaryWithDefaultBody>();
    ASSERT_EQ(plotStyles.entries.size(), 1u);
    EXPECT_EQ(plotStyles.entries[0].name, "Normal");
    // The plot style dictionary holds one entry, "Normal". Its default points to that entry, and
    // the entry is a placeholder object.
    EXPECT_EQ(plotStyles.defaultEntry, plotStyles.entries[0].handle);
    EXPECT_TRUE(objectOf(*drawing, plotStyles.defaultEntry.value).body.holds<PlaceholderBody>());
    // Every layer is given the default plot style.
    for (const auto& layer : drawing->layers) EXPECT_EQ(layer.record.plotStyle, plotStyles.defaultEntry);
    BlockRecord model;
    ASSERT_EQ(dbBlockGet(drawing.get(), drawing->handles.modelSpaceBlock, model), 1);
    // The model space block record links back to the Model layout, so the link holds both ways.
    EXPECT_EQ(model.layout, entries[1].handle);
    // The handle seed must pass the made plot settings dictionary, so later handles do not reuse
    // the handles of the made objects.
    EXPECT_GT(drawing->handleSeed, drawing->handles.plotSettingsDictionary);
}

// The LAYOUT objects of a drawing: each layout's name with its body, in object order.
std::vector<LayoutBody> layoutsOf(const Drawing& drawing) {
    // The bodies are copied in object-list order, so index 0 is the first LAYOUT object met.
    std::vector<LayoutBody> layouts;
    for (const ObjectNode& node : drawing.objects) {
        if (const auto* layout = node.record.body.getIf<LayoutBody>()) layouts.push_back(*layout);
    }
    return layouts;
}

// A 2000 file without LAYOUT records (another program's DXF, ASCII or binary, a DWG whose layout
// objects are gone) gets the layouts every 2000 drawing has, as a newer file read as 2000 does:
// "Model" and "Layout1" of its two spaces, the paper layout with the paper a new drawing's first
// layout has, so that it is shown by its layouts and shows a sheet.
TEST_F(DxfObjectsTest, A2000FileWithoutLayoutsGetsModelAndLayout1WithItsPaper) {
    // Metric paper is ISO A4, 210 × 297 mm. Inch paper is Letter, given in millimetres: 8.5 × 25.4
    // = 215.9 and 11 × 25.4 = 279.4. Both are landscape, so the limits run (297, 210) in mm or
    // (11, 8.5) in inches. The margin of 6.35 mm equals 0.25 inch.
    const auto checkMade = [](const Drawing& drawing, bool metric) {
        const std::vector<LayoutBody> layouts = layoutsOf(drawing);
        ASSERT_EQ(layouts.size(), 2u);
        EXPECT_EQ(layouts[0].name, "Model");
        EXPECT_EQ(layouts[0].block, drawing.handles.modelSpaceBlock);
        const LayoutBody& paper = layouts[1];
        EXPECT_EQ(paper.name, "Layout1");
        EXPECT_EQ(paper.block, drawing.handles.paperSpaceBlock);
        const PlotSettings& s = paper.settings;
        EXPECT_EQ(s.paperSizeName, metric ? "ISO_A4_(210.00_x_297.00_MM)" : "Letter_(8.50_x_11.00_Inches)");
        EXPECT_DOUBLE_EQ(s.paperWidth, metric ? 210.0 : 215.9);
        EXPECT_DOUBLE_EQ(s.paperHeight, metric ? 297.0 : 279.4);
        EXPECT_EQ(s.plotRotation, 1) << "landscape";
        EXPECT_EQ(s.paperUnits, metric ? 1 : 0);
        EXPECT_EQ(s.plotType, 5) << "the layout plotted";
        EXPECT_DOUBLE_EQ(s.leftMargin, 6.35);
        EXPECT_EQ(paper.limitsMin, (Point2{0.0, 0.0}));
        EXPECT_EQ(paper.limitsMax, metric ? (Point2{297.0, 210.0}) : (Point2{11.0, 8.5}));
        BlockRecord space;
        // dbBlockGet and dbObjectGet take a non-const drawing, so the const is cast away just for
        // these lookups. The paper space block record must link back to Layout1.
        ASSERT_EQ(dbBlockGet(const_cast<Drawing*>(&drawing), drawing.handles.paperSpaceBlock, space), 1);
        ObjectRecord named;
        ASSERT_EQ(dbObjectGet(const_cast<Drawing*>(&drawing), space.layout, named), 1);
        EXPECT_EQ(named.bodyAs<LayoutBody>().name, "Layout1");
    };
    // The 2000 files (ASCII and binary) and the 2007 file, read as 2000, all lack LAYOUT records
    // and get the metric defaults.
    for (const char* fixture : {"layouts_none_2000.dxf", "layouts_none_2000.dxfb", "layouts_none_2007.dxf"}) {
        SCOPED_TRACE(fixture);
        DrawingPtr drawing = loadFile((testDataDir() / "render" / fixture).string());
        ASSERT_TRUE(drawing) << dbGetError();
        checkMade(*drawing, true);
    }
    // Saved to every version: a 2000 file holds the made layouts as they are; an older one is
    // shown as model and paper space.
    DrawingPtr made = loadFile((testDataDir() / "render" / "layouts_none_2000.dxf").string());
    ASSERT_TRUE(made) << dbGetError();
    for (uint8_t format : {kSaveFormatAsciiDxf, kSaveFormatBinaryDxf, kSaveFormatDwg}) {
        // The loop walks every version index from AC1009 to AC1015 inclusive. It relies on these
        // indexes being contiguous and on kVersionSignatures being indexed by them.
        for (int16_t version = kVersionAC1009; version <= kVersionAC1015; ++version) {
            SCOPED_TRACE(std::string(format == kSaveFormatDwg ? "DWG " : "DXF ") + std::to_string(format) + " " +
                         std::string(kVersionSignatures[version]));
            TempFile saved("", format == kSaveFormatDwg ? ".dwg" : ".dxf");
            ASSERT_EQ(wrSaveDrawing(made.get(), saved.path().c_str(), format, version, kSaveRealSwitch,
                                    kSaveDecimalPlaces, kSaveEntitySwitch, kSaveOldDxfFlag),
                      1)
                << dbGetError();
            DrawingPtr back = loadFile(saved.path());
            ASSERT_TRUE(back) << dbGetError();
            // Only a 2000 save keeps the layouts. An older save reloads with no shown layouts,
            // while its paper space still holds entities.
            if (version == kVersionAC1015) {
                checkMade(*back, true);
            } else {
                std::vector<LayoutBody> shown;
                EXPECT_EQ(dbListShownLayouts(back.get(), shown), 0) << "shown as model and paper space";
                EXPECT_FALSE(entities(back->paperSpace).empty()) << "paper space keeps its viewport";
            }
        }
    }
    {
        SCOPED_TRACE("a drawing in inches");
        // The built drawing gives no other header, and checkMade expects the Letter defaults in
        // inches.
        DrawingPtr drawing = loadText(dxfDrawing("AC1015", {}));
        ASSERT_TRUE(drawing) << dbGetError();
        checkMade(*drawing, false);
    }

    // The DWG: the drawing with its layouts taken out, saved as a drawing made as 2000 is (as it
    // is), is a 2000 DWG without LAYOUT objects.
    DrawingPtr source = loadFile((testDataDir() / "render" / "layouts_none_2000.dxf").string());
    ASSERT_TRUE(source) << dbGetError();
    // The handles are gathered first and deleted afterwards, so the object list is not changed
    // while it is being walked.
    std::vector<Handle> madeLayouts;
    for (const ObjectNode& node : source->objects) {
        if (node.record.body.holds<LayoutBody>()) madeLayouts.push_back(node.record.header.handle);
    }
    for (Handle handle : madeLayouts) ASSERT_EQ(dbDeleteObject(source.get(), handle), 1);
    // Every block record's layout link is cleared, along with the layout dictionary and the root's
    // ACAD_LAYOUT entry, so nothing refers to a deleted layout.
    for (BlockNode& block : source->blocks) block.record.layout = Handle();
    if (!source->handles.layoutDictionary.isNull()) {
        ASSERT_EQ(dbDeleteObject(source.get(), source->handles.layoutDictionary), 1);
        source->handles.layoutDictionary = Handle();
    }
    std::erase_if(dbNamedObjectDictionary(*source)->bodyAs<DictionaryBody>().entries,
                  [](const DictionaryEntry& e) { return e.name == "ACAD_LAYOUT"; });
    // The creation version is set to 2000, so the save writes the drawing as it is and adds no
    // layouts.
    source->creationVersion = kVersionAC1015;
    ASSERT_TRUE(layoutsOf(*source).empty());
    TempFile dwg("", ".dwg");
    ASSERT_EQ(wrSaveDrawing(source.get(), dwg.path().c_str(), kSaveFormatDwg, kVersionAC1015, kSaveRealSwitch,
                            kSaveDecimalPlaces, kSaveEntitySwitch, kSaveOldDxfFlag),
              1)
        << dbGetError();
    // The source still has no layouts after the save. The reload of the DWG below must make them
    // again, just as the DXF load did.
    ASSERT_TRUE(layoutsOf(*source).empty()) << "the save wrote the drawing as it is";
    SCOPED_TRACE("DWG 2000");
    DrawingPtr drawing = loadFile(dwg.path());
    ASSERT_TRUE(drawing) << dbGetError();
    EXPECT_EQ(drawing->versionIndex, kVersionAC1015);
    checkMade(*drawing, true);
}

// A damaged R14 file whose objects start with something else than the named object dictionary
// (tests/data/damaged): the load with the 2000 defaults puts the file's own root first, or
// makes one when the file has none, and finishes the defaults on it.
TEST_F(DxfObjectsTest, TheDefaultsOfADamagedR14FileGoIntoARootDictionaryPlacedFirst) {
    // Two damaged files: one has no root dictionary, so the load makes one; the other holds its
    // root under C but not first.
    const struct {
        const char* file;
        uint64_t root; // 0: a root made by the load
    } cases[] = {
        {"unrooted_objects_ac1014.dxf", 0},
        {"misplaced_root_ac1014.dxf", 0xC},
    };
    for (const auto& c : cases) {
        DrawingPtr drawing = loadFile((testDataDir() / "damaged" / c.file).string(), 1);
        ASSERT_TRUE(drawing) << c.file << ": error " << dbGetError();
        const ObjectRecord* root = dbNamedObjectDictionary(*drawing);
        ASSERT_NE(root, nullptr) << c.file;
        EXPECT_EQ(root->header.handle, drawing->handles.namedObjectDictionary) << c.file;
        std::vector<std::string> entries;
        for (const DictionaryEntry& entry : root->bodyAs<DictionaryBody>().entries)
            entries.push_back(entry.name);
        // When the file has its own root, that root keeps its handle and its first entry, MINE.
        // The three default entries must be present in both cases.
        if (c.root != 0) {
            EXPECT_EQ(root->header.handle, Handle(c.root)) << c.file;
            EXPECT_EQ(entries.front(), "MINE") << c.file << ": the file's entries are kept";
        }
        for (const char* name : {"ACAD_LAYOUT", "ACAD_PLOTSETTINGS", "ACAD_PLOTSTYLENAME"})
            EXPECT_NE(std::find(entries.begin(), entries.end(), name), entries.end())
                << c.file << ": " << name;
        // The XRECORD under A0 survives the reordering.
        EXPECT_TRUE(objectOf(*drawing, 0xA0).body.holds<XrecordBody>()) << c.file << ": the XRECORD is kept";
        // The handle seed must exceed this handle value, so the handles the load makes for the
        // defaults come after it.
        EXPECT_GT(drawing->handleSeed, Handle(9800033199)) << c.file;
    }
}

// The layers have no handles, as some writers leave them out: they get new ones.
TEST_F(DxfObjectsTest, AnOlderFileGetsItsLongSymbolNamesBackFromTheRoundTripRecord) {
    // Neither layer carries a 5 group. Layer "0" is not listed and is added by the load ahead of
    // them.
    const DxfGroups tables = {
        {0, "TABLE"}, {2, "LAYER"}, {70, "2"},
        {0, "LAYER"}, {2, "WALLS$0"}, {70, "0"}, {62, "1"}, {6, "CONTINUOUS"},
        {0, "LAYER"}, {2, "DOORS"}, {70, "0"}, {62, "1"}, {6, "CONTINUOUS"},
        {0, "ENDTAB"},
    };
    const DxfGroups blocks = {
        {0, "BLOCK"}, {5, "20"}, {8, "0"}, {2, "DETAIL$0"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {3, "DETAIL$0"},
        {0, "ENDBLK"}, {5, "21"}, {8, "0"},
    };
    // The roundtrip XRECORD holds two parts marked by 102. The pairs under OTHER are not applied,
    // so DOORS keeps its name. Under EXTNAMES, "walls$0" still matches layer WALLS$0 despite its
    // case, DETAIL$0 renames the block, and NOSUCH matches nothing and is passed over.
    const DxfGroups objects = {
        {0, "DICTIONARY"}, {5, "F0"}, {330, "0"}, {100, "AcDbDictionary"},
        {3, "ACAD_XREC_ROUNDTRIP"}, {360, "F1"},
        {0, "XRECORD"}, {5, "F1"}, {330, "F0"}, {100, "AcDbXrecord"}, {280, "1"},
        {102, "OTHER"}, {1, "DOORS"}, {2, "not from this section"},
        {102, "EXTNAMES"}, {1, "walls$0"}, {2, "Walls of the ground floor"},
        {1, "DETAIL$0"}, {2, "Detail A, scale 1:5"}, {1, "NOSUCH"}, {2, "Nothing of that name"},
    };
    DrawingPtr drawing =
        loadText(dxfDrawing("AC1014", {{"TABLES", tables}, {"BLOCKS", blocks}, {"OBJECTS", objects}}), 1);
    ASSERT_TRUE(drawing) << dbGetError();
    std::vector<std::string> layers;
    for (const auto& node : drawing->layers) layers.push_back(node.record.name);
    // The rename keeps the layer's place in the table.
    EXPECT_EQ(layers, (std::vector<std::string>{"0", "Walls of the ground floor", "DOORS"}));
    for (const auto& node : drawing->layers) {
        EXPECT_FALSE(node.record.handle.isNull()) << node.record.name << ": a record without a handle gets one";
    }
    Handle detail;
    // The block's name index follows the rename: the new name is found and the old one is not.
    ASSERT_EQ(dbBlockFindByName(drawing.get(), "Detail A, scale 1:5", detail), 1) << "the name index follows";
    EXPECT_EQ(dbBlockFindByName(drawing.get(), "DETAIL$0", detail), 0);
    for (const BlockNode& block : drawing->blocks) {
        if (block.record.name != "Detail A, scale 1:5") continue;
        ASSERT_TRUE(block.entityList);
        // The block's first entity, its BLOCK begin record, carries the new name as well.
        const auto& begin = block.entityList->begin()->record;
        EXPECT_EQ(begin.bodyAs<BlockBeginBody>().name, "Detail A, scale 1:5");
    }
}

} // namespace
} // namespace tracemill::test
