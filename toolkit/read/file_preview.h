// The preview picture a DWG file carries, read from the file's bytes without loading the
// drawing (an open dialog shows it for the file chosen).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tracemill {

// The preview bitmap of an R13 to 2004 DWG file's bytes, a packed DIB as the file keeps it;
// nothing for a file of another kind or version, without a preview bitmap, or whose preview
// lies outside the file. A 2004 file's container is checked, and its preview is read through
// its section, pages and checksum included.
std::optional<std::vector<uint8_t>> rdReadPreviewBitmap(std::span<const uint8_t> file);

} // namespace tracemill
