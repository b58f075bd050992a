// The progress window of the main frame and the busy time of a long operation: the window
// follows the progress dialog, its Stop stops; an open that takes long shows it, and Stop
// abandons the open with nothing left; meanwhile the user's other input is dropped, no
// command starts and a window asked to close closes at the end.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/render/drawing_object.h"
#include "app/render/partial_blit.h"
#include "app/services/progress_step.h"
#include "app/shell/busy_guard.h"
#include "app/shell/dialogs/progress_window.h"
#include "temp_folder.h"
#include "window_test_support.h"

namespace tracemill::test {
namespace {

using ProgressWindow = WindowTest;

// A clock that moves 400 ms on at every reading: the open seems slow.
uint32_t slowClockNow = 0;
uint32_t slowClock() { return slowClockNow += 400; }

TEST_F(ProgressWindow, FollowsTheProgressDialog) {
    CProgressDialog& dialog = frame()->GetProgressDialog();
    CProgressWindow* window = frame()->GetProgressWindow();
    dialog.SetMessage("Regenerating drawing...");
    dialog.EnableStop(true);
    dialog.SetRange(0, 100);
    EXPECT_FALSE(window->isVisible());
    dialog.Begin();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Progress");
    EXPECT_EQ(window->StopButton()->text(), "&Stop");
    EXPECT_EQ(window->MessageLine()->text(), "Regenerating drawing...");
    dialog.SetPos(40);
    EXPECT_EQ(window->Bar()->value(), 40);
    keepScreenshot(grabWidget(window), "progress_window");

    QTest::mouseClick(window->StopButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.StopFlag(), 1);
    // A disabled Stop sets nothing; Begin clears the flag.
    dialog.Begin();
    EXPECT_EQ(dialog.StopFlag(), 0);
    dialog.EnableStop(false);
    QTest::mouseClick(window->StopButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.StopFlag(), 0);
    dialog.ShowProgressBar(false);
    EXPECT_TRUE(window->Bar()->isHidden());
    dialog.SetRange(0, 100);
    EXPECT_FALSE(window->Bar()->isHidden());
    EXPECT_EQ(window->Bar()->value(), 0);
    dialog.End();
    EXPECT_FALSE(window->isVisible());
    dialog.End();
    EXPECT_FALSE(window->isVisible());
}

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// A step that only moves the bar on paints the bar, at once, and not the rest of the window;
// any other change paints the window at once.
TEST_F(ProgressWindow, AStepThatOnlyMovesTheBarPaintsTheBarAlone) {
    CProgressDialog& dialog = frame()->GetProgressDialog();
    CProgressWindow* window = frame()->GetProgressWindow();
    dialog.SetMessage("Loading...");
    dialog.SetRange(0, 100);
    dialog.Begin();
    ASSERT_TRUE(window->isVisible());
    PaintCounter bar(window->Bar());
    PaintCounter message(window->MessageLine());
    PaintCounter stop(window->StopButton());

    for (int position = 1; position <= 50; ++position) {
        dialog.SetPos(position);
        EXPECT_EQ(window->Bar()->value(), position);
    }
    EXPECT_GT(bar.paints, 0) << "the bar does not follow on the screen";
    EXPECT_EQ(message.paints, 0);
    EXPECT_EQ(stop.paints, 0);
    keepScreenshot(grabWidget(window), "progress_window_half");

    dialog.SetMessage("Regenerating drawing...");
    EXPECT_GT(message.paints, 0) << "a new message waits";
    EXPECT_EQ(window->MessageLine()->text(), "Regenerating drawing...");
    stop.paints = 0;
    const bool stopEnabled = window->StopButton()->isEnabled();
    dialog.EnableStop(!stopEnabled);
    EXPECT_GT(stop.paints, 0) << "the Stop button waits";
    EXPECT_EQ(window->StopButton()->isEnabled(), !stopEnabled);
    EXPECT_EQ(window->Bar()->value(), 50);

    dialog.End();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ProgressWindow, StopAbandonsASlowOpenAndNothingElseGetsThrough) {
    TM_REQUIRE_SAMPLES(samples);
    const std::filesystem::path temporary = std::filesystem::temp_directory_path();
    const auto filesIn = [](const std::filesystem::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> temporaryBefore = filesIn(temporary);
    const TickSource previous = SetTickSource(slowClock);
    CProgressWindow* window = frame()->GetProgressWindow();
    bool stopClicked = false;
    bool clickedMainWindow = false;
    int commandsStarted = 0;
    bool shownDuringOpen = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (!window->isVisible() || stopClicked) return;
        shownDuringOpen = true;
        // The user double-clicks the empty area, starts a command and closes the window.
        QWidget* area = frame()->GetMdiArea()->viewport();
        QTest::mouseDClick(area, Qt::LeftButton, Qt::NoModifier, area->rect().center());
        clickedMainWindow = true;
        if (frame()->RunCommand(Command::FileOpen)) ++commandsStarted;
        app().OnOpenDrawing(0);
        // Then presses Stop.
        QTest::mouseClick(window->StopButton(), Qt::LeftButton);
        stopClicked = true;
    });
    watcher.start(0);
    app().OpenDocument((samples / "dwg" / "example_2000.dwg").c_str());
    watcher.stop();
    SetTickSource(previous);
    settle();

    EXPECT_TRUE(shownDuringOpen) << "the slow open shows the progress window";
    EXPECT_TRUE(stopClicked);
    EXPECT_TRUE(clickedMainWindow);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(subWindows().empty());
    EXPECT_TRUE(frame()->GetChildFrames().empty());
    EXPECT_TRUE(services.messages.empty()) << "a Stop is no failure to tell about";
    EXPECT_EQ(services.openQuestions, 0) << "the double click and the commands were dropped";
    EXPECT_EQ(commandsStarted, 0);
    EXPECT_EQ(app().GetRecentFiles()[0], "");
    EXPECT_EQ(filesIn(temporary), temporaryBefore) << "no temporary file is left";
    EXPECT_EQ(frame()->GetStatusProgress(), nullptr);

    // The next open runs to its end.
    ASSERT_NE(open(samples / "dwg" / "example_2000.dwg"), nullptr);
}

TEST_F(ProgressWindow, AFrameAskedToCloseDuringItsOpenClosesAtTheEnd) {
    TM_REQUIRE_SAMPLES(samples);
    const TickSource previous = SetTickSource(slowClock);
    bool asked = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (asked || frame()->GetChildFrames().empty()) return;
        // The frame being opened, closed under its own operation.
        frame()->GetChildFrames().front()->close();
        asked = true;
    });
    watcher.start(0);
    app().OpenDocument((samples / "dwg" / "example_2000.dwg").c_str());
    watcher.stop();
    SetTickSource(previous);
    EXPECT_TRUE(asked);
    // The open ended whole; then the frame closed.
    EXPECT_EQ(app().GetRecentFiles()[0], std::filesystem::canonical(samples / "dwg" / "example_2000.dwg").string());
    settle();
    EXPECT_TRUE(subWindows().empty());
    EXPECT_TRUE(frame()->GetChildFrames().empty());
}

TEST_F(ProgressWindow, WorkWaitingForTheEndOfABusyTimeRunsThen) {
    int runs = 0;
    {
        CBusyGuard outer;
        {
            CBusyGuard inner;
            CBusyGuard::WhenIdle(frame(), [&runs] { ++runs; });
        }
        EXPECT_TRUE(CBusyGuard::IsBusy());
        settle();
        EXPECT_EQ(runs, 0);
    }
    EXPECT_FALSE(CBusyGuard::IsBusy());
    settle();
    EXPECT_EQ(runs, 1);
}

} // namespace
} // namespace tracemill::test
