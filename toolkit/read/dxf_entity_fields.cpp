#include "toolkit/read/dxf_entity_fields.h"
#include <cmath>
#include <numbers>

#include "toolkit/core/vector_utilities.h"

namespace tracemill {
namespace {


namespace line {
using R = LineBody;
constexpr DxfField<R> kFields[] = {
    DXF_POINT(10, r.start),
    DXF_POINT(11, r.end),
};
} // namespace line

namespace point {
using R = PointBody;
constexpr DxfField<R> kFields[] = {DXF_POINT(10, r.point), DXF_ANGLE(50, r.xAxisAngle)};
} // namespace point

namespace circle {
using R = CircleBody;
constexpr DxfField<R> kFields[] = {
    DXF_POINT(10, r.centre),
    DXF_REAL(40, r.radius),
};
} // namespace circle

namespace arc {
using R = ArcBody;
constexpr DxfField<R> kFields[] = {
    DXF_POINT(10, r.centre),
    DXF_REAL(40, r.radius),
    DXF_ANGLE(50, r.startAngle),
    DXF_ANGLE(51, r.endAngle),
};
} // namespace arc

namespace infinite {
using R = InfiniteLineBody;
constexpr DxfField<R> kFields[] = {
    DXF_POINT(10, r.basePoint),
    DXF_POINT(11, r.direction),
};
} // namespace infinite

namespace shape {
using R = ShapeBody;
constexpr DxfField<R> kFields[] = {
    DXF_POINT(10, r.insertion),
    DXF_REAL(40, r.size),
    DXF_REAL(41, r.widthFactor),
    DXF_ANGLE(50, r.rotation),
    DXF_ANGLE(51, r.obliqueAngle),
};
} // namespace shape

namespace ellipse {
using R = EllipseBody;
constexpr DxfField<R> kFields[] = {
    DXF_POINT(10, r.centre),
    DXF_POINT(11, r.majorAxis),
    DXF_REAL(40, r.axisRatio),
    DXF_REAL(41, r.startParameter),
    DXF_REAL(42, r.endParameter),
};
} // namespace ellipse

namespace spline {
using R = SplineBody;
constexpr DxfField<R> kFields[] = {
    DXF_POINT(12, r.startTangent),
    DXF_POINT(13, r.endTangent),
    DXF_REAL(42, r.knotTolerance),
    DXF_REAL(43, r.controlTolerance),
    DXF_REAL(44, r.fitTolerance),
    DXF_SHORT(70, r.flags),
    DXF_SHORT(71, r.degree),
};

namespace knot {
using R = double;
constexpr DxfField<R> kFields[] = {DXF_REAL(40, r)};
} // namespace knot
namespace fit {
using R = Point3;
constexpr DxfField<R> kFields[] = {DXF_POINT(11, r)};
} // namespace fit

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

constexpr DxfList<R> kLists[] = {
    DxfListOf<R, double, DXF_LIST_MEMBER(r.data.knots), knot::kFields, 72>::kList,
    {ControlPoints::size, ControlPoints::store, ControlPoints::load, ControlPoints::kCodes, 73, false, 0,
     DXF_VIEW(r.data.controlPoints, r.data.weights)},
    DxfListOf<R, Point3, DXF_LIST_MEMBER(r.data.fitPoints), fit::kFields, 74>::kList,
};
} // namespace spline

// TEXT, ATTRIB and ATTDEF share their text fields.
#define DXF_TEXT_FIELDS_HEAD                                                                                \
    DXF_TEXT(1, r.text)
#define DXF_TEXT_FIELDS_POINTS                                                                             \
    DXF_POINT(10, r.insertion), DXF_POINT2(11, r.alignment), DXF_REAL(40, r.height),                     \
        DXF_REAL(41, r.widthFactor), DXF_ANGLE(50, r.rotation), DXF_ANGLE(51, r.obliqueAngle)

namespace text {
using R = TextBody;
constexpr DxfField<R> kFields[] = {
    DXF_TEXT_FIELDS_HEAD,
    DXF_TEXT_FIELDS_POINTS,
    DXF_BYTE(71, r.generation),
    DXF_BYTE(72, r.horizontalAlign),
    DXF_BYTE(73, r.verticalAlign),
};
} // namespace text

namespace attrib {
using R = AttributeBody;
constexpr DxfField<R> kFields[] = {
    DXF_TEXT_FIELDS_HEAD,
    DXF_TEXT(2, r.tag),
    DXF_TEXT_FIELDS_POINTS,
    DXF_BYTE(70, r.flags),
    DXF_BYTE(71, r.generation),
    DXF_BYTE(72, r.horizontalAlign),
    DXF_SHORT(73, r.fieldLength),
    DXF_BYTE(74, r.verticalAlign),
};
} // namespace attrib

namespace attdef {
using R = AttributeDefinitionBody;
constexpr DxfField<R> kFields[] = {
    DXF_TEXT_FIELDS_HEAD,
    DXF_TEXT(2, r.tag),
    DXF_TEXT(3, r.prompt),
    DXF_TEXT_FIELDS_POINTS,
    DXF_BYTE(70, r.flags),
    DXF_BYTE(71, r.generation),
    DXF_BYTE(72, r.horizontalAlign),
    DXF_SHORT(73, r.fieldLength),
    DXF_BYTE(74, r.verticalAlign),
};
} // namespace attdef

#define DXF_CORNERS                                                                                 \
    DXF_POINT(10, r.corners[0]), DXF_POINT(11, r.corners[1]), DXF_POINT(12, r.corners[2]),             \
        DXF_POINT(13, r.corners[3])

namespace solid {
using R = SolidBody;
constexpr DxfField<R> kFields[] = {DXF_CORNERS};
} // namespace solid

namespace face {
using R = FaceBody;
constexpr DxfField<R> kFields[] = {DXF_CORNERS, DXF_SHORT(70, r.invisibleEdges)};
} // namespace face

namespace blockbegin {
using R = BlockBeginBody;
constexpr DxfField<R> kFields[] = {
    DXF_TEXT(1, r.xrefPath),
    DXF_TEXT(2, r.name),
    DXF_POINT(10, r.basePoint),
};
} // namespace blockbegin

namespace insert {
using R = InsertBody;
constexpr DxfField<R> kFields[] = {
    DXF_POINT(10, r.insertion),
    DXF_REAL(41, r.scale.x),
    DXF_REAL(42, r.scale.y),
    DXF_REAL(43, r.scale.z),
    DXF_REAL(44, r.columnSpacing),
    DXF_REAL(45, r.rowSpacing),
    DXF_ANGLE(50, r.rotation),
    DXF_SHORT(66, r.attributesFollow),
    DXF_SHORT(70, r.columnCount),
    DXF_SHORT(71, r.rowCount),
};
} // namespace insert

namespace polyline {
using R = PolylineBody;
constexpr DxfField<R> kFields[] = {
    DXF_REAL(30, r.elevation),       DXF_REAL(40, r.defaultStartWidth),
    DXF_REAL(41, r.defaultEndWidth), DXF_SHORT(70, r.flags),
    DXF_SHORT(71, r.meshM),     DXF_SHORT(72, r.meshN),
    DXF_SHORT(73, r.densityM),  DXF_SHORT(74, r.densityN),
    DXF_SHORT(75, r.curveType),
};
} // namespace polyline

// The face indexes of a polyface face record (71-74) are counted as they come.
namespace vertex {
using R = VertexBody;
#define DXF_FACE_VERTEX(code, index)                                                                        \
    DXF_ENTRY(code, r.faceVertices[index], r.faceVertices[index] = g.shortValue; ++r.faceVertexCount,       \
              DXF_LOAD(g.shortValue = r.faceVertices[index]), DXF_VIEW(r.faceVertices[index], r.faceVertexCount))
constexpr DxfField<R> kFields[] = {
    DXF_POINT(10, r.point),
    DXF_ENTRY(40, r.startWidth, r.startWidth = g.real; r.hasStartWidth = 1, DXF_LOAD(g.real = r.startWidth),
              DXF_VIEW(r.startWidth, r.hasStartWidth)),
    DXF_ENTRY(41, r.endWidth, r.endWidth = g.real; r.hasEndWidth = 1, DXF_LOAD(g.real = r.endWidth),
              DXF_VIEW(r.endWidth, r.hasEndWidth)),
    DXF_REAL(42, r.bulge),
    DXF_ANGLE(50, r.tangentDirection),
    DXF_BYTE(70, r.flags),
    DXF_FACE_VERTEX(71, 0),
    DXF_FACE_VERTEX(72, 1),
    DXF_FACE_VERTEX(73, 2),
    DXF_FACE_VERTEX(74, 3),
};
} // namespace vertex

// A clone insertion point (12) given marks the dimension.
namespace dimension {
using R = DimensionBody;
#define DXF_CLONE_AXIS(code, axis)                                                                          \
    DXF_ENTRY(code, r.cloneInsertionPoint.axis, r.cloneInsertionPoint.axis = g.real; r.hasCloneInsertion = 1,  \
              DXF_LOAD(g.real = r.cloneInsertionPoint.axis), DXF_VIEW(r.cloneInsertionPoint.axis, r.hasCloneInsertion))
constexpr DxfField<R> kFields[] = {
    DXF_TEXT(1, r.userText),
    DXF_POINT(10, r.definitionPoint),
    DXF_POINT(11, r.textMidpoint),
    DXF_CLONE_AXIS(12, x),
    DXF_POINT(13, r.point13),
    DXF_POINT(14, r.point14),
    DXF_POINT(15, r.point15),
    DXF_POINT(16, r.point16),
    DXF_CLONE_AXIS(22, y),
    DXF_CLONE_AXIS(32, z),
    DXF_REAL(40, r.leaderLength),
    DXF_REAL(41, r.lineSpacingFactor),
    DXF_REAL(42, r.actualMeasurement),
    DXF_ANGLE(50, r.rotation),
    DXF_ANGLE(51, r.horizontalDirection),
    DXF_ANGLE(52, r.extensionLineRotation),
    DXF_ANGLE(53, r.textRotation),
    DXF_ANGLE(54, r.insertionRotation),
    DXF_BYTE(70, r.typeFlags),
    DXF_SHORT(71, r.attachment),
    DXF_SHORT(72, r.lineSpacingStyle),
};
} // namespace dimension

namespace viewport {
using R = ViewportBody;
constexpr DxfField<R> kFields[] = {
    DXF_TEXT(1, r.styleSheet),
    DXF_POINT(10, r.centre),
    DXF_POINT2(12, r.viewCentre),
    DXF_POINT2(13, r.snapBase),
    DXF_POINT2(14, r.snapSpacing),
    DXF_POINT2(15, r.gridSpacing),
    DXF_POINT(16, r.viewDirection),
    DXF_POINT(17, r.viewTarget),
    DXF_REAL(40, r.width),
    DXF_REAL(41, r.height),
    DXF_REAL(42, r.lensLength),
    DXF_REAL(43, r.frontClip),
    DXF_REAL(44, r.backClip),
    DXF_REAL(45, r.viewHeight),
    DXF_ANGLE(50, r.snapAngle),
    DXF_ANGLE(51, r.twistAngle),
    DXF_SHORT(68, r.status),
    DXF_SHORT(69, r.id),
    DXF_SHORT(71, r.ucsPerViewport),
    DXF_SHORT(72, r.circleZoom),
    DXF_SHORT(74, r.ucsAtOrigin),
    DXF_SHORT(79, r.ucsOrthographicType),
    DXF_LONG(90, r.statusFlags),
    DXF_POINT(110, r.ucsOrigin),
    DXF_POINT(111, r.ucsXAxis),
    DXF_POINT(112, r.ucsYAxis),
    DXF_REAL(146, r.ucsElevation),
    DXF_BYTE(281, r.renderMode),
    DXF_HANDLE(340, r.clipBoundary),
    DXF_ENTRY(341, r.frozenLayers, r.frozenLayers.push_back(g.handle), nullptr, DXF_VIEW(r.frozenLayers)),
    DXF_HANDLE(345, r.namedUcs),
    DXF_HANDLE(346, r.baseUcs),
};
} // namespace viewport

namespace mtext {
using R = MtextBody;
constexpr DxfField<R> kFields[] = {
    DXF_POINT(10, r.insertion),
    DXF_POINT(11, r.xDirection),
    DXF_REAL(40, r.textHeight),
    DXF_REAL(41, r.referenceWidth),
    DXF_REAL(42, r.extentsWidth),
    DXF_REAL(43, r.extentsHeight),
    DXF_REAL(44, r.lineSpacingFactor),
    // The rotation angle stands for the x direction when a file gives no direction.
    DXF_FIELD(50, r.xDirection = (Point3{std::cos(dxfAngle(g)), std::sin(dxfAngle(g)), 0.0,
})),
    DXF_BYTE(71, r.attachment),
    DXF_BYTE(72, r.drawingDirection), DXF_SHORT(73, r.lineSpacingStyle),
};
} // namespace mtext

namespace leader {
using R = LeaderBody;
constexpr DxfField<R> kFields[] = {
    DXF_REAL(40, r.textHeight),
    DXF_REAL(41, r.textWidth),
    DXF_BYTE(71, r.arrowheadOn),
    DXF_BYTE(72, r.pathType),
    DXF_SHORT(73, r.annotationType),
    DXF_BYTE(74, r.hookLineOnXDirection),
    DXF_BYTE(75, r.hookLine),
    DXF_SHORT(77, r.byBlockColour),
    DXF_POINT(211, r.horizontalDirection),
    DXF_POINT(212, r.blockOffset),
    DXF_POINT(213, r.annotationOffset),
    DXF_HANDLE(340, r.annotation),
};
namespace vertex {
using R = Point3;
constexpr DxfField<R> kFields[] = {DXF_POINT(10, r)};
} // namespace vertex
using Vertices = DxfListOf<R, Point3, DXF_LIST_MEMBER(r.points), vertex::kFields, 76>;
} // namespace leader

namespace tolerance {
using R = ToleranceBody;
constexpr DxfField<R> kFields[] = {
    DXF_TEXT(1, r.text),
    DXF_POINT(10, r.insertion),
    DXF_POINT(11, r.xDirection),
    DXF_REAL(40, r.textHeight),
};
} // namespace tolerance

namespace mline {
using R = MlineBody;
constexpr DxfField<R> kFields[] = {
    DXF_POINT(10, r.basePoint),
    DXF_REAL(40, r.scale),
    DXF_BYTE(70, r.justification),
    DXF_SHORT(71, r.flags),
    DXF_BYTE(73, r.lineCount),
    DXF_HANDLE(340, r.style),
};

// At each vertex, per line of the style: its segment parameters (count 74, each 41) and its
// area fill parameters (count 75, each 42).
namespace parameter {
using R = double;
constexpr DxfField<R> kSegmentFields[] = {DXF_REAL(41, r)};
constexpr DxfField<R> kAreaFillFields[] = {DXF_REAL(42, r)};
} // namespace parameter
using Segment = DxfListOf<MlineElementParameters, double, DXF_LIST_MEMBER(r.segment),
                          parameter::kSegmentFields, 74>;
using AreaFill = DxfListOf<MlineElementParameters, double, DXF_LIST_MEMBER(r.areaFill),
                           parameter::kAreaFillFields, 75>;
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
constexpr DxfField<R> kFields[] = {
    DXF_POINT(10, r.insertion),
    DXF_POINT(11, r.uVector),
    DXF_POINT(12, r.vVector),
    DXF_POINT2(13, r.size),
    DXF_SHORT(70, r.displayProperties),
    DXF_SHORT(71, r.clipBoundaryType),
    DXF_LONG(90, r.classVersion),
    DXF_SHORT(280, r.clipping),
    DXF_BYTE(281, r.brightness),
    DXF_BYTE(282, r.contrast),
    DXF_BYTE(283, r.fade),
    DXF_HANDLE(340, r.imageDefinition),
    DXF_HANDLE(360, r.imageDefinitionReactor),
};

// The clip boundary: a rectangle gives its two corners.
namespace clip {
using R = Point2;
constexpr DxfField<R> kFields[] = {DXF_POINT2(14, r)};
} // namespace clip
using ClipVertices = DxfListOf<R, Point2, DXF_LIST_MEMBER(r.clipVertices), clip::kFields, 91>;
} // namespace image

namespace lwpolyline {
using R = LwpolylineBody;
namespace vertex {
using R = LwpolylineVertex;
constexpr DxfField<R> kFields[] = {
    DXF_POINT2(10, r.point),
    DXF_REAL(40, r.startWidth),
    DXF_REAL(41, r.endWidth),
    DXF_REAL(42, r.bulge),
};
} // namespace vertex
// The widths are written when the polyline has widths, a bulge when it has bulges and is not 0.
constexpr bool written(const R& r, const LwpolylineVertex& v, uint16_t code) {
    if (code == 40 || code == 41) return (r.flags & kLwpolylineHasWidths) != 0;
    if (code == 42) return (r.flags & kLwpolylineHasBulges) && v.bulge != 0.0;
    return true;
}
using Vertices = DxfListOf<R, LwpolylineVertex, DXF_LIST_MEMBER(r.vertices), vertex::kFields, 90, written>;
} // namespace lwpolyline

// HATCH: its fields, then three lists. A boundary path is a polyline path (flag 2: whether it
// has bulges, closed, vertices) or a chain of edges, each edge's layout chosen by its kind (72);
// then the objects the path was made from. Points and most reals are written with 16 decimals,
// angles at the precision setting.
namespace hatch {
using R = HatchBody;
constexpr DxfField<R> kFields[] = {
    DXF_TEXT(2, r.patternName),
    // The elevation point: only its z is kept.
    dxfFull(DxfField<R>{10, [](R& r, const DxfGroup& g) { if (g.code == 30) r.elevation = g.real; },
                        [](const R& r, DxfGroup& g) { g.real = g.code == 30 ? r.elevation : 0.0; }, 3,
                        "elevation", DXF_VIEW(r.elevation)}),
    dxfFull(DXF_REAL(41, r.patternScale)),
    dxfFull(DXF_REAL(47, r.pixelSize)),
    DXF_ANGLE(52, r.patternAngle),
    DXF_SHORT(70, r.solidFill),
    DXF_SHORT(71, r.associative),
    DXF_SHORT(75, r.style),
    DXF_SHORT(76, r.patternType),
    DXF_SHORT(77, r.patternDouble),
};

namespace real {
using R = double;
constexpr DxfField<R> kKnotFields[] = {dxfFull(DXF_REAL(40, r))};
constexpr DxfField<R> kDashFields[] = {dxfFull(DXF_REAL(49, r))};
} // namespace real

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
        r.startParameter += 2.0 * std::numbers::pi;
        r.endParameter += 2.0 * std::numbers::pi;
    }
}
constexpr DxfField<R> kFields[] = {
    dxfFull(DXF_POINT2(10, r.centre)),
    dxfFull(DXF_POINT2(11, r.majorAxisEnd)),
    dxfFull(DXF_REAL(40, r.axisRatio)),
    DXF_MEMBER(50, r.startParameter, r.startParameter = dbEllipseAngleToParam(dxfAngle(g), r.axisRatio),
               g.real = dxfDegrees(dbEllipseParamToAngle(r.startParameter, r.axisRatio))),
    DXF_MEMBER(51, r.endParameter, storeEnd(r, g),
               g.real = dxfDegrees(dbEllipseParamToAngle(r.endParameter, r.axisRatio))),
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
    DxfListOf<R, double, DxfMember<&R::knots>, real::kKnotFields>::kList,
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
namespace object {
using R = Handle;
constexpr DxfField<R> kFields[] = {DXF_HANDLE(330, r)};
} // namespace object
using Vertices = DxfListOf<R, HatchPolylineVertex, DxfMember<&R::vertices>, vertex::kFields, 93, bulgeWritten>;
using Edges = DxfVariantListOf<R, HatchEdge, DxfMember<&R::edges>, EdgeLayouts, 72, 93>;
using Objects = DxfListOf<R, Handle, DxfMember<&R::boundaryObjects>, object::kFields, 97>;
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
constexpr DxfList<R> kLists[] = {DxfListOf<R, double, DxfMember<&R::dashes>, real::kDashFields, 79>::kList};
constexpr std::span<const DxfList<R>> lists() { return kLists; }
} // namespace pattern

namespace seed {
using R = Point2;
constexpr DxfField<R> kFields[] = {dxfFull(DXF_POINT2(10, r))};
} // namespace seed

// The paths and the seed points share codes with the elevation point: they take groups in
// sequence only.
constexpr DxfList<R> kLists[] = {
    dxfInSequence(DxfListOfLayouts<R, HatchPath, DxfMember<&R::paths>, path::Layouts, 91>::kList),
    DxfListOf<R, HatchPatternLine, DxfMember<&R::patternLines>, pattern::kFields, 78, nullptr, pattern::lists>::kList,
    dxfInSequence(DxfListOf<R, Point2, DxfMember<&R::seedPoints>, seed::kFields, 98>::kList),
};
} // namespace hatch

namespace ole {
using R = Ole2FrameBody;
constexpr DxfField<R> kFields[] = {
    DXF_POINT(10, r.upperLeft),
    DXF_POINT(11, r.lowerRight),
    DXF_SHORT(70, r.oleVersion),
    DXF_SHORT(71, r.oleType),
    DXF_SHORT(72, r.mode),
};
} // namespace ole

namespace rtext {
using R = RtextBody;
constexpr DxfField<R> kFields[] = {
    DXF_TEXT(1, r.contents),
    DXF_POINT(10, r.insertion),
    DXF_REAL(40, r.height),
    DXF_ANGLE(50, r.rotation),
    DXF_SHORT(70, r.flags),
};
} // namespace rtext

namespace arctext {
using R = ArcAlignedTextBody;
constexpr DxfField<R> kFields[] = {
    DXF_TEXT(1, r.text),
    DXF_TEXT(2, r.fontName),
    DXF_TEXT(3, r.bigFontName),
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
    DXF_SHORT(70, r.settings[0]),
    DXF_SHORT(71, r.settings[1]),
    DXF_SHORT(72, r.settings[2]),
    DXF_SHORT(73, r.settings[3]),
    DXF_SHORT(74, r.settings[4]),
    DXF_SHORT(75, r.settings[5]),
    DXF_SHORT(76, r.settings[6]),
    DXF_SHORT(77, r.settings[7]),
    DXF_SHORT(78, r.settings[8]),
    DXF_SHORT(79, r.settings[9]),
    DXF_LONG(90, r.colour),
    DXF_SHORT(280, r.settings[10]),
    DXF_HANDLE(330, r.arc),
};
} // namespace arctext

static_assert(dxfFieldsSorted<LineBody>(line::kFields));
static_assert(dxfFieldsSorted<PointBody>(point::kFields));
static_assert(dxfFieldsSorted<CircleBody>(circle::kFields));
static_assert(dxfFieldsSorted<ArcBody>(arc::kFields));
static_assert(dxfFieldsSorted<InfiniteLineBody>(infinite::kFields));
static_assert(dxfFieldsSorted<ShapeBody>(shape::kFields));
static_assert(dxfFieldsSorted<EllipseBody>(ellipse::kFields));
static_assert(dxfFieldsSorted<SplineBody>(spline::kFields));
static_assert(dxfFieldsSorted<TextBody>(text::kFields));
static_assert(dxfFieldsSorted<AttributeBody>(attrib::kFields));
static_assert(dxfFieldsSorted<AttributeDefinitionBody>(attdef::kFields));
static_assert(dxfFieldsSorted<SolidBody>(solid::kFields));
static_assert(dxfFieldsSorted<FaceBody>(face::kFields));
static_assert(dxfFieldsSorted<BlockBeginBody>(blockbegin::kFields));
static_assert(dxfFieldsSorted<InsertBody>(insert::kFields));
static_assert(dxfFieldsSorted<PolylineBody>(polyline::kFields));
static_assert(dxfFieldsSorted<VertexBody>(vertex::kFields));
static_assert(dxfFieldsSorted<DimensionBody>(dimension::kFields));
static_assert(dxfFieldsSorted<ViewportBody>(viewport::kFields));
static_assert(dxfFieldsSorted<MtextBody>(mtext::kFields));
static_assert(dxfFieldsSorted<LeaderBody>(leader::kFields));
static_assert(dxfFieldsSorted<ToleranceBody>(tolerance::kFields));
static_assert(dxfFieldsSorted<MlineBody>(mline::kFields));
static_assert(dxfFieldsSorted<RasterImageBody>(image::kFields));
static_assert(dxfFieldsSorted<Ole2FrameBody>(ole::kFields));
static_assert(dxfFieldsSorted<RtextBody>(rtext::kFields));
static_assert(dxfFieldsSorted<ArcAlignedTextBody>(arctext::kFields));
static_assert(dxfFieldsSorted<HatchBody>(hatch::kFields));

} // namespace

std::span<const DxfField<LineBody>> dxfLineFields() { return line::kFields; }
std::span<const DxfField<PointBody>> dxfPointFields() { return point::kFields; }
std::span<const DxfField<CircleBody>> dxfCircleFields() { return circle::kFields; }
std::span<const DxfField<ArcBody>> dxfArcFields() { return arc::kFields; }
std::span<const DxfField<InfiniteLineBody>> dxfInfiniteLineFields() { return infinite::kFields; }
std::span<const DxfField<ShapeBody>> dxfShapeFields() { return shape::kFields; }
std::span<const DxfField<EllipseBody>> dxfEllipseFields() { return ellipse::kFields; }
std::span<const DxfField<SplineBody>> dxfSplineFields() { return spline::kFields; }
std::span<const DxfField<TextBody>> dxfTextFields() { return text::kFields; }
std::span<const DxfField<AttributeBody>> dxfAttributeFields() { return attrib::kFields; }
std::span<const DxfField<AttributeDefinitionBody>> dxfAttributeDefinitionFields() { return attdef::kFields; }
std::span<const DxfField<SolidBody>> dxfSolidFields() { return solid::kFields; }
std::span<const DxfField<FaceBody>> dxfFaceFields() { return face::kFields; }
std::span<const DxfField<BlockBeginBody>> dxfBlockBeginFields() { return blockbegin::kFields; }
std::span<const DxfField<InsertBody>> dxfInsertFields() { return insert::kFields; }
std::span<const DxfField<PolylineBody>> dxfPolylineFields() { return polyline::kFields; }
std::span<const DxfField<VertexBody>> dxfVertexFields() { return vertex::kFields; }
std::span<const DxfField<DimensionBody>> dxfDimensionFields() { return dimension::kFields; }
std::span<const DxfField<ViewportBody>> dxfViewportFields() { return viewport::kFields; }
std::span<const DxfField<MtextBody>> dxfMtextFields() { return mtext::kFields; }
std::span<const DxfField<LeaderBody>> dxfLeaderFields() { return leader::kFields; }
std::span<const DxfField<ToleranceBody>> dxfToleranceFields() { return tolerance::kFields; }
std::span<const DxfField<MlineBody>> dxfMlineFields() { return mline::kFields; }
std::span<const DxfField<RasterImageBody>> dxfRasterImageFields() { return image::kFields; }
const DxfList<RasterImageBody>& dxfClipVertexList() { return image::ClipVertices::kList; }
std::span<const DxfList<SplineBody>> dxfSplineLists() { return spline::kLists; }
const DxfList<LeaderBody>& dxfLeaderVertexList() { return leader::Vertices::kList; }
const DxfList<MlineBody>& dxfMlineVertexList() { return mline::Vertices::kList; }
const DxfList<LwpolylineBody>& dxfLwpolylineVertexList() { return lwpolyline::Vertices::kList; }
std::span<const DxfField<Ole2FrameBody>> dxfOle2FrameFields() { return ole::kFields; }
std::span<const DxfField<RtextBody>> dxfRtextFields() { return rtext::kFields; }
std::span<const DxfField<ArcAlignedTextBody>> dxfArcAlignedTextFields() { return arctext::kFields; }
std::span<const DxfField<HatchBody>> dxfHatchFields() { return hatch::kFields; }
std::span<const DxfList<HatchBody>> dxfHatchLists() { return hatch::kLists; }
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
