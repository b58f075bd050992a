// The commands of the drawing-property dialogs: the drawing window's each run their dialog on
// the drawing object and, after Ok, show the drawing as it changed; the main window's runs the
// search directories.

#include "app/render/drawing_object.h"
#include "app/shell/child_frame.h"
#include "app/shell/dialogs/layer_linetype_dialog.h"
#include "app/shell/dialogs/point_style_dialog.h"
#include "app/shell/dialogs/rotate_view_dialog.h"
#include "app/shell/dialogs/shx_dirs_dialog.h"
#include "app/shell/dialogs/units_dialog.h"
#include "app/shell/dialogs/viewpoint_dialog.h"
#include "app/shell/main_frame.h"
#include "app/shell/view_command_rules.h"
#include "base/math_constants.h"

namespace tracemill {

bool CChildFrame::OnPropertyCommand(Command command) {
    CDrawingObject& drawing = *drawing_;
    switch (command) {
    case Command::Layer:
    case Command::Linetype: {
        CLayerLinetypeDlg sheet(drawing, command == Command::Layer ? CLayerLinetypeDlg::kLayerPage
                                                             : CLayerLinetypeDlg::kLinetypePage, this);
        if (sheet.exec() != QDialog::Accepted) return true;
        drawing.ResetViewCache();
        break;
    }
    case Command::PointStyle: {
        int16_t mode16 = 0;
        double size = 0.0;
        if (!drawing.GetPointStyle(&mode16, &size)) return true;
        int mode = mode16;
        if (!EditPointStyle(&mode, &size, this)) return true;
        drawing.SetPointStyle(int16_t(mode), size);
        drawing.ResetViewCache();
        break;
    }
    case Command::Viewpoint: {
        ViewpointPresetsDialog dialog(drawing, this);
        if (dialog.exec() != QDialog::Accepted) return true;
        drawing.ResetViewCache();
        break;
    }
    case Command::Units: {
        int16_t format = 0, precision = 0;
        if (!drawing.GetLinearUnits(&format, &precision)) return true;
        UnitsDialog dialog(format, precision, this);
        // The units change only the coordinates in the status bar: nothing to draw again.
        if (dialog.exec() == QDialog::Accepted) drawing.SetLinearUnits(dialog.GetUnitFormat(), dialog.GetPrecision());
        return true;
    }
    case Command::RotateView: {
        RotateViewDialog dialog(this);
        if (dialog.exec() != QDialog::Accepted) return true;
        drawing.RotateView(dialog.GetAngle() / 180.0 * kPi);
        break;
    }
    default: return false;
    }
    RegenerateView();
    mainFrame_.UpdateCommandStates();
    return true;
}

void CMainFrame::RunSearchDirectories(Command) {
    ShxDirsDialog dialog(this);
    dialog.exec();
}

} // namespace tracemill
