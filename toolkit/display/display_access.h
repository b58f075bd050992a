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
// The same for a displacement rather than a point: where the view moves a point moved by
// `world` (the view's translation left out), and back. A view far from the origin keeps its
// displacements exact, which the difference of two far points would lose.
int dbWorldToDeviceOffset(const Drawing* drawing, const Point3& world, Point2& device);
int dbDeviceToWorldOffset(const Drawing* drawing, const Point2& device, Point3& world);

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
// 1 while the cache holds a whole recorded pass on its grid: the next pass of a view it serves
// replays; 0 otherwise and without a display context.
int dbDisplayListRecorded(const Drawing* drawing);

// An external reference a picture of the drawing lacks (references_left_out.h), in UTF-8: its
// block's name, its file (as the drawing stores it when none is found, else the file found) and
// why ("not found", the system's reason for a file that cannot be read, the reader's error).
struct ReferenceLeftOut {
    std::string name;
    std::string path;
    std::string reason;
};
// The references the drawing's display passes could not draw, each once however often the
// passes met it (a new display context of the drawing keeps them), in the order of their names
// and paths; empty without a display context.
std::vector<ReferenceLeftOut> genReferencesLeftOut(const Drawing* drawing);
// What a host tells the user of one: "left out of the picture: the external reference "PART"
// (parts/door.dwg): not found".
std::string genReferenceLeftOutText(const ReferenceLeftOut& reference);

// Why an entity is left out of a picture although the drawing holds it.
enum class LeftOutReason : uint8_t {
    NoGraphics,      // a custom entity that stores no graphics
    EmptyGraphics,   // ... whose stored graphics hold nothing that draws
    KeptAsData,      // a record of a newer file kept as data, its form not known
    NoModellerData,  // a REGION, 3DSOLID, BODY or surface without its modeller (ACIS) data
    DataNotRead,     // ... whose data its file gave but the reader could not take (the detail says why)
    NothingDrawn,    // an entity with modeller data of which the drawing step drew nothing
    ModellerVersion, // ... whose modeller data is of a version the solids kernel does not read
    CannotMask,      // a wipeout, on a device that cannot paint over what it drew (a pen plotter)
};
// Entities of one kind left out for one reason.
struct LeftOutKind {
    std::string name;      // the DXF name of the fixed kind ("3DSOLID") or of the class, in UTF-8
    bool isClass = false;  // a class-based kind ("entities of class NAME")
    LeftOutReason reason = LeftOutReason::NoGraphics;
    size_t count = 0;      // entities, each once
    std::string detail{};  // DataNotRead: the reader's reason; ModellerVersion: the version
};
// What the drawing's display passes left out so far, each entity once however often the
// passes met it (a new display context of the drawing keeps it); empty without a display
// context. By kind, then reason.
std::vector<LeftOutKind> genLeftOutOfPicture(const Drawing* drawing);
// What a picture of the drawing would leave out, found without drawing it: every entity of
// every block (model space and paper space among them) looked at once.
std::vector<LeftOutKind> genLeftOutOfDrawing(const Drawing* drawing);
// What the passes since it was last taken left out for want of what their output can do (a
// wipeout on a device that cannot paint over what it drew), taken off the drawing's list: what
// one output lacks and the others may not, told with that output's name.
std::vector<LeftOutKind> genTakeLeftOutOfOutput(Drawing* drawing);
// The kinds as a host tells the user of them, in English: "3 3DSOLID (no modeller data), 2
// entities of class TMGISLABEL (their stored graphics are empty)"; empty when nothing was left out.
std::string genLeftOutKindsText(const std::vector<LeftOutKind>& kinds);
// What a host tells of a picture: "left out of the picture: " and the kinds; empty for none.
std::string genLeftOutText(const std::vector<LeftOutKind>& kinds);
// What a host tells of a file a conversion writes without drawing it, which holds those
// entities all the same: "FILE holds what no picture shows: " and the kinds; empty for none.
std::string genHeldUnshownText(const std::vector<LeftOutKind>& kinds, const std::string& file);

} // namespace tracemill
