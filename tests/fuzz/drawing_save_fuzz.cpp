// Fuzz harness of the save: a drawing the DXF reader loads (ASCII or binary) is saved as DWG,
// ASCII DXF and binary DXF of one version (chosen by the input's bytes, so that the corpus and
// its mutations reach every version), and each file the save writes is read back. A save that
// reports success must leave a file our reader opens, and no temporary file beside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "fuzz_load.h"
#include "scratch_folder.h"
#include "toolkit/core/drawing.h"
#include "toolkit/write/output_context.h"
#include "toolkit/write/save_driver.h"

using namespace tracemill;

namespace {

int16_t versionOf(std::span<const uint8_t> input) {
    unsigned sum = 0;
    for (const uint8_t byte : input) sum = sum * 31 + byte;
    return int16_t(sum % (kVersionIndex2000 + 1));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzz::startToolkit() || size == 0) return 0;
    const std::span<const uint8_t> input(data, size);
    Drawing* drawing = fuzz::openAsDrawingFile(input, ".dxf");
    if (!drawing) return 0;
    const int16_t version = versionOf(input);
    struct Target {
        uint8_t format;
        const char* name;
    };
    for (const Target target : {Target{kSaveFormatDwg, "out.dwg"}, Target{kSaveFormatAsciiDxf, "out.dxf"},
                                Target{kSaveFormatBinaryDxf, "outb.dxf"}}) {
        const std::string path = (fuzz::scratchFolder() / target.name).string();
        const int saved = wrSaveDrawing(drawing, path.c_str(), target.format, version, kSaveRealSwitch,
                                        kSaveDecimalPlaces, kSaveEntitySwitch, kSaveOldDxfFlag);
        // Whatever the outcome, nothing but the output is left in the folder.
        for (const auto& entry : std::filesystem::directory_iterator(fuzz::scratchFolder()))
            if (entry.path() != path) std::abort();
        if (!saved) continue;
        Drawing* reread = rdOpenDrawing(path.c_str(), kOpenOrdinary, 1);
        if (!reread) std::abort();
        dbFreeDrawing(reread);
        std::filesystem::remove(path);
    }
    dbFreeDrawing(drawing);
    return 0;
}
