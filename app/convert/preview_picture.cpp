/*
 * Turns the preview picture stored inside a drawing file into the bytes of a BMP file: the toolkit
 * extracts the embedded bitmap, ParsePackedDib checks it and WriteBmpFileImage adds the file
 * header. lppp reads the file from disk and hands that image over in a new[] buffer, which the
 * caller gives back through ppll.
 */
#include "app/convert/preview_picture.h"

#include <cstring>
#include <new>

#include "app/image/image_file_io.h"
#include "app/image/packed_dib.h"
#include "app/convert/conversion_library.h"
#include "toolkit/read/file_preview.h"

namespace tracemill {

std::optional<std::vector<uint8_t>> PreviewBitmapFileImage(std::span<const uint8_t> file) {
    const std::optional<std::vector<uint8_t>> bitmap = rdReadPreviewBitmap(file);
    if (!bitmap) return std::nullopt;
    std::optional<PackedDib> dib = ParsePackedDib(*bitmap);
    if (!dib) return std::nullopt;
    return WriteBmpFileImage(*dib);
}

// Outputs are cleared before the path is checked, so any failure after the null test leaves the
// caller with null and 0.
bool lppp(const char* path, uint8_t** data, uint32_t* size) {
    if (!data || !size) return false;
    *data = nullptr;
    *size = 0;
    if (!path) return false;
    const std::optional<std::vector<uint8_t>> file = ReadFileBytes(path);
    if (!file) return false;
    const std::optional<std::vector<uint8_t>> image = PreviewBitmapFileImage(*file);
    if (!image || image->empty() || image->size() > UINT32_MAX) return false;
    uint8_t* buffer = new (std::nothrow) uint8_t[image->size()];
    if (!buffer) return false;
    std::memcpy(buffer, image->data(), image->size());
    *data = buffer;
    *size = uint32_t(image->size());
    return true;
}

void ppll(uint8_t** data) {
    if (!data) return;
    delete[] *data;
    *data = nullptr;
}

} // namespace tracemill
