// The Print command of a drawing window; it and the PDF tool command of the main window are
// run by the main window (CMainFrame::RunPrint, RunPdfTool, PrintState in print_command.cpp).
// Print opens the print configuration on the drawing as the canvas shows it and prints to the
// printer or to a raster file; the configuration's window pick lets the user pick a window on
// the canvas and opens the configuration again with it. Print is enabled for the active drawing
// when it is open and its canvas is not picking a window; the PDF tool always.
#pragma once

namespace tracemill {

class CChildFrame;

// Print on the frame's drawing.
void RunPrintCommand(CChildFrame& frame);

} // namespace tracemill
