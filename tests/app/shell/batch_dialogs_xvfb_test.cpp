// The batch tools' windows on the real X platform (run under xvfb-run with
// QT_QPA_PLATFORM=xcb) against what the main window shows: the batch window's bitmap of a
// sample at the canvas size with zoom extents is what the window shows of it zoomed to its
// extents.
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "app/batch/batch_formats.h"
#include "app/render/drawing_object.h"
#include "app/shell/dialogs/batch_dialog.h"
#include "app/shell/dialogs/transform_dialog.h"
#include "app/shell/drawing_canvas.h"
#include "temp_folder.h"
#include "window_test_support.h"

namespace tracemill::test {
namespace {

namespace fs = std::filesystem;

using BatchToolsOnScreen = WindowTest;

constexpr int kCanvasWidth = 480;
constexpr int kCanvasHeight = 360;

TEST_F(BatchToolsOnScreen, TheBatchWindowsBitmapIsWhatTheWindowShowsZoomedToExtents) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    TM_REQUIRE_SAMPLES(samples);
    TempFolder work;
    const std::string sample = (samples / "dwg/oscilloscope_case_2000.dwg").string();
    frame()->move(0, 0);
    frame()->resize(1000, 760);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
    CChildFrame* child = openForExportComparison(sample, kCanvasWidth, kCanvasHeight);
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(frame()->RunCommand(kCommandZoomExtents));
    settle();
    ASSERT_TRUE(child->RegenerateView());
    const QImage shown = screenOf(child->GetCanvas());
    keepScreenshot(shown, "xvfb_batch_window_canvas");

    CBatchDialog dialog(frame());
    dialog.SetWorkers({});
    dialog.move(0, 0);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    services.openManyAnswer = {sample};
    dialog.AddFiles();
    dialog.TargetFolderEdit().setText(QString::fromStdString(work / "out"));
    dialog.FormatCombo().setCurrentIndex(kBatchRowBmp);
    dialog.LayoutCombo().setCurrentIndex(kBatchModelSpaceOnly);
    dialog.WidthEdit().setText(QString::number(kCanvasWidth));
    dialog.HeightEdit().setText(QString::number(kCanvasHeight));
    dialog.ZoomExtentsBox().setChecked(true);
    keepScreenshot(screenOf(&dialog, true), "xvfb_batch_dialog");
    // The run window shows its end on the screen, then closes.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, &closer, [&] {
        auto* run = dynamic_cast<CTransformDialog*>(QApplication::activeModalWidget());
        if (!run || !run->Finished()) return;
        closer.stop();
        keepScreenshot(screenOf(run, true), "xvfb_batch_dialog_run");
        run->StopButton().click();
    });
    closer.start(50);
    ASSERT_TRUE(dialog.Start());
    EXPECT_EQ(services.messages.back(), "Transform completed!");

    CDib bitmap;
    ASSERT_TRUE(bitmap.Load(work / "out/oscilloscope_case_2000.bmp"));
    EXPECT_EQ(bitmap.GetWidth(), kCanvasWidth);
    EXPECT_EQ(bitmap.GetHeight(), kCanvasHeight);
    expectShowsThePicture(shown, dibImage(bitmap), "xvfb_batch_window_bitmap");
}

} // namespace
} // namespace tracemill::test
