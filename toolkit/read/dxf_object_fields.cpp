#include "toolkit/read/dxf_object_fields.h"

#include "toolkit/core/entity_types.h"
#include "toolkit/core/header_block.h"
#include "toolkit/core/hex_text.h"
#include "toolkit/core/version_index.h"
#include "toolkit/read/dxf_bit_data.h"

namespace tracemill {
namespace {

// The accessor of a description whose parts are declared below.
#define DXF_OBJECT_DESCRIPTION(function, Body, ...)                                            \
    const DxfObjectDescription<Body>& function() {                                             \
        static constexpr DxfObjectDescription<Body> kDescription{__VA_ARGS__};                 \
        return kDescription;                                                                   \
    }

// A description of one part, its fields checked at compile time.
#define DXF_ONE_PART_OBJECT(function, Body, kindName, dxfName, version, marker, ...)               \
    const DxfObjectDescription<Body>& function() {                                                 \
        using R = Body;                                                                            \
        static constexpr DxfField<R> kFields[] = {__VA_ARGS__};                                   \
        static_assert(dxfFieldsDistinct<R>(kFields));                                              \
        static constexpr DxfObjectPart<R> kParts[] = {{marker, kFields}};                         \
        static constexpr DxfObjectDescription<R> kDescription{ClassKind::kindName, dxfName, version, kParts}; \
        return kDescription;                                                                       \
    }

// The plot settings LAYOUT and PLOTSETTINGS share (their AcDbPlotSettings part), in file order.
// The plot origin and the window corners are pairs of codes of their own, not points.
template <class R>
constexpr DxfField<R> kPlotSettingsFields[] = {
    DXF_TEXT(1, r.settings.pageSetupName),
    DXF_TEXT(2, r.settings.plotConfigName),
    DXF_TEXT(4, r.settings.paperSizeName),
    DXF_TEXT(6, r.settings.plotViewName),
    DXF_REAL(40, r.settings.leftMargin),
    DXF_REAL(41, r.settings.bottomMargin),
    DXF_REAL(42, r.settings.rightMargin),
    DXF_REAL(43, r.settings.topMargin),
    DXF_REAL(44, r.settings.paperWidth),
    DXF_REAL(45, r.settings.paperHeight),
    DXF_REAL(46, r.settings.plotOrigin.x),
    DXF_REAL(47, r.settings.plotOrigin.y),
    DXF_REAL(48, r.settings.windowMin.x),
    DXF_REAL(49, r.settings.windowMin.y),
    DXF_REAL(140, r.settings.windowMax.x),
    DXF_REAL(141, r.settings.windowMax.y),
    DXF_REAL(142, r.settings.realWorldUnits),
    DXF_REAL(143, r.settings.drawingUnits),
    DXF_SHORT(70, r.settings.plotLayoutFlags),
    DXF_SHORT(72, r.settings.paperUnits),
    DXF_SHORT(73, r.settings.plotRotation),
    DXF_SHORT(74, r.settings.plotType),
    DXF_TEXT(7, r.settings.styleSheet),
    DXF_SHORT(75, r.settings.scaleType),
    DXF_REAL(147, r.settings.scaleFactor),
    DXF_REAL(148, r.settings.paperImageOrigin.x),
    DXF_REAL(149, r.settings.paperImageOrigin.y),
};
static_assert(dxfFieldsDistinct<LayoutBody>(kPlotSettingsFields<LayoutBody>));
constexpr DxfObjectPart<PlotSettingsBody> kPlotSettingsPart[] = {
    {"AcDbPlotSettings", kPlotSettingsFields<PlotSettingsBody>}};

template <class Body>
constexpr DxfObjectPart<Body> kNoFields[] = {{"", {}}};

namespace layout {
using R = LayoutBody;
constexpr DxfField<R> kFields[] = {
    DXF_TEXT(1, r.name),
    DXF_SHORT(70, r.flags),
    DXF_SHORT(71, r.tabOrder),
    DXF_POINT2(10, r.limitsMin),
    DXF_POINT2(11, r.limitsMax),
    DXF_POINT(12, r.insertionBase),
    DXF_POINT(14, r.extentsMin),
    DXF_POINT(15, r.extentsMax),
    DXF_REAL(146, r.elevation),
    DXF_POINT(13, r.ucsOrigin),
    DXF_POINT(16, r.ucsXAxis),
    DXF_POINT(17, r.ucsYAxis),
    DXF_SHORT(76, r.orthographicType),
    DXF_HANDLE(330, r.block),
    DXF_HANDLE(331, r.lastActiveViewport),
    DXF_HANDLE(345, r.namedUcs),
    DXF_HANDLE(346, r.baseUcs),
};
static_assert(dxfFieldsDistinct<R>(kFields));
constexpr DxfObjectPart<R> kParts[] = {{"AcDbPlotSettings", kPlotSettingsFields<R>}, {"AcDbLayout", kFields}};
} // namespace layout

namespace idbuffer {
using Ids = DxfListOf<IdBufferBody, Handle, DXF_LIST_MEMBER(r.ids), kDxfPlain<Handle, 330>>;
constexpr DxfObjectPart<IdBufferBody> kParts[] = {{"AcDbIdBuffer", {}, &Ids::kList}};
} // namespace idbuffer

namespace sortents {
namespace entry {
using R = SortEntry;
// The sort handle is a value that orders the entity: it often equals another record's handle.
constexpr DxfField<R> kFields[] = {DXF_HANDLE(331, r.entity),
                                   DXF_MEMBER(5, r.sortHandle, r.sortHandle = g.handle,
                                              (g.handle = r.sortHandle, g.handleValue = true))};
} // namespace entry
using R = SortentsTableBody;
constexpr DxfField<R> kFields[] = {DXF_HANDLE(330, r.block)};
using Entries = DxfListOf<R, SortEntry, DXF_LIST_MEMBER(r.entries), entry::kFields>;
constexpr DxfObjectPart<R> kParts[] = {{"AcDbSortentsTable", kFields, &Entries::kList}};
} // namespace sortents

// A dictionary's entries: a name (3), then the handle of the object it names, under 350 or,
// for an entry that owns its object, 360 (read as 350; the writer says when to write 360).
namespace dictionary {
namespace entry {
using R = DictionaryEntry;
constexpr DxfField<R> kFields[] = {DXF_TEXT(3, r.name), DXF_HANDLE(350, r.handle), DXF_FIELD(360, r.handle = g.handle)};
static_assert(dxfFieldsDistinct<R>(kFields));
} // namespace entry
using R = DictionaryBody;
// The flags are written from 2000 on (a file of R14 that gives them has them read).
constexpr DxfField<R> kFields[] = {DXF_BYTE(280, r.hardOwner).from(kVersionAC1015),
                                   DXF_SHORT(281, r.cloning).from(kVersionAC1015)};
using Entries = DxfListOf<R, DictionaryEntry, DXF_LIST_MEMBER(r.entries), entry::kFields>;
constexpr DxfObjectPart<R> kParts[] = {{"AcDbDictionary", kFields, &Entries::kList}};
} // namespace dictionary

namespace dictionarywdflt {
using R = DictionaryWithDefaultBody;
constexpr DxfField<R> kFields[] = {DXF_SHORT(281, r.cloning)};
constexpr DxfField<R> kDefaultFields[] = {DXF_HANDLE(340, r.defaultEntry)};
using Entries = DxfListOf<R, DictionaryEntry, DXF_LIST_MEMBER(r.entries), dictionary::entry::kFields>;
constexpr DxfObjectPart<R> kParts[] = {{"AcDbDictionary", kFields, &Entries::kList},
                                       {"AcDbDictionaryWithDefault", kDefaultFields}};
} // namespace dictionarywdflt

namespace group {
using R = GroupBody;
constexpr DxfField<R> kFields[] = {DXF_TEXT(300, r.description).escapedText(), DXF_SHORT(70, r.unnamed),
                                   DXF_SHORT(71, r.selectable)};
using Members = DxfListOf<R, Handle, DXF_LIST_MEMBER(r.members), kDxfPlain<Handle, 340>>;
constexpr DxfObjectPart<R> kParts[] = {{"AcDbGroup", kFields, &Members::kList}};
} // namespace group

namespace mlinestyle {
namespace element {
using R = MlineStyleElement;
// An element starts by its offset, its linetype by layer until a 6 names one.
constexpr DxfField<R> kFields[] = {
    DXF_MEMBER(49, r.offset, r.offset = g.real; r.linetypeIndex = kMlineLinetypeByLayer, g.real = r.offset),
    DXF_SHORT(62, r.colour), DXF_MEMBER(6, r.linetypeIndex, (void)r.linetypeIndex, g.shortValue = r.linetypeIndex)};
} // namespace element
using R = MlineStyleBody;
constexpr DxfField<R> kFields[] = {
    DXF_TEXT(2, r.name),           DXF_SHORT(70, r.flags),    DXF_TEXT(3, r.description),
    DXF_SHORT(62, r.fillColour),   DXF_ANGLE(51, r.startAngle), DXF_ANGLE(52, r.endAngle)};
static_assert(dxfFieldsDistinct<R>(kFields));
using Elements = DxfListOf<R, MlineStyleElement, DXF_LIST_MEMBER(r.elements), element::kFields, 71>;
constexpr DxfObjectPart<R> kParts[] = {{"AcDbMlineStyle", kFields, &Elements::kList}};
} // namespace mlinestyle

// An index's time stamp: a date (a day number and the fraction of the day) in one real.
void dxfStoreDate(const DxfGroup& g, int32_t& day, int32_t& milliseconds) {
    const HeaderDate date = dbHeaderDateFromDxf(g.real);
    day = int32_t(date.day);
    milliseconds = int32_t(date.milliseconds);
}

// The part LAYER_INDEX and SPATIAL_INDEX share (AcDbIndex): the time stamp.
template <class R>
constexpr DxfField<R> kIndexFields[] = {
    DXF_ENTRY(40, r.timeStamp1, dxfStoreDate(g, r.timeStamp1, r.timeStamp2),
              DXF_LOAD(g.real = r.timeStamp1 + r.timeStamp2 / 86400000.0), DXF_VIEW(r.timeStamp1, r.timeStamp2))};

namespace layerindex {
namespace entry {
using R = LayerIndexEntry;
constexpr DxfField<R> kFields[] = {DXF_TEXT(8, r.name), DXF_HANDLE(360, r.handle), DXF_LONG(90, r.indexCount)};
} // namespace entry
using R = LayerIndexBody;
using Entries = DxfListOf<R, LayerIndexEntry, DXF_LIST_MEMBER(r.entries), entry::kFields>;
constexpr DxfObjectPart<R> kParts[] = {{"AcDbIndex", kIndexFields<R>}, {"AcDbLayerIndex", {}, &Entries::kList}};
} // namespace layerindex

// The extents, then the index data of the drawing's own version: its size, its bytes in chunks
// and the line that ends it (the writer says when to write it).
namespace spatialindex {
using R = SpatialIndexBody;
constexpr auto kFields = dxfJoinFields(
    DXF_REAL_ARRAY(40, r.extents, 6),
    std::array{DXF_MEMBER(90, r.furtherBitCount, r.furtherBitCount = uint32_t(g.longValue),
                          g.longValue = int32_t(r.furtherBitCount)),
               DXF_HANDLE(330, r.reference), DXF_FIELD_RW(90, (void)r.data, g.longValue = int32_t(r.data.size())),
               DXF_FIELD_RW(310, dxfAppendHexChunk(r.data, g.text), (void)r; (void)g),
               DXF_FIELD_RW(1, (void)r.data, (void)r; g.text = "END ACDBSPATIALINDEX BINARY DATA")});
constexpr DxfObjectPart<R> kParts[] = {{"AcDbIndex", kIndexFields<R>}, {"AcDbSpatialIndex", kFields}};
} // namespace spatialindex

// The clip boundary (its count first), the plane, the front and back distances of the clips
// that are on, then two matrices of twelve reals under one code.
namespace spatialfilter {
using R = SpatialFilterBody;
constexpr bool frontClipOn(const R& r, int16_t) { return r.frontClipOn != 0; }
constexpr bool backClipOn(const R& r, int16_t) { return r.backClipOn != 0; }
constexpr auto kFields = dxfJoinFields(
    std::array{DXF_POINT(210, r.normal), DXF_POINT(11, r.origin), DXF_SHORT(71, r.displayBoundary),
               DXF_SHORT(72, r.frontClipOn), DXF_REAL(40, r.frontDistance).when(frontClipOn),
               DXF_SHORT(73, r.backClipOn), DXF_REAL(41, r.backDistance).when(backClipOn)},
    DXF_REAL_ARRAY(40, r.inverseBlockTransform, 12), DXF_REAL_ARRAY(40, r.clipTransform, 12));
using Boundary = DxfListOf<R, Point2, DxfMember<&R::boundary>, kDxfPlain<Point2, 10>, 70>;
constexpr DxfObjectPart<R> kParts[] = {{"AcDbFilter", {}}, {"AcDbSpatialFilter", kFields, &Boundary::kList, true}};
} // namespace spatialfilter

// A DIMASSOC: its dimension and flags, then its point references, each started by its class
// name (1); a reference names its objects (331, after the snap type) and its path (301, handles
// as hexadecimal text, after the graphics index); the intersection groups only for a snap to
// an intersection (6, 11).
namespace dimassoc {
namespace reference {
using R = DimAssocPointReference;
template <uint16_t Code>
constexpr DxfField<Handle> kHexHandleElement[] = {{Code, [](Handle& r, const DxfGroup& g) { r = dbHexToHandle(g.text); },
                                                   [](const Handle& r, DxfGroup& g) { g.handle = r; }, 1, {},
                                                   [](const Handle& r, DumpFields& out) {
                                                       dbAppendDumpValue(out.add({}, &r), r);
                                                   }}};
bool intersectionOnly(const DimAssocBody&, const R& r, uint16_t code) {
    const bool intersection = code == 332 || code == 74 || code == 92 || code == 302;
    return !intersection || r.objectSnapType == 6 || r.objectSnapType == 11;
}
constexpr DxfField<R> kFields[] = {
    DXF_TEXT(1, r.className),        DXF_BYTE(72, r.objectSnapType),
    DXF_SHORT(73, r.mainSubentityType), DXF_LONG(91, r.mainGraphicsIndex),
    DXF_REAL(40, r.snapParameter),   DXF_POINT(10, r.snapPoint),
    DXF_HANDLE(332, r.intersectionObject), DXF_SHORT(74, r.intersectionSubentityType),
    DXF_LONG(92, r.intersectionGraphicsIndex),
    DXF_MEMBER(302, r.intersectionPath, r.intersectionPath = dbHexToHandle(g.text), g.handle = r.intersectionPath),
    DXF_BYTE(75, r.hasLastPointReference)};
using MainObjects =
    DxfListOf<R, Handle, DXF_LIST_MEMBER(r.mainObjects), kDxfPlain<Handle, 331>, 0, nullptr, nullptr, 72>;
using Path = DxfListOf<R, Handle, DXF_LIST_MEMBER(r.path), kHexHandleElement<301>, 0, nullptr, nullptr, 91>;
constexpr DxfList<R> kLists[] = {MainObjects::kList, Path::kList};
constexpr std::span<const DxfList<R>> lists() { return kLists; }
} // namespace reference
using R = DimAssocBody;
constexpr DxfField<R> kFields[] = {DXF_HANDLE(330, r.dimension), DXF_LONG(90, r.associativity),
                                   DXF_BYTE(70, r.transSpace), DXF_BYTE(71, r.rotatedType)};
using References = DxfListOf<R, DimAssocPointReference, DXF_LIST_MEMBER(r.references), reference::kFields, 0,
                             reference::intersectionOnly, reference::lists>;
constexpr DxfObjectPart<R> kParts[] = {{"AcDbDimAssoc", kFields, &References::kList}};
} // namespace dimassoc

// An XRECORD's data: groups of every code that a group item holds, from 2000 on after the
// cloning flag (280), kept as items in their order.
namespace xrecord {
using R = XrecordBody;
constexpr DxfField<R> kFields[] = {DXF_SHORT(280, r.cloning).when(dxfFrom2000<R>)};
void store(R& r, std::vector<GroupItem>&& items) {
    OpenStream* out = r.data.create(4096) ? dbStreamOpenWrite(r.data.get()) : nullptr;
    for (const GroupItem& item : items) dbWriteGroupItem(out, item);
    dbStreamCloseWrite(out);
}
std::vector<GroupItem> load(const R& r) {
    std::vector<GroupItem> items;
    OpenStream* in = r.data ? dbStreamOpenRead(r.data.get()) : nullptr;
    for (GroupItem item; in && dbReadGroupItem(in, item);) items.push_back(item);
    dbStreamCloseRead(in);
    return items;
}
constexpr DxfGroupStream<R> kData{[](uint16_t code) { return dbGroupItemForm(code) != GroupForm::None; }, store, load,
                                  true};
constexpr DxfObjectPart<R> kParts[] = {{"AcDbXrecord", kFields, nullptr, false, &kData}};
} // namespace xrecord

// A proxy: its classes, the data's bits, then the handles of the objects it refers to, each
// under the code of its kind of reference, up to the 94 that ends them.
namespace proxy {
using R = ProxyObjectBody;
// The class of the proxied object: classes of a drawing are numbered from 500; 499 is the
// number of proxy objects themselves and names no application class.
int32_t applicationClass(const R& r) {
    return r.applicationClassId != 0 ? r.applicationClassId : r.classNumber > kObjectOfClassData ? r.classNumber : 0;
}
constexpr DxfField<R> kFields[] = {
    DXF_FIELD_RW(90, r.proxyClassId = g.longValue,
                 g.longValue = r.proxyClassId != 0 ? r.proxyClassId : kObjectOfClassData),
    DXF_FIELD_RW(91, r.applicationClassId = g.longValue, g.longValue = applicationClass(r))
        .when([](const R& r, int16_t) { return applicationClass(r) != 0; }),
    DXF_LONG(95, r.version).when(dxfFrom2000<R>),
    DXF_SHORT(70, r.dataFormat).when(dxfFrom2000<R>),
    DXF_MEMBER(93, r.dataBitCount, r.dataBitCount = uint32_t(g.longValue), g.longValue = int32_t(r.dataBitCount)),
    DXF_FIELD_RW(310, dxfAppendHexChunk(r.data, g.text), (void)r; (void)g)};
bool takes(uint16_t code) { return code == 94 || (code >= 330 && code <= 369 && code % 10 == 0); }
void store(R& r, std::vector<GroupItem>&& items) {
    for (const GroupItem& item : items) {
        if (item.code == 94) break;
        r.references.push_back({item.handle, dxfObjectIdKind(item.code)});
    }
}
std::vector<GroupItem> load(const R& r) {
    std::vector<GroupItem> items(r.references.size() + 1);
    for (size_t i = 0; i < r.references.size(); ++i) {
        items[i].code = dxfObjectIdCode(r.references[i].kind);
        items[i].handle = r.references[i].handle;
    }
    items.back().code = 94;
    return items;
}
constexpr DxfGroupStream<R> kHandles{takes, store, load};
constexpr DxfObjectPart<R> kParts[] = {{"AcDbProxyObject", kFields, nullptr, false, &kHandles}};
} // namespace proxy

} // namespace

void dxfAppendHexChunk(OwnedStream& stream, std::string_view hex) {
    if (!stream && !stream.create(4096)) return;
    const std::vector<uint8_t> bytes = dbHexToBytes(hex);
    stream.get()->bytes.insert(stream.get()->bytes.end(), bytes.begin(), bytes.end());
}

DXF_OBJECT_DESCRIPTION(dxfDictionaryDescription, DictionaryBody, ClassKind{}, "DICTIONARY", kVersionAC1012,
                       dictionary::kParts, kObjectDictionary)
DXF_OBJECT_DESCRIPTION(dxfGroupDescription, GroupBody, ClassKind{}, "GROUP", kVersionAC1012, group::kParts,
                       kObjectGroup)
DXF_OBJECT_DESCRIPTION(dxfMlineStyleDescription, MlineStyleBody, ClassKind{}, "MLINESTYLE", kVersionAC1012,
                       mlinestyle::kParts, kObjectMlineStyle)
DXF_OBJECT_DESCRIPTION(dxfDictionaryWithDefaultDescription, DictionaryWithDefaultBody,
                       ClassKind::DictionaryWithDefault, "ACDBDICTIONARYWDFLT", kVersionAC1015,
                       dictionarywdflt::kParts)
DXF_OBJECT_DESCRIPTION(dxfLayerIndexDescription, LayerIndexBody, ClassKind::LayerIndex, "LAYER_INDEX", kVersionAC1014,
                       layerindex::kParts)
DXF_OBJECT_DESCRIPTION(dxfDimAssocDescription, DimAssocBody, ClassKind::DimAssoc, "DIMASSOC", kVersionAC1012,
                       dimassoc::kParts)
DXF_OBJECT_DESCRIPTION(dxfXrecordDescription, XrecordBody, ClassKind::Xrecord, "XRECORD", kVersionAC1012,
                       xrecord::kParts)
DXF_OBJECT_DESCRIPTION(dxfProxyObjectDescription, ProxyObjectBody, ClassKind{}, "ACAD_PROXY_OBJECT", kVersionAC1014,
                       proxy::kParts, kObjectOfClassData)
DXF_OBJECT_DESCRIPTION(dxfSpatialIndexDescription, SpatialIndexBody, ClassKind::SpatialIndex, "SPATIAL_INDEX",
                       kVersionAC1014, spatialindex::kParts)
DXF_OBJECT_DESCRIPTION(dxfSpatialFilterDescription, SpatialFilterBody, ClassKind::SpatialFilter, "SPATIAL_FILTER",
                       kVersionAC1014, spatialfilter::kParts)
DXF_OBJECT_DESCRIPTION(dxfIdBufferDescription, IdBufferBody, ClassKind::IdBuffer, "IDBUFFER", kVersionAC1014,
                       idbuffer::kParts)
DXF_OBJECT_DESCRIPTION(dxfSortentsTableDescription, SortentsTableBody, ClassKind::SortentsTable, "SORTENTSTABLE",
                       kVersionAC1014, sortents::kParts)
DXF_OBJECT_DESCRIPTION(dxfLayoutDescription, LayoutBody, ClassKind::Layout, "LAYOUT", kVersionAC1015, layout::kParts)
DXF_OBJECT_DESCRIPTION(dxfPlotSettingsDescription, PlotSettingsBody, ClassKind::PlotSettings, "PLOTSETTINGS",
                       kVersionAC1015, kPlotSettingsPart)
// Objects of no fields in DXF (an OBJECT_PTR keeps the bits of its DWG record only).
DXF_OBJECT_DESCRIPTION(dxfObjectPtrDescription, ObjectPtrBody, ClassKind::ObjectPtr, "OBJECT_PTR", kVersionAC1014,
                       kNoFields<ObjectPtrBody>)
DXF_OBJECT_DESCRIPTION(dxfPlaceholderDescription, PlaceholderBody, ClassKind::Placeholder, "ACDBPLACEHOLDER",
                       kVersionAC1015, kNoFields<PlaceholderBody>)

DXF_ONE_PART_OBJECT(dxfDictionaryVarDescription, DictionaryVarBody, DictionaryVar, "DICTIONARYVAR", kVersionAC1014,
                    "DictionaryVariables", DXF_BYTE(280, r.schema), DXF_TEXT(1, r.value))
DXF_ONE_PART_OBJECT(dxfImageDefDescription, ImageDefBody, ImageDef, "IMAGEDEF", kVersionAC1014, "AcDbRasterImageDef",
                    DXF_LONG(90, r.classVersion), DXF_TEXT(1, r.fileName), DXF_POINT2(10, r.imageSize),
                    DXF_POINT2(11, r.pixelSize), DXF_BYTE(280, r.loaded), DXF_BYTE(281, r.resolutionUnits))
DXF_ONE_PART_OBJECT(dxfImageDefReactorDescription, ImageDefReactorBody, ImageDefReactor, "IMAGEDEF_REACTOR",
                    kVersionAC1014, "AcDbRasterImageDefReactor", DXF_LONG(90, r.classVersion),
                    DXF_HANDLE(330, r.image))
DXF_ONE_PART_OBJECT(dxfRasterVariablesDescription, RasterVariablesBody, RasterVariables, "RASTERVARIABLES",
                    kVersionAC1014, "AcDbRasterVariables", DXF_LONG(90, r.classVersion),
                    DXF_SHORT(70, r.displayFrame), DXF_SHORT(71, r.displayQuality), DXF_SHORT(72, r.units))
// The project's bytes in chunks (the writer splits them), after their count.
DXF_ONE_PART_OBJECT(dxfVbaProjectDescription, VbaProjectBody, VbaProject, "VBA_PROJECT", kVersionAC1015,
                    "AcDbVbaProject", DXF_FIELD_RW(90, (void)r.data, g.longValue = int32_t(r.data.size())),
                    DXF_MEMBER(310, r.data, dxfAppendHexChunk(r.data, g.text), (void)r; (void)g))
DXF_ONE_PART_OBJECT(dxfWipeoutVariablesDescription, WipeoutVariablesBody, WipeoutVariables, "WIPEOUTVARIABLES",
                    kVersionAC1015, "AcDbWipeoutVariables", DXF_SHORT(70, r.displayFrame))

} // namespace tracemill
