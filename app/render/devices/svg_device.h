// CSvgDevice: writes an SVG 1.0 document, or the same document gzip-compressed (SVGZ). The
// document goes to a temporary file as it is drawn (deflated on the way for SVGZ), which End
// completes and renames over the target; Begin never fails, a file that cannot be written
// makes End fail. Strokes with one pen gather into path elements (each polyline a subpath of its
// own) of about 64 KiB of path data at most, which XML readers take in files of any size; every
// fill is a path element of its own.
// y is flipped: a point is written as (x, page height - y). The picture is as many points wide
// and high as Begin is given, a device unit a point; lines of no width are one unit wide and
// pen widths are written in points.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "app/render/devices/device_number_format.h"
#include "app/render/devices/device_output_file.h"
#include "app/render/devices/output_device.h"
#include "app/render/devices/stroke_state.h"

namespace tracemill::render {

class CSvgDevice : public COutputDevice {
public:
    explicit CSvgDevice(bool compress = false);

    bool Begin(const char* title, const char* fileName, const char* reserved, double width,
               double height) override;
    bool End() override;
    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;
    void FillPolygon(int32_t first, int32_t last, DevicePoint* points) override;
    void FillPolyPolygon(DevicePoint* points, const uint32_t* counts, uint32_t polygonCount) override;
    bool SupportsPolyPolygon() const override { return true; }
    void SetPen(ColorRef colour, double width) override;

    bool Compresses() const { return compress_; }

private:
    // Room for one point: a lead, two numbers (each with the 8 bytes its tables may write past
    // it) and a blank.
    static constexpr size_t kPointRoom = 2 * (kDeviceNumberBufferSize + 8) + 8;
    // The stroke paths' text is gathered in the stage, each point written in place, and joins
    // the file's text once the stage holds this much, or before any other text.
    static constexpr size_t kStageSize = 4096;

    // Writes `lead` and the point "x y" (y flipped) at `out`; returns the end. Up to 8 bytes
    // past the end may be overwritten.
    [[gnu::always_inline]] char* WritePoint(char* out, char lead, double x, double y) const;
    // Appends the point "x y" (y flipped) after the character `lead` (none for 0).
    void AppendPoint(char lead, double x, double y);
    // Moves the staged text to the end of the file's text.
    void Unstage();
    void AppendPoint(char lead, const DevicePoint& p) { AppendPoint(lead, p.x, p.y); }
    // Appends the points of one polygon after its "M": "x yLx y x y ... x y".
    void AppendPolygon(const DevicePoint* points, uint32_t count);
    void CloseStrokePath();
    // The colour's text, looked up once per colour (a drawing's pens take turns among its
    // colours, a pen change per entity or so).
    const std::string& ColourText(ColorRef colour);

    DeviceOutputFile file_;
    // One LineTo's text at most beyond kStageSize (a path's start and two points).
    char stage_[kStageSize + 2 * kPointRoom + 16];
    size_t staged_ = 0;
    bool compress_;
    StrokeState stroke_;
    double pageHeight_ = 0;
    std::string colourText_ = "black";
    std::unordered_map<ColorRef, std::string> colourTexts_;
    std::optional<ColorRef> currentColour_;
    std::string widthText_ = "1";
    double currentWidth_ = 0;
};

} // namespace tracemill::render
