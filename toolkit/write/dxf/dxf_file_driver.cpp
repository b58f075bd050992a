#include "toolkit/write/dxf/dxf_file_driver.h"

#include <string>
#include <type_traits>

#include "base/math_constants.h"
#include "toolkit/core/class_list.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/lwpolyline_conversion.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/symbol_table_list.h"
#include "toolkit/core/version_index.h"
#include "toolkit/write/byte_output.h"
#include "toolkit/read/dxf_thumbnail.h"
#include "toolkit/write/dxf/dxf_common_part_writer.h"
#include "toolkit/write/dxf/dxf_entity_writer.h"
#include "toolkit/write/dxf/dxf_field_output.h"
#include "toolkit/write/dxf/dxf_group_writer.h"
#include "toolkit/write/dxf/dxf_header_writer.h"
#include "toolkit/write/dxf/dxf_names.h"
#include "toolkit/write/dxf/dxf_objects_writer.h"
#include "toolkit/write/dxf/dxf_tables_writer.h"
#include "toolkit/write/left_out.h"
#include "toolkit/write/record_references.h"
#include "toolkit/write/shape_resolution.h"
#include "toolkit/write/version_holds.h"

namespace tracemill {
namespace {

// The tables of a DXF file in file order (each from the first version that has it,
// wrTableFirstVersion), and the progress reached after it in R13 and in older files (0: none).
struct DxfTableStep {
    SymbolTable table;
    int progressR13;
    int progressOld;
};

constexpr DxfTableStep kDxfTableSteps[] = {
    {SymbolTable::Vport, 8, 5},   {SymbolTable::Linetype, 16, 10}, {SymbolTable::Layer, 20, 15},
    {SymbolTable::Style, 24, 20}, {SymbolTable::View, 28, 25},     {SymbolTable::Ucs, 32, 30},
    {SymbolTable::AppId, 36, 35}, {SymbolTable::DimStyle, 40, 0},  {SymbolTable::BlockRecord, 44, 0},
};

int progress(OutputContext& output, int percent) {
    if (percent != output.lastProgress) {
        output.lastProgress = percent;
        dbReportSaveProgress(percent);
    }
    return 1;
}

bool isLayoutBlockRecord(const Drawing& drawing, Handle handle) {
    return handle == drawing.handles.modelSpaceBlock || handle == drawing.handles.paperSpaceBlock;
}

bool startsWithPaperSpace(const std::string& name) { return dbCompareNoCaseN(name, "*PAPER_SPACE", 12) == 0; }

// An IMAGE names its image definition, which DXF files of "AC1012" do not carry: such a file
// cannot hold the image.
bool namesObjectNotCarried(const Drawing& drawing, int16_t versionIndex, const EntityRecord& entity) {
    ClassKind kind;
    return versionIndex == kVersionAC1012 && entity.header.type >= kEntityOfClassData &&
           dbClassKindByNumber(drawing.classes, entity.header.type, kind) && kind == ClassKind::Image;
}

// Whether a DXF file of the version leaves the entity out.
bool entityLeftOut(const Drawing& drawing, int16_t versionIndex, const EntityRecord& entity) {
    return !wrEntityWritable(drawing, versionIndex, entity) || namesObjectNotCarried(drawing, versionIndex, entity);
}

class DxfFileWriter {
public:
    DxfFileWriter(Drawing& drawing, OutputContext& output) : d_(drawing), o_(output), v_(output.versionIndex) {}

    int prepare(int16_t realSwitch, int16_t decimalPlaces, int16_t entitySwitch, bool reserveHandles);
    // The handles of the BLOCK and ENDBLK of every block that is written without its own, of
    // entities without a handle and, from R13 on, of tables without a handle (for files whose
    // entities of blocks carry handles).
    void noteBlockFrameHandles();
    std::pair<Handle, Handle> frameHandles(const BlockRecord& record) const;
    // $HANDSEED: the handle after the largest one the file carries (not the drawing's seed, which
    // also counts records that DXF does not carry, so that a file read back and saved again
    // carries the same seed).
    Handle nextHandleOfTheFile() const;
    template <class Note>
    void noteConvertedLwpolylines(Note&& note) const;
    // The records of the drawing the file leaves out whole (output_context.h): before 2000 the
    // further layouts, everywhere the entities of kinds the version cannot hold.
    void noteRecordsLeftOut();
    // What references may name (output_context.h).
    void noteNamedHandles();
    // The handles of the tables' control objects and of the layout blocks' BLOCK and ENDBLK.
    std::vector<Handle> fixedHandles() const {
        const DrawingHandles& h = d_.handles;
        std::vector<Handle> handles = {h.modelSpaceBlockEntity, h.modelSpaceEndBlockEntity, h.paperSpaceBlockEntity,
                                       h.paperSpaceEndBlockEntity};
        for (const SymbolTableRow& row : kSymbolTables) handles.push_back(h.*row.control);
        return handles;
    }
    // The handle of a table's control object, or the one given for the save.
    Handle tableHandle(std::string_view name, Handle control) const {
        const auto found = o_.tableHandles.find(std::string(name));
        return found == o_.tableHandles.end() ? control : found->second;
    }
    int writeOld(uint8_t oldDxfFlag);
    int writeR13();

private:
    bool entitiesOnly() const { return gSystemContext && gSystemContext->dxfOutputMode == kDxfEntitiesOnly; }
    int section(std::string_view name) { return wrDxfString(o_, 0, "SECTION") && wrDxfString(o_, 2, name); }
    int endSection() { return wrDxfString(o_, 0, "ENDSEC"); }

    int table(SymbolTable table);
    int linetypeTable();
    int blockRecordTable();
    int tables();
    int classes();
    int blocks(int first, int last);
    int block(const BlockNode& node, int32_t position, bool paperSpace);
    int entities(int first, int last);
    int entityList(const EntityList* list, int first, int last);
    // The preview bitmap, in the section files of 2000 keep it in.
    int thumbnail();
    int end();

    Drawing& d_;
    OutputContext& o_;
    int16_t v_;
};

int DxfFileWriter::prepare(int16_t realSwitch, int16_t decimalPlaces, int16_t entitySwitch, bool reserveHandles) {
    dbClearHeaderNameRefs(&d_);
    o_.firstGivenHandle = d_.handleSeed;
    DxfNumberFormats(o_, realSwitch, decimalPlaces, entitySwitch);
    o_.numbers.angleTolerance = o_.numbers.zeroThreshold * (kPi / 180.0);
    wrIndexRecordPositions(d_, o_);
    if (reserveHandles && dbClassLwpolyline(d_.classes) != 0) {
        if (!dbReserveLwpolyHandles(&d_, o_.lwpolyConversion)) return 0;
    }
    if (wrDxfWritesEntityHandle(o_, true)) noteBlockFrameHandles();
    noteRecordsLeftOut();
    o_.header.handseed = nextHandleOfTheFile();
    noteNamedHandles();
    o_.entitiesToWrite = 0;
    if (d_.modelSpace) o_.entitiesToWrite += dbListCount(d_.modelSpace);
    if (d_.paperSpace) o_.entitiesToWrite += dbListCount(d_.paperSpace);
    return 1;
}

std::pair<Handle, Handle> DxfFileWriter::frameHandles(const BlockRecord& record) const {
    const auto found = o_.blockFrameHandles.find(record.handle.value);
    if (found != o_.blockFrameHandles.end()) return found->second;
    if (record.handle == d_.handles.modelSpaceBlock)
        return {d_.handles.modelSpaceBlockEntity, d_.handles.modelSpaceEndBlockEntity};
    if (record.handle == d_.handles.paperSpaceBlock)
        return {d_.handles.paperSpaceBlockEntity, d_.handles.paperSpaceEndBlockEntity};
    return {record.blockEntity, record.endBlockEntity};
}

void DxfFileWriter::noteBlockFrameHandles() {
    const bool r13 = v_ >= kVersionAC1012;
    for (const BlockNode& node : d_.blocks) {
        const bool layout = isLayoutBlockRecord(d_, node.record.handle);
        if (layout && !r13) continue;  // the layouts' entities are the ENTITIES section
        const EntityList* list = layout ? nullptr : node.entityList.get();
        const auto* first = list && list->first ? static_cast<const EntityNode*>(list->first) : nullptr;
        const auto* last = list && list->last ? static_cast<const EntityNode*>(list->last) : nullptr;
        if (first && first->record.header.type == kEntityBlock && last != first &&
            last->record.header.type == kEntityEndBlock) {
            continue;
        }
        std::pair<Handle, Handle> frame = frameHandles(node.record);
        if (!frame.first.isNull() && !frame.second.isNull()) continue;
        if (frame.first.isNull()) frame.first = dbNewHandle(d_);
        if (frame.second.isNull()) frame.second = dbNewHandle(d_);
        o_.blockFrameHandles[node.record.handle.value] = frame;
    }
    if (r13) {
        for (const DxfTableStep& step : kDxfTableSteps) {
            const SymbolTableRow& row = dbSymbolTableRow(step.table);
            const Handle handle = d_.handles.*row.control;
            o_.tableHandles[std::string(row.name)] = handle.isNull() ? dbNewHandle(d_) : handle;
        }
    }
    // Stored entities have handles (a load gives one to every entity without), but for the BLOCK
    // and ENDBLK that frame a block read from a file before R13.
    for (const BlockNode& node : d_.blocks) {
        if (!node.entityList || isLayoutBlockRecord(d_, node.record.handle)) continue;
        for (const ListLink* link : {node.entityList->first, node.entityList->last}) {
            const auto* entity = static_cast<const EntityNode*>(link);
            if (entity && entity->record.header.handle.isNull() && !o_.entityHandles.count(&entity->record))
                o_.entityHandles[&entity->record] = dbNewHandle(d_);
        }
    }
}

void DxfFileWriter::noteNamedHandles() {
    // Every handle the file can hold is given by now, below the seed; the bits cover them up to
    // a bound that a damaged drawing's seed far beyond its records cannot raise much.
    o_.writtenHandles.cover(d_.handleSeed.value, 64 * (uint64_t(d_.handleIndex.size()) + 65536));
    std::vector<Handle> kept = fixedHandles();
    for (const auto& [name, handle] : o_.tableHandles) kept.push_back(handle);
    wrNoteWhatReferencesName(d_, o_, kept);
    for (const ObjectNode& node : d_.objects) {
        if (!node.record.header.handle.isNull() && !wrObjectHeld(d_, o_, node.record))
            o_.handlesNotCarried.insert(node.record.header.handle.value);
    }
}

void DxfFileWriter::noteRecordsLeftOut() {
    // Before 2000 a further layout is left out whole: its block record, BLOCK, ENDBLK and
    // entities. Entities of a kind the version cannot hold are left out wherever they stand.
    auto noteEntities = [&](const EntityList* list, bool all) {
        if (!list) return;
        for (const EntityNode& entity : *list) {
            const Handle handle = entity.record.header.handle;
            if (!handle.isNull() && (all || entityLeftOut(d_, v_, entity.record)))
                o_.handlesNotCarried.insert(handle.value);
        }
    };
    if (d_.modelSpace) noteEntities(d_.modelSpace, false);
    if (d_.paperSpace && d_.paperSpace != d_.modelSpace) noteEntities(d_.paperSpace, false);
    for (const BlockNode& block : d_.blocks) {
        const bool furtherLayout = v_ < kVersionAC1015 && wrIsFurtherLayoutBlock(d_, block.record);
        if (furtherLayout) {
            for (Handle handle : {block.record.handle, block.record.blockEntity, block.record.endBlockEntity}) {
                if (!handle.isNull()) o_.handlesNotCarried.insert(handle.value);
            }
        }
        if (block.entityList.get() != d_.modelSpace && block.entityList.get() != d_.paperSpace)
            noteEntities(block.entityList.get(), furtherLayout);
    }
}

// The LWPOLYLINEs written as a POLYLINE, its VERTEX entities and a SEQEND take their handles
// from the run reserved for them, in the order they are written; those of a list whose entities
// carry handles are noted. (The run counts every LWPOLYLINE of the drawing, those of a further
// layout the file leaves out too, and an "AC1006" file writes no handle in a block: the end of
// the run, noted whole, gave a seed above every handle of the file, which the file read back and
// saved again did not give.)
template <class Note>
void DxfFileWriter::noteConvertedLwpolylines(Note&& note) const {
    const LwpolyConversion& run = o_.lwpolyConversion;
    if (run.end.value <= run.counter.value) return;
    uint64_t next = run.counter.value;
    auto convert = [&](const EntityList* list, bool inBlock) {
        if (!list) return;
        const bool carried = wrDxfWritesEntityHandle(o_, inBlock);
        for (const EntityNode& node : *list) {
            const auto* body = node.record.body.getIf<LwpolylineBody>();
            if (!body || node.record.header.type != dbClassLwpolyline(d_.classes) || entityLeftOut(d_, v_, node.record))
                continue;
            next += body->vertices.size() + 1;
            if (carried) note(Handle(next - 1));
        }
    };
    for (const void* ordered : o_.blockOrder) {
        const BlockNode& block = *static_cast<const BlockNode*>(ordered);
        if (v_ < kVersionAC1015 && startsWithPaperSpace(block.record.name)) continue;
        if (!isLayoutBlockRecord(d_, block.record.handle)) convert(block.entityList.get(), true);
    }
    convert(d_.paperSpace, false);
    convert(d_.modelSpace, false);
}

Handle DxfFileWriter::nextHandleOfTheFile() const {
    const bool r13 = v_ >= kVersionAC1012;
    if (!r13 && o_.header.handling == 0) return o_.header.handseed;  // the fixed handle of a file without handles
    uint64_t largest = 0;
    auto note = [&](Handle handle) { largest = std::max(largest, handle.value); };
    auto entities = [&](const EntityList* list, bool inBlock) {
        if (!list || !wrDxfWritesEntityHandle(o_, inBlock)) return;
        if (r13) {  // every entity is written but those of kinds the version cannot hold
            for (const EntityNode& entity : *list) {
                if (!o_.handlesNotCarried.count(entity.record.header.handle.value)) note(entity.record.header.handle);
            }
            return;
        }
        for (const EntityNode& entity : *list) {
            if (wrEntityWritable(d_, v_, entity.record)) note(entity.record.header.handle);
        }
    };
    std::vector<const BlockNode*> written;
    for (Handle layout : {d_.handles.modelSpaceBlock, d_.handles.paperSpaceBlock}) {
        if (const BlockNode* node = dbLookupBlock(d_, layout)) written.push_back(node);
    }
    for (const void* ordered : o_.blockOrder) written.push_back(static_cast<const BlockNode*>(ordered));
    // From R13 on every entity of the written lists is in the file: when the largest handle of
    // the drawing is the last entity of one of them, no entity list needs to be walked (the
    // handles given for the save are not in the drawing's index and are noted below).
    bool walkEntities = true;
    if (r13) {
        const Handle top = d_.handleIndex.largest();
        for (const BlockNode* block : written) {
            const EntityList* list = block->entityList.get();
            const auto* last = list && list->last ? static_cast<const EntityNode*>(list->last) : nullptr;
            if (!top.isNull() && last && last->record.header.handle == top && !o_.handlesNotCarried.count(top.value)) {
                note(top);
                walkEntities = false;
                break;
            }
        }
    }
    for (const BlockNode* block : written) {
        const bool layout = isLayoutBlockRecord(d_, block->record.handle);
        if (!r13 && layout) continue;  // its entities are those of the ENTITIES section
        if (r13) note(block->record.handle);
        if (wrDxfWritesEntityHandle(o_, true)) {
            const std::pair<Handle, Handle> frame = frameHandles(block->record);
            note(frame.first);
            note(frame.second);
        }
        if (walkEntities) entities(block->entityList.get(), !layout);
    }
    if (!r13) {
        entities(d_.modelSpace, false);
        entities(d_.paperSpace, false);
    }
    for (const auto& [record, handle] : o_.entityHandles) note(handle);
    noteConvertedLwpolylines(note);
    if (wrDxfWritesTableRecordHandle(o_)) {
        // Before R13 the BYBLOCK and BYLAYER linetypes are no records of the file.
        const auto special = [&](Handle handle) {
            return !r13 && (handle == d_.handles.byBlockLinetype || handle == d_.handles.byLayerLinetype);
        };
        auto table = [&](const auto& list) {
            for (const auto& node : list) {
                if (!node.record.deleted && !special(node.record.handle)) note(node.record.handle);
            }
        };
        for (const SymbolTableRow& row : kSymbolTables) {
            if (row.table != SymbolTable::BlockRecord) dbVisitSymbolTable(d_, row.table, table);
        }
    }
    if (r13) {
        for (const ObjectNode& object : d_.objects) {
            if (wrObjectHeld(d_, o_, object.record)) note(object.record.header.handle);
        }
        for (const auto& [name, handle] : o_.tableHandles) note(handle);
        for (Handle kept : fixedHandles()) note(kept);
    }
    return Handle(largest + 1);
}

// The records of a list that a table writes: those not marked deleted.
template <class List> int32_t liveRecords(const List& list) {
    int32_t count = 0;
    for (const auto& node : list) count += node.record.deleted ? 0 : 1;
    return count;
}

// Writes every record of the list that is not marked deleted and that `skip` passes through
// `write(record)`. 1, or 0 on a failure.
template <class List, class Skip, class Write>
int writeLiveRecords(const List& list, Skip skip, Write write) {
    for (const auto& node : list) {
        if (!skip(node.record) && !node.record.deleted && !write(node.record)) return 0;
    }
    return 1;
}

// A table record numbered by its position in its list, the number its name is converted with
// before 2000 wherever it is written (wrRecordPosition): a deleted record keeps its number.
template <class Record>
int writeTableRecord(const Drawing& drawing, OutputContext& output, const Record& record) {
    return DxfTableRecord(drawing, output, record, wrRecordPosition(output, record.handle));
}

constexpr auto kNoRecordSkipped = [](const auto&) { return false; };

// A table whose records are written in list order, numbered from 0. Before R13 a VIEW table
// head announces no count, and records carry no extended data.
int DxfFileWriter::table(SymbolTable which) {
    const SymbolTableRow& row = dbSymbolTableRow(which);
    const bool r13 = v_ >= kVersionAC1012;
    return dbVisitSymbolTable(d_, which, [&](const auto& list) -> int {
        if constexpr (std::is_same_v<std::decay_t<decltype(list)>, BlockList>) {
            return 0;  // blockRecordTable writes it
        } else {
            const bool counted = r13 || which != SymbolTable::View;
            const Handle control = counted ? tableHandle(row.name, d_.handles.*row.control) : Handle();
            if (!DxfTableHead(o_, row.name, control, counted ? liveRecords(list) : 0)) return 0;
            auto write = [&](const auto& record) { return writeTableRecord(d_, o_, record); };
            return writeLiveRecords(list, kNoRecordSkipped, write) && DxfTableEnd(o_);
        }
    });
}

// BYBLOCK first, BYLAYER second (from R13 on), then every other linetype; before R13 the two
// are left out.
int DxfFileWriter::linetypeTable() {
    const Handle byBlock = d_.handles.byBlockLinetype;
    const Handle byLayer = d_.handles.byLayerLinetype;
    auto special = [&](const LinetypeRecord& r) {
        return r.handle == byBlock || r.handle == byLayer || dbEqualsNoCase(r.name, "BYLAYER") ||
               dbEqualsNoCase(r.name, "BYBLOCK");
    };
    int32_t count = 0;
    for (const auto& node : d_.linetypes) {
        if (!special(node.record) && !node.record.deleted) ++count;
    }
    const bool r13 = v_ >= kVersionAC1012;
    const auto* byBlockNode = byBlock.isNull() ? nullptr : dbLookupNode(d_, d_.linetypes, byBlock);
    const auto* byLayerNode = byLayer.isNull() ? nullptr : dbLookupNode(d_, d_.linetypes, byLayer);
    if (r13) count += (byBlockNode != nullptr) + (byLayerNode != nullptr);
    if (!DxfTableHead(o_, "LTYPE", tableHandle("LTYPE", d_.handles.linetypeControl), count)) return 0;
    auto write = [&](const LinetypeRecord& record) { return writeTableRecord(d_, o_, record); };
    if (r13) {
        if (byBlockNode && !write(byBlockNode->record)) return 0;
        if (byLayerNode && !write(byLayerNode->record)) return 0;
    }
    progress(o_, r13 ? 12 : 10);
    return writeLiveRecords(d_.linetypes, special, write) && DxfTableEnd(o_);
}

int DxfFileWriter::blockRecordTable() {
    const BlockNode* model = dbLookupBlock(d_, d_.handles.modelSpaceBlock);
    const BlockNode* paper = dbLookupBlock(d_, d_.handles.paperSpaceBlock);
    std::vector<const BlockNode*> records;
    if (model) records.push_back(model);
    if (paper) records.push_back(paper);
    for (const void* ordered : o_.blockOrder) {
        const auto* node = static_cast<const BlockNode*>(ordered);
        if (v_ < kVersionAC1015 && startsWithPaperSpace(node->record.name)) continue;
        records.push_back(node);
    }
    if (!DxfTableHead(o_, "BLOCK_RECORD", tableHandle("BLOCK_RECORD", d_.handles.blockControl),
                      int32_t(records.size()))) {
        return 0;
    }
    for (const BlockNode* node : records) {
        const BlockRecord& record = node->record;
        const int32_t position = wrRecordPosition(o_, record.handle);
        std::string name;
        if (node == model || node == paper) {
            name = record.name;
        } else if (dbEqualsNoCase(record.name, "*PAPER_SPACE")) {
            name = record.name + std::to_string(position);
        } else {
            name = wrRenumberedBlockName(record.name, position);
        }
        if (!DxfBlockRecordRecord(d_, o_, record, name, position)) return 0;
    }
    return DxfTableEnd(o_);
}

int DxfFileWriter::tables() {
    const bool r13 = v_ >= kVersionAC1012;
    if (!section("TABLES")) return 0;
    for (const DxfTableStep& step : kDxfTableSteps) {
        if (v_ >= wrTableFirstVersion(step.table)) {
            const int written = step.table == SymbolTable::Linetype      ? linetypeTable()
                                : step.table == SymbolTable::BlockRecord ? blockRecordTable()
                                                                         : table(step.table);
            if (!written) return 0;
        }
        if (const int reached = r13 ? step.progressR13 : step.progressOld) progress(o_, reached);
    }
    return endSection();
}

int DxfFileWriter::classes() {
    if (!section("CLASSES")) return 0;
    for (const ClassEntry& entry : d_.classes.entries) {
        if (!DxfClassWriter(o_, entry)) return 0;
    }
    return endSection() && progress(o_, 4);
}

// The block's BLOCK entity, its entities and its ENDBLK. A block whose list does not begin
// with its BLOCK (a layout block, an external reference) gets them from its record.
int DxfFileWriter::block(const BlockNode& node, int32_t position, bool paperSpace) {
    const BlockRecord& record = node.record;
    DxfCurrentBlock& current = o_.currentBlock;
    current.name = wrBlockNameInFile(d_, o_, record);
    current.flags = record.flags;
    if (v_ >= kVersionAC1014 && record.overlay) current.flags |= kBlockOverlay;
    current.number = position;
    current.description = record.description;
    current.xrefPath = record.xrefPath;
    current.xrefState = record.xrefState;
    current.isPaperSpace = record.handle == d_.handles.paperSpaceBlock;
    // The block's own BLOCK and ENDBLK frame its entities; one the list lacks is made from the
    // record, and a BLOCK or ENDBLK inside the list (damaged input) is passed over, so that every
    // BLOCK of the file has its ENDBLK.
    const EntityList* list = isLayoutBlockRecord(d_, record.handle) ? nullptr : node.entityList.get();
    const EntityNode* begin = list && list->first ? static_cast<const EntityNode*>(list->first) : nullptr;
    const EntityNode* end = list && list->last ? static_cast<const EntityNode*>(list->last) : nullptr;
    if (begin && begin->record.header.type != kEntityBlock) begin = nullptr;
    if (end && (end->record.header.type != kEntityEndBlock || end == begin)) end = nullptr;
    EntityRecord frame;
    frame.header.layer = dbFirstRecordHandle(d_.layers);
    dbSetPlotStyleType(frame.header, 0);  // by layer, as a file's BLOCK without a plot style reads
    if (paperSpace) frame.header.flags |= kEntityInPaperSpace;
    if (begin) {
        if (!DxfEntityWriter(d_, o_, begin->record)) return 0;
    } else {
        frame.header.type = kEntityBlock;
        frame.header.handle = frameHandles(record).first;
        frame.body = BlockBeginBody{record.name, record.basePoint, record.xrefPath};
        if (!DxfEntityWriter(d_, o_, frame)) return 0;
    }
    if (list) {
        for (const EntityNode& entity : *list) {
            const uint16_t type = entity.record.header.type;
            if (type == kEntityBlock || type == kEntityEndBlock) continue;
            if (!wrDxfEntity(d_, o_, entity.record)) return 0;
        }
    }
    if (end) return DxfEntityWriter(d_, o_, end->record);
    frame.header.type = kEntityEndBlock;
    frame.header.handle = frameHandles(record).second;
    frame.body = EntityBody{};
    return DxfEntityWriter(d_, o_, frame);
}

int DxfFileWriter::blocks(int first, int last) {
    const bool r13 = v_ >= kVersionAC1012;
    if (!section("BLOCKS")) return 0;
    o_.inBlock = true;
    if (r13) {
        for (Handle layout : {d_.handles.modelSpaceBlock, d_.handles.paperSpaceBlock}) {
            const BlockNode* node = dbLookupBlock(d_, layout);
            if (node && !block(*node, wrRecordPosition(o_, layout), layout == d_.handles.paperSpaceBlock)) return 0;
        }
        progress(o_, 48);
    }
    if (v_ < kVersionAC1015) {
        for (const BlockNode& node : d_.blocks) {
            if (wrIsFurtherLayoutBlock(d_, node.record) && !node.record.deleted)
                wrReportEntitiesLeftOut(d_, node.entityList.get());
        }
    }
    const int32_t count = int32_t(o_.blockOrder.size());
    for (const void* ordered : o_.blockOrder) {
        const BlockNode& node = *static_cast<const BlockNode*>(ordered);
        const int32_t position = wrRecordPosition(o_, node.record.handle);
        if (v_ < kVersionAC1015 && startsWithPaperSpace(node.record.name)) continue;
        if (!block(node, position, false)) return 0;
        progress(o_, first + (last - first) * position / std::max(count, 1));
    }
    o_.inBlock = false;
    return endSection() && progress(o_, last);
}

int DxfFileWriter::entityList(const EntityList* list, int first, int last) {
    if (!list) return 1;
    for (const EntityNode& node : *list) {
        const uint16_t type = node.record.header.type;
        if (type == kEntityBlock || type == kEntityEndBlock) continue;  // damaged input
        if (!wrDxfEntity(d_, o_, node.record)) return 0;
        if (++o_.entitiesWritten % 10 == 0 && gSystemContext && gSystemContext->saveProgress) {
            const int percent = std::min(100, o_.entitiesWritten * 100 / std::max(o_.entitiesToWrite, 1)) / 5 * 5;
            progress(o_, first + (last - first) * percent / 100);
        }
    }
    return 1;
}

int DxfFileWriter::entities(int first, int last) {
    if (!section("ENTITIES")) return 0;
    o_.entitiesWritten = 0;
    return entityList(d_.paperSpace, first, last) && entityList(d_.modelSpace, first, last) && endSection();
}

int DxfFileWriter::end() {
    if (!wrDxfString(o_, 0, "EOF")) return 0;
    return wrCloseOutput(o_);
}

int DxfFileWriter::writeOld(uint8_t oldDxfFlag) {
    if (!entitiesOnly()) {
        if (!DxfHeaderWriter(d_, o_, oldDxfFlag) || !tables() || !blocks(40, 70)) return 0;
    }
    return entities(70, 100) && end();
}

int DxfFileWriter::writeR13() {
    if (!entitiesOnly()) {
        if (!DxfHeaderWriter(d_, o_, 1) || !classes() || !tables() || !blocks(50, 75)) return 0;
    }
    if (!entities(75, 100)) return 0;
    if (!section("OBJECTS")) return 0;
    for (const ObjectNode& node : d_.objects) {
        if (!DxfObjectWriter(d_, o_, node.record)) return 0;
    }
    return endSection() && thumbnail() && end();
}

int DxfFileWriter::thumbnail() {
    if (v_ < kDxfThumbnailFirstVersion || !d_.previewBitmap) return 1;
    return section(kDxfThumbnailSection) &&
           wrDxfEntries(o_, dxfThumbnailDescription().entries, d_,
                        [&](const DxfField<Drawing>&) {
                            return wrDxfBinaryChunks(o_, kDxfThumbnailChunkCode, d_.previewBitmap.bytes(), 127);
                        }) &&
           endSection();
}

} // namespace


int wrDxfEntity(const Drawing& drawing, OutputContext& output, const EntityRecord& entity) {
    if (wrLeftOutWithoutItsBlock(drawing, output, entity)) return 1;
    if (entityLeftOut(drawing, output.versionIndex, entity)) {
        wrReportEntityLeftOut(drawing, entity);
        return 1;
    }
    if (output.versionIndex == kVersionAC1002 && wrIsLineOfTwoHeights(entity))
        wrReportEntityLeftOut(drawing, entity, kWarningLineHeightsLost);
    if (wrModellerDataNotRead(drawing, entity)) wrReportEntityLeftOut(drawing, entity, kWarningModellerDataLeftOut);
    if (entity.header.type == kEntityShape) {
        // A SHAPE read from DWG knows its shape by number: DXF names it.
        const auto* shape = entity.body.getIf<ShapeBody>();
        ShapeBody named = shape ? *shape : ShapeBody{};
        if (!shape || !wrShapeWithName(drawing, named)) {
            wrReportEntityLeftOut(drawing, entity, kWarningShapeWithoutName);
            return 1;
        }
        wrReportEntityValuesNotHeld(entity, output.versionIndex);
        if (named != *shape) {
            EntityRecord copy = entity;
            copy.body = std::move(named);
            wrReportTrueColourWritten(drawing, entity);
            return DxfEntityWriter(drawing, output, copy);
        }
    } else {
        wrReportEntityValuesNotHeld(entity, output.versionIndex);
    }
    wrReportTrueColourWritten(drawing, entity);
    return dbWriteLwpolyAsPolyline(const_cast<Drawing*>(&drawing), output.versionIndex, output.lwpolyConversion,
                                   entity, [&](const EntityRecord& record) {
                                       return DxfEntityWriter(drawing, output, record);
                                   });
}

int WriteDxfOld(Drawing& drawing, OutputContext& output, uint8_t oldDxfFlag, int16_t realSwitch,
                int16_t decimalPlaces, int16_t entitySwitch) {
    DxfFileWriter writer(drawing, output);
    return writer.prepare(realSwitch, decimalPlaces, entitySwitch, true) && writer.writeOld(oldDxfFlag);
}

int WriteDxfR13(Drawing& drawing, OutputContext& output, int16_t realSwitch, int16_t decimalPlaces,
                int16_t entitySwitch) {
    DxfFileWriter writer(drawing, output);
    return writer.prepare(realSwitch, decimalPlaces, entitySwitch, output.versionIndex == kVersionAC1012) &&
           writer.writeR13();
}

} // namespace tracemill
