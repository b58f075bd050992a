/*
 * Draws dimension and leader arrowheads at the end of a line. genDrawArrowhead looks up the arrow
 * block's name. A block holding drawable entities is inserted at the tip through the entity
 * vectoriser, turned along the line and scaled by the arrow size. Otherwise the name picks a
 * built-in kind, which genDrawArrowShape strokes and fills from lines and circle chords. Either
 * path may move the tip back along the line so the line stops at the arrow, and every path past
 * the first check ends by setting the index colour to the given colour.
 */
#include "toolkit/display/arrowheads.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/math_constants.h"
#include "toolkit/core/dim_arrow_settings.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/display/colour_and_width.h"
#include "toolkit/display/device_fill.h"
#include "toolkit/display/display_context.h"
#include "toolkit/display/entity_vectoriser.h"
#include "toolkit/display/linetype_drawer.h"

namespace tracemill {
namespace {

// The open-90 arrow's proportions.
constexpr double kOpen90Factor = 2.777777;


void strokeLine(Drawing* drawing, const Point3& a, const Point3& b, const Matrix4* matrices,
                const LinetypeRecord* linetype) {
    DisplayContext& context = *drawing->displayContext;
    // Each stroke takes a fresh identity, so a linetype pattern starts again on every line of an
    // arrow.
    genDrawLinetypedSegment(drawing, a, b, matrices, linetype, nullptr, ++context.segmentCounter, 0.0);
}

// The circle of a dot or origin arrow: N chords about the centre in the plane of u and w,
// starting at the tip; with `filled` each chord is filled as a triangle with the tip.
void arrowCircle(Drawing* drawing, const Point3& tip, const Point3& centre, const Point3& u, const Point3& w,
                 double radius, bool filled, const Matrix4* matrices, const LinetypeRecord* linetype) {
    // Four chords per unit of curve resolution, with kArrowCircleChords when there is no table or
    // the resolution is 0 or less. A resolution of 8 gives 32 chords.
    int32_t chords = 4 * (gOutputHookTable ? gOutputHookTable->curveResolution : 0);
    if (chords < 1) chords = kArrowCircleChords;
    DisplayContext& context = *drawing->displayContext;
    const uint32_t identity = ++context.segmentCounter;
    Point3 from = tip;
    for (int32_t i = 1; i <= chords; ++i) {
        const double angle = kTwoPi * i / chords;
        // At angle 0 this point is centre minus radius times u. That is the tip, because the
        // caller places the centre one radius along u from the tip, so the circle starts and ends
        // at the tip.
        const Point3 to = plus(plus(centre, u, -radius * std::cos(angle)), w, radius * std::sin(angle));
        // Each triangle is passed as a quad with its last corner repeated, making a fan from the
        // tip.
        if (filled) genFillQuad(drawing, tip, from, to, to, matrices);
        genDrawLinetypedSegment(drawing, from, to, matrices, linetype, nullptr, identity, 0.0);
        from = to;
    }
}

// The block an arrowhead name stands for, when it holds entities to draw.
EntityList* arrowBlockList(Drawing* drawing, Handle block) {
    // A null handle or an unknown block gives no list.
    const BlockNode* node = block.isNull() ? nullptr : dbLookupBlock(*drawing, block);
    EntityList* list = node ? node->entityList.get() : nullptr;
    if (!list) return nullptr;
    for (ListLink* link = list->first; link; link = link->next) {
        const uint16_t type = EntityList::asNode(link)->record.header.type;
        if (type == kEntityEndBlock) break;
        // The list is used only if an entity other than the BLOCK record comes before ENDBLK. A
        // block holding nothing else returns null, and the built-in shape is drawn instead.
        if (type != kEntityBlock) return list;
    }
    return nullptr;
}

// Inserts the arrowhead block at the tip, turned along the line in the entity's plane and
// scaled by the full arrow size; its entities take the entity's colour and linetype.
void insertArrowBlock(Drawing* drawing, EntityList* list, const EntityHeader& header, const Point3& tip,
                      const Point3& otherEnd, const EntityPassValues& pass, double size, DrawColour colour) {
    DisplayContext& context = *drawing->displayContext;
    // A list that is already in the context's active lists is not drawn again, so a block is never
    // drawn inside its own drawing.
    if (std::find(context.activeLists.begin(), context.activeLists.end(), static_cast<const void*>(list)) !=
        context.activeLists.end())
        return;
    Matrix4 plane = kIdentityMatrix4;
    Point3 at = tip, from = otherEnd;
    // With an extrusion, both ends are taken into the entity's plane by the inverse plane matrix,
    // so the turn angle is measured in that plane. If the inverse fails, the world coordinates are
    // used as they are.
    if (header.flags & kEntityHasExtrusion) {
        genOcsMatrix(header.extrusion(), plane);
        Matrix4 inverse = plane;
        if (genMatrixInverse(inverse)) {
            Point4 a, b;
            genPointTransform({tip.x, tip.y, tip.z, 1.0}, inverse, a);
            genPointTransform({otherEnd.x, otherEnd.y, otherEnd.z, 1.0}, inverse, b);
            at = {a.x, a.y, a.z};
            from = {b.x, b.y, b.z};
        }
    }
    Matrix4 transform = kIdentityMatrix4;
    // The transform is built as scale, then turn about z, then a move to the tip, then the plane,
    // then the pass transform.
    genMatrixScale(size, size, size, transform);
    Matrix4 turn = kIdentityMatrix4;
    // The angle of the line from the other end to the tip.
    genMatrixRotateZ(genLineAngle({from.x, from.y}, {at.x, at.y}), turn);
    genMatrixMultiply(transform, turn, transform);
    genMatrixPostTranslate(at.x, at.y, at.z, transform);
    genMatrixMultiply(transform, plane, transform);
    genMatrixMultiply(transform, pass.transform, transform);

    // The block's entities are drawn as those of a reference of the entity: what they change
    // of the context for themselves is put back for the rest of the entity.
    const DrawnEntity entity = context.entity;
    const uint64_t hidden = context.hiddenMask, plan = context.planMask;
    const double tolerance = context.threeUnitTolerance, viewScale = context.viewScale;
    const double textMinimum = context.textMinimumHeight;
    const uint8_t paperPass = context.paperSpacePass;
    // A paper-space entity's arrow block is drawn as part of a paper-space pass.
    if (header.flags & kEntityInPaperSpace) context.paperSpacePass = 1;
    dbRewindEntityList(list);
    const ReferenceChain none;
    genVectoriseEntityList(drawing, list, transform, colour, pass.linetype, pass.plotStyle, pass.lineweight,
                           int16_t(pass.depth + 1), pass.xrefDepth, hidden, pass.chain ? *pass.chain : none, nullptr);
    context.paperSpacePass = paperPass;
    context.entity = entity;
    context.hiddenMask = hidden;
    context.planMask = plan;
    context.threeUnitTolerance = tolerance;
    context.textMinimumHeight = textMinimum;
    context.viewScale = viewScale;
}

} // namespace

// The names are compared without regard to case, so "_oblique" matches.
bool genArrowKeepsLineEnd(std::string_view name) {
    for (std::string_view kept : {"_NONE", "_OBLIQUE", "_ARCHTICK", "_DOTSMALL", "_INTEGRAL"}) {
        if (dbEqualsNoCase(name, kept)) return true;
    }
    return false;
}

void genDrawArrowShape(Drawing* drawing, int16_t kind, Point3& tip, const Point3& otherEnd, const Point3& normal,
                       const Matrix4* matrices, const LinetypeRecord* linetype, double halfSize, bool trim) {
    if (!drawing || !drawing->displayContext) return;
    const double s = 2.0 * halfSize;
    const double length = genDistance3(tip, otherEnd);
    // Nothing is drawn when the line is shorter than twice the arrow or has no length. A zero or
    // NaN length would otherwise divide below.
    if (kind == kArrowNone || kind == kArrowOther || 2.0 * s > length || !(length > 0.0)) return;
    const Point3 u{(otherEnd.x - tip.x) / length, (otherEnd.y - tip.y) / length, (otherEnd.z - tip.z) / length};
    // w lies across the line, in the plane whose normal is given.
    const Point3 w = genNormalized(genCross(normal, u));

    Point3 base = tip;
    switch (kind) {
    case kArrowDefault:
    case kArrowClosed:
    case kArrowOpen: {
        // The base is s from the tip and each corner is s/6 to either side, e.g. halfSize 0.5 puts
        // the base at 1 and the corners at ±0.167.
        base = plus(tip, u, s);
        const Point3 p1 = plus(base, w, s / 6.0), p2 = plus(base, w, -s / 6.0);
        // Only the default kind is filled; the closed kind keeps its back edge as an outline, and
        // the open kind has none.
        if (kind == kArrowDefault) genFillQuad(drawing, tip, p1, p2, p2, matrices);
        strokeLine(drawing, tip, p1, matrices, linetype);
        if (kind != kArrowOpen) strokeLine(drawing, p1, p2, matrices, linetype);
        strokeLine(drawing, p2, tip, matrices, linetype);
        break;
    }
    case kArrowDot:
    case kArrowOrigin:
        base = plus(tip, u, s / 2.0);
        arrowCircle(drawing, tip, base, u, w, s / 2.0, kind == kArrowDot, matrices, linetype);
        break;
    case kArrowOpen90: {
        // With s = 3 the base is 2.78 from the tip and the corners are 1.39 to either side.
        base = plus(tip, u, s * kOpen90Factor / 3.0);
        const Point3 p1 = plus(base, w, s * kOpen90Factor / 6.0), p2 = plus(base, w, -s * kOpen90Factor / 6.0);
        strokeLine(drawing, tip, p1, matrices, linetype);
        strokeLine(drawing, p2, tip, matrices, linetype);
        break;
    }
    case kArrowOblique: {
        // u + w is not normalised: the stroke leans 45 degrees, and its ends lie s/2 times u + w
        // from the tip on each side.
        const Point3 across{u.x + w.x, u.y + w.y, u.z + w.z};
        const Point3 p1 = plus(tip, across, s / 2.0), p2 = plus(tip, across, -s / 2.0);
        strokeLine(drawing, tip, p1, matrices, linetype);
        strokeLine(drawing, p1, p2, matrices, linetype);
        strokeLine(drawing, p2, tip, matrices, linetype);
        // The oblique tick never moves the tip.
        return;
    }
    default:
        return;
    }
    // The open kinds move the tip only when trimming is asked for; the other shapes that reach
    // here always move it to their base.
    if ((kind == kArrowOpen || kind == kArrowOpen90) && !trim) return;
    tip = base;
}

void genDrawArrowhead(Drawing* drawing, const EntityHeader& header, Point3& tip, const Point3& otherEnd,
                      const EntityPassValues& pass, Handle block, double halfSize, DrawColour colour, bool trim) {
    if (!drawing || !drawing->displayContext) return;
    std::string name;
    if (!block.isNull()) {
        // The name stays empty when there is no block or the lookup fails.
        if (const BlockNode* node = dbLookupBlock(*drawing, block)) name = node->record.name;
    }
    const double size = 2.0 * halfSize;
    bool inserted = false;
    // This test is case-sensitive, unlike genArrowKeepsLineEnd.
    if (name != "_NONE") {
        // An arrow twice as long as the line does not fit: nothing is drawn, the line keeps its end.
        if (2.0 * size > genDistance3(tip, otherEnd)) {
            genSetIndexColour(drawing, colour);
            return;
        }
        // An empty name never looks for a block list and takes the built-in shape.
        EntityList* list = name.empty() ? nullptr : arrowBlockList(drawing, block);
        if (!list) {
            // The kind starts as the default before the name is looked up.
            int16_t kind = kArrowDefault;
            dbArrowKindFromBlockName(name, kind);
            // Without an extrusion the arrow lies in the world's xy plane.
            const Point3 normal = (header.flags & kEntityHasExtrusion) ? header.extrusion() : Point3{0.0, 0.0, 1.0};
            genDrawArrowShape(drawing, kind, tip, otherEnd, normal, pass.matrices, pass.linetype, halfSize, trim);
            genSetIndexColour(drawing, colour);
            return;
        }
        insertArrowBlock(drawing, list, header, tip, otherEnd, pass, size, colour);
        inserted = true;
    }
    // The tip moves toward the other end by the full size after a block insertion and by half the
    // size otherwise. A name that keeps the line end moves it only when trimming, so "_NONE" moves
    // the tip by half the size only when trim is set.
    if (trim || !genArrowKeepsLineEnd(name)) genMovePointAlong(tip, otherEnd, inserted ? size : halfSize);
    genSetIndexColour(drawing, colour);
}

} // namespace tracemill
