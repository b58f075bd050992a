/*
 * Keeps the process's single hook table: creates and frees it, fills its slots through setters,
 * and moves the working slots between the host's hooks and the display-list cache's recorders.
 * Every setter and getter goes through gOutputHookTable and does nothing, or returns 0 or null,
 * when no table exists. Setters of slots that have a host copy store the hook in both. The polygon
 * and poly-polygon setters are the exception: the host's hook goes only into its copy, and slot 2
 * or 3 gets the wrapper that calls it and resets the pen position.
 */
#include "toolkit/core/output_hook_table.h"

#include <algorithm>
#include <cmath>

#include "toolkit/core/file_finder.h"
#include "toolkit/core/memory_services.h"

namespace tracemill {

OutputHookTable* gOutputHookTable = nullptr;

namespace {

// The upper bound of both curve resolutions; their lower bounds differ (1 for the alt setting, 0
// for the plain one).
constexpr int kCurveResolutionMax = 50;
// Colour indices above this map to it (a host with a full palette sets the identity).
constexpr int16_t kLastMappedColour = 16;
// With a last mapped index of 16: index 16 maps to 16, and index 20 maps to 15.
constexpr int16_t kColourForUnmapped = 15;

// Stores the hook into the slot of the table, when there is one.
template <class Hook> void setSlot(Hook OutputHookTable::*slot, Hook hook) {
    // Without a table the hook is dropped silently.
    if (gOutputHookTable) gOutputHookTable->*slot = hook;
}

// Stores the hook into its slot and into the slot's host copy.
template <class Hook> void setSlotAndCopy(Hook OutputHookTable::*slot, Hook OutputHookTable::*copy, Hook hook) {
    if (!gOutputHookTable) return;
    gOutputHookTable->*slot = hook;
    gOutputHookTable->*copy = hook;
}

// Indexed by slot number, so the order must follow the table's slot numbering: 35 entries, with
// "hostMoveTo" at 21 and "solid" at 34.
constexpr std::string_view kSlotNames[kOutputHookSlotCount] = {
    "moveTo",       "lineTo",       "polygon",         "polyPolygon",    "triangleStrip", "color",
    "progress",     "refresh",      "xrefMissing",     "imageFileFinder", "xrefLoad",     "xrefOpen",
    "xrefOpened",   "xrefDone",     "entityFetch",     "entityBegin",    "rasterImage",   "rasterData",
    "picture",      "fillRecord",   "clippedImage",    "hostMoveTo",     "hostLineTo",    "hostPolygon",
    "hostPolyPolygon", "hostColor", "hostRasterData",  "hostPicture",    "hostFillRecord", "hostLineWidth",
    "oleData",      "glyphOutline", "plotStyleFile",   "lineWidth",      "solid"};

} // namespace

std::string_view dbHookSlotName(int slot) {
    // A negative slot or one of 35 or more gives an empty view rather than reading outside the
    // array.
    return slot >= 0 && slot < kOutputHookSlotCount ? kSlotNames[slot] : std::string_view();
}

// Slots 2 and 3 start as the wrappers, 5 and its copy 25 as the identity colour hook, and 9 and 10
// as the default file finder.
OutputHookTable::OutputHookTable()
    : polygon(dbPolygonWrapper), polyPolygon(dbPolyPolygonWrapper), color(dbDefaultColorHook),
      imageFileFinder(dbDefaultFileFinder), xrefLoad(dbDefaultFileFinder), hostColor(dbDefaultColorHook) {
    // For example, entry 3 maps to 3, and entry 200 maps to 15.
    for (size_t i = 0; i < colorIndexMap.size(); ++i)
        colorIndexMap[i] = int16_t(i) <= kLastMappedColour ? int16_t(i) : kColourForUnmapped;
}

int dbCreateOutputHookTable() {
    // A second create keeps the existing table and its hooks and still reports success.
    if (gOutputHookTable) return 1;
    gOutputHookTable = dbNewObject<OutputHookTable>().release();
    return gOutputHookTable ? 1 : 0;
}

void dbDestroyOutputHookTable() {
    delete gOutputHookTable;
    // Cleared so that later setters and getters see no table instead of freed memory.
    gOutputHookTable = nullptr;
}

void dbSetMoveToHook(PointHook hook) {
    setSlotAndCopy(&OutputHookTable::moveTo, &OutputHookTable::hostMoveTo, hook);
}
void dbSetLineToHook(PointHook hook) {
    setSlotAndCopy(&OutputHookTable::lineTo, &OutputHookTable::hostLineTo, hook);
}
void dbSetPolygonHook(PolygonHook hook) {
    // The host's polygon hook is only reached through the wrapper; resetting slot 2 also replaces
    // a recorder installed there.
    setSlot(&OutputHookTable::hostPolygon, hook);
    setSlot(&OutputHookTable::polygon, PolygonHook(dbPolygonWrapper));
}
void dbSetPolyPolygonHook(PolyPolygonHook hook) {
    setSlot(&OutputHookTable::hostPolyPolygon, hook);
    setSlot(&OutputHookTable::polyPolygon, PolyPolygonHook(dbPolyPolygonWrapper));
}
void dbSetTriangleStripHook(TriangleStripHook hook) { setSlot(&OutputHookTable::triangleStrip, hook); }
void dbSetColorHook(ColorHook hook) { setSlotAndCopy(&OutputHookTable::color, &OutputHookTable::hostColor, hook); }
void dbSetProgressHook(ProgressHook hook) { setSlot(&OutputHookTable::progress, hook); }
void dbSetRefreshHook(RefreshHook hook) { setSlot(&OutputHookTable::refresh, hook); }
void dbSetXrefMissingHook(XrefMissingHook hook) { setSlot(&OutputHookTable::xrefMissing, hook); }
void dbSetImageFileFinder(FileFinderHook hook) { setSlot(&OutputHookTable::imageFileFinder, hook); }
void dbSetXrefLoadHook(FileFinderHook hook) { setSlot(&OutputHookTable::xrefLoad, hook); }
void dbSetXrefOpenHook(XrefOpenHook hook) { setSlot(&OutputHookTable::xrefOpen, hook); }
void dbSetXrefOpenedHook(XrefDrawingHook hook) { setSlot(&OutputHookTable::xrefOpened, hook); }
void dbSetXrefDoneHook(XrefDrawingHook hook) { setSlot(&OutputHookTable::xrefDone, hook); }
void dbSetEntityFetchHook(EntityFetchHook hook) { setSlot(&OutputHookTable::entityFetch, hook); }
void dbSetEntityBeginHook(EntityBeginHook hook) { setSlot(&OutputHookTable::entityBegin, hook); }
void dbSetRasterImageHook(RasterImageHook hook) { setSlot(&OutputHookTable::rasterImage, hook); }
// Slot 17, the raster rows, and its host copy 26.
void dbSetHook17(RasterDataHook hook) {
    setSlotAndCopy(&OutputHookTable::rasterData, &OutputHookTable::hostRasterData, hook);
}
void dbSetPictureHook(PictureHook hook) {
    setSlotAndCopy(&OutputHookTable::picture, &OutputHookTable::hostPicture, hook);
}
void dbSetFillRecordHook(FillRecordHook hook) {
    setSlotAndCopy(&OutputHookTable::fillRecord, &OutputHookTable::hostFillRecord, hook);
}
void dbSetClippedImageHook(ClippedImageHook hook) { setSlot(&OutputHookTable::clippedImage, hook); }
void dbSetOleDataHook(OleDataHook hook) { setSlot(&OutputHookTable::oleData, hook); }
void dbSetGlyphOutlineHook(GlyphOutlineHook hook) { setSlot(&OutputHookTable::glyphOutline, hook); }
void dbSetPlotStyleFileHook(FileFinderHook hook) { setSlot(&OutputHookTable::plotStyleFile, hook); }
void dbSetLineWidthHook(LineWidthHook hook) {
    setSlotAndCopy(&OutputHookTable::lineWidth, &OutputHookTable::hostLineWidth, hook);
}
void dbSetSolidHook(SolidHook hook) { setSlot(&OutputHookTable::solid, hook); }

// The host word is ignored, and the colour-index map is not applied here.
int16_t dbDefaultColorHook(DrawColour colour, HostWord) { return colour.index; }

void dbPolygonWrapper(PointRange range, const DevicePoint* points, HostWord host) {
    OutputHookTable* table = gOutputHookTable;
    if (!table) return;
    // With no host hook nothing is drawn, but the pen is still reset.
    if (table->hostPolygon) table->hostPolygon(range, points, host);
    // A fill does not move the device's pen, so the next line must start with a move.
    table->penPosition = {kPenPositionUnset, kPenPositionUnset};
}

void dbPolyPolygonWrapper(const DevicePoint* points, const int32_t* counts, int32_t polygonCount, HostWord host) {
    OutputHookTable* table = gOutputHookTable;
    if (!table) return;
    if (table->hostPolyPolygon) table->hostPolyPolygon(points, counts, polygonCount, host);
    table->penPosition = {kPenPositionUnset, kPenPositionUnset};
}

void dbSendTriangleStrip(const DevicePoint* points, int32_t count, HostWord host) {
    OutputHookTable* table = gOutputHookTable;
    // Fewer than three points make no triangle, and nothing is sent.
    if (!table || !points || count < 3) return;
    if (table->triangleStrip) {
        table->triangleStrip(points, count, host);
        // Only the strip path resets the pen here; the fallback relies on slot 2 doing so, which
        // the wrapper does.
        table->penPosition = {kPenPositionUnset, kPenPositionUnset};
        return;
    }
    if (!table->polygon) return;
    // Each triangle uses three consecutive points; with count 5, i runs 0 to 2, giving {0,2},
    // {1,3} and {2,4}.
    for (int32_t i = 0; i + 2 < count; ++i) table->polygon(PointRange{i, i + 2}, points, host);
}

// Null entries in the recorder set are copied as they are, which empties those slots; the host
// copies in 21 to 29 are untouched.
void dbInstallRecordingHooks(const RecordingHookSet& recorders) {
    OutputHookTable* table = gOutputHookTable;
    if (!table) return;
    table->moveTo = recorders.moveTo;
    table->lineTo = recorders.lineTo;
    table->polygon = recorders.polygon;
    table->polyPolygon = recorders.polyPolygon;
    table->color = recorders.color;
    table->rasterData = recorders.rasterData;
    table->picture = recorders.picture;
    table->fillRecord = recorders.fillRecord;
    table->lineWidth = recorders.lineWidth;
}

void dbRestoreHostHooks() {
    OutputHookTable* table = gOutputHookTable;
    if (!table) return;
    table->moveTo = table->hostMoveTo;
    table->lineTo = table->hostLineTo;
    // Slots 2 and 3 go back to the wrappers, not to copies 23 and 24, because the wrappers call
    // those copies themselves.
    table->polygon = dbPolygonWrapper;
    table->polyPolygon = dbPolyPolygonWrapper;
    table->color = table->hostColor;
    table->rasterData = table->hostRasterData;
    table->picture = table->hostPicture;
    table->fillRecord = table->hostFillRecord;
    table->lineWidth = table->hostLineWidth;
}

// Any nonzero argument is stored as 1.
void dbSetDisplayListMode(int on) { setSlot(&OutputHookTable::displayListMode, uint8_t(on ? 1 : 0)); }
void dbSetDefaultLineweight(int32_t value) { setSlot(&OutputHookTable::defaultLineweight, value); }
void dbSetLineweightScale(double value) { setSlot(&OutputHookTable::lineweightScale, value); }
void dbSetLineweightUnitScale(double value) { setSlot(&OutputHookTable::lineweightUnitScale, value); }
void dbSetAlignTextFlag(int32_t value) { setSlot(&OutputHookTable::alignTextFlag, value); }

void dbSetCurveResolutionAlt(int32_t n) {
    // Clamped to 1..50: 0 stores 1, and 80 stores 50.
    setSlot(&OutputHookTable::curveResolutionAlt, std::clamp(n, 1, kCurveResolutionMax));
}
// Without a table this returns 0, which is indistinguishable from a stored 0.
int32_t dbGetCurveResolutionAlt() { return gOutputHookTable ? gOutputHookTable->curveResolutionAlt : 0; }

void dbSetCurveResolution(int32_t n) {
    // Unlike the alt resolution, 0 is allowed here; -5 stores 0.
    setSlot(&OutputHookTable::curveResolution, std::clamp(n, 0, kCurveResolutionMax));
}
int32_t dbGetCurveResolution() { return gOutputHookTable ? gOutputHookTable->curveResolution : 0; }

void dbSetChordTolerance(double tolerance) {
    // Negatives, zero, NaN and infinities all store 0, which leaves every curve the resolution's
    // count.
    setSlot(&OutputHookTable::chordTolerance, tolerance > 0.0 && std::isfinite(tolerance) ? tolerance : 0.0);
}
double dbGetChordTolerance() { return gOutputHookTable ? gOutputHookTable->chordTolerance : 0.0; }

void dbSetShortestChord(double length) {
    // The same filter as the tolerance: anything not finite and positive stores 0, meaning no
    // floor.
    setSlot(&OutputHookTable::shortestChord, length > 0.0 && std::isfinite(length) ? length : 0.0);
}
double dbGetShortestChord() { return gOutputHookTable ? gOutputHookTable->shortestChord : 0.0; }

void dbSetUserValue(int32_t value) { setSlot(&OutputHookTable::userValue, value); }
int32_t dbGetUserValue() { return gOutputHookTable ? gOutputHookTable->userValue : 0; }
int32_t dbGetDisplayValue() { return gOutputHookTable ? gOutputHookTable->displayValue : 0; }

// Points into the table itself, so the pointer is invalid once dbDestroyOutputHookTable runs.
ColorIndexMap* dbGetColorIndexMap() { return gOutputHookTable ? &gOutputHookTable->colorIndexMap : nullptr; }

} // namespace tracemill
