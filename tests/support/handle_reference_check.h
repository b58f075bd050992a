// Every handle reference of every record of a drawing, checked against the kind of record its
// field names: a layer's linetype must be an LTYPE, a text's style a STYLE, an INSERT's block a
// BLOCK_RECORD, a layout's UCS a UCS ... and against ownership: a table record is owned by its
// table's control, an extension dictionary by the record that names it, an object by a record.
// A reader that takes the handles of a record in the wrong order gives references that still
// resolve, to records of other kinds: this check sees them where counts and pictures may not.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "toolkit/core/drawing.h"

namespace tracemill::test {

struct HandleReferenceReport {
    // One line per reference that names a record of another kind, a record the drawing does not
    // have, or nothing where the field must name a record ("LAYER \"0\" 10: linetype EE is
    // MATERIAL, not LTYPE").
    std::vector<std::string> faults;
    // The references checked (null ones where a field may be null included).
    size_t checked = 0;
    // References to handles the source file has no record of either: the file's own, kept.
    size_t danglingInFile = 0;
    // The faults, at most `limit` lines of them.
    std::string text(size_t limit = 20) const;
};

// `fileHandles` (may be null) are the handles of every record of the file the drawing was read
// from: a reference to a handle that neither the drawing nor the file has is the file's own and
// is counted apart; without them every reference to no record is a fault.
HandleReferenceReport checkHandleReferences(const Drawing& drawing,
                                            const std::unordered_set<uint64_t>* fileHandles = nullptr);

} // namespace tracemill::test
