/*
 * Converts the toolkit's device points for GDI, fills poly-polygons, and picks pens from each
 * drawing object's 16-slot cache. Both point converters fill the same function-static buffer and
 * return a span over it, so a span is valid only until the next conversion. SelectPenCacheSlot
 * reuses fixed slots 0 to 7 or a matching rotating slot, otherwise makes a new pen in the next
 * rotating slot. The colour functions resolve an index or true colour through the host drawing
 * object's palette and colour mode.
 */
#include "app/render/gdi_hook_primitives.h"

#include <cstdint>
#include <cstdlib>

#include "app/render/drawing_object.h"
#include "app/render/hook_sets.h"
#include "app/render/render_pass.h"

namespace tracemill {
namespace {

// One thread draws: the buffer is reused by every polygon of a pass.
std::vector<gdi::Point>& pointBuffer() {
    // No locking guards this buffer, so callers must draw from one thread.
    static std::vector<gdi::Point> buffer;
    return buffer;
}

} // namespace

std::span<const gdi::Point> PolygonRangePoints(PointRange range, const DevicePoint* points) {
    std::vector<gdi::Point>& buffer = pointBuffer();
    buffer.clear();
    // The buffer is cleared before this check, so an empty result also discards the points of the
    // previous call.
    if (!points || range.first < 0 || range.last < range.first) return {};
    for (int32_t i = range.first; i <= range.last; ++i) buffer.push_back(ToGdiPoint(points[i]));
    return buffer;
}

std::span<const gdi::Point> PolyPolygonPoints(const DevicePoint* points, const int32_t* counts, int32_t polygonCount,
                                              std::vector<int>& countsOut) {
    std::vector<gdi::Point>& buffer = pointBuffer();
    buffer.clear();
    countsOut.clear();
    if (!points || !counts) return {};
    // Negative counts become 0, so the counts handed to the device context match the points
    // actually read.
    for (int32_t k = 0; k < polygonCount; ++k) countsOut.push_back(counts[k] > 0 ? counts[k] : 0);
    for (int count : countsOut) {
        // Points are read consecutively across loops, because the buffer grows by one per point.
        // Example: counts {3, -1, 2} give countsOut {3, 0, 2} and read points[0] to points[4].
        for (int i = 0; i < count; ++i) buffer.push_back(ToGdiPoint(points[buffer.size()]));
    }
    return buffer;
}

void FillPolyPolygon(gdi::DeviceContext& dc, std::span<const gdi::Point> loops, std::span<const int> counts) {
    // While glyphFill is set, text glyphs are filled without the pen outlining them.
    if (gOutputHookTable && gOutputHookTable->glyphFill) {
        dc.fillGlyphs(loops, counts);
        return;
    }
    // The alternate fill rule is only set for this call; restoring the previous mode leaves the
    // rest of the pass unchanged.
    const gdi::FillMode previous = dc.setPolyFillMode(gdi::FillMode::Alternate);
    dc.polyPolygon(loops, counts);
    dc.setPolyFillMode(previous);
}

void SelectPenCacheSlot(DrawColour colour, HostWord host, MakePenCacheSlot make) {
    GdiOutputState& state = OutputOfHost(host);
    const uint16_t index = uint16_t(colour.index);
    state.colorIndex = index;
    state.trueColour = colour.trueColour;
    // Drawing a true colour sets the flag only when the colour it maps to is not one of the fixed
    // index colours.
    if (colour.isTrueColour() && !IsFixedAciColor(ColourOfHost(colour, host))) state.trueColourDrawn = true;
    int16_t slot = -1;
    // Slots 0 to 7 are reused only while no line weight is kept. With a weight, the slot search
    // below is skipped as well, so a fresh pen is always made.
    if (index < kFirstRotatingSlot && !colour.isTrueColour() && state.lineWeightValue == 0) {
        slot = int16_t(index);
    } else if (state.lineWeightValue == 0) {
        // Rotating slots match on both the index and the true colour. An index with a different
        // true colour gets its own slot.
        for (uint16_t i = kFirstRotatingSlot; i < kPenCacheSlots; ++i) {
            if (state.penCache[i].colorIndex == index && state.penCache[i].trueColour == colour.trueColour) {
                slot = int16_t(i);
                break;
            }
        }
    }
    if (slot < 0) {
        slot = int16_t(state.nextSlot);
        state.penCache[state.nextSlot] = make(colour, host);
        // Example: nextSlot 15 gives 16, which is not below 16, so the next slot wraps back to 8.
        // Slots 0 to 7 are never overwritten here.
        state.nextSlot = size_t(state.nextSlot) + 1 < kPenCacheSlots ? uint16_t(state.nextSlot + 1) : kFirstRotatingSlot;
    }
    state.currentSlot = slot;
    if (state.target) SelectCurrentPenCacheSlot(state, *state.target);
}

bool SelectGroundPenCacheSlot(int16_t colour, HostWord host) {
    if (colour != kGroundColour) return false;
    // The captureless lambda converts to the MakePenCacheSlot function pointer. Its slot is tagged
    // with the ground index and no true colour, so a later ground selection can find it again.
    SelectPenCacheSlot(dbIndexColour(kGroundColour), host, [](DrawColour ground, HostWord of) {
        const GdiOutputState& state = OutputOfHost(of);
        return PenCacheSlot{SolidPen(state.penWidth, state.groundColor), SolidBrush(state.groundColor),
                            uint16_t(ground.index), kNoTrueColour};
    });
    return true;
}

void SelectCurrentPenCacheSlot(const GdiOutputState& state, gdi::DeviceContext& dc) {
    const PenCacheSlot& slot = state.penCache[size_t(state.currentSlot)];
    dc.selectPen(slot.pen);
    dc.selectBrush(slot.brush);
}

const ColorTable& PaletteOfHost(HostWord host) {
    const CDrawingObject* drawingObject = DrawingObjectOfHost(host);
    return drawingObject ? drawingObject->GetPalette() : ColorWorkingTable();
}

gdi::ColorRef ColourOfHost(DrawColour colour, HostWord host) {
    // An index outside 0 to kColorIndexCount - 1 falls back to entry 0.
    const size_t index = colour.index >= 0 && size_t(colour.index) < kColorIndexCount ? size_t(colour.index) : 0;
    if (!colour.isTrueColour()) return PaletteOfHost(host)[index];
    const CDrawingObject* drawingObject = DrawingObjectOfHost(host);
    // Without a drawing object, the colour mode defaults to colours.
    const int16_t mode = drawingObject ? drawingObject->GetColorMode() : kColorModeColors;
    // In black and white, the true colour is ignored and the palette entry of its index is drawn.
    if (mode == kColorModeBlackWhite) return PaletteOfHost(host)[index];
    const gdi::ColorRef rgb =
        gdi::rgb(dbRedOf(colour.trueColour), dbGreenOf(colour.trueColour), dbBlueOf(colour.trueColour));
    if (mode != kColorModeGray) return rgb;
    // In grey mode, the grey value is used for all three channels.
    const uint8_t grey = uint8_t(GrayValue(rgb));
    return gdi::rgb(grey, grey, grey);
}

gdi::ColorRef CurrentColourOfHost(HostWord host) {
    const GdiOutputState& state = OutputOfHost(host);
    if (state.colorIndex < kColorIndexCount) return ColourOfHost({int16_t(state.colorIndex), state.trueColour}, host);
    // An index beyond the table, such as kNoColorSelected, takes the target's pen colour, or 0
    // without a target.
    return state.target ? state.target->pen().color : 0;
}

} // namespace tracemill
