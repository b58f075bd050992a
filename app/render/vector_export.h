// Vector export: the current view of a drawing object written as one SVG, SVGZ, HP-GL/2, PDF,
// CGM or EPS file through the output device of the format.
#pragma once

#include <cstdint>
#include <string>

#include "app/render/export_progress.h"

namespace tracemill {

class CDrawingObject;
namespace render {
class CPdfDocument;
class CPdfOutlineItem;
}

// How far a PDF page's picture stands in from the edges of its media box, in points, unless
// the export is given a margin.
inline constexpr double kPdfPageMargin = 15.0;

// The extension the output path takes for a vector format id (".svg", ".plt", ".hgl", ".pdf",
// ".svgz", ".cgm", ".eps"); empty for an id without a device.
std::string VectorFormatExtension(int32_t formatId);

// Writes the current view into `path` with the format's extension in place of its own (a path
// that ends in the format's extension in another case keeps it: OutputPathWithExt).
// width x height is the picture in points before the device scale; with `zoomExtents` one of
// them may be 0 (completed from the drawing's extents) and the view is zoomed to the extents.
// Format 4 writes a new one-page PDF (or, given `document`, adds a page and a bookmark to it),
// format 5 adds a page to `document`. True when the file was written (and after a Stop, which
// leaves no file); false, writing nothing, for a format without a device (with the message
// "Not support the vector format!"), a size that names no picture, or a failed pass or save.
// The object keeps `colourMode` and returns to the view state last saved on it. A PDF page's
// picture stands `pdfMargin` points in from the left and bottom of the page.
// Bookmarks the page an export added last to `document`: a bookmark titled `title` under
// `parent` (the outlines root when none) whose destination is that page. None when the
// document has no page.
render::CPdfOutlineItem* BookmarkLastPage(render::CPdfDocument& document, render::CPdfOutlineItem* parent,
                                          const std::string& title);

bool ExportVectorFile(CDrawingObject* drawing, int32_t width, int32_t height, bool zoomExtents, int16_t colourMode,
                      int32_t formatId, bool usePenWidths, std::string path, render::CPdfDocument* document,
                      double pdfMargin = kPdfPageMargin);

// The same export with its settings named.
struct VectorExportRequest {
    std::string path;                          // the output, its extension replaced by the format's
    int32_t formatId = 0;                      // the vector device id (app/render/export_formats.h)
    int32_t width = 0;                         // the picture in points before the device scale
    int32_t height = 0;
    bool zoomExtents = false;                  // the view zoomed to the extents; a side of 0 follows them
    int16_t colourMode = 0;                    // the drawing object's colour mode during the export
    bool usePenWidths = false;                 // lines as wide as their pens
    render::CPdfDocument* document = nullptr;  // the PDF that gets the page (formats 4 and 5)
    double pdfMargin = kPdfPageMargin;
};
bool ExportVectorFile(CDrawingObject* drawing, const VectorExportRequest& request);

} // namespace tracemill
