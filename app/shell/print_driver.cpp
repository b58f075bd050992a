/*
 * Holds the process-wide printer and prints a drawing onto it. ApplicationPrinter makes one
 * high-resolution printer on first use, switching it to PDF output into a proposed file when the
 * system lists no printers; a test may install its own in its place. MeasurePrinter turns the
 * printer's page layout into the device-pixel metrics the configuration and preview work from.
 * PrintToPrinter sends a file output through PrintFileOutput, draws each page with the drawing's
 * print routine under the progress dialog, restores the copy count, and commits the file only
 * after the painter has ended.
 */
#include "app/shell/print_driver.h"

#include <QDir>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "app/render/drawing_object.h"
#include "app/render/export_progress.h"
#include "app/render/gdi_output_state.h"
#include "app/services/file_paths.h"
#include "app/services/language_texts.h"
#include "app/shell/print_file_output.h"
#include "platform/gdi/painter_device_context.h"

namespace tracemill {
namespace {

// An installed printer takes precedence over the built-in one; it is only pointed to here, not
// owned.
QPrinter* installedPrinter = nullptr;
// The file the application's printer writes when it is the PDF device for want of another.
QString proposedPdfFile;

} // namespace

QPrinter& ApplicationPrinter() {
    if (installedPrinter) return *installedPrinter;
    static QPrinter printer(QPrinter::HighResolution);
    // The lambda runs once, at the first call, so the check for system printers is made only then;
    // printers added later do not change the output format.
    static const bool chosen = [] {
        // With no printer of the system, the device that is always there: Print to File (PDF).
        if (QPrinterInfo::availablePrinterNames().isEmpty()) {
            const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            proposedPdfFile = (documents.isEmpty() ? QDir::homePath() : documents) + "/" + kDefaultPdfPrintName;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(proposedPdfFile);
        }
        return true;
    }();
    (void)chosen;
    return printer;
}

std::string PdfPrintFileFor(const QPrinter& printer, const std::string& drawingPath) {
    const std::string name = printer.outputFileName().toStdString();
    const std::string stem = std::filesystem::path(drawingPath).stem().string();
    // The name is returned unchanged unless it is exactly the proposed file and the drawing path
    // has a stem: with the proposed ".../Documents/print.pdf" and the drawing "/work/site.drw" the
    // result is ".../Documents/site.pdf".
    if (proposedPdfFile.isEmpty() || printer.outputFileName() != proposedPdfFile || stem.empty()) return name;
    // The file the program proposed and the user kept: named after the drawing instead.
    return (std::filesystem::path(name).parent_path() / (stem + ".pdf")).string();
}

bool PrintsToProposedPdfFile(const QPrinter& printer) {
    return !proposedPdfFile.isEmpty() && printer.outputFormat() == QPrinter::PdfFormat &&
           printer.outputFileName() == proposedPdfFile;
}

void SetApplicationPrinter(QPrinter* printer) { installedPrinter = printer; }

PrinterMetrics MeasurePrinter(const QPrinter& printer) {
    PrinterMetrics metrics;
    // A printer of the system must exist by its name; a PDF-format printer writes a file.
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    // On failure the metrics stay as constructed, which callers test with IsValid.
    if (!printer.isValid() || (!toFile && QPrinterInfo::printerInfo(printer.printerName()).isNull())) return metrics;
    const int dpi = printer.resolution();
    const QPageLayout layout = printer.pageLayout();
    // The full rect is the whole sheet and the paint rect the part inside the margins, so the
    // physical offsets are the printable corner's place on the sheet.
    const QRect sheet = layout.fullRectPixels(dpi);
    const QRect printable = layout.paintRectPixels(dpi);
    metrics.dpi = dpi;
    metrics.dpiY = dpi;
    metrics.physicalWidth = sheet.width();
    metrics.physicalHeight = sheet.height();
    metrics.printableWidth = printable.width();
    metrics.printableHeight = printable.height();
    metrics.physicalOffsetX = printable.left();
    metrics.physicalOffsetY = printable.top();
    return metrics;
}

bool RunPrinterSetup(QWidget* parent) {
    QPrintDialog dialog(&ApplicationPrinter(), parent);
    return dialog.exec() == QDialog::Accepted;
}

PrinterResult PrintToPrinter(CDrawingObject* drawing, const PrintSettings& settings, QPrinter& printer, int copies,
                             std::string* failure) {
    const PrinterMetrics metrics = MeasurePrinter(printer);
    // These early failures leave the printer unchanged.
    if (!drawing || !drawing->IsOpen() || !metrics.IsValid() || copies < 1) return PrinterResult::Failed;
    printer.setDocName(QString::fromStdString("Kirv Tracemill - " + GetPathFileName(drawing->GetSourcePath())));
    // A printer that makes the copies itself gets one page; otherwise a page per copy.
    const int pages = printer.supportsMultipleCopies() ? 1 : copies;
    // The kept count is restored on every return after this point.
    const int keptCopies = printer.copyCount();
    printer.setCopyCount(printer.supportsMultipleCopies() ? copies : 1);
    QString target = printer.outputFileName();
    // Only a PDF printer with a file name goes through a file; an empty target leaves
    // PrintFileOutput with nothing to do.
    if (printer.outputFormat() == QPrinter::PdfFormat && !target.isEmpty()) {
        const QString own = QString::fromStdString(PdfPrintFileFor(printer, drawing->GetSourcePath()));
        if (own != target) {
            // The documents folder the program proposed may not be there yet; a folder the user
            // named is never made (the print fails there instead).
            target = own;
            std::error_code ignored;
            std::filesystem::create_directories(std::filesystem::path(target.toStdString()).parent_path(), ignored);
        }
    }
    // Made before the painter begins, because it points the printer's output name at its pipe.
    PrintFileOutput file(printer, target.toStdString());
    const auto fileFailed = [&] {
        if (failure) *failure = target.toStdString() + " cannot be written: " + file.Problem();
        return PrinterResult::Failed;
    };
    if (!file.Ready()) {
        printer.setCopyCount(keptCopies);
        return fileFailed();
    }

    ExportProgress progress;
    progress.Message(LookupText("RegenDrawing", "Regenerating drawing..."));
    progress.Begin();
    bool stopped = false;
    bool drawn = false;
    {
        gdi::PainterDeviceContext dc(&printer);
        // A painter that cannot start leaves drawn false, and the print reports Failed.
        if (dc.isActive()) {
            drawn = true;
            for (int page = 0; page < pages && !stopped; ++page) {
                if (page > 0 && !printer.newPage()) {
                    drawn = false;
                    break;
                }
                // The view cache is reset before each page so that every copy is drawn afresh.
                drawing->ResetViewCache();
                progress.Stoppable([&] {
                    drawing->Print(&dc, settings.area.corner1, settings.area.corner2, 0.0, 0.0, settings.scale,
                                   settings.rotation, settings.offsetX, settings.offsetY, settings.colourMode,
                                   PrintPenPixelsPerMm(metrics));
                });
                // Stopped is checked after each page, so a stop ends the loop before the next
                // page.
                stopped = progress.Stopped();
            }
            if (stopped) printer.abort();
            progress.EnableStop(false);
            progress.Message(LookupText("TransferPrinter", "Transferring to printer..."));
            progress.ShowBar(false);
            // The painter is ended here, inside the block, so the printer has finished writing
            // before Commit waits for the last bytes.
            dc.end();
        }
        drawing->ForgetTarget(&dc);
    }
    drawing->ResetViewCache();
    progress.End();
    // The setup keeps the copies the user chose.
    printer.setCopyCount(keptCopies);
    // A stop outranks a failure; Commit runs only for a complete print, otherwise the file
    // output's destructor leaves no file.
    if (stopped) return PrinterResult::Stopped;
    if (!drawn || printer.printerState() == QPrinter::Error) return PrinterResult::Failed;
    if (!file.Commit()) return fileFailed();
    return PrinterResult::Printed;
}

} // namespace tracemill
