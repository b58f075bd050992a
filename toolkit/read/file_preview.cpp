#include "toolkit/read/file_preview.h"

#include <string_view>

#include "toolkit/core/owned_stream.h"
#include "toolkit/core/version_index.h"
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
// files of the 2007 container and of the paged container (2004, 2010, 2013, 2018) where the plain
// head says, once the container has been checked (the preview's data keeps file positions); 0 when
// the file is none of these.
uint64_t previewPosition(std::span<const uint8_t> file) {
    const std::string_view version =
        file.size() >= 6 ? std::string_view(reinterpret_cast<const char*>(file.data()), 6) : std::string_view();
    if (version == "AC1021") {
        Dwg2007Container container;
        return container.open(file) ? checkedPreviewPosition(container) : 0;
    }
    if (!version.empty() && dbNewerDwgVersionIndex(version) >= kVersionAC1018) {
        DwgPagedContainer container;
        return container.open(file) ? checkedPreviewPosition(container) : 0;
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
