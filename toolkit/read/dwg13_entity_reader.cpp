#include "toolkit/read/dwg13_entity_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <type_traits>

#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/modeller_surfaces.h"
#include "toolkit/core/paged_stream.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/read/dwg13_class_entity_layouts.h"
#include "toolkit/read/dwg13_dimension_layouts.h"
#include "toolkit/read/load_session.h"

namespace tracemill {
namespace {


Point3 minus(const Point3& a, const Point3& b) { return Point3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Point3 cross(const Point3& a, const Point3& b) {
    return Point3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double length(const Point3& a) { return std::sqrt(dot(a, a)); }

} // namespace

void rdDwg13MarkSplineShape(SplineBody& spline) {
    const std::vector<Point3>& points =
        spline.data.fitPoints.empty() ? spline.data.controlPoints : spline.data.fitPoints;
    if (!spline.data.fitPoints.empty() && spline.data.fitPoints.front() == spline.data.fitPoints.back())
        spline.flags |= 0x01;
    constexpr double kTolerance = 1e-12;
    if (points.size() < 3) {
        spline.flags |= 0x18;
        return;
    }
    const Point3& origin = points.front();
    double extent = 1.0;
    for (const Point3& p : points)
        extent = std::max({extent, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    const double tolerance = kTolerance * extent;
    auto differs = [&](const Point3& p) {
        const Point3 d = minus(p, origin);
        return std::fabs(d.x) >= kTolerance || std::fabs(d.y) >= kTolerance || std::fabs(d.z) >= kTolerance;
    };
    const auto second = std::find_if(points.begin() + 1, points.end(), differs);
    if (second == points.end()) {
        spline.flags |= 0x18;
        return;
    }
    const Point3 axis = minus(*second, origin);
    const auto offLine = std::find_if(second + 1, points.end(), [&](const Point3& p) {
        return length(cross(axis, minus(p, origin))) > tolerance * length(axis);
    });
    if (offLine == points.end()) {
        spline.flags |= 0x18;
        return;
    }
    Point3 normal = cross(axis, minus(*offLine, origin));
    const double n = length(normal);
    normal = Point3{normal.x / n, normal.y / n, normal.z / n};
    const bool planar = std::all_of(points.begin(), points.end(), [&](const Point3& p) {
        return std::fabs(dot(normal, minus(p, origin))) <= tolerance;
    });
    if (planar) spline.flags |= 0x08;
}

namespace {

// The reading of one entity: its record, its common values and where its handles start.
class EntityRead {
  public:
    EntityRead(const Dwg13Objects& objects, Dwg13Record& record, Dwg13EntityReaderState& state, EntityRecord& out,
               Dwg13EntityLinks& links)
        : objects_(objects), record_(record), state_(state), out_(out), links_(links), io_(objects.fields(record)) {}

    bool read();

  private:
    EntityHeader& header() { return out_.header; }
    const ClassList& classes() const { return state_.drawing->classes; }

    template <class Body> Body& body() { return out_.body.emplace<Body>(); }
    template <class Io, class Type> bool readFixed(Io& io, Type type);
    template <class Io, class Kind> bool readClassKind(Io& io, Kind kind);
    bool readClass(uint16_t type);
    bool readProxy(uint16_t type);
    void keepAsData(const BitReader& fresh, uint16_t fileType);
    template <class Read> bool readLocally(Read read);
    template <uint16_t... kTypes> bool readFixedLocally(uint16_t type, bool& known);
    bool readCommonKind(uint16_t type, bool& known);
    void attachGraphics(OwnedStream& target);
    void keepLayersThatExist(HandleList& layers);

    const Dwg13Objects& objects_;
    Dwg13Record& record_;
    Dwg13EntityReaderState& state_;
    EntityRecord& out_;
    Dwg13EntityLinks& links_;
    Dwg13FieldReader io_;
    Dwg13EntityCommon common_;
};

void EntityRead::attachGraphics(OwnedStream& target) {
    const std::vector<uint8_t>& graphics = record_.prologue.graphics;
    if (!record_.prologue.hasGraphics) return;
    if (PagedStream* stream = target.create(kStreamPageSize)) stream->bytes = graphics;
}

void EntityRead::keepLayersThatExist(HandleList& layers) {
    std::erase_if(layers, [&](Handle layer) { return !dbLookupNode(*state_.drawing, state_.drawing->layers, layer); });
}

template <class Io, class Type> bool EntityRead::readFixed(Io& io, Type type) {
    Dwg13EntityExtras& x = state_.extras;
    if (!dwg13FixedEntity(io, type, header(), out_.body, common_, x)) return false;
    switch (uint16_t(type)) {
    case kDwgBlock: {
        BlockBeginBody& b = out_.body.as<BlockBeginBody>();
        b.basePoint = state_.blockBasePoint;
        b.xrefPath = state_.blockXrefPath;
        break;
    }
    case kDwgInsert:
    case kDwgMinsert:
        links_.hasChildren = out_.body.as<InsertBody>().attributesFollow != 0;
        break;
    case kDwgPolyline2d:
    case kDwgPolyline3d:
    case kDwgPolylinePface:
    case kDwgPolylineMesh:
        links_.hasChildren = true;
        break;
    case kDwgViewport: {
        ViewportBody& b = out_.body.as<ViewportBody>();
        b.viewportEntityHeader = x.viewportEntityHeader;
        keepLayersThatExist(b.frozenLayers);
        break;
    }
    case kDwgSpline:
        rdDwg13MarkSplineShape(out_.body.as<SplineBody>());
        break;
    default:
        break;
    }
    return true;
}

bool EntityRead::readClass(uint16_t type) {
    ClassKind kind;
    if (!dbClassKindByNumber(classes(), type, kind) || !dbClassKindIsEntity(kind)) return false;
    return readClassKind(io_, kind);
}

template <class Io, class Kind> bool EntityRead::readClassKind(Io& io, Kind kind) {
    if (!dwg13ClassEntity(io, kind, header(), out_.body, common_, state_.extras)) return false;
    switch (ClassKind(kind)) {
    case ClassKind::Image:
    case ClassKind::Wipeout:
        attachGraphics(out_.body.as<RasterImageBody>().graphics);
        break;
    case ClassKind::Rtext:
        attachGraphics(out_.body.as<RtextBody>().graphics);
        break;
    case ClassKind::ArcAlignedText:
        attachGraphics(out_.body.as<ArcAlignedTextBody>().graphics);
        break;
    case ClassKind::Ole2Frame:
        if (record_.prologue.hasGraphics)
            dwg13OleFrameCornersFromGraphics(record_.prologue.graphics, out_.body.as<Ole2FrameBody>());
        break;
    default:
        break;
    }
    return true;
}

// A generic proxy (498) or an entity of a class without a reader of its own: kept as data.
// A 2000 proxy whose data has its class's own form is read as that class when it is one the
// toolkit knows.
bool EntityRead::readProxy(uint16_t type) {
    ProxyEntityBody proxy;
    proxy.classNumber = type;
    if (type == kDwgTypeProxyEntity) {
        const uint64_t left = record_.prologue.bitSize > record_.bits.bitPosition()
                                  ? record_.prologue.bitSize - record_.bits.bitPosition()
                                  : 0;
        uint8_t originalForm = 1;
        if (io_.isR2000() || left > 68) dwg13ProxyEntityHead(io_, proxy, originalForm);
        if (io_.isR2000() && originalForm == 0 && proxy.proxyClassId >= kFirstClassNumber &&
            proxy.proxyClassId <= 0xFFFF) {
            const uint16_t proxied = uint16_t(proxy.proxyClassId);
            header().type = proxied;
            if (readClass(proxied)) return true;
        }
    }
    header().type = kEntityOfClassData;
    ProxyEntityBody& b = body<ProxyEntityBody>();
    b = std::move(proxy);
    // A surface's record starts with the modeller data a 3DSOLID's has: taken for its picture,
    // the record kept whole.
    if (const std::string* name = dbClassNameByNumber(classes(), type); name && dbIsSurfaceClassName(*name))
        io_.surfaceAcisData(b.satText, *name, common_.dataInStorage);
    dwg13ProxyEntityData(io_, header(), b, common_);
    attachGraphics(b.graphics);
    return true;
}

// A record of a newer file whose fields did not end where its data does (a form of its type
// this reader does not know): read again from `fresh` (its reader after the prologue) as a
// generic proxy that keeps its data and stands for its type, and counted.
void EntityRead::keepAsData(const BitReader& fresh, uint16_t fileType) {
    record_.bits = fresh;
    Dwg13FieldReader io = objects_.fields(record_);
    io.countMismatchesIn(nullptr);
    EntityHeader& h = header();
    dwg13EntityCommonData(io, h, common_);
    h.type = kEntityOfClassData;
    ProxyEntityBody& b = body<ProxyEntityBody>();
    b.classNumber = kDwgTypeProxyEntity;
    b.proxyClassId = fileType;
    dwg13ProxyEntityData(io, h, b, common_);
    links_.hasChildren = false;
    objects_.noteKeptAsData(fileType, classes());
}

// The common data and the layout `read` calls, read in one function with the field reader in a
// local: the position stays in registers from field to field.
template <class Read> [[gnu::flatten]] bool EntityRead::readLocally(Read read) {
    Dwg13Local2000FieldReader io(io_);
    dwg13EntityCommonData(io, header(), common_);
    const bool known = read(io);
    io_.takeBack(io);
    return known;
}

// The fixed types of `kTypes`, each read locally: false for another type.
template <uint16_t... kTypes> bool EntityRead::readFixedLocally(uint16_t type, bool& known) {
    auto readType = [&](auto constant) {
        known = readLocally([&](Dwg13Local2000FieldReader& io) { return readFixed(io, constant); });
        return true;
    };
    return ((type == kTypes && readType(std::integral_constant<uint16_t, kTypes>{})) || ...);
}

// The kinds most drawings are made of (LINE, ARC, CIRCLE, POINT, TEXT, INSERT, LWPOLYLINE) of a
// 2000 file read locally: false for another type or version (2004 files take the general
// path). `known` as readFixed and readClass give it.
bool EntityRead::readCommonKind(uint16_t type, bool& known) {
    if (!io_.isR2000() || io_.is2004()) return false;
    if (readFixedLocally<kDwgLine, kDwgArc, kDwgCircle, kDwgPoint, kDwgText, kDwgInsert>(type, known)) return true;
    ClassKind kind;
    if (type < kFirstClassNumber || !dbClassKindByNumber(classes(), type, kind) || kind != ClassKind::Lwpolyline)
        return false;
    known = readLocally([&](Dwg13Local2000FieldReader& io) {
        return readClassKind(io, std::integral_constant<ClassKind, ClassKind::Lwpolyline>{});
    });
    return true;
}

bool EntityRead::read() {
    const ObjectPrologue& prologue = record_.prologue;
    EntityHeader& h = header();
    h = EntityHeader();
    if (LoadSession* load = state_.drawing->load) {
        load->entityTransparency = false;
        io_.noteTransparencyIn(&load->entityTransparency);
    }
    h.handle = prologue.handle;
    links_ = Dwg13EntityLinks();
    links_.fileType = prologue.type;

    // The fixed types of three class-based kinds (OLE2FRAME from R13 on, LWPOLYLINE and HATCH
    // from R14 on) are read as the drawing's class of that kind, declared when the file does not.
    uint16_t type = prologue.type;
    ClassList& list = state_.drawing->classes;
    uint16_t classNumber = 0;
    if (type == kDwgTypeOle2Frame) classNumber = dbAddDefaultClass(list, ClassKind::Ole2Frame);
    if (!io_.isR13() && type == kDwgTypeLwpolyline) classNumber = dbAddDefaultClass(list, ClassKind::Lwpolyline);
    if (!io_.isR13() && type == kDwgTypeHatch) classNumber = dbAddDefaultClass(list, ClassKind::Hatch);
    if (classNumber) type = classNumber;
    h.type = type;

    if (prologue.hasXData) {
        if (PagedStream* stream = h.editXdata().create(kStreamPageSize)) stream->bytes = prologue.xdata;
        h.setXdataSize(uint32_t(prologue.xdata.size()));
    }

    common_.byLayerLinetype = state_.drawing->handles.byLayerLinetype;
    common_.byBlockLinetype = state_.drawing->handles.byBlockLinetype;
    common_.continuousLinetype = state_.continuousLinetype;
    bool known = false;
    // A 2004 record may be read again from here (keepAsData); no other is.
    std::optional<BitReader> fresh;
    if (io_.is2004()) fresh = record_.bits;
    if (!readCommonKind(type, known)) {
        dwg13EntityCommonData(io_, h, common_);
        known = type < kDwgFixedEntityKinds.size() && kDwgFixedEntityKinds[type] != 0 ? readFixed(io_, type) : false;
        if (!known && type >= kFirstClassNumber) known = readClass(type);
    }
    if (!known) readProxy(type);
    if (fresh && !io_.fieldsEndAtHandles()) keepAsData(*fresh, prologue.type);
    if (record_.bits.overrun()) return false;

    h.type = dbEntityKindOfDwgType(h.type);
    if (h.extrusion() == Point3{0.0, 0.0, 1.0})
        h.flags &= uint8_t(~kEntityHasExtrusion);
    else
        h.flags |= kEntityHasExtrusion;
    if ((h.type == kEntityBlock || h.type == kEntityEndBlock) && h.layer == kUnassignedHandle)
        h.layer = dbFirstRecordHandle(state_.drawing->layers);

    links_.mode = common_.mode;
    links_.owner = common_.owner;
    links_.previous = common_.previous;
    links_.next = common_.next;
    if (links_.hasChildren) {
        links_.firstChild = state_.extras.context.firstChild;
        links_.lastChild = state_.extras.context.lastChild;
        links_.sequenceEnd = state_.extras.context.sequenceEnd;
    }
    return true;
}

} // namespace

int rdDwg13ReadEntity(const Dwg13Objects& objects, Handle handle, size_t place, Dwg13EntityReaderState& state,
                      EntityRecord& out, Dwg13EntityLinks& links, uint8_t& hasXData) {
    hasXData = 0;
    Dwg13Record& record = state.record;
    if (!objects.open(handle, place, record) || !record.isEntity) return 0;
    EntityRead read(objects, record, state, out, links);
    if (!read.read()) return 0;
    hasXData = record.prologue.hasXData ? 1 : 0;
    return 1;
}

} // namespace tracemill
