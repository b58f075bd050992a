// The null hook set: passes that only settle the view draw nothing and load no picture.
#include "app/render/gdi_hook_primitives.h"
#include "app/render/hook_sets.h"

namespace tracemill {

void IgnorePoint(int32_t, int32_t, HostWord) {}
void IgnorePolygon(PointRange, const DevicePoint*, HostWord) {}
void IgnorePolyPolygon(const DevicePoint*, const int32_t*, int32_t, HostWord) {}
int16_t IgnoreColor(DrawColour colour, HostWord) { return colour.index; }
void IgnoreLineWidth(int32_t, HostWord) {}
void IgnoreRasterData(const uint8_t*, uint32_t, HostWord) {}
void IgnoreFillRecord(const ClippedRasterRecord&, HostWord) {}
void RefuseRasterImage(const char*, PagedStream*& picture, HostWord) { picture = nullptr; }

const HookSetFunctions& NullHookSet() {
    static constexpr HookSetFunctions kSet = ColourlessHookSet(IgnorePoint, IgnorePoint, IgnorePolygon, IgnorePolyPolygon);
    return kSet;
}

} // namespace tracemill
