// Field tables of DXF records: for a record or body type, the group codes it has and the field
// each carries, sorted by code and found by binary search. One table per kind is the one place
// that names which group carries which field: the reader stores a group through an entry, the
// writer takes the group's value out of a record through the same entry (its `load` side).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <numbers>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/core/point.h"
#include "toolkit/read/dump_values.h"
#include "toolkit/read/dxf_group_reader.h"
#include "toolkit/read/dxf_value_type.h"

namespace tracemill {

template <class Record>
struct DxfField {
    uint16_t code;
    // Stores the group (of `code`, or for a point of a code the point carries) into the record.
    void (*store)(Record&, const DxfGroup&);
    // Puts the field's value into the group as a file holds it (angles in degrees); null for
    // an entry that only the reader uses. `group.code` says which one of a point's codes.
    void (*load)(const Record&, DxfGroup&) = nullptr;
    // A point is one entry of its axes' codes: x under `code`, y under code + 10 and, with
    // three axes, z under code + 20.
    uint8_t axes = 1;
    // The path of the member the entry fills, as the record names it ("centre", "ucs.origin",
    // "settings[3]"); empty for an entry that fills the record itself (a list's plain element).
    std::string_view name = {};
    // The record dump's side: appends the value of the member the entry fills as the dump
    // writes it and gives the member's address (the dump prints fields in the order the record
    // declares them); null for an entry of a statement of its own (DXF_FIELD, DXF_FIELD_RW),
    // whose member the dump's function of the record adds itself.
    const void* (*view)(const Record&, std::string& text) = nullptr;
};

// The member path an entry's statement fills: the first `r.` path in it, without `r.` and
// without a member function it calls ("r.frozenLayers.push_back(g.handle)" -> "frozenLayers").
constexpr std::string_view dxfFieldName(std::string_view statement) {
    auto identifier = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    };
    for (size_t at = 0; at + 1 < statement.size(); ++at) {
        if (statement[at] != 'r' || statement[at + 1] != '.') continue;
        if (at > 0 && (identifier(statement[at - 1]) || statement[at - 1] == '.')) continue;
        const size_t start = at + 2;
        size_t end = start;
        size_t lastDot = std::string_view::npos;
        while (end < statement.size() && (identifier(statement[end]) || statement[end] == '.' ||
                                          statement[end] == '[' || statement[end] == ']')) {
            if (statement[end] == '.') lastDot = end;
            ++end;
        }
        if (end < statement.size() && statement[end] == '(' && lastDot != std::string_view::npos) end = lastDot;
        return statement.substr(start, end - start);
    }
    return {};
}

// The entry of a code (an entry of its own, or the point that carries it), null when the table
// has none.
template <class Record>
const DxfField<Record>* dxfFindField(std::span<const DxfField<Record>> table, uint16_t code) {
    auto exact = [&](uint16_t c) -> const DxfField<Record>* {
        auto found = std::lower_bound(table.begin(), table.end(), c,
                                      [](const DxfField<Record>& field, uint16_t key) { return field.code < key; });
        return found != table.end() && found->code == c ? &*found : nullptr;
    };
    if (const DxfField<Record>* field = exact(code)) return field;
    for (uint16_t axis = 1; axis <= 2 && code >= 10 * axis; ++axis) {
        const DxfField<Record>* point = exact(uint16_t(code - 10 * axis));
        if (point && point->axes > axis) return point;
    }
    return nullptr;
}

// The entry of a code in a table kept in file order (a record's description, whose writer
// follows the table), found by walking it; null when the table has none.
template <class Record>
constexpr const DxfField<Record>* dxfFindFieldInFileOrder(std::span<const DxfField<Record>> table, uint16_t code) {
    for (const DxfField<Record>& field : table) {
        if (code >= field.code && (code - field.code) % 10 == 0 && (code - field.code) / 10 < field.axes)
            return &field;
    }
    return nullptr;
}

// No code claimed by two entries of a table kept in file order.
template <class Record>
constexpr bool dxfFieldsDistinct(std::span<const DxfField<Record>> table) {
    for (const DxfField<Record>& field : table) {
        for (uint16_t axis = 0; axis < field.axes; ++axis) {
            if (dxfFindFieldInFileOrder(table, uint16_t(field.code + 10 * axis)) != &field) return false;
        }
    }
    return true;
}

// The room a count group makes: no more elements than the rest of the input could hold
// (`bytesLeft`, an element taking `kDxfMinGroupBytes` at the least) and no more than
// `kDxfMaxReservedElements`, so that a count larger than the groups that follow (in each of
// many records) makes little room; more elements than that grow the list as they come.
inline constexpr int64_t kDxfMinGroupBytes = 2;
inline constexpr int64_t kDxfMaxReservedElements = 1024;
inline size_t dxfListRoom(int64_t count, int64_t bytesLeft) {
    const int64_t bound = std::min(bytesLeft / kDxfMinGroupBytes, kDxfMaxReservedElements);
    return size_t(std::clamp<int64_t>(count, 0, std::max<int64_t>(bound, 0)));
}

// The integer of a count group, by the value type of its code (16 or 32 bits).
inline int64_t dxfCountValue(const DxfGroup& group) {
    return dxfValueType(group.code) == DxfValueType::Long ? group.longValue : group.shortValue;
}
// A count group of `elements`.
inline DxfGroup dxfCountGroup(uint16_t code, size_t elements) {
    DxfGroup group;
    group.code = code;
    if (dxfValueType(code) == DxfValueType::Long) {
        group.longValue = int32_t(elements);
    } else {
        group.shortValue = int16_t(elements);
    }
    return group;
}

// A list part of a record: a run of elements, each the groups of its element fields in file
// order, the first of which starts an element, after the list's count group when it has one.
// The reader hands a group to `store`, the writer takes element `index`'s groups from `load`.
template <class Record>
struct DxfList {
    size_t (*size)(const Record&);
    // Takes a group of the list: its count (a hint of the room to make, bounded by `bytesLeft`,
    // the input after the group; never the number of elements that follow) or an element's
    // group. False when the code is none of the list's.
    bool (*store)(Record&, const DxfGroup&, int64_t bytesLeft);
    void (*load)(const Record&, size_t index, std::vector<DxfGroup>& groups);
    // Every code of an element (each axis, the counts and codes of its own lists), in file order.
    std::span<const uint16_t> elementCodes;
    uint16_t countCode = 0;  // the group that gives the number of elements; 0: none
};

template <class Record>
constexpr bool dxfListHasCode(const DxfList<Record>& list, uint16_t code) {
    if (list.countCode != 0 && code == list.countCode) return true;
    for (uint16_t element : list.elementCodes) {
        if (element == code) return true;
    }
    return false;
}

// The vector of a record that a member holds: the access of a list part to its elements.
template <auto Member>
struct DxfMember {
    static auto& of(auto& record) { return record.*Member; }
};

// The list part of a vector of the record (reached through `Access::of`) whose elements the
// table `Fields` (in file order) describes, then the element's own list parts (`Lists`, when
// given), each after the fields; with the count group `CountCode` (0: none). An element starts
// at the first field's code (with no fields, at the first list's count). `Keep`, when given,
// says whether an element's field of a code is written (a field the record's flags leave out).
template <class Record, class Element, class Access, const auto& Fields, uint16_t CountCode = 0,
          bool (*Keep)(const Record&, const Element&, uint16_t code) = nullptr,
          std::span<const DxfList<Element>> (*Lists)() = nullptr>
struct DxfListOf {
    static constexpr std::span<const DxfField<Element>> fields() { return Fields; }
    static constexpr std::span<const DxfList<Element>> lists() {
        if constexpr (Lists != nullptr) {
            return Lists();
        } else {
            return {};
        }
    }
    static constexpr uint16_t kStartCode = fields().empty() ? lists().front().countCode : fields().front().code;
    static size_t size(const Record& record) { return Access::of(record).size(); }
    static bool store(Record& record, const DxfGroup& group, int64_t bytesLeft) {
        auto& list = Access::of(record);
        if (CountCode != 0 && group.code == CountCode) {
            list.reserve(list.size() + dxfListRoom(dxfCountValue(group), bytesLeft));
            return true;
        }
        const DxfField<Element>* field = dxfFindFieldInFileOrder(fields(), group.code);
        const DxfList<Element>* inner = nullptr;
        if (!field) {
            for (const DxfList<Element>& candidate : lists()) {
                if (dxfListHasCode(candidate, group.code)) {
                    inner = &candidate;
                    break;
                }
            }
        }
        if (!field && !inner) return false;
        if (group.code == kStartCode) list.emplace_back();
        // A group of an element before any element started belongs to none.
        if (list.empty()) return true;
        if (field) {
            field->store(list.back(), group);
        } else {
            inner->store(list.back(), group, bytesLeft);
        }
        return true;
    }
    static void load(const Record& record, size_t index, std::vector<DxfGroup>& groups) {
        const Element& element = Access::of(record)[index];
        for (const DxfField<Element>& field : fields()) {
            if (!field.load) continue;  // a second code the reader also takes the field from
            if constexpr (Keep != nullptr) {
                if (!Keep(record, element, field.code)) continue;
            }
            for (uint16_t axis = 0; axis < field.axes; ++axis) {
                DxfGroup& group = groups.emplace_back();
                group.code = uint16_t(field.code + 10 * axis);
                field.load(element, group);
            }
        }
        for (const DxfList<Element>& inner : lists()) {
            const size_t count = inner.size(element);
            if (inner.countCode != 0) groups.push_back(dxfCountGroup(inner.countCode, count));
            for (size_t i = 0; i < count; ++i) inner.load(element, i, groups);
        }
    }
    static constexpr size_t kCodeCount = [] {
        size_t n = 0;
        for (const DxfField<Element>& field : fields()) n += field.load ? field.axes : 0;
        for (const DxfList<Element>& inner : lists()) n += (inner.countCode != 0) + inner.elementCodes.size();
        return n;
    }();
    static constexpr std::array<uint16_t, kCodeCount> kElementCodes = [] {
        std::array<uint16_t, kCodeCount> codes{};
        size_t at = 0;
        for (const DxfField<Element>& field : fields()) {
            if (!field.load) continue;
            for (uint16_t axis = 0; axis < field.axes; ++axis) codes[at++] = uint16_t(field.code + 10 * axis);
        }
        for (const DxfList<Element>& inner : lists()) {
            if (inner.countCode != 0) codes[at++] = inner.countCode;
            for (uint16_t code : inner.elementCodes) codes[at++] = code;
        }
        return codes;
    }();
    static constexpr DxfList<Record> kList{size, store, load, kElementCodes, CountCode};
};

// Stores the group through the table; 1 when the table has its code.
template <class Record>
int dxfStoreField(std::span<const DxfField<Record>> table, Record& record, const DxfGroup& group) {
    const DxfField<Record>* field = dxfFindField(table, group.code);
    if (!field) return 0;
    field->store(record, group);
    return 1;
}

// The group of a code as the record's field gives it (`group.code` set, the value in the field
// of the code's type). False when the table has no entry with a load side for the code.
template <class Record>
bool dxfLoadField(std::span<const DxfField<Record>> table, const Record& record, uint16_t code, DxfGroup& group) {
    const DxfField<Record>* field = dxfFindField(table, code);
    if (!field || !field->load) return false;
    group.code = code;
    field->load(record, group);
    return true;
}

// Sorted by code, and no code both an entry's own and one a point carries.
template <class Record>
constexpr bool dxfFieldsSorted(std::span<const DxfField<Record>> table) {
    for (size_t i = 1; i < table.size(); ++i) {
        if (table[i - 1].code >= table[i].code) return false;
    }
    for (const DxfField<Record>& point : table) {
        for (const DxfField<Record>& other : table) {
            for (uint16_t axis = 1; axis < point.axes; ++axis) {
                if (other.code == point.code + 10 * axis) return false;
            }
        }
    }
    return true;
}

// Values as the storage kinds of the field tables take them from a group.
inline uint8_t dxfByte(const DxfGroup& g) { return uint8_t(g.shortValue); }
inline double dxfAngle(const DxfGroup& g) { return g.real * (std::numbers::pi / 180.0); }
inline double dxfDegrees(double radians) { return radians * (180.0 / std::numbers::pi); }

// The axis of a point that a code carries: `offset` is the code less the point's first code.
inline double& dxfAxis(Point3& p, int offset) { return offset == 0 ? p.x : offset == 10 ? p.y : p.z; }
inline double dxfAxis(const Point3& p, int offset) { return offset == 0 ? p.x : offset == 10 ? p.y : p.z; }
inline double& dxfAxis(Point2& p, int offset) { return offset == 0 ? p.x : p.y; }
inline double dxfAxis(const Point2& p, int offset) { return offset == 0 ? p.x : p.y; }

} // namespace tracemill

// One entry: the group code and the statement that stores the group `g` into the record `r`
// (of the type `R` named where the table is defined).
#define DXF_FIELD(code, ...)                                                                     \
    ::tracemill::DxfField<R> {                                                                  \
        code, [](R& r, [[maybe_unused]] const ::tracemill::DxfGroup& g) { __VA_ARGS__; }, nullptr, 1, \
            ::tracemill::dxfFieldName(#__VA_ARGS__)                                              \
    }

// An entry with both sides: `store` puts the group `g` into the record `r`, `load` puts the
// value of the const record `r` into `g`.
#define DXF_FIELD_RW(code, store, load)                                                          \
    ::tracemill::DxfField<R> {                                                                  \
        code, [](R& r, [[maybe_unused]] const ::tracemill::DxfGroup& g) { store; },             \
            [](const R& r, ::tracemill::DxfGroup& g) { load; }, 1, ::tracemill::dxfFieldName(#store) \
    }

// The dump's view of a member (see DxfField::view).
#define DXF_VIEW(member)                                                                         \
    [](const R& r, std::string& text) -> const void* {                                          \
        ::tracemill::dbAppendDumpValue(text, member);                                            \
        return &(member);                                                                        \
    }

// An entry of one member: its name and the dump's view come from the member, the group's
// sides are `store` and `load` as in DXF_FIELD_RW.
#define DXF_MEMBER(code, member, store, load)                                                    \
    ::tracemill::DxfField<R> {                                                                  \
        code, [](R& r, const ::tracemill::DxfGroup& g) { store; },                              \
            [](const R& r, ::tracemill::DxfGroup& g) { load; }, 1, ::tracemill::dxfFieldName(#member), \
            DXF_VIEW(member)                                                                     \
    }

// Entries of one field by the value kind of its group: text, real, angle (radians in the
// record, degrees in the file), 16-bit integer, byte (stored from a 16-bit group), 32-bit
// integer, handle.
#define DXF_TEXT(code, field) DXF_MEMBER(code, field, field = g.text, g.text = field)
#define DXF_REAL(code, field) DXF_MEMBER(code, field, field = g.real, g.real = field)
#define DXF_ANGLE(code, field) \
    DXF_MEMBER(code, field, field = ::tracemill::dxfAngle(g), g.real = ::tracemill::dxfDegrees(field))
#define DXF_SHORT(code, field) DXF_MEMBER(code, field, field = g.shortValue, g.shortValue = int16_t(field))
#define DXF_BYTE(code, field) \
    DXF_MEMBER(code, field, field = ::tracemill::dxfByte(g), g.shortValue = int16_t(field))
#define DXF_LONG(code, field) DXF_MEMBER(code, field, field = g.longValue, g.longValue = int32_t(field))
#define DXF_HANDLE(code, field) DXF_MEMBER(code, field, field = g.handle, g.handle = field)
// A point of three axes (code, code + 10, code + 20) or of two (x and y only; for a 3D point
// whose z the record's kind keeps elsewhere).
#define DXF_POINT_AXES(first, member, count)                                                     \
    ::tracemill::DxfField<R> {                                                                    \
        first, [](R& r, const ::tracemill::DxfGroup& g) { ::tracemill::dxfAxis(member, g.code - (first)) = g.real; }, \
            [](const R& r, ::tracemill::DxfGroup& g) { g.real = ::tracemill::dxfAxis(member, g.code - (first)); },   \
            count, ::tracemill::dxfFieldName(#member), DXF_VIEW(member)                            \
    }
#define DXF_POINT(first, member) DXF_POINT_AXES(first, member, 3)
#define DXF_POINT2(first, member) DXF_POINT_AXES(first, member, 2)
