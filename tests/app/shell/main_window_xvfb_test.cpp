// The main window on the real X platform (CTest runs this program under xvfb-run with
// QT_QPA_PLATFORM=xcb): what the screen shows of the canvas is the bitmap raster export
// writes of the same view, pixel for pixel; screenshots of the window as a user sees it.
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "app/render/drawing_object.h"
#include "app/render/raster_export.h"
#include "app/services/progress_dialog.h"
#include "app/shell/dialogs/progress_window.h"
#include "app/shell/drawing_canvas.h"
#include "temp_folder.h"
#include "window_test_support.h"

namespace tracemill::test {
namespace {

using RealScreen = WindowTest;

// What the screen shows now of the widget's area.
QImage screenOf(QWidget* widget) {
    QApplication::processEvents();
    QTest::qWait(300);
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(0, origin.x(), origin.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage wholeScreen() {
    QApplication::processEvents();
    QTest::qWait(300);
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(RealScreen, TheScreenShowsWhatRasterExportWrites) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    TM_REQUIRE_SAMPLES(samples);
    frame()->move(0, 0);
    frame()->resize(1000, 760);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
    // The wheel steps in before the comparison: the texts of example_2000.dwg are under three
    // pixels high in its whole view, where an export draws them as a line.
    const struct {
        const char* name;
        int wheelSteps;
    } cases[] = {{"dwg/example_2000.dwg", 3}, {"dwg/oscilloscope_case_2000.dwg", 0}};
    for (const auto& [name, wheelSteps] : cases) {
        SCOPED_TRACE(name);
        CChildFrame* child = open(samples / name);
        ASSERT_NE(child, nullptr);
        CDrawingObject* drawing = child->GetDrawingObject();
        drawing->SetUcsIconState(0);
        // Model space: a paper layout's image is white paper with the sheet's outlines, which
        // the screen shows on its grey ground with a shadow.
        if (drawing->GetCurrentLayoutIndex() > 0) child->SetActiveLayout(0);
        child->move(0, 0);
        sizeCanvas(child, 720, 480);
        ASSERT_TRUE(child->RegenerateView());
        for (int i = 0; i < wheelSteps; ++i) child->OnMouseWheel(false, 120, QPoint(360, 240));
        settle();
        const QImage shown = screenOf(child->GetCanvas());
        const std::string stem = std::filesystem::path(name).stem().string();
        keepScreenshot(shown, "xvfb_canvas_" + stem);
        keepScreenshot(wholeScreen(), "xvfb_screen_" + stem);

        expectShowsTheExport(shown, drawing, "xvfb_export_" + stem);
        child->close();
        settle();
    }
}

TEST_F(RealScreen, AUserOpensADrawingSwitchesLayoutsAndSeesProgress) {
    TM_REQUIRE_SAMPLES(samples);
    frame()->move(0, 0);
    frame()->resize(1100, 800);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
    CChildFrame* child = open(samples / "dwg" / "example_2000.dwg");
    ASSERT_NE(child, nullptr);
    settle(CChildFrame::kSizeSettleMs + 150);
    keepScreenshot(wholeScreen(), "xvfb_main_window_model");
    EXPECT_GE(countColours(screenOf(child->GetCanvas())), 2);
    child->SetActiveLayout(1);
    settle();
    keepScreenshot(wholeScreen(), "xvfb_main_window_layout1");
    EXPECT_GE(countColours(screenOf(child->GetCanvas())), 2);
    // A smaller window: the drawing is drawn again at its new size.
    frame()->resize(800, 600);
    settle(CChildFrame::kSizeSettleMs + 300);
    EXPECT_EQ(child->GetBackBuffer().GetWidth(), child->GetCanvas()->width());
    keepScreenshot(wholeScreen(), "xvfb_main_window_resized");

    CProgressDialog& progress = frame()->GetProgressDialog();
    progress.SetMessage("Regenerating drawing...");
    progress.SetRange(0, 100);
    progress.Begin();
    progress.SetPos(60);
    keepScreenshot(wholeScreen(), "xvfb_progress_window");
    EXPECT_TRUE(frame()->GetProgressWindow()->isVisible());
    progress.End();
}

} // namespace
} // namespace tracemill::test
