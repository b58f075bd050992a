// The common part of a DXF record (handle, braced blocks, owner, extended data) written from the
// description its reader takes it through.
#pragma once

#include <algorithm>
#include <type_traits>
#include <vector>

#include "toolkit/core/xdata_items.h"
#include "toolkit/read/dxf_common_part.h"
#include "toolkit/write/dxf/dxf_field_output.h"
#include "toolkit/write/record_references.h"

namespace tracemill {

// Extended data as groups 1000-1071: every item of the stream, application and layer references
// by name (an application that names no APPID fails with 71; a layer reference that names no
// layer is left out), points with their z, binary data as one chunk. 1, or 0 on the first
// failure (dxf_xdata_writer.cpp).
int DxfXDataWriter(const Drawing& drawing, OutputContext& output, const OwnedStream& xdata);
// One item of extended data as its groups (the application named by its record).
int wrDxfXDataItem(const Drawing& drawing, OutputContext& output, const XDataItem& item);

// Whether the elements of a braced block name only records the file does not hold (an
// extension dictionary that a file read as an older version did not keep): such a block would
// be written as null handles, which read back as no block, and the file saved again would
// differ.
template <class Record>
bool wrDxfNamesOnlyRecordsLeftOut(OutputContext& output, const DxfList<Record>& list, const Record& record) {
    std::vector<DxfGroup> groups;
    for (size_t i = 0; i < list.size(record); ++i) list.load(record, i, groups);
    if (!std::ranges::all_of(groups, [&](const DxfGroup& g) { return !wrReferenceNamesRecord(output, g.handle); }))
        return false;
    for (const DxfGroup& g : groups) wrNoteReferenceLeftOut(output, g.handle);
    return true;
}

// The handle (`handle` when given: one the save gave a record that has none), each braced
// block the version holds that has elements naming records of the file, then the tail's
// handles that name records of the file.
template <class Record>
int wrDxfCommonPart(OutputContext& output, const DxfCommonPart<Record>& part, const std::type_identity_t<Record>& record,
                    int16_t version, const Handle* handle = nullptr) {
    DxfGroup group;
    group.code = part.handle.code;
    part.handle.load(record, group);
    if (handle) group.handle = *handle;
    if (!wrDxfRecordHandle(output, group.code, group.handle)) return 0;
    for (const DxfBracedBlock<Record>& block : part.blocks) {
        if (version < block.firstVersion || block.list->size(record) == 0 ||
            wrDxfNamesOnlyRecordsLeftOut(output, *block.list, record)) {
            continue;
        }
        if (!wrDxfString(output, 102, block.name) || !wrDxfListElements(output, *block.list, record) ||
            !wrDxfString(output, 102, kDxfBlockEnd)) {
            return 0;
        }
    }
    for (const DxfField<Record>& field : part.tail) {
        if (!field.load) continue;
        group.code = field.code;
        field.load(record, group);
        // An owner the file does not hold is left out, as a null one is (written as the null
        // handle, it read back as none, and the file saved again differed).
        if (group.handle.isNull()) continue;
        if (!wrReferenceNamesRecord(output, group.handle)) {
            wrNoteReferenceLeftOut(output, group.handle);
            continue;
        }
        if (!wrDxfGroupValue(output, group)) return 0;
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
