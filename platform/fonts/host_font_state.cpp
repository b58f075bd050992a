/*
 * Keeps one process-wide font state plus the curve step count. Startup opens FreeType once.
 * Shutdown closes each cached face, the library and any loaded fontconfig configuration, then
 * empties the state. The configuration is read only by the first dbHostFontConfig call.
 */
#include "platform/fonts/host_font_state.h"

#include <memory>

#include "platform/fonts/host_fonts.h"

namespace tracemill {

namespace {
std::unique_ptr<HostFontState> gHostFonts;
int gCurveSegments = 4;
} // namespace

HostFontState* dbHostFontState() { return gHostFonts.get(); }

FcConfig* dbHostFontConfig(HostFontState& state) {
    std::call_once(state.configLoad, [&state] { state.config = FcInitLoadConfigAndFonts(); });
    return state.config;
}

int dbHostStartup() {
    if (gHostFonts) return 1;
    auto state = std::make_unique<HostFontState>();
    // The state is published only after FreeType starts, so a failure leaves dbHostFontState null.
    if (FT_Init_FreeType(&state->library) != 0) return 0;
    gHostFonts = std::move(state);
    return 1;
}

void dbHostShutdown() {
    if (!gHostFonts) return;
    for (FontCacheEntry& entry : gHostFonts->cache) {
        if (entry.ftFace) FT_Done_Face(entry.ftFace);
    }
    FT_Done_FreeType(gHostFonts->library);
    if (gHostFonts->config) FcConfigDestroy(gHostFonts->config);
    gHostFonts.reset();
}

int dbSetGlyphCurveSegments(int n) {
    const int previous = gCurveSegments;
    // A count below 1 changes nothing: at start-up, dbSetGlyphCurveSegments(0) returns 4 and keeps
    // 4.
    if (n >= 1) gCurveSegments = n;
    return previous;
}

int dbGlyphCurveSegments() { return gCurveSegments; }

} // namespace tracemill
