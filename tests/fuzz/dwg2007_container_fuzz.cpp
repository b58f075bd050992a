// Fuzz harness for the 2007 DWG container ("AC1021"): the plain head, the coded header, the page
// and section maps, and every section read whole (coded pages mended, data decompressed). Seeds:
// a file of only the heads (make_dwg2007_corpus.py) and the newer sample drawings, read in place.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_load.h"
#include "toolkit/read/dwg2007_container.h"

using namespace tracemill;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzz::startToolkit()) return 0;
    Dwg2007Container container;
    if (!container.open(std::span<const uint8_t>(data, size))) return 0;
    std::vector<uint8_t> section;
    for (const Dwg2007Section& entry : container.sections()) container.readSection(entry, section);
    return 0;
}
