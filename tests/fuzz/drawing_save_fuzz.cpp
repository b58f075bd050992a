// Fuzz harness of the save: a drawing the readers load (a DXF file, ASCII or binary, or an
// R13-2000 DWG file, told apart by its first bytes) is saved as DWG, ASCII DXF and binary DXF of
// one version (chosen by the input's bytes, so that the corpus and its mutations reach every
// version), and each file the save writes is read back. A save that reports success must leave
// a file our reader opens, and no temporary file beside it; every handle the file names (an
// owner, a pointer, a reactor) must be a record of the file: a DXF file as it is, a DWG file as
// the DXF of the drawing read back from it says. (The layout links of a damaged drawing, read
// back well but written as handles of nothing, slipped through a check of the reload alone.)
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>

#include "dxf_structure_check.h"
#include "fuzz_load.h"
#include "scratch_folder.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/version_index.h"
#include "toolkit/write/output_context.h"
#include "toolkit/write/save_driver.h"

using namespace tracemill;

namespace {

int16_t versionOf(std::span<const uint8_t> input) {
    unsigned sum = 0;
    for (const uint8_t byte : input) sum = sum * 31 + byte;
    return int16_t(sum % (kVersionIndex2000 + 1));
}

int save(Drawing* drawing, const std::string& path, uint8_t format, int16_t version) {
    return wrSaveDrawing(drawing, path.c_str(), format, version, kSaveRealSwitch, kSaveDecimalPlaces,
                         kSaveEntitySwitch, kSaveOldDxfFlag);
}

// Aborts when the DXF file names a handle that is none of its records.
void expectReferencesResolved(const std::string& path, const char* what) {
    for (const std::string& problem : test::checkDxfFile(path).problems) {
        if (problem.find(" names handle ") == std::string::npos) continue;
        std::fprintf(stderr, "%s: %s\n", what, problem.c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzz::startToolkit() || size == 0) return 0;
    const std::span<const uint8_t> input(data, size);
    const bool dwg = size >= 4 && std::memcmp(data, "AC10", 4) == 0;
    Drawing* drawing = fuzz::openAsDrawingFile(input, dwg ? ".dwg" : ".dxf");
    if (!drawing) return 0;
    const int16_t version = versionOf(input);
    struct Target {
        uint8_t format;
        const char* name;
    };
    const std::string check = (fuzz::scratchFolder() / "check.dxf").string();
    for (const Target target : {Target{kSaveFormatDwg, "out.dwg"}, Target{kSaveFormatAsciiDxf, "out.dxf"},
                                Target{kSaveFormatBinaryDxf, "outb.dxf"}}) {
        const std::string path = (fuzz::scratchFolder() / target.name).string();
        const int saved = save(drawing, path, target.format, version);
        // Whatever the outcome, nothing but the output is left in the folder.
        for (const auto& entry : std::filesystem::directory_iterator(fuzz::scratchFolder()))
            if (entry.path() != path) std::abort();
        if (!saved) continue;
        Drawing* reread = rdOpenDrawing(path.c_str(), kOpenOrdinary, 1);
        if (!reread) std::abort();
        // Before R13 records have no handles to name.
        if (version >= kVersionAC1012) {
            if (target.format != kSaveFormatDwg) {
                expectReferencesResolved(path, target.name);
            } else if (save(reread, check, kSaveFormatAsciiDxf, version)) {
                expectReferencesResolved(check, "the DXF of out.dwg read back");
                std::filesystem::remove(check);
            }
        }
        dbFreeDrawing(reread);
        std::filesystem::remove(path);
    }
    dbFreeDrawing(drawing);
    return 0;
}
