// What the host and the database core reach of a drawing's display context: its release, the
// mapping between the world and the device, and the view and extents of the last pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/core/point.h"

namespace tracemill {

struct Drawing;
struct HostRect;
struct ViewBlock;

// Releases the drawing's display context. Asked for while a pass of the drawing runs (from a
// progress hook, when the user cancels), it stops the pass and takes effect when the pass
// returns. 1; 0 when the drawing has no context.
int dbFreeDisplayContext(Drawing* drawing);

// A world point to device coordinates through the current view (viewport 0); 0 without a
// display context.
int dbWorldToDevice(const Drawing* drawing, const Point3& world, Point2& device);
// The inverse: a device point to the world; 0 without a display context or when the view
// cannot be inverted.
int dbDeviceToWorld(const Drawing* drawing, const Point2& device, Point3& world);

// The extents flag of the display context: 1 once a pass collected extents; 0 without one.
uint8_t dbGetDisplayKind(const Drawing* drawing);
// The collected extents in device units (through the window of the display-list cache's grid
// while it is on), truncated; 0 without a display context.
int dbGetDisplayExtents(const Drawing* drawing, int32_t min[2], int32_t max[2]);
// The view of the collected extents, or null without a display context.
const ViewBlock* dbGetDisplayViewBlock(const Drawing* drawing);
// The view the host last applied (genBeginDisplay, genPrepareView) and the device rectangle it
// was applied to; 0 without a display context.
int dbGetAppliedView(const Drawing* drawing, ViewBlock& view, HostRect& device);
// 1 while the display-list cache serves the drawing's passes (display-list mode is on and the
// grid is laid for the view); 0 otherwise and without a display context.
int dbDisplayListActive(const Drawing* drawing);

// Entities of one class that the drawing's passes could not draw: entities of classes the
// toolkit does not model that carry no graphics of their own.
struct UndrawnClass {
    std::string className;  // the DXF name of the class
    size_t count = 0;       // entities, each once
};
// The classes with entities not drawn, by class name; empty without a display context.
std::vector<UndrawnClass> genUndrawnEntities(const Drawing* drawing);
// What a host tells the user of them, in English: "6 entities of class TMGISPOINT could not be
// drawn (the drawing stores no graphics for them)".
std::string genUndrawnEntitiesText(const UndrawnClass& undrawn);

} // namespace tracemill
