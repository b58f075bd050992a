// What a save leaves out of its file, or keeps only changed, told to the host: the warning
// callback hears one of the warnings below with what it names as the warning's subject
// (dbWarningSubject): kWarningEntityLeftOut (a kind the target version cannot hold) or
// kWarningShapeWithoutName (a SHAPE whose shape file cannot be found or has no such shape) with
// the entity kind's name, and so on. LeftOutTally counts them by warning and subject, for a tool
// or a program that tells them after the save in one line (left_out_items.h words it).
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "toolkit/core/drawing.h"
#include "toolkit/core/system_context.h"
#include "toolkit/write/left_out_items.h"

namespace tracemill {

inline constexpr int kWarningEntityLeftOut = 94;
inline constexpr int kWarningShapeWithoutName = 95;
// A LINE whose ends lie at two heights written into a file whose lines have one ("AC1002"
// knows no 3D line): the line is kept at the height of its start.
inline constexpr int kWarningLineHeightsLost = 98;
// An object the target version cannot hold (before 2000: the plot settings, the plot style
// dictionary, the wipeout variables, the header round-trip record and what they own; before R13
// every object), with the object kind's DXF name as the subject.
inline constexpr int kWarningObjectLeftOut = 99;
// A header variable the target version's files do not hold, whose value is not the one a reader
// of the file takes without it ($INSUNITS of an R14 file, $COORDS in a 2000 file), with the
// variable's name ("$INSUNITS") as the subject.
inline constexpr int kWarningHeaderValueLeftOut = 100;
// A SPLINE without fit points that keeps a fit tolerance, written into a DWG file (whose control
// form holds no fit tolerance): the spline is kept without it.
inline constexpr int kWarningFitToleranceLost = 101;

// A table record's name the target version cannot hold, changed by its name rule (a layer
// "*IDW" written "_IDW", a name of spaces or over 31 characters before 2000), with the table's
// name ("LAYER") as the subject.
inline constexpr int kWarningNameChanged = 102;

// A group of an object's data that a DXF file cannot hold as it is (an extended record's group of
// code 0, which would end the object, or a text longer than a reader's line), left out with the
// object kind's name as the subject.
inline constexpr int kWarningGroupLeftOut = 103;

// A dimension style's arrow fit other than 3 beside a text movement, written into an R13 or R14
// file, whose fit value holds the movement with the fit 3 only: the style keeps the movement.
// The subject is "DIMSTYLE" (the header's fit is told as a header value, "$DIMATFIT").
inline constexpr int kWarningArrowFitLost = 104;

// A reference to a handle that names no record of the drawing (a damaged file's GROUP member,
// dictionary entry, owner, reactor, or an entity's layer, linetype or style), written as none:
// told once per handle a save meets, with the handle's hexadecimal text as the subject.
inline constexpr int kWarningReferenceToNoRecord = 105;

// A value of a dimension style the target version's records cannot hold, whose value is not the
// one a reader of the file takes without it (a style's decimal separator "," before 2000), with
// the style variable's name ("DIMDSEP") as the subject: told once per style and variable.
inline constexpr int kWarningDimStyleValueLeftOut = 106;

// A lineweight the file cannot hold (every lineweight before 2000) that is not the one a reader
// takes without it, with "layer" or "entity" as the subject: told once per layer or entity.
inline constexpr int kWarningLineweightLeftOut = 107;

// Extended data the file cannot hold (an entity's before "AC1009", a table record's in an R12
// DWG file), with "entity" or "record" as the subject: told once per entity or record.
inline constexpr int kWarningXDataLeftOut = 108;

// The drawing's preview picture, which the file has no place for (DXF before 2000, DWG before
// R13): told once a save.
inline constexpr int kWarningPreviewLeftOut = 109;

// A SPLINE without fit points that keeps start and end tangents, written into a DWG file (whose
// control form holds none): the spline is kept without them, with "SPLINE" as the subject.
inline constexpr int kWarningTangentsLost = 110;

// A record of a table the target version does not have (APPID and DIMSTYLE before "AC1009", UCS
// and VPORT before "AC1006"), with the table's name ("APPID") as the subject.
inline constexpr int kWarningTableRecordLeftOut = 111;

// A REGION, 3DSOLID, BODY or surface whose modeller (ACIS) data the reader could not take from
// its file (Drawing::solidDataRefused), written without it: told with the kind's name as the
// subject (wrModellerDataNotRead).
inline constexpr int kWarningModellerDataLeftOut = 112;

// A true colour of an entity or layer written as the colour index nearest to it (no file
// written here holds true colours), with the entity kind's name or "LAYER" as the subject.
inline constexpr int kWarningTrueColourWritten = 114;

// An INSERT (or MINSERT) whose block the drawing does not hold (a damaged file's block record
// that could not be read): no file holds an insert of no block, so every writer leaves it out,
// with its attributes and SEQEND (wrNoteInsertsWithoutBlock), told once per INSERT with its
// kind's name as the subject.
inline constexpr int kWarningInsertWithoutBlock = 115;

// A text cut to what its field or line holds (the writers' warning 96: kWarningDxfTextCut,
// kWarningTextCut).
inline constexpr int kWarningTextCutToItsField = 96;

// The name a report gives the kind of a proxy entity.
inline constexpr std::string_view kProxyEntityKindName = "ACAD_PROXY_ENTITY";

// The name a report gives the kind of an entity: the DXF name of its kind, or of its class (also
// for an entity kept as its class's data), "ACAD_PROXY_ENTITY" for a proxy, else its type
// number.
std::string wrEntityKindName(const Drawing& drawing, const EntityRecord& entity);

// Tells the host that `entity` is not in the file: the warning callback hears `warning` with
// the name of the entity's kind ("SPLINE", the DXF name of its class) as the subject.
void wrReportEntityLeftOut(const Drawing& drawing, const EntityRecord& entity, int warning = kWarningEntityLeftOut);
// The name a report gives the kind of an object: "DICTIONARY", "GROUP", "MLINESTYLE", the DXF
// name of its class, "ACAD_PROXY_OBJECT" for a proxy, else its type number.
std::string wrObjectKindName(const Drawing& drawing, const ObjectRecord& object);
// Tells the host that `object` is not in the file (kWarningObjectLeftOut).
void wrReportObjectLeftOut(const Drawing& drawing, const ObjectRecord& object);

// Whether an entity is one whose modeller data its file gave but the reader could not take: a
// save writes it without the data (kWarningModellerDataLeftOut).
bool wrModellerDataNotRead(const Drawing& drawing, const EntityRecord& entity);

// Whether an entity is a LINE whose ends lie at two heights.
bool wrIsLineOfTwoHeights(const EntityRecord& entity);

// Reports every entity of a list that the file leaves out with its list (the paper space of a
// layout the version cannot hold): all but the list's BLOCK and ENDBLK.
void wrReportEntitiesLeftOut(const Drawing& drawing, const EntityList* list);
// Whether a block is the paper space of a further layout ("*PAPER_SPACE" and more, not the
// drawing's paper-space block), which files before "AC1015" cannot hold.
bool wrIsFurtherLayoutBlock(const Drawing& drawing, const BlockRecord& record);

// What a save told, counted by warning, while it lives: it installs its own warning callback,
// which also hands every warning on to the callback that was installed before, and puts that
// one back when it ends. One tally at a time is active (the innermost). Every warning that is an
// item of the line (left_out_items.h) is counted by its subject.
class LeftOutTally {
public:
    LeftOutTally();
    ~LeftOutTally();
    LeftOutTally(const LeftOutTally&) = delete;
    LeftOutTally& operator=(const LeftOutTally&) = delete;

    // The subjects the saves named with the warning, each with how often ("SPLINE" 2); a warning
    // without a subject is counted under its item's subject, or "".
    const std::map<std::string, int>& told(int warning) const;
    // How often the saves told the warning, over every subject.
    int count(int warning) const;

    // The entities of kinds the file cannot hold, by kind.
    const std::map<std::string, int>& notHeld() const { return told(kWarningEntityLeftOut); }
    const std::map<std::string, int>& shapesUnnamed() const { return told(kWarningShapeWithoutName); }
    // The kinds whose entities were kept without the heights of their ends (not counted in
    // `kinds`: the entities are in the file).
    const std::map<std::string, int>& heightsLost() const { return told(kWarningLineHeightsLost); }
    // The kinds whose entities were kept without their fit tolerance.
    const std::map<std::string, int>& fitTolerancesLost() const { return told(kWarningFitToleranceLost); }
    const std::map<std::string, int>& objectsNotHeld() const { return told(kWarningObjectLeftOut); }
    // The records of tables the file does not have, by table ("APPID").
    const std::map<std::string, int>& recordsNotHeld() const { return told(kWarningTableRecordLeftOut); }
    // The header variables whose values the file could not hold ("$INSUNITS").
    const std::map<std::string, int>& headerValuesNotHeld() const { return told(kWarningHeaderValueLeftOut); }
    // The kinds of records kept without their arrow fit ("DIMSTYLE"), by count.
    const std::map<std::string, int>& arrowFitsLost() const { return told(kWarningArrowFitLost); }
    // How many texts were cut to what their field or line holds (warning 96 of the writers: an
    // R12 linetype's description past 48 characters).
    int textsCut() const { return count(kWarningTextCutToItsField); }
    // How many texts had characters the file's code page lacks, written as \U+ codes
    // (kWarningCharactersAsEscapes, file_code_page.h).
    int textsEscaped() const;
    // How many true colours (of entities and layers) were written as their nearest colour index.
    int trueColoursWritten() const { return count(kWarningTrueColourWritten); }
    // The kinds of objects whose data lost groups the file cannot hold ("XRECORD"), by count.
    const std::map<std::string, int>& groupsLeftOut() const { return told(kWarningGroupLeftOut); }
    // How many handles that name no record of the drawing the file's references were written
    // without (kWarningReferenceToNoRecord).
    int referencesToNoRecord() const { return count(kWarningReferenceToNoRecord); }
    // The tables whose records' names the file holds only changed ("LAYER"), with their counts.
    const std::map<std::string, int>& namesChanged() const { return told(kWarningNameChanged); }
    // The INSERTs left out for want of their block, by kind.
    const std::map<std::string, int>& insertsWithoutBlock() const { return told(kWarningInsertWithoutBlock); }
    // The entities the file leaves out by kind: those of kinds it cannot hold, the SHAPEs
    // without their shape and the INSERTs without their block.
    std::map<std::string, int> kinds() const;
    int total() const;
    // The line: every item told, in the order of the items, after its lead-in ("left out 3
    // entities (...); written as colour indices: 2 true colours", wrLeftOutLine); empty when
    // nothing was told. `leadIn` is the line's own (a host's words for "left out").
    std::string text(std::string_view leadIn = kLeftOutLeadIn) const;
    void clear();

private:
    static void heard(int number);
    ErrorCallback before_ = nullptr;
    LeftOutTally* outer_ = nullptr;
    std::map<int, std::map<std::string, int>> told_;
};

} // namespace tracemill
