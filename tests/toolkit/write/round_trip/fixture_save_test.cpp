// Every sample drawing and every drawing of the fixtures under tests/data that the readers take
// saves as ASCII and binary DXF and as DWG of every version: the file passes the structure check
// of its format, reads back, holds every entity of the drawing by kind less those the save
// reported as left out (a kind the version cannot hold), and the drawing read back saves to
// the same bytes. (The round-trip suites of each writer compare the samples field by field.)
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "dwg12_structure_check.h"
#include "dwg13_structure_check.h"
#include "dxf_structure_check.h"
#include "kind_counts.h"
#include "round_trip.h"
#include "test_paths.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/version_index.h"
#include "toolkit/read/drawing_loader.h"
#include "toolkit/write/left_out.h"
#include "write_test_files.h"

namespace tracemill {
namespace {

constexpr std::string_view kSamples = "samples/";

// The drawings below tests/data, as paths relative to it, sorted, then the samples the readers
// take (as "samples/" and their path in the samples folder).
std::vector<std::string> fixtureDrawings() {
    std::vector<std::string> paths;
    const std::filesystem::path root = test::testDataDir();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".dxf" || extension == ".dxfb" || extension == ".dwg"))
            paths.push_back(std::filesystem::relative(entry.path(), root).string());
    }
    std::sort(paths.begin(), paths.end());
    for (const char* sample : test::roundTripSamples()) paths.push_back(std::string(kSamples) + sample);
    return paths;
}

std::string testName(const std::string& path) {
    std::string name = path;
    for (char& c : name) {
        if (!std::isalnum(uint8_t(c))) c = '_';
    }
    return name;
}

class FixtureSave : public test::WriterTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(FixtureSave, EveryFormAndVersionKeepsWhatItCanHold) {
    std::filesystem::path input = test::testDataDir() / GetParam();
    if (GetParam().starts_with(kSamples)) {
        TM_REQUIRE_SAMPLES(samples);
        input = samples / GetParam().substr(kSamples.size());
    }
    Drawing* drawing = keep(rdOpenDrawing(input.c_str(), kOpenOrdinary, 0));
    // A damaged fixture the readers refuse has nothing to save (the reader tests check it).
    if (!drawing) return;
    const test::KindCounts original = test::countEntityKinds(*drawing);
    for (uint8_t format : {kSaveFormatAsciiDxf, kSaveFormatBinaryDxf, kSaveFormatDwg}) {
        for (int16_t version = 0; version <= 7; ++version) {
            const std::string label = std::string(format == kSaveFormatDwg ? "DWG " : format == kSaveFormatAsciiDxf
                                                                                          ? "ASCII DXF "
                                                                                          : "binary DXF ") +
                                      std::string(kVersionSignatures[version]);
            SCOPED_TRACE(label);
            const std::string extension = format == kSaveFormatDwg ? ".dwg" : ".dxf";
            const auto first = folder_ / ("first" + std::to_string(version) + extension);
            LeftOutTally leftOut;
            ASSERT_EQ(test::saveAs(drawing, first, format, version), 1) << "error " << dbGetError();
            if (format != kSaveFormatDwg) {
                const test::DxfCheckResult check = test::checkDxfFile(first, std::string(kVersionSignatures[version]));
                EXPECT_TRUE(check.ok()) << check.report();
            } else if (version < kVersionAC1012) {
                const test::Dwg12CheckResult check = test::checkDwg12File(first);
                EXPECT_TRUE(check.ok()) << check.report();
            } else {
                const test::Dwg13CheckResult check = test::checkDwg13File(first);
                EXPECT_TRUE(check.ok()) << check.report();
            }
            Drawing* back = keep(rdOpenDrawing(first.c_str(), kOpenOrdinary, 0));
            ASSERT_NE(back, nullptr) << "read back: error " << dbGetError();
            for (const std::string& line : test::kindsNotKept(original, leftOut.kinds(), test::countEntityKinds(*back)))
                ADD_FAILURE() << line;
            const auto second = folder_ / ("second" + std::to_string(version) + extension);
            ASSERT_EQ(test::saveAs(back, second, format, version), 1) << "second save: error " << dbGetError();
            EXPECT_TRUE(test::readFileBytes(second) == test::readFileBytes(first)) << "the second save differs";
            std::filesystem::remove(first);
            std::filesystem::remove(second);
        }
    }
}

// Damaged drawings the load repairs (tests/data/damaged), saved in every form and version.
class DamagedFixtureSave : public test::WriterTest {
  protected:
    Drawing* load(const char* name) {
        const std::filesystem::path path = test::testDataDir() / "damaged" / name;
        Drawing* drawing = keep(rdOpenDrawing(path.c_str(), kOpenOrdinary, 0));
        EXPECT_NE(drawing, nullptr) << name << ": error " << dbGetError();
        return drawing;
    }
};

// Each POLYLINE of the drawing's entity lists by handle, with its SEQEND (null where none closes
// its vertices).
std::map<Handle, const EntityRecord*> polylineEnds(const Drawing& drawing) {
    std::map<Handle, const EntityRecord*> ends;
    std::vector<const EntityList*> lists;
    for (const BlockNode& block : drawing.blocks)
        if (block.entityList) lists.push_back(block.entityList.get());
    for (const EntityList* list : {drawing.modelSpace, drawing.paperSpace})
        if (list && std::find(lists.begin(), lists.end(), list) == lists.end()) lists.push_back(list);
    for (const EntityList* list : lists) {
        const EntityRecord* open = nullptr;
        for (const EntityNode& node : *list) {
            const uint16_t type = node.record.header.type;
            if (open && type != kEntityVertex) {
                ends[open->header.handle] = type == kEntitySequenceEnd ? &node.record : nullptr;
                open = nullptr;
            }
            if (type == kEntityPolyline) open = &node.record;
        }
        if (open) ends[open->header.handle] = nullptr;
    }
    return ends;
}

// The entity kinds (groups 0) of an ASCII DXF file from its ENTITIES and BLOCKS sections, in order.
std::vector<std::string> entityKindsOfDxf(const std::filesystem::path& path) {
    std::vector<std::string> kinds;
    std::ifstream in(path);
    std::string code, value, section;
    while (std::getline(in, code) && std::getline(in, value)) {
        if (!value.empty() && value.back() == '\r') value.pop_back();
        const int number = std::atoi(code.c_str());
        if (number == 2 && !kinds.empty() && kinds.back() == "SECTION") {
            kinds.pop_back();
            section = value;
        } else if (number == 0 && value == "SECTION") {
            kinds.push_back(value);
        } else if (number == 0 && (section == "ENTITIES" || section == "BLOCKS") && value != "ENDSEC") {
            kinds.push_back(value);
        }
    }
    return kinds;
}

// Saves the drawing in every form and version: in each ASCII DXF the vertices of each POLYLINE
// are followed by a SEQEND, and every file reads back with each vertex list closed; from R13 on
// the SEQEND after `polyline` is the one of handle `made` (when given), not one made again.
void expectEveryVertexListClosed(Drawing* drawing, Handle polyline, Handle made,
                                 const test::TemporaryFolder& folder,
                                 const std::function<Drawing*(Drawing*)>& keep) {
    for (uint8_t format : {kSaveFormatAsciiDxf, kSaveFormatBinaryDxf, kSaveFormatDwg}) {
        for (int16_t version = 0; version <= 7; ++version) {
            SCOPED_TRACE(std::to_string(format) + " " + std::string(kVersionSignatures[version]));
            const auto path =
                folder / ("saved" + std::to_string(version) + (format == kSaveFormatDwg ? ".dwg" : ".dxf"));
            ASSERT_EQ(test::saveAs(drawing, path, format, version), 1) << "error " << dbGetError();
            if (format == kSaveFormatAsciiDxf) {
                const std::vector<std::string> kinds = entityKindsOfDxf(path);
                for (size_t i = 0; i < kinds.size(); ++i) {
                    if (kinds[i] != "POLYLINE") continue;
                    size_t next = i + 1;
                    while (next < kinds.size() && kinds[next] == "VERTEX")
                        ++next;
                    EXPECT_TRUE(next < kinds.size() && kinds[next] == "SEQEND") << "POLYLINE " << i;
                }
            }
            Drawing* back = keep(rdOpenDrawing(path.c_str(), kOpenOrdinary, 0));
            ASSERT_NE(back, nullptr) << "error " << dbGetError();
            const std::map<Handle, const EntityRecord*> backEnds = polylineEnds(*back);
            for (const auto& [handle, end] : backEnds)
                EXPECT_NE(end, nullptr) << "POLYLINE " << handle.value;
            if (version >= kVersionAC1012 && !made.isNull()) {
                ASSERT_TRUE(backEnds.count(polyline));
                ASSERT_NE(backEnds.at(polyline), nullptr);
                EXPECT_EQ(backEnds.at(polyline)->header.handle, made) << "the file's own SEQEND";
            }
            std::filesystem::remove(path);
        }
    }
}

// A POLYLINE without its SEQEND (its vertices followed by another entity, or ending the list)
// is closed by the load, and every save writes that SEQEND.
TEST_F(DamagedFixtureSave, EveryVertexListIsClosedBySeqend) {
    const auto keeper = [this](Drawing* d) { return keep(d); };
    for (const char* name : {"open_polyline_2000.dxf", "open_polyline_end_2000.dxf"}) {
        SCOPED_TRACE(name);
        Drawing* drawing = load(name);
        ASSERT_NE(drawing, nullptr);
        const Handle polyline(0x4E);
        const std::map<Handle, const EntityRecord*> ends = polylineEnds(*drawing);
        ASSERT_EQ(ends.size(), 1u);
        ASSERT_NE(ends.at(polyline), nullptr) << "the load closes the vertex list";
        expectEveryVertexListClosed(drawing, polyline, ends.at(polyline)->header.handle, folder_, keeper);
    }
    // A drawing built without the SEQEND is saved with one; the drawing itself stays as it was.
    SCOPED_TRACE("built");
    Drawing* built = keep(dbCreateDrawing(nullptr, nullptr, 0, kVersionAC1015));
    ASSERT_NE(built, nullptr);
    const EntityRecord polyline = test::newEntity(built, kEntityPolyline);
    ASSERT_EQ(dbAppendEntity(built, built->modelSpace, polyline), 1);
    for (double x : {0.0, 5.0}) {
        EntityRecord vertex = test::newEntity(built, kEntityVertex);
        vertex.bodyAs<VertexBody>().point = {x, 1.0, 0.0};
        ASSERT_EQ(dbAppendEntity(built, built->modelSpace, vertex), 1);
    }
    ASSERT_EQ(dbAppendEntity(built, built->modelSpace, test::newEntity(built, kEntityLine)), 1);
    const Handle seed = built->handleSeed;
    expectEveryVertexListClosed(built, polyline.header.handle, Handle(), folder_, keeper);
    EXPECT_EQ(polylineEnds(*built).at(polyline.header.handle), nullptr)
        << "the SEQEND made for the save is gone";
    EXPECT_EQ(built->handleSeed, seed);
}

// Model and paper space block records that lost their layout links (340 = 0) are linked again
// on load from the LAYOUTs that name them, or, where the LAYOUTs lost theirs too, "Model" with
// model space and the one other layout with paper space: a 2000 save in every form writes
// each pair linked both ways and reads back so.
TEST_F(DamagedFixtureSave, LayoutLinksLostByDamageAreRelinked) {
    for (const char* name : {"unlinked_layouts_2000.dxf", "lost_layout_links_2000.dxf"}) {
        SCOPED_TRACE(name);
        Drawing* drawing = load(name);
        ASSERT_NE(drawing, nullptr);
        auto checkLinks = [](Drawing& d) {
            for (Handle space : {d.handles.modelSpaceBlock, d.handles.paperSpaceBlock}) {
                const BlockNode* block = dbLookupBlock(d, space);
                ASSERT_NE(block, nullptr);
                const ObjectRecord* layout = dbFindStoredObject(&d, block->record.layout);
                ASSERT_NE(layout, nullptr) << block->record.name << " names no layout";
                ASSERT_TRUE(layout->body.holds<LayoutBody>()) << block->record.name;
                EXPECT_EQ(layout->bodyAs<LayoutBody>().block, space) << block->record.name;
            }
        };
        checkLinks(*drawing);
        for (uint8_t format : {kSaveFormatAsciiDxf, kSaveFormatBinaryDxf, kSaveFormatDwg}) {
            SCOPED_TRACE(int(format));
            const auto path = folder_ / (format == kSaveFormatDwg ? "saved.dwg" : "saved.dxf");
            ASSERT_EQ(test::saveAs(drawing, path, format, kVersionAC1015), 1) << "error " << dbGetError();
            Drawing* back = keep(rdOpenDrawing(path.c_str(), kOpenOrdinary, 0));
            ASSERT_NE(back, nullptr) << "error " << dbGetError();
            checkLinks(*back);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureSave, ::testing::ValuesIn(fixtureDrawings()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return testName(info.param); });

} // namespace
} // namespace tracemill
