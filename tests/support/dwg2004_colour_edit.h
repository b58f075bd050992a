// A 2004 DWG file ("AC1018") with the colour of one entity given anew, for the tests of a colour
// form no sample holds (a true colour): the entity's record is written again with the new
// colour, its other fields and its handles as they were, at the end of the objects section; the
// object map points at it, and the container is written again by the tests' own paged writer.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/core/handle.h"

namespace tracemill::test {

// `file` with the entity of `handle` given the colour BS `value` and, when its flag 0x8000 is
// set, the colour word `method` (0xC2RRGGBB: a true colour). Empty when the file is no 2004
// file or has no such entity.
std::vector<uint8_t> withEntityColour2004(const std::vector<uint8_t>& file, Handle handle, uint16_t value,
                                          uint32_t method);

} // namespace tracemill::test
