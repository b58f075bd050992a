// The batch conversion's run window over the run in this process: it runs when it shows, its
// bars, log and buttons follow the run, Stop, the overwrite prompt and Save Report.
#include "app/shell/dialogs/transform_dialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/batch/batch_convert.h"
#include "app/render/toolkit_lifetime.h"
#include "temp_folder.h"
#include "window_test_support.h"
#include "test_paths.h"

namespace tracemill {
namespace {

namespace fs = std::filesystem;

using test::InstalledScriptedServices;

std::vector<std::string> logLines(const CTransformDialog& dialog) {
    std::vector<std::string> lines;
    for (int row = 0; row < dialog.LogList().count(); ++row) lines.push_back(dialog.LogList().item(row)->text().toStdString());
    return lines;
}

// Shows the window and runs the events until its run has ended.
bool runShown(CTransformDialog& dialog) {
    // show() starts the run; the loop below then processes events in slices of up to 20 ms so the
    // run's updates reach the bars and log. It returns false once test::kWindowWaitMs has passed,
    // so a hung run fails the ASSERT instead of blocking the test binary.
    dialog.show();
    QElapsedTimer timer;
    timer.start();
    while (!dialog.Finished()) {
        if (timer.elapsed() > test::kWindowWaitMs) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Reads the file as raw bytes and keeps them unchanged, so the "\r\n" line endings of a saved
// report take part in the comparison.
std::string fileText(const std::string& path) {
    const std::vector<uint8_t> bytes = test::readFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Each test gets its own temp folder with three copies of one DXF under in/, and settings for 200
// by 150 SVG output in out/. The toolkit member is declared first, so it is built before, and
// destroyed after, the folder and the scripted services.
struct RunFixture {
    RunFixture() {
        fs::create_directories(folder.path() / "in");
        for (const char* name : {"a.dxf", "b.dxf", "c.dxf"})
            fs::copy_file(test::testDataDir() / "render" / "model_lines.dxf", folder.path() / "in" / name);
        settings.formatCode = 10;  // SVG
        settings.width = 200;
        settings.height = 150;
        // out/ is not created here; the first test finds out/b.svg, so the run writes into a
        // folder that did not exist before it started.
        settings.targetFolder = folder / "out";
    }
    // Only builds the path under in/; the file need not exist, as "gone.dxf" in the first test
    // shows.
    std::string in(const char* name) const { return folder / (std::string("in/") + name); }
    CToolkitLifetime toolkit;
    test::TempFolder folder;
    BatchRunSettings settings;
    InstalledScriptedServices services;
};

TEST(TransformDialog, RunsWhenShownAndSavesItsLogAsTheReport) {
    RunFixture fixture;
    // The middle file does not exist, so the run ends with 2 done and 1 failed, and it continues
    // past the failure to b.dxf.
    fixture.settings.files = {fixture.in("a.dxf"), fixture.in("gone.dxf"), fixture.in("b.dxf")};
    CTransformDialog dialog(fixture.settings, {});
    // The title is set before the window is shown and the run starts.
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Transforming...");
    ASSERT_TRUE(runShown(dialog));

    const std::vector<std::string> lines = logLines(dialog);
    EXPECT_EQ(lines, dialog.Run().Log());
    ASSERT_EQ(lines.size(), 4u);  // the missing file's line is followed by its reason
    EXPECT_EQ(lines[0], "Transform file " + fixture.in("a.dxf") + " -> " + fixture.folder / "out/a.svg" + " successfully!");
    EXPECT_EQ(lines[1], "Transform file " + fixture.in("gone.dxf") + " failure!");
    EXPECT_TRUE(fs::exists(fixture.folder / "out/b.svg"));
    // The total bar counts every file handled, the failed one included (3 of 3); the file bar ends
    // full.
    EXPECT_EQ(dialog.TotalBar().value(), 3);
    EXPECT_EQ(dialog.TotalBar().maximum(), 3);
    EXPECT_EQ(dialog.FileBar().value(), 100);
    EXPECT_EQ(fixture.services.messages, std::vector<std::string>{"Transform completed!\nDone: 2\nFailed: 1\nSkipped: 0"});
    // Once the run is over, the Stop button becomes Close and Save Report is enabled.
    EXPECT_EQ(dialog.StopButton().text().toStdString(), "&Close");
    EXPECT_TRUE(dialog.SaveReportButton().isEnabled());

    const std::string report = fixture.folder / "report.txt";
    // The scripted save question takes its answers from this queue in order.
    fixture.services.saveAnswers = {report};
    dialog.SaveReportButton().click();
    EXPECT_EQ(fixture.services.saveQuestions,
              std::vector<std::string>{"TracemillReport.txt Text file(*.txt)|*.txt|| txt"});
    std::string expected;
    // Each log line is followed by "\r\n", the last one included.
    for (const std::string& line : lines) expected += line + "\r\n";
    EXPECT_EQ(fileText(report), expected);

    // A report that cannot be written says so.
    fixture.services.saveAnswers = {fixture.folder / "no/such/folder/report.txt"};
    // This path lies in a folder that does not exist, so the write fails and a second message is
    // added.
    dialog.SaveReportButton().click();
    ASSERT_EQ(fixture.services.messages.size(), 2u);
    EXPECT_TRUE(fixture.services.messages[1].starts_with("Save report error")) << fixture.services.messages[1];

    // After the run, the same button closes the window.
    dialog.StopButton().click();
    EXPECT_FALSE(dialog.isVisible());
}

TEST(TransformDialog, StopDuringAFileEndsTheRunAfterIt) {
    RunFixture fixture;
    fixture.settings.files = {fixture.in("a.dxf"), fixture.in("b.dxf"), fixture.in("c.dxf")};
    CTransformDialog dialog(fixture.settings, {});
    std::vector<std::string> stateDuringRun;
    // The wrapper still converts every file through ConvertBatchFile. On the second job (index 1,
    // b.dxf) it first records the button state and then presses Stop from inside the conversion,
    // so b.dxf still completes and c.dxf is never started.
    dialog.Batch().SetInProcessConverter(
        [&](const BatchRunSettings& settings, const BatchFileJob& job, const BatchFileEvents& events, std::string& reason) {
            if (job.index == 1) {
                stateDuringRun = {dialog.StopButton().text().toStdString(),
                                  dialog.SaveReportButton().isEnabled() ? "save on" : "save off"};
                dialog.StopButton().click();
            }
            return ConvertBatchFile(settings, job, events, reason);
        });
    ASSERT_TRUE(runShown(dialog));
    // While a file is converting, the button reads Stop and Save Report is disabled.
    EXPECT_EQ(stateDuringRun, (std::vector<std::string>{"&Stop", "save off"}));
    const std::vector<std::string> lines = logLines(dialog);
    // The three lines are a, b and the break line; c.dxf is counted as Skipped, not Failed.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[1].ends_with("b.svg successfully!")) << lines[1];
    EXPECT_EQ(lines[2], "User break!");
    EXPECT_FALSE(fs::exists(fixture.folder / "out/c.svg"));
    EXPECT_EQ(fixture.services.messages, std::vector<std::string>{"User break!\nDone: 2\nFailed: 0\nSkipped: 1"});
    EXPECT_TRUE(dialog.isVisible()) << "Stop ends the run, not the window";
}

TEST(TransformDialog, AnExistingTargetIsOverwrittenOrRenamedAsTheUserAnswers) {
    struct Case {
        const char* what;
        bool yes;
        std::deque<std::string> saveAnswers;
        const char* written;  // the target written, or empty
    } const cases[] = {
        {"Yes overwrites", true, {}, "out/a.svg"},
        {"No, then another name", false, {"out/other.svg"}, "out/other.svg"},
        {"No, then Cancel fails the file", false, {}, ""},
    };
    // Each case gets a fresh fixture and an out/a.svg holding "old", so the target already exists.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunFixture fixture;
        fixture.settings.sameFileOption = 1;  // prompt
        fixture.settings.files = {fixture.in("a.dxf")};
        fs::create_directories(fixture.folder.path() / "out");
        const std::string existing = fixture.folder / "out/a.svg";
        std::ofstream(existing) << "old";
        // yes answers the overwrite question. Answering No leads to a save question that takes the
        // queued paths; with the queue empty, the file fails, as the third case shows.
        fixture.services.yes = c.yes;
        for (const std::string& answer : c.saveAnswers) fixture.services.saveAnswers.push_back(fixture.folder / answer);
        CTransformDialog dialog(fixture.settings, {});
        ASSERT_TRUE(runShown(dialog));
        EXPECT_EQ(fixture.services.questions, std::vector<std::string>{"Overwrite the exists file : " + existing + "?"});
        const std::vector<std::string> lines = logLines(dialog);
        ASSERT_FALSE(lines.empty());
        // An empty written marks the case where no target is written.
        if (*c.written) {
            EXPECT_EQ(lines[0], "Transform file " + fixture.in("a.dxf") + " -> " + fixture.folder / c.written +
                                    " successfully!");
            // The new target begins with an XML declaration, so an SVG was written there.
            EXPECT_TRUE(fileText(fixture.folder / c.written).starts_with("<?xml"));
        } else {
            EXPECT_EQ(lines[0], "Transform file " + fixture.in("a.dxf") + " failure!");
        }
        // After No, the old file is left as it was and exactly one save question was asked.
        if (c.yes) continue;
        EXPECT_EQ(fileText(existing), "old");
        EXPECT_EQ(fixture.services.saveQuestions.size(), 1u);
    }
}

} // namespace
} // namespace tracemill
