// The device hook set: every primitive forwarded to a vector output device, in device units
// (the toolkit's integer coordinates divided by the device scale, moved half a unit to the
// centre of their unit of the page).
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/render/devices/output_device.h"
#include "app/render/drawing_object.h"
#include "app/render/gdi_hook_primitives.h"
#include "app/render/hook_sets.h"
#include "app/render/pen_width_table.h"
#include "app/render/render_pass.h"
#include "toolkit/display/display_interface.h"

namespace tracemill {
namespace {

constexpr double kVirtualDeviceLimit = 500000.0;
// A device point stands at the centre of its unit of the page, as a pixel of a bitmap does:
// the view's edges lie half a unit inside the page, so the outermost lines are drawn whole.
constexpr double kPixelCentre = 0.5;

double& deviceScale() { return CurrentRenderPass().deviceScale; }

render::COutputDevice* deviceOf(HostWord host) {
    return host ? static_cast<PassHost*>(host)->device : nullptr;
}

render::DevicePoint scaled(const DevicePoint& p, double scale) {
    return {p.x / scale + kPixelCentre, p.y / scale + kPixelCentre};
}

// The points as device units in the pass's buffer, reused by every fill of a pass; false when
// it cannot be allocated.
bool scaledPoints(const DevicePoint* points, size_t count, RenderPassState& pass) {
    std::vector<render::DevicePoint>& out = pass.deviceFill;
    try {
        out.resize(count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) out[i] = scaled(points[i], pass.deviceScale);
    return true;
}

// A strip (in device units) much thinner than a line, which is a device unit wide: a polygon
// of four corners or more (a wide segment, a SOLID; triangles are pieces of larger fills)
// whose width, twice its area over its perimeter for a long strip, is under half a unit. A
// bitmap shows such a fill (a wide polyline of a small width seen from afar) as a line of a
// pixel, where readers would draw it at under half its strength.
bool thinnerThanALine(const std::vector<render::DevicePoint>& polygon) {
    if (polygon.size() < 4) return false;
    double area = 0.0, perimeter = 0.0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const render::DevicePoint& a = polygon[i];
        const render::DevicePoint& b = polygon[(i + 1) % polygon.size()];
        area += a.x * b.y - b.x * a.y;
        perimeter += std::hypot(b.x - a.x, b.y - a.y);
    }
    return perimeter > 0.0 && std::fabs(area) / perimeter < 0.5;
}

void deviceMoveTo(int32_t x, int32_t y, HostWord host);
void deviceLineTo(int32_t x, int32_t y, HostWord host);
void devicePolygon(PointRange range, const DevicePoint* points, HostWord host);
void devicePolyPolygon(const DevicePoint* points, const int32_t* counts, int32_t polygonCount, HostWord host);
int16_t deviceSetColor(DrawColour colour, HostWord host);

constexpr HookSetFunctions kDeviceSet = [] {
    HookSetFunctions set = ColourlessHookSet(deviceMoveTo, deviceLineTo, devicePolygon, devicePolyPolygon);
    set.color = deviceSetColor;
    return set;
}();

// DeviceSetInstalled inline, for the pen's moves (once a segment).
bool deviceSetInstalledHere() {
    const OutputHookTable* table = gOutputHookTable;
    return table && table->hookSet == &kDeviceSet;
}

// The device of a host word and the scale of its pass, the set installed being checked once
// (the pen's moves come once a segment): false without a device.
bool deviceAndScale(HostWord host, render::COutputDevice*& device, double& scale) {
    if (!host || !deviceSetInstalledHere()) return false;
    const PassHost& context = *static_cast<PassHost*>(host);
    device = context.device;
    if (!device) return false;
    scale = (context.drawingObject ? context.drawingObject->PassState() : CurrentRenderPass()).deviceScale;
    return true;
}

void deviceMoveTo(int32_t x, int32_t y, HostWord host) {
    render::COutputDevice* device = nullptr;
    double scale = 0.0;
    if (!deviceAndScale(host, device, scale)) return;
    const render::DevicePoint p = scaled({x, y}, scale);
    device->MoveTo(p.x, p.y);
}

void deviceLineTo(int32_t x, int32_t y, HostWord host) {
    render::COutputDevice* device = nullptr;
    double scale = 0.0;
    if (!deviceAndScale(host, device, scale)) return;
    const render::DevicePoint p = scaled({x, y}, scale);
    device->LineTo(p.x, p.y);
}

void devicePolygon(PointRange range, const DevicePoint* points, HostWord host) {
    render::COutputDevice* device = deviceOf(host);
    if (!device || !points || range.first < 0 || range.last < range.first) return;
    const int32_t n = range.last - range.first + 1;
    if (n == 1) return;
    if (n == 2) {
        deviceMoveTo(points[range.first].x, points[range.first].y, host);
        deviceLineTo(points[range.last].x, points[range.last].y, host);
        return;
    }
    RenderPassState& pass = PassOfHost(host);
    if (!scaledPoints(points + range.first, size_t(n), pass)) return;
    std::vector<render::DevicePoint>& buffer = pass.deviceFill;
    if (thinnerThanALine(buffer)) {
        // Its outline, a line of the pen's width, shows it as the bitmap does (a reader would
        // draw the fill alone as a faint trace, or not at all).
        device->MoveTo(buffer[0].x, buffer[0].y);
        for (size_t i = 1; i < buffer.size(); ++i) device->LineTo(buffer[i].x, buffer[i].y);
        device->LineTo(buffer[0].x, buffer[0].y);
        return;
    }
    device->FillPolygon(0, n - 1, buffer.data());
}

void devicePolyPolygon(const DevicePoint* points, const int32_t* counts, int32_t polygonCount, HostWord host) {
    render::COutputDevice* device = deviceOf(host);
    if (!device || !points || !counts || polygonCount <= 0) return;
    if (!device->SupportsPolyPolygon()) {
        dbFillPolygonLoops(points, counts, polygonCount, host);
        return;
    }
    std::vector<uint32_t> loopCounts(static_cast<size_t>(polygonCount));
    size_t total = 0;
    for (int32_t k = 0; k < polygonCount; ++k) {
        loopCounts[size_t(k)] = uint32_t(std::max(counts[k], 0));
        total += loopCounts[size_t(k)];
    }
    RenderPassState& pass = PassOfHost(host);
    if (!scaledPoints(points, total, pass)) return;
    device->FillPolyPolygon(pass.deviceFill.data(), loopCounts.data(), uint32_t(polygonCount));
}

int16_t deviceSetColor(DrawColour colour, HostWord host) {
    // Every file is white paper: its ground is white.
    if (colour.index == kGroundColour) {
        if (render::COutputDevice* device = deviceOf(host)) device->SetPen(gdi::rgb(255, 255, 255), 0.0);
        return colour.index;
    }
    const int16_t clamped = std::clamp<int16_t>(colour.index, 0, int16_t(kColorIndexCount - 1));
    render::COutputDevice* device = deviceOf(host);
    if (!device) return clamped;
    // The pen of the index (the index beside a true colour): its width, and where the pens are
    // used the colour of the index it is mapped to, when that is another.
    const PenWidthEntry& pen = GetPenWidthTable()[size_t(clamped)];
    const bool mapped = device->UsePenWidths() && pen.mappedColorIndex >= 0 &&
                        size_t(pen.mappedColorIndex) < kColorIndexCount && pen.mappedColorIndex != clamped;
    device->SetPen(mapped ? PaletteOfHost(host)[size_t(pen.mappedColorIndex)]
                          : ColourOfHost({clamped, colour.trueColour}, host),
                   pen.exportWidth);
    return clamped;
}

} // namespace

void DeviceTriangleStrip(const DevicePoint* points, int32_t count, HostWord host) {
    const bool devicePass = DeviceSetInstalled();
    const PolygonHook polygon = devicePass ? devicePolygon : (gOutputHookTable ? gOutputHookTable->polygon : nullptr);
    if (!polygon) return;
    for (int32_t i = 0; i + 2 < count; ++i) polygon(PointRange{i, i + 2}, points, host);
}

double GetDeviceScale() { return deviceScale(); }

bool FitDeviceScale(double width, double height) {
    double scale = kInitialDeviceScale;
    deviceScale() = scale;
    if (!(std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0)) return false;
    while (width * scale < kVirtualDeviceLimit && height * scale < kVirtualDeviceLimit) scale *= 10;
    deviceScale() = scale;
    return true;
}

const HookSetFunctions& DeviceHookSet() { return kDeviceSet; }

} // namespace tracemill
