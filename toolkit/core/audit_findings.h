// What an audit of a drawing finds and repairs: the kinds of fault, and the repairs the loader
// made while it read the file (kept in the drawing for the audit to report).
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/core/handle.h"

namespace tracemill {

enum class AuditFault : uint16_t {
    MissingLayer = 1,      // a reference to a layer the table lacks
    MissingLinetype = 2,   // ... to a linetype
    MissingTextStyle = 3,  // ... to a text style
    DuplicateHandle = 4,   // a handle given to two records
    ZeroHandle = 5,        // a record without a handle where the file must give one
    BrokenOwner = 6,       // an owner link to something that is not the record's owner
    HeaderOutOfRange = 7,  // a header value outside its range
    NotANumber = 8,        // values of number groups of a DXF file that hold no number (read as 0)
    NotUtf8 = 9,           // texts of a DXF file of UTF-8 texts that hold other bytes (read as U+FFFD)
    DamagedStructure = 10, // a DXF file's SECTION, ENDSEC, BLOCK or ENDBLK groups, entity names or group codes
                           // damaged or missing, or an INSERT of a block it lacks: parts of it passed over
    MisnumberedClass = 11, // a class of a DWG file's class list numbered as another kind or a fixed type
};

// One repair: the fault, the record it was found on, and what was done, in English.
struct AuditFinding {
    AuditFault fault = AuditFault::MissingLayer;
    Handle handle;
    std::string text;
};

// What the solids kernel said about one entity's ACIS data (Drawing::solidMessages).
struct SolidMessage {
    Handle handle;
    std::string text;
};

// A handle as findings name it: upper-case hexadecimal.
inline std::string dbAuditHandleText(Handle handle) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    uint64_t value = handle.value;
    do {
        text.insert(text.begin(), kDigits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    return text;
}

// The repair of a record whose handle (`given`) a record read before holds: `stored` given
// instead. `record` names the kind ("an entity", "an object", "a table record").
inline AuditFinding dbHandleGivenBefore(Handle given, Handle stored, const std::string& record) {
    return {AuditFault::DuplicateHandle, stored,
            "handle " + dbAuditHandleText(given) + " of " + record + " was given before: " + dbAuditHandleText(stored) +
                " given"};
}

} // namespace tracemill
