#include "toolkit/read/dxf_common_part.h"

#include <cstdlib>

#include "toolkit/core/version_index.h"
#include "toolkit/read/dxf_true_colour.h"

namespace tracemill {
namespace {

// The extension dictionary and the reactors of a record; an entity's header keeps them behind
// accessors (its reactors list is made for an entity that has reactors).
Handle extensionDictionaryOf(const EntityHeader& r) { return r.extensionDictionary(); }
// By reference: the dump orders a record's fields by their addresses.
template <class Record>
const Handle& extensionDictionaryOf(const Record& r) {
    return r.extensionDictionary;
}
void setExtensionDictionary(EntityHeader& r, Handle handle) { r.setExtensionDictionary(handle); }
template <class Record>
void setExtensionDictionary(Record& r, Handle handle) {
    r.extensionDictionary = handle;
}
// The extension dictionary as a list part of none or one element (360).
template <class Record>
struct ExtensionDictionary {
    static size_t size(const Record& r) { return extensionDictionaryOf(r).isNull() ? 0 : 1; }
    static bool store(Record& r, const DxfGroup& g, int64_t) {
        if (g.code != 360) return false;
        setExtensionDictionary(r, g.handle);
        return true;
    }
    static void load(const Record& r, size_t, std::vector<DxfGroup>& groups) {
        DxfGroup& g = groups.emplace_back();
        g.code = 360;
        g.handle = extensionDictionaryOf(r);
    }
    static void view(const Record& r, DumpFields& out) { out.view("r.extensionDictionary", extensionDictionaryOf(r)); }
    static constexpr uint16_t kCodes[] = {360};
    static constexpr DxfList<Record> kList{size, store, load, kCodes, 0, false, 0, view};
};

// The reactors: a list part of one handle (330) each.
struct ReactorsOf {
    static const HandleList& of(const EntityHeader& r) { return r.reactors(); }
    static HandleList& of(EntityHeader& r) { return r.editReactors(); }
    static auto& of(auto& record) { return record.reactors; }
    static constexpr std::string_view name = "reactors";
};
template <class Record>
using Reactors = DxfListOf<Record, Handle, ReactorsOf, kDxfPlain<Handle, 330>>;

// The two braced blocks, in the order the writer puts them; reactors from `ReactorsFrom` on.
template <class Record, int16_t ReactorsFrom = 0>
constexpr DxfBracedBlock<Record> kOwnerBlocks[] = {
    {"{ACAD_XDICTIONARY", &ExtensionDictionary<Record>::kList},
    {"{ACAD_REACTORS", &Reactors<Record>::kList, ReactorsFrom},
};

template <class Record>
constexpr DxfField<Record> handleAt(uint16_t code) {
    return {code, [](Record& r, const DxfGroup& g) { r.handle = g.handle; },
            [](const Record& r, DxfGroup& g) { g.handle = r.handle; }, 1, "handle",
            [](const Record& r, DumpFields& out) { out.view("r.handle", r.handle); }};
}

// The owner (330) and, taken by the reader alone, an extension dictionary outside its block.
template <class Record>
constexpr DxfField<Record> kOwnerTail[] = {
    {330, [](Record& r, const DxfGroup& g) { r.owner = g.handle; }, [](const Record& r, DxfGroup& g) { g.handle = r.owner; },
     1, "owner", [](const Record& r, DumpFields& out) { out.view("r.owner", r.owner); }},
    {360, [](Record& r, const DxfGroup& g) { setExtensionDictionary(r, g.handle); }},
};
template <class Record>
constexpr std::span<const DxfField<Record>> kOwner = std::span(kOwnerTail<Record>).first(1);

// The extended data of a record that holds it as a member.
template <class Record>
const OwnedStream& xdataMember(const Record& r) {
    return r.xdata;
}
const OwnedStream& entityXdata(const EntityHeader& r) { return r.xdata(); }
const OwnedStream& objectXdata(const ObjectHeader& r) { return r.xdata; }

template <class Record, uint16_t HandleCode = 5>
constexpr DxfCommonPart<Record> kTableRecordPart{handleAt<Record>(HandleCode), kOwnerBlocks<Record>, kOwnerTail<Record>,
                                                 xdataMember<Record>, kVersionAC1009};

constexpr DxfCommonPart<EntityHeader> kEntityPart{handleAt<EntityHeader>(5), kOwnerBlocks<EntityHeader, kVersionAC1014>,
                                                  {}, entityXdata, kVersionAC1009};
constexpr DxfCommonPart<TableRecordCommon> kBlockEntityPart{handleAt<TableRecordCommon>(5), {}, kOwner<TableRecordCommon>,
                                                            xdataMember<TableRecordCommon>, kVersionAC1012};
constexpr DxfCommonPart<ObjectHeader> kObjectPart{handleAt<ObjectHeader>(5), kOwnerBlocks<ObjectHeader>, kOwner<ObjectHeader>,
                                                  objectXdata, kVersionAC1012};

// --- The rest of an entity's header -------------------------------------------------------------

bool inPaperSpace(const EntityHeader& r, int16_t) { return r.flags & kEntityInPaperSpace; }
bool invisible(const EntityHeader& r, int16_t) { return r.flags & kEntityInvisible; }
bool lineweightGiven(const EntityHeader& r, int16_t) { return r.lineweight != kLineweightByLayer; }
bool colourGiven(const EntityHeader& r, int16_t) { return r.colour != kColourByLayer; }

uint8_t withFlag(uint8_t flags, uint8_t bit, int16_t value) { return value ? uint8_t(flags | bit) : uint8_t(flags & ~bit); }
// A bit of the flags, set by a group that is not 0 and written as 1.
#define DXF_ENTITY_FLAG(code, bit) DXF_MEMBER(code, r.flags, r.flags = withFlag(r.flags, bit, g.shortValue), g.shortValue = 1)

// A layer keeps the sign of its colour (off); an entity's colour is its magnitude.
int16_t entityColour(int16_t value) { return value == kColourByLayer ? kColourByLayer : int16_t(std::abs(int(value))); }

// A true colour (2004 on), with the colour index beside it that the entity gives before it (an
// entity that gives none, or BYLAYER or BYBLOCK, takes the nearest).
void setTrueColour(EntityHeader& r, const DxfGroup& g) {
    const int32_t colour = rdDxfTrueColour(g);
    if (colour == kNoTrueColour) return;
    r.setTrueColour(colour);
    r.colour = rdIndexBesideTrueColour(r.colour, colour);
}

// A plot style by handle: the flags of the other plot-style types are cleared.
void setPlotStyleHandle(EntityHeader& r, Handle handle) {
    r.setPlotStyle(handle);
    if (!handle.isNull()) dbSetPlotStyleType(r, 3);
}

void setExtrusionAxis(EntityHeader& r, const DxfGroup& g) {
    Point3 extrusion = r.extrusion();
    dxfAxis(extrusion, g.code - 210) = g.real;
    r.setExtrusion(extrusion);
    r.flags |= kEntityHasExtrusion;
}

DXF_DESCRIBE(entityHeaderDescription, EntityHeader, std::array{
    DXF_MARKER("AcDbEntity"),
    DXF_ENTITY_FLAG(67, kEntityInPaperSpace).from(kVersionAC1012).when(inPaperSpace),
    DXF_NAMED(8, r.layer, Layer),
    DXF_SHORT(370, r.lineweight).from(kVersionAC1015).when(lineweightGiven),
    DXF_NAMED(6, r.linetype, Linetype),
    DXF_MEMBER(62, r.colour, r.colour = entityColour(g.shortValue), g.shortValue = r.colour).when(colourGiven),
    DxfField<R>{420, setTrueColour, nullptr, 1, "trueColour",
                [](const R& r, DumpFields& out) { rdDumpTrueColour(out, "trueColour", &r, r.trueColour()); }}
        .readOnly(),
    DXF_MEMBER(48, r.linetypeScale(), r.setLinetypeScale(g.real), g.real = r.linetypeScale()).omitOne(),
    DXF_HOOK(38),
    DXF_MEMBER(39, r.thickness(), r.setThickness(g.real), g.real = r.thickness()).until(kVersionAC1009).omitZero(),
    DXF_HOOK(5).in(kVersionAC1006, kVersionAC1009),
    DXF_ENTITY_FLAG(67, kEntityInPaperSpace).in(kVersionAC1006, kVersionAC1009).when(inPaperSpace),
    DXF_ENTITY_FLAG(60, kEntityInvisible).from(kVersionAC1012).when(invisible),
    DxfField<R>{210, setExtrusionAxis, nullptr, 3, "extrusion", DXF_VIEW(r.extrusion())},
    // The plot-style type is the flags' and the handle's, which the dump views.
    DXF_ENTRY(380, r.flags, dbSetPlotStyleType(r, g.shortValue), DXF_LOAD(g.shortValue = dbPlotStyleType(r)), nullptr)
        .from(kVersionAC1015)
        .hook(),
    DXF_MEMBER(390, r.plotStyle(), setPlotStyleHandle(r, g.handle), g.handle = r.plotStyle())
        .from(kVersionAC1015)
        .omitZero(),
})

} // namespace

const DxfDescription<EntityHeader>& dxfEntityHeaderDescription() { return entityHeaderDescription(); }
const DxfCommonPart<EntityHeader>& dxfEntityPart() { return kEntityPart; }
const DxfCommonPart<TableRecordCommon>& dxfTableRecordPart(uint16_t handleCode) {
    return handleCode == 105 ? kTableRecordPart<TableRecordCommon, 105> : kTableRecordPart<TableRecordCommon>;
}
const DxfCommonPart<TableRecordCommon>& dxfBlockEntityPart() { return kBlockEntityPart; }
const DxfCommonPart<ObjectHeader>& dxfObjectPart() { return kObjectPart; }

void rdDxfNoteSecondHandle(DxfLoadState& state) {
    const DxfGroupReader& reader = state.reader;
    const DxfGroup& group = reader.group;
    // The group's text may be left unread (the entity reader's first pass): the handle's.
    const std::string text = dbHandleToHex(group.handle);
    uint64_t at = reader.input.tell();
    if (reader.sourceFormat == SourceFormat::BinaryDxf) {
        // Back over the value and its zero byte, and the code.
        const uint64_t codeBytes = rdDxfTwoByteCodes(reader) ? 2 : group.code < 255 ? 1 : 3;
        const uint64_t length = text.size() + 1 + codeBytes;
        at = at >= length ? at - length : 0;
    }
    DxfNotANumber& seen = state.secondHandles;
    if (seen.positions.size() >= kMaxNotANumberPositions || !seen.positions.insert(at).second) return;
    if (seen.positions.size() > 1 && at > seen.firstPosition) return;
    seen.firstPosition = at;
    seen.firstCode = group.code;
    seen.firstText = text;
}

} // namespace tracemill
