// The drawing canvas: the window that fills a child frame and shows its drawing. It paints
// the frame's back buffer (the partly drawn picture while a long regeneration runs), a plain
// white box while the frame is being resized, and on top the overlays: the picked window
// with its corner brackets and the shading around it, the orbit circle of the 3D view, and
// the rubber rectangles, drawn exclusive-or so that drawing one twice takes it away.
//
// The mouse and the keys: the left button's tools (zoom window, pan, zoom out, zoom in), the
// middle button's pan, the window pick (drag a window, then move its corners, edges or the
// whole of it, Enter or a double click inside to confirm, Esc to cancel), the orbit drags of
// the 3D view, the keys that pan and zoom, the drawing point under the mouse in the main
// frame's status bar, and the context menus.
#pragma once

#include <QMenu>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <optional>
#include <vector>

#include "app/shell/orbit_drag.h"
#include "app/shell/pick_window_edit.h"


namespace tracemill {

class CChildFrame;

class CDrawingCanvas : public QWidget {
public:
    // Tools: what the left button does, each with its cursor.
    enum Tool { kToolNone = 0, kToolZoomWindow = 1, kToolPan = 2, kToolZoomOut = 4, kToolZoomIn = 5 };
    // The orbit's handle radius in pixels.
    static constexpr int kHandleRadius = kOrbitHandleRadius;

    explicit CDrawingCanvas(CChildFrame& frame);

    // Sizing: set by the frame while it is resized; the canvas then shows a white box.
    void SetSizing(bool sizing) { sizing_ = sizing; }
    bool IsSizing() const { return sizing_; }

    // Stores the tool and makes its cursor current (tool 3 keeps the cursor).
    void SetTool(int tool);
    int GetTool() const { return tool_; }

    // Pick-window mode and the window picked (client coordinates, any corner order). The
    // main frame shows the pick prompt while the mode is on.
    void SetWindowMode(bool on);
    bool IsWindowMode() const { return windowMode_; }
    void SetPickedWindow(QRect window) { window_ = window; }
    QRect GetPickedWindow() const { return window_; }
    // Whether a window has been dragged out (else the next drag makes one).
    void SetWindowDefined(bool defined) { windowDefined_ = defined; }
    bool IsWindowDefined() const { return windowDefined_; }
    // The part of the window under the mouse (PickHit).
    int GetHitCode() const { return hitCode_; }
    // Ends the pick: the mode goes off and the frame hears whether a window with an area was
    // picked (`confirmed` false: cancelled).
    void EndWindowPick(bool confirmed);
    // Whether Ok can confirm the pick: a window with an area.
    bool CanConfirmPick() const;

    // The 3D orbit mode and its circle as the last paint placed it.
    void SetOrbitMode(bool on);
    bool IsOrbitMode() const { return orbitMode_; }
    const OrbitCircle& GetOrbitCircle() const { return orbit_; }
    bool IsOrbitDragging() const { return orbitDragging_; }
    int GetOrbitDragKind() const { return orbitKind_; }

    // A rectangle outline between two corners, exclusive-or with white: the second call with
    // the same corners takes it away again. The dotted form is kept for callers that ask for
    // it when the second corner lies left of the first.
    void DrawRubberRect(QPoint first, QPoint second, bool dottedWhenReversed = false);

    // Repaints at once from the picture being drawn (the frame's regeneration calls it).
    void PaintPartial();
    int GetPartialPaintCount() const { return partialPaints_; }

    // The context menu shown last, while it is open.
    QMenu* GetContextMenu() const { return contextMenu_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Rubber {
        QRect rect;
        bool dotted;
        friend bool operator==(const Rubber&, const Rubber&) = default;
    };

    void PaintOverlays(QPainter& painter);
    void PaintPickedWindow(QImage& picture) const;
    void PaintPan(QImage& picture) const;
    void SetCurrentCursor(int number);
    void SetToolCursor();
    void OnPickWindowMove(QPoint point, bool buttonDown);
    void OnPickWindowRelease(QPoint point);
    void OnOrbitMove(QPoint point);
    void BeginPan(QPoint point);
    void PanStep(QPoint point);
    void EndPan();
    void ShowStatusCoordinates(QPoint point);
    // The view changed: the picture is drawn again and the commands' states follow.
    void Regenerate();

    CChildFrame& frame_;
    bool sizing_ = false;
    bool windowMode_ = false;
    bool orbitMode_ = false;
    int tool_ = kToolNone;
    QRect window_;
    bool windowDefined_ = false;
    int hitCode_ = kPickHitNone;
    bool buttonDown_ = false;
    QPoint anchor_;
    QPoint last_;
    std::optional<QPoint> panOffset_;  // while a pan drags: the back buffer's shift
    bool middlePan_ = false;
    OrbitCircle orbit_;
    bool orbitDragging_ = false;
    int orbitKind_ = kOrbitRoll;
    QPoint orbitStart_;
    QPointer<QMenu> contextMenu_;
    std::vector<Rubber> rubbers_;
    int partialPaints_ = 0;
};

} // namespace tracemill
