#include "toolkit/display/text/shape_reach.h"

namespace tracemill {
namespace {

// The number of the measuring pass under way: a count, not an address, so it cannot name
// anything freed. The toolkit draws on one thread at a time.
uint64_t gMeasuringPass = 1;

// The drawing's reaches of the pass under way (those of an earlier pass forgotten).
ShapeReaches& reachesOfThisPass(DrawingFonts& fonts) {
    if (fonts.shapeReaches.pass != gMeasuringPass) {
        fonts.shapeReaches.kept.clear();
        fonts.shapeReaches.pass = gMeasuringPass;
    }
    return fonts.shapeReaches;
}

} // namespace

const ShapeReach* genFindShapeReach(DrawingFonts& fonts, const ShapeReachKey& key) {
    ShapeReaches& reaches = reachesOfThisPass(fonts);
    const auto found = reaches.kept.find(key);
    return found == reaches.kept.end() ? nullptr : &found->second;
}

void genKeepShapeReach(DrawingFonts& fonts, const ShapeReachKey& key, const ShapeReach& reach) {
    reachesOfThisPass(fonts).kept[key] = reach;
}

void genForgetShapeReaches() { ++gMeasuringPass; }

} // namespace tracemill
