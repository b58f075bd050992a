// The target formats of the batch conversion: the rows of the format list and the codes the
// run takes, and what each code writes (extension, the filter of its save dialog, the
// conversion library's version and format, the raster or vector export id).
#pragma once

#include <cstdint>
#include <string>

#include "app/render/export_formats.h"

namespace tracemill {

// Format codes of a run: 0 to 5 the drawing versions, then the export formats' codes
// (app/render/export_formats.h; 14 is not used).
inline constexpr int kBatchFirstRasterCode = ExportFormatRowOf(ExportFormat::Bmp).batchCode;
inline constexpr int kBatchFirstVectorCode = ExportFormatRowOf(ExportFormat::Svg).batchCode;
inline constexpr int kBatchPdfCode = ExportFormatRowOf(ExportFormat::Pdf).batchCode;
inline constexpr int kBatchLastCode = ExportFormatRowOf(ExportFormat::Eps).batchCode;

// Rows of the format list that the option rules name: the drawing versions' six, then the
// export formats' rows.
inline constexpr int kBatchRowBmp = ExportFormatRowOf(ExportFormat::Bmp).batchRow;
inline constexpr int kBatchRowJpeg = ExportFormatRowOf(ExportFormat::Jpeg).batchRow;
inline constexpr int kBatchRowSvg = ExportFormatRowOf(ExportFormat::Svg).batchRow;
inline constexpr int kBatchRowSvgz = ExportFormatRowOf(ExportFormat::Svgz).batchRow;
inline constexpr int kBatchRowPlt = ExportFormatRowOf(ExportFormat::Plt).batchRow;
inline constexpr int kBatchRowHgl = ExportFormatRowOf(ExportFormat::Hgl).batchRow;
inline constexpr int kBatchRowPdf = ExportFormatRowOf(ExportFormat::Pdf).batchRow;
inline constexpr int kBatchRowCgm = ExportFormatRowOf(ExportFormat::Cgm).batchRow;
inline constexpr int kBatchRowEps = ExportFormatRowOf(ExportFormat::Eps).batchRow;
inline constexpr int kBatchRowCount = kBatchRowEps + 1;
// The drawing versions come first, with the same row and code.
inline constexpr int kBatchDrawingRows = kBatchRowBmp;

struct BatchFormatRow {
    const char* key;      // the language key of the row's text
    const char* english;  // its English text
};
// The row's text key and English text; row 0 for a row outside the list.
const BatchFormatRow& BatchFormatRowText(int row);
// Row to code: a drawing version's row is its code, an export format's row gives the format's
// code. CodeOfRow's inverse gives -1 for a code without a row.
int BatchCodeOfRow(int row);
int BatchRowOfCode(int code);

struct BatchCodeInfo {
    const char* extension;    // ".dwg" ... ".eps" (".pdf" for PDF, the name the export writes)
    const char* filterKey;    // the save dialog's filter text
    const char* filterText;
    const char* filterPattern;
    int versionCode = 0;      // drawing codes 0-5: the conversion library's version code
    int libraryFormat = 0;    // and format (1 DWG, 2 DXF)
    int rasterFormat = 0;     // a raster format's writer (1 BMP ... 4 PCX)
    int vectorFormat = 0;     // a vector format's device id (SVG 1 ... EPS 8)
};
// What a code writes; null for a code that is none (below 0, 14, above 17).
const BatchCodeInfo* BatchCode(int code);

bool IsBatchDrawingCode(int code);  // 0 to 5
bool IsBatchRasterCode(int code);   // 6 to 9
bool IsBatchVectorCode(int code);   // 10 on

} // namespace tracemill
