// The drawing canvas: the window that fills a child frame and shows its drawing. It paints
// the frame's back buffer (the partly drawn picture while a long regeneration runs), a plain
// white box while the frame is being resized, and on top the overlays: the picked window
// with its corner brackets and the shading around it, the orbit circle of the 3D view, and
// the rubber rectangles, drawn exclusive-or so that drawing one twice takes it away. Mouse
// and keyboard handling beyond the wheel come with the navigation commands.
#pragma once

#include <QRect>
#include <QWidget>
#include <vector>

namespace tracemill {

class CChildFrame;

class CDrawingCanvas : public QWidget {
public:
    // Tools: what the left button does, each with its cursor.
    enum Tool { kToolNone = 0, kToolZoomWindow = 1, kToolPan = 2, kToolZoomOut = 4, kToolZoomIn = 5 };
    // The orbit's handle radius in pixels.
    static constexpr int kHandleRadius = 10;

    explicit CDrawingCanvas(CChildFrame& frame);

    // Sizing: set by the frame while it is resized; the canvas then shows a white box.
    void SetSizing(bool sizing) { sizing_ = sizing; }
    bool IsSizing() const { return sizing_; }

    // Stores the tool and makes its cursor current (tool 3 keeps the cursor).
    void SetTool(int tool);
    int GetTool() const { return tool_; }

    // Pick-window mode and the window picked (client coordinates, any corner order).
    void SetWindowMode(bool on);
    bool IsWindowMode() const { return windowMode_; }
    void SetPickedWindow(QRect window) { window_ = window; }
    QRect GetPickedWindow() const { return window_; }

    // The 3D orbit mode and its circle as the last paint placed it.
    void SetOrbitMode(bool on);
    bool IsOrbitMode() const { return orbitMode_; }
    struct OrbitCircle {
        QPoint centre;
        int radius = 0;
        QPoint top, bottom, left, right;  // the handle centres
    };
    // The circle for a canvas of width x height pixels.
    static OrbitCircle OrbitCircleFor(int width, int height);
    const OrbitCircle& GetOrbitCircle() const { return orbit_; }

    // A rectangle outline between two corners, exclusive-or with white: the second call with
    // the same corners takes it away again. The dotted form is kept for callers that ask for
    // it when the second corner lies left of the first.
    void DrawRubberRect(QPoint first, QPoint second, bool dottedWhenReversed = false);

    // Repaints at once from the picture being drawn (the frame's regeneration calls it).
    void PaintPartial();
    int GetPartialPaintCount() const { return partialPaints_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Rubber {
        QRect rect;
        bool dotted;
        friend bool operator==(const Rubber&, const Rubber&) = default;
    };

    void PaintOverlays(QPainter& painter);
    void PaintPickedWindow(QImage& picture) const;

    CChildFrame& frame_;
    bool sizing_ = false;
    bool windowMode_ = false;
    bool orbitMode_ = false;
    int tool_ = kToolNone;
    QRect window_;
    OrbitCircle orbit_;
    std::vector<Rubber> rubbers_;
    int partialPaints_ = 0;
};

} // namespace tracemill
