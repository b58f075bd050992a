// The application's printer and the printing driver. One printer serves the whole process, as
// the print setup leaves it (printer, paper, orientation, copies); every measurement of the
// print configuration, the preview and the print commands is taken from it. The driver draws
// the page through the drawing object's print routine onto that printer, a page per copy when
// the printer makes no copies itself, with the progress dialog's Stop.
#pragma once

#include <string>

#include "app/render/print_settings.h"

class QPrinter;
class QWidget;

namespace tracemill {

class CDrawingObject;

// The application's printer, made on first use; a test may put its own (a PDF-format printer)
// in its place and take it away again (null).
QPrinter& ApplicationPrinter();
void SetApplicationPrinter(QPrinter* printer);

// With no printer of the system the application's printer is "Print to File (PDF)", writing
// `kDefaultPdfPrintName` in the user's documents folder (the home folder without one); a print
// to that proposed name writes the drawing's name with ".pdf" there instead.
inline constexpr const char* kDefaultPdfPrintName = "print.pdf";
// The file a print of the drawing writes on a PDF printer.
std::string PdfPrintFileFor(const QPrinter& printer, const std::string& drawingPath);
// True while the printer writes the file the program proposed, not one the user chose.
bool PrintsToProposedPdfFile(const QPrinter& printer);

// The page of `printer` in its device pixels; not valid when it has no printer behind it (a
// printer of the system by its name, or a PDF file to write).
PrinterMetrics MeasurePrinter(const QPrinter& printer);
// The printer setup: the system's dialog over the application's printer; true on OK.
bool RunPrinterSetup(QWidget* parent);

enum class PrinterResult { Printed, Stopped, Failed };

// Prints the settings' area onto `printer` as "Kirv Tracemill - NAME" (the drawing's file
// name), `copies` times. A printer that writes a file writes it as every export is written
// (PrintFileOutput): the file is replaced only when the print is complete, a stopped or failed
// print leaves no file and an older one as it was, and a read-only file is refused. When the
// file is what failed, `failure` (when given) says "FILE cannot be written: REASON".
PrinterResult PrintToPrinter(CDrawingObject* drawing, const PrintSettings& settings, QPrinter& printer, int copies,
                             std::string* failure = nullptr);

} // namespace tracemill
