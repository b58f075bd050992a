// The pen's way for a segment inside a box tested whole (SegmentsInsideScope): inline for the
// walks that draw most of a pass's segments this way (glyph strokes, curves' chords), so that
// a segment reaches the host's hooks without a call of its own.
#pragma once

#include "toolkit/core/device_point.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/display/display_context.h"

namespace tracemill {

// genRefreshTick with the table and the drawing's display context in hand.
inline void genRefreshTickIn(OutputHookTable& table, DisplayContext& context, Drawing* drawing) {
    if (!table.refresh) return;
    if (++context.tickCounter >= uint16_t(table.refreshInterval)) {
        context.tickCounter = 0;
        table.refresh(drawing->hostContext);
    }
}

// genRefreshTick with the table already in hand.
inline void genRefreshTickOf(OutputHookTable& table, Drawing* drawing) {
    DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    if (context) genRefreshTickIn(table, *context, drawing);
}

// Draws a piece between device points: a move-to where it does not start at the pen position,
// then a line-to its end.
inline void genDrawDevicePiece(Drawing* drawing, OutputHookTable& table, DevicePoint from, DevicePoint to) {
    if (from != table.penPosition && table.moveTo) table.moveTo(from.x, from.y, drawing->hostContext);
    table.penPosition = to;
    if (table.lineTo) table.lineTo(to.x, to.y, drawing->hostContext);
}

// The same for a piece whose ends are not yet device points.
inline void genDrawPiece(Drawing* drawing, OutputHookTable& table, const Point2& start, const Point2& end) {
    genDrawDevicePiece(drawing, table, {dbDeviceCoordinateTruncated(start.x), dbDeviceCoordinateTruncated(start.y)},
                       {dbDeviceCoordinateTruncated(end.x), dbDeviceCoordinateTruncated(end.y)});
}

// genDrawSegmentInside (clipped_line.h), inline.
inline void genDrawSegmentInsideInline(Drawing* drawing, const Point2& p1, const Point2& p2) {
    OutputHookTable* table = gOutputHookTable;
    if (!table) return;
    genRefreshTickOf(*table, drawing);
    genDrawPiece(drawing, *table, p1, p2);
}

// genDrawSegmentInsideInline for a piece whose ends are already truncated to device points
// (dbDeviceCoordinateTruncated of each coordinate), for a walk that truncates each point once
// although it ends one piece and starts the next; `context` is the drawing's display context.
inline void genDrawDevicePieceInside(Drawing* drawing, DisplayContext& context, DevicePoint from,
                                     DevicePoint to) {
    OutputHookTable* table = gOutputHookTable;
    if (!table) return;
    genRefreshTickIn(*table, context, drawing);
    genDrawDevicePiece(drawing, *table, from, to);
}

} // namespace tracemill
