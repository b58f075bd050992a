#include "app/render/raster_export.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "app/image/dib.h"
#include "app/image/dib_device_context.h"
#include "app/image/gif_file.h"
#include "app/image/jpeg_file.h"
#include "app/image/pcx_file.h"
#include "app/render/drawing_object.h"
#include "app/render/gdi_output_state.h"
#include "app/render/hook_sets.h"
#include "app/render/render_pass.h"
#include "app/services/file_paths.h"
#include "app/services/language_texts.h"
#include "toolkit/core/file_problems.h"
#include "toolkit/core/out_file.h"
#include "toolkit/core/output_hook_table.h"

namespace tracemill {
namespace {

const Palette& paletteOfMode(int16_t colourMode) {
    if (colourMode == kColorModeBlackWhite) return GetMonoDibPalette();
    if (colourMode == kColorModeGray) return GetGrayDibPalette();
    return GetColorDibPalette();
}

// The bitmaps of one export: the image and, when asked, its mask, each with the device
// context drawing into it. The DC hook set draws into the mask while it exists; the GDI
// output state forgets both contexts before they go.
class RasterTarget {
public:
    explicit RasterTarget(GdiOutputState& output) : output_(output) {}
    ~RasterTarget() { Release(); }

    // The image (1 bit in black and white except for GIF, else 8 bits, with the colour mode's
    // table) and the mask (1 bit, cleared to black, the DC hook set drawing into it).
    bool Create(int32_t width, int32_t height, int16_t colourMode, int32_t formatId, bool withMask) {
        const int bits = colourMode == kColorModeBlackWhite && formatId != kRasterGif ? 1 : 8;
        if (width <= 0 || height <= 0 || !image_.Create(width, height, bits)) return false;
        image_.SetPaletteEntries(paletteOfMode(colourMode));
        directColours_ = RasterKeepsTrueColours(colourMode, formatId);
        output_.trueColourDrawn = false;
        if (withMask) {
            if (!mask_.Create(width, height, 1)) return false;
            mask_.SetPaletteEntries(GetMonoDibPalette());
            maskDc_.emplace(mask_);
            output_.mask = &*maskDc_;
            dcSet_.emplace(HookSet::Dc);
            FillDcBlack(*maskDc_, width, height);
        }
        return true;
    }
    gdi::DeviceContext* BeginImage() {
        imageDc_.emplace(image_);
        return &*imageDc_;
    }
    // Ends drawing: the pixels go into the bitmaps. A picture that drew true colours is kept
    // in 24 bits where the format holds direct colours (BMP, JPEG): the table of the indices
    // would turn them into the nearest colour it has, as it still does for GIF and PCX.
    void Finish() {
        if (directColours_ && output_.trueColourDrawn && imageDc_)
            image_.Create(image_.GetWidth(), image_.GetHeight(), 24);
        if (imageDc_) imageDc_->Finish();
        if (maskDc_) maskDc_->Finish();
    }
    // Writes the image with its format's writer and the mask beside it; when either cannot be
    // written, neither is left.
    bool Write(int32_t formatId, int32_t quality, const std::string& path, const std::string& maskPath) {
        const std::string output = OutputPathWithExt(path, RasterFormatExtension(formatId));
        const std::string maskFile = maskPath.empty() ? RasterMaskPath(path) : maskPath;
        // A mask that cannot take the place it is named for (a read-only file, a folder) refuses
        // the pair before the image replaces anything: the image is not kept without its mask.
        std::error_code error;
        if (!mask_.IsEmpty() && (dbOutFileIsReadOnly(maskFile) || std::filesystem::is_directory(maskFile, error)))
            return false;
        bool written = false;
        switch (formatId) {
        case kRasterBmp: written = image_.Save(output); break;
        case kRasterJpeg: written = JpegFile().Save(output, &image_, true, quality * 10); break;
        case kRasterGif: written = CGifFile().Save(output, &image_); break;
        case kRasterPcx: written = CPcxFile().Save(output, &image_); break;
        default: return false;
        }
        if (!written || mask_.IsEmpty()) return written;
        if (mask_.ChangeBitCount(1) && mask_.Save(maskFile)) return true;
        std::remove(output.c_str());
        return false;
    }
    void Release() {
        dcSet_.reset();
        output_.mask = nullptr;
        if (imageDc_ && output_.target == &*imageDc_) output_.target = nullptr;
        imageDc_.reset();
        maskDc_.reset();
    }

private:
    GdiOutputState& output_;  // of the drawing's pass state
    CDib image_;
    CDib mask_;
    std::optional<DibDeviceContext> imageDc_;
    std::optional<DibDeviceContext> maskDc_;
    std::optional<HookSetScope> dcSet_;  // the DC set while the mask is drawn into
    bool directColours_ = false;          // the format and colour mode hold direct colours
};

RasterExportFailure lastFailure = RasterExportFailure::None;

// The result of an export, with why it failed kept for GetLastRasterExportFailure.
bool exportResult(bool written, RasterExportFailure failure) {
    lastFailure = written ? RasterExportFailure::None : failure;
    return written;
}

std::string stepMessage(int step, int steps, const char* key, const char* english) {
    return std::to_string(step) + " / " + std::to_string(steps) + " " + LookupText(key, english);
}

// After the pass: stopped (the bitmaps dropped, nothing written), or the bitmaps finished and
// written as the last of `steps` steps.
struct PassEnd {
    bool stopped = false;
    bool written = false;
};
PassEnd endPass(RasterTarget& target, ExportProgress& progress, int steps, int32_t formatId, int32_t quality,
                const std::string& path, const std::string& maskPath = {}) {
    if (progress.Stopped()) {
        target.Release();
        return {true, false};
    }
    progress.EnableStop(false);
    target.Finish();
    progress.Message(stepMessage(steps, steps, "SaveRaster", "Saving to raster file..."));
    progress.ShowBar(false);
    const bool written = target.Write(formatId, quality, path, maskPath);
    target.Release();
    return {false, written};
}

} // namespace

std::string RasterFormatExtension(int32_t formatId) {
    const ExportFormatRow* row = ExportFormatOfDevice(true, formatId);
    return row ? row->extension : "";
}

std::string RasterMaskPath(const std::string& path) { return ChangePathExt(path, "") + "_mask.bmp"; }

bool RasterKeepsTrueColours(int16_t colourMode, int32_t formatId) {
    return colourMode != kColorModeBlackWhite && colourMode != kColorModeGray &&
           (formatId == kRasterBmp || formatId == kRasterJpeg);
}

RasterExportFailure GetLastRasterExportFailure() { return lastFailure; }

bool ExportRasterImage(CDrawingObject* drawing, int32_t width, int32_t height, int32_t penWidth, bool zoomExtents,
                       int32_t formatId, int32_t quality, bool mask, std::string path, std::string maskPath) {
    const RasterExportFailure refused = RasterExportFailure::Refused;
    if (!drawing || (width == 0 && height == 0) || (!zoomExtents && (width == 0 || height == 0)))
        return exportResult(false, refused);
    // The export draws in the drawing's own pass state; refused while another drawing walks.
    RenderPassScope pass(drawing->PassState());
    if (pass.Refused()) return exportResult(false, refused);
    // A format without a writer writes nothing at all, mask included.
    if (RasterFormatExtension(formatId).empty()) return exportResult(false, refused);
    ExportProgress progress;
    progress.Begin();
    // The object goes back to the view and size last saved on it, as after a vector export:
    // the size and view fitted for this picture would otherwise frame the next export (and the
    // view of the next drawing opened into the object) differently. It keeps its colour mode,
    // which is the caller's choice for the image.
    std::optional<ExportPassScope> exportPass(std::in_place, *drawing, ExportPassScope::ColourMode::Keep);
    drawing->ResetViewCache();
    const int steps = zoomExtents ? 4 : 3;
    int step = 1;
    auto leave = [&](bool result) {
        exportPass.reset();
        progress.End();
        return result;
    };

    if (zoomExtents) {
        progress.Message(stepMessage(step++, steps, "ZoomingExt", "Zooming extend ..."));
        if (width == 0 || height == 0) drawing->FitSizeToExtents(&width, &height);
        progress.Stoppable([&] { drawing->SetClientSize(width, height); });
        if (progress.Stopped()) return exportResult(leave(true), RasterExportFailure::None);
    }
    progress.Message(stepMessage(step++, steps, "AlloctMemory", "Allocating memory..."));
    progress.ShowBar(false);
    RasterTarget target(drawing->PassState().output);
    if (!target.Create(width, height, drawing->GetColorMode(), formatId, mask)) {
        target.Release();
        return exportResult(leave(false), RasterExportFailure::Memory);
    }
    gdi::DeviceContext* imageDc = target.BeginImage();
    drawing->DetachWindow();
    drawing->ResetViewCache();

    progress.Message(stepMessage(step++, steps, "RegenDrawing", "Regenerating drawing..."));
    progress.SetPos(0);
    progress.ShowBar(true);
    // A paper layout is drawn on white paper with the outlines of its sheet and of its printable
    // area, as the vector files show it (not on the screen's grey ground with a shadow).
    progress.Stoppable([&] { drawing->DrawToDC(imageDc, width, height, false, false, false, penWidth); });
    const PassEnd end = endPass(target, progress, steps, formatId, quality, path, maskPath);
    return exportResult(leave(end.stopped || end.written), RasterExportFailure::Write);
}

std::string RasterOutputFailure(const std::string& image, const std::string& mask, int32_t width, int32_t height) {
    if (const std::string problem = dbWriteProblem(image); !problem.empty())
        return image + " cannot be written: " + problem;
    // The image could be written: its mask could not, and the image went with it.
    if (const std::string problem = mask.empty() ? std::string() : dbWriteProblem(mask); !problem.empty())
        return mask + " cannot be written: " + problem + " (the mask of " + image + ", which is not kept without it)";
    return image + " cannot be written: an image of " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels cannot be made or saved; a smaller size may do";
}

bool ExportLayoutRasterImage(CDrawingObject* drawing, int32_t width, int32_t height, int32_t layout,
                             double pixelsPerUnit, int32_t penWidth, int32_t formatId, int32_t quality, bool mask,
                             std::string path) {
    const RasterExportFailure refused = RasterExportFailure::Refused;
    if (!drawing || width == 0 || height == 0) return exportResult(false, refused);
    // The export draws in the drawing's own pass state; refused while another drawing walks.
    RenderPassScope pass(drawing->PassState());
    if (pass.Refused()) return exportResult(false, refused);
    if (RasterFormatExtension(formatId).empty()) return exportResult(false, refused);
    std::optional<ExportPassScope> exportPass(std::in_place, *drawing, ExportPassScope::ColourMode::Restore);
    drawing->SaveViewState();
    drawing->BeginDisplay();
    ExportProgress progress;
    progress.Message(stepMessage(1, 3, "AlloctMemory", "Allocating memory..."));
    progress.EnableStop(true);
    progress.ShowBar(false);
    progress.Begin();
    auto leave = [&](bool result) {
        exportPass.reset();
        drawing->ResetViewCache();
        progress.End();
        return result;
    };

    RasterTarget target(drawing->PassState().output);
    if (!target.Create(width, height, drawing->GetColorMode(), formatId, mask)) {
        target.Release();
        return exportResult(leave(false), RasterExportFailure::Memory);
    }
    drawing->ResetViewCache();
    progress.Message(stepMessage(2, 3, "RegenDrawing", "Regenerating drawing..."));
    progress.SetPos(0);
    gdi::DeviceContext* imageDc = target.BeginImage();
    drawing->ResetViewCache();
    drawing->DetachWindow();
    progress.Stoppable([&] { drawing->DrawToMappedDC(imageDc, layout, pixelsPerUnit, penWidth); });
    const PassEnd end = endPass(target, progress, 3, formatId, quality, path);
    return exportResult(leave(end.stopped || end.written), RasterExportFailure::Write);
}

} // namespace tracemill
