// What the walk of a zoom to the extents leaves (the extents collected and the view of them),
// kept for the inputs it was computed from: the drawing with its edits (and those of its
// external references), the view and device the walk ran on, the layout shown, the settings of
// display generation that shape what is drawn, and the folders support files are searched in.
// A zoom to the extents with the same inputs takes the kept result instead of walking the
// drawing again; any edit of the drawing moves its change count and the result is computed
// afresh.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/core/handle.h"
#include "toolkit/core/view_block.h"
#include "toolkit/display/display_interface.h"

namespace tracemill {

struct Drawing;

// The settings of display generation a pass's geometry depends on, as the output hook table
// has them now.
struct WalkSettings {
    int32_t curveResolution = 0;
    int32_t curveResolutionAlt = 0;
    double chordTolerance = 0.0;
    double shortestChord = 0.0;
    int16_t circleChordLimit = 0;
    int32_t alignTextFlag = 0;
    int16_t entityWalkSwitch = 0;
    int16_t linetypeSwitch = 0;
    double vectoriserScale = 0.0;
    double viewportSetupScale = 0.0;
    int32_t defaultLineweight = 0;
    double lineweightScale = 0.0;
    double lineweightUnitScale = 0.0;
    // The hooks that answer the walk's questions (glyph outlines, solids, files, entities).
    uintptr_t hooks[8] = {};
    friend bool operator==(const WalkSettings&, const WalkSettings&) = default;
};
WalkSettings CurrentWalkSettings();

struct ExtentsPassInputs {
    uint64_t drawing = 0;  // the drawing's serial
    uint64_t changes = 0;  // its change count
    ViewBlock view;
    HostRect device;
    Handle layoutBlock;
    WalkSettings settings;
    std::string searchFolders;
    friend bool operator==(const ExtentsPassInputs&, const ExtentsPassInputs&) = default;
};

class ExtentsPassCache {
public:
    // How many zooms to the extents took a kept result in this process (instead of a walk).
    static uint64_t Served();

    // The result kept for these inputs (counted as served), or null.
    const PassExtents* Find(const ExtentsPassInputs& inputs) const;
    // Keeps a result, the oldest of the kept ones giving way beyond a few.
    void Store(const ExtentsPassInputs& inputs, const PassExtents& extents);
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        ExtentsPassInputs inputs;
        PassExtents extents;
    };
    std::vector<Entry> entries_;  // newest last
};

} // namespace tracemill
