// Printing to a raster file: the page maths of the print on made-up printers, the file each
// name gives, the sheet in printer pixels with its depth by colour mode, white where the
// printer cannot mark, the same picture as the print into an image, and Stop and files that
// cannot be written leaving what was there.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/image/dib.h"
#include "app/render/print_settings.h"
#include "app/render/print_to_raster_file.h"
#include "app/render/raster_export.h"
#include "drawing_object_test_support.h"
#include "external_tools.h"
#include "platform/gdi/image_device_context.h"
#include "render_test_support.h"

namespace tracemill::test {
namespace {

// A letter sheet at 50 pixels an inch with a border of 10 pixels across and 12 down.
PrinterMetrics letterAt50() {
    PrinterMetrics printer;
    printer.dpi = printer.dpiY = 50;
    printer.physicalWidth = 425;
    printer.physicalHeight = 550;
    printer.physicalOffsetX = 10;
    printer.physicalOffsetY = 12;
    printer.printableWidth = 405;
    printer.printableHeight = 526;
    return printer;
}

PrintArea areaOf(double width, double height) {
    PrintArea area;
    area.corner2 = {width, height, 0.0};
    area.width = width;
    area.height = height;
    return area;
}

TEST(PrintPageMaths, FitsTheAreaToThePaperTurnedOrNot) {
    struct Case {
        const char* name;
        double paperWidth, paperHeight, width, height;
        int rotation;
        double paperUnits, drawingUnits;
    };
    const Case cases[] = {
        // Upright, the width limits a wide area and the height a tall one.
        {"wide upright", 11, 8.5, 20, 10, 0, 11, 20},
        {"tall upright", 11, 8.5, 10, 20, 2, 8.5, 20},
        // Turned a quarter, the area's height runs along the paper's width.
        {"tall turned", 11, 8.5, 10, 20, 1, 11, 20},
        {"wide turned", 11, 8.5, 20, 10, 3, 8.5, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaperFit fit;
        ASSERT_TRUE(FitAreaToPaper(c.paperWidth, c.paperHeight, areaOf(c.width, c.height), c.rotation, &fit));
        EXPECT_DOUBLE_EQ(fit.paperUnits, c.paperUnits);
        EXPECT_DOUBLE_EQ(fit.drawingUnits, c.drawingUnits);
    }
    PaperFit fit;
    EXPECT_FALSE(FitAreaToPaper(11, 8.5, areaOf(0, 20), 0, &fit));
    EXPECT_FALSE(FitAreaToPaper(0, 8.5, areaOf(10, 20), 0, &fit));
}

TEST(PrintPageMaths, ScalesOffsetsAndPensOnAMadeUpPrinter) {
    const PrinterMetrics printer = letterAt50();
    const PaperSize inches = PrintablePaperSize(printer, false);
    EXPECT_DOUBLE_EQ(inches.width, 8.1);
    EXPECT_DOUBLE_EQ(inches.height, 10.52);
    EXPECT_NEAR(PrintablePaperSize(printer, true).width, 205.74, 1e-9);
    EXPECT_EQ(PrintablePaperSize(PrinterMetrics{}, false).width, 0.0);

    // A 100 x 50 area fits across: 405 / 100 pixels a unit; turned, 526 / 100.
    EXPECT_DOUBLE_EQ(FitPrintScale(printer, areaOf(100, 50), 0), 4.05);
    EXPECT_DOUBLE_EQ(FitPrintScale(printer, areaOf(100, 50), 1), 5.26);
    EXPECT_EQ(FitPrintScale(printer, areaOf(100, 0), 0), 0.0);
    EXPECT_EQ(FitPrintScale(PrinterMetrics{}, areaOf(100, 50), 0), 0.0);
    // 2 inches show 4 units: 25 pixels a unit; 25.4 mm the same as an inch.
    EXPECT_DOUBLE_EQ(PrintScaleOfUnits(printer, 2, 4, false), 25.0);
    EXPECT_DOUBLE_EQ(PrintScaleOfUnits(printer, 25.4, 2, true), 25.0);
    EXPECT_EQ(PrintScaleOfUnits(printer, 0, 2, false), 0.0);
    EXPECT_EQ(PrintScaleOfUnits(printer, 1, -2, false), 0.0);

    // 100 x 50 at 2 pixels a unit is 200 x 100 pixels: (405 - 200) / 2 = 102 across and
    // (526 - 100) / 2 = 213 down, as inches with y upwards; turned, 305 and 113.
    const PaperOffsets upright = CentredPaperOffsets(printer, areaOf(100, 50), 2.0, 0, false);
    EXPECT_DOUBLE_EQ(upright.x, 102 / 50.0);
    EXPECT_DOUBLE_EQ(upright.y, -213 / 50.0);
    const PaperOffsets turned = CentredPaperOffsets(printer, areaOf(100, 50), 2.0, 3, true);
    EXPECT_DOUBLE_EQ(turned.x, 152 / 50.0 * 25.4);
    EXPECT_DOUBLE_EQ(turned.y, -163 / 50.0 * 25.4);
    // Back to pixels, rounded; 1 mm at 50 dpi is 1.97 pixels, pens take 2 pixels a millimetre.
    EXPECT_EQ(PaperOffsetPixels(printer, upright.x, false), 102);
    // Rounded to the nearest pixel, downwards as upwards.
    EXPECT_EQ(PaperOffsetPixels(printer, -213 / 50.0, false), -213);
    EXPECT_EQ(PaperOffsetPixels(printer, -212.5 / 50.0, false), -213);
    EXPECT_EQ(PaperOffsetPixels(printer, 212.5 / 50.0, false), 213);
    EXPECT_EQ(PaperOffsetPixels(printer, 25.4, true), 50);
    EXPECT_EQ(PrintPenPixelsPerMm(printer), 2);
    PrinterMetrics fine = printer;
    fine.dpiY = 600;
    EXPECT_EQ(PrintPenPixelsPerMm(fine), 24);
}

TEST(RasterPrintFiles, EachNameGivesItsFileAndFormat) {
    struct Case {
        const char* name;
        const char* path;
        int32_t formatId;
    };
    const Case cases[] = {
        {"/t/page.bmp", "/t/page.bmp", kRasterBmp},  {"/t/page.JPG", "/t/page.JPG", kRasterJpeg},
        {"/t/page.jpeg", "/t/page.jpeg", kRasterJpeg}, {"/t/page.gif", "/t/page.gif", kRasterGif},
        {"/t/page.Pcx", "/t/page.Pcx", kRasterPcx},  {"/t/page.png", "/t/page.gif", kRasterGif},
        {"/t/page", "/t/page.gif", kRasterGif},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RasterPrintFile file = RasterPrintFileOf(c.name);
        EXPECT_EQ(file.path, c.path);
        EXPECT_EQ(file.formatId, c.formatId);
    }
}

class RasterPrint : public DrawingObjectTest {
protected:
    void SetUp() override {
        DrawingObjectTest::SetUp();
        openFixture("model_lines.dxf", true);
    }
    // The 100 x 50 drawing at 5 pixels a unit: larger than the sheet, so the border shows.
    PrintSettings settings(const std::filesystem::path& file, int16_t colourMode) const {
        PrintSettings s;
        s.area = areaOf(100, 50);
        s.scale = 5.0;
        s.colourMode = colourMode;
        s.offsetX = -20;
        s.offsetY = -30;
        s.pageWidth = printer.physicalWidth;
        s.pageHeight = printer.physicalHeight;
        s.toFile = true;
        s.rasterFileName = file.string();
        return s;
    }
    const PrinterMetrics printer = letterAt50();
};

TEST_F(RasterPrint, EveryFormatHoldsTheSheetInPrinterPixelsAtItsDepth) {
    TM_REQUIRE_TOOL("identify");
    ScratchFolder folder("raster-print");
    struct Case {
        const char* name;
        int16_t colourMode;
        const char* written;
        const char* magick;
        int depth;
    };
    const Case cases[] = {
        {"mono.bmp", 1, "mono.bmp", "BMP3", 1}, {"colour.bmp", 3, "colour.bmp", "BMP3", 8},
        {"grey.bmp", 2, "grey.bmp", "BMP3", 8}, {"page.jpg", 3, "page.jpg", "JPEG", 8},
        {"page.gif", 1, "page.gif", "GIF", 8}, {"page.pcx", 3, "page.pcx", "PCX", 8},
        {"page.png", 3, "page.gif", "GIF", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(PrintToRasterFile(&object(), settings(folder / c.name, c.colourMode), printer),
                  RasterPrintResult::Written);
        const std::optional<std::string> identified =
            runCommand("identify -format '%m %w %h' " + shellQuote((folder / c.written).string()));
        ASSERT_TRUE(identified);
        EXPECT_EQ(*identified, std::string(c.magick) + " 425 550");
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "page.png"));
    // The BMP files keep their bit count: 1 for black and white, 8 otherwise.
    for (const Case& c : cases) {
        if (std::string(c.magick) != "BMP3") continue;
        CDib dib;
        ASSERT_TRUE(dib.Load(folder / c.written));
        EXPECT_EQ(dib.GetBitCount(), c.depth) << c.name;
    }
}

TEST_F(RasterPrint, TheSheetIsThePrintShiftedByTheBorderAndCutToIt) {
    ScratchFolder folder("raster-print-sheet");
    const PrintSettings s = settings(folder / "sheet.bmp", 3);
    ASSERT_EQ(PrintToRasterFile(&object(), s, printer), RasterPrintResult::Written);
    CDib sheet;
    ASSERT_TRUE(sheet.Load(folder / "sheet.bmp"));
    const QImage written = sheet.GetBitmap().convertToFormat(QImage::Format_RGB32);

    // The print into an image of the printable area, placed where that area lies on the sheet.
    QImage printable(printer.printableWidth, printer.printableHeight, QImage::Format_RGB32);
    printable.fill(Qt::white);
    {
        gdi::ImageDeviceContext dc(printable);
        object().Print(&dc, s.area.corner1, s.area.corner2, 0, 0, s.scale, s.rotation, s.offsetX, s.offsetY,
                       s.colourMode, PrintPenPixelsPerMm(printer));
    }
    int ink = 0, differing = 0, borderInk = 0;
    for (int y = 0; y < written.height(); ++y) {
        for (int x = 0; x < written.width(); ++x) {
            const uint32_t pixel = rgbAt(written, x, y);
            const bool inside = x >= printer.physicalOffsetX && x < written.width() - printer.physicalOffsetX &&
                                y >= printer.physicalOffsetY && y < written.height() - printer.physicalOffsetY;
            if (!inside) {
                borderInk += pixel != 0xFFFFFF;
                continue;
            }
            ink += pixel != 0xFFFFFF;
            differing += pixel != rgbAt(printable, x - printer.physicalOffsetX, y - printer.physicalOffsetY);
        }
    }
    EXPECT_GT(ink, 500);
    EXPECT_EQ(borderInk, 0);
    EXPECT_EQ(differing, 0);
}

TEST_F(RasterPrint, StopAndUnwritableFilesLeaveWhatWasThere) {
    ScratchFolder folder("raster-print-stop");
    const std::filesystem::path existing = folder / "page.bmp";
    std::ofstream(existing) << "kept";
    {
        StoppableExport interactive;
        interactive.PressStop();
        EXPECT_EQ(PrintToRasterFile(&object(), settings(existing, 3), printer), RasterPrintResult::Stopped);
        EXPECT_FALSE(interactive.Dialog().IsShown());
    }
    EXPECT_EQ(ReadWholeFile(existing), "kept");
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"page.bmp"});

    // A folder that is not there, and a name taken by a folder.
    EXPECT_EQ(PrintToRasterFile(&object(), settings(folder / "missing" / "page.bmp", 3), printer),
              RasterPrintResult::Failed);
    std::filesystem::create_directory(folder / "taken.gif");
    EXPECT_EQ(PrintToRasterFile(&object(), settings(folder / "taken.gif", 3), printer), RasterPrintResult::Failed);
    EXPECT_EQ(folder.Files().size(), 2u);

    // Nothing to print.
    PrintSettings empty = settings(folder / "page.bmp", 3);
    empty.pageWidth = 0;
    EXPECT_EQ(PrintToRasterFile(&object(), empty, printer), RasterPrintResult::Failed);
    CDrawingObject closed;
    EXPECT_EQ(PrintToRasterFile(&closed, settings(folder / "page.bmp", 3), printer), RasterPrintResult::Failed);
    EXPECT_EQ(ReadWholeFile(existing), "kept");
}

} // namespace
} // namespace tracemill::test
