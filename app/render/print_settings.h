// What a print is made of: the part of the drawing printed (the print area), the printer's
// page as its device measures it, the settings the print configuration hands to the drivers,
// and the page maths the configuration, the preview and the drivers share. Kept apart from any
// printer so that the maths are checked on made-up printers.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/core/point.h"

namespace tracemill {

// The part of the drawing printed, in drawing units: two corners with the width and height.
struct PrintArea {
    Point3 corner1;
    Point3 corner2;
    double width = 0.0;
    double height = 0.0;
    friend bool operator==(const PrintArea&, const PrintArea&) = default;
};

// A printer's page in device pixels, as its device measures it. One resolution serves both
// axes of the page maths; `dpiY` sizes the pens of a raster print.
struct PrinterMetrics {
    int32_t dpi = 0;              // pixels per inch across
    int32_t dpiY = 0;             // pixels per inch down
    int32_t printableWidth = 0;   // the area the printer can mark
    int32_t printableHeight = 0;
    int32_t physicalWidth = 0;    // the whole sheet
    int32_t physicalHeight = 0;
    int32_t physicalOffsetX = 0;  // the unprintable border left and top
    int32_t physicalOffsetY = 0;
    // A page that can be measured: a resolution and a printable area.
    bool IsValid() const { return dpi > 0 && dpiY > 0 && printableWidth > 0 && printableHeight > 0; }
};

// The settings the print configuration hands to the printing drivers.
struct PrintSettings {
    PrintArea area;
    double scale = 0.0;       // device pixels per drawing unit
    int16_t colourMode = 3;   // 1 black and white, 2 grey, 3 256 colours
    int32_t offsetX = 0;      // device pixels, y upwards
    int32_t offsetY = 0;
    int16_t rotation = 0;     // quarter turns: 0, 90, 180, 270 degrees
    int32_t pageWidth = 0;    // printable size to a printer, whole sheet to a raster file
    int32_t pageHeight = 0;
    bool toFile = false;
    std::string rasterFileName;  // only when printing to a raster file
};

inline constexpr double kMillimetresPerInchOfPaper = 25.4;

// The printable area in inches, or millimetres with `mm`; 0 x 0 for a page that cannot be
// measured.
struct PaperSize {
    double width = 0.0;
    double height = 0.0;
};
PaperSize PrintablePaperSize(const PrinterMetrics& printer, bool mm);

// The pair of numbers that fits the area onto the paper (both in the same unit): so many paper
// units show so many drawing units. Turned a quarter, the area's height runs along the paper's
// width. False for an area or paper without size.
struct PaperFit {
    double paperUnits = 0.0;
    double drawingUnits = 0.0;
};
bool FitAreaToPaper(double paperWidth, double paperHeight, const PrintArea& area, int rotation, PaperFit* fit);

// Device pixels per drawing unit that fit the area onto the printable area; 0 when the area or
// the page has no size.
double FitPrintScale(const PrinterMetrics& printer, const PrintArea& area, int rotation);
// Device pixels per drawing unit of `paperUnits` (inches, or millimetres with `mm`) showing
// `drawingUnits`; 0 unless both are above 0 and the page has a resolution.
double PrintScaleOfUnits(const PrinterMetrics& printer, double paperUnits, double drawingUnits, bool mm);

// The offsets, in paper units, that centre the printed area on the printable area: x to the
// right, y upwards (so a centred picture has y at or below 0).
struct PaperOffsets {
    double x = 0.0;
    double y = 0.0;
};
PaperOffsets CentredPaperOffsets(const PrinterMetrics& printer, const PrintArea& area, double scale, int rotation,
                                 bool mm);
// An offset in paper units as device pixels, rounded to the nearest (halves away from 0).
int32_t PaperOffsetPixels(const PrinterMetrics& printer, double value, bool mm);
// The whole pixels per millimetre of the pens of a print at the printer's resolution.
uint16_t PrintPenPixelsPerMm(const PrinterMetrics& printer);

} // namespace tracemill
