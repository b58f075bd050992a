// ".bmp" files as whole blocks, without a CDib: read from an open file, loaded from a path,
// saved to a path. Reading takes the pixel bits where the file header's bits offset puts them
// (right after the colour table when it is 0) and refuses a 12-byte core header; saving writes
// the layout CDib::Write gives through a temporary file in the target's folder, renamed over
// the target only when complete.
#pragma once

#include <filesystem>
#include <optional>

#include "app/image/packed_dib.h"

namespace tracemill {

// From the file's current position to its end; none when that is no ".bmp" image (or more
// than 2 GiB).
std::optional<PackedDib> ReadDibFromFileHandle(int fileDescriptor);
std::optional<PackedDib> LoadDibFile(const std::filesystem::path& path);
// False when the block cannot be written (an empty image, a header other than 40 bytes) or the
// file cannot: an existing file then stays as it was.
bool SaveDibFile(const PackedDib& dib, const std::filesystem::path& path);

} // namespace tracemill
