// A child frame: the window of one open drawing inside the main frame. It owns the drawing
// object, the back buffer the drawing is regenerated into, and the canvas that shows it. It
// opens the drawing (with the main frame's status-bar progress, and its progress window with
// Stop when the open takes long), regenerates the picture when the view or the size changed
// (once a resize has settled, showing the partly drawn picture during a long one), zooms on
// the wheel and switches layouts.
#pragma once

#include <QImage>
#include <QMdiSubWindow>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/shell/dialogs/export_options.h"
#include "app/shell/dialogs/save_bitmap_options.h"
#include "app/shell/view_command_rules.h"

class QImage;

namespace tracemill {

class CDrawingCanvas;
class CDrawingObject;
class CMainFrame;
class CSaveDwgDlg;

class CChildFrame : public QMdiSubWindow {
public:
    // Milliseconds without a further size change after which a resize has ended (unless set
    // otherwise for the frame).
    static constexpr int kSizeSettleMs = 200;
    void SetSizeSettleDelay(int milliseconds) { sizeSettle_.setInterval(milliseconds); }
    // An open shows the progress window once it has run this long (milliseconds).
    static constexpr uint32_t kOpenProgressWindowDelay = 700;
    // An open that finds its drawing still read on a thread of its own, below this per cent
    // of its load, prepares its first picture's memory meanwhile.
    static constexpr int kPrepareBelowPercent = 50;
    // The status bar's progress of an open is painted at once on a change (events are pumped
    // only now and then), at most once in this many milliseconds.
    static constexpr uint32_t kStatusProgressInterval = 40;
    // Zoom Extents leaves this many pixels free around the drawing, so that a line or a text at
    // its edge shows whole.
    static constexpr int32_t kZoomExtentsMargin = 4;

    explicit CChildFrame(CMainFrame& mainFrame);
    ~CChildFrame() override;

    // Opens the drawing: 0, or CDrawingObject::Open's failure (the caller tells the user;
    // not after the user pressed Stop, WasOpenStopped). After 0 the open's progress stays
    // until DrawFirstPicture has drawn the frame shown.
    int16_t OpenDrawingFile(const std::string& path);
    // The first picture of an open, drawn with the open's progress: events go on through it and
    // Stop ends it; false when the user stopped it (the caller then drops the frame).
    bool DrawFirstPicture();
    bool WasOpenStopped() const { return openStopped_; }

    // Draws the current view into the back buffer at the canvas size and shows it. False
    // when it did not run: nothing open, or another operation of the program is under way
    // (then it runs once that has ended) or this one is (a regeneration never nests).
    bool RegenerateView();
    // A regeneration once nothing else runs, when the picture is stale then.
    void RequestRegeneration();
    // Whether the display list of the view shown is still to be recorded (a regeneration draws
    // straight onto the back buffer and leaves the list to the time after, RecordDisplayList).
    bool IsDisplayListOwed() const;
    void SetStale() { stale_ = true; }
    bool IsStale() const { return stale_; }
    bool IsRegenerating() const { return regenerating_; }
    int GetRegenerationCount() const { return regenerations_; }

    // The view and format commands (zoom, pan, redraw, colour modes, preset views, orbit, UCS
    // icon, close): false for another command. Those that change the view regenerate.
    bool OnViewCommand(Command command);
    // The commands of the drawing-property dialogs (units, rotate view ...): each runs its
    // dialog on the drawing and shows the drawing as it changed. False for another command.
    bool OnPropertyCommand(Command command);
    // What the commands' enabling and ticking rules look at.
    ViewCommandContext GetViewCommandContext() const;
    // Whether Ucs Icon On shows the icon at the origin (the user's last choice).
    bool IsUcsOriginPreferred() const { return ucsOriginPreferred_; }

    // The canvas's window pick has ended (`picked`: a window with an area was confirmed, else
    // it was cancelled): once the current event ends, onPickWindowDone hears it (the command
    // that asked for the window continues with it).
    void PostPickWindowDone(bool picked);
    std::function<void(bool picked)> onPickWindowDone;

    // --- Save as, Save as Bitmap and Export (child_frame_save.cpp). Each runs its option
    // dialog; the bitmap and export dialogs may end with a window pick on the canvas, after
    // which the same dialog opens again with the window and the values it had.
    void OnSaveAs();
    void OnSaveAsBitmap();
    void OnExport();
    // A drawing is open and the canvas picks no window.
    bool CanSaveOrExport() const;
    // The canvas's pick ended (`picked`: a window was confirmed): the command that asked for it
    // opens its dialog again, with the new window or the one picked before.
    void OnPickWindowDone(bool picked);
    // The Save as dialog's type-change handler: a name that is not empty becomes its file name
    // with the extension of the type (".dwg" or ".dxf"); never the source's own name where
    // the source is of a version Save as does not write (SaveAsNameForType).
    static void GetDefaultSaveName(void* context, CSaveDwgDlg& dialog, int filterIndex, std::string& fileName);
    // Whether Save as may write a drawing of `writtenVersion` at `target`: yes where nothing
    // stands there; else the user's answer to the question that names both versions where the
    // file is a drawing of another version (No the default button).
    bool MayReplace(const std::string& target, int writtenVersion, QWidget* parent) const;
    // The window picked last on the canvas (corners in client pixels), shared by the commands.
    QRect GetPickedWindow() const { return pickedWindow_; }

    // Makes layout `index` (0 model space) current and shows it.
    void SetActiveLayout(int32_t index);
    // Tells that the content's type differs from the name's extension (1 DWG, 2 DXF).
    void OnFileTypeMismatch(int kind);
    // Places the frame over the whole screen while the main frame is in full-screen mode, and
    // back where it was otherwise.
    void ToggleFullScreen();
    bool IsFullScreen() const { return fullScreen_; }

    // The wheel: one zoom step about the point (out for a delta below 1), nothing while a key
    // or button is held.
    void OnMouseWheel(bool keyOrButtonHeld, int delta, QPoint point);
    // Size changes of the canvas: a live resize shows a white box and regenerates once, when
    // no further change came for kSizeSettleMs.
    void OnCanvasResized();
    void OnEnterSizeMove();
    void OnExitSizeMove();
    bool IsSizing() const { return sizing_; }

    CDrawingObject* GetDrawingObject() const { return drawing_.get(); }
    CDrawingCanvas* GetCanvas() const { return canvas_; }
    CMainFrame& GetMainFrame() const { return mainFrame_; }
    // What the status line tells of this drawing: the entities its regenerations left out of
    // the picture, counted over every regeneration (CDrawingObject::TakeLeftOutNotice); empty
    // when every entity was drawn.
    const std::string& GetDrawingNotice() const { return drawingNotice_; }
    // The picture the canvas shows, drawn at the canvas's size by the last regeneration (null
    // before the first).
    const QImage& GetBackBuffer() const { return backBuffer_; }
    // The picture being drawn while a regeneration runs; null otherwise.
    const QImage* GetPictureInProgress() const { return pictureInProgress_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    static void OpenProgress(int percent);
    // While the drawing is still read on a thread of its own, takes and faults in the memory
    // the first picture fills (its back buffer, at the main frame's size, and its lines' queue),
    // so that the picture does not wait for fresh memory once the drawing is there.
    void PrepareFirstPicture();
    // Hides the open's progress window and status-bar progress.
    void EndOpenProgress();
    // Which command asked for the window pick under way.
    enum class PickCommand { None, Print, Bitmap, Export };
    void BeginWindowPick(PickCommand command);
    // The canvas enters (1) or leaves (0) pick-window mode, as an option dialog asks.
    void SetPickWindowMode(int mode);
    // Runs an option dialog that can ask for a window pick: OK leaves pick mode and calls
    // `accept`; a pick asked for keeps the dialog's values in `kept` and begins the pick for
    // `command`; any other cancel leaves pick mode.
    template <class Dialog, class KeptValues, class Accept>
    void RunPickingDialog(Dialog& dialog, KeptValues& kept, PickCommand command, const Accept& accept);
    // The view of the picked window on a target of width x height.
    void ViewPickedWindow(int32_t width, int32_t height);
    // Takes the drawing object's notice when it has changed, and shows it when this drawing is
    // the active one.
    void TakeDrawingNotice();
    // Records the display list of the picture just shown once nothing else runs, drawing
    // nothing; no event is handled meanwhile (the user's input waits, it is not dropped).
    void RequestDisplayList();
    void RecordDisplayList();
    void SaveBitmap(const BitmapChoice& choice, const std::string& path);
    void ExportVector(const ExportChoice& choice, const std::string& path);

    CMainFrame& mainFrame_;
    std::unique_ptr<CDrawingObject> drawing_;
    // In the screen's 32 bits: the pass draws straight into it and the paint copies it as it is.
    QImage backBuffer_;
    // Memory for the first back buffer, faulted in while the drawing was read (huge-page block,
    // PrepareFirstPicture); a back buffer that fits in it takes it, else it is given back.
    void* preparedPixels_ = nullptr;
    size_t preparedBytes_ = 0;
    CDrawingCanvas* canvas_;
    QTimer sizeSettle_;
    const QImage* pictureInProgress_ = nullptr;
    bool stale_ = true;
    std::string drawingNotice_;
    bool sizing_ = false;
    bool regenerating_ = false;
    bool regenerationRequested_ = false;
    bool listRequested_ = false;
    bool opening_ = false;
    bool openStopped_ = false;
    bool progressWindowShown_ = false;
    uint32_t openStartTick_ = 0;
    uint32_t statusProgressTick_ = 0;  // when the status bar's progress was last set
    int regenerations_ = 0;
    bool fullScreen_ = false;
    bool ucsOriginPreferred_ = false;
    QRect geometryBeforeFullScreen_;
    bool maximizedBeforeFullScreen_ = false;
    Qt::WindowFlags flagsBeforeFullScreen_;
    QRect pickedWindow_;
    bool reopenAfterPick_ = false;
    PickCommand pendingPick_ = PickCommand::None;
    BitmapKeptValues keptBitmap_;
    ExportKeptValues keptExport_;
};

} // namespace tracemill
