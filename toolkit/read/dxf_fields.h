// The descriptions of DXF records: for a record or body type, its groups in file order, each
// entry the code and the field it carries, the versions that hold it and when the writer leaves
// it out, with subclass markers and list parts as entries of their own. One description per
// kind is the one place that names which group carries which field: the reader stores a group
// through the entry of its code (an index sorted by code, made at compile time), the writer
// walks the entries and takes each value out of the record through the same entry (its `load`
// side), the record dump views the members each entry fills.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <numbers>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "toolkit/core/point.h"
#include "toolkit/read/dump_values.h"
#include "toolkit/read/dxf_angle.h"
#include "toolkit/read/dxf_group_reader.h"
#include "toolkit/read/dxf_value_type.h"

namespace tracemill {

template <class Record>
struct DxfList;

// What an entry of a description is, for the writer: a field of the record, a subclass marker,
// a list part (its count and elements together, or apart where other groups stand between), a
// group the record's own writer writes (a hook: names, texts in pieces, data in chunks), or
// the thickness or extrusion that an entity keeps in its header.
enum class DxfEntryKind : uint8_t { Field, Marker, List, ListCount, ListElements, Hook, Thickness, Extrusion };

// When the writer leaves a field out: never, at its default of 0 (an integer 0, a real or
// angle within the writers' tolerance of 0, a null handle, an empty text, the point 0,0,0), at
// a real the file would give as 1.0, or at the direction of the x axis.
enum class DxfOmit : uint8_t { Never, AtZero, AtOne, AtXAxis };

// When the writer writes a point's z: always; from "AC1006" on when it is not 0 or the save
// forces z (`Raised`); or from "AC1006" on and before that when it is not 0 (`Given`).
enum class DxfZ : uint8_t { Always, Raised, Given };

// Whether a point's z is the entity's elevation (38), which files before "AC1006" give in its
// place: the reader sets the z from one (`Read`); the writer also gives the z of a kind's first
// such entry as one (`Given`).
enum class DxfElevation : uint8_t { None, Read, Given };

// The table record an entity names by a name the reader keeps for the entity section reader.
enum class DxfReference : uint8_t { None, TextStyle, DimStyle, Block, MlineStyle, Shape, Layer, Linetype };

// One entry of a description: a group code and the field it carries. The entries of a record's
// description stand in file order; each says which versions hold it and when the writer leaves
// it out (modifiers: `from`, `until`, `when`, `omitZero` ...).
template <class Record>
struct DxfField {
    uint16_t code;
    // Stores the group (of `code`, or for a point of a code the point carries) into the record;
    // null for an entry the reader does not take.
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
    // The record dump's side: adds the members the entry fills (DXF_VIEW); null for an entry
    // that fills no member of its own (a second code of a member another entry views).
    void (*view)(const Record&, DumpFields&) = nullptr;
    // Reals written with 16 decimals, whatever the precision setting.
    bool full = false;

    DxfEntryKind kind = DxfEntryKind::Field;
    // The versions whose files the writer writes the entry in (the readers take a group of any
    // version), and whether the record holds the entry in a file of the version (null: always;
    // for the reader and the writer).
    int16_t firstVersion = kVersionAC1002;
    int16_t lastVersion = kVersionAC1015;
    bool (*holds)(const Record&, int16_t version) = nullptr;
    DxfOmit omit = DxfOmit::Never;
    DxfZ z = DxfZ::Always;
    DxfElevation elevates = DxfElevation::None;
    bool angle = false;    // degrees in the file (its tolerance of 0 is the angle's)
    bool escaped = false;  // a free text, control characters escaped
    DxfReference reference = DxfReference::None;
    const DxfList<Record>* list = nullptr;  // of a list part
    std::string_view marker = {};            // of a subclass marker
    // The value a record read from a file that leaves the group out has, when not 0 (of a
    // point, its x: the direction of the x axis); a field left out at 1 or at the x axis has 1.
    double initial = 0.0;
    // Made by dxfListEntry: `list` names its list part (what a description works out at compile
    // time asks this, since a build that keeps null checks cannot compare `list` with null there).
    bool listPart = false;

    constexpr bool heldIn(const Record& record, int16_t version) const {
        return version >= firstVersion && version <= lastVersion && (!holds || holds(record, version));
    }
    constexpr DxfField from(int version) const { return with([&](DxfField& f) { f.firstVersion = int16_t(version); }); }
    constexpr DxfField until(int version) const { return with([&](DxfField& f) { f.lastVersion = int16_t(version); }); }
    constexpr DxfField in(int first, int last) const { return from(first).until(last); }
    // An entry the writer leaves out: one that only the reader takes.
    constexpr DxfField readOnly() const { return until(-1); }
    constexpr DxfField when(bool (*held)(const Record&, int16_t)) const {
        return with([&](DxfField& f) { f.holds = held; });
    }
    constexpr DxfField omitZero() const { return with([](DxfField& f) { f.omit = DxfOmit::AtZero; }); }
    constexpr DxfField omitOne() const { return defaultsTo(1.0).with([](DxfField& f) { f.omit = DxfOmit::AtOne; }); }
    constexpr DxfField omitXAxis() const {
        return defaultsTo(1.0).with([](DxfField& f) { f.omit = DxfOmit::AtXAxis; });
    }
    constexpr DxfField defaultsTo(double value) const { return with([&](DxfField& f) { f.initial = value; }); }
    constexpr DxfField raisedZ() const { return with([](DxfField& f) { f.z = DxfZ::Raised; }); }
    constexpr DxfField givenZ() const { return with([](DxfField& f) { f.z = DxfZ::Given; }); }
    constexpr DxfField elevation(DxfElevation use = DxfElevation::Given) const {
        return with([&](DxfField& f) { f.elevates = use; });
    }
    constexpr DxfField escapedText() const { return with([](DxfField& f) { f.escaped = true; }); }
    constexpr DxfField hook() const { return with([](DxfField& f) { f.kind = DxfEntryKind::Hook; }); }
    constexpr DxfField naming(DxfReference table) const { return with([&](DxfField& f) { f.reference = table; }); }
    constexpr DxfField degrees() const { return with([](DxfField& f) { f.angle = true; }); }

private:
    template <class Change>
    constexpr DxfField with(Change&& change) const {
        DxfField copy = *this;
        change(copy);
        return copy;
    }
};

// The entry, its reals written with 16 decimals.
template <class Record>
constexpr DxfField<Record> dxfFull(DxfField<Record> field) {
    field.full = true;
    return field;
}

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

// Whether a group of the code is one of the entry's axes (the range is told first: most codes
// an entry is asked about are none of its axes').
template <class Record>
constexpr bool dxfFieldHasCode(const DxfField<Record>& field, uint16_t code) {
    const int offset = int(code) - int(field.code);
    return offset >= 0 && offset < 10 * int(field.axes) && offset % 10 == 0;
}

// The entry of a code in a table kept in file order (a record's description, whose writer
// follows the table), found by walking it; null when the table has none. With `from` and
// `accept`: the first that `accept` takes at `from` or after it, else the first before it (a
// code a table has more than once, the reals of a matrix, fills its entries in turn when `from`
// follows the entry filled last).
struct DxfAnyField {
    constexpr bool operator()(const auto&) const { return true; }
};
template <class Record, class Accept = DxfAnyField>
constexpr const DxfField<Record>* dxfFindFieldInFileOrder(std::span<const DxfField<Record>> table, uint16_t code,
                                                          size_t from = 0, Accept accept = {}) {
    from = std::min(from, table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        const size_t at = from + i;
        const DxfField<Record>& field = table[at < table.size() ? at : at - table.size()];
        if (dxfFieldHasCode(field, code) && accept(field)) return &field;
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

// Takes a list's count group (`countCode` 0: a list without one): room for the elements it
// announces, as `dxfListRoom` allows.
template <class Vector>
bool dxfTakeCount(Vector& list, uint16_t countCode, const DxfGroup& group, int64_t bytesLeft) {
    if (countCode == 0 || group.code != countCode) return false;
    list.reserve(list.size() + dxfListRoom(dxfCountValue(group), bytesLeft));
    return true;
}

// A list part of a record: a run of elements, each the groups of its element fields in file
// order, the first of which starts an element, after the list's count group when it has one.
// The reader hands a group to `store`, the writer takes element `index`'s groups from `load`.
template <class Record>
struct DxfList {
    size_t (*size)(const Record&);
    // Takes a group of the list: its count (a hint of the room to make, bounded by `bytesLeft`,
    // the input after the group; never the number of elements that follow) or an element's
    // group. False when the code is none of the list's (or of the element in hand).
    bool (*store)(Record&, const DxfGroup&, int64_t bytesLeft);
    void (*load)(const Record&, size_t index, std::vector<DxfGroup>& groups);
    // Every code of an element (each axis, the counts and codes of its own lists), in file order;
    // the first starts an element.
    std::span<const uint16_t> elementCodes;
    uint16_t countCode = 0;  // the group that gives the number of elements; 0: none
    // A list whose codes mean other things elsewhere in the record (a point code): it takes
    // groups in sequence only, from its count or an element's first group up to the first group
    // it does not take (see `dxfInSequence`).
    bool inSequence = false;
    uint16_t after = 0;  // an element's own list: the code of the field it follows; 0: the last
    // The record dump's side: adds the member that holds the elements (and any other it fills).
    void (*view)(const Record&, DumpFields&) = nullptr;
};

// Adds the members that the entries and the list parts of a record view.
template <class Record>
void dxfViewFields(const Record& record, std::span<const DxfField<Record>> fields,
                   std::span<const DxfList<Record>> lists, DumpFields& out) {
    for (const DxfField<Record>& field : fields) {
        if (field.view) {
            field.view(record, out);
        } else if (field.list && field.kind != DxfEntryKind::ListElements && field.list->view) {
            field.list->view(record, out);
        }
    }
    for (const DxfList<Record>& list : lists) {
        if (list.view) list.view(record, out);
    }
}

template <class Record>
constexpr bool dxfListHasCode(const DxfList<Record>& list, uint16_t code) {
    if (list.countCode != 0 && code == list.countCode) return true;
    for (uint16_t element : list.elementCodes) {
        if (element == code) return true;
    }
    return false;
}

// Whether a list that takes groups in sequence only may begin to take this group: its count or
// the group that starts an element.
template <class Record>
constexpr bool dxfListOpensAt(const DxfList<Record>& list, uint16_t code) {
    if (!list.inSequence) return dxfListHasCode(list, code);
    return (list.countCode != 0 && code == list.countCode) || (!list.elementCodes.empty() && code == list.elementCodes.front());
}

template <class Record>
constexpr DxfList<Record> dxfInSequence(DxfList<Record> list) {
    list.inSequence = true;
    return list;
}

// The vector of a record that a member holds: the access of a list part to its elements.
template <auto Member>
struct DxfMember {
    static auto& of(auto& record) { return record.*Member; }
};

// The source text of a statement as a template argument.
template <size_t N>
struct DxfStatementText {
    char text[N]{};
    constexpr DxfStatementText(const char (&statement)[N]) { std::copy_n(statement, N, text); }
    constexpr std::string_view view() const { return {text, N - 1}; }
};

// The vector of a record that holds a list part's elements: `Of` (a generic lambda) reaches
// it, its name is the member path of the statement that does (see DXF_LIST_MEMBER).
template <class Of, DxfStatementText Statement>
struct DxfListMember {
    static auto& of(auto& record) { return Of{}(record); }
    static constexpr std::string_view name = dxfFieldName(Statement.view());
};

// One layout of a list element: its fields in file order, then its own list parts, each after
// the fields.
template <class Element>
struct DxfLayout {
    std::span<const DxfField<Element>> fields;
    std::span<const DxfList<Element>> lists = {};
    // The code that starts an element: the first field's (with no fields, the first list's count).
    constexpr uint16_t startCode() const { return fields.empty() ? lists.front().countCode : fields.front().code; }
};

// Stores an element's group: through the field of its code, else through the first own list
// that has the code. False when neither has it (or the list does not take it).
template <class Element>
bool dxfStoreInLayout(const DxfLayout<Element>& layout, Element& element, const DxfGroup& group, int64_t bytesLeft) {
    if (const DxfField<Element>* field = dxfFindFieldInFileOrder(layout.fields, group.code)) {
        field->store(element, group);
        return true;
    }
    for (const DxfList<Element>& inner : layout.lists) {
        if (dxfListHasCode(inner, group.code)) return inner.store(element, group, bytesLeft);
    }
    return false;
}

template <class Element>
constexpr bool dxfLayoutHasCode(const DxfLayout<Element>& layout, uint16_t code) {
    if (dxfFindFieldInFileOrder(layout.fields, code)) return true;
    for (const DxfList<Element>& inner : layout.lists) {
        if (dxfListHasCode(inner, code)) return true;
    }
    return false;
}

// An element's groups in file order: the fields that `keep(code)` keeps (reals with 16
// decimals where the entry says so), then each own list's count group and elements (a list
// with an `after` code right after that field).
template <class Element, class Keep>
void dxfLoadLayout(const DxfLayout<Element>& layout, const Element& element, Keep&& keep, std::vector<DxfGroup>& groups) {
    auto lists = [&](uint16_t after) {
        for (const DxfList<Element>& inner : layout.lists) {
            if (inner.after != after) continue;
            const size_t count = inner.size(element);
            if (inner.countCode != 0) groups.push_back(dxfCountGroup(inner.countCode, count));
            for (size_t i = 0; i < count; ++i) inner.load(element, i, groups);
        }
    };
    for (const DxfField<Element>& field : layout.fields) {
        if (!field.load) continue;  // a second code the reader also takes
        for (uint16_t axis = 0; keep(field.code) && axis < field.axes; ++axis) {
            DxfGroup& group = groups.emplace_back();
            group.code = uint16_t(field.code + 10 * axis);
            group.fullPrecision = field.full;
            field.load(element, group);
        }
        lists(field.code);
    }
    lists(0);
}

// The codes an element of the layout is written with (each axis, the counts and codes of its
// own lists) in file order, put at `codes` unless null; gives their number.
template <class Element>
constexpr size_t dxfLayoutCodes(const DxfLayout<Element>& layout, uint16_t* codes) {
    size_t n = 0;
    auto put = [&](uint16_t code) {
        if (codes) codes[n] = code;
        ++n;
    };
    for (const DxfField<Element>& field : layout.fields) {
        if (!field.load) continue;
        for (uint16_t axis = 0; axis < field.axes; ++axis) put(uint16_t(field.code + 10 * axis));
    }
    for (const DxfList<Element>& inner : layout.lists) {
        if (inner.countCode != 0) put(inner.countCode);
        for (uint16_t code : inner.elementCodes) put(code);
    }
    return n;
}

// The list part of a vector of the record (reached through `Access::of`) whose element's
// layout is one of `Layouts::all()`, the one `Layouts::choose(element)` names (a field of the
// element, such as its flags, decides); with the count group `CountCode` (0: none). Every
// layout starts with the same code, which starts an element. `Keep`, when given, says whether
// an element's field of a code is written (a field the record's flags leave out).
template <class Record, class Element, class Access, class Layouts, uint16_t CountCode = 0,
          bool (*Keep)(const Record&, const Element&, uint16_t code) = nullptr, uint16_t After = 0>
struct DxfListOfLayouts {
    static constexpr std::span<const DxfLayout<Element>> layouts() { return Layouts::all(); }
    static constexpr uint16_t kStartCode = layouts().front().startCode();
    static size_t size(const Record& record) { return Access::of(record).size(); }
    static bool store(Record& record, const DxfGroup& group, int64_t bytesLeft) {
        auto& list = Access::of(record);
        if (dxfTakeCount(list, CountCode, group, bytesLeft)) return true;
        if (group.code == kStartCode) {
            list.emplace_back();
        } else if (list.empty()) {
            // A group of an element before any element started belongs to none.
            return std::ranges::any_of(layouts(), [&](const auto& layout) { return dxfLayoutHasCode(layout, group.code); });
        }
        return dxfStoreInLayout(layouts()[Layouts::choose(list.back())], list.back(), group, bytesLeft);
    }
    static void load(const Record& record, size_t index, std::vector<DxfGroup>& groups) {
        const Element& element = Access::of(record)[index];
        auto keep = [&](uint16_t code) {
            if constexpr (Keep != nullptr) {
                return Keep(record, element, code);
            } else {
                return true;
            }
        };
        dxfLoadLayout(layouts()[Layouts::choose(element)], element, keep, groups);
    }
    // The dump's view (of a member named by DXF_LIST_MEMBER): the member, its elements in a list,
    // each through its layout, a plain value (one entry of no name) bare, its fields in braces.
    static void view(const Record& record, DumpFields& out) {
        const auto& list = Access::of(record);
        std::string& text = out.add(Access::name, &list, sizeof list);
        text += '[';
        for (size_t i = 0; i < list.size(); ++i) {
            const DxfLayout<Element>& layout = layouts()[Layouts::choose(list[i])];
            const bool plain = layout.fields.size() == 1 && layout.fields.front().name.empty() && layout.lists.empty();
            DumpFields element;
            dxfViewFields(list[i], layout.fields, layout.lists, element);
            if (i) text += ',';
            if (!plain) text += '{';
            element.write(text, false);
            if (!plain) text += '}';
        }
        text += ']';
    }
    static constexpr auto viewOfNamed() {
        if constexpr (requires { Access::name; }) {
            return &view;
        } else {
            return nullptr;  // a member without a name (DxfMember): its record's dump lists it
        }
    }
    static constexpr size_t kCodeCount = [] {
        size_t n = 0;
        for (const DxfLayout<Element>& layout : layouts()) n += dxfLayoutCodes(layout, nullptr);
        return n;
    }();
    static constexpr std::array<uint16_t, kCodeCount> kElementCodes = [] {
        std::array<uint16_t, kCodeCount> codes{};
        size_t at = 0;
        for (const DxfLayout<Element>& layout : layouts()) at += dxfLayoutCodes(layout, codes.data() + at);
        return codes;
    }();
    static constexpr DxfList<Record> kList{size, store, load, kElementCodes, CountCode, false, After,
                                           viewOfNamed()};
};

// The one layout of an element: the table `Fields` (in file order), then the element's own
// list parts (`Lists`, when given).
template <class Element, const auto& Fields, std::span<const DxfList<Element>> (*Lists)() = nullptr>
struct DxfOneLayout {
    static constexpr DxfLayout<Element> kLayouts[] = {{Fields, Lists != nullptr ? Lists() : std::span<const DxfList<Element>>()}};
    static constexpr std::span<const DxfLayout<Element>> all() { return kLayouts; }
    static constexpr size_t choose(const Element&) { return 0; }
};

// The list part of a vector of the record (reached through `Access::of`) whose elements the
// table `Fields` (in file order) describes, then the element's own list parts (`Lists`, when
// given), each after the fields or, as an element's own list, after the field of its `After`
// code; with the count group `CountCode` (0: none). An element starts at the first field's code
// (with no fields, at the first list's count).
template <class Record, class Element, class Access, const auto& Fields, uint16_t CountCode = 0,
          bool (*Keep)(const Record&, const Element&, uint16_t code) = nullptr,
          std::span<const DxfList<Element>> (*Lists)() = nullptr, uint16_t After = 0>
using DxfListOf =
    DxfListOfLayouts<Record, Element, Access, DxfOneLayout<Element, Fields, Lists>, CountCode, Keep, After>;

// The list part of a vector of variants (reached through `Access::of`): an element starts at
// its kind group `KindCode`, whose value (from 1) names the alternative; each alternative's
// layout is `Layouts::of(std::type_identity<Alternative>{})`. A kind the variant has no
// alternative for is not taken, nor are the groups after it (they belong to no element).
template <class Record, class Variant, class Access, class Layouts, uint16_t KindCode, uint16_t CountCode = 0>
struct DxfVariantListOf {
    static constexpr size_t kKinds = std::variant_size_v<Variant>;
    template <size_t I>
    static constexpr auto layoutOf() {
        return Layouts::of(std::type_identity<std::variant_alternative_t<I, Variant>>{});
    }
    static Variant make(size_t index) {
        Variant made;
        [&]<size_t... I>(std::index_sequence<I...>) {
            ((I == index ? (void)made.template emplace<I>() : (void)0), ...);
        }(std::make_index_sequence<kKinds>{});
        return made;
    }
    static size_t size(const Record& record) { return Access::of(record).size(); }
    static bool store(Record& record, const DxfGroup& group, int64_t bytesLeft) {
        auto& list = Access::of(record);
        if (dxfTakeCount(list, CountCode, group, bytesLeft)) return true;
        if (group.code == KindCode) {
            const int64_t kind = dxfCountValue(group);
            if (kind < 1 || kind > int64_t(kKinds)) return false;
            list.push_back(make(size_t(kind - 1)));
            return true;
        }
        if (list.empty()) return true;  // a group before any element belongs to none
        return std::visit(
            [&](auto& element) {
                return dxfStoreInLayout(Layouts::of(std::type_identity<std::decay_t<decltype(element)>>{}), element,
                                        group, bytesLeft);
            },
            list.back());
    }
    static void load(const Record& record, size_t index, std::vector<DxfGroup>& groups) {
        const Variant& variant = Access::of(record)[index];
        groups.push_back(dxfCountGroup(KindCode, variant.index() + 1));
        std::visit(
            [&](const auto& element) {
                dxfLoadLayout(Layouts::of(std::type_identity<std::decay_t<decltype(element)>>{}), element,
                              [](uint16_t) { return true; }, groups);
            },
            variant);
    }
    static constexpr size_t kCodeCount = []<size_t... I>(std::index_sequence<I...>) {
        return 1 + (dxfLayoutCodes(layoutOf<I>(), nullptr) + ...);
    }(std::make_index_sequence<kKinds>{});
    static constexpr std::array<uint16_t, kCodeCount> kElementCodes = [] {
        std::array<uint16_t, kCodeCount> codes{KindCode};
        size_t at = 1;
        [&]<size_t... I>(std::index_sequence<I...>) {
            ((at += dxfLayoutCodes(layoutOf<I>(), codes.data() + at)), ...);
        }(std::make_index_sequence<kKinds>{});
        return codes;
    }();
    static constexpr DxfList<Record> kList{size, store, load, kElementCodes, CountCode};
};

// The entries of the elements of an array (reached through `Access`), one per element in order,
// under one code (`Step` 0: DXF_REAL_ARRAY) or under consecutive codes (`Step` 1:
// DXF_SHORT_ELEMENTS), reals or 16-bit values; the first views the whole array (`view`).
// (Lambdas rather than function templates: a constant expression may compare their address
// with null in a build that keeps null checks.)
template <class R, class Access, size_t I>
constexpr auto dxfStoreElement = [](R& r, const DxfGroup& g) {
    auto& element = Access{}(r)[I];
    if constexpr (std::is_floating_point_v<std::decay_t<decltype(element)>>) {
        element = g.real;
    } else {
        element = g.shortValue;
    }
};
template <class R, class Access, size_t I>
constexpr auto dxfLoadElement = [](const R& r, DxfGroup& g) {
    const auto element = Access{}(r)[I];
    if constexpr (std::is_floating_point_v<decltype(element)>) {
        g.real = element;
    } else {
        g.shortValue = int16_t(element);
    }
};
template <class R, class Access, uint16_t Code, uint16_t Step, size_t... I>
constexpr std::array<DxfField<R>, sizeof...(I)> dxfElementFields(std::string_view name,
                                                                 void (*view)(const R&, DumpFields&),
                                                                 std::index_sequence<I...>) {
    return {DxfField<R>{uint16_t(Code + Step * I), dxfStoreElement<R, Access, I>, dxfLoadElement<R, Access, I>, 1,
                        name, I == 0 ? view : nullptr}...};
}

// One table of the entries of several, in order.
template <class R, size_t... N>
constexpr std::array<DxfField<R>, (N + ...)> dxfJoinFields(const std::array<DxfField<R>, N>&... tables) {
    std::array<DxfField<R>, (N + ...)> all{};
    size_t at = 0;
    ((std::copy(tables.begin(), tables.end(), all.begin() + at), at += N), ...);
    return all;
}

// The entries of `entries` that the versions from `first` to `last` hold (each as it says too).
template <class R, size_t N>
constexpr std::array<DxfField<R>, N> dxfWithin(int first, int last, std::array<DxfField<R>, N> entries) {
    for (DxfField<R>& entry : entries) {
        entry.firstVersion = int16_t(std::max<int>(entry.firstVersion, first));
        entry.lastVersion = int16_t(std::min<int>(entry.lastVersion, last));
    }
    return entries;
}

// Whether a file of the version holds a field that came with 2000 (for an entry's `when`: one
// the readers of older files leave to other parts of the record).
template <class Record>
constexpr bool dxfFrom2000(const Record&, int16_t version) {
    return version >= kVersionAC1015;
}


// A subclass marker (100 and its text), written from R13 on; the reader passes it over.
template <class Record>
constexpr DxfField<Record> dxfMarker(std::string_view text) {
    DxfField<Record> entry{100, nullptr};
    entry.kind = DxfEntryKind::Marker;
    entry.marker = text;
    return entry.from(kVersionAC1012);
}

// An entry the record's own writer writes (`kind`: a hook, the thickness, the extrusion).
template <class Record>
constexpr DxfField<Record> dxfWrittenBy(DxfEntryKind kind, uint16_t code) {
    DxfField<Record> entry{code, nullptr};
    entry.kind = kind;
    return entry;
}

// A list part at its place in the file: its count group and its elements (`kind` List), or
// one of them (ListCount, ListElements) where other groups stand between the two.
template <class Record>
constexpr DxfField<Record> dxfListEntry(const DxfList<Record>& list, DxfEntryKind kind = DxfEntryKind::List) {
    DxfField<Record> entry{list.countCode, nullptr};
    entry.kind = kind;
    entry.list = &list;
    entry.listPart = true;
    return entry;
}

// Whether the reader takes groups through the entry: a field with a store side, or the name
// of a table record.
template <class Record>
constexpr bool dxfReads(const DxfField<Record>& entry) {
    return entry.store || entry.reference != DxfReference::None;
}

// One code the reader takes, and the position of the first entry that takes it.
struct DxfCodeEntry {
    uint16_t code;
    uint16_t entry;
};

// The description of a record: its entries in file order, and the codes the reader takes
// through them sorted by code (each axis of a point; a code of two entries by the first).
template <class Record>
struct DxfDescription {
    std::span<const DxfField<Record>> entries;
    std::span<const DxfCodeEntry> index;
    uint8_t references = 0;  // a bit (1 << DxfReference) for each kind of table record named
    std::span<const uint16_t> defaulted;  // the positions of the entries whose `initial` is not 0
    // The same index by code, from 0 to the highest code it has: the position of the entry
    // plus 1, or 0. Empty for a description of more entries than a byte counts, which the
    // sorted index serves alone.
    std::span<const uint8_t> byCode = {};
    // The positions of the entries of list parts that a group may open (not their elements
    // standing apart), in file order.
    std::span<const uint16_t> lists = {};
    // Whether an entry or a list part takes a subclass marker (100) or an owner (330): a reader
    // of the record needs their texts.
    bool takesRecordParts = true;

    // The entry a group of the code is stored through; null when no entry takes it.
    const DxfField<Record>* find(uint16_t code) const {
        if (code < byCode.size()) return byCode[code] != 0 ? &entries[byCode[code] - 1u] : nullptr;
        if (!byCode.empty()) return nullptr;  // above every code the entries take
        return search(code);
    }
    // find() through the sorted index alone.
    const DxfField<Record>* search(uint16_t code) const {
        auto found = std::lower_bound(index.begin(), index.end(), code,
                                      [](const DxfCodeEntry& e, uint16_t key) { return e.code < key; });
        return found != index.end() && found->code == code ? &entries[found->entry] : nullptr;
    }
    bool names(DxfReference table) const { return references & (1u << unsigned(table)); }
};

// The codes the reader takes through the entries, put at `out` unless null; gives their number.
template <class Record>
constexpr size_t dxfIndexCodes(std::span<const DxfField<Record>> entries, DxfCodeEntry* out) {
    size_t n = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!dxfReads(entries[i])) continue;
        for (uint16_t axis = 0; axis < entries[i].axes; ++axis) {
            const uint16_t code = uint16_t(entries[i].code + 10 * axis);
            bool earlier = false;
            for (size_t j = 0; j < i; ++j) earlier = earlier || (dxfReads(entries[j]) && dxfFieldHasCode(entries[j], code));
            if (earlier) continue;
            if (out) out[n] = {code, uint16_t(i)};
            ++n;
        }
    }
    return n;
}

// Two entries the reader takes one code through fill the same member.
template <class Record>
constexpr bool dxfEntriesAgree(std::span<const DxfField<Record>> entries) {
    for (size_t i = 0; i < entries.size(); ++i) {
        for (size_t j = i + 1; j < entries.size(); ++j) {
            const bool shared = dxfReads(entries[i]) && dxfReads(entries[j]) &&
                                (dxfFieldHasCode(entries[i], entries[j].code) || dxfFieldHasCode(entries[j], entries[i].code));
            if (shared && entries[i].name != entries[j].name) return false;
        }
    }
    return true;
}

// The description of the entries `Entries` (an array of static storage), its index made at
// compile time.
template <class Record, const auto& Entries>
struct DxfDescribed {
    static constexpr std::span<const DxfField<Record>> entries() { return Entries; }
    static_assert(dxfEntriesAgree(entries()));
    static constexpr size_t kCodes = dxfIndexCodes(entries(), nullptr);
    static constexpr std::array<DxfCodeEntry, kCodes> kIndex = [] {
        std::array<DxfCodeEntry, kCodes> index{};
        dxfIndexCodes(entries(), index.data());
        std::sort(index.begin(), index.end(), [](DxfCodeEntry a, DxfCodeEntry b) { return a.code < b.code; });
        return index;
    }();
    static constexpr uint8_t kReferences = [] {
        uint8_t bits = 0;
        for (const DxfField<Record>& entry : entries()) {
            if (entry.reference != DxfReference::None) bits |= uint8_t(1u << unsigned(entry.reference));
        }
        return bits;
    }();
    static constexpr size_t kDefaulted = std::ranges::count_if(Entries, [](const auto& e) { return e.initial != 0.0; });
    static constexpr std::array<uint16_t, kDefaulted> kDefaultedAt = [] {
        std::array<uint16_t, kDefaulted> at{};
        for (size_t i = 0, n = 0; i < entries().size(); ++i) {
            if (entries()[i].initial != 0.0) at[n++] = uint16_t(i);
        }
        return at;
    }();
    static constexpr bool kByCodeFits = entries().size() < 255;
    static constexpr size_t kByCodeSize = kByCodeFits ? size_t(kCodes == 0 ? 0 : kIndex.back().code) + 1 : 0;
    static constexpr std::array<uint8_t, kByCodeSize> kByCode = [] {
        std::array<uint8_t, kByCodeSize> byCode{};
        if constexpr (kByCodeFits) {
            for (const DxfCodeEntry& e : kIndex) byCode[e.code] = uint8_t(e.entry + 1);
        }
        return byCode;
    }();
    static constexpr bool opensList(const DxfField<Record>& entry) {
        return entry.listPart && entry.kind != DxfEntryKind::ListElements;
    }
    static constexpr size_t kLists = std::ranges::count_if(Entries, [](const auto& e) { return opensList(e); });
    static constexpr std::array<uint16_t, kLists> kListsAt = [] {
        std::array<uint16_t, kLists> at{};
        for (size_t i = 0, n = 0; i < entries().size(); ++i) {
            if (opensList(entries()[i])) at[n++] = uint16_t(i);
        }
        return at;
    }();
    static constexpr bool kTakesRecordParts = [] {
        for (const DxfField<Record>& entry : entries()) {
            for (const uint16_t code : {uint16_t(100), uint16_t(330)}) {
                if (dxfReads(entry) && dxfFieldHasCode(entry, code)) return true;
                if (entry.listPart && dxfListHasCode(*entry.list, code)) return true;
            }
        }
        return false;
    }();
    static constexpr DxfDescription<Record> kDescription{entries(), kIndex,  kReferences, kDefaultedAt,
                                                         kByCode,   kListsAt, kTakesRecordParts};
};

// Gives the fields of the entries their values of a file that leaves their groups out (a
// reader's start).
template <class Record>
void dxfStoreDefaults(const DxfDescription<Record>& description, Record& record) {
    if (description.defaulted.empty()) return;
    DxfGroup group;
    for (uint16_t at : description.defaulted) {
        const DxfField<Record>& entry = description.entries[at];
        if (!entry.store) continue;
        group.code = entry.code;
        group.real = entry.initial;
        group.shortValue = int16_t(entry.initial);
        group.longValue = int32_t(entry.initial);
        entry.store(record, group);
    }
}

// Values as the storage kinds of the field tables take them from a group.
inline uint8_t dxfByte(const DxfGroup& g) { return uint8_t(g.shortValue); }
inline double dxfAngle(const DxfGroup& g) { return dxfRadians(g.real); }

// The axis of a point that a code carries: `offset` is the code less the point's first code.
inline double& dxfAxis(Point3& p, int offset) { return offset == 0 ? p.x : offset == 10 ? p.y : p.z; }
inline double dxfAxis(const Point3& p, int offset) { return offset == 0 ? p.x : offset == 10 ? p.y : p.z; }
inline double& dxfAxis(Point2& p, int offset) { return offset == 0 ? p.x : p.y; }
inline double dxfAxis(const Point2& p, int offset) { return offset == 0 ? p.x : p.y; }

// The one entry of a list's plain element under `Code`: a handle, a real or a point (its axes
// under Code, Code + 10 and, of a 3D point, Code + 20); `Full`: reals written with 16 decimals.
// Its sides are lambdas, as the elements' of an array above.
template <class R, uint16_t Code, bool Full = false>
constexpr DxfField<R> kDxfPlain[] = {{
    Code,
    [](R& r, const DxfGroup& g) {
        if constexpr (std::is_same_v<R, Handle>) r = g.handle;
        else if constexpr (std::is_same_v<R, double>) r = g.real;
        else dxfAxis(r, g.code - Code) = g.real;
    },
    [](const R& r, DxfGroup& g) {
        if constexpr (std::is_same_v<R, Handle>) g.handle = r;
        else if constexpr (std::is_same_v<R, double>) g.real = r;
        else g.real = dxfAxis(r, g.code - Code);
    },
    uint8_t(std::is_same_v<R, Point3> ? 3 : std::is_same_v<R, Point2> ? 2 : 1),
    {},
    [](const R& r, DumpFields& out) { dbAppendDumpValue(out.add({}, &r), r); },
    Full,
}};

} // namespace tracemill

// The member of a list part's record that holds its elements: `member` is its path from the
// record `r` ("r.points").
#define DXF_LIST_MEMBER(member) \
    ::tracemill::DxfListMember<decltype([](auto& r) -> auto& { return member; }), #member>

// One entry: the group code and the statement that stores the group `g` into the record `r`
// (of the type `R` named where the table is defined); the dump does not view it.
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

// The dump's view of the members of the record `r` an entry fills ("r.width, r.hasWidth").
#define DXF_VIEW(...) [](const R& r, ::tracemill::DumpFields& out) { out.view(#__VA_ARGS__, __VA_ARGS__); }
// The load side of an entry: the statement that puts the value of the record `r` into `g`.
#define DXF_LOAD(...) []([[maybe_unused]] const R& r, ::tracemill::DxfGroup& g) { __VA_ARGS__; }

// An entry named after `member`: the group's store statement, its load side (DXF_LOAD, or
// nullptr for an entry only the reader uses) and the dump's view (DXF_VIEW of the members the
// store fills: a member and the mark or count that says it was given).
#define DXF_ENTRY(code, member, store, load, view)                                               \
    ::tracemill::DxfField<R> {                                                                  \
        code, [](R& r, [[maybe_unused]] const ::tracemill::DxfGroup& g) { store; }, load, 1,   \
            ::tracemill::dxfFieldName(#member), view                                             \
    }

// An entry of one member: its name and the dump's view come from the member, the group's
// sides are `store` and `load` as in DXF_FIELD_RW.
#define DXF_MEMBER(code, member, store, load) DXF_ENTRY(code, member, store, DXF_LOAD(load), DXF_VIEW(member))

// Entries of one field by the value kind of its group: text, real, angle (radians in the
// record, degrees in the file), 16-bit integer, byte (stored from a 16-bit group), 32-bit
// integer, handle.
#define DXF_TEXT(code, field) DXF_MEMBER(code, field, field = g.text, g.text = field)
#define DXF_REAL(code, field) DXF_MEMBER(code, field, field = g.real, g.real = field)
#define DXF_ANGLE(code, field) \
    DXF_MEMBER(code, field, field = ::tracemill::dxfAngle(g), g.real = ::tracemill::dxfDegrees(field)).degrees()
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
// Each element of an array of reals `member` of `count` elements, in order, under one code.
#define DXF_REAL_ARRAY(code, member, count)                                                      \
    ::tracemill::dxfElementFields<R, decltype([](auto& r) -> auto& { return member; }), code, 0>( \
        ::tracemill::dxfFieldName(#member), DXF_VIEW(member), std::make_index_sequence<count>{})
// The first `count` elements of an array of 16-bit values `member`, element i under code + i.
#define DXF_SHORT_ELEMENTS(code, member, count)                                                  \
    ::tracemill::dxfElementFields<R, decltype([](auto& r) -> auto& { return member; }), code, 1>( \
        ::tracemill::dxfFieldName(#member), DXF_VIEW(member), std::make_index_sequence<count>{})

// A subclass marker at its place in the file.
#define DXF_MARKER(text) ::tracemill::dxfMarker<R>(text)
// A list part (a DxfList of the record) at its place in the file.
#define DXF_LIST(list) ::tracemill::dxfListEntry<R>(list)
// A group the writer puts down from the record through the load statement and the reader
// passes over (a value the file carries for its own sake: a constant, a size).
#define DXF_WRITE(code, ...) ::tracemill::DxfField<R>{code, nullptr, DXF_LOAD(__VA_ARGS__)}
// A group the record's own writer writes (a hook).
#define DXF_HOOK(code) ::tracemill::dxfWrittenBy<R>(::tracemill::DxfEntryKind::Hook, code)
// The name of a record of the table `table` (a DxfReference) whose handle `member` holds: the
// reader keeps the name for the entity section reader, the writer's hook names the record.
#define DXF_NAMED(code, member, table)                                                                \
    (::tracemill::DxfField<R>{code, nullptr, DXF_LOAD(g.handle = member), 1, ::tracemill::dxfFieldName(#member), \
                              DXF_VIEW(member)}                                                          \
         .naming(::tracemill::DxfReference::table)                                                       \
         .hook())
// The description of `entries`, an array of the record R's entries of static storage.
#define DXF_DESCRIPTION(entries) ::tracemill::DxfDescribed<R, entries>::kDescription
// Defines `function`, the accessor of the description of a record `Record` whose entries, in
// file order, are the expression that follows (an array of its entries, a join of several).
#define DXF_DESCRIBE(function, Record, ...)                                                        \
    const ::tracemill::DxfDescription<Record>& function() {                                        \
        using R = Record;                                                                          \
        static constexpr auto kEntries = __VA_ARGS__;                                              \
        return DXF_DESCRIPTION(kEntries);                                                          \
    }
