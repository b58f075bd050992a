// The stroke state of the devices that write each polyline as it comes (SVG, PDF): a MoveTo
// waits for the next LineTo, which starts a subpath at the MoveTo's point; later LineTos
// extend it, a point equal to the last one adds nothing. A real pen change lets the
// polyline go on from its last point with the new pen; a fill ends it. The strokes of one pen
// gather into one path (an SVG path element, the operators before a PDF "S") until its data
// reaches kStrokePathDataLimit; the device then ends it and goes on from the last point.
#pragma once

#include <cstddef>

#include "app/render/devices/output_device.h"

namespace tracemill::render {

// The data of one stroke path stays near this many bytes; readers refuse longer paths or fail
// on them. XML readers built on libxml2 (rsvg-convert, xmllint) refuse an SVG attribute value
// of more than 10,000,000 bytes, and stop with "Huge input lookup" once the elements read since
// their buffer last dropped what it had read pass that size; the buffer drops it only between
// elements, and only now and then, so that a file of elements of a megabyte each was refused
// past 10 MB. Elements of 64 KiB were read in every file tried. pdftoppm turns a wide line's
// path into an outline of several points a segment and stops ("Bogus memory allocation size")
// once that passes its 32-bit sizes, which a PDF path of all one pen's strokes passed.
inline constexpr size_t kStrokePathDataLimit = size_t(1) << 16;

class StrokeState {
public:
    enum class Step { Nothing, StartSubpath, Extend };

    void MoveTo(double x, double y) {
        last_ = {x, y};
        movePending_ = true;
        pathOpen_ = false;
    }

    // What a LineTo to (x, y) writes; for StartSubpath `from` is the point it starts at.
    Step LineTo(double x, double y, DevicePoint* from) {
        Step step = Step::Nothing;
        if (movePending_) {
            *from = last_;
            movePending_ = false;
            pathOpen_ = true;
            step = Step::StartSubpath;
        } else if (pathOpen_ && !(x == last_.x && y == last_.y)) {
            step = Step::Extend;
        }
        last_ = {x, y};
        return step;
    }

    // Counts `bytes` more of the device's open path; true once the path has reached the limit:
    // the device ends it and calls PenChanged, so that the next LineTo goes on from the last
    // point in a new path.
    bool Wrote(size_t bytes) {
        pathBytes_ += bytes;
        return pathBytes_ >= kStrokePathDataLimit;
    }

    // The device has written a path that it has not ended yet (a MoveTo since its last
    // subpath leaves it open).
    bool PathWritten() const { return pathBytes_ > 0; }

    // After a real pen change (the device has ended the open path).
    void PenChanged() {
        movePending_ = pathOpen_;
        pathOpen_ = false;
        pathBytes_ = 0;
    }

    void Reset() {
        movePending_ = false;
        pathOpen_ = false;
        pathBytes_ = 0;
    }

private:
    DevicePoint last_;
    bool movePending_ = false; // a MoveTo (or a pen change inside a path) waits for a LineTo
    bool pathOpen_ = false;    // the current subpath has a segment
    size_t pathBytes_ = 0;     // the data of the device's open path
};

} // namespace tracemill::render
