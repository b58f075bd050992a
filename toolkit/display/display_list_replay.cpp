/*
 * Replays the recorded cells of a drawing's display list that the window covers, sending each
 * primitive on to the host's hooks. genDlistReplay picks the cells that meet the window and sums
 * their bytes for progress. It then walks them in kDlistReplayOrder, and replayCell decodes each
 * cell's records with a DlistCellReader. replayState sends colour and width only when they change,
 * and readFill gathers a fill's loops into the list's scratch buffers so that one fill call draws
 * them. The walk stops as soon as the table's walkContinue is 0; a final progress of 100 follows
 * unless the work buffer could not be had.
 */
#include "toolkit/display/display_list_replay.h"

#include <algorithm>
#include <utility>

#include "toolkit/core/drawing.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/core/system_context.h"
#include "toolkit/display/clip/clipped_line.h"
#include "toolkit/display/display_context.h"
#include "toolkit/display/display_list.h"
#include "toolkit/display/display_list_code.h"
#include "toolkit/display/display_list_host_records.h"
#include "toolkit/display/display_list_output.h"
#include "toolkit/display/scratch_buffer.h"

namespace tracemill {
namespace {

// The work buffer a replay starts with, in bytes.
constexpr size_t kWorkBufferSize = 16384;
// Progress is reported about every twentieth of the selected bytes: with 1000 bytes the step is
// 50.
constexpr int64_t kProgressSteps = 20;

// The state of one replay, shared by its helpers: what the host was last sent, so repeated state
// records cost no hook call.
struct Replay {
    Drawing* drawing;
    DisplayList& list;
    OutputHookTable& table;
    DrawColour colour = kDlistNoColour; // what the host was last sent
    int32_t width = kDlistNoState;
    // The sent flags make the first colour and width go out even when they equal the initial
    // values.
    bool colourSent = false;
    bool widthSent = false;
};

void replayState(Replay& r, const DlistRecord& record) {
    HostWord host = r.drawing->hostContext;
    if (record.hasColour && (!r.colourSent || record.colour != r.colour)) {
        r.colour = record.colour;
        r.colourSent = true;
        genDlistCallHost(r.list, r.table.hostColor, record.colour, host);
    }
    if (record.hasWidth && (!r.widthSent || record.width != r.width)) {
        r.width = record.width;
        r.widthSent = true;
        genDlistCallHost(r.list, r.table.hostLineWidth, record.width, host);
    }
}

// Reads the loops of a fill up to its closing bracket (the same as its opening one): each loop
// a move and its lines, the line back to its first point left out. false when the cell's bytes
// end first or hold something else inside the brackets.
bool readFill(Replay& r, DlistCellReader& reader, int32_t& lastX, int32_t& lastY, const DlistRecord& opening) {
    DisplayListScratch& scratch = r.list.scratch;
    scratch.replayed.clear();
    scratch.replayedCounts.clear();
    DlistRecord record;
    while (reader.next(lastX, lastY, record)) {
        // The closing bracket is the record of the opening's kind and glyph.
        const bool closing = record.kind == opening.kind && record.glyph == opening.glyph;
        if (closing || record.kind == DlistRecord::Kind::Move) {
            // The loop that ends here gives up its last point, the line back to its start.
            if (!scratch.replayedCounts.empty() && scratch.replayedCounts.back() > 0) {
                scratch.replayed.pop_back();
                --scratch.replayedCounts.back();
            }
            if (closing) return true;
            // A failed reservation ends the fill as cut, like bad bytes.
            if (!genBufferReserve(scratch.replayedCounts, scratch.replayedCounts.size() + 1)) return false;
            scratch.replayedCounts.push_back(0);
        } else if (record.kind != DlistRecord::Kind::Line || scratch.replayedCounts.empty()) {
            return false;
        }
        if (!genBufferReserve(scratch.replayed, scratch.replayed.size() + 1)) return false;
        scratch.replayed.push_back({record.x, record.y});
        ++scratch.replayedCounts.back();
    }
    return false;
}

// Replays one cell's records; false when the pass is to stop.
bool replayCell(Replay& r, const DlistCellBytes& bytes, int64_t& done, int64_t total, int64_t step,
                int64_t& nextStep) {
    HostWord host = r.drawing->hostContext;
    DlistCellReader reader(bytes);
    // The reader carries the last point across records, so a line starts where the previous record
    // ended; before a move that point is off the grid.
    int32_t lastX = kDlistNoPoint, lastY = kDlistNoPoint;
    DlistRecord record;
    bool cut = false;
    while (!cut && r.table.walkContinue != 0) {
        const int32_t fromX = lastX, fromY = lastY;
        if (!reader.next(lastX, lastY, record)) break;
        switch (record.kind) {
        case DlistRecord::Kind::State:
            replayState(r, record);
            break;
        case DlistRecord::Kind::Move:
            break;
        case DlistRecord::Kind::Line:
            genDlistSendLine(r.list, fromX, fromY, record.x, record.y, host);
            if (r.table.refresh) genRefreshTick(r.drawing);
            break;
        case DlistRecord::Kind::PolygonBracket:
        case DlistRecord::Kind::PolyPolygonBracket: {
            const bool holes = record.kind == DlistRecord::Kind::PolyPolygonBracket;
            // A fill cut short ends the cell's records.
            if (!readFill(r, reader, lastX, lastY, record)) {
                cut = true;
                break;
            }
            // The host sees the fill's glyph while it draws the fill; the outer value comes back
            // afterwards.
            const uint8_t outer = std::exchange(r.table.glyphFill, uint8_t(record.glyph));
            genDlistSendFill(r.list, r.list.scratch.replayed.data(), r.list.scratch.replayedCounts.data(),
                             int32_t(r.list.scratch.replayedCounts.size()), holes, host);
            r.table.glyphFill = outer;
            genRefreshTick(r.drawing);
            break;
        }
        case DlistRecord::Kind::HostRecord:
            genDlistSendHostRecord(r.list, record.hostKind, record.host, record.hostSize, host);
            genRefreshTick(r.drawing);
            break;
        }
        // The bytes replayed so far, counting this cell's consumed part. For total 1000, step 50
        // and replayed 130, the host gets 13 and the next report waits for 150.
        const int64_t replayed = done + int64_t(reader.consumed());
        if (replayed >= nextStep) {
            if (r.table.progress) r.table.progress(int32_t(replayed * 100 / total), host);
            nextStep = (replayed / step + 1) * step;
        }
    }
    // The whole cell counts as done even when it was cut short, so the percentages of later cells
    // stay right.
    done += int64_t(bytes.size());
    return r.table.walkContinue != 0;
}

} // namespace

void genDlistReplay(Drawing* drawing) {
    DisplayList* list = genDisplayListOf(drawing);
    OutputHookTable* table = gOutputHookTable;
    // Without a list or a hook table there is nothing to replay or report.
    if (!list || !table) return;
    DlistCellSet selected;
    genDlistSelectCells(list->windowX0, list->windowY0, list->windowX0 + list->windowWidth,
                        list->windowY0 + list->windowHeight, selected);
    int64_t total = 0;
    for (int cell = 0; cell < kDlistCellCount; ++cell) {
        if (selected[size_t(cell)]) total += int64_t(list->cells[size_t(cell)].bytes.size());
    }
    // Kept at least 1, so that a total below 20 still gives a step.
    const int64_t step = std::max<int64_t>(total / kProgressSteps, 1);

    DisplayListScratch& scratch = list->scratch;
    // A failure here reports no memory and ends the replay before any hook or progress call.
    if (!genBufferEnsure(scratch.replayed, kWorkBufferSize / sizeof(DevicePoint))) {
        dbNotifyError(kErrorReasonNoMemory);
        return;
    }
    // Forgets the host's pen and raster state, so nothing from an earlier pass is taken as already
    // sent.
    list->hostPen = {kPenPositionUnset, kPenPositionUnset};
    list->raster = {};
    Replay replay{drawing, *list, *table};
    int64_t done = 0, nextStep = step;
    // Cells go in the fixed replay order, not in index order; unselected and empty cells are
    // skipped.
    for (uint8_t cell : kDlistReplayOrder) {
        const DlistCellBytes& bytes = list->cells[cell].bytes;
        if (!selected[cell] || bytes.empty()) continue;
        if (!replayCell(replay, bytes, done, total, step, nextStep)) break;
    }
    if (table->progress) table->progress(100, drawing->hostContext);
}

} // namespace tracemill
