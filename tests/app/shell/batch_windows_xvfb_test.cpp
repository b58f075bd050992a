// The batch tools' windows on the real X platform (run under xvfb-run with
// QT_QPA_PLATFORM=xcb): each shows on the screen, does its work there, and is kept as a
// screenshot.
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/convert/conversion_library.h"
#include "app/shell/dialogs/add_folder_dialog.h"
#include "app/shell/dialogs/batch_recover_dialog.h"
#include "app/shell/dialogs/transform_dialog.h"
#include <QListWidget>
#include "app/shell/widgets/folder_tree.h"
#include "temp_folder.h"
#include "window_test_support.h"
#include "x_pointer.h"

namespace tracemill::test {
namespace {

namespace fs = std::filesystem;

struct BatchWindowsFixture {
    BatchWindowsFixture() { InitDLL(); }
    ~BatchWindowsFixture() { UninitDLL(); }
    CToolkitLifetime toolkit;
    TempFolder folder;
    InstalledScriptedServices services;
};

// The recover window shown at the top left of the screen with these files recovered.
std::unique_ptr<CBatchRecoverDialog> recoverShown(BatchWindowsFixture& fixture, std::vector<std::string> files) {
    fixture.services.openManyAnswer = std::move(files);
    auto dialog = std::make_unique<CBatchRecoverDialog>();
    dialog->move(0, 0);
    dialog->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    dialog->AddButton().click();
    dialog->RecoverButton().click();
    return dialog;
}

TEST(BatchWindowsOnScreen, EachWindowShowsAndWorksOnTheRealScreen) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    BatchWindowsFixture fixture;
    fs::create_directories(fixture.folder.path() / "plans/old");
    const std::string drawing = fixture.folder / "plans/lines.dxf";
    fs::copy_file(testDataDir() / "render" / "model_lines.dxf", drawing);

    {
        CAddFolderDialog dialog(nullptr, fixture.folder.path().string());
        dialog.move(0, 0);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.Folder(), fixture.folder.path().string()) << "the start folder is the first choice";
        EXPECT_EQ(dialog.FolderEdit().text().toStdString(), fixture.folder.path().string());
        const QImage shown = screenOf(&dialog, true);
        keepScreenshot(shown, "xvfb_batch_add_folder");
        EXPECT_GE(countColours(shown), 2);
        // A path typed into the field and Enter: that folder is added.
        const std::string typed = (fixture.folder.path() / "plans/old").string();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        dialog.FolderEdit().setFocus();
        dialog.FolderEdit().selectAll();
        QTest::keyClicks(&dialog.FolderEdit(), QString::fromStdString(typed));
        EXPECT_EQ(dialog.Tree().SelectedPath(), typed) << "the tree follows the path typed";
        keepScreenshot(screenOf(&dialog, true), "xvfb_batch_add_folder_typed");
        QTest::keyClick(&dialog.FolderEdit(), Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.Folder(), typed);
    }
    {
        // The next one starts at the folder added last.
        CAddFolderDialog dialog(nullptr);
        dialog.move(0, 0);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const std::string last = (fixture.folder.path() / "plans/old").string();
        EXPECT_EQ(dialog.FolderEdit().text().toStdString(), last);
        EXPECT_EQ(dialog.Tree().SelectedPath(), last);
        EXPECT_EQ(dialog.Folder(), last);
    }
    {
        BatchRunSettings settings;
        settings.formatCode = 6;  // BMP
        settings.width = 320;
        settings.height = 240;
        settings.autoZoomExtents = true;
        settings.targetFolder = fixture.folder / "out";
        settings.files = {drawing};
        CTransformDialog dialog(settings, {});
        dialog.move(0, 0);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Finished(); }, kWindowWaitMs));
        const QImage shown = screenOf(&dialog, true);
        keepScreenshot(shown, "xvfb_batch_run");
        EXPECT_GE(countColours(shown), 2);
        const QImage bitmap(QString::fromStdString(fixture.folder / "out/lines.bmp"));
        EXPECT_EQ(bitmap.size(), QSize(320, 240));
        EXPECT_GE(countColours(bitmap), 2);
        EXPECT_EQ(fixture.services.messages, std::vector<std::string>{"Transform completed!\nDone: 1\nFailed: 0\nSkipped: 0"});
    }
    {
        const std::string clean = fixture.folder / "clean.dxf";
        fs::copy_file(testDataDir() / "audit" / "clean.dxf", clean);
        const std::unique_ptr<CBatchRecoverDialog> dialog = recoverShown(fixture, {clean});
        const QImage shown = screenOf(dialog.get(), true);
        keepScreenshot(shown, "xvfb_batch_recover");
        EXPECT_GE(countColours(shown), 2);
        EXPECT_EQ(dialog->SummaryLabel().text().toStdString(), "No error files: 1, Fix files: 0, Fault files: 0");
    }
}

// Recover on the screen: a fault's reason stands in the list, not only in a tooltip; a report
// that the desktop cannot show is still written, and the window says so and names it.
TEST(BatchWindowsOnScreen, RecoverShowsWhyAFileFailedAndTellsAReportItCannotShow) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    BatchWindowsFixture fixture;
    const std::string clean = fixture.folder / "clean.dxf";
    const std::string unreadable = fixture.folder / "unreadable.dxf";
    fs::copy_file(testDataDir() / "audit" / "clean.dxf", clean);
    fs::copy_file(testDataDir() / "audit" / "unreadable.dxf", unreadable);
    const std::unique_ptr<CBatchRecoverDialog> shownDialog = recoverShown(fixture, {clean, unreadable});
    CBatchRecoverDialog& dialog = *shownDialog;
    ASSERT_EQ(dialog.ResultList().topLevelItemCount(), 2);
    const QTreeWidgetItem* fault = dialog.ResultList().topLevelItem(1);
    ASSERT_EQ(fault->text(1).toStdString(), "Fault");
    ASSERT_GE(dialog.ResultList().columnCount(), 4);
    const std::string why = fault->text(3).toStdString();
    EXPECT_FALSE(why.empty()) << "the reason of the fault stands in the list";
    EXPECT_EQ(why, fault->toolTip(1).toStdString());
    EXPECT_EQ(dialog.ResultList().topLevelItem(0)->text(3).toStdString(), "");
    keepScreenshot(screenOf(&dialog, true), "xvfb_batch_recover_reason");

    const std::string report = fixture.folder / "report.txt";
    fixture.services.saveAnswers = {report};
    fixture.services.desktopOpens = false;
    fixture.services.desktopFailure = "the desktop has no program that opens it";
    fixture.services.messages.clear();
    dialog.ReportButton().click();
    EXPECT_TRUE(fs::exists(report));
    EXPECT_EQ(fixture.services.opened, std::vector<std::string>{report});
    EXPECT_EQ(fixture.services.messages,
              std::vector<std::string>{"The report was saved but cannot be shown:\n" + report +
                                       "\nthe desktop has no program that opens it"});
}

// A run in stand-in workers whose files are held until the test releases each (the file
// TARGET.release): the window's state is read and its Stop pressed from a timer that runs while
// the run lets the user's input through, at the moments the run reaches.
struct HeldRun {
    explicit HeldRun(BatchWindowsFixture& fixture, std::vector<std::string> titles) : fixture(fixture) {
        settings.formatCode = 10;  // SVG
        settings.width = 200;
        settings.height = 150;
        settings.targetFolder = fixture.folder / "out";
        for (const std::string& title : titles) settings.files.push_back(fixture.folder / (title + "_held.dwg"));
        workers.count = 2;
        workers.program = "python3";
        workers.arguments = {TRACEMILL_FAKE_WORKER, "0"};
        // A file the test never lets go (the window not showing what it waits for) fails at
        // the bound of a window test's wait instead of holding the run for ever.
        workers.timeLimit = std::chrono::milliseconds(kWindowWaitMs);
    }
    std::string target(size_t file) const {
        return (fs::path(settings.targetFolder) / (fs::path(settings.files[file]).stem().string() + ".svg")).string();
    }
    void release(size_t file) const { std::ofstream(target(file) + ".release") << "go"; }
    static std::string text(const QLabel& label) { return label.toolTip().toStdString(); }

    BatchWindowsFixture& fixture;
    BatchRunSettings settings;
    BatchWorkerOptions workers;
};

// Shows the run's window, `width` pixels wide, and waits until its run has ended; `watch` is
// called from a timer meanwhile, also while the run lets events through.
void runWatched(CTransformDialog& dialog, const std::function<void()>& watch, int width = 760) {
    dialog.move(0, 0);
    dialog.resize(width, 420);
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, watch);
    poll.start();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Finished(); }, kWindowWaitMs));
}

std::vector<std::string> logOf(const CTransformDialog& dialog) {
    std::vector<std::string> lines;
    for (int row = 0; row < dialog.LogList().count(); ++row) lines.push_back(dialog.LogList().item(row)->text().toStdString());
    return lines;
}

// A window narrower than the line of a stopping run ("Stopping: ... Waiting for the files under
// way to finish: NAME, NAME").
constexpr int kNarrowWindow = 380;

// Stop is answered at once, while the files under way go on: the button greys out, the title
// says the run is stopping and the status line which files it waits for. "User break!" ends the
// log only when Stop left files unconverted; a Stop when the rest was under way ends "Transform
// completed!", and the status line then tells the end, not the last file's saving.
TEST(BatchWindowsOnScreen, StopIsAnsweredAtOnceAndUserBreakOnlyWhenFilesWereLeft) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    struct Case {
        std::vector<std::string> titles;
        std::vector<std::string> lastLines;  // the log after the two files' lines
        std::string message;
    };
    const Case cases[] = {
        {{"a", "b", "c", "d"}, {"User break!"}, "User break!\nDone: 2\nFailed: 0\nSkipped: 2"},
        {{"e", "f"}, {}, "Transform completed!\nDone: 2\nFailed: 0\nSkipped: 0"},
    };
    BatchWindowsFixture fixture;
    XPointer pointer;
    ASSERT_TRUE(pointer.IsConnected());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titles.size());
        fixture.services.messages.clear();
        HeldRun run(fixture, c.titles);
        CTransformDialog dialog(run.settings, run.workers);
        // Both workers have their files (the first one's saving shows): Stop, pressed as a user
        // presses it; what the window shows then; then the two files are let go.
        bool pressed = false;
        std::string titleAfter, statusAfter, statusShownAfter;
        bool stopEnabledAfter = true;
        runWatched(dialog, [&] {
            if (pressed || HeldRun::text(dialog.StatusLabel()).find(run.target(0)) == std::string::npos) return;
            pressed = true;
            pointer.Click(&dialog.StopButton(), dialog.StopButton().rect().center());
            titleAfter = dialog.windowTitle().toStdString();
            statusAfter = HeldRun::text(dialog.StatusLabel());
            statusShownAfter = dialog.StatusLabel().text().toStdString();
            stopEnabledAfter = dialog.StopButton().isEnabled();
            keepScreenshot(screenOf(&dialog, true), "xvfb_batch_stopping_" + std::to_string(c.titles.size()));
            run.release(0);
            run.release(1);
        }, kNarrowWindow);
        ASSERT_TRUE(pressed);
        EXPECT_FALSE(stopEnabledAfter) << "Stop greys out at the press";
        EXPECT_EQ(titleAfter, "Stopping...");
        const std::string first = fs::path(run.settings.files[0]).filename().string();
        const std::string second = fs::path(run.settings.files[1]).filename().string();
        EXPECT_EQ(statusAfter, "Stopping: no further file is started. Waiting for the files under way to finish: " +
                                   first + ", " + second);
        // Shown whole, over the lines it takes in a window too narrow for it, never cut.
        EXPECT_EQ(statusShownAfter, statusAfter);
        std::vector<std::string> log = logOf(dialog);
        ASSERT_GE(log.size(), 2u);
        EXPECT_TRUE(log[0].ends_with(" successfully!")) << log[0];
        EXPECT_TRUE(log[1].ends_with(" successfully!")) << log[1];
        EXPECT_EQ(std::vector<std::string>(log.begin() + 2, log.end()), c.lastLines);
        EXPECT_EQ(fixture.services.messages, std::vector<std::string>{c.message});
        const std::string outcome = c.message.substr(0, c.message.find('\n'));
        EXPECT_EQ(dialog.windowTitle().toStdString(), outcome);
        EXPECT_EQ(HeldRun::text(dialog.StatusLabel()), outcome) << "the status line tells the end";
        EXPECT_TRUE(dialog.StopButton().isEnabled());
        EXPECT_EQ(dialog.StopButton().text().toStdString(), "&Close");
        keepScreenshot(screenOf(&dialog, true), "xvfb_batch_stopped_" + std::to_string(c.titles.size()));
    }
}

// The status line follows the files still under way: when the first file finishes while the
// second goes on, it shows the second's saving, not the first's.
TEST(BatchWindowsOnScreen, TheStatusLineFollowsTheFilesStillUnderWay) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    BatchWindowsFixture fixture;
    HeldRun run(fixture, {"a", "b"});
    CTransformDialog dialog(run.settings, run.workers);
    int step = 0;
    std::string statusAfterFirst;
    runWatched(dialog, [&] {
        const std::string status = HeldRun::text(dialog.StatusLabel());
        if (step == 0 && status.find(run.target(0)) != std::string::npos) {
            step = 1;
            run.release(0);
        } else if (step == 1 && dialog.LogList().count() == 1 && status.find(run.target(1)) != std::string::npos) {
            step = 2;
            statusAfterFirst = status;
            keepScreenshot(screenOf(&dialog, true), "xvfb_batch_status_follows");
            run.release(1);
        }
    });
    EXPECT_EQ(step, 2) << "after the first file the status line showed: " << statusAfterFirst;
    EXPECT_EQ(statusAfterFirst, "Saveing file " + run.target(1) + " ...");
    EXPECT_EQ(HeldRun::text(dialog.StatusLabel()), "Transform completed!");
}

} // namespace
} // namespace tracemill::test
