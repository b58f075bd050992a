#include "app/convert/preview_picture.h"

#include <cstring>
#include <string_view>
#include <new>

#include "app/image/image_file_io.h"
#include "app/image/packed_dib.h"
#include "app/convert/conversion_library.h"
#include "toolkit/core/owned_stream.h"
#include "toolkit/read/dwg13_file_header.h"
#include "toolkit/read/dwg13_preview.h"
#include "toolkit/read/dwg2007_container.h"
#include "toolkit/read/dwg_paged_container.h"
#include "toolkit/read/file_recognition.h"

namespace tracemill {

namespace {

// Where the plain head of a newer file says its preview lies, once the container has been
// checked and the preview read through its section (so that its pages are checked too); 0 when
// the file has no preview.
uint64_t checkedPreviewPosition(const DwgSectionSource& container) {
    std::vector<uint8_t> preview;
    if (!container.readSection("AcDb:Preview", preview) || preview.empty()) return 0;
    return container.head().previewAddress;
}

// Where the preview of a DWG file lies: in R13 to 2000 files where the file header says, in
// 2004 and 2007 files where the plain head says (the preview's data keeps file positions); 0
// when the file is none of these.
uint64_t previewPosition(std::span<const uint8_t> file) {
    const std::string_view version =
        file.size() >= 6 ? std::string_view(reinterpret_cast<const char*>(file.data()), 6) : std::string_view();
    if (version == "AC1018") {
        DwgPagedContainer container;
        return container.open(file) ? checkedPreviewPosition(container) : 0;
    }
    if (version == "AC1021") {
        Dwg2007Container container;
        return container.open(file) ? checkedPreviewPosition(container) : 0;
    }
    const int versionIndex = rdDwgVersionIndex(file, true);
    if (versionIndex < kVersionAC1012) return 0;
    Dwg13FileHeader header;
    if (!rdDwg13ReadFileHeader(file, versionIndex, header)) return 0;
    return header.imagePosition;
}

} // namespace

std::optional<std::vector<uint8_t>> PreviewBitmapFileImage(std::span<const uint8_t> file) {
    const uint64_t position = previewPosition(file);
    if (position == 0) return std::nullopt;
    OwnedStream bitmap;
    OwnedStream metafile;
    if (!rdDwg13ReadPreview(file, position, bitmap, metafile) || !bitmap) return std::nullopt;
    std::optional<PackedDib> dib = ParsePackedDib(bitmap.bytes());
    if (!dib) return std::nullopt;
    return WriteBmpFileImage(*dib);
}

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
