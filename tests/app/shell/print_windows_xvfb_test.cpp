// The print windows on the real X platform (run under xvfb-run with QT_QPA_PLATFORM=xcb): the
// preview shows on the screen exactly the page the print routine draws at its zoom; the
// configuration takes typed numbers through its filters and opens the raster file's dialog and
// the pen sets; the PDF tool shows its arrows; each is kept as a screenshot.
#include <QCheckBox>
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
#include "app/shell/dialogs/pen_width_dialog.h"
#include "app/shell/dialogs/print_config_dialog.h"
#include "app/shell/dialogs/print_preview_dialog.h"
#include "app/shell/dialogs/save_dwg_dialog.h"
#include "app/shell/print_driver.h"
#include "app/shell/widgets/color_edit.h"
#include "app/shell/widgets/owner_draw_button.h"
#include "dialog_test_support.h"
#include "window_test_support.h"

namespace tracemill::test {
namespace {

// What the screen shows of the widget's client area, painted first.
QImage clientOnScreen(QWidget& widget) { return screenOf(&widget); }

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
        config.form.rasterFileName = folder / "plan.gif";
        CPrintConfigDialog dialog(&drawing, config);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_FALSE(dialog.PaperSizeLabel().text().isEmpty());
        // Keys typed on the real keyboard path: the offset takes its sign, the scale none.
        dialog.CentreBox().setChecked(false);
        dialog.FitBox().setChecked(false);
        dialog.OffsetXEdit().clear();
        QTest::keyClicks(&dialog.OffsetXEdit(), "-1.5x");
        EXPECT_EQ(dialog.OffsetXEdit().text().toStdString(), "-1.5");
        dialog.PaperUnitsEdit().clear();
        QTest::keyClicks(&dialog.PaperUnitsEdit(), "-2");
        EXPECT_EQ(dialog.PaperUnitsEdit().text().toStdString(), "2");
        keepScreenshot(clientOnScreen(dialog), "xvfb_print_config");
        // The raster file's dialog opens on the GIF type for a ".gif" name.
        int type = 0;
        WhenModalShows([&](QWidget& shown) {
            auto& save = dynamic_cast<CSaveDwgDlg&>(shown);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&save));
            type = save.GetTypeIndex();
            keepScreenshot(clientOnScreen(save), "xvfb_print_raster_file");
            save.reject();
        });
        dialog.OnRasterFile();
        EXPECT_EQ(type, 3);
        // The pen-width button opens the pen sets over the configuration.
        bool overConfig = false;
        WhenModalShows([&](QWidget& shown) {
            auto& pens = dynamic_cast<CPenWidthDialog&>(shown);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&pens));
            overConfig = pens.parentWidget() == &dialog;
            keepScreenshot(clientOnScreen(pens), "xvfb_print_pen_widths");
            pens.reject();
        });
        dialog.PenWidthsButton().click();
        EXPECT_TRUE(overConfig);
    }
    {
        CPdfExportToolDialog tool;
        tool.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tool));
        const QImage shown = clientOnScreen(tool);
        keepScreenshot(shown, "xvfb_pdf_tool");
        EXPECT_GE(countColours(shown), 2);
        // Up and Down show their arrows on the screen: dark ink left of the text.
        for (OwnerDrawButton* button : {&tool.UpButton(), &tool.DownButton()}) {
            const QImage face = clientOnScreen(*button);
            int dark = 0;
            for (int y = 0; y < face.height(); ++y)
                for (int x = 0; x < face.width() / 3; ++x) dark += qGray(face.pixel(x, y)) < 96;
            EXPECT_GE(dark, 20) << button->text().toStdString();
        }
    }
    SetApplicationPrinter(nullptr);
}

} // namespace
} // namespace tracemill::test
