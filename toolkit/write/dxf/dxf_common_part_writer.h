// The common part of a DXF record (handle, braced blocks, owner, extended data) written from the
// description its reader takes it through.
#pragma once

#include <type_traits>

#include "toolkit/core/xdata_items.h"
#include "toolkit/read/dxf_common_part.h"
#include "toolkit/write/dxf/dxf_field_output.h"

namespace tracemill {

// Extended data as groups 1000-1071: every item of the stream, application and layer references
// by name (an application that names no APPID fails with 71; a layer reference that names no
// layer is left out), points with their z, binary data as one chunk. 1, or 0 on the first
// failure (dxf_xdata_writer.cpp).
int DxfXDataWriter(const Drawing& drawing, OutputContext& output, const OwnedStream& xdata);
// One item of extended data as its groups (the application named by its record).
int wrDxfXDataItem(const Drawing& drawing, OutputContext& output, const XDataItem& item);

// The handle (`handle` when given: one the save gave a record that has none), each braced
// block the version holds that has elements, then the tail's handles that are set.
template <class Record>
int wrDxfCommonPart(OutputContext& output, const DxfCommonPart<Record>& part, const std::type_identity_t<Record>& record,
                    int16_t version, const Handle* handle = nullptr) {
    DxfGroup group;
    group.code = part.handle.code;
    part.handle.load(record, group);
    if (handle) group.handle = *handle;
    if (!wrDxfRecordHandle(output, group.code, group.handle)) return 0;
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

// The record's extended data, after its own groups, when the version's files carry it.
template <class Record>
int wrDxfCommonXData(const Drawing& drawing, OutputContext& output, const DxfCommonPart<Record>& part,
                     const std::type_identity_t<Record>& record) {
    const OwnedStream& xdata = part.xdata(record);
    return output.versionIndex < part.xdataFrom || !xdata || DxfXDataWriter(drawing, output, xdata);
}

} // namespace tracemill
