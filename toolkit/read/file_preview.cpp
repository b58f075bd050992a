#include "toolkit/read/file_preview.h"

#include <string_view>

#include "toolkit/core/owned_stream.h"
#include "toolkit/read/dwg13_file_header.h"
#include "toolkit/read/dwg13_preview.h"
#include "toolkit/read/dwg_paged_container.h"
#include "toolkit/read/file_recognition.h"

namespace tracemill {

namespace {

// Where the preview of a DWG file lies: in R13 to 2000 files where the file header says, in
// 2004 files where the plain head says once the container has been checked (the preview's data
// keeps file positions); 0 when the file is neither.
uint64_t previewPosition(std::span<const uint8_t> file) {
    if (file.size() >= 6 && std::string_view(reinterpret_cast<const char*>(file.data()), 6) == "AC1018") {
        DwgPagedContainer container;
        if (!container.open(file)) return 0;
        std::vector<uint8_t> preview;
        // The preview is read through its section, so its pages and checksum are checked too.
        const DwgPagedSection* section = container.find("AcDb:Preview");
        if (!section || section->pages.empty() || !container.readSection(*section, preview)) return 0;
        return container.head().previewAddress;
    }
    const int versionIndex = rdDwgVersionIndex(file, true);
    if (versionIndex < kVersionAC1012) return 0;
    Dwg13FileHeader header;
    if (!rdDwg13ReadFileHeader(file, versionIndex, header)) return 0;
    return header.imagePosition;
}

} // namespace

std::optional<std::vector<uint8_t>> rdReadPreviewBitmap(std::span<const uint8_t> file) {
    const uint64_t position = previewPosition(file);
    if (position == 0) return std::nullopt;
    OwnedStream bitmap;
    OwnedStream metafile;
    if (!rdDwg13ReadPreview(file, position, bitmap, metafile) || !bitmap) return std::nullopt;
    const std::span<const uint8_t> bytes = bitmap.bytes();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

} // namespace tracemill
