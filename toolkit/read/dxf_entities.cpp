// DXF entities: one entity per call, from its (0, name) group to the next code 0. The common
// groups every entity has come first; the kind's own groups go through its field table, and
// the groups that the tables cannot describe (texts in pieces, ACIS data) are read here.
// The names of the table records an entity refers to are left in the session's references
// for the entity section reader to resolve.
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <type_traits>

#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/hex_text.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/core/sat_transform.h"
#include "toolkit/core/vector_utilities.h"
#include "toolkit/core/matrix4.h"
#include "toolkit/read/dxf_bit_data.h"
#include "toolkit/read/dxf_common_part.h"
#include "toolkit/read/dxf_entity_fields.h"
#include "toolkit/read/dxf_reader.h"

namespace tracemill {
namespace {

struct FixedName {
    std::string_view name;
    uint16_t type;
};

constexpr FixedName kFixedNames[] = {
    {"LINE", kEntityLine},       {"POINT", kEntityPoint},
    {"CIRCLE", kEntityCircle},   {"SHAPE", kEntityShape},
    {"ELLIPSE", kEntityEllipse}, {"SPLINE", kEntitySpline},
    {"TEXT", kEntityText},       {"ARC", kEntityArc},
    {"TRACE", kEntityTrace},     {"REGION", kEntityRegion},
    {"SOLID", kEntitySolid},     {"BLOCK", kEntityBlock},
    {"ENDBLK", kEntityEndBlock}, {"INSERT", kEntityInsert},
    {"ATTDEF", kEntityAttributeDefinition},
    {"ATTRIB", kEntityAttribute}, {"SEQEND", kEntitySequenceEnd},
    {"POLYLINE", kEntityPolyline}, {"VERTEX", kEntityVertex},
    {"3DLINE", kEntityLine},     {"3DFACE", kEntityFace3d},
    {"DIMENSION", kEntityDimension}, {"VIEWPORT", kEntityViewport},
    {"3DSOLID", kEntitySolid3d}, {"RAY", kEntityRay},
    {"XLINE", kEntityXline},     {"MTEXT", kEntityMtext},
    {"LEADER", kEntityLeader},   {"TOLERANCE", kEntityTolerance},
    {"MLINE", kEntityMline},     {"BODY", kEntityBody},
};


// The kind of a (0, name) group: a fixed entity, a proxy, or a class of the drawing.
DxfEntityKind kindOf(Drawing& drawing, DxfLoadState& state, const std::string& name) {
    auto found = state.entityKinds.find(name);
    if (found != state.entityKinds.end()) return found->second;
    DxfEntityKind kind;
    for (const FixedName& fixed : kFixedNames) {
        if (fixed.name == name) kind = {DxfEntityKind::Fixed, fixed.type};
    }
    if (kind.reader == DxfEntityKind::Unknown && (name == "ACAD_PROXY_ENTITY" || name == "ACAD_ZOMBIE_ENTITY")) {
        kind = {DxfEntityKind::Proxy, kEntityOfClassData};
    }
    ClassEntry entry;
    if (kind.reader == DxfEntityKind::Unknown && dbFindClassByName(drawing.classes, name, entry)) {
        // A kind with a reader of its own is read under the number the class list keeps for that
        // kind, the number its body is made for (as the objects are): a file that lists the
        // class twice gives the kind two numbers, and the first found by name is not the kept one.
        ClassKind own;
        const uint16_t number =
            dbClassKindByDxfName(name, own) && dbClassKindIsEntity(own) ? dbClassNumber(drawing.classes, own) : 0;
        kind = number ? DxfEntityKind{DxfEntityKind::OwnClass, number} : DxfEntityKind{DxfEntityKind::ClassData, entry.number};
    }
    state.entityKinds.emplace(name, kind);
    return kind;
}

// The body of a new DXF entity: cleared, with the few values a DXF entity may leave out.
EntityBody dxfDefaultBody(Drawing& drawing, uint16_t type, DxfEntityKind::Reader reader) {
    if (reader == DxfEntityKind::ClassData || reader == DxfEntityKind::Proxy) {
        ProxyEntityBody proxy;
        if (reader == DxfEntityKind::ClassData) proxy.classNumber = type;
        return proxy;
    }
    EntityBody body = dbDefaultEntityBody(drawing, type);
    body.visit([&](auto& b) {
        using B = std::decay_t<decltype(b)>;
        if constexpr (!std::is_same_v<B, std::monostate> && !std::is_same_v<B, ViewportBody>) b = B{};
        if constexpr (std::is_same_v<B, ShapeBody> || std::is_base_of_v<TextFields, B>) b.widthFactor = 1.0;
        if constexpr (std::is_same_v<B, InsertBody>) {
            b.scale = {1.0, 1.0, 1.0};
            b.columnCount = b.rowCount = 1;
        }
        if constexpr (std::is_same_v<B, MtextBody>) {
            b.attachment = 1;
            b.lineSpacingFactor = 1.0;
        }
        // Values that files leave out when they have their usual value.
        if constexpr (std::is_same_v<B, MtextBody> || std::is_same_v<B, ToleranceBody>) b.xDirection = {1.0, 0.0, 0.0};
        // A leader without 211 runs along the x axis of its plane (EntityReader::readLeader
        // turns it into the plane of a leader with an extrusion).
        if constexpr (std::is_same_v<B, LeaderBody>) b.horizontalDirection = {1.0, 0.0, 0.0};
        if constexpr (std::is_same_v<B, DimensionBody>) {
            b.lineSpacingStyle = 1;
            b.lineSpacingFactor = 1.0;
        }
    });
    return body;
}

// The x axis of the plane of an extrusion by the arbitrary axis rule: (1, 0, 0) for the z axis,
// and for an extrusion of length 0, which names no plane.
Point3 planeXAxis(const Point3& extrusion) {
    const Point3 normal = genNormalized(extrusion);
    if (normal == Point3{}) return {1.0, 0.0, 0.0};
    Matrix4 ocs;
    genOcsMatrix(normal, ocs);
    return {ocs.at(0, 0), ocs.at(0, 1), ocs.at(0, 2)};
}

// The elevation (38) of a kind: the z of its points that lie in the entity's plane.
void applyElevation(EntityBody& body, double z) {
    body.visit([&](auto& b) {
        using B = std::decay_t<decltype(b)>;
        if constexpr (std::is_same_v<B, LineBody>) {
            b.start.z = b.end.z = z;
        } else if constexpr (std::is_same_v<B, SolidBody> || std::is_same_v<B, FaceBody>) {
            for (Point3& corner : b.corners) corner.z = z;
        } else if constexpr (std::is_same_v<B, PointBody>) {
            b.point.z = z;
        } else if constexpr (std::is_same_v<B, CircleBody> || std::is_same_v<B, ArcBody> ||
                             std::is_same_v<B, EllipseBody>) {
            b.centre.z = z;
        } else if constexpr (std::is_same_v<B, ShapeBody> || std::is_base_of_v<TextFields, B> ||
                             std::is_same_v<B, InsertBody> || std::is_same_v<B, MtextBody> ||
                             std::is_same_v<B, ToleranceBody>) {
            b.insertion.z = z;
        } else if constexpr (std::is_same_v<B, BlockBeginBody> || std::is_same_v<B, MlineBody> ||
                             std::is_same_v<B, InfiniteLineBody>) {
            b.basePoint.z = z;
        } else if constexpr (std::is_same_v<B, VertexBody>) {
            b.point.z = z;
        } else if constexpr (std::is_same_v<B, DimensionBody>) {
            b.textMidpoint.z = z;
        } else if constexpr (std::is_same_v<B, PolylineBody> || std::is_same_v<B, LwpolylineBody> ||
                             std::is_same_v<B, HatchBody>) {
            b.elevation = z;
        }
    });
}

// The codes below 1000 of the groups every entity may have (EntityReader::takeCommonGroup).
constexpr std::array<bool, 1000> kCommonCodes = [] {
    std::array<bool, 1000> common{};
    for (int code : {5, 6, 8, 38, 39, 48, 60, 62, 67, 102, 370, 390}) common[size_t(code)] = true;
    return common;
}();

class EntityReader {
public:
    EntityReader(Drawing& drawing, EntityRecord& entity, uint8_t& hasXData)
        : d_(drawing), s_(dxfState(drawing)), session_(*drawing.load), g_(s_.group()), e_(entity), hasXData_(hasXData) {}

    int read();

private:
    int begin();
    // The groups every entity has (handle, layer, colour, extended data ...): most groups of an
    // entity are none of them and are told apart here, without a call.
    bool commonGroup() { return (g_.code >= 1000 || kCommonCodes[g_.code]) && takeCommonGroup(); }
    bool takeCommonGroup();
    bool extrusionGroup() {
        if (bitCoded_ || g_.code < 210 || g_.code > 230 || g_.code % 10 != 0) return false;
        Point3 extrusion = e_.header.extrusion();
        (g_.code == 210 ? extrusion.x : g_.code == 220 ? extrusion.y : extrusion.z) = g_.real;
        e_.header.setExtrusion(extrusion);
        e_.header.flags |= kEntityHasExtrusion;
        return true;
    }
    // The loop over the entity's groups: common groups, then the list part that took the last
    // group, then `own` (true when it took the group), then the field table, then the list parts.
    template <class Body, class Own>
    int groups(Body& body, std::span<const DxfField<Body>> fields, Own own, std::span<const DxfList<Body>> lists = {});
    // The list part that begins at the group (null: none takes it).
    template <class Body>
    const DxfList<Body>* listGroup(Body& body, std::span<const DxfList<Body>> lists) {
        for (const DxfList<Body>& list : lists) {
            if (dxfListOpensAt(list, g_.code) && list.store(body, g_, bytesLeft())) return &list;
        }
        return nullptr;
    }
    int64_t bytesLeft() { return s_.fileLength - rdDxfTell(s_); }
    template <class Body>
    int plain(std::span<const DxfField<Body>> fields) {
        return groups(e_.bodyAs<Body>(), fields, [](const DxfGroup&) { return false; });
    }
    int readByType();
    int readAcis();
    int readSpline();
    int readMtext();
    int readLeader();
    int readMline();
    int readLwpolyline();
    int readHatch();
    int readImage();
    int readOle2Frame();
    int readProxy();
    int readClassData();

    bool next() {
        position_ = rdDxfTell(s_);
        return rdDxfNextGroup(s_) != 0;
    }

    Drawing& d_;
    DxfLoadState& s_;
    LoadSession& session_;
    DxfGroup& g_;
    EntityRecord& e_;
    uint8_t& hasXData_;
    DxfEntityKind kind_;
    int64_t position_ = 0;  // where the group in hand starts
    bool bitCoded_ = false;
};

bool EntityReader::takeCommonGroup() {
    EntityHeader& header = e_.header;
    EntityReferences& refs = session_.entityRefs;
    switch (g_.code) {
    case 5:
    case 102: return rdDxfTakeCommonGroup(s_, dxfEntityPart(), header);
    case 6: refs.linetype = g_.text; return true;
    case 8: refs.layer = g_.text; return true;
    case 38: applyElevation(e_.body, g_.real); return true;
    case 39: header.setThickness(g_.real); return true;
    case 48: header.setLinetypeScale(g_.real); return true;
    case 60:
        header.flags = g_.shortValue ? uint8_t(header.flags | kEntityInvisible) : uint8_t(header.flags & ~kEntityInvisible);
        return true;
    case 62:
        // A layer keeps the sign of its colour (off); an entity's colour is its magnitude.
        header.colour = g_.shortValue == kColourByLayer ? kColourByLayer : int16_t(std::abs(int(g_.shortValue)));
        return true;
    case 67:
        header.flags = g_.shortValue ? uint8_t(header.flags | kEntityInPaperSpace)
                                     : uint8_t(header.flags & ~kEntityInPaperSpace);
        return true;
    case 370: header.lineweight = g_.shortValue; return true;
    case 390: header.setPlotStyle(g_.handle); return true;
    default:
        if (g_.code < 1000) return false;
        rdDxfAddXDataItem(s_, d_);
        hasXData_ = 1;
        return true;
    }
}

template <class Body, class Own>
int EntityReader::groups(Body& body, std::span<const DxfField<Body>> fields, Own own,
                         std::span<const DxfList<Body>> lists) {
    const DxfList<Body>* open = nullptr;
    for (;;) {
        if (!next()) {
            session_.loadError = kErrorDxfOpen;
            return 0;
        }
        if (g_.code == 0) break;
        if (commonGroup() || extrusionGroup()) continue;
        if (open && open->store(body, g_, bytesLeft())) continue;
        open = own(g_) || dxfStoreField(fields, body, g_) ? nullptr : listGroup(body, lists);
    }
    rdDxfSeek(s_, position_);
    return 1;
}

int EntityReader::readAcis() {
    AcisBody& acis = e_.bodyAs<AcisBody>();
    std::string text;
    const int read = groups(acis, std::span<const DxfField<AcisBody>>(), [&](const DxfGroup& g) {
        if (g.code != 1 && g.code != 3) return false;
        for (char c : g.text) {
            text.push_back(char(dbSatTransform(uint8_t(c))));
        }
        if (g.code == 1) text.append("\r\n");
        return true;
    });
    if (!read) return 0;
    if (d_.versionIndex >= kVersionAC1015) {
        // A blank after an "A" is removed, over the whole text.
        std::string kept;
        kept.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == ' ' && i > 0 && text[i - 1] == 'A') continue;
            kept.push_back(text[i]);
        }
        text.swap(kept);
    }
    if (!text.empty() && acis.satText.create(4096)) acis.satText.get()->bytes.assign(text.begin(), text.end());
    return 1;
}

int EntityReader::readSpline() {
    return groups(e_.bodyAs<SplineBody>(), dxfSplineFields(), [](const DxfGroup&) { return false; }, dxfSplineLists());
}

int EntityReader::readMtext() {
    MtextBody& mtext = e_.bodyAs<MtextBody>();
    return groups(mtext, dxfMtextFields(), [&](const DxfGroup& g) {
        switch (g.code) {
        case 1:
        case 3: mtext.text.append(g.text); return true;
        case 7: session_.entityRefs.textStyle = g.text; return true;
        case 50: mtext.xDirection = {std::cos(dxfAngle(g)), std::sin(dxfAngle(g)), 0.0}; return true;
        default: return false;
        }
    });
}

int EntityReader::readLeader() {
    LeaderBody& leader = e_.bodyAs<LeaderBody>();
    bool directionGiven = false;
    const int read = groups(leader, dxfLeaderFields(), [&](const DxfGroup& g) {
        if ((g.code == 211 || g.code == 221 || g.code == 231) && !directionGiven) {
            // The field table stores the groups given; those left out are 0.
            leader.horizontalDirection = Point3{};
            directionGiven = true;
        }
        if (g.code == 3) session_.entityRefs.dimStyle = g.text;
        return g.code == 3;
    }, {&dxfLeaderVertexList(), 1});
    // With a hook line the file lists the hook's vertex before the last one; it is not kept.
    if (read && leader.hookLine && leader.points.size() >= 2) leader.points.erase(leader.points.end() - 2);
    if (read && !directionGiven) leader.horizontalDirection = planeXAxis(e_.header.extrusion());
    return read;
}

int EntityReader::readMline() {
    return groups(
        e_.bodyAs<MlineBody>(), dxfMlineFields(),
        [&](const DxfGroup& g) {
            if (g.code == 2) session_.entityRefs.mlineStyle = g.text;
            return g.code == 2;
        },
        {&dxfMlineVertexList(), 1});
}

int EntityReader::readLwpolyline() {
    LwpolylineBody& polyline = e_.bodyAs<LwpolylineBody>();
    const int read = groups(
        polyline, std::span<const DxfField<LwpolylineBody>>(),
        [&](const DxfGroup& g) {
            if (g.code == 70) {
                if (g.shortValue & 1) polyline.flags |= kLwpolylineClosed;
                if (g.shortValue & 128) polyline.flags |= kLwpolylineContinuousLinetype;
            } else if (g.code == 43) {
                polyline.constantWidth = g.real;
                if (g.real != 0.0) polyline.flags |= kLwpolylineConstantWidth;
            }
            return g.code == 70 || g.code == 43;
        },
        {&dxfLwpolylineVertexList(), 1});
    for (const LwpolylineVertex& vertex : polyline.vertices) {
        if (vertex.bulge != 0.0) polyline.flags |= kLwpolylineHasBulges;
        if (vertex.startWidth != 0.0 || vertex.endWidth != 0.0) polyline.flags |= kLwpolylineHasWidths;
    }
    return read;
}

int EntityReader::readHatch() {
    return groups(e_.bodyAs<HatchBody>(), dxfHatchFields(), [](const DxfGroup&) { return false; }, dxfHatchLists());
}

int EntityReader::readImage() {
    RasterImageBody& image = e_.bodyAs<RasterImageBody>();
    return groups(
        image, dxfRasterImageFields(),
        [&](const DxfGroup& g) { return g.code == 92 && rdDxfReadBinaryChunks(s_, image.graphics) != 0; },
        {&dxfClipVertexList(), 1});
}

int EntityReader::readOle2Frame() {
    Ole2FrameBody& ole = e_.bodyAs<Ole2FrameBody>();
    return groups(ole, dxfOle2FrameFields(), [&](const DxfGroup& g) {
        if (g.code == 90) return rdDxfReadBinaryChunks(s_, ole.data) != 0;
        return false;
    });
}

int EntityReader::readProxy() {
    ProxyEntityBody& proxy = e_.bodyAs<ProxyEntityBody>();
    bool open = false;
    return groups(proxy, std::span<const DxfField<ProxyEntityBody>>(), [&](const DxfGroup& g) {
        switch (g.code) {
        case 100:
            if (g.text == "AcDbProxyEntity" || g.text == "AcDbZombieEntity") open = true;
            return true;
        case 90: proxy.proxyClassId = g.longValue; return true;
        case 91: proxy.classNumber = uint16_t(g.longValue); return true;
        case 92: return rdDxfReadBinaryChunks(s_, proxy.graphics) != 0;
        case 93:
            proxy.dataBitCount = uint32_t(g.longValue);
            return rdDxfReadBinaryChunks(s_, proxy.data) != 0;
        case 95: proxy.version = g.longValue; return true;
        case 70: proxy.dataFormat = g.shortValue; return true;
        case 330:
        case 340:
        case 350:
        case 360:
            if (open) proxy.references.push_back({g.handle, dxfObjectIdKind(g.code)});
            return true;
        default: return false;
        }
    });
}

int EntityReader::readClassData() {
    ProxyEntityBody& body = e_.bodyAs<ProxyEntityBody>();
    bitCoded_ = true;
    bool open = false;
    // The proxy graphics are the 92 of the AcDbEntity part, or the first 92 elsewhere when that
    // part has none; a later 92 of the class's own data is data.
    bool entityPart = false;
    rdDxfBeginBitData(s_);
    const int read = groups(body, std::span<const DxfField<ProxyEntityBody>>(), [&](const DxfGroup& g) {
        if (g.code == 100) entityPart = g.text == "AcDbEntity";
        if (g.code == 100 && g.text == "AcDbEntity") {
            open = true;
            return true;
        }
        if (g.code < 330 || (open && g.code <= 369))
            rdDxfGroupToBits(s_, body.references, entityPart || !body.graphics ? &body.graphics : nullptr);
        return true;
    });
    rdDxfEndBitData(s_, body.data, body.dataBitCount);
    return read;
}

int EntityReader::readByType() {
    EntityReferences& refs = session_.entityRefs;
    const uint16_t type = kind_.type;
    if (kind_.reader == DxfEntityKind::Proxy) return readProxy();
    if (kind_.reader == DxfEntityKind::ClassData) return readClassData();
    if (kind_.reader == DxfEntityKind::OwnClass) {
        ClassKind own = ClassKind::Lwpolyline;
        // The body was made for the kind of this number (dxfDefaultBody); without one it keeps
        // the class's groups.
        if (!dbClassKindByNumber(d_.classes, type, own)) return readClassData();
        switch (own) {
        case ClassKind::Lwpolyline: return readLwpolyline();
        case ClassKind::Hatch: return readHatch();
        case ClassKind::Image:
        case ClassKind::Wipeout: return readImage();
        case ClassKind::Ole2Frame: return readOle2Frame();
        case ClassKind::Rtext: {
            RtextBody& rtext = e_.bodyAs<RtextBody>();
            refs.hasTextStyle = true;
            return groups(rtext, dxfRtextFields(), [&](const DxfGroup& g) {
                if (g.code == 7) refs.textStyle = g.text;
                if (g.code == 92) return rdDxfReadBinaryChunks(s_, rtext.graphics) != 0;
                return g.code == 7;
            });
        }
        case ClassKind::ArcAlignedText: {
            ArcAlignedTextBody& text = e_.bodyAs<ArcAlignedTextBody>();
            refs.hasTextStyle = true;
            return groups(text, dxfArcAlignedTextFields(), [&](const DxfGroup& g) {
                if (g.code == 7) refs.textStyle = g.text;
                if (g.code == 92) return rdDxfReadBinaryChunks(s_, text.graphics) != 0;
                return g.code == 7;
            });
        }
        default: return readClassData();
        }
    }
    auto textStyle = [&](const DxfGroup& g) {
        if (g.code != 7) return false;
        refs.textStyle = g.text;
        return true;
    };
    switch (type) {
    case kEntityLine: return plain(dxfLineFields());
    case kEntityPoint: return plain(dxfPointFields());
    case kEntityCircle: return plain(dxfCircleFields());
    case kEntityArc: return plain(dxfArcFields());
    case kEntityRay:
    case kEntityXline: return plain(dxfInfiniteLineFields());
    case kEntityShape: {
        ShapeBody& shape = e_.bodyAs<ShapeBody>();
        return groups(shape, dxfShapeFields(), [&](const DxfGroup& g) {
            if (g.code != 2) return false;
            shape.name = g.text;
            refs.shape = g.text;
            return true;
        });
    }
    case kEntityEllipse: return plain(dxfEllipseFields());
    case kEntitySpline: return readSpline();
    case kEntityText:
        refs.hasTextStyle = true;
        return groups(e_.bodyAs<TextBody>(), dxfTextFields(), textStyle);
    case kEntityAttribute:
        refs.hasTextStyle = true;
        return groups(e_.bodyAs<AttributeBody>(), dxfAttributeFields(), textStyle);
    case kEntityAttributeDefinition:
        refs.hasTextStyle = true;
        return groups(e_.bodyAs<AttributeDefinitionBody>(), dxfAttributeDefinitionFields(), textStyle);
    case kEntityTrace:
    case kEntitySolid: return plain(dxfSolidFields());
    case kEntityFace3d: return plain(dxfFaceFields());
    case kEntityRegion:
    case kEntitySolid3d:
    case kEntityBody: return readAcis();
    case kEntityBlock:
        return groups(e_.bodyAs<BlockBeginBody>(), dxfBlockBeginFields(), [](const DxfGroup& g) { return g.code == 3; });
    case kEntityInsert: {
        refs.hasBlock = true;
        InsertBody& insert = e_.bodyAs<InsertBody>();
        const int read = groups(insert, dxfInsertFields(), [&](const DxfGroup& g) {
            if (g.code != 2) return false;
            refs.block = g.text;
            return true;
        });
        if (insert.columnCount == 0) insert.columnCount = 1;
        if (insert.rowCount == 0) insert.rowCount = 1;
        return read;
    }
    case kEntityPolyline: return plain(dxfPolylineFields());
    case kEntityVertex: return plain(dxfVertexFields());
    case kEntityDimension:
        refs.hasBlock = refs.hasDimStyle = true;
        return groups(e_.bodyAs<DimensionBody>(), dxfDimensionFields(), [&](const DxfGroup& g) {
            if (g.code == 2) refs.block = g.text;
            if (g.code == 3) refs.dimStyle = g.text;
            return g.code == 2 || g.code == 3;
        });
    case kEntityViewport: return plain(dxfViewportFields());
    case kEntityMtext:
        refs.hasTextStyle = true;
        return readMtext();
    case kEntityLeader:
        refs.hasDimStyle = true;
        refs.dimStyle = "Standard";
        return readLeader();
    case kEntityTolerance:
        refs.hasDimStyle = true;
        refs.dimStyle = "Standard";
        return groups(e_.bodyAs<ToleranceBody>(), dxfToleranceFields(), [&](const DxfGroup& g) {
            if (g.code != 3) return false;
            refs.dimStyle = g.text;
            return true;
        });
    case kEntityMline:
        refs.hasMlineStyle = true;
        return readMline();
    default: {
        // ENDBLK, SEQEND: only the common groups.
        std::monostate none;
        return groups(none, std::span<const DxfField<std::monostate>>(), [](const DxfGroup&) { return false; });
    }
    }
}

int EntityReader::begin() {
    // Recognise the entity by its (0, name) group; names that are no entity the drawing knows
    // are passed over with their groups.
    for (;;) {
        if (g_.code == 0) rdDxfNoteSectionGroup(d_, s_, position_, g_);
        if (g_.code == 0 && g_.text == "ENDSEC") return 0;
        if (g_.code == 0) {
            kind_ = kindOf(d_, s_, g_.text);
            if (kind_.reader != DxfEntityKind::Unknown) return 1;
            ++session_.unplacedRecords;
        }
        do {
            if (!next()) return 0;
        } while (g_.code != 0);
    }
}

int EntityReader::read() {
    if (!s_.blockMode && rdDxfTell(s_) >= s_.index.entitiesEnd) return 0;
    if (!next() || !begin()) return 0;
    if (!s_.blockMode && position_ >= s_.index.entitiesEnd) return 0;

    // A class without a reader of its own (and a proxy) keeps its class in the body; the entity
    // is of the kind "kept as class data".
    const bool classData = kind_.reader == DxfEntityKind::ClassData || kind_.reader == DxfEntityKind::Proxy;
    e_.header = EntityHeader{};
    e_.header.type = classData ? kEntityOfClassData : kind_.type;
    e_.body = dxfDefaultBody(d_, kind_.type, kind_.reader);
    session_.entityRefs.reset();
    session_.entityRefs.linetype = "ByLayer";
    session_.currentLinetypeIndex = kLinetypeIndexByLayer;
    s_.xdata.clear();
    s_.xdataOverflowReported = false;
    hasXData_ = 0;

    if (!readByType()) return 0;

    if ((e_.header.flags & kEntityHasExtrusion) && e_.header.extrusion() == Point3{0.0, 0.0, 1.0}) {
        e_.header.flags &= uint8_t(~kEntityHasExtrusion);
    }
    // From 2000 on an entity without a plot-style handle takes its layer's plot style, as DWG
    // files say with their plot-style flags.
    if (d_.versionIndex >= kVersionAC1015 && e_.header.plotStyle().isNull()) e_.header.flags |= kEntityPlotStyleByLayer;
    if (hasXData_) rdDxfTakeXData(s_, e_.header.xdata);
    e_.header.setXdataSize(uint32_t(e_.header.xdata.size()));
    return 1;
}

} // namespace

int rdDxfReadEntity(Drawing& drawing, EntityRecord& entity, uint8_t& hasXData) {
    EntityReader reader(drawing, entity, hasXData);
    return reader.read();
}

} // namespace tracemill
