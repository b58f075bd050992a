#include "toolkit/read/entity_section_reader.h"

#include <string>
#include <string_view>
#include <unordered_map>

#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/core/format_driver.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/symbol_tables.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/default_records.h"
#include "toolkit/read/entity_passes.h"
#include "toolkit/read/load_session.h"

namespace tracemill {
namespace {

inline constexpr uint8_t kVertexPolyfaceFace = 128;
// POLYLINE flags of the kinds that are no 2D polyline: 3D polyline, 3D mesh, polyface mesh.
inline constexpr int16_t kPolylineNot2d = 8 | 16 | 64;

std::string upperName(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    }
    return out;
}

// The two slots of a name among the names found lately, by the hash of its words when it is
// short, else by FNV-1a of its bytes.
NameLookupCache::Recent* recentPair(NameLookupCache& cache, std::string_view name, const ShortName& key) {
    static_assert(std::tuple_size_v<decltype(cache.recent)> == 2 * 32);
    size_t pair = 0;
    if (key.valid) {
        pair = size_t(key.hash() >> 59);
    } else {
        uint32_t hash = 2166136261u;
        for (const char c : name)
            hash = (hash ^ uint8_t(c)) * 16777619u;
        pair = hash % 32;
    }
    return &cache.recent[2 * pair];
}

// Whether a slot holds the name (`key` its words).
[[gnu::always_inline]] inline bool holds(const NameLookupCache::Recent& slot, std::string_view name, const ShortName& key) {
    return !slot.handle.isNull() && (key.valid ? key == slot.key : name == slot.name);
}

// Puts the name first in its pair; the name that was first goes second, in place of the other.
void rememberLast(NameLookupCache& cache, std::string_view name, Handle handle) {
    const ShortName key = ShortName::of(name);
    NameLookupCache::Recent* pair = recentPair(cache, name, key);
    if (!holds(pair[0], name, key)) std::swap(pair[0], pair[1]);
    pair[0].name.assign(name);
    pair[0].key = key;
    pair[0].handle = handle;
}

// Remembers a name found in its table, by its upper-case form and by this spelling.
void rememberFound(NameLookupCache& cache, std::string_view name, std::string&& upper, Handle handle) {
    cache.byUpperName.emplace(std::move(upper), handle);
    cache.bySpelling.emplace(std::string(name), handle);
    rememberLast(cache, name, handle);
}

// The record found lately for a name spelt so; null when there is none.
Handle foundLately(NameLookupCache& cache, std::string_view name) {
    const ShortName key = ShortName::of(name);
    const NameLookupCache::Recent* pair = recentPair(cache, name, key);
    if (holds(pair[0], name, key)) return pair[0].handle;
    if (holds(pair[1], name, key)) return pair[1].handle;
    return Handle();
}

// The table record of a name, compared without case, remembered for the next entity that names
// it.
template <class List>
Handle findByName(const List& list, NameLookupCache& cache, std::string_view name) {
    if (const Handle lately = foundLately(cache, name); !lately.isNull()) return lately;
    if (auto spelt = cache.bySpelling.find(name); spelt != cache.bySpelling.end()) {
        rememberLast(cache, name, spelt->second);
        return spelt->second;
    }
    std::string key = upperName(name);
    auto found = cache.byUpperName.find(key);
    if (found != cache.byUpperName.end()) {
        const Handle handle = found->second;
        cache.bySpelling.emplace(std::string(name), handle);
        rememberLast(cache, name, handle);
        return handle;
    }
    Handle handle;
    table::findByName(list, name, handle);
    if (!handle.isNull()) rememberFound(cache, name, std::move(key), handle);
    return handle;
}

// The record at a position of a table (before R13 records are named by position).
template <class List>
Handle atPosition(const List& list, int32_t index) {
    int32_t i = 0;
    for (const auto& node : list) {
        if (i++ == index) return node.record.handle;
    }
    return Handle();
}

Handle layerOf(Drawing& drawing, LoadSession& session, const std::string& name) {
    Handle handle = findByName(drawing.layers, session.layerCache, name);
    if (!handle.isNull()) return handle;
    LayerRecord layer;
    dbInitLayerRecord(drawing, layer);
    layer.name = name;
    layer.handle = dbNewHandle(drawing);
    if (!dbLayerAdd(&drawing, layer)) return dbFirstRecordHandle(drawing.layers);
    drawing.loadRepairs.push_back({AuditFault::MissingLayer, layer.handle,
                                   "layer \"" + name + "\" named by an entity was not in the layer table: added"});
    rememberFound(session.layerCache, name, upperName(name), layer.handle);
    return layer.handle;
}

// The block of a name, remembered for the next entity that names it (blocks are neither added
// nor renamed while entities are read, and a name not found is looked for again).
Handle findBlock(Drawing& drawing, NameLookupCache& cache, std::string_view name) {
    if (const Handle lately = foundLately(cache, name); !lately.isNull()) return lately;
    Handle block;
    dbBlockFindByName(&drawing, name, block);
    if (!block.isNull()) rememberLast(cache, name, block);
    return block;
}

void resolveStyleFields(Drawing& drawing, LoadSession& session, EntityRecord& entity) {
    const EntityReferences& refs = session.entityRefs;
    const bool dxf = drawing.sourceFormat != SourceFormat::Dwg;
    if (refs.hasTextStyle) {
        Handle style;
        if (dxf && !refs.textStyle.empty()) style = findByName(drawing.styles, session.styleCache, refs.textStyle);
        if (!dxf && refs.textStyleIndex >= 0) style = atPosition(drawing.styles, refs.textStyleIndex);
        if (style.isNull()) {
            style = dbFirstRecordHandle(drawing.styles);
            if (dxf && !refs.textStyle.empty())
                drawing.loadRepairs.push_back({AuditFault::MissingTextStyle, entity.header.handle,
                                               "text style \"" + refs.textStyle +
                                                   "\" is not in the style table: the first style is used"});
        }
        entity.body.visit([&](auto& body) {
            using Body = std::decay_t<decltype(body)>;
            if constexpr (std::is_base_of_v<TextFields, Body> || std::is_same_v<Body, MtextBody> ||
                          std::is_same_v<Body, RtextBody> || std::is_same_v<Body, ArcAlignedTextBody>) {
                body.style = style;
            }
        });
    }
    if (refs.hasDimStyle && dxf) {
        Handle style;
        if (!refs.dimStyle.empty()) style = findByName(drawing.dimStyles, session.dimStyleCache, refs.dimStyle);
        entity.body.visit([&](auto& body) {
            using Body = std::decay_t<decltype(body)>;
            if constexpr (std::is_same_v<Body, DimensionBody> || std::is_same_v<Body, LeaderBody> ||
                          std::is_same_v<Body, ToleranceBody>) {
                body.dimensionStyle = style;
            }
        });
    }
    if (refs.hasBlock && dxf) {
        Handle block;
        if (!refs.block.empty()) block = findBlock(drawing, session.blockCache, refs.block);
        if (InsertBody* insert = entity.body.getIf<InsertBody>()) insert->block = block;
        if (DimensionBody* dimension = entity.body.getIf<DimensionBody>()) dimension->block = block;
    }
}

// The sequence of a POLYLINE (its VERTEX entities and SEQEND) or an INSERT with attributes (its
// SEQEND): what the entities of the sequence take from the entity that opened it. A VERTEX or
// SEQEND that gives no colour (BYLAYER, what a record without group 62 has) takes the
// POLYLINE's; one it gives is its own, kept as the file has it (a polyline is drawn with its own
// colour whatever its vertices give; a face record's colour is the face's).
void followSequence(LoadSession& session, EntityRecord& entity) {
    EntitySequence& sequence = session.sequence;
    EntityHeader& header = entity.header;
    const uint8_t paper = header.flags & kEntityInPaperSpace;
    auto takeSpace = [&] { header.flags = uint8_t((header.flags & ~kEntityInPaperSpace) | sequence.paperSpace); };
    switch (header.type) {
    case kEntityPolyline:
        sequence = {EntitySequence::Polyline, session.entityRefs.layer, header.colour, paper};
        break;
    case kEntityInsert:
        sequence.state = EntitySequence::Insert;
        sequence.paperSpace = paper;
        break;
    case kEntityVertex:
        if (sequence.state != EntitySequence::Polyline) break;
        if (const VertexBody* vertex = entity.body.getIf<VertexBody>();
            header.colour == kColourByLayer && (!vertex || !(vertex->flags & kVertexPolyfaceFace))) {
            header.colour = sequence.colour;
        }
        takeSpace();
        break;
    case kEntitySequenceEnd:
        if (sequence.state == EntitySequence::Polyline) {
            session.entityRefs.layer = sequence.layer;
            if (header.colour == kColourByLayer) header.colour = sequence.colour;
            takeSpace();
        } else if (sequence.state == EntitySequence::Insert) {
            takeSpace();
        }
        sequence.state = EntitySequence::None;
        break;
    default:
        break;
    }
}

// A VERTEX without a width of its own takes the default width of its 2D POLYLINE, as the
// vertices of R13-2000 DWG files hold it, so that a wide polyline reads alike from every format.
// The vertex's flags still tell that the width is not its own.
void takePolylineWidths(LoadSession& session, EntityRecord& entity) {
    PolylineWidths& widths = session.polylineWidths;
    switch (entity.header.type) {
    case kEntityPolyline: {
        const PolylineBody* polyline = entity.body.getIf<PolylineBody>();
        widths.open = polyline && !(polyline->flags & kPolylineNot2d);
        if (widths.open) {
            widths.start = polyline->defaultStartWidth;
            widths.end = polyline->defaultEndWidth;
        }
        break;
    }
    case kEntityVertex:
        if (VertexBody* vertex = entity.body.getIf<VertexBody>(); widths.open && vertex) {
            if (!vertex->hasStartWidth) vertex->startWidth = widths.start;
            if (!vertex->hasEndWidth) vertex->endWidth = widths.end;
        }
        break;
    default:
        widths.open = false;  // the SEQEND, or any other entity, ends the sequence
        break;
    }
}

void resolveDxfReferences(Drawing& drawing, LoadSession& session, EntityRecord& entity) {
    followSequence(session, entity);
    const EntityReferences& refs = session.entityRefs;
    entity.header.layer = layerOf(drawing, session, refs.layer);
    Handle linetype;
    if (refs.entityLinetype || refs.linetype == kDxfEntityLinetype) {
        if (!session.entityLinetype) {
            session.entityLinetype = findByName(drawing.linetypes, session.linetypeCache, kDxfEntityLinetype);
        }
        linetype = *session.entityLinetype;
    } else if (!refs.linetype.empty()) {
        linetype = findByName(drawing.linetypes, session.linetypeCache, refs.linetype);
    }
    entity.header.linetype = linetype.isNull() ? drawing.handles.byLayerLinetype : linetype;
    if (linetype.isNull() && !refs.linetype.empty() && !dbEqualsNoCase(refs.linetype, "BYLAYER") &&
        !dbEqualsNoCase(refs.linetype, "BYBLOCK"))
        drawing.loadRepairs.push_back({AuditFault::MissingLinetype, entity.header.handle,
                                       "linetype \"" + refs.linetype +
                                           "\" is not in the linetype table: BYLAYER is used"});
}

void resolveIndexedReferences(Drawing& drawing, LoadSession& session, EntityRecord& entity) {
    const EntityReferences& refs = session.entityRefs;
    if (refs.layerIndex >= 0) {
        if (refs.layerIndex != session.lastLayerIndex) {
            session.lastLayerIndex = refs.layerIndex;
            session.lastLayer = atPosition(drawing.layers, refs.layerIndex);
        }
        entity.header.layer = session.lastLayer;
    }
    if (refs.linetypeIndex == kLinetypeIndexByLayer) {
        entity.header.linetype = drawing.handles.byLayerLinetype;
    } else if (refs.linetypeIndex == kLinetypeIndexByBlock) {
        entity.header.linetype = drawing.handles.byBlockLinetype;
    } else if (refs.linetypeIndex >= 0) {
        if (refs.linetypeIndex != session.lastLinetypeIndex) {
            session.lastLinetypeIndex = refs.linetypeIndex;
            session.lastLinetype = atPosition(drawing.linetypes, refs.linetypeIndex);
        }
        entity.header.linetype = session.lastLinetype;
    }
}

// The step of a reader that fills each entity whole (the session's wholeEntityReader): the entity
// is read into the load's one record, which the entity before was moved out of, and stored as
// it was read.
int readWholeEntity(Drawing& drawing, LoadSession& session, EntityList* modelList, EntityList* paperList,
                    bool assignNewHandles, bool blockMode) {
    EntityRecord& entity = session.entityRecord;
    uint8_t hasXData = 0;
    if (!session.wholeEntityReader->readEntity(drawing, entity, hasXData)) return 0;
    if (blockMode) entity.header.flags &= uint8_t(~kEntityInPaperSpace);
    if (assignNewHandles) entity.header.handle = dbNewHandle(drawing);
    const uint16_t kind = entity.header.type;
    if (session.openMode == 2 && kind < 32 && gSystemContext && (gSystemContext->droppedEntityKinds >> kind) & 1u)
        return kind;
    if (hasXData && !session.wholeEntityReader->attachExtendedData(drawing, entity.header.editXdata())) {
        session.loadError = kErrorEntityXDataNotCopied;
        return 0;
    }
    EntityList* target = (entity.header.flags & kEntityInPaperSpace) ? paperList : modelList;
    if (!rdAddLoadedEntity(drawing, target, std::move(entity))) return 0;
    return kind;
}

// The step of the other readers: the entity is read into `entity`, its references are resolved,
// and it is stored.
int readDriverEntity(Drawing& drawing, LoadSession& session, EntityRecord& entity, EntityList* modelList,
                     EntityList* paperList, bool assignNewHandles, bool blockMode) {
    FormatDriver& driver = *drawing.driver;
    const bool dxf = drawing.sourceFormat != SourceFormat::Dwg;
    uint8_t hasXData = 0;
    for (;;) {
        if (!dxf) session.entityRefs.reset(); // the DXF reader starts each entity's references itself
        session.entitySkipped = false;
        if (!driver.readEntity(drawing, entity, hasXData)) return 0;
        if (!session.entitySkipped) break;
        entity = EntityRecord{};
        hasXData = 0;
    }
    if (blockMode) entity.header.flags &= uint8_t(~kEntityInPaperSpace);

    if (assignNewHandles || (dxf && entity.header.handle.isNull())) {
        // From R13 on every DXF entity carries its handle.
        if (!assignNewHandles && drawing.versionIndex >= kVersionAC1012)
            drawing.loadRepairs.push_back({AuditFault::ZeroHandle, Handle(), "an entity without a handle: one given"});
        entity.header.handle = dbNewHandle(drawing);
        if (!assignNewHandles && !drawing.loadRepairs.empty() && drawing.loadRepairs.back().fault == AuditFault::ZeroHandle &&
            drawing.loadRepairs.back().handle.isNull())
            drawing.loadRepairs.back().handle = entity.header.handle;
    }

    const uint16_t kind = entity.header.type;
    if (session.openMode == 2 && kind < 32 && gSystemContext && (gSystemContext->droppedEntityKinds >> kind) & 1u) {
        return kind;
    }

    if (dxf || drawing.versionIndex < kVersionAC1012) takePolylineWidths(session, entity);
    if (dxf) resolveDxfReferences(drawing, session, entity);
    else resolveIndexedReferences(drawing, session, entity);
    resolveStyleFields(drawing, session, entity);

    if (hasXData && !driver.attachExtendedData(drawing, entity.header.editXdata())) {
        session.loadError = kErrorEntityXDataNotCopied;
        return 0;
    }

    EntityList* target = (entity.header.flags & kEntityInPaperSpace) ? paperList : modelList;
    if (!rdAddLoadedEntity(drawing, target, std::move(entity))) return 0;
    return kind;
}

} // namespace

int rdReadEntities(Drawing& drawing, EntityList* modelList, EntityList* paperList, bool assignNewHandles,
                   bool blockMode) {
    LoadSession& session = *drawing.load;
    if (session.wholeEntityReader)
        return readWholeEntity(drawing, session, modelList, paperList, assignNewHandles, blockMode);
    // The DXF reader sets the header and the body of the record whole, so a DXF entity is read
    // into the load's one record, which the entity before was moved out of. The others start
    // from a fresh record. Either is cleared again after an entity the driver skipped.
    if (drawing.sourceFormat != SourceFormat::Dwg)
        return readDriverEntity(drawing, session, session.entityRecord, modelList, paperList, assignNewHandles,
                                blockMode);
    EntityRecord entity;
    return readDriverEntity(drawing, session, entity, modelList, paperList, assignNewHandles, blockMode);
}

} // namespace tracemill
