// The transparency of an entity as files of 2004 on give it (DXF group 440, the transparency word
// after the colour of a DWG entity): the top byte says how it is given (1 BYBLOCK, 2 a value of
// its own), the low byte the opacity (255 opaque). A 2000 drawing keeps none: the load counts
// the entities it would make see-through (Drawing::transparenciesNotKept), which draw opaque.
#pragma once

#include <cstdint>

namespace tracemill {

// The DXF group of an entity's transparency.
inline constexpr uint16_t kEntityTransparencyCode = 440;

// Whether the word makes the entity see-through of its own: a value below full opacity.
inline bool rdSeeThrough(uint32_t transparency) { return transparency >> 24 == 2 && (transparency & 0xFF) < 255; }

} // namespace tracemill
