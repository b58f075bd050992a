// Damaged copies of the R13-2000 DWG samples, made by the tests themselves: where the object map
// starts, and a copy that lost named block records and linetypes as a file damaged in two places
// loses them (the records' type damaged, so that neither the map nor a walk of the records takes
// them, and one byte put in before the map, which then places nothing).
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <vector>

#include "toolkit/core/builtin_init_data.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/handle.h"
#include "toolkit/core/system_context.h"
#include "toolkit/read/drawing_loader.h"
#include "toolkit/read/dwg_driver.h"
#include "toolkit/read/dxf_driver.h"
#include "toolkit/read/dwg13_file_header.h"
#include "toolkit/read/dwg13_file_layout.h"
#include "toolkit/read/dwg13_reader.h"
#include "toolkit/read/file_recognition.h"
#include "toolkit/toolkit_startup.h"

namespace tracemill::test {

// Where a file's object map starts (its locator); 0 when its file header cannot be read.
inline uint32_t dwg13MapStart(const std::vector<uint8_t>& file) {
    Dwg13FileHeader header;
    if (rdDwg13ReadFileHeader(file, rdDwgVersionIndex(file, true), header) != 1) return 0;
    return header.locators.size() > dwg13::kLocatorObjectMap ? header.locators[dwg13::kLocatorObjectMap].position : 0;
}

// The toolkit started for the length of a copy's making where the caller has not started it (a
// test of the tools, which run it in their own processes), as the toolkit's tests start it.
class ToolkitWhileCopying {
public:
    ToolkitWhileCopying() {
        if (gSystemContext) return;
        dbSetInitDataMemoryBlock({});
        dbUseBuiltinInitData();
        int error = 0;
        if (dbCreateSystemContext(nullptr, error) != 1) return;
        started_ = true;
        dbInstallDwgReaderTable();
        dbInstallDxfReaderTable();
        dbInitToolkit();
    }
    ~ToolkitWhileCopying() {
        if (!started_) return;
        dbTermToolkit();
        dbDestroySystemContext();
    }
    ToolkitWhileCopying(const ToolkitWhileCopying&) = delete;
    ToolkitWhileCopying& operator=(const ToolkitWhileCopying&) = delete;

private:
    bool started_ = false;
};

struct Dwg13DamagedCopy {
    std::vector<uint8_t> bytes;
    // The handles of the records it lost: the blocks' records, then the linetypes', as named.
    std::vector<Handle> lost;
};

// `sample` with the records of the blocks and linetypes named damaged and a byte put in before
// its object map: a load tells the damaged map and the records it could not read, and the
// drawing lacks them while its entities and layers still name them. `lost` holds fewer handles
// than names when a name is not in the sample (the bytes are then the sample's).
inline Dwg13DamagedCopy dwg13CopyLosingRecords(const std::filesystem::path& sample,
                                               std::initializer_list<std::string_view> blocks,
                                               std::initializer_list<std::string_view> linetypes) {
    const ToolkitWhileCopying toolkit;
    std::ifstream in(sample, std::ios::binary);
    const std::vector<uint8_t> original{std::istreambuf_iterator<char>(in), {}};
    Dwg13DamagedCopy copy{original, {}};
    Drawing* intact = rdOpenDrawing(sample.string().c_str(), 1, 0);
    if (!intact) return copy;
    for (std::string_view name : blocks)
        for (const auto& node : intact->blocks)
            if (node.record.name == name) copy.lost.push_back(node.record.handle);
    for (std::string_view name : linetypes)
        for (const auto& node : intact->linetypes)
            if (node.record.name == name) copy.lost.push_back(node.record.handle);
    dbFreeDrawing(intact);
    const bool found = copy.lost.size() == blocks.size() + linetypes.size();
    Drawing scratch;
    Dwg13Reader reader(original);
    const uint32_t map = dwg13MapStart(original);
    if (!found || map == 0 || reader.openHeader(scratch) != 1) return {original, {}};
    for (Handle handle : copy.lost) {
        uint32_t position = 0;
        if (!reader.objects().map().find(handle, position) || position + 2 >= map) return {original, {}};
        copy.bytes[position + 2] = 0; // the type's first bits: a type of no table record
    }
    copy.bytes.insert(copy.bytes.begin() + map, uint8_t(0));
    return copy;
}

} // namespace tracemill::test
