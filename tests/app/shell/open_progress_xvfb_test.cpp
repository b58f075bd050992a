// Long opens on the real X platform (CTest runs this program under xvfb-run with
// QT_QPA_PLATFORM=xcb), with the X server's pointer: Stop pressed in each stage of an open
// (the load, the layout walk, the first picture) ends it, leaving no window and the drawings
// open before as they were; a drawing named at start opens over the main window shown first,
// its progress painted over it, and one that does not open is told over the main window.
// The drawings are the benchmarks' generated ones, written into the build folder once.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "app/render/drawing_object.h"
#include "app/render/partial_blit.h"
#include "app/shell/dialogs/progress_window.h"
#include "app/shell/drawing_canvas.h"
#include "bench/dxf_twin_writer.h"
#include "dialog_test_support.h"
#include "temp_folder.h"
#include "window_test_support.h"
#include "x_pointer.h"

namespace tracemill::test {
namespace {

using LongOpen = WindowTest;

// The open of this many entities lasts about half a minute in the sanitizer build and about a
// second in the optimised build: long enough that Stop matters in each stage, short enough to
// stay cheap.
constexpr int kLongOpenEntities = 100000;
// Enough for the progress window of a start to show over the main window.
constexpr int kStartEntities = 20000;

// A clock that moves 400 ms on at every reading: the progress window shows at the open's first
// step, whatever the speed of the build.
uint32_t slowClockNow = 0;
uint32_t slowClock() {
    return slowClockNow += 400;
}

class SlowClock {
  public:
    SlowClock() : previous_(SetTickSource(slowClock)) {}
    ~SlowClock() { SetTickSource(previous_); }
    SlowClock(const SlowClock&) = delete;
    SlowClock& operator=(const SlowClock&) = delete;

  private:
    TickSource previous_;
};

// The generated drawing of `entities` mixed entities as ASCII DXF in the build folder, written
// on first use (under a temporary name, so that an interrupted run leaves no half file).
std::filesystem::path generatedDrawing(int entities) {
    const std::filesystem::path folder = std::filesystem::path(TRACEMILL_BUILD_DIR) / "generated";
    std::filesystem::create_directories(folder);
    const std::filesystem::path drawing = folder / ("mixed_" + std::to_string(entities) + ".dxf");
    if (std::filesystem::exists(drawing)) return drawing;
    const std::filesystem::path ascii = folder / ("mixed_" + std::to_string(entities) + ".dxf.part");
    const std::filesystem::path binary = folder / ("mixed_" + std::to_string(entities) + ".dxfb.part");
    bench::writeTwin(ascii, binary, entities);
    std::filesystem::remove(binary);
    std::filesystem::rename(ascii, drawing);
    return drawing;
}

// Notes when the widget is hidden.
class HideWatch : public QObject {
  public:
    explicit HideWatch(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }
    ~HideWatch() override { widget_->removeEventFilter(this); }
    std::function<void()> onHide;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide && onHide) onHide();
        return false;
    }

  private:
    QWidget* widget_;
};

TEST_F(LongOpen, StopInEachStageOfAnOpenEndsItAndLeavesTheDrawingsOpenBeforeAsTheyWere) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    XPointer pointer;
    ASSERT_TRUE(pointer.IsConnected());
    const std::filesystem::path big = generatedDrawing(kLongOpenEntities);
    frame()->move(0, 0);
    frame()->resize(1000, 700);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
    CChildFrame* before = open(fixtureCopy("plan.dxf"));
    ASSERT_NE(before, nullptr);
    waitUntilDrawnAtItsSize(before);
    const QImage pictureBefore = before->GetBackBuffer().copy();
    const ViewBlock viewBefore = before->GetDrawingObject()->GetView();
    const auto recentBefore = app().GetRecentFiles();
    CProgressWindow* window = frame()->GetProgressWindow();

    // The stages from the last to the first; each press of Stop lands on another point of the
    // button, so that two quick ones never make a double click.
    const struct Stage {
        const char* name;
        const char* key;
        bool (*underWay)(const CChildFrame& opening);
    } stages[] = {
        {"the first picture", "first_picture", [](const CChildFrame& c) { return c.IsRegenerating(); }},
        {"the layout walk", "layout_walk",
         [](const CChildFrame& c) {
             return c.GetDrawingObject()->GetDrawing() != nullptr && !c.IsRegenerating();
         }},
        {"the load", "load",
         [](const CChildFrame& c) { return c.GetDrawingObject()->GetDrawing() == nullptr; }},
    };
    int pressPoint = -1;
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.name);
        const QPoint pressOffset(16 * pressPoint++, 0);
        SlowClock clock;
        bool pressed = false;
        QElapsedTimer sincePress;
        qint64 pressToClose = -1;
        HideWatch hidden(window);
        hidden.onHide = [&] {
            if (pressed && pressToClose < 0) pressToClose = sincePress.elapsed();
        };
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (pressed || !window->isVisible() || !window->windowHandle()->isExposed()) return;
            const std::vector<CChildFrame*> children = frame()->GetChildFrames();
            const auto opening =
                std::find_if(children.begin(), children.end(), [&](CChildFrame* c) { return c != before; });
            if (opening == children.end() || !stage.underWay(**opening)) return;
            // Stop as a user presses it: drawn pressed, then let go.
            QPushButton* stop = window->StopButton();
            pointer.MoveTo(stop, stop->rect().center() + pressOffset);
            sincePress.start();
            pointer.Press(1);
            pressed = true;
            keepScreenshot(screenArea(frame()->frameGeometry()),
                           std::string("xvfb_stop_pressed_during_") + stage.key);
            pointer.Release(1);
        });
        watcher.start(0);
        const std::string failure = app().OpenDocument(big.c_str());
        watcher.stop();
        settle();
        // The pointer leaves the place of the window, as a user's hand does.
        pointer.MoveTo(frame(), QPoint(20, 300));

        ASSERT_TRUE(pressed) << "Stop was not pressed while the stage was under way";
        // Not a timed assertion: the time is told, and the window must have closed at all.
        EXPECT_GE(pressToClose, 0) << "the progress window did not close";
        std::printf("Stop during %s: the progress window closed %lld ms after the press\n", stage.name,
                    static_cast<long long>(pressToClose));
        RecordProperty(std::string("press_to_close_ms_") + stage.key, int(pressToClose));
        EXPECT_EQ(failure, "") << "a Stop is no failure";
        EXPECT_TRUE(services.messages.empty()) << "a Stop is no failure to tell about";
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(frame()->GetStatusProgress(), nullptr);
        ASSERT_EQ(frame()->GetChildFrames(), std::vector<CChildFrame*>{before})
            << "no half-open window stays";
        EXPECT_EQ(subWindows().size(), 1u);
        EXPECT_EQ(frame()->GetActiveChild(), before);
        EXPECT_EQ(app().GetRecentFiles(), recentBefore);
        // The drawing open before is as it was: its view and its picture.
        const ViewBlock view = before->GetDrawingObject()->GetView();
        EXPECT_EQ(view.width, viewBefore.width);
        EXPECT_EQ(view.height, viewBefore.height);
        EXPECT_EQ(view.target.x, viewBefore.target.x);
        EXPECT_EQ(view.target.y, viewBefore.target.y);
        EXPECT_EQ(countDifferentPixels(before->GetBackBuffer(), pictureBefore), 0);
    }
    keepScreenshot(screenOf(frame(), true), "xvfb_after_stopped_opens");
}

TEST_F(LongOpen, ADrawingNamedAtStartOpensOverTheMainWindowShownFirstAndDrawsOnce) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    const std::filesystem::path drawing = generatedDrawing(kStartEntities);
    SlowClock clock;
    bool progressSeen = false;
    bool mainWindowOnScreen = false;
    bool progressOverMainWindow = false;
    int progressColours = 0;
    int mainWindowColours = 0;
    bool partialPictureSeen = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        CMainFrame* main = frame();
        if (!main) return;
        // The first picture growing on the screen (a partial picture every 2,501 ms of the clock).
        const std::vector<CChildFrame*> children = main->GetChildFrames();
        if (!partialPictureSeen && !children.empty() && children.front()->IsRegenerating() &&
            children.front()->GetCanvas()->GetPartialPaintCount() > 0) {
            partialPictureSeen = true;
            keepScreenshot(screenArea(main->frameGeometry()), "xvfb_start_partial_picture");
        }
        // The progress window once the window system has put it on the screen (the program
        // waits for that as it shows it, and this watcher may run meanwhile).
        CProgressWindow* shown = main->GetProgressWindow();
        if (progressSeen || !shown->isVisible() || !shown->windowHandle()->isExposed()) return;
        progressSeen = true;
        CProgressWindow* window = main->GetProgressWindow();
        mainWindowOnScreen = main->isVisible() && main->windowHandle() && main->windowHandle()->isExposed();
        progressOverMainWindow = main->frameGeometry().contains(window->frameGeometry().center());
        // What the user sees now, nothing painted for the grab: both windows painted.
        const QImage screen = screenArea(main->frameGeometry().united(window->frameGeometry()));
        keepScreenshot(screen, "xvfb_start_progress_over_main_window");
        progressColours = countColours(screenArea(window->geometry()), 3);
        mainWindowColours = countColours(screenArea(main->geometry()), 3);
    });
    watcher.start(0);
    ASSERT_TRUE(restartWith({drawing.string()}));
    EXPECT_TRUE(frame()->isVisible()) << "the main window shows before the drawing opens";
    EXPECT_TRUE(frame()->GetChildFrames().empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return app().CommandLineRan(); }, kWindowWaitMs));
    watcher.stop();
    EXPECT_TRUE(progressSeen);
    EXPECT_TRUE(mainWindowOnScreen) << "the progress shows over the main window on the screen";
    EXPECT_TRUE(progressOverMainWindow);
    EXPECT_GE(progressColours, 3) << "the progress window is painted";
    EXPECT_GE(mainWindowColours, 3) << "the main window is painted";
    ASSERT_EQ(frame()->GetChildFrames().size(), 1u);
    CChildFrame* child = frame()->GetChildFrames().front();
    waitUntilDrawnAtItsSize(child);
    settle();
    // One picture: none drawn for a canvas size about to change; the user saw it grow.
    EXPECT_EQ(child->GetRegenerationCount(), 1);
    EXPECT_TRUE(partialPictureSeen);
    EXPECT_GE(child->GetCanvas()->GetPartialPaintCount(), 2);
    keepScreenshot(screenOf(frame(), true), "xvfb_start_drawing_shown");
}

// The canvas shows the picture raster export makes of its view at its size: the same ink in
// the same places (a picture made for another size puts it elsewhere), but for a few pixels of
// this drawing's dense tangle at the canvas's edges, which the screen's display-list cache and
// the export cut apart differently.
void expectShowsTheViewAtItsSize(const QImage& shown, CDrawingObject* drawing, const std::string& name) {
    const QImage picture = exportOfTheView(drawing, shown.size());
    ASSERT_FALSE(picture.isNull()) << "the view cannot be exported";
    keepScreenshot(picture, name);
    const PictureAgreement agreement = comparePictures(shown, picture);
    EXPECT_GT(agreement.ink, shown.width() * shown.height() / 10) << "the canvas shows little of the drawing";
    EXPECT_LE(agreement.inkFartherThanAPixel * 1000, agreement.ink)
        << agreement.inkFartherThanAPixel << " of " << agreement.ink << " pixels of ink are elsewhere; "
        << agreement.first;
}

// A window enlarged while a long drawing loads and made smaller again while its first picture
// is drawn: the picture that ends is the one of the window as it is then (drawn again at the
// canvas's size), not the one made for the larger window, anchored at the top left.
TEST_F(LongOpen, AResizeDuringTheFirstPictureEndsWithThePictureOfTheWindowAsItIs) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    const std::filesystem::path big = generatedDrawing(kLongOpenEntities);
    frame()->move(0, 0);
    frame()->resize(1000, 700);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
    // The steps, each taken once the open has reached it: larger while the drawing loads, back
    // while its first picture is drawn (waiting there until the canvas has its smaller size).
    int step = 0;
    QSize pictureStartedAt;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        const std::vector<CChildFrame*> children = frame()->GetChildFrames();
        if (children.empty()) return;
        CChildFrame* opening = children.front();
        if (step == 0 && opening->GetDrawingObject()->GetDrawing() == nullptr) {
            step = 1;
            frame()->resize(1250, 850);
        } else if (step == 1 && opening->IsRegenerating()) {
            step = 2;
            pictureStartedAt = opening->GetCanvas()->size();
            const QSize before = pictureStartedAt;
            frame()->resize(1000, 700);
            EXPECT_TRUE(QTest::qWaitFor([&] { return opening->GetCanvas()->size() != before; }, kWindowWaitMs));
            keepScreenshot(screenOf(frame(), true), "xvfb_resized_during_first_picture");
        }
    });
    watcher.start(0);
    EXPECT_EQ(app().OpenDocument(big.c_str()), "");
    watcher.stop();
    ASSERT_EQ(step, 2) << "the window was not resized in both stages of the open";
    ASSERT_EQ(frame()->GetChildFrames().size(), 1u);
    CChildFrame* child = frame()->GetChildFrames().front();
    EXPECT_NE(pictureStartedAt, child->GetCanvas()->size()) << "the first picture began at the larger size";
    waitUntilDrawnAtItsSize(child);
    EXPECT_EQ(child->GetBackBuffer().width(), child->GetCanvas()->width());
    EXPECT_EQ(child->GetBackBuffer().height(), child->GetCanvas()->height());
    EXPECT_FALSE(child->IsStale());
    const QImage shown = screenOf(child->GetCanvas());
    keepScreenshot(shown, "xvfb_first_picture_after_resize");
    expectShowsTheViewAtItsSize(shown, child->GetDrawingObject(), "xvfb_first_picture_after_resize_export");
}

// Zoom Extents of a long drawing: the window repaints while the extents are measured (its
// status bar stays), and a resize meanwhile ends with the picture of the window as it is then.
TEST_F(LongOpen, AResizeDuringAZoomToTheExtentsEndsWithThePictureOfTheWindowAsItIs) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    const std::filesystem::path big = generatedDrawing(kLongOpenEntities);
    ASSERT_TRUE(showFrame(1000, 700));
    CChildFrame* child = open(big);
    ASSERT_NE(child, nullptr);
    waitUntilDrawnAtItsSize(child);
    const int regenerations = child->GetRegenerationCount();
    bool inCommand = false;
    bool resized = false;
    int statusBarColours = 0;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (!inCommand || resized || child->IsRegenerating()) return;
        // The extents are being measured: the window still answers.
        resized = true;
        const QSize before = child->GetCanvas()->size();
        frame()->resize(850, 600);
        EXPECT_TRUE(QTest::qWaitFor([&] { return child->GetCanvas()->size() != before; }, kWindowWaitMs));
        paintedOnTheScreen(frame());
        const QImage screen = screenArea(frame()->geometry());
        keepScreenshot(screen, "xvfb_resized_during_zoom_extents");
        statusBarColours = countColours(screenArea(QRect(frame()->mapToGlobal(frame()->statusBar()->pos()),
                                                         frame()->statusBar()->size())), 3);
    });
    watcher.start(0);
    inCommand = true;
    EXPECT_TRUE(frame()->RunCommand(Command::ZoomExtents));
    inCommand = false;
    watcher.stop();
    EXPECT_TRUE(resized) << "no event reached the window while the extents were measured";
    EXPECT_GE(statusBarColours, 2) << "the status bar is painted";
    waitUntilDrawnAtItsSize(child);
    EXPECT_GT(child->GetRegenerationCount(), regenerations);
    EXPECT_EQ(child->GetBackBuffer().width(), child->GetCanvas()->width());
    EXPECT_EQ(child->GetBackBuffer().height(), child->GetCanvas()->height());
    const QImage shown = screenOf(child->GetCanvas());
    keepScreenshot(shown, "xvfb_zoom_extents_after_resize");
    expectShowsTheViewAtItsSize(shown, child->GetDrawingObject(), "xvfb_zoom_extents_after_resize_export");
}

TEST_F(LongOpen, ADrawingNamedAtStartThatDoesNotOpenIsToldOverTheMainWindow) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    XPointer pointer;
    ASSERT_TRUE(pointer.IsConnected());
    RealMessageBoxes boxes;
    CUiServices* scripted = CUiServices::Install(&boxes);
    TempFolder folder;
    const struct Row {
        const char* name;
        std::string path;
        std::string reason;
        const char* key;
    } rows[] = {
        {"unreadable", folder.write("shopping.dxf", "Shopping list\nnot a drawing\n"),
         "the file is neither a DWG drawing nor a DXF file", "unreadable"},
        {"refused by its extension", fixtureCopy("example_2000.dxfb"),
         "the extension \".dxfb\" is none of .dwg, .dxf, .dwf and .dwt", "extension"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QStringList lines;
        QWidget* over = nullptr;
        bool mainWindowShown = false;
        WhenModalShows([&](QWidget& shown) {
            auto& box = dynamic_cast<QMessageBox&>(shown);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
            lines = box.text().split('\n');
            over = box.parentWidget() ? box.parentWidget()->window() : nullptr;
            mainWindowShown = frame()->isVisible() && frame()->windowHandle()->isExposed();
            keepScreenshot(screenArea(frame()->frameGeometry().united(box.frameGeometry())),
                           std::string("xvfb_start_refused_") + row.key);
            QAbstractButton* ok = box.button(QMessageBox::Ok);
            ASSERT_NE(ok, nullptr);
            pointer.Click(ok, ok->rect().center());
        });
        testing::internal::CaptureStderr();
        ASSERT_TRUE(restartWith({row.path}));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return app().CommandLineRan() && !QApplication::activeModalWidget(); }, kWindowWaitMs));
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(lines.size(), 3) << lines.join('|').toStdString();
        EXPECT_EQ(lines[0], "Open file failure!");
        EXPECT_EQ(lines[1].toStdString(), row.path);
        EXPECT_TRUE(lines[2].startsWith(QString::fromStdString(row.reason))) << lines[2].toStdString();
        EXPECT_EQ(over, frame()) << "the message comes over the main window";
        EXPECT_TRUE(mainWindowShown);
        EXPECT_TRUE(frame()->GetChildFrames().empty());
        EXPECT_EQ(app().ExitInstance(), 1);
    }
    CUiServices::Install(scripted);
}

} // namespace
} // namespace tracemill::test
