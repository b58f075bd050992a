// The application's drawing object: its handle on one toolkit drawing and everything the
// program keeps beside it (source path and password, the view with its history, the layouts
// with their remembered views, the colour mode with its palette, the work records of the table
// walks). Its PassHost (pass_host.h) is the host word the hook sets receive during a pass (an
// export's pass has a PassHost of its own that names the device too).
//
// Where the members are defined:
//   drawing_object.cpp     construction, open, save as, preview, display context, colour mode
//   drawing_view.cpp       device and world points, zoom, pan, history, extents, view state
//   view_rect_fitting.cpp  the view operations on device rectangles the drivers share
//   viewpoint.cpp          3D viewpoint angles, the UCS icon setting, views written back
//   layouts.cpp            the layout list, the layout switch, the plot area of a layout
//   property_lists.cpp     the layer and linetype rows of the drawing-property dialogs
//   header_settings.cpp    the point style, units and linetype scale of those dialogs
//   paper_sheet.cpp        the background and the paper sheet of a paper layout
//   ucs_icon.cpp           the UCS icon drawn over the picture
//   draw_drivers.cpp       the draw, layout, print and device drivers
//   host_images.cpp        the pictures of raster images the program draws itself
// Vector and raster export (vector_export.h, raster_export.h) drive it from outside.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/render/pass_host.h"
#include "app/render/screen_colors.h"
#include "platform/gdi/gdi_types.h"
#include "toolkit/core/handle.h"
#include "toolkit/core/object_record.h"
#include "toolkit/core/point.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/table_records.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/display/display_interface.h"
#include "toolkit/core/view_block.h"
#include "toolkit/core/version_index.h"
#include "toolkit/write/save_driver.h"

namespace tracemill {

struct Drawing;
struct HeaderBlock;
class CDib;
class ExtentsPassCache;
class HostImageCache;
namespace gdi {
class DeviceContext;
}
namespace test {
struct DrawingObjectInside;
}
namespace render {
class COutputDevice;
}
struct RenderPassState;

// Colour modes: 1 black and white, 2 grey, any other value 256 colours.
inline constexpr int16_t kColorModeBlackWhite = 1;
inline constexpr int16_t kColorModeGray = 2;
inline constexpr int16_t kColorModeColors = 3;

// The code page a drawing whose header names none is given (12, "dos850").
inline constexpr int16_t kDefaultDrawingCodePage = 12;

// Results of CDrawingObject::Open besides the conversion library's own codes.
inline constexpr int16_t kOpenDone = 0;
inline constexpr int16_t kOpenUnreadable = 1;
inline constexpr int16_t kOpenNoDisplay = 2;

// A layer as the layer page of the drawing-property dialog shows it.
struct LayerListRow {
    std::string name;
    bool on = true;
    int16_t colorIndex = 7;  // the absolute colour index
    std::string linetype;
    friend bool operator==(const LayerListRow&, const LayerListRow&) = default;
};

// A linetype as the linetype page shows it.
struct LinetypeListRow {
    std::string name;
    std::string description;
    friend bool operator==(const LinetypeListRow&, const LinetypeListRow&) = default;
};

// The plot area of a paper layout in drawing units: minimum and maximum corner (z 0) and size.
struct PlotArea {
    Point3 min;
    Point3 max;
    double width = 0.0;
    double height = 0.0;
};

class CDrawingObject {
    // The tests' oracles of the zoom to the extents: a zoom computed afresh, and one whose walk
    // draws every entity.
    friend struct test::DrawingObjectInside;

public:
    CDrawingObject();
    virtual ~CDrawingObject();
    CDrawingObject(const CDrawingObject&) = delete;
    CDrawingObject& operator=(const CDrawingObject&) = delete;

    // ---- Open and save (drawing_object.cpp).

    // The scratch records of the table walks; 0 (the object then walks no table) when they
    // cannot be allocated.
    int16_t AllocWorkBuffers();
    void FreeWorkBuffers();
    // A new empty "AC1015" drawing (DWGCODEPAGE 12) in place of none; true when made.
    bool CreateEmptyDrawing();
    // 0 opened; 1 the file cannot be read (by the toolkit, nor after its conversion), or the
    // progress callback stopped the load (by clearing the system context's continue flag:
    // the file is then not converted instead); 2 no display context; any other value is the
    // conversion library's refusal. A failed open leaves the object closed and no temporary
    // file behind.
    int16_t Open(const char* path, ProgressCallback progress, bool drawNow, const char* password);
    // Why the last Open failed, in English without the file's name: the system's reason when
    // the file cannot be read, else the reader's or the conversion library's (with the error
    // number); empty after an Open that succeeded. Open's result alone cannot tell: the
    // library's "source refused" has the number of "no display context".
    const std::string& GetOpenFailure() const { return openFailure_; }
    // What the user is told about the entities the drawing's passes so far left out of the
    // picture (genLeftOutText: "left out of the picture: 3 3DSOLID (no modeller data), ..."),
    // whole, each time it changed since it was last taken (a layout drawn later may add to it);
    // empty when there is nothing new to tell.
    // A paper layout shown whose numbers give no sheet of paper is told too, once per layout
    // (LayoutWithoutSheetText), and so is each external reference the passes could not draw,
    // once (genReferenceLeftOutText: "left out of the picture: the external reference "PART"
    // (parts/door.dwg): not found"). The parts joined by "; ".
    std::string TakeLeftOutNotice();
    // The parts new since they were last taken, each on its own: the entities, then each
    // reference, then the layout; empty when nothing is new.
    struct LeftOutNotice {
        std::string text;
        bool ofReference = false;  // about an external reference, which each output lacks alike
    };
    std::vector<LeftOutNotice> TakeLeftOutNotices();
    // What the passes since it was last taken left out for want of what their output can do (a
    // wipeout on a pen plotter), taken off the drawing's list so that it is told only of the
    // output it is about: "left out of the picture: 1 WIPEOUT (this output cannot mask what lies
    // below)"; empty when nothing.
    std::string TakeOutputLeftOutNotice();
    // Writes the drawing as it is in memory (with the edits made in the window: layers, the
    // view shown) as DWG or ASCII DXF of a version index 0 ("AC1002") to 7 ("AC1015"), through
    // the toolkit writer (SetDrawingWriter). 1 written; 0 failed, GetSaveFailure says why, and a
    // file at `target` is as it was. The source file is not read again, so `target` may be the
    // source itself; the drawing stays open either way. a4 to a7 go to the writer unchanged as
    // its real switch, decimal places, entity switch and old-DXF flag (SaveOptions names them).
    int16_t SaveAs(const char* target, bool asDxf, int16_t versionIndex, uint16_t a4, uint16_t a5, uint16_t a6,
                   uint8_t a7, ProgressCallback progress);
    // The same save with its settings named; the writer's default to those of the save command.
    struct SaveOptions {
        bool asDxf = false;
        int16_t versionIndex = kVersionAC1015;
        int16_t realSwitch = kSaveRealSwitch;        // negative zeros kept
        int16_t decimalPlaces = kSaveDecimalPlaces;  // a DXF real's digits
        int16_t entitySwitch = kSaveEntitySwitch;
        uint8_t oldDxfFlag = kSaveOldDxfFlag;        // the later release of "AC1009"
        ProgressCallback progress = nullptr;
    };
    int16_t Save(const char* target, const SaveOptions& options);
    // Why the last SaveAs failed, in English without the target's name; empty after a save
    // that wrote its file.
    const std::string& GetSaveFailure() const { return saveFailure_; }
    // What the file the last SaveAs wrote leaves out or holds changed, in the line every save
    // tells it with (LeftOutTally::text, after the words of "SaveLeftOut": "left out 3 entities
    // (2 SPLINE, 1 MTEXT); 12 header values (...)"); empty when it holds everything, or the save
    // failed.
    const std::string& GetSaveLeftOut() const { return saveLeftOut_; }
    // The preview bitmap a drawing file carries, read into `dib`; false when there is none.
    bool LoadDrawingPreview(const char* path, CDib* dib);

    // ---- Display context and colour mode (drawing_object.cpp).
    void CloseDrawing();
    int16_t IsOpen() const { return openFlag_; }
    // Device rectangle (0, 0, 500, 400) and client size 500 x 400.
    void InitDeviceRect();
    // Makes the display context again for the current view and layout.
    void BeginDisplay();
    // The colour mode and the working colour table it draws with; the rotating slots of the
    // pen cache are emptied.
    void SetColorMode(int16_t mode);
    int16_t GetColorMode() const { return colorMode_; }
    // The pictures of raster images the program draws itself (host_images.h), loaded once per
    // file while the drawing is open.
    HostImageCache& HostImages();
    const ColorTable& GetPalette() const { return *palette_; }

    // ---- Device and world points, zoom, pan, history, extents (drawing_view.cpp). Device
    // points have y upwards; the operations taking window points flip them against the
    // bottom of the device rectangle.
    void DeviceToWorld(int32_t x, int32_t y, Point3* world) const;
    void WorldToDevice(const Point3* world, int32_t* x, int32_t* y) const;
    void ResetViewCache();
    void ZoomIn(bool pushHistory);
    void ZoomOut(bool pushHistory);
    void ZoomInAt(int32_t x, int32_t y, bool pushHistory);
    void ZoomOutAt(int32_t x, int32_t y, bool pushHistory);
    void PanRight();
    void PanLeft();
    void PanUp();
    void PanDown();
    void Pan(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool pushHistory);
    void ZoomWindow(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    int16_t PushViewHistory();
    int16_t ZoomPrevious();
    bool CanZoomPrevious() const { return !viewHistory_.empty(); }
    size_t GetViewHistoryCount() const { return viewHistory_.size(); }
    void ClearViewHistory() { viewHistory_.clear(); }
    // The width-to-height ratio of what the drawing draws (1 when it draws nothing); leaves the
    // view on the extents at the size of the extents pass.
    double GetExtentsAspect();
    // Completes a size given in one dimension from the extents' ratio (at least 2).
    void FitSizeToExtents(int32_t* width, int32_t* height);
    // Device rectangle (0, 0, cx, cy) and the view zoomed to the extents; a size without area
    // changes nothing.
    void SetClientSize(int32_t cx, int32_t cy);
    // The same with `margin` device units left free on every side (the window's Zoom Extents:
    // a line or a text flush with the edge loses its outer pixels to the rounding); a size too
    // small for the margin gets none.
    void SetClientSizeWithMargin(int32_t cx, int32_t cy, int32_t margin);
    void SaveViewState();
    void RestoreViewState();

    // ---- View operations of the drivers and of zoom window and pan (view_rect_fitting.cpp).
    // Device points as the device rectangle has them.
    void CentreViewOnRect(const gdi::Point* p1, const gdi::Point* p2, ViewBlock* view);
    void PanByPixels(const gdi::Point* from, const gdi::Point* to, ViewBlock* view);
    void FitViewToRect(const gdi::Point* p1, const gdi::Point* p2, ViewBlock* view);
    // The view of a window picked on the device, shown on a target of width x height.
    void SetViewToWindow(const gdi::Point* p1, const gdi::Point* p2, int32_t width, int32_t height);
    void PixelsToUnits(int32_t x1, int32_t y1, int32_t x2, int32_t y2, double* dx, double* dy) const;
    // Pushes the view and turns it to preset view 0 to 9 (another index only pushes); the
    // result of genPrepareView.
    int16_t SetPresetView(int16_t index);

    // ---- Viewpoint, UCS icon, views written back into the drawing (viewpoint.cpp).
    static void GetViewpointAngles(const ViewBlock* view, double* inXY, double* fromXY);
    void SetViewpointAngles(double inXY, double fromXY);
    // Pushes the view and turns it by `angle` (radians) about its viewing direction.
    void RotateView(double angle);
    uint16_t GetUcsIconState();
    void SetUcsIconState(uint16_t value);
    void WriteActiveViewport();
    void WriteViewToViewport(const ViewBlock* view, VportRecord* record) const;

    // ---- Layouts (layouts.cpp).
    // Lists the layouts and makes the drawing's current one current; true when that ran a pass
    // that settled the view (a drawing of layouts that is displayed).
    bool BuildLayoutList();
    void SetActiveLayout(int32_t index);
    // With the walk deferred, making a layout current (on open too) leaves the walk that settles
    // its view for later: it runs, as it would have run then, when its extents are asked for
    // (GetExtentsAspect) or before a pass that would see what it did (one with a host, whose
    // fonts are found along other folders, or one on the very same view); a pass without a host
    // on another view does all it did and takes its place. For callers whose next step is an
    // export; off, the walk runs at once. Set before Open.
    void SetLayoutWalkDeferred(bool deferred) { layoutWalkDeferred_ = deferred; }
    // With it set, the layout walk that Open makes reports to Open's progress callback and ends
    // when that callback clears the continue flag (the user stopped the open: Open then fails
    // and keeps nothing). For a drawing window; off, the open's progress is its load's.
    void SetOpenWalkReported(bool reported) { openWalkReported_ = reported; }
    bool IsLayoutWalkPending() const { return layoutWalk_ != nullptr; }
    // The names of the layouts (UTF-8, as NameAsText gives them); the current index (-1 when
    // not open).
    int32_t GetLayoutNames(std::vector<std::string>* names);
    std::string GetActiveLayoutName() const;
    // Index -1 is the current layout. 1 with the plot area of a paper layout; 0 when not open,
    // without paper layouts or for an index outside 1 to count - 1.
    int16_t GetLayoutPaperSize(int32_t index, double* width, double* height) const;
    int16_t GetLayoutPlotSettings(int32_t index, double block[8]) const;
    int32_t GetLayoutCount() const { return layoutCount_; }
    int32_t GetCurrentLayoutIndex() const { return currentLayout_; }
    // True while a paper layout is shown (more than one layout and the current one not 0).
    bool IsPaperLayoutCurrent() const { return layoutCount_ > 1 && currentLayout_ > 0; }
    // The side of the device a view of the extents fills: its width, its height, or none known
    // (nothing drawn, or no view made).
    enum class FilledSide { None, Width, Height };
    // Widens the view (of the given width over height) to hold the current paper layout's sheet:
    // the side the sheet fills, None when there is no sheet to take.
    FilledSide TakeSheetIntoView(double aspect);
    // On a paper layout, the outlines of the sheet and of its printable area in colour 7 through
    // the output hooks installed (a vector file has no background that shows the sheet).
    void DrawSheetThroughHooks();

    // ---- Layer and linetype rows of the drawing-property dialogs (property_lists.cpp).
    // Names and descriptions in rows are UTF-8: the drawing keeps them in its code page
    // ($DWGCODEPAGE), and a name of a double-byte page read byte by byte would show as
    // replacement characters.
    std::string NameAsText(std::string_view name) const;
    std::string NameFromText(std::string_view text) const;
    void FillLayerList(std::vector<LayerListRow>* rows);
    // Writes the rows back into the layers, in the order FillLayerList gave them; the layer count.
    int32_t ApplyLayerList(const std::vector<LayerListRow>& rows);
    void FillLinetypeList(std::vector<LinetypeListRow>* rows);
    void FillLinetypeCombo(std::vector<std::string>* names, bool withByLayerBlock);
    int FindLinetypeHandle(const std::string& name, Handle* handle);
    int GetLinetypeRecord(Handle handle, LinetypeRecord* record);
    int UpdateLinetypeRecord(const LinetypeRecord& record);
    int GetCurrentLinetypeHandle(Handle* handle);
    int AddLinetypeRecord(const LinetypeRecord& record);
    // The drawing's next handle from its seed, the seed advanced; a handle a record already
    // has (a seed a damaged file left too low) is passed over. 0 without a drawing.
    int NewHandle(Handle* handle);

    // ---- Header values of the drawing-property dialogs (header_settings.cpp); the setters
    // change the header the writers save. The getters return false, leaving the values
    // alone, without a drawing.
    // $PDMODE and $PDSIZE.
    bool GetPointStyle(int16_t* mode, double* size) const;
    void SetPointStyle(int16_t mode, double size);
    // $LUNITS and $LUPREC.
    bool GetLinearUnits(int16_t* format, int16_t* precision) const;
    void SetLinearUnits(int16_t format, int16_t precision);
    // $LTSCALE and $PSLTSCALE.
    bool GetLinetypeScale(double* scale, int16_t* paperSpaceScale) const;
    void SetLinetypeScale(double scale, int16_t paperSpaceScale);

    // ---- Drivers (draw_drivers.cpp): one pass of the entity walk onto a target. Each returns
    // with the object as it found it apart from what its own steps keep.
    //
    // The current view into a device context of width x height pixels: background (and on a
    // paper layout, with `paper`, the screen's sheet; without it, white paper and the outlines
    // of the sheet through the hooks), the walk with pens `penWidth` pixels wide, the
    // UCS icon when asked. Without `keepView` the fitted view and its device rectangle stay.
    // Always 0; nothing is drawn for a target of a pixel or less, without a drawing or context.
    int16_t DrawToDC(gdi::DeviceContext* dc, int32_t width, int32_t height, bool keepView, bool drawUcsIcon,
                     bool paper, int32_t penWidth);
    // The window's way with the display list: a view the list does not serve is drawn straight
    // onto the device, as an export draws it, instead of on the list's grid while recording; the
    // list of that view is then owed, and RecordDisplayList records it without drawing. Off (the
    // default): such a view records while it draws.
    void SetListRecordedAfterPicture(bool on) { listAfterPicture_ = on; }
    // A pass of DrawToDC drew the current view straight onto the device and its list is still to
    // be recorded.
    bool DisplayListOwed() const { return listOwed_; }
    // Records the owed list of the view DrawToDC drew last, at the same size, drawing nothing
    // (`dc` stands for the device and receives no line or fill). False when nothing was owed, the
    // pass was stopped (the list is still owed) or the list could not be kept.
    bool RecordDisplayList(gdi::DeviceContext* dc, int32_t width, int32_t height);
    // One paper layout (-1: the current one) whole on white at pixelsPerUnit pixels a paper unit,
    // from the top left of `dc`. Always 0; nothing is drawn for model space or an index outside
    // the paper layouts.
    int16_t DrawToMappedDC(gdi::DeviceContext* dc, int32_t layout, double pixelsPerUnit, int32_t penWidth);
    // The window between two drawing points of the current view onto a printer page at
    // pixelsPerUnit pixels a drawing unit, turned by `rotation` quarter turns and shifted by the
    // offset, in `colourMode`, with the pen table's widths (inches) at pixelsPerMm. Always 0.
    int16_t Print(gdi::DeviceContext* dc, const Point3& corner1, const Point3& corner2, double unused1,
                  double unused2, double pixelsPerUnit, int16_t rotation, int32_t offsetX, int32_t offsetY,
                  int16_t colourMode, uint16_t pixelsPerMm);
    // The current view into an output device as a picture of width x height device units (the
    // device scale applied), framed as an image of as many pixels frames it; 1 when the
    // device's file was written, 0 for a size below 1, a device that cannot begin or end, or a
    // walk that failed (then no part of a file is left).
    int32_t ExportToDevice(const char* fileName, int32_t width, int32_t height, render::COutputDevice* device);

    // ---- What the screen shows around the entities (paper_sheet.cpp, ucs_icon.cpp).
    void DrawPaperBackground(gdi::DeviceContext& dc, int32_t width, int32_t height, bool paper);
    // The colour the entities of the current view lie on as DrawPaperBackground paints it (on
    // a paper layout shown as paper, its sheet): what a wipeout covers them with.
    gdi::ColorRef GroundColor(bool paper) const;
    void DrawUcsIcon(gdi::DeviceContext& dc, int32_t width, int32_t height);

    // ---- State the drivers, the canvas and the tests read.
    const ViewBlock& GetView() const { return view_; }
    void SetView(const ViewBlock& view) { view_ = view; }
    double GetLastViewWidth() const { return lastViewWidth_; }
    double GetLastViewHeight() const { return lastViewHeight_; }
    void SetLastViewSize(double width, double height) {
        lastViewWidth_ = width;
        lastViewHeight_ = height;
    }
    const HostRect& GetDeviceRect() const { return deviceRect_; }
    void SetDeviceRect(const HostRect& rect) { deviceRect_ = rect; }
    int32_t GetClientWidth() const { return clientWidth_; }
    int32_t GetClientHeight() const { return clientHeight_; }
    // The header variable TILEMODE as the drawing had it when opened.
    int16_t GetKeptTileMode() const { return keptTileMode_; }
    HeaderBlock* GetHeaderBlock() const { return header_; }
    const Handle& GetLayoutBlockHandle() const { return layoutBlock_; }

    // The path and password the drawing was opened with (empty for none).
    const std::string& GetSourcePath() const { return sourcePath_; }
    void SetSourcePath(std::string path) { sourcePath_ = std::move(path); }
    // The version of the source file as it names it (kVersionAC1032 for a 2018 DWG, although
    // the drawing in memory was converted to "AC1015"); kVersionUnknown while none is open.
    int GetSourceVersionIndex() const { return sourceVersion_; }
    const std::string& GetPassword() const { return password_; }
    void SetPassword(std::string password) { password_ = std::move(password); }

    // The toolkit drawing shown; null while none is open. A drawing set here without Open is
    // the caller's to free.
    Drawing* GetDrawing() const { return drawing_; }
    void SetDrawing(Drawing* drawing) { drawing_ = drawing; }

    // Set by the user interface to abandon an open or a regeneration of this drawing.
    uint8_t GetStopFlag() const { return stopFlag_; }
    void SetStopFlag(uint8_t stop) { stopFlag_ = stop; }

    // The window a screen regeneration draws for: while one is attached, a long regeneration
    // asks it now and then to show the partly drawn back buffer.
    void AttachWindow(std::function<void()> repaintFromBackBuffer) { repaintWindow_ = std::move(repaintFromBackBuffer); }
    void DetachWindow() { repaintWindow_ = nullptr; }
    bool HasWindow() const { return bool(repaintWindow_); }
    void RepaintWindow() const {
        if (repaintWindow_) repaintWindow_();
    }
    // The tick count of the last partial repaint.
    uint32_t GetLastBlitTick() const { return lastBlitTick_; }
    void SetLastBlitTick(uint32_t tick) { lastBlitTick_ = tick; }

    // The state of this drawing's passes (render_pass.h): its drivers make it current for a
    // pass, and the exports for the length of an export.
    RenderPassState& PassState() { return *pass_; }
    // The host word of this drawing object's passes.
    HostWord PassHostWord() { return &passHost_; }
    // A device context a pass drew on goes away: the pass state forgets it as its target.
    void ForgetTarget(const gdi::DeviceContext* dc);

protected:
    // The records the table walks read into.
    struct WorkRecords {
        LayerRecord layer;
        LinetypeRecord linetype;
        VportRecord vport;
        ObjectRecord object;
        BlockRecord block;
    };

    // genPrepareView of the object's view, device rectangle and cache rectangle.
    int16_t PrepareView();
    // The drawing's folder made the folder the support-file search starts in.
    void StoreDrawingFolder() const;
    // One entity walk under the null hook set (which settles the view), then the screen set.
    void SettleViewWithNullPass();
    // The current layout, made current for the first time, zoomed to its extents on the device
    // rectangle when it has no view of its own: model space of a file that gave none
    // (Drawing::viewStored), a paper layout without a viewport (its paper taken in, as the
    // zoom to the extents of any paper layout does). True when it was.
    bool ZoomViewlessLayout();
    // Zoom by a factor, about the view's centre or keeping the drawing point under a window
    // pixel where it is.
    void ScaleView(double factor, bool pushHistory);
    void ScaleViewAt(int32_t x, int32_t y, double factor, bool pushHistory);
    // Pushes the view and pans it by parts of the last applied view width and height.
    void PanByParts(double widthParts, double heightParts);
    // The plot area of layout record `index` (which must exist).
    PlotArea LayoutPlotArea(int32_t index) const;
    // The aspect fit of every pass: the view takes the device's height-to-width ratio and holds
    // the last applied view (which stays as it is).
    void FitViewToAspect(double ratio);
    // Device rectangle of a pass onto width x height pixels: (0, 0, width - 1, height - 1), a
    // side of 2 or less giving 1.
    void SetPassDeviceRect(int32_t width, int32_t height);
    // The view's size made that of the window between two device points (and the last applied
    // size with it).
    void SizeViewToWindow(const gdi::Point& p1, const gdi::Point& p2);
    // The device rectangle into the GDI output state (its clip, width and height).
    void CopyDeviceRectToOutputState() const;
    // The GDI output state of a pass: pen width, line weights shown, the device rectangle.
    void StartPassState(int32_t penWidth) const;
    // The entity walk onto `dc`, its y upwards turned down with the window origin at
    // `originY`; false when the walk raised an exception. Printing always maps; other passes
    // leave the mapping to the DC hook set while it draws into a mask.
    // With `sheetLines`, a paper layout's sheet outlines go through the hooks first.
    bool RunWalk(gdi::DeviceContext& dc, bool print, int32_t originY, bool sheetLines = false);
    // Where the current view puts a point of the paper sheet on the device (y upwards, not
    // rounded); false when it puts it nowhere (no display context, or not a finite point).
    bool SheetDevicePoint(const Point2& world, Point2& device) const;
    // One entity walk of display generation, the current pass state marked as walking; a
    // layout walk left for later runs first or gives way to it (PassPendingLayoutWalk).
    void WalkDrawing();
    struct PendingLayoutWalk;
    // Leaves the walk of SetActiveLayout (its view prepared from `prepared`, the null hook set
    // installed) for later; false when it cannot be kept.
    bool LeaveLayoutWalk(int32_t index, const ViewBlock& prepared);
    // Runs the layout walk left for later, on the view, device, hooks and open it had then.
    void RunPendingLayoutWalk();
    // Before another walk: hands back the layout walk left for later when that walk does all
    // it would do and replaces its extents (to be put back if that walk is stopped); else runs
    // it first, puts this walk's view back and returns null.
    std::unique_ptr<PendingLayoutWalk> PassPendingLayoutWalk();
    // The walk of a zoom to the extents on `device` (the view prepared for it), or what it
    // left when the drawing and every other input are as when it last ran.
    void WalkForExtents(const HostRect& device);
    bool ExtentsCacheServes() const;
    // SetClientSize, telling which side of the device the extents fill.
    FilledSide FitViewToExtents(int32_t cx, int32_t cy);
    // Counts an edit the object made through the header block (dbNoteDrawingChanged).
    void NoteDrawingChanged() const;

    // The view shown and its size at the last full regeneration.
    ViewBlock view_;
    double lastViewWidth_ = 0.0;
    double lastViewHeight_ = 0.0;
    HostRect deviceRect_;
    HostRect cacheRect_;  // handed to the display beside the device rectangle
    int32_t clientWidth_ = 0;
    int32_t clientHeight_ = 0;

    std::vector<ViewBlock> viewHistory_;  // newest last

    struct SavedViewState {
        ViewBlock view;
        HostRect deviceRect;
        int16_t colorMode = kColorModeColors;
    } savedViewState_;

    // Layout records: index 0 the model layout, then the paper layouts that hold entities.
    int32_t layoutCount_ = 0;
    int32_t currentLayout_ = -1;
    std::vector<LayoutBody> layouts_;
    std::vector<ViewBlock> layoutViews_;
    std::vector<uint8_t> layoutViewSaved_;
    Handle layoutBlock_;  // the block of the layout shown; zero: model space
    int16_t keptTileMode_ = 1;

    int16_t colorMode_ = kColorModeColors;
    const ColorTable* palette_;
    std::unique_ptr<RenderPassState> pass_;
    PassHost passHost_{this, nullptr};
    int16_t openFlag_ = 0;
    std::string sourcePath_;
    int sourceVersion_ = -1;
    std::string password_;
    std::string openFailure_;
    std::string saveFailure_;
    std::string saveLeftOut_;
    // What TakeLeftOutNotice told last since the open, and the layouts without a sheet and the
    // references left out it told of.
    std::string leftOutTold_;
    std::set<std::string> layoutsWithoutSheetTold_;
    std::set<std::string> referencesTold_;
    // The notices of TakeLeftOutNotice (`whole`: every part once any is new) and of
    // TakeLeftOutNotices (the new parts).
    std::vector<LeftOutNotice> TakeNotices(bool whole);
    Drawing* drawing_ = nullptr;
    HeaderBlock* header_ = nullptr;
    std::unique_ptr<WorkRecords> work_;
    std::unique_ptr<HostImageCache> hostImages_;
    // The zooms to the extents kept until the drawing changes (SetClientSize).
    std::unique_ptr<ExtentsPassCache> extentsCache_;
    // The walk for the extents leaves out the lines, circles, arcs, polylines and text shapes
    // that cannot widen the extents collected so far; the tests' oracle clears it to draw every
    // entity (tests/support/drawing_object_inside.h).
    bool extentsWalkLeavesOut_ = true;
    uint8_t stopFlag_ = 0;
    // The layout walk left for later (SetLayoutWalkDeferred), null when none is.
    std::unique_ptr<PendingLayoutWalk> layoutWalk_;
    bool layoutWalkDeferred_ = false;
    bool openWalkReported_ = false;
    std::function<void()> repaintWindow_;
    uint32_t lastBlitTick_ = 0;
    bool listAfterPicture_ = false;
    bool listOwed_ = false;
};

// units x factor + 0.5, truncated: a size in pixels or device units; 0 when not positive, at
// most the largest int.
int32_t RoundedSize(double units, double factor);

// The toolkit writer SaveAs writes with (wrSaveDrawing unless replaced; null puts it back).
// Returns the one replaced.
using DrawingWriter = int (*)(Drawing* drawing, const char* path, uint8_t format, int16_t versionIndex,
                              int16_t realSwitch, int16_t decimalPlaces, int16_t entitySwitch, uint8_t oldDxfFlag);
DrawingWriter SetDrawingWriter(DrawingWriter writer);

} // namespace tracemill
