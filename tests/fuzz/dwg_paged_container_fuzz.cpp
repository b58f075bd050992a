// Fuzz harness for the paged DWG container ("AC1018" and the versions that share its layout):
// the heads, the page and section maps, and every section read whole (data pages checked and
// decompressed). Seeds: small containers of our test writer (make_paged_corpus) and the newer
// sample drawings, read in place.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_load.h"
#include "toolkit/read/dwg_paged_container.h"

using namespace tracemill;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzz::startToolkit()) return 0;
    DwgPagedContainer container;
    if (!container.open(std::span<const uint8_t>(data, size))) return 0;
    std::vector<uint8_t> section;
    for (const DwgPagedSection& entry : container.sections()) container.readSection(entry, section);
    return 0;
}
