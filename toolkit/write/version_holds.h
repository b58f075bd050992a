// What the files of each version hold, read by every writer, DWG and DXF alike: the header
// variables of a version, the first version of each symbol table and of objects. A save leaves
// out what its version cannot hold and tells it here, in one wording for every format, so that
// a DWG and a DXF save of one drawing at one version tell the same.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "toolkit/core/drawing.h"
#include "toolkit/core/header_block.h"
#include "toolkit/core/symbol_table_list.h"

namespace tracemill {

struct OutputContext;

// The maintenance version every file of 2000 written here carries ($ACADMAINTVER), whatever the
// drawing's own.
inline constexpr int16_t kMaintenanceVersion2000 = 6;

// The first version whose files hold objects (and so dictionaries, groups, extended records).
inline constexpr int16_t kFirstVersionWithObjects = 5;  // "AC1012"

// The first version whose files have the table: UCS and VPORT "AC1006", APPID and DIMSTYLE
// "AC1009", BLOCK_RECORD "AC1012", the others "AC1002".
int16_t wrTableFirstVersion(SymbolTable table);

// Whether a save as the output's version and form holds the object. A DXF file before 2000 holds
// no layout objects nor the dictionaries the named object dictionary names for objects of 2000
// (wrRootEntryLeftOut), before "AC1014" no objects of classes but XRECORDs and DIMASSOCs
// (proxies excepted): each object kind from the first version its description gives. A DWG file
// of R13 or R14 declares the class of each object it holds and holds every object but those the
// entries it leaves out name. An object owned by one not held (or by a record the output leaves
// out, `handlesNotCarried`) is not held either.
bool wrObjectHeld(const Drawing& drawing, const OutputContext& output, const ObjectRecord& object);
// Whether the named object dictionary of the output's file leaves out an entry that names objects
// of 2000 (and the header round-trip record): files before 2000 carry neither them nor what they
// name, but for the layouts, which an R13 or R14 DWG file holds.
bool wrRootEntryLeftOut(const OutputContext& output, std::string_view name);

// The rows of the header table a version's files hold, in the order of the file: the rows of the
// version up to the place where its header ends (with `release`, the later release of "AC1009",
// past the end of the earlier one, and its rows).
std::vector<const HeaderVariable*> wrHeaderRowsOfVersion(int16_t version, bool release);

// Tells the host of each header variable whose value the version's files cannot hold
// (kWarningHeaderValueLeftOut, "$COORDS"), when the value is not the one a reader takes without
// it: the rows of wrHeaderRowsOfVersion and what they carry hold the value (DIMFIT holds
// DIMTMOVE before 2000, DIMUNIT DIMFRAC), and from "AC1006" on the active viewport's record
// holds the view, snap and grid. A DWG file of "AC1015" holds the local times only ($TDUCREATE
// is told). Only for a save at the drawing's own version or a later one: an older version is
// known to lack what came after it.
void wrReportHeaderValuesNotHeld(const Drawing& drawing, const HeaderBlock& header, int16_t version, uint8_t format);

// Tells the host of the records of the tables the version does not have, with the table's name
// as the subject (kWarningObjectLeftOut): APPID and DIMSTYLE before "AC1009", UCS and VPORT
// before "AC1006". Deleted records are not counted, nor those a reader of the file makes itself
// or whose values the header holds: the application "ACAD", the dimension style "STANDARD" and
// the active viewport.
void wrReportRecordsNotHeld(const Drawing& drawing, int16_t version);

// Files before "AC1012" hold no objects: tells the host of each object of the drawing
// (kWarningObjectLeftOut, by kind), unless the drawing's own file held none (what its load made
// is not the user's).
void wrReportObjectsNotHeld(const Drawing& drawing, int16_t version);

// R13 and R14 files fold the text movement into the fit value with the arrow fit 3: tells the host
// of the header ("$DIMATFIT", kWarningHeaderValueLeftOut) and of each dimension style
// (kWarningArrowFitLost) whose text moves beside another arrow fit, which the file loses.
void wrReportArrowFitsNotHeld(const Drawing& drawing, int16_t version);

class SaveChanges;

// No file written here holds true colours: for the length of the save every entity and layer
// that gives one takes the colour index nearest to it in place of the index beside it (the
// index the file would have kept, which only says how the colour prints), so that every
// writer writes that index. Each layer with one is told here (kWarningTrueColourWritten,
// "LAYER"), each entity by the writer that writes it (wrReportTrueColourWritten), so that an
// entity the file leaves out is not counted.
void wrNearestIndicesOfTrueColours(Drawing& drawing, SaveChanges& changes);
// Tells the host that the entity's true colour is written as its nearest index, when it has one.
void wrReportTrueColourWritten(const Drawing& drawing, const EntityRecord& entity);

// Names the files of a version cannot hold, changed for the length of the save by the version's
// name rule, and told (kWarningNameChanged, with the table's name as the subject: "LAYER"):
// - in every version, a record of a table other than the blocks (and but the active viewport
//   "*ACTIVE") named with a leading "*", which names only anonymous blocks: the "*" becomes "_"
//   (a layer "*IDW_BlockReferenceLayer" is written "_IDW_BlockReferenceLayer"; a name another
//   record has already takes the record's position after it, or the next number that gives a name
//   no record has);
// - before 2000, every name the writers convert (wrConvertSymbolName: spaces and brackets, names
//   over 31 characters) beyond its case, anonymous blocks aside (each takes its position).
// 1; 0 when the drawing cannot be changed.
int wrNamesTheVersionHolds(Drawing& drawing, SaveChanges& changes, int16_t version);

// The first rule above applied to the drawing for good and untold: a record named with a leading
// "*" takes the name every save writes for it, so that what is shown is a name the drawing keeps
// (a drawing read from a newer file, which a 2000 file would have renamed).
void wrRenameStarredNames(Drawing& drawing);

} // namespace tracemill
