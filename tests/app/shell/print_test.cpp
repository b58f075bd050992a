// Printing: the page printed through a PDF-format printer (its page size, a page per copy, the
// pen widths of the pen table at the printer's resolution, Stop and a file that cannot be
// written), and the print preview (its page is the print at the zoom, with the printer's
// border cut off; zoom steps, pan and fit). Lines on the edges of a drawing's extents show in a
// fitted print and in the raster and vector exports alike; slanted solid fills print without
// pinholes, to a PDF printer and to a raster file.
#include <gtest/gtest.h>

#include <QImage>
#include <QPageSize>
#include <QPrinter>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <tuple>

#include "app/render/drawing_object.h"
#include "app/render/export_progress.h"
#include "app/render/pen_width_table.h"
#include "app/render/print_to_raster_file.h"
#include "app/render/raster_export.h"
#include "app/render/toolkit_lifetime.h"
#include "app/render/vector_export.h"
#include "app/services/progress_dialog.h"
#include "app/services/progress_step.h"
#include "app/shell/app_settings.h"
#include "app/shell/canvas_cursor_ids.h"
#include "app/shell/print_config.h"
#include "app/shell/print_driver.h"
#include "app/shell/print_preview.h"
#include "enclosed_ground.h"
#include "external_tools.h"
#include "platform/gdi/image_device_context.h"
#include "settings_test_support.h"
#include "temp_folder.h"
#include "test_paths.h"
#include "toolkit/core/out_file.h"

namespace tracemill::test {
namespace {

namespace fs = std::filesystem;

// A drawing open for printing, with the settings object that holds the pen table.
class PrintTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        settings_ = std::make_unique<CAppSettings>();
    }
    void TearDown() override {
        GetPenWidthTable()[7].exportWidth = 0.0;
        drawing_.reset();
        settings_.reset();
        SettingsTest::TearDown();
    }
    CDrawingObject& open(const fs::path& path) {
        drawing_ = std::make_unique<CDrawingObject>();
        EXPECT_EQ(drawing_->Open(path.c_str(), nullptr, true, ""), 0) << path;
        return *drawing_;
    }
    // The settings the print configuration gives for the drawing's whole view on `printer`,
    // fitted and centred.
    static PrintSettings fittedSettings(const CDrawingObject& drawing, const PrinterMetrics& printer) {
        CPrintConfig config;
        const HostRect rect = drawing.GetDeviceRect();
        drawing.DeviceToWorld(rect.left, rect.top, &config.displayArea.corner1);
        drawing.DeviceToWorld(rect.right, rect.bottom, &config.displayArea.corner2);
        config.displayArea.width = drawing.GetView().width;
        config.displayArea.height = drawing.GetView().height;
        config.printer = printer;
        config.Start();
        PrintSettings settings;
        PrintConfigField bad;
        EXPECT_TRUE(config.Accept(&settings, &bad));
        return settings;
    }
    // A PDF-format printer writing `file` on paper of `size` at 300 dots per inch.
    static void makePdfPrinter(QPrinter& printer, const std::string& file, QPageSize::PageSizeId size) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(300);
        printer.setPageSize(QPageSize(size));
        printer.setOutputFileName(QString::fromStdString(file));
    }

    CToolkitLifetime toolkit_;
    std::unique_ptr<CAppSettings> settings_;
    std::unique_ptr<CDrawingObject> drawing_;
    TempFolder folder_;
};


TEST_F(PrintTest, ASampleOnA4AndLetterIsAPagePerCopyOfThatSize) {
    TM_REQUIRE_SAMPLES(samples);
    TM_REQUIRE_TOOL("pdfinfo");
    CDrawingObject& drawing = open(samples / "dxf" / "r11_entities-2d.dxf");
    struct Case {
        const char* name;
        QPageSize::PageSizeId size;
        int copies;
        const char* pageSize;
    };
    for (const Case& c : {Case{"a4.pdf", QPageSize::A4, 1, "595 x 842 pts (A4)"},
                          Case{"letter.pdf", QPageSize::Letter, 3, "612 x 792 pts (letter)"}}) {
        SCOPED_TRACE(c.name);
        QPrinter printer(QPrinter::HighResolution);
        makePdfPrinter(printer, folder_ / c.name, c.size);
        const PrinterMetrics metrics = MeasurePrinter(printer);
        ASSERT_TRUE(metrics.IsValid());
        EXPECT_EQ(metrics.dpi, 300);
        EXPECT_EQ(PrintToPrinter(&drawing, fittedSettings(drawing, metrics), printer, c.copies),
                  PrinterResult::Printed);
        const std::optional<std::string> info = runCommand("pdfinfo " + shellQuote(folder_ / c.name));
        ASSERT_TRUE(info);
        EXPECT_EQ(pdfInfoField(*info, "Page size"), c.pageSize);
        EXPECT_EQ(pdfInfoField(*info, "Pages"), std::to_string(c.copies));
        EXPECT_EQ(pdfInfoField(*info, "Title"), "Kirv Tracemill - r11_entities-2d.dxf");
    }
    EXPECT_EQ(folder_.path().empty(), false);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder_.path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 2) << "no temporary file is left";
}

TEST_F(PrintTest, APenOfOneMillimetrePrintsLinesAMillimetreWide) {
    TM_REQUIRE_TOOL("gs");
    CDrawingObject& drawing = open(testDataDir() / "render" / "model_lines.dxf");
    GetPenWidthTable()[7].exportWidth = 1.0 / 25.4;
    QPrinter printer(QPrinter::HighResolution);
    makePdfPrinter(printer, folder_ / "pen.pdf", QPageSize::A4);
    ASSERT_EQ(PrintToPrinter(&drawing, fittedSettings(drawing, MeasurePrinter(printer)), printer, 1),
              PrinterResult::Printed);
    // At 254 dots per inch a millimetre is 10 pixels.
    ASSERT_TRUE(runCommand("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pnggray -r254 -sOutputFile=" +
                           shellQuote(folder_ / "pen.png") + " " + shellQuote(folder_ / "pen.pdf")));
    const QImage page(QString::fromStdString(folder_ / "pen.png"));
    ASSERT_FALSE(page.isNull());
    // The frame's lower edge, half-way along: the longest run of ink down the middle column
    // below the diagonal.
    const int x = page.width() / 2;
    int longest = 0, run = 0;
    for (int y = page.height() / 2; y < page.height(); ++y) {
        run = qGray(page.pixel(x, y)) < 128 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_GE(longest, 9);
    EXPECT_LE(longest, 12);
}

// Where a picture holds ink: the box around it, and how much of the box's right-hand column and
// bottom row (give or take a pixel) is inked. The paper is the picture's commonest colour.
struct EdgeInk {
    int left = 0, top = 0, right = -1, bottom = -1;
    double rightCovered = 0.0, bottomCovered = 0.0;
};
EdgeInk measureEdgeInk(const QImage& picture) {
    std::map<QRgb, int> colours;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) ++colours[picture.pixel(x, y)];
    }
    QRgb paper = 0;
    int most = 0;
    for (const auto& [colour, count] : colours) {
        if (count > most) std::tie(paper, most) = std::tie(colour, count);
    }
    const auto inked = [&](int x, int y) { return picture.pixel(x, y) != paper; };
    EdgeInk ink;
    ink.left = picture.width();
    ink.top = picture.height();
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (!inked(x, y)) continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    if (ink.right < 0) return ink;
    int rows = 0, columns = 0;
    for (int y = ink.top; y <= ink.bottom; ++y) {
        rows += inked(ink.right, y) || inked(std::max(ink.left, ink.right - 1), y);
    }
    for (int x = ink.left; x <= ink.right; ++x) {
        columns += inked(x, ink.bottom) || inked(x, std::max(ink.top, ink.bottom - 1));
    }
    ink.rightCovered = double(rows) / double(ink.bottom - ink.top + 1);
    ink.bottomCovered = double(columns) / double(ink.right - ink.left + 1);
    return ink;
}

// The fixture's frame: a line along its bottom, one up its right-hand side and a diagonal. With
// the drawing's extents as the window, the lines on the extents' right and bottom edges land on
// the picture's last column and row: every output, printed or exported, shows them whole. A
// print takes the area its window shows, so each print case first gives the drawing a window
// fitted to its extents (without one the drawing keeps the view it was saved with, which here
// shows only the left end of the frame).
TEST_F(PrintTest, LinesOnTheRightAndBottomEdgesOfTheExtentsShowInEveryOutput) {
    TM_REQUIRE_TOOL("gs");
    TM_REQUIRE_TOOL("rsvg-convert");
    CDrawingObject& drawing = open(testDataDir() / "render" / "model_lines.dxf");
    const auto print = [&](QPageSize::PageSizeId size, QPageLayout::Orientation orientation, int windowWidth,
                           int windowHeight) {
        return [=, &drawing](const fs::path& folder) {
            // The window fitted to the extents, as the canvas shows the drawing.
            drawing.SetClientSize(windowWidth, windowHeight);
            QPrinter printer(QPrinter::HighResolution);
            makePdfPrinter(printer, folder / "page.pdf", size);
            printer.setPageOrientation(orientation);
            EXPECT_EQ(PrintToPrinter(&drawing, fittedSettings(drawing, MeasurePrinter(printer)), printer, 1),
                      PrinterResult::Printed);
            runCommand("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pnggray -r100 -sOutputFile=" +
                       shellQuote(folder / "page.png") + " " + shellQuote(folder / "page.pdf"));
            return folder / "page.png";
        };
    };
    const auto raster = [&](int width, int height) {
        return [=, &drawing](const fs::path& folder) {
            EXPECT_TRUE(ExportRasterImage(&drawing, width, height, 0, true, 1, 8, false, (folder / "plan.dwg").string()));
            return folder / "plan.bmp";
        };
    };
    const auto vector = [&](int32_t formatId, const char* name, const std::string& toPng) {
        return [=, &drawing](const fs::path& folder) {
            EXPECT_TRUE(ExportVectorFile(&drawing, 800, 400, true, 3, formatId, false, (folder / "plan.dwg").string(),
                                         nullptr));
            runCommand(toPng + " " + shellQuote(folder / name) + " >" + shellQuote(folder / "plan.png"));
            return folder / "plan.png";
        };
    };
    const std::string gs = "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pnggray -r72 -sOutputFile=-";
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path&)> make;
        bool fillsThePicture;  // the extents' box is the picture's
    };
    const Case cases[] = {
        {"printed on A4", print(QPageSize::A4, QPageLayout::Portrait, 401, 201), false},
        {"printed on A4 across", print(QPageSize::A4, QPageLayout::Landscape, 640, 480), false},
        {"printed on Letter from a tall window", print(QPageSize::Letter, QPageLayout::Portrait, 300, 700), false},
        {"BMP of the extents' shape", raster(401, 201), true},
        {"BMP wider than the extents", raster(640, 240), false},
        {"BMP taller than the extents", raster(160, 120), false},
        {"SVG", vector(1, "plan.svg", "rsvg-convert --background-color=white"), false},
        {"PDF", vector(4, "plan.pdf", gs), false},
        {"EPS", vector(8, "plan.eps", gs + " -dEPSCrop"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = folder_ / c.name;
        fs::create_directories(folder);
        const QImage picture(QString::fromStdString(c.make(folder).string()));
        ASSERT_FALSE(picture.isNull());
        const EdgeInk ink = measureEdgeInk(picture);
        const std::string box = std::to_string(ink.left) + "," + std::to_string(ink.top) + " to " +
                                std::to_string(ink.right) + "," + std::to_string(ink.bottom) + " in " +
                                std::to_string(picture.width()) + " x " + std::to_string(picture.height());
        ASSERT_GT(ink.right - ink.left, picture.width() / 2) << box;
        EXPECT_NEAR(double(ink.right - ink.left + 1) / double(ink.bottom - ink.top + 1), 2.0, 0.02)
            << "the 2 : 1 frame, " << box;
        EXPECT_GE(ink.rightCovered, 0.95) << "the right-hand line, " << box;
        EXPECT_GE(ink.bottomCovered, 0.95) << "the bottom line, " << box;
        if (c.fillsThePicture) {
            EXPECT_EQ(ink.right, picture.width() - 1) << box;
            EXPECT_EQ(ink.bottom, picture.height() - 1) << box;
        }
    }
}

// Solid hatches, SOLIDs and wide polylines with slanted edges print without a pixel of the
// paper inside them: through a PDF printer (the page drawn by ghostscript) and into a raster
// file (pixels of the print's own). Before, the raster print showed a pinhole inside the fill
// once a step of the outline along one side of every slanted edge.
TEST_F(PrintTest, SlantedSolidFillsPrintWithoutPinholes) {
    TM_REQUIRE_TOOL("gs");
    CDrawingObject& drawing = open(testDataDir() / "pictures" / "slanted_fills_2000.dxf");
    drawing.SetClientSize(600, 400);
    QPrinter printer(QPrinter::HighResolution);
    makePdfPrinter(printer, folder_ / "fills.pdf", QPageSize::A4);
    printer.setResolution(100);
    PrintSettings settings = fittedSettings(drawing, MeasurePrinter(printer));
    ASSERT_EQ(PrintToPrinter(&drawing, settings, printer, 1), PrinterResult::Printed);
    ASSERT_TRUE(runCommand("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pnggray -r100 -sOutputFile=" +
                           shellQuote(folder_ / "fills.png") + " " + shellQuote(folder_ / "fills.pdf")));
    settings.toFile = true;
    settings.rasterFileName = folder_ / "fills.bmp";
    ASSERT_EQ(PrintToRasterFile(&drawing, settings, MeasurePrinter(printer)), RasterPrintResult::Written);
    for (const char* name : {"fills.png", "fills.bmp"}) {
        SCOPED_TRACE(name);
        const QImage page = QImage(QString::fromStdString(folder_ / name)).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(page.isNull());
        const auto paper = [&](int x, int y) { return qGray(page.pixel(x, y)) >= 128; };
        int64_t ink = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) ink += !paper(x, y);
        EXPECT_GT(ink, page.width() * page.height() / 50) << "the fills";
        EXPECT_EQ(CountEnclosedGround(page.width(), page.height(), paper), 0);
    }
}

TEST_F(PrintTest, AStoppedOrFailedPrintLeavesNoFileAndKeepsAnOlderOne) {
    CDrawingObject& drawing = open(testDataDir() / "render" / "model_lines.dxf");
    const std::string kept = folder_.write("kept.pdf", "older");
    {
        CProgressDialog dialog;
        SetMainProgressDialog(&dialog);
        SetExportProgress(true);
        QTimer::singleShot(0, [&] { dialog.OnStop(); });
        QPrinter printer(QPrinter::HighResolution);
        makePdfPrinter(printer, kept, QPageSize::A4);
        EXPECT_EQ(PrintToPrinter(&drawing, fittedSettings(drawing, MeasurePrinter(printer)), printer, 2),
                  PrinterResult::Stopped);
        SetExportProgress(false);
        SetMainProgressDialog(nullptr);
        EXPECT_EQ(printer.outputFileName().toStdString(), kept);
    }
    std::ifstream older(kept);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(older), {}), "older");
    QPrinter unwritable(QPrinter::HighResolution);
    makePdfPrinter(unwritable, (folder_.path() / "missing" / "page.pdf").string(), QPageSize::A4);
    EXPECT_EQ(PrintToPrinter(&drawing, fittedSettings(drawing, MeasurePrinter(unwritable)), unwritable, 1),
              PrinterResult::Failed);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder_.path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
}

// A print to a file goes the way of every export: a disk that fills up during the print, or a
// read-only file, fails the print with the file's name and the reason, and the older file stays
// as it was with nothing beside it.
TEST_F(PrintTest, AFullDiskOrAReadOnlyFileFailsThePrintWithItsReason) {
    CDrawingObject& drawing = open(testDataDir() / "render" / "model_lines.dxf");
    struct Case {
        const char* name;
        long long writeLimit;  // bytes the disk takes; negative: no limit
        unsigned mode;
        const char* reason;
    };
    for (const Case& c : {Case{"a full disk", 1000, 0644, "No space left on device"},
                          Case{"a read-only file", -1, 0444, "is read-only"}}) {
        SCOPED_TRACE(c.name);
        const std::string kept = folder_.write("kept.pdf", "older");
        fs::permissions(kept, fs::perms(c.mode));
        QPrinter printer(QPrinter::HighResolution);
        makePdfPrinter(printer, kept, QPageSize::A4);
        dbSetOutFileWriteLimit(c.writeLimit);
        std::string failure;
        EXPECT_EQ(PrintToPrinter(&drawing, fittedSettings(drawing, MeasurePrinter(printer)), printer, 1, &failure),
                  PrinterResult::Failed);
        dbSetOutFileWriteLimit(-1);
        EXPECT_EQ(failure, kept + " cannot be written: " + c.reason);
        EXPECT_EQ(printer.outputFileName().toStdString(), kept);
        std::ifstream older(kept);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(older), {}), "older");
        int files = 0;
        for (const auto& entry : fs::directory_iterator(folder_.path())) files += entry.is_regular_file();
        EXPECT_EQ(files, 1);
        fs::permissions(kept, fs::perms(0644));
        fs::remove(kept);
    }
}

// A made-up printer: a sheet of 850 x 1100 pixels at 100 dpi with the given border.
PrinterMetrics sheet(int border) {
    PrinterMetrics printer;
    printer.dpi = printer.dpiY = 100;
    printer.physicalWidth = 850;
    printer.physicalHeight = 1100;
    printer.physicalOffsetX = printer.physicalOffsetY = border;
    printer.printableWidth = 850 - 2 * border;
    printer.printableHeight = 1100 - 2 * border;
    return printer;
}

TEST_F(PrintTest, ThePreviewPageIsThePrintAtTheZoomCutToThePrintableArea) {
    CDrawingObject& drawing = open(testDataDir() / "render" / "model_lines.dxf");
    for (int border : {0, 40}) {
        for (double zoom : {0.5, 1.0}) {
            SCOPED_TRACE("border " + std::to_string(border) + " zoom " + std::to_string(zoom));
            PrintPreviewInput input;
            input.drawing = &drawing;
            input.printer = sheet(border);
            input.settings = fittedSettings(drawing, input.printer);
            // Larger than the page, so that the border shows where it cuts.
            input.settings.scale *= 1.5;
            const QImage page = RenderPreviewPage(input, zoom);
            ASSERT_EQ(page.size(), QSize(int(850 * zoom + 0.5), int(1100 * zoom + 0.5)));

            // The same print into an image of the whole sheet, clipped to the printable area.
            QImage expected(page.size(), QImage::Format_RGB32);
            expected.fill(Qt::white);
            const int m = int(border * zoom + 0.5);
            {
                gdi::ImageDeviceContext dc(expected);
                const gdi::Point clip[4] = {{m, m}, {expected.width() - m, m},
                                            {expected.width() - m, expected.height() - m},
                                            {m, expected.height() - m}};
                dc.intersectClipPolygon(clip);
                const PrintSettings& s = input.settings;
                drawing.Print(&dc, s.area.corner1, s.area.corner2, 0, 0, s.scale * zoom, s.rotation,
                              int(s.offsetX * zoom + m), int(s.offsetY * zoom - m), s.colourMode, 0);
            }
            EXPECT_EQ(page, expected);
            int ink = 0, borderInk = 0;
            for (int y = 0; y < page.height(); ++y) {
                for (int x = 0; x < page.width(); ++x) {
                    const bool paper = (page.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
                    const bool inside = x >= m && y >= m && x < page.width() - m && y < page.height() - m;
                    (inside ? ink : borderInk) += !paper;
                }
            }
            EXPECT_GT(ink, 100);
            EXPECT_EQ(borderInk, 0);
        }
    }
}

TEST(PrintPreviewState, ZoomStepsStopAtTheirEndsAndPanMovesThePageWithTheMouse) {
    PrintPreviewState state;
    // 1000 x 800 client, 850 x 1100 sheet: the height limits, 800 x 0.9 / 1100.
    state.Start(1000, 800, 850, 1100);
    const double fit = 800 * 0.9 / 1100;
    EXPECT_DOUBLE_EQ(state.FitZoom(), fit);
    EXPECT_EQ(state.AnchorX(), int(850 * fit + 0.5) / 2);
    EXPECT_EQ(state.AnchorY(), int(1100 * fit + 0.5) / 2);
    EXPECT_EQ(state.PageTop(), 400 - state.AnchorY());
    EXPECT_EQ(state.Cursor(), kCursorZoomWindow);

    int steps = 0;
    while (state.Wheel(120)) ++steps;
    // The last step is taken from below three times the fit: 12 steps of 1.1 pass 3.
    EXPECT_EQ(steps, 12);
    EXPECT_GT(state.Zoom(), 3 * fit);
    EXPECT_LT(state.Zoom() / 1.1, 3 * fit);
    EXPECT_EQ(state.Cursor(), kCursorZoomOut);
    state.ZoomFit();
    steps = 0;
    while (state.Wheel(-120)) ++steps;
    EXPECT_EQ(steps, 7);  // 0.9 to the 7th is below a half
    EXPECT_LT(state.Zoom(), 0.5 * fit);
    EXPECT_EQ(state.Cursor(), kCursorZoomIn);

    // Pan mode: the page follows the mouse, the anchor goes the other way.
    state.ZoomFit();
    state.SetZoomMode(false);
    EXPECT_EQ(state.Cursor(), kCursorPan);
    const int anchorX = state.AnchorX(), anchorY = state.AnchorY();
    const int left = state.PageLeft(), top = state.PageTop();
    state.LeftDown(100, 100);
    EXPECT_EQ(state.Cursor(), kCursorPanDrag);
    EXPECT_TRUE(state.Move(130, 90));
    EXPECT_EQ(state.AnchorX(), anchorX - 30);
    EXPECT_EQ(state.AnchorY(), anchorY + 10);
    EXPECT_EQ(state.PageLeft(), left + 30);
    EXPECT_EQ(state.PageTop(), top - 10);
    state.ButtonUp();
    EXPECT_FALSE(state.Move(200, 200));  // no button: nothing
    // The middle button pans in either mode.
    state.SetZoomMode(true);
    state.MiddleDown(0, 0);
    EXPECT_EQ(state.Cursor(), kCursorPanDrag);
    EXPECT_TRUE(state.Move(-5, 7));
    EXPECT_EQ(state.AnchorX(), anchorX - 30 + 5);
    EXPECT_EQ(state.AnchorY(), anchorY + 10 - 7);
    state.ButtonUp();
    // 'F' centres the page again.
    state.ZoomFit();
    EXPECT_EQ(state.AnchorX(), anchorX);
    EXPECT_EQ(state.AnchorY(), anchorY);
    EXPECT_TRUE(state.RenderNeeded());

    // A left drag in zoom mode: up zooms in, down zooms out, a step a move; anchors scale.
    state.LeftDown(50, 50);
    EXPECT_TRUE(state.Move(50, 40));
    EXPECT_DOUBLE_EQ(state.Zoom(), fit * 1.1);
    EXPECT_EQ(state.AnchorX(), int(anchorX * 1.1));
    EXPECT_TRUE(state.Move(50, 60));
    EXPECT_DOUBLE_EQ(state.Zoom(), fit * 1.1 * 0.9);
    EXPECT_FALSE(state.Move(70, 60));
}

} // namespace
} // namespace tracemill::test
