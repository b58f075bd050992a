// The property dialogs on the real X screen: a user changes a sample drawing through them,
// and the screen then shows what raster export writes of it; screenshots of each dialog; a
// linetype file's path typed into the load dialog is read on Enter.
#include <QGuiApplication>
#include <QLineEdit>
#include <QTreeWidget>
#include <QTest>
#include <fstream>

#include "app/shell/dialogs/linetype_load_dialog.h"
#include "app/shell/dialogs/shx_dirs_dialog.h"
#include "app/shell/dialogs/viewpoint_dialog.h"
#include "app/shell/drawing_canvas.h"
#include "property_scenario.h"
#include "temp_folder.h"
#include "test_paths.h"
#include "window_test_support.h"

namespace tracemill::test {
namespace {

using PropertyDialogsOnScreen = WindowTest;

TEST_F(PropertyDialogsOnScreen, AUserChangesADrawingAndTheScreenShowsWhatRasterExportWrites) {
    // The platform is checked first, so a run off the X screen fails with how to run it instead of
    // grabbing another kind of screen.
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    TM_REQUIRE_SAMPLES(samples);
    frame()->move(0, 0);
    frame()->resize(1000, 760);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
    CChildFrame* child = openForExportComparison(samples / "dwg" / "example_2000.dwg", 720, 480);
    ASSERT_NE(child, nullptr);
    // These are the same three wheel steps in at the canvas centre as the window-only end-to-end
    // test takes, where the texts of the whole view are under three pixels high.
    for (int i = 0; i < 3; ++i) child->OnMouseWheel(false, 120, QPoint(360, 240));
    const PropertyChanges changes = changeThroughTheDialogs(frame());
    settle();
    // screenOf grabs what the X screen shows, where the window-only test grabs the widget.
    const QImage shown = screenOf(child->GetCanvas());
    keepScreenshot(shown, "xvfb_canvas_properties_example_2000");
    expectShowsTheExport(shown, child->GetDrawingObject(), "xvfb_export_properties_example_2000");
    TempFolder folder;
    expectSavedWithTheChanges(child->GetDrawingObject(), folder / "changed.dxf", changes);
}

// Each dialog is shown, grabbed from the screen and kept as a screenshot. It must show at least
// three colours, so a blank window fails, and it is then rejected.
TEST_F(PropertyDialogsOnScreen, EachDialogShowsItsControls) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    CChildFrame* child = open(testDataDir() / "render" / "two_layouts_2000.dxf");
    ASSERT_NE(child, nullptr);
    CDrawingObject& drawing = *child->GetDrawingObject();
    auto shoot = [](QDialog& dialog, const std::string& name) {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const QImage shown = screenOf(&dialog);
        keepScreenshot(shown, "xvfb_dialog_" + name);
        EXPECT_GE(countColours(shown, 3), 3) << name;
        dialog.reject();
    };
    CLayerLinetypeDlg layers(drawing, CLayerLinetypeDlg::kLayerPage, frame());
    shoot(layers, "layers");
    CLayerLinetypeDlg linetypes(drawing, CLayerLinetypeDlg::kLinetypePage, frame());
    shoot(linetypes, "linetypes");
    LinetypeLoadDialog load(drawing, frame());
    shoot(load, "linetype_load");
    // Mode 35 with size -5.0, which is a relative size of 5.
    PointStyleDialog points(35, -5.0, frame());
    shoot(points, "point_style");
    // Format 4, Architectural, with precision 4.
    UnitsDialog units(4, 4, frame());
    shoot(units, "units");
    RotateViewDialog rotate(frame());
    shoot(rotate, "rotate_view");
    ViewpointPresetsDialog viewpoint(drawing, frame());
    shoot(viewpoint, "viewpoint");
    ShxDirsDialog directories(frame());
    shoot(directories, "search_directories");
}

TEST_F(PropertyDialogsOnScreen, APathTypedIntoTheLinetypeFileFieldIsReadOnEnter) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    CChildFrame* child = open(testDataDir() / "render" / "two_layouts_2000.dxf");
    ASSERT_NE(child, nullptr);
    TempFolder folder;
    const std::string lin = folder / "mine.lin";
    // Writes two linetypes, MINE and OTHER, each as a line starting with * followed by its pattern
    // line starting with A.
    std::ofstream(lin) << "*MINE,Mine __ . __\nA,1.0,-0.5,0.0,-0.5\n*OTHER,Other ____\nA,2.0,-1.0\n";
    LinetypeLoadDialog dialog(*child->GetDrawingObject(), frame());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The dialog is made active and waited for, since key clicks go to the focus widget of the
    // active window.
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QLineEdit* field = dialog.FileEdit();
    const auto typeAndEnter = [&](const std::string& path) {
        field->setFocus();
        // selectAll makes the typed path replace the field's text rather than add to it.
        field->selectAll();
        QTest::keyClicks(field, QString::fromStdString(path));
        QTest::keyClick(field, Qt::Key_Return);
    };
    typeAndEnter(lin);
    // Enter reads the file into the list but does not accept the dialog.
    ASSERT_TRUE(dialog.isVisible()) << "Enter in the field is no Ok";
    ASSERT_EQ(dialog.List()->topLevelItemCount(), 2);
    EXPECT_EQ(dialog.List()->topLevelItem(0)->text(0).toStdString(), "MINE");
    keepScreenshot(screenOf(&dialog, true), "xvfb_linetype_load_typed_path");
    // A path of no file says so and keeps the list.
    typeAndEnter(folder / "missing.lin");
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0], "The linetype file " + folder / "missing.lin" + " cannot be read.");
    EXPECT_EQ(dialog.List()->topLevelItemCount(), 2);
    EXPECT_TRUE(dialog.isVisible());
    dialog.reject();
}

} // namespace
} // namespace tracemill::test
