/*
 * Turns lightweight polylines into the older POLYLINE, VERTEX and SEQEND sequence when a drawing
 * is written for a version before kFirstVersionWithLwpolyline. dbReserveLwpolyHandles must run
 * first: it counts one handle per vertex plus one per LWPOLYLINE across all blocks and reserves
 * that range above the handle seed. dbWriteLwpolyAsPolyline then takes each entity's share through
 * dbReserveConversionHandles and passes the pieces, in order, to the caller's write function. The
 * POLYLINE keeps the LWPOLYLINE's own handle. Other entities, and every entity written for a newer
 * version, go to write unchanged.
 */
#include "toolkit/core/lwpolyline_conversion.h"

#include "toolkit/core/entity_types.h"

namespace tracemill {
namespace {

// Bits of the POLYLINE body's flags, set from the matching LWPOLYLINE bits.
constexpr int16_t kPolylineClosed = 1;
constexpr int16_t kPolylineContinuousLinetype = 128;

bool isLwpolyline(const Drawing& drawing, const EntityRecord& entity) {
    const uint16_t lwpolyline = dbClassLwpolyline(drawing.classes);
    // A class list without the LWPOLYLINE class gives 0, and then no entity counts as one.
    return lwpolyline != 0 && entity.header.type == lwpolyline && entity.body.holds<LwpolylineBody>();
}

} // namespace

void dbLwpolyToPolylineHeader(const EntityRecord& lwpolyline, EntityRecord& polyline) {
    // The whole header is copied, handle included, so the POLYLINE takes the LWPOLYLINE's handle.
    polyline.header = lwpolyline.header;
    polyline.header.type = kEntityPolyline;
    PolylineBody body;
    if (const auto* source = lwpolyline.body.getIf<LwpolylineBody>()) {
        const int16_t flags = source->flags;
        // Bit 8 only says whether a file stores the elevation; one it does not store is 0.
        body.elevation = source->elevation;
        // Default widths are set only for a constant width; otherwise each vertex carries its own.
        if (flags & kLwpolylineConstantWidth) {
            body.defaultStartWidth = source->constantWidth;
            body.defaultEndWidth = source->constantWidth;
        }
        if (flags & kLwpolylineClosed) body.flags |= kPolylineClosed;
        if (flags & kLwpolylineContinuousLinetype) body.flags |= kPolylineContinuousLinetype;
    }
    polyline.body = body;
}

void dbInitVertexRecord(const EntityHeader& polyline, EntityRecord& vertex) {
    // Vertices share the polyline's header but get no handle, extension dictionary, reactors or
    // xdata of their own, so these are not repeated on every vertex.
    vertex.header = polyline;
    vertex.header.type = kEntityVertex;
    vertex.header.handle = Handle();
    vertex.header.setExtensionDictionary(Handle());
    vertex.header.setReactors({});
    vertex.header.setXdata({});
    vertex.header.setXdataSize(0);
    vertex.body = VertexBody{};
}

void dbLwpolyVertex(const LwpolylineVertex& source, const LwpolylineBody& lwpolyline, double defaultStartWidth,
                    double defaultEndWidth, VertexBody& out) {
    const int16_t flags = lwpolyline.flags;
    // Z is 0 because the elevation is kept on the POLYLINE.
    out.point = {source.point.x, source.point.y, 0.0};
    out.bulge = (flags & kLwpolylineHasBulges) ? source.bulge : 0.0;
    out.startWidth = (flags & kLwpolylineHasWidths) ? source.startWidth : 0.0;
    out.endWidth = (flags & kLwpolylineHasWidths) ? source.endWidth : 0.0;
    const bool constant = (flags & kLwpolylineConstantWidth) != 0;
    // A width is flagged only when it differs from the polyline default: with a default of 0.5, a
    // start width of 0.5 is not flagged and 0.7 is.
    out.hasStartWidth = !constant && out.startWidth != defaultStartWidth;
    out.hasEndWidth = !constant && out.endWidth != defaultEndWidth;
}

int dbReserveLwpolyHandles(Drawing* drawing, LwpolyConversion& conversion) {
    if (!drawing) return 0;
    return dbReserveLwpolyHandles(*drawing, drawing->handleSeed, conversion);
}

int dbReserveLwpolyHandles(const Drawing& drawing, Handle& seed, LwpolyConversion& conversion) {
    const uint16_t lwpolyline = dbClassLwpolyline(drawing.classes);
    // Without the LWPOLYLINE class this returns success and leaves both the conversion and the
    // seed as they were.
    if (lwpolyline == 0) return 1;
    uint64_t count = 0;
    for (const BlockNode& block : drawing.blocks) {
        if (!block.entityList) continue;
        for (const EntityNode& node : *block.entityList) {
            if (node.record.header.type != lwpolyline) continue;
            // For example, 3 vertices need 4 handles: three vertices and the SEQEND.
            if (const auto* body = node.record.body.getIf<LwpolylineBody>()) count += body->vertices.size() + 1;
        }
    }
    conversion = LwpolyConversion{};
    // Without an LWPOLYLINE nothing is reserved and the seed stays.
    if (count == 0) return 1;
    // With seed 100 and a count of 4: counter 101, end 105, and the seed moves to 106.
    conversion.counter = Handle(seed.value + 1);
    conversion.end = Handle(conversion.counter.value + count);
    seed = Handle(seed.value + count + 2);
    return 1;
}

int dbReserveConversionHandles(LwpolyConversion& conversion, uint32_t count) {
    // Fails for a zero count, for a conversion with nothing reserved, or when fewer than `count`
    // handles remain between counter and end.
    if (count == 0 || conversion.counter.isNull() || conversion.end.value - conversion.counter.value < count) return 0;
    // Counter 101, end 105, count 4: first 101, last 104, counter 105; any further request then
    // fails.
    conversion.first = conversion.counter;
    conversion.last = dbHandleAdd(conversion.first, count - 1);
    conversion.counter = dbHandleAdd(conversion.last, 1);
    return 1;
}

int dbWriteLwpolyAsPolyline(Drawing* drawing, int16_t outputVersion, LwpolyConversion& conversion,
                            const EntityRecord& entity, const EntityWriteFunction& write) {
    if (!drawing) return 0;
    if (outputVersion >= kFirstVersionWithLwpolyline || !isLwpolyline(*drawing, entity)) return write(entity);
    const LwpolylineBody& lwpolyline = entity.bodyAs<LwpolylineBody>();
    // The vertices and the SEQEND each take one handle.
    if (!dbReserveConversionHandles(conversion, uint32_t(lwpolyline.vertices.size() + 1))) return 0;

    EntityRecord polyline;
    dbLwpolyToPolylineHeader(entity, polyline);
    if (!write(polyline)) return 0;
    const PolylineBody& widths = polyline.bodyAs<PolylineBody>();
    EntityRecord record;
    // One record serves every vertex; only its body and handle change on each pass.
    dbInitVertexRecord(polyline.header, record);
    Handle handle = conversion.first;
    for (const LwpolylineVertex& vertex : lwpolyline.vertices) {
        dbLwpolyVertex(vertex, lwpolyline, widths.defaultStartWidth, widths.defaultEndWidth,
                       record.bodyAs<VertexBody>());
        record.header.handle = handle;
        if (!write(record)) return 0;
        dbHandleIncrement(handle);
    }
    record.header.type = kEntitySequenceEnd;
    // After the loop the handle is conversion.last, the last one reserved.
    record.header.handle = handle;
    record.body = EntityBody{};
    return write(record);
}

} // namespace tracemill
