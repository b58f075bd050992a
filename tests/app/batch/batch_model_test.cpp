// The batch conversion without its windows: the format rows and codes, the stored options with
// their bounds, the sizes Start computes, the file list, the target names and the run's order,
// Stop and report, with a converter step that the tests control.
#include <gtest/gtest.h>

#include <QSettings>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/batch/batch_convert.h"
#include "app/batch/batch_file_list.h"
#include "app/batch/batch_formats.h"
#include "app/batch/batch_options.h"
#include "app/batch/batch_run.h"
#include "app/convert/conversion_library.h"
#include "app/render/export_formats.h"
#include "app/render/raster_export.h"
#include "app/render/vector_export.h"
#include "app/services/registry_key.h"
#include "temp_folder.h"
#include "test_paths.h"

namespace tracemill::test {
namespace {

// Empties the user-scope INI store the options are read from, so each test starts from defaults
// and leaves nothing behind.
void clearSettings() {
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Quillon", "Tracemill");
    settings.clear();
    settings.sync();
}

TEST(BatchFormats, RowsGiveTheirCodesAndCodesTheirFiles) {
    // Rows 0–10 carry codes 0–10. Row 11 carries 15, rows 12–14 carry 11–13, and rows 15–16 carry
    // 16–17, so code 14 belongs to no row.
    const int codes[kBatchRowCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 11, 12, 13, 16, 17};
    for (int row = 0; row < kBatchRowCount; ++row) {
        EXPECT_EQ(BatchCodeOfRow(row), codes[row]) << "row " << row;
        EXPECT_EQ(BatchRowOfCode(codes[row]), row);
    }
    EXPECT_EQ(BatchCode(14), nullptr);
    EXPECT_EQ(BatchRowOfCode(14), -1);
    // R12 DXF: version code 5, format 2; PDF targets are named ".pdf", as the export writes them.
    EXPECT_EQ(BatchCode(5)->versionCode, 5);
    EXPECT_EQ(BatchCode(5)->libraryFormat, 2);
    EXPECT_STREQ(BatchCode(13)->extension, ".pdf");
    // Code 15 is SVGZ, whose vector device is 6, matching its row in the export table below.
    EXPECT_EQ(BatchCode(15)->vectorFormat, 6);
    EXPECT_EQ(BatchCode(9)->rasterFormat, 4);
}

// Each export format is one row: the numbers the outside knows it by are each given once, every
// numbering names one format, and the writers and the batch's files take the row's extension.
TEST(ExportFormats, EachRowIsTheOneSourceOfItsFormatsNumbers) {
    // Each string gives the extension, device, dialog type, batch row, batch code and command-line
    // number. For example, ".svgz 6 5 11 15 106" is device 6, dialog type 5, row 11 and code 15.
    const std::vector<std::string> outside = {
        ".bmp 1 1 6 6 1",        ".jpg 2 2 7 7 2",        ".gif 3 3 8 8 3",        ".pcx 4 4 9 9 4",
        ".svg 1 1 10 10 101",    ".svgz 6 5 11 15 106",   ".plt 2 2 12 11 102",    ".hgl 3 3 13 12 103",
        ".pdf 4 4 14 13 104",    ".cgm 7 6 15 16 107",    ".eps 8 7 16 17 108",
    };
    // ASSERT stops the test before indexing past the shorter of the two lists.
    ASSERT_EQ(std::size(kExportFormats), outside.size());
    for (size_t i = 0; i < outside.size(); ++i) {
        const ExportFormatRow& row = kExportFormats[i];
        SCOPED_TRACE(row.extension);
        EXPECT_EQ(std::string(row.extension) + " " + std::to_string(row.device) + " " + std::to_string(row.dialogType) +
                      " " + std::to_string(row.batchRow) + " " + std::to_string(row.batchCode) + " " +
                      std::to_string(row.commandLine),
                  outside[i]);
        // Comparing addresses proves that each lookup returns the table's own row, not merely an
        // equal one.
        EXPECT_EQ(&ExportFormatRowOf(row.format), &row);
        // Raster and vector numbers overlap (.bmp and .svg are both device 1), so these lookups
        // also take the raster flag.
        EXPECT_EQ(ExportFormatOfDevice(row.raster, row.device), &row);
        EXPECT_EQ(ExportFormatOfDialogType(row.raster, row.dialogType), &row);
        EXPECT_EQ(ExportFormatOfBatchRow(row.batchRow), &row);
        EXPECT_EQ(ExportFormatOfBatchCode(row.batchCode), &row);
        EXPECT_EQ(ExportFormatOfCommandLine(row.commandLine), &row);
        EXPECT_EQ(BatchCodeOfRow(row.batchRow), row.batchCode);
        ASSERT_NE(BatchCode(row.batchCode), nullptr);
        EXPECT_STREQ(BatchCode(row.batchCode)->extension, row.extension);
        EXPECT_EQ(row.raster ? BatchCode(row.batchCode)->rasterFormat : BatchCode(row.batchCode)->vectorFormat,
                  row.device);
        EXPECT_EQ(row.raster ? RasterFormatExtension(row.device) : VectorFormatExtension(row.device), row.extension);
    }
    // The PDF page device has an extension but no export row of its own, and the combined-PDF
    // command line maps to no row.
    EXPECT_EQ(ExportFormatOfDevice(false, kPdfPageDevice), nullptr);
    EXPECT_EQ(VectorFormatExtension(kPdfPageDevice), ".pdf");
    EXPECT_EQ(ExportFormatOfCommandLine(kCombinedPdfCommandLine), nullptr);
}

class BatchOptionsTest : public ::testing::Test {
protected:
    void SetUp() override { clearSettings(); }
    void TearDown() override { clearSettings(); }
};

TEST_F(BatchOptionsTest, StoredValuesAreReadWithinTheirBounds) {
    BatchOptions defaults = LoadBatchOptions();
    // With no stored keys, the options come back at their defaults.
    EXPECT_TRUE(defaults.sizesAsIntegers);  // no key: "800" and "600"
    EXPECT_EQ(defaults.colorRow, 2);
    EXPECT_EQ(defaults.jpegQuality, 10);
    {
        // The key lives in its own block, so its object is gone before the options are read back.
        CRegistryKey key;
        ASSERT_EQ(key.Create(kBatchOptionKey), kRegSuccess);
        // Out-of-range values are read within bounds. Format 40 becomes the EPS row, JPEG quality
        // 0 becomes 1, same-file option 7 becomes 2, and units 9 become millimetres.
        key.SetDword(40, "BatchOuputFormat");
        key.SetDword(0, "Colors");
        key.SetDword(0, "JpegCompress");
        key.SetDword(7, "SameFileOption");
        key.SetDword(9, "Units");
        // A stored width that is not a whole number turns sizesAsIntegers off, while the missing
        // height keeps its 600.
        SetRegDouble(key, "BitmapWidth", 210.5);
    }
    const BatchOptions options = LoadBatchOptions();
    EXPECT_FALSE(options.sizesAsIntegers);
    EXPECT_EQ(options.formatRow, kBatchRowEps);
    EXPECT_EQ(options.colorRow, 0);  // "All are Black"
    EXPECT_EQ(options.jpegQuality, 1);
    EXPECT_EQ(options.sameFileOption, 2);
    EXPECT_EQ(options.units, kBatchUnitsMm);
    EXPECT_EQ(options.width, 210.5);
    EXPECT_EQ(options.height, 600.0);

    // A save followed by a load keeps both the changed fields and the bounded colour row.
    BatchOptions changed = options;
    changed.targetFolder = "/out";
    changed.lineWidth = 3;
    ASSERT_TRUE(SaveBatchOptions(changed));
    const BatchOptions again = LoadBatchOptions();
    EXPECT_EQ(again.targetFolder, "/out");
    EXPECT_EQ(again.lineWidth, 3);
    EXPECT_EQ(again.colorRow, 0);
}

TEST_F(BatchOptionsTest, AddFolderValues) {
    // The defaults: subfolders included, file type 2 and no folder.
    EXPECT_TRUE(LoadAddFolderOptions().includeSubFolders);
    EXPECT_EQ(LoadAddFolderOptions().fileType, 2);
    EXPECT_EQ(LoadAddFolderOptions().lastFolder, "");
    ASSERT_TRUE(SaveAddFolderOptions({false, 1, "/plans"}));
    EXPECT_FALSE(LoadAddFolderOptions().includeSubFolders);
    EXPECT_EQ(LoadAddFolderOptions().fileType, 1);
    EXPECT_EQ(LoadAddFolderOptions().lastFolder, "/plans");
    // A choice stored without a folder keeps the folder stored before.
    ASSERT_TRUE(SaveAddFolderOptions({true, 2, ""}));
    EXPECT_EQ(LoadAddFolderOptions().lastFolder, "/plans");
}

// One Start check: the options given, whether Start accepts them, and the device sizes expected
// when it does.
struct StartCase {
    const char* name;
    int row;
    int units;
    double width;
    double height;
    bool autoZoom;
    bool passes;
    int32_t deviceWidth;
    int32_t deviceHeight;
};

TEST(BatchStart, SizesAreCheckedAndTurnedIntoDeviceUnits) {
    // Worked numbers: 11 by 8.5 inches give 792 by 612 (72 per inch), 25.4 mm gives 1016 (40 per
    // mm), and CGM cuts 10.9 by 20.2 to 10 by 20. One JPEG side passes only with auto zoom, and no
    // size fails BMP even with auto zoom.
    const StartCase cases[] = {
        {"drawing target without sizes", 0, kBatchUnitsPixel, 0, 0, false, true, 0, 0},
        {"JPEG one side with auto zoom", kBatchRowJpeg, kBatchUnitsPixel, 100, 0, true, true, 100, 0},
        {"JPEG one side without auto zoom", kBatchRowJpeg, kBatchUnitsPixel, 100, 0, false, false, 0, 0},
        {"BMP no size even with auto zoom", kBatchRowBmp, kBatchUnitsPixel, 0, 0, true, false, 0, 0},
        {"PDF in inches", kBatchRowPdf, kBatchUnitsInch, 11, 8.5, false, true, 792, 612},
        {"HGL in mm", kBatchRowHgl, kBatchUnitsMm, 25.4, 25.4, false, true, 1016, 1016},
        {"CGM ignores the units", kBatchRowCgm, kBatchUnitsInch, 10.9, 20.2, false, true, 10, 20},
        {"SVG below 1 pixel", kBatchRowSvg, kBatchUnitsPixel, 0.5, 10, false, false, 0, 0},
    };
    for (const StartCase& c : cases) {
        BatchOptions options;
        options.formatRow = c.row;
        options.units = c.units;
        options.width = c.width;
        options.height = c.height;
        options.autoZoomExtents = c.autoZoom;
        BatchRunSettings settings;
        EXPECT_EQ(MakeBatchRunSettings(options, settings), c.passes) << c.name;
        // A refused case leaves nothing further to check.
        if (!c.passes) continue;
        EXPECT_EQ(settings.width, c.deviceWidth) << c.name;
        EXPECT_EQ(settings.height, c.deviceHeight) << c.name;
        EXPECT_EQ(settings.formatCode, BatchCodeOfRow(c.row)) << c.name;
    }
}

TEST(BatchStart, UnitsAndPageSizes) {
    BatchOptions options;
    options.formatRow = kBatchRowPdf;
    options.units = kBatchUnitsInch;
    options.width = 1.0;
    options.height = 2.0;
    // Inches to millimetres multiplies by 25.4, so 1 by 2 inches becomes 25.4 by 50.8 mm.
    ChangeBatchUnits(options, kBatchUnitsMm);
    EXPECT_NEAR(options.width, 25.4, 1e-9);
    EXPECT_NEAR(options.height, 50.8, 1e-9);
    EXPECT_EQ(options.units, kBatchUnitsMm);
    // Up to SVGZ the units do not change the numbers.
    options.formatRow = kBatchRowSvg;
    // For the SVG row, the change of units is not taken: the units stay millimetres and the
    // numbers stay as they are.
    ChangeBatchUnits(options, kBatchUnitsInch);
    EXPECT_EQ(options.units, kBatchUnitsMm);
    ChooseBatchPageSize(options, 210, 297, true);
    EXPECT_EQ(options.width, 210);
    EXPECT_EQ(options.height, 297);
    EXPECT_EQ(options.units, kBatchUnitsMm);
}

TEST(BatchControls, EachRowEnablesItsControls) {
    struct Row {
        int row;
        bool size, rasterOnly, color, jpeg, penSets, units, toPixel;
    };
    // Only BMP and JPEG set rasterOnly, and only JPEG enables quality. PLT, PDF and EPS take units
    // instead of converting to pixels, and row 0 enables nothing but unitsToPixel.
    const Row rows[] = {
        {0, false, false, false, false, false, false, true},
        {kBatchRowBmp, true, true, true, false, false, false, true},
        {kBatchRowJpeg, true, true, true, true, false, false, true},
        {kBatchRowSvg, true, false, true, false, true, false, true},
        {kBatchRowPlt, true, false, false, false, true, true, false},
        {kBatchRowPdf, true, false, true, false, true, true, false},
        {kBatchRowCgm, true, false, false, false, true, false, true},
        {kBatchRowEps, true, false, false, false, true, true, false},
    };
    for (const Row& r : rows) {
        const BatchControls c = BatchControlsOfRow(r.row);
        EXPECT_EQ(c.size, r.size) << r.row;
        EXPECT_EQ(c.rasterOnly, r.rasterOnly) << r.row;
        EXPECT_EQ(c.color, r.color) << r.row;
        EXPECT_EQ(c.jpegQuality, r.jpeg) << r.row;
        EXPECT_EQ(c.printPenSets, r.penSets) << r.row;
        EXPECT_EQ(c.units, r.units) << r.row;
        EXPECT_EQ(c.unitsToPixel, r.toPixel) << r.row;
    }
}

TEST(BatchFileList, PathsAreComparedWhole) {
    CBatchFileList list;
    // Added first, so the prefix added next sits at index 1 until the removal below.
    EXPECT_TRUE(list.Add("/d/plan.dwg.old"));
    // The beginning of an entry is a file of its own.
    EXPECT_TRUE(list.Add("/d/plan.dwg"));
    EXPECT_FALSE(list.Add("/d/plan.dwg"));
    EXPECT_EQ(list.Size(), 2u);
    EXPECT_FALSE(CBatchFileList::CanRemove(0));
    EXPECT_TRUE(list.CanStart());
    // Index 0 named twice removes one entry, the first added.
    list.Remove({0, 0});
    EXPECT_EQ(list.Paths(), std::vector<std::string>{"/d/plan.dwg"});
    list.Clear();
    EXPECT_FALSE(list.CanStart());
    EXPECT_FALSE(list.CanClear());

    // Built with true, the list accepts the same path twice.
    CBatchFileList recover(true);
    recover.Add("/d/a.dwg");
    recover.Add("/d/a.dwg");
    EXPECT_EQ(recover.Size(), 2u);
    EXPECT_FALSE(CanConfirmAddFolder(""));
}

TEST(BatchFileList, FoldersAddTheirDrawingsDepthFirst) {
    TempFolder folder;
    std::filesystem::create_directories(folder.path() / "sub" / "deeper");
    for (const char* name : {"b.DXF", "a.dwg", "c.txt", "sub/x.dxf", "sub/deeper/y.DWG", "sub/z.dwg"})
        folder.write(name, "x");
    CBatchFileList list;
    const std::string root = folder.path().string();
    // Extensions match in any letter case, and c.txt is left out. The expected order puts a
    // folder's DWG files before its DXF files, and its own files before those of its subfolders.
    EXPECT_EQ(list.AddFolder(root, true, kAddDwgFiles | kAddDxfFiles), 5);
    EXPECT_EQ(list.Paths(), (std::vector<std::string>{root + "/a.dwg", root + "/b.DXF", root + "/sub/z.dwg",
                                                      root + "/sub/x.dxf", root + "/sub/deeper/y.DWG"}));
    CBatchFileList dxfOnly;
    // Without subfolders and with DXF only, just b.DXF is added. A missing folder adds nothing.
    EXPECT_EQ(dxfOnly.AddFolder(root, false, kAddDxfFiles), 1);
    EXPECT_EQ(dxfOnly.AddFolder(root + "/missing", true, 3), 0);
}

// A view that records what the run shows, answers the prompts as told, and presses Stop when
// the file given starts.
class RecordingView : public CBatchRunView {
public:
    void SetTotalRange(int files) override { totalRange = files; }
    void SetTotalPos(int done) override { totalPos = done; }
    void SetFilePos(int percent) override { filePos = percent; }
    void AddLogLine(const std::string& line) override { log.push_back(line); }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    bool AskOverwrite(const std::string& question) override {
        questions.push_back(question);
        return overwrite;
    }
    std::string AskTargetName(const std::string&, const std::string& filter) override {
        filters.push_back(filter);
        return savedName;
    }

    // The -1 starting values show whether the run ever set them.
    int totalRange = -1;
    int totalPos = -1;
    int filePos = -1;
    bool overwrite = true;
    std::string savedName;
    std::vector<std::string> log;
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::vector<std::string> filters;
};

// Code 10 is SVG. An empty folder puts each target beside its source.
BatchRunSettings svgSettings(std::vector<std::string> files, std::string folder = "") {
    BatchRunSettings settings;
    settings.formatCode = 10;
    settings.targetFolder = std::move(folder);
    settings.files = std::move(files);
    return settings;
}

TEST(BatchTargetName, ExistingTargetsAreOverwrittenPromptedOrAvoided) {
    TempFolder folder;
    const std::string source = folder / "plan.dwg";
    RecordingView view;
    {
        CBatchRun run(svgSettings({source}), view);
        EXPECT_EQ(run.MakeTargetName(source), folder / "plan.svg");  // beside the source
    }
    folder.write("plan.svg", "old");
    folder.write("plan0.svg", "old");
    // With plan.svg and plan0.svg present, a new name skips both and takes plan1.svg. Listing
    // plan1.svg as under way moves it on to plan2.svg.
    BatchRunSettings settings = svgSettings({source}, folder.path().string() + "/");
    settings.sameFileOption = kBatchOverwrite;
    EXPECT_EQ(CBatchRun(settings, view).MakeTargetName(source), folder / "plan.svg");
    settings.sameFileOption = kBatchGenerateName;
    EXPECT_EQ(CBatchRun(settings, view).MakeTargetName(source), folder / "plan1.svg");
    // A target of a file under way counts as existing.
    EXPECT_EQ(CBatchRun(settings, view).MakeTargetName(source, {folder / "plan1.svg"}), folder / "plan2.svg");
    // The prompt is answered No and the save dialog returns an empty name, so no target is given
    // and the question and filter are recorded.
    settings.sameFileOption = kBatchPrompt;
    view.overwrite = false;
    view.savedName = "";
    EXPECT_EQ(CBatchRun(settings, view).MakeTargetName(source), "");
    EXPECT_EQ(view.questions.back(), "Overwrite the exists file : " + (folder / "plan.svg") + "?");
    EXPECT_EQ(view.filters.back(), "Scalable vector graphics(*.svg)|*.svg||");
}

TEST(BatchTargetName, ANameThisRunTookIsNeverTakenAgain) {
    // The twins plan.dwg and plan.dxf, and a third of the name in another folder, to one
    // folder: plan.svg was there before the run (overwritten, or asked about once), plan-2.svg
    // too, left by an earlier run: replaced as plan.svg is, so that the same run always writes
    // the same names (as the command line names a second output).
    struct Case {
        const char* what;
        int option;
        std::vector<std::string> expected;
        size_t questions;
    } const cases[] = {
        {"overwrite", kBatchOverwrite, {"plan.svg", "plan-2.svg", "plan-3.svg"}, 0},
        {"prompt, Yes", kBatchPrompt, {"plan.svg", "plan-2.svg", "plan-3.svg"}, 1},
        {"new names", kBatchGenerateName, {"plan0.svg", "plan1.svg", "plan2.svg"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        std::filesystem::create_directory(folder.path() / "out");
        folder.write("out/plan.svg", "old");
        folder.write("out/plan-2.svg", "old");
        BatchRunSettings settings = svgSettings({}, folder / "out/");
        settings.sameFileOption = c.option;
        RecordingView view;
        CBatchRun run(settings, view);
        std::vector<std::string> names;
        for (const char* source : {"plan.dwg", "plan.dxf", "old/plan.dwg"})
            names.push_back(std::filesystem::path(run.MakeTargetName(folder / source)).filename().string());
        EXPECT_EQ(names, c.expected);
        EXPECT_EQ(view.questions.size(), c.questions);
    }
}

// A step that writes its target and, at the file given, presses Stop while it works.
BatchFileConverter fakeStep(CBatchRun*& run, size_t stopAt, std::vector<size_t>& converted) {
    return [&run, stopAt, &converted](const BatchRunSettings&, const BatchFileJob& job, const BatchFileEvents& events,
                                      std::string& reason) {
        events.progress(50);
        // Stop is pressed while this file works; the run lets it finish and then skips the rest.
        if (job.index == stopAt) run->RequestStop();
        converted.push_back(job.index);
        if (job.source.find("bad") != std::string::npos) {
            reason = "it cannot be read";
            return false;
        }
        std::ofstream(job.target) << "x";
        return true;
    };
}

TEST(BatchRunInProcess, StopDuringTheThirdOfFiveFilesFinishesIt) {
    TempFolder folder;
    std::vector<std::string> files;
    for (int i = 1; i <= 5; ++i) files.push_back(folder / ("d" + std::to_string(i) + ".dwg"));
    RecordingView view;
    CBatchRun run(svgSettings(files), view);
    CBatchRun* running = &run;
    std::vector<size_t> converted;
    run.SetInProcessConverter(fakeStep(running, 2, converted));
    ASSERT_TRUE(run.RunTransform());
    // Stop comes during index 2, so files 0–2 are converted and 3–4 are skipped. The log holds
    // three success lines and "User break!", and the total position ends at 3.
    EXPECT_EQ(converted, (std::vector<size_t>{0, 1, 2}));
    ASSERT_EQ(view.log.size(), 4u);
    EXPECT_EQ(view.log[2], "Transform file " + files[2] + " -> " + (folder / "d3.svg") + " successfully!");
    EXPECT_EQ(view.log[3], "User break!");
    EXPECT_EQ(view.messages, std::vector<std::string>{"User break!\nDone: 3\nFailed: 0\nSkipped: 2"});
    EXPECT_FALSE(std::filesystem::exists(folder / "d4.svg"));
    EXPECT_EQ(view.totalRange, 5);
    EXPECT_EQ(view.totalPos, 3);
    EXPECT_EQ(run.Log(), view.log);
}

TEST(BatchRunInProcess, FailuresAndCancelledPromptsGiveFailureLinesAndTheReportIsTheLog) {
    TempFolder folder;
    folder.write("kept.svg", "old");
    RecordingView view;
    // The overwrite question gets No, and the empty saved name acts as Cancel in the save dialog.
    view.overwrite = false;  // No, then Cancel in the save dialog
    BatchRunSettings settings =
        svgSettings({folder / "bad.dwg", folder / "kept.dwg", folder / "good.dwg"}, folder.path().string());
    settings.sameFileOption = kBatchPrompt;
    CBatchRun run(settings, view);
    CBatchRun* running = &run;
    std::vector<size_t> converted;
    run.SetInProcessConverter(fakeStep(running, 99, converted));
    ASSERT_TRUE(run.RunTransform());
    // kept.dwg never reaches the converter, so its old target is left unchanged.
    EXPECT_EQ(converted, (std::vector<size_t>{0, 2}));  // the cancelled file is not converted
    const std::vector<std::string> expected = {
        "Transform file " + (folder / "bad.dwg") + " failure!",
        "   it cannot be read",
        "Transform file " + (folder / "kept.dwg") + " failure!",
        "   no target name was given",
        "Transform file " + (folder / "good.dwg") + " -> " + (folder / "good.svg") + " successfully!",
    };
    EXPECT_EQ(view.log, expected);
    EXPECT_EQ(view.messages, std::vector<std::string>{"Transform completed!\nDone: 1\nFailed: 2\nSkipped: 0"});
    std::ifstream kept(folder / "kept.svg");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "old");

    std::string reason;
    // The report is the log with each line ending in CRLF; it is read in binary so the \r is kept.
    ASSERT_TRUE(run.SaveReport(folder / "report.txt", reason));
    std::ifstream report(folder / "report.txt", std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(report), {});
    std::string lines;
    for (const std::string& line : expected) lines += line + "\r\n";
    EXPECT_EQ(text, lines);
    // A report in a folder that does not exist is refused with a reason.
    EXPECT_FALSE(run.SaveReport(folder / "no-such-folder/report.txt", reason));
    EXPECT_NE(reason.find("cannot be written"), std::string::npos);
}

TEST(BatchRunInProcess, ATargetFolderThatCannotBeWrittenOrMadeIsRefusedAtStart) {
    TempFolder folder;
    const std::filesystem::path locked = folder.path() / "locked";
    std::filesystem::create_directory(locked);
    ::chmod(locked.c_str(), 0555);
    // A file where a folder should be cannot be made a folder, also for root; a read-only
    // folder is refused unless the user may write it all the same (root).
    std::vector<std::filesystem::path> targets{folder.write("file", "x") + std::string("/inner")};
    // A read-only folder is tested only when the user is not root, since root may write it anyway.
    if (::geteuid() != 0) targets.insert(targets.end(), {locked, locked / "inner"});
    for (const std::filesystem::path& target : targets) {
        RecordingView view;
        CBatchRun run(svgSettings({folder / "a.dwg"}, target.string()), view);
        std::vector<size_t> converted;
        CBatchRun* running = &run;
        run.SetInProcessConverter(fakeStep(running, 99, converted));
        // Refused before any file: nothing is converted, nothing is logged, and exactly one
        // message is shown.
        EXPECT_FALSE(run.RunTransform());
        EXPECT_TRUE(converted.empty());
        EXPECT_TRUE(view.log.empty());
        ASSERT_EQ(view.messages.size(), 1u);
    }
    ::chmod(locked.c_str(), 0755);
}

// What a drawing's picture leaves out is told below its line in the log, for an export and
// for a conversion to DWG or DXF alike, and a conversion tells first what its file leaves out,
// in its own words (it told the picture's words alone), then that the file holds what no
// picture shows (it said "left out of the picture" of a run that draws none); the file is
// converted. An external reference an export lacks is told with its name, its file and why.
TEST(BatchConvertInProcess, WhatThePictureLeavesOutIsToldInTheLog) {
    TempFolder folder;
    const std::filesystem::path solids = folder.path() / "solids.dxf";
    std::filesystem::copy_file(testDataDir() / "left_out" / "solid_without_data_2000.dxf", solids);
    const std::filesystem::path host = folder.path() / "host.dxf";
    std::filesystem::copy_file(testDataDir() / "display" / "xref_missing_host.dxf", host);
    const std::string out = (folder.path() / "out").string();
    struct Case {
        std::filesystem::path source;
        int code;           // 0 DWG 2000, 5 DXF R12, 10 SVG
        std::string first;  // how the line below the file's begins: what the file leaves out
        std::string last;   // how it ends
    } const cases[] = {
        {solids, 0, "", out + "/solids.dwg holds what no picture shows: 3 3DSOLID (no modeller data)"},
        {solids, 5, "left out 3 entities (3 3DSOLID)", out + "/solids.dxf holds what no picture shows: 3 3DSOLID (no modeller data)"},
        {solids, 10, "", "left out of the picture: 3 3DSOLID (no modeller data)"},
        {host, 10, "", "left out of the picture: the external reference \"GONE\" (no_such_drawing.dxf): not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.filename().string() + " " + std::to_string(c.code));
        BatchRunSettings settings = svgSettings({c.source.string()}, out);
        settings.formatCode = c.code;
        // A width and height with auto zoom pass the Start checks for SVG.
        settings.width = 200;
        settings.height = 150;
        settings.autoZoomExtents = true;
        RecordingView view;
        CBatchRun run(settings, view);
        ASSERT_TRUE(run.RunTransform());
        ASSERT_EQ(view.log.size(), 2u) << (view.log.empty() ? "" : view.log[0]);
        EXPECT_NE(view.log[0].find(" successfully!"), std::string::npos) << view.log[0];
        // The line below the file's line begins with three spaces. An empty first field checks
        // only that indent.
        EXPECT_EQ(view.log[1].substr(0, 3 + c.first.size()), "   " + c.first) << view.log[1];
        EXPECT_TRUE(view.log[1].ends_with(c.last)) << view.log[1];
    }
}

TEST(BatchConvertInProcess, TheLibrarysProgressMovesTheBarOfTheFileUnderWay) {
    TempFolder folder;
    const std::filesystem::path source = folder.path() / "plan.dxf";
    std::filesystem::copy_file(testDataDir() / "audit" / "clean.dxf", source);
    // As a worker installs it: the library's progress goes to the file under way.
    DWG_SetProgressCallBackFuns(nullptr, [](double percent) { BatchProgressCallback(int(percent)); }, nullptr);
    BatchRunSettings settings;
    settings.formatCode = 5;  // R12 DXF
    std::vector<int> seen;
    BatchFileEvents events;
    events.progress = [&](int percent) { seen.push_back(percent); };
    std::string reason;
    EXPECT_TRUE(ConvertBatchFile(settings, BatchFileJob{0, source.string(), folder / "plan12.dxf"}, events, reason))
        << reason;
    // The callback is removed, so later library calls do not report into events that no longer
    // exist.
    DWG_SetProgressCallBackFuns(nullptr, nullptr, nullptr);
    // Once the conversion returns, no file is under way.
    EXPECT_FALSE(BatchFileUnderWay());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 100);
    // Besides the final 100, at least one value strictly between 0 and 100 must have arrived.
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](int percent) { return percent > 0 && percent < 100; }));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "plan12.dxf"));
}

} // namespace
} // namespace tracemill::test
