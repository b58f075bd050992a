// What the reader of an R13-2000 DWG file could not read of the records the file names, and how
// it found the records where the file's object map (which gives the file position of every
// record by its handle) is damaged. A load that passes over a record it cannot read goes on
// with the rest, so that a damaged drawing opens with everything intact in it; the note keeps
// that it is not whole, for a host to tell (dbUnreadRecordsWarning, drawing_audit.h).
#pragma once

#include <cstdint>

#include "toolkit/core/handle.h"

namespace tracemill {

struct UnreadRecordsNote {
    // The object map: the sections read, those of them whose CRC does not match, the file
    // position of the first of those, and the position of the section the map ended on because
    // it cannot be read (0: the map ended with its closing section).
    uint32_t mapSections = 0;
    uint32_t damagedSections = 0;
    uint64_t firstDamagedSection = 0;
    uint64_t mapCutOffAt = 0;
    // The entries of the damaged sections, and of them those whose record lies where they say.
    uint32_t damagedEntries = 0;
    uint32_t entriesConfirmed = 0;
    // Records found by walking the records from those the map places rightly (each record's
    // size gives where the next starts, its CRC and its own handle that it is one), where the
    // map places them wrongly or not at all.
    uint32_t foundByWalking = 0;
    // Records the load's passes could not read (a table control, a table record, an entity or
    // an object), and the first of them.
    uint32_t unreadRecords = 0;
    Handle firstUnread;

    bool mapDamaged() const { return damagedSections != 0 || mapCutOffAt != 0; }
    bool any() const { return mapDamaged() || unreadRecords != 0; }
};

} // namespace tracemill
