// The batch conversion in worker processes: the program's own workers on copies of the sample
// drawings (every output read back by the tools that open such files), the same log on one
// core and on many, bad input, and the pool's handling of a worker that hangs and of Stop,
// shown with a stand-in worker.
#include <gtest/gtest.h>

#include <QThread>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/batch/batch_file_list.h"
#include "app/batch/batch_run.h"
#include "external_tools.h"
#include "temp_folder.h"
#include "test_paths.h"
#include "tmdump_summary.h"

namespace tracemill::test {
namespace {

namespace fs = std::filesystem;

// Records every call the batch run makes on its view, so tests can compare the log, the progress
// values and the closing messages; Pump is the one hook that acts back on the run.
class Recorder : public CBatchRunView {
public:
    void SetTotalRange(int files) override { totalRange = files; }
    void SetTotalPos(int done) override { totalPos = done; }
    void SetFilePos(int percent) override { filePos = percent; }
    void AddLogLine(const std::string& line) override { log.push_back(line); }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    // The user's input is let through once the first files are handed to the workers.
    void Pump() override {
        // `run` is set by runBatch before RunTransform, so a stop can be requested from inside the
        // run.
        if (stopAtFirstPump && run) run->RequestStop();
    }

    CBatchRun* run = nullptr;
    bool stopAtFirstPump = false;
    // -1 marks a progress call that never came.
    int totalRange = -1;
    int totalPos = -1;
    int filePos = -1;
    std::vector<std::string> log;
    std::vector<std::string> messages;
};

// Workers that run the program under test, TRACEMILL_PROGRAM, `count` of them in parallel.
BatchWorkerOptions programWorkers(int count) {
    BatchWorkerOptions workers;
    workers.count = count;
    workers.program = TRACEMILL_PROGRAM;
    return workers;
}

// The log of a run of these settings in `workers`.
std::vector<std::string> runBatch(const BatchRunSettings& settings, const BatchWorkerOptions& workers,
                                  Recorder* recorder = nullptr) {
    // A local recorder is used when the caller does not need the view afterwards; only its log is
    // returned.
    Recorder own;
    Recorder& view = recorder ? *recorder : own;
    CBatchRun run(settings, view);
    // Must be set before RunTransform so that Pump can reach the run.
    view.run = &run;
    run.SetWorkers(workers);
    run.RunTransform();
    return view.log;
}

bool refused(const fs::path& sample) {
    const std::string name = sample.filename().string();
    // Samples whose file name starts with "r1.4" are never copied.
    return name.starts_with("r1.4");
}

// Copies of the sample drawings readers take, as "TITLE_KIND.dwg|dxf" (twins then differ),
// `small` only those under 100 KB.
std::vector<std::string> copySamples(const fs::path& samples, const fs::path& into, bool small) {
    std::vector<std::string> copies;
    fs::create_directories(into);
    // DWG samples are copied first, then DXF; the final sort sets the order either way.
    for (const char* kind : {"dwg", "dxf"}) {
        for (const auto& entry : fs::directory_iterator(samples / kind)) {
            // With `small`, samples over 100000 bytes are skipped, which keeps the inner folder
            // and the bitmap and PDF runs short.
            if (refused(entry.path()) || (small && entry.file_size() > 100000)) continue;
            const std::string extension = entry.path().extension().string().substr(1);
            const fs::path copy = into / (entry.path().stem().string() + "_" + extension +
                                          (extension == "dwg" ? ".dwg" : ".dxf"));
            fs::copy_file(entry.path(), copy);
            copies.push_back(copy.string());
        }
    }
    // Sorted by full path so that the order of files, and with it the order of the logs compared
    // across runs, does not depend on directory order.
    std::sort(copies.begin(), copies.end());
    return copies;
}

std::vector<fs::path> filesEndingIn(const fs::path& folder, const std::string& suffix) {
    std::vector<fs::path> found;
    // Recursive, and matched on the end of the whole path string, so it finds targets in nested
    // folders as well.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().string().ends_with(suffix)) found.push_back(entry.path());
    }
    return found;
}

TEST(BatchWorkers, ATwoLevelFolderConvertsToSvgWithTheSameLogOnOneAndManyCores) {
    TM_REQUIRE_SAMPLES(samples);
    TM_REQUIRE_TOOL("xmllint");
    TempFolder folder;
    copySamples(samples, folder.path() / "drawings", false);
    // The inner level holds only the small samples, so the list spans two folder levels with
    // distinct paths.
    copySamples(samples, folder.path() / "drawings" / "inner", true);
    CBatchFileList list;
    list.AddFolder((folder.path() / "drawings").string(), true, kAddDwgFiles | kAddDxfFiles);
    BatchRunSettings settings;
    // Format code 10 writes an .svg beside each source, as the expected log lines show.
    settings.formatCode = 10;
    settings.width = 800;
    settings.height = 600;
    settings.files = list.Paths();

    // At least two workers, so the "many" run is parallel even on a one-core machine.
    const int cores = std::max(2, QThread::idealThreadCount());
    Recorder many;
    const std::vector<std::string> log = runBatch(settings, programWorkers(cores), &many);
    // Exactly one log line per file, in list order, whichever worker finishes first.
    ASSERT_EQ(log.size(), settings.files.size());
    for (size_t i = 0; i < log.size(); ++i)
        EXPECT_EQ(log[i], "Transform file " + settings.files[i] + " -> " +
                              fs::path(settings.files[i]).replace_extension(".svg").string() + " successfully!");
    EXPECT_EQ(many.totalPos, int(settings.files.size()));
    EXPECT_EQ(many.filePos, 100);
    EXPECT_EQ(many.messages, std::vector<std::string>{"Transform completed!\nDone: " +
                                                      std::to_string(settings.files.size()) +
                                                      "\nFailed: 0\nSkipped: 0"});
    const std::vector<fs::path> svgs = filesEndingIn(folder.path(), ".svg");
    EXPECT_EQ(svgs.size(), settings.files.size());
    std::string names;
    for (const fs::path& svg : svgs) names += " " + shellQuote(svg.string());
    // All SVGs are checked in one xmllint call; has_value is what the test takes as the command's
    // success.
    EXPECT_TRUE(runCommand("xmllint --noout" + names + " 2>&1").has_value());

    // The SVGs are deleted so that the one-worker run writes every target again instead of finding
    // them already there.
    for (const fs::path& svg : svgs) fs::remove(svg);
    Recorder one;
    CBatchRun run(settings, one);
    run.SetWorkers(programWorkers(1));
    run.RunTransform();
    EXPECT_EQ(one.log, log);
    std::string reason;
    ASSERT_TRUE(run.SaveReport(folder / "report.txt", reason));
    std::string expected;
    // The saved report is the log with each line ended by CRLF and nothing more.
    for (const std::string& line : log) expected += line + "\r\n";
    const std::vector<uint8_t> report = readFileBytes(folder.path() / "report.txt");
    EXPECT_EQ(std::string(report.begin(), report.end()), expected);
}

// Codes 0 to 5 are drawing targets: odd codes write .dxf and even ones write .dwg, and each pair
// of codes shares the version index listed in `versions`.
TEST(BatchWorkers, DrawingTargetsRereadAtTheirVersion) {
    TM_REQUIRE_SAMPLES(samples);
    TempFolder folder;
    const std::vector<std::string> files = {
        folder.write("lines.dxf", ""), folder.write("old.dwg", "")};
    fs::copy_file(samples / "dxf" / "2000_entities-2d.dxf", files[0], fs::copy_options::overwrite_existing);
    fs::copy_file(samples / "dwg" / "r11_entities-2d.dwg", files[1], fs::copy_options::overwrite_existing);
    // The version index tmdump names: 7 "AC1015", 6 "AC1014", 4 "AC1009".
    const char* versions[] = {"version=7 ", "version=7 ", "version=6 ", "version=6 ", "version=4 ", "version=4 "};
    for (int code = 0; code <= 5; ++code) {
        BatchRunSettings settings;
        settings.formatCode = code;
        settings.targetFolder = (folder.path() / ("code" + std::to_string(code))).string();
        settings.files = files;
        const std::vector<std::string> log = runBatch(settings, programWorkers(2));
        // Each file's line, and below it what its target leaves out (a SHAPE without its shape
        // file, the universal times a 2000 DWG header has no room for).
        std::vector<std::string> heads;
        for (const std::string& line : log) {
            // Lines indented by three spaces are notes under the preceding file's line; here the
            // only notes allowed are "left out" ones.
            if (!line.starts_with("   ")) heads.push_back(line);
            else EXPECT_TRUE(line.starts_with("   left out ")) << code << ": " << line;
        }
        ASSERT_EQ(heads.size(), files.size()) << code;
        for (const std::string& head : heads) EXPECT_TRUE(head.ends_with(" successfully!")) << code << ": " << head;
        for (const std::string& file : files) {
            const fs::path target = fs::path(settings.targetFolder) /
                                    fs::path(file).filename().replace_extension(code % 2 ? ".dxf" : ".dwg");
            const std::string head = TmdumpSummaryHead(target.string());
            ASSERT_FALSE(head.empty()) << target;
            EXPECT_NE(head.find(versions[code]), std::string::npos) << target << "\n" << head;
        }
    }
}

TEST(BatchWorkers, BitmapsHaveTheAskedSize) {
    TM_REQUIRE_SAMPLES(samples);
    TM_REQUIRE_TOOL("identify");
    TempFolder folder;
    BatchRunSettings settings;
    // Code 6 writes a .bmp beside each source, which must come out at exactly 320x200.
    settings.formatCode = 6;
    settings.width = 320;
    settings.height = 200;
    settings.files = copySamples(samples, folder.path(), true);
    // Limited to the first four small samples to keep the run short.
    settings.files.resize(std::min<size_t>(settings.files.size(), 4));
    runBatch(settings, programWorkers(2));
    for (const std::string& file : settings.files) {
        const auto size = runCommand("identify -format %wx%h " + shellQuote(fs::path(file).replace_extension(".bmp")));
        ASSERT_TRUE(size.has_value()) << file;
        EXPECT_EQ(*size, "320x200") << file;
    }
}

TEST(BatchWorkers, TheOnePdfTargetHoldsAPagePerDrawing) {
    TM_REQUIRE_SAMPLES(samples);
    TM_REQUIRE_TOOL("qpdf");
    TM_REQUIRE_TOOL("pdfinfo");
    TempFolder folder;
    BatchRunSettings settings;
    // Code 13 with combinedPdf gathers every drawing into the one file, one page each.
    settings.formatCode = 13;
    settings.width = 400;
    settings.height = 300;
    settings.files = copySamples(samples, folder.path(), true);
    settings.combinedPdf = folder / "all.pdf";
    const std::vector<std::string> log = runBatch(settings, programWorkers(4));
    ASSERT_EQ(log.size(), settings.files.size());
    for (const std::string& line : log) EXPECT_TRUE(line.ends_with(" successfully!")) << line;
    EXPECT_TRUE(runCommand("qpdf --check " + shellQuote(settings.combinedPdf)).has_value());
    const auto info = runCommand("pdfinfo " + shellQuote(settings.combinedPdf));
    ASSERT_TRUE(info.has_value());
    const size_t pages = info->find("Pages:");
    ASSERT_NE(pages, std::string::npos) << *info;
    // The text after "Pages:", which is six characters long, is parsed; stoul skips the spaces in
    // front of the number.
    EXPECT_EQ(std::stoul(info->substr(pages + 6)), settings.files.size()) << *info;
}

TEST(BatchWorkers, BadInputFailsAloneAndLosesNothing) {
    TM_REQUIRE_SAMPLES(samples);
    TempFolder folder;
    // Listed first and removed afterwards, so the batch is given a path that no longer exists.
    const std::string gone = folder.write("gone.dxf", "");
    const std::string empty = folder.write("empty.dxf", "");
    const std::vector<uint8_t> bytes = readFileBytes(samples / "dwg" / "example_2000.dwg");
    const std::string truncated =
        folder.write("truncated.dwg", std::string(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() / 3)));
    const std::string good = folder.write("good.dxf", "");
    fs::copy_file(samples / "dxf" / "r11_entities-2d.dxf", good, fs::copy_options::overwrite_existing);
    BatchRunSettings settings;
    settings.formatCode = 10;
    settings.width = 800;
    settings.height = 600;
    settings.files = {gone, empty, truncated, good};
    fs::remove(gone);
    const std::vector<std::string> log = runBatch(settings, programWorkers(2));
    std::vector<std::string> heads;
    for (const std::string& line : log) {
        if (!line.starts_with("   ")) heads.push_back(line);
    }
    ASSERT_EQ(heads.size(), 4u);
    // The three bad files fail one by one with no effect on the fourth, which still converts.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(heads[i], "Transform file " + settings.files[i] + " failure!");
    EXPECT_TRUE(heads[3].ends_with(" successfully!"));
    EXPECT_TRUE(fs::exists(folder.path() / "good.svg"));
    for (const char* name : {"gone.svg", "empty.svg", "truncated.svg"}) EXPECT_FALSE(fs::exists(folder.path() / name));
    EXPECT_EQ(readFileBytes(truncated).size(), bytes.size() / 3);  // the sources stay as they were
}

// Workers that run python3 on the TRACEMILL_FAKE_WORKER script, passing `delay` as its argument,
// in place of the program.
BatchWorkerOptions fakeWorkers(int count, const std::string& delay) {
    BatchWorkerOptions workers;
    workers.count = count;
    workers.program = "python3";
    workers.arguments = {TRACEMILL_FAKE_WORKER, delay};
    return workers;
}

TEST(BatchWorkerPool, AWorkerOverItsTimeLimitIsKilledAndLeavesNoPartialTarget) {
    TempFolder folder;
    BatchRunSettings settings;
    settings.formatCode = 10;
    settings.files = {folder / "hang.dwg", folder / "after.dwg"};
    // One worker, so the second file can start only after the first has been ended.
    BatchWorkerOptions workers = fakeWorkers(1, "0");
    workers.timeLimit = std::chrono::milliseconds(1500);
    const std::vector<std::string> log = runBatch(settings, workers);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "Transform file " + settings.files[0] + " failure!");
    // The line under the failure gives the reason; the 1500 ms limit is expected to be reported as
    // "1 s".
    EXPECT_NE(log[1].find("took longer than 1 s"), std::string::npos) << log[1];
    EXPECT_TRUE(log[2].ends_with(" successfully!"));
    EXPECT_FALSE(fs::exists(folder.path() / "hang.svg"));
    // Neither the target nor this leftover temporary name may remain once the worker is killed.
    EXPECT_FALSE(fs::exists(folder.path() / "hang.svg.tmp-Ab12Cd"));
    EXPECT_TRUE(fs::exists(folder.path() / "after.svg"));
}

TEST(BatchWorkerPool, NothingStartsAfterStop) {
    TempFolder folder;
    BatchRunSettings settings;
    settings.formatCode = 10;
    for (int i = 1; i <= 6; ++i) settings.files.push_back(folder / ("d" + std::to_string(i) + ".dwg"));
    Recorder view;
    // Two workers with a 0.3 s delay each, so two files are still running when the stop is
    // requested.
    view.stopAtFirstPump = true;  // while the first two files are under way
    const std::vector<std::string> log = runBatch(settings, fakeWorkers(2, "0.3"), &view);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_TRUE(log[0].ends_with(" successfully!"));
    EXPECT_TRUE(log[1].ends_with(" successfully!"));
    EXPECT_EQ(log[2], "User break!");
    // The two running files finish, and the four not yet started are counted as skipped and never
    // written.
    EXPECT_EQ(view.messages, std::vector<std::string>{"User break!\nDone: 2\nFailed: 0\nSkipped: 4"});
    for (int i = 3; i <= 6; ++i) EXPECT_FALSE(fs::exists(folder.path() / ("d" + std::to_string(i) + ".svg")));
}

TEST(BatchWorkerPool, SameTargetsWaitForEachOther) {
    TempFolder folder;
    fs::create_directory(folder.path() / "a");
    fs::create_directory(folder.path() / "b");
    BatchRunSettings settings;
    settings.formatCode = 10;
    // Option 2 gives files whose targets share a name the names plan, plan0 and plan1 in list
    // order, even though three workers with a 0.2 s delay run all three at once.
    settings.sameFileOption = 2;
    settings.targetFolder = folder / "out";
    settings.files = {folder / "a/plan.dwg", folder / "b/plan.dwg", folder / "b/plan.dxf"};
    const std::vector<std::string> log = runBatch(settings, fakeWorkers(3, "0.2"));
    ASSERT_EQ(log.size(), 3u);
    EXPECT_NE(log[0].find(" -> " + (folder / "out/plan.svg") + " "), std::string::npos) << log[0];
    EXPECT_NE(log[1].find(" -> " + (folder / "out/plan0.svg") + " "), std::string::npos) << log[1];
    EXPECT_NE(log[2].find(" -> " + (folder / "out/plan1.svg") + " "), std::string::npos) << log[2];
}

} // namespace
} // namespace tracemill::test
