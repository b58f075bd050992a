#include "toolkit/read/entity_passes.h"

#include <string>
#include <utility>
#include <vector>

#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/format_driver.h"
#include "toolkit/core/table_load.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/system_context.h"
#include "toolkit/read/drawing_loader.h"
#include "toolkit/read/entity_section_reader.h"
#include "toolkit/read/load_session.h"

namespace tracemill {
namespace {

inline constexpr int kErrorNotAppended = 289;
inline constexpr int kErrorBlockRecordUnreadable = 130;


// Raises the progress step of the space pass in steps of 5 towards the share of the section
// read, and reports 46 + step / 4 when it moved.
void reportSpaceProgress(Drawing& drawing, LoadSession& session) {
    const int16_t percent = dbLoadProgress(drawing);
    const int16_t before = session.progressStep;
    while (session.progressStep + 5 <= percent) session.progressStep = int16_t(session.progressStep + 5);
    if (session.progressStep > 100) session.progressStep = 100;
    if (session.progressStep != before) rdReportLoadProgress(&drawing, 46 + session.progressStep / 4);
}

// DXF files and DWG files before R13 give the BLOCK and ENDBLK entities of an external reference,
// and DXF files from R13 on those of a layout block, in the blocks section: their handles are the block's (the entities of an external
// reference are those of its drawing, which the block does not keep).
void readFrameEntities(Drawing& drawing, LoadSession& session, const BlockRecord& block, bool layout) {
    FormatDriver& driver = *drawing.driver;
    session.currentBlock = block.handle;
    session.currentBlockName = block.name;
    if (!driver.seekBlockEntities(drawing)) return;
    Handle begin;
    Handle end;
    for (int i = 0; end.isNull() && (i < 2 || !layout); ++i) {
        EntityRecord entity;
        uint8_t hasXData = 0;
        if (!driver.readEntity(drawing, entity, hasXData)) break;
        if (entity.header.type == kEntityBlock && i == 0) begin = entity.header.handle;
        if (entity.header.type == kEntityEndBlock) end = entity.header.handle;
    }
    if (layout) {
        const bool model = block.handle == drawing.handles.modelSpaceBlock;
        (model ? drawing.handles.modelSpaceBlockEntity : drawing.handles.paperSpaceBlockEntity) = begin;
        (model ? drawing.handles.modelSpaceEndBlockEntity : drawing.handles.paperSpaceEndBlockEntity) = end;
    }
    if (BlockNode* node = dbLookupBlock(drawing, block.handle)) {
        if (layout || node->record.blockEntity.isNull()) node->record.blockEntity = begin;
        node->record.endBlockEntity = end;
    }
}

// Gives an entity a new handle when it has none or one indexed already (noted among the load's
// repairs when it had one). The new handle is one no record of the file holds, read before or
// after: a file that gives a handle twice may have a seed below its handles too.
void giveFreeHandle(Drawing& drawing, EntityRecord& entity) {
    if (!entity.header.handle.isNull() && !dbHandleTreeFind(drawing.handleIndex, entity.header.handle)) return;
    const Handle given = entity.header.handle;
    entity.header.handle = given.isNull() ? dbNewHandle(drawing) : dbHandleInPlaceOf(drawing, given);
    if (!given.isNull())
        drawing.loadRepairs.push_back(dbHandleGivenBefore(given, entity.header.handle, "an entity"));
}

} // namespace

int rdAddLoadedEntity(Drawing& drawing, EntityList* list, EntityRecord&& entity) {
    LoadSession& session = *drawing.load;
    const bool transparency = std::exchange(session.entityTransparency, false);
    BlockNode* block = nullptr;
    // Placed without their INSERT, the attributes and the SEQEND stood alone in the list: every
    // save wrote them so, and a DWG file read back lost the entity after them.
    if (session.unplacedInsertChildren) {
        const uint16_t type = entity.header.type;
        if (type == kEntityAttribute || type == kEntitySequenceEnd) {
            session.unplacedInsertChildren = type == kEntityAttribute;
            giveFreeHandle(drawing, entity);
            ++session.unplacedRecords;
            return 1;
        }
        session.unplacedInsertChildren = false;
    }
    // An ATTRIB, VERTEX or SEQEND of a DXF file that follows no INSERT or POLYLINE belongs to
    // nothing: placed alone, every save wrote it so, and a DWG file read back lost the entities
    // after the stray SEQEND.
    const uint16_t kind = entity.header.type;
    const bool sequencePart = kind == kEntityAttribute || kind == kEntityVertex || kind == kEntitySequenceEnd;
    if (drawing.sourceFormat != SourceFormat::Dwg) {
        if (sequencePart && !session.sequenceOpen) {
            giveFreeHandle(drawing, entity);
            ++session.unplacedRecords;
            return 1;
        }
        session.sequenceOpen = kind == kEntityInsert || kind == kEntityPolyline ||
                               (sequencePart && kind != kEntitySequenceEnd);
    }
    if (const InsertBody* insert = entity.body.getIf<InsertBody>()) {
        // An INSERT of a block the file does not have refers to nothing: it is not placed. The
        // block of the INSERT placed last needs no look-up (no block is removed).
        if (insert->block.isNull() || insert->block != session.lastInsertBlock) {
            BlockNode* found = dbLookupBlock(drawing, insert->block);
            if (!found) {
                if (drawing.sourceFormat != SourceFormat::Dwg && session.insertsOfMissingBlocks++ == 0)
                    session.firstMissingBlock = session.entityRefs.block;
                session.unplacedInsertChildren = insert->attributesFollow != 0;
                giveFreeHandle(drawing, entity);
                ++session.unplacedRecords;
                return 1;
            }
            session.lastInsertBlock = insert->block;
            session.lastInsertBlockNode = found;
        }
        block = session.lastInsertBlockNode;
    }
    if (entity.header.type == kEntityPolyline) session.polylineStored = true;
    if (transparency) ++drawing.transparenciesNotKept;
    if (list) {
        const int appended =
            dbAppendReadEntity(drawing, *list, entity, entity.header.type == kEntityInsert ? block : nullptr);
        if (appended == 1) return 1;
        if (appended != kAppendHandleTaken) {
            session.loadError = kErrorNotAppended;
            return 0;
        }
    }
    giveFreeHandle(drawing, entity);
    if (!dbAppendEntity(&drawing, list, std::move(entity))) {
        session.loadError = kErrorNotAppended;
        return 0;
    }
    return 1;
}

int rdLoadEntities(Drawing& drawing, EntityList* modelList, EntityList* paperList, bool assignNewHandles,
                   bool blockMode) {
    LoadSession& session = *drawing.load;
    session.loadError = 0;
    for (uint32_t count = 1;; ++count) {
        if (!continueFlagSet()) return 1;
        const int kind = rdReadEntities(drawing, modelList, paperList, assignNewHandles, blockMode);
        if (kind == 0) {
            if (session.loadError == 0) return 1;
            return dbSetError(session.loadError);
        }
        if (blockMode && kind == kEntityEndBlock) return 1;
        if (!blockMode && count % 10 == 0) reportSpaceProgress(drawing, session);
    }
}

int rdLoadSpaceEntities(Drawing& drawing) {
    FormatDriver& driver = *drawing.driver;
    if (!driver.seekSpaceEntities(drawing)) return 0;
    const int read =
        rdLoadEntities(drawing, drawing.modelSpace, drawing.paperSpace, drawing.load->spaceNewHandles, false);
    return driver.endSpaceEntities(drawing, read);
}

int rdLoadBlockEntities(Drawing& drawing) {
    LoadSession& session = *drawing.load;
    FormatDriver& driver = *drawing.driver;
    const bool dxf = drawing.sourceFormat != SourceFormat::Dwg;
    std::vector<Handle> blocks;
    for (const BlockNode& node : drawing.blocks) blocks.push_back(node.record.handle);
    const size_t n = blocks.size();
    for (size_t i = 0; i < n; ++i) {
        rdReportLoadProgress(&drawing, int(71 + 25 * (i + 1) / n));
        BlockNode* node = dbLookupBlock(drawing, blocks[i]);
        if (!node) return dbSetError(kErrorBlockRecordUnreadable);
        const BlockRecord& block = node->record;
        const bool layout =
            block.handle == drawing.handles.modelSpaceBlock || block.handle == drawing.handles.paperSpaceBlock;
        if (layout || (block.flags & kBlockExternalReference)) {
            const bool bitCoded = !dxf && drawing.versionIndex >= kVersionAC1012;
            if (layout ? dxf && drawing.versionIndex >= kVersionAC1012 : !bitCoded)
                readFrameEntities(drawing, session, block, layout);
            continue;
        }
        session.currentBlock = block.handle;
        session.currentBlockName = block.name;
        if (!driver.seekBlockEntities(drawing)) return 0;
        EntityList* list = node->entityList.get();
        if (!rdLoadEntities(drawing, list, list, session.blockNewHandles, true)) return 0;
        // A block record that did not name its ENDBLK (DXF) takes the one its list ends with.
        if (BlockNode* read = dbLookupBlock(drawing, blocks[i]); read && read->record.endBlockEntity.isNull() && list &&
            list->last && static_cast<EntityNode*>(list->last)->record.header.type == kEntityEndBlock) {
            read->record.endBlockEntity = static_cast<EntityNode*>(list->last)->record.header.handle;
        }
    }
    return 1;
}

} // namespace tracemill
