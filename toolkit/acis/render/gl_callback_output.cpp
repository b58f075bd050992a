/*
 * Collects the vertices of each begin/end primitive, mapped through an affine matrix that
 * multMatrix builds and pushMatrix and popMatrix save and restore, and on end hands them to the
 * record's begin, vertex and end callbacks with its user value. A primitive with any non-finite
 * vertex is dropped whole and counted instead. Circles and ellipses are turned into NURBS arcs;
 * NURBS curves go with this output to NURBSCurveEmitter, and their control points then widen the
 * renderer's bounds.
 */
#include "toolkit/acis/render/gl_callback_output.h"

#include <algorithm>
#include <memory>

#include "base/math_constants.h"
#include "toolkit/acis/geometry/circle.h"
#include "toolkit/acis/geometry/ellipse.h"
#include "toolkit/acis/geometry/nurbs_curve.h"
#include "toolkit/acis/render/gl_renderer.h"
#include "toolkit/acis/render/nurbs_curve_emitter.h"
#include "toolkit/acis/sat/solid_drawing_bridge.h"

namespace tracemill {
namespace {

// The control points of a curve, divided by their weights, to the renderer's vertex sink.
void extendByControlPoints(const c_NURBSCurve& curve, GL_Renderer* renderer) {
    // With no renderer no bounds are widened.
    if (!renderer) return;
    for (int i = 0; i < curve.numControlPoints(); ++i) {
        aPoint p;
        if (curve.controlPoint(i, p)) renderer->extendBounds(p);
    }
}

} // namespace

GlCallbackOutput::GlCallbackOutput(const SatCallbackRecord& record) : mRecord(record) {}

void GlCallbackOutput::drawCurve(const c_Curve& curve, double t0, double t1, GL_Renderer* renderer) {
    // A range that does not increase wraps once past a full turn: t0 = 5, t1 = 1 becomes 5 to 1 +
    // 2π ≈ 7.28, and t1 = t0 gives a full turn.
    if (t1 <= t0) t1 += kTwoPi;
    std::unique_ptr<c_NURBSArc> arc;
    if (const auto* circle = dynamic_cast<const c_Circle*>(&curve)) {
        arc = std::make_unique<c_NURBSArc>(*circle, t0, t1);
    } else if (const auto* ellipse = dynamic_cast<const c_Ellipse*>(&curve)) {
        arc = std::make_unique<c_NURBSArc>(*ellipse, t0, t1);
    } else {
        // Any other kind of curve draws nothing and leaves the bounds alone.
        return;
    }
    if (arc->numControlPoints() < 1) return;
    // The emitter is a temporary built on this output; nothing of it is kept after the statement.
    NURBSCurveEmitter(*this, arc->knots(), arc->controlPoints(), arc->order());
    // Bounds come from the control points, not from the emitted vertices.
    extendByControlPoints(*arc, renderer);
}

bool GlCallbackOutput::drawNURBSCurve(const c_NURBSCurve& curve, GL_Renderer* renderer) {
    NURBSCurveEmitter(*this, curve.knots(), curve.controlPoints(), curve.order());
    extendByControlPoints(curve, renderer);
    return true;
}

// Vertices of a primitive that was begun but never ended are discarded here.
void GlCallbackOutput::begin(int32_t mode) {
    mMode = mode;
    mOpen = true;
    mVertices.clear();
}

void GlCallbackOutput::end() {
    // An end without a matching begin, or a second end, does nothing.
    if (!mOpen) return;
    mOpen = false;
    // One non-finite vertex drops the whole primitive; no callback runs for it.
    if (!std::all_of(mVertices.begin(), mVertices.end(), [](const aPoint& p) { return isFinite(p); })) {
        ++mDropped;
        return;
    }
    // Each callback may be absent; a missing one is skipped and the others still run.
    if (mRecord.begin) mRecord.begin(mMode, mRecord.user);
    if (mRecord.vertex) {
        for (const aPoint& p : mVertices) mRecord.vertex(p.x, p.y, p.z, mRecord.user);
    }
    if (mRecord.end) mRecord.end(mRecord.user);
}

void GlCallbackOutput::vertex(double x, double y, double z) {
    if (!mOpen) return;
    aPoint p(x, y, z);
    // Until the first multMatrix the vertices pass unchanged.
    if (mTransforms) {
        const c_Matrix4x4& m = mMatrix;
        p = aPoint(m.at(0, 0) * x + m.at(0, 1) * y + m.at(0, 2) * z + m.at(0, 3),
                   m.at(1, 0) * x + m.at(1, 1) * y + m.at(1, 2) * z + m.at(1, 3),
                   m.at(2, 0) * x + m.at(2, 1) * y + m.at(2, 2) * z + m.at(2, 3));
    }
    mVertices.push_back(p);
}

void GlCallbackOutput::pushMatrix() { mMatrixStack.push_back({mMatrix, mTransforms}); }

void GlCallbackOutput::popMatrix() {
    // A pop with nothing pushed leaves the matrix as it is.
    if (mMatrixStack.empty()) return;
    mMatrix = mMatrixStack.back().matrix;
    mTransforms = mMatrixStack.back().transforms;
    mMatrixStack.pop_back();
}

void GlCallbackOutput::multMatrix(const std::array<double, 16>& m) {
    // Only affine matrices reach the vertices: the bottom row is taken as (0, 0, 0, 1).
    double product[16];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            double sum = 0.0;
            // m is read column by column, m[4c + k] being row k of column c, and multiplied on the
            // right of the current matrix, so it acts on the vertices first; a translation in
            // m[12..14] is turned by the current matrix.
            for (int k = 0; k < 4; ++k) sum += mMatrix.at(r, k) * m[size_t(4 * c + k)];
            product[4 * r + c] = sum;
        }
    }
    mMatrix = c_Matrix4x4(product[0], product[1], product[2], product[3], product[4], product[5], product[6],
                          product[7], product[8], product[9], product[10], product[11], 0.0, 0.0, 0.0, 1.0);
    mTransforms = true;
}

int32_t GlCallbackOutput::segmentsPerSpan() { return mRecord.outputValue; }

} // namespace tracemill
