#include "app/batch/drawing_export.h"

#include <ctime>
#include <new>
#include <utility>

#include "app/batch/pdf_document_info.h"
#include "app/render/drawing_object.h"
#include "app/render/pdf/pdf_document.h"
#include "app/render/raster_export.h"
#include "app/render/vector_export.h"
#include "app/services/file_paths.h"
#include "app/convert/conversion_library.h"
#include "toolkit/core/file_problems.h"
#include "toolkit/core/version_index.h"

namespace tracemill {
namespace {

// The PDF format id that writes a file of its own (or a page and a bookmark of a document).
constexpr int32_t kVectorPdf = ExportFormatRowOf(ExportFormat::Pdf).device;

} // namespace

int DrawingVersionCode(std::string_view versionText) {
    // The library's version number is the version index plus one; "2000" and anything else
    // unknown ask for "AC1015".
    const int index = dbReleaseVersionIndex(versionText);
    return index < 0 ? kConvertVersion2000 : index + 1;
}

std::string LayoutNameForFileName(std::string_view name) {
    std::string safe(name);
    for (char& c : safe) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '/' || byte < 0x20 || byte == 0x7f) c = '_';
    }
    return safe;
}

int32_t ExportSize(double size) {
    if (!(size > 0.0)) return 0;
    return size >= 2147483647.0 ? 2147483647 : int32_t(size);
}

std::string OutputWriteFailure(const std::string& output) {
    const std::string problem = dbWriteProblem(output);
    return output + " cannot be written" + (problem.empty() ? std::string() : ": " + problem);
}

bool OpenDrawingForExport(CDrawingObject& drawing, const std::string& path, int32_t layout,
                          void (*progress)(int percent), std::string& reason) {
    // An export comes next: it walks the drawing for its extents anyway.
    drawing.SetLayoutWalkDeferred(true);
    const int16_t opened = drawing.Open(path.c_str(), progress, false, "");
    if (opened != kOpenDone || !drawing.IsOpen()) {
        reason = drawing.GetOpenFailure();
        if (reason.empty()) reason = "it cannot be read";
        return false;
    }
    // A drawing without layout records (one older than 2000) has two, "Modal" and "Paper", the
    // current one as its TILEMODE says: either may be asked for (any other index is model space).
    // A drawing with layout records has the layouts it lists; an index beyond them is model space.
    if (drawing.GetLayoutCount() == 0) {
        if (layout >= 0) drawing.SetActiveLayout(layout == 1 ? 1 : 0);
    } else if (layout >= 0) {
        drawing.SetActiveLayout(layout < drawing.GetLayoutCount() ? layout : 0);
    }
    drawing.SaveViewState();
    return true;
}

bool ExportOpenDrawing(CDrawingObject& drawing, const DrawingExportRequest& request,
                       const DrawingExportEvents& events) {
    const bool raster = request.rasterFormat != 0;
    const auto tell = [&](const std::string& file, bool written, const std::string& reason) {
        if (events.output) events.output(file, written, reason);
        return written;
    };
    if (raster) drawing.SetColorMode(request.colorMode);
    // One output: the file (or page) and whether it was written.
    const auto fileName = [&](const std::string& file) {
        return request.outputName ? request.outputName(file) : file;
    };
    const auto exportTo = [&](const std::string& output, render::CPdfDocument* document) {
        if (raster) {
            const std::string file = fileName(ChangePathExt(output, RasterFormatExtension(request.rasterFormat)));
            const bool written =
                ExportRasterImage(&drawing, request.width, request.height, request.lineWidth, request.zoomExtents,
                                  request.rasterFormat, request.jpegQuality, request.mask, file);
            return tell(file, written,
                        written ? std::string()
                                : RasterOutputFailure(file, request.mask ? RasterMaskPath(file) : std::string(),
                                                      request.width, request.height));
        }
        std::string file = ChangePathExt(output, VectorFormatExtension(request.vectorFormat));
        if (!document) file = fileName(file);
        VectorExportRequest vector;
        vector.path = document ? output : file;
        vector.formatId = request.vectorFormat;
        vector.width = request.width;
        vector.height = request.height;
        vector.zoomExtents = request.zoomExtents;
        vector.colourMode = request.colorMode;
        vector.usePenWidths = request.usePrintPenSets;
        vector.document = document;
        vector.pdfMargin = request.pdfMargin;
        const bool written = ExportVectorFile(&drawing, vector);
        if (written && document && request.pageWidth > 0 && request.pageHeight > 0) {
            if (render::CPdfPage* page = document->GetCatalog()->GetPages()->LastPage())
                page->SetMediaBox(request.pageWidth, request.pageHeight);
        }
        if (written) return tell(file, true, {});
        if (!document) return tell(file, false, OutputWriteFailure(file));
        // A page that the document's file could not take says which file and why.
        const std::string unwritten = document->AheadFailure();
        return tell(file, false,
                    unwritten.empty() ? std::string("its page of the PDF document cannot be made")
                                      : "its page cannot go into the PDF document: " + unwritten);
    };

    // Pages added to a document being built (the combined PDF) are bookmarked by the drawing's
    // file title (and, with every layout, each page by its layout's name under it), so that a
    // reader tells the drawings apart.
    render::CPdfDocument* const combined =
        !raster && request.vectorFormat == kPdfPageDevice ? request.document : nullptr;
    const std::string title = request.bookmark.empty() ? GetPathTitle(request.output) : request.bookmark;
    const int32_t layouts = drawing.GetLayoutCount();
    if (request.layout != kExportEveryLayout) {
        const bool written = exportTo(request.output, request.document);
        if (written && combined) BookmarkLastPage(*combined, nullptr, title);
        return written;
    }

    // Every layout: a file each, or a page each of one PDF document.
    std::unique_ptr<render::CPdfDocument> ownDocument;
    if (!raster && request.vectorFormat == kVectorPdf && !request.document) {
        ownDocument.reset(new (std::nothrow) render::CPdfDocument);
        if (!ownDocument) return tell(ChangePathExt(request.output, ".pdf"), false, "there is no memory for its PDF document");
        if (request.width != 0 && request.height != 0)
            ownDocument->GetCatalog()->GetPages()->SetMediaBox(ExportSize(double(request.width) + kPdfPageExtra),
                                                               ExportSize(double(request.height) + kPdfPageExtra));
    }
    // The document's pages go into its file as each is finished: it holds one page at a time.
    const std::string ownOutput = ownDocument ? fileName(ChangePathExt(request.output, ".pdf")) : std::string();
    if (ownDocument) ownDocument->WriteAheadTo(ownOutput.c_str());
    render::CPdfDocument* document = ownDocument ? ownDocument.get() : request.document;
    const std::string base = GetPathFolder(request.output) + GetPathTitle(request.output);
    const std::string extension = GetPathExt(request.output);
    render::CPdfOutlineItem* drawingMark = nullptr;
    if (combined) {
        drawingMark = combined->GetCatalog()->GetOutlines()->AddItem(combined->GetObjectCounter());
        if (drawingMark) drawingMark->SetTitle(title.c_str());
    }
    const int32_t count = layouts > 0 ? layouts : 2;
    bool allWritten = true;
    for (int32_t layout = 0; layout < count; ++layout) {
        drawing.SetActiveLayout(layout);
        drawing.SaveViewState();
        const std::string output =
            document ? request.output : base + "-" + LayoutNameForFileName(drawing.GetActiveLayoutName()) + extension;
        if (!exportTo(output, document)) {
            allWritten = false;
            if (request.stopAtFirstFailure) break;
        } else if (drawingMark) {
            BookmarkLastPage(*combined, drawingMark, drawing.GetActiveLayoutName());
        }
        if (events.progress) events.progress(int((int64_t(layout) + 1) * 100 / count));
        if (events.goOn && !events.goOn()) {
            allWritten = false;
            break;
        }
    }
    if (ownDocument && (allWritten || !request.stopAtFirstFailure)) {
        if (!ownDocument->Save(ownOutput.c_str())) {
            tell(ownOutput, false, OutputWriteFailure(ownOutput));
            allWritten = false;
        }
    }
    return allWritten;
}

CCombinedPdf::CCombinedPdf() = default;
CCombinedPdf::~CCombinedPdf() = default;

bool CCombinedPdf::Make(const PdfDocumentTexts& texts, std::time_t moment) {
    if (document_) return true;
    document_.reset(new (std::nothrow) render::CPdfDocument);
    if (!document_) return false;
    AddPdfDocumentInfo(*document_, texts, moment);
    return true;
}

size_t CCombinedPdf::PageCount() const {
    return document_ ? document_->GetCatalog()->GetPages()->CountPages() : 0;
}

void CCombinedPdf::SetPictureSize(double width, double height) {
    if (document_)
        document_->GetCatalog()->GetPages()->SetMediaBox(ExportSize(width + kPdfPageExtra),
                                                         ExportSize(height + kPdfPageExtra));
}

void CCombinedPdf::SetPageSize(int32_t width, int32_t height) {
    if (document_) document_->GetCatalog()->GetPages()->SetMediaBox(width, height);
}

bool CCombinedPdf::WriteTo(const std::string& path) {
    return document_ && document_->WriteAheadTo(path.c_str());
}

bool CCombinedPdf::Save(const std::string& path, std::string& reason) {
    std::unique_ptr<render::CPdfDocument> document = std::move(document_);
    if (!document || document->GetCatalog()->GetPages()->CountPages() == 0) return true;
    if (document->Save(path.c_str())) return true;
    reason = OutputWriteFailure(path);
    return false;
}

void CCombinedPdf::Release() { document_.reset(); }

} // namespace tracemill
