/*
 * Renders a preview of a print page at a zoom and keeps the preview window's zoom and pan state.
 * RenderPreviewPage paints a white sheet the size of the printer's physical page times the zoom
 * and draws the drawing through its print routine, clipped to the printable part.
 * PrintPreviewState holds the zoom against fit_, the zoom at which the page takes 90% of the
 * client on its tighter side, and an anchor in zoomed page pixels. Start must come first; Resize
 * keeps the zoom's share of the fit, and the mouse handlers zoom on a left drag in zoom mode and
 * pan otherwise, setting renderNeeded_ when the view changes.
 */
#include "app/shell/print_preview.h"

#include <array>
#include <cmath>

#include "app/render/drawing_object.h"
#include "app/render/gdi_output_state.h"
#include "app/shell/canvas_cursor_ids.h"
#include "platform/gdi/image_device_context.h"

namespace tracemill {
namespace {

// Each step multiplies the zoom, within 0.5 to 3 times the fit.
constexpr double kZoomInStep = 1.1;
constexpr double kZoomOutStep = 0.9;
constexpr double kMostOfFit = 3.0;
constexpr double kLeastOfFit = 0.5;
constexpr double kZoomEndTolerance = 0.000001;

// Halves round upward: 2.5 gives 3, and -2.5 gives -2.
int32_t rounded(double value) { return int32_t(std::trunc(value + 0.5)); }

} // namespace

QImage RenderPreviewPage(const PrintPreviewInput& input, double zoom) {
    const int32_t w = rounded(input.printer.physicalWidth * zoom);
    const int32_t h = rounded(input.printer.physicalHeight * zoom);
    // A page of no size gives a null image.
    if (w <= 0 || h <= 0) return {};
    QImage page(w, h, QImage::Format_RGB32);
    if (page.isNull()) return {};
    page.fill(Qt::white);
    if (!input.drawing || !input.drawing->IsOpen()) return page;
    const int32_t mx = rounded(input.printer.physicalOffsetX * zoom);
    const int32_t my = rounded(input.printer.physicalOffsetY * zoom);
    {
        gdi::ImageDeviceContext dc(page);
        const std::array<gdi::Point, 4> printable{{{mx, my}, {w - mx, my}, {w - mx, h - my}, {mx, h - my}}};
        // The clip uses the left and top margins on both sides, so the printable part is centred
        // on the sheet.
        dc.intersectClipPolygon(printable);
        const PrintSettings& s = input.settings;
        // The print's scale and offsets are multiplied by the zoom and shifted by the margins: an
        // offsetX of 100 at zoom 0.5 with mx 20 gives 70.
        input.drawing->Print(&dc, s.area.corner1, s.area.corner2, 0.0, 0.0, s.scale * zoom, s.rotation,
                             int32_t(std::trunc(s.offsetX * zoom + mx)), int32_t(std::trunc(s.offsetY * zoom - my)),
                             s.colourMode, 0);
        input.drawing->ForgetTarget(&dc);
    }
    input.drawing->ResetViewCache();
    return page;
}

void PrintPreviewState::Start(int32_t clientWidth, int32_t clientHeight, int32_t pageWidth, int32_t pageHeight) {
    // A page of no size is taken as 1 so that FitClient never divides by zero.
    pageWidth_ = pageWidth > 0 ? pageWidth : 1;
    pageHeight_ = pageHeight > 0 ? pageHeight : 1;
    FitClient(clientWidth, clientHeight);
    leftDragging_ = middlePanning_ = false;
    zoomMode_ = true;
    ZoomFit();
}

void PrintPreviewState::FitClient(int32_t clientWidth, int32_t clientHeight) {
    clientWidth_ = clientWidth;
    clientHeight_ = clientHeight;
    const double cw = clientWidth, ch = clientHeight;
    // The tighter side decides: a client of 800 by 600 and a page of 1000 by 2000 give 0.3 against
    // 0.8, so the fit is 600 * 0.9 / 2000 = 0.27.
    fit_ = ch / pageHeight_ >= cw / pageWidth_ ? cw * 0.9 / pageWidth_ : ch * 0.9 / pageHeight_;
    // A client of no size, or a NaN, falls back to one client pixel per page width.
    if (!(fit_ > 0.0)) fit_ = 1.0 / pageWidth_;
}

bool PrintPreviewState::Resize(int32_t clientWidth, int32_t clientHeight) {
    if (clientWidth == clientWidth_ && clientHeight == clientHeight_) return false;
    const double oldZoom = zoom_;
    // The zoom's share of the old fit: at 2 times the fit before, the zoom is again 2 times the
    // new fit.
    const double ofFit = zoom_ / fit_;
    FitClient(clientWidth, clientHeight);
    // The zoom keeps its share of the fit, and the anchor its point of the page.
    zoom_ = fit_ * ofFit;
    const double scale = zoom_ / oldZoom;
    anchorX_ = rounded(anchorX_ * scale);
    anchorY_ = rounded(anchorY_ * scale);
    renderNeeded_ = true;
    return true;
}

bool PrintPreviewState::ZoomIn() {
    // The limit is checked before the step, so the zoom may pass it by one step: 2.9 times the fit
    // becomes 3.19 times.
    if (!(zoom_ < kMostOfFit * fit_)) return false;
    zoom_ *= kZoomInStep;
    // The anchor is scaled with the zoom so that the same page point stays in view; here it is
    // truncated, not rounded.
    anchorX_ = int32_t(anchorX_ * kZoomInStep);
    anchorY_ = int32_t(anchorY_ * kZoomInStep);
    renderNeeded_ = true;
    return true;
}

bool PrintPreviewState::ZoomOut() {
    if (!(zoom_ > kLeastOfFit * fit_)) return false;
    zoom_ *= kZoomOutStep;
    anchorX_ = int32_t(anchorX_ * kZoomOutStep);
    anchorY_ = int32_t(anchorY_ * kZoomOutStep);
    renderNeeded_ = true;
    return true;
}

void PrintPreviewState::ZoomFit() {
    zoom_ = fit_;
    anchorX_ = rounded(pageWidth_ * zoom_) / 2;
    anchorY_ = rounded(pageHeight_ * zoom_) / 2;
    renderNeeded_ = true;
}

void PrintPreviewState::LeftDown(int32_t x, int32_t y) {
    lastX_ = x;
    lastY_ = y;
    leftDragging_ = true;
}

void PrintPreviewState::MiddleDown(int32_t x, int32_t y) {
    lastX_ = x;
    lastY_ = y;
    middlePanning_ = true;
}

bool PrintPreviewState::Move(int32_t x, int32_t y) {
    if (!leftDragging_) {
        if (!middlePanning_) return false;
        anchorX_ += lastX_ - x;
        anchorY_ += lastY_ - y;
        lastX_ = x;
        lastY_ = y;
        return true;
    }
    if (zoomMode_) {
        // Up zooms in, down zooms out: a step a move at most.
        if (y < lastY_ && ZoomIn()) {
            lastY_ = y;
            return true;
        }
        if (y > lastY_ && ZoomOut()) {
            lastY_ = y;
            return true;
        }
        return false;
    }
    // The same pan as the middle button: a move 10 pixels right moves the anchor 10 pixels left.
    anchorX_ -= x - lastX_;
    anchorY_ += lastY_ - y;
    lastX_ = x;
    lastY_ = y;
    return true;
}

void PrintPreviewState::ButtonUp() { leftDragging_ = middlePanning_ = false; }

int PrintPreviewState::Cursor() const {
    if (middlePanning_) return kCursorPanDrag;
    if (zoomMode_) {
        // At either end of the range the cursor shows the only way left to zoom; the tolerance
        // absorbs rounding in the stepped zoom.
        if (zoom_ >= kMostOfFit * fit_ - kZoomEndTolerance) return kCursorZoomOut;
        if (zoom_ <= kLeastOfFit * fit_ + kZoomEndTolerance) return kCursorZoomIn;
        return kCursorZoomWindow;
    }
    return leftDragging_ ? kCursorPanDrag : kCursorPan;
}

} // namespace tracemill
