/*
 * Writes the DXF groups that belong to each entity type's own data: dimensions, viewports, ACIS
 * solids, rays and xlines, MTEXT, leaders, ellipses, splines, tolerances and MLINEs, class-defined
 * entities such as lightweight polylines, hatches, images, wipeouts, OLE frames, RTEXT and
 * arc-aligned text, and proxies. DxfModernEntityWriter builds a ModernWriter over the drawing, the
 * output, the entity and the shared DxfEntityParts helper, and run dispatches on the entity's type
 * number. Class numbers are resolved to a ClassKind through the drawing's classes, and anything
 * that stays unresolved is written as a proxy. Each method returns 1 when its groups were written
 * or nothing applies, and 0 on a failed write; the calls are chained with && so that the first
 * failure ends writing. wrDxfEntityTypeName names entities by the same choices.
 */
#include "toolkit/write/dxf/dxf_class_entities.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "toolkit/core/dim_arrow_settings.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/version_index.h"
#include "toolkit/core/xdata_items.h"
#include "toolkit/read/dxf_entity_fields.h"
#include "toolkit/write/dxf/dxf_field_output.h"
#include "toolkit/write/dxf/dxf_group_writer.h"
#include "toolkit/write/dxf/dxf_names.h"
#include "toolkit/write/dxf/dxf_stored_groups.h"
#include "toolkit/write/viewport_mview.h"

namespace tracemill {
namespace {

// This is an exact comparison with no tolerance.
bool isZero(const Point3& p) { return p.x == 0.0 && p.y == 0.0 && p.z == 0.0; }

// Whether the entity's own extended data already holds the "ACAD" "MVIEW" settings (a viewport
// read from a file before 2000 keeps them): then they are written as they are, not twice.
bool hasMviewXData(const Drawing& drawing, const OwnedStream& xdata) {
    // Having no extended data, or a stream that cannot be opened, counts as not found.
    if (!xdata) return false;
    OpenStream* in = dbStreamOpenRead(xdata.get());
    if (!in) return false;
    XDataItem item;
    bool acad = false;
    bool found = false;
    // The acad flag is set by a 1001 application name that resolves to "ACAD". The first 1000
    // string after it clears the flag whatever its text, so only that first string can match
    // "MVIEW".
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

// Holds references to its arguments, so a writer is valid only for one DxfModernEntityWriter call.
class ModernWriter {
public:
    ModernWriter(const Drawing& drawing, OutputContext& output, const EntityRecord& entity, DxfEntityParts& parts)
        : d_(drawing), o_(output), e_(entity), h_(entity.header), v_(output.versionIndex), p_(parts) {}

    int run();

private:
    // From AC1012 on, the subclass markers (100) are written.
    bool r13() const { return v_ >= kVersionAC1012; }
    // Before R13 a marker is skipped and counts as success.
    int subclass(std::string_view marker) { return !r13() || wrDxfString(o_, 100, marker); }
    // Before AC1006 no extrusion is written and the call counts as success.
    int extrusion() { return v_ < kVersionAC1006 || p_.extrusion(h_); }
    int normal() { return wrDxfPoint3dFull(o_, 210, h_.extrusion()); }
    // Zero tests go through the output's number settings rather than exact equality.
    bool notZero(double value) const { return !o_.numbers.isZero(value); }
    bool angleNotZero(double radians) const { return !o_.numbers.isZeroAngle(radians); }
    // A zero angle writes nothing and returns 1, as do realIfNotZero and shortIfNotZero for their
    // values.
    int angleIfNotZero(int code, double radians) { return !angleNotZero(radians) || wrDxfAngle(o_, code, radians); }
    int realIfNotZero(int code, double value) { return !notZero(value) || wrDxfDouble(o_, code, value); }
    int shortIfNotZero(int code, int16_t value) { return value == 0 || wrDxfInt16(o_, code, value); }
    int styleName(Handle style) { return p_.styleName(style); }
    int dimStyleName(int code, Handle handle, bool skipUnnamed);
    int codePage() const { return o_.header.dwgcodepage; }

    int dimension();
    int viewport();
    int acis();
    int infiniteLine(std::string_view marker);
    int mtext();
    int leader();
    int ellipse();
    int spline();
    int tolerance();
    int mline();
    int classEntity(ClassKind kind);
    int lwpolyline();
    int hatch();
    int image(bool wipeout);
    int ole2frame();
    int rtext();
    int arcAlignedText();
    int proxy();
    int storedClassData();

    const Drawing& d_;
    OutputContext& o_;
    const EntityRecord& e_;
    const EntityHeader& h_;
    int16_t v_;
    DxfEntityParts& p_;
};

// A handle with no dimension style name fails the write. With skipUnnamed set, an empty name or
// "*UNNAMED" writes nothing and succeeds.
int ModernWriter::dimStyleName(int code, Handle handle, bool skipUnnamed) {
    std::string name;
    if (!wrDimStyleNameByHandle(d_, handle, name)) return 0;
    if (skipUnnamed && (name.empty() || name == "*UNNAMED")) return 1;
    return wrDxfSymbolName(d_, o_, code, name, wrRecordPosition(o_, handle), wrSymbolNameLimit());
}

int ModernWriter::dimension() {
    const auto* bp = e_.body.getIf<DimensionBody>();
    if (!bp) return 1;
    const DimensionBody& b = *bp;
    // The low three bits give the dimension type 0 to 7, which indexes the eight subclass markers
    // below.
    const int type = b.typeFlags & 7;
    std::string block;
    // A null block handle leaves the name empty; a non-null handle that cannot be resolved fails
    // the write.
    if (!b.block.isNull() && !wrBlockNameByHandle(d_, o_, b.block, block)) return 0;
    if (!subclass("AcDbDimension") ||
        !wrDxfSymbolName(d_, o_, 2, block, wrRecordPosition(o_, b.block), wrSymbolNameLimit()) ||
        !p_.point(10, b.definitionPoint) || !wrDxfDouble(o_, 11, b.textMidpoint.x) ||
        !wrDxfDouble(o_, 21, b.textMidpoint.y)) {
        return 0;
    }
    // From AC1006 on, the text midpoint's z is written as group 31.
    if (v_ >= kVersionAC1006 && !wrDxfDouble(o_, 31, b.textMidpoint.z)) return 0;
    if (b.hasCloneInsertion && !p_.point(12, b.cloneInsertionPoint)) return 0;
    if (!shortIfNotZero(70, b.typeFlags)) return 0;
    // From AC1015 on, attachment, line spacing and the measurement are added.
    if (v_ >= kVersionAC1015 &&
        (!wrDxfInt16(o_, 71, b.attachment) || !wrDxfInt16(o_, 72, b.lineSpacingStyle) ||
         !wrDxfDouble(o_, 41, b.lineSpacingFactor) || !wrDxfDouble(o_, 42, b.actualMeasurement))) {
        return 0;
    }
    // Types 0, 1, 2, 5 and 6 write 13 and 14; types 2 to 5 write 15; type 2 writes 16; types 3 and
    // 4 write the leader length 40; a nonzero rotation 50 comes last. So type 2 writes 13, 14, 15
    // and 16, and type 4 writes 15 and 40.
    auto typedPoints = [&]() {
        if (type == 0 || type == 1 || type == 2 || type == 5 || type == 6) {
            if (!p_.point(13, b.point13) || !p_.point(14, b.point14)) return 0;
        }
        if (type >= 2 && type <= 5 && !p_.point(15, b.point15)) return 0;
        if (type == 2 && !p_.point(16, b.point16)) return 0;
        if ((type == 3 || type == 4) && !wrDxfDouble(o_, 40, b.leaderLength)) return 0;
        return angleIfNotZero(50, b.rotation);
    };
    // In R13 files the angles and extrusion precede the text, the style and the type's own marker
    // and points.
    if (r13()) {
        if (!angleIfNotZero(51, b.horizontalDirection) || !extrusion() ||
            !angleIfNotZero(52, b.extensionLineRotation) || !angleIfNotZero(53, b.textRotation) ||
            !angleIfNotZero(54, b.insertionRotation)) {
            return 0;
        }
        if (!b.userText.empty() && !wrDxfEscapedString(o_, 1, b.userText, codePage())) return 0;
        if (!dimStyleName(3, b.dimensionStyle, true)) return 0;
        static constexpr const char* kMarkers[] = {
            "AcDbAlignedDimension", "AcDbAlignedDimension",        "AcDb2LineAngularDimension",
            "AcDbDiametricDimension", "AcDbRadialDimension",       "AcDb3PointAngularDimension",
            "AcDbOrdinateDimension", "AcDbAlignedDimension"};
        if (!wrDxfString(o_, 100, kMarkers[type]) || !typedPoints()) return 0;
        // Type 0 gets a second marker, AcDbRotatedDimension, after its points.
        return type != 0 || wrDxfString(o_, 100, "AcDbRotatedDimension");
    }
    // Before R13 the text and points come first, then 52 and 53 from AC1009, 51 and the extrusion
    // from AC1006, and the style name only from AC1009.
    if (!b.userText.empty() && !wrDxfEscapedString(o_, 1, b.userText, codePage())) return 0;
    if (!typedPoints()) return 0;
    if (v_ >= kVersionAC1009 &&
        (!angleIfNotZero(52, b.extensionLineRotation) || !angleIfNotZero(53, b.textRotation))) {
        return 0;
    }
    if (v_ >= kVersionAC1006 && (!angleIfNotZero(51, b.horizontalDirection) || !extrusion())) return 0;
    return v_ < kVersionAC1009 || dimStyleName(3, b.dimensionStyle, true);
}

int ModernWriter::viewport() {
    const auto* bp = e_.body.getIf<ViewportBody>();
    // Before AC1009 a viewport gets none of these groups.
    if (!bp || v_ < kVersionAC1009) return 1;
    const ViewportBody& b = *bp;
    if (!subclass("AcDbViewport")) return 0;
    // Before R13 the status (68) precedes the centre; from R13 it follows width and height, just
    // ahead of the id.
    if (!r13() && !wrDxfInt16(o_, 68, b.status)) return 0;
    if (!p_.point(10, b.centre) || !wrDxfDouble(o_, 40, b.width) || !wrDxfDouble(o_, 41, b.height)) return 0;
    // The id (69) is kept in every version that has the entity.
    if (r13() ? (!wrDxfInt16(o_, 68, b.status) || !wrDxfInt16(o_, 69, b.id)) : !wrDxfInt16(o_, 69, b.id)) return 0;
    // Before AC1015 the settings go out as "ACAD" "MVIEW" extended data, unless the entity's own
    // extended data already holds them.
    if (v_ < kVersionAC1015) return hasMviewXData(d_, h_.xdata) || wrDxfViewportXData(d_, o_, b);
    const auto t = dxfViewportFields();
    // The field codes are written in the order listed, and the frozen layers (341 each) fall
    // between the two runs of fields.
    if (!wrDxfFields(o_, t, b, {12, 22, 13, 23, 14, 24, 15, 25, 16, 26, 36, 17, 27, 37, 42, 43, 44, 45, 50, 51, 72}))
        return 0;
    for (Handle layer : b.frozenLayers) {
        if (!wrDxfHandle(o_, 341, layer)) return 0;
    }
    if (!wrDxfFields(o_, t, b, {90, 340, 1, 281, 71, 74})) return 0;
    return wrDxfPoint3dFull(o_, 110, b.ucsOrigin) && wrDxfPoint3dFull(o_, 111, b.ucsXAxis) &&
           wrDxfPoint3dFull(o_, 112, b.ucsYAxis) && wrDxfFields(o_, t, b, {345, 346, 79, 146});
}

int ModernWriter::acis() {
    const auto* bp = e_.body.getIf<AcisBody>();
    // Group 70 is always 1, and the marker and 70 are written even without a body.
    if (!subclass("AcDbModelerGeometry") || !wrDxfInt16(o_, 70, 1)) return 0;
    // SAT text is written only when the body has some.
    if (bp && bp->satText && !DxfAcisDataWriter(o_, bp->satText, codePage())) return 0;
    return extrusion();
}

int ModernWriter::infiniteLine(std::string_view marker) {
    const auto* bp = e_.body.getIf<InfiniteLineBody>();
    if (!bp) return 1;
    return subclass(marker) && p_.pointR12(10, bp->basePoint) && wrDxfPoint3dFull(o_, 11, bp->direction);
}

int ModernWriter::mtext() {
    const auto* bp = e_.body.getIf<MtextBody>();
    if (!bp) return 1;
    const MtextBody& b = *bp;
    const auto t = dxfMtextFields();
    if (!subclass("AcDbMText") || !p_.point(10, b.insertion) || !wrDxfFields(o_, t, b, {40, 41, 71, 72}) ||
        !DxfMTextContentsWriter(o_, b.text, codePage()) || !styleName(b.style) || !extrusion()) {
        return 0;
    }
    // An x direction of exactly (1,0,0) is left out.
    if (!(b.xDirection.x == 1.0 && b.xDirection.y == 0.0 && b.xDirection.z == 0.0) && !p_.point(11, b.xDirection))
        return 0;
    // From AC1015 on, groups 73 and 44 are added.
    return v_ < kVersionAC1015 || wrDxfFields(o_, t, b, {73, 44});
}

int ModernWriter::leader() {
    const auto* bp = e_.body.getIf<LeaderBody>();
    if (!bp) return 1;
    const LeaderBody& b = *bp;
    const auto t = dxfLeaderFields();
    if (!subclass("AcDbLeader") || !dimStyleName(3, b.dimensionStyle, false)) return 0;
    // The arrowhead flag is written only when it is not 1.
    if (b.arrowheadOn != 1 && !wrDxfInt16(o_, 71, b.arrowheadOn)) return 0;
    if (!shortIfNotZero(72, b.pathType) || !wrDxfFields(o_, t, b, {73, 74, 75, 40}) ||
        !realIfNotZero(41, b.textWidth)) {
        return 0;
    }
    // With a hook line the file lists the hook's end before the last vertex, and counts it.
    const DxfList<LeaderBody>& vertices = dxfLeaderVertexList();
    // With three points and a hook line the count group says 4: the first two vertices, then the
    // hook's end, then the last vertex.
    const size_t count = b.points.size();
    const bool hook = b.hookLine && count != 0;
    if (!wrDxfGroupValue(o_, dxfCountGroup(vertices.countCode, count + (hook ? 1 : 0))) ||
        !wrDxfListElements(o_, vertices, b, 0, hook ? count - 1 : count)) {
        return 0;
    }
    if (hook) {
        DimArrowSettings settings;
        // The arrow settings come from the drawing, the entity header and the leader's dimension
        // style; the call takes a non-const Drawing.
        dbGetDimArrowSettings(const_cast<Drawing*>(&d_), h_, settings, b.dimensionStyle);
        // The hook length is arrow size times scale, negated when the hook is not on the x
        // direction: arrow size 0.18 at scale 2 gives 0.36 or -0.36, and the end is the last point
        // plus the horizontal direction times that length.
        const double size = settings.arrowSize * settings.scale * (b.hookLineOnXDirection ? 1.0 : -1.0);
        const Point3& last = b.points.back();
        const Point3 end{last.x + b.horizontalDirection.x * size, last.y + b.horizontalDirection.y * size,
                         last.z + b.horizontalDirection.z * size};
        if (!p_.pointR12(10, end) || !wrDxfListElements(o_, vertices, b, count - 1, count)) return 0;
    }
    if (!wrDxfField(o_, t, b, 77)) return 0;
    if (!b.annotation.isNull() && !wrDxfHandle(o_, 340, b.annotation)) return 0;
    // Zero vectors are left out.
    if (!isZero(b.horizontalDirection) && !p_.point3d(211, b.horizontalDirection)) return 0;
    if (!isZero(b.blockOffset) && !p_.point3d(212, b.blockOffset)) return 0;
    if (!isZero(b.annotationOffset) && !p_.point3d(213, b.annotationOffset)) return 0;
    return extrusion();
}

int ModernWriter::ellipse() {
    const auto* bp = e_.body.getIf<EllipseBody>();
    if (!bp) return 1;
    const EllipseBody& b = *bp;
    return subclass("AcDbEllipse") && p_.pointR12(10, b.centre) && wrDxfPoint3dFull(o_, 11, b.majorAxis) &&
           normal() && wrDxfDouble(o_, 40, b.axisRatio) && wrDxfDoubleFull(o_, 41, b.startParameter) &&
           wrDxfDoubleFull(o_, 42, b.endParameter);
}

int ModernWriter::spline() {
    const auto* bp = e_.body.getIf<SplineBody>();
    if (!bp) return 1;
    const SplineBody& b = *bp;
    const SplineData& data = b.data;
    const auto lists = dxfSplineLists();
    // The counts of all lists come first, then each tolerance only where its list is non-empty,
    // then the tangents that are not zero, then the elements of the lists in the same order.
    if (!subclass("AcDbSpline") || !normal() || !wrDxfInt16(o_, 70, b.flags) || !wrDxfInt16(o_, 71, b.degree)) return 0;
    for (const DxfList<SplineBody>& list : lists) {
        if (!wrDxfListCount(o_, list, b)) return 0;
    }
    if (!data.knots.empty() && !wrDxfDouble(o_, 42, b.knotTolerance)) return 0;
    if (!data.controlPoints.empty() && !wrDxfDouble(o_, 43, b.controlTolerance)) return 0;
    if (!data.fitPoints.empty() && !wrDxfDouble(o_, 44, b.fitTolerance)) return 0;
    if (!isZero(b.startTangent) && !p_.point3d(12, b.startTangent)) return 0;
    if (!isZero(b.endTangent) && !p_.point3d(13, b.endTangent)) return 0;
    for (const DxfList<SplineBody>& list : lists) {
        if (!wrDxfListElements(o_, list, b)) return 0;
    }
    return 1;
}

int ModernWriter::tolerance() {
    const auto* bp = e_.body.getIf<ToleranceBody>();
    if (!bp) return 1;
    const ToleranceBody& b = *bp;
    std::string text = b.text;
    // Line breaks are removed from the text before it is written as group 1.
    std::erase(text, '\n');
    if (!subclass("AcDbFcf") || !dimStyleName(3, b.dimensionStyle, false) || !p_.point(10, b.insertion) ||
        !wrDxfString(o_, 1, text) || !extrusion()) {
        return 0;
    }
    const bool plain = b.xDirection.x == 1.0 && b.xDirection.y == 0.0 && b.xDirection.z == 0.0;
    return plain || p_.point(11, b.xDirection);
}

int ModernWriter::mline() {
    const auto* bp = e_.body.getIf<MlineBody>();
    if (!bp) return 1;
    const MlineBody& b = *bp;
    std::string style;
    // The style name comes from the MLINESTYLE object the handle finds; with none it stays empty,
    // and it is written with the record position 0.
    if (const ObjectRecord* object = dbFindStoredObject(const_cast<Drawing*>(&d_), b.style)) {
        if (const auto* body = object->body.getIf<MlineStyleBody>()) style = body->name;
    }
    if (!subclass("AcDbMline") || !wrDxfSymbolName(d_, o_, 2, style, 0, wrSymbolNameLimit()) ||
        !wrDxfHandle(o_, 340, b.style) || !wrDxfDouble(o_, 40, b.scale) || !wrDxfInt16(o_, 70, b.justification) ||
        !wrDxfInt16(o_, 71, b.flags) || !wrDxfListCount(o_, dxfMlineVertexList(), b) ||
        !wrDxfInt16(o_, 73, b.lineCount) || !wrDxfPoint3dFull(o_, 10, b.basePoint) || !extrusion()) {
        return 0;
    }
    return wrDxfListElements(o_, dxfMlineVertexList(), b);
}

int ModernWriter::lwpolyline() {
    const auto* bp = e_.body.getIf<LwpolylineBody>();
    if (!bp) return 1;
    const LwpolylineBody& b = *bp;
    // Only the closed bit (to 1) and the continuous-linetype bit (to 128) are carried into group
    // 70; other bits are dropped.
    int16_t flags = 0;
    if (b.flags & kLwpolylineClosed) flags |= 1;
    if (b.flags & kLwpolylineContinuousLinetype) flags |= 128;
    const DxfList<LwpolylineBody>& vertices = dxfLwpolylineVertexList();
    // The marker is written in every version here, and the extrusion goes straight to the parts
    // helper without the version check.
    return wrDxfString(o_, 100, "AcDbPolyline") && wrDxfListCount(o_, vertices, b) && wrDxfInt16(o_, 70, flags) &&
           realIfNotZero(43, b.constantWidth) && realIfNotZero(38, b.elevation) && realIfNotZero(39, h_.thickness()) &&
           wrDxfListElements(o_, vertices, b) && p_.extrusion(h_);
}

int ModernWriter::hatch() {
    const auto* bp = e_.body.getIf<HatchBody>();
    if (!bp) return 1;
    const HatchBody& b = *bp;
    const auto fields = dxfHatchFields();
    const auto lists = dxfHatchLists();
    // Group 47 is written only when at least one boundary path is flagged as needing it.
    const bool pixelSize = std::ranges::any_of(
        b.paths, [](const HatchPath& path) { return (path.flags & kHatchPathNeedsPixelSize) != 0; });
    // The pattern angle, scale, double flag and pattern lines are written only for a hatch that is
    // not solid fill.
    return wrDxfString(o_, 100, "AcDbHatch") && wrDxfFields(o_, fields, b, {10, 20, 30}) && normal() &&
           wrDxfFields(o_, fields, b, {2, 70, 71}) && wrDxfListInFileOrder(o_, lists[kDxfHatchPaths], b) &&
           wrDxfFields(o_, fields, b, {75, 76}) &&
           (b.solidFill ||
            (wrDxfFields(o_, fields, b, {52, 41, 77}) && wrDxfListInFileOrder(o_, lists[kDxfHatchPatternLines], b))) &&
           (!pixelSize || wrDxfField(o_, fields, b, 47)) && wrDxfListInFileOrder(o_, lists[kDxfHatchSeeds], b);
}

int ModernWriter::image(bool wipeout) {
    const auto* bp = e_.body.getIf<RasterImageBody>();
    if (!bp) return 1;
    const RasterImageBody& b = *bp;
    if (!DxfGraphicsGroups(o_, b.graphics) || !wrDxfString(o_, 100, wipeout ? "AcDbWipeout" : "AcDbRasterImage") ||
        !wrDxfInt32(o_, 90, b.classVersion) || !p_.point3d(10, b.insertion) || !p_.point3d(11, b.uVector) ||
        !p_.point3d(12, b.vVector) || !p_.point2d(13, Point3{b.size.x, b.size.y, 0.0})) {
        return 0;
    }
    // A wipeout writes the string "0" for 340 and 360, where an image writes its definition and
    // reactor handles.
    const int references = wipeout ? wrDxfString(o_, 340, "0") : wrDxfHandle(o_, 340, b.imageDefinition);
    if (!references || !wrDxfInt16(o_, 70, b.displayProperties) || !wrDxfInt16(o_, 280, b.clipping) ||
        !wrDxfInt16(o_, 281, b.brightness) || !wrDxfInt16(o_, 282, b.contrast) || !wrDxfInt16(o_, 283, b.fade)) {
        return 0;
    }
    if (!(wipeout ? wrDxfString(o_, 360, "0") : wrDxfHandle(o_, 360, b.imageDefinitionReactor))) return 0;
    return wrDxfInt16(o_, 71, b.clipBoundaryType) && wrDxfListInFileOrder(o_, dxfClipVertexList(), b);
}

// The OLE type (71) and tile mode (72) keep the values the drawing holds.
int ModernWriter::ole2frame() {
    const auto* bp = e_.body.getIf<Ole2FrameBody>();
    if (!bp) return 1;
    const Ole2FrameBody& b = *bp;
    const auto t = dxfOle2FrameFields();
    // The data is written as its byte count (90), then as 310 chunks, then the closing string
    // "OLE" (1).
    const std::span<const uint8_t> data = b.data.bytes();
    return wrDxfString(o_, 100, "AcDbOle2Frame") && wrDxfField(o_, t, b, 70) && p_.pointR12(10, b.upperLeft) &&
           p_.pointR12(11, b.lowerRight) && wrDxfFields(o_, t, b, {71, 72}) &&
           wrDxfInt32(o_, 90, int32_t(data.size())) && wrDxfBinaryChunks(o_, 310, data, 127) &&
           wrDxfString(o_, 1, "OLE");
}

// The contents (1) follow the flags, so that an RTEXT keeps its text.
int ModernWriter::rtext() {
    const auto* bp = e_.body.getIf<RtextBody>();
    if (!bp) return 1;
    const RtextBody& b = *bp;
    std::string style;
    wrStyleNameByHandle(d_, b.style, style);
    return DxfGraphicsGroups(o_, b.graphics) && wrDxfString(o_, 100, "RText") && p_.point3d(10, b.insertion) &&
           normal() && wrDxfAngle(o_, 50, b.rotation) && wrDxfDouble(o_, 40, b.height) &&
           wrDxfSymbolName(d_, o_, 7, style, wrRecordPosition(o_, b.style), wrSymbolNameLimit()) &&
           wrDxfInt16(o_, 70, b.flags) && wrDxfEscapedString(o_, 1, b.contents, codePage());
}

int ModernWriter::arcAlignedText() {
    const auto* bp = e_.body.getIf<ArcAlignedTextBody>();
    if (!bp) return 1;
    const ArcAlignedTextBody& b = *bp;
    const auto t = dxfArcAlignedTextFields();
    std::string style;
    wrStyleNameByHandle(d_, b.style, style);
    return DxfGraphicsGroups(o_, b.graphics) && wrDxfString(o_, 100, "AcDbArcAlignedText") &&
           wrDxfFields(o_, t, b, {1, 2, 3}) &&
           wrDxfSymbolName(d_, o_, 7, style, wrRecordPosition(o_, b.style), wrSymbolNameLimit()) &&
           p_.point3d(10, b.centre) && wrDxfFields(o_, t, b, {40, 41, 42, 43, 44, 45, 46, 50, 51}) &&
           wrDxfFields(o_, t, b, {70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 90}) && normal() &&
           wrDxfFields(o_, t, b, {280, 330});
}

int ModernWriter::proxy() {
    const auto* bp = e_.body.getIf<ProxyEntityBody>();
    const ProxyEntityBody empty;
    const ProxyEntityBody& b = bp ? *bp : empty;
    // A missing body is replaced by a default one, and a zero class number falls back to the
    // entity's type number.
    const uint16_t classNumber = b.classNumber != 0 ? b.classNumber : h_.type;
    // AC1012 files get the zombie marker; later files get the proxy marker, and from AC1015 the
    // version (95) and data format (70) as well.
    if (!wrDxfString(o_, 100, v_ == kVersionAC1012 ? "AcDbZombieEntity" : "AcDbProxyEntity") ||
        !wrDxfInt32(o_, 90, kEntityOfClassData) || !wrDxfInt32(o_, 91, classNumber)) {
        return 0;
    }
    if (v_ >= kVersionAC1015 && (!wrDxfInt32(o_, 95, b.version) || !wrDxfInt16(o_, 70, b.dataFormat))) return 0;
    return DxfGraphicsGroups(o_, b.graphics, 92, true) && wrDxfInt32(o_, 93, int32_t(b.dataBitCount)) &&
           wrDxfBinaryChunks(o_, 310, b.data.bytes(), 127) && DxfObjectIdListWriter(o_, b.references) &&
           wrDxfInt32(o_, 94, 0);
}

int ModernWriter::storedClassData() {
    const auto* bp = e_.body.getIf<ProxyEntityBody>();
    if (!bp) return 1;
    // Without bit data only the graphics groups are written.
    return DxfGraphicsGroups(o_, bp->graphics) && (!bp->data || DxfGroupsFromBitData(o_, bp->data, bp->references));
}

int ModernWriter::classEntity(ClassKind kind) {
    // Any kind not listed here is written as a proxy.
    switch (kind) {
    case ClassKind::Lwpolyline: return lwpolyline();
    case ClassKind::Hatch: return hatch();
    case ClassKind::Image: return image(false);
    case ClassKind::Wipeout: return image(true);
    case ClassKind::Ole2Frame: return ole2frame();
    case ClassKind::Rtext: return rtext();
    case ClassKind::ArcAlignedText: return arcAlignedText();
    default: return proxy();
    }
}

int ModernWriter::run() {
    switch (h_.type) {
    case kEntityDimension: return dimension();
    case kEntityViewport: return viewport();
    case kEntityRegion:
    case kEntitySolid3d:
    // Before R13 a region, 3D solid or body gets no groups from here.
    case kEntityBody: return r13() ? acis() : 1;
    case kEntityRay: return infiniteLine("AcDbRay");
    case kEntityXline: return infiniteLine("AcDbXline");
    case kEntityMtext: return mtext();
    case kEntityLeader: return leader();
    case kEntityEllipse: return ellipse();
    case kEntitySpline: return spline();
    case kEntityTolerance: return tolerance();
    case kEntityMline: return mline();
    default: break;
    }
    // Other built-in types have nothing to write here.
    if (h_.type < kEntityOfClassData) return 1;
    // A generic class entity is written from its stored groups when it has them, and otherwise as
    // a proxy.
    if (h_.type == kEntityOfClassData) return wrHasStoredGroupData(d_, e_) ? storedClassData() : proxy();
    ClassKind kind;
    // A class number whose kind is not an entity, or that cannot be resolved, is written as a
    // proxy.
    if (dbClassKindByNumber(d_.classes, h_.type, kind) && dbClassKindIsEntity(kind)) return classEntity(kind);
    return proxy();
}

} // namespace

// Every condition must hold: the generic class type, a proxy body, a drawing not read from DWG, no
// proxy class id, a nonzero class number and a known class name for that number.
bool wrHasStoredGroupData(const Drawing& drawing, const EntityRecord& entity) {
    const auto* proxy = entity.body.getIf<ProxyEntityBody>();
    // A proxy read from a file carries its proxy class id (90); class data read as groups has none.
    return entity.header.type == kEntityOfClassData && proxy && drawing.sourceFormat != SourceFormat::Dwg &&
           proxy->proxyClassId == 0 && proxy->classNumber != 0 &&
           dbClassNameByNumber(drawing.classes, proxy->classNumber);
}

int wrDxfViewportXData(const Drawing& drawing, OutputContext& output, const ViewportBody& b) {
    // The items come from wrViewportMviewItems with a default-constructed handle.
    for (const XDataItem& item : wrViewportMviewItems(b, Handle())) {
        int ok = 1;
        switch (item.code) {
        // The application name is always written as "ACAD", whatever the item holds.
        case 1001: ok = wrDxfString(output, 1001, "ACAD"); break;
        case 1000: ok = wrDxfString(output, 1000, item.text); break;
        // A closing brace item gives '}' and an opening one '{'.
        case 1002: ok = wrDxfChar(output, 1002, item.brace ? '}' : '{'); break;
        case 1010:
            ok = wrDxfDouble(output, 1010, item.point.x) && wrDxfDouble(output, 1020, item.point.y) &&
                 wrDxfDouble(output, 1030, item.point.z);
            break;
        case 1040: ok = wrDxfDouble(output, 1040, item.real); break;
        case 1070: ok = wrDxfInt16(output, 1070, item.int16); break;
        case 1003: {
            std::string name;
            // A layer handle with no name skips the item without failing the write.
            if (!wrLayerNameByHandle(drawing, item.handle, name)) break;
            const int16_t forceZ = output.numbers.forceZ;
            // forceZ is set to 1 only for this write and then restored.
            output.numbers.forceZ = 1;
            ok = wrDxfSymbolName(drawing, output, 1003, name, wrRecordPosition(output, item.handle),
                                 wrSymbolNameLimit());
            output.numbers.forceZ = forceZ;
            break;
        }
        default: break;
        }
        if (!ok) return 0;
    }
    return 1;
}

// Names the entity by the same choices as run, falling back to the zombie name in AC1012 files and
// the proxy name otherwise.
std::string_view wrDxfEntityTypeName(const Drawing& drawing, int16_t versionIndex, const EntityRecord& entity) {
    const uint16_t type = entity.header.type;
    if (type < kEntityOfClassData) return dbEntityTypeName(type);
    if (type == kEntityOfClassData) {
        if (wrHasStoredGroupData(drawing, entity)) {
            // wrHasStoredGroupData has already required this name lookup to succeed.
            return *dbClassNameByNumber(drawing.classes, entity.body.as<ProxyEntityBody>().classNumber);
        }
    } else {
        ClassKind kind;
        if (dbClassKindByNumber(drawing.classes, type, kind) && dbClassKindIsEntity(kind))
            return dbClassKindDxfName(kind);
    }
    return versionIndex == kVersionAC1012 ? "ACAD_ZOMBIE_ENTITY" : "ACAD_PROXY_ENTITY";
}

int DxfModernEntityWriter(const Drawing& drawing, OutputContext& output, const EntityRecord& entity,
                          DxfEntityParts& parts) {
    // A fresh writer is built for each entity.
    ModernWriter writer(drawing, output, entity, parts);
    return writer.run();
}

} // namespace tracemill
