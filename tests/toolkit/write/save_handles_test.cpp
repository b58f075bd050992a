// Every handle a save writes names one record, and a file that holds a handle twice still
// saves: the sort handles of a draw order are no record's own handles (a real 2000 sheet's
// DXF saves failed with 396 on them), the handles a save gives come from above every handle of
// the drawing whatever its seed says, and a DWG file that gives two records one handle (made
// here from our own writer's file) is repaired at load. Each drawing is saved to all 24 targets
// (DWG and ASCII and binary DXF of "AC1002" to "AC1015") and read back with each handle once.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dwg13_structure_check.h"
#include "kind_counts.h"
#include "record_handles.h"
#include "test_paths.h"
#include "toolkit/codec/crc16.h"
#include "toolkit/core/drawing_audit.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/object_record.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/version_index.h"
#include "toolkit/read/drawing_loader.h"
#include "write_test_files.h"

namespace tracemill {
namespace {

constexpr uint8_t kForms[] = {kSaveFormatDwg, kSaveFormatAsciiDxf, kSaveFormatBinaryDxf};

std::string targetName(uint8_t format, int16_t version) {
    const char* form = format == kSaveFormatDwg ? "DWG" : format == kSaveFormatAsciiDxf ? "DXF" : "binary DXF";
    return std::string(form) + " " + std::string(kVersionSignatures[version]);
}

class SaveHandles : public test::WriterTest {
protected:
    Drawing* open(const std::filesystem::path& path) {
        Drawing* drawing = keep(rdOpenDrawing(path.c_str(), kOpenOrdinary, 0));
        EXPECT_NE(drawing, nullptr) << path << ": error " << dbGetError();
        return drawing;
    }

    // Saves the drawing to every target and reads each file back: each save succeeds and its
    // file holds every handle once (its load repairs none, its records hold none twice); the
    // drawing keeps its seed. `check` looks at each drawing read back.
    template <class Check>
    void saveToEveryTarget(Drawing* drawing, Check&& check) {
        const Handle seed = drawing->handleSeed;
        for (uint8_t format : kForms) {
            for (int16_t version = kVersionAC1002; version <= kVersionAC1015; ++version) {
                SCOPED_TRACE(targetName(format, version));
                const std::filesystem::path path = folder_ / (format == kSaveFormatDwg ? "saved.dwg" : "saved.dxf");
                ASSERT_EQ(test::saveAs(drawing, path, format, version), 1) << "error " << dbGetError();
                EXPECT_EQ(drawing->handleSeed, seed);
                Drawing* back = rdOpenDrawing(path.c_str(), kOpenOrdinary, 0);
                ASSERT_NE(back, nullptr) << "read back: error " << dbGetError();
                EXPECT_EQ(test::countRepairs(*back, AuditFault::DuplicateHandle), 0) << dbLoadRepairWarning(*back);
                std::vector<uint64_t> clashes;
                test::recordHandles(*back, clashes);
                EXPECT_TRUE(clashes.empty()) << clashes.size() << " handles held twice";
                check(*back, format, version);
                dbFreeDrawing(back);
            }
        }
    }
};

constexpr auto kNoCheck = [](const Drawing&, uint8_t, int16_t) {};

// The draw order of a drawing, as its sort table gives it: entity handle to sort handle.
std::vector<std::pair<uint64_t, uint64_t>> drawOrder(const Drawing& drawing) {
    std::vector<std::pair<uint64_t, uint64_t>> order;
    for (const ObjectNode& node : drawing.objects) {
        if (const auto* table = node.record.body.getIf<SortentsTableBody>()) {
            for (const SortEntry& entry : table->entries) order.emplace_back(entry.entity.value, entry.sortHandle.value);
        }
    }
    return order;
}

// A draw order whose sort handles are the entities' own handles, as a real 2000 sheet gives
// it: the saves as 2000 and R14 DXF took them for records' own handles and failed with 396
// ("a save would write one handle for two records"); every file that holds a draw order keeps it.
TEST_F(SaveHandles, SortHandlesOfADrawOrderAreNoRecordsOwnHandles) {
    Drawing* drawing = open(test::testDataDir() / "save" / "draw_order.dxf");
    ASSERT_NE(drawing, nullptr);
    const std::vector<std::pair<uint64_t, uint64_t>> order = {{0x30, 0x30}, {0x31, 0x32}, {0x32, 0x31}};
    ASSERT_EQ(drawOrder(*drawing), order);
    saveToEveryTarget(drawing, [&](const Drawing& back, uint8_t, int16_t version) {
        if (version >= kVersionAC1014) {
            EXPECT_EQ(drawOrder(back), order);
        }
    });
}

// A drawing whose seed lies at or below its highest handle (a host's drawing, or one whose seed
// was set): the handles a save gives (the vertices of converted LWPOLYLINEs, the BLOCK and
// ENDBLK of blocks without them, a dictionary for an external reference) name no record of it.
TEST_F(SaveHandles, HandlesASaveGivesAreAboveEveryHandleOfTheDrawing) {
    Drawing* drawing = open(test::testDataDir() / "dxf" / "kinds_2000.dxf");
    ASSERT_NE(drawing, nullptr);
    std::vector<uint64_t> clashes;
    const std::set<uint64_t> handles = test::recordHandles(*drawing, clashes);
    ASSERT_TRUE(clashes.empty());
    for (const Handle seed : {Handle(*handles.rbegin()), Handle(1)}) {
        SCOPED_TRACE("seed " + dbHandleToHex(seed));
        drawing->handleSeed = seed;
        saveToEveryTarget(drawing, kNoCheck);
    }
}

// The position of the own handle of an R13-2000 DWG record: after its type (BS) and, in 2000,
// its size in bits (RL). Bits count from the first of the record's data.
size_t ownHandleBit(const std::vector<uint8_t>& file, const test::Dwg13CheckedRecord& record, bool r2000) {
    auto bit = [&](size_t at) { return (file[record.dataStart + at / 8] >> (7 - at % 8)) & 1; };
    const int typeCode = bit(0) << 1 | bit(1);
    const size_t typeBits = typeCode == 0 ? 16 : typeCode == 1 ? 8 : 0;
    return 2 + typeBits + (r2000 ? 32 : 0);
}

// Gives the record of handle `from` the own handle `to` (a handle of as many bytes), its CRC
// made anew: the file then holds `to` twice, as damaged files do.
void giveHandleTwice(std::vector<uint8_t>& file, const test::Dwg13CheckResult& check, uint64_t from, uint64_t to) {
    const auto record = std::find_if(check.records.begin(), check.records.end(),
                                     [&](const test::Dwg13CheckedRecord& r) { return r.handle == from; });
    ASSERT_NE(record, check.records.end());
    size_t at = ownHandleBit(file, *record, check.versionIndex >= kVersionAC1015);
    auto readBits = [&](size_t count) {
        uint64_t value = 0;
        for (size_t i = 0; i < count; ++i, ++at)
            value = value << 1 | ((file[record->dataStart + at / 8] >> (7 - at % 8)) & 1);
        return value;
    };
    readBits(4);  // the reference code
    const size_t bytes = size_t(readBits(4));
    ASSERT_EQ(readBits(8 * bytes), from);
    ASSERT_EQ(dbHandleLength(Handle(to)), int(bytes));
    at -= 8 * bytes;
    for (size_t i = 0; i < 8 * bytes; ++i, ++at) {
        const uint8_t mask = uint8_t(0x80 >> (at % 8));
        uint8_t& byte = file[record->dataStart + at / 8];
        byte = ((to >> (8 * bytes - 1 - i)) & 1) ? uint8_t(byte | mask) : uint8_t(byte & ~mask);
    }
    const size_t end = record->dataStart + record->size;
    const uint16_t crc = wrCrc16(kCrcSeedRecords, &file[record->position], end - record->position);
    file[end] = uint8_t(crc);
    file[end + 1] = uint8_t(crc >> 8);
}

// A DWG file of our own writer in which three records take the handle of a record of their
// kind read before them (an entity, a layer, an object): the load gives each later one the
// handle the object map lists it under (which the file's references name it by), says so, and
// the drawing reads whole and saves to every target.
TEST_F(SaveHandles, ADwgFileThatHoldsAHandleTwiceIsRepairedAtLoad) {
    Drawing* drawing = open(test::testDataDir() / "dxf" / "kinds_2000.dxf");
    ASSERT_NE(drawing, nullptr);
    for (int16_t version : {kVersionAC1014, kVersionAC1015}) {
        SCOPED_TRACE(kVersionSignatures[version]);
        const std::filesystem::path written = folder_ / "written.dwg";
        ASSERT_EQ(test::saveAs(drawing, written, kSaveFormatDwg, version), 1) << dbGetError();
        std::vector<uint8_t> file = test::readFileBytes(written);
        const test::Dwg13CheckResult check = test::checkDwg13Bytes(file);
        ASSERT_TRUE(check.ok()) << check.report();
        // The last entity of model space in the file (whose successor no link names) takes the
        // first one's handle, the layer WALLS layer 0's and an XRECORD a dictionary's.
        auto inFile = [&](Handle handle) {
            return std::any_of(check.records.begin(), check.records.end(),
                               [&](const test::Dwg13CheckedRecord& r) { return r.handle == handle.value; });
        };
        const auto* first = static_cast<const EntityNode*>(drawing->modelSpace->first);
        const EntityNode* last = nullptr;
        for (const EntityNode& node : *drawing->modelSpace) {
            if (inFile(node.record.header.handle)) last = &node;
        }
        ASSERT_TRUE(last && last != first);
        Handle walls;
        for (const auto& layer : drawing->layers) {
            if (layer.record.name == "WALLS") walls = layer.record.handle;
        }
        const ObjectNode* dictionary = nullptr;
        const ObjectNode* xrecord = nullptr;
        for (const ObjectNode& node : drawing->objects) {
            const Handle h = node.record.header.handle;
            if (dbHandleLength(h) != 1) continue;
            if (!dictionary && node.record.body.holds<DictionaryBody>() && h != drawing->handles.namedObjectDictionary)
                dictionary = &node;
            if (!xrecord && node.record.body.holds<XrecordBody>()) xrecord = &node;
        }
        ASSERT_TRUE(dictionary && xrecord && !walls.isNull());
        ASSERT_LT(dictionary->record.header.handle, xrecord->record.header.handle);
        giveHandleTwice(file, check, last->record.header.handle.value, first->record.header.handle.value);
        giveHandleTwice(file, check, walls.value, dbFirstRecordHandle(drawing->layers).value);
        giveHandleTwice(file, check, xrecord->record.header.handle.value, dictionary->record.header.handle.value);
        const std::filesystem::path damaged = folder_ / "damaged.dwg";
        std::ofstream(damaged, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));

        Drawing* repaired = open(damaged);
        ASSERT_NE(repaired, nullptr);
        EXPECT_EQ(test::countRepairs(*repaired, AuditFault::DuplicateHandle), 3);
        EXPECT_EQ(dbLoadWarning(*repaired).rfind("3 handles held by two records of the file: ", 0), 0u)
            << dbLoadWarning(*repaired);
        // Every record keeps the handle the file's references name it by.
        Drawing* unchanged = open(written);
        ASSERT_NE(unchanged, nullptr);
        std::vector<uint64_t> clashes;
        EXPECT_EQ(test::recordHandles(*repaired, clashes), test::recordHandles(*unchanged, clashes));
        EXPECT_TRUE(clashes.empty());
        EXPECT_EQ(test::countEntityKinds(*repaired), test::countEntityKinds(*unchanged));
        saveToEveryTarget(repaired, kNoCheck);
    }
}

// The real sheet of issue 109: a 2000 DWG of a mechanical program's export whose draw order
// names its entities by their own handles; it saves to every target, and each file reads back.
TEST_F(SaveHandles, TheA3SheetOfAMechanicalProgramSavesToEveryTarget) {
    TM_REQUIRE_SAMPLES(samples);
    Drawing* drawing = open(samples / "extra" / "higen_a3_sheet_2000.dwg");
    ASSERT_NE(drawing, nullptr);
    saveToEveryTarget(drawing, kNoCheck);
}

} // namespace
} // namespace tracemill
