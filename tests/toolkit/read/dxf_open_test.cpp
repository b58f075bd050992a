// The DXF open: the HEADER section into the header block, the version, the section index.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "tests/support/record_handles.h"
#include "tests/support/test_paths.h"
#include "tests/support/toolkit_fixture.h"
#include "tests/toolkit/read/dxf_test_support.h"
#include "toolkit/core/code_pages.h"
#include "toolkit/core/drawing_audit.h"
#include "toolkit/core/entity_kind_name.h"
#include "toolkit/core/symbol_tables.h"
#include "toolkit/core/system_context.h"
#include "toolkit/read/drawing_dump.h"
#include "toolkit/read/drawing_loader.h"
#include "toolkit/read/dxf_driver.h"
#include "toolkit/read/dxf_reader.h"
#include "toolkit/write/save_driver.h"

namespace tracemill::test {
namespace {

using DxfOpenTest = ToolkitTest;

DrawingPtr loadHeader(const DxfGroups& variables) {
    DxfGroups groups{{0, "SECTION"}, {2, "HEADER"}};
    groups.insert(groups.end(), variables.begin(), variables.end());
    groups.insert(groups.end(), {{0, "ENDSEC"}, {0, "EOF"}});
    return loadText(dxfText(groups));
}

TEST_F(DxfOpenTest, TheVersionComesFromTheHeader) {
    struct Case {
        std::string acadver;
        int index;
        std::string stored;
    } cases[] = {
        {"AC1015", 7, "AC1015"},
        {"AC1009", 4, "AC1009"},
        {"AC2.10", 0, "AC1002"},  // AC2.1 is the name of AC1002
        {"AC9999", 4, "AC1009"},  // unknown versions are read as AC1009
    };
    for (const Case& c : cases) {
        DrawingPtr drawing = loadHeader({{9, "$ACADVER"}, {1, c.acadver}});
        ASSERT_TRUE(drawing) << c.acadver << ": " << dbGetError();
        EXPECT_EQ(drawing->versionIndex, c.index) << c.acadver;
        EXPECT_EQ(drawing->header->acadver, c.stored) << c.acadver;
    }
}

TEST_F(DxfOpenTest, VariablesOfEveryStorageType) {
    DrawingPtr drawing = loadHeader({
        {9, "$ACADVER"}, {1, "AC1015"},
        {9, "$ATTMODE"}, {70, "2"},                          // i16
        {9, "$DIMTOL"}, {70, "1"},                           // u8
        {9, "$LTSCALE"}, {40, "2.5"},                        // double
        {9, "$LIMMAX"}, {10, "420.0"}, {20, "297.0"},        // 2D point
        {9, "$EXTMIN"}, {10, "1.0"}, {20, "2.0"}, {30, "3.0"},  // 3D point
        {9, "$MENU"}, {1, "menu.mnu"},                       // text
        {9, "$TDCREATE"}, {40, "2451544.5"},                 // date
        {9, "$USERI3"}, {70, "7"},                           // USERI element
        {9, "$USERR2"}, {40, "0.25"},                        // USERR element
        {9, "$HANDSEED"}, {5, "1F4"},                        // handle
        {9, "$DWGCODEPAGE"}, {3, "ANSI_1252"},               // code page
        {9, "$ANGBASE"}, {50, "90.0"},                       // degrees in the file
    });
    ASSERT_TRUE(drawing) << dbGetError();
    const HeaderBlock& h = *drawing->header;
    EXPECT_EQ(h.attmode, 2);
    EXPECT_EQ(h.dimtol, 1);
    EXPECT_EQ(h.ltscale, 2.5);
    EXPECT_EQ(h.limmax, (Point2{420.0, 297.0}));
    EXPECT_EQ(h.extmin, (Point3{1.0, 2.0, 3.0}));
    EXPECT_EQ(h.menu, "menu.mnu");
    EXPECT_EQ(h.tdcreate, (HeaderDate{2451544, 43200000}));
    EXPECT_EQ(h.useri[2], 7);
    EXPECT_EQ(h.userr[1], 0.25);
    int ansi1252 = 0;
    ASSERT_EQ(dbCodePageFromName("ansi_1252", ansi1252), 1);
    EXPECT_EQ(h.dwgcodepage, ansi1252);
    EXPECT_DOUBLE_EQ(h.angbase, std::numbers::pi / 2);
    EXPECT_GE(drawing->handleSeed, Handle(0x1F4));
}

TEST_F(DxfOpenTest, APointWithoutItsZKeepsItAndTheNextGroupIsAName) {
    DrawingPtr drawing = loadHeader({{9, "$ACADVER"}, {1, "AC1015"},
                                     {9, "$INSBASE"}, {10, "5.0"}, {20, "6.0"},
                                     {9, "$LTSCALE"}, {40, "3.0"}});
    ASSERT_TRUE(drawing) << dbGetError();
    EXPECT_EQ(drawing->header->insbase, (Point3{5.0, 6.0, 0.0}));
    EXPECT_EQ(drawing->header->ltscale, 3.0);
}

// Older files give the extents as 2D points: they lie in the plane z = 0 (the template's z of
// +1e20 and -1e20 would make them empty). Given in 3D, their z is the file's.
TEST_F(DxfOpenTest, ExtentsGivenIn2dLieInThePlaneZ0) {
    struct Case {
        const char* name;
        DxfGroups variables;
        Point3 extmin;
        Point3 extmax;
        Point3 pextmin;
        Point3 pextmax;
    } cases[] = {
        {"2D",
         {{9, "$EXTMIN"}, {10, "1.0"}, {20, "2.0"}, {9, "$EXTMAX"}, {10, "8.0"}, {20, "9.0"},
          {9, "$PEXTMIN"}, {10, "-1.0"}, {20, "-2.0"}, {9, "$PEXTMAX"}, {10, "3.0"}, {20, "4.0"}},
         {1.0, 2.0, 0.0}, {8.0, 9.0, 0.0}, {-1.0, -2.0, 0.0}, {3.0, 4.0, 0.0}},
        {"3D",
         {{9, "$EXTMIN"}, {10, "1.0"}, {20, "2.0"}, {30, "-5.0"}, {9, "$EXTMAX"}, {10, "8.0"}, {20, "9.0"}, {30, "5.0"},
          {9, "$PEXTMIN"}, {10, "-1.0"}, {20, "-2.0"}, {30, "-3.0"}, {9, "$PEXTMAX"}, {10, "3.0"}, {20, "4.0"}, {30, "3.0"}},
         {1.0, 2.0, -5.0}, {8.0, 9.0, 5.0}, {-1.0, -2.0, -3.0}, {3.0, 4.0, 3.0}},
        {"x only", {{9, "$EXTMIN"}, {10, "1.0"}, {9, "$EXTMAX"}, {10, "8.0"}},
         {1.0, 1e20, 0.0}, {8.0, -1e20, 0.0}, {1e20, 1e20, 1e20}, {-1e20, -1e20, -1e20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* version : {"AC1009", "AC1015"}) {
            DxfGroups variables{{9, "$ACADVER"}, {1, version}};
            variables.insert(variables.end(), c.variables.begin(), c.variables.end());
            DrawingPtr drawing = loadHeader(variables);
            ASSERT_TRUE(drawing) << dbGetError();
            EXPECT_EQ(drawing->header->extmin, c.extmin) << version;
            EXPECT_EQ(drawing->header->extmax, c.extmax) << version;
            EXPECT_EQ(drawing->header->pextmin, c.pextmin) << version;
            EXPECT_EQ(drawing->header->pextmax, c.pextmax) << version;
        }
    }
}

TEST_F(DxfOpenTest, UnknownVariablesAndTheirValuesArePassedOver) {
    DrawingPtr drawing = loadHeader({{9, "$ACADVER"}, {1, "AC1015"},
                                     {9, "$NOSUCHVARIABLE"}, {1, "$LTSCALE"},
                                     {9, "$ANOTHER"}, {10, "1.0"}, {20, "2.0"},
                                     {9, "$LTSCALE"}, {40, "4.0"}});
    ASSERT_TRUE(drawing) << dbGetError();
    EXPECT_EQ(drawing->header->ltscale, 4.0);
}

TEST_F(DxfOpenTest, CurrentNamesBecomeHandles) {
    const std::string text = dxfText({
        {0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"},
        {9, "$CLAYER"}, {8, "WALLS"}, {9, "$CELTYPE"}, {6, "ByLayer"},
        {9, "$DIMSTYLE"}, {2, "*UNNAMED"}, {9, "$TEXTSTYLE"}, {7, "STANDARD"},
        {0, "ENDSEC"}, {0, "EOF"},
    });
    DrawingPtr drawing = loadText(text);
    ASSERT_TRUE(drawing) << dbGetError();
    const CurrentEntryHandles& current = drawing->header->current;
    Handle walls;
    ASSERT_EQ(dbLayerFindByName(drawing.get(), "WALLS", walls), 1) << "a current layer the file lacks is made";
    EXPECT_EQ(current.clayer, walls);
    EXPECT_EQ(current.celtype, drawing->handles.byLayerLinetype);
    EXPECT_TRUE(current.dimstyle.isNull());
    Handle standard;
    ASSERT_EQ(dbFindStyleHandle(drawing.get(), "Standard", standard), 1);
    EXPECT_EQ(current.textstyle, standard);
    EXPECT_EQ(current.dimtxsty, standard);
}

TEST_F(DxfOpenTest, DimUnitOfR14FilesTakesTheNewerMeaning) {
    DrawingPtr drawing = loadHeader({{9, "$ACADVER"}, {1, "AC1014"}, {9, "$DIMUNIT"}, {70, "6"}});
    ASSERT_TRUE(drawing) << dbGetError();
    EXPECT_EQ(drawing->header->dimlunit, 4);
    EXPECT_EQ(drawing->header->dimfrac, 2);
}

TEST_F(DxfOpenTest, OnlyTheFirstTablesSectionIsRead) {
    DxfGroups layerA{{0, "TABLE"}, {2, "LAYER"}, {70, "1"}, {0, "LAYER"}, {2, "A"}, {70, "0"}, {62, "1"}, {6, "CONTINUOUS"}, {0, "ENDTAB"}};
    DxfGroups layerB{{0, "TABLE"}, {2, "LAYER"}, {70, "1"}, {0, "LAYER"}, {2, "B"}, {70, "0"}, {62, "1"}, {6, "CONTINUOUS"}, {0, "ENDTAB"}};
    DrawingPtr drawing = loadText(dxfDrawing("AC1009", {{"TABLES", layerA}, {"TABLES", layerB}}));
    ASSERT_TRUE(drawing) << dbGetError();
    EXPECT_EQ(names(drawing->layers), (std::vector<std::string>{"0", "A"}));
}

TEST_F(DxfOpenTest, AFileEndingInsideTheHeaderFails) {
    EXPECT_FALSE(loadText(dxfText({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"}})));
    EXPECT_EQ(dbGetError(), 31);
}

std::vector<int> gScanProgress;

TEST_F(DxfOpenTest, TheWalkReportsItsProgressInStepsOfFive) {
    gScanProgress.clear();
    gSystemContext->dxfScanProgress = [](int percent) { gScanProgress.push_back(percent); };
    // In a block: the walk skims the BLOCKS section (ENTITIES it leaves to the entity pass).
    DxfGroups many{{0, "BLOCK"}, {8, "0"}, {2, "B"}, {70, "0"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"}};
    for (int i = 0; i < 2000; ++i) many.insert(many.end(), {{0, "POINT"}, {8, "0"}, {10, "1.0"}, {20, "2.0"}});
    many.insert(many.end(), {{0, "ENDBLK"}, {8, "0"}});
    ASSERT_TRUE(loadText(dxfDrawing("AC1009", {{"BLOCKS", many}})));
    ASSERT_GE(gScanProgress.size(), 3u);
    EXPECT_EQ(gScanProgress.back(), 100);
    for (size_t i = 0; i + 1 < gScanProgress.size(); ++i) {
        EXPECT_EQ(gScanProgress[i] % 5, 0);
        EXPECT_LE(gScanProgress[i], gScanProgress[i + 1]);
    }
}

// --- The walk paused at ENTITIES, finished after the space entity pass ---------------------------

std::vector<int> gReasons;

struct LoadOutcome {
    bool loaded = false;
    int error = 0;
    std::vector<int> reasons;  // of the error callback
    std::string dump;
};

LoadOutcome loadBytes(const std::string& bytes, bool wholeWalk) {
    gReasons.clear();
    gSystemContext->errorCallback = [](int reason) { gReasons.push_back(reason); };
    TempFile file(bytes);
    DrawingPtr drawing = wholeWalk ? DrawingPtr(rdOpenDrawingWalkingWholeFile(file.path().c_str(), 1, 0))
                                   : loadFile(file.path());
    LoadOutcome outcome{drawing != nullptr, drawing ? 0 : dbGetError(), gReasons, {}};
    if (drawing) outcome.dump = dbDumpDrawingText(*drawing);
    return outcome;
}

// The text with `insert` put after the first `marker` (which must be there).
std::string insertAfter(std::string text, const std::string& marker, const std::string& insert) {
    const size_t at = text.find(marker);
    EXPECT_NE(at, std::string::npos) << marker;
    return at == std::string::npos ? text : text.insert(at + marker.size(), insert);
}
std::string erase(std::string text, const std::string& what, size_t from = 0) {
    const size_t at = text.find(what, from);
    EXPECT_NE(at, std::string::npos) << what;
    return at == std::string::npos ? text : text.erase(at, what.size());
}
std::string cutAt(const std::string& text, const std::string& marker) {
    const size_t at = text.find(marker);
    EXPECT_NE(at, std::string::npos) << marker;
    return text.substr(0, at);
}

DxfGroups entityGroups(int first, int count) {
    DxfGroups groups;
    for (int i = first; i < first + count; ++i) {
        const std::string layer = "L" + std::to_string(i);
        char handle[8];
        std::snprintf(handle, sizeof handle, "%X", 0x5000 + i);
        if (i % 2 == 0)
            groups.insert(groups.end(), {{0, "LINE"}, {5, handle}, {8, layer}, {10, "1.5"}, {20, "2.5"}, {30, "0.0"},
                                         {11, "4.0"}, {21, "6.0"}, {31, "0.0"}});
        else
            groups.insert(groups.end(), {{0, "CIRCLE"}, {5, handle}, {8, layer}, {10, "3.0"}, {20, "1.0"}, {30, "0.0"},
                                         {40, "2.0"}, {1001, "APP"}, {1000, "kept"}});
    }
    return groups;
}

const DxfGroups kTables{{0, "TABLE"}, {2, "APPID"}, {70, "1"}, {0, "APPID"}, {2, "APP"}, {70, "0"}, {0, "ENDTAB"}};
const DxfGroups kBlocks{{0, "BLOCK"}, {8, "0"}, {2, "B"}, {70, "0"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"},
                        {0, "LINE"}, {8, "0"}, {10, "0.0"}, {20, "0.0"}, {11, "1.0"}, {21, "1.0"},
                        {0, "ENDBLK"}, {8, "0"}};
const DxfGroups kObjects{{0, "DICTIONARY"}, {5, "6000"}, {330, "0"}, {100, "AcDbDictionary"}, {3, "ACAD_GROUP"},
                         {350, "6001"}, {0, "DICTIONARY"}, {5, "6001"}, {330, "6000"}, {100, "AcDbDictionary"}};

// Lines and circles on layers L1 to L9, and an INSERT of the block B.
DxfGroups r2000Entities() {
    return concat({entityGroups(1, 9), {{0, "INSERT"}, {5, "5FFF"}, {8, "0"}, {2, "B"}, {10, "2.0"}, {20, "3.0"}, {30, "0.0"}}});
}

std::string r2000Drawing() {
    return dxfDrawing("AC1015", {{"TABLES", kTables}, {"BLOCKS", kBlocks}, {"ENTITIES", r2000Entities()}, {"OBJECTS", kObjects}});
}

// Two VIEWPORT entities (the viewport table of R12 files is read from them) among lines.
std::string r12DrawingWithViewports() {
    DxfGroups entities = entityGroups(1, 3);
    for (const char* id : {"2", "3"})
        entities.insert(entities.end(), {{0, "VIEWPORT"}, {8, "0"}, {67, "1"}, {10, "5.0"}, {20, "4.0"}, {40, "8.0"},
                                         {41, "6.0"}, {68, "1"}, {69, id}});
    return dxfDrawing("AC1009", {{"BLOCKS", kBlocks}, {"ENTITIES", entities}});
}

constexpr int kLoads = 0;  // as an expected error number: the file loads

// The file loads or fails exactly as when the open walks the whole file before the passes: the
// same error number, error callbacks and drawing.
LoadOutcome expectTheOutcomeOfTheWholeWalk(const std::string& bytes) {
    const LoadOutcome whole = loadBytes(bytes, true);
    const LoadOutcome paused = loadBytes(bytes, false);
    EXPECT_EQ(paused.loaded, whole.loaded);
    EXPECT_EQ(paused.error, whole.error);
    EXPECT_EQ(paused.reasons, whole.reasons);
    EXPECT_EQ(paused.dump, whole.dump);
    return paused;
}
// ... and it loads, or fails with the expected error.
void expectTheOutcomeOfTheWholeWalk(const std::string& bytes, int expected) {
    const LoadOutcome paused = expectTheOutcomeOfTheWholeWalk(bytes);
    EXPECT_EQ(paused.loaded, expected == kLoads);
    EXPECT_EQ(paused.error, expected);
}

// Every DXF file of a folder, ASCII and binary.
void expectTheOutcomesOfTheWholeWalkInFolder(const std::filesystem::path& folder) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".dxf" && entry.path().extension() != ".dxfb") continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        expectTheOutcomeOfTheWholeWalk(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        ++files;
    }
    EXPECT_GT(files, 0);
}

TEST_F(DxfOpenTest, EveryFixtureLoadsOrFailsAsWhenTheOpenWalksTheWholeFileFirst) {
    expectTheOutcomesOfTheWholeWalkInFolder(testDataDir() / "dxf");
}

TEST_F(DxfOpenTest, EverySampleLoadsAsWhenTheOpenWalksTheWholeFileFirst) {
    TM_REQUIRE_SAMPLES(samples);
    expectTheOutcomesOfTheWholeWalkInFolder(samples / "dxf");
}

TEST_F(DxfOpenTest, DamagedFilesFailOrLoadAsWhenTheOpenWalksTheWholeFileFirst) {
    const std::string intact = r2000Drawing();
    const std::string lateSection = "  0\nSECTION\n  2\n";
    struct Case {
        const char* name;
        std::string bytes;
        int expected;  // the error number, or kLoads
    } cases[] = {
        {"intact", intact, kLoads},
        {"R12 with VIEWPORT entities", r12DrawingWithViewports(), kLoads},
        {"a lettered code line at the first entity", insertAfter(intact, "\nL1\n", "A8\nX\n"), 299},
        {"a lettered code line in the middle", insertAfter(intact, "\nL5\n", "A8\nX\n"), 299},
        {"a lettered code line at the last entity", insertAfter(intact, "\nL9\n", "A8\nX\n"), 299},
        {"a line too long in an entity's extended data", insertAfter(intact, "\nL3\n", "1000\n" + std::string(3000, 'x') + "\n"), 298},
        {"the file ends inside ENTITIES", cutAt(intact, "\nL6\n"), 32},
        {"ENTITIES without its ENDSEC", erase(intact, "  0\nENDSEC\n", intact.find("\nL9\n")), kLoads},
        {"no EOF", erase(intact, "  0\nEOF\n"), 30},
        {"no EOF, ENTITIES the last section", erase(dxfDrawing("AC1015", {{"ENTITIES", r2000Entities()}}), "  0\nEOF\n"), 30},
        {"a lettered code line in OBJECTS", insertAfter(intact, "ACAD_GROUP\n", "B3\nX\n"), 299},
        {"the file ends inside OBJECTS", cutAt(intact, "ACAD_GROUP"), 35},
        {"a second ENTITIES section after OBJECTS",
         insertAfter(intact, "AcDbDictionary\n  0\nENDSEC\n", dxfText(concat({{{0, "SECTION"}, {2, "ENTITIES"}}, entityGroups(20, 2), {{0, "ENDSEC"}}}))),
         kLoads},
        {"BLOCKS after ENTITIES",
         dxfDrawing("AC1015", {{"TABLES", kTables}, {"ENTITIES", r2000Entities()}, {"BLOCKS", kBlocks}, {"OBJECTS", kObjects}}),
         kLoads},
        {"a HEADER after ENTITIES",
         insertAfter(intact, "AcDbDictionary\n  0\nENDSEC\n", lateSection + "HEADER\n  9\n$LTSCALE\n 40\n3.5\n  0\nENDSEC\n"), kLoads},
        // A late HEADER without its ENDSEC ends at the EOF group (told), but not at the file's end.
        {"a late HEADER running into the EOF group",
         insertAfter(intact, "AcDbDictionary\n  0\nENDSEC\n", lateSection + "HEADER\n  9\nZ\n"), kLoads},
        {"a late HEADER cut by the end of the file",
         erase(insertAfter(intact, "AcDbDictionary\n  0\nENDSEC\n", lateSection + "HEADER\n  9\nZ\n"), "  0\nEOF\n"), 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectTheOutcomeOfTheWholeWalk(c.bytes, c.expected);
    }
}

TEST_F(DxfOpenTest, ABadLineInEntitiesIsReportedOnceAndFailsTheLoad) {
    // Without the whole walk first, the entity pass is the first to read the section: a group
    // it cannot read must not end the section as if it were its end.
    const LoadOutcome outcome = loadBytes(insertAfter(r2000Drawing(), "\nL9\n", "A8\nX\n"), false);
    EXPECT_FALSE(outcome.loaded);
    // The reader's own error for the line, more precise than the section's (32).
    EXPECT_EQ(outcome.error, 299);
    EXPECT_EQ(outcome.reasons, std::vector<int>{kErrorReasonBadDxfLine});
}

TEST_F(DxfOpenTest, BinaryFilesCutShortFailOrLoadAsWhenTheOpenWalksTheWholeFileFirst) {
    DrawingPtr drawing = loadText(r2000Drawing());
    ASSERT_TRUE(drawing) << dbGetError();
    TempFile target("", ".dxf");
    ASSERT_EQ(wrSaveDrawing(drawing.get(), target.path().c_str(), 2, kVersionAC1015, 1, 6, 0, 1), 1) << dbGetError();
    std::ifstream in(target.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t entities = bytes.find(std::string("ENTITIES\0", 9));
    const size_t objects = bytes.find(std::string("OBJECTS\0", 8));
    const size_t eof = bytes.rfind(std::string("EOF\0", 4));
    ASSERT_TRUE(entities != std::string::npos && objects != std::string::npos && eof != std::string::npos);
    struct Case {
        const char* name;
        size_t length;
        int expected;
    } cases[] = {
        {"whole", bytes.size(), kLoads},
        {"cut early in ENTITIES", entities + 20, 32},
        {"cut in the middle of ENTITIES", (entities + objects) / 2, 32},
        {"cut just before ENTITIES' ENDSEC", objects - 24, 32},
        {"cut in OBJECTS", (objects + eof) / 2, 35},
        {"cut before EOF", eof - 2, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectTheOutcomeOfTheWholeWalk(bytes.substr(0, c.length), c.expected);
    }
}


// --- A damaged section structure -----------------------------------------------------------------

// A drawing of every section the walk reads: a header, a layer table of four layers and an
// application table, the block B, nine lines and circles on the layers and an INSERT of B, and
// (from 2000 on) two dictionaries.
DxfGroups structureDrawing(const std::string& version) {
    const char* layerNames[] = {"WALLS", "DOORS", "TEXT", "DIMS"};
    DxfGroups tables{{0, "TABLE"}, {2, "LAYER"}, {70, "4"}};
    int handle = 0x20;
    auto nextHandle = [&] {
        char text[8];
        std::snprintf(text, sizeof text, "%X", handle++);
        return std::string(text);
    };
    for (const char* name : layerNames)
        tables.insert(tables.end(), {{0, "LAYER"}, {5, nextHandle()}, {2, name}, {70, "0"}, {62, "3"}});
    tables.push_back({0, "ENDTAB"});
    tables.insert(tables.end(), kTables.begin(), kTables.end());
    DxfGroups entities;
    for (int i = 0; i < 9; ++i) {
        const std::string layer = layerNames[i % 4];
        const std::string x = std::to_string(i) + ".0";
        if (i % 2 == 0)
            entities.insert(entities.end(), {{0, "LINE"}, {5, nextHandle()}, {8, layer}, {10, x}, {20, "0.0"}, {30, "0.0"},
                                             {11, x}, {21, "5.0"}, {31, "0.0"}});
        else
            entities.insert(entities.end(), {{0, "CIRCLE"}, {5, nextHandle()}, {8, layer}, {10, x}, {20, "2.0"},
                                             {30, "0.0"}, {40, "1.5"}});
    }
    entities.insert(entities.end(), {{0, "INSERT"}, {5, nextHandle()}, {8, "WALLS"}, {2, "B"}, {10, "2.0"}, {20, "3.0"}, {30, "0.0"}});
    const DxfGroups blocks{{0, "BLOCK"}, {5, nextHandle()}, {8, "0"}, {2, "B"}, {70, "0"}, {10, "0.0"}, {20, "0.0"},
                           {30, "0.0"}, {0, "LINE"}, {5, nextHandle()}, {8, "0"}, {10, "0.0"}, {20, "0.0"}, {11, "1.0"},
                           {21, "1.0"}, {0, "ENDBLK"}, {5, nextHandle()}, {8, "0"}};
    if (version == "AC1009") return dxfDrawingGroups(version, {{"TABLES", tables}, {"BLOCKS", blocks}, {"ENTITIES", entities}});
    return dxfDrawingGroups(version, {{"TABLES", tables}, {"BLOCKS", blocks}, {"ENTITIES", entities}, {"OBJECTS", kObjects}});
}

// The index of the (2, name) group after the (0, "SECTION") group of a section.
size_t sectionNameAt(const DxfGroups& groups, const std::string& name) {
    for (size_t i = 1; i < groups.size(); ++i) {
        if (groups[i] == DxfGroups::value_type{2, name} && groups[i - 1] == DxfGroups::value_type{0, "SECTION"}) return i;
    }
    ADD_FAILURE() << "no section " << name;
    return 0;
}
// The index of the (0, "ENDSEC") group of a section.
size_t sectionEndAt(const DxfGroups& groups, const std::string& name) {
    for (size_t i = sectionNameAt(groups, name); i < groups.size(); ++i) {
        if (groups[i] == DxfGroups::value_type{0, "ENDSEC"}) return i;
    }
    ADD_FAILURE() << "no ENDSEC of " << name;
    return 0;
}

// One form of the structure drawing: its version and whether it is written in binary.
struct StructureForm {
    const char* name;
    std::string version;
    bool binary;
    std::string bytes(const DxfGroups& groups) const {
        return binary ? std::string("AutoCAD Binary DXF\r\n\x1a", 21) + '\0' + dxfBinaryGroups(groups) : dxfText(groups);
    }
    // Where the load's warnings place the group of that index: the line of its value, or the
    // byte where it starts.
    std::string place(const DxfGroups& groups, size_t index) const {
        if (!binary) return "line " + std::to_string(2 * index + 2);
        return "byte " + std::to_string(22 + dxfBinaryGroups(DxfGroups(groups.begin(), groups.begin() + long(index))).size());
    }
};
const StructureForm kStructureForms[] = {
    {"R12 ASCII", "AC1009", false},
    {"2000 ASCII", "AC1015", false},
    {"2000 binary", "AC1015", true},
};

// A damage of the structure: the damaged groups and the index of the group the warning names.
struct Damage {
    DxfGroups groups;
    size_t told;
};

// A section whose SECTION or ENDSEC group is damaged or missing is read whole: the drawing is
// the intact file's, in the ASCII and binary forms alike and whether or not the open walks the
// whole file first, and the load tells the repair with the group's place.
TEST_F(DxfOpenTest, ASectionWhoseSectionOrEndsecGroupIsDamagedIsReadWholeAndTold) {
    struct Case {
        const char* name;
        std::function<Damage(DxfGroups)> damage;
        std::string told;  // "@": the place of the group
    } cases[] = {
        {"the SECTION group of ENTITIES damaged",
         [](DxfGroups g) {
             const size_t at = sectionNameAt(g, "ENTITIES") - 1;
             g[at].second = "SECTI_N";
             return Damage{g, at};
         },
         "1 section begins with a damaged SECTION group: read as SECTION (the ENTITIES section, @: \"SECTI_N\")"},
        {"the SECTION group of HEADER damaged",
         [](DxfGroups g) {
             g[0].second = "SECTON";
             return Damage{g, 0};
         },
         "1 section begins with a damaged SECTION group: read as SECTION (the HEADER section, @: \"SECTON\")"},
        {"the SECTION group of a long HEADER damaged",  // no SECTION in the first 2,000 bytes
         [](DxfGroups g) {
             for (int i = 0; i < 200; ++i) g.insert(g.begin() + 4, {{9, "$USERR1"}, {40, "0.0"}});
             g[0].second = "SECTON";
             return Damage{g, 0};
         },
         "1 section begins with a damaged SECTION group: read as SECTION (the HEADER section, @: \"SECTON\")"},
        {"the SECTION group of TABLES damaged",
         [](DxfGroups g) {
             const size_t at = sectionNameAt(g, "TABLES") - 1;
             g[at].second = "SECTIOM";
             return Damage{g, at};
         },
         "1 section begins with a damaged SECTION group: read as SECTION (the TABLES section, @: \"SECTIOM\")"},
        {"no SECTION group before ENTITIES",
         [](DxfGroups g) {
             const size_t at = sectionNameAt(g, "ENTITIES") - 1;
             g.erase(g.begin() + long(at));
             return Damage{g, at};
         },
         "1 section has no SECTION group: read from its name on (the ENTITIES section, @: \"ENTITIES\")"},
        {"the ENDSEC group of BLOCKS damaged",
         [](DxfGroups g) {
             const size_t at = sectionEndAt(g, "BLOCKS");
             g[at].second = "ENDSEX";
             return Damage{g, at};
         },
         "1 section ends with a damaged ENDSEC group: read as ENDSEC (the BLOCKS section, @: \"ENDSEX\")"},
        {"the ENDSEC group of ENTITIES damaged",
         [](DxfGroups g) {
             const size_t at = sectionEndAt(g, "ENTITIES");
             g[at].second = "ENDSED";
             return Damage{g, at};
         },
         "1 section ends with a damaged ENDSEC group: read as ENDSEC (the ENTITIES section, @: \"ENDSED\")"},
        {"no ENDSEC group after ENTITIES",
         [](DxfGroups g) {
             const size_t at = sectionEndAt(g, "ENTITIES");
             g.erase(g.begin() + long(at));
             return Damage{g, at};
         },
         ""},  // below: the group after the entities is a SECTION or the EOF group
        {"the ENDSEC group of HEADER damaged",
         [](DxfGroups g) {
             const size_t at = sectionEndAt(g, "HEADER");
             g[at].second = "ENDSEK";
             return Damage{g, at};
         },
         "1 section ends with a damaged ENDSEC group: read as ENDSEC (the HEADER section, @: \"ENDSEK\")"},
        {"the ENDSEC group of TABLES damaged",
         [](DxfGroups g) {
             const size_t at = sectionEndAt(g, "TABLES");
             g[at].second = "ENDSEX";
             return Damage{g, at};
         },
         "1 section ends with a damaged ENDSEC group: read as ENDSEC (the TABLES section, @: \"ENDSEX\")"},
        {"the ENDSEC group of the last section damaged",
         [](DxfGroups g) {
             const size_t at = g.size() - 2;
             g[at].second = "ENDSEX";
             return Damage{g, at};
         },
         ""},  // below: the last section is ENTITIES or OBJECTS
    };
    for (const StructureForm& form : kStructureForms) {
        SCOPED_TRACE(form.name);
        const DxfGroups intactGroups = structureDrawing(form.version);
        TempFile intactFile(form.bytes(intactGroups));
        DrawingPtr intact = loadFile(intactFile.path());
        ASSERT_TRUE(intact) << dbGetError();
        ASSERT_EQ(entities(intact->modelSpace).size(), 10u);
        ASSERT_EQ(names(intact->layers).size(), 5u);
        ASSERT_EQ(dbLoadRepairWarning(*intact), "");
        const std::string intactDump = dbDumpDrawingText(*intact);
        const std::string last = form.version == "AC1009" ? "ENTITIES" : "OBJECTS";
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const Damage damage = c.damage(intactGroups);
            std::string told = c.told;
            if (told.empty() && std::string(c.name).starts_with("no ENDSEC"))
                told = "1 section has no ENDSEC group: ended at the next SECTION or EOF group (the ENTITIES section, @: \"" +
                       damage.groups[damage.told].second + "\")";
            if (told.empty())
                told = "1 section ends with a damaged ENDSEC group: read as ENDSEC (the " + last + " section, @: \"ENDSEX\")";
            told.replace(told.find('@'), 1, form.place(damage.groups, damage.told));
            const std::string bytes = form.bytes(damage.groups);
            expectTheOutcomeOfTheWholeWalk(bytes, kLoads);
            TempFile file(bytes);
            DrawingPtr drawing = loadFile(file.path());
            ASSERT_TRUE(drawing) << dbGetError();
            EXPECT_EQ(dbDumpDrawingText(*drawing), intactDump);
            EXPECT_EQ(dbLoadRepairWarning(*drawing), told);
            EXPECT_EQ(countRepairs(*drawing, AuditFault::DamagedStructure), 1);
        }
    }
}

// An entity whose (0, name) group is damaged is passed over with its groups, and the load tells
// it: how many, and the first with its place and name. The entities around it are read.
TEST_F(DxfOpenTest, AnEntityOfADamagedNameIsPassedOverAndTold) {
    for (const StructureForm& form : kStructureForms) {
        SCOPED_TRACE(form.name);
        const DxfGroups intact = structureDrawing(form.version);
        const size_t entitiesAt = sectionNameAt(intact, "ENTITIES");
        const size_t circle = size_t(std::find(intact.begin() + long(entitiesAt), intact.end(),
                                               DxfGroups::value_type{0, "CIRCLE"}) - intact.begin());
        const size_t blockLine = size_t(std::find(intact.begin() + long(sectionNameAt(intact, "BLOCKS")), intact.end(),
                                                  DxfGroups::value_type{0, "LINE"}) - intact.begin());
        {
            SCOPED_TRACE("a circle of the entities");
            DxfGroups g = intact;
            g[circle].second = "CIRC\xd0LE";
            DrawingPtr drawing = loadText(form.bytes(g));
            ASSERT_TRUE(drawing) << dbGetError();
            EXPECT_EQ(entities(drawing->modelSpace).size(), 9u);
            EXPECT_EQ(dbLoadRepairWarning(*drawing), "1 entity of a name this program does not know was passed over (" +
                                                         form.place(g, circle) + ": \"CIRC\xd0LE\")");
        }
        {
            SCOPED_TRACE("a line of a block and a circle of the entities");
            DxfGroups g = intact;
            g[circle].second = "CIRC\xd0LE";
            g[blockLine].second = "\xccINE";
            DrawingPtr drawing = loadText(form.bytes(g));
            ASSERT_TRUE(drawing) << dbGetError();
            EXPECT_EQ(entities(drawing->modelSpace).size(), 9u);
            EXPECT_EQ(dbLoadRepairWarning(*drawing),
                      "2 entities of names this program does not know were passed over (the first: " +
                          form.place(g, blockLine) + ": \"\xccINE\")");
            EXPECT_EQ(countRepairs(*drawing, AuditFault::DamagedStructure), 1);
        }
    }
}

// The kinds of the entities of a block, in order.
std::vector<std::string> blockKinds(const Drawing& drawing, const std::string& name) {
    std::vector<std::string> kinds;
    for (const BlockNode& block : drawing.blocks) {
        if (block.record.name != name) continue;
        for (const EntityRecord* e : entities(block.entityList.get())) kinds.push_back(dbEntityRecordKindName(drawing.classes, *e));
    }
    return kinds;
}

// A block whose BLOCK or ENDBLK group is damaged is read whole and the load tells it; a block
// whose ENDBLK is missing ends at the next BLOCK. The structure drawing with a second block C
// (a circle) after B.
TEST_F(DxfOpenTest, ABlockWhoseBlockOrEndblkGroupIsDamagedIsReadWholeAndTold) {
    struct Case {
        const char* name;
        const char* block;  // the block whose group is damaged
        bool end;           // its ENDBLK group, else its BLOCK group
        const char* text;   // the damaged text; none: the ENDBLK record is missing
    } cases[] = {
        {"the BLOCK group of the first block damaged", "B", false, "BLOCX"},
        {"the BLOCK group of the last block damaged", "C", false, "B)OCK"},
        {"the ENDBLK group of the first block damaged", "B", true, "ENDB\xccK"},
        {"the ENDBLK group of the last block damaged", "C", true, "ENDBLX"},
        {"no ENDBLK after the first block", "B", true, nullptr},
    };
    for (const StructureForm& form : kStructureForms) {
        SCOPED_TRACE(form.name);
        DxfGroups intactGroups = structureDrawing(form.version);
        const DxfGroups c{{0, "BLOCK"}, {5, "A0"}, {8, "0"}, {2, "C"}, {70, "0"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"},
                          {0, "CIRCLE"}, {5, "A1"}, {8, "0"}, {10, "1.0"}, {20, "1.0"}, {40, "2.0"},
                          {0, "ENDBLK"}, {5, "A2"}, {8, "0"}};
        intactGroups.insert(intactGroups.begin() + long(sectionEndAt(intactGroups, "BLOCKS")), c.begin(), c.end());
        DrawingPtr intact = loadText(form.bytes(intactGroups));
        ASSERT_TRUE(intact) << dbGetError();
        ASSERT_EQ(dbLoadRepairWarning(*intact), "");
        const std::string intactDump = dbDumpDrawingText(*intact);
        for (const Case& k : cases) {
            SCOPED_TRACE(k.name);
            DxfGroups g = intactGroups;
            size_t at = sectionNameAt(g, "BLOCKS");
            while (g[at] != DxfGroups::value_type{2, k.block}) ++at;
            while (g[at].first != 0 || (g[at].second != "ENDBLK" && g[at].second != "BLOCK")) at = k.end ? at + 1 : at - 1;
            std::string told;
            if (!k.text) {
                g.erase(g.begin() + long(at), g.begin() + long(at + 3));
                told = "1 block has no ENDBLK group: ended at the next BLOCK group or the section's end (the BLOCKS section, " +
                       form.place(g, at) + ": \"BLOCK\")";
            } else {
                g[at].second = k.text;
                told = std::string(k.end ? "1 block ends with a damaged ENDBLK group: read as ENDBLK"
                                         : "1 block begins with a damaged BLOCK group: read as BLOCK") +
                       " (the BLOCKS section, " + form.place(g, at) + ": \"" + k.text + "\")";
            }
            const std::string bytes = form.bytes(g);
            expectTheOutcomeOfTheWholeWalk(bytes, kLoads);
            DrawingPtr drawing = loadText(bytes);
            ASSERT_TRUE(drawing) << dbGetError();
            EXPECT_EQ(dbLoadRepairWarning(*drawing), told);
            EXPECT_EQ(countRepairs(*drawing, AuditFault::DamagedStructure), 1);
            if (k.text) {
                EXPECT_EQ(dbDumpDrawingText(*drawing), intactDump);
                continue;
            }
            // B keeps its entities but the ENDBLK; C is whole.
            std::vector<std::string> b = blockKinds(*intact, "B");
            ASSERT_EQ(b.back(), "ENDBLK");
            b.pop_back();
            EXPECT_EQ(blockKinds(*drawing, "B"), b);
            EXPECT_EQ(blockKinds(*drawing, "C"), blockKinds(*intact, "C"));
        }
    }
}

// An INSERT that names a block the file does not have (its name damaged) refers to nothing and
// is left out, and the load tells it with the block's name.
TEST_F(DxfOpenTest, AnInsertOfABlockTheFileDoesNotHaveIsLeftOutAndTold) {
    for (const StructureForm& form : kStructureForms) {
        SCOPED_TRACE(form.name);
        DxfGroups g = structureDrawing(form.version);
        const auto name = std::find(g.begin() + long(sectionNameAt(g, "ENTITIES")), g.end(), DxfGroups::value_type{2, "B"});
        ASSERT_NE(name, g.end());
        name->second = "C";
        DrawingPtr drawing = loadText(form.bytes(g));
        ASSERT_TRUE(drawing) << dbGetError();
        EXPECT_EQ(entities(drawing->modelSpace).size(), 9u);
        EXPECT_EQ(dbLoadRepairWarning(*drawing), "1 INSERT names a block the drawing does not have: left out (\"C\")");
    }
}

// A binary group of a code no file holds (a damaged code) cannot be passed over by its value's
// length: the reader passes over it and what follows up to the next record, keeps the entity
// it lies in with the groups before it, reads the entities after it, and the load tells it by
// its byte and code.
TEST_F(DxfOpenTest, ABinaryGroupOfADamagedCodeIsPassedOverToTheNextRecordAndTold) {
    const StructureForm& form = kStructureForms[2];
    ASSERT_TRUE(form.binary);
    const DxfGroups g = structureDrawing(form.version);
    const size_t circle = size_t(std::find(g.begin() + long(sectionNameAt(g, "ENTITIES")), g.end(),
                                           DxfGroups::value_type{0, "CIRCLE"}) - g.begin());
    const size_t centre = circle + 3;
    ASSERT_EQ(g[centre].first, 10);
    std::string bytes = form.bytes(g);
    const std::string place = form.place(g, centre);  // "byte N"
    const size_t at = std::stoul(place.substr(5));
    ASSERT_EQ(uint8_t(bytes[at]), 10);
    ASSERT_EQ(uint8_t(bytes[at + 1]), 0);
    struct Case {
        const char* name;
        uint8_t low, high;
    } cases[] = {{"the high byte", 10, 0x95}, {"the low byte", 0xff, 0xff}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string damaged = bytes;
        damaged[at] = char(c.low);
        damaged[at + 1] = char(c.high);
        DrawingPtr drawing = loadText(damaged);
        ASSERT_TRUE(drawing) << dbGetError();
        EXPECT_EQ(entities(drawing->modelSpace).size(), 10u);
        EXPECT_EQ(dbLoadRepairWarning(*drawing),
                  "1 group of a code no DXF file holds was passed over with what follows it up to the next record (" +
                      place + ": code " + std::to_string(c.low | c.high << 8) + ")");
    }
}

// The (0, name) group of a record whose code was damaged into another: the two records must not
// become one without a word. A binary code in a gap of the codes files use is passed over with
// the record it began, as one above the last code is; a code files use (here 8, the layer)
// leaves the record's handle to the record before it, which then holds two, and the load tells
// it by the second handle's place.
TEST_F(DxfOpenTest, ARecordWhoseNameGroupLostItsCodeIsToldNotMergedInSilence) {
    for (const StructureForm& form : kStructureForms) {
        const DxfGroups intact = structureDrawing(form.version);
        const size_t circle = size_t(std::find(intact.begin() + long(sectionNameAt(intact, "ENTITIES")), intact.end(),
                                               DxfGroups::value_type{0, "CIRCLE"}) - intact.begin());
        const size_t line = size_t(std::find(intact.begin() + long(circle), intact.end(),
                                             DxfGroups::value_type{0, "LINE"}) - intact.begin());
        ASSERT_LT(line, intact.size());
        ASSERT_EQ(intact[line + 1].first, 5);
        struct Case {
            uint16_t code;
            bool binaryOnly;
            std::string told;
        } cases[] = {
            {8, false,
             "1 record holds a second handle: the groups of two records were read as one, as the (0, name) group "
             "between them was damaged (" + form.place(intact, line + 1) + ": \"" + intact[line + 1].second + "\")"},
            {85, true, ""}, {104, true, ""}, {155, true, ""}, {200, true, ""}, {250, true, ""}, {700, true, ""},
        };
        for (const Case& c : cases) {
            if (c.binaryOnly && !form.binary) continue;
            SCOPED_TRACE(std::string(form.name) + ", code " + std::to_string(c.code));
            DxfGroups g = intact;
            g[line].first = c.code;
            DrawingPtr drawing = loadText(form.bytes(g));
            ASSERT_TRUE(drawing) << dbGetError();
            EXPECT_EQ(entities(drawing->modelSpace).size(), 9u);
            const std::string told =
                !c.told.empty() ? c.told
                                : "1 group of a code no DXF file holds was passed over with what follows it up to the next "
                                  "record (" + form.place(g, line) + ": code " + std::to_string(c.code) + ")";
            EXPECT_EQ(dbLoadRepairWarning(*drawing), told);
        }
    }
}

// A section the walk cannot name is skipped and told, with what it held; the sections around
// it are read. A file of which no section can be read is refused.
TEST_F(DxfOpenTest, ASectionThatCannotBeNamedIsSkippedAndToldAndAFileOfNoneIsRefused) {
    for (const StructureForm& form : kStructureForms) {
        SCOPED_TRACE(form.name);
        const DxfGroups intact = structureDrawing(form.version);
        const size_t name = sectionNameAt(intact, "ENTITIES");
        const size_t end = sectionEndAt(intact, "ENTITIES");
        {
            SCOPED_TRACE("a damaged name");
            DxfGroups g = intact;
            g[name].second = "ENTITIEZ";
            expectTheOutcomeOfTheWholeWalk(form.bytes(g), kLoads);
            DrawingPtr drawing = loadText(form.bytes(g));
            ASSERT_TRUE(drawing) << dbGetError();
            EXPECT_EQ(entities(drawing->modelSpace).size(), 0u);
            EXPECT_EQ(names(drawing->layers).size(), 5u);
            const std::vector<std::string> blocks = names(drawing->blocks);
            EXPECT_NE(std::find(blocks.begin(), blocks.end(), "B"), blocks.end());
            EXPECT_EQ(dbLoadRepairWarning(*drawing), "1 section of a name this program does not know was skipped (" +
                                                         form.place(g, name) + ": \"ENTITIEZ\")");
        }
        {
            SCOPED_TRACE("a damaged SECTION group and name");
            DxfGroups g = intact;
            g[name - 1].second = "SECTI_N";
            g[name].second = "ENTITIEZ";
            expectTheOutcomeOfTheWholeWalk(form.bytes(g), kLoads);
            DrawingPtr drawing = loadText(form.bytes(g));
            ASSERT_TRUE(drawing) << dbGetError();
            EXPECT_EQ(entities(drawing->modelSpace).size(), 0u);
            EXPECT_EQ(dbLoadRepairWarning(*drawing), std::to_string(end - name + 2) +
                                                         " groups outside the sections were skipped (the first: " +
                                                         form.place(g, name - 1) + ", group 0: \"SECTI_N\")");
        }
        {
            SCOPED_TRACE("no section that can be read");
            // The ENTITIES section alone, its name damaged, and its SECTION group too.
            DxfGroups g(intact.begin() + long(name - 1), intact.begin() + long(end + 1));
            g.push_back({0, "EOF"});
            g[1].second = "ENTITIEZ";
            expectTheOutcomeOfTheWholeWalk(form.bytes(g), kErrorDxfNoSection);
            g[0].second = "SECTI_N";
            // Nothing in the head says DXF: not a DXF file (5).
            expectTheOutcomeOfTheWholeWalk(form.bytes(g), 5);
            // A comment first says so.
            if (!form.binary) expectTheOutcomeOfTheWholeWalk("999\nby hand\n" + form.bytes(g), kErrorDxfNoSection);
        }
    }
}

} // namespace
} // namespace tracemill::test
