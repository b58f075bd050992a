#include "app/render/vector_export.h"

#include <array>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>

#include "app/render/devices/output_device.h"
#include "app/render/devices/pdf_device_adapter.h"
#include "app/render/drawing_object.h"
#include "app/render/hook_sets.h"
#include "app/render/render_pass.h"
#include "app/render/pdf/pdf_document.h"
#include "app/services/file_paths.h"
#include "app/services/language_texts.h"
#include "app/services/message_box.h"
#include "platform/fonts/host_fonts.h"
#include "toolkit/core/output_hook_table.h"

namespace tracemill {
namespace {

// Vector output flattens curves more coarsely than the screen, and glyph outlines into 3
// pieces a curve.
constexpr int32_t kVectorCurveResolution = 35;
constexpr int kVectorGlyphSegments = 3;
// A chord may lie half the smallest step of the files' coordinates from its curve: SVG and PDF
// write points to two decimals, and the other formats no finer a step that a reader shows.
constexpr double kVectorChordTolerance = 0.005;
// No curve's chords are shorter on average than a quarter of the point the page is measured in.
constexpr double kVectorShortestChord = 0.25;
// A PDF page's media box stands this much larger than its picture (twice the margin).
constexpr int32_t kPdfMediaExtra = 30;

// The curve quality of vector output for the length of one export.
class VectorCurveQuality {
public:
    VectorCurveQuality()
        : glyphSegments_(dbSetGlyphCurveSegments(kVectorGlyphSegments)), resolution_(dbGetCurveResolution()),
          chordTolerance_(dbGetChordTolerance()), shortestChord_(dbGetShortestChord()) {
        dbSetCurveResolution(kVectorCurveResolution);
    }
    ~VectorCurveQuality() { Restore(); }
    // Points reach the device `scale` toolkit units to the point.
    void SetDeviceScale(double scale) {
        if (chordTolerance_ > 0.0) dbSetChordTolerance(kVectorChordTolerance * scale);
        if (shortestChord_ > 0.0) dbSetShortestChord(kVectorShortestChord * scale);
    }
    void Restore() {
        if (restored_) return;
        dbSetCurveResolution(resolution_);
        dbSetGlyphCurveSegments(glyphSegments_);
        dbSetChordTolerance(chordTolerance_);
        dbSetShortestChord(shortestChord_);
        restored_ = true;
    }

private:
    int glyphSegments_;
    int32_t resolution_;
    double chordTolerance_;
    double shortestChord_;
    bool restored_ = false;
};

// The device of an export: one of the factory's, or a PDF adapter on a page of a document.
struct ExportDevice {
    std::unique_ptr<render::CPdfDocument> ownDocument;  // a new PDF the export saves
    render::CPdfPage* page = nullptr;
    render::CPdfContent* content = nullptr; // the page's stream
    std::unique_ptr<render::COutputDevice> device;
};

bool makePdfDevice(ExportDevice& out, CDrawingObject& drawing, int32_t formatId, int32_t width, int32_t height,
                   render::CPdfDocument* document, double margin) {
    using namespace render;
    if (formatId == kFormatPdfNew && !document) {
        out.ownDocument.reset(new (std::nothrow) CPdfDocument());
        if (!out.ownDocument) return false;
        document = out.ownDocument.get();
        if (width != 0 && height != 0)
            document->GetCatalog()->GetPages()->SetMediaBox(width + kPdfMediaExtra, height + kPdfMediaExtra);
        out.page = document->GetCatalog()->GetPages()->AddPage(document->GetObjectCounter());
    } else if (document) {
        out.page = document->GetCatalog()->GetPages()->AddPage(document->GetObjectCounter());
        if (formatId == kFormatPdfNew && out.page) {
            document->AddSharedResources(out.page);
            BookmarkLastPage(*document, nullptr, drawing.GetActiveLayoutName());
        }
    }
    if (!out.page) return false;
    CPdfContent* content = out.page->AddContent(document->GetObjectCounter());
    std::unique_ptr<CPdfDeviceAdapter> adapter(new (std::nothrow) CPdfDeviceAdapter());
    if (!content || !adapter) return false;
    adapter->SetContent(content);
    out.content = content;
    adapter->SetOrigin(margin, margin);
    content->SetLineWidth(0);
    out.device = std::move(adapter);
    return true;
}

} // namespace

std::string VectorFormatExtension(int32_t formatId) {
    if (formatId == kPdfPageDevice) formatId = ExportFormatRowOf(ExportFormat::Pdf).device;
    const ExportFormatRow* row = ExportFormatOfDevice(false, formatId);
    return row ? row->extension : "";
}

render::CPdfOutlineItem* BookmarkLastPage(render::CPdfDocument& document, render::CPdfOutlineItem* parent,
                                          const std::string& title) {
    render::CPdfPage* page = document.GetCatalog()->GetPages()->LastPage();
    if (!page) return nullptr;
    if (!parent) parent = document.GetCatalog()->GetOutlines();
    render::CPdfOutlineItem* item = parent->AddItem(document.GetObjectCounter());
    if (!item) return nullptr;
    item->SetDest(page, "XYZ", 0, 0, 0, 0);
    item->SetTitle(title.c_str());
    return item;
}

bool ExportVectorFile(CDrawingObject* drawing, int32_t width, int32_t height, bool zoomExtents, int16_t colourMode,
                      int32_t formatId, bool usePenWidths, std::string path, render::CPdfDocument* document,
                      double pdfMargin) {
    VectorExportRequest request;
    request.path = std::move(path);
    request.formatId = formatId;
    request.width = width;
    request.height = height;
    request.zoomExtents = zoomExtents;
    request.colourMode = colourMode;
    request.usePenWidths = usePenWidths;
    request.document = document;
    request.pdfMargin = pdfMargin;
    return ExportVectorFile(drawing, request);
}

bool ExportVectorFile(CDrawingObject* drawing, const VectorExportRequest& request) {
    int32_t width = request.width;
    int32_t height = request.height;
    const bool zoomExtents = request.zoomExtents;
    const int32_t formatId = request.formatId;
    if (!drawing) return false;
    // The export draws in the drawing's own pass state; refused while another drawing walks.
    RenderPassScope pass(drawing->PassState());
    if (pass.Refused()) return false;
    ExportDevice made;
    if (formatId == render::kFormatPdfNew || formatId == render::kFormatPdfPage) {
        if (!makePdfDevice(made, *drawing, formatId, width, height, request.document, request.pdfMargin)) return false;
    } else {
        made.device = render::CreateOutputDevice(formatId);
        if (!made.device) {
            ShowMessageBox(LookupText("NotSupportVecFormat", "Not support the vector format!"));
            return false;
        }
    }
    // No picture: nothing to size (a size of 0 by 0 would never fit a device scale).
    if ((width <= 0 && height <= 0) || (!zoomExtents && (width <= 0 || height <= 0))) return false;
    made.device->SetUsePenWidths(request.usePenWidths);
    const std::string output = OutputPathWithExt(request.path, VectorFormatExtension(formatId));

    ExportProgress progress;
    progress.Begin();
    VectorCurveQuality quality;
    std::optional<ExportPassScope> exportPass(std::in_place, *drawing, ExportPassScope::ColourMode::Restore);
    drawing->ResetViewCache();

    // A side of 0 takes the scale the other side asks for.
    FitDeviceScale(width > 0 ? width : height, height > 0 ? height : width);
    const double scale = GetDeviceScale();
    quality.SetDeviceScale(scale);
    width = RoundedSize(width, scale);
    height = RoundedSize(height, scale);

    if (zoomExtents) {
        progress.Message("1 / 2 " + LookupText("ZoomingExt", "Zooming extend ..."));
        if (width == 0 || height == 0) {
            drawing->FitSizeToExtents(&width, &height);
            if (made.page) made.page->SetMediaBox(int32_t(width / scale) + kPdfMediaExtra,
                                                  int32_t(height / scale) + kPdfMediaExtra);
        }
        progress.Stoppable([&] { drawing->SetClientSize(width, height); });
        if (progress.Stopped()) {
            // Stopped before anything was drawn: no file (an older one at the output goes too).
            std::remove(output.c_str());
            exportPass.reset();
            made.device.reset();
            progress.End();
            return true;
        }
    }
    drawing->SetColorMode(request.colourMode);
    drawing->DetachWindow();
    progress.Message((zoomExtents ? std::string("2 / 2 ") : std::string()) +
                     LookupText("RegenDrawing", "Regenerating drawing..."));
    // A new PDF's page goes into its file as it is drawn once it is large (should the file not
    // open now, the document holds the page and its save says why); so does a page of a
    // document written ahead, which goes in whole once it is drawn.
    render::CPdfDocument* const pageDocument = made.ownDocument ? made.ownDocument.get() : request.document;
    if (made.ownDocument) made.ownDocument->WriteAheadTo(output.c_str());
    if (made.content) pageDocument->PageStarted(made.content);
    bool written = progress.Stoppable([&] {
        return drawing->ExportToDevice(output.c_str(), width, height, made.device.get()) != 0;
    });
    if (made.content && request.document) written = request.document->PageFinished(made.content) && written;
    quality.Restore();
    exportPass.reset();
    if (made.ownDocument) written = written && made.ownDocument->Save(output.c_str());
    made.device.reset();
    if (progress.Stopped()) std::remove(output.c_str());
    progress.End();
    return written;
}

} // namespace tracemill
