// The export formats: one constant row each, with every number the outside world knows the
// format by. The export dialog, the batch conversion's format list and run codes, the command
// line's "/f", the raster writers and the vector device factory all read these rows; adding a
// format is adding a row (and the writer or device that the row names).
#pragma once

#include <cstdint>
#include <span>

namespace tracemill {

enum class ExportFormat : uint8_t { Bmp, Jpeg, Gif, Pcx, Svg, Svgz, Plt, Hgl, Pdf, Cgm, Eps };

struct ExportFormatRow {
    ExportFormat format;
    const char* extension;  // ".svg"
    bool raster;            // a picture of pixels, written by a raster writer; else a vector device
    int32_t device;         // the raster writer (1 BMP ... 4 PCX) or the vector device id (SVG 1 ... EPS 8)
    int dialogType;         // the filter index of its export dialog: the bitmap's (1 to 4) or the vector export's (1 to 7)
    int batchRow;           // the row of the batch conversion's format list
    int batchCode;          // the format code a batch run takes
    int commandLine;        // the number of "/f"
    double unitsPerInch;    // device units of an inch: 1016 HP-GL, 72 PDF and EPS, 0 pixels
};

// In the order of the batch's format list.
inline constexpr ExportFormatRow kExportFormats[] = {
    {ExportFormat::Bmp, ".bmp", true, 1, 1, 6, 6, 1, 0},
    {ExportFormat::Jpeg, ".jpg", true, 2, 2, 7, 7, 2, 0},
    {ExportFormat::Gif, ".gif", true, 3, 3, 8, 8, 3, 0},
    {ExportFormat::Pcx, ".pcx", true, 4, 4, 9, 9, 4, 0},
    {ExportFormat::Svg, ".svg", false, 1, 1, 10, 10, 101, 0},
    {ExportFormat::Svgz, ".svgz", false, 6, 5, 11, 15, 106, 0},
    {ExportFormat::Plt, ".plt", false, 2, 2, 12, 11, 102, 1016},
    {ExportFormat::Hgl, ".hgl", false, 3, 3, 13, 12, 103, 1016},
    {ExportFormat::Pdf, ".pdf", false, 4, 4, 14, 13, 104, 72},
    {ExportFormat::Cgm, ".cgm", false, 7, 6, 15, 16, 107, 0},
    {ExportFormat::Eps, ".eps", false, 8, 7, 16, 17, 108, 72},
};

// The number of "/f" is a raster format's writer, or a vector format's device id past this.
inline constexpr int kCommandLineVectorBase = 100;
static_assert([] {
    for (const ExportFormatRow& row : kExportFormats) {
        if (row.commandLine != row.device + (row.raster ? 0 : kCommandLineVectorBase)) return false;
    }
    return true;
}());

// A PDF page added to a document being built (every drawing of a run into one PDF): the
// vector device id of such a page and the number of "/f" that asks for it.
inline constexpr int32_t kPdfPageDevice = 5;
inline constexpr int kCombinedPdfCommandLine = kCommandLineVectorBase + kPdfPageDevice;

constexpr const ExportFormatRow& ExportFormatRowOf(ExportFormat format) {
    for (const ExportFormatRow& row : kExportFormats) {
        if (row.format == format) return row;
    }
    return kExportFormats[0];
}

// The row of a raster writer or vector device id, of a dialog type, of a batch row or code;
// null for a number that is none.
constexpr const ExportFormatRow* ExportFormatOfDevice(bool raster, int32_t device) {
    for (const ExportFormatRow& row : kExportFormats) {
        if (row.raster == raster && row.device == device) return &row;
    }
    return nullptr;
}
constexpr const ExportFormatRow* ExportFormatOfDialogType(bool raster, int type) {
    for (const ExportFormatRow& row : kExportFormats) {
        if (row.raster == raster && row.dialogType == type) return &row;
    }
    return nullptr;
}
constexpr const ExportFormatRow* ExportFormatOfBatchRow(int batchRow) {
    for (const ExportFormatRow& row : kExportFormats) {
        if (row.batchRow == batchRow) return &row;
    }
    return nullptr;
}
constexpr const ExportFormatRow* ExportFormatOfBatchCode(int code) {
    for (const ExportFormatRow& row : kExportFormats) {
        if (row.batchCode == code) return &row;
    }
    return nullptr;
}
constexpr const ExportFormatRow* ExportFormatOfCommandLine(int number) {
    for (const ExportFormatRow& row : kExportFormats) {
        if (row.commandLine == number) return &row;
    }
    return nullptr;
}

} // namespace tracemill
