/*
 * Turns each hook call into one line of text, made of the slot's name and its arguments. The line
 * goes with the slot number to the active HookRecorder. The recorder either writes it at once to a
 * file in stream form or keeps it in two parallel vectors. The static hooks find the recorder
 * through one file-level pointer that install sets and uninstall clears. linesOf filters the kept
 * lines by slot name, and stream prefixes each line with its slot number.
 */
#include "toolkit/display/hook_sets/hook_recorder.h"

#include <charconv>

#include "toolkit/core/drawing.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/core/paged_stream.h"
#include "toolkit/display/entity_begin_info.h"
#include "toolkit/display/fill_records.h"
#include "toolkit/display/hook_sets/hook_set.h"

namespace tracemill {
namespace {

HookRecorder* gRecorder = nullptr;

std::string number(int64_t value) {
    // 24 bytes hold any int64_t in decimal: at most 19 digits and a sign. to_chars writes no
    // terminator, so the string ends at the pointer it returns.
    char buffer[24];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// Both bounds are inclusive, so with last below first the text is empty. Example: points (0,0) and
// (10,0) with first 0 and last 1 give " 0,0 10,0".
std::string pointList(const DevicePoint* points, int32_t first, int32_t last) {
    std::string text;
    for (int32_t i = first; i <= last; ++i) text += " " + number(points[i].x) + "," + number(points[i].y);
    return text;
}

// " rgb RRGGBB" after a colour index that has a true colour beside it.
std::string trueColourText(int32_t trueColour) {
    // Appends nothing when the colour carries only its index.
    return trueColour == kNoTrueColour ? std::string() : " rgb " + dbTrueColourText(trueColour);
}

void record(int slot, std::string line) {
    if (gRecorder) gRecorder->add(slot, std::move(line));
}

// The hooks, each under the name of its slot (dbInstallRecordingSetOf).
struct RecordingHooks {
    static void moveTo(int32_t x, int32_t y, HostWord) {
        record(kMoveTo, "moveTo " + number(x) + " " + number(y));
    }
    static void lineTo(int32_t x, int32_t y, HostWord) {
        record(kLineTo, "lineTo " + number(x) + " " + number(y));
    }
    static void polygon(PointRange range, const DevicePoint* points, HostWord) {
        record(kPolygon, "polygon" + pointList(points, range.first, range.last));
    }
    static void polyPolygon(const DevicePoint* points, const int32_t* counts, int32_t polygonCount,
                            HostWord) {
        std::string line = "polyPolygon";
        // counts holds each polygon's length in turn, all packed in one point array. With counts
        // {3, 2}, the line holds points 0 to 2, then " |", then points 3 and 4.
        int32_t first = 0;
        for (int32_t i = 0; i < polygonCount; ++i) {
            line += (i ? " |" : "") + pointList(points, first, first + counts[i] - 1);
            first += counts[i];
        }
        record(kPolyPolygon, line);
    }
    static void triangleStrip(const DevicePoint* points, int32_t count, HostWord) {
        record(kTriangleStrip, "triangleStrip" + pointList(points, 0, count - 1));
    }
    static int16_t color(DrawColour colour, HostWord) {
        record(kColor, "color " + number(colour.index) + trueColourText(colour.trueColour));
        // Returning the index unchanged keeps the colour the toolkit chose.
        return colour.index;
    }
    static void progress(int32_t percent, HostWord) { record(kProgress, "progress " + number(percent)); }
    static void refresh(HostWord) { record(kRefresh, "refresh"); }
    static void xrefMissing(const char* name, HostWord) {
        record(kXrefMissing, std::string("xrefMissing ") + name);
    }
    static void xrefOpen(std::string& name, const XrefReference&, HostWord) {
        record(kXrefOpen, "xrefOpen " + name);
    }
    static void xrefOpened(Drawing* drawing, HostWord) {
        record(kXrefOpened, "xrefOpened " + drawing->filePath);
    }
    static void xrefDone(Drawing* drawing, HostWord) { record(kXrefDone, "xrefDone " + drawing->filePath); }
    static void entityBegin(const EntityBeginInfo& info, HostWord) {
        const std::string kind = dbHookKindName(*info.entity);
        // A missing or unnamed linetype or plot style is written as "-", so every entityBegin line
        // has the same fields.
        record(kEntityBegin,
               "entityBegin " + dbHandleToHex(info.entity->header.handle) + " colour " + number(info.colour) +
                   trueColourText(info.trueColour) + " lineweight " + number(info.lineweight) + " kind " + kind +
                   " linetype " +
                   (info.linetype && !info.linetype->name.empty() ? info.linetype->name : "-") +
                   " plotStyle " +
                   (info.plotStyle && !info.plotStyle->name.empty() ? info.plotStyle->name : "-"));
    }
    // Offers no picture: the image is framed.
    static void rasterImage(const char* fileName, PagedStream*&, HostWord) {
        record(kRasterImage, std::string("rasterImage ") + fileName);
    }
    static void rasterData(const uint8_t*, uint32_t byteCount, HostWord) {
        record(kRasterData, "rasterData " + number(byteCount));
    }
    static void picture(const PictureRecord& picture, HostWord) {
        std::string line = "picture";
        // The rectangle's values come first, then the picture stream's size after "bytes", then
        // the points.
        for (int32_t v : picture.rect)
            line += " " + number(v);
        line += " bytes " + number(dbStreamSizeOf(picture.picture)) +
                pointList(picture.points, 0, picture.pointCount - 1);
        record(kPicture, line);
    }
    static void fillRecord(const ClippedRasterRecord&, HostWord) { record(kFillRecord, "fillRecord"); }
    static void oleData(PagedStream* data, OleObjectInfo&, HostWord) {
        record(kOleData, "oleData " + number(dbStreamSizeOf(data)));
    }
    static void lineWidth(int32_t width, HostWord) { record(kLineWidth, "lineWidth " + number(width)); }
};

} // namespace

HookRecorder::~HookRecorder() {
    uninstall();
}

void HookRecorder::install() {
    // Installing replaces any recording set already in the table, a counter's included.
    gRecorder = this;
    installed_ = true;
    dbInstallRecordingSetOf<RecordingHooks>();
}

void HookRecorder::uninstall() {
    if (!installed_) return;
    installed_ = false;
    // Clears the shared pointer only if it still names this recorder.
    if (gRecorder == this) gRecorder = nullptr;
    dbRemoveRecordingSet();
}

void HookRecorder::add(int slot, std::string line) {
    // A line written to the file is not kept, so lines, linesOf and stream see only the calls made
    // while no file was set.
    if (out_) {
        std::fprintf(out_, "%d %s\n", slot, line.c_str());
        return;
    }
    // lines_ and slots_ grow together and clear empties both, so index i of each describes the
    // same call.
    lines_.push_back(std::move(line));
    slots_.push_back(slot);
}

std::vector<std::string> HookRecorder::linesOf(std::string_view slot) const {
    std::vector<std::string> found;
    for (const std::string& line : lines_) {
        // A line matches when it starts with the slot name followed by a space or by nothing. So
        // "xrefOpen" does not pick up "xrefOpened ..." lines.
        if (line.size() >= slot.size() && line.compare(0, slot.size(), slot) == 0 &&
            (line.size() == slot.size() || line[slot.size()] == ' '))
            found.push_back(line);
    }
    return found;
}

std::vector<std::string> HookRecorder::stream() const {
    std::vector<std::string> out;
    out.reserve(lines_.size());
    for (size_t i = 0; i < lines_.size(); ++i) out.push_back(number(slots_[i]) + " " + lines_[i]);
    return out;
}

} // namespace tracemill
