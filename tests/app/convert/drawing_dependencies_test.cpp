#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/convert/conversion_drawing.h"
#include "app/convert/drawing_dependencies.h"
#include "temp_folder.h"
#include "test_paths.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/file_name_resolver.h"
#include "toolkit/core/system_context.h"
#include "toolkit_fixture.h"

namespace tracemill::test {
namespace {

namespace fs = std::filesystem;

std::string canonicalText(const fs::path& path) { return fs::weakly_canonical(path).string(); }

// The program's search folders, as the application installs them: here one support folder.
std::string gSupportFolder;
int supportFinder(const char* name, std::string& outPath, void*) {
    outPath = name;
    std::optional<std::string> found = dbResolveFileName(gSupportFolder + "/" + name);
    if (!found) return 0;
    outPath = *found;
    return 1;
}

class DrawingDependencies : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        gSupportFolder = support.path().string();
        support.write("bigfont.shx", "big font");
        support.write("Plotter.PC3", "plot configuration");
        dbSetFileFinder(supportFinder);
    }
    void TearDown() override {
        gSupportFolder.clear();
        ToolkitTest::TearDown();
    }

    // kind, path (canonical) or "missing: " + name, for the drawing at `path`.
    std::vector<std::tuple<DependencyKind, std::string>> scan(const std::string& path) {
        std::vector<std::tuple<DependencyKind, std::string>> listed;
        CDrawing* drawing = CDrawing::CreateDrawing();
        EXPECT_EQ(drawing->Open(path.c_str(), 0), 0) << drawing->GetLastMessage();
        drawing->ListDependencies(
            [](const char* file, int kind, int found, void* user) {
                auto& out = *static_cast<std::vector<std::tuple<DependencyKind, std::string>>*>(user);
                out.emplace_back(DependencyKind(kind), found ? canonicalText(file) : "missing: " + canonicalText(file));
                EXPECT_EQ(found, fs::exists(file) ? 1 : 0) << file;
            },
            &listed);
        EXPECT_EQ(drawing->GetDependencies().size(), listed.size());
        drawing->EndDependencyList();
        EXPECT_TRUE(drawing->GetDependencies().empty());
        delete drawing;
        return listed;
    }

    TempFolder support;
    const fs::path data = testDataDir() / "transmit";
};

// A names B by "..\xref\b.dxf", its font, image, a plot style and a plot configuration; B names
// A's font again in other letters and without extension, and a big font found only along the
// search folders. Each file is listed once, found against the folder of the drawing that
// names it (never the current directory), and the files found nowhere are listed as missing.
TEST_F(DrawingDependencies, TheFixtureListsEachFileOnceResolvedAgainstItsDrawingsFolder) {
    const std::vector<std::tuple<DependencyKind, std::string>> expected = {
        {DependencyKind::Reference, canonicalText(data / "xref/b.dxf")},
        {DependencyKind::Font, canonicalText(data / "a/romans.shx")},
        {DependencyKind::Font, "missing: " + canonicalText(data / "a/txt.shx")},  // the "Standard" style
        {DependencyKind::Image, canonicalText(data / "a/plan.bmp")},
        {DependencyKind::PlotStyle, "missing: " + canonicalText(data / "a/monochrome.ctb")},
        {DependencyKind::PlotConfig, canonicalText(support / "Plotter.PC3")},
        {DependencyKind::Font, canonicalText(support / "bigfont.shx")},  // B's big font
    };
    EXPECT_EQ(scan((data / "a/a.dxf").string()), expected);
}

TEST_F(DrawingDependencies, DrawingsThatReferToEachOtherAreScannedOnceAndNeverListThemselves) {
    const fs::path display = testDataDir() / "display";
    const std::vector<std::tuple<DependencyKind, std::string>> expected = {
        {DependencyKind::Reference, canonicalText(display / "xref_mutual_b.dxf")},
        {DependencyKind::Font, "missing: " + canonicalText(display / "txt.shx")},
    };
    EXPECT_EQ(scan((display / "xref_mutual_a.dxf").string()), expected);
}

TEST_F(DrawingDependencies, NamesResolveAsTheDrawingNamesThem) {
    const std::string folderA = (data / "a").string() + "/";
    struct Case {
        const char* what;
        std::string name;
        std::string expected;  // empty: not found
    };
    const std::vector<Case> cases = {
        {"relative with Windows separators, other case", "..\\XREF\\B.DXF", canonicalText(data / "xref/b.dxf")},
        {"bare name beside the drawing", "plan.bmp", canonicalText(data / "a/plan.bmp")},
        {"folder that does not exist: its file beside the drawing", "C:\\old\\plans\\ROMANS.SHX",
         canonicalText(data / "a/romans.shx")},
        {"absolute name", canonicalText(data / "xref/b.dxf"), canonicalText(data / "xref/b.dxf")},
        {"found along the search folders", "..\\nowhere\\bigfont.shx", canonicalText(support / "bigfont.shx")},
        {"found nowhere", "monochrome.ctb", ""},
        {"a folder is no file", "..\\xref", ""},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        const std::string found = ResolveDependencyName(c.name, folderA);
        EXPECT_EQ(found.empty() ? found : canonicalText(found), c.expected) << c.what;
    }
}

TEST_F(DrawingDependencies, NothingIsListedWithoutAnOpenDrawing) {
    CDrawing* drawing = CDrawing::CreateDrawing();
    int calls = 0;
    drawing->ListDependencies([](const char*, int, int, void* user) { ++*static_cast<int*>(user); }, &calls);
    EXPECT_NE(drawing->Open((data / "missing.dxf").string().c_str(), 0), 0);
    drawing->ListDependencies([](const char*, int, int, void* user) { ++*static_cast<int*>(user); }, &calls);
    EXPECT_EQ(calls, 0);
    delete drawing;
}

// Real drawings: the image a drawing names by an absolute path of another machine, its
// TrueType and shape fonts, and a plot style table, while device names are no files.
TEST_F(DrawingDependencies, SamplesListTheirImagesFontsAndPlotStyles) {
    TM_REQUIRE_SAMPLES(samples);
    const auto leader = scan((samples / "dxf/r14_Leader.dxf").string());
    const std::vector<std::tuple<DependencyKind, std::string>> expectedLeader = {
        {DependencyKind::Font, "missing: " + canonicalText(samples / "dxf/Arial.ttf")},
        {DependencyKind::Font, "missing: " + canonicalText(samples / "dxf/ltypeshp.shx")},
        {DependencyKind::Image, "missing: /Users/rurban/Pictures/your name.jpeg"},
    };
    for (const auto& dependency : expectedLeader)
        EXPECT_NE(std::find(leader.begin(), leader.end(), dependency), leader.end()) << std::get<1>(dependency);
    EXPECT_EQ(leader.size(), expectedLeader.size());

    const auto example = scan((samples / "dwg/example_2000.dwg").string());
    const std::vector<std::tuple<DependencyKind, std::string>> expectedExample = {
        {DependencyKind::Font, "missing: " + canonicalText(samples / "dwg/txt.shx")},
        {DependencyKind::PlotStyle, "missing: " + canonicalText(samples / "dwg/Fill Patterns.ctb")},
    };
    EXPECT_EQ(example, expectedExample);
    // The 2004 save of the same drawing is read through the conversion library's paged reader.
    EXPECT_EQ(scan((samples / "dwg/example_2004.dwg").string()), expectedExample);
}

// A reference to a 2004 drawing is scanned as the drawing itself is: its plot style table is
// listed among the referring drawing's files (its missing font "txt" is the one the referring
// drawing misses already).
TEST_F(DrawingDependencies, AReferenceToA2004DrawingIsScannedThroughTheConversionLibrary) {
    TM_REQUIRE_SAMPLES(samples);
    TempFolder folder;
    const std::vector<uint8_t> bytes = readFileBytes(data / "a/a.dxf");
    std::string text(bytes.begin(), bytes.end());
    const std::string named = "..\\xref\\b.dxf";
    const size_t at = text.find(named);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, named.size(), canonicalText(samples / "dwg/example_2004.dwg"));
    const auto listed = scan(folder.write("a.dxf", text));
    const std::tuple<DependencyKind, std::string> expected[] = {
        {DependencyKind::Reference, canonicalText(samples / "dwg/example_2004.dwg")},
        {DependencyKind::PlotStyle, "missing: " + canonicalText(samples / "dwg/Fill Patterns.ctb")},
    };
    for (const auto& dependency : expected)
        EXPECT_NE(std::find(listed.begin(), listed.end(), dependency), listed.end()) << std::get<1>(dependency);
}

TEST_F(DrawingDependencies, EverySupportedSampleIsScanned) {
    TM_REQUIRE_SAMPLES(samples);
    for (const fs::path& path : programSampleDrawings(samples)) {
        CDrawing* drawing = CDrawing::CreateDrawing();
        ASSERT_EQ(drawing->Open(path.string().c_str(), 0), 0) << path << ": " << drawing->GetLastMessage();
        drawing->ListDependencies(nullptr, nullptr);
        EXPECT_FALSE(drawing->GetDependencies().empty()) << path << " names at least its text style's font";
        delete drawing;
    }
}

} // namespace
} // namespace tracemill::test
