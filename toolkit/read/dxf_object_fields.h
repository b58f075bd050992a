// The descriptions of the DXF objects whose groups map onto fields: the object's name, the
// first version that holds it, and its parts, each a subclass marker (group 100) and the fields
// under it in file order, then a list part when it has one. The reader stores a group through the part of the last marker read
// (before any marker, through the last part: the object's own class); the writer writes the
// parts in order, each marker followed by its fields. One description serves both.
// A code a part has more than once (a matrix under 40) fills its entries in turn: the reader
// takes the entry of the code that follows the last one it filled. A field the record's values
// or the version leave out of the file is one its entry does not hold there: the reader passes
// it over for the next entry of its code, the writer leaves it out.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "toolkit/core/class_list.h"
#include "toolkit/core/object_record.h"
#include "toolkit/core/xdata_items.h"
#include "toolkit/read/dxf_fields.h"

namespace tracemill {

// A run of groups of any of its codes that a record keeps in the order they come (an XRECORD's
// data, a proxy's handles), after its part's fields and list: the reader gives it, as a group
// item, each group of its codes that no field or list of the part takes, and once it has one,
// every later group of its codes first; at the object's end it stores them all. The writer
// writes the items `load` gives, in order.
template <class Body>
struct DxfGroupStream {
    bool (*takes)(uint16_t code);
    void (*store)(Body&, std::vector<GroupItem>&& items);
    std::vector<GroupItem> (*load)(const Body&);
    // The stream is the rest of the object after the part's fields: every group that follows
    // them, codes from 1000 on too up to an application name (1001), which starts the
    // extended data.
    bool rest = false;
};

template <class Body>
struct DxfObjectPart {
    std::string_view marker;  // empty: the object has no marker
    std::span<const DxfField<Body>> fields;
    const DxfList<Body>* list = nullptr;  // after the fields (before them when `listFirst`)
    bool listFirst = false;
    const DxfGroupStream<Body>* stream = nullptr;  // after the fields and the list
};

template <class Body>
struct DxfObjectDescription {
    using Record = Body;
    ClassKind kind;  // the class of the kind; unused for an object of a type of its own
    std::string_view name;
    int16_t firstVersion;
    std::span<const DxfObjectPart<Body>> parts;
    uint16_t type = 0;  // the type of a kind that is not a class (DICTIONARY, GROUP); 0 for a class's

    // The part a marker opens, null for a marker the object does not have.
    const DxfObjectPart<Body>* part(std::string_view marker) const {
        for (const DxfObjectPart<Body>& p : parts) {
            if (!p.marker.empty() && p.marker == marker) return &p;
        }
        return nullptr;
    }
};

// Objects of a type of their own (found by it, not by a class). An MLINESTYLE element names its
// linetype (6), which the record keeps as the linetype's position: the reader and the writer
// turn one into the other through the drawing.
const DxfObjectDescription<DictionaryBody>& dxfDictionaryDescription();
const DxfObjectDescription<GroupBody>& dxfGroupDescription();
const DxfObjectDescription<MlineStyleBody>& dxfMlineStyleDescription();
// ACAD_PROXY_OBJECT (written as ACAD_ZOMBIE_OBJECT, its marker only, in "AC1012"); the
// application class (91) is written when the record names one.
const DxfObjectDescription<ProxyObjectBody>& dxfProxyObjectDescription();

// Appends the bytes of a binary chunk group's hex text (310-319) to a stream, made on first use.
void dxfAppendHexChunk(OwnedStream& stream, std::string_view hex);

// The object kinds of a class with a description: the accessor's name and the body. A
// DIMASSOC holds at most eight point references (the reader reports and drops a ninth) and the
// writer writes as many as its associativity has bits of its four points.
#define DXF_CLASS_OBJECT_KINDS(X)                                                                  \
    X(DictionaryVar, DictionaryVarBody) X(ImageDef, ImageDefBody) X(ImageDefReactor, ImageDefReactorBody) \
    X(IdBuffer, IdBufferBody) X(ObjectPtr, ObjectPtrBody) X(Placeholder, PlaceholderBody)                 \
    X(RasterVariables, RasterVariablesBody) X(SortentsTable, SortentsTableBody)                          \
    X(PlotSettings, PlotSettingsBody) X(Layout, LayoutBody) X(WipeoutVariables, WipeoutVariablesBody)    \
    X(DictionaryWithDefault, DictionaryWithDefaultBody) X(LayerIndex, LayerIndexBody)                    \
    X(VbaProject, VbaProjectBody) X(SpatialIndex, SpatialIndexBody) X(SpatialFilter, SpatialFilterBody) \
    X(Xrecord, XrecordBody) X(DimAssoc, DimAssocBody)
#define DXF_DECLARE_OBJECT_DESCRIPTION(name, Body) const DxfObjectDescription<Body>& dxf##name##Description();
DXF_CLASS_OBJECT_KINDS(DXF_DECLARE_OBJECT_DESCRIPTION)
#undef DXF_DECLARE_OBJECT_DESCRIPTION

// Calls `visit` with the description of the kind; false when the kind has none.
template <class Visit>
bool dxfVisitObjectDescription(ClassKind kind, Visit&& visit) {
    auto one = [&](const auto& description) {
        if (description.kind != kind) return false;
        visit(description);
        return true;
    };
#define DXF_VISIT_OBJECT_DESCRIPTION(name, Body) one(dxf##name##Description()) ||
    return DXF_CLASS_OBJECT_KINDS(DXF_VISIT_OBJECT_DESCRIPTION) false;
#undef DXF_VISIT_OBJECT_DESCRIPTION
}

} // namespace tracemill
