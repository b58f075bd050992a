#include "toolkit/read/dxf_entity_fields.h"

#include <cmath>

#include "base/math_constants.h"
#include "toolkit/core/vector_utilities.h"

namespace tracemill {
namespace {

// From R13 on an entity's part carries its thickness (39) when it is not 0; before R13 the
// common groups do. The extrusion (210, 220, 230) from "AC1006" on when the entity has one;
// the normal of the kinds that always give it.
#define DXF_THICKNESS dxfWrittenBy<R>(DxfEntryKind::Thickness, 39).from(kVersionAC1012)
#define DXF_EXTRUSION dxfWrittenBy<R>(DxfEntryKind::Extrusion, 210).from(kVersionAC1006).omitZero()
#define DXF_NORMAL dxfWrittenBy<R>(DxfEntryKind::Extrusion, 210)
// The four corners of a SOLID, TRACE or 3DFACE, their z written as `zRule` says and set by an
// elevation as `use` says.
#define DXF_CORNER(code, zRule, use) DXF_POINT(code, r.corners[code - 10]).zRule().elevation(DxfElevation::use)
#define DXF_CORNERS(zRule, use) \
    DXF_CORNER(10, zRule, use), DXF_CORNER(11, zRule, use), DXF_CORNER(12, zRule, use), DXF_CORNER(13, zRule, use)

// The elevation of a polyline or hatch as the z of a point at 0, 0.
#define DXF_ELEVATION_POINT                                                                           \
    DxfField<R>{10, [](R& r, const DxfGroup& g) { if (g.code == 30) r.elevation = g.real; },        \
                [](const R& r, DxfGroup& g) { g.real = g.code == 30 ? r.elevation : 0.0; }, 3, "elevation", \
                DXF_VIEW(r.elevation)}                                                                \
        .elevation()

// Whether the record's member `Member` has every bit of `Set` and none of `Clear`.
template <auto Member, int Set, int Clear = 0, class R>
constexpr bool flagged(const R& r, int16_t) {
    return (int(r.*Member) & Set) == Set && (int(r.*Member) & Clear) == 0;
}

namespace spline {
using R = SplineBody;
// The control points (10) each with its weight (41) in a rational spline (flag 4): the body
// keeps the weights in a list of their own, and a weight is read wherever it stands.
struct ControlPoints {
    static size_t size(const R& r) { return r.data.controlPoints.size(); }
    static bool store(R& r, const DxfGroup& g, int64_t bytesLeft) {
        std::vector<Point3>& points = r.data.controlPoints;
        if (g.code == 73) {
            points.reserve(points.size() + dxfListRoom(dxfCountValue(g), bytesLeft));
        } else if (g.code == 41) {
            r.data.weights.push_back(g.real);
        } else if (g.code == 10) {
            points.push_back({g.real, 0.0, 0.0});
        } else if ((g.code == 20 || g.code == 30) && !points.empty()) {
            dxfAxis(points.back(), g.code - 10) = g.real;
        } else {
            return g.code == 20 || g.code == 30;
        }
        return true;
    }
    static void load(const R& r, size_t index, std::vector<DxfGroup>& groups) {
        const Point3& point = r.data.controlPoints[index];
        for (uint16_t code : {10, 20, 30}) {
            DxfGroup& group = groups.emplace_back();
            group.code = code;
            group.real = dxfAxis(point, code - 10);
        }
        if (!(r.flags & 4)) return;
        DxfGroup& weight = groups.emplace_back();
        weight.code = 41;
        weight.real = index < r.data.weights.size() ? r.data.weights[index] : 1.0;
    }
    static constexpr uint16_t kCodes[] = {10, 20, 30, 41};
};

constexpr DxfList<R> kKnots = DxfListOf<R, double, DXF_LIST_MEMBER(r.data.knots), kDxfPlain<double, 40>, 72>::kList;
constexpr DxfList<R> kControlPoints{ControlPoints::size, ControlPoints::store, ControlPoints::load,
                                    ControlPoints::kCodes, 73, false, 0, DXF_VIEW(r.data.controlPoints, r.data.weights)};
constexpr DxfList<R> kFitPoints = DxfListOf<R, Point3, DXF_LIST_MEMBER(r.data.fitPoints), kDxfPlain<Point3, 11>, 74>::kList;
} // namespace spline

// TEXT, ATTRIB and ATTDEF: the groups after the text that the three share. The alignment point
// follows an alignment the file holds (files before "AC1009" hold no vertical alignment, and a
// point written for one would not be read back as aligned text); its z is the insertion's.
template <class R>
constexpr bool aligned(const R& r, int16_t version) {
    return r.horizontalAlign != 0 || (version >= kVersionAC1009 && r.verticalAlign != 0);
}
template <class R>
constexpr std::array<DxfField<R>, 8> kTextTail = {
    DXF_ANGLE(50, r.rotation).omitZero(),
    DXF_REAL(41, r.widthFactor).omitOne(),
    DXF_ANGLE(51, r.obliqueAngle).omitZero(),
    DXF_NAMED(7, r.style, TextStyle).omitZero(),
    DXF_BYTE(71, r.generation).omitZero(),
    DXF_BYTE(72, r.horizontalAlign).omitZero(),
    DxfField<R>{11, [](R& r, const DxfGroup& g) { if (g.code != 31) dxfAxis(r.alignment, g.code - 11) = g.real; },
                [](const R& r, DxfGroup& g) { g.real = g.code == 31 ? r.insertion.z : dxfAxis(r.alignment, g.code - 11); },
                3, "alignment", DXF_VIEW(r.alignment)}
        .raisedZ()
        .when(aligned<R>),
    DXF_EXTRUSION,
};
template <class R>
constexpr std::array<DxfField<R>, 5> kTextHead = {DXF_MARKER("AcDbText"), DXF_THICKNESS,
                                                  DXF_POINT(10, r.insertion).raisedZ().elevation(), DXF_REAL(40, r.height),
                                                  DXF_TEXT(1, r.text).escapedText()};

// An attribute's own groups follow the shared ones from R13 on, under a marker of their own,
// and stand before them in files before R13; its vertical alignment (74) ends it from "AC1009".
template <class R, size_t N>
constexpr auto attributeFields(std::string_view marker, std::array<DxfField<R>, N> own) {
    return dxfJoinFields(kTextHead<R>, dxfWithin(kVersionAC1012, kVersionAC1015, kTextTail<R>),
                         std::array{dxfMarker<R>(marker)}, own, dxfWithin(kVersionAC1002, kVersionAC1009, kTextTail<R>),
                         std::array{DXF_BYTE(74, r.verticalAlign).omitZero().from(kVersionAC1009)});
}

// An array (more than one column or row) is a MINSERT: its counts and spacings follow.
constexpr bool isArray(const InsertBody& r, int16_t) { return r.columnCount > 1 || r.rowCount > 1; }
constexpr bool isSingle(const InsertBody& r, int16_t version) { return !isArray(r, version); }

// A vertex of a polyface's faces (a face record) or of a polyline of a kind (its flags).
namespace vertex {
using R = VertexBody;
constexpr bool faceRecord(const R& r, int16_t) { return r.faceVertexCount > 0; }
template <int Set, int Clear>
constexpr bool ofPolyline(const R& r, int16_t version) {
    return !faceRecord(r, version) && flagged<&R::flags, Set, Clear>(r, version);
}
template <int Index>
constexpr bool hasFaceVertex(const R& r, int16_t) { return r.faceVertexCount > Index; }
} // namespace vertex
// A face vertex index (71-74), counted as it comes, from "AC1009" on.
#define DXF_FACE_VERTEX(code, index)                                                                        \
    DXF_ENTRY(code, r.faceVertices[index], r.faceVertices[index] = g.shortValue; ++r.faceVertexCount,       \
              DXF_LOAD(g.shortValue = r.faceVertices[index]), DXF_VIEW(r.faceVertices[index], r.faceVertexCount)) \
        .from(kVersionAC1009)                                                                               \
        .when(vertex::hasFaceVertex<index>)

// A dimension of a type (the low bits of its flags).
template <int... Types>
constexpr bool ofType(const DimensionBody& r, int16_t) {
    return ((r.typeFlags % 8 == Types) || ...);
}

namespace viewport {
using FrozenLayers = DxfListOf<ViewportBody, Handle, DXF_LIST_MEMBER(r.frozenLayers), kDxfPlain<Handle, 341>>;
} // namespace viewport

namespace leader {
using Vertices = DxfListOf<LeaderBody, Point3, DXF_LIST_MEMBER(r.points), kDxfPlain<Point3, 10>, 76>;
} // namespace leader

namespace mline {
using R = MlineBody;
// At each vertex, per line of the style: its segment parameters (count 74, each 41) and its
// area fill parameters (count 75, each 42).
using Segment = DxfListOf<MlineElementParameters, double, DXF_LIST_MEMBER(r.segment), kDxfPlain<double, 41>, 74>;
using AreaFill = DxfListOf<MlineElementParameters, double, DXF_LIST_MEMBER(r.areaFill), kDxfPlain<double, 42>, 75>;
constexpr DxfList<MlineElementParameters> kParameterLists[] = {Segment::kList, AreaFill::kList};
constexpr std::span<const DxfList<MlineElementParameters>> parameterLists() { return kParameterLists; }
constexpr std::span<const DxfField<MlineElementParameters>> kNoFields{};
using Parameters = DxfListOf<MlineVertex, MlineElementParameters, DXF_LIST_MEMBER(r.elements),
                             kNoFields, 0, nullptr, parameterLists>;

namespace vertex {
using R = MlineVertex;
constexpr DxfField<R> kFields[] = {
    DXF_POINT(11, r.position),
    DXF_POINT(12, r.direction),
    DXF_POINT(13, r.miter),
};
} // namespace vertex
constexpr DxfList<MlineVertex> kVertexLists[] = {Parameters::kList};
constexpr std::span<const DxfList<MlineVertex>> vertexLists() { return kVertexLists; }
using Vertices = DxfListOf<R, MlineVertex, DXF_LIST_MEMBER(r.vertices), vertex::kFields, 72, nullptr, vertexLists>;
} // namespace mline

namespace image {
using R = RasterImageBody;
using ClipVertices = DxfListOf<R, Point2, DXF_LIST_MEMBER(r.clipVertices), kDxfPlain<Point2, 14>, 91>;
// An IMAGE and a WIPEOUT: the proxy graphics first (a hook), then the image's groups; a wipeout
// names no image definition nor reactor.
template <bool Wipeout>
constexpr auto kFields = std::array{
    DXF_ENTRY(92, r.graphics, (void)r, nullptr, DXF_VIEW(r.graphics)).hook(),
    DXF_MARKER(Wipeout ? "AcDbWipeout" : "AcDbRasterImage"),
    DXF_LONG(90, r.classVersion),
    DXF_POINT(10, r.insertion),
    DXF_POINT(11, r.uVector),
    DXF_POINT(12, r.vVector),
    DXF_POINT2(13, r.size),
    DXF_MEMBER(340, r.imageDefinition, r.imageDefinition = g.handle, g.handle = Wipeout ? Handle() : r.imageDefinition),
    DXF_SHORT(70, r.displayProperties),
    DXF_SHORT(280, r.clipping),
    DXF_BYTE(281, r.brightness),
    DXF_BYTE(282, r.contrast),
    DXF_BYTE(283, r.fade),
    DXF_MEMBER(360, r.imageDefinitionReactor, r.imageDefinitionReactor = g.handle,
               g.handle = Wipeout ? Handle() : r.imageDefinitionReactor),
    DXF_SHORT(71, r.clipBoundaryType),
    DXF_LIST(ClipVertices::kList),
};
} // namespace image

// The vertices' widths are written when the polyline has widths, a bulge when it has bulges
// and is not 0.
namespace lwpolyline {
namespace vertex {
using R = LwpolylineVertex;
constexpr DxfField<R> kFields[] = {
    DXF_POINT2(10, r.point),
    DXF_REAL(40, r.startWidth),
    DXF_REAL(41, r.endWidth),
    DXF_REAL(42, r.bulge),
};
} // namespace vertex
using R = LwpolylineBody;
constexpr bool written(const R& r, const LwpolylineVertex& v, uint16_t code) {
    if (code == 40 || code == 41) return (r.flags & kLwpolylineHasWidths) != 0;
    if (code == 42) return (r.flags & kLwpolylineHasBulges) && v.bulge != 0.0;
    return true;
}
using Vertices = DxfListOf<R, LwpolylineVertex, DXF_LIST_MEMBER(r.vertices), vertex::kFields, 90, written>;
} // namespace lwpolyline

// HATCH: a boundary path is a polyline path (flag 2: whether it has bulges, closed, vertices)
// or a chain of edges, each edge's layout chosen by its kind (72); then the objects the path
// was made from. Points and most reals are written with 16 decimals, angles at the precision
// setting.
namespace hatch {
using R = HatchBody;
namespace line {
using R = HatchLineEdge;
constexpr DxfField<R> kFields[] = {dxfFull(DXF_POINT2(10, r.start)), dxfFull(DXF_POINT2(11, r.end))};
} // namespace line
namespace arc {
using R = HatchArcEdge;
constexpr DxfField<R> kFields[] = {
    dxfFull(DXF_POINT2(10, r.centre)), dxfFull(DXF_REAL(40, r.radius)), DXF_ANGLE(50, r.startAngle),
    DXF_ANGLE(51, r.endAngle),         DXF_SHORT(73, r.counterClockwise),
};
} // namespace arc
namespace ellipse {
using R = HatchEllipseEdge;
// The file gives the start and end as angles; the edge keeps them as parameters of its ellipse,
// both moved up a turn when either is below 0.
inline void storeEnd(R& r, const DxfGroup& g) {
    r.endParameter = dbEllipseAngleToParam(dxfAngle(g), r.axisRatio);
    if (r.startParameter < 0.0 || r.endParameter < 0.0) {
        r.startParameter += kTwoPi;
        r.endParameter += kTwoPi;
    }
}
// The degrees a parameter of the edge is written as: those of its angle, or the nearest double
// to them that reads back as the same parameter (its angle's parameter, moved up a turn with the
// other end as `storeEnd` moves them), so that a hatch read, written and read again keeps its
// edges; `other` is the edge's other parameter.
inline double edgeDegrees(double parameter, double other, double ratio) {
    const double turn = parameter > kPi || other > kPi ? kTwoPi : 0.0;
    const auto readBack = [&](double degrees) { return dbEllipseAngleToParam(dxfRadians(degrees), ratio) + turn; };
    const double degrees = dxfDegrees(dbEllipseParamToAngle(parameter, ratio));
    if (readBack(degrees) == parameter || !std::isfinite(degrees)) return degrees;
    double below = degrees;
    double above = degrees;
    for (int step = 0; step < 64; ++step) {
        below = std::nextafter(below, -HUGE_VAL);
        above = std::nextafter(above, HUGE_VAL);
        if (readBack(below) == parameter) return below;
        if (readBack(above) == parameter) return above;
    }
    return degrees;
}
constexpr DxfField<R> kFields[] = {
    dxfFull(DXF_POINT2(10, r.centre)),
    dxfFull(DXF_POINT2(11, r.majorAxisEnd)),
    dxfFull(DXF_REAL(40, r.axisRatio)),
    DXF_MEMBER(50, r.startParameter, r.startParameter = dbEllipseAngleToParam(dxfAngle(g), r.axisRatio),
               g.real = edgeDegrees(r.startParameter, r.endParameter, r.axisRatio)),
    DXF_MEMBER(51, r.endParameter, storeEnd(r, g), g.real = edgeDegrees(r.endParameter, r.startParameter, r.axisRatio)),
    DXF_SHORT(73, r.counterClockwise),
};
} // namespace ellipse
namespace spline {
using R = HatchSplineEdge;
// The counts of knots and control points stand before both lists.
constexpr DxfField<R> kFields[] = {
    DXF_LONG(94, r.degree),
    DXF_SHORT(73, r.rational),
    DXF_SHORT(74, r.periodic),
    DXF_FIELD_RW(95, (void)r, g.longValue = int32_t(r.knots.size())),
    DXF_FIELD_RW(96, (void)r, g.longValue = int32_t(r.controlPoints.size())),
};
namespace control {
using R = HatchSplineControlPoint;
constexpr DxfField<R> kFields[] = {dxfFull(DXF_POINT2(10, r.point)), dxfFull(DXF_REAL(42, r.weight))};
} // namespace control
constexpr bool weightWritten(const R& r, const HatchSplineControlPoint&, uint16_t code) {
    return code != 42 || r.rational != 0;
}
constexpr DxfList<R> kLists[] = {
    DxfListOf<R, double, DxfMember<&R::knots>, kDxfPlain<double, 40, true>>::kList,
    DxfListOf<R, HatchSplineControlPoint, DxfMember<&R::controlPoints>, control::kFields, 0, weightWritten>::kList,
};
} // namespace spline
struct EdgeLayouts {
    static constexpr DxfLayout<HatchLineEdge> of(std::type_identity<HatchLineEdge>) { return {line::kFields}; }
    static constexpr DxfLayout<HatchArcEdge> of(std::type_identity<HatchArcEdge>) { return {arc::kFields}; }
    static constexpr DxfLayout<HatchEllipseEdge> of(std::type_identity<HatchEllipseEdge>) {
        return {ellipse::kFields};
    }
    static constexpr DxfLayout<HatchSplineEdge> of(std::type_identity<HatchSplineEdge>) {
        return {spline::kFields, spline::kLists};
    }
};

namespace path {
using R = HatchPath;
namespace vertex {
using R = HatchPolylineVertex;
constexpr DxfField<R> kFields[] = {dxfFull(DXF_POINT2(10, r.point)), dxfFull(DXF_REAL(42, r.bulge))};
} // namespace vertex
constexpr bool bulgeWritten(const R& r, const HatchPolylineVertex&, uint16_t code) {
    return code != 42 || r.hasBulges != 0;
}
using Vertices = DxfListOf<R, HatchPolylineVertex, DxfMember<&R::vertices>, vertex::kFields, 93, bulgeWritten>;
using Edges = DxfVariantListOf<R, HatchEdge, DxfMember<&R::edges>, EdgeLayouts, 72, 93>;
using Objects = DxfListOf<R, Handle, DxfMember<&R::boundaryObjects>, kDxfPlain<Handle, 330>, 97>;
#define DXF_HATCH_PATH_FLAGS DXF_MEMBER(92, r.flags, r.flags = uint32_t(g.longValue), g.longValue = int32_t(r.flags))
constexpr DxfField<R> kEdgePathFields[] = {DXF_HATCH_PATH_FLAGS};
constexpr DxfField<R> kPolylinePathFields[] = {DXF_HATCH_PATH_FLAGS, DXF_SHORT(72, r.hasBulges),
                                               DXF_SHORT(73, r.closed)};
#undef DXF_HATCH_PATH_FLAGS
constexpr DxfList<R> kEdgePathLists[] = {Edges::kList, Objects::kList};
constexpr DxfList<R> kPolylinePathLists[] = {Vertices::kList, Objects::kList};
struct Layouts {
    static constexpr DxfLayout<R> kLayouts[] = {{kEdgePathFields, kEdgePathLists},
                                                {kPolylinePathFields, kPolylinePathLists}};
    static constexpr std::span<const DxfLayout<R>> all() { return kLayouts; }
    static size_t choose(const R& path) { return path.isPolyline() ? 1 : 0; }
};
} // namespace path

namespace pattern {
using R = HatchPatternLine;
constexpr DxfField<R> kFields[] = {
    DXF_ANGLE(53, r.angle),
    dxfFull(DXF_REAL(43, r.base.x)),
    dxfFull(DXF_REAL(44, r.base.y)),
    dxfFull(DXF_REAL(45, r.offset.x)),
    dxfFull(DXF_REAL(46, r.offset.y)),
};
constexpr DxfList<R> kLists[] = {DxfListOf<R, double, DxfMember<&R::dashes>, kDxfPlain<double, 49, true>, 79>::kList};
constexpr std::span<const DxfList<R>> lists() { return kLists; }
} // namespace pattern

// The paths and the seed points share codes with the elevation point: they take groups in
// sequence only.
using Paths = DxfListOfLayouts<R, HatchPath, DxfMember<&R::paths>, path::Layouts, 91>;
using PatternLines = DxfListOf<R, HatchPatternLine, DxfMember<&R::patternLines>, pattern::kFields, 78, nullptr, pattern::lists>;
using Seeds = DxfListOf<R, Point2, DxfMember<&R::seedPoints>, kDxfPlain<Point2, 10, true>, 98>;
constexpr DxfList<R> kPaths = dxfInSequence(Paths::kList);
constexpr DxfList<R> kSeeds = dxfInSequence(Seeds::kList);
constexpr bool patterned(const R& r, int16_t) { return !r.solidFill; }
constexpr bool pixelSized(const R& r, int16_t) {
    return std::ranges::any_of(r.paths, [](const HatchPath& p) { return (p.flags & kHatchPathNeedsPixelSize) != 0; });
}
} // namespace hatch

} // namespace

DXF_DESCRIBE(dxfLineDescription, LineBody, std::array{
    DXF_MARKER("AcDbLine"), DXF_THICKNESS, DXF_POINT(10, r.start).raisedZ().elevation(),
    DXF_POINT(11, r.end).raisedZ().elevation(),
    DXF_EXTRUSION,
})
// A 3DLINE (of a DWG file before R13; a DXF file's is read as a LINE) keeps the z it has: the
// writer gives no elevation.
DXF_DESCRIBE(dxfLine3dDescription, LineBody, std::array{
    DXF_MARKER("AcDbLine"), DXF_POINT(10, r.start).givenZ(), DXF_POINT(11, r.end).givenZ(), DXF_EXTRUSION,
})
DXF_DESCRIBE(dxfPointDescription, PointBody, std::array{
    DXF_MARKER("AcDbPoint"), DXF_POINT(10, r.point).raisedZ().elevation(), DXF_THICKNESS, DXF_EXTRUSION,
    DXF_ANGLE(50, r.xAxisAngle).omitZero(),
})
DXF_DESCRIBE(dxfCircleDescription, CircleBody, std::array{
    DXF_MARKER("AcDbCircle"), DXF_THICKNESS, DXF_POINT(10, r.centre).raisedZ().elevation(), DXF_REAL(40, r.radius),
    DXF_EXTRUSION,
})
// Before R13 the extrusion follows the angles, from R13 on the circle's part.
DXF_DESCRIBE(dxfArcDescription, ArcBody, std::array{
    DXF_MARKER("AcDbCircle"), DXF_THICKNESS, DXF_POINT(10, r.centre).raisedZ().elevation(), DXF_REAL(40, r.radius),
    DXF_EXTRUSION.from(kVersionAC1012), DXF_MARKER("AcDbArc"), DXF_ANGLE(50, r.startAngle),
    DXF_ANGLE(51, r.endAngle), DXF_EXTRUSION.until(kVersionAC1009),
})
DXF_DESCRIBE(dxfShapeDescription, ShapeBody, std::array{
    DXF_MARKER("AcDbShape"),
    DXF_THICKNESS,
    DXF_POINT(10, r.insertion).raisedZ().elevation(),
    DXF_REAL(40, r.size),
    DXF_TEXT(2, r.name).naming(DxfReference::Shape),
    DXF_ANGLE(50, r.rotation).omitZero(),
    DXF_REAL(41, r.widthFactor).omitOne(),
    DXF_ANGLE(51, r.obliqueAngle).omitZero(),
    DXF_EXTRUSION,
})
DXF_DESCRIBE(dxfSolidDescription, SolidBody, std::array{
    DXF_MARKER("AcDbTrace"), DXF_CORNERS(raisedZ, Given), DXF_THICKNESS, DXF_EXTRUSION,
})
DXF_DESCRIBE(dxfFaceDescription, FaceBody, std::array{
    DXF_MARKER("AcDbFace"),
    DXF_CORNERS(givenZ, Read),
    DXF_MEMBER(70, r.invisibleEdges, r.invisibleEdges = g.shortValue, g.shortValue = int16_t(r.invisibleEdges & 0xFF))
        .omitZero()
        .from(kVersionAC1006),
})
DXF_DESCRIBE(dxfEllipseDescription, EllipseBody, std::array{
    DXF_MARKER("AcDbEllipse"), DXF_POINT(10, r.centre).givenZ().elevation(), dxfFull(DXF_POINT(11, r.majorAxis)), DXF_NORMAL,
    DXF_REAL(40, r.axisRatio), dxfFull(DXF_REAL(41, r.startParameter)), dxfFull(DXF_REAL(42, r.endParameter)),
})
DXF_DESCRIBE(dxfRayDescription, InfiniteLineBody, std::array{
    DXF_MARKER("AcDbRay"), DXF_POINT(10, r.basePoint).givenZ().elevation(), dxfFull(DXF_POINT(11, r.direction)),
})
DXF_DESCRIBE(dxfXlineDescription, InfiniteLineBody, std::array{
    DXF_MARKER("AcDbXline"), DXF_POINT(10, r.basePoint).givenZ().elevation(), dxfFull(DXF_POINT(11, r.direction)),
})
// The knots (count 72), the control points with their weights (73) and the fit points (74);
// their counts stand before the tolerances, the elements after the tangents. A tolerance is
// written with its list, and without it when it is not 0 (a file that gives one without its
// list, a fit tolerance of 1e-10 without fit points, keeps it).
DXF_DESCRIBE(dxfSplineDescription, SplineBody, std::array{
    DXF_MARKER("AcDbSpline"),
    DXF_NORMAL,
    DXF_SHORT(70, r.flags),
    DXF_SHORT(71, r.degree),
    dxfListEntry(spline::kKnots, DxfEntryKind::ListCount),
    dxfListEntry(spline::kControlPoints, DxfEntryKind::ListCount),
    dxfListEntry(spline::kFitPoints, DxfEntryKind::ListCount),
    DXF_REAL(42, r.knotTolerance).when([](const R& r, int16_t) {
        return !r.data.knots.empty() || r.knotTolerance != 0.0;
    }),
    DXF_REAL(43, r.controlTolerance).when([](const R& r, int16_t) {
        return !r.data.controlPoints.empty() || r.controlTolerance != 0.0;
    }),
    DXF_REAL(44, r.fitTolerance).when([](const R& r, int16_t) {
        return !r.data.fitPoints.empty() || r.fitTolerance != 0.0;
    }),
    DXF_POINT(12, r.startTangent).omitZero(),
    DXF_POINT(13, r.endTangent).omitZero(),
    dxfListEntry(spline::kKnots, DxfEntryKind::ListElements),
    dxfListEntry(spline::kControlPoints, DxfEntryKind::ListElements),
    dxfListEntry(spline::kFitPoints, DxfEntryKind::ListElements),
})
DXF_DESCRIBE(dxfTextDescription, TextBody, dxfJoinFields(
    kTextHead<R>, kTextTail<R>,
    std::array{DXF_MARKER("AcDbText"), DXF_BYTE(73, r.verticalAlign).omitZero().from(kVersionAC1009)}))
DXF_DESCRIBE(dxfAttributeDescription, AttributeBody, attributeFields<R>(
    "AcDbAttribute", std::array{DXF_TEXT(2, r.tag), DXF_BYTE(70, r.flags), DXF_SHORT(73, r.fieldLength).omitZero()}))
DXF_DESCRIBE(dxfAttributeDefinitionDescription, AttributeDefinitionBody, attributeFields<R>(
    "AcDbAttributeDefinition", std::array{DXF_TEXT(3, r.prompt).escapedText(), DXF_TEXT(2, r.tag),
                                          DXF_BYTE(70, r.flags), DXF_SHORT(73, r.fieldLength).omitZero()}))
// The BLOCK entity is written from the block the writer is in (its hook); the reader takes
// these fields.
DXF_DESCRIBE(dxfBlockBeginDescription, BlockBeginBody, std::array{
    DXF_TEXT(1, r.xrefPath).readOnly(), DXF_TEXT(2, r.name).readOnly(), DXF_POINT(10, r.basePoint).readOnly().elevation(),
    DXF_MARKER("AcDbBlockBegin"), DXF_HOOK(2),
})
DXF_DESCRIBE(dxfInsertDescription, InsertBody, std::array{
    DXF_MARKER("AcDbMInsertBlock").when(isArray),
    DXF_MARKER("AcDbBlockReference").when(isSingle),
    DXF_MEMBER(66, r.attributesFollow, r.attributesFollow = g.shortValue, g.shortValue = r.attributesFollow ? 1 : 0)
        .omitZero(),
    DXF_NAMED(2, r.block, Block),
    DXF_POINT(10, r.insertion).raisedZ().elevation(),
    DXF_REAL(41, r.scale.x).omitOne(),
    DXF_REAL(42, r.scale.y).omitOne(),
    DXF_REAL(43, r.scale.z).omitOne().from(kVersionAC1012),
    DXF_ANGLE(50, r.rotation).omitZero(),
    DXF_REAL(43, r.scale.z).omitOne().until(kVersionAC1009),
    DXF_SHORT(70, r.columnCount).when(isArray).defaultsTo(1),
    DXF_SHORT(71, r.rowCount).when(isArray).defaultsTo(1),
    DXF_REAL(44, r.columnSpacing).omitZero().when(isArray),
    DXF_REAL(45, r.rowSpacing).omitZero().when(isArray),
    DXF_EXTRUSION,
})
// The marker by the kind of polyline; the elevation as the z of a point at 0, 0 from "AC1006".
DXF_DESCRIBE(dxfPolylineDescription, PolylineBody, std::array{
    DXF_MARKER("AcDbPolygonMesh").when(flagged<&R::flags, 16>),
    DXF_MARKER("AcDbPolyFaceMesh").when(flagged<&R::flags, 64, 16>),
    DXF_MARKER("AcDb3dPolyline").when(flagged<&R::flags, 8, 80>),
    DXF_MARKER("AcDb2dPolyline").when(flagged<&R::flags, 0, 88>),
    DXF_WRITE(66, g.shortValue = 1),
    DXF_ELEVATION_POINT.from(kVersionAC1006),
    DXF_THICKNESS,
    DXF_SHORT(70, r.flags).omitZero(),
    DXF_REAL(40, r.defaultStartWidth).omitZero(),
    DXF_REAL(41, r.defaultEndWidth).omitZero(),
    DXF_EXTRUSION,
    DXF_SHORT(71, r.meshM).omitZero().from(kVersionAC1006),
    DXF_SHORT(72, r.meshN).omitZero().from(kVersionAC1006),
    DXF_SHORT(73, r.densityM).omitZero().from(kVersionAC1006),
    DXF_SHORT(74, r.densityN).omitZero().from(kVersionAC1006),
    DXF_SHORT(75, r.curveType).omitZero().from(kVersionAC1006),
})
// A face record lists the indexes of its vertices from "AC1009" on, in place of its extrusion;
// any other vertex is marked by the kind of its polyline.
DXF_DESCRIBE(dxfVertexDescription, VertexBody, std::array{
    DXF_MARKER("AcDbFaceRecord").when(vertex::faceRecord),
    DXF_MARKER("AcDbVertex").when(vertex::ofPolyline<0, 0>),
    DXF_MARKER("AcDb3dPolylineVertex").when(vertex::ofPolyline<32, 0>),
    DXF_MARKER("AcDbPolyFaceMeshVertex").when(vertex::ofPolyline<192, 32>),
    DXF_MARKER("AcDbPolygonMeshVertex").when(vertex::ofPolyline<64, 160>),
    DXF_MARKER("AcDb2dVertex").when(vertex::ofPolyline<0, 96>),
    DXF_POINT(10, r.point).raisedZ().elevation(),
    DXF_ENTRY(40, r.startWidth, r.startWidth = g.real; r.hasStartWidth = 1, DXF_LOAD(g.real = r.startWidth),
              DXF_VIEW(r.startWidth, r.hasStartWidth))
        .when([](const R& r, int16_t) { return r.hasStartWidth != 0; }),
    DXF_ENTRY(41, r.endWidth, r.endWidth = g.real; r.hasEndWidth = 1, DXF_LOAD(g.real = r.endWidth),
              DXF_VIEW(r.endWidth, r.hasEndWidth))
        .when([](const R& r, int16_t) { return r.hasEndWidth != 0; }),
    DXF_REAL(42, r.bulge).omitZero(),
    DXF_BYTE(70, r.flags).omitZero(),
    DXF_ANGLE(50, r.tangentDirection).omitZero(),
    DXF_FACE_VERTEX(71, 0),
    DXF_FACE_VERTEX(72, 1),
    DXF_FACE_VERTEX(73, 2),
    DXF_FACE_VERTEX(74, 3),
    DXF_EXTRUSION.when([](const R& r, int16_t version) { return version < kVersionAC1009 || !vertex::faceRecord(r, version); }),
})
// A dimension: its block, points and texts, then the points its type has. R13 files put the
// directions before the texts and mark the type's part; older files give the directions after
// the type's points. A clone insertion point (12) given marks the dimension.
DXF_DESCRIBE(dxfDimensionDescription, DimensionBody, std::array{
    DXF_MARKER("AcDbDimension"),
    DXF_NAMED(2, r.block, Block),
    DXF_POINT(10, r.definitionPoint).raisedZ(),
    DXF_POINT2(11, r.textMidpoint),
    DXF_FIELD_RW(31, r.textMidpoint.z = g.real, g.real = r.textMidpoint.z).from(kVersionAC1006).elevation(),
    DxfField<R>{12,
                [](R& r, const DxfGroup& g) {
                    dxfAxis(r.cloneInsertionPoint, g.code - 12) = g.real;
                    r.hasCloneInsertion = 1;
                },
                [](const R& r, DxfGroup& g) { g.real = dxfAxis(r.cloneInsertionPoint, g.code - 12); }, 3,
                "cloneInsertionPoint", DXF_VIEW(r.cloneInsertionPoint, r.hasCloneInsertion)}
        .raisedZ()
        .when([](const R& r, int16_t) { return r.hasCloneInsertion != 0; }),
    DXF_BYTE(70, r.typeFlags).omitZero(),
    DXF_SHORT(71, r.attachment).from(kVersionAC1015),
    DXF_SHORT(72, r.lineSpacingStyle).from(kVersionAC1015).defaultsTo(1),
    DXF_REAL(41, r.lineSpacingFactor).from(kVersionAC1015).defaultsTo(1.0),
    DXF_REAL(42, r.actualMeasurement).from(kVersionAC1015),
    DXF_ANGLE(51, r.horizontalDirection).omitZero().from(kVersionAC1012),
    DXF_EXTRUSION.from(kVersionAC1012),
    DXF_ANGLE(52, r.extensionLineRotation).omitZero().from(kVersionAC1012),
    DXF_ANGLE(53, r.textRotation).omitZero().from(kVersionAC1012),
    DXF_ANGLE(54, r.insertionRotation).omitZero().from(kVersionAC1012),
    DXF_TEXT(1, r.userText).escapedText().omitZero(),
    DXF_NAMED(3, r.dimensionStyle, DimStyle).omitZero().from(kVersionAC1012),
    DXF_MARKER("AcDbAlignedDimension").when(ofType<0, 1, 7>),
    DXF_MARKER("AcDb2LineAngularDimension").when(ofType<2>),
    DXF_MARKER("AcDbDiametricDimension").when(ofType<3>),
    DXF_MARKER("AcDbRadialDimension").when(ofType<4>),
    DXF_MARKER("AcDb3PointAngularDimension").when(ofType<5>),
    DXF_MARKER("AcDbOrdinateDimension").when(ofType<6>),
    DXF_POINT(13, r.point13).raisedZ().when(ofType<0, 1, 2, 5, 6>),
    DXF_POINT(14, r.point14).raisedZ().when(ofType<0, 1, 2, 5, 6>),
    DXF_POINT(15, r.point15).raisedZ().when(ofType<2, 3, 4, 5>),
    DXF_POINT(16, r.point16).raisedZ().when(ofType<2>),
    DXF_REAL(40, r.leaderLength).when(ofType<3, 4>),
    DXF_ANGLE(50, r.rotation).omitZero(),
    DXF_MARKER("AcDbRotatedDimension").when(ofType<0>),
    DXF_ANGLE(52, r.extensionLineRotation).omitZero().in(kVersionAC1009, kVersionAC1009),
    DXF_ANGLE(53, r.textRotation).omitZero().in(kVersionAC1009, kVersionAC1009),
    DXF_ANGLE(51, r.horizontalDirection).omitZero().in(kVersionAC1006, kVersionAC1009),
    DXF_EXTRUSION.until(kVersionAC1009),
    DXF_NAMED(3, r.dimensionStyle, DimStyle).omitZero().in(kVersionAC1009, kVersionAC1009),
})
// A viewport's status leads its part before R13 and follows its size from R13 on. Before 2000
// its settings are the "ACAD" "MVIEW" extended data (a hook); from 2000 on its own groups.
DXF_DESCRIBE(dxfViewportDescription, ViewportBody, dxfJoinFields(
    std::array{
        DXF_MARKER("AcDbViewport"),
        DXF_SHORT(68, r.status).until(kVersionAC1009),
        DXF_POINT(10, r.centre).raisedZ(),
        DXF_REAL(40, r.width),
        DXF_REAL(41, r.height),
        DXF_SHORT(68, r.status).from(kVersionAC1012),
        DXF_SHORT(69, r.id),
        DXF_HOOK(1001).until(kVersionAC1014),
    },
    dxfWithin(kVersionAC1015, kVersionAC1015,
              std::array{
                  DXF_POINT2(12, r.viewCentre),        DXF_POINT2(13, r.snapBase),       DXF_POINT2(14, r.snapSpacing),
                  DXF_POINT2(15, r.gridSpacing),       DXF_POINT(16, r.viewDirection),   DXF_POINT(17, r.viewTarget),
                  DXF_REAL(42, r.lensLength),          DXF_REAL(43, r.frontClip),        DXF_REAL(44, r.backClip),
                  DXF_REAL(45, r.viewHeight),          DXF_ANGLE(50, r.snapAngle),       DXF_ANGLE(51, r.twistAngle),
                  DXF_SHORT(72, r.circleZoom),         DXF_LIST(viewport::FrozenLayers::kList), DXF_LONG(90, r.statusFlags),
                  DXF_HANDLE(340, r.clipBoundary),     DXF_TEXT(1, r.styleSheet),        DXF_BYTE(281, r.renderMode),
                  DXF_SHORT(71, r.ucsPerViewport),     DXF_SHORT(74, r.ucsAtOrigin),     dxfFull(DXF_POINT(110, r.ucsOrigin)),
                  dxfFull(DXF_POINT(111, r.ucsXAxis)), dxfFull(DXF_POINT(112, r.ucsYAxis)), DXF_HANDLE(345, r.namedUcs),
                  DXF_HANDLE(346, r.baseUcs),          DXF_SHORT(79, r.ucsOrthographicType), DXF_REAL(146, r.ucsElevation),
              })))
// REGION, 3DSOLID and BODY (from R13 on): the modeler's version, the SAT text (a hook).
DXF_DESCRIBE(dxfAcisDescription, AcisBody, std::array{
    DXF_MARKER("AcDbModelerGeometry"), DXF_WRITE(70, g.shortValue = 1), DXF_HOOK(1), DXF_EXTRUSION,
})
// The text comes in pieces (3, then the last as 1; the writer's hook cuts it); the rotation
// angle stands for the x direction when a file gives no direction; the extents are groups the
// format marks as read only.
DXF_DESCRIBE(dxfMtextDescription, MtextBody, std::array{
    DXF_MARKER("AcDbMText"),
    DXF_POINT(10, r.insertion).raisedZ().elevation(),
    DXF_REAL(40, r.textHeight),
    DXF_REAL(41, r.referenceWidth),
    DXF_BYTE(71, r.attachment).defaultsTo(1),
    DXF_BYTE(72, r.drawingDirection),
    DXF_ENTRY(1, r.text, r.text.append(g.text), nullptr, DXF_VIEW(r.text)).hook().escapedText(),
    DXF_FIELD(3, r.text.append(g.text)).escapedText(),
    DXF_NAMED(7, r.style, TextStyle).omitZero(),
    DXF_EXTRUSION,
    DXF_POINT(11, r.xDirection).raisedZ().omitXAxis(),
    DXF_SHORT(73, r.lineSpacingStyle).from(kVersionAC1015),
    DXF_REAL(44, r.lineSpacingFactor).from(kVersionAC1015).defaultsTo(1.0),
    DXF_REAL(42, r.extentsWidth).readOnly(),
    DXF_REAL(43, r.extentsHeight).readOnly(),
    DXF_FIELD(50, r.xDirection = (Point3{std::cos(dxfAngle(g)), std::sin(dxfAngle(g)), 0.0})),
})
// The vertices (count 76): with a hook line the file lists the hook's end before the last
// vertex, and counts it (the writer's hook adds it, the reader drops it).
DXF_DESCRIBE(dxfLeaderDescription, LeaderBody, std::array{
    DXF_MARKER("AcDbLeader"),
    DXF_NAMED(3, r.dimensionStyle, DimStyle),
    DXF_BYTE(71, r.arrowheadOn).when([](const R& r, int16_t) { return r.arrowheadOn != 1; }),
    DXF_BYTE(72, r.pathType).omitZero(),
    DXF_SHORT(73, r.annotationType),
    DXF_BYTE(74, r.hookLineOnXDirection),
    DXF_BYTE(75, r.hookLine),
    DXF_REAL(40, r.textHeight),
    DXF_REAL(41, r.textWidth).omitZero(),
    DXF_LIST(leader::Vertices::kList).hook(),
    DXF_SHORT(77, r.byBlockColour),
    DXF_HANDLE(340, r.annotation).omitZero(),
    DXF_POINT(211, r.horizontalDirection).omitZero(),
    DXF_POINT(212, r.blockOffset).omitZero(),
    DXF_POINT(213, r.annotationOffset).omitZero(),
    DXF_EXTRUSION,
})
// The text is a free text: the line feed between two rows of the frame is written as "^J". The
// text height is a field of the DWG record only.
DXF_DESCRIBE(dxfToleranceDescription, ToleranceBody, std::array{
    DXF_MARKER("AcDbFcf"),
    DXF_NAMED(3, r.dimensionStyle, DimStyle),
    DXF_POINT(10, r.insertion).raisedZ().elevation(),
    DXF_TEXT(1, r.text).escapedText(),
    DXF_EXTRUSION,
    DXF_POINT(11, r.xDirection).raisedZ().omitXAxis(),
    DXF_REAL(40, r.textHeight).readOnly(),
})
// The style by name (2) and by handle (340); the vertices' count before the lines', the
// vertices at the end.
DXF_DESCRIBE(dxfMlineDescription, MlineBody, std::array{
    DXF_MARKER("AcDbMline"),
    DXF_NAMED(2, r.style, MlineStyle),
    DXF_HANDLE(340, r.style),
    DXF_REAL(40, r.scale),
    DXF_BYTE(70, r.justification),
    DXF_SHORT(71, r.flags),
    dxfListEntry(mline::Vertices::kList, DxfEntryKind::ListCount),
    DXF_BYTE(73, r.lineCount),
    dxfFull(DXF_POINT(10, r.basePoint)).elevation(),
    DXF_EXTRUSION,
    dxfListEntry(mline::Vertices::kList, DxfEntryKind::ListElements),
})
// The polyline's flags: 1 closed, 128 the linetype continuous over the vertices; a constant
// width not 0 marks the polyline.
DXF_DESCRIBE(dxfLwpolylineDescription, LwpolylineBody, std::array{
    DXF_MARKER("AcDbPolyline"),
    dxfListEntry(lwpolyline::Vertices::kList, DxfEntryKind::ListCount),
    DXF_MEMBER(70, r.flags,
               r.flags |= (g.shortValue & 1 ? kLwpolylineClosed : 0) |
                          (g.shortValue & 128 ? kLwpolylineContinuousLinetype : 0),
               g.shortValue = int16_t((r.flags & kLwpolylineClosed ? 1 : 0) |
                                      (r.flags & kLwpolylineContinuousLinetype ? 128 : 0))),
    DXF_MEMBER(43, r.constantWidth, r.constantWidth = g.real; if (g.real != 0.0) r.flags |= kLwpolylineConstantWidth,
               g.real = r.constantWidth)
        .omitZero(),
    DXF_REAL(38, r.elevation).omitZero().elevation(DxfElevation::Read),
    DXF_THICKNESS,
    dxfListEntry(lwpolyline::Vertices::kList, DxfEntryKind::ListElements),
    DXF_EXTRUSION,
})
// A solid fill has no pattern; the pixel size is written when a path needs it.
DXF_DESCRIBE(dxfHatchDescription, HatchBody, std::array{
    DXF_MARKER("AcDbHatch"),
    dxfFull(DXF_ELEVATION_POINT),
    DXF_NORMAL,
    DXF_TEXT(2, r.patternName),
    DXF_SHORT(70, r.solidFill),
    DXF_SHORT(71, r.associative),
    DXF_LIST(hatch::kPaths),
    DXF_SHORT(75, r.style),
    DXF_SHORT(76, r.patternType),
    DXF_ANGLE(52, r.patternAngle).when(hatch::patterned),
    dxfFull(DXF_REAL(41, r.patternScale)).when(hatch::patterned),
    DXF_SHORT(77, r.patternDouble).when(hatch::patterned),
    DXF_LIST(hatch::PatternLines::kList).when(hatch::patterned),
    dxfFull(DXF_REAL(47, r.pixelSize)).when(hatch::pixelSized),
    DXF_LIST(hatch::kSeeds),
})
DXF_DESCRIBE(dxfImageDescription, RasterImageBody, image::kFields<false>)
DXF_DESCRIBE(dxfWipeoutDescription, RasterImageBody, image::kFields<true>)
// The OLE object's data: its size (90), its bytes in chunks (a hook), then "OLE"; the OLE type
// (71) and tile mode (72) keep the values the drawing holds.
DXF_DESCRIBE(dxfOle2FrameDescription, Ole2FrameBody, std::array{
    DXF_MARKER("AcDbOle2Frame"),
    DXF_SHORT(70, r.oleVersion),
    DXF_POINT(10, r.upperLeft).givenZ(),
    DXF_POINT(11, r.lowerRight).givenZ(),
    DXF_SHORT(71, r.oleType),
    DXF_SHORT(72, r.mode),
    DXF_ENTRY(90, r.data, (void)r, nullptr, DXF_VIEW(r.data)).hook(),
    DXF_WRITE(1, g.text = "OLE"),
})
// The contents (1) follow the flags, so that an RTEXT keeps its text.
DXF_DESCRIBE(dxfRtextDescription, RtextBody, std::array{
    DXF_ENTRY(92, r.graphics, (void)r, nullptr, DXF_VIEW(r.graphics)).hook(),
    DXF_MARKER("RText"),
    DXF_POINT(10, r.insertion),
    DXF_NORMAL,
    DXF_ANGLE(50, r.rotation),
    DXF_REAL(40, r.height),
    DXF_NAMED(7, r.style, TextStyle),
    DXF_SHORT(70, r.flags),
    DXF_TEXT(1, r.contents).escapedText(),
})
// The settings are the values of 70 to 79, then 280.
DXF_DESCRIBE(dxfArcAlignedTextDescription, ArcAlignedTextBody, dxfJoinFields(
    std::array{
        DXF_ENTRY(92, r.graphics, (void)r, nullptr, DXF_VIEW(r.graphics)).hook(),
        DXF_MARKER("AcDbArcAlignedText"),
        DXF_TEXT(1, r.text),
        DXF_TEXT(2, r.fontName),
        DXF_TEXT(3, r.bigFontName),
        DXF_NAMED(7, r.style, TextStyle),
        DXF_POINT(10, r.centre),
        DXF_REAL(40, r.radius),
        DXF_REAL(41, r.widthFactor),
        DXF_REAL(42, r.textSize),
        DXF_REAL(43, r.characterSpacing),
        DXF_REAL(44, r.offsetFromArc),
        DXF_REAL(45, r.rightOffset),
        DXF_REAL(46, r.leftOffset),
        DXF_REAL(50, r.startAngle),
        DXF_REAL(51, r.endAngle),
    },
    DXF_SHORT_ELEMENTS(70, r.settings, 10),
    std::array{DXF_LONG(90, r.colour), DXF_NORMAL,
               DXF_FIELD_RW(280, r.settings[10] = g.shortValue, g.shortValue = r.settings[10]),
               DXF_HANDLE(330, r.arc)}))

// A proxy: the class of its data (91: the body's, or the entity's type), the graphics, its data's
// bits (93) and bytes in chunks, the objects it refers to, each under the code of its kind of
// reference, and the 94 that ends them (the writer's hooks); its version and format from 2000.
DXF_DESCRIBE(dxfProxyEntityDescription, ProxyEntityBody, std::array{
    DXF_MARKER("AcDbZombieEntity").until(kVersionAC1012),
    DXF_MARKER("AcDbProxyEntity").from(kVersionAC1014),
    DXF_MEMBER(90, r.proxyClassId, r.proxyClassId = g.longValue, g.longValue = kEntityOfClassData),
    DXF_ENTRY(91, r.classNumber, r.classNumber = uint16_t(g.longValue), nullptr, DXF_VIEW(r.classNumber)).hook(),
    DXF_LONG(95, r.version).from(kVersionAC1015),
    DXF_SHORT(70, r.dataFormat).from(kVersionAC1015),
    DXF_ENTRY(92, r.graphics, (void)r, nullptr, DXF_VIEW(r.graphics)).hook(),
    DXF_MEMBER(93, r.dataBitCount, r.dataBitCount = uint32_t(g.longValue), g.longValue = int32_t(r.dataBitCount)),
    DXF_ENTRY(310, r.data, (void)r, nullptr, DXF_VIEW(r.data)).hook(),
    DXF_HOOK(330),
    DXF_WRITE(94, g.longValue = 0),
})

std::span<const DxfField<HatchPath>> dxfHatchPathFields() { return hatch::path::kPolylinePathFields; }
std::span<const DxfField<HatchPolylineVertex>> dxfHatchVertexFields() { return hatch::path::vertex::kFields; }
std::span<const DxfField<HatchLineEdge>> dxfHatchLineEdgeFields() { return hatch::line::kFields; }
std::span<const DxfField<HatchArcEdge>> dxfHatchArcEdgeFields() { return hatch::arc::kFields; }
std::span<const DxfField<HatchEllipseEdge>> dxfHatchEllipseEdgeFields() { return hatch::ellipse::kFields; }
std::span<const DxfField<HatchSplineEdge>> dxfHatchSplineEdgeFields() { return hatch::spline::kFields; }
std::span<const DxfField<HatchSplineControlPoint>> dxfHatchControlPointFields() {
    return hatch::spline::control::kFields;
}
std::span<const DxfField<HatchPatternLine>> dxfHatchPatternLineFields() { return hatch::pattern::kFields; }

} // namespace tracemill
