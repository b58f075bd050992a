#include "toolkit/write/dxf/dxf_entity_writer.h"

#include <cmath>
#include <string>

#include "toolkit/core/dim_arrow_settings.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/version_index.h"
#include "toolkit/core/xdata_items.h"
#include "toolkit/read/dxf_entity_fields.h"
#include "toolkit/read/dxf_table_fields.h"
#include "toolkit/write/dxf/dxf_common_part_writer.h"
#include "toolkit/write/dxf/dxf_field_output.h"
#include "toolkit/write/dxf/dxf_group_writer.h"
#include "toolkit/write/dxf/dxf_names.h"
#include "toolkit/write/dxf/dxf_stored_groups.h"
#include "toolkit/write/kept_class_groups.h"
#include "toolkit/write/left_out.h"
#include "toolkit/write/record_references.h"
#include "toolkit/write/viewport_mview.h"

namespace tracemill {
namespace {

bool isR13Kind(uint16_t type) {
    return type == kEntityEllipse || type == kEntitySpline || type == kEntityRegion ||
           (type >= kEntitySolid3d && type <= kEntityMline) || type == kEntityBody;
}

// The kind of a class number the writer has a description for.
bool classEntityKind(const Drawing& drawing, uint16_t type, ClassKind& kind) {
    return type > kEntityOfClassData && dbClassKindByNumber(drawing.classes, type, kind) && dbClassKindIsEntity(kind);
}

// The group-0 name of an entity: the kind's name, the class's DXF name for the class-based
// kinds the writer knows and for stored class data (498), else "ACAD_ZOMBIE_ENTITY" at
// "AC1012" and "ACAD_PROXY_ENTITY" from "AC1014".
// The kind an entity is written as: a LINE whose ends lie at two heights is a 3DLINE in
// "AC1003" and "AC1004", whose LINE has one height (its elevation) for both ends.
uint16_t writtenKind(int16_t versionIndex, const EntityRecord& entity) {
    const bool oneHeight = versionIndex == kVersionAC1003 || versionIndex == kVersionAC1004;
    return oneHeight && wrIsLineOfTwoHeights(entity) ? uint16_t(kEntityLine3d) : entity.header.type;
}

std::string_view typeName(const Drawing& drawing, int16_t versionIndex, const EntityRecord& entity) {
    const uint16_t type = writtenKind(versionIndex, entity);
    if (type < kEntityOfClassData) return dbEntityTypeName(type);
    ClassKind kind;
    if (wrEntityKeepsClassGroups(drawing, entity)) {
        return *dbClassNameByNumber(drawing.classes, entity.body.as<ProxyEntityBody>().classNumber);
    }
    if (classEntityKind(drawing, type, kind)) return dbClassKindDxfName(kind);
    return versionIndex == kVersionAC1012 ? "ACAD_ZOMBIE_ENTITY" : kProxyEntityKindName;
}

// Whether the entity's own extended data already holds the "ACAD" "MVIEW" settings (a viewport
// read from a file before 2000 keeps them): then they are written as they are, not twice.
bool hasMviewXData(const Drawing& drawing, const OwnedStream& xdata) {
    if (!xdata) return false;
    OpenStream* in = dbStreamOpenRead(xdata.get());
    if (!in) return false;
    XDataItem item;
    bool acad = false;
    bool found = false;
    while (!found && dbReadXDataItem(in, item)) {
        if (item.code == 1001) {
            std::string name;
            acad = wrAppIdNameByHandle(drawing, item.handle, name) && dbEqualsNoCase(name, "ACAD");
        } else if (acad && item.code == 1000) {
            found = item.text == "MVIEW";
            acad = false;
        }
    }
    dbStreamCloseRead(in);
    return found;
}

// The settings of a viewport that files before "AC1015" carry as "ACAD" "MVIEW" extended data
// (of no application record: named "ACAD"); its frozen layers are symbol names.
int viewportXData(const Drawing& drawing, OutputContext& output, const ViewportBody& b) {
    for (const XDataItem& item : wrViewportMviewItems(b, Handle())) {
        std::string name;
        int ok = 1;
        if (item.code == 1001) {
            ok = wrDxfString(output, 1001, "ACAD");
        } else if (item.code != 1003) {
            ok = wrDxfXDataItem(drawing, output, item);
        } else if (wrLayerNameByHandle(drawing, item.handle, name)) {
            const int16_t forceZ = output.numbers.forceZ;
            output.numbers.forceZ = 1;
            ok = wrDxfSymbolName(drawing, output, 1003, name, wrRecordPosition(output, item.handle),
                                 wrSymbolNameLimit());
            output.numbers.forceZ = forceZ;
        }
        if (!ok) return 0;
    }
    return 1;
}

// The z of the entity's first point in its plane (the elevation field of a POLYLINE), 0 for kinds
// without one.
double elevationOf(const EntityRecord& entity, uint16_t kind) {
    DxfGroup z;
    const auto visit = [&]<class Body>(const DxfDescription<Body>& description) {
        const auto given = std::ranges::find(description.entries, DxfElevation::Given, &DxfField<Body>::elevates);
        if (!entity.body.getIf<Body>() || given == description.entries.end()) return;
        z.code = uint16_t(given->axes == 3 ? given->code + 20 : given->code);
        given->load(entity.body.as<Body>(), z);
    };
    dxfVisitEntityDescription(kind, ClassKind::Lwpolyline, visit);
    return z.real;
}

class EntityWriter {
public:
    EntityWriter(const Drawing& drawing, OutputContext& output, const EntityRecord& entity)
        : d_(drawing), o_(output), e_(entity), h_(entity.header), v_(output.versionIndex) {}

    int run();

private:
    bool r13() const { return v_ >= kVersionAC1012; }
    int common();
    // The entries of the header's description that the writer itself writes: the layer and
    // linetype by name, the elevation, the handle of files before R13.
    int commonHook(const DxfField<EntityHeader>& entry);
    int typePart();
    // A name the writer caches for the entities that follow (the layer, linetype, text style
    // or block of the last entity): converted for files before 2000.
    template <class Lookup>
    int cachedName(DxfNameCache& cache, Handle handle, Lookup&& lookup);
    template <class Body>
    int described(const DxfDescription<Body>& description);
    // The entries of a description that the writer itself writes: the thickness, the extrusion,
    // the names of table records and the hooks of a kind.
    template <class Body>
    int special(const Body& body, const DxfField<Body>& entry);
    template <class Body>
    int name(const Body& body, const DxfField<Body>& entry, Handle handle);
    int styleName(Handle style);
    int dimStyleName(int code, Handle handle, bool skipUnnamed);
    int put(const auto&, const auto&) { return dbSetError(kErrorDxfFieldMissing); }
    int put(const BlockBeginBody& body, const DxfField<BlockBeginBody>&);
    int put(const AcisBody& body, const DxfField<AcisBody>&) {
        return !body.satText || DxfAcisDataWriter(o_, body.satText, o_.header.dwgcodepage);
    }
    int put(const MtextBody& body, const DxfField<MtextBody>&) {
        return DxfMTextContentsWriter(o_, body.text, o_.header.dwgcodepage);
    }
    int put(const LeaderBody& body, const DxfField<LeaderBody>& entry);
    int put(const ViewportBody& body, const DxfField<ViewportBody>&) {
        return hasMviewXData(d_, h_.xdata()) || viewportXData(d_, o_, body);
    }
    int put(const ProxyEntityBody& b, const DxfField<ProxyEntityBody>& entry);
    int put(const Ole2FrameBody& body, const DxfField<Ole2FrameBody>&) {
        return DxfGraphicsGroups(o_, body.data, 90, true);
    }
    template <class Body>
        requires requires(const Body& body) { body.graphics.bytes(); }
    int put(const Body& body, const DxfField<Body>&) {
        return DxfGraphicsGroups(o_, body.graphics);
    }
    int proxy();

    const Drawing& d_;
    OutputContext& o_;
    const EntityRecord& e_;
    const EntityHeader& h_;
    int16_t v_;
    Handle handle_;  // the entity's, or the one the save gave it
};

template <class Lookup>
int EntityWriter::cachedName(DxfNameCache& cache, Handle handle, Lookup&& lookup) {
    if (cache.valid && cache.handle == handle) return 1;
    std::string name;
    if (!lookup(name)) return 0;
    cache.name = v_ >= kVersionAC1015 || name.empty()
                     ? name
                     : wrConvertSymbolName(d_, &o_, name, wrRecordPosition(o_, handle), wrSymbolNameLimit());
    cache.handle = handle;
    cache.valid = true;
    return 1;
}

int EntityWriter::common() {
    if (!wrDxfString(o_, 0, typeName(d_, v_, e_))) return 0;
    handle_ = h_.handle;
    if (handle_.isNull()) {
        const auto given = o_.entityHandles.find(&e_);
        if (given != o_.entityHandles.end()) handle_ = given->second;
    }
    if (r13()) {
        // An entity of a class carries its reactors in every version that has classes.
        const int16_t blocksVersion = h_.type >= kEntityOfClassData ? int16_t(std::max<int>(v_, kVersionAC1014)) : v_;
        if (!wrDxfCommonPart(o_, dxfEntityPart(), h_, blocksVersion, &handle_)) return 0;
    }
    return wrDxfEntries(o_, dxfEntityHeaderDescription().entries, h_,
                        [&](const DxfField<EntityHeader>& entry) { return commonHook(entry); });
}

int EntityWriter::commonHook(const DxfField<EntityHeader>& entry) {
    switch (entry.reference) {
    case DxfReference::Layer: {
        // A layer that names no layer is written as none: the first layer, as a DWG file's
        // reader takes a null one.
        Handle handle = wrTableReferenceWritten(d_, o_, d_.layers, h_.layer);
        if (handle.isNull() && d_.layers.first) handle = d_.layers.begin()->record.handle;
        DxfNameCache& layer = o_.layerNames[handle.value % o_.layerNames.size()];
        return cachedName(layer, handle, [&](std::string& name) { return wrLayerNameByHandle(d_, handle, name); }) &&
               wrDxfString(o_, entry.code, layer.name);
    }
    case DxfReference::Linetype: {
        if (h_.linetype.isNull()) return 1;
        // BYLAYER is left out: an empty cached name; so is a linetype that names no linetype.
        const int named = cachedName(o_.linetypeName, h_.linetype, [&](std::string& name) {
            if (h_.linetype != d_.handles.byLayerLinetype && h_.linetype != d_.handles.byBlockLinetype &&
                wrTableReferenceWritten(d_, o_, d_.linetypes, h_.linetype).isNull()) {
                name.clear();
                return 1;
            }
            wrLinetypeNameByHandle(d_, h_.linetype, name);
            if (dbEqualsNoCase(name, "BYLAYER")) name.clear();
            return 1;
        });
        return named && (o_.linetypeName.name.empty() || wrDxfString(o_, entry.code, o_.linetypeName.name));
    }
    default: break;
    }
    if (entry.code == 380) {
        // By layer is what a file that gives no type says; the entities of a drawing older
        // than 2000 have no plot style of their own, and take their layer's.
        const int16_t type = dbPlotStyleType(h_);
        return type == 0 || d_.versionIndex < kVersionAC1015 || wrDxfInt16(o_, 380, type);
    }
    if (entry.code == 38) {
        // Files before "AC1006" give an entity's plane by its elevation, the z of its first point.
        const bool elevationHere = v_ <= kVersionAC1004 || (h_.type == kEntityBlock && v_ == kVersionAC1006) ||
                                   h_.type == kEntitySequenceEnd || h_.type == kEntityEndBlock;
        const double elevation = elevationHere ? elevationOf(e_, writtenKind(v_, e_)) : 0.0;
        return o_.numbers.isZero(elevation) || wrDxfDouble(o_, 38, elevation);
    }
    // The handle, in files of "AC1006" and "AC1009" where the save writes entity handles.
    return !wrDxfWritesEntityHandle(o_, o_.inBlock) || handle_.isNull() || wrDxfRecordHandle(o_, entry.code, handle_);
}

template <class Body>
int EntityWriter::described(const DxfDescription<Body>& description) {
    const Body* stored = e_.body.getIf<Body>();
    // A modeler entity or a proxy without its body still gives its part; other kinds give none.
    static const Body empty{};
    if (!stored && !std::is_same_v<Body, AcisBody> && !std::is_same_v<Body, ProxyEntityBody>) return 1;
    const Body& body = stored ? *stored : empty;
    // A line's points keep their z when either has one.
    const int16_t forceZ = o_.numbers.forceZ;
    if constexpr (std::is_same_v<Body, LineBody>) {
        if (h_.type == kEntityLine && (body.start.z != 0.0 || body.end.z != 0.0)) o_.numbers.forceZ = 1;
    }
    const int written = wrDxfEntries(o_, description.entries, body,
                                     [&](const DxfField<Body>& entry) { return special(body, entry); });
    o_.numbers.forceZ = forceZ;
    return written;
}

template <class Body>
int EntityWriter::special(const Body& body, const DxfField<Body>& entry) {
    switch (entry.kind) {
    case DxfEntryKind::Thickness: return o_.numbers.isZero(h_.thickness()) || wrDxfDouble(o_, 39, h_.thickness());
    case DxfEntryKind::Extrusion:
        if (entry.omit != DxfOmit::Never && !(h_.flags & kEntityHasExtrusion)) return 1;
        return wrDxfPoint3dFull(o_, 210, h_.extrusion());
    default: break;
    }
    if (entry.reference == DxfReference::None) return put(body, entry);
    DxfGroup group;
    entry.load(body, group);
    return name(body, entry, group.handle);
}

// The name of a table record: a text style or dimension style left out at the default where
// the entry says so (the drawing's standard style, an unnamed dimension style), a dimension's
// block (none: an empty name), a multiline style by its object.
template <class Body>
int EntityWriter::name(const Body&, const DxfField<Body>& entry, Handle handle) {
    const bool omitDefault = entry.omit != DxfOmit::Never;
    switch (entry.reference) {
    case DxfReference::TextStyle: {
        handle = wrTableReferenceWritten(d_, o_, d_.styles, handle);
        if (omitDefault) return styleName(handle);
        std::string style;
        wrStyleNameByHandle(d_, handle, style);
        return wrDxfSymbolName(d_, o_, entry.code, style, wrRecordPosition(o_, handle), wrSymbolNameLimit());
    }
    case DxfReference::DimStyle: return dimStyleName(entry.code, handle, omitDefault);
    case DxfReference::Block: {
        // The name as the file carries it (converted already before 2000). A dimension's block
        // the drawing does not hold is written as none, an empty name (an INSERT without its
        // block is left out whole, record_references.h).
        if constexpr (std::is_same_v<Body, DimensionBody>) {
            std::string block;
            if (const BlockNode* node = handle.isNull() ? nullptr : dbLookupBlock(d_, handle))
                block = wrBlockNameInFile(d_, o_, node->record);
            else
                wrNoteReferenceLeftOut(o_, handle);
            return wrDxfString(o_, entry.code, block);
        }
        DxfNameCache& cache = o_.blockName;
        if (!cache.valid || cache.handle != handle) {
            cache.valid = false;
            if (!wrBlockNameByHandle(d_, o_, handle, cache.name)) return 0;
            cache.handle = handle;
            cache.valid = true;
        }
        return wrDxfString(o_, entry.code, cache.name);
    }
    default: {
        std::string style;
        if (const ObjectRecord* object = dbFindStoredObject(const_cast<Drawing*>(&d_), handle)) {
            if (const auto* mlineStyle = object->body.getIf<MlineStyleBody>()) style = mlineStyle->name;
        }
        return wrDxfSymbolName(d_, o_, entry.code, style, 0, wrSymbolNameLimit());
    }
    }
}

// 7 and the text style's name, unless the style is the default one ("Standard" before
// "AC1012", the drawing's first style from then on) or the handle names no style.
int EntityWriter::styleName(Handle style) {
    DxfNameCache& cache = o_.styleName;
    if (!cache.valid || cache.handle != style) {
        std::string name;
        const std::string_view standard = r13() ? std::string_view(o_.defaultStyleName) : "Standard";
        if (style.isNull() || !wrStyleNameByHandle(d_, style, name) || dbEqualsNoCase(name, standard)) {
            name.clear();
        } else if (v_ < kVersionAC1015) {
            name = wrConvertSymbolName(d_, &o_, name, wrRecordPosition(o_, style), wrSymbolNameLimit());
        }
        cache.name = std::move(name);
        cache.handle = style;
        cache.valid = true;
    }
    return cache.name.empty() || wrDxfString(o_, 7, cache.name);
}

int EntityWriter::dimStyleName(int code, Handle handle, bool skipUnnamed) {
    std::string name;
    handle = wrTableReferenceWritten(d_, o_, d_.dimStyles, handle);
    if (!wrDimStyleNameByHandle(d_, handle, name)) return 0;
    if (skipUnnamed && (name.empty() || name == "*UNNAMED")) return 1;
    return wrDxfSymbolName(d_, o_, code, name, wrRecordPosition(o_, handle), wrSymbolNameLimit());
}

// The BLOCK entity of the block being written, through the block's description
// (dxfBlockDescription): its name (a paper space's numbered), flags, base point, path and
// description are the block's as the writer has it.
int EntityWriter::put(const BlockBeginBody& body, const DxfField<BlockBeginBody>&) {
    const DxfCurrentBlock& current = o_.currentBlock;
    BlockRecord block;
    block.name = current.name;
    if (!current.isPaperSpace && dbEqualsNoCase(block.name, "*PAPER_SPACE")) block.name += std::to_string(current.number);
    block.flags = current.flags;
    block.xrefState = current.xrefState;
    block.basePoint = body.basePoint;
    block.xrefPath = current.xrefPath;
    block.description = current.description;
    return wrDxfEntries(o_, dxfBlockDescription().entries, block, [](const DxfField<BlockRecord>&) { return 1; });
}

// With a hook line the file lists the hook's end before the last vertex, and counts it.
int EntityWriter::put(const LeaderBody& b, const DxfField<LeaderBody>& entry) {
    const DxfList<LeaderBody>& vertices = *entry.list;
    const size_t count = b.points.size();
    const bool hook = b.hookLine && count != 0;
    if (!wrDxfGroupValue(o_, dxfCountGroup(vertices.countCode, count + (hook ? 1 : 0))) ||
        !wrDxfListElements(o_, vertices, b, 0, hook ? count - 1 : count)) {
        return 0;
    }
    if (!hook) return 1;
    DimArrowSettings settings;
    dbGetDimArrowSettings(const_cast<Drawing*>(&d_), h_, settings, b.dimensionStyle);
    const double size = settings.arrowSize * settings.scale * (b.hookLineOnXDirection ? 1.0 : -1.0);
    const Point3& last = b.points.back();
    const Point3& direction = b.horizontalDirection;
    const Point3 end{last.x + direction.x * size, last.y + direction.y * size, last.z + direction.z * size};
    if (!wrDxfDouble(o_, 10, end.x) || !wrDxfDouble(o_, 20, end.y)) return 0;
    if ((end.z != 0.0 || v_ >= kVersionAC1006) && !wrDxfDouble(o_, 30, end.z)) return 0;
    return wrDxfListElements(o_, vertices, b, count - 1, count);
}

// A proxy, or the groups of a class known only from its CLASS entry as a DXF file gave them.
int EntityWriter::proxy() {
    const auto* bp = e_.body.getIf<ProxyEntityBody>();
    if (!bp || !wrEntityKeepsClassGroups(d_, e_)) return described(dxfProxyEntityDescription());
    return DxfGraphicsGroups(o_, bp->graphics) && (!bp->data || DxfGroupsFromBitData(o_, bp->data, bp->references));
}

int EntityWriter::put(const ProxyEntityBody& b, const DxfField<ProxyEntityBody>& entry) {
    switch (entry.code) {
    case 91: return wrDxfInt32(o_, 91, b.classNumber != 0 ? b.classNumber : h_.type);
    case 92: return DxfGraphicsGroups(o_, b.graphics, 92, true);
    case 310: return wrDxfBinaryChunks(o_, 310, b.data.bytes(), 127);
    default: return DxfObjectIdListWriter(o_, b.references);
    }
}

int EntityWriter::typePart() {
    const uint16_t type = writtenKind(v_, e_);
    if (type == kEntityEndBlock) return !r13() || wrDxfString(o_, 100, "AcDbBlockEnd");
    ClassKind kind = ClassKind::Lwpolyline;
    if (type >= kEntityOfClassData && !classEntityKind(d_, type, kind)) return proxy();
    int written = 1;
    if (dxfVisitEntityDescription(type, kind, [&](const auto& description) { written = described(description); }))
        return written;
    return type < kEntityOfClassData || proxy();
}

int EntityWriter::run() {
    if ((v_ == kVersionAC1002 && h_.type >= kEntityLine3d && h_.type < kEntityOfClassData) ||
        (v_ < kVersionAC1009 && h_.type >= kEntityViewport && h_.type < kEntityOfClassData)) {
        return 0;
    }
    return common() && typePart() && wrDxfCommonXData(d_, o_, dxfEntityPart(), h_);
}

} // namespace

bool wrDxfWritesEntityHandle(const OutputContext& output, bool inBlock) {
    const int16_t version = output.versionIndex;
    if (version >= kVersionAC1012) return true;
    if (output.header.handling == 0) return false;
    return version == kVersionAC1009 || (version == kVersionAC1006 && !inBlock);
}

bool wrDxfWritesTableRecordHandle(const OutputContext& output) {
    return output.versionIndex >= kVersionAC1012 ||
           (output.versionIndex == kVersionAC1009 && output.header.handling != 0);
}

int wrEntityWritable(const Drawing& drawing, int16_t versionIndex, const EntityRecord& entity) {
    const uint16_t type = entity.header.type;
    if (versionIndex >= kVersionAC1012) return 1;
    if (isR13Kind(type)) return 0;
    if (type >= kEntityOfClassData) return type == dbClassLwpolyline(drawing.classes) && type != 0;
    if (versionIndex < kVersionAC1009 && type == kEntityViewport) return 0;
    if (versionIndex == kVersionAC1002 && (type == kEntityLine3d || type == kEntityFace3d || type == kEntityDimension))
        return 0;
    return 1;
}

int DxfEntityWriter(const Drawing& drawing, OutputContext& output, const EntityRecord& entity) {
    EntityWriter writer(drawing, output, entity);
    return writer.run();
}

} // namespace tracemill
