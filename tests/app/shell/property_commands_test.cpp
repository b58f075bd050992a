// The drawing window's commands of the drawing-property dialogs: each runs its dialog modal
// over the window, changes the drawing after Ok only, and draws it again when it shows
// differently.
#include <cmath>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QListWidget>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <string>

#include "app/render/drawing_object.h"
#include "app/render/shx_search_dirs.h"
#include "app/shell/dialogs/layer_linetype_dialog.h"
#include "app/shell/dialogs/point_style_dialog.h"
#include "app/shell/dialogs/rotate_view_dialog.h"
#include "app/shell/dialogs/shx_dirs_dialog.h"
#include "app/shell/dialogs/units_dialog.h"
#include "app/shell/dialogs/viewpoint_dialog.h"
#include "app/shell/property_dialog_rules.h"
#include "app/shell/view_command_rules.h"
#include "window_test_support.h"

namespace tracemill {
namespace {

// Fixture for the property-command tests: openFixture opens the two-layout DXF into a child frame
// and keeps that frame's drawing in drawing_, so each test can preset a property, run its command
// and read the property back.
class PropertyCommands : public test::WindowTest {
protected:
    // Returns null when the open fails and then leaves drawing_ untouched (null on a first call),
    // so every test asserts the frame before it uses drawing_.
    CChildFrame* openFixture() {
        CChildFrame* child = open(test::testDataDir() / "render" / "two_layouts_2000.dxf");
        if (child) drawing_ = child->GetDrawingObject();
        return child;
    }
    // Borrowed from the open child frame; valid only while that frame stays open.
    CDrawingObject* drawing_ = nullptr;
};

// Cancel must leave the units as preset, Ok must write them, and neither may redraw, since the
// regeneration count is compared with its value before both runs.
TEST_F(PropertyCommands, UnitsAreWrittenBackAfterOkWithoutDrawingAgain) {
    CChildFrame* child = openFixture();
    ASSERT_NE(child, nullptr);
    // Format 2 with precision 4 as the start: the cancelled choice must leave the format at 2, the
    // accepted one shows as 4 with the precision kept at 4.
    drawing_->SetLinearUnits(2, 4);
    // Taken before either dialog runs, so the final check covers Cancel and Ok together.
    const int regenerations = child->GetRegenerationCount();
    runCommandWithDialog<UnitsDialog>(Command::Units, [](UnitsDialog& dialog) {
        dialog.FormatRadio(kUnitsArchitectural)->click();
        dialog.reject();
    });
    // Read back after the cancelled run only; the same variables are read again after Ok.
    int16_t format = 0, precision = 0;
    drawing_->GetLinearUnits(&format, &precision);
    EXPECT_EQ(format, 2);

    bool overFrame = false;
    runCommandWithDialog<UnitsDialog>(Command::Units, [&](UnitsDialog& dialog) {
        overFrame = dialog.isModal() && dialog.parentWidget() == child;
        dialog.FormatRadio(kUnitsArchitectural)->click();
        dialog.accept();
    });
    EXPECT_TRUE(overFrame);
    drawing_->GetLinearUnits(&format, &precision);
    EXPECT_EQ(format, 4);
    EXPECT_EQ(precision, 4);
    EXPECT_EQ(child->GetRegenerationCount(), regenerations);
}

// The view's up vector and history count are compared with their values before the command, so one
// accepted turn must add exactly one history entry and a redraw.
TEST_F(PropertyCommands, RotateViewTurnsTheViewOnceTheAngleReads) {
    CChildFrame* child = openFixture();
    ASSERT_NE(child, nullptr);
    const ViewBlock before = drawing_->GetView();
    const size_t history = drawing_->GetViewHistoryCount();
    const int regenerations = child->GetRegenerationCount();
    runCommandWithDialog<RotateViewDialog>(Command::RotateView, [](RotateViewDialog& dialog) {
        // A non-numeric angle makes the first accept fail, which keeps the dialog open for the
        // second try with 30 in the same run.
        dialog.AngleField()->setEditText("thirty");
        dialog.accept();  // refused: the dialog stays
        dialog.AngleField()->setEditText("30");
        dialog.accept();
    });
    // Exactly one message: the refused accept reports once, and the accepted one adds nothing.
    EXPECT_EQ(services.messages, std::vector<std::string>{"Parameter error!"});
    EXPECT_EQ(drawing_->GetViewHistoryCount(), history + 1);
    EXPECT_NE(drawing_->GetView().up, before.up);
    EXPECT_GT(child->GetRegenerationCount(), regenerations);

    // Zoom Previous takes the turn back.
    frame()->RunCommand(Command::ZoomPrevious);
    EXPECT_EQ(drawing_->GetView().up, before.up);

    // Cancel leaves the view.
    runCommandWithDialog<RotateViewDialog>(Command::RotateView, [](RotateViewDialog& dialog) {
        dialog.AngleField()->setEditText("45");
        dialog.reject();
    });
    EXPECT_EQ(drawing_->GetView().up, before.up);
}

TEST_F(PropertyCommands, TheSheetOpensOnTheTabOfItsCommandAndOkDrawsAgain) {
    CChildFrame* child = openFixture();
    ASSERT_NE(child, nullptr);
    // Both commands open the same sheet; the pair gives the tab each must show. Each pass records
    // the regeneration count first, so Cancel must leave it and Ok must raise it.
    for (const auto& [id, tab] : {std::pair{Command::Layer, CLayerLinetypeDlg::kLayerPage},
                                  {Command::Linetype, CLayerLinetypeDlg::kLinetypePage}}) {
        SCOPED_TRACE(id);
        int shownTab = -1;
        const int regenerations = child->GetRegenerationCount();
        runCommandWithDialog<CLayerLinetypeDlg>(id, [&](CLayerLinetypeDlg& sheet) {
            shownTab = sheet.Tabs()->currentIndex();
            sheet.reject();
        });
        EXPECT_EQ(shownTab, tab);
        EXPECT_EQ(child->GetRegenerationCount(), regenerations);
        runCommandWithDialog<CLayerLinetypeDlg>(id, [](CLayerLinetypeDlg& sheet) { sheet.accept(); });
        EXPECT_GT(child->GetRegenerationCount(), regenerations);
    }
}

TEST_F(PropertyCommands, PointStyleAndViewpointChangeTheDrawingOnlyAfterOk) {
    CChildFrame* child = openFixture();
    ASSERT_NE(child, nullptr);
    // Mode 0 and size 0 as the start; the cancelled cell choice must leave mode 0, while the
    // accepted cell 8 gives mode 35 and a size whose sign bit is set.
    drawing_->SetPointStyle(0, 0.0);
    runCommandWithDialog<PointStyleDialog>(Command::PointStyle, [](PointStyleDialog& dialog) {
        dialog.SelectCell(8);
        dialog.reject();
    });
    int16_t mode = -1;
    double size = 1.0;
    drawing_->GetPointStyle(&mode, &size);
    EXPECT_EQ(mode, 0);
    runCommandWithDialog<PointStyleDialog>(Command::PointStyle, [](PointStyleDialog& dialog) {
        dialog.SelectCell(8);
        dialog.accept();
    });
    drawing_->GetPointStyle(&mode, &size);
    EXPECT_EQ(mode, 35);
    EXPECT_TRUE(std::signbit(size));

    // A preset view first; accepting Plan View must then add exactly one history entry, turn the
    // view direction's z to 1 and redraw.
    drawing_->SetPresetView(6);
    const size_t history = drawing_->GetViewHistoryCount();
    const int regenerations = child->GetRegenerationCount();
    runCommandWithDialog<ViewpointPresetsDialog>(Command::Viewpoint, [](ViewpointPresetsDialog& dialog) {
        dialog.PlanViewButton()->click();
        dialog.PlanViewButton()->setFocus();  // as a click on Ok takes the focus from the edits
        dialog.accept();
    });
    EXPECT_EQ(drawing_->GetViewHistoryCount(), history + 1);
    EXPECT_NEAR(drawing_->GetView().direction.z, 1.0, 1e-9);
    EXPECT_GT(child->GetRegenerationCount(), regenerations);
}

// The list is set to one entry before both passes and restored after each one, so the run without
// a drawing and the run with one start alike and must each end with the edited entry.
TEST_F(PropertyCommands, SearchDirectoriesRunWithOrWithoutADrawing) {
    ASSERT_TRUE(SetShxDirList({"/a"}));
    for (const bool withDrawing : {false, true}) {
        SCOPED_TRACE(withDrawing);
        if (withDrawing) {
            ASSERT_NE(openFixture(), nullptr);
        }
        // Refreshed after the open, so the command is run with states matching whether a drawing
        // is now open.
        frame()->UpdateCommandStates();
        bool overFrame = false;
        runCommandWithDialog<ShxDirsDialog>(Command::SearchDirectories, [&](ShxDirsDialog& dialog) {
            overFrame = dialog.isModal() && dialog.parentWidget() == frame();
            dialog.List()->item(0)->setText("/b");
            dialog.accept();
        });
        EXPECT_TRUE(overFrame);
        EXPECT_EQ(*GetShxDirList(), std::vector<std::string>{"/b"});
        SetShxDirList({"/a"});
    }
}

} // namespace
} // namespace tracemill
