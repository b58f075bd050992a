// The object map of an R13-2000 DWG file mended where it is damaged.
//
// The map gives the file position of every record by its handle. One damaged byte in it moves
// every handle or position after it in its section (the pairs are differences from the pair
// before), so a lookup finds another record or none: one byte cost a drawing all its records.
// The records themselves say what they are: each starts with its size and ends with a CRC over
// its bytes, and holds its own handle; files write them one after another. So where the map
// cannot be trusted (a section that does not match its CRC, a map that ends on data that cannot
// be read, or a record it names that is not where it says), each entry is checked against the
// record at its position, and the records are walked from those it places rightly (and from the
// first record after the classes section): a record whose CRC matches is taken under its own
// handle. What an intact section lists stays where nothing better is found.
#pragma once

#include <cstdint>
#include <span>

#include "toolkit/core/unread_records_note.h"
#include "toolkit/read/dwg_object_map.h"

namespace tracemill {

// Mends `map` (read from `mapOffset` of the file, `check` telling how its sections read) when
// it cannot be trusted, and notes in `note` how the map read and what was found. `recordsFrom`
// is where the records may start at the earliest (the end of the classes section).
// `versionIndex`: "AC1012" to "AC1015".
void rdRepairObjectMap(std::span<const uint8_t> file, int versionIndex, uint64_t mapOffset, uint64_t recordsFrom,
                       const ObjectMapCheck& check, ObjectMap& map, UnreadRecordsNote& note);

} // namespace tracemill
