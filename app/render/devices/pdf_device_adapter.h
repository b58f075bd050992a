// CPdfDeviceAdapter: the output device that draws into the content stream of a PDF page
// instead of a file. One device unit is one PDF unit (1/72 inch); widths in inches are
// multiplied by 72; the origin offset is added to every coordinate written. The strokes of one
// pen form paths of about 64 KiB of operators at most, each stroked ("S") before the next goes
// on from its last point, which readers take however many strokes there are. The stream, the
// page and the document belong to the caller, who saves the document.
#pragma once

#include <string>
#include <unordered_map>

#include "app/render/devices/output_device.h"
#include "app/render/devices/stroke_state.h"

namespace tracemill::render {

class CPdfContent;

class CPdfDeviceAdapter : public COutputDevice {
public:
    CPdfDeviceAdapter() = default;

    // The stream to draw into; set before Begin.
    void SetContent(CPdfContent* content) { content_ = content; }
    void SetOrigin(double x, double y) {
        originX_ = x;
        originY_ = y;
    }

    // Round caps and joins; false without a content stream.
    bool Begin(const char* title, const char* fileName, const char* reserved, double width,
               double height) override;
    // Ends an open path; false when the stream could not take every operator (no memory).
    bool End() override;
    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;
    // Adds the origin to the points in the caller's array, then fills and strokes them.
    void FillPolygon(int32_t first, int32_t last, DevicePoint* points) override;
    void FillPolyPolygon(DevicePoint* points, const uint32_t* counts, uint32_t polygonCount) override;
    bool SupportsPolyPolygon() const override { return true; }
    // A new pen strokes an open path (the next LineTo goes on from its last point); the pen
    // asked for again changes nothing. Its stroke colour (grey when red, green and blue are
    // equal) and, with pen widths, its line width are written before the next path that uses
    // them, and its fill colour before the next fill, each only when it differs from what the
    // stream has: a drawing changes pens about once an entity, and many draw nothing.
    void SetPen(ColorRef colour, double width) override;

private:
    // The operators that set a colour for strokes and for fills, made once per colour (a
    // drawing's pens take turns among its colours, a pen change per entity or so).
    struct PenText {
        std::string stroke;
        std::string fill;
    };
    static constexpr size_t kPenTextsKept = 4096;

    void Check(bool appended) { failed_ = failed_ || !appended; }
    const PenText& PenTextOf(ColorRef colour);
    // Writes what of the pen the stream does not have yet, outside any path: the stroke colour
    // and width, and with `fill` the fill colour.
    void WritePen(bool fill);

    double originX_ = 0;
    double originY_ = 0;
    StrokeState stroke_; // its open path: path operators that no "S" has ended yet
    bool failed_ = false;
    CPdfContent* content_ = nullptr;
    std::unordered_map<ColorRef, PenText> penTexts_;
    // The pen asked for (none before the first SetPen), and what the stream has been given.
    bool penSet_ = false;
    ColorRef penColour_ = 0;
    double penWidth_ = 0;
    bool strokeWritten_ = false, fillWritten_ = false, widthWritten_ = false;
    ColorRef strokeColour_ = 0, fillColour_ = 0;
    double width_ = 0;
};

} // namespace tracemill::render
