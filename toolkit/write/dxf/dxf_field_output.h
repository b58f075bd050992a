// Groups written from a record through the field table its reader uses: the table says which
// field a group code carries, the writer says which codes it writes, in which order and when.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "toolkit/read/dxf_fields.h"
#include "toolkit/write/dxf/dxf_group_writer.h"

namespace tracemill {

// An entry the writer asks for is missing from a field table (a fault of the program).
inline constexpr int kErrorDxfFieldMissing = 398;

// Writes a group by the value type of its code: reals at the precision setting (16 decimals
// when `full` or the group's entry says so), 16- and 32-bit integers, handles as hexadecimal text, texts as they are.
int wrDxfGroupValue(OutputContext& output, const DxfGroup& group, bool full = false);

// The group of `code` as the record's field gives it; false with error 398 when the table has
// no such entry.
template <class Record>
bool wrFieldGroup(std::span<const DxfField<Record>> table, const Record& record, uint16_t code, DxfGroup& group) {
    if (dxfLoadField(table, record, code, group)) return true;
    dbSetError(kErrorDxfFieldMissing);
    return false;
}

template <class Record>
int wrDxfField(OutputContext& output, std::span<const DxfField<Record>> table, const Record& record, uint16_t code,
               bool full = false) {
    DxfGroup group;
    return wrFieldGroup(table, record, code, group) && wrDxfGroupValue(output, group, full);
}

// Several codes in order.
template <class Record>
int wrDxfFields(OutputContext& output, std::span<const DxfField<Record>> table, const Record& record,
                std::initializer_list<uint16_t> codes, bool full = false) {
    for (uint16_t code : codes) {
        if (!wrDxfField(output, table, record, code, full)) return 0;
    }
    return 1;
}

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

template <class Record>
int wrDxfFieldsInFileOrder(OutputContext& output, std::span<const DxfField<Record>> table, const Record& record) {
    return wrDxfFieldsInFileOrder(table, record, [&](const DxfGroup& group) { return wrDxfGroupValue(output, group); });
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
// file order (reals with 16 decimals when `full`).
template <class Record>
int wrDxfListElements(OutputContext& output, const DxfList<Record>& list, const Record& record, size_t first = 0,
                      size_t end = SIZE_MAX, bool full = false) {
    return wrDxfListInFileOrder(
        list, record, [](size_t, const std::vector<DxfGroup>&) { return true; },
        [&](const DxfGroup& group) { return wrDxfGroupValue(output, group, full); }, first, end);
}

// A list part: its count group, then its elements.
template <class Record>
int wrDxfListInFileOrder(OutputContext& output, const DxfList<Record>& list, const Record& record, bool full = false) {
    return wrDxfListCount(output, list, record) && wrDxfListElements(output, list, record, 0, SIZE_MAX, full);
}

// The real of a code, 0.0 when the table has none.
template <class Record>
double wrFieldReal(std::span<const DxfField<Record>> table, const Record& record, uint16_t code) {
    DxfGroup group;
    return dxfLoadField(table, record, code, group) ? group.real : 0.0;
}

} // namespace tracemill
