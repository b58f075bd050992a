#include "app/shell/child_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QProgressBar>
#include <algorithm>
#include <cctype>
#include <new>
#include <string_view>
#include <utility>

#include "app/render/draw_abort_hook.h"
#include "app/render/drawing_object.h"
#include "app/render/drawing_preload.h"
#include "app/render/gdi_output_state.h"
#include "app/render/partial_blit.h"
#include "app/services/file_paths.h"
#include "app/services/language_texts.h"
#include "app/services/message_box.h"
#include "app/services/progress_dialog.h"
#include "app/services/progress_step.h"
#include "app/shell/busy_guard.h"
#include "app/shell/drawing_canvas.h"
#include "app/shell/main_frame.h"
#include "app/shell/shell_icons.h"
#include "app/shell/wait_cursor.h"
#include "base/huge_page_block.h"
#include "platform/gdi/image_device_context.h"
#include "platform/gdi/queued_lines.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/header_block.h"
#include "toolkit/core/system_context.h"

namespace tracemill {
namespace {

// The frame whose drawing is being opened (the toolkit's progress callback has no context).
CChildFrame* frameOpening = nullptr;

// The window's events go on while a walk of its drawing runs (a picture, the extents of Zoom
// Extents): it repaints, and a resize reaches the frame, which draws again at the new size.
// The user's input waits (CBusyGuard); nothing stops the walk.
bool PumpWindowEventsDuringWalk(int32_t) {
    HandleWaitingEvents();
    return false;
}

// Lets the window's events through the walks run while it lives, unless another pass (the
// first picture of an open, an export) has put its own progress hook in place.
class WindowEventsDuringWalk {
public:
    WindowEventsDuringWalk() : own_(!GetDrawAbortHook()) {
        if (own_) SetDrawAbortHook(true, PumpWindowEventsDuringWalk);
    }
    ~WindowEventsDuringWalk() {
        if (own_) SetDrawAbortHook(false);
    }
    WindowEventsDuringWalk(const WindowEventsDuringWalk&) = delete;
    WindowEventsDuringWalk& operator=(const WindowEventsDuringWalk&) = delete;

private:
    bool own_;
};

// A back buffer of width x height, black: in memory advised for huge pages from 2 MiB on.
// A first picture faults its pixels in as it draws them, and on a virtual machine each small
// page costs 10-15 microseconds: 600 of them (7-9 ms) for a canvas of 1,000 x 611 pixels,
// against two 2 MiB pages. Sanitizer builds keep it on the heap, where every access is checked.
// A block of `preparedBytes` at `prepared` (faulted in beforehand) is taken when the pixels fit
// in it, and given back otherwise; either way the caller holds it no more.
QImage newBackBuffer(int width, int height, void* prepared = nullptr, size_t preparedBytes = 0) {
    const size_t bytes = width < 1 || height < 1 ? 0 : size_t(width) * size_t(height) * sizeof(uint32_t);
    if (prepared && (bytes < kHugePageAlignment || HugePageBlockSize(bytes) > HugePageBlockSize(preparedBytes))) {
        FreeHugePageBlock(prepared, preparedBytes);
        prepared = nullptr;
    }
    if (bytes == 0) return QImage();
    QImage image;
    if (!kAddressSanitizerBuild && bytes >= kHugePageAlignment) {
        struct Block {
            void* pixels;
            size_t bytes;
        };
        auto* block = new (std::nothrow) Block{prepared ? prepared : AllocateHugePageBlock(bytes, true),
                                               prepared ? preparedBytes : bytes};
        if (!block && prepared) FreeHugePageBlock(prepared, preparedBytes);
        if (block && block->pixels) {
            image = QImage(static_cast<uchar*>(block->pixels), width, height, qsizetype(width) * 4,
                           QImage::Format_RGB32, [](void* info) {
                               auto* owned = static_cast<Block*>(info);
                               FreeHugePageBlock(owned->pixels, owned->bytes);
                               delete owned;
                           }, block);
        } else if (block) {
            delete block;
        }
    }
    if (image.isNull()) image = QImage(width, height, QImage::Format_RGB32);
    if (!image.isNull()) image.fill(Qt::black);
    return image;
}

bool extensionIs(const std::string& path, std::string_view extension) {
    const std::string own = GetPathExt(path);
    return std::equal(own.begin(), own.end(), extension.begin(), extension.end(),
                      [](char a, char b) { return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b)); });
}

} // namespace

CChildFrame::CChildFrame(CMainFrame& mainFrame)
    : mainFrame_(mainFrame), drawing_(std::make_unique<CDrawingObject>()), canvas_(nullptr) {
    setAttribute(Qt::WA_DeleteOnClose);
    // The picture first, straight onto the back buffer; the display list after it.
    drawing_->SetListRecordedAfterPicture(true);
    // The open's layout walk is part of the open the user sees and may stop.
    drawing_->SetOpenWalkReported(true);
    canvas_ = new CDrawingCanvas(*this);
    setWidget(canvas_);
    setFocusProxy(canvas_);
    setAcceptDrops(false);  // dropped files go on to the main frame
    sizeSettle_.setSingleShot(true);
    sizeSettle_.setInterval(kSizeSettleMs);
    connect(&sizeSettle_, &QTimer::timeout, this, [this] { OnExitSizeMove(); });
    connect(this, &QMdiSubWindow::aboutToActivate, this, [this] { mainFrame_.PostActiveDrawingChanged(); });
    // (Also while the window is destroyed: nothing of this object is used.)
    connect(this, &QMdiSubWindow::windowStateChanged, this, [frame = &mainFrame_] {
        QTimer::singleShot(0, frame, [frame] { frame->UpdateTitle(); });
    });
    onPickWindowDone = [this](bool picked) { OnPickWindowDone(picked); };
}

CChildFrame::~CChildFrame() {
    FreeHugePageBlock(preparedPixels_, preparedBytes_);
    if (frameOpening == this) frameOpening = nullptr;
    mainFrame_.UnregisterChild(this);
    drawing_.reset();
    mainFrame_.PostActiveDrawingChanged();
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    // The frame's own operation ends first (the busy guard asks again at its end).
    if (opening_ || regenerating_) {
        event->ignore();
        CBusyGuard::WhenIdle(this, [this] { close(); });
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

int16_t CChildFrame::OpenDrawingFile(const std::string& path) {
    const std::string status = LookupText("ChildOpeningFile", "Opening file") + ": " + path + " ...";
    WaitCursor wait;
    mainFrame_.BeginStatusProgress(status);
    CProgressDialog& progress = mainFrame_.GetProgressDialog();
    progress.SetMessage(status);
    progress.EnableStop(true);
    progress.SetRange(0, 100);

    int16_t result = 0;
    {
        CBusyGuard guard;
        opening_ = true;
        openStopped_ = false;
        progressWindowShown_ = false;
        openStartTick_ = GetTickCount();
        statusProgressTick_ = openStartTick_;
        frameOpening = this;
        if (IsDrawingPreloadUnderway(kPrepareBelowPercent)) PrepareFirstPicture();
        result = drawing_->Open(path.c_str(), OpenProgress, false, "");
        frameOpening = nullptr;
        dbSetLoadProgress(nullptr);
        opening_ = false;
    }
    if (result != 0) {
        EndOpenProgress();
        return result;
    }

    const Drawing* drawing = drawing_->GetDrawing();
    // A name without an extension claims no other type: the desktop sends such a file for what
    // it holds, and a note at every open of it would tell the user nothing.
    const bool claimsAType = !GetPathExt(path).empty();
    if (dbGetSourceFormat(drawing) == 0) {
        const bool dwf = extensionIs(path, ".dwf");
        setWindowIcon(GetShellIcon(dwf ? ShellIcon::DrawingDwf : ShellIcon::DrawingDwg));
        if (claimsAType && !dwf && !extensionIs(path, ".dwg"))
            QTimer::singleShot(0, this, [this] { OnFileTypeMismatch(1); });
    } else {
        setWindowIcon(GetShellIcon(ShellIcon::DrawingDxf));
        if (claimsAType && !extensionIs(path, ".dxf")) QTimer::singleShot(0, this, [this] { OnFileTypeMismatch(2); });
    }
    canvas_->SetTool(CDrawingCanvas::kToolZoomWindow);
    ucsOriginPreferred_ = drawing_->GetUcsIconState() == 3;
    mainFrame_.PostActiveDrawingChanged();
    return 0;
}

void CChildFrame::PrepareFirstPicture() {
    gdi::QueuedLines::prepareRoom();
    if (kAddressSanitizerBuild || preparedPixels_) return;
    // The canvas, inside the main frame, is smaller than it.
    const QSize most = mainFrame_.size();
    const size_t bytes = size_t(std::max(most.width(), 0)) * size_t(std::max(most.height(), 0)) * sizeof(uint32_t);
    if (bytes < kHugePageAlignment) return;
    preparedPixels_ = AllocateHugePageBlock(bytes, true);
    if (!preparedPixels_) return;
    preparedBytes_ = bytes;
    FaultInHugePageBlock(preparedPixels_, preparedBytes_);
}

void CChildFrame::OpenProgress(int percent) {
    CChildFrame* frame = frameOpening;
    if (!frame) return;
    // Each value set paints the bar there and then: a quick open would spend its time on it.
    const uint32_t now = GetTickCount();
    QProgressBar* bar = frame->mainFrame_.GetStatusProgress();
    if (bar && (percent >= 100 || now - frame->statusProgressTick_ >= kStatusProgressInterval)) {
        bar->setValue(std::clamp(percent, 0, 100));
        frame->statusProgressTick_ = now;
    }
    CProgressDialog& progress = frame->mainFrame_.GetProgressDialog();
    if (!frame->progressWindowShown_ && GetTickCount() - frame->openStartTick_ >= kOpenProgressWindowDelay) {
        progress.Begin();
        frame->progressWindowShown_ = true;
    }
    // Until the window shows, a stop flag left from an earlier operation means nothing.
    if (ProgressStep(percent) && frameOpening == frame && frame->progressWindowShown_) {
        frame->openStopped_ = true;
        if (gSystemContext) gSystemContext->continueFlag = 0;
    }
}

bool CChildFrame::DrawFirstPicture() {
    // The status bar goes back to its panes and the drawing's layout tabs, and the windows take
    // the sizes that gives them, before the picture's size is taken: a picture drawn for a
    // canvas whose size is about to change would be thrown away. The progress window (a
    // window of its own) stays.
    mainFrame_.EndStatusProgress();
    mainFrame_.OnActiveDrawingChanged();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    frameOpening = this;
    SetDrawAbortHook(true, [](int32_t percent) {
        OpenProgress(percent);
        return frameOpening && frameOpening->openStopped_;
    });
    RegenerateView();
    SetDrawAbortHook(false);
    frameOpening = nullptr;
    EndOpenProgress();
    return !openStopped_;
}

void CChildFrame::EndOpenProgress() {
    if (progressWindowShown_) mainFrame_.GetProgressDialog().End();
    progressWindowShown_ = false;
    mainFrame_.EndStatusProgress();
}

void CChildFrame::TakeDrawingNotice() {
    // The notice is told whole: what a later layout left out is added to its counts.
    const std::string notice = drawing_->TakeLeftOutNotice();
    if (notice.empty()) return;
    drawingNotice_ = notice;
    if (mainFrame_.GetActiveChild() == this) mainFrame_.ShowDrawingNotice();
}

bool CChildFrame::RegenerateView() {
    if (!drawing_->IsOpen()) return false;
    // Asked for during a regeneration (a resize that settled meanwhile): once it has ended.
    if (regenerating_ || CBusyGuard::IsBusy()) {
        stale_ = true;
        RequestRegeneration();
        return false;
    }
    // A canvas not on the screen yet has no size of its own: its first paint asks for the
    // picture at the size it is shown at.
    if (!canvas_->isVisible()) {
        stale_ = true;
        return false;
    }
    const int w = canvas_->width();
    const int h = canvas_->height();
    CBusyGuard guard;
    WaitCursor wait;
    regenerating_ = true;
    // A new size starts from black; a picture of the same size is drawn over the one shown. A
    // canvas without pixels (or no memory for them) keeps the picture it has.
    if (backBuffer_.size() != QSize(w, h)) {
        QImage fresh = newBackBuffer(w, h, std::exchange(preparedPixels_, nullptr), preparedBytes_);
        if (!fresh.isNull()) backBuffer_ = std::move(fresh);
    }
    if (!backBuffer_.isNull()) {
        gdi::ImageDeviceContext dc(backBuffer_);
        pictureInProgress_ = &backBuffer_;
        drawing_->SetLastBlitTick(GetTickCount());
        drawing_->AttachWindow([this] { canvas_->PaintPartial(); });
        {
            WindowEventsDuringWalk events;
            drawing_->DrawToDC(&dc, w, h, false, true, true, 0);
        }
        drawing_->DetachWindow();
        drawing_->ForgetTarget(&dc);
        pictureInProgress_ = nullptr;
        dc.end();
        TakeDrawingNotice();
    }
    // A canvas resized while the picture was drawn shows a picture of another size: it is
    // drawn again at the canvas's size once the resize has settled (or at once when it has).
    stale_ = canvas_->width() != w || canvas_->height() != h;
    ++regenerations_;
    regenerating_ = false;
    if (stale_) RequestRegeneration();
    canvas_->repaint();
    if (drawing_->DisplayListOwed()) RequestDisplayList();
    return true;
}

bool CChildFrame::IsDisplayListOwed() const { return drawing_->DisplayListOwed(); }

void CChildFrame::RequestDisplayList() {
    if (listRequested_) return;
    listRequested_ = true;
    CBusyGuard::WhenIdle(this, [this] {
        listRequested_ = false;
        RecordDisplayList();
    });
}

void CChildFrame::RecordDisplayList() {
    // A picture about to be drawn again records its own list.
    if (!drawing_->DisplayListOwed() || !drawing_->IsOpen() || stale_ || regenerating_ || CBusyGuard::IsBusy())
        return;
    const int w = canvas_->width();
    const int h = canvas_->height();
    if (backBuffer_.size() != QSize(w, h)) return;
    // No event is handled meanwhile: what the user does waits in the window system's queue and
    // comes when the list is there, and nothing that runs from an event (a timer, a dialog)
    // can reach the drawing while the pass walks it.
    regenerating_ = true;
    {
        // The recorders take the place of the device: a pixel stands for it.
        QImage unseen(1, 1, QImage::Format_RGB32);
        gdi::ImageDeviceContext dc(unseen);
        drawing_->RecordDisplayList(&dc, w, h);
        drawing_->ForgetTarget(&dc);
        dc.end();
    }
    regenerating_ = false;
}

void CChildFrame::RequestRegeneration() {
    if (regenerationRequested_) return;
    regenerationRequested_ = true;
    CBusyGuard::WhenIdle(this, [this] {
        regenerationRequested_ = false;
        if (stale_ && !sizing_) RegenerateView();
    });
}

ViewCommandContext CChildFrame::GetViewCommandContext() const {
    ViewCommandContext context;
    context.open = drawing_->IsOpen() != 0;
    context.pickWindow = canvas_->IsWindowMode();
    context.orbit = canvas_->IsOrbitMode();
    const HeaderBlock* header = drawing_->GetHeaderBlock();
    context.modelSpace = !context.open || !header || header->tilemode == 1;
    context.tool = canvas_->GetTool();
    context.colorMode = drawing_->GetColorMode();
    context.ucsIconState = context.open ? drawing_->GetUcsIconState() : 1;
    context.canZoomPrevious = drawing_->CanZoomPrevious();
    return context;
}

bool CChildFrame::OnViewCommand(Command command) {
    CDrawingObject& drawing = *drawing_;
    auto tool = [this](int which, int cursor) {
        canvas_->SetTool(which);
        if (cursor) canvas_->setCursor(GetCanvasCursor(cursor));
    };
    switch (command) {
    case Command::ZoomOut:
        tool(CDrawingCanvas::kToolZoomOut, kCursorZoomOut);
        drawing.ZoomOut(true);
        break;
    case Command::ZoomIn:
        tool(CDrawingCanvas::kToolZoomIn, kCursorZoomIn);
        drawing.ZoomIn(true);
        break;
    case Command::ZoomWindow: tool(CDrawingCanvas::kToolZoomWindow, kCursorZoomWindow); return true;
    case Command::Pan: tool(CDrawingCanvas::kToolPan, 0); return true;
    case Command::ZoomPrevious: drawing.ZoomPrevious(); break;
    case Command::ZoomExtents: {
        drawing.PushViewHistory();
        WaitCursor wait;
        {
            // The extents of a large drawing take a while: the window repaints meanwhile.
            CBusyGuard guard;
            WindowEventsDuringWalk events;
            drawing.SetClientSizeWithMargin(canvas_->width(), canvas_->height(), kZoomExtentsMargin);
        }
        drawing.ResetViewCache();
        break;
    }
    case Command::Redraw: drawing.ResetViewCache(); break;
    case Command::BlackWhite: drawing.SetColorMode(1); break;
    case Command::GrayColors: drawing.SetColorMode(2); break;
    case Command::Colors256: drawing.SetColorMode(3); break;
    case Command::DynamicView3d: canvas_->SetOrbitMode(!canvas_->IsOrbitMode()); return true;
    case Command::Exit3dView: canvas_->SetOrbitMode(false); return true;
    case Command::UcsIconOn: {
        const int state = UcsIconStateAfterOn(drawing.GetUcsIconState(), ucsOriginPreferred_);
        drawing.SetUcsIconState(uint16_t(state));
        break;
    }
    case Command::UcsIconOrigin: {
        const int before = drawing.GetUcsIconState();
        if (before != 1 && before != 3) return true;
        const int state = UcsIconStateAfterOrigin(before);
        ucsOriginPreferred_ = state == 3;
        drawing.SetUcsIconState(uint16_t(state));
        break;
    }
    case Command::Close: QTimer::singleShot(0, this, [this] { close(); }); return true;
    default: {
        if (OnPropertyCommand(command)) return true;
        const int preset = PresetViewOfCommand(command);
        if (preset < 0) return false;
        drawing.SetPresetView(int16_t(preset));
        break;
    }
    }
    RegenerateView();
    mainFrame_.UpdateCommandStates();
    return true;
}

void CChildFrame::PostPickWindowDone(bool picked) {
    QTimer::singleShot(0, this, [this, picked] {
        if (onPickWindowDone) onPickWindowDone(picked);
    });
}

void CChildFrame::SetActiveLayout(int32_t index) {
    if (CBusyGuard::IsBusy()) return;
    canvas_->SetOrbitMode(false);
    {
        WaitCursor wait;
        drawing_->SetActiveLayout(index);
    }
    RegenerateView();
    // The tabs show the layout now current, whoever chose it.
    mainFrame_.PostActiveDrawingChanged();
}

void CChildFrame::OnFileTypeMismatch(int kind) {
    if (kind == 1) {
        ShowMessageBox(LookupText("ErrDwgTypeMsg", "Note: The file type is DWG, but the file's extension is not \"DWG\" !"));
    } else {
        ShowMessageBox(LookupText("ErrDxfTypeMsg", "Note: The file type is DXF, but the file's extension is not \"DXF\" !"));
    }
}

void CChildFrame::ToggleFullScreen() {
    if (mainFrame_.IsFullScreen() && !fullScreen_) {
        geometryBeforeFullScreen_ = geometry();
        maximizedBeforeFullScreen_ = isMaximized();
        flagsBeforeFullScreen_ = windowFlags();
        setWindowFlags(flagsBeforeFullScreen_ | Qt::FramelessWindowHint);
        showMaximized();
        fullScreen_ = true;
    } else if (fullScreen_) {
        setWindowFlags(flagsBeforeFullScreen_);
        if (maximizedBeforeFullScreen_) {
            showMaximized();
        } else {
            showNormal();
            setGeometry(geometryBeforeFullScreen_);
        }
        fullScreen_ = false;
    }
}

void CChildFrame::OnMouseWheel(bool keyOrButtonHeld, int delta, QPoint point) {
    if (keyOrButtonHeld || !drawing_->IsOpen() || CBusyGuard::IsBusy()) return;
    if (delta < 1) {
        drawing_->ZoomOutAt(point.x(), point.y(), true);
    } else {
        drawing_->ZoomInAt(point.x(), point.y(), true);
    }
    RegenerateView();
}

void CChildFrame::OnCanvasResized() {
    if (!drawing_->IsOpen()) return;
    if (canvas_->size() == backBuffer_.size()) {
        canvas_->update();
        return;
    }
    if (!sizing_) OnEnterSizeMove();
    drawing_->ResetViewCache();
    stale_ = true;
    sizeSettle_.start();
    canvas_->update();
}

void CChildFrame::OnEnterSizeMove() {
    sizing_ = true;
    canvas_->SetSizing(true);
}

void CChildFrame::OnExitSizeMove() {
    sizeSettle_.stop();
    sizing_ = false;
    canvas_->SetSizing(false);
    if (canvas_->size() == backBuffer_.size() && !stale_) {
        canvas_->update();
        return;
    }
    drawing_->ResetViewCache();
    RegenerateView();
}

} // namespace tracemill
