// What the open dialog's preview pane shows of the file selected, drawn into the pane's
// picture: no widget in here, so that it is tested on plain bitmaps.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/core/system_context.h"

namespace tracemill {

namespace gdi {
class DeviceContext;
}

// Files of this size and more are opened for a preview only when the user asked for every
// file to be previewed: opening a whole drawing is slow.
inline constexpr int64_t kPreviewOpenLimit = 204800;

enum class OpenPreview {
    Stored,  // the preview picture the file carries
    Drawn,   // the drawing itself, drawn small
    None,    // "(None)"
};

// Draws what the pane of width x height pixels shows of `path` into `dc`, on white: the
// picture the file carries, unscaled and centred (a larger one shows its middle); without
// one, when `previewAll` or when the file is smaller than kPreviewOpenLimit bytes, the
// drawing opened (telling `progress` how far the open is) and drawn with its extents filling
// the pane, as raster export draws them; otherwise, or when the file cannot be opened, a white
// box outlined in black with "(None)" in its middle. Only plain files are read: a folder, a
// pipe or a device shows "(None)".
OpenPreview DrawOpenPreview(gdi::DeviceContext& dc, int32_t width, int32_t height, const std::string& path,
                            bool previewAll, ProgressCallback progress);

} // namespace tracemill
