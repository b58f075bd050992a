// The print windows on the real X platform (run under xvfb-run with QT_QPA_PLATFORM=xcb): the
// preview shows on the screen exactly the page the print routine draws at its zoom, and the
// configuration and the PDF tool show; each is kept as a screenshot.
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPrinter>
#include <QScreen>
#include <QTest>

#include "app/render/drawing_object.h"
#include "app/render/toolkit_lifetime.h"
#include "app/shell/app_settings.h"
#include "app/shell/dialogs/pdf_export_tool_dialog.h"
#include "app/shell/dialogs/print_config_dialog.h"
#include "app/shell/dialogs/print_preview_dialog.h"
#include "app/shell/print_driver.h"
#include "window_test_support.h"

namespace tracemill::test {
namespace {

// What the screen shows of the widget's client area.
QImage clientOnScreen(QWidget& widget) {
    QApplication::processEvents();
    QTest::qWait(300);
    const QPoint origin = widget.mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, origin.x(), origin.y(), widget.width(), widget.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

TEST(PrintWindowsOnScreen, ThePreviewShowsThePrintedPageOnTheRealScreen) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    CToolkitLifetime toolkit;
    CAppSettings settings;
    TempFolder folder;
    CDrawingObject drawing;
    ASSERT_EQ(drawing.Open((testDataDir() / "render" / "model_lines.dxf").c_str(), nullptr, true, ""), 0);
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(100);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(QString::fromStdString(folder / "page.pdf"));
    SetApplicationPrinter(&printer);

    PrintPreviewInput input;
    input.drawing = &drawing;
    input.printer = MeasurePrinter(printer);
    ASSERT_TRUE(input.printer.IsValid());
    input.settings.area.corner2 = {100, 50, 0};
    input.settings.area.width = 100;
    input.settings.area.height = 50;
    input.settings.scale = 8;  // wider than the page: the border cuts the picture
    input.settings.offsetX = -20;
    input.settings.offsetY = -300;
    {
        CPrintPreviewDialog preview(input);
        preview.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
        QTest::qWait(500);
        const QImage shown = clientOnScreen(preview);
        keepScreenshot(shown, "xvfb_print_preview");
        const QImage page = RenderPreviewPage(input, preview.State().Zoom());
        keepScreenshot(page, "xvfb_print_preview_page");
        const QRect where(preview.State().PageLeft(), preview.State().PageTop(), page.width(), page.height());
        ASSERT_TRUE(QRect(QPoint(0, 0), shown.size()).contains(where)) << "the page lies inside the window";
        std::string first;
        EXPECT_EQ(countDifferentPixels(shown.copy(where), page, &first), 0) << first;
        EXPECT_GE(countColours(page), 2);
        // Grey around the page.
        EXPECT_EQ(shown.pixel(2, 2) & 0xFFFFFF, 0xC0C0C0u);
    }
    {
        CPrintConfig config;
        config.displayArea = input.settings.area;
        config.form.rasterFileName = folder / "plan.bmp";
        CPrintConfigDialog dialog(&drawing, config);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        keepScreenshot(clientOnScreen(dialog), "xvfb_print_config");
        EXPECT_FALSE(dialog.PaperSizeLabel().text().isEmpty());
    }
    {
        CPdfExportToolDialog tool;
        tool.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tool));
        const QImage shown = clientOnScreen(tool);
        keepScreenshot(shown, "xvfb_pdf_tool");
        EXPECT_GE(countColours(shown), 2);
    }
    SetApplicationPrinter(nullptr);
}

} // namespace
} // namespace tracemill::test
