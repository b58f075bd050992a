#include "toolkit/read/dxf_driver.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "toolkit/core/audit_findings.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/core/symbol_table_list.h"
#include "toolkit/core/system_context.h"
#include "toolkit/read/dxf_data_storage.h"
#include "toolkit/read/dxf_reader.h"
#include "toolkit/read/dxf_thumbnail.h"
#include "toolkit/read/load_session.h"
#include "toolkit/read/xdata_refs.h"

namespace tracemill {
namespace {

// The line (counted from 1) that starts at `position` of the file: lines end in LF, CR LF or
// CR alone, as the group reader reads them. 0 when the file cannot be read that far.
uint64_t lineAtPosition(const std::string& path, uint64_t position) {
    std::ifstream file(path, std::ios::binary);
    uint64_t line = 1;
    uint64_t at = 0;
    char previous = 0;
    char buffer[65536];
    while (at < position && file) {
        file.read(buffer, std::streamsize(std::min<uint64_t>(sizeof buffer, position - at)));
        const std::streamsize got = file.gcount();
        for (std::streamsize i = 0; i < got; ++i) {
            const char c = buffer[i];
            if (c == '\n' ? previous != '\r' : c == '\r') ++line;
            previous = c;
        }
        at += uint64_t(got);
        if (got == 0) break;
    }
    return at == position ? line : 0;
}

// The lines whose number the reader could not read whole are told with the load's repairs, one
// repair for each kind: how many, and the first with its line and group code ("2 values of
// number groups are not numbers: read as 0 (the first: line 1234, group 10: "not-a-number")").
void noteNumberLines(Drawing& drawing, const DxfNotANumber& seen, const char* one, const char* many,
                     const std::string& readAs) {
    if (seen.positions.empty()) return;
    const size_t count = seen.positions.size();
    const uint64_t line = lineAtPosition(drawing.filePath, seen.firstPosition);
    std::string text = std::to_string(count) + " " + (count == 1 ? one : many) + ": " + readAs + " (" +
                       std::string(count == 1 ? "" : "the first: ");
    if (line) text += "line " + std::to_string(line) + ", ";
    text += "group " + std::to_string(seen.firstCode) + ": \"" + seen.firstText + "\")";
    drawing.loadRepairs.push_back({AuditFault::NotANumber, Handle(), text});
}

// The texts of a file of UTF-8 texts that held other bytes, told once for the load: how many,
// and the first with its line (its byte in a binary file), group code and text as read.
void noteTextsNotUtf8(Drawing& drawing) {
    const DxfNotANumber& seen = dxfState(drawing).reader.notUtf8;
    if (seen.positions.empty()) return;
    const size_t count = seen.positions.size();
    std::string text = std::to_string(count) + " " +
                       (count == 1 ? "text holds bytes that are not UTF-8" : "texts hold bytes that are not UTF-8") +
                       ": read as U+FFFD (" + (count == 1 ? "" : "the first: ");
    if (drawing.sourceFormat == SourceFormat::BinaryDxf) {
        text += "byte " + std::to_string(seen.firstPosition) + ", ";
    } else if (const uint64_t line = lineAtPosition(drawing.filePath, seen.firstPosition)) {
        text += "line " + std::to_string(line + 1) + ", ";  // the value's line, after the code's
    }
    text += "group " + std::to_string(seen.firstCode) + ": \"" + seen.firstText + "\")";
    drawing.loadRepairs.push_back({AuditFault::NotUtf8, Handle(), text});
}

// What the open's walk repaired of the file's sections or passed over, told once for the load,
// a repair for each kind: how many, and the first with its section, its line (its byte in a
// binary file) and its group ("1 section begins with a damaged SECTION group: read as SECTION
// (the ENTITIES section, line 41: "SECTI_N")").
void noteStructure(Drawing& drawing) {
    struct Kind {
        const char* one;
        const char* many;
        const char* repairOne;
        const char* repairMany;
    };
    // By DxfStructureRepair.
    static constexpr Kind kKinds[] = {
        {"section begins with a damaged SECTION group", "sections begin with a damaged SECTION group",
         "read as SECTION", "read as SECTION"},
        {"section has no SECTION group", "sections have no SECTION group", "read from its name on",
         "read from their names on"},
        {"section ends with a damaged ENDSEC group", "sections end with a damaged ENDSEC group", "read as ENDSEC",
         "read as ENDSEC"},
        {"section has no ENDSEC group", "sections have no ENDSEC group", "ended at the next SECTION or EOF group",
         "ended at the next SECTION or EOF group"},
        {"section of a name this program does not know", "sections of names this program does not know",
         "was skipped", "were skipped"},
        {"group outside the sections", "groups outside the sections", "was skipped", "were skipped"},
        {"block begins with a damaged BLOCK group", "blocks begin with a damaged BLOCK group", "read as BLOCK",
         "read as BLOCK"},
        {"block ends with a damaged ENDBLK group", "blocks end with a damaged ENDBLK group", "read as ENDBLK",
         "read as ENDBLK"},
        {"block has no ENDBLK group", "blocks have no ENDBLK group", "ended at the next BLOCK group or the section's end",
         "ended at the next BLOCK group or the section's end"},
    };
    static_assert(std::size(kKinds) == size_t(DxfStructureRepair::Count));
    const DxfStructureNotes& notes = dxfState(drawing).structure;
    for (size_t kind = 0; kind < notes.size(); ++kind) {
        const DxfStructureNote& note = notes[kind];
        if (note.count == 0) continue;
        const Kind& words = kKinds[kind];
        const bool one = note.count == 1;
        // A section's name is its own kind's subject; the others say it before their repair.
        const bool unnamed = kind == size_t(DxfStructureRepair::UnknownSection) ||
                             kind == size_t(DxfStructureRepair::SkippedGroups);
        std::string text = std::to_string(note.count) + " " + (one ? words.one : words.many) +
                           (unnamed ? " " : ": ") + (one ? words.repairOne : words.repairMany) + " (" +
                           (one ? "" : "the first: ");
        std::string where = note.section.empty() ? "" : "the " + note.section + " section";
        auto add = [&](const std::string& part) { where += (where.empty() ? "" : ", ") + part; };
        if (drawing.sourceFormat == SourceFormat::BinaryDxf) {
            add("byte " + std::to_string(note.position));
        } else if (const uint64_t line = lineAtPosition(drawing.filePath, uint64_t(note.position))) {
            add("line " + std::to_string(line + 1));  // the value's line, after the code's
        }
        if (kind == size_t(DxfStructureRepair::SkippedGroups)) add("group " + std::to_string(note.code));
        text += where;
        if (!note.text.empty()) text += ": \"" + note.text + "\"";
        text += ")";
        drawing.loadRepairs.push_back({AuditFault::DamagedStructure, Handle(), text});
    }
}

// A damaged structure told once for the load: how many (the words for one and for more), and
// the first's text with its place: the byte in a binary file, in an ASCII file the line that
// `lineAfter` lines follow the line of the first's position.
void noteDamagedRecords(Drawing& drawing, const DxfNotANumber& seen, const char* one, const char* many, int lineAfter) {
    if (seen.positions.empty()) return;
    const size_t count = seen.positions.size();
    std::string text = std::to_string(count) + " " + (count == 1 ? one : many) + " (" + (count == 1 ? "" : "the first: ");
    if (drawing.sourceFormat == SourceFormat::BinaryDxf) {
        text += "byte " + std::to_string(seen.firstPosition) + ": ";
    } else if (const uint64_t line = lineAtPosition(drawing.filePath, seen.firstPosition);
               line > 0 && int64_t(line) + lineAfter > 0) {
        text += "line " + std::to_string(int64_t(line) + lineAfter) + ": ";
    }
    text += "\"" + seen.firstText + "\")";
    drawing.loadRepairs.push_back({AuditFault::DamagedStructure, Handle(), text});
}

// The entities passed over because their (0, name) group names no entity this program knows
// (a name damaged in the file), told once for the load: how many, and the first with its line
// (its byte in a binary file) and name ("1 entity of a name this program does not know was
// passed over (line 1234: "POLY\xedINE")").
void noteUnknownEntities(Drawing& drawing) {
    // The position is the code line's; the name is on the value's line after it.
    noteDamagedRecords(drawing, dxfState(drawing).unknownEntities,
                       "entity of a name this program does not know was passed over",
                       "entities of names this program does not know were passed over", 1);
}

// The groups of a binary file of a code no file holds, told once for the load: how many, and
// the first with its byte and code ("1 group of a code no DXF file holds was passed over with
// what follows it up to the next record (byte 111482: code 38154)").
void noteUnknownCodes(Drawing& drawing) {
    const DxfNotANumber& seen = dxfState(drawing).reader.unknownCodes;
    if (seen.positions.empty()) return;
    const size_t count = seen.positions.size();
    drawing.loadRepairs.push_back(
        {AuditFault::DamagedStructure, Handle(),
         std::to_string(count) + " " +
             (count == 1 ? "group of a code no DXF file holds was passed over with what follows it"
                         : "groups of codes no DXF file holds were passed over with what follows them") +
             " up to the next record (" + (count == 1 ? "" : "the first: ") + "byte " +
             std::to_string(seen.firstPosition) + ": code " + std::to_string(seen.firstCode) + ")"});
}

// The records that held a second handle, told once for the load: how many, and the first
// with its line (its byte in a binary file) and handle ("1 record holds a second handle: ...
// (line 120: "2B")").
void noteSecondHandles(Drawing& drawing) {
    // The position is after the handle's value line.
    noteDamagedRecords(drawing, dxfState(drawing).secondHandles,
                       "record holds a second handle: the groups of two records were read as one, as the (0, name) "
                       "group between them was damaged",
                       "records hold a second handle: the groups of two records were read as one each time, as the "
                       "(0, name) group between them was damaged",
                       -1);
}

// The INSERT entities left out because they name a block the file does not have, told once for
// the load: how many, and the first one's block ("1 INSERT names a block the drawing does not
// have: left out ("BLOCKX")").
void noteInsertsOfMissingBlocks(Drawing& drawing) {
    const LoadSession& session = *drawing.load;
    const uint32_t count = session.insertsOfMissingBlocks;
    if (count == 0) return;
    drawing.loadRepairs.push_back(
        {AuditFault::DamagedStructure, Handle(),
         std::to_string(count) + " " +
             (count == 1 ? "INSERT names a block the drawing does not have: left out"
                         : "INSERTs name blocks the drawing does not have: left out") +
             " (" + (count == 1 ? "" : "the first: ") + "\"" + session.firstMissingBlock + "\")"});
}

void noteNotANumbers(Drawing& drawing) {
    const DxfGroupReader& reader = dxfState(drawing).reader;
    noteNumberLines(drawing, reader.notANumber, "value of a number group is not a number",
                    "values of number groups are not numbers", "read as 0");
    // A decimal comma ("199,68"), a unit ("12px"): the number at the start is read, and the user
    // hears of it, so that a file written with decimal commas never becomes whole units unseen.
    noteNumberLines(drawing, reader.numberWithText, "value of a number group has text after its number",
                    "values of number groups have text after their numbers", "read as the number at the start");
    noteNumberLines(drawing, reader.codeWithText, "group code has text after its number",
                    "group codes have text after their numbers", "read as the number at the start");
}

class DxfDriver final : public FormatDriver {
public:
    int openHeader(Drawing& drawing) override {
        if (!rdDxfOpen(drawing)) return 0;
        // The blocks are counted by their BLOCK entities.
        const DxfSectionIndex& index = dxfState(drawing).index;
        for (const SymbolTableRow& row : kSymbolTables)
            drawing.announced.*row.announced = index.tables[size_t(row.table)].count;
        drawing.announced.blocks = int32_t(index.blocks.size());
        return 1;
    }

    int seekLinetypes(Drawing& drawing) override { return seekTable(drawing, SymbolTable::Linetype); }
    int readLinetype(Drawing& drawing, LinetypeRecord& record, uint8_t& hasXData) override {
        return rdDxfReadLtype(drawing, record, hasXData);
    }
    int seekLayers(Drawing& drawing) override { return seekTable(drawing, SymbolTable::Layer); }
    int readLayer(Drawing& drawing, LayerRecord& record, LinetypeReference& linetype, uint8_t& hasXData) override {
        return rdDxfReadLayer(drawing, record, linetype, hasXData);
    }
    int seekClasses(Drawing& drawing) override {
        DxfLoadState& state = dxfState(drawing);
        if (state.index.classesStart) rdDxfSeek(state, state.index.classesStart);
        return 1;
    }
    int readClass(Drawing& drawing, ClassEntry& entry) override { return rdDxfReadClass(drawing, entry); }
    int seekVports(Drawing& drawing) override { return seekTable(drawing, SymbolTable::Vport); }
    int readVport(Drawing& drawing, VportRecord& record, uint8_t& hasXData) override {
        return rdDxfReadVport(drawing, record, hasXData);
    }
    int seekUcss(Drawing& drawing) override { return seekTable(drawing, SymbolTable::Ucs); }
    int readUcs(Drawing& drawing, UcsRecord& record, uint8_t& hasXData) override {
        return rdDxfReadUcs(drawing, record, hasXData);
    }
    int seekAppIds(Drawing& drawing) override { return seekTable(drawing, SymbolTable::AppId); }
    int readAppId(Drawing& drawing, AppIdRecord& record, uint8_t& hasXData) override {
        return rdDxfReadAppId(drawing, record, hasXData);
    }
    int seekViews(Drawing& drawing) override { return seekTable(drawing, SymbolTable::View); }
    int readView(Drawing& drawing, ViewRecord& record, uint8_t& hasXData) override {
        return rdDxfReadView(drawing, record, hasXData);
    }
    int seekStyles(Drawing& drawing) override { return seekTable(drawing, SymbolTable::Style); }
    int readStyle(Drawing& drawing, StyleRecord& record, uint8_t& hasXData) override {
        return rdDxfReadStyle(drawing, record, hasXData);
    }
    int seekBlockRecords(Drawing& drawing) override {
        DxfLoadState& state = dxfState(drawing);
        state.nextBlock = 0;
        if (state.index.blocksStart) rdDxfSeek(state, state.index.blocksStart);
        return 1;
    }
    int readBlockRecord(Drawing& drawing, BlockRecord& record, uint8_t& hasXData) override {
        return rdDxfReadBlock(drawing, record, hasXData);
    }
    int seekDimStyles(Drawing& drawing) override { return seekTable(drawing, SymbolTable::DimStyle); }
    int readDimStyle(Drawing& drawing, DimStyleRecord& record, uint8_t& hasXData) override {
        return rdDxfReadDimStyle(drawing, record, hasXData);
    }
    int seekViewportEntities(Drawing& drawing) override {
        dxfState(drawing).nextViewport = 0;
        return 1;
    }
    int readViewportEntity(Drawing& drawing, ViewportEntityHeaderRecord& record) override {
        return rdDxfReadViewportEntity(drawing, record);
    }

    int seekSpaceEntities(Drawing& drawing) override {
        DxfLoadState& state = dxfState(drawing);
        state.blockMode = false;
        state.blockMissing = state.index.entitiesStart == 0;
        if (!state.blockMissing) rdDxfSeek(state, state.index.entitiesStart);
        // A paused walk: a group the pass cannot read ends the pass, reported once.
        state.reader.haltOnFailure = state.openWalk == DxfOpenWalk::Paused;
        return 1;
    }
    int endSpaceEntities(Drawing& drawing, int read) override { return rdDxfEndSpaceEntities(drawing, read); }
    int finishOpen(Drawing& drawing) override { return rdDxfFinishOpenWalk(drawing); }
    void noteLoadRepairs(Drawing& drawing) override {
        noteStructure(drawing);
        noteUnknownEntities(drawing);
        noteUnknownCodes(drawing);
        noteSecondHandles(drawing);
        noteInsertsOfMissingBlocks(drawing);
        noteNotANumbers(drawing);
        noteTextsNotUtf8(drawing);
    }
    int seekBlockEntities(Drawing& drawing) override {
        DxfLoadState& state = dxfState(drawing);
        state.blockMode = true;
        auto found = state.blockOffsets.find(dbUpperCaseName(drawing.load->currentBlockName));
        state.blockMissing = found == state.blockOffsets.end();
        state.blockStart = state.blockMissing ? -1 : found->second;
        if (!state.blockMissing) rdDxfSeek(state, state.blockStart);
        return 1;
    }
    int readEntity(Drawing& drawing, EntityRecord& entity, uint8_t& hasXData) override {
        if (dxfState(drawing).blockMissing) return 0;
        return rdDxfReadEntity(drawing, entity, hasXData);
    }

    int seekObjects(Drawing& drawing) override {
        DxfLoadState& state = dxfState(drawing);
        state.objectsMissing = state.index.objectsStart == 0;
        if (!state.objectsMissing) rdDxfSeek(state, state.index.objectsStart);
        return 1;
    }
    uint16_t nextObjectCode(Drawing& drawing) override {
        if (dxfState(drawing).objectsMissing) return kNoMoreObjects;
        return rdDxfPeekObjectKind(drawing);
    }
    int readDictionary(Drawing& drawing, ObjectRecord& object, uint8_t& hasXData) override {
        return rdDxfReadDictionary(drawing, object, hasXData);
    }
    int readMlineStyle(Drawing& drawing, ObjectRecord& object, uint8_t& hasXData) override {
        return rdDxfReadMlineStyle(drawing, object, hasXData);
    }
    int readGroup(Drawing& drawing, ObjectRecord& object, uint8_t& hasXData) override {
        return rdDxfReadGroupObject(drawing, object, hasXData);
    }
    int readClassObject(Drawing& drawing, ObjectRecord& object, uint8_t& hasXData) override {
        return rdDxfReadObject(drawing, object, hasXData);
    }
    int completeRecords(Drawing& drawing) override {
        return rdDxfTakeStoredSolidData(drawing) && rdDxfReadThumbnail(drawing);
    }

    EntityRangePosition entityRangePosition(Drawing& drawing) override {
        DxfLoadState& state = dxfState(drawing);
        return {rdDxfTell(state), state.index.entitiesStart, state.index.entitiesEnd};
    }

    Handle highestFileHandle(Drawing& drawing) override { return rdDxfHighestHandle(drawing); }

    int attachExtendedData(Drawing& drawing, OwnedStream& xdata) override {
        return rdConvertXDataRefs(drawing, RawXDataForm::Dxf, xdata);
    }

private:
    static int seekTable(Drawing& drawing, SymbolTable which) {
        DxfLoadState& state = dxfState(drawing);
        const DxfTableIndex& table = state.index.tables[size_t(which)];
        if (table.count > 0) rdDxfSeek(state, table.firstRecord);
        return 1;
    }
};

} // namespace

FormatDriver& dbDxfDriver() {
    static DxfDriver driver;
    return driver;
}

void dbInstallDxfReaderTable() {
    if (gSystemContext) gSystemContext->dxfDriver = &dbDxfDriver();
}

} // namespace tracemill
