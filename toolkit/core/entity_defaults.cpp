// The defaults of a new entity.

#include "base/math_constants.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/record_lookup.h"

namespace tracemill {
namespace {

// Shared by TEXT, ATTRIB and ATTDEF, whose bodies all derive from TextFields: height and width
// factor become 1 and the style becomes the handle dbFirstRecordHandle gives for the drawing's
// style table.
void setTextDefaults(const Drawing& drawing, TextFields& text) {
    text.height = 1.0;
    text.widthFactor = 1.0;
    text.style = dbFirstRecordHandle(drawing.styles);
}

// A class number the drawing's class table cannot resolve, or one whose kind is not an entity,
// becomes a proxy body that keeps the number in classNumber; an entity kind with no case below
// also becomes a proxy body, but with classNumber left at 0.
EntityBody classBody(const Drawing& drawing, uint16_t type) {
    ClassKind kind;
    if (!dbClassKindByNumber(drawing.classes, type, kind) || !dbClassKindIsEntity(kind)) {
        ProxyEntityBody proxy;
        proxy.classNumber = type;
        return proxy;
    }
    switch (kind) {
    case ClassKind::Lwpolyline:
        return LwpolylineBody{};
    case ClassKind::Hatch:
        return HatchBody{};
    case ClassKind::Image:
    // Unit axes along x and y replace the cleared zero vectors.
    case ClassKind::Wipeout: {
        RasterImageBody image;
        image.uVector = {1.0, 0.0, 0.0};
        image.vVector = {0.0, 1.0, 0.0};
        return image;
    }
    case ClassKind::Ole2Frame:
        return Ole2FrameBody{};
    case ClassKind::Rtext: {
        RtextBody rtext;
        rtext.height = 0.2;
        return rtext;
    }
    case ClassKind::ArcAlignedText: {
        ArcAlignedTextBody text;
        text.textSize = 0.2;
        text.widthFactor = 1.0;
        text.radius = 1.0;
        // 256 is the BYLAYER colour code.
        text.colour = 256;
        return text;
    }
    default:
        return ProxyEntityBody{};
    }
}

} // namespace

// Class numbers are routed to classBody first, so the switch only sees fixed entity codes; each
// case starts from the cleared body and sets only the values that differ from it.
EntityBody dbDefaultEntityBody(const Drawing& drawing, uint16_t type) {
    if (dbIsClassNumber(type)) return classBody(drawing, type);
    switch (type) {
    case kEntityLine:
    case kEntityLine3d:
        return LineBody{};
    case kEntityPoint:
        return PointBody{};
    case kEntityCircle: {
        CircleBody circle;
        circle.radius = 1.0;
        return circle;
    }
    case kEntityShape: {
        ShapeBody shape;
        shape.size = 1.0;
        shape.widthFactor = 1.0;
        return shape;
    }
    case kEntityEllipse:
        return EllipseBody{};
    case kEntitySpline:
        return SplineBody{};
    case kEntityText: {
        TextBody text;
        setTextDefaults(drawing, text);
        return text;
    }
    case kEntityAttributeDefinition: {
        AttributeDefinitionBody text;
        setTextDefaults(drawing, text);
        return text;
    }
    case kEntityAttribute: {
        AttributeBody text;
        setTextDefaults(drawing, text);
        return text;
    }
    case kEntityArc: {
        ArcBody arc;
        arc.radius = 1.0;
        // From 0 to 2π, so a new arc spans the full circle.
        arc.endAngle = kTwoPi;
        return arc;
    }
    case kEntityTrace:
    case kEntitySolid: {
        SolidBody solid;
        // A unit square, with its corners in the order listed here.
        solid.corners = {Point3{0, 0, 0}, Point3{0, 1, 0}, Point3{1, 0, 0}, Point3{1, 1, 0}};
        return solid;
    }
    case kEntityRegion:
    case kEntitySolid3d:
    case kEntityBody:
        return AcisBody{};
    case kEntityBlock:
        return BlockBeginBody{};
    case kEntityInsert: {
        InsertBody insert;
        // Unit scale and a single column and row, so the insert stays a plain INSERT rather than a
        // MINSERT.
        insert.scale = {1.0, 1.0, 1.0};
        insert.columnCount = 1;
        insert.rowCount = 1;
        return insert;
    }
    case kEntityPolyline:
        return PolylineBody{};
    case kEntityVertex:
        return VertexBody{};
    case kEntityFace3d:
        return FaceBody{};
    case kEntityDimension:
        return DimensionBody{};
    case kEntityViewport: {
        ViewportBody viewport;
        viewport.viewDirection = {0.0, 0.0, 1.0};
        viewport.lensLength = 50.0;
        viewport.circleZoom = 100;
        viewport.ucsXAxis = {1.0, 0.0, 0.0};
        viewport.ucsYAxis = {0.0, 1.0, 0.0};
        return viewport;
    }
    case kEntityRay:
    case kEntityXline: {
        InfiniteLineBody line;
        line.direction = {1.0, 0.0, 0.0};
        return line;
    }
    case kEntityMtext:
        return MtextBody{};
    case kEntityLeader:
        return LeaderBody{};
    case kEntityTolerance:
        return ToleranceBody{};
    case kEntityMline:
        return MlineBody{};
    default:
        return EntityBody{};  // ENDBLK, SEQEND and codes that name no entity
    }
}

// Only the type survives the header reset, so any handle, colour or extras block is dropped. Layer
// and linetype are set only when a drawing is given. A null body is left alone, and without a
// drawing the body is cleared to EntityBody{}. The result is always 1.
int dbInitEntity(Drawing* drawing, EntityHeader& header, EntityBody* body) {
    const uint16_t type = header.type;
    header = EntityHeader{};
    header.type = type;
    if (drawing) {
        header.layer = dbFirstRecordHandle(drawing->layers);
        header.linetype = drawing->handles.byLayerLinetype;
    }
    if (body) *body = drawing ? dbDefaultEntityBody(*drawing, type) : EntityBody{};
    return 1;
}

// Initialises the record's own header and body through the overload above.
int dbInitEntity(Drawing* drawing, EntityRecord& entity) {
    return dbInitEntity(drawing, entity.header, &entity.body);
}

} // namespace tracemill
