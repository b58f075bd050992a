/*
 * Draws a drawing file's preview at the given size onto a white background: the picture stored in
 * the file, centred; failing that, the drawing's extents, by opening the file when it is below
 * kPreviewOpenLimit or previewAll is set; otherwise "(None)" centred in a rectangle. Returns which
 * of these was drawn.
 */
#include "app/shell/dialogs/open_preview.h"

#include <filesystem>
#include <system_error>

#include "app/image/dib.h"
#include "app/render/drawing_object.h"
#include "app/render/gdi_output_state.h"
#include "app/services/language_texts.h"
#include "platform/gdi/device_context.h"
#include "toolkit/core/output_hook_table.h"

namespace tracemill {
namespace {

// The drawing's extents at the pane's size, as raster export draws them: straight onto the
// pixels, without the display list that a screen replays (nothing replays this pass).
bool drawExtents(gdi::DeviceContext& dc, int32_t width, int32_t height, const std::string& path,
                 ProgressCallback progress) {
    CDrawingObject drawing;
    const int16_t opened = drawing.Open(path.c_str(), progress, false, "");
    // The load progress callback is set back to none before any return, so later loads do not
    // report through `progress`.
    dbSetLoadProgress(nullptr);
    if (opened != kOpenDone || !drawing.IsOpen()) return false;
    // Display-list mode is off only for this draw and set back to 1 after it.
    dbSetDisplayListMode(0);
    // The view cache is reset on both sides of SetClientSize so the draw uses the pane's size.
    drawing.ResetViewCache();
    drawing.SetClientSize(width, height);
    drawing.ResetViewCache();
    drawing.DrawToDC(&dc, width, height, false, false, false, 0);
    dbSetDisplayListMode(1);
    drawing.ForgetTarget(&dc);
    return true;
}

void drawNone(gdi::DeviceContext& dc, int32_t width, int32_t height) {
    dc.rectangle({0, 0, width, height});
    const std::string text = LookupText("NonePreviewPicture", "(None)");
    const gdi::BackgroundMode mode = dc.setBkMode(gdi::BackgroundMode::Transparent);
    const gdi::Size extent = dc.textExtent(text);
    // Centred: a 180 by 150 pane and text 40 by 13 put the text at (70, 68).
    dc.textOut({(width - extent.cx) / 2, (height - extent.cy) / 2}, text);
    dc.setBkMode(mode);
}

} // namespace

OpenPreview DrawOpenPreview(gdi::DeviceContext& dc, int32_t width, int32_t height, const std::string& path,
                            bool previewAll, ProgressCallback progress) {
    dc.fillRect({0, 0, width, height}, gdi::rgb(255, 255, 255));
    OpenPreview shown = OpenPreview::None;
    std::error_code error;
    // Reading a pipe or a device would wait for ever or never end.
    if (!path.empty() && std::filesystem::is_regular_file(path, error)) {
        CDib stored;
        if (CDrawingObject().LoadDrawingPreview(path.c_str(), &stored) && !stored.IsEmpty()) {
            // A picture wider than the pane gets a negative offset: pane 182, picture 200 gives
            // -9, and the edges are cut.
            stored.Draw(dc, (width - stored.GetWidth()) / 2, (height - stored.GetHeight()) / 2);
            shown = OpenPreview::Stored;
        } else {
            const uintmax_t size = std::filesystem::file_size(path, error);
            // A size that cannot be read counts as not small, so such a file is opened only when
            // previewAll is set.
            const bool small = !error && size < uintmax_t(kPreviewOpenLimit);
            if ((previewAll || small) && drawExtents(dc, width, height, path, progress)) shown = OpenPreview::Drawn;
        }
    }
    // None covers non-regular files, failed opens and large files without previewAll.
    if (shown == OpenPreview::None) drawNone(dc, width, height);
    return shown;
}

} // namespace tracemill
