// The export of one drawing that the command line and the batch conversion share: a drawing
// opened into a drawing object, put on the asked layout (or on each layout in turn) and written
// as a raster image, a vector file or pages of a PDF document, each output told to the caller
// with the reason when it is not written. Also the version codes of drawing conversions and
// the names of per-layout files.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/batch/pdf_document_info.h"
#include "app/render/export_formats.h"
#include "app/render/vector_export.h"

namespace tracemill {

class CDrawingObject;
namespace render {
class CPdfDocument;
}

// Layout choices of an export: the drawing's current layout, a layout by index (0 model space)
// or every layout into a file (or a page) of its own.
inline constexpr int32_t kExportCurrentLayout = -1;
inline constexpr int32_t kExportEveryLayout = -2;
// A PDF page stands this much larger than its picture.
inline constexpr int32_t kPdfPageExtra = 30;

// The version code of the conversion library for the text behind "/x" or "/g" ("12" 5,
// anything unknown 8, "AC1015").
int DrawingVersionCode(std::string_view versionText);
// A layout name made fit to be part of a file name: '/' and control characters become '_'.
std::string LayoutNameForFileName(std::string_view name);
// Sizes as whole device units (truncated), within the range the drivers take.
int32_t ExportSize(double size);
// Why an output was not written: the system's reason for its path, or what else stands in the way.
std::string OutputWriteFailure(const std::string& output);

struct DrawingExportRequest {
    // The output: its folder and title name per-layout files ("TITLE-LAYOUT.EXT"); the export
    // puts the format's extension in place of its own.
    std::string output;
    int32_t rasterFormat = 0;  // 1 BMP, 2 JPEG, 3 GIF, 4 PCX; 0 for a vector format
    int32_t vectorFormat = 0;  // the vector device id 1 to 8
    int32_t width = 0;
    int32_t height = 0;
    bool zoomExtents = false;
    int16_t colorMode = 3;
    int16_t jpegQuality = 10;
    bool mask = false;
    int32_t lineWidth = 0;
    bool usePrintPenSets = false;
    // With kExportEveryLayout a drawing without layout records (one older than 2000) exports
    // its two built-in layouts, "Modal" and "Paper", in every format.
    int32_t layout = kExportCurrentLayout;
    // The first output that fails ends the drawing's export (and its own PDF is not saved).
    bool stopAtFirstFailure = false;
    // The PDF document every page goes into (the combined PDF of a run), or none.
    render::CPdfDocument* document = nullptr;
    // The title of the drawing's bookmark in that document; the output's file title when empty.
    std::string bookmark;
    // The media box of each page added to that document, in points; 0 leaves the box the
    // document's page tree gives every page.
    int32_t pageWidth = 0;
    int32_t pageHeight = 0;
    // How far the pictures of PDF pages stand in from the page's left and bottom, in points.
    double pdfMargin = kPdfPageMargin;
    // The file each output is written to, given the one the request names it (with the
    // format's extension); that one itself when empty. Pages of a document are no files.
    std::function<std::string(const std::string& file)> outputName;
};

// What the export tells as it goes.
struct DrawingExportEvents {
    // One output: the file (or the page of the document), written or not with the reason.
    std::function<void(const std::string& file, bool written, const std::string& reason)> output;
    // After each layout of an every-layout export: per cent of the drawing done.
    std::function<void(int percent)> progress;
    // Asked after each layout of an every-layout export: false ends the export there.
    std::function<bool()> goOn;
};

// Opens `path` into the drawing object and makes the asked layout current (of a drawing
// without layout records: "Modal" 0 or "Paper" 1, any other index "Modal"); the view state is saved for the exports, to which the walk of the
// layout switch is left (CDrawingObject::SetLayoutWalkDeferred). False with the reason.
bool OpenDrawingForExport(CDrawingObject& drawing, const std::string& path, int32_t layout,
                          void (*progress)(int percent), std::string& reason);

// Writes the open drawing as the request asks. True when every output was written.
bool ExportOpenDrawing(CDrawingObject& drawing, const DrawingExportRequest& request,
                       const DrawingExportEvents& events);

// The PDF document that collects every drawing of a run into one file: its document
// information is set when it is made; it is saved only when it holds a page.
class CCombinedPdf {
public:
    CCombinedPdf();
    ~CCombinedPdf();
    CCombinedPdf(const CCombinedPdf&) = delete;
    CCombinedPdf& operator=(const CCombinedPdf&) = delete;

    // Makes the document when there is none, with the document information of `texts` made at
    // `moment`; false when it cannot be made.
    bool Make(const PdfDocumentTexts& texts = {}, std::time_t moment = std::time(nullptr));
    render::CPdfDocument* Get() const { return document_.get(); }
    size_t PageCount() const;
    // Sets the page size of every page from a picture of width x height.
    void SetPictureSize(double width, double height);
    // Sets the page size of every page, in points.
    void SetPageSize(int32_t width, int32_t height);
    // Opens the file of `path` now, so that each page goes into it as it is finished instead of
    // being held until the save (which puts it under its own path where that is another);
    // false when it cannot be opened: the pages are then held, and the save says why the file
    // cannot be written.
    bool WriteTo(const std::string& path);
    // Saves the document to `path` when it holds a page and lets it go. False with the reason
    // when the file cannot be written.
    bool Save(const std::string& path, std::string& reason);
    void Release();

private:
    std::unique_ptr<render::CPdfDocument> document_;
};

} // namespace tracemill
