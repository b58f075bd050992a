// Export of one drawing of the command line: opened into the run's drawing object and written
// by the export the batch conversion shares (drawing_export.h), each output a result code.
#include <algorithm>
#include <cstdio>
#include <new>

#include "app/batch/drawing_export.h"
#include "app/render/drawing_object.h"
#include "app/render/screen_colors.h"
#include "app/shell/app_settings.h"
#include "app/shell/command_line.h"
#include "toolkit/core/drawing_audit.h"

namespace tracemill {
namespace {

// The background colour of raster images for the length of one drawing's export.
class ScopedRasterBackground {
public:
    explicit ScopedRasterBackground(uint16_t index) {
        CAppSettings* settings = CAppSettings::Get();
        saved_ = settings ? settings->GetBackgroundColor() : GetApplicationBackgroundColor();
        Set(index);
    }
    ~ScopedRasterBackground() { Set(saved_); }
    ScopedRasterBackground(const ScopedRasterBackground&) = delete;
    ScopedRasterBackground& operator=(const ScopedRasterBackground&) = delete;

private:
    static void Set(uint16_t index) {
        if (CAppSettings* settings = CAppSettings::Get()) {
            settings->SetBackgroundColor(index);
        } else {
            SetBackgroundColorIndex(index);
            SetApplicationBackgroundColor(index);
        }
    }
    uint16_t saved_;
};

} // namespace

bool CCommandLine::SizeAllowed() const {
    const bool noWidth = settings_.width == 0.0;
    const bool noHeight = settings_.height == 0.0;
    if (noWidth && noHeight) return false;
    if (noWidth || noHeight) return settings_.zoomExtents && settings_.format != kFormatCombinedPdf;
    return true;
}

bool CCommandLine::OpenForExport(const std::string& path) {
    if (!drawing_) drawing_.reset(new (std::nothrow) CDrawingObject);
    std::string reason = "there is no memory for it";
    if (!drawing_ || !OpenDrawingForExport(*drawing_, path, settings_.layout, nullptr, reason)) {
        Report(drawing_ ? UnopenedDrawingCode(path) : kCommandLineOpenFailed, path, reason);
        return false;
    }
    if (const Drawing* drawing = drawing_->GetDrawing()) WarnAboutDrawing(path, dbLoadWarning(*drawing));
    // A layout the drawing does not have would be a blank picture: the output fails instead.
    // A drawing without layout records has its two built-in layouts, model and paper space.
    const int32_t layouts = drawing_->GetLayoutCount() > 0 ? drawing_->GetLayoutCount() : 2;
    if (settings_.layout >= layouts) {
        Report(settings_.format > kCommandLineVectorBase ? kCommandLineVectorFailed : kCommandLineRasterFailed, path,
               "there is no layout " + std::to_string(settings_.layout) + ": its layouts are 0 (model space)" +
                   (layouts > 1 ? " to " + std::to_string(layouts - 1) : std::string()) + "; nothing was written");
        return false;
    }
    return true;
}

void CCommandLine::ConvertDrawing(const std::string& path) {
    if (!SizeAllowed()) {
        const bool oneSide = settings_.width != 0.0 || settings_.height != 0.0;
        Report(kCommandLineNoSize, path,
               !oneSide ? "the width and the height are 0; give /w and /h above 0"
               : settings_.format == kFormatCombinedPdf
                   ? "the width or the height is 0, which the combined PDF (/f 105) cannot take"
                   : "the width or the height is 0, which only /e allows (the other side then follows the extents)");
        return;
    }
    const bool vector = settings_.format > kCommandLineVectorBase;
    if (!OpenForExport(path)) return;

    DrawingExportRequest request;
    request.output = path;
    request.rasterFormat = vector ? 0 : settings_.format;
    request.vectorFormat = vector ? settings_.format - kCommandLineVectorBase : 0;
    request.width = ExportSize(settings_.width);
    request.height = ExportSize(settings_.height);
    request.zoomExtents = settings_.zoomExtents;
    request.colorMode = settings_.colorMode;
    request.jpegQuality = settings_.jpegQuality;
    request.mask = settings_.maskFile;
    request.layout = settings_.layout == kExportEveryLayout ? kExportEveryLayout : kExportCurrentLayout;
    if (settings_.format == kFormatCombinedPdf) {
        OpenCombinedDocumentAhead();
        // Each page is as large as the picture asked when its drawing was named, and the margin
        // around it; twins of one title are told apart by their extensions.
        request.document = combinedDocument_.Get();
        request.pageWidth = ExportSize(settings_.width + kPdfPageExtra);
        request.pageHeight = ExportSize(settings_.height + kPdfPageExtra);
        request.bookmark = CombinedPdfBookmark(path);
    }
    request.outputName = [this, &path, vector](const std::string& file) {
        return OutputName(file, path, !vector && settings_.maskFile);
    };
    DrawingExportEvents events;
    events.output = [&](const std::string& file, bool written, const std::string& reason) {
        if (written) {
            WriteCode(kCommandLineDone);
            // What this output alone lacks (a wipeout on a pen plotter) is told with its name.
            if (const std::string lacks = drawing_->TakeOutputLeftOutNotice(); !lacks.empty())
                Say("tracemill: " + path + ": " + file + ": " + lacks);
        } else {
            drawing_->TakeOutputLeftOutNotice();  // about an output that is not there
            Report(vector ? kCommandLineVectorFailed : kCommandLineRasterFailed, path, reason);
        }
        if (outputDone_) outputDone_(path);
    };
    if (vector) {
        ExportOpenDrawing(*drawing_, request, events);
    } else {
        ScopedRasterBackground background(uint16_t(settings_.backgroundColor));
        ExportOpenDrawing(*drawing_, request, events);
    }
    // What every output of the drawing lacks: the entities each export, every reference once in
    // the run.
    for (const CDrawingObject::LeftOutNotice& notice : drawing_->TakeLeftOutNotices()) {
        const std::string line = "tracemill: " + path + ": " + notice.text;
        if (notice.ofReference && !referencesTold_.insert(line).second) continue;
        Say(line);
    }
}

} // namespace tracemill
