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
// entries it leaves out name (the layouts, as a DXF file of those versions). An object owned by
// one not held (or by a record the output leaves out, `handlesNotCarried`) is not held either.
bool wrObjectHeld(const Drawing& drawing, const OutputContext& output, const ObjectRecord& object);
// Whether the named object dictionary of the output's file leaves out an entry that names objects
// of 2000 (and the header round-trip record): files before 2000, DWG and DXF alike, carry neither
// them nor what they name.
bool wrRootEntryLeftOut(const OutputContext& output, std::string_view name);

// The rows of the header table a version's files hold, in the order of the file: the rows of the
// version up to the place where its header ends (with `release`, the later release of "AC1009",
// past the end of the earlier one, and its rows).
std::vector<const HeaderVariable*> wrHeaderRowsOfVersion(int16_t version, bool release);

// Tells the host of each header variable whose value the version's files cannot hold
// (kWarningHeaderValueLeftOut, "$COORDS"), when the value is not the one a reader takes without
// it nor one that means what a file without it means (the decimal point, lineweights by layer
// and by block): the rows of wrHeaderRowsOfVersion and what they carry hold the value (DIMFIT
// holds DIMTMOVE before 2000, DIMUNIT the DIMFRAC it holds), a DWG file before R13 the fields of
// its own header table (dwg12_header_layout.h), and from "AC1006" on the active viewport's record
// holds the view, snap and grid. A DWG file of "AC1015" holds the local times only ($TDUCREATE
// is told). In a save as any version: an older one than the drawing's loses what came after it.
void wrReportHeaderValuesNotHeld(const HeaderBlock& header, int16_t version, uint8_t format);

// Tells the host of the records of the tables the version does not have, with the table's name
// as the subject (kWarningTableRecordLeftOut): APPID and DIMSTYLE before "AC1009", UCS and VPORT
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

// Tells the host of each value of a dimension style the version's records cannot hold
// (kWarningDimStyleValueLeftOut, with the style variable's name: "DIMDSEP"), when it is not the
// one a reader of the file takes without it: before 2000 the decimal separator, the angular
// decimals and zeros, the leader arrow and the lineweights; before R13 also the units and their
// decimals, the zeros of tolerances, the text style, the justification, the cursor placement and
// the fit (the records' fields as the DIMSTYLE description gives them by version; the text
// movement that R13 and R14 fold into the fit, the fraction form their unit holds (not stacked
// for the architectural and fractional units; no diagonal stacking) and the arrow blocks that
// files before 2000 name are held). Before "AC1009" the records are left out whole.
void wrReportDimStyleValuesNotHeld(Drawing& drawing, int16_t version);

// Whether a lineweight is one the user gave (a width); by layer, by block and the default are
// what a file without lineweights means.
bool wrLineweightGiven(int16_t lineweight);

// Tells the host what the version cannot hold of an entity its file holds: a lineweight given
// before 2000 (kWarningLineweightLeftOut) and extended data before "AC1009"
// (kWarningXDataLeftOut), each with "entity" as the subject. The writers call it for each entity
// they write (not for one they leave out, which is told whole).
void wrReportEntityValuesNotHeld(const EntityRecord& entity, int16_t version);

// Tells the host what the version cannot hold of the table records its file holds: the
// lineweights given to layers before 2000 ("layer"), and the extended data of records
// ("record") before "AC1009", in an R12 DWG file (whose records have no place for it) and of
// blocks before R13 (whose files have no block records). The records of tables the version does
// not have are told whole (wrReportRecordsNotHeld).
void wrReportRecordValuesNotHeld(const Drawing& drawing, int16_t version, uint8_t format);

// The first version whose files of the form hold the drawing's preview picture: DWG from R13 on
// (a bitmap and a metafile), DXF from 2000 on (the bitmap, in the THUMBNAILIMAGE section).
int16_t wrPreviewFirstVersion(uint8_t format);
// Tells the host of the drawing's preview picture when the file keeps no form of it
// (kWarningPreviewLeftOut): before the version of wrPreviewFirstVersion, and in DXF a picture the
// drawing has only as a metafile.
void wrReportPreviewNotHeld(const Drawing& drawing, int16_t version, uint8_t format);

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
//   over 31 characters) beyond its case, anonymous blocks aside (each takes its position);
// - in a file of `format` that names no code page (DWG before "AC1009", DXF before "AC1006"),
//   each character of a name that its reader's page lacks (which a text takes as a \U+ code,
//   file_code_page.h) and each backslash as "_": those readers refuse a backslash in a name;
// - before R13 in DWG, a name whose bytes pass the 31 its record's field holds, cut with its
//   position after it;
// - before 2000, a name one of these rules, the conversion or a cut gives a record of its table
//   (the configurations' viewports aside, which share names) when a record before it has that
//   name: with its position after it, or the next number that gives a name no record has (two
//   blocks of one name in a file read back as one, with one block's entities in both).
// Dependent names (block|name), external references and applications keep what the writers
// give them, but for their characters. 1; 0 when the drawing cannot be changed.
int wrNamesTheVersionHolds(Drawing& drawing, SaveChanges& changes, int16_t version, uint8_t format);

// The first rule above applied to the drawing for good and untold: a record named with a leading
// "*" takes the name every save writes for it, so that what is shown is a name the drawing keeps
// (a drawing read from a newer file, which a 2000 file would have renamed).
void wrRenameStarredNames(Drawing& drawing);

} // namespace tracemill
