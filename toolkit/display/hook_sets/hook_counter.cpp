/*
 * Counts how often each output slot is called and splits line-to, fill and raster-data calls by
 * the kind of entity being drawn. The counts come from static hooks installed as a recording set,
 * which reach the counter through one file-level pointer, so only one counter receives calls at a
 * time. Each entity-begin call picks the KindCount that later calls add to. BLOCK and ENDBLK push
 * and pop that choice, so what an entity draws after its block counts under it again.
 */
#include "toolkit/display/hook_sets/hook_counter.h"

#include <string>

#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_record.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/display/entity_begin_info.h"
#include "toolkit/display/hook_sets/hook_set.h"

namespace tracemill {
namespace {

// The hooks are plain functions with no object of their own; while this is null, every call they
// make is dropped.
HookCounter* gCounter = nullptr;

void countHook(int slot) {
    if (gCounter) gCounter->add(slot);
}

// The hooks, each under the name of its slot (dbInstallRecordingSetOf).
struct CountingHooks {
    static void moveTo(int32_t, int32_t, HostWord) { countHook(kMoveTo); }
    static void lineTo(int32_t, int32_t, HostWord) { countHook(kLineTo); }
    static void polygon(PointRange, const DevicePoint*, HostWord) { countHook(kPolygon); }
    static void polyPolygon(const DevicePoint*, const int32_t*, int32_t, HostWord) { countHook(kPolyPolygon); }
    static void triangleStrip(const DevicePoint*, int32_t, HostWord) { countHook(kTriangleStrip); }
    // Returning the index unchanged means counting does not alter the colours drawn.
    static int16_t color(DrawColour colour, HostWord) {
        countHook(kColor);
        return colour.index;
    }
    static void progress(int32_t, HostWord) { countHook(kProgress); }
    static void refresh(HostWord) { countHook(kRefresh); }
    static void xrefMissing(const char*, HostWord) { countHook(kXrefMissing); }
    static void xrefOpen(std::string&, const XrefReference&, HostWord) { countHook(kXrefOpen); }
    static void xrefOpened(Drawing*, HostWord) { countHook(kXrefOpened); }
    static void xrefDone(Drawing*, HostWord) { countHook(kXrefDone); }
    static void entityBegin(const EntityBeginInfo& info, HostWord) {
        countHook(kEntityBegin);
        if (gCounter) gCounter->beginKind(*info.entity);
    }
    static void rasterImage(const char*, PagedStream*&, HostWord) { countHook(kRasterImage); }
    static void rasterData(const uint8_t*, uint32_t, HostWord) { countHook(kRasterData); }
    static void picture(const PictureRecord&, HostWord) { countHook(kPicture); }
    static void fillRecord(const ClippedRasterRecord&, HostWord) { countHook(kFillRecord); }
    static void oleData(PagedStream*, OleObjectInfo&, HostWord) { countHook(kOleData); }
    static void lineWidth(int32_t, HostWord) { countHook(kLineWidth); }
};

} // namespace

HookCounter::~HookCounter() { uninstall(); }

uint64_t HookCounter::primitives() const {
    uint64_t sum = 0;
    // Sums only the drawing slots; colour, progress, refresh, external-reference, entity-begin,
    // raster-image and line-width calls are left out.
    for (int slot : {kMoveTo, kLineTo, kPolygon, kPolyPolygon, kTriangleStrip, kRasterData, kPicture, kFillRecord,
                     kClippedImage, kOleData})
        sum += counts_[size_t(slot)];
    return sum;
}

void HookCounter::add(int slot) {
    ++counts_[size_t(slot)];
    // Before the first entity begins, or after clear, calls are counted per slot only.
    if (!current_) return;
    if (slot == kLineTo) ++current_->lines;
    if (slot == kPolygon || slot == kPolyPolygon || slot == kTriangleStrip) ++current_->fills;
    if (slot == kRasterData) ++current_->raster;
}

void HookCounter::beginKind(const EntityRecord& entity) {
    const uint16_t type = entity.header.type;
    // A block's entities are drawn inside the entity that draws the block (an INSERT, the
    // arrowhead of a LEADER), which may draw on after them: from the block's ENDBLK on, what is
    // drawn is that entity's again.
    if (type == kEntityBlock) owners_.push_back(current_);
    // Kinds numbered below 36 that have a fixed name go to the array; any other kind goes to the
    // map under its class name. Pointers into either stay valid as the map grows, because map
    // nodes do not move.
    if (type < fixedKinds_.size() && !dbEntityTypeName(type).empty())
        current_ = &fixedKinds_[type];
    else
        current_ = &classKinds_[dbHookKindName(entity)];
    ++current_->entities;
    // Example: INSERT begins and current points at INSERT's count. BLOCK begins, which pushes
    // INSERT's pointer. A LINE inside counts under LINE. ENDBLK is counted under its own kind,
    // then pops INSERT's pointer back.
    if (type == kEntityEndBlock && !owners_.empty()) {
        current_ = owners_.back();
        owners_.pop_back();
    }
}

void HookCounter::clear() {
    // The hooks stay installed; only the tallies and the block nesting reset.
    counts_ = {};
    fixedKinds_ = {};
    classKinds_.clear();
    current_ = nullptr;
    owners_.clear();
}

std::map<std::string, KindCount> HookCounter::kinds() const {
    // Fixed kinds that met no entity are left out, and a fixed kind whose name equals a class name
    // overwrites that class entry.
    std::map<std::string, KindCount> out = classKinds_;
    for (size_t type = 0; type < fixedKinds_.size(); ++type) {
        if (fixedKinds_[type].entities) out[std::string(dbEntityTypeName(uint16_t(type)))] = fixedKinds_[type];
    }
    return out;
}

void HookCounter::install() {
    // Installing replaces whatever recording set held the table, a recorder's included.
    gCounter = this;
    installed_ = true;
    dbInstallRecordingSetOf<CountingHooks>();
}

void HookCounter::uninstall() {
    if (!installed_) return;
    installed_ = false;
    // Clears the shared pointer only if it still names this counter.
    if (gCounter == this) gCounter = nullptr;
    dbRemoveRecordingSet();
}

} // namespace tracemill
