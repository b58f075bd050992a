// Groups written from a record through the description its reader uses: the description says
// which field a group code carries, in which order the groups stand, which versions hold them
// and when one is left out; the record's writer adds what a description leaves to it (hooks).
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "base/math_constants.h"
#include "toolkit/core/version_index.h"
#include "toolkit/read/dxf_fields.h"
#include "toolkit/read/dxf_value_type.h"
#include "toolkit/write/dxf/dxf_group_writer.h"

namespace tracemill {

// An entry the writer asks for is missing from a field table (a fault of the program).
inline constexpr int kErrorDxfFieldMissing = 398;

// Writes a group by the value type of its code: reals at the precision setting (16 decimals
// when the group's entry says so), 16- and 32-bit integers, handles as hexadecimal text, texts
// as they are.
int wrDxfGroupValue(OutputContext& output, const DxfGroup& group);

// Every entry of a table kept in file order (a record's description) that `keep` keeps (all
// by default), each code of a point, each group handed to `put` (which writes it, or leaves it
// out, as the record's kind wants).
template <class Record, class Put, class Keep = bool (*)(const DxfField<Record>&)>
int wrDxfFieldsInFileOrder(std::span<const DxfField<Record>> table, const Record& record, Put&& put,
                           Keep&& keep = [](const DxfField<Record>&) { return true; }) {
    for (const DxfField<Record>& field : table) {
        if (!keep(field)) continue;
        for (uint16_t axis = 0; axis < field.axes; ++axis) {
            DxfGroup group;
            group.code = uint16_t(field.code + 10 * axis);
            group.fullPrecision = field.full;
            field.load(record, group);
            if (!put(group)) return 0;
        }
    }
    return 1;
}

// Every element of a list part from `first` up to `end` (all by default) that `keep` keeps (it
// may change the element's groups), each its groups in file order handed to `put`.
template <class Record, class Keep, class Put>
int wrDxfListInFileOrder(const DxfList<Record>& list, const Record& record, Keep&& keep, Put&& put, size_t first = 0,
                         size_t end = SIZE_MAX) {
    std::vector<DxfGroup> groups;
    for (size_t i = first, count = std::min(end, list.size(record)); i < count; ++i) {
        groups.clear();
        list.load(record, i, groups);
        if (!keep(i, groups)) continue;
        for (const DxfGroup& group : groups) {
            if (!put(group)) return 0;
        }
    }
    return 1;
}

// The count group of a list part (nothing for a list without one).
template <class Record>
int wrDxfListCount(OutputContext& output, const DxfList<Record>& list, const Record& record) {
    return list.countCode == 0 || wrDxfGroupValue(output, dxfCountGroup(list.countCode, list.size(record)));
}

// The elements of a list part from `first` up to `end` (all by default), each its groups in
// file order.
template <class Record>
int wrDxfListElements(OutputContext& output, const DxfList<Record>& list, const Record& record, size_t first = 0,
                      size_t end = SIZE_MAX) {
    return wrDxfListInFileOrder(
        list, record, [](size_t, const std::vector<DxfGroup>&) { return true; },
        [&](const DxfGroup& group) { return wrDxfGroupValue(output, group); }, first, end);
}

// Whether a field's group holds the default the writer leaves out (the entry's `omit`).
template <class Record>
bool wrDxfAtDefault(const OutputContext& output, const DxfField<Record>& entry, const DxfGroup& group) {
    switch (dxfValueType(group.code)) {
    case DxfValueType::Real:
        if (entry.omit == DxfOmit::AtOne) return output.numbers.isOne(group.real);
        // An angle's group holds degrees.
        return entry.angle ? output.numbers.isZeroAngle(group.real * (kPi / 180.0))
                           : output.numbers.isZero(group.real);
    case DxfValueType::Short: return group.shortValue == 0;
    case DxfValueType::Long: return group.longValue == 0;
    case DxfValueType::Handle: return group.handle.isNull();
    default: return group.text.empty();
    }
}

// The groups of a field entry: a value (a free text escaped), or each axis of a point (its z as
// the entry says); nothing at a default the entry leaves out.
template <class Record>
int wrDxfFieldEntry(OutputContext& output, const DxfField<Record>& entry, const Record& record, DxfGroup& group) {
    group.fullPrecision = entry.full;
    if (entry.axes == 1) {
        group.code = entry.code;
        entry.load(record, group);
        if (entry.omit != DxfOmit::Never && wrDxfAtDefault(output, entry, group)) return 1;
        if (entry.escaped) return wrDxfEscapedString(output, group.code, group.text, output.header.dwgcodepage);
        return wrDxfGroupValue(output, group);
    }
    double axes[3] = {0.0, 0.0, 0.0};
    for (uint16_t axis = 0; axis < entry.axes; ++axis) {
        group.code = uint16_t(entry.code + 10 * axis);
        entry.load(record, group);
        axes[axis] = group.real;
    }
    if (entry.omit == DxfOmit::AtZero && axes[0] == 0.0 && axes[1] == 0.0 && axes[2] == 0.0) return 1;
    if (entry.omit == DxfOmit::AtXAxis && axes[0] == 1.0 && axes[1] == 0.0 && axes[2] == 0.0) return 1;
    const bool before1006 = output.versionIndex < kVersionAC1006;
    const bool z = entry.axes == 3 && (entry.z == DxfZ::Always ||
                                       (entry.z == DxfZ::Raised && !before1006 && (axes[2] != 0.0 || output.numbers.forceZ)) ||
                                       (entry.z == DxfZ::Given && (!before1006 || axes[2] != 0.0)));
    auto real = [&](int code, double value) {
        return entry.full ? wrDxfDoubleFull(output, code, value) : wrDxfDouble(output, code, value);
    };
    return real(entry.code, axes[0]) && real(entry.code + 10, axes[1]) && (!z || real(entry.code + 20, axes[2]));
}

// The entries of a description that the record holds in the file's version, in file order:
// fields, subclass markers, list parts; `special(entry)` writes an entry of another kind (a
// hook, the entity's thickness or extrusion). 1, or 0 on the first failure.
template <class Record, class Special>
int wrDxfEntries(OutputContext& output, std::span<const DxfField<Record>> entries, const Record& record,
                 Special&& special) {
    // One group for every entry: its text keeps the room it has grown to.
    thread_local DxfGroup group;
    for (const DxfField<Record>& entry : entries) {
        if (!entry.heldIn(record, output.versionIndex)) continue;
        int written = 1;
        switch (entry.kind) {
        case DxfEntryKind::Field: written = !entry.load || wrDxfFieldEntry(output, entry, record, group); break;
        case DxfEntryKind::Marker: written = wrDxfString(output, 100, entry.marker); break;
        case DxfEntryKind::List:
            written = wrDxfListCount(output, *entry.list, record) && wrDxfListElements(output, *entry.list, record);
            break;
        case DxfEntryKind::ListCount: written = wrDxfListCount(output, *entry.list, record); break;
        case DxfEntryKind::ListElements: written = wrDxfListElements(output, *entry.list, record); break;
        default: written = special(entry); break;
        }
        if (!written) return 0;
    }
    return 1;
}

} // namespace tracemill
