/*
 * Turns quadrilaterals, multi-loop regions, picture quads and raster image frames into integer
 * device polygons for the host's output hooks. Each public entry walks the viewports from
 * genEntityViewports that genViewportShows accepts. It transforms points by that viewport's
 * matrix; for the quads of an extruded entity the object matrix is applied first. It widens the
 * extents collector, then clips against the top clip-boundary region or the viewport's rectangle.
 * Converted points go into scratch vectors held on gOutputHookTable (fillDevicePoints, fillPoints,
 * fillCounts), so each fill overwrites what the previous one handed to the host. Quads that
 * genFillVisible rejects are drawn as four edges instead.
 */
#include "toolkit/display/device_fill.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_header.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/core/system_context.h"
#include "toolkit/display/clip/clipped_line.h"
#include "toolkit/display/display_context.h"
#include "toolkit/display/extents_collection.h"
#include "toolkit/display/linetype_drawer.h"
#include "toolkit/display/scratch_buffer.h"
#include "toolkit/display/viewport_selection.h"

namespace tracemill {
namespace {

// Loops of more points than this are filled as triangles.
constexpr size_t kLoopPolygonLimit = 9;
// A view direction and a normal whose cross product is this small are parallel.
constexpr double kParallelSquared = 2e-12;

// Multilines, texts and entities of the drawing's hatch class skip the FILLMODE and view-direction
// tests. A hatch class number of 0 matches no entity.
bool fillsWithoutDecision(const DrawnEntity& entity, const Drawing& drawing) {
    const uint16_t hatch = dbClassHatch(drawing.classes);
    return entity.kind == kEntityMline || entity.kind == kEntityText || (hatch != 0 && entity.kind == hatch);
}

// Leaders and multilines are never taken through the object matrix, even when they carry the
// extrusion flag.
bool extrudedFill(const DrawnEntity& entity) {
    return (entity.flags & kEntityHasExtrusion) && entity.kind != kEntityMline && entity.kind != kEntityLeader;
}

ClipWindow windowOf(const ViewportRecord& viewport) {
    const DeviceRect& r = viewport.clampedRect;
    // The right and bottom edges are pulled in by half a device unit. For example, a clamped
    // rectangle from x0 0 to x1 100 gives a window from 0 to 99.5.
    return {r.x0, r.y0, r.x1 - 0.5, r.y1 - 0.5};
}

// The region the viewport's output is clipped to, when it is more than its rectangle.
const LoopSet* clipRegion(const DisplayContext& context, int viewport) {
    // A region applies only when the viewport has its own clip boundary or more than one boundary
    // is stacked. The top (last) entry then holds one region per viewport, and a viewport past the
    // end of its list gets none.
    if (!context.viewports[size_t(viewport)].hasClipBoundary && context.clipBoundaries.size() <= 1) return nullptr;
    if (context.clipBoundaries.empty()) return nullptr;
    const ClipBoundaryEntry& top = context.clipBoundaries.back();
    return size_t(viewport) < top.regions.size() ? &top.regions[size_t(viewport)] : nullptr;
}

// Only viewports that have an extents collector are widened. The points are added before any
// clipping, so extents cover the unclipped fill.
void widen(Drawing* drawing, int viewport, const std::vector<Point2>& points) {
    if (DisplayContext* collector = genExtentsCollector(drawing, int16_t(viewport))) {
        for (const Point2& p : points) genWidenExtents(*collector, p);
    }
}

// The points as device integers (truncated) in the fill scratch buffer; null when it cannot
// grow.
DevicePoint* integerPoints(const std::vector<Point2>& points) {
    // Writes into the shared fillPoints vector. The returned pointer therefore stays usable only
    // until the next call that fills that vector.
    std::vector<DevicePoint>& out = gOutputHookTable->fillPoints;
    if (!genBufferEnsure(out, points.size())) return nullptr;
    out.clear();
    for (const Point2& p : points) out.push_back({dbDeviceCoordinateTruncated(p.x), dbDeviceCoordinateTruncated(p.y)});
    return out.data();
}

// With a picture record the polygon goes to the picture hook, or nowhere when that hook is unset,
// and no area test is made. Otherwise genFillPolygon applies genPolygonSpansBothAxes before the
// polygon hook.
void sendPolygon(Drawing* drawing, const std::vector<Point2>& points, PictureRecord* picture) {
    const DevicePoint* device = integerPoints(points);
    if (!device) return;
    const int32_t count = int32_t(points.size());
    if (picture) {
        picture->pointCount = count;
        picture->points = device;
        if (gOutputHookTable->picture) gOutputHookTable->picture(*picture, drawing->hostContext);
        return;
    }
    genFillPolygon(drawing, device, count);
}

void outline(Drawing* drawing, const Point3& p1, const Point3& p2, const Point3& p3, const Point3& p4,
             const Matrix4* matrices, int viewport) {
    // Used when the fill is shown as an outline. Each edge is drawn as its own segment through
    // this viewport's matrices, not through the fill's combined transform.
    genDrawSegmentInViewport(drawing, p1, p2, matrices, viewport);
    genDrawSegmentInViewport(drawing, p2, p4, matrices, viewport);
    genDrawSegmentInViewport(drawing, p4, p3, matrices, viewport);
    genDrawSegmentInViewport(drawing, p3, p1, matrices, viewport);
}

// The per-viewport transforms of a fill: the entity's object coordinate system before each
// viewport's matrix when it has one.
bool fillTransforms(Drawing* drawing, const Matrix4* matrices, std::vector<Matrix4>& out) {
    const DisplayContext& context = *drawing->displayContext;
    // On failure the error is reported and genFillQuad returns 0. This is the only case in which
    // it returns 0.
    if (!dbTryResize(out, size_t(context.viewportCount))) {
        dbReportError(kErrorFillTransforms, kErrorReasonNoMemory);
        return false;
    }
    const bool extruded = extrudedFill(context.entity);
    for (size_t i = 0; i < out.size(); ++i) {
        // The object matrix comes first, then the viewport's world-to-device matrix, so a point
        // goes from object coordinates to the device in one product.
        if (extruded) genMatrixMultiply(context.entity.objectMatrix, matrices[i], out[i]);
        else out[i] = matrices[i];
    }
    return true;
}

} // namespace

// The point multiplies the matrix from the left, and row 3 is the translation. The fourth column
// is ignored, so there is no perspective divide. For example, a matrix that is the identity with
// row 3 set to (10, 20) maps (1, 2, 5) to (11, 22).
Point2 genTransformPoint2d(const Point3& p, const Matrix4& m) {
    return {p.x * m.at(0, 0) + p.y * m.at(1, 0) + p.z * m.at(2, 0) + m.at(3, 0),
            p.x * m.at(0, 1) + p.y * m.at(1, 1) + p.z * m.at(2, 1) + m.at(3, 1)};
}

int genFillVisible(Drawing* drawing, int viewport) {
    const DisplayContext& context = *drawing->displayContext;
    // FILLMODE 0 turns every fill that reaches this test into an outline, leaders included.
    if (drawing->header->fillmode == 0) return 0;
    if (context.entity.kind == kEntityLeader) return 1;
    // An entity without extrusion is filled in viewport n only when bit n of planMask is set.
    if (!(context.entity.flags & kEntityHasExtrusion)) return (context.planMask >> viewport) & 1 ? 1 : 0;
    const Point4& d = context.viewports[size_t(viewport)].direction;
    const Point3 c = genCross({d.x, d.y, d.z}, context.entity.extrusion);
    // An extruded entity is filled only when the view direction and its extrusion are parallel,
    // that is, when the squared length of their cross product is below 2e-12. For example, a cross
    // product of (1e-6, 0, 0) gives 1e-12, so the entity is filled.
    return c.x * c.x + c.y * c.y + c.z * c.z < kParallelSquared ? 1 : 0;
}

void genViewportTransforms(Drawing* drawing, const Matrix4& transform, std::vector<Matrix4>& out) {
    const DisplayContext& context = *drawing->displayContext;
    out.resize(size_t(context.viewportCount));
    for (size_t i = 0; i < out.size(); ++i) genMatrixMultiply(transform, context.viewports[i].worldToDevice, out[i]);
}

bool genPolygonSpansBothAxes(const DevicePoint* points, int32_t count) {
    // A count of 0 or less has no area. A single point, or points all on one vertical or
    // horizontal line, fail too, because every x or every y equals the first point's.
    if (count < 1) return false;
    const bool sameX = std::all_of(points, points + count, [&](const DevicePoint& p) { return p.x == points[0].x; });
    const bool sameY = std::all_of(points, points + count, [&](const DevicePoint& p) { return p.y == points[0].y; });
    return !sameX && !sameY;
}

void genFillPolygon(Drawing* drawing, const DevicePoint* points, int32_t count) {
    if (!genPolygonSpansBothAxes(points, count) || !gOutputHookTable->polygon) return;
    // The hook receives the range of point indices, here 0 to count - 1.
    gOutputHookTable->polygon({0, count - 1}, points, drawing->hostContext);
}

void genFillLoopSet(Drawing* drawing, const LoopSet& region, PictureRecord* picture) {
    // If any loop has more than 9 points, the whole region goes out as triangles from
    // genLoopSetToStrips. Otherwise each loop is sent as its own polygon, starting with the last
    // loop.
    const bool triangles = std::any_of(region.loops.begin(), region.loops.end(),
                                       [](const Loop& loop) { return loop.points.size() > kLoopPolygonLimit; });
    if (!triangles) {
        for (auto loop = region.loops.rbegin(); loop != region.loops.rend(); ++loop) sendPolygon(drawing, loop->points, picture);
        return;
    }
    StripSet strips;
    genLoopSetToStrips(region, strips);
    for (auto strip = strips.strips.rbegin(); strip != strips.strips.rend(); ++strip) {
        // A strip of n points gives n - 2 triangles (k, k + 1, k + 2), so a strip of 5 points
        // gives 3. Strips are also walked last first.
        for (size_t k = 0; k + 2 < strip->size(); ++k)
            sendPolygon(drawing, {(*strip)[k], (*strip)[k + 1], (*strip)[k + 2]}, picture);
    }
}

void genFillQuadInViewport(Drawing* drawing, const Point3& p1, const Point3& p2, const Point3& p3, const Point3& p4,
                           const Matrix4* matrices, int viewport, const Matrix4& transform, PictureRecord* picture) {
    DisplayContext& context = *drawing->displayContext;
    // Other entities that fail genFillVisible get only their outline, drawn with the per-viewport
    // matrices and without the object matrix.
    if (!fillsWithoutDecision(context.entity, *drawing) && !genFillVisible(drawing, viewport)) {
        outline(drawing, p1, p2, p3, p4, matrices, viewport);
        return;
    }
    std::vector<Point2>& device = gOutputHookTable->fillDevicePoints;
    if (!genBufferEnsure(device, 4)) return;
    // The corners are stored in the order p1, p2, p4, p3, which turns the SOLID order into a ring
    // that walks around the quad.
    device.assign({genTransformPoint2d(p1, transform), genTransformPoint2d(p2, transform),
                   genTransformPoint2d(p4, transform), genTransformPoint2d(p3, transform)});
    if (picture) {
        // The picture rectangle spans the device points of p1 and p4, which are opposite corners
        // in SOLID order. It is taken before duplicates are removed, while indexes 0 and 2 still
        // refer to those corners.
        picture->rect = {dbDeviceCoordinateTruncated(device[0].x), dbDeviceCoordinateTruncated(device[0].y),
                         dbDeviceCoordinateTruncated(device[2].x), dbDeviceCoordinateTruncated(device[2].y)};
    }
    // Coincident points are dropped. Two distinct points left make a clipped line, and fewer than
    // two draw nothing.
    genRemoveDuplicatePoints(device);
    widen(drawing, viewport, device);
    if (device.size() == 2) {
        genDrawClippedLine(drawing, device[0], device[1], int16_t(viewport));
        return;
    }
    if (device.size() < 3) return;
    // With a clip region the quad becomes a one-loop set intersected with that region. A non-empty
    // result is filled loop by loop, and there is no rectangle clip.
    if (const LoopSet* region = clipRegion(context, viewport)) {
        LoopSet subject, clipped;
        genLoopSetFromPoints(subject, int32_t(device.size()), device.data());
        if (genLoopSetIntersect(subject, *region, clipped) > 0) genFillLoopSet(drawing, clipped, picture);
        return;
    }
    std::vector<DevicePoint>& polygon = gOutputHookTable->fillPoints;
    // Room is made for the quad's points plus four, one for each window edge.
    if (!genBufferEnsure(polygon, device.size() + 4)) return;
    // When nothing of the polygon lies inside the window, the fill is dropped.
    if (!genClipPolygonToWindow(windowOf(context.viewports[size_t(viewport)]), device, polygon)) return;
    if (picture) {
        picture->pointCount = int32_t(polygon.size());
        picture->points = polygon.data();
        if (gOutputHookTable->picture) gOutputHookTable->picture(*picture, drawing->hostContext);
        return;
    }
    genFillPolygon(drawing, polygon.data(), int32_t(polygon.size()));
}

int genFillQuadOneViewport(Drawing* drawing, const Point3& p1, const Point3& p2, const Point3& p3, const Point3& p4,
                           const Matrix4* matrices, int viewport) {
    DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    // Returns 1 even when nothing is drawn: no context, no hook table, or the viewport hidden.
    if (!context || !gOutputHookTable || !genViewportShows(*context, viewport)) return 1;
    // The transform is built locally for the single viewport, instead of filling the thread-local
    // vector that genFillQuad uses.
    Matrix4 transform = matrices[viewport];
    if (extrudedFill(context->entity)) genMatrixMultiply(context->entity.objectMatrix, matrices[viewport], transform);
    genFillQuadInViewport(drawing, p1, p2, p3, p4, matrices, viewport, transform, nullptr);
    return 1;
}

int genFillQuad(Drawing* drawing, const Point3& p1, const Point3& p2, const Point3& p3, const Point3& p4,
                const Matrix4* matrices) {
    DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    if (!context || !gOutputHookTable || !matrices) return 1;
    genRefreshTick(drawing);
    // Kept from one fill to the next: a wide polyline fills a quadrilateral for every piece of
    // every arc, and the heap was asked for these transforms each time.
    static thread_local std::vector<Matrix4> transforms;
    if (!fillTransforms(drawing, matrices, transforms)) return 0;
    const ViewportRange range = genEntityViewports(*context);
    for (int i = range.first; i <= range.last; ++i) {
        if (genViewportShows(*context, i))
            genFillQuadInViewport(drawing, p1, p2, p3, p4, matrices, i, transforms[size_t(i)], nullptr);
    }
    return 1;
}

int genFillLoops(Drawing* drawing, const Point3* points, const int32_t* counts, int32_t loopCount,
                 const Matrix4* matrices) {
    DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    // Returns 0 for a missing context, hook table, point array or count array, or for a loop count
    // that is not positive. A negative count is treated as zero points.
    if (!context || !gOutputHookTable || !points || !counts || loopCount <= 0) return 0;
    size_t total = 0;
    // points is read as one run whose length is the sum of the counts.
    for (int32_t i = 0; i < loopCount; ++i) total += size_t(std::max(counts[i], 0));
    if (total == 0) return 0;
    OutputHookTable& table = *gOutputHookTable;
    genRefreshTick(drawing);
    std::vector<Point2>& device = table.fillDevicePoints;
    // A scratch buffer that cannot grow ends the call with 1, unlike the zero-point case, which
    // returns 0.
    if (!genBufferEnsure(device, total)) return 1;
    const ViewportRange range = genEntityViewports(*context);
    for (int v = range.first; v <= range.last; ++v) {
        if (!genViewportShows(*context, v)) continue;
        device.clear();
        for (size_t k = 0; k < total; ++k) device.push_back(genTransformPoint2d(points[k], matrices[v]));
        widen(drawing, v, device);
        // Unlike quads, any top clip boundary applies here, without the hasClipBoundary test.
        const LoopSet* region = context->clipBoundaries.empty() || size_t(v) >= context->clipBoundaries.back().regions.size()
                                    ? nullptr
                                    : &context->clipBoundaries.back().regions[size_t(v)];
        // With the poly-polygon hook each loop is clipped on its own, and the pieces are joined
        // into one point list with a count for each piece. For example, unclipped loops of 4 and 3
        // points send 7 points with counts {4, 3}.
        if (table.hostPolyPolygon) {
            std::vector<Point2> kept;
            std::vector<int32_t>& keptCounts = table.fillCounts;
            keptCounts.clear();
            size_t first = 0;
            for (int32_t i = 0; i < loopCount; ++i) {
                const size_t n = size_t(std::max(counts[i], 0));
                LoopSet loop, clipped;
                genLoopSetFromPoints(loop, int32_t(n), device.data() + first);
                first += n;
                // Without a region the loop is copied unchanged. A clip that cuts a loop into
                // several pieces adds one count for each piece.
                if (region) genLoopSetIntersect(loop, *region, clipped);
                else clipped = loop;
                for (const Loop& piece : clipped.loops) {
                    kept.insert(kept.end(), piece.points.begin(), piece.points.end());
                    keptCounts.push_back(int32_t(piece.points.size()));
                }
            }
            const DevicePoint* polygon = integerPoints(kept);
            // The call is skipped when integerPoints fails, when no piece survives clipping, or
            // when the polyPolygon hook is unset.
            if (polygon && !keptCounts.empty() && table.polyPolygon)
                table.polyPolygon(polygon, keptCounts.data(), int32_t(keptCounts.size()), drawing->hostContext);
            continue;
        }
        // Without that hook only the first loop is filled and later loops are not read. It is
        // split into strips, clipped to the region when there is one.
        LoopSet outer;
        genLoopSetFromPoints(outer, std::max(counts[0], 0), device.data());
        StripSet strips;
        if (region) genStripSetIntersect(outer, *region, strips);
        else genLoopSetToStrips(outer, strips);
        for (const std::vector<Point2>& strip : strips.strips) {
            const DevicePoint* polygon = integerPoints(strip);
            if (!polygon || !table.polygon) continue;
            // Each triangle is passed as the index range i to i + 2 into the whole strip's point
            // array, so no points are copied.
            for (int32_t i = 0; i + 2 < int32_t(strip.size()); ++i) table.polygon({i, i + 2}, polygon, drawing->hostContext);
        }
    }
    return 1;
}

int genPictureQuad(Drawing* drawing, const Point3 corners[4], const Matrix4* matrices, PictureRecord& picture) {
    DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    if (!context || !gOutputHookTable) return 1;
    const ViewportRange range = genEntityViewports(*context);
    for (int i = range.first; i <= range.last; ++i) {
        if (genViewportShows(*context, i))
            genFillQuadInViewport(drawing, corners[0], corners[1], corners[3], corners[2], matrices, i, matrices[i],
                                  &picture);
    }
    return 1;
}

int genImageFrame(Drawing* drawing, const ImagePlacement& placement, const Matrix4* matrices, ClippedRasterRecord& image) {
    DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    if (!context || !gOutputHookTable) return 1;
    std::vector<Point2> boundary;
    std::vector<DevicePoint> boundaryPoints;
    // Work copies are made up front. If allocation fails, error 245 is reported and 0 is returned
    // before anything is drawn.
    try {
        boundary = image.boundary;
        boundaryPoints.reserve(boundary.size());
    } catch (const std::bad_alloc&) {
        dbReportError(kErrorFillTransforms, kErrorReasonNoMemory);
        return 0;
    }
    const ImagePlacement& p = placement;
    // Maps image coordinates, counted along u and v from the placement's origin, to world
    // coordinates.
    auto at = [&](double x, double y) {
        return Point3{p.origin.x + x * p.u.x + y * p.v.x, p.origin.y + x * p.u.y + y * p.v.y,
                      p.origin.z + x * p.u.z + y * p.v.z};
    };
    // The frame corners in order around the image: (0, 0), (width, 0), (width, height), (0,
    // height).
    const Point3 corners[4] = {at(0, 0), at(p.width, 0), at(p.width, p.height), at(0, p.height)};
    const ViewportRange range = genEntityViewports(*context);
    for (int v = range.first; v <= range.last; ++v) {
        if (!genViewportShows(*context, v)) continue;
        std::vector<Point2> device;
        for (const Point3& c : corners) {
            const Point2 d = genTransformPoint2d(c, matrices[v]);
            // Half a unit is added before truncation, so positive coordinates round to the nearest
            // integer. For example, 10.6 becomes 11.
            device.push_back({d.x + 0.5, d.y + 0.5});
        }
        for (size_t k = 0; k < 4; ++k)
            image.corners[k] = {dbDeviceCoordinateTruncated(device[k].x), dbDeviceCoordinateTruncated(device[k].y)};
        genRemoveDuplicatePoints(device);
        widen(drawing, v, device);
        if (device.size() == 2) {
            genDrawClippedLine(drawing, device[0], device[1], int16_t(v));
            continue;
        }
        // Unlike quads, an image frame needs a clip boundary; without one the viewport sends
        // nothing. The top entry's regions are indexed by viewport, so that entry must hold a
        // region for every viewport reached here.
        if (device.size() < 3 || context->clipBoundaries.empty()) continue;
        const LoopSet& region = context->clipBoundaries.back().regions[size_t(v)];
        LoopSet frame, clipped;
        genLoopSetFromPoints(frame, int32_t(device.size()), device.data());
        if (genLoopSetIntersect(frame, region, clipped) == 0) continue;
        // Only the first loop of the clipped frame is sent.
        const DevicePoint* polygon = integerPoints(clipped.loops.front().points);
        if (!polygon) continue;
        const int32_t count = int32_t(clipped.loops.front().points.size());
        if (!genPolygonSpansBothAxes(polygon, count)) continue;
        image.polygonCount = count;
        image.polygon = polygon;
        std::vector<Point2> mapped;
        // Pixel centres lie at whole pixel coordinates, y counted from the top row down.
        for (const Point2& b : boundary)
            mapped.push_back(genTransformPoint2d(at(b.x + 0.5, p.height - 0.5 - b.y), matrices[v]));
        LoopSet own, ownClipped;
        genLoopSetFromPoints(own, int32_t(mapped.size()), mapped.data());
        boundaryPoints.clear();
        // An empty boundary, or one that the clip removes entirely, is sent with a count of 0.
        if (!mapped.empty() && genLoopSetIntersect(own, region, ownClipped) > 0) {
            for (const Point2& q : ownClipped.loops.front().points)
                boundaryPoints.push_back({dbDeviceCoordinate(q.x), dbDeviceCoordinate(q.y)});
        }
        image.boundaryCount = int32_t(boundaryPoints.size());
        image.boundaryPoints = boundaryPoints.data();
        if (gOutputHookTable->fillRecord) gOutputHookTable->fillRecord(image, drawing->hostContext);
    }
    image.boundary = boundary;
    // The pointer and count are cleared because they point into boundaryPoints, a local vector
    // that ends with this call. The slot 19 hook can use them only during its call.
    image.boundaryPoints = nullptr;
    image.boundaryCount = 0;
    return 1;
}

} // namespace tracemill
