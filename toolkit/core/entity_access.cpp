/*
 * Keeps a drawing's entity lists consistent with three side structures: the handle index, each
 * block's list of INSERT references, and the paper-space viewport index. To add an entity,
 * insertEntity checks the handle and the INSERT block, then storeEntity moves the record into a
 * new node. It indexes the handle, links the node and registers the references, undoing these
 * steps in reverse when an allocation fails. dbUpdateEntity and dbRemoveEntityNode unregister the
 * same three things before they replace or free a record. New handles come from the drawing's
 * seed, which is stepped past indexed handles or raised above held or file handles. Reading walks
 * the list's cursor.
 */
#include "toolkit/core/entity_access.h"

#include <algorithm>
#include <new>
#include <type_traits>

#include "toolkit/core/entity_types.h"
#include "toolkit/core/format_driver.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/symbol_table_list.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/viewport_index.h"

namespace tracemill {
namespace {

// Only VIEWPORT entities of the paper-space list go into the viewport index; a null list never
// matches.
bool isPaperSpaceViewport(const Drawing& drawing, const EntityList* list, const EntityRecord& entity) {
    return entity.header.type == kEntityViewport && list && list == drawing.paperSpace;
}

// Non-INSERT types give null without looking at the body, so callers can use the result as an "is
// an INSERT" test.
const InsertBody* insertBody(const EntityRecord& entity) {
    return entity.header.type == kEntityInsert ? entity.body.getIf<InsertBody>() : nullptr;
}

void removeInsertReference(Drawing& drawing, const EntityRecord& entity) {
    const InsertBody* insert = insertBody(entity);
    if (!insert) return;
    BlockNode* block = dbLookupBlock(drawing, insert->block);
    if (!block) return;
    // std::erase drops every occurrence of the handle; a missing block is passed over silently.
    std::erase(block->record.insertReferences, entity.header.handle);
}

// Where a new entity goes: after `after`, at the front when `after` is null and `atEnd` is
// false, or at the end.
struct Placement {
    // Null `after` together with false `atEnd` is the default, which inserts at the front.
    ListLink* after = nullptr;
    bool atEnd = false;
};

// Checks an INSERT's block; 0 with error 232 when it is missing.
int checkInsertBlock(Drawing& drawing, const EntityRecord& entity, BlockNode** block) {
    *block = nullptr;
    const InsertBody* insert = insertBody(entity);
    // Any other kind succeeds with `*block` left null, so the callers push no reference.
    if (!insert) return 1;
    *block = dbLookupBlock(drawing, insert->block);
    if (!*block) return dbSetError(kErrorInsertBlockMissing);
    return 1;
}

// A stored LWPOLYLINE keeps bare points when none of its vertices has a bulge or a width.
void compactStoredBody(EntityRecord& record) {
    // Runs once the record sits in its node, so each stored polyline is compacted whatever path
    // stored it.
    if (auto* polyline = record.body.getIf<LwpolylineBody>()) polyline->vertices.compact();
}

// Indexes a handle for a node: 1, or 0 with error 172 (duplicate) or 173. With
// `takenIsNoError` a handle indexed already gives kAppendHandleTaken and sets no error.
int indexHandle(Drawing& drawing, Handle handle, ListLink* node, bool takenIsNoError = false) {
    // With `takenIsNoError` the if-absent insert is used, so a duplicate is reported without
    // touching the error state.
    const int indexed = takenIsNoError ? dbHandleTreeInsertIfAbsent(drawing.handleIndex, handle, node)
                                       : dbHandleTreeInsert(drawing.handleIndex, handle, node);
    if (indexed == kHandleTreeInserted) return 1;
    if (indexed == kHandleTreeDuplicate && takenIsNoError) return kAppendHandleTaken;
    if (indexed == kHandleTreeDuplicate) {
        // The clashing handle is kept in the context so the caller can report which one it was.
        if (gSystemContext) gSystemContext->errorHandle = handle;
        return dbSetError(kErrorDuplicateRecordHandle);
    }
    return dbSetError(kErrorRecordHandleNotIndexed);
}

// Stores an entity with a handle whose INSERT block (if any) is `block`. With
// `takenHandleGivesBack` a handle indexed already gives kAppendHandleTaken and the entity back,
// else error 172.
int storeEntity(Drawing& drawing, EntityList& list, EntityRecord& entity, Placement placement, BlockNode* block,
                bool takenHandleGivesBack) {
    // Copied first, because `entity` is moved from on the next line.
    const Handle handle = entity.header.handle;
    // The nothrow form turns an allocation failure into an error code rather than an exception.
    EntityNode* node = new (std::nothrow) EntityNode(std::move(entity));
    if (!node) return dbReportError(kErrorNoMemoryForAppend, kErrorReasonNoMemory);
    compactStoredBody(node->record);
    if (const int indexed = indexHandle(drawing, handle, node, takenHandleGivesBack); indexed != 1) {
        // On a taken handle the record is moved back into the caller's `entity`, so the reader can
        // give it a new handle and retry; the node was never linked.
        if (indexed == kAppendHandleTaken) entity = std::move(node->record);
        delete node;
        return indexed;
    }
    if (placement.atEnd) {
        dbListAppendNode(&list, node);
    } else {
        dbListInsertChainAfter(&list, placement.after, node);
    }
    // These steps follow linking and may allocate; the catch undoes them in reverse: references,
    // index entry, link, node.
    try {
        if (block) block->record.insertReferences.push_back(handle);
        if (isPaperSpaceViewport(drawing, &list, node->record) && !dbViewportIndexAdd(drawing, node)) {
            // A failed viewport-index add is turned into bad_alloc so that the same rollback runs.
            throw std::bad_alloc();
        }
    } catch (const std::bad_alloc&) {
        if (block) std::erase(block->record.insertReferences, handle);
        dbHandleTreeRemove(drawing.handleIndex, handle);
        dbListUnlinkOne(&list, node);
        delete node;
        return dbReportError(kErrorNoMemoryForAppend, kErrorReasonNoMemory);
    }
    // Reached only after every step succeeded.
    dbMarkClassUsed(drawing.classes, node->record.header.type);
    dbNoteDrawingChanged(&drawing);
    return 1;
}

int insertEntity(Drawing& drawing, EntityList& list, EntityRecord&& entity, Placement placement) {
    // A null handle is rejected before the block is looked up.
    if (entity.header.handle.isNull()) return dbSetError(kErrorNullRecordHandle);
    BlockNode* block = nullptr;
    if (!checkInsertBlock(drawing, entity, &block)) return 0;
    return storeEntity(drawing, list, entity, placement, block, false);
}

} // namespace

int dbNewHandle(Drawing* drawing, Handle& out) {
    if (!drawing) return 0;
    // A seed above the largest handle the load has indexed names nothing (the usual case of a
    // load); otherwise the index is asked.
    const bool aboveLoad = drawing->load && gSystemContext && drawing->handleSeed > gSystemContext->largestHandle;
    if (!aboveLoad)
        while (dbHandleTreeFind(drawing->handleIndex, drawing->handleSeed)) dbHandleIncrement(drawing->handleSeed);
    out = drawing->handleSeed;
    dbHandleIncrement(drawing->handleSeed);
    return 1;
}

Handle dbNewHandle(Drawing& drawing) {
    Handle handle;
    // Drawing is non-null here, so the call always succeeds; its int result is ignored.
    dbNewHandle(&drawing, handle);
    return handle;
}

Handle dbLargestHeldHandle(const Drawing& drawing) {
    Handle largest = drawing.handleIndex.largest();
    const DrawingHandles& h = drawing.handles;
    // Each table row names its control-handle member of DrawingHandles through a
    // pointer-to-member.
    for (const SymbolTableRow& table : kSymbolTables) largest = std::max(largest, h.*table.control);
    for (Handle kept : {h.viewportEntityHeaderControl, h.viewportEntityHeader, h.modelSpaceBlockEntity,
                        h.modelSpaceEndBlockEntity, h.paperSpaceBlockEntity, h.paperSpaceEndBlockEntity})
        largest = std::max(largest, kept);
    for (const BlockNode& block : drawing.blocks)
        largest = std::max({largest, block.record.blockEntity, block.record.endBlockEntity});
    for (const auto& entry : drawing.viewportIndex) largest = std::max(largest, entry.record.viewportEntityHeader);
    return largest;
}

void dbSeedAboveHeldHandles(Drawing& drawing) {
    Handle largest = dbLargestHeldHandle(drawing);
    // The seed is raised only when it is not already above: with largest 0x40, a seed of 0x30 or
    // 0x40 becomes 0x41, while 0x50 is kept.
    if (largest.isNull() || drawing.handleSeed > largest) return;
    dbHandleIncrement(largest);
    drawing.handleSeed = largest;
}

void dbSeedAboveFileHandles(Drawing& drawing) {
    if (!drawing.load || !drawing.driver) return;
    Handle highest = drawing.driver->highestFileHandle(drawing);
    // Same rule as dbSeedAboveHeldHandles, applied to the highest handle the driver finds in the
    // file.
    if (highest.isNull() || drawing.handleSeed > highest) return;
    dbHandleIncrement(highest);
    drawing.handleSeed = highest;
}

Handle dbNewHandleAboveFile(Drawing& drawing) {
    dbSeedAboveFileHandles(drawing);
    return dbNewHandle(drawing);
}

Handle dbHandleInPlaceOf(Drawing& drawing, Handle given) {
    const Handle listed = drawing.load && drawing.driver ? drawing.driver->listedHandle(drawing) : Handle();
    // The listed handle is used only when it is non-null, differs from `given` and is indexed by
    // no record.
    if (!listed.isNull() && listed != given && !dbHandleTreeFind(drawing.handleIndex, listed)) return listed;
    return dbNewHandleAboveFile(drawing);
}

void dbSetHandleSeed(Drawing* drawing, Handle handle) {
    if (!drawing) return;
    drawing->handleSeed = handle;
    // Without a header only the seed changes.
    if (drawing->header) drawing->header->handseed = handle;
    dbNoteDrawingChanged(drawing);
}

void dbSetHandleSeedFromContext(Drawing* drawing) {
    if (!drawing) return;
    // Goes through dbSetHandleSeed, so HANDSEED is set and the change is noted too.
    dbSetHandleSeed(drawing, Handle(1));
    if (drawing->header) drawing->header->handling = 1;
}

int dbAddEntity(Drawing* drawing, EntityList* list, EntityRecord entity, const Handle* after) {
    if (!drawing || !list) return dbSetError(kErrorNoEntityList);
    Placement placement;
    // A null pointer or a null handle keeps the default placement, the front of the list.
    if (after && !after->isNull()) {
        // The lookup is confined to this list, so a handle of another list fails with 152.
        placement.after = dbLookupNode(*drawing, *list, *after);
        if (!placement.after) return dbSetError(kErrorEntityNotFound);
    }
    return insertEntity(*drawing, *list, std::move(entity), placement);
}

int dbAppendEntity(Drawing* drawing, EntityList* list, EntityRecord entity) {
    if (!drawing || !list) return dbSetError(kErrorNoEntityList);
    Placement placement;
    placement.atEnd = true;
    return insertEntity(*drawing, *list, std::move(entity), placement);
}

int dbAppendReadEntity(Drawing& drawing, EntityList& list, EntityRecord& entity, BlockNode* block) {
    // A null handle is answered like a taken one, with no error set.
    if (entity.header.handle.isNull()) return kAppendHandleTaken;
    Placement placement;
    placement.atEnd = true;
    // The caller's `block` is trusted in place of checkInsertBlock, which saves a second block
    // lookup.
    return storeEntity(drawing, list, entity, placement, block, true);
}

int dbReadEntity(EntityList* list, EntityRecord& out) {
    const EntityRecord* stored = dbReadStoredEntity(list);
    if (!stored) return 0;
    // A copy; the stored record stays in the list.
    out = *stored;
    return 1;
}

const EntityRecord* dbReadStoredEntity(EntityList* list) {
    EntityNode* node = dbListReadNextNode(list);
    return node ? &node->record : nullptr;
}

int dbRewindEntityList(EntityList* list) {
    if (!list) return 0;
    dbListRewind(list);
    return 1;
}

int dbReadEntityByHandle(Drawing* drawing, EntityList* list, Handle handle, EntityRecord& out) {
    if (!drawing || !list) return dbSetError(kErrorNoEntityList);
    LookupResult result;
    EntityNode* node = dbLookupNode(*drawing, *list, handle, &result);
    // The lookup result separates an unindexed handle (303) from one indexed in another list
    // (304).
    if (!node) return dbSetError(result == LookupResult::NotIndexed ? kErrorHandleNotIndexed : kErrorHandleOfOtherTable);
    // Seeking and then reading leaves the cursor just past the entity.
    dbListSeek(list, node);
    return dbReadEntity(list, out);
}

EntityNode* dbFindEntityNode(Drawing* drawing, EntityList* list, Handle handle) {
    if (!drawing || !list) return nullptr;
    return dbLookupNode(*drawing, *list, handle);
}

int dbUpdateEntity(Drawing* drawing, EntityList* list, Handle handle, EntityRecord entity) {
    if (!drawing || !list) return dbSetError(kErrorEntityNotFoundForUpdate);
    EntityNode* node = dbLookupNode(*drawing, *list, handle);
    if (!node) return dbSetError(kErrorEntityNotFoundForUpdate);
    const Handle newHandle = entity.header.handle;
    if (newHandle.isNull()) return dbSetError(kErrorNullRecordHandle);
    // Every check and the indexing of a new handle come before any change to the stored record.
    if (newHandle != handle && dbHandleTreeFind(drawing->handleIndex, newHandle)) {
        if (gSystemContext) gSystemContext->errorHandle = newHandle;
        return dbSetError(kErrorDuplicateRecordHandle);
    }
    BlockNode* block = nullptr;
    if (!checkInsertBlock(*drawing, entity, &block)) return 0;
    // The new handle is indexed to the same node while the old one is still there; the old one is
    // removed below.
    if (newHandle != handle && !indexHandle(*drawing, newHandle, node)) return 0;

    // The old record's block reference, viewport entry, handle and host data are released before
    // it is overwritten.
    removeInsertReference(*drawing, node->record);
    if (isPaperSpaceViewport(*drawing, list, node->record)) dbViewportIndexRemove(*drawing, handle);
    if (newHandle != handle) dbHandleTreeRemove(drawing->handleIndex, handle);
    dbReleaseEntityHostData(*drawing, node->record);
    // The node stays in place, so the entity keeps its position in the list.
    node->record = std::move(entity);
    compactStoredBody(node->record);
    try {
        if (block) block->record.insertReferences.push_back(newHandle);
        if (isPaperSpaceViewport(*drawing, list, node->record) && !dbViewportIndexAdd(*drawing, node)) {
            throw std::bad_alloc();
        }
    } catch (const std::bad_alloc&) {
        return dbReportError(kErrorNoMemoryForAppend, kErrorReasonNoMemory);
    }
    dbMarkClassUsed(drawing->classes, node->record.header.type);
    dbNoteDrawingChanged(drawing);
    return 1;
}

int dbRemoveEntityNode(Drawing* drawing, EntityList* list, EntityNode* node) {
    // Checking `owner` stops a node of another list from being unlinked from this one.
    if (!drawing || !list || !node || node->owner != list) return 0;
    removeInsertReference(*drawing, node->record);
    if (isPaperSpaceViewport(*drawing, list, node->record)) {
        dbViewportIndexRemove(*drawing, node->record.header.handle);
    }
    // The registrations are dropped before the node is unlinked, and the record is released before
    // the node is deleted.
    dbHandleTreeRemove(drawing->handleIndex, node->record.header.handle);
    dbListUnlinkOne(list, node);
    dbReleaseEntityHostData(*drawing, node->record);
    delete node;
    dbNoteDrawingChanged(drawing);
    return 1;
}

int dbDeleteEntity(Drawing* drawing, EntityList* list, Handle handle) {
    if (!drawing || !list) return dbSetError(kErrorNoEntityList);
    EntityNode* node = dbLookupNode(*drawing, *list, handle);
    if (!node) return dbSetError(kErrorEntityNotFound);
    return dbRemoveEntityNode(drawing, list, node);
}

void dbReleaseEntityHostData(const Drawing& drawing, const EntityRecord& entity) {
    // Without a hook nothing is handed over.
    const EntityDataReleaseHook release = gSystemContext ? gSystemContext->entityDataRelease : nullptr;
    if (!release) return;
    const RasterImageBody* image = entity.body.getIf<RasterImageBody>();
    // Only an IMAGE with a picture calls the hook; the picture itself is not reset here.
    if (image && image->picture) release(image->picture.get(), drawing.hostContext);
}

void dbReleaseEntityHostData(const Drawing& drawing, const EntityList& list) {
    // Checks the hook once, so the list is not walked when there is none.
    if (!gSystemContext || !gSystemContext->entityDataRelease) return;
    for (const EntityNode& node : list) dbReleaseEntityHostData(drawing, node.record);
}

int dbFreeEntityData(Drawing* drawing, EntityRecord& entity) {
    if (!drawing) return 0;
    dbReleaseEntityHostData(*drawing, entity);
    entity.header.setXdata({});
    entity.header.setXdataSize(0);
    entity.header.setReactors({});
    // The compile-time branch clears only the owned members of the body's kind; other kinds are
    // left as they are.
    entity.body.visit([](auto& body) {
        using Body = std::decay_t<decltype(body)>;
        if constexpr (std::is_same_v<Body, SplineBody>) {
            body.data = {};
        } else if constexpr (std::is_same_v<Body, AcisBody>) {
            body.satText.reset();
            body.trailingBits.reset();
        } else if constexpr (std::is_same_v<Body, ViewportBody>) {
            body.frozenLayers = {};
        } else if constexpr (std::is_same_v<Body, MtextBody>) {
            body.text = {};
        } else if constexpr (std::is_same_v<Body, LeaderBody>) {
            body.points = {};
        } else if constexpr (std::is_same_v<Body, MlineBody>) {
            body.vertices = {};
        } else if constexpr (std::is_same_v<Body, LwpolylineBody>) {
            body.vertices = {};
        } else if constexpr (std::is_same_v<Body, HatchBody>) {
            body.paths = {};
            body.patternLines = {};
            body.seedPoints = {};
        } else if constexpr (std::is_same_v<Body, RasterImageBody>) {
            body.clipVertices = {};
            body.graphics.reset();
            body.picture.reset();
        } else if constexpr (std::is_same_v<Body, Ole2FrameBody>) {
            body.data.reset();
        } else if constexpr (std::is_same_v<Body, RtextBody> || std::is_same_v<Body, ArcAlignedTextBody>) {
            body.graphics.reset();
        } else if constexpr (std::is_same_v<Body, ProxyEntityBody>) {
            body.data.reset();
            // The bit count is cleared along with the data it counts.
            body.dataBitCount = 0;
            body.references = {};
            body.graphics.reset();
            body.satText.reset();
        }
    });
    return 1;
}

EntityList* dbGetBlockEntityList(Drawing* drawing, Handle block) {
    // A null drawing also gives error 73.
    BlockNode* node = drawing ? dbLookupBlock(*drawing, block) : nullptr;
    if (!node) {
        dbSetError(kErrorBlockNotFound);
        return nullptr;
    }
    return node->entityList.get();
}

int32_t dbCountBlockEntities(Drawing* drawing, Handle block) {
    BlockNode* node = drawing ? dbLookupBlock(*drawing, block) : nullptr;
    // A block without an entity list counts as 0, with no error set.
    return node && node->entityList ? dbListCount(node->entityList.get()) : 0;
}

} // namespace tracemill
