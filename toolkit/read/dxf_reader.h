// The DXF reader's operations, shared by its parts: the open with the section index and the
// HEADER (dxf_open.cpp), the table records, classes and blocks (dxf_tables.cpp), the entities
// (dxf_entities.cpp) and the objects (dxf_objects.cpp). The driver (dxf_driver.h) reaches them
// through the FormatDriver interface.
#pragma once

#include <cstdint>
#include <string_view>

#include "toolkit/core/drawing.h"
#include "toolkit/core/format_driver.h"
#include "toolkit/read/dxf_load_state.h"

namespace tracemill {

// Error numbers of the open.
inline constexpr int kErrorDxfOpen = 14;
inline constexpr int kErrorDxfNoEof = 30;
inline constexpr int kErrorDxfHeader = 31;
inline constexpr int kErrorDxfEntities = 32;
inline constexpr int kErrorDxfTables = 33;
inline constexpr int kErrorDxfBlocks = 34;
inline constexpr int kErrorDxfObjects = 35;
inline constexpr int kErrorDxfNoSection = 36;  // damaged: no section of the file can be read
inline constexpr int kErrorDxfHeaderEnd = 155;

// --- Groups --------------------------------------------------------------------------------------

// Reads the next group of the state's input (rdDxfReadGroup).
inline int rdDxfNextGroup(DxfLoadState& state) { return rdDxfNextGroupInline(state.reader); }
// rdDxfNextGroup leaving the texts `unreadText` names unread (rdDxfReadGroupWithout).
inline int rdDxfNextGroupWithout(DxfLoadState& state, uint8_t unreadText) {
    return rdDxfNextGroupInline(state.reader, unreadText);
}
inline int64_t rdDxfTell(DxfLoadState& state) { return int64_t(state.reader.input.tell()); }
inline void rdDxfSeek(DxfLoadState& state, int64_t position) {
    state.heldRecordStart = -1;
    state.reader.input.seek(uint64_t(position));
}
// Reads the next group when it has that code; otherwise gives it back (the file is left where
// it was).
inline bool rdDxfExpectGroup(DxfLoadState& state, uint16_t code) {
    const int64_t before = rdDxfTell(state);
    if (rdDxfNextGroup(state) && state.group().code == code) return true;
    rdDxfSeek(state, before);
    return false;
}
inline bool rdDxfIs(const DxfGroup& group, uint16_t code, std::string_view text) {
    return group.code == code && group.text == text;
}
// Whether a code-0 group of that text ends the section it stands in: its ENDSEC, or, when that
// is missing, the next section's SECTION or the EOF group.
inline bool rdDxfEndsSection(std::string_view text) {
    return text == "ENDSEC" || text == "SECTION" || text == "EOF";
}
// Reads on to the next (0, `kind`) group, which is in hand afterwards; `at` is where it starts.
// 0 at the end of the section (or of the file) first.
inline int rdDxfFindRecord(DxfLoadState& state, std::string_view kind, int64_t& at) {
    for (;;) {
        at = rdDxfTell(state);
        if (!rdDxfNextGroup(state)) return 0;
        if (state.group().code != 0) continue;
        if (state.group().text == kind) return 1;
        if (rdDxfEndsSection(state.group().text)) return 0;
    }
}

// --- Open, section index, HEADER (dxf_open.cpp) ---------------------------------------------------

int rdDxfOpen(Drawing& drawing);
int rdDxfReadHeader(Drawing& drawing, HeaderBlock& header);
// The rest of a walk the open paused at ENTITIES (nothing when it did not pause); 0 with the
// open's error number when it fails. A section met after ENTITIES that an earlier pass needed
// sets the session's loadAgainWalkingWholeFile.
int rdDxfFinishOpenWalk(Drawing& drawing);
// The end of the space entity pass (`read`: its result) under a paused walk: a group of the
// section that could not be read fails the load with the open's error for ENTITIES; otherwise
// the walk is finished.
int rdDxfEndSpaceEntities(Drawing& drawing, int read);
// Whether the ENTITIES section's VIEWPORT groups are indexed (the viewport table of R12 files).
inline bool rdDxfIndexesViewports(const Drawing& drawing) { return drawing.versionIndex >= kVersionAC1009; }
// What the space entity pass of a paused walk notes of each code-0 group of the section (the
// group just read, starting at `position`): where the section ends (or that it runs into the
// next section or the EOF group), and the VIEWPORT groups the viewport table is read from.
inline void rdDxfNoteSectionGroup(Drawing& drawing, DxfLoadState& state, int64_t position, const DxfGroup& group) {
    if (state.openWalk != DxfOpenWalk::Paused || state.blockMode) return;
    const std::string_view text = group.text;  // compared by length first
    if (text == "ENDSEC") {
        state.entitiesEndSeen = position;
        state.afterEntitiesEnd = rdDxfTell(state);
    } else if (text == "SECTION" || text == "EOF") {
        state.entitiesEndMissing = true;
    }
    else if (text == "VIEWPORT" && rdDxfIndexesViewports(drawing)) state.index.viewports.push_back(position);
}

// Notes a repair of the file's structure: the first of its kind with its group (where it
// starts, the section, its code and text), the others counted.
void rdDxfNoteStructure(DxfLoadState& state, DxfStructureRepair kind, int64_t position, std::string_view section,
                        uint16_t code, std::string_view text);

// The highest record handle (groups 5 and 105) of the whole file, read in a walk of its own
// (once a load; later calls give what it found); the input, the group in hand and the error
// number are as they were afterwards, and the walk reports nothing.
Handle rdDxfHighestHandle(Drawing& drawing);

// --- Records (dxf_tables.cpp) --------------------------------------------------------------------

// Appends the group in hand (code 1000 and above) to the record's extended data.
void rdDxfAddXDataItem(DxfLoadState& state, Drawing& drawing);
// Moves the extended data collected for the record into its stream (raw form); false when
// there is none.
bool rdDxfTakeXData(DxfLoadState& state, OwnedStream& xdata);
// Reads the next group; groups of code 1000 and above are added to the extended data (and
// `hasXData` set) until one below 1000 is in hand. `position` is where that group starts.
int rdDxfNextRecordGroup(DxfLoadState& state, Drawing& drawing, uint8_t& hasXData, int64_t& position);
// The run of 310 groups from the next group on, as bytes; the file is left before the first
// group that is not 310.
int rdDxfReadBinaryChunks(DxfLoadState& state, OwnedStream& out);
// A free text as the writers escape it, decoded in place: "^ " is a caret, a caret and a byte
// from 0x40 to 0x5F the control character 0x40 below that byte ("^J" a line feed), a double-byte
// character of the code page (or a "\U+XXXX" escape) is kept whole; the blank the writers add
// after a text that ends in a caret is dropped.
void rdDxfUnescapeText(std::string& text, int codePage);

int rdDxfReadLtype(Drawing& drawing, LinetypeRecord& record, uint8_t& hasXData);
int rdDxfReadLayer(Drawing& drawing, LayerRecord& record, LinetypeReference& linetype, uint8_t& hasXData);
int rdDxfReadStyle(Drawing& drawing, StyleRecord& record, uint8_t& hasXData);
int rdDxfReadView(Drawing& drawing, ViewRecord& record, uint8_t& hasXData);
int rdDxfReadVport(Drawing& drawing, VportRecord& record, uint8_t& hasXData);
int rdDxfReadUcs(Drawing& drawing, UcsRecord& record, uint8_t& hasXData);
int rdDxfReadAppId(Drawing& drawing, AppIdRecord& record, uint8_t& hasXData);
int rdDxfReadDimStyle(Drawing& drawing, DimStyleRecord& record, uint8_t& hasXData);
int rdDxfReadBlock(Drawing& drawing, BlockRecord& record, uint8_t& hasXData);
int rdDxfReadClass(Drawing& drawing, ClassEntry& entry);
int rdDxfReadMlineStyle(Drawing& drawing, ObjectRecord& object, uint8_t& hasXData);
int rdDxfReadViewportEntity(Drawing& drawing, ViewportEntityHeaderRecord& record);

// --- Entities (dxf_entities.cpp) -----------------------------------------------------------------

int rdDxfReadEntity(Drawing& drawing, EntityRecord& entity, uint8_t& hasXData);

// --- Objects (dxf_objects.cpp) -------------------------------------------------------------------

uint16_t rdDxfPeekObjectKind(Drawing& drawing);
int rdDxfReadDictionary(Drawing& drawing, ObjectRecord& object, uint8_t& hasXData);
int rdDxfReadGroupObject(Drawing& drawing, ObjectRecord& object, uint8_t& hasXData);
int rdDxfReadObject(Drawing& drawing, ObjectRecord& object, uint8_t& hasXData);

} // namespace tracemill
