#include "toolkit/display/arc_drawer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "base/math_constants.h"
#include "toolkit/core/arc_segments.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_bodies.h"
#include "toolkit/core/entity_header.h"
#include "toolkit/core/memory_services.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/core/system_context.h"
#include "toolkit/display/clip/clipped_line.h"
#include "toolkit/display/cos_sin_cache.h"
#include "toolkit/display/display_context.h"
#include "toolkit/display/viewport_selection.h"

namespace tracemill {
namespace {

constexpr int32_t kDefaultChordLimit = 64;
// Patterns shorter than this are not fitted to an arc; leftovers smaller than this need no fit.
constexpr double kFittablePattern = 1e-5;
constexpr double kFittedLeftover = 1e-4;

// Fits the pattern to a whole number of repetitions along an arc of that length, by changing
// the entity's linetype scale.
void fitPattern(Drawing* drawing, const LinetypeRecord& linetype, double arcLength) {
    DisplayContext& context = *drawing->displayContext;
    const double ltscale = drawing->header->ltscale;
    const double scale = context.entity.linetypeScale;
    const double pattern = ltscale * scale * linetype.patternLength;
    if (!(pattern > kFittablePattern)) return;
    const double k = std::trunc(arcLength / pattern);
    const double leftover = std::fabs(k * pattern - arcLength);
    if (k == 0.0 || !(leftover > kFittedLeftover)) return;
    const double repetitions = 0.25 * pattern > leftover && k != 1.0 ? k : k + 1.0;
    context.entity.linetypeScale = arcLength / (repetitions * linetype.patternLength * ltscale);
}

double radialAngle(const Point3& centre, const Point3& p) { return std::atan2(p.y - centre.y, p.x - centre.x); }

} // namespace

int32_t genCircleSegmentCount(const DisplayContext& context, double radius) {
    const double chords = kTwoPi * std::sqrt(radius * context.viewScale);
    if (!(chords >= 4.0)) return 4;  // also a radius or scale that is not a positive number
    const int16_t limit = gOutputHookTable ? gOutputHookTable->circleChordLimit : 0;
    const int32_t most = limit > 0 ? limit : kDefaultChordLimit;
    if (chords >= double(most)) return std::max(most, 4);
    const int32_t n = int32_t(chords) >> 2 << 2;
    return std::max(n, 4);
}

int32_t genCurveResolution(uint8_t entityFlags) {
    if (!gOutputHookTable) return 10;
    return (entityFlags & kEntityAltCurveResolution) ? gOutputHookTable->curveResolutionAlt
                                                      : gOutputHookTable->curveResolution;
}

double genPlaneDeviceStretch(const Matrix4& m) {
    const double w = m.at(3, 3);
    if (m.at(0, 3) != 0.0 || m.at(1, 3) != 0.0 || m.at(2, 3) != 0.0 || !(w > 0.0)) return 0.0;
    // The larger singular value of the 2 x 2 part that takes plane x and y to device x and y.
    const double a = m.at(0, 0) / w, b = m.at(0, 1) / w, c = m.at(1, 0) / w, d = m.at(1, 1) / w;
    const double squares = a * a + b * b + c * c + d * d;
    const double determinant = a * d - b * c;
    const double stretch =
        std::sqrt((squares + std::sqrt(std::max(0.0, squares * squares - 4.0 * determinant * determinant))) / 2.0);
    return std::isfinite(stretch) ? stretch : 0.0;
}

double genDeviceStretch(const DisplayContext& context, const Matrix4* matrices) {
    if (!matrices) return 0.0;
    const ViewportRange range = genEntityViewports(context);
    double most = 0.0;
    for (int i = range.first; i <= range.last; ++i) {
        if (!genViewportShows(context, i)) continue;
        const double stretch = genPlaneDeviceStretch(matrices[i]);
        if (stretch == 0.0) return 0.0;
        most = std::max(most, stretch);
    }
    return most;
}

int32_t genArcChords(const DisplayContext& context, double sweep, double radius) {
    const int32_t resolution = genCurveResolution(context.entity.flags);
    return dbArcSegmentCount(resolution, sweep, resolution == 0 ? genCircleSegmentCount(context, radius) : 0);
}

int32_t genChordStride(int32_t chords, double sweep, double deviceRadius) {
    const double tolerance = gOutputHookTable ? gOutputHookTable->chordTolerance : 0.0;
    if (!(deviceRadius > 0.0) || !(tolerance > 0.0) || chords <= 1) return 1;
    const int32_t needed = dbToleranceChordCount(sweep, deviceRadius, tolerance);
    int32_t stride = needed >= chords ? 1 : chords / needed;
    // No more drawn chords than the arc's length on the device holds of the shortest chord (at
    // least one): a curve far below a device unit draws as few chords as show it.
    const double shortest = gOutputHookTable->shortestChord;
    if (shortest > 0.0) {
        const double most = std::max(1.0, std::floor(std::fabs(sweep) * deviceRadius / shortest));
        if (double((chords + stride - 1) / stride) > most) stride = int32_t(std::ceil(double(chords) / most));
    }
    return stride;
}

void genDrawArc(Drawing* drawing, const Point3& centre, double start, double end, double radius,
                const Matrix4* matrices, bool draw, TextExtents* box, const Matrix4* boxTransform,
                const LinetypeRecord* linetype, const WideSegment* width, uint32_t identity) {
    DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    if (!context || !drawing->header) return;
    // More than a turn is the whole circle: damaged data must not ask for endless chords.
    const double sweep = std::clamp(end - start, -kTwoPi, kTwoPi);
    if (std::isnan(sweep) || !std::isfinite(start) || !std::isfinite(radius)) return;
    const int32_t n = genArcChords(*context, sweep, radius);
    const double widest = width ? std::max(std::fabs(width->startWidth), std::fabs(width->endWidth)) : 0.0;
    const double stretch = draw && !box ? genDeviceStretch(*context, matrices) : 0.0;
    // A wide arc's outer edge is the one furthest from its chords.
    const int32_t stride = genChordStride(n, sweep, (std::fabs(radius) + widest / 2.0) * stretch);
    const double step = sweep / n;
    const double arcLength = std::fabs(sweep) * radius;
    if (linetype && draw && identity == 0) fitPattern(drawing, *linetype, arcLength);

    // A drawn chord ends at every stride-th point of the n and at the last: the points are
    // turned a stride at a time, the last by the steps left.
    const int32_t strides = n / stride;
    const int32_t left = n - strides * stride;
    const double turn = step * stride;
    const CosSin turned = genCosSin(turn), first = genCosSin(start);
    Point3 from{centre.x + radius * first.cosine, centre.y + radius * first.sine, centre.z};
    if (identity == 0) identity = ++context->segmentCounter;
    // Chords without pattern or width are plain pieces: each point goes to the device once.
    const bool plain = draw && !width && !linetype;
    PlainPieces pieces(drawing, plain ? matrices : nullptr, identity, arcLength);
    // A circle whose box lies within its viewport (and the extents) draws its chords unclipped.
    std::optional<SegmentsInsideScope> inside;
    Point2 low, high;
    if (plain && pieces.circleDeviceBox(centre, radius, low, high)) inside.emplace(drawing, pieces.viewport(), low, high);
    if (plain) pieces.add(from);
    Point3 at = from;
    int32_t fromIndex = 0;
    for (int32_t k = 1; k <= strides + (left > 0 ? 1 : 0); ++k) {
        const bool last = k > strides;
        const CosSin by = last ? genCosSin(step * left) : turned;
        const double ck = by.cosine, sk = by.sine;
        const double dx = at.x - centre.x, dy = at.y - centre.y;
        at = {centre.x + dx * ck - dy * sk, centre.y + dx * sk + dy * ck, centre.z};
        const int32_t index = last ? n : k * stride;
        const Point3 to = at;
        if (box) genExtentsAddSegment(from, to, *box, boxTransform);
        if (plain) {
            pieces.add(to);
        } else if (draw && width) {
            WideSegment piece;
            piece.startWidth = width->startWidth + (width->endWidth - width->startWidth) * fromIndex / n;
            piece.endWidth = width->startWidth + (width->endWidth - width->startWidth) * index / n;
            piece.startCapAngle = radialAngle(centre, from);
            piece.endCapAngle = radialAngle(centre, to);
            genDrawLinetypedSegment(drawing, from, to, matrices, linetype, &piece, identity, arcLength);
        } else if (draw) {
            genDrawLinetypedSegment(drawing, from, to, matrices, linetype, nullptr, identity, arcLength);
        }
        from = to;
        fromIndex = index;
    }
}

int genDrawEllipse(Drawing* drawing, const EllipseBody& ellipse, const Matrix4& transform,
                   const LinetypeRecord* linetype) {
    DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    if (!context) return 1;
    // The ellipse's own frame: its plane, then the centre.
    Matrix4 frame = kIdentityMatrix4;
    Point3 axis = ellipse.majorAxis;
    if (context->entity.flags & kEntityHasExtrusion) {
        genOcsMatrix(context->entity.extrusion, frame);
        Matrix4 inverse = frame;
        if (genMatrixInverse(inverse)) {
            Point4 local;
            genPointTransform({axis.x, axis.y, axis.z, 0.0}, inverse, local);
            axis = {local.x, local.y, local.z};
        }
    }
    genMatrixPostTranslate(ellipse.centre.x, ellipse.centre.y, ellipse.centre.z, frame);
    Matrix4 placed;
    genMatrixMultiply(frame, transform, placed);
    std::vector<Matrix4> matrices;
    if (!dbTryResize(matrices, size_t(context->viewportCount))) return dbReportError(kErrorEllipseTransforms, kErrorReasonNoMemory);
    for (size_t i = 0; i < matrices.size(); ++i) genMatrixMultiply(placed, context->viewports[i].worldToDevice, matrices[i]);

    double sweep = ellipse.endParameter - ellipse.startParameter;
    if (!std::isfinite(sweep)) return 1;
    // Into (0, 2 pi] in one step: adding 2 pi until the sweep turns positive never ends for a
    // sweep so large that 2 pi is below its precision. More than a turn is the whole ellipse, as
    // for an arc: damaged parameters must not ask for endless chords.
    if (sweep <= 0.0) sweep = std::fmod(sweep, kTwoPi);
    if (sweep <= 0.0) sweep += kTwoPi;
    sweep = std::min(sweep, kTwoPi);
    const double a = std::sqrt(axis.x * axis.x + axis.y * axis.y);
    const double b = a * ellipse.axisRatio;
    const double theta = axis.x != 0.0 ? std::atan(axis.y / axis.x) + (axis.x < 0.0 ? kPi : 0.0)
                         : axis.y >= 0.0 ? kPi / 2.0
                                         : -kPi / 2.0;
    const int32_t n = genArcChords(*context, sweep, a);
    const int32_t stride = genChordStride(n, sweep, a * genDeviceStretch(*context, matrices.data()));
    const double step = sweep / n;
    const double ct = std::cos(theta), st = std::sin(theta);
    const double cs = std::cos(step), ss = std::sin(step);
    double cosT = std::cos(ellipse.startParameter), sinT = std::sin(ellipse.startParameter);
    auto at = [&](double cosine, double sine) {
        return Point3{a * cosine * ct - b * sine * st, a * cosine * st + b * sine * ct, 0.0};
    };
    const uint32_t identity = ++context->segmentCounter;
    Point3 from = at(cosT, sinT);
    for (int32_t i = 0; i < n; ++i) {
        const double nextCos = cosT * cs - sinT * ss;
        sinT = sinT * cs + cosT * ss;
        cosT = nextCos;
        if ((i + 1) % stride != 0 && i + 1 != n) continue;
        const Point3 to = at(cosT, sinT);
        genDrawLinetypedSegment(drawing, from, to, matrices.data(), linetype, nullptr, identity, a * sweep);
        from = to;
    }
    return 1;
}

} // namespace tracemill
