// The descriptions of the DXF entities, one per kind: the groups of the kind's own part in file
// order (subclass markers, fields, list parts), the versions that hold each and when the writer
// leaves one out; the reader stores a group through the entry of its code, the writer walks the
// entries. What an entry cannot say (texts in pieces, data in chunks, the names of table
// records) is a hook of the entity reader (dxf_entities.cpp) and writer (dxf_entity_writer.cpp).
#pragma once

#include <span>

#include "toolkit/core/class_list.h"
#include "toolkit/core/entity_bodies.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/read/dxf_fields.h"

namespace tracemill {

// The entity kinds with a description: the accessor's name, the body and the entity type (or,
// for the kinds of a class, the class kind). Kinds that share a body share its description
// where they share its groups (TRACE and SOLID; REGION, 3DSOLID and BODY).
#define DXF_FIXED_ENTITY_KINDS(X)                                                                  \
    X(Line, LineBody, kEntityLine) X(Line3d, LineBody, kEntityLine3d) X(Point, PointBody, kEntityPoint) \
    X(Circle, CircleBody, kEntityCircle) X(Arc, ArcBody, kEntityArc) X(Shape, ShapeBody, kEntityShape) \
    X(Solid, SolidBody, kEntitySolid) X(Solid, SolidBody, kEntityTrace) X(Face, FaceBody, kEntityFace3d) \
    X(Text, TextBody, kEntityText) X(Attribute, AttributeBody, kEntityAttribute)                      \
    X(AttributeDefinition, AttributeDefinitionBody, kEntityAttributeDefinition)                      \
    X(BlockBegin, BlockBeginBody, kEntityBlock) X(Insert, InsertBody, kEntityInsert)                 \
    X(Polyline, PolylineBody, kEntityPolyline) X(Vertex, VertexBody, kEntityVertex)                  \
    X(Dimension, DimensionBody, kEntityDimension) X(Viewport, ViewportBody, kEntityViewport)         \
    X(Acis, AcisBody, kEntityRegion) X(Acis, AcisBody, kEntitySolid3d) X(Acis, AcisBody, kEntityBody) \
    X(Ray, InfiniteLineBody, kEntityRay) X(Xline, InfiniteLineBody, kEntityXline)                    \
    X(Ellipse, EllipseBody, kEntityEllipse) X(Spline, SplineBody, kEntitySpline)                     \
    X(Mtext, MtextBody, kEntityMtext) X(Leader, LeaderBody, kEntityLeader)                           \
    X(Tolerance, ToleranceBody, kEntityTolerance) X(Mline, MlineBody, kEntityMline)
#define DXF_CLASS_ENTITY_KINDS(X)                                                                  \
    X(Lwpolyline, LwpolylineBody, ClassKind::Lwpolyline) X(Hatch, HatchBody, ClassKind::Hatch)       \
    X(Image, RasterImageBody, ClassKind::Image) X(Wipeout, RasterImageBody, ClassKind::Wipeout)      \
    X(Ole2Frame, Ole2FrameBody, ClassKind::Ole2Frame) X(Rtext, RtextBody, ClassKind::Rtext)          \
    X(ArcAlignedText, ArcAlignedTextBody, ClassKind::ArcAlignedText)

#define DXF_DECLARE_ENTITY_DESCRIPTION(name, Body, kind) const DxfDescription<Body>& dxf##name##Description();
DXF_FIXED_ENTITY_KINDS(DXF_DECLARE_ENTITY_DESCRIPTION)
DXF_CLASS_ENTITY_KINDS(DXF_DECLARE_ENTITY_DESCRIPTION)
#undef DXF_DECLARE_ENTITY_DESCRIPTION

// A proxy entity (ACAD_PROXY_ENTITY; ACAD_ZOMBIE_ENTITY in "AC1012" files).
const DxfDescription<ProxyEntityBody>& dxfProxyEntityDescription();

// Calls `visit` with the description of an entity of the type (a fixed type; for a class
// number, the class kind `kind`); false when the kind has none.
template <class Visit>
bool dxfVisitEntityDescription(uint16_t type, ClassKind kind, Visit&& visit) {
#define DXF_VISIT_ENTITY_DESCRIPTION(name, Body, key) \
    case key: visit(dxf##name##Description()); return true;
    if (type < kEntityOfClassData) {
        switch (type) {
            DXF_FIXED_ENTITY_KINDS(DXF_VISIT_ENTITY_DESCRIPTION)
        default: return false;
        }
    }
    switch (kind) {
        DXF_CLASS_ENTITY_KINDS(DXF_VISIT_ENTITY_DESCRIPTION)
    default: return false;
    }
#undef DXF_VISIT_ENTITY_DESCRIPTION
}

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

} // namespace tracemill
