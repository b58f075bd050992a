// The print preview without its window: the page of the printer at a zoom, drawn by the same
// print routine that prints it, and the zoom and pan of the page on the client area (fit, the
// steps between half and three times the fit, the anchor that keeps the client centre in
// place, drags and the cursor for each state).
#pragma once

#include <QImage>
#include <cstdint>

#include "app/render/print_settings.h"

namespace tracemill {

class CDrawingObject;

// What the print configuration hands to the preview.
struct PrintPreviewInput {
    CDrawingObject* drawing = nullptr;
    PrintSettings settings;    // area, scale, colour mode, offsets, rotation
    PrinterMetrics printer;    // the sheet and its unprintable border
};

// The sheet at `zoom` screen pixels per device pixel: white, the border cut off on both sides,
// the area printed at the zoomed scale and offsets. A null image for a page of no pixels.
QImage RenderPreviewPage(const PrintPreviewInput& input, double zoom);

class PrintPreviewState {
public:
    // The fit zoom of the sheet on a client area (90 % of the limiting side), the page centred.
    void Start(int32_t clientWidth, int32_t clientHeight, int32_t pageWidth, int32_t pageHeight);
    // A new client size (false when it is the same): the fit is taken again, the zoom keeps its
    // share of the fit and the page the point under the client centre.
    bool Resize(int32_t clientWidth, int32_t clientHeight);

    double FitZoom() const { return fit_; }
    double Zoom() const { return zoom_; }
    int32_t AnchorX() const { return anchorX_; }
    int32_t AnchorY() const { return anchorY_; }
    // Where the page image's top-left corner lies on the client area.
    int32_t PageLeft() const { return clientWidth_ / 2 - anchorX_; }
    int32_t PageTop() const { return clientHeight_ / 2 - anchorY_; }
    bool ZoomMode() const { return zoomMode_; }
    bool RenderNeeded() const { return renderNeeded_; }
    void Rendered() { renderNeeded_ = false; }

    // One step (false when the zoom is at its end): in by 1.1 below three times the fit, out by
    // 0.9 above half of it; the anchor scales with the zoom.
    bool ZoomIn();
    bool ZoomOut();
    void ZoomFit();
    void SetZoomMode(bool zoom) { zoomMode_ = zoom; }
    // The wheel: out for a delta below 1, else in.
    bool Wheel(int delta) { return delta < 1 ? ZoomOut() : ZoomIn(); }

    // The mouse: a left or middle press, a move (true when the page must be shown again) and
    // the release.
    void LeftDown(int32_t x, int32_t y);
    void MiddleDown(int32_t x, int32_t y);
    bool Move(int32_t x, int32_t y);
    void ButtonUp();

    // The cursor for the state: one of the canvas's cursor numbers.
    int Cursor() const;

private:
    void FitClient(int32_t clientWidth, int32_t clientHeight);

    int32_t clientWidth_ = 0;
    int32_t clientHeight_ = 0;
    int32_t pageWidth_ = 0;
    int32_t pageHeight_ = 0;
    double fit_ = 1.0;
    double zoom_ = 1.0;
    int32_t anchorX_ = 0;
    int32_t anchorY_ = 0;
    bool leftDragging_ = false;
    bool middlePanning_ = false;
    int32_t lastX_ = 0;
    int32_t lastY_ = 0;
    bool renderNeeded_ = true;
    bool zoomMode_ = true;
};

} // namespace tracemill
