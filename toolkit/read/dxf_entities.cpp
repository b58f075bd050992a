// DXF entities: one entity per call, from its (0, name) group to the next code 0. The common
// groups every entity has come first; the kind's own groups go through its field table, and
// the groups that the tables cannot describe (texts in pieces, ACIS data) are read here.
// The names of the table records an entity refers to are left in the session's references
// for the entity section reader to resolve.
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>

#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/hex_text.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/core/sat_transform.h"
#include "toolkit/core/vector_utilities.h"
#include "toolkit/core/matrix4.h"
#include "toolkit/core/modeller_surfaces.h"
#include "toolkit/read/dxf_bit_data.h"
#include "toolkit/read/dxf_common_part.h"
#include "toolkit/read/dxf_entity_fields.h"
#include "toolkit/read/dxf_reader.h"
#include "toolkit/read/dxf_true_colour.h"
#include "toolkit/read/entity_transparency.h"
#include "toolkit/read/dxf_utf8_texts.h"

namespace tracemill {
namespace {

// The kind of a (0, name) group that the reader knows without making a class for it: a fixed
// kind, a proxy, a class of the file.
DxfEntityKind declaredKind(Drawing& drawing, const std::string& name) {
    DxfEntityKind kind;
    // The fixed kinds by their names; a 3DLINE is read as a LINE.
    for (uint16_t type = kEntityLine; type <= kEntityBody && kind.reader == DxfEntityKind::Unknown; ++type) {
        if (dbEntityTypeName(type) != name) continue;
        kind = {DxfEntityKind::Fixed, type == kEntityLine3d ? uint16_t(kEntityLine) : type};
    }
    if (kind.reader == DxfEntityKind::Unknown && (name == "ACAD_PROXY_ENTITY" || name == "ACAD_ZOMBIE_ENTITY")) {
        kind = {DxfEntityKind::Proxy, kEntityOfClassData};
    }
    ClassEntry entry;
    if (kind.reader == DxfEntityKind::Unknown && dbFindClassByName(drawing.classes, name, entry)) {
        // A kind with a reader of its own is read under the number the class list keeps for that
        // kind, the number its body is made for (as the objects are): a file that lists the
        // class twice gives the kind two numbers, and the first found by name is not the kept one.
        ClassKind own;
        const uint16_t number =
            dbClassKindByDxfName(name, own) && dbClassKindIsEntity(own) ? dbClassNumber(drawing.classes, own) : 0;
        kind = number ? DxfEntityKind{DxfEntityKind::OwnClass, number} : DxfEntityKind{DxfEntityKind::ClassData, entry.number};
    }
    return kind;
}

// The kind of a (0, name) group, found once for each name.
DxfEntityKind kindByName(Drawing& drawing, DxfLoadState& state, const std::string& name) {
    auto found = state.entityKinds.find(name);
    if (found != state.entityKinds.end()) return found->second;
    DxfEntityKind kind = declaredKind(drawing, name);
    if (kind.reader == DxfEntityKind::Unknown) {
        if (const uint16_t number = rdDxfClassOfUndeclaredName(drawing, name, true))
            kind = {DxfEntityKind::ClassData, number};
    }
    state.entityKinds.emplace(name, kind);
    return kind;
}

// The kind of a (0, name) group: a fixed entity, a proxy, or a class of the drawing. The kinds
// of short names met lately are kept by their words first.
DxfEntityKind kindOf(Drawing& drawing, DxfLoadState& state, const std::string& name) {
    const ShortName key = ShortName::of(name);
    DxfLoadState::RecentKind* recent = nullptr;
    if (key.valid) {
        recent = &state.recentKinds[key.hash() >> (64 - DxfLoadState::kRecentKindBits)];
        if (recent->name == key) return recent->kind;
    }
    const DxfEntityKind kind = kindByName(drawing, state, name);
    if (recent) *recent = {key, kind};
    return kind;
}

// The body of a new DXF entity: cleared.
EntityBody dxfDefaultBody(Drawing& drawing, uint16_t type, DxfEntityKind::Reader reader) {
    if (reader == DxfEntityKind::ClassData || reader == DxfEntityKind::Proxy) {
        ProxyEntityBody proxy;
        if (reader == DxfEntityKind::ClassData) proxy.classNumber = type;
        return proxy;
    }
    EntityBody body = dbDefaultEntityBody(drawing, type);
    // The values a file leaves out come from the kind's description (EntityReader::described).
    body.visit([&](auto& b) {
        using B = std::decay_t<decltype(b)>;
        if constexpr (!std::is_same_v<B, std::monostate> && !std::is_same_v<B, ViewportBody>) b = B{};
    });
    return body;
}

// The x axis of the plane of an extrusion by the arbitrary axis rule: (1, 0, 0) for the z axis,
// and for an extrusion of length 0, which names no plane.
Point3 planeXAxis(const Point3& extrusion) {
    const Point3 normal = genNormalized(extrusion);
    if (normal == Point3{}) return {1.0, 0.0, 0.0};
    Matrix4 ocs;
    genOcsMatrix(normal, ocs);
    return {ocs.at(0, 0), ocs.at(0, 1), ocs.at(0, 2)};
}

// What a group of a code below 1000 is to the entity reader before the kind's own groups: one
// of the groups every entity may have (EntityReader::takeCommonGroup: the entity part's handle
// and braced blocks, a group the header's description takes), the elevation, an axis of the
// extrusion, or none of them.
enum class EntityCode : uint8_t { Own, Common, Elevation, Extrusion };
const std::array<EntityCode, 1000> kEntityCodes = [] {
    std::array<EntityCode, 1000> codes{};
    codes[dxfEntityPart().handle.code] = EntityCode::Common;
    codes[102] = EntityCode::Common;
    for (const DxfCodeEntry& taken : dxfEntityHeaderDescription().index) codes[taken.code] = EntityCode::Common;
    codes[38] = EntityCode::Elevation;
    codes[kEntityTransparencyCode] = EntityCode::Common;
    for (int code : {210, 220, 230}) codes[size_t(code)] = EntityCode::Extrusion;
    return codes;
}();

// The common part and the header's description of every entity, and the entries of the handle
// (5) and the colour (62), which an entity's first groups are read through where they lie in a
// binary file's window.
const DxfCommonPart<EntityHeader>& kEntityCommonPart = dxfEntityPart();
const DxfDescription<EntityHeader>& kHeaderDescription = dxfEntityHeaderDescription();
const DxfField<EntityHeader>& kHandleEntry = kEntityCommonPart.handle;
const DxfField<EntityHeader>& kColourEntry = *kHeaderDescription.find(62);

class EntityReader {
public:
    EntityReader(Drawing& drawing, EntityRecord& entity, uint8_t& hasXData)
        : d_(drawing), s_(dxfState(drawing)), session_(*drawing.load), g_(s_.group()), e_(entity), hasXData_(hasXData) {}

    int read();

private:
    int begin();
    // Notes the entity of the (0, name) group in hand, which the reader passes over (each once,
    // however often the load's passes meet it).
    void noteUnknown() {
        DxfNotANumber& seen = s_.unknownEntities;
        if (seen.positions.size() >= kMaxNotANumberPositions) return;
        if (!seen.positions.insert(uint64_t(position_)).second) return;
        if (seen.positions.size() > 1 && uint64_t(position_) > seen.firstPosition) return;
        seen.firstPosition = uint64_t(position_);
        seen.firstCode = 0;
        seen.firstText = g_.text;
    }
    // Whether the record of the (0, name) group in hand is its block's last: the next BLOCK or
    // the section's end follows it. The input and the group in hand are as they were.
    bool endsBlock() {
        const int64_t after = rdDxfTell(s_);
        const DxfGroup held = g_;
        uint64_t position = 0;
        uint64_t groups = 0;
        const bool last = rdDxfSkimToCodeZero(s_.reader, position, groups) &&
                          (g_.text == "BLOCK" || rdDxfEndsSection(g_.text));
        rdDxfSeek(s_, after);
        g_ = held;
        return last;
    }
    // The groups every entity has (handle, layer, colour, elevation, extended data ...) and the
    // extrusion (but in data kept as bits): most groups of an entity are none of them and are
    // told apart here by one look at a table, without a call.
    template <class Body>
    bool commonGroup(Body& body, const DxfDescription<Body>& description) {
        const EntityCode role = g_.code < 1000 ? kEntityCodes[g_.code] : EntityCode::Common;
        if (role == EntityCode::Own) [[likely]]
            return false;
        if (role == EntityCode::Common) return takeCommonGroup();
        if (role == EntityCode::Elevation) {
            if (bitCoded_) return false;
            elevate(body, description.entries);
            return true;
        }
        return !bitCoded_ && takeExtrusion();
    }
    bool takeCommonGroup();
    bool takeExtrusion() {
        kHeaderDescription.find(g_.code)->store(e_.header, g_);
        return true;
    }
    // The loop over the entity's groups: common groups, then the list part that took the last
    // group, then `own` (true when it took the group), then the entry of the group's code, then
    // the list parts.
    template <class Body, class Own>
    int groups(Body& body, const DxfDescription<Body>& description, Own own);
    // Reads the entity through its kind's description and the hooks of its body.
    template <class Body>
    int described(const DxfDescription<Body>& description);
    // The list part that begins at the group (null: none takes it).
    template <class Body>
    const DxfList<Body>* listGroup(Body& body, const DxfDescription<Body>& description) {
        for (const uint16_t at : description.lists) {
            const DxfList<Body>* list = description.entries[at].list;
            if (dxfListOpensAt(*list, g_.code) && list->store(body, g_, bytesLeft())) return list;
        }
        return nullptr;
    }
    // The elevation (38) in hand: the z of the points the entries say lie in the entity's plane.
    template <class Body>
    void elevate(Body& body, std::span<const DxfField<Body>> entries) {
        const uint16_t code = g_.code;
        for (const DxfField<Body>& entry : entries) {
            if (entry.elevates == DxfElevation::None) continue;
            g_.code = uint16_t(entry.axes == 3 ? entry.code + 20 : entry.code);
            entry.store(body, g_);
        }
        g_.code = code;
    }
    int64_t bytesLeft() { return s_.fileLength - rdDxfTell(s_); }
    // Whether groups are read where they lie in the input's window by the entity reader itself:
    // a binary file of two-byte codes whose reader has not halted.
    bool readsInPlace() const {
        const DxfGroupReader& reader = s_.reader;
        return reader.sourceFormat == SourceFormat::BinaryDxf && rdDxfTwoByteCodes(reader) && !reader.halted;
    }
    // The groups most entities of a binary file begin with, read where they lie in the window:
    // the handle (5), the owner (330) and subclass markers (100) that neither the kind nor a hook
    // takes, the layer (8) and the colour (62), each as the loop would take it, the layer's
    // name set straight from the window. Up to the first other group, which the loop reads.
    void takeUsualGroupsInPlace() {
        if (!readsInPlace() || !(unreadText_ & kDxfTextOfRecordParts)) return;
        BufferedInput& in = s_.reader.input;
        constexpr size_t kShortText = 16; // a text read here ends within this many bytes
        while (in.available() >= 2 + kShortText) {
            const uint8_t* p = in.data();
            const uint16_t code = getLe16(p);
            if (code == 62) {
                g_.code = code;
                g_.shortValue = int16_t(getLe16(p + 2));
                in.advance(4);
                kColourEntry.store(e_.header, g_);
                continue;
            }
            if (code != 5 && code != 8 && code != 100 && code != 330) return;
            const uint64_t first = rdDxfZeroMarks(p + 2);
            const uint64_t zeros = first ? first : rdDxfZeroMarks(p + 10);
            if (!zeros) return;
            const size_t length = (first ? 0 : 8) + size_t(std::countr_zero(zeros) >> 3);
            const std::string_view text(reinterpret_cast<const char*>(p + 2), length);
            const uint64_t start = in.tell();
            in.advance(text.size() + 3);
            if (code == 5) {
                g_.code = code;
                g_.handle = dbHexToHandle(text);
                kHandleEntry.store(e_.header, g_);
            } else if (code == 8) {
                session_.entityRefs.layer.clear();
                session_.entityRefs.layer.append(text);  // not assign: its general replace costs more
                if (s_.reader.utf8CodePage >= 0) rdDxfTakeUtf8Text(s_.reader, session_.entityRefs.layer, code, start);
            }
        }
    }
    // Whether nothing but the common groups, the list parts and the entries reads a group of
    // the body (no `take` of its own looks at one first).
    template <class Body>
    static constexpr bool kPlainGroups =
        !std::is_same_v<Body, std::monostate> && !std::is_same_v<Body, AcisBody> &&
        !std::is_same_v<Body, LeaderBody> && !std::is_same_v<Body, ProxyEntityBody> &&
        !std::is_same_v<Body, Ole2FrameBody> &&
        !requires(Body& body) { body.graphics.create(0); };
    // After a group an entry took (no list part in hand): the doubles that follow in a binary
    // file's window, each of a code that is no common group and that an entry of its own takes,
    // read where they lie and stored through their entries, as the loop would one by one. The
    // entries come from the description's table of plain doubles (PlainDoubles), made once for
    // the first description of the body's type met; for the other of a type of two descriptions
    // (a RAY's and an XLINE's body) the loop reads the doubles.
    template <class Body>
    void storeDoublesInPlace(Body& body, const DxfDescription<Body>& description) {
        if (!readsInPlace()) return;
        static const PlainDoubles<Body> first(description);
        if (first.of != &description) return;  // the loop reads them one by one
        BufferedInput& in = s_.reader.input;
        while (in.available() >= 10) {
            const uint8_t* p = in.data();
            const uint16_t code = getLe16(p);
            if (code >= kPlainDoubleCodes) return;
            const auto store = first.store[code];
            if (!store) return;
            g_.code = code;
            g_.real = SanitizeDouble(p + 2);
            in.advance(10);
            store(body, g_);
        }
    }
    // Whether the loop stores a group of the code through the entry as it is: an entry of its
    // own (no common group) that stores, not escaped, naming no table record, of a code whose
    // binary value is a double. The codes of such entries lie below kPlainDoubleCodes (the
    // points and reals of 10 to 59, 110 to 149 and 210 to 239); above it the loop reads them.
    static constexpr uint16_t kPlainDoubleCodes = 256;
    template <class Body>
    static bool plainDouble(const DxfField<Body>* entry, uint16_t code) {
        return kEntityCodes[code] == EntityCode::Own && dxfCodeForm(code).binary == DxfBinaryForm::Double && entry &&
               entry->store && !entry->escaped && entry->reference == DxfReference::None;
    }
    // A description's stores of plain doubles by code (null for any other code).
    template <class Body>
    struct PlainDoubles {
        explicit PlainDoubles(const DxfDescription<Body>& description) : of(&description) {
            for (uint16_t code = 0; code < kPlainDoubleCodes; ++code) {
                const DxfField<Body>* entry = description.find(code);
                if (plainDouble(entry, code)) store[code] = entry->store;
            }
        }
        const DxfDescription<Body>* of;
        std::array<void (*)(Body&, const DxfGroup&), kPlainDoubleCodes> store{};
    };
    // The values a file leaves out (dxfStoreDefaults), copied from a body that took them once,
    // made for the first description of the body's type met; a type of two descriptions stores
    // the other's through its entries. A viewport's body keeps the drawing's defaults
    // (startBody), which the entries' values go over.
    template <class Body>
    static void storeDefaults(const DxfDescription<Body>& description, Body& body) {
        if (description.defaulted.empty()) return;
        if constexpr (std::is_copy_assignable_v<Body> && !std::is_same_v<Body, ViewportBody>) {
            static const Defaulted<Body> first(description);
            if (first.of == &description) {
                body = first.body;
                return;
            }
        }
        dxfStoreDefaults(description, body);
    }
    template <class Body>
    struct Defaulted {
        explicit Defaulted(const DxfDescription<Body>& description) : of(&description) {
            dxfStoreDefaults(description, body);
        }
        const DxfDescription<Body>* of;
        Body body{};
    };
    std::string& reference(DxfReference table);

    // What a kind's description cannot say about reading: `begin` before the groups, `take` a
    // group first (true when it took it), `finish` after them. By default nothing.
    void begin(auto&) {}
    void begin(LeaderBody&) { session_.entityRefs.dimStyle = "Standard"; }
    void begin(ToleranceBody&) { session_.entityRefs.dimStyle = "Standard"; }
    bool take(auto&, const DxfGroup&) { return false; }
    bool take(AcisBody&, const DxfGroup& g) { return takeSatGroup(g); }
    // A line (1) or a piece of a line (3) of SAT text, its bytes decoded; false for another group.
    bool takeSatGroup(const DxfGroup& g);
    bool take(LeaderBody& leader, const DxfGroup& g);
    bool take(ProxyEntityBody& proxy, const DxfGroup& g);
    bool take(Ole2FrameBody& ole, const DxfGroup& g) { return g.code == 90 && rdDxfReadBinaryChunks(s_, ole.data) != 0; }
    template <class Body>
        requires requires(Body& body) { body.graphics.create(0); }
    bool take(Body& body, const DxfGroup& g) {
        return g.code == 92 && rdDxfReadBinaryChunks(s_, body.graphics) != 0;
    }
    // Before any other reading of a group (true when it took it); by default nothing.
    bool takeFirst(auto&, const auto&) { return false; }
    bool takeFirst(LwpolylineBody& polyline, const DxfDescription<LwpolylineBody>& description);
    void takeBarePointsInPlace(uint16_t xCode, uint16_t yCode);
    void begin(LwpolylineBody&) {
        barePoints_ = true;
        s_.barePoints.clear();
    }
    void finish(auto&) {}
    void finish(AcisBody& acis) { finishSatText(acis.satText); }
    // The SAT text taken from the groups into `out`, as the version writes it.
    void finishSatText(OwnedStream& out);
    void finish(LeaderBody& leader);
    void finish(LwpolylineBody& polyline);
    void finish(InsertBody& insert) {
        if (insert.columnCount == 0) insert.columnCount = 1;
        if (insert.rowCount == 0) insert.rowCount = 1;
    }
    // The entity's body of the kind, as dxfDefaultBody makes it: cleared, but for a viewport's,
    // which keeps the drawing's defaults.
    template <class Body>
    Body& startBody() {
        if constexpr (std::is_same_v<Body, ViewportBody>) {
            e_.body = dxfDefaultBody(d_, kind_.type, kind_.reader);
            return e_.bodyAs<Body>();
        } else {
            return e_.body.template emplace<Body>();
        }
    }
    int readClassData();
    int readByType();

    bool next() {
        position_ = rdDxfTell(s_);
        return rdDxfNextGroupWithout(s_, unreadText_) != 0;
    }
    // Takes the (0, name) group the entity before ended on when the input is still at its start
    // (the group is in hand): the input goes on past it, as `next` would leave it.
    bool takeHeldGroup() {
        if (s_.heldRecordStart < 0 || s_.heldRecordStart != rdDxfTell(s_) || s_.reader.halted) return false;
        position_ = s_.heldRecordStart;
        rdDxfSeek(s_, s_.heldRecordEnd);
        return true;
    }
    // The texts that reading an entity of the kind never looks at: those of numbers, and of the
    // handle, subclass markers and owner when neither the description nor a hook of the body
    // takes them (the proxy's hook looks at its markers).
    template <class Body>
    static uint8_t unreadTextOf(const DxfDescription<Body>& description) {
        const bool parts = !std::is_same_v<Body, ProxyEntityBody> && !description.takesRecordParts;
        return uint8_t(kDxfTextOfNumbers | (parts ? kDxfTextOfRecordParts : 0));
    }

    Drawing& d_;
    DxfLoadState& s_;
    LoadSession& session_;
    DxfGroup& g_;
    EntityRecord& e_;
    uint8_t& hasXData_;
    DxfEntityKind kind_;
    int64_t position_ = 0;  // where the group in hand starts
    int64_t heldEnd_ = -1;  // where the (0, name) group that ended the entity ends
    bool bitCoded_ = false;
    bool keptAsRead_ = false;      // in the own part of data kept as its class's groups
    bool directionGiven_ = false;  // a LEADER's horizontal direction (211)
    bool proxyOpen_ = false;       // a proxy's marker read: its references follow
    bool barePoints_ = false;      // an LWPOLYLINE's vertices so far carry only their points
    uint8_t unreadText_ = 0;       // the texts the groups of the kind are read without
    std::string satText_;          // the SAT text of a modeler entity, as it comes
};

bool EntityReader::takeCommonGroup() {
    if (g_.code >= 1000) {
        rdDxfAddXDataItem(s_, d_);
        hasXData_ = 1;
        return true;
    }
    if (g_.code == kHandleEntry.code || g_.code == 102) return rdDxfTakeCommonGroup(s_, kEntityCommonPart, e_.header);
    if (g_.code == kEntityTransparencyCode) {
        // Kept by no 2000 drawing: counted when the entity is stored, and drawn opaque.
        int64_t value = 0;
        session_.entityTransparency = rdDxfIntegerText(g_, value) && rdSeeThrough(uint32_t(value));
        return true;
    }
    const DxfField<EntityHeader>* entry = kHeaderDescription.find(g_.code);
    if (!entry) return false;
    if (entry->store) {
        entry->store(e_.header, g_);
    } else {
        reference(entry->reference) = std::move(g_.text);
        if (entry->reference == DxfReference::Linetype) session_.entityRefs.entityLinetype = false;
    }
    return true;
}

std::string& EntityReader::reference(DxfReference table) {
    EntityReferences& refs = session_.entityRefs;
    switch (table) {
    case DxfReference::Layer: return refs.layer;
    case DxfReference::Linetype: return refs.linetype;
    case DxfReference::TextStyle: return refs.textStyle;
    case DxfReference::DimStyle: return refs.dimStyle;
    case DxfReference::Block: return refs.block;
    case DxfReference::MlineStyle: return refs.mlineStyle;
    default: return refs.shape;
    }
}

template <class Body, class Own>
int EntityReader::groups(Body& body, const DxfDescription<Body>& description, Own own) {
    const DxfList<Body>* open = nullptr;
    bool embedded = false;
    for (;;) {
        if (!next()) {
            session_.loadError = kErrorDxfOpen;
            return 0;
        }
        if (g_.code == 0) break;
        // The class's own groups of data kept as read: each one, whatever its code (a layer's,
        // a colour's, an elevation's code there is the class's), up to its extended data.
        if (keptAsRead_ && g_.code < 1000) {
            own(g_);
            continue;
        }
        // A part a 2000 entity does not have, which files from 2018 on end some entities with
        // (101 "Embedded Object": the columns of an MTEXT, the text of a multi-line attribute),
        // gives the codes of the entity's own groups other meanings: it is passed over, but for
        // the entity's extended data.
        if (g_.code == 101) embedded = true;
        if (embedded && g_.code < 1000) continue;
        if (takeFirst(body, description)) continue;
        if (commonGroup(body, description)) continue;
        if (open && open->store(body, g_, bytesLeft())) continue;
        open = nullptr;
        if (own(g_)) continue;
        if (const DxfField<Body>* entry = description.find(g_.code)) {
            if (entry->escaped) rdDxfUnescapeText(g_.text, d_.header->dwgcodepage);
            if (entry->store) entry->store(body, g_);
            if (entry->reference != DxfReference::None) reference(entry->reference) = g_.text;
            if constexpr (kPlainGroups<Body>) storeDoublesInPlace(body, description);
            continue;
        }
        open = listGroup(body, description);
    }
    heldEnd_ = rdDxfTell(s_);
    rdDxfSeek(s_, position_);
    return 1;
}

template <class Body>
int EntityReader::described(const DxfDescription<Body>& description) {
    EntityReferences& refs = session_.entityRefs;
    refs.hasTextStyle = description.names(DxfReference::TextStyle);
    refs.hasDimStyle = description.names(DxfReference::DimStyle);
    refs.hasBlock = description.names(DxfReference::Block);
    refs.hasMlineStyle = description.names(DxfReference::MlineStyle);
    Body& body = startBody<Body>();
    storeDefaults(description, body);
    begin(body);
    unreadText_ = unreadTextOf(description);
    takeUsualGroupsInPlace();
    if (!groups(body, description, [&](const DxfGroup& g) { return take(body, g); })) return 0;
    finish(body);
    return 1;
}

// The SAT text of a modeler entity: lines (1) and pieces of lines (3), each byte decoded.
bool EntityReader::takeSatGroup(const DxfGroup& g) {
    if (g.code != 1 && g.code != 3) return false;
    for (char c : g.text) satText_.push_back(char(dbSatTransform(uint8_t(c))));
    if (g.code == 1) satText_.append("\r\n");
    return true;
}

void EntityReader::finishSatText(OwnedStream& out) {
    std::string& text = satText_;
    if (d_.versionIndex >= kVersionAC1015) {
        // A blank after an "A" is removed, over the whole text.
        std::string kept;
        kept.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == ' ' && i > 0 && text[i - 1] == 'A') continue;
            kept.push_back(text[i]);
        }
        text.swap(kept);
    }
    if (!text.empty() && out.create(4096)) out.get()->bytes.assign(text.begin(), text.end());
}

// The entries store the direction's groups given; once one is, those left out are 0. Without
// any the direction is the x axis of the leader's plane.
bool EntityReader::take(LeaderBody& leader, const DxfGroup& g) {
    if ((g.code == 211 || g.code == 221 || g.code == 231) && !directionGiven_) {
        leader.horizontalDirection = Point3{};
        directionGiven_ = true;
    }
    return false;
}

// With a hook line the file lists the hook's vertex before the last one; it is not kept.
void EntityReader::finish(LeaderBody& leader) {
    if (leader.hookLine && leader.points.size() >= 2) leader.points.erase(leader.points.end() - 2);
    if (!directionGiven_) leader.horizontalDirection = planeXAxis(e_.header.extrusion());
}

// The vertices of an LWPOLYLINE are read as bare points, the form the drawing keeps them in,
// as long as each carries only its point (the element's first codes, x and y): the list part
// of the description takes them whole from the first other group of a vertex (a bulge or a
// width) on, the points read so far first. The count only makes room, which the points need
// not.
bool EntityReader::takeFirst(LwpolylineBody& polyline, const DxfDescription<LwpolylineBody>& description) {
    if (!barePoints_) return false;
    static const DxfList<LwpolylineBody>& vertices = *description.entries[description.lists.front()].list;
    std::vector<Point2>& points = s_.barePoints;
    if (g_.code == vertices.elementCodes[0]) {
        points.push_back({g_.real, 0.0});
        takeBarePointsInPlace(vertices.elementCodes[0], vertices.elementCodes[1]);
        return true;
    }
    if (g_.code == vertices.elementCodes[1]) {
        if (!points.empty()) points.back().y = g_.real; // a y before any vertex belongs to none
        return true;
    }
    if (g_.code == vertices.countCode) return true;
    if (!dxfListHasCode(vertices, g_.code)) return false;
    barePoints_ = false;
    for (const Point2& point : points) {
        LwpolylineVertex vertex;
        vertex.point = point;
        polyline.vertices.push_back(vertex);
    }
    return false;
}

// The x and y groups that follow in a binary file's window, read where they lie, as the groups
// one by one would be (both are doubles): the vertex list's run without a pass through the
// entity's loop for each group. The group in hand stays the first x.
void EntityReader::takeBarePointsInPlace(uint16_t xCode, uint16_t yCode) {
    if (!readsInPlace()) return;
    BufferedInput& in = s_.reader.input;
    std::vector<Point2>& points = s_.barePoints;
    while (in.available() >= 10) {
        const uint8_t* p = in.data();
        const uint16_t code = getLe16(p);
        if (code == yCode) {
            points.back().y = SanitizeDouble(p + 2);
        } else if (code == xCode) {
            points.push_back({SanitizeDouble(p + 2), 0.0});
        } else {
            return;
        }
        in.advance(10);
    }
}

void EntityReader::finish(LwpolylineBody& polyline) {
    if (barePoints_) {
        const std::vector<Point2>& points = s_.barePoints;
        polyline.vertices.assign(points.size(), LwpolylineVertex());
        for (size_t i = 0; i < points.size(); ++i)
            polyline.vertices.point(i) = points[i];
        return;
    }
    for (const LwpolylineVertex& vertex : polyline.vertices) {
        if (vertex.bulge != 0.0) polyline.flags |= kLwpolylineHasBulges;
        if (vertex.startWidth != 0.0 || vertex.endWidth != 0.0) polyline.flags |= kLwpolylineHasWidths;
    }
}

// A proxy's data follows its bit count (93) in chunks; its references are the handles after its
// marker.
bool EntityReader::take(ProxyEntityBody& proxy, const DxfGroup& g) {
    switch (g.code) {
    case 100: proxyOpen_ = proxyOpen_ || g.text == "AcDbProxyEntity" || g.text == "AcDbZombieEntity"; return true;
    case 92: return rdDxfReadBinaryChunks(s_, proxy.graphics) != 0;
    case 93:
        proxy.dataBitCount = uint32_t(g.longValue);
        return rdDxfReadBinaryChunks(s_, proxy.data) != 0;
    case 330:
    case 340:
    case 350:
    case 360:
        if (proxyOpen_) proxy.references.push_back({g.handle, dxfObjectIdKind(g.code)});
        return true;
    default: return false;
    }
}

// The groups of a class known only from its CLASS entry (or from its name), kept as read: in
// the entity part the groups of the header go to their fields (layer, colour, handle, reactors
// ...) and a 92 or 160 with the chunks after it is the proxy graphics; the owner (330) before
// the AcDbEntity marker is the place the entity stands, which a writer gives anew. Every other
// group, and from the class's own first subclass marker on every group, is the class's data,
// in the order it comes (a 92 there is a count of the class, a 62 or an 8 its own value).
int EntityReader::readClassData() {
    e_.body = dxfDefaultBody(d_, kind_.type, kind_.reader);
    ProxyEntityBody& body = e_.bodyAs<ProxyEntityBody>();
    bitCoded_ = true;
    bool entityPart = false;
    // A surface's modeller data, the SAT text of its AcDbModelerGeometry part, is also taken as
    // a solid's is (its groups stay in the data).
    const std::string* className = dbClassNameByNumber(d_.classes, kind_.type);
    const bool surface = kind_.reader == DxfEntityKind::ClassData && className && dbIsSurfaceClassName(*className);
    bool modellerPart = false;
    satText_.clear();
    rdDxfBeginBitData(s_);
    const int read = groups(body, DxfDescription<ProxyEntityBody>{}, [&](const DxfGroup& g) {
        if (g.code == 100) modellerPart = surface && g.text == "AcDbModelerGeometry";
        if (modellerPart) takeSatGroup(g);
        if (!keptAsRead_ && g.code == 100) {
            entityPart = g.text == "AcDbEntity";
            if (entityPart) return true;
            keptAsRead_ = true;
            rdDxfNameMadeClass(d_, body.classNumber, g.text);
        }
        if (!keptAsRead_ && !entityPart && g.code == 330) return true;
        if (!keptAsRead_ && entityPart && (g.code == 92 || g.code == 160) && !body.graphics)
            return rdDxfReadBinaryChunks(s_, body.graphics) != 0;
        rdDxfGroupToBits(s_, body.references);
        return true;
    });
    keptAsRead_ = false;
    rdDxfEndBitData(s_, body.data, body.dataBitCount);
    if (surface) finishSatText(body.satText);
    return read;
}

int EntityReader::readByType() {
    if (kind_.reader == DxfEntityKind::Proxy) return described(dxfProxyEntityDescription());
    if (kind_.reader == DxfEntityKind::ClassData) return readClassData();
    // A kind of a class is read under the number its body was made for (dxfDefaultBody);
    // without a kind for the number it keeps the class's groups.
    ClassKind own = ClassKind::Lwpolyline;
    if (kind_.reader == DxfEntityKind::OwnClass && !dbClassKindByNumber(d_.classes, kind_.type, own)) {
        return readClassData();
    }
    int read = 0;
    const auto visit = [&](const auto& description) { read = described(description); };
    if (dxfVisitEntityDescription(kind_.type, own, visit)) return read;
    if (kind_.reader == DxfEntityKind::OwnClass) return readClassData();
    // ENDBLK, SEQEND: only the common groups.
    e_.body = dxfDefaultBody(d_, kind_.type, kind_.reader);
    std::monostate none;
    return groups(none, DxfDescription<std::monostate>{}, [](const DxfGroup&) { return false; });
}

int EntityReader::begin() {
    // Recognise the entity by its (0, name) group; names that are no entity the drawing knows
    // are passed over with their groups. The section ends at its ENDSEC, or where the walk found
    // its end (a damaged ENDSEC is no record).
    static const std::string kBlock = "BLOCK";
    static const std::string kEndBlock = "ENDBLK";
    for (;;) {
        if (!s_.blockMode && position_ >= s_.index.entitiesEnd) return 0;
        if (g_.code == 0) rdDxfNoteSectionGroup(d_, s_, position_, g_);
        // A block begins at the place the walk found for it (its BLOCK group may be damaged),
        // and ends at its ENDBLK, or at the next BLOCK or the section's end when that is missing.
        if (g_.code == 0 && s_.blockMode) {
            if (position_ == s_.blockStart) {
                kind_ = kindOf(d_, s_, kBlock);
                return 1;
            }
            if (g_.text == kBlock || rdDxfEndsSection(g_.text)) {
                rdDxfNoteStructure(s_, DxfStructureRepair::MissingBlockEnd, position_, "BLOCKS", 0, g_.text);
                return 0;
            }
        }
        if (g_.code == 0 && rdDxfEndsSection(g_.text)) return 0;
        if (g_.code == 0) {
            // A name first met in a block that no entity and no class of the file has, with the
            // next BLOCK or the section's end after its record, is the block's ENDBLK damaged
            // (from R13 on it would otherwise be kept as a class of its own).
            if (s_.blockMode && !s_.entityKinds.contains(g_.text) &&
                declaredKind(d_, g_.text).reader == DxfEntityKind::Unknown && endsBlock()) {
                rdDxfNoteStructure(s_, DxfStructureRepair::DamagedBlockEnd, position_, "BLOCKS", 0, g_.text);
                kind_ = kindOf(d_, s_, kEndBlock);
                return 1;
            }
            kind_ = kindOf(d_, s_, g_.text);
            if (kind_.reader != DxfEntityKind::Unknown) return 1;
            ++session_.unplacedRecords;
            noteUnknown();
        }
        do {
            if (!next()) return 0;
        } while (g_.code != 0);
    }
}

int EntityReader::read() {
    if (!s_.blockMode && rdDxfTell(s_) >= s_.index.entitiesEnd) return 0;
    if ((!takeHeldGroup() && !next()) || !begin()) return 0;

    // A class without a reader of its own (and a proxy) keeps its class in the body; the entity
    // is of the kind "kept as class data".
    const bool classData = kind_.reader == DxfEntityKind::ClassData || kind_.reader == DxfEntityKind::Proxy;
    e_.header = EntityHeader{};
    e_.header.type = classData ? kEntityOfClassData : kind_.type;
    // From 2000 on an entity that gives no plot-style type (380) nor handle (390) takes its
    // layer's plot style, as DWG files say with their plot-style flags.
    if (d_.versionIndex >= kVersionAC1015) dbSetPlotStyleType(e_.header, 0);
    session_.entityRefs.reset();
    session_.entityRefs.entityLinetype = true;
    session_.entityTransparency = false;
    session_.currentLinetypeIndex = kLinetypeIndexByLayer;
    s_.xdata.clear();
    s_.xdataOverflowReported = false;
    hasXData_ = 0;

    if (!readByType()) return 0;

    if ((e_.header.flags & kEntityHasExtrusion) && e_.header.extrusion() == Point3{0.0, 0.0, 1.0}) {
        e_.header.flags &= uint8_t(~kEntityHasExtrusion);
    }
    if (hasXData_) rdDxfTakeXData(s_, e_.header.editXdata());
    e_.header.setXdataSize(uint32_t(e_.header.xdata().size()));
    if (heldEnd_ >= 0) {
        s_.heldRecordStart = position_;
        s_.heldRecordEnd = heldEnd_;
    }
    return 1;
}

} // namespace

int rdDxfReadEntity(Drawing& drawing, EntityRecord& entity, uint8_t& hasXData) {
    EntityReader reader(drawing, entity, hasXData);
    return reader.read();
}

} // namespace tracemill
