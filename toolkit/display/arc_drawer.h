// Curves flattened into chords: how many chords a circle or an arc gets, the arc drawer that
// circles, arcs, bulges, proxy graphics and multiline caps share, and the ELLIPSE drawer. Every
// chord goes to the linetype drawer with one entity identity per curve, so that the pattern
// runs on across the chords.
#pragma once

#include <cstdint>

#include "toolkit/core/point.h"
#include "toolkit/core/table_records.h"
#include "toolkit/display/linetype_drawer.h"
#include "toolkit/core/matrix4.h"
#include "toolkit/display/text/text_extents.h"

namespace tracemill {

struct Drawing;
struct DisplayContext;
struct EllipseBody;

// Error number: the per-viewport transforms of an ellipse cannot be made.
inline constexpr int kErrorEllipseTransforms = 246;

// Chords of a full circle of that radius in the current view: 2 pi sqrt(radius x view scale)
// rounded down to a multiple of 4, at least 4, at most the circle chord limit (64 when it is
// 0). A radius that is not a positive number gets 4.
int32_t genCircleSegmentCount(const DisplayContext& context, double radius);

// The curve resolution of an entity: the alternate one for entities flagged for it.
int32_t genCurveResolution(uint8_t entityFlags);

// The most a length in the plane z = 0 is stretched on the device (x and y) by `matrix`; 0
// when the matrix is a perspective one or not finite, where no single factor holds.
double genPlaneDeviceStretch(const Matrix4& matrix);

// The largest stretch of the plane by the matrices of the viewports that show the entity
// being drawn (matrices[i] for viewport i); 0 when one of them has none.
double genDeviceStretch(const DisplayContext& context, const Matrix4* matrices);

// Chords of an arc of `sweep` radians and that radius for the entity being drawn.
int32_t genArcChords(const DisplayContext& context, double sweep, double radius);

// How many of an arc's `chords` (genArcChords) one drawn chord spans: 1, or, with the radius
// the arc has on the device (the outer edge's for a wide arc; 0 when not known), the most that
// keep every drawn chord within the chord tolerance of the arc there. A drawn chord joins every
// stride-th point of the arc's chords and the last, so fewer chords join the same points: the
// picture changes by less than the tolerance, and not where the chords meet. An arc shorter on
// the device than its drawn chords times the shortest chord (`shortestChord` of the output hook
// table) spans more of them a drawn chord, so that its drawn chords number at most its length
// over the shortest chord, and at least one.
int32_t genChordStride(int32_t chords, double sweep, double deviceRadius);

// Draws the arc from `start` to `end` (radians, counter-clockwise) about the centre in the
// plane z = centre z; `matrices` take that plane to each viewport's device. With `box` the
// chords (through `boxTransform`, null: as they are) widen it; with `draw` they are drawn, the linetype's pattern
// fitted to the arc (the entity's linetype scale is changed for the rest of the entity). Only
// an arc drawn without a box takes fewer chords where the device shows no more: a box
// measures what is drawn the same on every device.
// `width` makes the arc wide from its start width to its end width; `identity` continues the
// pattern of a polyline (0: the arc is a curve of its own).
void genDrawArc(Drawing* drawing, const Point3& centre, double start, double end, double radius,
                const Matrix4* matrices, bool draw, TextExtents* box, const Matrix4* boxTransform,
                const LinetypeRecord* linetype, const WideSegment* width = nullptr, uint32_t identity = 0);

// Draws an ELLIPSE; `transform` takes the list's coordinates to the world. 1, or 0 when its
// transforms cannot be made (error 246).
int genDrawEllipse(Drawing* drawing, const EllipseBody& ellipse, const Matrix4& transform,
                   const LinetypeRecord* linetype);

} // namespace tracemill
