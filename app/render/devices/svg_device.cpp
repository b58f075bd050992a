#include "app/render/devices/svg_device.h"

#include <cmath>
#include <cstring>

#include "app/render/devices/device_number_format.h"
#include "app/render/devices/svg_colour_text.h"
#include "base/math_constants.h"

namespace tracemill::render {

namespace {

// A line of no width is one device unit wide, as in the other formats.
constexpr const char* kHairlineWidth = "1";
// Pen widths arrive in inches; a device unit is a point.
// The colour texts kept at most.
constexpr size_t kColourTextsKept = 4096;
// What opens a path element of strokes.
constexpr char kPathStart[] = "<path d=\"";

} // namespace

CSvgDevice::CSvgDevice(bool compress) : compress_(compress) {}

bool CSvgDevice::Begin(const char*, const char* fileName, const char*, double width, double height) {
    // A file that cannot be made leaves the picture to be dropped and End to fail.
    file_.Open(fileName, compress_);
    std::string& text = file_.Text();
    // The picture is shown at the size asked for, one device unit a point (as in the EPS and
    // PDF files); the viewBox holds it in device units.
    text += "<?xml version=\"1.0\" standalone=\"no\"?>";
    text += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
    AppendDeviceNumber(text, width, 3);
    text += "pt\" height=\"";
    AppendDeviceNumber(text, height, 3);
    text += "pt\" viewBox=\"0.0 0.0 ";
    AppendFixed(text, width, 3);
    text += ' ';
    AppendFixed(text, height, 3);
    // Lines as the bitmap and the other formats draw them: a line of a unit covers the pixels
    // it passes through instead of being smoothed over two rows at half strength (a reader's
    // smoothing lightened thin grey lines below ink and mixed the colours of lines a pixel
    // apart), and ends and joins are round, as in the PDF file, so that a line covers its end
    // pixels as a bitmap's line does.
    text += "\" shape-rendering=\"crispEdges\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
    text += "  <title>Tracemill convert result</title>\n";
    text += "  <desc>Tracemill convert result</desc>\n";
    stroke_.Reset();
    staged_ = 0;
    pageHeight_ = height;
    currentWidth_ = 0;
    widthText_ = kHairlineWidth;
    colourText_ = "black";
    return true;
}

inline char* CSvgDevice::WritePoint(char* out, char lead, double x, double y) const {
    *out = lead;
    return AppendHundredthsPair(x, pageHeight_ - y, ' ', out + 1);
}

void CSvgDevice::AppendPoint(char lead, double x, double y) {
    // The lead and both numbers formatted in place, then appended at once (each number may
    // write 8 bytes past its end).
    char buffer[kPointRoom];
    char* const end = WritePoint(buffer, lead ? lead : ' ', x, y);
    const size_t skip = lead ? 0 : 1;  // no lead: the blank written in its place is left out
    file_.Text().append(buffer + skip, size_t(end - buffer) - skip);
}

void CSvgDevice::Unstage() {
    if (staged_ == 0) return;
    file_.Text().append(stage_, staged_);
    staged_ = 0;
}

void CSvgDevice::AppendPolygon(const DevicePoint* points, uint32_t count) {
    AppendPoint(0, points[0]);
    if (count == 1) file_.Text() += 'L';
    for (uint32_t i = 1; i < count; ++i) AppendPoint(i == 1 ? 'L' : ' ', points[i]);
}

void CSvgDevice::CloseStrokePath() {
    Unstage();
    if (!stroke_.PathWritten()) return;
    std::string& text = file_.Text();
    text += "\"\nfill=\"none\" stroke=\"";
    text += colourText_;
    text += "\" stroke-width=\"";
    text += widthText_;
    text += "\"/>\n";
    file_.Flush();
}

void CSvgDevice::MoveTo(double x, double y) { stroke_.MoveTo(x, y); }

void CSvgDevice::LineTo(double x, double y) {
    DevicePoint from;
    const StrokeState::Step step = stroke_.LineTo(x, y, &from);
    if (step == StrokeState::Step::Nothing) return;
    // Written in place at the end of the stage.
    char* const start = stage_ + staged_;
    char* end = start;
    if (step == StrokeState::Step::StartSubpath) {
        if (!stroke_.PathWritten()) {
            std::memcpy(end, kPathStart, sizeof kPathStart - 1);
            end += sizeof kPathStart - 1;
        }
        end = WritePoint(end, 'M', from.x, from.y);
        end = WritePoint(end, 'L', x, y);
    } else {
        end = WritePoint(end, ' ', x, y);
    }
    const size_t written = size_t(end - start);
    staged_ += written;
    if (stroke_.Wrote(written)) {
        // The pen's strokes go on in a new element, from the last point.
        CloseStrokePath();
        stroke_.PenChanged();
    }
    // The file's text is written at the same lengths as without the stage.
    if (staged_ >= kStageSize || file_.FlushDue(staged_)) {
        Unstage();
        file_.Flush();
    }
}

void CSvgDevice::FillPolygon(int32_t first, int32_t last, DevicePoint* points) {
    // A fill ends the strokes before it, whether it draws anything or not.
    CloseStrokePath();
    stroke_.Reset();
    if (last < first) return;
    std::string& text = file_.Text();
    text += "<path d=\"M";
    AppendPolygon(points + first, uint32_t(last - first) + 1);
    text += "Z\"\nfill-rule=\"nonzero\" fill=\"";
    text += colourText_;
    text += "\"/>\n";
    file_.Flush();
}

void CSvgDevice::FillPolyPolygon(DevicePoint* points, const uint32_t* counts, uint32_t polygonCount) {
    CloseStrokePath();
    stroke_.Reset();
    const uint32_t lastDrawn = LastPolygonWithPoints(counts, polygonCount);
    if (lastDrawn == polygonCount) return;
    std::string& text = file_.Text();
    text += "<path d=\"";
    const DevicePoint* polygon = points;
    for (uint32_t k = 0; k <= lastDrawn; ++k) {
        if (counts[k] > 0) {
            text += 'M';
            AppendPolygon(polygon, counts[k]);
            text += k < lastDrawn ? "Z\n" : "Z\"\n";
        }
        polygon += counts[k];
    }
    text += "fill-rule=\"evenodd\" fill=\"";
    text += colourText_;
    text += "\"/>\n";
    file_.Flush();
}

const std::string& CSvgDevice::ColourText(ColorRef colour) {
    if (const auto known = colourTexts_.find(colour); known != colourTexts_.end()) return known->second;
    // A picture of more true colours than this starts the texts afresh.
    if (colourTexts_.size() >= kColourTextsKept) colourTexts_.clear();
    return colourTexts_.emplace(colour, SvgColourText(colour)).first->second;
}

void CSvgDevice::SetPen(ColorRef colour, double width) {
    if (currentColour_ == colour && std::fabs(width - currentWidth_) <= 0.001) return;
    currentWidth_ = width;
    CloseStrokePath();
    colourText_ = ColourText(colour);
    currentColour_ = colour;
    // A pen change inside a polyline goes on from its last point in a new element.
    stroke_.PenChanged();
    if (UsePenWidths()) {
        widthText_ = width > 0.001 ? FormatDeviceNumber(width * kPointsPerInch, 2) : kHairlineWidth;
    }
}

bool CSvgDevice::End() {
    CloseStrokePath();
    file_.Text() += "</svg>\n";
    return file_.Finish();
}

} // namespace tracemill::render
