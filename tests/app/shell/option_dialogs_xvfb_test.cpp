// The windows of the Option menu on the real X platform (run under xvfb-run with
// QT_QPA_PLATFORM=xcb): each shows on the screen, does its work there, and is kept as a
// screenshot.
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "app/render/drawing_object.h"
#include "app/render/screen_colors.h"
#include "app/shell/dialogs/pen_width_dialog.h"
#include "app/shell/dialogs/select_color_dialog.h"
#include "app/shell/dialogs/set_language_dialog.h"
#include "app/shell/drawing_canvas.h"
#include "app/shell/widgets/color_cells.h"
#include "app/shell/widgets/color_edit.h"
#include "temp_folder.h"
#include "window_test_support.h"

namespace tracemill::test::option_dialog_screen_tests {
namespace {

using OptionDialogsOnScreen = WindowTest;

// Opens a drawing sized to compare with raster export. It picks the standard cell at index 4 in
// the Background Color dialog, and the setting then reads that choice back as 5.
TEST_F(OptionDialogsOnScreen, BackgroundColourFiveChosenOnScreenShowsWhatRasterExportWrites) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    frame()->move(0, 0);
    frame()->resize(1000, 760);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
    CChildFrame* child = openForExportComparison(fixtureCopy("lines.dxf"), 600, 400);
    ASSERT_NE(child, nullptr);

    QImage dialogOnScreen;
    EXPECT_TRUE(answerModal<SelectColorDialog>([&] { EXPECT_TRUE(frame()->RunCommand(Command::BackgroundColor)); },
                                               [&](SelectColorDialog& dialog) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(&dialog.StandardCell(4), Qt::LeftButton);
        // The dialog is grabbed before OK is clicked, because once it closes it is no longer on
        // the screen to grab.
        dialogOnScreen = screenOf(&dialog);
        dialog.Buttons().button(QDialogButtonBox::Ok)->click();
    }));
    keepScreenshot(dialogOnScreen, "xvfb_select_color");
    ASSERT_FALSE(dialogOnScreen.isNull());
    // The swatch and the palette show on the screen in their colours.
    EXPECT_GE(countColours(dialogOnScreen, 20), 20);

    // Lets the canvas repaint with the new background before its screen picture is taken.
    settle();
    EXPECT_EQ(CAppSettings::Get()->GetBackgroundColor(), 5);
    const QImage shown = screenOf(child->GetCanvas());
    keepScreenshot(shown, "xvfb_canvas_background_5");
    expectShowsTheExport(shown, child->GetDrawingObject(), "xvfb_export_background_5");
    const gdi::ColorRef ground = DefaultAciColors()[5];
    // QImage pixels carry alpha in their top byte, so both sides are masked to RGB before the
    // corner pixel is compared with ACI colour 5.
    EXPECT_EQ(shown.pixel(1, 1) & 0xFFFFFF, qRgb(gdi::redOf(ground), gdi::greenOf(ground), gdi::blueOf(ground)) & 0xFFFFFF);
    // Puts the background back to 0 at the end of the test.
    frame()->SetBackgroundColor(0);
}

TEST_F(OptionDialogsOnScreen, TheLanguageAndPenSetsWindowsShowAndWorkOnTheScreen) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    TempFolder program;
    std::filesystem::create_directories(program.path() / "bin");
    program.write("bin/english.lan", "English\n");
    program.write("bin/deutsch.lan", "Deutsch\nSetLanDlgCaption=Sprache\n");
    {
        // The dialog lists the .lan files in this folder, each named by its first line.
        CSetLanguageDialog dialog(program / "bin/", frame());
        dialog.move(0, 0);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ASSERT_EQ(dialog.List().count(), 2);
        QTest::mouseClick(dialog.List().viewport(), Qt::LeftButton, {},
                          dialog.List().visualItemRect(dialog.List().item(0)).center());
        // Item 0 is expected to be Deutsch, although english.lan was written first.
        EXPECT_EQ(dialog.CurrentName().text().toStdString(), "Deutsch");
        const QImage shown = screenOf(&dialog);
        keepScreenshot(shown, "xvfb_set_language");
        EXPECT_GE(countColours(shown), 2);
        dialog.Buttons().button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // After OK the German table is loaded, so the lookup returns its text rather than the
        // default given here.
        EXPECT_EQ(LookupText("SetLanDlgCaption", "Set Language"), "Sprache");
    }
    // Empties the language table so that the German text does not stay loaded after this block.
    GetLanguageTable().Clear();
    {
        CPenWidthDialog dialog(frame());
        dialog.move(0, 0);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // No window manager runs: the window is made the active one (it takes the keyboard).
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // Millimetres are chosen, so 0.35 is read as mm and is stored in inches: 0.35 / 25.4 ≈
        // 0.0138.
        dialog.MillimetreButton().click();
        QTreeWidget& list = dialog.List();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.topLevelItem(1)).center());
        // The shift-click selects rows 1 to 3, whose colours differ, so the colour label shows
        // "Color varies".
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          list.visualItemRect(list.topLevelItem(3)).center());
        EXPECT_EQ(dialog.ColorName().text().toStdString(), "Color varies");
        QTest::mouseDClick(&dialog.WidthEdit(), Qt::LeftButton);
        // Selecting all the text makes the typed value replace the old one instead of joining it.
        dialog.WidthEdit().selectAll();
        QTest::keyClicks(&dialog.WidthEdit(), "0.35");
        // The row check below expects 0.35 to reach the selected rows only after this click back
        // in the list.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          list.visualItemRect(list.topLevelItem(3)).center());
        EXPECT_EQ(list.topLevelItem(2)->text(1).toStdString(), "0.35");
        const QImage shown = screenOf(&dialog);
        keepScreenshot(shown, "xvfb_pen_sets");
        EXPECT_GE(countColours(shown, 20), 20) << "the rows show their colours";
        dialog.Buttons().button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // Rows 1 to 3 are pen set entries 1 to 3, and they take the new width. Entry 4 was not
        // selected and keeps 0.
        for (int index : {1, 2, 3}) EXPECT_EQ(GetPenTableAsPenSet()[size_t(index)].width, 0.35 / 25.4) << index;
        EXPECT_EQ(GetPenTableAsPenSet()[4].width, 0.0);
    }
}

} // namespace
} // namespace tracemill::test::option_dialog_screen_tests
