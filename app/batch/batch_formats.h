// The target formats of the batch conversion: the rows of the format list and the codes the
// run takes, and what each code writes (extension, the filter of its save dialog, the
// conversion library's version and format, the raster or vector export id).
#pragma once

#include <cstdint>
#include <string>

namespace tracemill {

// Format codes of a run (14 is not used).
inline constexpr int kBatchFirstRasterCode = 6;   // BMP
inline constexpr int kBatchFirstVectorCode = 10;  // SVG
inline constexpr int kBatchPdfCode = 13;
inline constexpr int kBatchLastCode = 17;         // EPS

// Rows of the format list that the option rules name.
inline constexpr int kBatchRowBmp = 6;
inline constexpr int kBatchRowJpeg = 7;
inline constexpr int kBatchRowSvg = 10;
inline constexpr int kBatchRowSvgz = 11;
inline constexpr int kBatchRowPlt = 12;
inline constexpr int kBatchRowHgl = 13;
inline constexpr int kBatchRowPdf = 14;
inline constexpr int kBatchRowCgm = 15;
inline constexpr int kBatchRowEps = 16;
inline constexpr int kBatchRowCount = 17;

struct BatchFormatRow {
    const char* key;      // the language key of the row's text
    const char* english;  // its English text
};
// The row's text key and English text; row 0 for a row outside the list.
const BatchFormatRow& BatchFormatRowText(int row);
// Row to code: a row at or after CGM gives row + 1, a row after SVGZ (before CGM) row - 1,
// SVGZ 15, every other row itself. CodeOfRow's inverse gives -1 for a code without a row.
int BatchCodeOfRow(int row);
int BatchRowOfCode(int code);

struct BatchCodeInfo {
    const char* extension;    // ".dwg" ... ".eps" (".pdf" for PDF, the name the export writes)
    const char* filterKey;    // the save dialog's filter text
    const char* filterText;
    const char* filterPattern;
    int versionCode = 0;      // drawing codes 0-5: the conversion library's version code
    int libraryFormat = 0;    // and format (1 DWG, 2 DXF)
    int rasterFormat = 0;     // 6-9: 1 BMP, 2 JPEG, 3 GIF, 4 PCX
    int vectorFormat = 0;     // from 10 on: the vector device id (SVG 1 ... EPS 8)
};
// What a code writes; null for a code that is none (below 0, 14, above 17).
const BatchCodeInfo* BatchCode(int code);

bool IsBatchDrawingCode(int code);  // 0 to 5
bool IsBatchRasterCode(int code);   // 6 to 9
bool IsBatchVectorCode(int code);   // 10 on

} // namespace tracemill
