// DXF objects: the kind peek, dictionaries, groups, the class-based objects the database knows
// (their own layouts), proxy objects, and objects of classes known only from the CLASSES
// section, kept as bit-coded data. MLINESTYLE objects are read with the table records.
#include <charconv>
#include <string>

#include "toolkit/core/entity_types.h"
#include "toolkit/core/hex_text.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/xdata_items.h"
#include "toolkit/read/dxf_bit_data.h"
#include "toolkit/read/dxf_common_part.h"
#include "toolkit/read/dxf_object_fields.h"
#include "toolkit/read/dxf_reader.h"

namespace tracemill {
namespace {

bool isProxyName(std::string_view name) { return name == "ACAD_PROXY_OBJECT" || name == "ACAD_ZOMBIE_OBJECT"; }

// The code the objects pass reads an object of that name by; 0 for a name the drawing has
// no class for.
uint16_t objectCode(Drawing& drawing, const std::string& name) {
    if (name == "DICTIONARY") return kObjectDictionary;
    if (name == "MLINESTYLE") return kObjectMlineStyle;
    if (name == "GROUP") return kObjectGroup;
    if (isProxyName(name)) return kObjectOfClassData;
    ClassKind kind;
    if (dbClassKindByDxfName(name, kind) && !dbClassKindIsEntity(kind)) {
        const uint16_t number = dbClassNumber(drawing.classes, kind);
        if (number) return number;
    }
    ClassEntry entry;
    if (dbFindClassByName(drawing.classes, name, entry)) return kObjectOfClassData;
    return rdDxfClassOfUndeclaredName(drawing, name, false) ? kObjectOfClassData : 0;
}

class ObjectReader {
public:
    ObjectReader(Drawing& drawing, ObjectRecord& object, uint8_t& hasXData)
        : d_(drawing), s_(dxfState(drawing)), g_(s_.group()), o_(object), hasXData_(hasXData) {}

    int prologue();
    // Stores each group through the part of the object's description that the last subclass
    // marker opened.
    template <class Body>
    int described(const DxfObjectDescription<Body>& description);
    int object();

private:
    // The next group below 1000 (extended data on the way is collected). While the object's
    // stream takes codes from 1000 on, these are its groups up to an application name (1001).
    bool next() {
        if (extendedCodes_) {
            position_ = rdDxfTell(s_);
            if (!rdDxfNextGroup(s_)) return false;
            if (g_.code != 1001) return true;
            extendedCodes_ = false;
            rdDxfAddXDataItem(s_, d_);
            hasXData_ = 1;
        }
        return rdDxfNextRecordGroup(s_, d_, hasXData_, position_) != 0;
    }
    void giveBack() { rdDxfSeek(s_, position_); }
    // Calls `each` for every group up to the next code 0 (given back).
    template <class Each>
    int untilNextObject(Each each) {
        while (next()) {
            if (g_.code == 0) {
                giveBack();
                return 1;
            }
            each(g_);
        }
        return 0;
    }
    int finish(int read) {
        if (read) rdDxfTakeXData(s_, o_.header.xdata);
        return read;
    }
    // What a kind's description cannot say about reading a group: true when the hook took it.
    bool take(const auto&, const DxfGroup&) { return false; }
    bool take(MlineStyleBody& body, const DxfGroup& g);
    bool take(ProxyObjectBody& body, const DxfGroup& g);
    bool take(DimAssocBody& body, const DxfGroup& g);
    GroupItem item();
    int classData();

    Drawing& d_;
    DxfLoadState& s_;
    DxfGroup& g_;
    ObjectRecord& o_;
    uint8_t& hasXData_;
    int64_t position_ = 0;
    std::string name_;
    bool extendedCodes_ = false;
    bool droppedReference_ = false;
    bool reportedReference_ = false;
};

int ObjectReader::prologue() {
    s_.xdata.clear();
    s_.xdataOverflowReported = false;
    if (!next()) return 0;
    name_ = g_.text;
    // The handle, the braced blocks and the owner, in whatever order they come; a second owner
    // is the body's.
    for (;;) {
        if (!next()) return 0;
        if ((g_.code == 330 && !o_.header.owner.isNull()) || !rdDxfTakeCommonGroup(s_, dxfObjectPart(), o_.header)) {
            giveBack();
            return 1;
        }
    }
}

// The object holds eight point references: a ninth is reported (once) and dropped with its
// groups.
bool ObjectReader::take(DimAssocBody& body, const DxfGroup& g) {
    if (g.code == 1) {
        droppedReference_ = body.references.size() >= kMaxDimAssocReferences;
        if (droppedReference_ && !reportedReference_) dbNotifyError(kErrorReasonBadLength);
        reportedReference_ = reportedReference_ || droppedReference_;
    }
    return droppedReference_ && dxfListHasCode(*dxfDimAssocDescription().parts[0].list, g.code);
}

// Groups before the first subclass marker belong to the object's own class (the last part); a
// marker the object does not have leaves the part as it was. A part's list follows its fields:
// once an element has started, a code of both (an MLINESTYLE's colour) is the element's. A code
// the part has more than once goes to its next entry after the one filled last that the record
// holds.
template <class Body>
int ObjectReader::described(const DxfObjectDescription<Body>& description) {
    Body& body = o_.bodyAs<Body>();
    const DxfObjectPart<Body>* part = &description.parts.back();
    bool inList = false;
    size_t next = 0;
    const DxfGroupStream<Body>* stream = nullptr;
    for (const DxfObjectPart<Body>& p : description.parts) stream = p.stream ? p.stream : stream;
    std::vector<GroupItem> items;
    extendedCodes_ = stream && stream->rest;
    auto bytesLeft = [&] { return s_.fileLength - rdDxfTell(s_); };
    // The versions of an entry are those the writer writes it in; its `holds` says for both.
    auto held = [&](const DxfField<Body>& field) { return !field.holds || field.holds(body, d_.versionIndex); };
    const int read = untilNextObject([&](const DxfGroup& g) {
        const bool streaming = !items.empty() || (part->stream && part->stream->rest && next >= part->fields.size());
        if (streaming && stream->takes(g.code)) {
            items.push_back(item());
        } else if (g.code == 100) {
            if (const DxfObjectPart<Body>* marked = description.part(g.text)) part = marked;
            inList = false;
            next = 0;
        } else if (!take(body, g) && !(inList && part->list->store(body, g, bytesLeft()))) {
            if (const DxfField<Body>* field = dxfFindFieldInFileOrder(part->fields, g.code, next, held)) {
                if (field->escaped) rdDxfUnescapeText(g_.text, d_.header->dwgcodepage);
                field->store(body, g);
                next = size_t(field - part->fields.data()) + 1;
            } else {
                inList = part->list && part->list->store(body, g, bytesLeft());
                if (!inList && part->stream && part->stream->takes(g.code)) items.push_back(item());
            }
        }
    });
    extendedCodes_ = false;
    if (stream) stream->store(body, std::move(items));
    return finish(read);
}

// The group in hand as a group item: a point takes the next two groups as its y and z; a
// number of a code the group reader keeps as text (420-469) is read from the text.
GroupItem ObjectReader::item() {
    auto number = [](const std::string& text, auto value) {
        const char* begin = text.data();
        while (begin < text.data() + text.size() && *begin == ' ') ++begin;
        std::from_chars(begin, text.data() + text.size(), value);
        return value;
    };
    auto nextRaw = [&] {
        position_ = rdDxfTell(s_);
        return rdDxfNextGroup(s_) != 0;
    };
    GroupItem item;
    item.code = g_.code;
    const bool typed = dxfValueType(g_.code) != DxfValueType::Text;
    switch (dbGroupItemForm(g_.code)) {
    case GroupForm::Text:
        item.text = g_.text;
        rdDxfUnescapeText(item.text, d_.header->dwgcodepage);
        break;
    case GroupForm::Point:
        item.point.x = g_.real;
        item.point.y = nextRaw() ? g_.real : 0.0;
        item.point.z = nextRaw() ? g_.real : 0.0;
        break;
    case GroupForm::Real: item.real = typed ? g_.real : number(g_.text, 0.0); break;
    case GroupForm::Int16: item.int16 = g_.shortValue; break;
    case GroupForm::Int32: item.int32 = typed ? g_.longValue : number(g_.text, int32_t(0)); break;
    case GroupForm::Binary:
        item.binary = dbHexToBytes(g_.text);
        if (item.binary.size() > kGroupItemMaxBinary) item.binary.resize(kGroupItemMaxBinary);
        break;
    case GroupForm::Handle: item.handle = g_.handle; break;
    case GroupForm::None: break;
    }
    return item;
}

// A proxy's application class names a class of the drawing when the drawing has a class of
// that number.
bool ObjectReader::take(ProxyObjectBody& body, const DxfGroup& g) {
    if (g.code != 91) return false;
    body.applicationClassId = g.longValue;
    const uint16_t number = uint16_t(g.longValue);
    if (dbClassNameByNumber(d_.classes, number)) body.classNumber = number;
    return true;
}

// An element's linetype by its name: by layer, by block, or the position of the linetype of
// that name (an unknown name leaves the element's linetype as it was).
bool ObjectReader::take(MlineStyleBody& body, const DxfGroup& g) {
    if (g.code != 6 || body.elements.empty()) return false;
    int16_t& index = body.elements.back().linetypeIndex;
    if (dbEqualsNoCase(g.text, "BYLAYER")) {
        index = kMlineLinetypeByLayer;
    } else if (dbEqualsNoCase(g.text, "BYBLOCK")) {
        index = kMlineLinetypeByBlock;
    } else {
        int16_t position = 0;
        for (const auto& node : d_.linetypes) {
            if (dbEqualsNoCase(node.record.name, g.text)) {
                index = position;
                break;
            }
            ++position;
        }
    }
    return true;
}

int ObjectReader::classData() {
    ProxyObjectBody& body = o_.bodyAs<ProxyObjectBody>();
    ClassEntry entry;
    if (dbFindClassByName(d_.classes, name_, entry)) body.classNumber = entry.number;
    rdDxfBeginBitData(s_);
    bool named = false;
    const int read = untilNextObject([&](const DxfGroup& g) {
        if (g.code == 100 && !named) {
            named = true;
            rdDxfNameMadeClass(d_, body.classNumber, g.text);
        }
        rdDxfGroupToBits(s_, body.references);
    });
    rdDxfEndBitData(s_, body.data, body.dataBitCount);
    return finish(read);
}

int ObjectReader::object() {
    const std::string& n = name_;
    if (isProxyName(n)) return described(dxfProxyObjectDescription());
    ClassKind kind;
    if (!dbClassKindByDxfName(n, kind) || dbClassKindIsEntity(kind) || !dbIsClassNumber(o_.header.type) ||
        o_.body.holds<ProxyObjectBody>()) {
        return classData();
    }
    int read = 0;
    if (dxfVisitObjectDescription(kind, [&](const auto& description) { read = described(description); })) return read;
    return classData();
}

} // namespace

uint16_t rdDxfPeekObjectKind(Drawing& drawing) {
    DxfLoadState& state = dxfState(drawing);
    DxfGroup& group = state.group();
    for (;;) {
        const int64_t position = rdDxfTell(state);
        // The section ends at its ENDSEC, or where the walk found its end (a damaged ENDSEC is
        // no record).
        if (position >= state.index.objectsEnd) return 0;
        if (!rdDxfNextGroup(state)) return 0;
        if (group.code != 0) continue;  // the rest of something that was not read
        if (rdDxfEndsSection(group.text)) {
            rdDxfSeek(state, position);
            return 0;
        }
        const uint16_t code = objectCode(drawing, group.text);
        if (code) {
            rdDxfSeek(state, position);
            return code;
        }
        // An object of a class the file does not declare: passed over with its groups.
        ++drawing.load->unplacedRecords;
    }
}

namespace {
// An object of a type of its own, from its description.
template <class Body>
int readFixedKind(Drawing& drawing, ObjectRecord& object, uint8_t& hasXData, const DxfObjectDescription<Body>& kind) {
    object.header.type = kind.type;
    dbInitObject(&drawing, object);
    ObjectReader reader(drawing, object, hasXData);
    return reader.prologue() && reader.described(kind);
}
} // namespace

int rdDxfReadDictionary(Drawing& drawing, ObjectRecord& object, uint8_t& hasXData) {
    return readFixedKind(drawing, object, hasXData, dxfDictionaryDescription());
}

// MLINESTYLE objects are read with the tables, each from the next one in the file.
int rdDxfReadMlineStyle(Drawing& drawing, ObjectRecord& object, uint8_t& hasXData) {
    DxfLoadState& state = dxfState(drawing);
    int64_t position = 0;
    if (!rdDxfFindRecord(state, "MLINESTYLE", position)) return 0;
    rdDxfSeek(state, position);
    if (!readFixedKind(drawing, object, hasXData, dxfMlineStyleDescription())) return 0;
    // A style whose elements were lost with a damaged group (passed over and told) keeps one
    // line on its axis, by layer: a multiline style of no lines is no style, and no DXF file
    // written from the drawing may hold one.
    auto& style = object.bodyAs<MlineStyleBody>();
    if (style.elements.empty()) style.elements.push_back({0.0, 256, kMlineLinetypeByLayer});
    return 1;
}

int rdDxfReadGroupObject(Drawing& drawing, ObjectRecord& object, uint8_t& hasXData) {
    return readFixedKind(drawing, object, hasXData, dxfGroupDescription());
}

int rdDxfReadObject(Drawing& drawing, ObjectRecord& object, uint8_t& hasXData) {
    const uint16_t type = object.header.type;
    dbInitObject(&drawing, object);
    ObjectReader reader(drawing, object, hasXData);
    if (!reader.prologue()) return 0;
    object.header.type = type;
    return reader.object();
}

} // namespace tracemill
