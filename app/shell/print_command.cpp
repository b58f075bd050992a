/*
 * Runs the print command for a child frame. runPrintDialog opens the print configuration dialog
 * for the frame's drawing and then prints to a printer or a raster file through printTo, with
 * progress shown. The dialog can hand over to a window pick on the canvas: beginPick installs a
 * one-shot onPickWindowDone handler, and onPickDone turns the picked rectangle into a drawing area
 * and reopens the dialog. The rectangle from before each pick is kept as a frame property so that
 * a cancelled pick can put it back.
 */
#include "app/shell/print_command.h"

#include <QPrinter>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "app/batch/drawing_export.h"
#include "app/render/drawing_object.h"
#include "app/render/export_progress.h"
#include "app/render/print_to_raster_file.h"
#include "app/services/file_paths.h"
#include "app/services/language_texts.h"
#include "app/services/message_box.h"
#include "app/shell/busy_guard.h"
#include "app/shell/child_frame.h"
#include "app/shell/dialogs/pdf_export_tool_dialog.h"
#include "app/shell/dialogs/print_config_dialog.h"
#include "app/shell/drawing_canvas.h"
#include "app/shell/main_frame.h"
#include "app/shell/print_driver.h"

namespace tracemill {
namespace {

// The window the frame's last pick gave (the canvas's rectangle when the pick began).
constexpr const char* kPickedWindowProperty = "printPickedWindow";

// The area of the drawing between two points of the canvas (client coordinates, y down).
PrintArea areaBetween(const CDrawingObject& drawing, int clientHeight, QPoint p1, QPoint p2) {
    PrintArea area;
    // Canvas y runs downwards and is passed counted from the bottom: with a height of 600, a point
    // at y 100 is passed as 500.
    drawing.DeviceToWorld(p1.x(), clientHeight - p1.y(), &area.corner1);
    drawing.DeviceToWorld(p2.x(), clientHeight - p2.y(), &area.corner2);
    return area;
}

void printTo(CChildFrame& frame, const CPrintConfigDialog& dialog) {
    CDrawingObject* drawing = frame.GetDrawingObject();
    const PrintSettings& settings = dialog.Settings();
    // While the page is drawn only the progress window's Stop takes input; the window waits
    // with closing until the print has ended.
    std::optional<CBusyGuard> busy(std::in_place);
    SetExportProgress(true);
    if (settings.toFile) {
        const RasterPrintResult result = PrintToRasterFile(drawing, settings, dialog.Config().printer);
        // Progress ends and the guard is released before the result is reported.
        SetExportProgress(false);
        busy.reset();
        const std::string path = RasterPrintFileOf(settings.rasterFileName).path;
        switch (result) {
        case RasterPrintResult::Written:
            ShowMessageBox(LookupText("ChildPrintToFileMsg", "Print to the raster file successfully:") + "\n" + path);
            break;
        case RasterPrintResult::Stopped: ShowMessageBox(LookupText("TransformUserBreak", "User break!")); break;
        case RasterPrintResult::Failed: ShowMessageBox(OutputWriteFailure(path)); break;
        }
        return;
    }
    QPrinter& printer = ApplicationPrinter();
    std::string fileFailure;
    const PrinterResult result = PrintToPrinter(drawing, settings, printer, dialog.Config().form.copies, &fileFailure);
    SetExportProgress(false);
    busy.reset();
    // Without a printer of the system the page went into a file the program named: where is
    // said (a file the user chose in the print setup is where the user put it).
    if (result == PrinterResult::Printed && PrintsToProposedPdfFile(printer))
        ShowMessageBox(LookupText("PrintToPdfFileMsg", "The drawing was printed to the file:") + "\n" +
                       PdfPrintFileFor(printer, drawing->GetSourcePath()));
    if (result == PrinterResult::Stopped) ShowMessageBox(LookupText("TransformUserBreak", "User break!"));
    // A non-empty fileFailure after a failure is shown instead of the general refusal message.
    if (result == PrinterResult::Failed && !fileFailure.empty())
        ShowMessageBox(LookupText("PrintFileFailed", "The drawing cannot be printed:") + " " + fileFailure);
    else if (result == PrinterResult::Failed)
        ShowMessageBox(LookupText("PrintFailed", "The drawing cannot be printed: the printer refused the page."));
}

// Declared ahead because onPickDone and beginPick, defined before it, call it.
void runPrintDialog(CChildFrame& frame, const PrintArea* pickedWindow);

void onPickDone(CChildFrame& frame, bool picked) {
    CDrawingCanvas* canvas = frame.GetCanvas();
    CDrawingObject* drawing = frame.GetDrawingObject();
    // A cancelled pick, or a frame without a drawing, puts back the rectangle saved when the pick
    // began and reopens the dialog without a picked window.
    if (!picked || !drawing) {
        canvas->SetPickedWindow(frame.property(kPickedWindowProperty).toRect());
        runPrintDialog(frame, nullptr);
        return;
    }
    const QRect window = canvas->GetPickedWindow().normalized();
    // The normalised rectangle is saved, so it becomes the one a later cancelled pick restores.
    frame.setProperty(kPickedWindowProperty, window);
    const int h = canvas->height();
    PrintArea area = areaBetween(*drawing, h, window.topLeft(), window.bottomRight());
    drawing->PixelsToUnits(window.left(), window.top(), window.right(), window.bottom(), &area.width, &area.height);
    // Only magnitudes are kept, so the area's width and height are never negative.
    area.width = std::abs(area.width);
    area.height = std::abs(area.height);
    runPrintDialog(frame, &area);
}

void beginPick(CChildFrame& frame) {
    CDrawingCanvas* canvas = frame.GetCanvas();
    const QRect window = canvas->GetPickedWindow();
    frame.setProperty(kPickedWindowProperty, window);
    // A rectangle without area is marked as not defined before the pick starts.
    if (window.left() == window.right() || window.top() == window.bottom()) canvas->SetWindowDefined(false);
    // The print hears of this pick's end; the frame's own handler hears of the next one.
    frame.onPickWindowDone = [&frame, kept = frame.onPickWindowDone](bool picked) {
        CChildFrame& target = frame;
        std::function<void(bool)> restored = kept;
        target.onPickWindowDone = std::move(restored);  // ends this handler: no capture is used after
        onPickDone(target, picked);
    };
    // The pick takes place in the canvas's window mode, after the dialog has closed.
    canvas->SetWindowMode(true);
    canvas->update();
}

void runPrintDialog(CChildFrame& frame, const PrintArea* pickedWindow) {
    CDrawingObject* drawing = frame.GetDrawingObject();
    CDrawingCanvas* canvas = frame.GetCanvas();
    // Nothing happens without an open drawing; this also covers a pick that ends after the drawing
    // closed.
    if (!drawing || !drawing->IsOpen()) return;
    CPrintConfig config;
    drawing->DeviceToWorld(0, 0, &config.displayArea.corner1);
    // The display area spans the whole canvas, from device (0, 0) to (width, height).
    drawing->DeviceToWorld(canvas->width(), canvas->height(), &config.displayArea.corner2);
    config.displayArea.width = drawing->GetView().width;
    config.displayArea.height = drawing->GetView().height;
    config.windowArea = config.displayArea;
    const int32_t layout = drawing->GetCurrentLayoutIndex();
    double plot[8];
    // A layout area comes only from a layout index above 0 whose plot settings call returns 1; the
    // eight values fill two corners of three coordinates each, then the width and the height.
    if (layout > 0 && drawing->GetLayoutPlotSettings(layout, plot) == 1) {
        config.layoutArea = {{plot[0], plot[1], plot[2]}, {plot[3], plot[4], plot[5]}, plot[6], plot[7]};
        config.hasLayout = true;
    }
    config.form.rasterFileName = ChangePathExt(drawing->GetSourcePath(), ".bmp");
    if (pickedWindow) {
        config.windowArea = *pickedWindow;
        // A picked window replaces the default window area, which is the whole display.
        config.restoreWindow = false;
    }
    CPrintConfigDialog dialog(drawing, config, &frame);
    // While it is open, the dialog can show or hide the window on the canvas.
    dialog.onShowPrintWindow = [canvas](bool show) { canvas->SetWindowMode(show); };
    const int result = dialog.exec();
    if (result == CPrintConfigDialog::kResultWindowPick) {
        // The dialog has ended here; it opens again from onPickDone once the pick finishes.
        beginPick(frame);
        return;
    }
    // Every other way out of the dialog leaves window mode before anything is printed.
    canvas->SetWindowMode(false);
    canvas->update();
    if (result == QDialog::Accepted) printTo(frame, dialog);
}

} // namespace

void RunPrintCommand(CChildFrame& frame) {
    // Window mode left on from an earlier pick is turned off before the dialog opens.
    frame.GetCanvas()->SetWindowMode(false);
    runPrintDialog(frame, nullptr);
}

void CMainFrame::RunPrint(Command) {
    if (CChildFrame* child = GetActiveChild()) RunPrintCommand(*child);
}

CommandState CMainFrame::PrintState(Command) const {
    const CChildFrame* child = GetActiveChild();
    // Disabled while the canvas is in window mode, as it is during a pick.
    return {child && child->GetDrawingObject() && child->GetDrawingObject()->IsOpen() &&
            !child->GetCanvas()->IsWindowMode()};
}

void CMainFrame::RunPdfTool(Command) {
    // Runs modally from the main frame and does not need an active drawing.
    CPdfExportToolDialog dialog(this);
    dialog.exec();
}

} // namespace tracemill
