#include "toolkit/write/dxf/dxf_objects_writer.h"

#include <bit>
#include <string>

#include "toolkit/core/code_page_text.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/version_index.h"
#include "toolkit/core/xdata_items.h"
#include "toolkit/read/dxf_object_fields.h"
#include "toolkit/read/dxf_table_fields.h"
#include "toolkit/write/class_overrides.h"
#include "toolkit/write/dxf/dxf_common_part_writer.h"
#include "toolkit/write/dxf/dxf_field_output.h"
#include "toolkit/write/dxf/dxf_group_writer.h"
#include "toolkit/write/dxf/dxf_names.h"
#include "toolkit/write/dxf/dxf_stored_groups.h"
#include "toolkit/write/dxf/dxf_tables_writer.h"
#include "toolkit/write/kept_class_groups.h"
#include "toolkit/write/left_out.h"
#include "toolkit/write/record_references.h"
#include "toolkit/write/version_holds.h"

namespace tracemill {
namespace {

class ObjectWriter {
public:
    ObjectWriter(const Drawing& drawing, OutputContext& output, const ObjectRecord& object)
        : d_(drawing), o_(output), r_(object), h_(object.header), v_(output.versionIndex) {}

    int run();

private:
    // 0 the name, 5 the handle, the extension dictionary and reactors, 330 the owner, 100 the
    // marker when it is not empty. `xdataAtEnd`: the object's extended data follows its last
    // field (run writes it), for the writers that do not write it themselves.
    int head(std::string_view name, std::string_view marker, bool xdataAtEnd);
    int fields();
    int xdata() { return wrDxfCommonXData(d_, o_, dxfObjectPart(), h_); }
    int point2(int code, const Point2& p) { return wrDxfDouble(o_, code, p.x) && wrDxfDouble(o_, code + 10, p.y); }
    int point3(int code, const Point3& p) {
        return point2(code, {p.x, p.y}) && wrDxfDouble(o_, code + 20, p.z);
    }
    int date(int code, int32_t day, int32_t milliseconds) {
        return wrDxfDateValue(o_, code, HeaderDate{uint32_t(day), uint32_t(milliseconds)}, 9);
    }

    bool entryWritten(const DictionaryEntry& entry) const;
    int byClass(ClassKind kind);
    int item(const GroupItem& item);
    int put(const DimAssocBody&, const DxfGroup& group);
    bool keep(const DimAssocBody& body, size_t index, std::vector<DxfGroup>&);
    template <class Body>
    int described(const DxfObjectDescription<Body>& description);
    // What a kind's description cannot say, by the kind's body: `put` writes a group of a field
    // or of a list element (or leaves it out), `keep` says whether a list element is written and
    // may change its groups. By default every group is written as its value type says.
    int put(const auto&, const DxfGroup& group) { return wrDxfGroupValue(o_, group); }
    bool keep(const auto&, size_t, std::vector<DxfGroup>&) { return true; }
    int put(const GroupBody&, const DxfGroup& group);
    int put(const MlineStyleBody&, const DxfGroup& group);
    bool keep(const DictionaryBody& body, size_t index, std::vector<DxfGroup>& groups);
    bool keep(const DictionaryWithDefaultBody& body, size_t index, std::vector<DxfGroup>&) {
        return entryWritten(body.entries[index]);
    }
    // An index's time stamp (its AcDbIndex part's 40) is a date group; a stream of bytes is
    // written in chunks of 127.
    template <class Body>
    int put(const Body& body, const DxfGroup& group)
        requires requires { body.timeStamp1; } || requires { body.data.bytes(); }
    {
        if constexpr (requires { body.timeStamp1; }) {
            if (group.code == 40 && part_ == "AcDbIndex") return date(40, body.timeStamp1, body.timeStamp2);
        }
        if constexpr (requires { body.data.bytes(); }) {
            if (group.code == 310) return wrDxfBinaryChunks(o_, 310, body.data.bytes(), 127);
        }
        return wrDxfGroupValue(o_, group);
    }
    // Whether the writer writes a field the record holds: by default every one.
    template <class Body>
    bool writes(const Body&, const DxfField<Body>&) {
        return true;
    }
    bool writes(const SpatialIndexBody& body, const DxfField<SpatialIndexBody>& field);
    int storedGroups(const ProxyObjectBody& body);
    int proxyObject();

    const Drawing& d_;
    OutputContext& o_;
    const ObjectRecord& r_;
    const ObjectHeader& h_;
    int16_t v_;
    bool xdataAtEnd_ = false;
    std::string_view part_;  // the marker of the part being written
};

int ObjectWriter::head(std::string_view name, std::string_view marker, bool xdataAtEnd) {
    if (!wrDxfString(o_, 0, name) || !wrDxfCommonPart(o_, dxfObjectPart(), h_, v_)) return 0;
    // Extended data ends a record: a group below 1000 after it would be taken as part of it.
    xdataAtEnd_ = xdataAtEnd;
    return marker.empty() || wrDxfString(o_, 100, marker);
}

// An entry is written when it has a name and names an object the file carries: the version may
// leave the object out (the image definitions of AC1012), or the drawing may not have it.
bool ObjectWriter::entryWritten(const DictionaryEntry& entry) const {
    if (!dbDictionaryEntryIsWritten(entry)) return false;
    const ObjectNode* object = dbLookupNode(d_, d_.objects, entry.handle);
    if (!object) wrNoteReferenceLeftOut(o_, entry.handle);
    return object && wrObjectHeld(d_, o_, object->record);
}

// The description is written escaped; a member the file does not hold (an entity of a layout
// the version cannot hold) is no member of the group in the file.
int ObjectWriter::put(const GroupBody&, const DxfGroup& group) {
    if (group.code == 300) return wrDxfEscapedString(o_, 300, group.text, o_.header.dwgcodepage);
    if (group.code == 340 && !wrReferenceNamesRecord(o_, group.handle)) {
        wrNoteReferenceLeftOut(o_, group.handle);
        return 1;
    }
    return wrDxfGroupValue(o_, group);
}

// Before 2000 the root's entries of 2000 are left out and names are in capitals; an AC1014 file
// names the block references' dictionary as an owned object (360).
bool ObjectWriter::keep(const DictionaryBody& body, size_t index, std::vector<DxfGroup>& groups) {
    const DictionaryEntry& entry = body.entries[index];
    if (!entryWritten(entry)) return false;
    DxfGroup& name = groups[0];
    DxfGroup& handle = groups[1];
    if (v_ < kVersionAC1015) {
        if (h_.handle == d_.handles.namedObjectDictionary && wrRootEntryLeftOut(o_, entry.name)) return false;
        dbUpperCaseCp(name.text, o_.header.dwgcodepage);
    }
    if (v_ == kVersionAC1014 && entry.name == "ACAD_BLKREFS") handle.code = 360;
    return true;
}

// A reference is written when there is one; the index data is the drawing's own version's, and
// without any there is no block of it, so a file read back writes what it was written from.
bool ObjectWriter::writes(const SpatialIndexBody& body, const DxfField<SpatialIndexBody>& field) {
    if (field.name == "reference") return !body.reference.isNull();
    return field.name != "data" || (d_.versionIndex == v_ && body.data.size() != 0);
}

// The name and the elements' linetypes are symbol names; an element's linetype is named by its
// position in the linetype table (or by layer, by block).
int ObjectWriter::put(const MlineStyleBody&, const DxfGroup& group) {
    if (group.code == 2) return wrDxfSymbolName(d_, o_, 2, group.text, 0, wrSymbolNameLimit());
    if (group.code != 6) return wrDxfGroupValue(o_, group);
    const int16_t index = group.shortValue;
    std::string linetype = "ByLayer";
    if (index == kMlineLinetypeByBlock) {
        linetype = "ByBlock";
    } else if (index != kMlineLinetypeByLayer) {
        int32_t i = 0;
        for (const auto& node : d_.linetypes) {
            if (i++ == index) linetype = node.record.name;
        }
    }
    return wrDxfSymbolName(d_, o_, 6, linetype, index, wrSymbolNameLimit());
}

// A group item of a stream as the groups of its code: a point's three axes, a text escaped.
int ObjectWriter::item(const GroupItem& item) {
    const uint16_t c = item.code;
    // A group of code 0 would end the object, and a text longer than a reader's line would end
    // the file: such a value (of a damaged file's record) is left out and told.
    const bool text = dbGroupItemForm(c) == GroupForm::Text;
    if (c == 0 || (text && !wrDxfTextFitsLine(o_, item.text))) {
        dbReportWarningAbout(kWarningGroupLeftOut, wrObjectKindName(d_, r_));
        return 1;
    }
    switch (dbGroupItemForm(c)) {
    case GroupForm::Text: return wrDxfEscapedString(o_, c, item.text, o_.header.dwgcodepage);
    case GroupForm::Point: return point3(c, item.point);
    case GroupForm::Int16: return wrDxfInt16(o_, c, item.int16);
    case GroupForm::Int32: return wrDxfInt32(o_, c, item.int32);
    case GroupForm::Real: return wrDxfDouble(o_, c, item.real);
    case GroupForm::Binary: return wrDxfBinaryChunk(o_, c, item.binary);
    case GroupForm::Handle: return wrDxfHandle(o_, c, item.handle);
    case GroupForm::None: break;
    }
    return 1;
}

// A reference's objects and intersection path are written when there are any, its path as
// handles; the references are as many as the associativity has bits of its four points.
int ObjectWriter::put(const DimAssocBody&, const DxfGroup& group) {
    if ((group.code == 331 || group.code == 332 || group.code == 302) && group.handle.isNull()) return 1;
    if (group.code == 301 || group.code == 302) return wrDxfHandle(o_, group.code, group.handle);
    return wrDxfGroupValue(o_, group);
}
bool ObjectWriter::keep(const DimAssocBody& body, size_t index, std::vector<DxfGroup>&) {
    return index < size_t(std::popcount(uint32_t(body.associativity) & 15u));
}

// The object's own class data as DXF groups; objects read from a DWG file keep the bits of their
// DWG record instead, which only a proxy carries.
int ObjectWriter::storedGroups(const ProxyObjectBody& body) {
    const std::string* name = dbClassNameByNumber(d_.classes, body.classNumber);
    if (!name) return proxyObject();
    return head(*name, "", false) && DxfGroupsFromBitData(o_, body.data, body.references) && xdata();
}

int ObjectWriter::proxyObject() {
    if (v_ == kVersionAC1012) return head("ACAD_ZOMBIE_OBJECT", "AcDbZombieObject", true);
    return described(dxfProxyObjectDescription());
}

// The parts in order, each marker followed by its fields; an object without its body is
// written with the fields' defaults.
template <class Body>
int ObjectWriter::described(const DxfObjectDescription<Body>& description) {
    const Body* stored = r_.body.getIf<Body>();
    const Body defaults{};
    const Body& body = stored ? *stored : defaults;
    for (const DxfObjectPart<Body>& part : description.parts) {
        const bool first = &part == &description.parts.front();
        if (first ? !head(description.name, part.marker, true) : !wrDxfString(o_, 100, part.marker)) return 0;
        part_ = part.marker;
        auto write = [&](const DxfGroup& group) { return put(body, group); };
        auto fields = [&] {
            return wrDxfFieldsInFileOrder(part.fields, body, write, [&](const DxfField<Body>& field) {
                return field.heldIn(body, v_) && writes(body, field);
            });
        };
        auto list = [&] {
            return !part.list ||
                   ((!part.list->countCode || write(dxfCountGroup(part.list->countCode, part.list->size(body)))) &&
                    wrDxfListInFileOrder(
                        *part.list, body,
                        [&](size_t index, std::vector<DxfGroup>& groups) { return keep(body, index, groups); }, write));
        };
        if (!(part.listFirst ? list() && fields() : fields() && list())) return 0;
        if (!part.stream) continue;
        for (const GroupItem& groups : part.stream->load(body)) {
            if (!item(groups)) return 0;
        }
    }
    return 1;
}

int ObjectWriter::byClass(ClassKind kind) {
    int written = 0;
    if (dxfVisitObjectDescription(kind, [&](const auto& description) { written = described(description); }))
        return written;
    return proxyObject();
}

int ObjectWriter::run() {
    if (!wrObjectHeld(d_, o_, r_)) {
        wrReportObjectLeftOut(d_, r_);
        return 1;
    }
    return fields() && (!xdataAtEnd_ || xdata());
}

int ObjectWriter::fields() {
    switch (h_.type) {
    case kObjectDictionary: {
        dbSetError(kErrorDictionaryNotWritten);
        if (!described(dxfDictionaryDescription())) return 0;
        dbSetError(0);
        return 1;
    }
    case kObjectGroup: return described(dxfGroupDescription());
    case kObjectMlineStyle: return described(dxfMlineStyleDescription());
    default: break;
    }
    if (const auto* proxy = r_.body.getIf<ProxyObjectBody>()) {
        // Group data the DXF reader kept for a class without a structure of its own, as read, in
        // every version that has classes (as an R13 zombie object it would keep none of it).
        if (wrObjectKeepsClassGroups(d_, r_)) return storedGroups(*proxy);
        return proxyObject();
    }
    ClassKind kind;
    if (dbClassKindByNumber(d_.classes, h_.type, kind) && !dbClassKindIsEntity(kind)) return byClass(kind);
    return proxyObject();
}

} // namespace

int DxfClassWriter(OutputContext& output, const ClassEntry& stored) {
    const ClassEntry entry = wrOverriddenClass(stored, false);
    return wrDxfString(output, 0, "CLASS") &&
           wrDxfEntries(output, dxfClassDescription().entries, entry, [](const DxfField<ClassEntry>&) { return 0; });
}

int DxfObjectWriter(const Drawing& drawing, OutputContext& output, const ObjectRecord& object) {
    ObjectWriter writer(drawing, output, object);
    return writer.run();
}

} // namespace tracemill
