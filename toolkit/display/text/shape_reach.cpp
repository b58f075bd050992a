#include "toolkit/display/text/shape_reach.h"

#include <functional>
#include <unordered_map>

namespace tracemill {
namespace {

struct KeyHash {
    size_t operator()(const ShapeReachKey& k) const {
        size_t h = std::hash<const void*>()(k.font);
        const auto mix = [&h](size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
        mix(std::hash<const void*>()(k.mainFont));
        mix(std::hash<const void*>()(k.bigFont));
        mix(size_t(k.code) | size_t(k.layoutFlags) << 16 | size_t(k.drawFlag) << 24);
        mix(std::hash<double>()(k.xScale));
        mix(std::hash<double>()(k.yScale));
        return h;
    }
};

// The toolkit draws on one thread at a time.
std::unordered_map<ShapeReachKey, ShapeReach, KeyHash>& reaches() {
    static std::unordered_map<ShapeReachKey, ShapeReach, KeyHash> kept;
    return kept;
}

} // namespace

const ShapeReach* genFindShapeReach(const ShapeReachKey& key) {
    const auto found = reaches().find(key);
    return found == reaches().end() ? nullptr : &found->second;
}

void genKeepShapeReach(const ShapeReachKey& key, const ShapeReach& reach) { reaches()[key] = reach; }

void genForgetShapeReaches() { reaches().clear(); }

} // namespace tracemill
