/*
 * Draws the edge networks of POLYLINE meshes through genDrawRunStroke with the caller's matrices
 * and linetype. A polyface mesh gathers its vertex records into an array counted from 1, then
 * strokes each face record's edges in that face's colour. A polygon mesh reads rows of N vertices
 * through a MeshVertices cursor and joins each row to the one above with genPolygonMeshRow. The
 * two row buffers are then swapped. A mesh closed in M ends by joining its last row to a saved
 * copy of the first.
 */
#include "toolkit/display/polygon_mesh.h"

#include <algorithm>
#include <cstdlib>

#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_bodies.h"
#include "toolkit/core/entity_header.h"
#include "toolkit/core/entity_record.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/header_block.h"
#include "toolkit/core/memory_services.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/system_context.h"
#include "toolkit/display/colour_and_width.h"
#include "toolkit/display/quad_outline.h"

namespace tracemill {

namespace {

// A VERTEX with this bit is a mesh vertex; one without it is a face record.
constexpr uint8_t kVertexOfMesh = 64;
constexpr int16_t kMeshClosedInM = 0x01;
constexpr int16_t kMeshClosedInN = 0x20;

bool isVertex(const EntityRecord& entity) { return entity.header.type == kEntityVertex; }
bool isSequenceEnd(const EntityRecord& entity) { return entity.header.type == kEntitySequenceEnd; }

// The colour of a face record: its own, its layer's for BYLAYER, the default for BYBLOCK, each
// with its true colour.
DrawColour faceColour(Drawing* drawing, const EntityRecord& face, DrawColour defaultColour) {
    DrawColour colour{face.header.colour, face.header.trueColour()};
    if (colour.index == kColourByBlock) {
        colour = defaultColour;
    } else if (colour.index == kColourByLayer) {
        const auto* layer = dbLookupNode(*drawing, drawing->layers, face.header.layer);
        colour = layer ? DrawColour{layer->record.colour, layer->record.trueColour} : dbIndexColour(7);
    }
    // A negative index becomes its absolute value (-5 gives 5), and anything above 255 is capped
    // at 255.
    colour.index = int16_t(std::min(std::abs(int(colour.index)), 255));
    return colour;
}

// The vertices of a polygon mesh, one after the other, up to the SEQEND.
class MeshVertices {
public:
    // Keeps a reference to the caller's vector, which must outlive the cursor.
    explicit MeshVertices(const std::vector<const EntityRecord*>& following) : following_(following) {}
    bool next(Point3& point) {
        while (at_ < following_.size()) {
            const EntityRecord& entity = *following_[at_++];
            // Moving to the end makes every later call return false as well.
            if (isSequenceEnd(entity)) {
                at_ = following_.size();
                return false;
            }
            if (isVertex(entity)) {
                point = entity.bodyAs<VertexBody>().point;
                return true;
            }
        }
        return false;
    }

private:
    const std::vector<const EntityRecord*>& following_;
    size_t at_ = 0;
};

// Reads up to a row of vertices; the number read.
size_t readRow(MeshVertices& vertices, std::vector<Point3>& row) {
    // Gives fewer than row.size() when the vertices run out; slots past the count keep their old
    // values.
    size_t count = 0;
    while (count < row.size() && vertices.next(row[count])) ++count;
    return count;
}

} // namespace

int genPolyfaceMesh(Drawing* drawing, const std::vector<const EntityRecord*>& following, DrawColour defaultColour,
                    const Matrix4* matrices, const LinetypeRecord* linetype) {
    if (!drawing || !drawing->displayContext || !drawing->header) return 1;
    size_t end = 0;
    size_t vertexCount = 0;
    // Counts the mesh vertices and finds the SEQEND. Both later passes stop at `end`, so records
    // after it are ignored.
    for (; end < following.size() && !isSequenceEnd(*following[end]); ++end) {
        const EntityRecord& entity = *following[end];
        if (isVertex(entity) && (entity.bodyAs<VertexBody>().flags & kVertexOfMesh)) ++vertexCount;
    }
    // Vertex numbers count from 1: place 0 is a placeholder.
    std::vector<Point3> vertices;
    // Four vertex records give five slots, and faces use numbers 1 to 4.
    if (!dbTryResize(vertices, vertexCount + 1)) return dbReportError(kErrorMeshVerticesNoMemory, kErrorReasonNoMemory);
    size_t filled = 1;
    for (size_t i = 0; i < end; ++i) {
        const EntityRecord& entity = *following[i];
        if (isVertex(entity) && (entity.bodyAs<VertexBody>().flags & kVertexOfMesh))
            vertices[filled++] = entity.bodyAs<VertexBody>().point;
    }

    const bool allEdges = drawing->header->splframe != 0;
    const auto edge = [&](int from, int to) {
        // A negative number only hides the edge that starts at it; the corner is still that
        // vertex.
        const size_t a = size_t(std::abs(from));
        const size_t b = size_t(std::abs(to));
        // In a mesh of 4 vertices, an edge to corner 7 or to corner 0 is skipped.
        if (a == 0 || b == 0 || a > vertexCount || b > vertexCount) return;  // a corner the mesh lacks
        genDrawRunStroke(drawing, vertices[a], vertices[b], matrices, linetype);
    };
    for (size_t i = 0; i < end; ++i) {
        const EntityRecord& entity = *following[i];
        if (!isVertex(entity)) continue;
        const VertexBody& face = entity.bodyAs<VertexBody>();
        if (face.flags & kVertexOfMesh) continue;
        genSetIndexColour(drawing, faceColour(drawing, entity, defaultColour));
        // Capped at the corners actually stored: a count of 4 with 3 stored gives 3.
        const int count = std::clamp<int>(face.faceVertexCount, 0, int(face.faceVertices.size()));
        if (count == 0) continue;
        for (int k = 1; k < count; ++k) {
            const int previous = face.faceVertices[size_t(k - 1)];
            if (previous > 0 || allEdges) edge(previous, face.faceVertices[size_t(k)]);
        }
        const int last = face.faceVertices[size_t(count - 1)];
        // For corners 1,-2,3 the edges 1→2 and 3→1 are drawn, and -2→3 is drawn only with SPLFRAME
        // set.
        if (last > 0 || allEdges) edge(last, face.faceVertices[0]);
    }
    return 1;
}

void genPolygonMeshRow(Drawing* drawing, const std::vector<Point3>& above, const std::vector<Point3>& row,
                       bool closedInN, const Matrix4* matrices, const LinetypeRecord* linetype) {
    // Against a short row, only the columns both rows have are joined.
    const size_t count = std::min(above.size(), row.size());
    for (size_t c = 0; c < count; ++c) {
        if (c > 0) genDrawRunStroke(drawing, row[c - 1], row[c], matrices, linetype);
        genDrawRunStroke(drawing, above[c], row[c], matrices, linetype);
    }
    if (closedInN && count > 1) {
        genQuadOutline(drawing, above[count - 1], above[0], row[0], row[count - 1], matrices, linetype);
    }
}

int genPolygonMesh(Drawing* drawing, const PolylineBody& polyline, const std::vector<const EntityRecord*>& following,
                   const Matrix4* matrices, const LinetypeRecord* linetype) {
    if (!drawing || !drawing->displayContext) return 1;
    // Smooth only with a surface type and both densities nonzero; otherwise the mesh counts size
    // the mesh.
    const bool smooth = polyline.curveType != 0 && polyline.densityM != 0 && polyline.densityN != 0;
    const int m = smooth ? polyline.densityM : polyline.meshM;
    const int n = smooth ? polyline.densityN : polyline.meshN;
    if (m <= 0 || n <= 0) return 1;
    std::vector<Point3> above, row, first;
    if (!dbTryResize(above, size_t(n)) || !dbTryResize(row, size_t(n)))
        return dbReportError(kErrorMeshVerticesNoMemory, kErrorReasonNoMemory);
    MeshVertices vertices(following);
    Point3 passedOver;
    // A smooth mesh passes over one vertex first; without it nothing is drawn.
    if (smooth && !vertices.next(passedOver)) return 1;

    size_t read = readRow(vertices, above);
    for (size_t c = 1; c < read; ++c) genDrawRunStroke(drawing, above[c - 1], above[c], matrices, linetype);
    // An incomplete first row ends the mesh after its strokes.
    if (read < above.size()) return 1;
    const bool closedInM = (polyline.flags & kMeshClosedInM) != 0;
    const bool closedInN = (polyline.flags & kMeshClosedInN) != 0;
    if (closedInM) {
        if (!dbTryResize(first, size_t(n))) return dbReportError(kErrorMeshFirstRowNoMemory, kErrorReasonNoMemory);
        // The first row is copied because the swaps overwrite `above`.
        std::copy(above.begin(), above.end(), first.begin());
    }
    for (int r = 1; r < m; ++r) {
        read = readRow(vertices, row);
        // A short row is trimmed and drawn without the N closing, and the mesh ends without the M
        // closing.
        if (read < row.size()) {
            row.resize(read);
            genPolygonMeshRow(drawing, above, row, false, matrices, linetype);
            return 1;
        }
        genPolygonMeshRow(drawing, above, row, closedInN, matrices, linetype);
        // The row just drawn becomes `above`; the old `above` is overwritten by the next read.
        std::swap(above, row);
    }
    // Closed in M, the last row is joined to the saved first row.
    if (closedInM) genPolygonMeshRow(drawing, above, first, closedInN, matrices, linetype);
    return 1;
}

} // namespace tracemill
