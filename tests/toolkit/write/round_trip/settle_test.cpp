// A save settles: the writers' own output saved again at its own version gives the same bytes,
// the reader places every record the writers write (unplacedRecords 0), what the first save
// lost is what its line names (silent_losses.h) and its names are those its version allows
// (version_names.h). Every sample
// drawing that the round-trip and fixture suites do not read (the 2004-2018 DWG files opened
// through the conversion layer as the program opens them, the files of extra/) is saved in
// every form and version, read back and saved again. fixture_save_test.cpp does the same for
// every fixture under tests/data and the other samples; the two together are the settle test
// over every sample and fixture at every target.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/convert/conversion_library.h"
#include "round_trip.h"
#include "silent_losses.h"
#include "test_paths.h"
#include "version_names.h"
#include "toolkit/core/entity_bodies.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/version_index.h"
#include "toolkit/read/drawing_loader.h"
#include "write_test_files.h"

namespace tracemill::test {
namespace {

constexpr int16_t kLastVersion = kVersionAC1015;

// A target: DWG, ASCII DXF or binary DXF of one version.
struct Target {
    uint8_t format;
    int16_t version;
};

// The sample drawings the fixture and round-trip suites do not read, as paths in the samples
// folder, sorted.
std::vector<std::string> settledSamples() {
    std::vector<std::string> paths;
    const std::filesystem::path samples = samplesDir();
    if (samples.empty()) return {"(samples folder absent)"};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(samples)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) { return char(std::tolower(c)); });
        if (!entry.is_regular_file() || (extension != ".dwg" && extension != ".dxf" && extension != ".dxfb")) continue;
        const std::string path = std::filesystem::relative(entry.path(), samples).string();
        const std::vector<const char*>& read = roundTripSamples();
        if (std::find_if(read.begin(), read.end(), [&](const char* p) { return path == p; }) == read.end())
            paths.push_back(path);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string targetName(Target t) {
    const char* form = t.format == kSaveFormatDwg ? "DWG " : t.format == kSaveFormatAsciiDxf ? "ASCII DXF " : "DXF ";
    return form + std::string(kVersionSignatures[t.version]);
}

class SettleTest : public WriterTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        WriterTest::SetUp();
        dbEnableAc1013();
        InitDLL();
    }
    void TearDown() override {
        UninitDLL();
        WriterTest::TearDown();
    }

    // The drawing as the program opens it: a file the toolkit refuses (a 2004-2018 DWG)
    // converted into a 2000 DWG first; null when neither reads it.
    Drawing* open(const std::filesystem::path& path) {
        if (Drawing* drawing = rdOpenDrawing(path.c_str(), kOpenOrdinary, 0)) return keep(drawing);
        const std::filesystem::path converted = folder_ / "converted.dwg";
        if (llpp(path.c_str(), nullptr, converted.c_str(), kConvertVersion2000, kConvertFormatDwg, 0) != kConvertDone)
            return nullptr;
        return keep(rdOpenDrawing(converted.c_str(), kOpenOrdinary, 0));
    }

    // Saves, reads back and saves again: empty when the file settles and the save named all it
    // lost (silent_losses.h), else what went wrong.
    std::string settle(Drawing* drawing, Target t) {
        const std::string extension = t.format == kSaveFormatDwg ? ".dwg" : ".dxf";
        const std::filesystem::path first = folder_ / ("first" + extension);
        const std::filesystem::path second = folder_ / ("second" + extension);
        std::vector<std::string> lost;
        std::string told;
        Drawing* back = nullptr;  // the first save read back, once: what is checked and saved again
        {
            LeftOutTally tally;
            if (saveAs(drawing, first, t.format, t.version) != 1) return "save: error " + std::to_string(dbGetError());
            back = rdOpenDrawing(first.c_str(), kOpenOrdinary, 0);
            if (!back) return "read back: error " + std::to_string(dbGetError());
            lost = silentLosses(*drawing, *back, tally);
            for (const std::string& line : namesOutsideTheVersion(first, t.format, t.version, *back)) lost.push_back(line);
            told = tally.text();
        }
        const uint32_t unplaced = back->unplacedRecords;
        const int saved = saveAs(back, second, t.format, t.version);
        const int error = dbGetError();
        dbFreeDrawing(back);
        if (saved != 1) return "second save: error " + std::to_string(error);
        std::string problem;
        for (const std::string& line : lost) problem += (problem.empty() ? "" : "; ") + line;
        if (!lost.empty()) problem += " (the line: " + told + ")";
        if (unplaced != 0) problem += (problem.empty() ? "" : "; ") + std::string("unplacedRecords=") + std::to_string(unplaced) + " read back";
        if (!sameFileBytes(first, second)) {
            std::error_code unread;
            if (!problem.empty()) problem += "; ";
            problem += "the second save differs (" + std::to_string(std::filesystem::file_size(first, unread)) +
                       " then " + std::to_string(std::filesystem::file_size(second, unread)) + " bytes)";
        }
        std::filesystem::remove(first);
        std::filesystem::remove(second);
        return problem;
    }
};

TEST_P(SettleTest, EveryFormAndVersionSavesToTheSameBytesAgain) {
    TM_REQUIRE_SAMPLES(samples);
    Drawing* drawing = open(samples / GetParam());
    // A file no reader takes (a version older than any read) has nothing to save.
    if (!drawing) return;
    for (uint8_t format : {kSaveFormatAsciiDxf, kSaveFormatBinaryDxf, kSaveFormatDwg}) {
        for (int16_t version = 0; version <= kLastVersion; ++version) {
            const Target t{format, version};
            const std::string problem = settle(drawing, t);
            EXPECT_TRUE(problem.empty()) << targetName(t) << ": " << problem;
        }
    }
}

// A drawing without a named object dictionary (an R14 file of the readers' fuzz corpus written
// without objects) is saved with one the writer makes: in an R13 file it stands where a
// drawing's own stands, so the file read back saves to the same bytes.
TEST_F(SettleTest, AMadeNamedObjectDictionaryStandsInItsPlace) {
    const std::filesystem::path path = testDataDir() / "../fuzz/corpus/dwg13_reader/AC1014_without_objects.dwg";
    Drawing* drawing = open(path);
    ASSERT_NE(drawing, nullptr) << "error " << dbGetError();
    ASSERT_EQ(drawing->objects.count, 0) << "a drawing without objects";
    for (int16_t version : {kVersionAC1012, kVersionAC1014}) {
        const Target t{kSaveFormatDwg, version};
        const std::string problem = settle(drawing, t);
        EXPECT_TRUE(problem.empty()) << targetName(t) << ": " << problem;
    }
}

// A DXF file of another program whose three paper-space viewports all say they are the active
// one: each DWG version reads back the viewports' numbers and every one on, the paper-space
// viewport itself (number 1) first in the index. DWG readers number the viewports from the chain
// of their entity headers, which the writers built in index order: an R13 to 2000 file turned
// the numbers round (the paper-space viewport became number 3), an R12 file ended its chain
// after the first and the other two read back off. (The fixture suite checks that each saves
// to the same bytes again.)
TEST_F(SettleTest, PaperSpaceViewportsKeepTheirNumbers) {
    Drawing* drawing = open(testDataDir() / "settle" / "paper_viewports_all_active_r12.dxf");
    ASSERT_NE(drawing, nullptr) << "error " << dbGetError();
    // The numbers of the paper-space VIEWPORTs in list order, each negative when it is off.
    const auto numbers = [](const Drawing& d) {
        std::vector<int> found;
        for (const EntityNode& node : *d.paperSpace) {
            if (const auto* body = node.record.body.getIf<ViewportBody>())
                found.push_back(body->status > 0 ? body->id : -body->id);
        }
        return found;
    };
    ASSERT_EQ(numbers(*drawing), (std::vector<int>{1, 2, 3}));
    for (int16_t version : {kVersionAC1009, kVersionAC1012, kVersionAC1014, kVersionAC1015}) {
        SCOPED_TRACE(kVersionSignatures[version]);
        const std::filesystem::path saved = folder_ / "viewports.dwg";
        ASSERT_EQ(saveAs(drawing, saved, kSaveFormatDwg, version), 1) << "error " << dbGetError();
        Drawing* back = keep(rdOpenDrawing(saved.c_str(), kOpenOrdinary, 0));
        ASSERT_NE(back, nullptr) << "error " << dbGetError();
        EXPECT_EQ(numbers(*back), (std::vector<int>{1, 2, 3}));
        ASSERT_NE(back->viewportIndex.begin(), back->viewportIndex.end());
        const EntityNode* node = back->viewportIndex.begin()->record.node;
        const auto* first = node ? node->record.body.getIf<ViewportBody>() : nullptr;
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->id, 1);
        EXPECT_EQ(first->status, 1);
    }
}

// Dimension styles that name their arrowheads without the leading underscore of the file's blocks
// ("ARCHTICK" for "_ARCHTICK"), by a name the file holds both with and without it ("OPEN"), by a
// standard arrowhead the file lacks ("CLOSED", built at the load) and by a block whose name the
// versions before 2000 shorten; the header names an arrow block whose name they convert. Each
// reader takes a name for the same block and each writer writes an arrow under the name its block
// is written under, so every save reads back with the arrows it was written with: the DXF reader
// took names only as written and built arrowheads beside the file's blocks, the R13/R14 DWG reader
// tried the underscore first (an "AC1014" DWG saved again was 3 bytes longer), the R13/R14 writer
// shortened the long name with another number than its block's and the DWG writers wrote the
// header's name unconverted (both arrows lost on read back).
TEST_F(SettleTest, EveryFormKeepsTheArrowBlocksOfItsDimensionStyles) {
    Drawing* drawing = open(testDataDir() / "settle" / "arrow_names_r12.dxf");
    ASSERT_NE(drawing, nullptr) << "error " << dbGetError();
    // Each arrow block by where its first LINE ends (the fixture's blocks each end at a point of
    // their own, whatever name a version gives them); "-" for no block.
    const auto arrows = [](const Drawing& d) {
        const auto tag = [&](Handle block) -> std::string {
            const BlockNode* node = block.isNull() ? nullptr : dbLookupBlock(d, block);
            if (!node || !node->entityList) return "-";
            for (const EntityNode& entity : *node->entityList) {
                if (const auto* line = entity.record.body.getIf<LineBody>()) {
                    char text[64];
                    std::snprintf(text, sizeof text, "%g,%g", line->end.x, line->end.y);
                    return text;
                }
            }
            return "no line";
        };
        std::vector<std::string> found = {"header: " + tag(d.header->arrowBlocks.dimblk)};
        for (const auto& node : d.dimStyles) {
            std::string style = node.record.name;
            std::transform(style.begin(), style.end(), style.begin(), [](char c) { return char(std::toupper(c)); });
            found.push_back(style + ": " + tag(node.record.dimblk) + " " + tag(node.record.dimblk1) + " " +
                            tag(node.record.dimblk2));
        }
        return found;
    };
    const std::vector<std::string> expected = {"header: 3,3", "STANDARD: 1,1 1,0 0,1", "TICKS: -1,1 -1,0.166667 -",
                                               "LONG: 2,2 - -"};
    EXPECT_EQ(arrows(*drawing), expected);
    for (uint8_t format : {kSaveFormatAsciiDxf, kSaveFormatBinaryDxf, kSaveFormatDwg}) {
        for (int16_t version : {kVersionAC1009, kVersionAC1012, kVersionAC1014, kVersionAC1015}) {
            const Target t{format, version};
            SCOPED_TRACE(targetName(t));
            const std::filesystem::path saved = folder_ / (format == kSaveFormatDwg ? "arrows.dwg" : "arrows.dxf");
            ASSERT_EQ(saveAs(drawing, saved, format, version), 1) << "error " << dbGetError();
            Drawing* back = keep(rdOpenDrawing(saved.c_str(), kOpenOrdinary, 0));
            ASSERT_NE(back, nullptr) << "error " << dbGetError();
            EXPECT_EQ(arrows(*back), expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, SettleTest, ::testing::ValuesIn(settledSamples()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return sampleTestName(info.param.c_str()); });

} // namespace
} // namespace tracemill::test
