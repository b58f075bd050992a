// What the screen shows behind the entities: the background and, on a paper layout, the white
// sheet of paper with its outline, its shadow and the dashed frame of the printable area; and
// for a vector file, the outlines of the sheet and of its printable area as lines.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include "app/render/drawing_object.h"
#include "app/render/gdi_output_state.h"
#include "app/render/plot_area.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/line_raster.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/display/display_access.h"

namespace tracemill {
namespace {

constexpr gdi::ColorRef kPaperGround = gdi::rgb(173, 174, 173);
constexpr gdi::ColorRef kSheetBlack = gdi::rgb(0, 0, 0);
constexpr gdi::ColorRef kSheetWhite = gdi::rgb(255, 255, 255);
constexpr int32_t kShadow = 5;
constexpr uint16_t kWhiteIndex = 7;

// A rectangle of the drawing in target pixels (y downwards).
struct PixelBox {
    int32_t left, top, right, bottom;
};

// Target pixels this far out lie beyond every target: an edge farther out is kept there, so
// that the sheet's arithmetic (flipped, clipped, its shadow's offset) stays within 32 bits
// however far the view puts it.
constexpr double kFarOutside = double(int32_t(1) << 30);

int32_t keptWithinReach(double pixel) { return int32_t(std::clamp(pixel, -kFarOutside, kFarOutside)); }

// The edges of a box that lie inside the target, each cut to the target: the sheet's outline
// and the printable area's frame.
class TargetEdges {
public:
    TargetEdges(gdi::DeviceContext& dc, const PixelBox& box, int32_t width, int32_t height)
        : dc_(dc), box_(box), width_(width), height_(height), top_(std::max(box.top, 0)),
          bottom_(std::min(box.bottom, height)), left_(std::max(box.left, 0)), right_(std::min(box.right, width)) {}

    bool Visible() const { return box_.right >= 0 && box_.left < width_ && box_.bottom >= 0 && box_.top < height_; }
    int32_t ClippedTop() const { return top_; }
    int32_t ClippedBottom() const { return bottom_; }
    int32_t ClippedLeft() const { return left_; }
    int32_t ClippedRight() const { return right_; }
    bool LeftInside() const { return box_.left >= 0 && box_.left < width_; }
    bool RightInside() const { return box_.right >= 0 && box_.right < width_; }
    bool BottomInside() const { return box_.bottom >= 0 && box_.bottom < height_; }
    bool TopInside() const { return box_.top >= 0 && box_.top < height_; }

    void DrawLeft() { line(box_.left, top_, box_.left, bottom_); }
    void DrawRight() { line(box_.right, top_, box_.right, bottom_); }
    void DrawBottom() { line(left_, box_.bottom, right_, box_.bottom); }
    void DrawTop() { line(left_, box_.top, right_, box_.top); }

private:
    void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        dc_.moveTo({x1, y1});
        dc_.lineTo({x2, y2});
    }

    gdi::DeviceContext& dc_;
    PixelBox box_;
    int32_t width_, height_;
    int32_t top_, bottom_, left_, right_;
};

} // namespace

bool CDrawingObject::SheetDevicePoint(const Point2& world, Point2& device) const {
    return dbWorldToDevice(drawing_, Point3{world.x, world.y, 0.0}, device) && std::isfinite(device.x) &&
           std::isfinite(device.y);
}

void CDrawingObject::DrawPaperBackground(gdi::DeviceContext& dc, int32_t width, int32_t height, bool paper) {
    const bool paperShown = paper && layoutCount_ >= 2 && currentLayout_ >= 1;
    const uint16_t background = GetApplicationBackgroundColor();
    gdi::ColorRef ground = DefaultAciColors()[background];
    // A paper layout drawn without the screen's sheet (an image of it) is white paper: its walk
    // draws colour 7 black, which the ground of a dark background would swallow.
    if (paperShown) ground = kPaperGround;
    else if (IsPaperLayoutCurrent() || colorMode_ == kColorModeBlackWhite || background == kWhiteIndex)
        ground = kSheetWhite;
    else if (colorMode_ == kColorModeGray) {
        const uint8_t g = uint8_t(GrayValue(DefaultAciColors()[background]));
        ground = gdi::rgb(g, g, g);
    }
    const gdi::Pen oldPen = dc.selectPen(SolidPen(0, ground));
    const gdi::Brush oldBrush = dc.selectBrush(SolidBrush(ground));
    dc.rectangle({0, 0, width, height});
    // A layout whose numbers give no sheet has no paper to draw (TakeLeftOutNotice tells so).
    if (!paperShown || size_t(currentLayout_) >= layouts_.size() || !LayoutHasSheet(layouts_[size_t(currentLayout_)])) {
        dc.selectPen(oldPen);
        dc.selectBrush(oldBrush);
        return;
    }

    // Drawing points to target pixels, y flipped as the walk flips it; nothing for a view that
    // maps them to no finite point.
    auto pixels = [&](const Rect2& area) -> std::optional<PixelBox> {
        Point2 low, high;
        if (!SheetDevicePoint(area.min, low) || !SheetDevicePoint(area.max, high)) return std::nullopt;
        const double bottom = double(deviceRect_.bottom);
        return PixelBox{keptWithinReach(std::round(low.x)), keptWithinReach(bottom - std::round(high.y)),
                        keptWithinReach(std::round(high.x)), keptWithinReach(bottom - std::round(low.y))};
    };
    const LayoutBody& layout = layouts_[size_t(currentLayout_)];
    const std::optional<PixelBox> sheetBox = pixels(LayoutSheet(layout));
    TargetEdges sheet(dc, sheetBox.value_or(PixelBox{-1, -1, -1, -1}), width, height);
    if (sheetBox && sheet.Visible()) {
        dc.selectPen(SolidPen(0, kSheetWhite));
        dc.selectBrush(SolidBrush(kSheetWhite));
        dc.rectangle({sheet.ClippedLeft(), sheet.ClippedTop(), sheet.ClippedRight(), sheet.ClippedBottom()});

        dc.selectPen(SolidPen(0, kSheetBlack));
        dc.selectBrush(SolidBrush(kSheetBlack));
        if (sheet.LeftInside()) sheet.DrawLeft();
        if (sheet.RightInside()) {
            sheet.DrawRight();
            const int32_t y1 = std::max(sheet.ClippedTop(), sheetBox->top + kShadow);
            const int32_t y2 = sheet.ClippedBottom() + kShadow;
            if (y1 < y2) dc.rectangle({sheetBox->right, y1, sheetBox->right + kShadow, y2});
        }
        if (sheet.BottomInside()) {
            sheet.DrawBottom();
            const int32_t x1 = std::max(sheet.ClippedLeft(), sheetBox->left + kShadow);
            const int32_t x2 = sheet.ClippedRight() + kShadow;
            if (x1 < x2) dc.rectangle({x1, sheetBox->bottom, x2, sheetBox->bottom + kShadow});
        }
        if (sheet.TopInside()) sheet.DrawTop();

        dc.selectPen({gdi::PenStyle::Dash, 0, kSheetBlack});
        const std::optional<PixelBox> frameBox = pixels(LayoutPrintableArea(layout, false));
        TargetEdges frame(dc, frameBox.value_or(PixelBox{-1, -1, -1, -1}), width, height);
        if (frameBox && frame.Visible()) {
            if (frame.LeftInside()) frame.DrawLeft();
            if (frame.RightInside()) frame.DrawRight();
            if (frame.BottomInside()) frame.DrawBottom();
            if (frame.TopInside()) frame.DrawTop();
        }
    }
    dc.selectPen(oldPen);
    dc.selectBrush(oldBrush);
}

void CDrawingObject::DrawSheetThroughHooks() {
    OutputHookTable* table = gOutputHookTable;
    if (!IsPaperLayoutCurrent() || size_t(currentLayout_) >= layouts_.size() || !table || !table->moveTo ||
        !table->lineTo) {
        return;
    }
    const LayoutBody& layout = layouts_[size_t(currentLayout_)];
    if (!LayoutHasSheet(layout)) return;
    if (table->color) table->color(dbIndexColour(kWhiteIndex), drawing_->hostContext);
    // Each edge as much of it as the view shows: a sheet larger than the view (seen close up)
    // goes no further in the file than on the screen.
    const Point2 low{double(std::min(deviceRect_.left, deviceRect_.right)),
                     double(std::min(deviceRect_.top, deviceRect_.bottom))};
    const Point2 high{double(std::max(deviceRect_.left, deviceRect_.right)),
                      double(std::max(deviceRect_.top, deviceRect_.bottom))};
    for (const Rect2& area : {LayoutSheet(layout), LayoutPrintableArea(layout, false)}) {
        const Point2 corners[4] = {{area.min.x, area.min.y},
                                   {area.max.x, area.min.y},
                                   {area.max.x, area.max.y},
                                   {area.min.x, area.max.y}};
        // Each corner on the device pixel where the view puts it, however far out: a corner
        // moved to the end of the integer range would turn its edges. A view that puts one
        // nowhere draws no sheet.
        Point2 device[4];
        for (size_t i = 0; i < 4; ++i) {
            if (!SheetDevicePoint(corners[i], device[i])) return;
            device[i] = {std::round(device[i].x), std::round(device[i].y)};
        }
        for (size_t i = 0; i < 4; ++i) {
            const Point2 from = device[(i + 3) % 4], to = device[i];
            const double dx = to.x - from.x, dy = to.y - from.y;
            if (!std::isfinite(dx) || !std::isfinite(dy)) continue;
            double t0 = 0.0, t1 = 0.0;
            if (!gdi::clipLineParameter(from.x, from.y, dx, dy, low.x, low.y, high.x, high.y, t0, t1)) continue;
            // On the view's rectangle, where the clip put it: a corner far out leaves the sum
            // only as exact as its own size.
            const auto onView = [&](double t) {
                return std::pair{int32_t(std::clamp(from.x + t * dx, low.x, high.x)),
                                 int32_t(std::clamp(from.y + t * dy, low.y, high.y))};
            };
            const auto [x0, y0] = onView(t0);
            const auto [x1, y1] = onView(t1);
            table->moveTo(x0, y0, drawing_->hostContext);
            table->lineTo(x1, y1, drawing_->hostContext);
        }
    }
}

} // namespace tracemill
