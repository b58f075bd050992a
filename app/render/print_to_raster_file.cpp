/*
 * Works out the file and its format from the user's name and creates a whole-sheet bitmap with the
 * colour mode's depth and palette. It then draws the print into the bitmap through a bitmap device
 * context, under a progress pass that can be stopped, and writes the bitmap in the chosen format.
 * The device context lives only in the inner block, so drawing, Finish and ForgetTarget all happen
 * before the bitmap is saved. The view cache is reset before and after drawing into this target.
 */
#include "app/render/print_to_raster_file.h"

#include <algorithm>
#include <cctype>

#include "app/image/dib.h"
#include "app/image/dib_device_context.h"
#include "app/image/gif_file.h"
#include "app/image/jpeg_file.h"
#include "app/image/pcx_file.h"
#include "app/render/drawing_object.h"
#include "app/render/export_progress.h"
#include "app/render/gdi_output_state.h"
#include "app/render/render_pass.h"
#include "app/render/raster_export.h"
#include "app/render/screen_colors.h"
#include "app/services/file_paths.h"
#include "app/services/language_texts.h"

namespace tracemill {
namespace {

constexpr int kJpegPrintQuality = 100;

// The palette matches the depth chosen below: the mono palette goes with the 1-bit black and white
// sheet, and the grey or colour table with 8 bits.
const Palette& sheetPaletteOfMode(int16_t colourMode) {
    if (colourMode == kColorModeBlackWhite) return GetMonoDibPalette();
    if (colourMode == kColorModeGray) return GetGrayDibPalette();
    return GetColorDibPalette();
}

bool writeSheet(CDib& sheet, const RasterPrintFile& file) {
    switch (file.formatId) {
    case kRasterBmp: return sheet.Save(file.path);
    case kRasterJpeg: return JpegFile().Save(file.path, &sheet, true, kJpegPrintQuality);
    case kRasterPcx: return CPcxFile().Save(file.path, &sheet);
    // This branch covers GIF and any other format id.
    default: return CGifFile().Save(file.path, &sheet);
    }
}

} // namespace

RasterPrintFile RasterPrintFileOf(const std::string& name) {
    std::string extension = GetPathExt(name);
    // The extension is lowercased so that "PLAN.JPG" matches the table's extension.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (extension == ".jpeg") return {name, kRasterJpeg};
    for (const ExportFormatRow& row : kExportFormats) {
        // Only rows marked raster count. A name that matches none, such as "plan.tif", is given
        // the GIF extension below.
        if (row.raster && extension == row.extension) return {name, row.device};
    }
    return {ChangePathExt(name, RasterFormatExtension(kRasterGif)), kRasterGif};
}

RasterPrintResult PrintToRasterFile(CDrawingObject* drawing, const PrintSettings& settings,
                                    const PrinterMetrics& printer) {
    if (!drawing || !drawing->IsOpen() || settings.pageWidth <= 0 || settings.pageHeight <= 0)
        return RasterPrintResult::Failed;
    const RasterPrintFile file = RasterPrintFileOf(settings.rasterFileName);
    if (file.path.empty()) return RasterPrintResult::Failed;

    CDib sheet;
    const int bits = settings.colourMode == kColorModeBlackWhite ? 1 : 8;
    if (!sheet.Create(settings.pageWidth, settings.pageHeight, bits)) return RasterPrintResult::Failed;
    sheet.SetPaletteEntries(sheetPaletteOfMode(settings.colourMode));

    ExportProgress progress;
    progress.Message(LookupText("RegenDrawing", "Regenerating drawing..."));
    progress.Begin();
    bool stopped = false;
    {
        DibDeviceContext dc(sheet);
        if (!dc.IsValid()) {
            // The progress dialog is closed before this early return, as on every other path.
            progress.End();
            return RasterPrintResult::Failed;
        }
        const int32_t width = settings.pageWidth, height = settings.pageHeight;
        // The sheet is filled white first, so anything the print leaves unmarked stays white.
        dc.fillRect({0, 0, width, height}, gdi::rgb(255, 255, 255));
        // Only what the printer could mark: the same border cut off on both sides.
        const int32_t left = printer.physicalOffsetX, top = printer.physicalOffsetY;
        // Example: a sheet 5100 wide with a left border of 100 keeps x from 100 to 5000.
        const std::array<gdi::Point, 4> printable{
            {{left, top}, {width - left, top}, {width - left, height - top}, {left, height - top}}};
        dc.intersectClipPolygon(printable);
        drawing->ResetViewCache();
        GdiOutputState& output = drawing->PassState().output;
        output.trueColourDrawn = false;
        progress.Stoppable([&] {
            // The border is added to the x offset and taken from the y offset, which runs upwards,
            // so the print is placed on the whole sheet rather than on the printable area alone.
            drawing->Print(&dc, settings.area.corner1, settings.area.corner2, 0.0, 0.0, settings.scale,
                           settings.rotation, settings.offsetX + printer.physicalOffsetX,
                           settings.offsetY - printer.physicalOffsetY, settings.colourMode,
                           PrintPenPixelsPerMm(printer));
        });
        stopped = progress.Stopped();
        // A sheet that drew true colours keeps them where its format can (raster_export.h).
        if (!stopped && output.trueColourDrawn && RasterKeepsTrueColours(settings.colourMode, file.formatId))
            sheet.Create(settings.pageWidth, settings.pageHeight, 24);
        if (!stopped) dc.Finish();
        // The drawing is told to drop this context before the context is destroyed at the end of
        // the block.
        drawing->ForgetTarget(&dc);
    }
    drawing->ResetViewCache();
    if (stopped) {
        progress.End();
        return RasterPrintResult::Stopped;
    }
    // Stop is turned off once drawing is done, so the write below cannot be broken off.
    progress.EnableStop(false);
    progress.Message(LookupText("TransferRaster", "Transferring to raster file..."));
    progress.ShowBar(false);
    const bool written = writeSheet(sheet, file);
    progress.End();
    return written ? RasterPrintResult::Written : RasterPrintResult::Failed;
}

} // namespace tracemill
