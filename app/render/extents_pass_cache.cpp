/*
 * Snapshots the display-generation settings and hook addresses from the global output hook table,
 * and keeps up to four extents results, each under the full inputs it was computed from. Find
 * compares every input field of each entry in turn and counts each hit in a process-wide atomic
 * counter. Store first drops any entry with equal inputs, then the oldest entry once four are
 * kept, and appends the new one last. Callers look up with Find before walking the drawing and
 * Store the result after a walk.
 */
#include "app/render/extents_pass_cache.h"

#include <algorithm>
#include <atomic>

#include "toolkit/core/output_hook_table.h"

namespace tracemill {
namespace {

// A zoom to the extents is asked for at a few sizes and qualities in turn (an image, then a
// vector file), each kept.
constexpr size_t kKeptResults = 4;

// Find is const, so hits are counted in this namespace-level atomic rather than in a member.
std::atomic<uint64_t> served{0};

template <class Hook>
uintptr_t hookWord(Hook hook) {
    // Hooks are compared as integers: replacing any of the eight hooks makes the settings unequal,
    // so no kept result matches.
    return reinterpret_cast<uintptr_t>(hook);
}

} // namespace

WalkSettings CurrentWalkSettings() {
    WalkSettings s;
    const OutputHookTable* table = gOutputHookTable;
    // Without a table every field keeps its zero default.
    if (!table) return s;
    s.curveResolution = table->curveResolution;
    s.curveResolutionAlt = table->curveResolutionAlt;
    s.chordTolerance = table->chordTolerance;
    s.shortestChord = table->shortestChord;
    s.circleChordLimit = table->circleChordLimit;
    s.alignTextFlag = table->alignTextFlag;
    s.entityWalkSwitch = table->entityWalkSwitch;
    s.linetypeSwitch = table->linetypeSwitch;
    s.vectoriserScale = table->vectoriserScale;
    s.viewportSetupScale = table->viewportSetupScale;
    s.defaultLineweight = table->defaultLineweight;
    s.lineweightScale = table->lineweightScale;
    s.lineweightUnitScale = table->lineweightUnitScale;
    s.hooks[0] = hookWord(table->glyphOutline);
    s.hooks[1] = hookWord(table->solid);
    s.hooks[2] = hookWord(table->imageFileFinder);
    s.hooks[3] = hookWord(table->xrefLoad);
    s.hooks[4] = hookWord(table->xrefOpen);
    s.hooks[5] = hookWord(table->entityFetch);
    s.hooks[6] = hookWord(table->entityBegin);
    s.hooks[7] = hookWord(table->plotStyleFile);
    return s;
}

uint64_t ExtentsPassCache::Served() { return served; }

const PassExtents* ExtentsPassCache::Find(const ExtentsPassInputs& inputs) const {
    for (const Entry& entry : entries_) {
        if (!(entry.inputs == inputs)) continue;
        ++served;
        return &entry.extents;
    }
    return nullptr;
}

void ExtentsPassCache::Store(const ExtentsPassInputs& inputs, const PassExtents& extents) {
    // Equal inputs are removed first, so each key is kept at most once and storing it again moves
    // it to the newest place.
    std::erase_if(entries_, [&](const Entry& entry) { return entry.inputs == inputs; });
    // Example: with 4 entries and new inputs, the first (oldest) entry is erased and the push_back
    // brings the count back to 4.
    if (entries_.size() >= kKeptResults) entries_.erase(entries_.begin());
    entries_.push_back({inputs, extents});
}

} // namespace tracemill
