#include "toolkit/display/display_list_view.h"

#include <algorithm>
#include <cmath>

#include "toolkit/core/drawing.h"
#include "toolkit/display/clip_stack.h"
#include "toolkit/display/display_list.h"

namespace tracemill {
namespace {

// How far a window may stray past the grid's edges through rounding.
constexpr double kWindowTolerance = 1e-3;
// A grid unit may be this much larger than a device unit through rounding.
constexpr double kScaleTolerance = 1e-9;

struct Window {
    double x0 = 0.0, y0 = 0.0, width = 0.0, height = 0.0;
};

bool usable(const HostRect& r) {
    return r.right > r.left && r.bottom > r.top;
}

bool sameDirection(const Point4& a, const Point4& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The window of the view: its target through the recorded transform is its centre, its size
// that of the recorded grid scaled as the view's size is to the recorded view's.
bool windowOf(const DisplayList& list, const ViewBlock& view, Window& out) {
    const ViewBlock& recorded = list.recordedView;
    if (!(recorded.width > 0.0 && recorded.height > 0.0 && view.width > 0.0 && view.height > 0.0))
        return false;
    Point4 centre;
    genPointTransform({view.target.x, view.target.y, view.target.z, 1.0}, list.recordedMatrix, centre);
    // The transform puts a point half a unit beyond the grid point it stands for.
    out.width = double(list.gridWidth) * view.width / recorded.width;
    out.height = double(list.gridHeight) * view.height / recorded.height;
    out.x0 = centre.x - 0.5 - out.width / 2.0;
    out.y0 = centre.y - 0.5 - out.height / 2.0;
    return std::isfinite(out.x0) && std::isfinite(out.y0) && std::isfinite(out.width) &&
           std::isfinite(out.height);
}

} // namespace

int genDlistSetGrid(Drawing* drawing, const HostRect& deviceRect, HostRect& grid) {
    DisplayList* list = genDisplayListOf(drawing);
    if (!list) return 0;
    const int64_t w = int64_t(deviceRect.right) - deviceRect.left;
    const int64_t h = int64_t(deviceRect.bottom) - deviceRect.top;
    list->active = false;
    if (w <= 0 || h <= 0 || w > kDlistGridSize || h > kDlistGridSize) return 0;
    // The longer side's units, and the margin: half a device unit in grid units and one more
    // for rounding. Margin, side and the clip's half unit beyond it stay on the cells.
    const int64_t longer = std::max(w, h);
    const int64_t fits = (kDlistGridLimit - 3) * 2 * longer / (2 * longer + 1);
    const int64_t size = std::min<int64_t>(kDlistGridSize, fits);
    const int32_t margin = int32_t((size + 2 * longer - 1) / (2 * longer) + 1);
    if (h <= w) {
        list->gridWidth = int32_t(size);
        list->gridHeight = int32_t((h * size + w / 2) / w);
    } else {
        list->gridHeight = int32_t(size);
        list->gridWidth = int32_t((w * size + h / 2) / h);
    }
    list->gridMargin = margin;
    list->halfUnitX = 0.5 * list->gridWidth / double(w);
    list->halfUnitY = 0.5 * list->gridHeight / double(h);
    list->active = true;
    grid = genDlistGridRect(*list);
    return 1;
}

void genDlistSaveView(Drawing* drawing, const ViewBlock& view) {
    DisplayList* list = genDisplayListOf(drawing);
    if (!list) return;
    list->recordedView = view;
    list->recordedMatrix = drawing->displayContext->viewports[0].worldToDevice;
}

int genDlistViewChanged(Drawing* drawing, const ViewBlock& view, const HostRect& deviceRect) {
    const DisplayList* list = genDisplayListOf(drawing);
    Window window;
    if (!list || !list->active || !usable(deviceRect) || !windowOf(*list, view, window)) return 1;
    const ViewBlock& recorded = list->recordedView;
    if (!sameDirection(view.direction, recorded.direction) || !sameDirection(view.up, recorded.up)) return 1;
    const double margin = list->gridMargin;
    if (window.x0 < margin - kWindowTolerance || window.y0 < margin - kWindowTolerance ||
        window.x0 + window.width > margin + list->gridWidth + 1.0 + kWindowTolerance ||
        window.y0 + window.height > margin + list->gridHeight + 1.0 + kWindowTolerance)
        return 1;
    const double deviceWidth = double(deviceRect.right) - deviceRect.left;
    const double deviceHeight = double(deviceRect.bottom) - deviceRect.top;
    if (window.width < deviceWidth * (1.0 - kScaleTolerance) ||
        window.height < deviceHeight * (1.0 - kScaleTolerance))
        return 1;
    // How much larger than at the recorded view a length on the grid shows on this device.
    const double zoom = std::max(deviceWidth / window.width * 2.0 * list->halfUnitX,
                                 deviceHeight / window.height * 2.0 * list->halfUnitY);
    if (list->largestBaselineText * zoom >= 1.0 - kScaleTolerance) return 1;
    return 0;
}

Point2 genDlistGridUnitsPerDeviceUnit(const DisplayList& list) {
    return list.active ? Point2{2.0 * list.halfUnitX, 2.0 * list.halfUnitY} : Point2{1.0, 1.0};
}

double genDlistDeviceScaleOnDevice(const Matrix4& toGrid, const Point2& gridUnitsPerDeviceUnit) {
    // The grid's x and z go with the device's x (genWindowMatrix), its y with the device's y.
    Matrix4 onDevice = toGrid;
    for (int row = 0; row < 3; ++row) {
        onDevice.at(row, 0) /= gridUnitsPerDeviceUnit.x;
        onDevice.at(row, 1) /= gridUnitsPerDeviceUnit.y;
        onDevice.at(row, 2) /= gridUnitsPerDeviceUnit.x;
    }
    return genMatrixDeviceScale(onDevice);
}

HostRect genDlistGridRect(const DisplayList& list) {
    const int32_t m = list.gridMargin;
    return {m, m, m + list.gridWidth, m + list.gridHeight};
}

void genDlistSetWindow(Drawing* drawing, const ViewBlock& view, const HostRect& deviceRect) {
    DisplayList* list = genDisplayListOf(drawing);
    Window window;
    if (!list || !usable(deviceRect) || !windowOf(*list, view, window)) return;
    list->deviceLeft = deviceRect.left;
    list->deviceTop = deviceRect.top;
    list->deviceRight = deviceRect.right;
    list->deviceBottom = deviceRect.bottom;
    list->windowX0 = window.x0;
    list->windowY0 = window.y0;
    list->windowWidth = window.width;
    list->windowHeight = window.height;
    list->scaleX = (double(deviceRect.right) - deviceRect.left) / window.width;
    list->scaleY = (double(deviceRect.bottom) - deviceRect.top) / window.height;
    list->lastEndKnown = false;
}

int genDlistGridScale(const Drawing* drawing, double& scaleX, double& scaleY) {
    const DisplayList* list = genDisplayListOf(drawing);
    if (!list || !list->active || list->gridWidth <= 0 || list->gridHeight <= 0) return 0;
    scaleX = list->recordedView.width / list->gridWidth;
    scaleY = list->recordedView.height / list->gridHeight;
    return 1;
}

// Per axis: the grid value from the window's origin, times the device's size, over the
// window's. Subtracting first and dividing last keeps the recorded view's grid edges (whole
// units from the window's origin) exactly on the device's edges: a line along the view's far
// edge lies on the edge of the device's clip rectangle and stays in, as a direct pass keeps it.
Point2 genDlistGridToDevice(const DisplayList& list, const Point2& grid) {
    const double deviceWidth = double(list.deviceRight) - list.deviceLeft;
    const double deviceHeight = double(list.deviceBottom) - list.deviceTop;
    return {(grid.x - list.windowX0) * deviceWidth / list.windowWidth + list.deviceLeft + 0.5,
            (grid.y - list.windowY0) * deviceHeight / list.windowHeight + list.deviceTop + 0.5};
}

Point2 genDlistDeviceToGrid(const DisplayList& list, const Point2& device) {
    const double deviceWidth = double(list.deviceRight) - list.deviceLeft;
    const double deviceHeight = double(list.deviceBottom) - list.deviceTop;
    return {(device.x - list.deviceLeft - 0.5) * list.windowWidth / deviceWidth + list.windowX0,
            (device.y - list.deviceTop - 0.5) * list.windowHeight / deviceHeight + list.windowY0};
}

} // namespace tracemill
