// The field tables of the DXF entity bodies: which group code fills which field of each kind,
// and the list parts of the kinds that carry lists (vertices, knots, hatch paths ...). Groups that
// the tables cannot describe (texts split over several groups) are read by the entity reader
// itself (dxf_entities.cpp).
#pragma once

#include <span>

#include "toolkit/core/entity_bodies.h"
#include "toolkit/read/dxf_fields.h"

namespace tracemill {

std::span<const DxfField<LineBody>> dxfLineFields();
std::span<const DxfField<PointBody>> dxfPointFields();
std::span<const DxfField<CircleBody>> dxfCircleFields();
std::span<const DxfField<ArcBody>> dxfArcFields();
std::span<const DxfField<InfiniteLineBody>> dxfInfiniteLineFields();
std::span<const DxfField<ShapeBody>> dxfShapeFields();
std::span<const DxfField<EllipseBody>> dxfEllipseFields();
std::span<const DxfField<SplineBody>> dxfSplineFields();
std::span<const DxfField<TextBody>> dxfTextFields();
std::span<const DxfField<AttributeBody>> dxfAttributeFields();
std::span<const DxfField<AttributeDefinitionBody>> dxfAttributeDefinitionFields();
std::span<const DxfField<SolidBody>> dxfSolidFields();
std::span<const DxfField<FaceBody>> dxfFaceFields();
std::span<const DxfField<BlockBeginBody>> dxfBlockBeginFields();
std::span<const DxfField<InsertBody>> dxfInsertFields();
std::span<const DxfField<PolylineBody>> dxfPolylineFields();
std::span<const DxfField<VertexBody>> dxfVertexFields();
std::span<const DxfField<DimensionBody>> dxfDimensionFields();
std::span<const DxfField<ViewportBody>> dxfViewportFields();
std::span<const DxfField<MtextBody>> dxfMtextFields();
std::span<const DxfField<LeaderBody>> dxfLeaderFields();
std::span<const DxfField<ToleranceBody>> dxfToleranceFields();
std::span<const DxfField<MlineBody>> dxfMlineFields();
std::span<const DxfField<RasterImageBody>> dxfRasterImageFields();
std::span<const DxfField<Ole2FrameBody>> dxfOle2FrameFields();
std::span<const DxfField<RtextBody>> dxfRtextFields();
std::span<const DxfField<ArcAlignedTextBody>> dxfArcAlignedTextFields();
std::span<const DxfField<HatchBody>> dxfHatchFields();
// The fields of a hatch's list elements: a boundary path (of the polyline layout, which holds
// every field of a path), its vertex, the edges of each kind, a spline edge's control point,
// a pattern line.
std::span<const DxfField<HatchPath>> dxfHatchPathFields();
std::span<const DxfField<HatchPolylineVertex>> dxfHatchVertexFields();
std::span<const DxfField<HatchLineEdge>> dxfHatchLineEdgeFields();
std::span<const DxfField<HatchArcEdge>> dxfHatchArcEdgeFields();
std::span<const DxfField<HatchEllipseEdge>> dxfHatchEllipseEdgeFields();
std::span<const DxfField<HatchSplineEdge>> dxfHatchSplineEdgeFields();
std::span<const DxfField<HatchSplineControlPoint>> dxfHatchControlPointFields();
std::span<const DxfField<HatchPatternLine>> dxfHatchPatternLineFields();

// List parts.
// The knots (count 72), the control points with their weights (73) and the fit points (74).
std::span<const DxfList<SplineBody>> dxfSplineLists();
// The vertices (count 90): widths and bulges as the polyline's flags say.
const DxfList<LwpolylineBody>& dxfLwpolylineVertexList();
// The vertices (count 76; with a hook line the file adds the hook's end before the last).
const DxfList<LeaderBody>& dxfLeaderVertexList();
// The vertices (count 72), each with the parameters of every line of the style.
const DxfList<MlineBody>& dxfMlineVertexList();
// The clip boundary's vertices (count 91).
const DxfList<RasterImageBody>& dxfClipVertexList();
// The boundary paths (count 91), the pattern definition lines (78) and the seed points (98).
enum DxfHatchList { kDxfHatchPaths, kDxfHatchPatternLines, kDxfHatchSeeds };
std::span<const DxfList<HatchBody>> dxfHatchLists();

} // namespace tracemill
