// The Print command of a drawing window and the PDF tool command of the main window. Print
// opens the print configuration on the drawing as the canvas shows it and prints to the
// printer or to a raster file; the configuration's window pick lets the user pick a window on
// the canvas and opens the configuration again with it.
#pragma once

namespace tracemill {

class CChildFrame;
class CMainFrame;

inline constexpr int kCommandPrint = 32843;
inline constexpr int kCommandPdfTool = 32873;

// Adds the two commands to the main frame: Print for the active drawing (when it is open and
// its canvas is not picking a window), the PDF tool always.
void AddPrintCommands(CMainFrame& frame);

// Print on the frame's drawing.
void RunPrintCommand(CChildFrame& frame);

} // namespace tracemill
