/*
 * While recording, the output hook table's drawing entry points are replaced by recorders. Each
 * recorder writes its line, fill, state change or host record into a cell of the display list's
 * byte code, then passes the same call to the host through the display-list output. Recording
 * lists form a stack through `outer`, with the innermost in gRecording; starting and stopping push
 * and pop it and reinstall either the recorders or the host's hooks. Each pass begins by resetting
 * the cells' last points and the list's colour, width and pen. While a host hook runs,
 * `forwarding` sends calls straight to the host.
 */
#include "toolkit/display/display_list_recorder.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "toolkit/core/drawing.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/display/colour_and_width.h"
#include "toolkit/display/display_context.h"
#include "toolkit/display/display_list.h"
#include "toolkit/display/display_list_code.h"
#include "toolkit/display/display_list_host_records.h"
#include "toolkit/display/display_list_output.h"
#include "toolkit/display/fill_records.h"

namespace tracemill {
namespace {

// The list the recorders write into.
DisplayList* gRecording = nullptr;

// Room for a record of up to `n` bytes at the end of the cell; null when the cell cannot take
// it (it then takes nothing for the rest of the pass, and the list is incomplete).
uint8_t* roomIn(DisplayList& list, DisplayListCell& cell, size_t n) {
    // Refusal lasts for the rest of the pass: once a cell cannot take a record, later records are
    // not written either, so the cell never holds a record after a gap.
    if (cell.refused) return nullptr;
    uint8_t* room = cell.bytes.room(n);
    if (!room) {
        cell.refused = true;
        list.incomplete = true;
    }
    return room;
}

void put(DisplayList& list, DisplayListCell& cell, const uint8_t* bytes, size_t n) {
    if (uint8_t* room = roomIn(list, cell, n)) {
        std::memcpy(room, bytes, n);
        cell.bytes.commit(n);
    }
}

// A state change when the current colour or width differs from the cell's.
void putState(DisplayList& list, DisplayListCell& cell) {
    // Only what changed is written; a colour change alone gives a state record without a width.
    const bool colour = list.colour != cell.lastColour, width = list.width != cell.lastWidth;
    if (!colour && !width) return;
    if (uint8_t* room = roomIn(list, cell, kDlistLongestRecord))
        cell.bytes.commit(genDlistEncodeState(room, colour ? &list.colour : nullptr, width ? &list.width : nullptr));
    // The cell's colour and width are updated even when the record did not fit, since a refused
    // cell writes nothing more in this pass.
    cell.lastColour = list.colour;
    cell.lastWidth = list.width;
}

void putStroke(DisplayList& list, DisplayListCell& cell, uint8_t kind, int32_t x, int32_t y) {
    if (uint8_t* room = roomIn(list, cell, kDlistLongestRecord))
        cell.bytes.commit(genDlistEncodeStroke(room, kind, cell.lastX, cell.lastY, x, y));
    // The last point moves whether or not the record fit, because the encoder takes its next steps
    // from it.
    cell.lastX = x;
    cell.lastY = y;
}

void putCode(DisplayList& list, DisplayListCell& cell, uint8_t code) {
    put(list, cell, &code, 1);
}

DisplayListCell& cellOf(DisplayList& list, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return list.cells[size_t(genDlistCellOf(gOutputHookTable->cellCodes, x0, y0, x1, y1))];
}

// Records filled loops (counts[i] points each) in the cell that holds them all, then sends them
// to the host. Like the polygon wrappers, leaves the pen at the first point.
void recordFill(DisplayList& list, const DevicePoint* points, const int32_t* counts, int32_t loopCount,
                bool holes, HostWord host) {
    // A negative count drops the whole fill, so nothing is recorded or sent and the pen stays. A
    // total of zero, or one above INT32_MAX, is also dropped; the total is summed in 64 bits so it
    // cannot overflow.
    int64_t total = 0;
    for (int32_t i = 0; i < loopCount; ++i) {
        if (counts[i] < 0) return;
        total += counts[i];
    }
    if (total == 0 || total > std::numeric_limits<int32_t>::max()) return;
    int32_t minX = points[0].x, minY = points[0].y, maxX = minX, maxY = minY;
    bool onGrid = true;
    // The box around all points picks the cell. A single point off the grid leaves the fill
    // unrecorded and the list incomplete, but the host still gets the fill.
    for (int64_t i = 0; i < total; ++i) {
        const DevicePoint& p = points[i];
        onGrid = onGrid && genDlistOnGrid(p.x, p.y);
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    if (onGrid) {
        DisplayListCell& cell = cellOf(list, minX, minY, maxX, maxY);
        // The same bracket byte opens and closes the fill; when the table's glyphFill is set it is
        // 0x42 or 0x43.
        const uint8_t bracket = uint8_t((holes ? kDlistPolyPolygon : kDlistPolygon) |
                                        (gOutputHookTable->glyphFill ? kDlistGlyphFill : 0));
        putState(list, cell);
        putCode(list, cell, bracket);
        int32_t first = 0;
        for (int32_t i = 0; i < loopCount; ++i) {
            // Each loop is written as a move to its first point, lines to the others and a line
            // back to the first. So points A, B, C become move A, line B, line C, line A.
            if (counts[i] == 0) continue;
            const DevicePoint* loop = points + first;
            putStroke(list, cell, kDlistMove, loop[0].x, loop[0].y);
            for (int32_t k = 1; k < counts[i]; ++k)
                putStroke(list, cell, kDlistLine, loop[k].x, loop[k].y);
            putStroke(list, cell, kDlistLine, loop[0].x, loop[0].y);
            first += counts[i];
        }
        putCode(list, cell, bracket);
    } else {
        list.incomplete = true;
    }
    list.penX = points[0].x;
    list.penY = points[0].y;
    gOutputHookTable->penPosition = {kPenPositionUnset, kPenPositionUnset};
    genDlistSendFill(list, points, counts, loopCount, holes, host);
}

// Writes a host record into the root cell and sends it to the host as a replay would.
void recordHostRecord(DisplayList& list, bool encoded, HostWord host) {
    std::vector<uint8_t>& bytes = list.scratch.encoded;
    // When the encoder failed, or wrote less than a head, the list is marked incomplete and
    // nothing is sent to the host.
    if (!encoded || bytes.size() < kDlistHostRecordHead) {
        list.incomplete = true;
        return;
    }
    DisplayListCell& root = list.cells[kDlistRootCell];
    putState(list, root);
    put(list, root, bytes.data(), bytes.size());
    // Byte 1 is the record's kind, after the 0x20 code byte; the bytes after the head are decoded
    // and sent as a replay would send them.
    genDlistSendHostRecord(list, bytes[1], bytes.data() + kDlistHostRecordHead,
                           bytes.size() - kDlistHostRecordHead, host);
}

// --- The recorders -------------------------------------------------------------------------------

// The list a recorder writes into; null while a host hook runs (the host sending through the
// table from inside its own hook: its points are already on the device, and the call goes to
// the host's hook) or when no list records.
DisplayList* recordingList() {
    return gRecording && !gRecording->forwarding ? gRecording : nullptr;
}

void recordMoveTo(int32_t x, int32_t y, HostWord host) {
    DisplayList* list = recordingList();
    if (!list) {
        if (gOutputHookTable->hostMoveTo) gOutputHookTable->hostMoveTo(x, y, host);
        return;
    }
    // A move only updates the pen; the next line writes it, and only when the cell's last point is
    // not already there.
    list->penX = x;
    list->penY = y;
}

void recordLineTo(int32_t x, int32_t y, HostWord host) {
    DisplayList* list = recordingList();
    if (!list) {
        if (gOutputHookTable->hostLineTo) gOutputHookTable->hostLineTo(x, y, host);
        return;
    }
    const int32_t fromX = list->penX, fromY = list->penY;
    list->penX = x;
    list->penY = y;
    if (genDlistOnGrid(fromX, fromY) && genDlistOnGrid(x, y)) {
        DisplayListCell& cell = cellOf(*list, fromX, fromY, x, y);
        putState(*list, cell);
        // For example, with the pen at (10, 10) and a line to (20, 10): if the cell's last point
        // is (10, 10) only the line is written, otherwise a move to (10, 10) comes first. Each
        // cell keeps its own last point.
        if (cell.lastX != fromX || cell.lastY != fromY) putStroke(*list, cell, kDlistMove, fromX, fromY);
        putStroke(*list, cell, kDlistLine, x, y);
    } else {
        // A line with an end off the grid is not recorded, but it still goes to the host.
        list->incomplete = true;
    }
    genDlistSendLine(*list, fromX, fromY, x, y, host);
}

void recordPolygon(PointRange range, const DevicePoint* points, HostWord host) {
    DisplayList* list = recordingList();
    if (!list) {
        dbPolygonWrapper(range, points, host);
        return;
    }
    // The range is inclusive: first 2 and last 5 give a polygon of 4 points starting at points[2].
    if (!points || range.first < 0 || range.last < range.first) return;
    const int32_t count = range.last - range.first + 1;
    recordFill(*list, points + range.first, &count, 1, false, host);
}

void recordPolyPolygon(const DevicePoint* points, const int32_t* counts, int32_t polygonCount,
                       HostWord host) {
    DisplayList* list = recordingList();
    if (!list) {
        dbPolyPolygonWrapper(points, counts, polygonCount, host);
        return;
    }
    if (!points || !counts || polygonCount <= 0) return;
    recordFill(*list, points, counts, polygonCount, true, host);
}

int16_t recordColor(DrawColour colour, HostWord host) {
    ColorHook hook = gOutputHookTable->hostColor;
    DisplayList* list = recordingList();
    // Without a recording list, the host's hook gives the answer, or the colour's own index when
    // there is no hook.
    if (!list) return hook ? hook(colour, host) : colour.index;
    list->colour = colour;
    if (!hook) return colour.index;
    // Forwarding stays set while the hook runs, so calls the host makes through the table from
    // inside it reach its own hooks unrecorded.
    list->forwarding = true;
    const int16_t result = hook(colour, host);
    list->forwarding = false;
    return result;
}

void recordLineWidth(int32_t width, HostWord host) {
    DisplayList* list = recordingList();
    if (!list) {
        if (gOutputHookTable->hostLineWidth) gOutputHookTable->hostLineWidth(width, host);
        return;
    }
    list->width = width;
    genDlistCallHost(*list, gOutputHookTable->hostLineWidth, width, host);
}

// The recorders of host records: each record kept as its encoder writes it.
void recordRasterData(const uint8_t* block, uint32_t byteCount, HostWord host) {
    // The record is encoded into the scratch buffer and recorded from there; without a list, the
    // block goes straight to the host's hook when there is one.
    if (DisplayList* list = recordingList())
        recordHostRecord(*list, genDlistEncodeRasterData(list->scratch.encoded, block, byteCount), host);
    else if (gOutputHookTable->hostRasterData)
        gOutputHookTable->hostRasterData(block, byteCount, host);
}

void recordPicture(const PictureRecord& picture, HostWord host) {
    if (DisplayList* list = recordingList())
        recordHostRecord(*list, genDlistEncodePicture(list->scratch.encoded, picture), host);
    else if (gOutputHookTable->hostPicture)
        gOutputHookTable->hostPicture(picture, host);
}

void recordFillRecord(const ClippedRasterRecord& frame, HostWord host) {
    if (DisplayList* list = recordingList())
        recordHostRecord(*list, genDlistEncodeFrame(list->scratch.encoded, frame), host);
    else if (gOutputHookTable->hostFillRecord)
        gOutputHookTable->hostFillRecord(frame, host);
}

constexpr RecordingHookSet kRecorders{recordMoveTo,      recordLineTo,     recordPolygon,
                                      recordPolyPolygon, recordColor,      recordRasterData,
                                      recordPicture,     recordFillRecord, recordLineWidth};

bool recordersInPlace(const OutputHookTable& table) {
    return table.moveTo == kRecorders.moveTo && table.lineTo == kRecorders.lineTo &&
           table.polygon == kRecorders.polygon && table.polyPolygon == kRecorders.polyPolygon &&
           table.color == kRecorders.color && table.rasterData == kRecorders.rasterData &&
           table.picture == kRecorders.picture && table.fillRecord == kRecorders.fillRecord &&
           table.lineWidth == kRecorders.lineWidth;
}

} // namespace

void genDlistStartRecording(Drawing* drawing) {
    DisplayList* list = genDisplayListOf(drawing);
    if (!list || !gOutputHookTable || list->recording) return;
    // The list that was recording before is kept in `outer` and restored on stop; a list that is
    // already recording is not started again.
    list->outer = gRecording;
    list->recording = true;
    gRecording = list;
    dbInstallRecordingHooks(kRecorders);
}

void genDlistStopRecording(Drawing* drawing) {
    DisplayList* list = genDisplayListOf(drawing);
    if (!list || !list->recording || !gOutputHookTable) return;
    // When any table entry is no longer a recorder, drawing may have bypassed the list, so the
    // list is marked incomplete.
    if (!recordersInPlace(*gOutputHookTable)) list->incomplete = true;
    list->recording = false;
    gRecording = list->outer;
    list->outer = nullptr;
    // If an outer list is still recording it gets the recorders back; otherwise the host's own
    // hooks return.
    if (gRecording)
        dbInstallRecordingHooks(kRecorders);
    else
        dbRestoreHostHooks();
}

void genDlistBeginPass(Drawing* drawing) {
    DisplayList* list = genDisplayListOf(drawing);
    if (!list) return;
    for (DisplayListCell& cell : list->cells) {
        // Cells forget their last point from the earlier pass, so no step is taken from it, and
        // any refusal is lifted.
        cell.lastX = kDlistNoPoint;
        cell.lastY = kDlistNoPoint;
        cell.refused = false;
    }
    list->colour = {};
    list->width = 0;
    list->penX = 0;
    list->penY = 0;
    list->incomplete = false;
    list->largestBaselineText = 0.0;
    list->raster = {};
    // The first colour and width of the pass reach the recorders whatever the last pass sent.
    drawing->displayContext->colourSent = kNoColourSent;
    drawing->displayContext->lineWidthSent = -1;
    // The host's pen is put at (0, 0) and a move there is sent, so the list's note of the host pen
    // matches the host.
    list->hostPen = {0, 0};
    if (gOutputHookTable)
        genDlistCallHost(*list, gOutputHookTable->hostMoveTo, int32_t(0), int32_t(0), drawing->hostContext);
}

void genDlistNoteBaselineText(Drawing* drawing, double part) {
    DisplayContext* pass = genPassContext(drawing);
    // Only a recording pass keeps the largest baseline text part; other passes ignore it.
    if (pass && pass->displayList.recording)
        pass->displayList.largestBaselineText = std::max(pass->displayList.largestBaselineText, part);
}

void genDlistCloseCells(Drawing* drawing) {
    DisplayList* list = genDisplayListOf(drawing);
    if (!list) return;
    for (DisplayListCell& cell : list->cells) cell.bytes.trim();
}

} // namespace tracemill
