// Real sheets in the window (this program runs offscreen and, as a second program, under
// xvfb-run on the real X platform): the picture fixtures of tests/data/pictures show on the
// canvas what raster export writes of them (a view direction of any length, the leader sheet,
// missing shape fonts, CJK text of a style without its big font); an R12 drawing opens on its
// "Paper" layout with model space in its viewports; a layout holding only its sheet viewport
// shows its paper; entities that cannot be drawn are told in the status line, once; layout tabs
// go by the names of the drawing's layouts.
#include <QGuiApplication>
#include <QLabel>

#include <filesystem>
#include <string>

#include "app/render/drawing_object.h"
#include "app/shell/child_frame.h"
#include "app/shell/drawing_canvas.h"
#include "app/shell/main_frame.h"
#include "app/shell/widgets/tabset_ctrl.h"
#include "window_test_support.h"

namespace tracemill::test {
namespace {

using SheetWindows = WindowTest;

std::filesystem::path picture(const std::string& name) { return testDataDir() / "pictures" / name; }

// What the canvas shows: the X screen's pixels on the real platform, else the widget's grab.
QImage shown(CChildFrame* child) {
    return QGuiApplication::platformName() == "xcb" ? screenOf(child->GetCanvas()) : grabWidget(child->GetCanvas());
}

std::string screenshotName(const std::string& fixture) {
    return (QGuiApplication::platformName() == "xcb" ? "xvfb_sheet_" : "sheet_") +
           std::filesystem::path(fixture).stem().string();
}

int countPixels(const QImage& image, bool (*test)(QRgb)) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += test(image.pixel(x, y));
    return n;
}
bool isRed(QRgb c) { return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90; }
bool isBlue(QRgb c) { return qRed(c) < 90 && qGreen(c) < 90 && qBlue(c) > 180; }
bool isWhite(QRgb c) { return (c & 0xFFFFFF) == 0xFFFFFF; }

// The model-space fixtures show what raster export writes of the same view; a view direction
// 35,479.54 long shows what one of unit length shows.
TEST_F(SheetWindows, TheCanvasShowsWhatRasterExportWrites) {
    QImage unit;
    for (const char* name : {"view_direction_1_2000.dxf", "view_direction_35479_2000.dxf", "filled_leaders_2000.dxf",
                             "missing_shape_fonts_2000.dxf", "cjk_big_font_2000.dxf"}) {
        SCOPED_TRACE(name);
        CChildFrame* child = openForExportComparison(picture(name), 600, 400);
        ASSERT_NE(child, nullptr);
        const QImage canvas = shown(child);
        keepScreenshot(canvas, screenshotName(name));
        EXPECT_GE(countColours(canvas), 2) << "the canvas shows one colour only";
        expectShowsTheExport(canvas, child->GetDrawingObject(), screenshotName(name) + "_export");
        if (std::string(name) == "view_direction_1_2000.dxf") unit = canvas;
        if (std::string(name) == "view_direction_35479_2000.dxf") {
            EXPECT_EQ(countDifferentPixels(canvas, unit), 0) << "the same picture as length 1";
        }
        child->close();
        settle();
    }
}

// An R12 drawing with TILEMODE 0 opens on its "Paper" layout: the blue frame and title on the
// paper, the red model space inside its viewports.
TEST_F(SheetWindows, AnR12DrawingOpensOnItsPaperSpace) {
    CChildFrame* child = open(picture("paper_viewports_r12.dxf"));
    ASSERT_NE(child, nullptr);
    child->GetDrawingObject()->SetUcsIconState(0);  // the icon is blue too
    sizeCanvas(child, 600, 400);
    ASSERT_TRUE(child->RegenerateView());
    EXPECT_EQ(child->GetDrawingObject()->GetActiveLayoutName(), "Paper");
    const QImage canvas = shown(child);
    keepScreenshot(canvas, screenshotName("paper_viewports_r12.dxf"));
    EXPECT_GT(countPixels(canvas, isRed), 200) << "model space in the viewports";
    EXPECT_GT(countPixels(canvas, isBlue), 200) << "the frame and the title";
    child->SetActiveLayout(0);
    ASSERT_TRUE(child->RegenerateView());
    EXPECT_EQ(countPixels(shown(child), isBlue), 0) << "model space has no paper";
}

// A layout holding only its sheet viewport shows the white sheet of its paper.
TEST_F(SheetWindows, ALayoutOfOnlyItsSheetViewportShowsItsPaper) {
    CChildFrame* child = open(picture("overall_viewport_only_2000.dxf"));
    ASSERT_NE(child, nullptr);
    sizeCanvas(child, 600, 400);
    ASSERT_TRUE(child->RegenerateView());
    ASSERT_TRUE(child->GetDrawingObject()->IsPaperLayoutCurrent());
    const QImage canvas = shown(child);
    keepScreenshot(canvas, screenshotName("overall_viewport_only_2000.dxf"));
    EXPECT_GT(countPixels(canvas, isWhite), 600 * 400 / 10) << "the sheet";
}

// A drawing another program wrote, whose LAYOUTs "Model" and "Layout1" name the BLOCK entities
// of their spaces instead of the block records, shows its tabs by those names (not "Modal |
// Paper"); so do the damaged binary forms whose links are wrong or duplicated.
TEST_F(SheetWindows, LayoutTabsGoByTheDrawingsOwnNames) {
    for (const std::filesystem::path& path :
         {testDataDir() / "dxf" / "layouts_other_program_2000.dxf",
          testDataDir() / "damaged" / "layout_links_wrong_2000.dxf",
          testDataDir() / "damaged" / "layout_links_duplicated_2000.dxf"}) {
        SCOPED_TRACE(path.filename().string());
        CChildFrame* child = open(path);
        ASSERT_NE(child, nullptr);
        sizeCanvas(child, 600, 400);
        ASSERT_TRUE(child->RegenerateView());
        settle();
        const CTabsetCtrl* tabs = frame()->GetTabs();
        std::string labels;
        for (int i = 0; i < tabs->GetTabCount(); ++i) labels += (i ? " | " : "") + tabs->GetTabLabel(i);
        EXPECT_EQ(labels, "Model | Layout1");
        EXPECT_EQ(child->GetDrawingObject()->GetActiveLayoutName(), "Model");
        if (path.filename() == "layouts_other_program_2000.dxf") {
            keepScreenshot(frame()->grab().toImage(), screenshotName(path.string()) + "_window");
            // Layout1 shows its paper with model space in its viewport.
            child->SetActiveLayout(1);
            ASSERT_TRUE(child->RegenerateView());
            EXPECT_EQ(child->GetDrawingObject()->GetActiveLayoutName(), "Layout1");
            keepScreenshot(shown(child), screenshotName(path.string()) + "_layout1");
        }
        child->close();
        settle();
    }
}

// Entities of a class without graphics are told in the status line: the class and the count,
// once (a regeneration does not repeat it), and only while that drawing is the active one.
TEST_F(SheetWindows, TheStatusLineTellsOfEntitiesThatCannotBeDrawn) {
    const std::string told = "2 entities of class TMGISLABEL could not be drawn (the drawing stores no graphics for "
                             "them); 6 entities of class TMGISPOINT could not be drawn (the drawing stores no "
                             "graphics for them)";
    frame()->resize(1000, 700);
    CChildFrame* custom = open(picture("custom_class_2000.dxf"));
    ASSERT_NE(custom, nullptr);
    ASSERT_TRUE(custom->RegenerateView());
    QLabel* notice = frame()->GetStatusNotice();
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text().toStdString(), told);
    settle();
    const CTabsetCtrl* tabs = frame()->GetTabs();
    EXPECT_GE(tabs->width(), tabs->sizeHint().width()) << "the notice leaves the layout tabs room to show";
    ASSERT_TRUE(custom->RegenerateView());
    EXPECT_EQ(notice->text().toStdString(), told) << "told once";
    keepScreenshot(frame()->grab().toImage(), screenshotName("custom_class_2000.dxf") + "_window");

    CChildFrame* plain = open(picture("view_direction_1_2000.dxf"));
    ASSERT_NE(plain, nullptr);
    frame()->ActivateChild(plain);
    settle();
    EXPECT_FALSE(notice->isVisible()) << "a drawing whose entities all draw";
    frame()->ActivateChild(custom);
    settle();
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text().toStdString(), told);
}

} // namespace
} // namespace tracemill::test
