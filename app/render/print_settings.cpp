/*
 * Page maths on a PrinterMetrics: the printable size in paper units, the scale that fits a print
 * area or shows so many paper units per drawing unit, the offsets that centre the print, and
 * offsets and pen sizes in pixels. Each function reads only its arguments, so they can be called
 * in any order. A page failing IsValid gives zero results, and rotations 1 and 3 swap the printed
 * width and height.
 */
#include "app/render/print_settings.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace tracemill {
namespace {

bool quarterTurned(int rotation) { return rotation == 1 || rotation == 3; }

// Truncated after adding a half, as the page maths round; held within the pixels' range.
int32_t roundedPixels(double value) {
    const double rounded = std::trunc(value + 0.5);
    // A NaN fails this test as well, so it also gives INT32_MIN.
    if (!(rounded > -2147483648.0)) return INT32_MIN;
    return rounded >= 2147483647.0 ? INT32_MAX : int32_t(rounded);
}

} // namespace

PaperSize PrintablePaperSize(const PrinterMetrics& printer, bool mm) {
    if (!printer.IsValid()) return {};
    const double factor = mm ? kMillimetresPerInchOfPaper : 1.0;
    return {double(printer.printableWidth) / printer.dpi * factor, double(printer.printableHeight) / printer.dpi * factor};
}

bool FitAreaToPaper(double paperWidth, double paperHeight, const PrintArea& area, int rotation, PaperFit* fit) {
    const double w = area.width, h = area.height;
    if (!(w > 0.0) || !(h > 0.0) || !(paperWidth > 0.0) || !(paperHeight > 0.0)) return false;
    // The smaller of the two paper-per-drawing ratios wins, so the whole area fits. Example: paper
    // 8 x 10 and area 4 x 10 give ratios 2 across and 1 down, so the fit is 10 paper units to 10
    // drawing units. A tie takes the width.
    if (!quarterTurned(rotation)) {
        *fit = paperHeight / h >= paperWidth / w ? PaperFit{paperWidth, w} : PaperFit{paperHeight, h};
    } else {
        *fit = paperHeight / w < paperWidth / h ? PaperFit{paperHeight, w} : PaperFit{paperWidth, h};
    }
    return true;
}

double FitPrintScale(const PrinterMetrics& printer, const PrintArea& area, int rotation) {
    if (!printer.IsValid()) return 0.0;
    PaperFit fit;
    // The printable size in pixels makes the ratio pixels per drawing unit.
    if (!FitAreaToPaper(printer.printableWidth, printer.printableHeight, area, rotation, &fit)) return 0.0;
    return fit.paperUnits / fit.drawingUnits;
}

double PrintScaleOfUnits(const PrinterMetrics& printer, double paperUnits, double drawingUnits, bool mm) {
    if (!printer.IsValid() || !(paperUnits > 0.0) || !(drawingUnits > 0.0)) return 0.0;
    const double inches = mm ? paperUnits / kMillimetresPerInchOfPaper : paperUnits;
    // Example: 10 mm showing 1 drawing unit at 600 dpi is 10 / 25.4 * 600, about 236.2 pixels per
    // unit.
    return inches * printer.dpi / drawingUnits;
}

PaperOffsets CentredPaperOffsets(const PrinterMetrics& printer, const PrintArea& area, double scale, int rotation,
                                 bool mm) {
    if (!printer.IsValid()) return {};
    int32_t printedWidth = roundedPixels(area.width * scale);
    int32_t printedHeight = roundedPixels(area.height * scale);
    if (quarterTurned(rotation)) std::swap(printedWidth, printedHeight);
    // Integer halving truncates towards 0, and the result goes negative when the printed area is
    // larger than the page.
    const int32_t x = (printer.printableWidth - printedWidth) / 2;
    const int32_t y = (printer.printableHeight - printedHeight) / 2;
    const double factor = (mm ? kMillimetresPerInchOfPaper : 1.0) / printer.dpi;
    // y is negated because the offsets run upwards. Example: a page 6000 pixels high with 4800
    // printed, at 600 dpi, gives y = 600 pixels, which is -1 inch.
    return {x * factor, -y * factor};
}

int32_t PaperOffsetPixels(const PrinterMetrics& printer, double value, bool mm) {
    // Rounded to the nearest pixel on both sides of 0: adding a half and truncating would put
    // a downward (negative) offset a pixel short of what was typed or centred.
    const double inches = mm ? value / kMillimetresPerInchOfPaper : value;
    const double pixels = printer.dpi * inches;
    // Example: -2.7 pixels gives -roundedPixels(2.7) = -3.
    return pixels < 0.0 ? -roundedPixels(-pixels) : roundedPixels(pixels);
}

uint16_t PrintPenPixelsPerMm(const PrinterMetrics& printer) {
    const long perMm = std::lround(printer.dpiY / kMillimetresPerInchOfPaper);
    // Example: 600 dpi gives 23.6, rounded to 24. A resolution of 0 still gives 1.
    return uint16_t(perMm < 1 ? 1 : perMm > 65535 ? 65535 : perMm);
}

} // namespace tracemill
