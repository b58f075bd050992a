/*
 * Maps a lineweight width back to its 5-bit DWG index. The three special codes go to fixed
 * indexes, and any other width goes to the last standard width not above it.
 */
#include "toolkit/read/dwg_lineweight.h"

namespace tracemill {
namespace {

constexpr int kIndexByLayer = 29;
constexpr int kIndexByBlock = 30;
constexpr int kIndexDefault = 31;

} // namespace

int rdLineweightToIndex(int16_t lineweight) {
    switch (lineweight) {
    case kLineweightByLayer:
        return kIndexByLayer;
    case kLineweightByBlock:
        return kIndexByBlock;
    case kLineweightDefault:
        return kIndexDefault;
    default:
        break;
    }
    // The widths rise, so the last index with a width at most the given one wins: 22 gives 6
    // (width 20).
    int index = 0;
    for (int i = 0; i < kDwgStandardLineweights; ++i)
        if (kDwgLineweightOfIndex[size_t(i)] <= lineweight) index = i;
    return index;
}

} // namespace tracemill
