// The batch tools' windows on the real X platform (run under xvfb-run with
// QT_QPA_PLATFORM=xcb) against what the main window shows: a zip package of a drawing made in
// the transmittal window and unpacked into an empty folder shows in the window what raster
// export draws of the original, its external reference included, and the batch window's
// bitmap of a sample at the canvas size with zoom extents is what the window shows of it
// zoomed to its extents. A batch over twins (a.dwg, a.dxf) writes an output of each.
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/batch/batch_file_list.h"
#include "app/batch/batch_formats.h"
#include "app/batch/batch_settings.h"
#include "app/render/drawing_object.h"
#include "app/shell/dialogs/batch_dialog.h"
#include "app/shell/dialogs/transform_dialog.h"
#include "app/shell/dialogs/transmit_dialog.h"
#include "app/shell/drawing_canvas.h"
#include "external_tools.h"
#include "temp_folder.h"
#include "window_test_support.h"
#include "x_pointer.h"

namespace tracemill::test {
namespace {

namespace fs = std::filesystem;

constexpr int kCanvasWidth = 480;
constexpr int kCanvasHeight = 360;

// The pixels of ink (not the most frequent colour, the ground) in `first` where `second` has
// its ground, and the rectangle that holds them.
struct InkDifference {
    int64_t pixels = 0;
    QRect where;
};
InkDifference inkOnlyInFirst(const QImage& first, const QImage& second) {
    QHash<QRgb, int64_t> counts;
    for (int y = 0; y < second.height(); ++y)
        for (int x = 0; x < second.width(); ++x)
            ++counts[second.pixel(x, y) & 0xFFFFFFu];
    QRgb ground = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(ground)) ground = it.key();
    InkDifference difference;
    for (int y = 0; y < std::min(first.height(), second.height()); ++y)
        for (int x = 0; x < std::min(first.width(), second.width()); ++x) {
            if ((first.pixel(x, y) & 0xFFFFFFu) == ground || (second.pixel(x, y) & 0xFFFFFFu) != ground)
                continue;
            ++difference.pixels;
            difference.where |= QRect(x, y, 1, 1);
        }
    return difference;
}

class BatchToolsOnScreen : public WindowTest {
protected:
    // The drawing in a window of the canvas size, zoomed to its extents and drawn; null when it
    // did not open.
    CChildFrame* openZoomedToExtents(const std::filesystem::path& path) {
        CChildFrame* child = openForExportComparison(path, kCanvasWidth, kCanvasHeight);
        if (!child || !frame()->RunCommand(Command::ZoomExtents)) return nullptr;
        settle();
        return child->RegenerateView() ? child : nullptr;
    }
};

TEST_F(BatchToolsOnScreen, AZipUnpackedElsewhereShowsAllThatTheOriginalDrawingShows) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    TM_REQUIRE_TOOL("unzip");
    TempFolder work;
    fs::create_directories(work.path() / "in");
    for (const char* sub : {"a", "xref"})
        fs::copy(testDataDir() / "transmit" / sub, work.path() / "in" / sub, fs::copy_options::recursive);
    const std::string original = fs::canonical(work.path() / "in/a/a.dxf").string();
    frame()->move(0, 0);
    frame()->resize(1000, 760);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));

    const std::string zip = work / "package.zip";
    {
        CTransmitDialog dialog(frame());
        dialog.move(0, 0);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.AddScannedDrawings({original});
        dialog.SetPackageType(kTransmitPackZip);
        dialog.DestinationEdit().setText(QString::fromStdString(zip));
        dialog.CreateButton().click();
        ASSERT_FALSE(services.messages.empty());
        EXPECT_EQ(services.messages.back(), "Pack in the following ZIP file successfully:\n" + zip);
        keepScreenshot(screenOf(&dialog, true), "xvfb_transmit_dialog");
    }
    fs::create_directory(work.path() / "unpacked");
    ASSERT_TRUE(runCommand("unzip -q " + shellQuote(zip) + " -d " + shellQuote(work / "unpacked")));

    // Both zoomed to their extents: what the package lacked would change the extents too.
    CChildFrame* unpacked = openZoomedToExtents(work / "unpacked/a.dxf");
    ASSERT_NE(unpacked, nullptr);
    const QImage shown = screenOf(unpacked->GetCanvas());
    keepScreenshot(shown, "xvfb_transmit_unpacked");

    // The external reference B came in the package: without b.dxf the same view lacks B's two
    // lines at the top left (0, 60 to 20, 80 of A's 100 x 80 with B) and nothing else.
    fs::remove(work.path() / "unpacked/b.dxf");
    unpacked->GetDrawingObject()->ResetViewCache();
    ASSERT_TRUE(unpacked->RegenerateView());
    const QImage alone = screenOf(unpacked->GetCanvas());
    keepScreenshot(alone, "xvfb_transmit_unpacked_without_b");
    const InkDifference onlyB = inkOnlyInFirst(shown, alone);
    EXPECT_GT(onlyB.pixels, kCanvasWidth / 10) << "B's lines are drawn";
    const Point3 corners[2] = {{0.0, 60.0, 0.0}, {20.0, 80.0, 0.0}};
    QRect expected;
    for (const Point3& corner : corners) {
        int32_t x = 0, y = 0;
        unpacked->GetDrawingObject()->WorldToDevice(&corner, &x, &y);
        expected |= QRect(x, unpacked->GetCanvas()->height() - y, 1, 1); // device y is upwards
    }
    EXPECT_TRUE(expected.adjusted(-2, -2, 2, 2).contains(onlyB.where))
        << "B's ink at " << onlyB.where.x() << "," << onlyB.where.y() << " " << onlyB.where.width() << "x"
        << onlyB.where.height() << ", B at " << expected.x() << "," << expected.y() << " " << expected.width()
        << "x" << expected.height();
    EXPECT_EQ(inkOnlyInFirst(alone, shown).pixels, 0) << "A draws the same beside B";

    CChildFrame* source = openZoomedToExtents(original);
    ASSERT_NE(source, nullptr);
    keepScreenshot(screenOf(source->GetCanvas()), "xvfb_transmit_original");
    expectShowsTheExport(shown, source->GetDrawingObject(), "xvfb_transmit_original_export");
}

// eTransmit over an open drawing starts with that drawing; the bar is full when the package's
// success is told.
TEST_F(BatchToolsOnScreen, TransmittalStartsWithTheOpenDrawingAndEndsWithTheBarFull) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    XPointer pointer;
    ASSERT_TRUE(pointer.IsConnected());
    TempFolder work;
    fs::create_directories(work.path() / "in");
    for (const char* sub : {"a", "xref"})
        fs::copy(testDataDir() / "transmit" / sub, work.path() / "in" / sub, fs::copy_options::recursive);
    const std::string drawing = fs::canonical(work.path() / "in/a/a.dxf").string();
    ASSERT_TRUE(showFrame(1000, 760));
    ASSERT_NE(open(drawing), nullptr);

    std::vector<std::string> listed;
    int barAtTheMessage = -1, barMaximum = 0;
    services.onMessage = [&] {
        auto* dialog = dynamic_cast<CTransmitDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        barAtTheMessage = dialog->ProgressBar().value();
        barMaximum = dialog->ProgressBar().maximum();
        keepScreenshot(grabWidget(dialog), "xvfb_transmit_at_its_message");
    };
    // The window is acted on once its scan (a window of its own over it) has ended.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto* dialog = dynamic_cast<CTransmitDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->Files().CheckedPaths().empty() || !dialog->isActiveWindow()) return;
        poll.stop();
        listed = dialog->Files().CheckedPaths();
        keepScreenshot(screenOf(dialog, true), "xvfb_transmit_open_drawing");
        dialog->SetPackageType(kTransmitPackZip);
        dialog->DestinationEdit().setText(QString::fromStdString(work / "package.zip"));
        pointer.Click(&dialog->CreateButton(), dialog->CreateButton().rect().center());
        dialog->close();
    });
    poll.start(10);
    ASSERT_TRUE(frame()->RunCommand(Command::Transmit));
    settle();
    services.onMessage = nullptr;

    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.front(), drawing);
    EXPECT_GE(listed.size(), 2u) << "with the reference it needs";
    ASSERT_FALSE(services.messages.empty());
    EXPECT_EQ(services.messages.back(), "Pack in the following ZIP file successfully:\n" + (work / "package.zip"));
    EXPECT_GT(barMaximum, 0);
    EXPECT_EQ(barAtTheMessage, barMaximum);
}

TEST_F(BatchToolsOnScreen, TheBatchWindowsBitmapIsWhatTheWindowShowsZoomedToExtents) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    TM_REQUIRE_SAMPLES(samples);
    TempFolder work;
    const std::string sample = (samples / "dwg/oscilloscope_case_2000.dwg").string();
    frame()->move(0, 0);
    frame()->resize(1000, 760);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
    CChildFrame* child = openZoomedToExtents(sample);
    ASSERT_NE(child, nullptr);
    // The window's Zoom Extents leaves a margin around the drawing; a bitmap zoomed to the
    // extents fits them to its edges, as the drawing object's zoom for a size does.
    child->GetDrawingObject()->SetClientSize(kCanvasWidth, kCanvasHeight);
    child->GetDrawingObject()->ResetViewCache();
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
    EXPECT_EQ(services.messages.back(), "Transform completed!\nDone: 1\nFailed: 0\nSkipped: 0");

    CDib bitmap;
    ASSERT_TRUE(bitmap.Load(work / "out/oscilloscope_case_2000.bmp"));
    EXPECT_EQ(bitmap.GetWidth(), kCanvasWidth);
    EXPECT_EQ(bitmap.GetHeight(), kCanvasHeight);
    expectShowsThePicture(shown, dibImage(bitmap), "xvfb_batch_window_bitmap");
}

TEST_F(BatchToolsOnScreen, ABatchOverTwinsWritesEveryOutputAndCountsWhatFailed) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    XPointer pointer;
    ASSERT_TRUE(pointer.IsConnected());
    // The twins plan.dwg and plan.dxf and a file that is no drawing, to SVG in a folder that
    // holds plan.svg from before the run.
    TempFolder work;
    fs::create_directories(work.path() / "in");
    fs::create_directories(work.path() / "out");
    fs::copy_file(testDataDir() / "dwg12" / "kinds_ac1009.dwg", work.path() / "in/plan.dwg");
    fs::copy_file(testDataDir() / "render" / "model_lines.dxf", work.path() / "in/plan.dxf");
    std::ofstream(work.path() / "in/broken.dxf") << "no drawing\n";
    std::ofstream(work.path() / "out/plan.svg") << "old";
    frame()->move(0, 0);
    frame()->resize(1000, 700);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));

    std::vector<std::string> log;
    WhenModalShows([&](QWidget& shown) {
        auto& dialog = dynamic_cast<CBatchDialog&>(shown);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Two of the program's worker processes, so that the twins are under way together.
        BatchWorkerOptions workers = CTransformDialog::ProgramWorkers();
        workers.count = 2;
        workers.program = programFolder() + "tracemill";
        dialog.SetWorkers(workers);
        dialog.AddFolder((work.path() / "in").string(), false, kAddDwgFiles | kAddDxfFiles);
        dialog.TargetFolderEdit().setText(QString::fromStdString(work / "out"));
        dialog.FormatCombo().setCurrentIndex(kBatchRowSvg);
        dialog.SameFileCombo().setCurrentIndex(kBatchOverwrite);  // "Overwrite without prompt"
        dialog.WidthEdit().setText("400");
        dialog.HeightEdit().setText("300");
        keepScreenshot(screenOf(&dialog, true), "xvfb_batch_twins_dialog");
        // The run window shows its end on the screen; its Close button is clicked.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, &closer, [&] {
            auto* run = dynamic_cast<CTransformDialog*>(QApplication::activeModalWidget());
            if (!run || !run->Finished()) return;
            closer.stop();
            for (int i = 0; i < run->LogList().count(); ++i) log.push_back(run->LogList().item(i)->text().toStdString());
            keepScreenshot(screenOf(run, true), "xvfb_batch_twins_run");
            pointer.Click(&run->StopButton(), run->StopButton().rect().center());
        });
        closer.start(20);
        pointer.Click(&dialog.StartButton(), dialog.StartButton().rect().center());
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame()));
    QTest::keyClick(frame(), Qt::Key_B, Qt::ControlModifier);
    settle();

    ASSERT_FALSE(services.messages.empty());
    EXPECT_EQ(services.messages.back(), "Transform completed!\nDone: 2\nFailed: 1\nSkipped: 0");
    const auto written = [&](const std::string& name) {
        std::ifstream file(work / ("out/" + name));
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    // The file from before the run is overwritten; the second twin's output has a name of its own.
    EXPECT_TRUE(written("plan.svg").starts_with("<?xml")) << written("plan.svg");
    EXPECT_TRUE(written("plan-2.svg").starts_with("<?xml")) << written("plan-2.svg");
    int succeeded = 0;
    for (const std::string& line : log) succeeded += line.ends_with(" successfully!") ? 1 : 0;
    EXPECT_EQ(succeeded, 2);
    EXPECT_NE(std::find_if(log.begin(), log.end(),
                           [](const std::string& line) { return line.ends_with("plan-2.svg successfully!"); }),
              log.end());
}

} // namespace
} // namespace tracemill::test
