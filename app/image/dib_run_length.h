// Run-length encoding of bitmaps as ".bmp" files store it: 8-bit images as RLE8, 4-bit images
// as RLE4. Each row ends with the end-of-line code (0, 0), the image with the end-of-bitmap
// code (0, 1).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/image/packed_dib.h"

namespace tracemill {

// The encoded pixels of an uncompressed 8- or 4-bit image; none for other images.
//   RLE8: a run of up to 255 equal bytes as (count, byte); three or more bytes that form no
//         run as (0, count, the bytes, a pad byte after an odd count).
//   RLE4: a run of up to 254 pixels alternating between two values as (count, high nibble
//         the first value, low nibble the second); only a row's last run has an odd count, so
//         every run starts at an even column.
std::optional<std::vector<uint8_t>> EncodeDibRunLength(const PackedDib& dib);

} // namespace tracemill
