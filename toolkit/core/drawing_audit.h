// The audit of a drawing: finds the faults the database must not hold and repairs each,
// telling every repair. What it repairs (docs/drawing-audit.md):
//   - an entity on a layer the layer table lacks: layer "0" (the table's first);
//   - an entity whose linetype the linetype table lacks: BYLAYER;
//   - text, MTEXT, RTEXT and arc-aligned text whose style the style table lacks: the first style;
//   - a table record whose owner is not its table, an object whose owner is no record: the
//     table, the named object dictionary;
//   - header values out of range ($LTSCALE, $TEXTSIZE, $LUNITS, $LUPREC, $AUNITS, $AUPREC;
//     $CLAYER, $CELTYPE and $TEXTSTYLE naming nothing): their defaults;
//   - and what the loader repaired as it read: names no table holds, entity handles given twice
//     or missing (Drawing::loadRepairs).
#pragma once

#include <functional>
#include <string>

#include "toolkit/core/audit_findings.h"

namespace tracemill {

struct Drawing;

// Audits and repairs the drawing; `report` (may be empty) gets every repair. The loader's
// repairs are reported first and then forgotten, so a second audit finds nothing. The number
// of repairs.
int dbAuditDrawing(Drawing& drawing, const std::function<void(const AuditFinding&)>& report);

// The reader's repairs that change what the drawing says (a DXF file's damaged sections,
// values of number groups that hold no number, a handle the file gives two records, an entity
// the file gives none) as one warning
// for a host to tell once per drawing: how many, and the first repair of each kind ("1 section
// begins with a damaged SECTION group: read as SECTION (the ENTITIES section, line 41:
// "SECTI_N")", "1 value of a number group is not a number: read as 0 (line 1234, group 10: "not-a-number")", "2
// handles held by two records of the file: the later records given new ones (the first:
// handle 30 of an entity was given before: 96 given)", "3 entities without a handle: given
// handles (the first: 41 given)"). Empty when the load repaired none of them; the drawing's
// repairs stay for its audit.
std::string dbLoadRepairWarning(const Drawing& drawing);

// A load of a DXF file of a version the reader does not read as it is, read as another, as a
// warning for a host to tell: a file of "AC1018" to "AC1032" "the file names version "AC1024";
// read as AC1015, a 2000 drawing", a file of a version the reader does not know "the file names
// version "AC1099", which this program does not read; read as AC1009, 13 classes and 192
// objects were not kept". Empty for a file read as it is.
std::string dbVersionFallbackWarning(const Drawing& drawing);
// What an R13-2000 DWG file's reader could not read, as a warning for a host to tell: how its
// damaged object map was found ("the object map is damaged (1 section of 3 does not match its
// CRC, the first at byte 580235): 738 records found by walking the file's records"), and the
// records the file names that could not be read ("3 records the file names could not be read
// (the first: handle 2A)"). Empty when the reader read every record.
std::string dbUnreadRecordsWarning(const Drawing& drawing);
// Entities of a file of 2004 on that give a transparency, which the drawing does not keep (it
// draws them opaque): "the transparency of 3 entities is not kept (a 2000 drawing holds none;
// they are drawn opaque)"; empty when there are none.
std::string dbTransparencyWarning(const Drawing& drawing);

// What a host tells of a load once per drawing: dbVersionFallbackWarning,
// dbUnreadRecordsWarning, dbTransparencyWarning and dbLoadRepairWarning, joined by "; "; empty
// when there is none.
std::string dbLoadWarning(const Drawing& drawing);

} // namespace tracemill
