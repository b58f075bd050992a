// A save settles: the writers' own output saved again at its own version gives the same bytes,
// and the reader places every record the writers write (unplacedRecords 0). Every sample
// drawing that the round-trip and fixture suites do not read (the 2004-2018 DWG files opened
// through the conversion layer as the program opens them, the files of extra/) is saved in
// every form and version, read back and saved again. fixture_save_test.cpp does the same for
// every fixture under tests/data and the other samples; the two together are the settle test
// over every sample and fixture at every target.
//
// A target of a drawing that fails through a fault another part of the writers or readers
// owns is a row of `kKnownFaults`, with its reason: it is still saved, and the row fails the
// case once every target it names settles, so that it is taken out when its fault is mended.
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
#include "test_paths.h"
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

bool dxfTarget(Target t) { return t.format != kSaveFormatDwg; }
bool dxfOrOldDwg(Target t) { return dxfTarget(t) || t.version < kVersionAC1012; }
bool dxfOf2000OrR14(Target t) { return dxfTarget(t) && t.version >= kVersionAC1014; }
bool dxfBefore2000(Target t) { return dxfTarget(t) && t.version < kVersionAC1015; }

// The faults of other parts that keep a sample's target from settling today, by sample (its
// path in the samples folder) and the targets they touch.
struct KnownFault {
    std::string_view sample;
    bool (*touches)(Target);
    std::string_view reason;
};

// The 2007-2018 files: the conversion reads a layer's material as its linetype, which DXF and
// the DWG files before R13 then name and cannot find (error 67). Once that is mended, some
// also need the other faults named.
constexpr std::string_view kLayerMaterial =
    "the conversion takes a 2007-2018 layer's material for its linetype (error 67; issue 106 point 1)";
constexpr std::string_view kLayerMaterialThenHandles =
    "the conversion takes a 2007-2018 layer's material for its linetype (error 67; issue 106 point 1), then a "
    "DXF save of R14 or 2000 writes one handle for two records (error 396; issue 109 point 1)";

constexpr KnownFault kKnownFaults[] = {
    {"newer/AutoCAD__sample.dwg", dxfOrOldDwg, kLayerMaterial},
    {"newer/AutoDim__test.dwg", dxfOrOldDwg, kLayerMaterial},
    {"newer/CadTools__test.dwg", dxfOrOldDwg,
     "the conversion takes a 2007-2018 layer's material for its linetype (error 67; issue 106 point 1), then an "
     "entity names a layer the drawing lacks (error 66)"},
    {"newer/DropletGeneratorAndTrap__DropletGeneratorAndTrapMask2010.dwg", dxfOrOldDwg, kLayerMaterialThenHandles},
    {"newer/getting-started-with-AutoCAD__Sample.dwg", dxfOrOldDwg, kLayerMaterialThenHandles},
    {"newer/infer__sample.dwg", dxfOrOldDwg, kLayerMaterialThenHandles},
    {"newer/laoyouts__OX1707H_-_DBG_-_Tecan_-_25mm_Device_Holder.dwg", dxfOrOldDwg, kLayerMaterial},
    {"newer/thesis__big_thesis_part.dwg", dxfOrOldDwg, kLayerMaterialThenHandles},
    {"extra/Thermostat-OLED-SHT1X__plan.dwg", dxfOrOldDwg, kLayerMaterial},
    {"extra/STD-Retaining-wall-Detailing__TYPICAL_EXPANSION_JOINT_DETAILS.dwg", dxfOrOldDwg,
     "the conversion takes a 2007-2018 layer's material for its linetype (error 67; issue 106 point 1), then the "
     "BLOCK entities of blocks named with blanks keep their names before 2000 where their records and INSERTs "
     "are converted, so the reader makes blocks anew and places no INSERT of them (issue 109 point 2)"},
    {"extra/higen_a3_sheet_2000.dwg", dxfOf2000OrR14,
     "a DXF save of R14 or 2000 writes one handle for two records (error 396; issue 109 point 1)"},
    {"newer/STD-Retaining-wall-Detailing__SOAK_PIT_DETAILS.dwg", dxfBefore2000,
     "the BLOCK entities of blocks named with blanks keep their names before 2000 where their records and INSERTs "
     "are converted, so the reader makes blocks anew and places no INSERT of them (issue 109 point 2)"},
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

    // Saves, reads back and saves again: empty when the file settles, else what went wrong.
    std::string settle(Drawing* drawing, Target t) {
        const std::string extension = t.format == kSaveFormatDwg ? ".dwg" : ".dxf";
        const std::filesystem::path first = folder_ / ("first" + extension);
        const std::filesystem::path second = folder_ / ("second" + extension);
        if (saveAs(drawing, first, t.format, t.version) != 1) return "save: error " + std::to_string(dbGetError());
        Drawing* back = rdOpenDrawing(first.c_str(), kOpenOrdinary, 0);
        if (!back) return "read back: error " + std::to_string(dbGetError());
        const uint32_t unplaced = back->unplacedRecords;
        const int saved = saveAs(back, second, t.format, t.version);
        const int error = dbGetError();
        dbFreeDrawing(back);
        if (saved != 1) return "second save: error " + std::to_string(error);
        std::string problem;
        if (unplaced != 0) problem = "unplacedRecords=" + std::to_string(unplaced) + " read back";
        const std::vector<uint8_t> a = readFileBytes(first);
        const std::vector<uint8_t> b = readFileBytes(second);
        if (a != b) {
            if (!problem.empty()) problem += "; ";
            problem += "the second save differs (" + std::to_string(a.size()) + " then " + std::to_string(b.size()) +
                       " bytes)";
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
    std::vector<std::string_view> skipped;
    for (const KnownFault& fault : kKnownFaults) {
        if (fault.sample != GetParam()) continue;
        bool needed = false;
        for (uint8_t format : {kSaveFormatAsciiDxf, kSaveFormatBinaryDxf, kSaveFormatDwg}) {
            for (int16_t version = 0; version <= kLastVersion; ++version) {
                const Target t{format, version};
                if (fault.touches(t) && !settle(drawing, t).empty()) needed = true;
            }
        }
        EXPECT_TRUE(needed) << "every target of the known fault settles now: remove its row (" << fault.reason << ")";
        skipped.push_back(fault.reason);
    }
    for (uint8_t format : {kSaveFormatAsciiDxf, kSaveFormatBinaryDxf, kSaveFormatDwg}) {
        for (int16_t version = 0; version <= kLastVersion; ++version) {
            const Target t{format, version};
            const bool known = std::any_of(std::begin(kKnownFaults), std::end(kKnownFaults), [&](const KnownFault& f) {
                return f.sample == GetParam() && f.touches(t);
            });
            if (known) continue;
            const std::string problem = settle(drawing, t);
            EXPECT_TRUE(problem.empty()) << targetName(t) << ": " << problem;
        }
    }
    for (std::string_view reason : skipped) std::printf("targets not settled by a known fault: %.*s\n", int(reason.size()), reason.data());
}

// A drawing without a named object dictionary (a damaged R14 file of the readers' fuzz corpus,
// which holds no objects at all) is saved with one the writer makes: in an R13 file it stands
// where a drawing's own stands, so the file read back saves to the same bytes. (Its 2000 save
// differs again through its damaged class list, a fault of its own.)
TEST_F(SettleTest, AMadeNamedObjectDictionaryStandsInItsPlace) {
    const std::filesystem::path path = testDataDir() / "../fuzz/corpus/dwg13_reader/layout_class_of_another_kind.dwg";
    Drawing* drawing = open(path);
    ASSERT_NE(drawing, nullptr) << "error " << dbGetError();
    ASSERT_EQ(drawing->objects.count, 0) << "a drawing without objects";
    for (int16_t version : {kVersionAC1012, kVersionAC1014}) {
        const Target t{kSaveFormatDwg, version};
        const std::string problem = settle(drawing, t);
        EXPECT_TRUE(problem.empty()) << targetName(t) << ": " << problem;
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, SettleTest, ::testing::ValuesIn(settledSamples()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return sampleTestName(info.param.c_str()); });

} // namespace
} // namespace tracemill::test
