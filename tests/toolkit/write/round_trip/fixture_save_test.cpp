// Every sample drawing and every drawing of the fixtures under tests/data that the readers take
// saves as ASCII and binary DXF and as DWG of every version: the file passes the structure check
// of its format, reads back, holds every entity of the drawing by kind less those the save
// reported as left out (a kind the version cannot hold), and the drawing read back saves to
// the same bytes. (The round-trip suites of each writer compare the samples field by field.)
#include <algorithm>
#include <filesystem>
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

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureSave, ::testing::ValuesIn(fixtureDrawings()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return testName(info.param); });

} // namespace
} // namespace tracemill
