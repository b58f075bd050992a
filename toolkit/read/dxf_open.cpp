// The DXF open: a walk over the file that reads the HEADER section into the header block and,
// for every other section, records where its parts lie (the section index), so that the later
// passes seek straight to them.
//
// The walk pauses at the ENTITIES section, the bulk of a large file: the space entity pass reads
// that section group by group anyway, so the pass notes where it ends (and its VIEWPORT groups)
// and the walk goes on from there after the pass (rdDxfFinishOpenWalk). Outcomes stay those of a
// walk over the whole file: a group the pass cannot read fails the load with the open's error
// for the section, a pass that stops short of the section's end has the section skimmed as the
// whole walk does, and a section after ENTITIES that an earlier pass needed (HEADER, BLOCKS, a
// second ENTITIES, the first TABLES or CLASSES) has the file loaded again with the whole walk.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "base/math_constants.h"
#include "toolkit/core/code_pages.h"
#include "toolkit/core/system_context.h"
#include "toolkit/read/dxf_driver.h"
#include "toolkit/read/dxf_reader.h"
#include "toolkit/read/dxf_thumbnail.h"
#include "toolkit/read/dxf_utf8_texts.h"
#include "toolkit/read/file_recognition.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/core/symbol_table_list.h"

namespace tracemill {
namespace {


// The progress of the walk in steps of 5 per cent of the file.
void reportProgress(DxfLoadState& state) {
    state.groupCounter = 0;
    if (!gSystemContext || !gSystemContext->dxfScanProgress) return;
    const int16_t before = state.progressPercent;
    const int64_t position = rdDxfTell(state);
    while (position > state.progressThreshold && state.progressPercent < 100) {
        state.progressPercent = int16_t(state.progressPercent + 5);
        state.progressThreshold += state.progressStep;
    }
    if (state.progressPercent > 100) state.progressPercent = 100;
    if (state.progressPercent != before) gSystemContext->dxfScanProgress(state.progressPercent);
}

void countGroups(DxfLoadState& state, uint64_t count) {
    state.groupCounter = uint16_t(std::min<uint64_t>(state.groupCounter + count, 100));
    if (state.groupCounter >= 100) reportProgress(state);
}
void countGroup(DxfLoadState& state) { countGroups(state, 1); }

} // namespace

void rdDxfNoteStructure(DxfLoadState& state, DxfStructureRepair kind, int64_t position, std::string_view section,
                   uint16_t code, std::string_view text) {
    DxfStructureNote& note = state.structure[size_t(kind)];
    if (note.count++ > 0) return;
    note.position = position;
    note.section = section;
    note.code = code;
    // A binary group of a number leaves the text of an earlier group in hand.
    const bool textual = state.reader.sourceFormat != SourceFormat::BinaryDxf ||
                         dxfCodeForm(code).binary == DxfBinaryForm::String;
    note.text = textual ? text : std::string_view();
}

namespace {

// A section that runs into the next SECTION or the EOF group (at `next`, the group in hand)
// ends there: its ENDSEC is missing, or, when the code-0 group before stands alone (`lone`,
// -1 when there is none: no group follows it), that group is the damaged ENDSEC and the
// section ends at it. Noted; the input is left at `next`, for the walk. The section's end is
// the result.
int64_t endAtNextSection(DxfLoadState& state, std::string_view section, int64_t lone, int64_t next) {
    DxfGroup& group = state.group();
    if (lone < 0) {
        rdDxfNoteStructure(state, DxfStructureRepair::MissingEnd, next, section, 0, group.text);
    } else {
        rdDxfSeek(state, lone);
        if (rdDxfNextGroup(state)) rdDxfNoteStructure(state, DxfStructureRepair::DamagedEnd, lone, section, 0, group.text);
    }
    rdDxfSeek(state, next);
    return lone < 0 ? next : lone;
}

int scanTables(Drawing& drawing, DxfLoadState& state) {
    DxfGroup& group = state.group();
    auto nextSection = [](const DxfGroup& g) { return g.code == 0 && (g.text == "SECTION" || g.text == "EOF"); };
    for (;;) {
        const int64_t start = rdDxfTell(state);
        if (!rdDxfNextGroup(state)) return 0;
        countGroup(state);
        if (rdDxfIs(group, 0, "ENDSEC")) return 1;
        if (nextSection(group)) {
            endAtNextSection(state, "TABLES", -1, start);
            return 1;
        }
        // The table's name; a code-0 group that the next section follows is the damaged ENDSEC.
        const bool codeZero = group.code == 0;
        const int64_t nameStart = rdDxfTell(state);
        if (!rdDxfNextGroup(state)) return 0;
        if (codeZero && nextSection(group)) {
            endAtNextSection(state, "TABLES", start, nameStart);
            return 1;
        }
        const SymbolTableRow* table = nullptr;
        for (const SymbolTableRow& row : kSymbolTables) {
            if (rdDxfIs(group, 2, row.name)) table = &row;
        }
        // The table's head: its handle (the table-control object's), owner, subclass and record
        // count groups, up to its first record.
        for (;;) {
            const int64_t position = rdDxfTell(state);
            if (!rdDxfNextGroup(state)) return 0;
            if (group.code == 0) {
                rdDxfSeek(state, position);
                break;
            }
            if (group.code == 5 && table && drawing.versionIndex >= kVersionAC1012)
                drawing.handles.*table->control = group.handle;
        }
        for (;;) {
            const int64_t position = rdDxfTell(state);
            if (!rdDxfNextGroup(state)) return 0;
            countGroup(state);
            if (rdDxfIs(group, 0, "ENDTAB")) break;
            if (group.code == 0 && (rdDxfEndsSection(group.text) || group.text == "TABLE")) {
                // A table left open ends with its section, or where the next table begins.
                rdDxfSeek(state, position);
                break;
            }
            if (table && rdDxfIs(group, 0, table->name)) {
                DxfTableIndex& index = state.index.tables[size_t(table->table)];
                if (index.count == 0) index.firstRecord = position;
                ++index.count;
            }
        }
    }
}

// Walks a section to its end, calling `each` with the position and the group of every code-0
// group; the position of the end is the result, -1 when the file ends first. The end is the
// section's (0, "ENDSEC"), or where a damaged or missing ENDSEC lets it run into the next
// section or the EOF group, the input left before them (endAtNextSection; `each` has seen a
// damaged ENDSEC as one of the section's groups).
template <class Each>
int64_t scanSection(DxfLoadState& state, std::string_view section, Each each) {
    DxfGroup& group = state.group();
    int64_t previous = -1;  // the code-0 group before
    for (;;) {
        uint64_t position = 0;
        uint64_t groups = 0;
        const int found = rdDxfSkimToCodeZero(state.reader, position, groups);
        countGroups(state, groups);
        if (!found) return -1;
        if (group.text == "ENDSEC") return int64_t(position);
        if (group.text == "SECTION" || group.text == "EOF")
            return endAtNextSection(state, section, groups == 1 ? previous : -1, int64_t(position));
        each(int64_t(position), group);
        previous = int64_t(position);
    }
}

// Takes the last position of a list back when the section's end turned out to be there.
void dropEnd(std::vector<int64_t>& positions, int64_t end) {
    if (!positions.empty() && positions.back() == end) positions.pop_back();
}

// Skims the ENTITIES section from its start (the input is there) to its end.
int scanEntities(Drawing& drawing, DxfLoadState& state) {
    const bool viewports = rdDxfIndexesViewports(drawing);
    const int64_t end = scanSection(state, "ENTITIES", [&](int64_t position, const DxfGroup& group) {
        if (viewports && group.text == "VIEWPORT") state.index.viewports.push_back(position);
    });
    if (end < 0) return 0;
    dropEnd(state.index.viewports, end);
    state.index.entitiesEnd = end;
    return 1;
}

// Skims the BLOCKS section from its start (the input is there) to its end, indexing where each
// block begins. A block begins at the section's first code-0 group and at the first after an
// ENDBLK, where a sound file holds nothing but a BLOCK group: any other there is that group
// damaged ("B)OCK"), read as BLOCK (rdDxfReadBlock takes the record at its place) and noted. A
// BLOCK group inside a block (its ENDBLK damaged or missing) begins the next block as well; the
// block entity pass ends the block before it.
int scanBlocks(DxfLoadState& state) {
    state.index.blocksStart = rdDxfTell(state);
    state.index.blocks.clear();
    bool between = true;  // no block open: the next code-0 group begins one
    std::vector<std::pair<int64_t, std::string>> damaged;
    const int64_t end = scanSection(state, "BLOCKS", [&](int64_t position, const DxfGroup& group) {
        if (group.text == "ENDBLK") {
            between = true;
            return;
        }
        if (group.text != "BLOCK" && !between) return;
        if (group.text != "BLOCK") damaged.emplace_back(position, group.text);
        state.index.blocks.push_back(position);
        between = false;
    });
    dropEnd(state.index.blocks, end);
    // A damaged ENDSEC after the last block is the section's end, no block.
    for (const auto& [position, text] : damaged) {
        if (position != end) rdDxfNoteStructure(state, DxfStructureRepair::DamagedBlockStart, position, "BLOCKS", 0, text);
    }
    return end >= 0;
}

int scanObjects(DxfLoadState& state) {
    DxfSectionIndex& index = state.index;
    index.objectsStart = rdDxfTell(state);
    int64_t last = -1;
    const int64_t end = scanSection(state, "OBJECTS", [&](int64_t position, const DxfGroup&) {
        ++index.objectCount;
        last = position;
    });
    if (end < 0) return 0;
    if (end == last) --index.objectCount;
    index.objectsEnd = end;
    return 1;
}

// The version index of the header's ACADVER. A version after 2000 that the program reads as
// DWG is read with the rules of 2000 and the drawing becomes a 2000 drawing; any other version
// the reader does not know is read as "AC1009" (noted in the session). Both are noted in the
// drawing when the file named a version.
int settleDxfVersion(Drawing& drawing, LoadSession& session) {
    HeaderBlock& header = *drawing.header;
    int version = dbVersionIndex(header.acadver);
    if (version == kVersionUnknown && dbNewerDwgVersionIndex(header.acadver) != kVersionUnknown) {
        drawing.versionFallback.fileVersion = header.acadver;
        drawing.versionFallback.readAs2000 = true;
        header.acadver = std::string(kVersionSignatures[kVersionAC1015]);
        version = kVersionAC1015;
    } else if (version == kVersionUnknown) {
        if (!header.acadver.empty()) drawing.versionFallback.fileVersion = header.acadver;
        header.acadver = "AC1009";
        version = kVersionAC1009;
        session.versionDefaulted = true;
    }
    drawing.versionIndex = int16_t(version);
    dxfState(drawing).reader.versionIndex = version;
    return version;
}

// How the group reader takes the file's texts from now on: UTF-8 texts of a version that
// stores them so are converted to the drawing's code page, which is one the program knows
// whatever the header names.
void takeTextEncoding(DxfLoadState& state, std::string_view version, HeaderBlock& header) {
    const bool utf8 = rdDxfVersionTextsAreUtf8(version);
    if (utf8) header.dwgcodepage = int16_t(rdDxfCodePageOfUtf8Texts(header.dwgcodepage));
    state.reader.utf8CodePage = utf8 ? header.dwgcodepage : -1;
}

void setDefaultNames(HeaderEntryNames& names) {
    names = HeaderEntryNames{};
    names[HeaderEntryName::Celtype] = "Continuous";
    names[HeaderEntryName::Clayer] = "0";
    names[HeaderEntryName::Cmlstyle] = "Standard";
    names[HeaderEntryName::Dimstyle] = "Standard";
    names[HeaderEntryName::Dimtxsty] = "Standard";
    names[HeaderEntryName::Textstyle] = "Standard";
}

bool isExtents(const HeaderVariable& variable) {
    return variable.name == "EXTMIN" || variable.name == "EXTMAX" || variable.name == "PEXTMIN" ||
           variable.name == "PEXTMAX";
}

// The header's next group; `start` is where it starts.
int nextHeaderGroup(DxfLoadState& state, int64_t& start) {
    start = rdDxfTell(state);
    return rdDxfNextGroup(state);
}

// Stores the value group in hand into a header variable as its row of the header table says
// (angles in degrees become radians); points take the 20 (and 30) groups that follow directly. The group after the value is in hand afterwards, `start` where it starts (0 when the file ends).
int storeHeaderValue(DxfLoadState& state, HeaderBlock& header, const HeaderVariable& variable, int64_t& start) {
    DxfGroup& group = state.group();
    HeaderValue value;
    switch (variable.type) {
    case HeaderValueType::U8: value = int32_t(uint8_t(group.shortValue)); break;
    case HeaderValueType::I16:
    case HeaderValueType::UserInt: value = int32_t(group.shortValue); break;
    case HeaderValueType::Double:
    case HeaderValueType::UserReal:
        value = variable.form == DxfHeaderForm::Angle ? group.real / 180.0 * kPi : group.real;
        break;
    case HeaderValueType::Text: value = group.text; break;
    case HeaderValueType::Date: value = dbHeaderDateFromDxf(group.real); break;
    case HeaderValueType::Handle: value = group.handle; break;
    case HeaderValueType::CodePage: {
        int number = 0;
        dbCodePageFromName(group.text.c_str(), number);
        value = int32_t(number);
        break;
    }
    case HeaderValueType::EntryName:
    case HeaderValueType::None: return nextHeaderGroup(state, start); // not rows of a value
    case HeaderValueType::Point2:
    case HeaderValueType::Point3: {
        const bool is3d = variable.type == HeaderValueType::Point3;
        const HeaderValue current = dbGetHeaderValue(header, variable);
        Point3 point = is3d ? std::get<Point3>(current)
                            : Point3{std::get<Point2>(current).x, std::get<Point2>(current).y, 0.0};
        point.x = group.real;
        // Extents given as 2D points (older files) lie in the plane z = 0: their template z
        // (+1e20 for the minimum, -1e20 for the maximum) would leave them empty.
        if (isExtents(variable)) point.z = 0.0;
        if (!nextHeaderGroup(state, start)) return 0;
        if (group.code == 20) {
            point.y = group.real;
            if (!nextHeaderGroup(state, start)) return 0;
            if (is3d && group.code == 30) {
                point.z = group.real;
                if (!nextHeaderGroup(state, start)) return 0;
            }
        }
        if (is3d) dbSetHeaderValue(header, variable, point);
        else dbSetHeaderValue(header, variable, Point2{point.x, point.y});
        return 1;
    }
    }
    dbSetHeaderValue(header, variable, value);
    return nextHeaderGroup(state, start);
}

// DIMUNIT of R13 and R14 files has the older meaning of DIMLUNIT with DIMFRAC.
void convertDimUnit(HeaderBlock& header) {
    switch (header.dimlunit) {
    case 4:
    case 5: header.dimfrac = 0; break;
    case 6: header.dimlunit = 4; header.dimfrac = 2; break;
    case 7: header.dimlunit = 5; header.dimfrac = 2; break;
    case 8: header.dimlunit = 6; header.dimfrac = 0; break;
    default: break;
    }
}


enum class Walk { Done, Paused, Failed, Contradicted };

enum class Found { Failed, Eof, Section };

// Reads on to the next section's name (a code-2 group, in hand afterwards; `nameStart` where it
// starts) or the EOF group. `between`: the walk stands between sections (at the file's start,
// or after a section it read to its end), where a sound file holds nothing but the next SECTION
// group. There every group is read whole: the name of a section the walk knows without its
// SECTION group before it, or after a code-0 group that is no SECTION (a damaged one), starts
// that section; any other group is passed over. Each is noted. Inside a section the walk passes
// over (`between` false; `inClasses` for a CLASSES section, whose classes are counted), groups
// are skimmed to the section's ENDSEC, from where the walk stands between sections, or to the
// next SECTION group.
Found toNextSection(DxfLoadState& state, bool& between, bool inClasses, int64_t& nameStart) {
    DxfGroupReader& reader = state.reader;
    DxfGroup& group = state.group();
    int64_t passedZero = -1;  // between sections: a code-0 group passed over just before
    std::string passedZeroText;
    for (;;) {
        const int64_t start = rdDxfTell(state);
        if (!(between ? rdDxfNextGroup(state) : rdDxfSkimGroup(reader)) || !continueFlagSet()) return Found::Failed;
        if (group.code == 0 && group.text == "EOF") return Found::Eof;
        if (group.code == 0 && group.text == "SECTION") {
            nameStart = rdDxfTell(state);
            if (!rdDxfNextGroup(state)) return Found::Failed;
            if (group.code == 2) return Found::Section;
            // A SECTION group without a name: passed over; the groups after it are read again.
            rdDxfSeek(state, nameStart);
            rdDxfNoteStructure(state, DxfStructureRepair::SkippedGroups, start, "", 0, "SECTION");
            between = true;
            reader.keepDamagedCodes = false;
            passedZero = -1;
            continue;
        }
        if (!between) {
            if (group.code != 0) continue;
            if (inClasses && group.text == "CLASS") ++state.index.classCount;
            if (group.text == "ENDSEC") {
                between = true;
                reader.keepDamagedCodes = false;
            }
            continue;
        }
        if (group.code == 2 && rdDxfIsSectionName(group.text)) {
            nameStart = start;
            if (passedZero < 0) {
                rdDxfNoteStructure(state, DxfStructureRepair::MissingStart, start, group.text, 2, group.text);
                return Found::Section;
            }
            // The damaged SECTION group was noted as passed over: it is read as SECTION instead.
            DxfStructureNote& skipped = state.structure[size_t(DxfStructureRepair::SkippedGroups)];
            if (--skipped.count == 0) skipped = DxfStructureNote{};
            rdDxfNoteStructure(state, DxfStructureRepair::DamagedStart, passedZero, group.text, 0, passedZeroText);
            return Found::Section;
        }
        rdDxfNoteStructure(state, DxfStructureRepair::SkippedGroups, start, "", group.code, group.text);
        passedZero = group.code == 0 ? start : -1;
        if (group.code == 0) passedZeroText = group.text;
    }
}

// Walks the sections from the input's position to the EOF group: the HEADER is read, the other
// sections indexed. With `mayPause` the walk stops at an ENTITIES section, past its (2,
// "ENTITIES") group; with `resumed` (the rest of a paused walk) a section that a pass before the
// space entities needed is a contradiction. Failures leave the open's error number.
Walk walkSections(Drawing& drawing, DxfLoadState& state, bool mayPause, bool resumed) {
    DxfGroupReader& reader = state.reader;
    DxfGroup& group = state.group();
    DxfSectionIndex& index = state.index;
    bool inClasses = false;  // the walk passes over a CLASSES section: its classes are counted
    bool between = true;     // the walk stands between sections (toNextSection)
    // Damaged code lines are kept only inside an ACDSDATA section, however the walk ends.
    struct DamagedCodesOff {
        DxfGroupReader& reader;
        ~DamagedCodesOff() { reader.keepDamagedCodes = false; }
    } damagedCodesOff{reader};
    for (;;) {
        if (!continueFlagSet() || reader.input.atEnd()) return Walk::Done;
        countGroup(state);
        // To the next section (or the end of the file).
        int64_t nameStart = 0;
        const Found found = toNextSection(state, between, inClasses, nameStart);
        if (found == Found::Failed) return Walk::Failed;
        inClasses = false;
        reader.keepDamagedCodes = false;
        if (found == Found::Eof) {
            index.eofSeen = true;
            return Walk::Done;
        }
        if (resumed && (group.text == "HEADER" || group.text == "ENTITIES" || group.text == "BLOCKS" ||
                        (group.text == "TABLES" && !index.tablesSeen) ||
                        (group.text == "CLASSES" && index.classesStart == 0)))
            return Walk::Contradicted;
        // A section the walk reads to its end; the others it passes over.
        between = group.text == "HEADER" || group.text == "ENTITIES" || (group.text == "TABLES" && !index.tablesSeen) ||
                  group.text == "BLOCKS" || group.text == "OBJECTS";
        if (rdDxfIsSectionName(group.text)) {
            index.sectionFound = true;
        } else {
            rdDxfNoteStructure(state, DxfStructureRepair::UnknownSection, nameStart, "", 2, group.text);
        }
        if (group.text == "HEADER") {
            index.headerSeen = true;
            if (!rdDxfReadHeader(drawing, *drawing.header)) {
                dbSetError(kErrorDxfHeader);
                return Walk::Failed;
            }
        } else if (group.text == "ENTITIES") {
            index.entitiesStart = rdDxfTell(state);
            if (mayPause) return Walk::Paused;
            if (!scanEntities(drawing, state)) {
                dbSetError(kErrorDxfEntities);
                return Walk::Failed;
            }
        } else if (group.text == "TABLES" && !index.tablesSeen) {
            index.tablesSeen = true;
            if (!scanTables(drawing, state)) {
                dbSetError(kErrorDxfTables);
                return Walk::Failed;
            }
        } else if (group.text == "BLOCKS") {
            if (!scanBlocks(state)) {
                dbSetError(kErrorDxfBlocks);
                return Walk::Failed;
            }
        } else if (group.text == "OBJECTS") {
            if (!scanObjects(state)) {
                dbSetError(kErrorDxfObjects);
                return Walk::Failed;
            }
        } else if (group.text == "CLASSES") {
            if (index.classesStart == 0) index.classesStart = rdDxfTell(state);
            inClasses = true;
        } else if (group.text == "ACDSDATA") {
            if (index.dataStorageStart == 0) index.dataStorageStart = rdDxfTell(state);
            // A damaged line there costs the solid whose record holds it (rdDxfTakeStoredSolidData),
            // not the drawing.
            reader.keepDamagedCodes = reader.sourceFormat == SourceFormat::AsciiDxf;
        } else if (group.text == kDxfThumbnailSection) {
            if (index.thumbnailStart == 0) index.thumbnailStart = rdDxfTell(state);
        }
    }
}

// What the open settles once the sections a pass needs first are walked: the version of a
// file without a HEADER section, and the header values the passes take.
void settleAfterHeader(Drawing& drawing, LoadSession& session, const DxfLoadState& state) {
    // A file without a HEADER section names no version.
    if (!state.index.headerSeen) {
        drawing.header->acadver.clear();
        settleDxfVersion(drawing, session);
    }
    session.handlesEnabled = drawing.header->handling != 0;
    session.visretain = drawing.header->visretain;
    drawing.handleSeed = drawing.header->handseed;
}

// The end of the walk over the whole file: the EOF group must have been met. 0 also when the
// walk was stopped (with no error number).
int endWalk(Drawing& drawing, DxfLoadState& state) {
    if (!state.index.eofSeen && continueFlagSet()) return dbSetError(kErrorDxfNoEof);
    // A file that holds groups, but no section the walk knows: nothing of it can be read.
    const DxfStructureNotes& notes = state.structure;
    if (!state.index.sectionFound && (notes[size_t(DxfStructureRepair::SkippedGroups)].count != 0 ||
                                      notes[size_t(DxfStructureRepair::UnknownSection)].count != 0))
        return dbSetError(kErrorDxfNoSection);
    // Read as "AC1009", the file keeps no classes and no objects.
    if (drawing.versionFallback.lostRecords()) {
        drawing.versionFallback.classesNotKept = state.index.classCount;
        drawing.versionFallback.objectsNotKept = state.index.objectCount;
    }
    dbSetError(0);
    if (gSystemContext->dxfScanProgress) gSystemContext->dxfScanProgress(100);
    return continueFlagSet() ? 1 : 0;
}

} // namespace

int rdDxfReadHeader(Drawing& drawing, HeaderBlock& header) {
    DxfLoadState& state = dxfState(drawing);
    LoadSession& session = *drawing.load;
    DxfGroup& group = state.group();
    bool ended = false;
    bool versionNamed = false;
    bool viewCentre = false, viewSize = false;
    int64_t start = 0;  // where the group in hand starts
    if (!nextHeaderGroup(state, start)) return dbSetError(kErrorDxfHeaderEnd);
    for (;;) {
        if (rdDxfIs(group, 0, "ENDSEC")) {
            ended = true;
            break;
        }
        // No other code-0 group belongs to the header: the next section or the EOF group (the
        // ENDSEC missing: the walk goes on from there), or a damaged ENDSEC.
        if (group.code == 0) {
            ended = true;
            if (group.text == "SECTION" || group.text == "EOF") {
                rdDxfNoteStructure(state, DxfStructureRepair::MissingEnd, start, "HEADER", 0, group.text);
                rdDxfSeek(state, start);
            } else {
                rdDxfNoteStructure(state, DxfStructureRepair::DamagedEnd, start, "HEADER", 0, group.text);
            }
            break;
        }
        // Only a code-9 group names a variable; anything else (the value of an unknown
        // variable) is passed over.
        const HeaderVariable* variable = group.code == 9 ? dbFindHeaderVariable(group.text) : nullptr;
        if (variable) {
            if (variable->name == "ACADVER") versionNamed = true;
            if (variable->name == "VIEWCTR") viewCentre = true;
            if (variable->name == "VIEWSIZE") viewSize = true;
            if (!nextHeaderGroup(state, start) || !storeHeaderValue(state, header, *variable, start)) break;
            // The texts after the version (and the code page) in the form the version stores
            // them (the group in hand names the next variable).
            if (variable->name == "ACADVER" || variable->name == "DWGCODEPAGE")
                takeTextEncoding(state, header.acadver, header);
            continue;
        }
        const HeaderNameVariable* name = group.code == 9 ? dbFindHeaderNameVariable(group.text) : nullptr;
        if (name) {
            if (!nextHeaderGroup(state, start)) break;
            session.currentNames.set(name->which, group.text);
        }
        if (!nextHeaderGroup(state, start)) break;
    }
    if (!ended) return dbSetError(kErrorDxfHeaderEnd);
    if (viewCentre && viewSize) drawing.viewStored = true;

    if (header.acadver.starts_with("AC2.1")) header.acadver = "AC1002";
    // A header that names no version is settled like one naming a version the reader does not
    // know (the template's version would make an older file look like R13).
    if (!versionNamed) header.acadver.clear();
    const int version = settleDxfVersion(drawing, session);
    takeTextEncoding(state, drawing.versionFallback.readAs2000 ? drawing.versionFallback.fileVersion : header.acadver,
                     header);
    if (version == kVersionAC1012 || version == kVersionAC1014) convertDimUnit(header);
    const std::string& linetype = session.currentNames[HeaderEntryName::Celtype];
    if (dbEqualsNoCase(linetype, "BYLAYER")) session.currentLinetypeIndex = kLinetypeIndexByLayer;
    if (dbEqualsNoCase(linetype, "BYBLOCK")) session.currentLinetypeIndex = kLinetypeIndexByBlock;
    return 1;
}

int rdDxfOpen(Drawing& drawing) {
    LoadSession& session = *drawing.load;
    auto owned = std::make_unique<DxfLoadState>();
    DxfLoadState& state = *owned;
    session.format = std::move(owned);
    DxfGroupReader& reader = state.reader;
    reader.sourceFormat = drawing.sourceFormat;
    reader.versionIndex = drawing.versionIndex;
    reader.twoByteCodes = false;
    if (!reader.input.openFile(session.path)) return dbSetError(kErrorDxfOpen);
    state.fileLength = int64_t(reader.input.length());
    state.progressStep = state.progressThreshold = state.fileLength / 20;

    dbSetError(kErrorDxfOpen);
    if (reader.sourceFormat == SourceFormat::BinaryDxf && !rdDxfBeginBinary(reader)) return 0;
    dbInitHeader(*drawing.header);
    drawing.header->handling = 1;
    // Until the header or the viewport table gives one.
    drawing.viewStored = false;
    setDefaultNames(session.currentNames);
    state.index = DxfSectionIndex{};

    const bool mayPause = !session.openWalksWholeFile;
    switch (walkSections(drawing, state, mayPause, false)) {
    case Walk::Failed: return rdDxfKeepLineError(reader);
    case Walk::Contradicted: // not met by a walk that was not resumed
    case Walk::Done: break;
    case Walk::Paused:
        state.openWalk = DxfOpenWalk::Paused;
        // Until the pass meets the section's end, the section reaches to the end of the file.
        state.index.entitiesEnd = state.fileLength;
        settleAfterHeader(drawing, session, state);
        dbSetError(0);
        return continueFlagSet() ? 1 : 0;
    }
    settleAfterHeader(drawing, session, state);
    return endWalk(drawing, state);
}

int rdDxfFinishOpenWalk(Drawing& drawing) {
    if (!drawing.load || !drawing.load->format) return 1;  // the open did not start
    LoadSession& session = *drawing.load;
    DxfLoadState& state = dxfState(drawing);
    if (state.openWalk != DxfOpenWalk::Paused) return 1;
    state.openWalk = DxfOpenWalk::Finished;
    state.reader.haltOnFailure = false;
    state.reader.halted = false;
    if (state.entitiesEndMissing) {
        // The pass ran into the next section or the EOF group: where the section ends (a damaged
        // ENDSEC is no entity) the whole walk finds before the pass.
        session.loadAgainWalkingWholeFile = true;
        return dbSetError(kErrorDxfOpen);
    }
    if (state.entitiesEndSeen > 0) {
        state.index.entitiesEnd = state.entitiesEndSeen;
        rdDxfSeek(state, state.afterEntitiesEnd);
    } else {
        // The pass stopped before the section's end: the section is skimmed from its start as
        // the whole walk does (its VIEWPORT groups again).
        state.index.viewports.clear();
        rdDxfSeek(state, state.index.entitiesStart);
        if (!scanEntities(drawing, state)) {
            dbSetError(kErrorDxfEntities);
            return rdDxfKeepLineError(state.reader);
        }
    }
    dbSetError(kErrorDxfOpen);
    switch (walkSections(drawing, state, false, true)) {
    case Walk::Failed: return rdDxfKeepLineError(state.reader);
    case Walk::Contradicted:
        session.loadAgainWalkingWholeFile = true;
        return dbSetError(kErrorDxfOpen);
    case Walk::Paused:
    case Walk::Done: break;
    }
    return endWalk(drawing, state);
}

int rdDxfEndSpaceEntities(Drawing& drawing, int read) {
    DxfLoadState& state = dxfState(drawing);
    if (state.openWalk != DxfOpenWalk::Paused) return read;
    if (state.reader.halted) {
        // A group of the section the pass could not read (the error callback heard of a bad
        // line): the open's failure for the section.
        state.openWalk = DxfOpenWalk::Finished;
        state.reader.haltOnFailure = state.reader.halted = false;
        dbSetError(kErrorDxfEntities);
        return rdDxfKeepLineError(state.reader);
    }
    if (!read) return 0;
    if (!continueFlagSet()) return 1;  // stopped: the loader's next stage fails
    return rdDxfFinishOpenWalk(drawing);
}

} // namespace tracemill

namespace tracemill {

Handle rdDxfHighestHandle(Drawing& drawing) {
    DxfLoadState& state = dxfState(drawing);
    if (state.highestHandleWalked) return state.highestHandle;
    state.highestHandleWalked = true;
    DxfGroupReader& reader = state.reader;
    const int64_t restore = rdDxfTell(state);
    const DxfGroup group = reader.group;
    const bool halted = reader.halted;
    const bool haltOnFailure = reader.haltOnFailure;
    const bool twoByteCodes = reader.twoByteCodes;
    // Quiet: what the walk meets, the passes meet in their place and report there.
    const ErrorCallback callback = gSystemContext->errorCallback;
    gSystemContext->errorCallback = nullptr;
    const int error = dbGetError();
    reader.halted = false;
    reader.haltOnFailure = true;
    bool begun = true;
    if (reader.sourceFormat == SourceFormat::BinaryDxf) {
        begun = rdDxfBeginBinary(reader) != 0;
        reader.twoByteCodes = twoByteCodes;  // as the open found it, whatever the version says now
    } else {
        begun = reader.input.seek(0);
    }
    Handle highest;
    while (begun && rdDxfReadGroupWithout(reader, kDxfTextOfNumbers)) {
        const DxfGroup& g = reader.group;
        if (g.code == 5 || g.code == 105) highest = std::max(highest, g.handle);
        else if (g.code == 0 && g.text == "EOF") break;
    }
    reader.halted = halted;
    reader.haltOnFailure = haltOnFailure;
    rdDxfSeek(state, restore);
    reader.group = group;
    dbSetError(error);
    gSystemContext->errorCallback = callback;
    state.highestHandle = highest;
    return highest;
}

} // namespace tracemill
