// The print windows on the real X platform (run under xvfb-run with QT_QPA_PLATFORM=xcb): the
// preview shows on the screen exactly the page the print routine draws at its zoom; the
// configuration takes typed numbers through its filters and opens the raster file's dialog and
// the pen sets; the PDF tool shows its arrows; each is kept as a screenshot.
#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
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
#include "x_pointer.h"

namespace tracemill::test {
namespace {

// What the screen shows of the widget's client area, painted first.
QImage clientOnScreen(QWidget& widget) { return screenOf(&widget); }

// A printer that writes A4 at 100 dpi into a PDF file of the folder.
void setUpPdfPrinter(QPrinter& printer, const TempFolder& folder) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(100);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(QString::fromStdString(folder / "page.pdf"));
}

// The preview of the drawing's 100 x 50 area at the scale on the printer.
PrintPreviewInput previewInput(CDrawingObject& drawing, const QPrinter& printer, double scale) {
    PrintPreviewInput input;
    input.drawing = &drawing;
    input.printer = MeasurePrinter(printer);
    input.settings.area.corner2 = {100, 50, 0};
    input.settings.area.width = 100;
    input.settings.area.height = 50;
    input.settings.scale = scale;
    return input;
}

// The white page's bounds on what the screen shows of the preview (the ground is grey).
QRect pageOnScreen(QWidget& preview) {
    const QImage shown = clientOnScreen(preview);
    int left = shown.width(), top = shown.height(), right = -1, bottom = -1;
    for (int y = 0; y < shown.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x) {
            if ((line[x] & 0xFFFFFF) != 0xFFFFFF) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The page is fitted to the window: wholly inside it, its limiting side over most of the
// window's, centred.
void expectFitted(QWidget& preview, const std::string& screenshot) {
    const QRect page = pageOnScreen(preview);
    keepScreenshot(clientOnScreen(preview), screenshot);
    const QRect window(QPoint(0, 0), preview.size());
    ASSERT_TRUE(window.contains(page)) << "page " << page.width() << "x" << page.height() << " at " << page.x() << ","
                                       << page.y() << " in " << window.width() << "x" << window.height();
    EXPECT_GE(std::max(double(page.width()) / window.width(), double(page.height()) / window.height()), 0.85);
    EXPECT_GE(double(page.width()) * page.height(), 0.25 * window.width() * window.height());
    EXPECT_NEAR(page.center().x(), window.center().x(), 3);
    EXPECT_NEAR(page.center().y(), window.center().y(), 3);
}

TEST(PrintWindowsOnScreen, ThePreviewPageFollowsTheWindowAtEveryResizeAndZoom) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    CToolkitLifetime toolkit;
    CAppSettings settings;
    TempFolder folder;
    XPointer pointer;
    ASSERT_TRUE(pointer.IsConnected());
    CDrawingObject drawing;
    ASSERT_EQ(drawing.Open((testDataDir() / "render" / "model_lines.dxf").c_str(), nullptr, true, ""), 0);
    QPrinter printer(QPrinter::ScreenResolution);
    setUpPdfPrinter(printer, folder);
    const PrintPreviewInput input = previewInput(drawing, printer, 2);
    ASSERT_TRUE(input.printer.IsValid());

    // No window manager runs here: the window takes the screen's working area itself.
    CPrintPreviewDialog preview(input);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(preview.size(), screen.size());
    expectFitted(preview, "xvfb_print_preview_screen");

    // Two notches of the wheel zoom in: the page grows past the fit.
    const QRect fitted = pageOnScreen(preview);
    pointer.MoveTo(&preview, preview.rect().center());
    for (int notch = 0; notch < 2; ++notch) {
        pointer.Press(4);
        pointer.Release(4);
    }
    EXPECT_NEAR(preview.State().Zoom(), preview.State().FitZoom() * 1.21, 1e-9);
    EXPECT_GT(pageOnScreen(preview).height(), fitted.height());

    // A smaller, upright window: the zoom keeps its share of the new fit, the page its centre.
    preview.resize(640, 900);
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview.size() == QSize(640, 900); }, kWindowWaitMs));
    EXPECT_NEAR(preview.State().Zoom(), preview.State().FitZoom() * 1.21, 1e-9);
    const QRect zoomed = pageOnScreen(preview);
    keepScreenshot(clientOnScreen(preview), "xvfb_print_preview_resized_zoomed");
    EXPECT_NEAR(zoomed.center().x(), 320, 3);

    // Zoom Fit from the key fits the page to the window as it is now.
    preview.activateWindow();
    QTest::keyClick(&preview, Qt::Key_F);
    expectFitted(preview, "xvfb_print_preview_resized_fit");

    // A left drag downwards in zoom mode zooms out a step a move; Zoom Fit from the context
    // menu fits it again.
    const QRect before = pageOnScreen(preview);
    pointer.MoveTo(&preview, {320, 400});
    pointer.Press(1);
    for (int y : {420, 440, 460}) pointer.MoveTo(&preview, {320, y});
    pointer.Release(1);
    EXPECT_LT(pageOnScreen(preview).height(), before.height());
    pointer.Press(3);
    pointer.Release(3);
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); },
                                kWindowWaitMs));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    keepScreenshot(screenOf(menu, true), "xvfb_print_preview_menu");
    QAction* fit = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().remove('&').startsWith("Zoom Fit")) fit = action;
    ASSERT_NE(fit, nullptr);
    pointer.Click(menu, menu->actionGeometry(fit).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview.State().Zoom() == preview.State().FitZoom(); }, kWindowWaitMs));
    expectFitted(preview, "xvfb_print_preview_menu_fit");
}

TEST(PrintWindowsOnScreen, ThePreviewShowsThePrintedPageOnTheRealScreen) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    CToolkitLifetime toolkit;
    CAppSettings settings;
    TempFolder folder;
    CDrawingObject drawing;
    ASSERT_EQ(drawing.Open((testDataDir() / "render" / "model_lines.dxf").c_str(), nullptr, true, ""), 0);
    QPrinter printer(QPrinter::ScreenResolution);
    setUpPdfPrinter(printer, folder);
    SetApplicationPrinter(&printer);

    PrintPreviewInput input = previewInput(drawing, printer, 8);  // wider than the page: the border cuts the picture
    ASSERT_TRUE(input.printer.IsValid());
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
