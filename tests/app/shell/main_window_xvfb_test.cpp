// The main window on the real X platform (CTest runs this program under xvfb-run with
// QT_QPA_PLATFORM=xcb): what the screen shows of the canvas is the bitmap raster export
// writes of the same view, also after zooms and pans that the X server's own pointer makes, and
// a window picked with that pointer is saved as Zoom Window shows it; the Window menu's
// arrangements; screenshots of the window as a user sees it.
#include <algorithm>
#include <cstdlib>
#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "app/render/drawing_object.h"
#include "app/render/raster_export.h"
#include "app/services/progress_dialog.h"
#include "app/shell/dialogs/progress_window.h"
#include "app/shell/dialogs/save_bitmap_dialog.h"
#include "app/shell/drawing_canvas.h"
#include "app/shell/ui_services.h"
#include "dialog_test_support.h"
#include "temp_folder.h"
#include "window_test_support.h"
#include "x_pointer.h"

namespace tracemill::test {
namespace {

using RealScreen = WindowTest;

QImage wholeScreen() {
    // The windows are repainted without running events between them (an event may close one).
    QApplication::processEvents();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) window->repaint();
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
        CChildFrame* child = openForExportComparison(samples / name, 720, 480);
        ASSERT_NE(child, nullptr);
        CDrawingObject* drawing = child->GetDrawingObject();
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

TEST_F(RealScreen, AfterWheelZoomsAKeyPanAndAMiddleButtonDragTheScreenShowsWhatRasterExportWrites) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    TM_REQUIRE_SAMPLES(samples);
    XPointer pointer;
    ASSERT_TRUE(pointer.IsConnected());
    frame()->move(0, 0);
    frame()->resize(1000, 760);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
    CChildFrame* child = openForExportComparison(samples / "dxf" / "sample_r14.dxf", 720, 480);
    ASSERT_NE(child, nullptr);
    CDrawingObject* drawing = child->GetDrawingObject();
    CDrawingCanvas* canvas = child->GetCanvas();
    settle();
    const ViewBlock start = drawing->GetView();
    const int regenerations = child->GetRegenerationCount();

    // Two notches of the wheel over the canvas, a key, and a drag with the middle button.
    pointer.MoveTo(canvas, {360, 240});
    for (int notch = 0; notch < 2; ++notch) {
        pointer.Press(4);
        pointer.Release(4);
    }
    canvas->activateWindow();
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Left);
    pointer.MoveTo(canvas, {300, 200});
    pointer.Press(2);
    for (QPoint point : {QPoint(315, 210), QPoint(330, 220), QPoint(350, 235)}) pointer.MoveTo(canvas, point);
    const QImage during = screenOf(canvas);
    keepScreenshot(during, "xvfb_canvas_middle_pan");
    EXPECT_EQ(child->GetRegenerationCount(), regenerations + 3) << "two zooms and the key; none while dragging";
    pointer.Release(2);
    settle();
    EXPECT_EQ(child->GetRegenerationCount(), regenerations + 4);
    EXPECT_NEAR(drawing->GetView().height, start.height * 0.64, start.height * 1e-9);

    const QImage shown = screenOf(canvas);
    keepScreenshot(shown, "xvfb_canvas_navigated_sample_r14");
    keepScreenshot(wholeScreen(), "xvfb_screen_navigated_sample_r14");
    expectShowsTheExport(shown, drawing, "xvfb_export_navigated_sample_r14");
}

TEST_F(RealScreen, AFailedOpenTellsOverTheWindowWhichFileAndWhy) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    XPointer pointer;
    ASSERT_TRUE(pointer.IsConnected());
    RealMessageBoxes boxes;
    CUiServices* scripted = CUiServices::Install(&boxes);
    TempFolder folder;
    const std::string junk = folder.write("shopping.dxf", "Shopping list\nnot a drawing\n");
    boxes.openAnswers = {junk};
    frame()->move(0, 0);
    frame()->resize(1000, 700);
    frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
    QStringList lines;
    QWidget* over = nullptr;
    WhenModalShows([&](QWidget& shown) {
        auto& box = dynamic_cast<QMessageBox&>(shown);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        lines = box.text().split('\n');
        over = box.parentWidget() ? box.parentWidget()->window() : nullptr;
        keepScreenshot(wholeScreen(), "xvfb_open_failure_box");
        // OK clicked with the X server's pointer.
        QAbstractButton* ok = box.button(QMessageBox::Ok);
        ASSERT_NE(ok, nullptr);
        pointer.Click(ok, ok->rect().center());
    });
    // Ctrl+O, the open dialog answered with the file, the box.
    frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame()));
    QTest::keyClick(frame(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lines.isEmpty() && !QApplication::activeModalWidget(); }, kWindowWaitMs));
    CUiServices::Install(scripted);
    EXPECT_EQ(boxes.openQuestions, 1);
    ASSERT_EQ(lines.size(), 3) << lines.join('|').toStdString();
    EXPECT_EQ(lines[0], "Open file failure!");
    EXPECT_EQ(lines[1].toStdString(), junk);
    EXPECT_TRUE(lines[2].startsWith("the file is neither a DWG drawing nor a DXF file")) << lines[2].toStdString();
    EXPECT_EQ(over, frame());
    EXPECT_TRUE(frame()->GetChildFrames().empty());
}

// Two drawings open, the second active; a cut DWG opened and refused: the second is still the
// active one (its window on top, its name in the title), not the first.
TEST_F(RealScreen, AFailedOpenLeavesTheActiveDrawingActive) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    ASSERT_TRUE(showFrame(1000, 700));
    const std::vector<CChildFrame*> children = openFixtureCopies({"first.dxf", "second.dxf"});
    ASSERT_EQ(children.size(), 2u);
    // Not maximised, so that the screen shows which window is on top.
    frame()->RunCommand(Command::WindowCascade);
    settle();
    ASSERT_EQ(frame()->GetActiveChild(), children[1]);
    TempFolder folder;
    const std::vector<uint8_t> whole = readFileBytes(testDataDir() / "dwg12" / "kinds_ac1009.dwg");
    ASSERT_GT(whole.size(), 600u);
    const std::string cut =
        folder.write("cut.dwg", std::string_view(reinterpret_cast<const char*>(whole.data()), whole.size() / 3));
    EXPECT_NE(app().OpenDocument(cut.c_str()), "");
    settle();
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_TRUE(services.messages[0].starts_with("Open file failure!\n")) << services.messages[0];
    EXPECT_EQ(frame()->GetChildFrames(), children);
    EXPECT_EQ(frame()->GetActiveChild(), children[1]) << "the failed open made another drawing active";
    EXPECT_EQ(frame()->GetMdiArea()->activeSubWindow(), children[1]);
    EXPECT_TRUE(frame()->windowTitle().contains(QStringLiteral("second.dxf"))) << frame()->windowTitle().toStdString();
    keepScreenshot(screenOf(frame(), true), "xvfb_failed_open_keeps_the_active_drawing");
}

TEST_F(RealScreen, AUserOpensADrawingSwitchesLayoutsAndSeesProgress) {
    TM_REQUIRE_SAMPLES(samples);
    frame()->move(0, 0);
    frame()->resize(1100, 800);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
    CChildFrame* child = open(samples / "dwg" / "example_2000.dwg");
    ASSERT_NE(child, nullptr);
    waitUntilDrawnAtItsSize(child);
    keepScreenshot(wholeScreen(), "xvfb_main_window_model");
    EXPECT_GE(countColours(screenOf(child->GetCanvas())), 2);
    child->SetActiveLayout(1);
    settle();
    keepScreenshot(wholeScreen(), "xvfb_main_window_layout1");
    EXPECT_GE(countColours(screenOf(child->GetCanvas())), 2);
    // A smaller window: the drawing is drawn again at its new size.
    frame()->resize(800, 600);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame()->size() == QSize(800, 600) && drawnAtItsSize(child); },
                                kWindowWaitMs));
    EXPECT_EQ(child->GetBackBuffer().width(), child->GetCanvas()->width());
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

// The Window menu's entries, chosen from the menu on the X screen: Tile Horizontal gives each
// drawing a band of the area of its own in which it is drawn again at its new size, Cascade
// steps the windows, Arrange Icons brings a minimised window dragged away back to the bottom.
TEST_F(RealScreen, TheWindowMenuArrangesTheDrawingWindowsOnTheScreen) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    ASSERT_TRUE(showFrame(1000, 760));
    const std::vector<CChildFrame*> children = openFixtureCopies({"one.dxf", "two.dxf", "three.dxf"});
    ASSERT_EQ(children.size(), 3u);
    settle();
    // The menus are made afresh when the active drawing changes: the entry is looked up each time.
    const auto choose = [&](Command id) {
        QMenu* menu = frame()->FindMenu("MainMenuWindow");
        ASSERT_NE(menu, nullptr);
        for (QAction* entry : menu->actions()) {
            if (Command(entry->data().toInt()) != id) continue;
            frame()->UpdateCommandStates();
            EXPECT_TRUE(entry->isEnabled()) << id;
            entry->trigger();
        }
        for (CChildFrame* child : children) waitUntilDrawnAtItsSize(child);
    };

    choose(Command::WindowTileHorizontal);
    keepScreenshot(wholeScreen(), "xvfb_window_tile_horizontal");
    const QRect room = frame()->GetMdiArea()->viewport()->rect();
    for (size_t i = 0; i < children.size(); ++i) {
        EXPECT_EQ(children[i]->width(), room.width()) << i;
        EXPECT_EQ(children[i]->GetBackBuffer().width(), children[i]->GetCanvas()->width()) << i;
        EXPECT_GE(countColours(screenOf(children[i]->GetCanvas())), 2) << i;
        for (size_t j = i + 1; j < children.size(); ++j)
            EXPECT_FALSE(children[i]->geometry().intersects(children[j]->geometry())) << i << " " << j;
    }

    choose(Command::WindowCascade);
    keepScreenshot(wholeScreen(), "xvfb_window_cascade");
    std::vector<QPoint> places;
    for (CChildFrame* child : children)
        places.push_back(child->pos());
    std::sort(places.begin(), places.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); });
    for (size_t i = 1; i < places.size(); ++i)
        EXPECT_GT(places[i].y(), places[i - 1].y()) << i;
    EXPECT_GE(countColours(screenOf(frame()->GetActiveChild()->GetCanvas())), 2);

    children[0]->showMinimized();
    settle();
    children[0]->move(400, 150);
    frame()->ActivateChild(children[1]);
    settle();
    choose(Command::WindowArrangeIcons);
    keepScreenshot(wholeScreen(), "xvfb_window_arrange_icons");
    EXPECT_EQ(children[0]->pos(),
              QPoint(0, frame()->GetMdiArea()->viewport()->height() - children[0]->height()));
}

// A window picked on the canvas with the X server's pointer and saved as a BMP at the canvas's
// size is what the screen shows after Zoom Window on the same rectangle.
TEST_F(RealScreen, AWindowPickedWithThePointerIsSavedAsTheScreenShowsItsZoomWindow) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    TM_REQUIRE_SAMPLES(samples);
    XPointer pointer;
    ASSERT_TRUE(pointer.IsConnected());
    frame()->move(0, 0);
    frame()->resize(1000, 760);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
    CChildFrame* child = openForExportComparison(samples / "dxf" / "sample_r14.dxf", 720, 480);
    ASSERT_NE(child, nullptr);
    CDrawingCanvas* canvas = child->GetCanvas();
    TempFolder out;
    const std::string target = out / "picked.bmp";
    // Acts on the bitmap dialog once it shows (it runs an event loop of its own).
    const auto whenDialogShows = [](std::function<void(CSaveBmpDlg&)> act) {
        auto* timer = new QTimer;
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [timer, act] {
            auto* dialog = dynamic_cast<CSaveBmpDlg*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) return;
            timer->stop();
            timer->deleteLater();
            act(*dialog);
        });
        timer->start();
    };

    // Save as Bitmap closes its dialog for the pick.
    whenDialogShows([](CSaveBmpDlg& dialog) { dialog.PickButton()->click(); });
    frame()->UpdateCommandStates();
    ASSERT_TRUE(frame()->RunCommand(Command::SaveAsBitmap));
    settle();
    ASSERT_TRUE(canvas->IsWindowMode());

    // The pointer drags a window of the canvas's proportion; Enter confirms it and the dialog
    // opens again on it, where the canvas's width gives its height.
    bool saved = false;
    whenDialogShows([&](CSaveBmpDlg& dialog) {
        EXPECT_EQ(dialog.AreaList()->currentIndex(), kBitmapPickWindow);
        dialog.WidthField()->setText("720");
        Q_EMIT dialog.WidthField()->textEdited("720");
        EXPECT_EQ(dialog.HeightField()->text().toStdString(), "480");
        acceptName(dialog, target);
        saved = true;
    });
    pointer.MoveTo(canvas, {200, 120});
    pointer.Press(1);
    for (QPoint point : {QPoint(260, 160), QPoint(380, 240), QPoint(440, 280)}) pointer.MoveTo(canvas, point);
    pointer.Release(1);
    keepScreenshot(wholeScreen(), "xvfb_screen_window_picked");
    canvas->activateWindow();
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved; }, kWindowWaitMs));
    settle();
    const QRect window = child->GetPickedWindow();
    EXPECT_EQ(window, QRect(QPoint(200, 120), QPoint(440, 280)));

    CDib picked;
    ASSERT_TRUE(picked.Load(target));
    const QImage pickedImage = dibImage(picked);
    keepScreenshot(pickedImage, "xvfb_export_window_picked");
    ASSERT_EQ(pickedImage.size(), QSize(720, 480));
    child->GetDrawingObject()->ZoomWindow(window.left(), window.top(), window.right(), window.bottom());
    child->RegenerateView();
    settle();
    const QImage shown = screenOf(canvas);
    keepScreenshot(shown, "xvfb_canvas_zoom_window");
    const PictureAgreement agreement = comparePictures(shown, pickedImage);
    EXPECT_EQ(agreement.inkFartherThanAPixel, 0) << agreement.first;
    // At most a quarter of the ink differs at all, as between the screen and any export.
    EXPECT_LE(agreement.differing * 4, agreement.ink)
        << agreement.differing << " of " << agreement.ink << " pixels of ink differ";
}

} // namespace
} // namespace tracemill::test
