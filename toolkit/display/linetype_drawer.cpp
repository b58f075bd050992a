/*
 * Lays a linetype's dash pattern along the straight pieces of an entity in each viewport that
 * shows it, drawing dashes as clipped device lines, or as filled quadrilaterals for wide pieces.
 * genDrawLinetypedSegment decides whether a pattern is drawn at all; on a new entity identity it
 * fills waiting wide pieces and resets every viewport's LinetypeState, and startEntity sets
 * repetitions and the owed start. stepPiece then calls genNextPatternStep until the piece is used
 * up; the state's element index and partly laid length carry the pattern across pieces. Plain wide
 * pieces wait one at a time in the state, so the next one can be mitred to them before they are
 * filled.
 */
#include "toolkit/display/linetype_drawer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/math_constants.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_header.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/core/symbol_tables.h"
#include "toolkit/display/clip/clipped_line.h"
#include "toolkit/display/clip/segment_inside.h"
#include "toolkit/display/device_fill.h"
#include "toolkit/display/display_context.h"
#include "toolkit/display/extents_collection.h"
#include "toolkit/display/line_intersection.h"
#include "toolkit/display/viewport_selection.h"

namespace tracemill {
namespace {

// A pattern whose length is not above this is no pattern.
constexpr double kNoPatternLength = 1e-12;
// A pattern that would repeat this often along one piece is drawn solid.
constexpr double kRepetitionLimit = 1000.0;
// Patterns whose elements average less than this many device units are drawn solid.
constexpr double kSolidElementLength = 2.0;
// Patterns of splines and leaders run on however short the entity.
constexpr int32_t kEndlessRepetitions = 2000000000;
// What is left of a piece below this is laid.
constexpr double kLaidThreshold = 1e-10;
// Steps of one piece beyond this mean a pattern that lays nothing: the rest is drawn solid.
constexpr int kStepLimit = 1000000;
// Wide pieces meet in a mitre only between these angles at their joint.
constexpr double kMitreMinimum = 0.5;
constexpr double kMitreMaximum = 3.014240230182893;

// The complexFlags bit that marks a dash as a text element.
constexpr uint16_t kElementText = 2;

// Kinds whose points are not taken through the entity's object matrix, even when the entity has an
// extrusion.
bool worldPointKind(uint16_t kind) {
    switch (kind) {
    case kEntityLine: case kEntityPoint: case kEntityShape: case kEntityEllipse: case kEntityText:
    case kEntityRegion: case kEntityLine3d: case kEntitySolid3d: case kEntityMtext: case kEntityLeader:
    case kEntityTolerance: case kEntityMline: case kEntityBody:
        return true;
    default:
        return false;
    }
}

// True only for an extruded entity of a kind outside that list; its points go through objectMatrix
// before the viewport matrix.
bool ownCoordinates(const DrawnEntity& entity) {
    return (entity.flags & kEntityHasExtrusion) && !worldPointKind(entity.kind);
}

// Row-vector convention: rows 0-2 are the linear part and row 3 the translation. Only the x and y
// columns are kept.
Point2 toDevice(const Point3& p, const Matrix4& m) {
    return {p.x * m.at(0, 0) + p.y * m.at(1, 0) + p.z * m.at(2, 0) + m.at(3, 0),
            p.x * m.at(0, 1) + p.y * m.at(1, 1) + p.z * m.at(2, 1) + m.at(3, 1)};
}

Point3 along(const Point3& p, const Point3& u, double length) {
    return {p.x + u.x * length, p.y + u.y * length, p.z + u.z * length};
}

Point2 flat(const Point3& p) { return {p.x, p.y}; }

bool hasTextElement(const LinetypeRecord& linetype) {
    // Bounded by both the stored count and the array size, so a count above kMaxLinetypeDashes
    // reads no further than the array.
    for (int i = 0; i < linetype.dashCount && i < kMaxLinetypeDashes; ++i) {
        if (linetype.dashes[size_t(i)].complexFlags & kElementText) return true;
    }
    return false;
}

// Only a positive length is a dash; gaps are negative and dots are zero.
bool hasDash(const LinetypeRecord& linetype) {
    for (int i = 0; i < linetype.dashCount && i < kMaxLinetypeDashes; ++i) {
        if (linetype.dashes[size_t(i)].length > 0.0) return true;
    }
    return false;
}

// A negative stored count becomes 0.
int dashCount(const LinetypeRecord& linetype) { return std::clamp<int>(linetype.dashCount, 0, kMaxLinetypeDashes); }

double minimumElement(const DisplayContext& context) {
    return context.minimumElementOff ? 0.0 : context.minimumElementLength;
}

// How far one repetition of the pattern carries the stepper: its elements' own lengths, each
// at least the minimum element, dots nothing. The stored pattern length says the same in a
// sound file; a damaged one may give a length to a pattern of dots, which never moves on.
double laidPatternLength(const LinetypeRecord& linetype, double minimum) {
    // Gaps count by their absolute length. For example, elements 0.5, -0.25 and 0 with minimum 0.1
    // lay 0.75, because the dot adds nothing.
    double laid = 0.0;
    for (int i = 0; i < dashCount(linetype); ++i) {
        const double e = std::fabs(linetype.dashes[size_t(i)].length);
        if (e > 0.0) laid += std::max(e, minimum);
    }
    return laid;
}


// The pattern scale: LTSCALE x the base device scale of viewport 0 x the entity's scale.
double patternScale(const Drawing& drawing, const DisplayContext& context) {
    return drawing.header->ltscale * context.viewports[0].baseDeviceScale * context.entity.linetypeScale;
}

// The wide-piece side of a piece in one viewport: joined to the piece that waits (the last of
// the same entity: the drawer of a wide entity fills the last one when the entity ends), then
// waiting itself for the next.
void widePiece(Drawing* drawing, const Point3& p1, const Point3& p2, const WideSegment& wide, const Matrix4* matrices,
               int viewport) {
    DisplayContext& context = *drawing->displayContext;
    LinetypeState& state = context.linetypeStates[size_t(viewport)];
    Point3 start[2], end[2];
    // The outline at the full widths, before any mitre moves its start corners.
    genWideSegmentOutline(p1, p2, wide, wide.startWidth, wide.endWidth, start, end);
    if (state.widePending) {
        // The turn at p1, between the waiting piece's start and this piece's end.
        const double angle = genAngleAtVertex(flat(state.wideFrom), flat(p1), flat(p2));
        const bool sameWidth = state.wideEndWidth == wide.startWidth;
        // A mitre needs at least kMitreMinimum; above kMitreMaximum it is made only when the
        // widths agree at the joint. No mitre is made where the waiting piece ends wide and this
        // one starts at zero width.
        const bool join = angle >= kMitreMinimum && (angle <= kMitreMaximum || sameWidth) &&
                          (state.wideEndWidth == 0.0 || wide.startWidth != 0.0);
        for (int side = 0; side < 2 && join; ++side) {
            Point2 corner;
            // Each side's edge lines are intersected. Where they are parallel, genLinesMeet gives
            // 0 and that side keeps its corners.
            if (!genLinesMeet(flat(state.wideStart[side]), flat(state.wideEnd[side]), flat(start[side]), flat(end[side]),
                              corner))
                continue;
            state.wideEnd[side] = {corner.x, corner.y, state.wideEnd[side].z};
            start[side] = {corner.x, corner.y, start[side].z};
        }
        // The waiting piece is filled only after its end corners have moved to the mitre.
        genFlushWidePieceInView(drawing, matrices, viewport);
    }
    // This piece now waits, with its start possibly mitred, until the next piece or a flush fills
    // it.
    state.widePending = 1;
    state.wideStart[0] = start[0];
    state.wideStart[1] = start[1];
    state.wideEnd[0] = end[0];
    state.wideEnd[1] = end[1];
    state.wideFrom = p1;
    state.wideTo = p2;
    state.wideEndWidth = wide.endWidth;
}

// A piece without pattern in every viewport.
void drawPlain(Drawing* drawing, const Point3& p1, const Point3& p2, const Matrix4* matrices, const WideSegment* wide) {
    const DisplayContext& context = *drawing->displayContext;
    const ViewportRange range = genEntityViewports(context);
    // A wide record whose widths are both zero draws a thin line.
    const bool isWide = wide && (wide->startWidth != 0.0 || wide->endWidth != 0.0);
    for (int i = range.first; i <= range.last; ++i) {
        if (!genViewportShows(context, i)) continue;
        if (isWide) widePiece(drawing, p1, p2, *wide, matrices, i);
        else genDrawSegmentInViewport(drawing, p1, p2, matrices, i);
    }
}

void resetStates(DisplayContext& context) {
    for (LinetypeState& state : context.linetypeStates) state = LinetypeState{};
}

// Repetitions and the owed start of a new entity, the same for every viewport.
void startEntity(const DisplayContext& context, const LinetypeRecord& linetype, double scale, double length,
                 bool wide, std::array<LinetypeState, kMaxViewports>& states) {
    const double m = minimumElement(context);
    double patternLength = linetype.patternLength;
    // A wide entity sums its elements' absolute lengths, each at least the minimum and dots
    // nothing, in place of the stored pattern length.
    if (wide) {
        patternLength = 0.0;
        for (int i = 0; i < dashCount(linetype); ++i) {
            const double e = linetype.dashes[size_t(i)].length;
            if (e != 0.0) patternLength += std::max(std::fabs(e), m);
        }
    }
    const double p = scale * patternLength;
    int32_t repetitions = 0;
    // Whole patterns that fit, saturating at the int32 maximum. For length 100 and p 30 this gives
    // 3.
    if (p > 1e-7) {
        const double whole = std::trunc(length / p);
        repetitions = whole >= double(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                             : int32_t(std::max(whole, 0.0));
    }
    double owed = -1.0;
    if (dashCount(linetype) == 0) {
        repetitions = 0;
    } else {
        // Here 100 mod 30 leaves 10. A leftover within 1e-12 of a whole pattern counts as none.
        double leftover = p > 0.0 ? std::fmod(length, p) : 0.0;
        if (p < leftover + 1e-12) leftover = 0.0;
        const double first = linetype.dashes[0].length;
        // Owed is in pattern units: half of the scaled first element (at least the minimum) plus
        // the leftover. With first 2, scale 10 and leftover 10: (20 + 10) / 2 / 10 = 1.5, or 15
        // device units before the pattern proper. It is 0 for a leading dot or a zero scale, and
        // -1 with no elements.
        owed = first == 0.0 || scale == 0.0 ? 0.0 : (std::max(first, m) * scale + leftover) / 2.0 / scale;
    }
    // Splines and leaders start with a count so high that they go on repeating the pattern rather
    // than reaching the tail case.
    if (context.entity.kind == kEntitySpline || context.entity.kind == kEntityLeader) repetitions = kEndlessRepetitions;
    // Every viewport starts the entity alike; their walks then part as each lays the piece at its
    // own device length.
    for (LinetypeState& state : states) {
        state.repetitions = repetitions;
        state.repetitionsLeft = repetitions;
        state.owedStart = owed;
        state.startPending = 1;
        state.entityStartPending = 0;
        state.elementIndex = 0;
        state.laidLength = 0.0;
        state.elementDrawn = {};
    }
}

// The piece in one viewport, step by step along the pattern.
void stepPiece(Drawing* drawing, const Point3& p1, const Point3& p2, const Matrix4* matrices, int viewport,
               const LinetypeRecord& linetype, double scale, const WideSegment* wide) {
    DisplayContext& context = *drawing->displayContext;
    LinetypeState& state = context.linetypeStates[size_t(viewport)];
    // The piece's length in this viewport's device units. unit is one device unit along the piece
    // in the piece's own coordinates.
    const double length = genSegmentDeviceLength(p1, p2, matrices[viewport]);
    PatternWalk walk;
    walk.scale = scale;
    walk.remaining = length;
    // A zero-length piece leaves unit at its default, and the loop does not run because remaining
    // is not above the threshold.
    if (length > 0.0) walk.unit = {(p2.x - p1.x) / length, (p2.y - p1.y) / length, (p2.z - p1.z) / length};
    const bool isWide = wide && (wide->startWidth != 0.0 || wide->endWidth != 0.0);
    Point3 current = p1;
    for (int steps = 0; walk.remaining > kLaidThreshold; ++steps) {
        // A pattern that keeps laying nothing would loop without end; after kStepLimit steps the
        // rest of the piece is drawn solid.
        if (steps >= kStepLimit) {
            genDrawSegmentInViewport(drawing, current, p2, matrices, viewport);
            break;
        }
        Point3 end;
        bool completed = false;
        const double d = genNextPatternStep(drawing, state, linetype, walk, current, end, completed);
        // Dashes and dots are drawn, a dot as a zero-length line; gaps, being negative, are
        // skipped.
        if (d >= 0.0) {
            if (isWide && d > 0.0) {
                // Each dash of a wide piece is a piece of its own, as wide as the piece is there.
                const double t0 = std::clamp((length - walk.remaining) / length, 0.0, 1.0);
                const double t1 = std::clamp((length - walk.remaining + d) / length, 0.0, 1.0);
                WideSegment dash;
                dash.startWidth = wide->startWidth + (wide->endWidth - wide->startWidth) * t0;
                dash.endWidth = wide->startWidth + (wide->endWidth - wide->startWidth) * t1;
                dash.startCapAngle = t0 == 0.0 ? wide->startCapAngle : kCapFromDirection;
                dash.endCapAngle = t1 == 1.0 ? wide->endCapAngle : kCapFromDirection;
                Point3 start[2], finish[2];
                genWideSegmentOutline(current, end, dash, dash.startWidth, dash.endWidth, start, finish);
                genFillWideQuadInViewport(drawing, start, finish, matrices, viewport);
            } else {
                genDrawSegmentInViewport(drawing, current, end, matrices, viewport);
            }
        }
        walk.remaining -= std::fabs(d);
        // elementIndex has already moved past the element just finished, so element is that one.
        if (completed && state.elementIndex > 0) {
            const int element = state.elementIndex - 1;
            const LinetypeDash& dash = linetype.dashes[size_t(element)];
            // A text or shape element is drawn once per repetition, because genNextPatternStep
            // clears elementDrawn when a repetition begins.
            if (((dash.complexFlags & kElementText) || dash.shapeNumber != 0) && !state.elementDrawn[size_t(element)]) {
                // Once the entity's budget of elements is spent, the rest of the piece is drawn
                // solid and the walk ends.
                if (context.entity.linetypeElementsLeft <= 0) {
                    genDrawSegmentInViewport(drawing, end, p2, matrices, viewport);
                    break;
                }
                --context.entity.linetypeElementsLeft;
                genDrawLinetypeElement(drawing, linetype, element, end, walk.unit, viewport);
                state.elementDrawn[size_t(element)] = 1;
            }
        }
        current = end;
        // remaining reaches exactly 0 when a step was cut to fit the piece; a drawn step of that
        // kind ends the walk.
        if (walk.remaining == 0.0 && d >= 0.0) break;
    }
}

} // namespace

// Only the linear part is used, so translation drops out; depth is ignored.
double genSegmentDeviceLength(const Point3& p1, const Point3& p2, const Matrix4& m) {
    const double dx = p2.x - p1.x, dy = p2.y - p1.y, dz = p2.z - p1.z;
    const double x = dx * m.at(0, 0) + dy * m.at(1, 0) + dz * m.at(2, 0);
    const double y = dx * m.at(0, 1) + dy * m.at(1, 1) + dz * m.at(2, 1);
    return std::sqrt(x * x + y * y);
}

void genDrawSegmentInViewport(Drawing* drawing, const Point3& p1, const Point3& p2, const Matrix4* matrices,
                              int viewport) {
    const Matrix4& m = matrices[viewport];
    const DrawnEntity& entity = drawing->displayContext->entity;
    const bool own = ownCoordinates(entity);
    Point3 a = p1, b = p2;
    // Only the points of an entity in its own coordinates go through the object matrix.
    if (own) {
        genEntityMatrixPoint(entity.objectMatrix, a);
        genEntityMatrixPoint(entity.objectMatrix, b);
    }
    const Point2 da = toDevice(a, m), db = toDevice(b, m);
    genDrawClippedLine(drawing, da, db, int16_t(viewport));
    const double t = entity.thickness;
    if (t == 0.0) return;
    Point2 ca, cb;
    // Lines extrude along their extrusion vector in world space. An entity in its own coordinates
    // rises in its own z before the object matrix. Any other entity shifts its device points by t
    // times the device image of the z axis.
    if (entity.kind == kEntityLine || entity.kind == kEntityLine3d) {
        const Point3& e = entity.extrusion;
        ca = toDevice(along(p1, e, t), m);
        cb = toDevice(along(p2, e, t), m);
    } else if (own) {
        Point3 ra{p1.x, p1.y, p1.z + t}, rb{p2.x, p2.y, p2.z + t};
        genEntityMatrixPoint(entity.objectMatrix, ra);
        genEntityMatrixPoint(entity.objectMatrix, rb);
        ca = toDevice(ra, m);
        cb = toDevice(rb, m);
    } else {
        const Point2 lift{t * m.at(2, 0), t * m.at(2, 1)};
        ca = {da.x + lift.x, da.y + lift.y};
        cb = {db.x + lift.x, db.y + lift.y};
    }
    // The extruded copy and the two joining edges, which close the outline together with the first
    // line.
    genDrawClippedLine(drawing, db, cb, int16_t(viewport));
    genDrawClippedLine(drawing, cb, ca, int16_t(viewport));
    genDrawClippedLine(drawing, ca, da, int16_t(viewport));
}

PlainPieces::PlainPieces(Drawing* drawing, const Matrix4* matrices, uint32_t identity, double entityLength)
    : drawing_(drawing), matrices_(matrices), identity_(identity), entityLength_(entityLength) {
    const DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    // Missing inputs or a nonzero thickness leave viewport_ at -1, so add() sends every piece
    // through genDrawLinetypedSegment.
    if (!context || !matrices || !gOutputHookTable || context->entity.thickness != 0.0) return;
    const ViewportRange range = genEntityViewports(*context);
    int shown = -1;
    for (int i = range.first; i <= range.last; ++i) {
        if (!genViewportShows(*context, i)) continue;
        // The scan stops at the second viewport that shows the entity.
        if (shown >= 0) return; // more than one: piece by piece, viewport by viewport
        shown = i;
    }
    viewport_ = shown;
    ownCoordinates_ = ownCoordinates(context->entity);
}

void PlainPieces::add(const Point3& p) {
    const bool first = !any_;
    any_ = true;
    if (viewport_ < 0) {
        // Each piece goes through genDrawLinetypedSegment with no linetype and no width, so it is
        // drawn plain.
        if (!first)
            genDrawLinetypedSegment(drawing_, last_, p, matrices_, nullptr, nullptr, identity_, entityLength_);
        last_ = p;
        return;
    }
    Point3 a = p;
    const DisplayContext& context = *drawing_->displayContext;
    if (ownCoordinates_) genEntityMatrixPoint(context.entity.objectMatrix, a);
    const Point2 d = toDevice(a, matrices_[viewport_]);
    // Its device point, which ends this piece and starts the next.
    const DevicePoint truncated{dbDeviceCoordinateTruncated(d.x), dbDeviceCoordinateTruncated(d.y)};
    if (!first) {
        // Inside a box tested whole (a glyph's, a curve's): straight to the pen.
        if (context.segmentsInside == viewport_) {
            genDrawDevicePieceInside(drawing_, *drawing_->displayContext, lastDevice_, truncated);
        } else {
            // Otherwise the line is clipped from the unrounded device points.
            genDrawClippedLine(drawing_, {lastX_, lastY_}, d, int16_t(viewport_));
        }
    }
    // Both forms of the point are kept, because the next piece may take either path.
    lastX_ = d.x;
    lastY_ = d.y;
    lastDevice_ = truncated;
}

bool PlainPieces::circleDeviceBox(const Point3& centre, double radius, Point2& low, Point2& high) const {
    if (viewport_ < 0) return false;
    const Matrix4& object = drawing_->displayContext->entity.objectMatrix;
    // Under a non-affine object matrix, the circle's image need not be an ellipse, so no box is
    // given.
    if (ownCoordinates_ && !genAffine(object)) return false;
    const Matrix4& m = matrices_[viewport_];
    // The points of the circle reach the device as c + cos(a) u + sin(a) v: an affine image.
    const auto device = [&](Point3 p) {
        if (ownCoordinates_) genEntityMatrixPoint(object, p);
        return toDevice(p, m);
    };
    const double r = std::fabs(radius);
    const Point2 c = device(centre);
    const Point2 u = device({centre.x + r, centre.y, centre.z});
    const Point2 v = device({centre.x, centre.y + r, centre.z});
    // |cos a (u-c) + sin a (v-c)| never exceeds |u-c| + |v-c| on each axis. With u-c = (3,0) and
    // v-c = (0,2), the reach is 3 in x and 2 in y.
    const double reachX = std::fabs(u.x - c.x) + std::fabs(v.x - c.x);
    const double reachY = std::fabs(u.y - c.y) + std::fabs(v.y - c.y);
    // A relative margin of 1e-9 of the magnitudes, plus an absolute 1e-9.
    const double margin = 1e-9 * (std::fabs(c.x) + std::fabs(c.y) + reachX + reachY) + 1e-9;
    low = {c.x - reachX - margin, c.y - reachY - margin};
    high = {c.x + reachX + margin, c.y + reachY + margin};
    return std::isfinite(low.x) && std::isfinite(low.y) && std::isfinite(high.x) && std::isfinite(high.y);
}

double genNextPatternStep(Drawing* drawing, LinetypeState& state, const LinetypeRecord& linetype,
                          const PatternWalk& walk, const Point3& at, Point3& out, bool& completed) {
    const DisplayContext& context = *drawing->displayContext;
    const int count = dashCount(linetype);
    const double s = walk.scale;
    const double remaining = walk.remaining;
    const double m = minimumElement(context);
    const bool minimumOff = context.minimumElementOff != 0;
    // Passing the last element starts a new repetition: it counts down repetitionsLeft, returns to
    // element 0 and clears the drawn marks.
    if (state.elementIndex >= count) {
        --state.repetitionsLeft;
        state.elementIndex = 0;
        state.elementDrawn = {};
    }
    double e = count > 0 ? linetype.dashes[size_t(state.elementIndex)].length : 0.0;
    // A nonzero element shorter than the minimum is raised to it, keeping its sign.
    if (m > 0.0 && std::fabs(e) > 0.0 && std::fabs(e) < m) e = std::copysign(m, e);

    double d = 0.0;
    bool wholeOwed = false;
    bool owedContinues = false;
    // When the repetitions are spent, the first element runs to the piece's end: a dash is drawn
    // there, a gap skips there, and a dot lays nothing.
    if (state.elementIndex == 0 && state.repetitionsLeft <= 0) {
        // The tail of the entity: the first element to the end.
        d = remaining > 0.0 && e != 0.0 ? std::copysign(remaining, e) : 0.0;
    } else if (state.startPending && state.owedStart > 0.0 && !(e == 0.0 && minimumOff)) {
        const bool gap = e < 0.0 && minimumOff;
        double x = 0.0;
        if (s * state.owedStart <= remaining) {
            // With a leading gap and the minimum off, the owed part and the gap are laid as one
            // gap: e is negative, so x grows.
            x = gap ? state.owedStart - e : state.owedStart;
            state.startPending = 0;
            state.owedStart = -1.0;
            wholeOwed = true;
        } else {
            // Only part of the owed start fits; the rest stays owed to the next piece.
            x = remaining / s;
            state.owedStart -= x;
            owedContinues = true;
        }
        d = (gap ? -x : x) * s;
    } else {
        // An ordinary element, scaled and at least the minimum, less what earlier pieces already
        // laid of it.
        d = e == 0.0 ? 0.0 : e > 0.0 ? s * std::max(e, m) : s * std::min(e, -m);
        if (state.laidLength != 0.0) d = d > 0.0 ? d - state.laidLength : d < 0.0 ? d + state.laidLength : d;
    }

    // An element running past the piece is cut at its end. laidLength remembers how much was laid,
    // so the next piece lays only the rest.
    if ((std::fabs(d) > remaining && !wholeOwed) || owedContinues) {
        d = std::copysign(remaining, d);
        state.laidLength += remaining;
        completed = false;
    } else {
        state.laidLength = 0.0;
        // A leading dot with the minimum off leaves the owed start pending.
        const bool leadingDot = state.elementIndex == 0 && e == 0.0 && minimumOff;
        if (!leadingDot) state.startPending = 0;
        ++state.elementIndex;
        completed = true;
    }
    // out lies |d| device units along the piece from at.
    out = along(at, walk.unit, std::fabs(d));
    return d;
}

uint32_t genDrawLinetypedSegment(Drawing* drawing, const Point3& p1, const Point3& p2, const Matrix4* matrices,
                                 const LinetypeRecord* linetype, const WideSegment* wide, uint32_t identity,
                                 double entityLength) {
    DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    // With nothing to draw on, the call draws nothing and still returns the identity.
    if (!context || !matrices || !gOutputHookTable) return identity;
    const ViewportRange range = genEntityViewports(*context);
    int first = range.first;
    while (first <= range.last && !genViewportShows(*context, first)) ++first;
    if (first > range.last) return identity;

    const double scale = patternScale(*drawing, *context);
    bool pattern = linetype && context->linetypeEnable && gOutputHookTable->linetypeSwitch &&
                   !genIsDefaultLinetype(*context, *linetype) && linetype->patternLength > kNoPatternLength &&
                   dashCount(*linetype) > 0 && std::isfinite(scale) && context->entity.linetypeElementsLeft > 0;
    if (pattern) {
        // Judged by what the elements lay as well as by the stored length: a pattern that lays
        // less than it says would step through far more repetitions than the limit allows (a
        // million steps of dots on every piece, for a pattern of dots only).
        const double laid = std::min(linetype->patternLength, laidPatternLength(*linetype, minimumElement(*context)));
        if (!(laid > 0.0)) {
            pattern = false;
        } else if (!hasTextElement(*linetype)) {
            // A dash followed by a dot is drawn solid.
            const bool trivial =
                linetype->dashCount == 2 && linetype->dashes[0].length > 0.0 && linetype->dashes[1].length == 0.0;
            const double pieceLength = genSegmentDeviceLength(p1, p2, matrices[first]);
            // Text patterns skip this test. With a piece of 5000 device units, scale 1 and laid 4,
            // the ratio is 1250, which is at or above the limit, so the piece is drawn solid.
            pattern = !trivial && pieceLength / (scale * laid) < kRepetitionLimit;
        }
    }
    if (!pattern) {
        drawPlain(drawing, p1, p2, matrices, wide);
        return identity;
    }

    // A new identity fills the previous entity's waiting wide pieces and restarts every viewport's
    // state.
    if (identity != context->linetypeEntityIdentity) {
        genFlushWidePieces(drawing, matrices);
        resetStates(*context);
        context->linetypeEntityIdentity = identity;
    }
    const bool isWide = wide && (wide->startWidth != 0.0 || wide->endWidth != 0.0);
    if (context->linetypeStates[size_t(first)].entityStartPending) {
        // entityLength is in drawing units and is scaled by viewport 0's base device scale. At 0,
        // the piece's own length in the first viewport is used.
        const double length = entityLength > 0.0 ? entityLength * context->viewports[0].baseDeviceScale
                                                  : genSegmentDeviceLength(p1, p2, matrices[first]);
        startEntity(*context, *linetype, scale, length, isWide, context->linetypeStates);
    }

    const double m = minimumElement(*context);
    // The mean element length, at least twice the minimum. Patterns of two elements that lead with
    // a dot get threshold 0, so they never go solid on this account.
    double average = linetype->patternLength / dashCount(*linetype);
    average = std::max(average, 2.0 * m);
    const double threshold = linetype->dashCount == 2 && linetype->dashes[0].length == 0.0 ? 0.0 : kSolidElementLength;
    const int32_t repetitions = context->linetypeStates[size_t(first)].repetitions;
    // A pattern is also drawn solid when not even one repetition fits the entity.
    if (scale * average < threshold || repetitions == 0) {
        // A pattern without any dash shows only the two endpoints, as zero-length lines.
        if (repetitions == 0 && !hasDash(*linetype)) {
            for (int i = range.first; i <= range.last; ++i) {
                if (!genViewportShows(*context, i)) continue;
                genDrawSegmentInViewport(drawing, p1, p1, matrices, i);
                genDrawSegmentInViewport(drawing, p2, p2, matrices, i);
            }
        } else {
            drawPlain(drawing, p1, p2, matrices, wide);
        }
        return identity;
    }
    for (int i = range.first; i <= range.last; ++i) {
        if (genViewportShows(*context, i)) stepPiece(drawing, p1, p2, matrices, i, *linetype, scale, wide);
    }
    return identity;
}

void genWideSegmentOutline(const Point3& p1, const Point3& p2, const WideSegment& wide, double startWidth,
                           double endWidth, Point3 start[2], Point3 end[2]) {
    // The normal lies a quarter turn from the piece's direction.
    const double normal = genLineAngle(flat(p1), flat(p2)) + kPi / 2.0;
    // A cap angle is turned to the side of the normal, so that corner 0 lies on the same side
    // of every piece.
    auto cap = [normal](double angle) {
        if (angle == kCapFromDirection) return normal;
        // Both angles are brought into [0, 2π) before they are compared.
        double a = std::fmod(angle, kTwoPi);
        if (a < 0.0) a += kTwoPi;
        double n = std::fmod(normal, kTwoPi);
        if (n < 0.0) n += kTwoPi;
        const double difference = std::fabs(a - n);
        // A cap more than a quarter turn from the normal is turned half a turn. For normal π/2 and
        // cap 3π/2, the difference is π, so the cap becomes π/2.
        if (difference >= kPi / 2.0 && difference <= 3.0 * kPi / 2.0)
            a = std::fmod(a + kPi, kTwoPi);
        return a;
    };
    const double a = cap(wide.startCapAngle), b = cap(wide.endCapAngle);
    start[0] = {p1.x + startWidth / 2.0 * std::cos(a), p1.y + startWidth / 2.0 * std::sin(a), p1.z};
    start[1] = {p1.x - startWidth / 2.0 * std::cos(a), p1.y - startWidth / 2.0 * std::sin(a), p1.z};
    end[0] = {p2.x + endWidth / 2.0 * std::cos(b), p2.y + endWidth / 2.0 * std::sin(b), p2.z};
    end[1] = {p2.x - endWidth / 2.0 * std::cos(b), p2.y - endWidth / 2.0 * std::sin(b), p2.z};
}

void genFillWideQuadInViewport(Drawing* drawing, const Point3 start[2], const Point3 end[2], const Matrix4* matrices,
                               int viewport) {
    Point3 e0 = end[0], e1 = end[1];
    // Sides that cross would fill a bow tie: the end corners trade places.
    if (genSegmentsCross(flat(start[0]), flat(e0), flat(start[1]), flat(e1))) std::swap(e0, e1);
    // Corners are passed as start0, start1, end0, end1, after any swap.
    genFillQuadOneViewport(drawing, start[0], start[1], e0, e1, matrices, viewport);
}

void genFillWideQuad(Drawing* drawing, const Point3 start[2], const Point3 end[2], const Matrix4* matrices) {
    const DisplayContext& context = *drawing->displayContext;
    const ViewportRange range = genEntityViewports(context);
    for (int i = range.first; i <= range.last; ++i) {
        if (genViewportShows(context, i)) genFillWideQuadInViewport(drawing, start, end, matrices, i);
    }
}

int genFlushWidePieceInView(Drawing* drawing, const Matrix4* matrices, int viewport) {
    DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    // A viewport out of range, or no context, gives 0.
    if (!context || viewport < 0 || viewport >= kMaxViewports) return 0;
    LinetypeState& state = context->linetypeStates[size_t(viewport)];
    if (!state.widePending) return 0;
    // The state is cleared even where the viewport does not show the entity. The result is 1
    // whenever a piece was waiting, filled or not.
    state.widePending = 0;
    if (genViewportShows(*context, viewport)) genFillWideQuadInViewport(drawing, state.wideStart, state.wideEnd, matrices, viewport);
    return 1;
}

bool genIsDefaultLinetype(const DisplayContext& context, const LinetypeRecord& linetype) {
    // The default is matched by the record's address, or by an equal handle in the same drawing as
    // the default record (a null drawing when there is no default record).
    return &linetype == context.defaultLinetypeRecord ||
           (!context.defaultLinetype.isNull() && linetype.handle == context.defaultLinetype &&
            linetype.drawing == (context.defaultLinetypeRecord ? context.defaultLinetypeRecord->drawing : nullptr));
}

// Flushes viewport 0 only.
int genFlushWidePiece(Drawing* drawing, const Matrix4* matrices) { return genFlushWidePieceInView(drawing, matrices, 0); }

void genFlushWidePieces(Drawing* drawing, const Matrix4* matrices) {
    DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    if (!context || !matrices) return;
    // Flushes viewports up to viewportCount; a piece in a viewport that does not show the entity
    // is dropped without being filled.
    for (int i = 0; i < context->viewportCount; ++i) genFlushWidePieceInView(drawing, matrices, i);
}

} // namespace tracemill
