#include "app/render/devices/hpgl_device.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/render/devices/device_number_format.h"
#include "base/math_constants.h"

namespace tracemill::render {

namespace {

// A device unit is a point; pen widths arrive in inches.
// Plotter units (0.025 mm) per point.
constexpr double kPlotterUnitsPerPoint = 40.0 * 25.4 / kPointsPerInch;
// Pens 1 to 255 carry colours (the file asks for 256 pens; pen 0 is the paper's).
constexpr size_t kColourPens = 255;
constexpr ColorRef kBlack = gdi::rgb(0, 0, 0);

int colourDistance(ColorRef a, ColorRef b) {
    const int r = int(gdi::redOf(a)) - int(gdi::redOf(b));
    const int g = int(gdi::greenOf(a)) - int(gdi::greenOf(b));
    const int bl = int(gdi::blueOf(a)) - int(gdi::blueOf(b));
    return r * r + g * g + bl * bl;
}

} // namespace

bool CHpglDevice::Begin(const char*, const char* fileName, const char*, double width, double height) {
    if (!file_.Open(fileName)) return false;
    std::string& text = file_.Text();
    // User units are device units, a point each, from the lower left corner: P1 and P2 span
    // the picture in plotter units and the scaling maps the picture onto them.
    text += "IN;NP256;IP0,0,";
    text += std::to_string(std::lround(std::max(width, 0.0) * kPlotterUnitsPerPoint));
    text += ',';
    text += std::to_string(std::lround(std::max(height, 0.0) * kPlotterUnitsPerPoint));
    text += ";SC0.000,";
    AppendFixed(text, width, 3);
    text += ",0.000,";
    AppendFixed(text, height, 3);
    text += ';';
    pens_.clear();
    currentPen_ = 0;
    SelectPen(kBlack);
    text += "\r\n";
    currentWidth_ = 0;
    return true;
}

size_t CHpglDevice::PenOf(ColorRef colour) {
    const auto found = std::find(pens_.begin(), pens_.end(), colour);
    if (found != pens_.end()) return size_t(found - pens_.begin()) + 1;
    if (pens_.size() < kColourPens) {
        pens_.push_back(colour);
        std::string& text = file_.Text();
        text += "PC" + std::to_string(pens_.size()) + ',' + std::to_string(gdi::redOf(colour)) + ',' +
                std::to_string(gdi::greenOf(colour)) + ',' + std::to_string(gdi::blueOf(colour)) + ';';
        return pens_.size();
    }
    // Every pen taken: the pen of the nearest colour.
    size_t nearest = 0;
    for (size_t i = 1; i < pens_.size(); ++i) {
        if (colourDistance(pens_[i], colour) < colourDistance(pens_[nearest], colour)) nearest = i;
    }
    return nearest + 1;
}

bool CHpglDevice::SelectPen(ColorRef colour) {
    const size_t pen = PenOf(colour);
    if (pen == currentPen_) return false;
    currentPen_ = pen;
    file_.Text() += "SP" + std::to_string(pen) + ';';
    return true;
}

bool CHpglDevice::End() {
    if (!file_.IsOpen()) return false;
    FlushPolyline();
    file_.Text() += "PG;";
    return file_.Finish();
}

void CHpglDevice::AppendPoint(const DevicePoint& p) {
    std::string& text = file_.Text();
    AppendFixed(text, p.x, 3);
    text += ',';
    AppendFixed(text, p.y, 3);
}

void CHpglDevice::AppendPenDownList(const DevicePoint* points, uint64_t first, uint64_t last) {
    for (uint64_t i = first + 1; i <= last; ++i) {
        AppendPoint(points[i]);
        file_.Text() += ',';
        if (i % 5 == 0) file_.Text() += "\r\n";
    }
}

void CHpglDevice::FlushPolyline() {
    const uint32_t n = polyline_.Count();
    const bool wide = UsePenWidths() && currentWidth_ > 0.001;
    if (n >= 2 && wide) {
        for (uint32_t i = 0; i + 1 < n; ++i) WriteWideSegment(polyline_[i], polyline_[i + 1]);
    } else if (polyline_.IsDot() && wide) {
        WriteWideSegment(polyline_[0], polyline_[0]);
    } else if (polyline_.IsDot()) {
        // A dot: the pen put down where it stands (a pen-down to the same point is a vector of
        // no length, which readers leave out).
        std::string& text = file_.Text();
        text += "PU";
        AppendPoint(polyline_[0]);
        text += ";PD;\r\n";
    } else if (n >= 2) {
        std::string& text = file_.Text();
        text += "PU";
        AppendPoint(polyline_[0]);
        text += ";PD";
        AppendPenDownList(polyline_.Data(), 0, n - 2);
        AppendPoint(polyline_[n - 1]);
        text += ";\r\n";
    }
    polyline_.Clear();
    file_.Flush();
}

void CHpglDevice::WriteWideSegment(const DevicePoint& p1, const DevicePoint& p2) {
    const double angle = std::atan2(p2.y - p1.y, p2.x - p1.x);
    const double half = currentWidth_ / 2 * kPointsPerInch;
    // A dot of a wide pen is a square of the pen's width.
    if (p1 == p2) {
        const DevicePoint from{p1.x - half, p1.y}, to{p1.x + half, p1.y};
        if (half > 0) WriteWideSegment(from, to);
        return;
    }
    const DevicePoint u{std::cos(angle + kPi / 2) * half, std::sin(angle + kPi / 2) * half};
    const DevicePoint v{std::cos(angle - kPi / 2) * half, std::sin(angle - kPi / 2) * half};
    DevicePoint corners[] = {
        {p1.x + u.x, p1.y + u.y}, {p2.x + u.x, p2.y + u.y}, {p2.x + v.x, p2.y + v.y}, {p1.x + v.x, p1.y + v.y}};
    // The plotter's picture starts at 0: nothing of a rectangle is put below it.
    for (DevicePoint& corner : corners) {
        if (corner.x < 0) corner.x = 0.05;
        if (corner.y < 0) corner.y = 0.05;
    }
    std::string& text = file_.Text();
    text += "PU";
    AppendPoint(corners[0]);
    text += ";FT2;PM0;PD";
    for (const DevicePoint& corner : corners) {
        AppendPoint(corner);
        text += ',';
    }
    AppendPoint(corners[0]);
    text += ";PM2;FP;\r\n";
}

void CHpglDevice::MoveTo(double x, double y) {
    FlushPolyline();
    polyline_.AddPoint(x, y);
}

void CHpglDevice::LineTo(double x, double y) { polyline_.AddLineEnd(x, y); }

void CHpglDevice::FillPolygon(int32_t first, int32_t last, DevicePoint* points) {
    FlushPolyline();
    if (last < first || first < 0) return;
    std::string& text = file_.Text();
    text += "PU";
    AppendPoint(points[first]);
    text += ";FT2;PM0;PD";
    AppendPoint(points[first]);
    text += ',';
    AppendPenDownList(points, uint64_t(first), uint64_t(last));
    AppendPoint(points[first]);
    text += ";PM2;FP;\r\n";
    file_.Flush();
}

void CHpglDevice::FillPolyPolygon(DevicePoint* points, const uint32_t* counts, uint32_t polygonCount) {
    FlushPolyline();
    const uint32_t lastDrawn = LastPolygonWithPoints(counts, polygonCount);
    if (lastDrawn == polygonCount) return;
    std::string& text = file_.Text();
    bool firstPolygon = true;
    uint64_t start = 0;
    for (uint32_t k = 0; k <= lastDrawn; start += counts[k], ++k) {
        if (counts[k] == 0) continue;
        text += "PU";
        AppendPoint(points[start]);
        text += firstPolygon ? ";FT2;PM0;PD" : ";PD";
        firstPolygon = false;
        AppendPenDownList(points, start, start + counts[k] - 1);
        AppendPoint(points[start]);
        // PM1 closes a subpolygon and stays in polygon mode; PM2 ends the mode.
        text += k < lastDrawn ? ";PM1;\r\n" : ";PM2;\r\n";
    }
    text += "FP;\r\n";
    file_.Flush();
}

void CHpglDevice::SetPen(ColorRef colour, double width) {
    const bool newWidth = UsePenWidths() && std::fabs(currentWidth_ - width) > 0.001;
    const auto found = std::find(pens_.begin(), pens_.end(), colour);
    const bool newPen = found == pens_.end() || size_t(found - pens_.begin()) + 1 != currentPen_;
    if (!newWidth && !newPen) return;
    RestartPolylineAtLastPoint(polyline_, [this] { FlushPolyline(); });
    if (newPen && SelectPen(colour)) file_.Text() += "\r\n";
    if (newWidth) currentWidth_ = std::fabs(width);
}

} // namespace tracemill::render
