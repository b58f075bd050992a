/*
 * Replays a proxy entity's graphics stream through the toolkit's drawers. genDrawProxyGraphics
 * hands the stream's bytes to genPlayProxyGraphics, which builds a ProxyPlayer. play skips the
 * stream head, reads records one at a time and lets draw send each to a geometry method or a state
 * change. The player keeps a stack of pushed transforms and derives per-viewport matrices from its
 * top for every primitive. Colour, layer and linetype records change state that later primitives
 * inherit, while FILLMODE and any clip boundary the stream pushed are restored when play ends.
 */
#include "toolkit/display/proxy/proxy_graphics.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "base/math_constants.h"
#include "toolkit/core/default_records.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_bodies.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/header_block.h"
#include "toolkit/core/memory_services.h"
#include "toolkit/core/paged_stream.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/system_context.h"
#include "toolkit/display/arc_drawer.h"
#include "toolkit/display/clip_stack.h"
#include "toolkit/display/colour_and_width.h"
#include "toolkit/display/device_fill.h"
#include "toolkit/display/display_context.h"
#include "toolkit/display/extents_collection.h"
#include "toolkit/display/infinite_line.h"
#include "toolkit/display/linetype_by_index.h"
#include "toolkit/display/linetype_drawer.h"
#include "toolkit/display/proxy/proxy_mesh.h"
#include "toolkit/display/proxy/proxy_stream.h"
#include "toolkit/display/quad_outline.h"
#include "toolkit/display/text/single_line_text.h"

namespace tracemill {
namespace {

// A text normal this close to (0, 0, 1) in each component is taken as it.
constexpr double kPlainNormal = 1e-7;
// A layer record with this index changes nothing: setLayer returns at once and keeps the layer
// colour and linetypes as they are.
constexpr int32_t kLayerUnchanged = -1;

// Takes p through m as a homogeneous point of weight w. A weight of 1 applies the translation; a
// weight of 0 drops it, so a direction vector is turned without being moved. The fourth component
// of the result is discarded with no division by it.
Point3 throughMatrix(const Point3& p, const Matrix4& m, double w) {
    Point4 out;
    genPointTransform({p.x, p.y, p.z, w}, m, out);
    return {out.x, out.y, out.z};
}

// Holds the state of one stream's playback and lives for a single play call. It keeps references
// to the drawing context, header and pass values, so these must outlive it.
class ProxyPlayer {
public:
    // The layer colour and linetypes start from the pass's values. colourValue_ starts as BYLAYER,
    // so a layer record recolours what follows until a colour record sets a fixed colour.
    ProxyPlayer(Drawing* drawing, const EntityHeader& header, const EntityPassValues& pass)
        : drawing_(drawing), context_(*drawing->displayContext), header_(header), pass_(pass),
          layerColour_(pass.byLayerColour), layerLinetype_(pass.byLayerLinetype), linetype_(pass.linetype) {}

    int play(std::span<const uint8_t> graphics);

private:
    int setUp();
    void place();
    int draw(const ProxyRecord& record);
    int arc(const Point3& centre, double radius, const Point3& normal, double start, double end);
    int arcFromRecord(const ProxyRecord& record);
    int arcThroughPoints(const ProxyRecord& record);
    void polyline(const std::vector<Point3>& points, bool closed);
    void polygon(const std::vector<Point3>& points);
    void mesh(const ProxyRecord& record);
    void shell(const ProxyRecord& record);
    void text(const ProxyText& text, bool options);
    void clipBoundary(const std::vector<Point3>& points);
    // Applies the attributes of edge or face i, where the arrays hold it.
    void attributes(const ProxyAttributes& a, size_t i);
    bool visible(const ProxyAttributes& a, size_t i) const { return a.visibility.size() <= i || a.visibility[i] != 0; }
    void setColour(int32_t value);
    void setLayer(int32_t index);
    void setLinetype(int32_t index);
    void line(const Point3& a, const Point3& b) {
        // Each segment increments the context's segmentCounter before it goes to the linetype
        // drawer with the current per-viewport matrices and linetype.
        genDrawLinetypedSegment(drawing_, a, b, matrices_.data(), linetype_, nullptr, ++context_.segmentCounter, 0.0);
    }
    // Reads FILLMODE from the drawing header, which kProxyFill records overwrite while the stream
    // plays.
    bool filled() const { return drawing_->header->fillmode != 0; }
    // Whether the point, taken through the transforms pushed, lies within the drawing's sane
    // range: one byte of damage makes a coordinate of 1e140 or infinity, whose primitive would
    // cost millions of clipped pieces. Such a primitive is dropped; a polyline, mesh or shell
    // draws the parts that do not touch the point.
    bool sound(const Point3& p) const {
        // Only the pushed model transforms are applied here, not the pass transform or the
        // viewport matrices.
        const Point3 world = throughMatrix(p, models_.back(), 1.0);
        return std::fabs(world.x) <= kFarthestCoordinate && std::fabs(world.y) <= kFarthestCoordinate &&
               std::fabs(world.z) <= kFarthestCoordinate;
    }
    bool sound(const std::vector<Point3>& points) const {
        return std::all_of(points.begin(), points.end(), [this](const Point3& p) { return sound(p); });
    }
    // Radii and heights are checked by magnitude alone, untransformed.
    static bool soundLength(double length) { return std::fabs(length) <= kFarthestCoordinate; }

    Drawing* drawing_;
    DisplayContext& context_;
    const EntityHeader& header_;
    const EntityPassValues& pass_;
    int32_t colourValue_ = kColourByLayer;  // as the last colour record gave it
    DrawColour layerColour_;
    // The linetype BYLAYER resolves to; a layer record that names a linetype replaces it.
    const LinetypeRecord* layerLinetype_;
    // The linetype every line, arc, infinite line and quad outline is drawn with; null is passed
    // on as it is.
    const LinetypeRecord* linetype_;
    // The transforms the stream pushed, the innermost last (the first the identity), and what
    // they make of the list's: the transform to the world and each viewport's matrix; with the
    // entity's object coordinate system first, for what is filled or clipped in device space.
    std::vector<Matrix4> models_{kIdentityMatrix4};
    // models_.back() times the pass transform. place recomputes it after each push or pop, and
    // arcs and text draw through it.
    Matrix4 transform_ = kIdentityMatrix4;
    // One matrix per viewport: models_.back() times that viewport's pass matrix.
    std::vector<Matrix4> matrices_;
    // The same matrices with the entity's object matrix composed in when the entity has an
    // extrusion. Filled polygons and clip boundaries use these.
    std::vector<Matrix4> ownMatrices_;
    // Set while a boundary this stream pushed is on the clip stack. At most one is pushed at a
    // time, and play pops it at the end.
    bool clipPushed_ = false;
};

// Sizes the per-viewport arrays to the context's viewport count and fills them. It returns 0 only
// when memory runs out, and play then reports the error before reading any record.
int ProxyPlayer::setUp() {
    if (!dbTryResize(matrices_, size_t(context_.viewportCount)) ||
        !dbTryResize(ownMatrices_, size_t(context_.viewportCount)))
        return 0;
    place();
    return 1;
}

// Rebuilds transform_, matrices_ and ownMatrices_ from the innermost pushed transform, so
// primitives after a push or pop see the new stack. pass_.matrices must hold at least
// viewportCount entries.
void ProxyPlayer::place() {
    const Matrix4& model = models_.back();
    genMatrixMultiply(model, pass_.transform, transform_);
    for (size_t i = 0; i < matrices_.size(); ++i) {
        genMatrixMultiply(model, pass_.matrices[i], matrices_[i]);
        if (header_.flags & kEntityHasExtrusion) genMatrixMultiply(context_.entity.objectMatrix, matrices_[i], ownMatrices_[i]);
        else ownMatrices_[i] = matrices_[i];
    }
}

int ProxyPlayer::play(std::span<const uint8_t> graphics) {
    if (!setUp()) return dbReportError(kErrorProxyArcTransforms, kErrorReasonNoMemory);
    // Saved so that fill records affect only this stream. It is written back after the loop even
    // when a drawer returns 0.
    const int16_t fillmode = drawing_->header->fillmode;
    ProxyCursor cursor(graphics);
    int result = 1;
    // A stream too short for its head draws nothing and still returns 1.
    if (pgSkipHead(cursor)) {
        ProxyRecord record;
        while (result && pgReadRecord(cursor, record)) {
            result = draw(record);
            // Moves to the end given by the record's stored size, not to wherever the body reader
            // stopped, so unread trailing bytes of a record are skipped.
            cursor.position = record.next;
        }
    }
    drawing_->header->fillmode = fillmode;
    if (clipPushed_) genPopClipBoundary(context_);
    return result;
}

// Only the arc paths can return 0, when the arc's transforms run out of memory. Every other record
// returns 1, so a bad primitive is skipped instead of ending play.
int ProxyPlayer::draw(const ProxyRecord& record) {
    switch (record.type) {
    case kProxyCircle:
    case kProxyArc: return arcFromRecord(record);
    case kProxyCircle3P:
    case kProxyArc3P: return arcThroughPoints(record);
    case kProxyPolyline:
    case kProxyPolylineWithNormal: polyline(record.points, false); break;
    case kProxyPolygon: polygon(record.points); break;
    case kProxyMesh: mesh(record); break;
    case kProxyShell: shell(record); break;
    case kProxyText:
    case kProxyTextWithOptions: text(record.text, record.type == kProxyTextWithOptions); break;
    case kProxyXline:
    case kProxyRay: {
        const Point3& a = record.points[0];
        const Point3& b = record.points[1];
        if (!sound(a) || !sound(b)) break;
        // The second point is turned into a direction from the first.
        genDrawInfiniteLine(drawing_, kEntityXline, a, {b.x - a.x, b.y - a.y, b.z - a.z}, matrices_.data(), linetype_);
        break;
    }
    case kProxyColour:
        setColour(record.value);
        // The raw value is kept apart from the resolved colour so that setLayer can tell whether a
        // later layer change must recolour.
        colourValue_ = record.value;
        break;
    case kProxyLayer: setLayer(record.value); break;
    case kProxyLinetype: setLinetype(record.value); break;
    case kProxyFill: drawing_->header->fillmode = int16_t(record.value); break;
    case kProxyClipBoundary: clipBoundary(record.points); break;
    case kProxyPushTransform: {
        Matrix4 model;
        // The new transform is composed with the current innermost one, so nested pushes
        // accumulate.
        genMatrixMultiply(record.transform, models_.back(), model);
        models_.push_back(model);
        place();
        break;
    }
    case kProxyPopTransform:
        // The identity at the bottom is never popped, so an unmatched pop is ignored.
        if (models_.size() > 1) {
            models_.pop_back();
            place();
        }
        break;
    default: break;
    }
    return 1;
}

// A circle or arc in the plane of `normal` about the centre (world points of the entity): the
// plane's frame, the entity's own coordinates and the list's transform make its matrices.
int ProxyPlayer::arc(const Point3& centre, double radius, const Point3& normal, double start, double end) {
    // A zero, negative or NaN radius, a non-finite angle or an out-of-range centre draws nothing,
    // and the record still returns 1.
    if (!(radius > 0.0) || !soundLength(radius) || !std::isfinite(start) || !std::isfinite(end) ||
        !sound(centre))
        return 1;
    Matrix4 plane;
    genOcsMatrix(normal, plane);
    // The plane matrix maps plane coordinates into the world. Its inverse takes the centre into
    // the plane, so genDrawArc works in 2D, with the plane matrix folded into each viewport's
    // matrix.
    Matrix4 inverse = plane;
    if (!genMatrixInverse(inverse)) return 1;
    if (header_.flags & kEntityHasExtrusion) genMatrixMultiply(plane, context_.entity.objectMatrix, plane);
    genMatrixMultiply(plane, transform_, plane);
    std::vector<Matrix4> matrices;
    if (!dbTryResize(matrices, size_t(context_.viewportCount)))
        return dbReportError(kErrorProxyArcTransforms, kErrorReasonNoMemory);
    // Each viewport's worldToDevice comes from the context here, not from pass_.matrices.
    for (size_t i = 0; i < matrices.size(); ++i) genMatrixMultiply(plane, context_.viewports[i].worldToDevice, matrices[i]);
    // The entity's coordinates are in the matrices: its chords are not taken through them again.
    const uint8_t flags = context_.entity.flags;
    context_.entity.flags &= uint8_t(~kEntityHasExtrusion);
    genDrawArc(drawing_, throughMatrix(centre, inverse, 1.0), start, end, radius, matrices.data(), true, nullptr,
               nullptr, linetype_);
    context_.entity.flags = flags;
    return 1;
}

// The start angle is the start vector's angle within the arc's plane. The vector goes through the
// inverse plane matrix with weight 0, so it is turned but not moved. For example, in a plane whose
// matrix is the identity, a start vector (0, 1, 0) gives a start of π/2, and a sweep of π ends at
// 3π/2.
int ProxyPlayer::arcFromRecord(const ProxyRecord& record) {
    if (record.type == kProxyCircle) return arc(record.centre, record.radius, record.normal, 0.0, kTwoPi);
    Matrix4 inverse;
    genOcsMatrix(record.normal, inverse);
    if (!genMatrixInverse(inverse)) return 1;
    const Point3 v = throughMatrix(record.startVector, inverse, 0.0);
    const double start = genLineAngle({0.0, 0.0}, {v.x, v.y});
    return arc(record.centre, record.radius, record.normal, start, start + record.sweep);
}

// The circle through three points, or the arc from the first to the last through the middle.
int ProxyPlayer::arcThroughPoints(const ProxyRecord& record) {
    const Point3& p0 = record.points[0];
    const Point3& p1 = record.points[1];
    const Point3& p2 = record.points[2];
    if (!sound(record.points)) return 1;
    Point3 centre;
    Point4 n;
    genPlaneNormal(p0, p1, p2, n);
    // When no centre is found for the three points, the record draws nothing.
    if (!genCircleCentre3(p0, p1, p2, centre)) return 1;
    const Point3 normal{n.x, n.y, n.z};
    const double radius = genDistance3(centre, p0);
    if (record.type == kProxyCircle3P) return arc(centre, radius, normal, 0.0, kTwoPi);
    Matrix4 inverse;
    genOcsMatrix(normal, inverse);
    if (!genMatrixInverse(inverse)) return 1;
    const Point3 c = throughMatrix(centre, inverse, 1.0);
    auto angle = [&](const Point3& p) {
        const Point3 q = throughMatrix(p, inverse, 1.0);
        return genAngleOfPoint({c.x, c.y}, {q.x, q.y});
    };
    double s = angle(p0), m = angle(p1), e = angle(p2);
    // All three angles move by whole turns together until none is negative, which keeps their
    // order and their differences.
    while (s < 0.0 || m < 0.0 || e < 0.0) {
        s += kTwoPi;
        m += kTwoPi;
        e += kTwoPi;
    }
    double from = s, to = e;
    // The arc runs with increasing angle from `from` to `to`, chosen so that it passes the middle
    // point. With s = 0.5, m = 3 and e = 2, m lies outside (0.5, 2), so the arc runs from 2 to 0.5
    // + 2π ≈ 6.78, through 3. With s = 5, m = 6 and e = 1, it runs from 5 to 1 + 2π ≈ 7.28,
    // through 6. Equal s and e give a zero sweep.
    if (s < e) {
        if (!(s < m && m < e)) from = e, to = s + kTwoPi;
    } else if (s > e) {
        if (e < m && m < s) from = e, to = s;
        else to = e + kTwoPi;
    }
    return arc(centre, radius, normal, from, to);
}

void ProxyPlayer::polyline(const std::vector<Point3>& points, bool closed) {
    // Each segment between two sound points, in order.
    bool previous = !points.empty() && sound(points[0]);
    const bool first = previous;
    for (size_t i = 1; i < points.size(); ++i) {
        const bool current = sound(points[i]);
        if (previous && current) line(points[i - 1], points[i]);
        previous = current;
    }
    // The closing segment, like every other segment, needs both of its points sound.
    if (closed && points.size() > 1 && previous && first) line(points.back(), points.front());
}

// Unlike polyline, one unsound point drops the whole polygon. With FILLMODE 0 it is outlined and
// closed; otherwise it is filled as one loop through ownMatrices_.
void ProxyPlayer::polygon(const std::vector<Point3>& points) {
    if (!sound(points)) return;
    if (!filled()) {
        polyline(points, true);
        return;
    }
    const int32_t counts[] = {int32_t(points.size())};
    genFillLoops(drawing_, points.data(), counts, 1, ownMatrices_.data());
}

void ProxyPlayer::attributes(const ProxyAttributes& a, size_t i) {
    // Layer goes first, because setLayer may reset a BYLAYER colour that the colour entry then
    // overrides. That entry does not change colourValue_.
    if (i < a.layers.size()) setLayer(a.layers[i]);
    if (i < a.linetypes.size()) setLinetype(a.linetypes[i]);
    if (i < a.colours.size()) setColour(a.colours[i]);
}

// The edges along the rows, then along the columns, then the faces: outlined with FILLMODE 0,
// else filled.
void ProxyPlayer::mesh(const ProxyRecord& record) {
    // Parses a copy of the record's body cursor into the vertex grid and the edge and face
    // attributes; a grid that fails to parse draws nothing.
    ProxyCursor body = record.body;
    ProxyMesh m;
    if (!pgReadMesh(body, record.rows, record.columns, m)) return;
    const size_t rows = size_t(m.rows), columns = size_t(m.columns);
    auto at = [&](size_t r, size_t c) -> const Point3& { return m.vertices[r * columns + c]; };
    // Each vertex is checked once, however many edges and faces share it.
    std::vector<uint8_t> soundVertex(m.vertices.size());
    for (size_t i = 0; i < m.vertices.size(); ++i)
        soundVertex[i] = sound(m.vertices[i]);
    auto soundAt = [&](size_t r, size_t c) { return soundVertex[r * columns + c] != 0; };
    // Edge numbers run over the row edges, rows × (columns − 1), then the column edges, (rows − 1)
    // × columns. They advance even for skipped edges, so they stay aligned with the attribute
    // arrays. A 3 × 4 grid has row edges 0–8 and column edges 9–16.
    size_t edge = 0;
    for (size_t r = 0; r < rows; ++r) {
        for (size_t c = 0; c + 1 < columns; ++c, ++edge) {
            if (!visible(m.edges, edge) || !soundAt(r, c) || !soundAt(r, c + 1)) continue;
            attributes(m.edges, edge);
            line(at(r, c), at(r, c + 1));
        }
    }
    for (size_t r = 0; r + 1 < rows; ++r) {
        for (size_t c = 0; c < columns; ++c, ++edge) {
            if (!visible(m.edges, edge) || !soundAt(r, c) || !soundAt(r + 1, c)) continue;
            attributes(m.edges, edge);
            line(at(r, c), at(r + 1, c));
        }
    }
    // Faces are numbered row by row, (rows − 1) × (columns − 1) in all.
    size_t face = 0;
    for (size_t r = 0; r + 1 < rows; ++r) {
        for (size_t c = 0; c + 1 < columns; ++c, ++face) {
            if (!visible(m.faces, face) || !soundAt(r, c) || !soundAt(r, c + 1) || !soundAt(r + 1, c) ||
                !soundAt(r + 1, c + 1))
                continue;
            attributes(m.faces, face);
            // genFillQuad takes the corners in row order and genQuadOutline takes them around the
            // quad, hence the last two are swapped.
            if (filled()) genFillQuad(drawing_, at(r, c), at(r, c + 1), at(r + 1, c), at(r + 1, c + 1), matrices_.data());
            else genQuadOutline(drawing_, at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r + 1, c), matrices_.data(), linetype_);
        }
    }
}

// The edges of each face's outer loop; a hole loop is passed over, its edges counted.
void ProxyPlayer::shell(const ProxyRecord& record) {
    ProxyCursor body = record.body;
    ProxyShell s;
    if (!pgReadShell(body, record.rows, s)) return;
    const std::vector<int32_t>& list = s.faceList;
    size_t edge = 0;
    // The face list holds, for each loop, a count and then that many vertex indexes; a negative
    // count marks a hole of |count| vertexes. For example, 3 0 1 2 -3 3 4 5 draws edges 0–2 of the
    // triangle, then counts three more, so the next face's edges start at 6.
    for (size_t i = 0; i < list.size();) {
        const int32_t count = list[i];
        // The count is widened to 64 bits before negating, so INT32_MIN does not overflow.
        const size_t n = size_t(count < 0 ? -int64_t(count) : count);
        const size_t first = i + 1;
        i = first + n;
        if (count < 0) {
            edge += n;
            continue;
        }
        for (size_t k = 0; k < n; ++k, ++edge) {
            // Each loop closes on itself: through % n, the last vertex joins the first.
            const int32_t a = list[first + k], b = list[first + (k + 1) % n];
            // An index outside the vertex array skips only that edge, and the edge number still
            // advances.
            if (a < 0 || b < 0 || size_t(a) >= s.vertices.size() || size_t(b) >= s.vertices.size()) continue;
            if (!visible(s.edges, edge) || !sound(s.vertices[size_t(a)]) || !sound(s.vertices[size_t(b)]))
                continue;
            attributes(s.edges, edge);
            line(s.vertices[size_t(a)], s.vertices[size_t(b)]);
        }
    }
}

// A text in a style of its own: "STANDARD" in the font the record names ("txt" by default),
// turned along its direction in the plane of its normal.
void ProxyPlayer::text(const ProxyText& record, bool options) {
    if (!sound(record.position) || !soundLength(record.height)) return;
    StyleRecord style;
    dbInitStyleRecord(style);
    style.name = "STANDARD";
    // Only text with options takes its font from the record; plain text records carry none.
    style.fontFile = options && !record.fontFile.empty() ? record.fontFile : "txt";
    Point3 normal = record.normal;
    // Text with options compares the normal with a tolerance, while plain text needs exactly (0,
    // 0, 1).
    const bool plain = options ? std::fabs(normal.x) <= kPlainNormal && std::fabs(normal.y) <= kPlainNormal &&
                                     std::fabs(normal.z - 1.0) <= kPlainNormal
                               : normal == Point3{0.0, 0.0, 1.0};
    TextFields fields;
    fields.insertion = record.position;
    fields.height = record.height;
    // A width factor of 0 is read as 1.
    fields.widthFactor = record.widthFactor != 0.0 ? record.widthFactor : 1.0;
    fields.obliqueAngle = record.obliqueAngle;
    fields.text = record.text;
    Point3 direction = record.direction;
    // The entity state is saved whole and restored after drawing, because the tilted branch and
    // the kind change below overwrite it.
    const DrawnEntity entity = context_.entity;
    if (!plain) {
        // The text lies in the plane of its own normal: its point and direction are taken
        // into that plane's coordinates, which the text drawer takes back out.
        genOcsMatrix(normal, context_.entity.objectMatrix);
        Matrix4 inverse = context_.entity.objectMatrix;
        // If the plane matrix cannot be inverted, the point and direction stay in world
        // coordinates while the extrusion is still set.
        if (genMatrixInverse(inverse)) {
            fields.insertion = throughMatrix(record.position, inverse, 1.0);
            direction = throughMatrix(direction, inverse, 0.0);
        }
        context_.entity.flags |= kEntityHasExtrusion;
        context_.entity.extrusion = normal;
    }
    // The rotation is the direction's angle within the text's plane.
    fields.rotation = genLineAngle({0.0, 0.0}, {direction.x, direction.y});
    context_.entity.kind = kEntityText;
    // Drawn through transform_, which holds the pushed transforms and the pass transform, with the
    // context's minimum text height.
    genDrawText(drawing_, fields, style, transform_, context_.textMinimumHeight);
    context_.entity = entity;
}

// The boundary pushed on the clip stack, in place of one this stream pushed before: two points
// are opposite corners of a rectangle.
void ProxyPlayer::clipBoundary(const std::vector<Point3>& points) {
    // The previous boundary is popped first, so the stream has at most one boundary on the stack,
    // and a rejected boundary leaves none.
    if (clipPushed_) genPopClipBoundary(context_);
    clipPushed_ = false;
    std::vector<Point3> boundary = points;
    // Two points become a rectangle at z = 0. For example, (1, 2) and (5, 4) give (1, 2), (1, 4),
    // (5, 4) and (5, 2).
    if (points.size() == 2) {
        const Point3& a = points[0];
        const Point3& b = points[1];
        boundary = {{a.x, a.y, 0.0}, {a.x, b.y, 0.0}, {b.x, b.y, 0.0}, {b.x, a.y, 0.0}};
    }
    if (boundary.size() < 3 || !sound(boundary)) return;
    // Pushed through ownMatrices_, the same matrices filled polygons use.
    genPushClipBoundary(context_, &boundary, &ownMatrices_);
    clipPushed_ = true;
}

// 0 stands for the block's colour and 256 for the current layer's.
void ProxyPlayer::setColour(int32_t value) {
    // Any other value is clamped to −1…256 before the index lookup, so 300 is looked up as 256 and
    // −5 as −1.
    const DrawColour colour = value == kColourByBlock   ? pass_.byBlockColour
                              : value == kColourByLayer ? layerColour_
                                                        : dbIndexColour(int16_t(std::clamp(value, -1, 256)));
    genSetIndexColour(drawing_, colour);
}

// BYLAYER is the current layer's linetype, BYBLOCK the block's (null: continuous); a position
// beyond the LTYPE table leaves the current one.
void ProxyPlayer::setLinetype(int32_t index) {
    // found is null both for BYBLOCK with no block linetype and for an index the table does not
    // reach. Only the two special indexes store a null result.
    const LinetypeRecord* found = genLinetypeAtIndex(drawing_, index, layerLinetype_, pass_.byBlockLinetype);
    if (found || index == kMlineLinetypeByLayer || index == kMlineLinetypeByBlock) linetype_ = found;
}

// A layer the table does not reach changes nothing. Otherwise a BYLAYER colour follows the new
// layer. The layer's linetype, when it has one, becomes both the BYLAYER linetype and the current
// one, replacing any fixed linetype set before.
void ProxyPlayer::setLayer(int32_t index) {
    if (index == kLayerUnchanged) return;
    DrawColour colour;
    const LinetypeRecord* linetype = nullptr;
    if (!genProxyLayer(drawing_, index, colour, linetype)) return;
    layerColour_ = colour;
    if (linetype) linetype_ = layerLinetype_ = linetype;
    if (colourValue_ == kColourByLayer) setColour(kColourByLayer);
}

} // namespace

// Walks the layer table in order, counting positions, so the cost grows with the index. The
// linetype is looked up in the layer's own drawing when the layer records one, else in this
// drawing.
int genProxyLayer(Drawing* drawing, int32_t index, DrawColour& colour, const LinetypeRecord*& linetype) {
    if (!drawing || index < 0) return 0;
    int32_t position = 0;
    for (const auto& node : drawing->layers) {
        if (position++ != index) continue;
        const LayerRecord& layer = node.record;
        colour = {layer.colour, layer.trueColour};
        Drawing* owner = layer.drawing ? layer.drawing : drawing;
        const auto* found = dbLookupNode(*owner, owner->linetypes, layer.linetype);
        linetype = found ? &found->record : nullptr;
        return 1;
    }
    return 0;
}

// Returns 1 without drawing when the drawing has no display context or header, or the pass has no
// matrices.
int genPlayProxyGraphics(Drawing* drawing, const EntityHeader& header, std::span<const uint8_t> graphics,
                         const EntityPassValues& pass) {
    if (!drawing || !drawing->displayContext || !drawing->header || !pass.matrices) return 1;
    return ProxyPlayer(drawing, header, pass).play(graphics);
}

// Only the null stream is reported here; every other result is what genPlayProxyGraphics returns.
int genDrawProxyGraphics(Drawing* drawing, const EntityHeader& header, const PagedStream* graphics,
                         const EntityPassValues& pass) {
    if (!graphics) return dbSetError(kErrorReadFromNullStream);
    return genPlayProxyGraphics(drawing, header, graphics->bytes, pass);
}

} // namespace tracemill
