// Printing to a raster file: the printed page drawn by the print driver into a bitmap of the
// whole sheet in printer pixels (1 bit for black and white, else 8 bits with the grey or
// colour table), white outside what the printer could mark, and written as a BMP, JPEG, GIF
// or PCX file. Each writer replaces the file only once it is complete.
#pragma once

#include <cstdint>
#include <string>

#include "app/render/print_settings.h"

namespace tracemill {

class CDrawingObject;

// The file a raster print writes for the name the user gave: ".bmp", ".jpg" (or ".jpeg"),
// ".gif" and ".pcx" (in any letter case) keep the name and give their format; any other name
// takes the extension ".gif" and is written as a GIF image.
struct RasterPrintFile {
    std::string path;
    int32_t formatId = 0;  // the raster format ids of raster_export.h
};
RasterPrintFile RasterPrintFileOf(const std::string& name);

enum class RasterPrintResult { Written, Stopped, Failed };

// Prints the settings' area onto the sheet of `printer` (the settings' page size, in printer
// pixels) and writes it to RasterPrintFileOf(settings.rasterFileName).path. The main frame's
// progress dialog shows the pass with Stop while export progress is on (export_progress.h).
// Stopped and Failed write nothing and leave an existing file as it was; Failed also covers a
// drawing that is not open and a sheet that cannot be made.
RasterPrintResult PrintToRasterFile(CDrawingObject* drawing, const PrintSettings& settings,
                                    const PrinterMetrics& printer);

} // namespace tracemill
