/*
 * Turns stored entities into flat 2D point outlines and builds and draws clip frames for spatial
 * filters. genEntityOutline finds the entity by handle, takes the curve resolution from the output
 * hook table and dispatches on the entity type: circles, ellipses and bulged polyline segments are
 * traced by rotating a point through fixed steps, splines go to the spline drawer, and regions go
 * to a SAT body walker. The walker's callbacks share one RegionOutlineList, which receives the SAT
 * text and collects vertex chains that joinChains then stitches end to end. genClipBoundaryPoints
 * maps a filter boundary into 3D points, and genDrawClipFrame draws them as a closed linetyped
 * loop.
 */
#include "toolkit/display/entity_outline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <span>

#include "base/math_constants.h"
#include "toolkit/core/arc_segments.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/core/vector_utilities.h"
#include "toolkit/display/colour_and_width.h"
#include "toolkit/display/linetype_drawer.h"
#include "toolkit/display/spline_tessellation.h"

namespace tracemill {
namespace {

// Bulges smaller than this are straight segments.
constexpr double kStraightBulge = 5e-5;
// Transform entries this small are taken as 0.
constexpr double kTransformNoise = 1e-12;
// Region edge ends meet within (|p| + |q| + 1) times this, in x and in y.
constexpr double kChainTolerance = 1e-6;
// Edge modes of the SAT body drawer: separate segments of two vertices each.
constexpr int32_t kSatSegments = 1;
// Surface curves of cones, cylinders, spheres and tori the body drawer is asked for.
constexpr int32_t kRegionSurfaceCurves = 4;

// The stored entity of a handle, in whichever entity list holds it.
EntityRecord* storedEntity(Drawing& drawing, Handle handle) {
    // A handle counts only when its link is owned by the entity list of some block; a link in any
    // other list gives nullptr.
    ListLink* link = dbHandleTreeFind(drawing.handleIndex, handle);
    if (!link) return nullptr;
    for (BlockNode& block : drawing.blocks) {
        if (block.entityList && link->owner == block.entityList.get()) return &EntityList::asNode(link)->record;
    }
    return nullptr;
}

// The bulge belongs to the segment that runs from this vertex to the next one.
struct OutlineVertex {
    Point2 point;
    double bulge = 0.0;
};

// Appends a vertex, or the arc from the previous vertex to it when that one bulges (the arc
// starts at the previous vertex, which is written once).
void addOutlineVertex(const OutlineVertex& previous, bool hasPrevious, const Point2& point, int32_t count,
                      std::vector<Point2>& out) {
    // A bulge is the tangent of a quarter of the sweep, so bulge 1 gives 4·atan(1) = π, a half
    // circle; a negative bulge sweeps clockwise.
    if (hasPrevious && std::fabs(previous.bulge) >= kStraightBulge) {
        const double sweep = 4.0 * std::atan(previous.bulge);
        const ArcFromChord arc = dbArcCenterFromChord(previous.point, point, sweep);
        const double start = std::atan2(previous.point.y - arc.centre.y, previous.point.x - arc.centre.x);
        // genArcOutline writes the arc's start point itself, so the copy of the previous vertex
        // already in out is dropped; out is never empty here because that vertex was written
        // first.
        out.pop_back();
        genArcOutline(arc.centre, start, start + sweep, arc.radius, count, out);
        return;
    }
    out.push_back(point);
}

void polylineOutline(const std::vector<OutlineVertex>& vertices, int32_t count, std::vector<Point2>& out) {
    OutlineVertex previous;
    bool hasPrevious = false;
    for (const OutlineVertex& vertex : vertices) {
        // A repeated point would make a zero-length chord; it is skipped, and the earlier vertex
        // stays as previous, so its bulge still applies to the next distinct point.
        if (hasPrevious && vertex.point == previous.point) continue;
        addOutlineVertex(previous, hasPrevious, vertex.point, count, out);
        previous = vertex;
        hasPrevious = true;
    }
    // The closing arc; a closing straight segment is left to the consumer of the outline.
    if (hasPrevious && std::fabs(previous.bulge) >= kStraightBulge) addOutlineVertex(previous, true, vertices.front().point, count, out);
}

// The vertices of a POLYLINE: the VERTEX entities after it, spline frame points left out.
std::vector<OutlineVertex> polylineVertices(Drawing& drawing, Handle polyline) {
    std::vector<OutlineVertex> vertices;
    ListLink* link = dbHandleTreeFind(drawing.handleIndex, polyline);
    // The walk starts at the link after the polyline's own and stops at the first entity that is
    // not a VERTEX.
    for (link = link ? link->next : nullptr; link; link = link->next) {
        const EntityRecord& entity = EntityList::asNode(link)->record;
        if (entity.header.type != kEntityVertex) break;
        const VertexBody& vertex = entity.bodyAs<VertexBody>();
        if (vertex.flags & 16) continue;
        vertices.push_back({{vertex.point.x, vertex.point.y}, vertex.bulge});
    }
    return vertices;
}

// Entry 3·row + column fills the first three columns of each of the four rows; the fourth column
// keeps the identity values.
Matrix4 matrixOf(const std::array<double, 12>& values) {
    Matrix4 m = kIdentityMatrix4;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            const double v = values[size_t(3 * row + column)];
            m.at(row, column) = std::fabs(v) <= kTransformNoise ? 0.0 : v;
        }
    }
    return m;
}

// --- Region outlines ---------------------------------------------------------------------------

// The work list of a region outline: the SAT text still to read, the edge mode of the body
// drawer, and the chains of points its edges make.
struct RegionOutlineList {
    // The unread rest of the SAT text; genRegionRead shrinks it from the front.
    std::span<const uint8_t> text;
    int32_t mode = 0;
    std::vector<std::vector<Point2>> chains;
};

int32_t genRegionRead(char* buffer, int32_t maximum, void* user) {
    RegionOutlineList& list = *static_cast<RegionOutlineList*>(user);
    // A negative maximum copies nothing, and a return of 0 means the text is used up.
    const size_t n = std::min(list.text.size(), size_t(std::max(maximum, 0)));
    if (n) std::memcpy(buffer, list.text.data(), n);
    list.text = list.text.subspan(n);
    return int32_t(n);
}

// Each begin records the walker's edge mode and opens a new, empty chain.
void genRegionBegin(int32_t mode, void* user) {
    RegionOutlineList& list = *static_cast<RegionOutlineList*>(user);
    list.mode = mode;
    list.chains.emplace_back();
}

void genRegionEnd(void*) {}

void genRegionVertex(double x, double y, double, void* user) {
    RegionOutlineList& list = *static_cast<RegionOutlineList*>(user);
    // In segment mode a chain holds at most two points, so a third vertex opens a new chain; a
    // vertex that arrives before any begin also opens one.
    if (list.chains.empty() || (list.mode == kSatSegments && list.chains.back().size() >= 2)) list.chains.emplace_back();
    list.chains.back().push_back({x, y});
}

// The tolerance grows with the size of the coordinates: near x = 1000 it is about (1000 + 1000 +
// 1) × 1e-6 ≈ 0.002, and near 0 it is 1e-6.
bool samePoint(const Point2& p, const Point2& q) {
    return std::fabs(p.x - q.x) < (std::fabs(p.x) + std::fabs(q.x) + 1.0) * kChainTolerance &&
           std::fabs(p.y - q.y) < (std::fabs(p.y) + std::fabs(q.y) + 1.0) * kChainTolerance;
}

// Joins each chain, in list order, to the first other chain that ends where it starts (walked
// forward) or, failing that, where it ends (walked backward); the joined chain goes.
void joinChains(std::vector<std::vector<Point2>>& chains) {
    // Marks chains that are empty or already merged, so that nothing is joined onto them.
    std::vector<bool> gone(chains.size(), false);
    for (size_t a = 0; a < chains.size(); ++a) {
        std::vector<Point2>& chain = chains[a];
        if (chain.empty()) {
            gone[a] = true;
            continue;
        }
        auto findEndingAt = [&](const Point2& p) -> std::vector<Point2>* {
            for (size_t b = 0; b < chains.size(); ++b) {
                if (b != a && !gone[b] && !chains[b].empty() && samePoint(chains[b].back(), p)) return &chains[b];
            }
            return nullptr;
        };
        if (std::vector<Point2>* into = findEndingAt(chain.front())) {
            // The first point of the chain equals the target's last point, so it is left out.
            into->insert(into->end(), chain.begin() + 1, chain.end());
        } else if (std::vector<Point2>* reversed = findEndingAt(chain.back())) {
            // For the chains [r, q] and [p, q], the shared q is skipped and p is appended, giving
            // [r, q, p].
            reversed->insert(reversed->end(), chain.rbegin() + 1, chain.rend());
        } else {
            continue;
        }
        chain.clear();
        gone[a] = true;
    }
    // Chains are merged in a single pass, so a chain that has received points can itself be merged
    // into a later one.
    std::erase_if(chains, [](const std::vector<Point2>& chain) { return chain.empty(); });
}

} // namespace

void genArcOutline(const Point2& centre, double start, double end, double radius, int32_t count,
                   std::vector<Point2>& out) {
    const double sweep = end - start;
    // The segment count n comes from dbArcSegmentCount, given the resolution and the sweep, with 4
    // × count as its last argument.
    const int32_t n = dbArcSegmentCount(count, sweep, 4 * count);
    const double step = sweep / n;
    // Each point is the previous one rotated by step through this precomputed cosine and sine, so
    // there is no trig call per point; n + 1 points are written in all.
    const double c = std::cos(step), s = std::sin(step);
    double x = radius * std::cos(start), y = radius * std::sin(start);
    out.push_back({centre.x + x, centre.y + y});
    for (int32_t i = 0; i < n; ++i) {
        const double nx = x * c - y * s;
        y = x * s + y * c;
        x = nx;
        out.push_back({centre.x + x, centre.y + y});
    }
}

void genEllipseOutline(const EllipseBody& ellipse, int32_t count, std::vector<Point2>& out) {
    double sweep = ellipse.endParameter - ellipse.startParameter;
    if (!std::isfinite(sweep)) return;
    // The sweep is brought into (0, 2π]: start 0 and end 2π gives fmod 0, which becomes a full 2π;
    // a sweep of −π/2 becomes 3π/2.
    sweep = std::fmod(sweep, kTwoPi);
    if (sweep <= 0.0) sweep += kTwoPi;
    const double mx = ellipse.majorAxis.x, my = ellipse.majorAxis.y;
    const double a = std::sqrt(mx * mx + my * my);
    const double b = a * ellipse.axisRatio;
    const double axis = dbVectorAngle2d(mx, my);
    const int32_t n = dbArcSegmentCount(count, sweep, 4 * count);
    const double step = sweep / n;
    const double ca = std::cos(axis), sa = std::sin(axis);
    const double cs = std::cos(step), ss = std::sin(step);
    // The point is centre + a·cos t along the major axis + b·sin t along the minor axis, which is
    // turned by the major axis's angle.
    double ct = std::cos(ellipse.startParameter), st = std::sin(ellipse.startParameter);
    for (int32_t i = 0; i <= n; ++i) {
        out.push_back({ellipse.centre.x + a * ct * ca - b * st * sa, ellipse.centre.y + a * ct * sa + b * st * ca});
        const double next = ct * cs - st * ss;
        st = st * cs + ct * ss;
        ct = next;
    }
}

void genRegionOutline(const AcisBody& region, int32_t count, std::vector<Point2>& out, SatWalker walker) {
    // Without SAT text or a walker, nothing is added to out.
    if (!region.satText || region.satText.size() == 0 || !walker) return;
    RegionOutlineList list;
    list.text = region.satText.bytes();
    SatCallbackRecord record;
    record.read = genRegionRead;
    record.begin = genRegionBegin;
    record.end = genRegionEnd;
    record.vertex = genRegionVertex;
    record.user = &list;
    // The resolution is handed to the walker; settingsWordA asks for the surface curves of cones,
    // cylinders, spheres and tori.
    record.outputValue = count;
    record.settingsWordA = kRegionSurfaceCurves;
    walker(record);

    joinChains(list.chains);
    for (const std::vector<Point2>& chain : list.chains) {
        out.insert(out.end(), chain.begin(), chain.end());
        if (!samePoint(chain.front(), chain.back())) out.push_back(chain.back());
    }
    // After the last chain, the fronts of the chains from the second-to-last down to the first are
    // appended; with three chains that is chain 1's front and then chain 0's.
    for (size_t i = list.chains.size(); i-- > 1;) out.push_back(list.chains[i - 1].front());
}

int genEntityOutline(Drawing* drawing, Handle handle, std::vector<Point2>& out) {
    // Returns 0 when there is no drawing, the entity is not found, the type is unsupported or no
    // points were made, and 1 otherwise.
    out.clear();
    EntityRecord* entity = drawing ? storedEntity(*drawing, handle) : nullptr;
    if (!entity) return 0;
    // The stored entity itself is flagged before it is tessellated.
    entity->header.flags |= kEntityAltCurveResolution;
    // Without a hook table the resolution is 10.
    const int32_t count = gOutputHookTable ? gOutputHookTable->curveResolutionAlt : 10;
    const uint16_t type = entity->header.type;
    if (type == kEntityCircle) {
        const CircleBody& circle = entity->bodyAs<CircleBody>();
        genArcOutline({circle.centre.x, circle.centre.y}, 0.0, kTwoPi, circle.radius, count, out);
    } else if (type == kEntityEllipse) {
        genEllipseOutline(entity->bodyAs<EllipseBody>(), count, out);
    } else if (type == kEntitySpline) {
        // A spline that fails to draw leaves no partial points.
        if (!genDrawSpline(drawing, entity->bodyAs<SplineBody>(), nullptr, nullptr, nullptr, count, &out)) out.clear();
    } else if (type == kEntityRegion) {
        genRegionOutline(entity->bodyAs<AcisBody>(), count, out);
    } else if (type == kEntityPolyline) {
        polylineOutline(polylineVertices(*drawing, handle), count, out);
    } else if (type != 0 && type == dbClassLwpolyline(drawing->classes)) {
        std::vector<OutlineVertex> vertices;
        for (const LwpolylineVertex& v : entity->bodyAs<LwpolylineBody>().vertices) vertices.push_back({v.point, v.bulge});
        polylineOutline(vertices, count, out);
    } else {
        return 0;
    }
    return out.empty() ? 0 : 1;
}

void genClipBoundaryPoints(const SpatialFilterBody& filter, std::vector<Point3>& out) {
    out.clear();
    Matrix4 transform = matrixOf(filter.clipTransform);
    // A clip transform that cannot be inverted falls back to the identity.
    if (!genMatrixInverse(transform)) transform = kIdentityMatrix4;
    // The inverted clip transform and the inverse block transform are combined into one matrix, so
    // each point needs only one transform.
    genMatrixMultiply(transform, matrixOf(filter.inverseBlockTransform), transform);
    auto add = [&](double x, double y) {
        Point4 p;
        genPointTransform({x, y, 0.0, 1.0}, transform, p);
        out.push_back({p.x, p.y, p.z});
    };
    const std::vector<Point2>& b = filter.boundary;
    // Two points are opposite corners of a rectangle, expanded into four corners in the order (x0,
    // y0), (x1, y0), (x1, y1), (x0, y1).
    if (b.size() == 2) {
        add(b[0].x, b[0].y);
        add(b[1].x, b[0].y);
        add(b[1].x, b[1].y);
        add(b[0].x, b[1].y);
        return;
    }
    for (const Point2& p : b) add(p.x, p.y);
}

void genDrawClipFrame(Drawing* drawing, const std::vector<Point3>& boundary, const Matrix4* matrices,
                      const LinetypeRecord* linetype) {
    // Nothing is drawn without a drawing, boundary points or the output hook table.
    if (!drawing || boundary.empty() || !gOutputHookTable) return;
    genSetIndexColour(drawing, 7);
    for (size_t i = 0; i < boundary.size(); ++i) {
        const Point3& from = boundary[i];
        // The modulo joins the last point back to the first and closes the frame; a single point
        // gives one segment from the point to itself.
        const Point3& to = boundary[(i + 1) % boundary.size()];
        genDrawLinetypedSegment(drawing, from, to, matrices, linetype, nullptr, 0, 0.0);
    }
}

} // namespace tracemill
