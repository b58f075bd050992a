// The THUMBNAILIMAGE section of DXF files from 2000 on: the drawing's preview bitmap, a
// device-independent bitmap without its file header, as the preview section of a DWG file keeps
// it (Drawing::previewBitmap). Its groups are described once, for the reader, the writer and the
// dump: 90 the bitmap's size in bytes (a reader takes the bytes the chunks give), then the bytes
// in chunks under 310 (a hook of both sides). A file gives the section after OBJECTS.
#pragma once

#include <string_view>

#include "toolkit/core/drawing.h"
#include "toolkit/core/version_index.h"
#include "toolkit/read/dxf_fields.h"

namespace tracemill {

inline constexpr std::string_view kDxfThumbnailSection = "THUMBNAILIMAGE";
inline constexpr int16_t kDxfThumbnailFirstVersion = kVersionAC1015;
inline constexpr uint16_t kDxfThumbnailChunkCode = 310;

const DxfDescription<Drawing>& dxfThumbnailDescription();

// Reads the section the open found into the drawing's preview bitmap (a file without one leaves
// the drawing without a preview). 1; 0 when memory is exhausted.
int rdDxfReadThumbnail(Drawing& drawing);

} // namespace tracemill
