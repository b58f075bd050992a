#include "toolkit/read/dwg13_reader.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "toolkit/core/dim_style_fixup.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/error_meanings.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/viewport_index.h"
#include "toolkit/read/dwg13_classes_section.h"
#include "toolkit/read/dwg13_entity_common.h"
#include "toolkit/read/dwg13_file_layout.h"
#include "toolkit/read/dwg13_header_section.h"
#include "toolkit/read/dwg13_object_map_repair.h"
#include "toolkit/read/dwg13_preview.h"
#include "toolkit/read/dwg13_record_reader.h"
#include "toolkit/read/file_recognition.h"
#include "toolkit/read/load_session.h"
#include "toolkit/read/xdata_refs.h"

namespace tracemill {
namespace {

// The stage error of the header when the header section cannot be read.
constexpr int kErrorDwgHeader = 22;

constexpr std::array<uint16_t, kDwgControlCount> kControlTypes = {
    kDwgTypeBlockControl, kDwgTypeLayerControl, kDwgTypeStyleControl,    kDwgTypeLinetypeControl,
    kDwgTypeViewControl,  kDwgTypeUcsControl,   kDwgTypeVportControl,    kDwgTypeAppIdControl,
    kDwgTypeDimStyleControl, kDwgTypeViewportEntityHeaderControl,
};

// The viewport entity headers whose VIEWPORT is recorded, and the first of them counted for the
// viewport numbers.
constexpr size_t kRecordedViewports = 49;
constexpr size_t kNumberedViewports = 16;

HandleList nonNull(const HandleList& handles) {
    HandleList kept;
    kept.reserve(handles.size());
    for (Handle h : handles)
        if (!h.isNull()) kept.push_back(h);
    return kept;
}

} // namespace

int Dwg13Reader::openStructure(Drawing& drawing) {
    const int version = rdDwgVersionIndex(file_, acceptAc1013_);
    if (version < 0) return 0;
    if (version < kVersionAC1012) return dbSetError(kErrorDwgUnknownVersion);
    drawing.versionIndex = int16_t(version);
    if (!rdDwg13ReadFileHeader(file_, version, fileHeader_)) return 0;
    if (!rdDwg13ReadHeaderSection(file_, fileHeader_, *drawing.header, headerHandles_))
        return dbSetError(kErrorDwgHeader);
    if (!rdDwg13ReadPreview(file_, fileHeader_.imagePosition, drawing.previewBitmap, drawing.previewMetafile))
        return 0;
    objects_.reset(file_, version);
    const uint64_t mapOffset = fileHeader_.locators[dwg13::kLocatorObjectMap].position;
    ObjectMapCheck check;
    rdReadObjectMap(file_, mapOffset, objects_.map(), &check);
    rdDwg13ReadClasses(file_, fileHeader_, classes_);
    const Dwg13Locator& classes = fileHeader_.locators[dwg13::kLocatorClasses];
    rdRepairObjectMap(file_, version, mapOffset, uint64_t(classes.position) + classes.size, check, objects_.map(),
                      unread_);
    return 1;
}

// A 2004 file: its preview stays with the file (the conversion layer gives it).
int Dwg13Reader::openSections(Drawing& drawing) {
    drawing.versionIndex = kVersionAC1015;
    if (!rdDwg2004ReadHeader(*sections_, *drawing.header, headerHandles_)) {
        // The newer layouts' own reasons stay; any other failure is the header's.
        const int error = dbGetError();
        return dbSetError(error == kErrorNewerHeaderLayout || error == kErrorNewerStrings ? error : kErrorDwgHeader);
    }
    objects_.reset(sections_->objects, sections_->versionIndex);
    objects_.setCodePage(int(sections_->head.codePage));
    objects_.countKeptAsDataIn(&drawing.recordsKeptAsData);
    objects_.countAcisRefusalsIn(&drawing.solidDataRefused);
    if (sections_->versionIndex >= kVersionAC1027) {
        openDataStorage();
        objects_.setDataStorage(&dataStorage_);
    }
    rdDwg2004ReadObjectMap(*sections_, objects_.map());
    if (!rdDwg2004ReadClasses(sections_->classes, classes_, sections_->versionIndex, int(sections_->head.codePage)))
        classes_.clear();
    successors_.clear();
    return 1;
}

void Dwg13Reader::openDataStorage() {
    if (!sections_->hasDataStorage) {
        dataStorage_.setUnusable("the file has no data-storage section");
    } else if (const int error = sections_->dataStorageError) {
        dataStorage_.setUnusable("the data-storage section cannot be read: " + dbErrorText(error) + " (error " +
                                 std::to_string(error) + ")");
    } else {
        dataStorage_.open(sections_->dataStorage);
    }
}

void Dwg13Reader::listSuccessors(const HandleList& owned) {
    for (size_t i = 0; i + 1 < owned.size(); ++i)
        successors_[owned[i].value] = owned[i + 1];
}

int Dwg13Reader::openHeader(Drawing& drawing) {
    if (!drawing.header) drawing.header = std::make_unique<HeaderBlock>();
    HeaderBlock& header = *drawing.header;
    dbInitHeader(header);
    drawing.sourceFormat = SourceFormat::Dwg;
    unread_ = UnreadRecordsNote();
    if (!(sections_ ? openSections(drawing) : openStructure(drawing))) return 0;

    const Dwg13HeaderHandles& x = headerHandles_;
    // 2004 drawings have no viewport entity headers, nor their control.
    const auto controlsEnd = sections_ ? x.controls.begin() + kDwgControlViewportEntityHeader : x.controls.end();
    const bool controlsPresent = std::none_of(x.controls.begin(), controlsEnd, [](Handle h) { return h.isNull(); });
    if (!controlsPresent || x.namedObjectDictionary.isNull() || x.modelSpaceBlock.isNull() ||
        x.paperSpaceBlock.isNull() || x.byLayerLinetype.isNull() || x.byBlockLinetype.isNull())
        return dbSetError(kErrorDwgControlMissing);
    DrawingHandles& d = drawing.handles;
    d.blockControl = x.controls[kDwgControlBlock];
    d.layerControl = x.controls[kDwgControlLayer];
    d.styleControl = x.controls[kDwgControlStyle];
    d.linetypeControl = x.controls[kDwgControlLinetype];
    d.viewControl = x.controls[kDwgControlView];
    d.ucsControl = x.controls[kDwgControlUcs];
    d.vportControl = x.controls[kDwgControlVport];
    d.appIdControl = x.controls[kDwgControlAppId];
    d.dimStyleControl = x.controls[kDwgControlDimStyle];
    d.viewportEntityHeaderControl = x.controls[kDwgControlViewportEntityHeader];
    d.groupDictionary = x.groupDictionary;
    d.mlineStyleDictionary = x.mlineStyleDictionary;
    d.namedObjectDictionary = x.namedObjectDictionary;
    d.layoutDictionary = x.layoutDictionary;
    d.plotSettingsDictionary = x.plotSettingsDictionary;
    d.plotStyleDictionary = x.plotStyleDictionary;
    d.modelSpaceBlock = x.modelSpaceBlock;
    d.paperSpaceBlock = x.paperSpaceBlock;
    d.byLayerLinetype = x.byLayerLinetype;
    d.byBlockLinetype = x.byBlockLinetype;
    drawing.handleSeed = header.handseed;

    walk_.useMap(&objects_.map());
    walk_.onBreak([this](Handle lastRead, Handle brokenAt) { return resumeChain(lastRead, brokenAt); });
    unchainedFound_ = false;
    crcsKept_ = -1;
    insertBlock_ = Handle();
    unchained_.clear();
    unchainedNext_.clear();
    unchainedAfter_.clear();
    objects_.setClasses(classes_);
    nextClass_ = 0;
    for (const ClassEntry& entry : classes_)
        if (dbEqualsNoCase(entry.dxfName, "SYMBOL_TABLE_RECORD")) symbolTableRecordClass_ = entry.number;
    // The progress of the entity passes is told against the records of the map (most of them
    // entities in a large drawing) rather than against the entities alone, which would take a
    // pass through every record first.
    entityRecords_ = uint32_t(std::min<size_t>(objects_.map().size(), UINT32_MAX));

    // A file of which neither a table control nor the block record of a space can be read holds
    // nothing that can be read: refused rather than opened empty.
    const int controls = readControls(drawing);
    if (controls + readSpaceBlocks(drawing) == 0) return dbSetError(kErrorDwgNoRecordReadable);
    entityState_ = Dwg13EntityReaderState();
    entityState_.drawing = &drawing;
    entityState_.continuousLinetype = x.continuousLinetype;
    // R13 and later files always carry handles.
    if (LoadSession* session = rdLoadSession(drawing)) session->handlesEnabled = true;
    return 1;
}

void Dwg13Reader::passOver(Handle handle) {
    if (unread_.unreadRecords++ == 0) unread_.firstUnread = handle;
}

void Dwg13Reader::passOverEntity(Handle handle, size_t place) {
    if (walk_.markUnreadable(place)) passOver(handle);
}

void Dwg13Reader::noteLoadRepairs(Drawing& drawing) { drawing.unreadRecords = unread_; }

// Reads the ten table-control objects: the number of records each table announces and the
// handles its pass walks. A control that cannot be read leaves its table empty. The number of
// controls read.
int Dwg13Reader::readControls(Drawing& drawing) {
    AnnouncedCounts& counts = drawing.announced;
    counts = AnnouncedCounts();
    int read = 0;
    for (size_t i = 0; i < kDwgControlCount; ++i) {
        TableWalk& walk = tables_[i];
        walk = TableWalk();
        if (sections_ && i == kDwgControlViewportEntityHeader) continue;
        Dwg13ControlObject control;
        if (rdDwg13ReadControl(objects_, headerHandles_.controls[i], kControlTypes[i], control) !=
            Dwg13ReadStatus::Read) {
            passOver(headerHandles_.controls[i]);
            continue;
        }
        ++read;
        walk.handles = nonNull(control.entries);
        // BYBLOCK and BYLAYER follow the LTYPE entries: their pass reads them too and keeps
        // their handles.
        if (i == kDwgControlLinetype)
            for (Handle extra : nonNull(control.extras))
                walk.handles.push_back(extra);
    }
    const auto size = [&](Dwg13ControlIndex i) { return int32_t(tables_[i].handles.size()); };
    counts.blocks = size(kDwgControlBlock);
    counts.layers = size(kDwgControlLayer);
    counts.styles = size(kDwgControlStyle);
    counts.linetypes = size(kDwgControlLinetype);
    counts.views = size(kDwgControlView);
    counts.ucss = size(kDwgControlUcs);
    counts.vports = size(kDwgControlVport);
    counts.appIds = size(kDwgControlAppId);
    counts.dimStyles = size(kDwgControlDimStyle);
    counts.classes = int32_t(classes_.size());
    return read;
}

// The block records of the two spaces, read by handle: their names and handles for the layout
// blocks, and the ends of their entity chains. The number of them read.
int Dwg13Reader::readSpaceBlocks(Drawing& drawing) {
    int readCount = 0;
    auto read = [&](Handle handle, BlockRecord& record, Dwg13BlockLinks& links) {
        record = BlockRecord();
        links = Dwg13BlockLinks();
        uint8_t hasXData = 0;
        if (rdDwg13ReadBlockHeader(objects_, handle, record, links, hasXData) != Dwg13ReadStatus::Read) {
            passOver(handle);
            record.handle = handle;
            return false;
        }
        ++readCount;
        return true;
    };
    modelSpaceRead_ = read(headerHandles_.modelSpaceBlock, modelSpace_, modelLinks_);
    paperSpaceRead_ = read(headerHandles_.paperSpaceBlock, paperSpace_, paperLinks_);
    listSuccessors(modelLinks_.owned);
    listSuccessors(paperLinks_.owned);
    DrawingHandles& d = drawing.handles;
    d.modelSpaceBlockEntity = modelLinks_.blockEntity;
    d.modelSpaceEndBlockEntity = modelLinks_.endBlockEntity;
    d.paperSpaceBlockEntity = paperLinks_.blockEntity;
    d.paperSpaceEndBlockEntity = paperLinks_.endBlockEntity;
    return readCount;
}

bool Dwg13Reader::nextHandle(TableWalk& walk, Handle& out) {
    if (walk.next >= walk.handles.size()) return false;
    out = walk.handles[walk.next++];
    return true;
}

template <class Record, class Read> int Dwg13Reader::readNextRecord(TableWalk& walk, Record& record, Read read) {
    Handle handle;
    while (nextHandle(walk, handle)) {
        listed_ = handle;
        if (read(handle) == Dwg13ReadStatus::Read) return 1;
        // A record that cannot be read or holds another kind of object is passed over.
        passOver(handle);
    }
    record.endOfTable = 1;
    return 1;
}

int Dwg13Reader::seekLinetypes(Drawing&) {
    tables_[kDwgControlLinetype].next = 0;
    return 1;
}

int Dwg13Reader::readLinetype(Drawing&, LinetypeRecord& record, uint8_t& hasXData) {
    return readNextRecord(tables_[kDwgControlLinetype], record,
                          [&](Handle h) { return rdDwg13ReadLinetype(objects_, h, record, hasXData); });
}

int Dwg13Reader::seekLayers(Drawing&) {
    tables_[kDwgControlLayer].next = 0;
    return 1;
}

int Dwg13Reader::readLayer(Drawing&, LayerRecord& record, LinetypeReference&, uint8_t& hasXData) {
    return readNextRecord(tables_[kDwgControlLayer], record,
                          [&](Handle h) { return rdDwg13ReadLayer(objects_, h, record, hasXData); });
}

int Dwg13Reader::seekClasses(Drawing&) {
    nextClass_ = 0;
    return 1;
}

int Dwg13Reader::readClass(Drawing&, ClassEntry& entry) {
    if (nextClass_ >= classes_.size()) return 0;
    entry = classes_[nextClass_++];
    return 1;
}

int Dwg13Reader::seekVports(Drawing&) {
    tables_[kDwgControlVport].next = 0;
    return 1;
}

int Dwg13Reader::readVport(Drawing&, VportRecord& record, uint8_t& hasXData) {
    return readNextRecord(tables_[kDwgControlVport], record,
                          [&](Handle h) { return rdDwg13ReadVport(objects_, h, record, hasXData); });
}

int Dwg13Reader::seekUcss(Drawing&) {
    tables_[kDwgControlUcs].next = 0;
    return 1;
}

int Dwg13Reader::readUcs(Drawing&, UcsRecord& record, uint8_t& hasXData) {
    return readNextRecord(tables_[kDwgControlUcs], record,
                          [&](Handle h) { return rdDwg13ReadUcs(objects_, h, record, hasXData); });
}

int Dwg13Reader::seekAppIds(Drawing&) {
    tables_[kDwgControlAppId].next = 0;
    return 1;
}

int Dwg13Reader::readAppId(Drawing&, AppIdRecord& record, uint8_t& hasXData) {
    return readNextRecord(tables_[kDwgControlAppId], record, [&](Handle h) {
        return rdDwg13ReadAppId(objects_, h, symbolTableRecordClass_, record, hasXData);
    });
}

int Dwg13Reader::seekViews(Drawing&) {
    tables_[kDwgControlView].next = 0;
    return 1;
}

int Dwg13Reader::readView(Drawing&, ViewRecord& record, uint8_t& hasXData) {
    return readNextRecord(tables_[kDwgControlView], record,
                          [&](Handle h) { return rdDwg13ReadView(objects_, h, record, hasXData); });
}

int Dwg13Reader::seekStyles(Drawing&) {
    tables_[kDwgControlStyle].next = 0;
    return 1;
}

int Dwg13Reader::readStyle(Drawing&, StyleRecord& record, uint8_t& hasXData) {
    return readNextRecord(tables_[kDwgControlStyle], record,
                          [&](Handle h) { return rdDwg13ReadStyle(objects_, h, record, hasXData); });
}

int Dwg13Reader::seekBlockRecords(Drawing&) {
    tables_[kDwgControlBlock].next = 0;
    return 1;
}

int Dwg13Reader::readBlockRecord(Drawing&, BlockRecord& record, uint8_t& hasXData) {
    return readNextRecord(tables_[kDwgControlBlock], record, [&](Handle h) {
        Dwg13BlockLinks links;
        const Dwg13ReadStatus status = rdDwg13ReadBlockHeader(objects_, h, record, links, hasXData);
        if (status == Dwg13ReadStatus::Read) {
            listSuccessors(links.owned);
            // By the handle the map lists it under, which the load keeps should another record
            // hold the record's own.
            blocks_[h.value] = {links, record.basePoint, record.xrefPath};
        }
        return status;
    });
}

int Dwg13Reader::seekDimStyles(Drawing&) {
    tables_[kDwgControlDimStyle].next = 0;
    return 1;
}

int Dwg13Reader::readDimStyle(Drawing& drawing, DimStyleRecord& record, uint8_t& hasXData) {
    Dwg13DimStyleExtras extras;
    const int result = readNextRecord(tables_[kDwgControlDimStyle], record, [&](Handle h) {
        return rdDwg13ReadDimStyle(objects_, h, record, extras, hasXData);
    });
    if (!record.endOfTable && drawing.versionIndex < kVersionAC1015) {
        record.dimblk = dbStyleArrowBlock(drawing, record, ArrowheadField::Dimblk, extras.arrowNames[0]);
        record.dimblk1 = dbStyleArrowBlock(drawing, record, ArrowheadField::Dimblk1, extras.arrowNames[1]);
        record.dimblk2 = dbStyleArrowBlock(drawing, record, ArrowheadField::Dimblk2, extras.arrowNames[2]);
    }
    return result;
}

int Dwg13Reader::seekViewportEntities(Drawing&) {
    TableWalk& walk = viewportHeaders_;
    walk = TableWalk();
    walk.handles = tables_[kDwgControlViewportEntityHeader].handles;
    firstViewportHeader_ = true;
    // The chain of headers from the first one, each naming its VIEWPORT; a chain that loops back
    // ends there. Files link the headers loosely (the first is often a header of no VIEWPORT
    // whose next handle is null), so the chain goes on with the headers of the control that it
    // has not reached, in the control's order. Headers of no VIEWPORT take no place in it.
    viewportChain_.clear();
    unlinkedHeader_ = Handle();
    std::unordered_set<uint64_t> seen;
    for (Handle start : walk.handles) {
        for (Handle at = start; !at.isNull() && viewportChain_.size() < kRecordedViewports && seen.insert(at.value).second;) {
            ViewportEntityHeaderRecord header;
            uint8_t hasXData = 0;
            if (rdDwg13ReadViewportEntityHeader(objects_, at, header, hasXData) != Dwg13ReadStatus::Read) break;
            if (!header.viewport.isNull())
                viewportChain_.push_back({header.viewport, header.on != 0});
            else if (unlinkedHeader_.isNull())
                unlinkedHeader_ = at;
            at = header.next;
        }
    }
    return 1;
}

int Dwg13Reader::readViewportEntity(Drawing&, ViewportEntityHeaderRecord& record) {
    uint8_t hasXData = 0;
    const int result = readNextRecord(viewportHeaders_, record, [&](Handle h) {
        return rdDwg13ReadViewportEntityHeader(objects_, h, record, hasXData);
    });
    if (record.endOfTable) return result;
    record.viewportNumber = 0;
    if (!firstViewportHeader_ && record.on) {
        const size_t numbered = std::min(viewportChain_.size(), kNumberedViewports);
        const auto end = viewportChain_.begin() + ptrdiff_t(numbered);
        const auto found = std::find_if(viewportChain_.begin(), end,
                                        [&](const ChainedViewport& v) { return v.viewport == record.viewport; });
        record.viewportNumber = found == end ? -1 : int16_t(1 + (found - viewportChain_.begin()));
    }
    firstViewportHeader_ = false;
    return result;
}

int Dwg13Reader::readLayoutBlockRecords(Drawing& drawing, BlockRecord& model, BlockRecord& paper, uint8_t& found) {
    model = modelSpace_;
    paper = paperSpace_;
    // Their extended data becomes stored items like every other record's.
    for (BlockRecord* record : {&model, &paper})
        if (record->xdata && !attachExtendedData(drawing, record->xdata)) return 0;
    model.blockEntity = modelLinks_.blockEntity;
    model.endBlockEntity = modelLinks_.endBlockEntity;
    paper.blockEntity = paperLinks_.blockEntity;
    paper.endBlockEntity = paperLinks_.endBlockEntity;
    found = uint8_t((model.handle.isNull() ? 0 : 1) | (paper.handle.isNull() ? 0 : 2));
    return 1;
}

int Dwg13Reader::loadViewports(Drawing& drawing) {
    if (!drawing.paperSpace) return 1;
    // 2004 drawings have no viewport entity headers: the VIEWPORTs of paper space are numbered
    // in the order its block record lists them, each on.
    std::vector<ChainedViewport> listed;
    if (sections_)
        for (Handle h : paperLinks_.owned) listed.push_back({h, true});
    else
        seekViewportEntities(drawing);
    drawing.handles.viewportEntityHeader = unlinkedHeader_;
    int16_t number = 0;
    EntityNode* first = nullptr;
    for (const ChainedViewport& chained : sections_ ? listed : viewportChain_) {
        EntityNode* node = dbLookupNode(drawing, *drawing.paperSpace, chained.viewport);
        ViewportBody* body = node ? node->record.body.getIf<ViewportBody>() : nullptr;
        if (sections_ && !body) continue;
        ++number;
        if (!body) continue;
        body->id = number;
        body->status = chained.on ? number : 0;
        if (number == 1) first = node;
    }
    // The paper-space viewport itself stands first in the viewport index.
    if (first) dbViewportIndexMoveFirst(drawing, first);
    return 1;
}

int Dwg13Reader::seekSpaceEntities(Drawing& drawing) {
    walkingBlock_ = false;
    walk_.startSpaces(paperLinks_.firstEntity, paperLinks_.lastEntity, modelLinks_.firstEntity,
                      modelLinks_.lastEntity, !paperSpaceRead_, !modelSpaceRead_);
    entitiesRead_ = 0;
    entityState_.blockBasePoint = Point3{};
    entityState_.blockXrefPath.clear();
    ClassList& classes = drawing.classes;
    classes.isEntity.assign(classes.entries.size(), 0);
    for (size_t i = 0; i < classes.entries.size(); ++i)
        classes.isEntity[i] = classes.entries[i].itemClassId == kClassOfEntities ? 1 : 0;
    return 1;
}

int Dwg13Reader::seekBlockEntities(Drawing& drawing) {
    if (drawing.load) currentBlock_ = drawing.load->currentBlock;
    walkingBlock_ = true;
    const auto found = blocks_.find(currentBlock_.value);
    blockEntity_ = endBlockEntity_ = Handle();
    if (found == blocks_.end()) {
        walk_.startBlock(Handle(), Handle(), Handle(), Handle());
        return 1;
    }
    const BlockPlace& place = found->second;
    blockEntity_ = place.links.blockEntity;
    endBlockEntity_ = place.links.endBlockEntity;
    walk_.startBlock(place.links.blockEntity, place.links.firstEntity, place.links.lastEntity,
                     place.links.endBlockEntity);
    entityState_.blockBasePoint = place.basePoint;
    entityState_.blockXrefPath = place.xrefPath;
    return 1;
}

int Dwg13Reader::readEntity(Drawing& drawing, EntityRecord& entity, uint8_t& hasXData) {
    for (;;) {
        const Handle handle = walk_.next();
        if (handle.isNull()) return 0;
        objects_.trimFile();
        const bool paper = walk_.inPaperSpace();
        // The walk found the handle's place in the map: the record is not looked up again.
        const size_t place = walk_.placeOf(handle);
        Dwg13EntityLinks links;
        // A record found damaged already (findUnchainedEntities) was told then.
        if (walk_.unreadable(place) || !rdDwg13ReadEntity(objects_, handle, place, entityState_, entity, links, hasXData)) {
            passOverEntity(handle, place);
            walk_.chainBroken();
            continue;
        }
        // A damaged link may lead to an entity of another space or block: it is read there. An
        // entity whose own record is damaged where it says so cannot be read anywhere.
        if (!belongsToWalk(handle, entity.header.type, links)) {
            if (damagedRecord(entityState_.record.prologue)) {
                passOverEntity(handle, place);
                walk_.chainBroken();
            } else {
                walk_.chainStrayed();
            }
            continue;
        }
        if (sections_) {
            // 2004 entities follow each other in the lists of their owners.
            if (links.hasChildren) listSuccessors(entityState_.extras.context.owned);
            if (const auto found = successors_.find(handle.value); found != successors_.end())
                links.next = found->second;
        }
        // An entity that breaks its chain, or names another handle than the map lists it under,
        // and whose record is damaged is as one that cannot be read: what it holds cannot be
        // trusted.
        if (damagedEntity(handle, entity, links)) {
            passOverEntity(handle, place);
            walk_.chainBroken();
            continue;
        }
        // An entity that does not name the one the walk came from as its previous one was reached
        // through a damaged link, which may have passed over others: the chain takes what its
        // owner still has at its end. (2004 entities name none.)
        if (!sections_ && !links.previous.isNull() && !walk_.inSequence() && links.previous != walk_.lastRead() &&
            !walk_.lastRead().isNull())
            walk_.chainSkipped();
        // An INSERT of a block the drawing lacks is not placed (rdAddLoadedEntity); one whose
        // record is damaged is told as a record that cannot be read.
        if (const InsertBody* insert = entity.body.getIf<InsertBody>(); insert && insert->block != insertBlock_) {
            if (dbLookupBlock(drawing, insert->block))
                insertBlock_ = insert->block;
            else if (damagedRecord(entityState_.record.prologue))
                passOverEntity(handle, place);
        }
        walk_.advance(handle, entity.header.type, links);
        walk_.markReadAsEntity(place);
        listed_ = handle;
        takeSequenceLayer(entity);
        if (paper) entity.header.flags |= kEntityInPaperSpace;
        ++entitiesRead_;
        return 1;
    }
}

bool Dwg13Reader::belongsToWalk(Handle handle, uint16_t kind, const Dwg13EntityLinks& links) const {
    // The sub-entities of a sequence belong to their POLYLINE or INSERT, and nowhere else.
    const bool part = kind == kEntityAttribute || kind == kEntityVertex || kind == kEntitySequenceEnd;
    if (walk_.inSequence() || part) return walk_.inSequence() && part;
    // A block's BLOCK and ENDBLK are those its record names.
    if (kind == kEntityBlock) return walkingBlock_ && handle == blockEntity_;
    if (kind == kEntityEndBlock) return walkingBlock_ && handle == endBlockEntity_;
    if (walkingBlock_) return links.mode == kDwgEntityInBlock && links.owner == currentBlock_;
    return links.mode == (walk_.inPaperSpace() ? kDwgEntityInPaperSpace : kDwgEntityInModelSpace);
}

bool Dwg13Reader::damagedRecord(const ObjectPrologue& prologue) {
    if (sections_ || rdObjectRecordCrcMatches(objects_.file(), prologue)) return false;
    if (crcsKept_ < 0) {
        // A writer that leaves the CRCs out leaves them out of every record: the records the
        // header names tell.
        crcsKept_ = 0;
        const Dwg13HeaderHandles& x = headerHandles_;
        std::vector<Handle> named(x.controls.begin(), x.controls.end());
        named.insert(named.end(), {x.modelSpaceBlock, x.paperSpaceBlock, x.namedObjectDictionary});
        Dwg13Record record;
        for (Handle handle : named)
            if (objects_.open(handle, record) && rdObjectRecordCrcMatches(objects_.file(), record.prologue)) {
                crcsKept_ = 1;
                break;
            }
    }
    return crcsKept_ == 1;
}

bool Dwg13Reader::damagedEntity(Handle handle, const EntityRecord& entity, const Dwg13EntityLinks& links) {
    if (entity.header.handle == handle) {
        // A BLOCK and a SEQEND lead on by their owner's links, an ENDBLK ends its block.
        const uint16_t kind = entity.header.type;
        if (kind == kEntityBlock || kind == kEntityEndBlock || kind == kEntitySequenceEnd) return false;
        if (walk_.atChainEnd(handle)) return false;
        // The link the walk follows from here: a sequence's first sub-entity, else the next entity.
        const Handle link = links.hasChildren && !links.firstChild.isNull() ? links.firstChild : links.next;
        if (!walk_.leadsNowhere(link) && walk_.placeOf(link) != ObjectMap::kAbsent) return false;
    }
    return damagedRecord(entityState_.record.prologue);
}

Handle Dwg13Reader::walkOwner() const {
    if (walkingBlock_) return currentBlock_;
    return walk_.inPaperSpace() ? headerHandles_.paperSpaceBlock : headerHandles_.modelSpaceBlock;
}

Handle Dwg13Reader::resumeChain(Handle lastRead, Handle brokenAt) {
    findUnchainedEntities();
    const uint64_t owner = walkOwner().value;
    // Mostly the entity right after the break names it as its previous one.
    for (Handle link : {brokenAt, lastRead}) {
        if (link.isNull()) continue;
        const auto found = unchainedAfter_.find(link.value);
        if (found == unchainedAfter_.end()) continue;
        const Unchained after = found->second;
        unchainedAfter_.erase(found);
        if (after.owner == owner && !walk_.readAsEntity(walk_.placeOf(after.handle))) return after.handle;
    }
    auto [at, inserted] = unchainedNext_.try_emplace(owner, 0);
    size_t& next = at->second;
    if (inserted)
        next = size_t(std::lower_bound(unchained_.begin(), unchained_.end(), Unchained{owner, Handle()}) -
                      unchained_.begin());
    while (next < unchained_.size() && unchained_[next].owner == owner) {
        const Handle handle = unchained_[next++].handle;
        if (!walk_.readAsEntity(walk_.placeOf(handle))) return handle;
    }
    return Handle();
}

void Dwg13Reader::findUnchainedEntities() {
    if (unchainedFound_) return;
    unchainedFound_ = true;
    // Read with a state of their own: the walk's (a POLYLINE's values for its vertices) stays.
    Dwg13EntityReaderState state;
    state.drawing = entityState_.drawing;
    state.continuousLinetype = entityState_.continuousLinetype;
    EntityRecord entity;
    objects_.map().forEachByHandle([&](size_t place, const ObjectMapEntry& entry) {
        if (walk_.readAsEntity(place) || walk_.unreadable(place)) return;
        const uint16_t type = objects_.peekType(entry.position);
        if (!objects_.isEntityType(type)) return;
        // The walks reach the sub-entities of a sequence, and a block's BLOCK and ENDBLK,
        // through their owners.
        const uint16_t kind = dbEntityKindOfDwgType(type);
        if (kind == kEntityBlock || kind == kEntityEndBlock || kind == kEntityAttribute || kind == kEntityVertex ||
            kind == kEntitySequenceEnd)
            return;
        Dwg13EntityLinks links;
        uint8_t hasXData = 0;
        // A record that does not match its CRC is damaged, whatever it reads as: its owner and
        // links cannot be trusted, nor what it holds.
        if (!rdDwg13ReadEntity(objects_, entry.handle, place, state, entity, links, hasXData) ||
            damagedRecord(state.record.prologue)) {
            passOverEntity(entry.handle, place);
            return;
        }
        const Handle owner = links.mode == kDwgEntityInPaperSpace   ? headerHandles_.paperSpaceBlock
                             : links.mode == kDwgEntityInModelSpace ? headerHandles_.modelSpaceBlock
                                                                    : links.owner;
        const Unchained found{owner.value, entry.handle};
        unchained_.push_back(found);
        if (!links.previous.isNull()) unchainedAfter_.try_emplace(links.previous.value, found);
    });
    std::sort(unchained_.begin(), unchained_.end());
}

// Some writers leave the layer and linetype of the SEQEND that ends an INSERT's attributes null
// (every such SEQEND of the 2018 sample CadTools__test.dwg): a sub-entity that names neither
// takes those of the entity it belongs to, as a drawing without them could not be saved as DXF.
void Dwg13Reader::takeSequenceLayer(EntityRecord& entity) {
    EntityHeader& h = entity.header;
    switch (h.type) {
    case kEntityInsert:
    case kEntityPolyline:
        sequenceLayer_ = h.layer;
        sequenceLinetype_ = h.linetype;
        break;
    case kEntityAttribute:
    case kEntityVertex:
    case kEntitySequenceEnd:
        if (h.layer.isNull()) h.layer = sequenceLayer_;
        if (h.linetype.isNull()) h.linetype = sequenceLinetype_;
        break;
    default:
        break;
    }
}

EntityRangePosition Dwg13Reader::entityRangePosition(Drawing&) {
    EntityRangePosition position;
    position.position = entitiesRead_;
    position.end = std::max(entityRecords_, entitiesRead_);
    return position;
}

int Dwg13Reader::attachExtendedData(Drawing& drawing, OwnedStream& xdata) {
    return rdConvertXDataRefs(drawing, RawXDataForm::DwgR13, xdata);
}

int Dwg13Reader::seekObjects(Drawing& drawing) {
    // The named object dictionary first, then every record of the map that no pass has read yet
    // in handle order; nextObjectCode passes over those that hold no object.
    objectList_.clear();
    nextObject_ = 0;
    objectList_.push_back(headerHandles_.namedObjectDictionary);
    Handle previous;
    bool first = true;
    objects_.map().forEachByHandle([&](size_t place, const ObjectMapEntry& entry) {
        const Handle handle = entry.handle;
        if (!first && handle == previous) return; // a handle the map repeats
        first = false;
        previous = handle;
        if (handle == headerHandles_.namedObjectDictionary) return;
        // An entity holds no object (nextObjectCode would pass over it), and an entity record
        // that could not be read was told already.
        if (walk_.readAsEntity(place) || walk_.unreadable(place)) return;
        if (dbHandleTreeFind(drawing.handleIndex, handle)) return;
        objectList_.push_back(handle);
    });
    return 1;
}

uint16_t Dwg13Reader::nextObjectCode(Drawing& drawing) {
    while (nextObject_ < objectList_.size()) {
        const Handle handle = objectList_[nextObject_++];
        if (dbHandleTreeFind(drawing.handleIndex, handle)) continue;
        objects_.trimFile();
        uint32_t position = 0;
        if (!rdLocateObjectByHandle(objects_.map(), handle, position)) continue;
        if (rdDwg13ObjectKind(objects_, objects_.peekType(position), drawing.classes) == 0) continue;
        pendingObject_ = ObjectRecord();
        if (rdDwg13ReadObject(objects_, handle, drawing.classes, pendingObject_, pendingHasXData_) !=
            Dwg13ReadStatus::Read) {
            passOver(handle);
            continue;
        }
        listed_ = handle;
        return pendingObject_.header.type;
    }
    return kNoMoreObjects;
}

int Dwg13Reader::readDictionary(Drawing&, ObjectRecord& object, uint8_t& hasXData) {
    object = std::move(pendingObject_);
    hasXData = pendingHasXData_;
    return 1;
}

int Dwg13Reader::readMlineStyle(Drawing& drawing, ObjectRecord& object, uint8_t& hasXData) {
    return readDictionary(drawing, object, hasXData);
}

int Dwg13Reader::readGroup(Drawing& drawing, ObjectRecord& object, uint8_t& hasXData) {
    return readDictionary(drawing, object, hasXData);
}

int Dwg13Reader::readClassObject(Drawing& drawing, ObjectRecord& object, uint8_t& hasXData) {
    return readDictionary(drawing, object, hasXData);
}

} // namespace tracemill
