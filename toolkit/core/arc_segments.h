// The number of chords an arc is drawn with.
#pragma once

#include <cstdint>

namespace tracemill {

// Chords for an arc of `sweep` radians (either sign): a full circle gets 4 x resolution, or
// with resolution 0 `circleChords`, the count display generation gives the arc's circle in
// the current view (genCircleSegmentCount); the arc its share, rounded, at least 2. A sweep
// that is not finite gets 2, and the count never exceeds the 32-bit range.
int32_t dbArcSegmentCount(int32_t resolution, double sweep, int32_t circleChords);

// The fewest chords, at least 2, for an arc of `sweep` radians whose radius is `radius` device
// units that keep every chord within `tolerance` device units of the arc: an arc of radius r
// whose chords span a radians each lies r (1 - cos(a / 2)) from them at most. A radius not
// above the tolerance gets 2; a tolerance, radius or sweep that is not a number gets the
// largest count, so that the caller's other limit decides.
int32_t dbToleranceChordCount(double sweep, double radius, double tolerance);

} // namespace tracemill
