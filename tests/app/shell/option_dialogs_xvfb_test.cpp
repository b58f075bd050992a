// The windows of the Option menu on the real X platform (run under xvfb-run with
// QT_QPA_PLATFORM=xcb): each shows on the screen, does its work there, and is kept as a
// screenshot.
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>

#include "app/render/drawing_object.h"
#include "app/render/screen_colors.h"
#include "app/shell/drawing_canvas.h"
#include "app/shell/dialogs/select_color_dialog.h"
#include "app/shell/widgets/color_cells.h"
#include "window_test_support.h"

namespace tracemill::test::option_dialog_screen_tests {
namespace {

using OptionDialogsOnScreen = WindowTest;

TEST_F(OptionDialogsOnScreen, BackgroundColourFiveChosenOnScreenShowsWhatRasterExportWrites) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    frame()->move(0, 0);
    frame()->resize(1000, 760);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
    CChildFrame* child = openForExportComparison(fixtureCopy("lines.dxf"), 600, 400);
    ASSERT_NE(child, nullptr);

    QImage dialogOnScreen;
    EXPECT_TRUE(answerModal<SelectColorDialog>([&] { EXPECT_TRUE(frame()->RunCommand(kCommandBackgroundColor)); },
                                               [&](SelectColorDialog& dialog) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(&dialog.StandardCell(4), Qt::LeftButton);
        dialogOnScreen = screenOf(&dialog);
        dialog.Buttons().button(QDialogButtonBox::Ok)->click();
    }));
    keepScreenshot(dialogOnScreen, "xvfb_select_color");
    ASSERT_FALSE(dialogOnScreen.isNull());
    // The swatch and the palette show on the screen in their colours.
    EXPECT_GE(countColours(dialogOnScreen, 20), 20);

    settle();
    EXPECT_EQ(CAppSettings::Get()->GetBackgroundColor(), 5);
    const QImage shown = screenOf(child->GetCanvas());
    keepScreenshot(shown, "xvfb_canvas_background_5");
    expectShowsTheExport(shown, child->GetDrawingObject(), "xvfb_export_background_5");
    const gdi::ColorRef ground = DefaultAciColors()[5];
    EXPECT_EQ(shown.pixel(1, 1) & 0xFFFFFF, qRgb(gdi::redOf(ground), gdi::greenOf(ground), gdi::blueOf(ground)) & 0xFFFFFF);
    frame()->SetBackgroundColor(0);
}

} // namespace
} // namespace tracemill::test::option_dialog_screen_tests
