// The common part of a DXF record (handle, braced blocks, owner) written from the description
// its reader takes it through.
#pragma once

#include "toolkit/read/dxf_common_part.h"
#include "toolkit/write/dxf/dxf_field_output.h"

namespace tracemill {

// The handle (`handle` when given: one the save gave a record that has none), each braced
// block the version holds that has elements, then the tail's handles that are set.
template <class Record>
int wrDxfCommonPart(OutputContext& output, const DxfCommonPart<Record>& part, const Record& record, int16_t version,
                    const Handle* handle = nullptr) {
    DxfGroup group;
    group.code = part.handle.code;
    part.handle.load(record, group);
    if (handle) group.handle = *handle;
    if (!wrDxfGroupValue(output, group)) return 0;
    for (const DxfBracedBlock<Record>& block : part.blocks) {
        if (version < block.firstVersion || block.list->size(record) == 0) continue;
        if (!wrDxfString(output, 102, block.name) || !wrDxfListElements(output, *block.list, record) ||
            !wrDxfString(output, 102, kDxfBlockEnd)) {
            return 0;
        }
    }
    for (const DxfField<Record>& field : part.tail) {
        if (!field.load) continue;
        group.code = field.code;
        field.load(record, group);
        if (!group.handle.isNull() && !wrDxfGroupValue(output, group)) return 0;
    }
    return 1;
}

} // namespace tracemill
