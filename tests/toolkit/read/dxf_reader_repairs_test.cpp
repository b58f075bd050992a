// What the DXF reader repairs of a file's handles, and what it must read alike from the ASCII
// and the binary form: handles a file gives two records, handles of records the load makes,
// the escapes of free texts and the bytes of chunk groups. Fixtures: tests/data/dxf/
// make_reader_repairs.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/support/record_handles.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_paths.h"
#include "tests/support/toolkit_fixture.h"
#include "tests/toolkit/read/dxf_test_support.h"
#include "toolkit/core/drawing_audit.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/system_context.h"
#include "toolkit/read/drawing_dump.h"
#include "toolkit/write/dxf/dxf_group_writer.h"
#include "toolkit/write/save_driver.h"

namespace tracemill::test {
namespace {

using DxfReaderRepairs = ToolkitTest;

std::string fixturePath(const std::string& name) { return (testDataDir() / "dxf" / name).string(); }

int saveAs(Drawing& drawing, const std::filesystem::path& path, uint8_t format, int16_t version) {
    return wrSaveDrawing(&drawing, path.c_str(), format, version, kSaveRealSwitch, kSaveDecimalPlaces,
                         kSaveEntitySwitch, kSaveOldDxfFlag);
}

int countKind(const Drawing& drawing, uint16_t type) {
    int count = 0;
    for (const EntityRecord* entity : entities(drawing.modelSpace)) count += entity->header.type == type;
    return count;
}

// The dump without its first line, which names the source format.
std::string dumpOf(const Drawing& drawing) {
    const std::string dump = dbDumpDrawingText(drawing);
    return dump.substr(dump.find('\n') + 1);
}

// A value of a number group that holds no number reads as 0 and is told, never silenced: the
// count of such values (each once, though the load's passes read them again) and the first
// one's line and group code, in CR LF and LF files alike; a file without one tells nothing.
TEST_F(DxfReaderRepairs, ValuesThatAreNotNumbersAreToldWithTheirLineAndGroup) {
    for (const char* end : {"\n", "\r\n"}) {
        SCOPED_TRACE(end[0] == '\r' ? "CR LF" : "LF");
        std::string text;
        for (const char* line : {"  0", "SECTION", "  2", "ENTITIES", "  0", "CIRCLE", "  8", "0", " 10",
                                 "not-a-number", " 20", "24.7", " 30", "0.0", " 40", "5.0", "  0", "LINE", "  8",
                                 "0", " 62", "red", " 10", "1.0", " 20", "1.0", " 11", "2.0", " 21", "", "  0",
                                 "ENDSEC", "  0", "EOF"})
            text += std::string(line) + end;
        DrawingPtr drawing = loadText(text);
        ASSERT_TRUE(drawing) << "error " << dbGetError();
        const std::vector<const EntityRecord*> all = entities(drawing->modelSpace);
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[0]->bodyAs<CircleBody>().centre, (Point3{0.0, 24.7, 0.0}));
        EXPECT_EQ(countRepairs(*drawing, AuditFault::NotANumber), 1);
        EXPECT_EQ(dbLoadRepairWarning(*drawing), "3 values of number groups are not numbers: read as 0 (the first: "
                                                 "line 10, group 10: \"not-a-number\")");
    }
    DrawingPtr clean = loadFile(fixturePath("line_handle_17.dxf"));
    ASSERT_TRUE(clean);
    EXPECT_EQ(countRepairs(*clean, AuditFault::NotANumber), 0);
}

// A value of a number group with more than blanks after its number is read as that number, as
// before ("12px" is 12), and told as a repair with its line, group and text, so that a file
// written with decimal commas never loses its fractions unseen: a decimal comma, trailing
// letters, a second point, a flags value "1x"; a group code with a fraction is read as its
// whole number and told too. Blanks after a number, and numbers as they should be, tell
// nothing.
TEST_F(DxfReaderRepairs, NumbersWithTextAfterThemAreReadAsTheirNumberAndTold) {
    struct Case {
        const char* name;
        const char* value;
        double x;           // the CIRCLE's centre x as read
        std::string told;   // the warning, empty for none
    } cases[] = {
        {"decimal comma", "199,68", 199.0,
         "1 value of a number group has text after its number: read as the number at the start (line 10, group 10: "
         "\"199,68\")"},
        {"letters after it", "199.68abc", 199.68,
         "1 value of a number group has text after its number: read as the number at the start (line 10, group 10: "
         "\"199.68abc\")"},
        {"a second point", "199.6.8", 199.6,
         "1 value of a number group has text after its number: read as the number at the start (line 10, group 10: "
         "\"199.6.8\")"},
        {"a unit", "12px", 12.0,
         "1 value of a number group has text after its number: read as the number at the start (line 10, group 10: "
         "\"12px\")"},
        {"blanks after it", "199.68  ", 199.68, ""},
        {"as it should be", "199.68", 199.68, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        for (const char* line : {"  0", "SECTION", "  2", "ENTITIES", "  0", "CIRCLE", "  8", "0", " 10", c.value,
                                 " 20", "24.7", " 30", "0.0", " 40", "5.0", "  0", "ENDSEC", "  0", "EOF"})
            text += std::string(line) + "\n";
        DrawingPtr drawing = loadText(text);
        ASSERT_TRUE(drawing) << "error " << dbGetError();
        const std::vector<const EntityRecord*> all = entities(drawing->modelSpace);
        ASSERT_EQ(all.size(), 1u);
        EXPECT_DOUBLE_EQ(all[0]->bodyAs<CircleBody>().centre.x, c.x);
        EXPECT_EQ(dbLoadRepairWarning(*drawing), c.told);
    }
    // A flags value with a letter after it, and a group code with a fraction: read as their
    // whole numbers (a LINE of layer "0" to (2, 3)), each told.
    std::string text;
    for (const char* line : {"  0", "SECTION", "  2", "ENTITIES", "  0", "LINE", "  8", "0", " 62", "1x", " 10", "0",
                             " 20", "0", "11.5", "2", " 21", "3", "  0", "ENDSEC", "  0", "EOF"})
        text += std::string(line) + "\n";
    DrawingPtr drawing = loadText(text);
    ASSERT_TRUE(drawing) << "error " << dbGetError();
    const std::vector<const EntityRecord*> all = entities(drawing->modelSpace);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->header.colour, 1);
    EXPECT_EQ(all[0]->bodyAs<LineBody>().end, (Point3{2.0, 3.0, 0.0}));
    EXPECT_EQ(dbLoadRepairWarning(*drawing),
              "1 value of a number group has text after its number: read as the number at the start (line 10, group "
              "62: \"1x\"); 1 group code has text after its number: read as the number at the start (line 15, group "
              "11: \"11.5\")");
}

// A line past the reader's limit is refused as such (error 298) wherever the reader meets it,
// however long: in the walk over the sections, a HEADER, a table or the entities (a line of
// megabytes was told as a section that cannot be read).
TEST_F(DxfReaderRepairs, ALineTooLongIsRefusedAsSuchWhereverItIs) {
    const std::string head = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n";
    for (const size_t length : {size_t(2100), size_t(3) << 20}) {
        const std::string line(length, 'x');
        const std::pair<const char*, std::string> places[] = {
            {"header", head + "  9\n$MENU\n  1\n" + line + "\n  0\nENDSEC\n  0\nEOF\n"},
            {"table", head + "  0\nENDSEC\n  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n  0\nLAYER\n  2\n" +
                          line + "\n  0\nENDTAB\n  0\nENDSEC\n  0\nEOF\n"},
            {"entities", head + "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  1\n" + line +
                             "\n  0\nENDSEC\n  0\nEOF\n"},
        };
        for (const auto& [place, text] : places) {
            SCOPED_TRACE(std::string(place) + ", " + std::to_string(length));
            EXPECT_FALSE(loadText(text));
            EXPECT_EQ(dbGetError(), 298);
        }
    }
}

// The sample of the issue that found it: the first CIRCLE of an R14 sample with its centre's x
// not a number loads with x 0 (it was 199.68) and the warning names its line and group.
TEST_F(DxfReaderRepairs, TheSamplesCircleWithACentreThatIsNotANumber) {
    TM_REQUIRE_SAMPLES(samples);
    std::ifstream in(samples / "dxf" / "sample_r14.dxf", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const size_t at = text.find("199.6812627452187");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 17, "not-a-number");
    const size_t line = size_t(std::count(text.begin(), text.begin() + std::ptrdiff_t(at), '\n')) + 1;
    DrawingPtr drawing = loadText(text);
    ASSERT_TRUE(drawing) << "error " << dbGetError();
    EXPECT_EQ(dbLoadRepairWarning(*drawing), "1 value of a number group is not a number: read as 0 (line " +
                                                 std::to_string(line) + ", group 10: \"not-a-number\")");
    for (const EntityRecord* entity : entities(drawing->modelSpace)) {
        if (entity->header.type != kEntityCircle) continue;
        EXPECT_EQ(entity->bodyAs<CircleBody>().centre.x, 0.0);
        EXPECT_NEAR(entity->bodyAs<CircleBody>().centre.y, 24.69575912391304, 1e-12);
        break;
    }
}

// POLYLINEs that share their handle with their first VERTEX, with SEQENDs without one, and no
// handle seed: each VERTEX gets a handle no record of the file holds (neither before it nor
// after it), once told, and every save holds each handle once.
TEST_F(DxfReaderRepairs, HandlesAFileGivesTwoRecordsAreReplacedByHandlesNoRecordHolds) {
    TempFolder folder;
    for (int count : {40, 400}) {
        SCOPED_TRACE(count);
        DrawingPtr drawing = loadFile(fixturePath("shared_handles_" + std::to_string(count) + ".dxf"));
        ASSERT_TRUE(drawing) << "error " << dbGetError();
        EXPECT_EQ(countKind(*drawing, kEntityPolyline), count);
        EXPECT_EQ(countKind(*drawing, kEntityVertex), 2 * count);
        EXPECT_EQ(countRepairs(*drawing, AuditFault::DuplicateHandle), count);
        std::vector<uint64_t> clashes;
        recordHandles(*drawing, clashes);
        EXPECT_TRUE(clashes.empty()) << clashes.size() << " handles held twice, the first " << std::hex << clashes[0];
        // Every POLYLINE keeps the handle the file gives it: the later record is the one repaired.
        const std::vector<const EntityRecord*> all = entities(drawing->modelSpace);
        for (size_t i = 0; i < all.size(); i += 4)
            EXPECT_EQ(all[i]->header.handle, Handle(0x30 + 2 * (i / 4))) << i;
        const std::string warning = dbLoadRepairWarning(*drawing);
        EXPECT_EQ(warning.rfind(std::to_string(count) + " handles held by two records of the file: ", 0), 0u)
            << warning;

        const struct {
            uint8_t format;
            int16_t version;
            const char* name;
        } saves[] = {{1, kVersionAC1009, "r12.dxf"}, {1, kVersionAC1015, "2000.dxf"},
                     {2, kVersionAC1015, "2000.dxfb"}, {0, kVersionAC1015, "2000.dwg"},
                     {0, kVersionAC1009, "r12.dwg"}};
        for (const auto& save : saves) {
            const std::filesystem::path path = folder.path() / save.name;
            ASSERT_EQ(saveAs(*drawing, path, save.format, save.version), 1) << save.name << ": error " << dbGetError();
            DrawingPtr again = loadFile(path.string());
            ASSERT_TRUE(again) << save.name << ": error " << dbGetError();
            EXPECT_TRUE(again->loadRepairs.empty()) << save.name << ": " << again->loadRepairs[0].text;
            EXPECT_EQ(countKind(*again, kEntityPolyline), count) << save.name;
            std::vector<uint64_t> clashesAgain;
            recordHandles(*again, clashesAgain);
            EXPECT_TRUE(clashesAgain.empty()) << save.name;
        }
    }
}

// Two table records of one handle (two layers of a damaged file): the later one gets a handle
// no record holds, the load says so, and the drawing saves with each handle once (the load
// failed with 172).
TEST_F(DxfReaderRepairs, TableRecordsOfOneHandleAreRepaired) {
    DrawingPtr drawing = loadFile(fixturePath("duplicate_handle.dxf"));
    ASSERT_TRUE(drawing) << "error " << dbGetError();
    std::vector<std::string> names;
    for (const auto& layer : drawing->layers) {
        names.push_back(layer.record.name);
        EXPECT_EQ(layer.record.handle == Handle(0x10), layer.record.name == "A") << layer.record.name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"0", "A", "B"}));
    EXPECT_EQ(countRepairs(*drawing, AuditFault::DuplicateHandle), 1);
    EXPECT_EQ(dbLoadRepairWarning(*drawing).rfind("1 handle held by two records of the file: the later records "
                                                    "given new ones (the first: handle 10 of a table record",
                                                    0),
              0u)
        << dbLoadRepairWarning(*drawing);
    TempFolder folder;
    for (const auto& [format, version] : {std::pair{uint8_t(1), kVersionAC1009}, std::pair{uint8_t(1), kVersionAC1015},
                                          std::pair{uint8_t(0), kVersionAC1015}}) {
        SCOPED_TRACE(std::to_string(format) + " " + std::to_string(version));
        const std::filesystem::path path = folder.path() / (format == 0 ? "saved.dwg" : "saved.dxf");
        ASSERT_EQ(saveAs(*drawing, path, format, version), 1) << "error " << dbGetError();
        DrawingPtr again = loadFile(path.string());
        ASSERT_TRUE(again) << "error " << dbGetError();
        EXPECT_EQ(countRepairs(*again, AuditFault::DuplicateHandle), 0);
        std::vector<uint64_t> clashes;
        recordHandles(*again, clashes);
        EXPECT_TRUE(clashes.empty());
    }
}

// A DXF file whose group codes are padded on both sides (" 999 ", "   0 "), behind a header of
// comments longer than the head the loader looks at, is read as the same file with plain codes.
TEST_F(DxfReaderRepairs, CodesPaddedOnBothSidesReadAsPlainOnes) {
    DrawingPtr padded = loadFile(fixturePath("padded_codes.dxf"));
    ASSERT_TRUE(padded) << "error " << dbGetError();
    DrawingPtr plain = loadFile(fixturePath("line_handle_17.dxf"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(dbDumpDrawingText(*padded), dbDumpDrawingText(*plain));
    EXPECT_TRUE(padded->loadRepairs.empty()) << "a padded code is no repair";
}

// A file's own handles win over the records a load makes for itself (the tables, block records
// and dictionaries a file before R13 lacks), whether the load makes them before it reads the
// file's records or after: an R12 file of one LINE without a handle seed.
TEST_F(DxfReaderRepairs, RecordsTheLoadMakesTakeHandlesTheFileDoesNotUse) {
    DrawingPtr fromFixture = loadFile(fixturePath("line_handle_17.dxf"));
    ASSERT_TRUE(fromFixture) << "error " << dbGetError();
    for (const char* handle : {"17", "18", "1A", "D", "10", "14", "1", "5"}) {
        SCOPED_TRACE(handle);
        const std::string text = dxfText({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"},
                                          {9, "$HANDLING"}, {70, "1"}, {0, "ENDSEC"}, {0, "SECTION"},
                                          {2, "ENTITIES"}, {0, "LINE"}, {5, handle}, {8, "0"}, {10, "0"},
                                          {20, "0"}, {30, "0"}, {11, "1"}, {21, "1"}, {31, "0"}, {0, "ENDSEC"},
                                          {0, "EOF"}});
        DrawingPtr drawing = loadText(text);
        ASSERT_TRUE(drawing) << "error " << dbGetError();
        const std::vector<const EntityRecord*> lines = entities(drawing->modelSpace);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(dbHandleToHex(lines[0]->header.handle), handle);
        EXPECT_TRUE(drawing->loadRepairs.empty());
        std::vector<uint64_t> clashes;
        recordHandles(*drawing, clashes);
        EXPECT_TRUE(clashes.empty());
        EXPECT_GT(drawing->handleSeed, lines[0]->header.handle);
    }
}

// A drawing without a BLOCK_RECORD table: the block records the reader makes take handles of
// their own, and the BLOCK entities keep the file's; every DXF save holds each handle once.
TEST_F(DxfReaderRepairs, BlockRecordsMadeForAFileWithoutTheTableHoldNoHandleOfTheFile) {
    DrawingPtr drawing = loadFile(fixturePath("no_block_records.dxf"));
    ASSERT_TRUE(drawing) << "error " << dbGetError();
    std::vector<uint64_t> clashes;
    recordHandles(*drawing, clashes);
    EXPECT_TRUE(clashes.empty());
    for (const BlockNode& block : drawing->blocks) {
        EXPECT_NE(block.record.handle, block.record.blockEntity) << block.record.name;
        EXPECT_FALSE(block.record.blockEntity.isNull()) << block.record.name;
    }
    TempFolder folder;
    for (int16_t version : {kVersionAC1009, kVersionAC1012, kVersionAC1014, kVersionAC1015}) {
        for (uint8_t format : {uint8_t(1), uint8_t(2)}) {
            if (format == 2 && version < kVersionAC1012) continue;
            SCOPED_TRACE(std::to_string(version) + " " + std::to_string(format));
            const std::filesystem::path path = folder.path() / "saved.dxf";
            ASSERT_EQ(saveAs(*drawing, path, format, version), 1) << "error " << dbGetError();
            DrawingPtr again = loadFile(path.string());
            ASSERT_TRUE(again) << "error " << dbGetError();
            EXPECT_TRUE(again->loadRepairs.empty()) << again->loadRepairs[0].text;
            std::vector<uint64_t> clashesAgain;
            recordHandles(*again, clashesAgain);
            EXPECT_TRUE(clashesAgain.empty());
        }
    }
}

// A save never writes one handle for two records: a drawing that holds a handle twice (made
// here by hand) fails with its reason, and the file already at the path stays as it was.
TEST_F(DxfReaderRepairs, ASaveThatWouldWriteAHandleTwiceFailsAndSaysWhy) {
    DrawingPtr drawing = loadFile(fixturePath("no_block_records.dxf"));
    ASSERT_TRUE(drawing);
    // The LINE takes the INSERT's handle behind the handle index's back.
    EntityNode& line = *drawing->modelSpace->begin();
    line.record.header.handle = Handle(0x41);
    TempFolder folder;
    const std::filesystem::path path = folder.path() / "kept.dxf";
    std::ofstream(path) << "old";
    for (uint8_t format : {uint8_t(1), uint8_t(2)}) {
        EXPECT_EQ(saveAs(*drawing, path, format, kVersionAC1015), 0);
        EXPECT_EQ(dbGetError(), kErrorHandleWrittenTwice);
        std::ifstream in(path);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
    }
    line.record.header.handle = Handle(0x40);
}

// Free texts as the writers escape them ("^J" a line feed, "^M" a carriage return, "^I" a tab,
// "^ " a caret) read alike from the ASCII and the binary twin, and after our own ASCII and
// binary saves of either (which write an MTEXT without its line feeds, in both forms alike).
TEST_F(DxfReaderRepairs, EscapedTextsReadAlikeFromBothFormsAndTheirSaves) {
    DrawingPtr ascii = loadFile(fixturePath("carets.dxf"));
    DrawingPtr binary = loadFile(fixturePath("carets.dxfb"));
    ASSERT_TRUE(ascii && binary) << "error " << dbGetError();
    const std::string dump = dumpOf(*ascii);
    EXPECT_EQ(dumpOf(*binary), dump);
    for (const char* text : {R"(text="{\\Fgdt;j}%%v0.1\x0A{\\Fgdt;n}%%v0.2\x09^^")",
                             R"(text="Row one\x0DRow\x09two x ^2")", R"(text="A\x09B\x0AC^D")",
                             R"(prompt="Prompt\x09here")"})
        EXPECT_NE(dump.find(text), std::string::npos) << text;
    TempFolder folder;
    std::string firstSave;
    for (Drawing* source : {ascii.get(), binary.get()}) {
        for (uint8_t format : {uint8_t(1), uint8_t(2)}) {
            const std::filesystem::path path = folder.path() / "saved.dxf";
            ASSERT_EQ(saveAs(*source, path, format, kVersionAC1015), 1) << "error " << dbGetError();
            DrawingPtr again = loadFile(path.string());
            ASSERT_TRUE(again);
            const std::string saved = dumpOf(*again);
            if (firstSave.empty()) firstSave = saved;
            EXPECT_EQ(saved, firstSave) << int(source->sourceFormat) << " saved as " << int(format);
            EXPECT_NE(saved.find(R"(text="A\x09B\x0AC^D")"), std::string::npos);
            EXPECT_NE(saved.find(R"(text="{\\Fgdt;j}%%v0.1\x0A{\\Fgdt;n}%%v0.2\x09^^")"), std::string::npos);
        }
    }
}

// The string groups of the descriptions, free texts and names alike, read the same value from an
// ASCII file and from its binary twin: one record a case, its text holding escapes.
TEST_F(DxfReaderRepairs, EveryKindOfStringGroupReadsAlikeFromBothForms) {
    const std::string escaped = "a^Jb^Ic^ d^M";
    const struct Case {
        const char* what;
        const char* section;
        DxfGroups groups;
        const char* expected;  // in the dump
    } cases[] = {
        {"TEXT value", "ENTITIES",
         {{0, "TEXT"}, {5, "40"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbText"}, {10, "0"}, {20, "0"}, {30, "0"},
          {40, "1"}, {1, escaped}},
         R"(text="a\x0Ab\x09c^d\x0D")"},
        {"MTEXT pieces", "ENTITIES",
         {{0, "MTEXT"}, {5, "40"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbMText"}, {10, "0"}, {20, "0"}, {30, "0"},
          {40, "1"}, {3, escaped}, {1, escaped}},
         R"(text="a\x0Ab\x09c^d\x0Da\x0Ab\x09c^d\x0D")"},
        {"TOLERANCE text", "ENTITIES",
         {{0, "TOLERANCE"}, {5, "40"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbFcf"}, {3, "Standard"}, {10, "0"},
          {20, "0"}, {30, "0"}, {1, escaped}, {11, "1"}, {21, "0"}, {31, "0"}},
         R"(text="a\x0Ab\x09c^d\x0D")"},
        {"DIMENSION text", "ENTITIES",
         {{0, "DIMENSION"}, {5, "40"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbDimension"}, {10, "0"}, {20, "0"},
          {30, "0"}, {11, "1"}, {21, "1"}, {31, "0"}, {70, "32"}, {1, escaped}, {3, "Standard"}},
         R"(userText="a\x0Ab\x09c^d\x0D")"},
        {"ATTDEF prompt and tag", "ENTITIES",
         {{0, "ATTDEF"}, {5, "40"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbText"}, {10, "0"}, {20, "0"},
          {30, "0"}, {40, "1"}, {1, "v"}, {100, "AcDbAttributeDefinition"}, {3, escaped}, {2, "T^ 1"}, {70, "0"}},
         R"(prompt="a\x0Ab\x09c^d\x0D")"},
        {"linetype description, a plain text", "TABLES",
         {{0, "TABLE"}, {2, "LTYPE"}, {5, "5"}, {100, "AcDbSymbolTable"}, {70, "1"}, {0, "LTYPE"}, {5, "14"},
          {100, "AcDbSymbolTableRecord"}, {100, "AcDbLinetypeTableRecord"}, {2, "DASH"}, {70, "0"}, {3, escaped},
          {72, "65"}, {73, "0"}, {40, "0.0"}, {0, "ENDTAB"}},
         R"(description="a^Jb^Ic^ d^M")"},
        {"extended data string", "ENTITIES",
         {{0, "POINT"}, {5, "40"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbPoint"}, {10, "0"}, {20, "0"},
          {30, "0"}, {1001, "ACAD"}, {1000, escaped}},
         nullptr},
        {"layer name", "ENTITIES",
         {{0, "POINT"}, {5, "40"}, {100, "AcDbEntity"}, {8, "Walls^ 2"}, {100, "AcDbPoint"}, {10, "0"}, {20, "0"},
          {30, "0"}},
         R"(name="Walls^ 2")"},
        {"group description", "OBJECTS",
         {{0, "DICTIONARY"}, {5, "C"}, {100, "AcDbDictionary"}, {3, "ACAD_GROUP"}, {350, "D"}, {0, "DICTIONARY"},
          {5, "D"}, {330, "C"}, {100, "AcDbDictionary"}, {3, "G"}, {350, "E"}, {0, "GROUP"}, {5, "E"},
          {330, "D"}, {100, "AcDbGroup"}, {300, escaped}, {70, "0"}, {71, "1"}},
         R"(description="a\x0Ab\x09c^d\x0D")"},
        {"XRECORD texts", "OBJECTS",
         {{0, "DICTIONARY"}, {5, "C"}, {100, "AcDbDictionary"}, {3, "X"}, {350, "D"}, {0, "XRECORD"}, {5, "D"},
          {330, "C"}, {100, "AcDbXrecord"}, {280, "1"}, {1, escaped}, {300, escaped}, {102, "{X"}, {102, "}"}},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string section = c.section;
        DrawingPtr ascii = loadText(dxfDrawing("AC1015", {{section, c.groups}}));
        TempFile binaryFile(dxfBinaryDrawing("AC1015", {{section, c.groups}}), ".dxf");
        DrawingPtr binary = loadFile(binaryFile.path());
        ASSERT_TRUE(ascii && binary) << "error " << dbGetError();
        const std::string dump = dumpOf(*ascii);
        EXPECT_EQ(dumpOf(*binary), dump);
        if (c.expected) {
            EXPECT_NE(dump.find(c.expected), std::string::npos) << c.expected;
        }
    }
}

// Chunk groups keep every byte in binary DXF: an XRECORD's 310 chunks of 24 and 300 bytes and
// its 1004 chunk, and a 1004 chunk of extended data, through ten binary saves, each file the
// same as the one before.
TEST_F(DxfReaderRepairs, BinaryChunksKeepEveryByteThroughTenBinarySaves) {
    DrawingPtr drawing = loadFile(fixturePath("xrecord_chunks.dxfb"));
    ASSERT_TRUE(drawing) << "error " << dbGetError();
    std::string bytes24;
    for (int i = 1; i <= 24; ++i) bytes24 += "0123456789ABCDEF"[i >> 4], bytes24 += "0123456789ABCDEF"[i & 15];
    const std::string dump = dumpOf(*drawing);
    size_t found = 0;
    for (size_t at = dump.find(bytes24); at != std::string::npos; at = dump.find(bytes24, at + 1)) ++found;
    EXPECT_EQ(found, 3u) << "the XRECORD's 310 and 1004 chunks and the LINE's extended data\n" << dump;
    std::string hex300;
    for (int i = 0; i < 300; ++i) {
        const int byte = (7 * i + 3) % 256;
        hex300 += "0123456789ABCDEF"[byte >> 4];
        hex300 += "0123456789ABCDEF"[byte & 15];
    }
    for (size_t start = 0; start < 300; start += 127)
        EXPECT_NE(dump.find(hex300.substr(2 * start, 2 * std::min<size_t>(127, 300 - start))), std::string::npos)
            << start;

    TempFolder folder;
    std::string previous;
    DrawingPtr current = std::move(drawing);
    for (int round = 0; round < 10; ++round) {
        const std::filesystem::path path = folder.path() / ("round" + std::to_string(round) + ".dxfb");
        ASSERT_EQ(saveAs(*current, path, 2, kVersionAC1015), 1) << round << ": error " << dbGetError();
        std::ifstream in(path, std::ios::binary);
        const std::string file((std::istreambuf_iterator<char>(in)), {});
        if (round > 0) {
            EXPECT_EQ(file, previous) << "round " << round;
        }
        previous = file;
        current = loadFile(path.string());
        ASSERT_TRUE(current) << round;
        const std::string again = dumpOf(*current);
        size_t kept = 0;
        for (size_t at = again.find(bytes24); at != std::string::npos; at = again.find(bytes24, at + 1)) ++kept;
        EXPECT_EQ(kept, 3u) << "round " << round;
        EXPECT_NE(again.find(hex300.substr(0, 254)), std::string::npos) << "round " << round;
    }
}

} // namespace
} // namespace tracemill::test
