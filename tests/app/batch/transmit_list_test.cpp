/*
 * Scans drawings for the files they depend on, then keeps those files in a transmittal list.
 * RunDependencyScan returns entries in which each drawing comes first, followed by the files it
 * needs grouped by kind, with blocks separated by kDependencyScanMarker. It also returns which
 * drawings could not be read and which files are missing. TransmitFileList takes those entries,
 * counts how often each file is referenced, and lets a drawing be removed without dropping files
 * another drawing still needs. Missing files stay unchecked, and sizes are formatted for the
 * summary line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/batch/dependency_scan.h"
#include "app/batch/transmit_file_list.h"
#include "app/convert/conversion_library.h"
#include "temp_folder.h"
#include "test_paths.h"
#include "toolkit_fixture.h"

namespace tracemill::test {
namespace {

namespace fs = std::filesystem;

// weakly_canonical also resolves paths to files that do not exist, so expected paths match the
// scan's own form.
std::string realPath(const fs::path& path) { return fs::weakly_canonical(path).string(); }

class TransmitScan : public ToolkitTest {
protected:
    // The library is set up after the base fixture and shut down before it.
    void SetUp() override {
        ToolkitTest::SetUp();
        InitDLL();
    }
    void TearDown() override {
        UninitDLL();
        ToolkitTest::TearDown();
    }
    const fs::path data = testDataDir() / "transmit";
    const std::string a = realPath(data / "a/a.dxf");
    const std::string b = realPath(data / "xref/b.dxf");
};

// The drawing folder of the missing names that the drawings give without folder.
std::string inFolderOf(const std::string& drawing, const char* name) {
    return fs::path(drawing).parent_path().string() + "/" + name;
}

TEST_F(TransmitScan, DrawingsFollowedByTheirFilesByKindWithMarkersBetween) {
    TempFolder folder;
    // A short header followed by forty filler bytes that make no readable drawing.
    const std::string damaged = folder.write("damaged.dwg", std::string("AC1015") + std::string(40, '\x7f'));
    std::vector<size_t> done;
    // The callback gets the number of drawings finished so far: 1, 2 and 3.
    const DependencyScanResult result =
        RunDependencyScan({a, damaged, b}, [&](size_t n) { done.push_back(n); }, nullptr);
    const std::vector<std::string> expected = {
        a,
        b,                                          // drawings first
        realPath(data / "a/plan.bmp"),              // then raster images
        inFolderOf(b, "bigfont.shx"),               // shape fonts by title, B's missing one too
        realPath(data / "a/romans.shx"),
        inFolderOf(a, "txt.shx"),                   // missing: in the folder of who names it
        inFolderOf(a, "plotter.pc3"),
        inFolderOf(a, "monochrome.ctb"),            // kinds the order does not name last
        kDependencyScanMarker,
        damaged,                                    // reported, listed without files
        kDependencyScanMarker,
        b,
        inFolderOf(b, "bigfont.shx"),
        realPath(data / "a/romans.shx"),
        inFolderOf(b, "txt.shx"),
    };
    EXPECT_EQ(result.entries, expected);
    EXPECT_EQ(result.unreadable, std::vector<std::string>{damaged});
    // The five are txt.shx in each drawing's folder, plotter.pc3, monochrome.ctb and bigfont.shx.
    EXPECT_EQ(result.missing.size(), 5u);  // txt.shx of each folder, the plot files, bigfont.shx
    EXPECT_EQ(done, (std::vector<size_t>{1, 2, 3}));
}

TEST_F(TransmitScan, EverySupportedSampleIsScannedInOneRun) {
    TM_REQUIRE_SAMPLES(samples);
    std::vector<std::string> drawings;
    for (const fs::path& path : programSampleDrawings(samples)) drawings.push_back(path.string());
    // Static so that the lambda can reach it without capturing anything.
    static int steps = 0;
    const DependencyScanResult result = RunDependencyScan(drawings, nullptr, [](double) { ++steps; });
    EXPECT_TRUE(result.unreadable.empty());
    EXPECT_EQ(std::count(result.entries.begin(), result.entries.end(), kDependencyScanMarker),
              std::ptrdiff_t(drawings.size() - 1));
    EXPECT_GT(steps, 0) << "the progress of the drawing being read reaches the bar";
}

// A and B both need romans.shx; A is added twice and B once.
TEST_F(TransmitScan, TheListCountsReferencesAndRemovingADrawingKeepsWhatOthersNeed) {
    const DependencyScanResult scanA = RunDependencyScan({a}, nullptr, nullptr);
    const DependencyScanResult scanB = RunDependencyScan({b}, nullptr, nullptr);
    TransmitFileList list;
    list.AddScanResult(scanA.entries);
    list.AddScanResult(scanA.entries);
    list.AddScanResult(scanB.entries);
    ASSERT_EQ(list.Drawings().size(), 3u);
    EXPECT_EQ(list.Drawings()[0].path, a);
    // A drawing's children are its scan entries without the drawing itself.
    EXPECT_EQ(list.Drawings()[0].children.size(), scanA.entries.size() - 1);

    const auto references = [&](const std::string& path) {
        for (const TransmitFileRecord& record : list.Files())
            if (record.path == path) return record.references;
        return 0;
    };
    const std::string font = realPath(data / "a/romans.shx");
    EXPECT_EQ(references(a), 2);
    // B counts 3: once as a dependency in each of the two A scans, and once as a drawing of its
    // own.
    EXPECT_EQ(references(b), 3);  // a dependency of each A and a drawing of its own
    EXPECT_EQ(references(font), 3);
    EXPECT_EQ(list.Files().front().path, a);  // drawings first

    // After the first removal the second A moves to index 0, so the same index removes both.
    list.RemoveDrawing(0);
    list.RemoveDrawing(0);  // both As
    EXPECT_EQ(references(a), 0);
    EXPECT_EQ(references(b), 1);
    EXPECT_EQ(references(font), 1);  // B still needs it
    EXPECT_EQ(references(realPath(data / "a/plan.bmp")), 0);
    list.RemoveDrawing(0);
    EXPECT_TRUE(list.Files().empty());
}

TEST_F(TransmitScan, MissingFilesAreListedUncheckedAndNeverPacked) {
    TransmitFileList list;
    list.AddScanResult(RunDependencyScan({a}, nullptr, nullptr).entries);
    list.SetAllChecked(true);
    for (const TransmitFileRecord& record : list.Files()) {
        // SetAllChecked(true) still leaves missing files unchecked, and a file counts as missing
        // exactly when it does not exist on disk.
        EXPECT_EQ(record.checked, !record.missing) << record.path;
        EXPECT_EQ(record.missing, !fs::exists(record.path)) << record.path;
    }
    EXPECT_EQ(list.CheckedPaths(), (std::vector<std::string>{a, b, realPath(data / "a/plan.bmp"),
                                                             realPath(data / "a/romans.shx")}));
}

TEST(TransmitFileList, SizeTextsSummaryAndTheCreateButton) {
    struct Case {
        int64_t bytes;
        std::string file;
        std::string total;
    };
    // Up to 1024 bytes the size is shown in Bytes, and above that in Kb with two decimals. 1048576
    // is still 1024.00 Kb. 3145728 becomes Mb, with two decimals for a single file and three for a
    // total.
    const std::vector<Case> cases = {
        {0, "0 Bytes", "0 Bytes"},
        {700, "700 Bytes", "700 Bytes"},
        {1024, "1024 Bytes", "1024 Bytes"},
        {1025, "1.00 Kb", "1.00 Kb"},
        {2048, "2.00 Kb", "2.00 Kb"},
        {1048576, "1024.00 Kb", "1024.00 Kb"},
        {3145728, "3.00 Mb", "3.000 Mb"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatTransmitSize(c.bytes, false, "Bytes"), c.file) << c.bytes;
        EXPECT_EQ(FormatTransmitSize(c.bytes, true, "Bytes"), c.total) << c.bytes;
    }

    TempFolder folder;
    TransmitFileList list;
    list.AddExtraFile(folder.write("a.dwg", std::string(700, 'a')));
    // Together the two files hold 700 + (3145728 - 700) = 3145728 bytes, which is 3.000 Mb in the
    // summary.
    list.AddExtraFile(folder.write("b.bmp", std::string(3145728 - 700, 'b')));
    list.AddExtraFile(folder / "a.dwg");  // added twice: one item, two references
    ASSERT_EQ(list.Files().size(), 2u);
    EXPECT_EQ(list.Files()[0].references, 2);
    EXPECT_EQ(list.Summary(), "Total files: 2, pack files: 2, total size of pack files: 3.000 Mb");
    // Creating a package needs a target path and at least one checked file.
    EXPECT_TRUE(list.CanCreatePackage("/tmp/package.zip"));
    EXPECT_FALSE(list.CanCreatePackage(""));
    // Unchecking b.bmp leaves only a.dwg's 700 bytes in the pack total.
    list.SetChecked(1, false);
    EXPECT_EQ(list.Summary(), "Total files: 2, pack files: 1, total size of pack files: 700 Bytes");
    list.SetAllChecked(false);
    EXPECT_FALSE(list.CanCreatePackage("/tmp/package.zip"));
    EXPECT_EQ(list.Summary(), "Total files: 2, pack files: 0, total size of pack files: 0 Bytes");
}

} // namespace
} // namespace tracemill::test
