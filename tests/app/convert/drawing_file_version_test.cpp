// The version a drawing file names, as Save as and batch recover judge a file they would
// replace: DWG by its signature, ASCII and binary DXF by $ACADVER, the newer versions too.
#include "app/convert/drawing_file_version.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "temp_folder.h"
#include "test_paths.h"
#include "toolkit/core/version_index.h"

namespace tracemill::test {
namespace {

namespace fs = std::filesystem;

// Each case pairs a file with the index DrawingFileVersionIndex must return. The 2018 head is
// built with an explicit length of 11 so the string keeps its NUL padding after "AC1032". A
// version older than any read, a DXF with no $ACADVER and a path never written all expect
// kVersionUnknown.
TEST(DrawingFileVersion, IsTheVersionTheFileNames) {
    TempFolder folder;
    struct Case {
        const char* name;
        std::string path;
        int version;
    } const cases[] = {
        {"a 2018 DWG head", folder.write("a.dwg", std::string("AC1032\0\0\0\0\0", 11)), kVersionAC1032},
        {"a 2004 DWG head", folder.write("b.dwg", "AC1018 and the rest"), kVersionAC1018},
        {"an R12 DWG", (testDataDir() / "dwg12" / "kinds_ac1009.dwg").string(), kVersionAC1009},
        {"a version older than any read", folder.write("c.dwg", "AC1.40"), kVersionUnknown},
        {"an ASCII DXF of 2018", (testDataDir() / "shell" / "plan_2018.dxf").string(), kVersionAC1032},
        {"an ASCII DXF of 2000", (testDataDir() / "dxf" / "kinds_2000.dxf").string(), kVersionAC1015},
        {"a binary DXF of 2000", (testDataDir() / "dxf" / "kinds_2000.dxfb").string(), kVersionAC1015},
        {"a DXF without $ACADVER", folder.write("d.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n"),
         kVersionUnknown},
        {"no such file", folder / "missing.dwg", kVersionUnknown},
    };
    for (const Case& c : cases) {
        // One test walks every case, so the trace names the case that failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DrawingFileVersionIndex(c.path), c.version);
    }
}

TEST(DrawingFileVersion, ReleaseNamesAndTheVersionsWrittenAsTheyAre) {
    EXPECT_EQ(DrawingReleaseName(kVersionAC1009), "Release 12");
    EXPECT_EQ(DrawingReleaseName(kVersionAC1015), "2000");
    EXPECT_EQ(DrawingReleaseName(kVersionAC1032), "2018");
    EXPECT_EQ(DrawingReleaseName(kVersionUnknown), "");
    // Every index from kVersionAC1002 through kVersionAC1032 is checked. Only R12, AC1014 and 2000
    // count as writable, so a save is offered in just those three.
    for (int version = kVersionAC1002; version <= kVersionAC1032; ++version) {
        SCOPED_TRACE(version);
        EXPECT_EQ(WritesDrawingsOfVersion(version),
                  version == kVersionAC1009 || version == kVersionAC1014 || version == kVersionAC1015);
    }
}

} // namespace
} // namespace tracemill::test
