// Fuzz harness for the data-storage section of 2013 and 2018 DWG files: the section opened,
// every record its data index names looked up (inline, or joined from its blob pages) and read
// into SAT text as a solid's data is, and a handle it does not name. Seeds: sections of our test
// writer with records inline and in blob pages, stale copies and null entries
// (make_data_storage_corpus).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "toolkit/read/acis_binary_text.h"
#include "toolkit/read/dwg_data_storage.h"

using namespace tracemill;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DwgDataStorage storage;
    storage.open(std::span<const uint8_t>(data, size));
    std::vector<uint8_t> record;
    std::string reason;
    for (const uint64_t handle : storage.handles()) {
        if (!storage.find(handle, record, reason)) continue;
        AcisBinaryText text;
        rdAcisBinaryToText(record, text);
    }
    storage.find(0, record, reason);
    return 0;
}
