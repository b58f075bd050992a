/*
 * Turns device calls into operators on a caller-owned CPdfContent, shifting every coordinate by
 * the origin. Stroke segments go through StrokeState, which tells whether a LineTo adds nothing or
 * starts a subpath, and when the open path has grown enough to be stroked. Pen state is lazy:
 * SetPen only records the pen and ends any open path, and WritePen writes colour and width just
 * before a path or fill needs them. Every append result passes through Check, so End reports any
 * failure.
 */
#include "app/render/devices/pdf_device_adapter.h"

#include "app/render/pdf/pdf_content.h"

namespace tracemill::render {

bool CPdfDeviceAdapter::Begin(const char*, const char*, const char*, double, double) {
    stroke_.Reset();
    strokeWritten_ = fillWritten_ = widthWritten_ = false; // a new stream has the default state
    if (!content_) return false;
    Check(content_->SetLineCap(1));
    Check(content_->SetLineJoin(1));
    return true;
}

bool CPdfDeviceAdapter::End() {
    if (!content_) return false; // Begin has failed
    if (stroke_.PathWritten()) Check(content_->Stroke(false));
    stroke_.Reset();
    return !failed_;
}

// Writes nothing to the stream itself; the point comes back as `from` when the next LineTo starts
// a subpath.
void CPdfDeviceAdapter::MoveTo(double x, double y) { stroke_.MoveTo(x, y); }

void CPdfDeviceAdapter::LineTo(double x, double y) {
    if (!content_) return; // Begin has failed
    DevicePoint from;
    const StrokeState::Step step = stroke_.LineTo(x, y, &from);
    if (step == StrokeState::Step::Nothing) return;
    // Pen operators must come before a path begins, so they are written only when no path is open.
    if (!stroke_.PathWritten()) WritePen(false);
    // The bytes this step adds are measured and handed to StrokeState, which decides when the path
    // is long enough to stroke.
    const uint64_t before = content_->Length();
    if (step == StrokeState::Step::StartSubpath) Check(content_->MoveTo(from.x + originX_, from.y + originY_));
    Check(content_->LineTo(x + originX_, y + originY_));
    if (stroke_.Wrote(size_t(content_->Length() - before))) {
        // The pen's strokes go on in a new path, from the last point.
        Check(content_->Stroke());
        stroke_.PenChanged();
    }
}

void CPdfDeviceAdapter::FillPolygon(int32_t first, int32_t last, DevicePoint* points) {
    if (!content_) return; // Begin has failed
    // An open stroke is ended first so the fill does not take it into its path.
    if (stroke_.PathWritten()) Check(content_->Stroke());
    WritePen(true);
    // The caller's array is shifted in place, so the same points passed again would be shifted
    // twice.
    for (int32_t i = first; i <= last; ++i) {
        points[i].x += originX_;
        points[i].y += originY_;
    }
    Check(content_->FillPolygon(first, last, points));
    // The stroke state starts over, since the fill leaves no path of strokes open.
    stroke_.Reset();
}

void CPdfDeviceAdapter::FillPolyPolygon(DevicePoint* points, const uint32_t* counts, uint32_t polygonCount) {
    if (!content_) return; // Begin has failed
    if (stroke_.PathWritten()) Check(content_->Stroke());
    WritePen(true);
    uint64_t total = 0;
    // The counts add up to the number of points to shift: counts 4, 0, 3 shift 7 points.
    for (uint32_t k = 0; k < polygonCount; ++k) total += counts[k];
    for (uint64_t i = 0; i < total; ++i) {
        points[i].x += originX_;
        points[i].y += originY_;
    }
    Check(content_->FillPolyPolygon(points, counts, polygonCount));
    stroke_.Reset();
}

void CPdfDeviceAdapter::SetPen(ColorRef colour, double width) {
    if (!content_) return; // Begin has failed
    // Without pen widths every width becomes 0, so a width alone never counts as a pen change.
    if (!UsePenWidths()) width = 0;
    // penSet_ makes the first SetPen take effect even for colour 0 and width 0.
    if (penSet_ && colour == penColour_ && width == penWidth_) return;
    if (stroke_.PathWritten()) Check(content_->Stroke());
    stroke_.PenChanged();
    penSet_ = true;
    penColour_ = colour;
    penWidth_ = width;
}

void CPdfDeviceAdapter::WritePen(bool fill) {
    // Before any SetPen nothing is written, and the stream keeps its default colour and width.
    if (!penSet_) return;
    // Each operator appended on its own, as the content writes them.
    if (!strokeWritten_ || strokeColour_ != penColour_) {
        const PenText& pen = PenTextOf(penColour_);
        Check(content_->Append(pen.stroke.data(), pen.stroke.size()));
        strokeWritten_ = true;
        strokeColour_ = penColour_;
    }
    if (fill && (!fillWritten_ || fillColour_ != penColour_)) {
        const PenText& pen = PenTextOf(penColour_);
        Check(content_->Append(pen.fill.data(), pen.fill.size()));
        fillWritten_ = true;
        fillColour_ = penColour_;
    }
    if (UsePenWidths() && (!widthWritten_ || width_ != penWidth_)) {
        // Inches to PDF units: 0.02 gives 1.44.
        Check(content_->SetLineWidth(penWidth_ * 72));
        widthWritten_ = true;
        width_ = penWidth_;
    }
}

const CPdfDeviceAdapter::PenText& CPdfDeviceAdapter::PenTextOf(ColorRef colour) {
    if (const auto known = penTexts_.find(colour); known != penTexts_.end()) return known->second;
    // A picture of more true colours than this starts the texts afresh.
    if (penTexts_.size() >= kPenTextsKept) penTexts_.clear();
    // Written by the content's own operators into streams of their own.
    int32_t counter = 0;
    // Two scratch streams capture the exact bytes the content's operators produce, so the cached
    // text matches what they would append.
    CPdfContent stroke(&counter), fill(&counter);
    const uint8_t red = gdi::redOf(colour), green = gdi::greenOf(colour), blue = gdi::blueOf(colour);
    // Equal channels use the grey operators: 128, 128, 128 becomes grey 0.502.
    if (red == green && green == blue) {
        stroke.SetStrokeGray(red / 255.0);
        fill.SetFillGray(red / 255.0);
    } else {
        stroke.SetStrokeRgb(red / 255.0, green / 255.0, blue / 255.0);
        fill.SetFillRgb(red / 255.0, green / 255.0, blue / 255.0);
    }
    const auto text = [](const CPdfContent& content) {
        return std::string(reinterpret_cast<const char*>(content.Data()), content.Size());
    };
    // emplace hands back the new entry, whose reference stays valid until the cache is cleared.
    return penTexts_.emplace(colour, PenText{text(stroke), text(fill)}).first->second;
}

} // namespace tracemill::render
