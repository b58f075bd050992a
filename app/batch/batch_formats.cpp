/*
 * Holds the constant tables of the batch target formats: each list row's text key, and the code
 * table indexed by format code. Rows and codes are the same for the drawing versions. For the
 * export formats, ExportFormatOfBatchRow maps a row to its code, and each code entry is built from
 * the export format table. A compile-time check confirms that each export format's code entry
 * carries that format's extension. Code 14 is an empty entry, which BatchCode reports as null.
 */
#include "app/batch/batch_formats.h"

#include <string_view>

namespace tracemill {
namespace {

constexpr BatchFormatRow kRows[kBatchRowCount] = {
    {"DwgTypeVer2000", "AutoCAD 2000 drawing(*.dwg)"},
    {"DxfTypeVer2000", "AutoCAD 2000 dxf(*.dxf)"},
    {"DwgTypeVer14", "AutoCAD R14 drawing(*.dwg)"},
    {"DxfTypeVer14", "AutoCAD R14 dxf(*.dxf)"},
    {"DwgTypeVer12", "AutoCAD R12 drawing(*.dwg)"},
    {"DxfTypeVer12", "AutoCAD R12 dxf(*.dxf)"},
    {"BmpType", "Bitmap type(*.bmp)"},
    {"JpegType", "JPEG file(*.jpg)"},
    {"GifType", "Graphics Interchange Format(*.gif)"},
    {"PcxType", "PCX Format(*.pcx)"},
    {"SVGType", "Scalable vector graphics(*.svg)"},
    {"SVGZFileType", "Compressed scalable vector graphics(*.svgz)"},
    {"HPGLType", "HP-GL/2(*.plt)"},
    {"HPGLType1", "HP-GL/2(*.hgl)"},
    {"PDFFileType", "Adobe PDF file(*.pdf)"},
    {"CGMFileType", "Computer graphics metafile(*.cgm)"},
    {"EPSFileType", "Encapsulated PostScript(*.eps)"},
};

constexpr BatchCodeInfo kDwg2000{".dwg", "DrawingType", "Drawing type(*.dwg)", "|*.dwg||", 8, 1};

// The save dialog's filter of an export format's code.
constexpr BatchCodeInfo exportCode(ExportFormat format, const char* filterKey, const char* filterText,
                                   const char* filterPattern) {
    const ExportFormatRow& row = ExportFormatRowOf(format);
    // The export table's device id goes into the raster or the vector slot according to the row's
    // raster flag. The other slot, the version code and the library format stay 0.
    return {row.extension, filterKey, filterText, filterPattern, 0, 0, row.raster ? row.device : 0,
            row.raster ? 0 : row.device};
}

constexpr BatchCodeInfo kCodes[kBatchLastCode + 1] = {
    kDwg2000,
    {".dxf", "DxfType", "DXF type(*.dxf)", "|*.dxf||", 8, 2},
    {".dwg", "DrawingType", "Drawing type(*.dwg)", "|*.dwg||", 7, 1},
    {".dxf", "DxfType", "DXF type(*.dxf)", "|*.dxf||", 7, 2},
    {".dwg", "DrawingType", "Drawing type(*.dwg)", "|*.dwg||", 5, 1},
    {".dxf", "DxfType", "DXF type(*.dxf)", "|*.dxf||", 5, 2},
    exportCode(ExportFormat::Bmp, "BmpType", "Bitmap type(*.bmp)", "|*.bmp||"),
    exportCode(ExportFormat::Jpeg, "JpegType", "JPEG file(*.jpg)", "|*.jpg||"),
    exportCode(ExportFormat::Gif, "GifType", "Graphics Interchange Format(*.gif)", "|*.gif||"),
    exportCode(ExportFormat::Pcx, "PcxType", "PCX Format(*.pcx)", "|*.pcx||"),
    exportCode(ExportFormat::Svg, "SVGType", "Scalable vector graphics(*.svg)", "|*.svg||"),
    exportCode(ExportFormat::Plt, "HPGLType", "HP-GL/2(*.plt)", "|*.plt||"),
    exportCode(ExportFormat::Hgl, "HPGLType1", "HP-GL/2(*.hgl)", "|*.hgl||"),
    exportCode(ExportFormat::Pdf, "PDFFileType", "Adobe PDF file(*.pdf)", "|*.pdf||"),
    {nullptr, nullptr, nullptr, nullptr},
    exportCode(ExportFormat::Svgz, "SVGZFileType", "Scalable vector graphics(*.svgz)", "|*.svgz||"),
    exportCode(ExportFormat::Cgm, "CGMFileType", "Computer graphics metafile(*.cgm)", "|*.cgm||"),
    exportCode(ExportFormat::Eps, "EPSFileType", "Encapsulated PostScript(*.eps)", "|*.eps||"),
};
// Each export format's code lies where its row says.
static_assert([] {
    for (const ExportFormatRow& row : kExportFormats) {
        if (std::string_view(kCodes[row.batchCode].extension) != row.extension) return false;
    }
    return true;
}());

} // namespace

// A row outside 0 to kBatchRowCount - 1 falls back to row 0's text and does not read past the
// table.
const BatchFormatRow& BatchFormatRowText(int row) { return kRows[row >= 0 && row < kBatchRowCount ? row : 0]; }

int BatchCodeOfRow(int row) {
    // Negative rows take this branch and come back as negative codes, which BatchCode rejects.
    if (row < kBatchDrawingRows) return row;
    const ExportFormatRow* format = ExportFormatOfBatchRow(row);
    return format ? format->batchCode : row + 1;  // past the list: past the codes
}

int BatchRowOfCode(int code) {
    // A linear search over every row, so the first row that gives the code wins. A code that no
    // row gives returns -1.
    for (int row = 0; row < kBatchRowCount; ++row) {
        if (BatchCodeOfRow(row) == code) return row;
    }
    return -1;
}

const BatchCodeInfo* BatchCode(int code) {
    // Rejects codes outside the table and the empty entry, whose extension is null.
    if (code < 0 || code > kBatchLastCode || !kCodes[code].extension) return nullptr;
    return &kCodes[code];
}

bool IsBatchDrawingCode(int code) { return code >= 0 && code < kBatchFirstRasterCode; }
bool IsBatchRasterCode(int code) { return code >= kBatchFirstRasterCode && code < kBatchFirstVectorCode; }
// Unlike the other two tests, this one looks the code up, so the empty entry and codes past the
// table are not vector codes.
bool IsBatchVectorCode(int code) { return code >= kBatchFirstVectorCode && BatchCode(code) != nullptr; }

} // namespace tracemill
