/*
 * Creates the records every new drawing carries outside its tables: handles for the table controls
 * and layout blocks, the named object dictionary with its group and multiline-style dictionaries
 * and the "Standard" style, and the model-space and paper-space block records. Handles come from
 * the caller's handle set when one is given, otherwise they are newly drawn. Each public creator
 * returns 1 or 0, and on a late failure it undoes its earlier additions while keeping the first
 * error code. Block records take the block control's handle as their owner, so
 * dbAssignTableHandles has to run before dbCreateSpaceBlocks.
 */
#include "toolkit/core/fixed_records.h"


#include "base/math_constants.h"
#include "toolkit/core/block_name_index.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/symbol_tables.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/table_release.h"

namespace tracemill {
namespace {

ObjectRecord newDictionary(Drawing& drawing, Handle handle) {
    ObjectRecord dictionary;
    dictionary.header.type = kObjectDictionary;
    dbInitObject(&drawing, dictionary);
    // The handle is set after dbInitObject, so the given handle stands whatever the initialisation
    // writes there.
    dictionary.header.handle = handle;
    dictionary.bodyAs<DictionaryBody>().hardOwner = 1;
    return dictionary;
}

void ownBy(ObjectRecord& object, Handle owner) {
    object.header.owner = owner;
    // Replaces any earlier reactors: the owner becomes the only reactor.
    object.header.reactors = {owner};
}

int addSpaceBlock(Drawing& drawing, Handle& handle, Handle blockEntity, Handle endBlockEntity, std::string_view name,
                  uint8_t flags, uint32_t entityCount, EntityList*& spaceList) {
    // A null handle is replaced by a new one, which reaches the caller through the reference.
    if (handle.isNull()) handle = dbNewHandle(drawing);
    BlockNode node;
    node.record.owner = drawing.handles.blockControl;
    node.record.name = std::string(name);
    node.record.handle = handle;
    node.record.flags = flags;
    node.record.blockEntity = blockEntity;
    node.record.endBlockEntity = endBlockEntity;
    node.record.entityCount = entityCount;
    // Allocating with nothrow lets a failure come back as an error code rather than as an
    // exception.
    node.entityList.reset(new (std::nothrow) EntityList());
    if (!node.entityList) return dbReportError(kErrorNoMemoryForBlock, kErrorReasonNoMemory);
    node.record.entities = node.entityList.get();
    // The pointer is taken before the node is moved into the block table, because node.entityList
    // no longer holds it after the move.
    EntityList* list = node.entityList.get();
    if (!dbAddTableRecord(handle, drawing.handleIndex, std::move(node), &drawing.blocks, kInsertAtEnd, nullptr)) {
        return 0;
    }
    // The drawing's list pointer changes only on success, so a failed add leaves the earlier list
    // in place.
    spaceList = list;
    return 1;
}

} // namespace

int dbAssignTableHandles(Drawing* drawing, const HandleSet* handleSet) {
    if (!drawing) return 0;
    DrawingHandles& h = drawing->handles;
    Handle* controls[] = {&h.blockControl, &h.layerControl, &h.styleControl, &h.linetypeControl, &h.viewControl,
                          &h.ucsControl,   &h.vportControl, &h.appIdControl, &h.dimStyleControl};
    if (handleSet) {
        // The first nine set entries go to the controls in array order: index 0 to the block
        // control, index 8 to the dimension-style control.
        for (int i = 0; i < 9; ++i) *controls[i] = (*handleSet)[size_t(i)];
        h.viewportEntityHeaderControl = (*handleSet)[kHandleSetViewportEntityHeaderControl];
        h.modelSpaceBlock = (*handleSet)[kHandleSetModelSpaceBlock];
        h.paperSpaceBlock = (*handleSet)[kHandleSetPaperSpaceBlock];
        return 1;
    }
    // New handles are drawn in array order, then model space, paper space and the
    // viewport-entity-header control, and that order decides which number each one gets.
    for (Handle* control : controls) *control = dbNewHandle(*drawing);
    h.modelSpaceBlock = dbNewHandle(*drawing);
    h.paperSpaceBlock = dbNewHandle(*drawing);
    h.viewportEntityHeaderControl = dbNewHandle(*drawing);
    return 1;
}

void dbInitStandardMlineStyle(MlineStyleBody& body) {
    body.name = "Standard";
    body.fillColour = 256;
    body.startAngle = kPi / 2;
    body.endAngle = kPi / 2;
    body.elements = {{0.5, 256, kMlineLinetypeByLayer}, {-0.5, 256, kMlineLinetypeByLayer}};
}

int dbCreateDefaultDictionaries(Drawing* drawing, HeaderBlock& header, const HandleSet* handleSet) {
    if (!drawing) return 0;
    Drawing& d = *drawing;
    const Handle namedObjects = dbHandleFromSet(d, handleSet, kHandleSetNamedObjectDictionary);
    const Handle groups = dbHandleFromSet(d, handleSet, kHandleSetGroupDictionary);
    const Handle mlineStyles = dbHandleFromSet(d, handleSet, kHandleSetMlineStyleDictionary);
    d.handles.namedObjectDictionary = namedObjects;
    d.handles.groupDictionary = groups;
    d.handles.mlineStyleDictionary = mlineStyles;

    ObjectRecord root = newDictionary(d, namedObjects);
    root.bodyAs<DictionaryBody>().entries = {{"ACAD_GROUP", groups}, {"ACAD_MLINESTYLE", mlineStyles}};
    ObjectRecord groupDictionary = newDictionary(d, groups);
    ownBy(groupDictionary, namedObjects);
    ObjectRecord styleDictionary = newDictionary(d, mlineStyles);
    ownBy(styleDictionary, namedObjects);
    // The root and group dictionaries are added first; the Standard style's handle is drawn and
    // its records are built only when both of those adds succeeded.
    bool added = dbAddObject(drawing, std::move(root)) && dbAddObject(drawing, std::move(groupDictionary));
    if (added) {
        const Handle standard = dbHandleFromSet(d, handleSet, kHandleSetStandardMlineStyle);
        styleDictionary.bodyAs<DictionaryBody>().entries = {{"Standard", standard}};
        ObjectRecord style;
        style.header.type = kObjectMlineStyle;
        dbInitObject(drawing, style);
        style.header.handle = standard;
        ownBy(style, mlineStyles);
        dbInitStandardMlineStyle(style.bodyAs<MlineStyleBody>());
        header.current.cmlstyle = standard;
        added = dbAddObject(drawing, std::move(styleDictionary)) && dbAddObject(drawing, std::move(style));
    }
    if (added) return 1;
    // The error is read before the object list is freed, so the code returned is the one from the
    // failed add.
    const int error = dbGetError();
    // Freeing the whole object list also removes any dictionaries that were added before the
    // failure.
    dbFreeObjectList(drawing);
    return dbSetError(error);
}

int dbCreateSpaceBlocks(Drawing* drawing, Handle& modelSpaceBlock, Handle& paperSpaceBlock,
                        Handle modelSpaceBlockEntity, Handle paperSpaceBlockEntity, Handle modelSpaceEndBlockEntity,
                        Handle paperSpaceEndBlockEntity, std::string_view modelSpaceName,
                        std::string_view paperSpaceName, uint8_t modelSpaceFlags, uint8_t paperSpaceFlags) {
    if (!drawing) return 0;
    Drawing& d = *drawing;
    // This pointer is kept so that a paper-space failure can put model space back on its earlier
    // list.
    EntityList* const formerModelSpace = d.modelSpace;
    if (!addSpaceBlock(d, modelSpaceBlock, modelSpaceBlockEntity, modelSpaceEndBlockEntity, modelSpaceName,
                       modelSpaceFlags, d.modelSpaceEntityCount, d.modelSpace)) {
        return 0;
    }
    if (!addSpaceBlock(d, paperSpaceBlock, paperSpaceBlockEntity, paperSpaceEndBlockEntity, paperSpaceName,
                       paperSpaceFlags, d.paperSpaceEntityCount, d.paperSpace)) {
        const int error = dbGetError();
        // The model-space block that was just added is deleted, so neither record remains after
        // the failure.
        dbBlockDelete(drawing, modelSpaceBlock);
        d.modelSpace = formerModelSpace;
        return dbSetError(error);
    }
    // Two block records were appended, so the block name index has to be rebuilt.
    dbMarkBlockIndexStale(drawing);
    return 1;
}

} // namespace tracemill
