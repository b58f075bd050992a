#include "app/batch/batch_formats.h"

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
constexpr BatchCodeInfo kCodes[kBatchLastCode + 1] = {
    kDwg2000,
    {".dxf", "DxfType", "DXF type(*.dxf)", "|*.dxf||", 8, 2},
    {".dwg", "DrawingType", "Drawing type(*.dwg)", "|*.dwg||", 7, 1},
    {".dxf", "DxfType", "DXF type(*.dxf)", "|*.dxf||", 7, 2},
    {".dwg", "DrawingType", "Drawing type(*.dwg)", "|*.dwg||", 5, 1},
    {".dxf", "DxfType", "DXF type(*.dxf)", "|*.dxf||", 5, 2},
    {".bmp", "BmpType", "Bitmap type(*.bmp)", "|*.bmp||", 0, 0, 1},
    {".jpg", "JpegType", "JPEG file(*.jpg)", "|*.jpg||", 0, 0, 2},
    {".gif", "GifType", "Graphics Interchange Format(*.gif)", "|*.gif||", 0, 0, 3},
    {".pcx", "PcxType", "PCX Format(*.pcx)", "|*.pcx||", 0, 0, 4},
    {".svg", "SVGType", "Scalable vector graphics(*.svg)", "|*.svg||", 0, 0, 0, 1},
    {".plt", "HPGLType", "HP-GL/2(*.plt)", "|*.plt||", 0, 0, 0, 2},
    {".hgl", "HPGLType1", "HP-GL/2(*.hgl)", "|*.hgl||", 0, 0, 0, 3},
    {".pdf", "PDFFileType", "Adobe PDF file(*.pdf)", "|*.pdf||", 0, 0, 0, 4},
    {nullptr, nullptr, nullptr, nullptr},
    {".svgz", "SVGZFileType", "Scalable vector graphics(*.svgz)", "|*.svgz||", 0, 0, 0, 6},
    {".cgm", "CGMFileType", "Computer graphics metafile(*.cgm)", "|*.cgm||", 0, 0, 0, 7},
    {".eps", "EPSFileType", "Encapsulated PostScript(*.eps)", "|*.eps||", 0, 0, 0, 8},
};

} // namespace

const BatchFormatRow& BatchFormatRowText(int row) { return kRows[row >= 0 && row < kBatchRowCount ? row : 0]; }

int BatchCodeOfRow(int row) {
    if (row >= kBatchRowCgm) return row + 1;
    if (row > kBatchRowSvgz) return row - 1;
    if (row == kBatchRowSvgz) return 15;
    return row;
}

int BatchRowOfCode(int code) {
    for (int row = 0; row < kBatchRowCount; ++row) {
        if (BatchCodeOfRow(row) == code) return row;
    }
    return -1;
}

const BatchCodeInfo* BatchCode(int code) {
    if (code < 0 || code > kBatchLastCode || !kCodes[code].extension) return nullptr;
    return &kCodes[code];
}

bool IsBatchDrawingCode(int code) { return code >= 0 && code < kBatchFirstRasterCode; }
bool IsBatchRasterCode(int code) { return code >= kBatchFirstRasterCode && code < kBatchFirstVectorCode; }
bool IsBatchVectorCode(int code) { return code >= kBatchFirstVectorCode && BatchCode(code) != nullptr; }

} // namespace tracemill
