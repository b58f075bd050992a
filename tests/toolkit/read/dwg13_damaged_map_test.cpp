// An R13-2000 DWG file whose object map, or one of whose entity records, is damaged. The map
// gives each record's file position by its handle, as differences from the pair before: one byte
// changed in it moved every record after it, and the drawing opened with none of them, without
// a word (example_2000.dwg with the 11th byte of its map 0x41 for 0x01: no entity, no layer, no
// text style). The reader checks the map's sections against their CRCs and finds the records it
// places wrongly by walking the records (each gives its size, its CRC and its own handle); what
// it still cannot read it counts, the load tells it, a file of which nothing can be read is
// refused, and a drawing that lost its layer "0" or every text style gets them as every drawing
// has them, so that every save of it takes the same rule.
//
// One damaged entity record: the entities of a space or block are chained through their
// next-entity links, and the reader followed them. A record that could not be read ended its
// chain, and so did a record that still read but whose link led nowhere, so every entity after it
// was lost (example_2000.dwg with one bit of its first LINE changed opened with 143 of its 213
// entities; another bit lost 69 of them and said nothing). Now a damaged record is one record
// lost, told by count and handle as the damaged map is: the chain goes on with the entities of
// its owner that no chain reached (the map knows them), and an entity that breaks its chain or
// holds another handle than the map's is known damaged by its record's CRC.
//
// The damaged copies are made here from the samples, in a folder of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "dwg13_damaged_copy.h"
#include "dwg13_test_support.h"
#include "temp_folder.h"
#include "test_paths.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/drawing_audit.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/error_meanings.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/system_context.h"
#include "toolkit/read/drawing_dump.h"
#include "toolkit/read/drawing_loader.h"
#include "toolkit/read/dwg13_file_header.h"
#include "toolkit/read/dwg13_file_layout.h"
#include "toolkit/read/file_recognition.h"
#include "toolkit/write/left_out.h"
#include "toolkit/write/output_context.h"
#include "toolkit/write/save_driver.h"
#include "toolkit_fixture.h"

namespace tracemill {
namespace {

class Dwg13DamagedMap : public test::ToolkitTest {};

struct FreeDrawing {
    void operator()(Drawing* drawing) const { dbFreeDrawing(drawing); }
};
using LoadedDrawing = std::unique_ptr<Drawing, FreeDrawing>;

using DwgBytes = std::vector<uint8_t>;

// Where a file's object map starts (its locator).
uint32_t mapStartOf(const DwgBytes& file) {
    const uint32_t map = test::dwg13MapStart(file);
    EXPECT_NE(map, 0u);
    return map;
}

LoadedDrawing loadDamagedCopy(const std::filesystem::path& path, const DwgBytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return LoadedDrawing(rdOpenDrawing(path.string().c_str(), 1, 0));
}

size_t countLinesStarting(const std::string& text, std::string_view start) {
    size_t count = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) count += line.starts_with(start) ? 1 : 0;
    return count;
}

// One damaged copy of a sample: what is changed, and how the load tells the map it found.
struct MapDamage {
    const char* name;
    const char* sample;
    std::function<void(DwgBytes&, uint32_t map)> damage;
    const char* told;          // the start of the warning
    const char* moved = "";    // a line of the dump that the damage changes too (none when empty)
};

const MapDamage kMapDamages[] = {
    // A handle difference (1) becomes 65: every handle after it in the section is 64 too high.
    {"HandleDifferenceInTheFirstSection", "example_2000.dwg",
     [](DwgBytes& file, uint32_t map) {
         ASSERT_EQ(file[map + 10], 0x01);
         file[map + 10] = 0x41;
     },
     "the object map is damaged (1 section of 2 does not match its CRC, the first at byte 580235): "},
    {"AByte1000BytesIntoTheMap", "example_2000.dwg", [](DwgBytes& file, uint32_t map) { file[map + 1000] ^= 0x40; },
     "the object map is damaged (1 section of 2 does not match its CRC, the first at byte 580235): "},
    // The first section's size runs past the file's end: the map is cut off before its first
    // entry, and every record is found by walking.
    {"ASectionSizeThatCutsTheMapOff", "example_2000.dwg",
     [](DwgBytes& file, uint32_t map) {
         ASSERT_EQ(file[map], 0x07);
         file[map] = 0xFF;
     },
     "the object map is damaged (it ends at byte 580235 on data that cannot be read): "},
    // The same in the last section: the entries of the first stay, those of the last are found.
    {"ASectionSizeThatCutsTheMapOffAfterItsFirstSection", "example_2000.dwg",
     [](DwgBytes& file, uint32_t map) { file[map + 2035] = 0x7F; },
     "the object map is damaged (it ends at byte 582270 on data that cannot be read): "},
    // The locator then names the byte before the map: every section read from there is wrong.
    // The MEASUREMENT block after the map moves with it (its locator names the byte before it).
    {"AByteInsertedBeforeTheMap", "example_2000.dwg",
     [](DwgBytes& file, uint32_t map) { file.insert(file.begin() + map, uint8_t(0)); },
     "the object map is damaged (1 section of 1 does not match its CRC, the first at byte 580235; it ends at "
     "byte 580244 on data that cannot be read): ",
     "HEADER MEASUREMENT "},
    {"R14", "example_r14.dwg", [](DwgBytes& file, uint32_t map) { file[map + 10] ^= 0x40; },
     "the object map is damaged (1 section of 2 does not match its CRC, the first at byte 437197): "},
    {"R13", "example_r13.dwg", [](DwgBytes& file, uint32_t map) { file[map + 10] ^= 0x40; },
     "the object map is damaged (1 section of 7 does not match its CRC, the first at byte 507484): "},
};

void PrintTo(const MapDamage& row, std::ostream* out) { *out << row.name; }

class Dwg13DamagedMapCopies : public Dwg13DamagedMap, public ::testing::WithParamInterface<MapDamage> {};

// The damaged copy opens as the sample does, every record found where the map places it
// wrongly (example_2000.dwg: its 258 entities, 5 layers and 16 blocks), and the load tells the
// damage and how the records were found.
TEST_P(Dwg13DamagedMapCopies, OpenWhole) {
    TM_REQUIRE_SAMPLES(samples);
    const MapDamage& row = GetParam();
    const test::TempFolder folder;
    const DwgBytes intact = test::fileBytes(samples / "dwg" / row.sample);
    DwgBytes damaged = intact;
    row.damage(damaged, mapStartOf(intact));
    if (::testing::Test::HasFatalFailure()) return;

    LoadedDrawing original = loadDamagedCopy(folder.path() / "intact.dwg", intact);
    ASSERT_TRUE(original) << dbGetError();
    EXPECT_EQ(dbUnreadRecordsWarning(*original), "");
    LoadedDrawing drawing = loadDamagedCopy(folder.path() / "damaged.dwg", damaged);
    ASSERT_TRUE(drawing) << dbErrorText(dbGetError());

    const std::string warning = dbUnreadRecordsWarning(*drawing);
    EXPECT_TRUE(warning.starts_with(row.told)) << warning;
    EXPECT_NE(warning.find(" records found by walking the file's records"), std::string::npos) << warning;
    EXPECT_EQ(warning.find("could not be read"), std::string::npos) << warning;
    EXPECT_NE(dbLoadWarning(*drawing).find(warning), std::string::npos);

    auto dump = [&](const Drawing& d) {
        std::string kept;
        std::istringstream in(dbDumpDrawingText(d));
        for (std::string line; std::getline(in, line);)
            if (!*row.moved || !line.starts_with(row.moved)) kept += line + "\n";
        return kept;
    };
    const std::string expected = dump(*original);
    const std::string read = dump(*drawing);
    EXPECT_EQ(countLinesStarting(read, "ENTITY "), countLinesStarting(expected, "ENTITY "));
    EXPECT_EQ(countLinesStarting(read, "LAYER "), countLinesStarting(expected, "LAYER "));
    EXPECT_EQ(countLinesStarting(read, "BLOCK_RECORD "), countLinesStarting(expected, "BLOCK_RECORD "));
    EXPECT_TRUE(read == expected) << "the damaged copy's drawing differs from the sample's";
}

INSTANTIATE_TEST_SUITE_P(Samples, Dwg13DamagedMapCopies, ::testing::ValuesIn(kMapDamages),
                         [](const ::testing::TestParamInfo<MapDamage>& info) { return std::string(info.param.name); });

// Every sample's map checks out: nothing is told of them.
TEST_F(Dwg13DamagedMap, NoSampleHasAnythingToTell) {
    TM_REQUIRE_SAMPLES(samples);
    for (const char* name : {"example_r13.dwg", "example_r14.dwg", "example_2000.dwg", "2000_entities-2d.dwg",
                             "oscilloscope_case_2000.dwg"}) {
        SCOPED_TRACE(name);
        LoadedDrawing drawing(rdOpenDrawing((samples / "dwg" / name).string().c_str(), 1, 0));
        ASSERT_TRUE(drawing);
        EXPECT_FALSE(drawing->unreadRecords.any()) << dbUnreadRecordsWarning(*drawing);
    }
}

// A file whose records are all gone (the bytes between the classes and the map are zero) holds
// nothing that can be read: refused with the reason, not opened empty.
TEST_F(Dwg13DamagedMap, AFileOfWhichNothingCanBeReadIsRefused) {
    TM_REQUIRE_SAMPLES(samples);
    const test::TempFolder folder;
    DwgBytes file = test::fileBytes(samples / "dwg" / "example_2000.dwg");
    Dwg13FileHeader header;
    ASSERT_EQ(rdDwg13ReadFileHeader(file, kVersionAC1015, header), 1);
    const Dwg13Locator& classes = header.locators[dwg13::kLocatorClasses];
    std::fill(file.begin() + classes.position + classes.size, file.begin() + mapStartOf(file), uint8_t(0));
    EXPECT_FALSE(loadDamagedCopy(folder.path() / "empty.dwg", file));
    EXPECT_EQ(dbGetError(), kErrorDwgNoRecordReadable);
    EXPECT_EQ(std::string(dbErrorMeaning(kErrorDwgNoRecordReadable)),
              "no record of the DWG file can be read: neither a table nor the block record of either space (its "
              "object map or its records are damaged)");
}

// The records of the LAYER and STYLE tables' controls damaged (their type): the tables cannot be
// read. The drawing opens with everything else, tells the two records, and has layer "0" and the
// text style "Standard" as every drawing has; every save, DWG and DXF of every version, takes it
// and writes a file that reads back with that layer and one text style (a 2000 save with every
// entity).
TEST_F(Dwg13DamagedMap, ADrawingThatLostItsTablesGetsTheDefaultsAndEverySaveTakesIt) {
    TM_REQUIRE_SAMPLES(samples);
    const test::TempFolder folder;
    DwgBytes file = test::fileBytes(samples / "dwg" / "example_2000.dwg");
    Handle layerControl, styleControl;
    {
        Drawing scratch;
        Dwg13Reader reader(file);
        ASSERT_EQ(reader.openHeader(scratch), 1);
        layerControl = scratch.handles.layerControl;
        styleControl = scratch.handles.styleControl;
        for (Handle control : {layerControl, styleControl}) {
            uint32_t position = 0;
            ASSERT_TRUE(reader.objects().map().find(control, position));
            file[position + 2] = 0; // the type's first bits: a type of no control
        }
    }
    LoadedDrawing drawing = loadDamagedCopy(folder.path() / "tables.dwg", file);
    ASSERT_TRUE(drawing) << dbErrorText(dbGetError());
    EXPECT_EQ(dbUnreadRecordsWarning(*drawing),
              "2 records the file names could not be read (the first: handle " + dbAuditHandleText(layerControl) + ")");
    std::vector<std::string> layers, styles;
    for (const auto& node : drawing->layers) layers.push_back(node.record.name);
    for (const auto& node : drawing->styles) styles.push_back(node.record.name);
    EXPECT_EQ(layers, std::vector<std::string>{"0"});
    EXPECT_EQ(styles, std::vector<std::string>{"Standard"});
    const size_t entities = countLinesStarting(dbDumpDrawingText(*drawing), "ENTITY ");
    EXPECT_GT(entities, 200u);

    struct Save {
        const char* name;
        uint8_t format;
        int16_t version;
    };
    for (const Save& save : {Save{"2000.dwg", kSaveFormatDwg, kVersionAC1015}, Save{"r14.dwg", kSaveFormatDwg, kVersionAC1014},
                             Save{"r13.dwg", kSaveFormatDwg, kVersionAC1012}, Save{"r12.dwg", kSaveFormatDwg, kVersionAC1009},
                             Save{"2000.dxf", kSaveFormatAsciiDxf, kVersionAC1015},
                             Save{"r12.dxf", kSaveFormatAsciiDxf, kVersionAC1009},
                             Save{"2000b.dxf", kSaveFormatBinaryDxf, kVersionAC1015}}) {
        SCOPED_TRACE(save.name);
        const std::string target = (folder.path() / save.name).string();
        ASSERT_EQ(wrSaveDrawing(drawing.get(), target.c_str(), save.format, save.version, kSaveRealSwitch,
                                kSaveDecimalPlaces, kSaveEntitySwitch, kSaveOldDxfFlag),
                  1)
            << dbErrorText(dbGetError());
        LoadedDrawing back(rdOpenDrawing(target.c_str(), 1, 0));
        ASSERT_TRUE(back) << dbErrorText(dbGetError());
        std::vector<std::string> backLayers, backStyles;
        for (const auto& node : back->layers) backLayers.push_back(node.record.name);
        for (const auto& node : back->styles) backStyles.push_back(node.record.name);
        EXPECT_EQ(backLayers, layers);
        EXPECT_EQ(backStyles.size(), 1u);
        // A save of the drawing's own version keeps every entity, DWG and DXF alike.
        if (save.version == kVersionAC1015) {
            EXPECT_EQ(countLinesStarting(dbDumpDrawingText(*back), "ENTITY "), entities);
        }
    }
}

// The ENTITY lines of a drawing's dump, in order, without those of the handles given.
std::vector<std::string> entityLines(const Drawing& drawing, const std::vector<uint64_t>& leftOut = {}) {
    std::vector<std::string> lines;
    std::istringstream in(dbDumpDrawingText(drawing));
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("ENTITY ")) continue;
        const bool kept = std::none_of(leftOut.begin(), leftOut.end(), [&](uint64_t handle) {
            return line.find(" handle=" + dbAuditHandleText(Handle(handle)) + " ") != std::string::npos;
        });
        if (kept) lines.push_back(line);
    }
    return lines;
}

// One bit of one entity record changed: the record by its handle (found through the object map),
// the byte from the record's start and the bit. What the reader lost before is noted.
struct RecordDamage {
    const char* name;
    const char* sample;
    uint64_t handle;
    uint32_t byte;
    uint8_t bit;
};

const RecordDamage kRecordDamages[] = {
    // The first entity of model space cannot be read: the 69 entities after it were lost too.
    {"AnUnreadableLineFirstInModelSpace", "example_2000.dwg", 0x8B, 46, 0x80},
    // The LINE reads but its next link is gone: the 69 entities after it were lost in silence.
    {"ALineWhoseLinkLeadsNowhere", "example_2000.dwg", 0x8B, 47, 0x04},
    // The LINE reads as handle 8F, and the three entities after it were passed over in silence.
    {"ALineThatHoldsAnotherHandle", "example_2000.dwg", 0x8B, 8, 0x01},
    {"R14ALineWhoseLinkLeadsNowhere", "example_r14.dwg", 0x8B, 49, 0x01},
    // The INSERT names a block the drawing lacks: it was left out in silence.
    {"R14AnInsertThatNamesNoBlock", "example_r14.dwg", 0x1D6, 38, 0x80},
    // A LINE of a block of 1,359 LINEs: the 1,177 after it were lost too.
    {"R13ALineOfABlock", "example_r13.dwg", 0xBB8, 53, 0x10},
};

void PrintTo(const RecordDamage& row, std::ostream* out) { *out << row.name; }

class Dwg13DamagedRecordCopies : public Dwg13DamagedMap, public ::testing::WithParamInterface<RecordDamage> {};

// The damaged copy opens with every entity of the sample but the damaged one, in the sample's
// order, and the load tells the record it could not read.
TEST_P(Dwg13DamagedRecordCopies, LoseThatRecordAloneAndTellIt) {
    TM_REQUIRE_SAMPLES(samples);
    const RecordDamage& row = GetParam();
    const test::TempFolder folder;
    const DwgBytes intact = test::fileBytes(samples / "dwg" / row.sample);
    DwgBytes damaged = intact;
    {
        Drawing scratch;
        Dwg13Reader reader(intact);
        ASSERT_EQ(reader.openHeader(scratch), 1);
        uint32_t position = 0;
        ASSERT_TRUE(reader.objects().map().find(Handle(row.handle), position));
        damaged.at(position + row.byte) ^= row.bit;
    }

    LoadedDrawing original = loadDamagedCopy(folder.path() / "intact.dwg", intact);
    ASSERT_TRUE(original);
    LoadedDrawing drawing = loadDamagedCopy(folder.path() / "damaged.dwg", damaged);
    ASSERT_TRUE(drawing) << dbErrorText(dbGetError());

    const std::string told =
        "1 record the file names could not be read (the first: handle " + dbAuditHandleText(Handle(row.handle)) + ")";
    EXPECT_EQ(dbUnreadRecordsWarning(*drawing), told);
    EXPECT_NE(dbLoadWarning(*drawing).find(told), std::string::npos);
    const std::vector<std::string> expected = entityLines(*original, {row.handle});
    const std::vector<std::string> read = entityLines(*drawing);
    EXPECT_EQ(read.size(), expected.size());
    EXPECT_TRUE(read == expected) << "the damaged copy's entities differ from the sample's but the damaged record";
}

INSTANTIATE_TEST_SUITE_P(Samples, Dwg13DamagedRecordCopies, ::testing::ValuesIn(kRecordDamages),
                         [](const ::testing::TestParamInfo<RecordDamage>& info) { return std::string(info.param.name); });

// example_2000.dwg with one byte inserted before its object map and three records damaged (their
// type): the block records of "bloko" and of the dimension block "*D3", and the linetype
// "Continuous". Nothing of the map holds and the walk cannot take the damaged records: the load
// tells "3 records the file names could not be read", places no INSERT of "bloko" (it refers to
// nothing), and keeps the DIMENSION that names "*D3" and the layers whose linetype is
// "Continuous". Its 2000 DWG save took it (those references written as none) while every DXF save
// refused it with error 75 (an entity names a block the drawing does not have), and the layers'
// linetype would have failed them with 67. Every save, DWG and DXF of every version, ASCII and
// binary, takes it by one rule: a reference to a block or linetype the drawing does not hold is
// written as none, and an INSERT of such a block (which the reader never places, but a drawing
// changed after its load may hold: made so here) is left out with its attributes; the file
// reads back, and the left-out line tells both.
TEST_F(Dwg13DamagedMap, EverySaveTakesADrawingThatLostTheBlocksAndLinetypesItNames) {
    TM_REQUIRE_SAMPLES(samples);
    const test::TempFolder folder;
    const std::filesystem::path sample = samples / "dwg" / "example_2000.dwg";
    const test::Dwg13DamagedCopy copy = test::dwg13CopyLosingRecords(sample, {"bloko", "*D3"}, {"Continuous"});
    ASSERT_EQ(copy.lost.size(), 3u);
    const std::vector<Handle>& lost = copy.lost;
    const DwgBytes& file = copy.bytes;
    LoadedDrawing drawing = loadDamagedCopy(folder.path() / "damaged.dwg", file);
    ASSERT_TRUE(drawing) << dbErrorText(dbGetError());
    const std::string warning = dbUnreadRecordsWarning(*drawing);
    EXPECT_TRUE(warning.starts_with("the object map is damaged")) << warning;
    EXPECT_NE(warning.find("; 3 records the file names could not be read"), std::string::npos) << warning;
    for (Handle handle : lost) EXPECT_EQ(drawing->handleIndex.find(handle), nullptr);

    // The INSERTs the drawing holds: one is made to name the lost block "bloko".
    std::vector<EntityRecord*> inserts;
    for (auto& node : *drawing->modelSpace)
        if (node.record.header.type == kEntityInsert) inserts.push_back(&node.record);
    ASSERT_EQ(inserts.size(), 8u);
    inserts.front()->bodyAs<InsertBody>().block = lost[0];
    const size_t dimensions = countLinesStarting(dbDumpDrawingText(*drawing), "ENTITY DIMENSION ");
    ASSERT_EQ(dimensions, 9u);

    struct Target {
        uint8_t format;
        const char* extension;
    };
    for (const Target target : {Target{kSaveFormatDwg, ".dwg"}, Target{kSaveFormatAsciiDxf, ".dxf"},
                                Target{kSaveFormatBinaryDxf, "_binary.dxf"}}) {
        for (int16_t version = kVersionAC1002; version <= kVersionAC1015; ++version) {
            const std::string name = std::string(kVersionSignatures[version]) + target.extension;
            SCOPED_TRACE(name);
            const std::string path = (folder.path() / name).string();
            LeftOutTally leftOut;
            ASSERT_EQ(wrSaveDrawing(drawing.get(), path.c_str(), target.format, version, kSaveRealSwitch,
                                    kSaveDecimalPlaces, kSaveEntitySwitch, kSaveOldDxfFlag),
                      1)
                << dbErrorText(dbGetError()) << " (error " << dbGetError() << ")";
            const std::string line = leftOut.text();
            EXPECT_NE(line.find("1 INSERT (the drawing does not hold its block); the references to "), std::string::npos)
                << line;
            EXPECT_NE(line.find(" the drawing does not hold (written as none)"), std::string::npos) << line;
            LoadedDrawing back(rdOpenDrawing(path.c_str(), 1, 0));
            ASSERT_TRUE(back) << dbErrorText(dbGetError());
            size_t insertsBack = 0;
            for (const auto& node : *back->modelSpace) insertsBack += node.record.header.type == kEntityInsert ? 1 : 0;
            EXPECT_EQ(insertsBack, inserts.size() - 1);
            // The dimensions whose block is lost are kept, without it, where the version holds
            // dimensions; every layer names a linetype of the file, or none.
            const std::string dump = dbDumpDrawingText(*back);
            if (version >= kVersionAC1009) {
                EXPECT_EQ(countLinesStarting(dump, "ENTITY DIMENSION "), dimensions);
            }
            for (const auto& node : back->layers) {
                const Handle linetype = node.record.linetype;
                EXPECT_TRUE(linetype.isNull() || dbLookupNode(*back, back->linetypes, linetype))
                    << node.record.name << ": " << dbAuditHandleText(linetype);
            }
        }
    }
}

} // namespace
} // namespace tracemill
