/*
 * Describes the thumbnail section's groups for the shared field machinery and reads the preview
 * bitmap: starting at the offset the open recorded, it scans groups until a 0 group and passes the
 * first 310 group to the chunk reader.
 */
#include "toolkit/read/dxf_thumbnail.h"

#include "toolkit/read/dxf_load_state.h"
#include "toolkit/read/dxf_reader.h"

namespace tracemill {

DXF_DESCRIBE(dxfThumbnailDescription, Drawing, std::array{
    DXF_WRITE(90, g.longValue = int32_t(r.previewBitmap.size())),
    (::tracemill::DxfField<R>{kDxfThumbnailChunkCode, nullptr, nullptr, 1, dxfFieldName("r.previewBitmap"),
                              DXF_VIEW(r.previewBitmap)}
         .hook()),
})

int rdDxfReadThumbnail(Drawing& drawing) {
    DxfLoadState& state = dxfState(drawing);
    // An offset of 0 means no section was found, which still counts as success.
    if (state.index.thumbnailStart == 0) return 1;
    DxfGroup& group = state.group();
    rdDxfSeek(state, state.index.thumbnailStart);
    // Each group's start is noted before reading it, so the loop can step back to it.
    for (int64_t position = rdDxfTell(state); rdDxfNextGroup(state) && group.code != 0; position = rdDxfTell(state)) {
        if (group.code != kDxfThumbnailChunkCode) continue;
        // Rewinding to the 310 group's start lets the chunk reader take this chunk as well as the
        // rest.
        rdDxfSeek(state, position);
        return rdDxfReadBinaryChunks(state, drawing.previewBitmap);
    }
    return 1;
}

} // namespace tracemill
