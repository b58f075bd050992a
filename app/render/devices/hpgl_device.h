// CHpglDevice: writes an HP-GL/2 plot file as it draws. Polylines are collected and written
// as one pen-up move and one pen-down list; fills use polygon mode. Each colour gets a pen of
// its own, defined with its colour when it is first used (pens 1 to 255; past those the pen
// of the nearest colour); with pen widths, each segment of a wide polyline is drawn as a
// filled rectangle. User units are device units, a point each. Numbers are "%-.3f" in the C
// locale's form; lines end in CR LF.
#pragma once

#include <vector>

#include "app/render/devices/device_output_file.h"
#include "app/render/devices/output_device.h"
#include "app/render/devices/point_buffer.h"

namespace tracemill::render {

class CHpglDevice : public COutputDevice {
public:
    bool Begin(const char* title, const char* fileName, const char* reserved, double width,
               double height) override;
    bool End() override;
    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;
    void FillPolygon(int32_t first, int32_t last, DevicePoint* points) override;
    void FillPolyPolygon(DevicePoint* points, const uint32_t* counts, uint32_t polygonCount) override;
    bool SupportsPolyPolygon() const override { return true; }
    // A new colour selects its pen, a width change (with pen widths) its width; the polyline
    // goes on from its last point.
    void SetPen(ColorRef colour, double width) override;
    // A pen plotter lays ink on paper: nothing it draws covers what it drew before.
    bool CanMask() const override { return false; }

private:
    void FlushPolyline();
    void WriteWideSegment(const DevicePoint& p1, const DevicePoint& p2);
    // "x,y" of a point.
    void AppendPoint(const DevicePoint& p);
    // The points first+1 .. last of a pen-down list, each followed by ",", with a line break
    // after every index that is a multiple of 5.
    void AppendPenDownList(const DevicePoint* points, uint64_t first, uint64_t last);

    // The pen of a colour, defined ("PC") when the colour is new.
    size_t PenOf(ColorRef colour);
    // Selects the pen of a colour ("SP"); false when it is the current pen already.
    bool SelectPen(ColorRef colour);

    DeviceOutputFile file_;
    PointBuffer polyline_;
    double currentWidth_ = 0;    // inches
    std::vector<ColorRef> pens_; // the colour of pen i + 1
    size_t currentPen_ = 0;
};

} // namespace tracemill::render
