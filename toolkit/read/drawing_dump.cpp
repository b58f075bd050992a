#include "toolkit/read/drawing_dump.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <string>
#include <string_view>
#include <concepts>
#include <type_traits>
#include <variant>
#include <vector>

#include "toolkit/core/entity_types.h"
#include "toolkit/core/symbol_table_list.h"
#include "toolkit/read/dump_values.h"
#include "toolkit/read/dxf_entity_fields.h"
#include "toolkit/read/dxf_object_fields.h"
#include "toolkit/read/dxf_table_fields.h"

namespace tracemill {
namespace {

// The first of `names` ("a, b", or member paths "r.a, r.b": its last member), which it takes off.
std::string_view nextMemberName(std::string_view& names) {
    const size_t comma = names.find(',');
    std::string_view name = names.substr(0, comma);
    names.remove_prefix(comma == std::string_view::npos ? names.size() : comma + 1);
    name.remove_prefix(std::min(name.find_first_not_of(' '), name.size()));
    return name.substr(name.find_last_of('.') + 1);
}

// Appends " name=value" (or "name=value" for the first field of a nested record) for each field
// it is given.
class FieldWriter {
public:
    explicit FieldWriter(std::string& out, bool leadingSpace = true) : out_(out), space_(leadingSpace) {}
    template <class T>
    void operator()(std::string_view name, const T& value);
    // The fields of a record (DumpFields).
    void fields(DumpFields& fields);
    // Fields named by `names` ("a, b", or member paths "r.a, r.b": each part's last member), in order.
    template <class... Ts>
    void members(std::string_view names, const Ts&... values) {
        ((*this)(nextMemberName(names), values), ...);
    }

private:
    std::string& out_;
    bool space_;
};

// Fields named after the members that give their values, to a FieldWriter or RecordFields:
// DUMP_MEMBERS(f, e.start, e.end) writes " start=... end=...".
#define DUMP_MEMBERS(to, ...) (to).members(#__VA_ARGS__, __VA_ARGS__)

template <class T>
concept Describable = requires(FieldWriter& f, const T& value) { describe(f, value); };

// --- Value formats (all declared before any is defined: they call each other) ------------------

// The values of one field (numbers, handles, points, strings, streams): dump_values.h.
template <class T>
    requires requires(std::string& out, const T& value) { dbAppendDumpValue(out, value); }
void appendValue(std::string& out, const T& value) {
    dbAppendDumpValue(out, value);
}
template <class T, class A>
void appendValue(std::string& out, const std::vector<T, A>& values);
template <class T, size_t N>
void appendValue(std::string& out, const std::array<T, N>& values);
template <class... Ts>
void appendValue(std::string& out, const std::variant<Ts...>& value);
template <Describable T>
void appendValue(std::string& out, const T& value);

// --- Records printed from their DXF descriptions -----------------------------------------------

// The records whose DXF description holds every field the dump prints.
auto descriptionOf(const LineBody&) { return dxfLineFields(); }
auto descriptionOf(const PointBody&) { return dxfPointFields(); }
auto descriptionOf(const CircleBody&) { return dxfCircleFields(); }
auto descriptionOf(const ArcBody&) { return dxfArcFields(); }
auto descriptionOf(const InfiniteLineBody&) { return dxfInfiniteLineFields(); }
auto descriptionOf(const EllipseBody&) { return dxfEllipseFields(); }
auto descriptionOf(const SplineBody&) { return dxfSplineFields(); }
auto descriptionOf(const SolidBody&) { return dxfSolidFields(); }
auto descriptionOf(const FaceBody&) { return dxfFaceFields(); }
auto descriptionOf(const BlockBeginBody&) { return dxfBlockBeginFields(); }
auto descriptionOf(const PolylineBody&) { return dxfPolylineFields(); }
auto descriptionOf(const HatchPolylineVertex&) { return dxfHatchVertexFields(); }
auto descriptionOf(const HatchLineEdge&) { return dxfHatchLineEdgeFields(); }
auto descriptionOf(const HatchArcEdge&) { return dxfHatchArcEdgeFields(); }
auto descriptionOf(const HatchEllipseEdge&) { return dxfHatchEllipseEdgeFields(); }
auto descriptionOf(const HatchSplineControlPoint&) { return dxfHatchControlPointFields(); }
auto descriptionOf(const VertexBody&) { return dxfVertexFields(); }
auto descriptionOf(const MlineBody&) { return dxfMlineFields(); }
const auto& descriptionOf(const DictionaryBody&) { return dxfDictionaryDescription(); }
const auto& descriptionOf(const DictionaryWithDefaultBody&) { return dxfDictionaryWithDefaultDescription(); }
const auto& descriptionOf(const DictionaryVarBody&) { return dxfDictionaryVarDescription(); }
const auto& descriptionOf(const GroupBody&) { return dxfGroupDescription(); }
const auto& descriptionOf(const IdBufferBody&) { return dxfIdBufferDescription(); }
const auto& descriptionOf(const ImageDefBody&) { return dxfImageDefDescription(); }
const auto& descriptionOf(const ImageDefReactorBody&) { return dxfImageDefReactorDescription(); }
const auto& descriptionOf(const LayerIndexBody&) { return dxfLayerIndexDescription(); }
const auto& descriptionOf(const MlineStyleBody&) { return dxfMlineStyleDescription(); }
const auto& descriptionOf(const RasterVariablesBody&) { return dxfRasterVariablesDescription(); }
const auto& descriptionOf(const SortentsTableBody&) { return dxfSortentsTableDescription(); }
const auto& descriptionOf(const VbaProjectBody&) { return dxfVbaProjectDescription(); }
const auto& descriptionOf(const WipeoutVariablesBody&) { return dxfWipeoutVariablesDescription(); }
const auto& descriptionOf(const PlaceholderBody&) { return dxfPlaceholderDescription(); }
const auto& descriptionOf(const PlotSettingsBody&) { return dxfPlotSettingsDescription(); }
const auto& descriptionOf(const LayoutBody&) { return dxfLayoutDescription(); }

template <class T>
concept DescribedByDxf = requires(const T& record) { descriptionOf(record); };

// The list parts of an entity kind beside its field table.
template <class Record>
std::span<const DxfList<Record>> listsOf(const Record&) {
    return {};
}
std::span<const DxfList<SplineBody>> listsOf(const SplineBody&) { return dxfSplineLists(); }
std::span<const DxfList<LwpolylineBody>> listsOf(const LwpolylineBody&) { return {&dxfLwpolylineVertexList(), 1}; }
std::span<const DxfList<LeaderBody>> listsOf(const LeaderBody&) { return {&dxfLeaderVertexList(), 1}; }
std::span<const DxfList<MlineBody>> listsOf(const MlineBody&) { return {&dxfMlineVertexList(), 1}; }
std::span<const DxfList<RasterImageBody>> listsOf(const RasterImageBody&) { return {&dxfClipVertexList(), 1}; }

// The fields of a record as its DXF description's entries and list parts view them, with the
// members the dump prints that the description does not view (`add`), in the order of
// DumpFields.
class RecordFields {
public:
    template <class Record>
    RecordFields(const Record& record, std::span<const DxfField<Record>> fields) {
        dxfViewFields(record, fields, listsOf(record), fields_);
    }
    template <class Record>
    RecordFields(const Record& record, const DxfObjectDescription<Record>& description) {
        for (const DxfObjectPart<Record>& part : description.parts) {
            dxfViewFields(record, part.fields, part.list ? std::span(part.list, 1) : std::span<const DxfList<Record>>(),
                          fields_);
        }
    }

    // Members the description does not view, named by `names` as FieldWriter::members does.
    template <class... Ts>
    RecordFields& members(std::string_view names, const Ts&... values) {
        (add(nextMemberName(names), values), ...);
        return *this;
    }

    // A base or nested record that its own describe writes, its fields among the record's.
    template <class T>
    RecordFields& addInline(const T& part) {
        FieldWriter inner(fields_.add({}, &part, sizeof part), false);
        describe(inner, part);
        return *this;
    }

    void write(FieldWriter& f) { f.fields(fields_); }

private:
    template <class T>
    void add(std::string_view name, const T& member) {
        appendValue(fields_.add(name, &member, sizeof member), member);
    }

    DumpFields fields_;
};

template <DescribedByDxf T>
void describe(FieldWriter& f, const T& record) {
    RecordFields(record, descriptionOf(record)).write(f);
}

// --- The fields of the other records ------------------------------------------------------------

void describe(FieldWriter& f, const HatchSplineEdge& e) {
    DUMP_MEMBERS(RecordFields(e, dxfHatchSplineEdgeFields()), e.knots, e.controlPoints).write(f);
}
void describe(FieldWriter& f, const HatchPath& p) {
    DUMP_MEMBERS(RecordFields(p, dxfHatchPathFields()), p.vertices, p.edges, p.boundaryObjects).write(f);
}
void describe(FieldWriter& f, const HatchPatternLine& l) {
    DUMP_MEMBERS(RecordFields(l, dxfHatchPatternLineFields()), l.dashes).write(f);
}
void describe(FieldWriter& f, const ObjectReference& r) {
    DUMP_MEMBERS(f, r.handle, r.kind);
}

void describe(FieldWriter& f, const EntityHeader& h) {
    f("handle", h.handle);
    f("layer", h.layer);
    f("linetype", h.linetype);
    f("extensionDictionary", h.extensionDictionary());
    f("plotStyle", h.plotStyle());
    f("thickness", h.thickness());
    f("extrusion", h.extrusion());
    f("linetypeScale", h.linetypeScale());
    f("colour", h.colour);
    f("lineweight", h.lineweight);
    f("flags", h.flags);
    f("xdataSize", h.xdataSize());
    f("xdata", h.xdata);
    f("reactors", h.reactors());
}

void describe(FieldWriter& f, const ShapeBody& b) {
    DUMP_MEMBERS(RecordFields(b, dxfShapeFields()), b.shapeNumber, b.name, b.style).write(f);
}
void describe(FieldWriter& f, const TextBody& b) {
    DUMP_MEMBERS(RecordFields(b, dxfTextFields()), b.style).write(f);
}
void describe(FieldWriter& f, const AttributeBody& b) {
    DUMP_MEMBERS(RecordFields(b, dxfAttributeFields()), b.style).write(f);
}
void describe(FieldWriter& f, const AttributeDefinitionBody& b) {
    DUMP_MEMBERS(RecordFields(b, dxfAttributeDefinitionFields()), b.style).write(f);
}
void describe(FieldWriter& f, const AcisBody& b) {
    DUMP_MEMBERS(f, b.satText, b.trailingBits, b.noTrailingBits);
}
void describe(FieldWriter& f, const InsertBody& b) {
    DUMP_MEMBERS(RecordFields(b, dxfInsertFields()), b.block).write(f);
}
void describe(FieldWriter& f, const DimensionBody& b) {
    DUMP_MEMBERS(RecordFields(b, dxfDimensionFields()), b.dimensionStyle, b.block).write(f);
}
void describe(FieldWriter& f, const ViewportBody& b) {
    DUMP_MEMBERS(RecordFields(b, dxfViewportFields()), b.ucsIcon, b.viewportEntityHeader).write(f);
}
void describe(FieldWriter& f, const MtextBody& b) {
    DUMP_MEMBERS(RecordFields(b, dxfMtextFields()), b.text, b.style).write(f);
}
void describe(FieldWriter& f, const LeaderBody& b) {
    DUMP_MEMBERS(RecordFields(b, dxfLeaderFields()), b.dimensionStyle).write(f);
}
void describe(FieldWriter& f, const ToleranceBody& b) {
    DUMP_MEMBERS(RecordFields(b, dxfToleranceFields()), b.dimensionStyle).write(f);
}
void describe(FieldWriter& f, const LwpolylineBody& b) {
    DUMP_MEMBERS(RecordFields(b, std::span<const DxfField<LwpolylineBody>>()), b.flags, b.constantWidth,
                 b.elevation).write(f);
}
void describe(FieldWriter& f, const HatchBody& b) {
    DUMP_MEMBERS(RecordFields(b, dxfHatchFields()), b.paths, b.patternLines, b.seedPoints).write(f);
}
void describe(FieldWriter& f, const RasterImageBody& b) {
    DUMP_MEMBERS(RecordFields(b, dxfRasterImageFields()), b.graphics, b.picture).write(f);
}
void describe(FieldWriter& f, const Ole2FrameBody& b) {
    DUMP_MEMBERS(RecordFields(b, dxfOle2FrameFields()), b.trailingByte, b.data).write(f);
}
void describe(FieldWriter& f, const RtextBody& b) {
    DUMP_MEMBERS(RecordFields(b, dxfRtextFields()), b.style, b.graphics).write(f);
}
void describe(FieldWriter& f, const ArcAlignedTextBody& b) {
    DUMP_MEMBERS(RecordFields(b, dxfArcAlignedTextFields()), b.style, b.graphics).write(f);
}
void describe(FieldWriter& f, const ProxyEntityBody& b) {
    DUMP_MEMBERS(f, b.classNumber, b.proxyClassId, b.version, b.dataFormat, b.dataBitCount, b.data, b.references,
                 b.graphics, b.satText);
}

void describe(FieldWriter& f, const ObjectHeader& h) {
    f("handle", h.handle);
    f("type", h.type);
    f("owner", h.owner);
    f("extensionDictionary", h.extensionDictionary);
    f("xdata", h.xdata);
    f("reactors", h.reactors);
}
void describe(FieldWriter& f, const XrecordBody& b) {
    DUMP_MEMBERS(f, b.cloning, b.data);
}
void describe(FieldWriter& f, const DimAssocPointReference& r) {
    DUMP_MEMBERS(f, r.className, r.objectSnapType, r.mainObjects, r.mainSubentityType, r.mainGraphicsIndex, r.path,
                 r.snapParameter, r.snapPoint, r.intersectionObject, r.intersectionSubentityType,
                 r.intersectionGraphicsIndex, r.intersectionPath, r.hasLastPointReference);
}
void describe(FieldWriter& f, const DimAssocBody& b) {
    DUMP_MEMBERS(f, b.dimension, b.associativity, b.transSpace, b.rotatedType, b.references);
}
void describe(FieldWriter& f, const ObjectPtrBody& b) {
    DUMP_MEMBERS(f, b.dataBitCount, b.data);
}
void describe(FieldWriter& f, const SpatialFilterBody& b) {
    DUMP_MEMBERS(f, b.boundary, b.normal, b.origin, b.displayBoundary, b.frontClipOn, b.frontDistance, b.backClipOn,
                 b.backDistance, b.inverseBlockTransform, b.clipTransform);
}
void describe(FieldWriter& f, const SpatialIndexBody& b) {
    DUMP_MEMBERS(f, b.timeStamp1, b.timeStamp2, b.extents, b.data, b.reference, b.furtherBitCount, b.furtherBits);
}
void describe(FieldWriter& f, const ProxyObjectBody& b) {
    DUMP_MEMBERS(f, b.classNumber, b.proxyClassId, b.applicationClassId, b.version, b.dataFormat, b.dataBitCount,
                 b.data, b.references);
}

const TableRecordCommon& common(const TableRecordCommon& r) { return r; }
void describe(FieldWriter& f, const TableRecordCommon& r) {
    f("handle", r.handle);
    f("name", r.name);
    f("owner", r.owner);
    f("endOfTable", r.endOfTable);
    f("xrefIndex", r.xrefIndex);
    f("flags", r.flags);
    f("deleted", r.deleted);
    f("extensionDictionary", r.extensionDictionary);
    f("xdata", r.xdata);
    f("reactors", r.reactors);
}
void describe(FieldWriter& f, const LayerRecord& r) {
    DUMP_MEMBERS(RecordFields(r, dxfLayerFields()).addInline(common(r)), r.linetype, r.frozenInViewports).write(f);
}
void describe(FieldWriter& f, const LinetypeDash& d) {
    DUMP_MEMBERS(f, d.length, d.shapeNumber, d.scale, d.rotation, d.offset, d.style, d.complexFlags, d.textPosition);
}
void describe(FieldWriter& f, const LinetypeRecord& r) {
    DUMP_MEMBERS(RecordFields(r, dxfLinetypeFields()).addInline(common(r)), r.dashes, r.textArea).write(f);
}
void describe(FieldWriter& f, const StyleRecord& r) {
    DUMP_MEMBERS(RecordFields(r, dxfStyleFields()).addInline(common(r)), r.xrefBlock).write(f);
}
void describe(FieldWriter& f, const ViewUcs& u) {
    DUMP_MEMBERS(f, u.origin, u.xAxis, u.yAxis, u.orthographicType, u.elevation, u.namedUcs, u.baseUcs);
}
void describe(FieldWriter& f, const ViewRecord& r) {
    DUMP_MEMBERS(RecordFields(r, dxfViewFields()).addInline(common(r)), r.ucs).write(f);
}
void describe(FieldWriter& f, const VportRecord& r) {
    DUMP_MEMBERS(RecordFields(r, dxfVportFields()).addInline(common(r)), r.ucs).write(f);
}
void describe(FieldWriter& f, const AppIdRecord& r) { describe(f, static_cast<const TableRecordCommon&>(r)); }
void describe(FieldWriter& f, const DimStyleRecord& r) {
    RecordFields(r, dxfDimStyleFields())
        .addInline(common(r))
        .write(f);
}
void describe(FieldWriter& f, const UcsRecord& r) {
    RecordFields(r, dxfUcsFields())
        .addInline(common(r))
        .write(f);
}
void describe(FieldWriter& f, const BlockRecord& r) {
    DUMP_MEMBERS(RecordFields(r, dxfBlockFields()).addInline(common(r)), r.layout, r.blockEntity, r.endBlockEntity,
                 r.entityCount, r.overlay, r.xrefState, r.xrefDisabled, r.preview, r.insertReferences).write(f);
}
void describe(FieldWriter& f, const ViewportIndexEntry& e) {
    DUMP_MEMBERS(f, e.viewport, e.viewportEntityHeader);
}
void describe(FieldWriter& f, const ClassEntry& c) {
    DUMP_MEMBERS(RecordFields(c, dxfClassFields()), c.number).write(f);
}
void describe(FieldWriter& f, const HeaderDate& d) {
    DUMP_MEMBERS(f, d.day, d.milliseconds);
}

// --- Value formats: definitions -----------------------------------------------------------------

template <class T, class A>
void appendValue(std::string& out, const std::vector<T, A>& values) {
    dbAppendDumpList(out, values, [](std::string& text, const T& value) { appendValue(text, value); });
}

template <class T, size_t N>
void appendValue(std::string& out, const std::array<T, N>& values) {
    dbAppendDumpList(out, values, [](std::string& text, const T& value) { appendValue(text, value); });
}

template <Describable T>
void appendValue(std::string& out, const T& value) {
    out += '{';
    FieldWriter nested(out, false);
    describe(nested, value);
    out += '}';
}

// A variant as the index of its alternative and the alternative (hatch edges: 1 line ...).
template <class... Ts>
void appendValue(std::string& out, const std::variant<Ts...>& value) {
    appendValue(out, value.index() + 1);
    std::visit([&](const auto& alternative) { appendValue(out, alternative); }, value);
}

void FieldWriter::fields(DumpFields& fields) {
    if (fields.write(out_, space_)) space_ = true;
}

template <class T>
void FieldWriter::operator()(std::string_view name, const T& value) {
    if (space_) out_ += ' ';
    space_ = true;
    out_ += name;
    out_ += '=';
    appendValue(out_, value);
}

// --- Lines --------------------------------------------------------------------------------------

using WriteLine = std::function<void(std::string_view)>;

template <class Record>
void writeRecord(const WriteLine& writeLine, std::string_view kind, const Record& record) {
    std::string line(kind);
    FieldWriter f(line);
    describe(f, record);
    writeLine(line);
}

template <class Body>
void describeBody(FieldWriter& f, const Body& body) {
    body.visit([&](const auto& value) {
        if constexpr (!std::is_same_v<std::decay_t<decltype(value)>, std::monostate>) describe(f, value);
    });
}

std::string typeName(const Drawing& drawing, uint16_t type) { return dbEntityKindName(drawing.classes, type); }

void writeHeader(const HeaderBlock& header, const WriteLine& writeLine) {
    for (const HeaderVariable& variable : dbHeaderVariableTable()) {
        std::string line = "HEADER ";
        line += variable.name;
        line += ' ';
        std::visit([&](const auto& value) { appendValue(line, value); }, dbGetHeaderValue(header, variable));
        writeLine(line);
    }
    // The values a DWG file keeps beside the variables, named without their "dwg".
    std::string line = "HEADER-DWG";
    FieldWriter(line).members(
        "shortsAfterCoords, doubleAfterExtnames, byteAfterInsunits, doubleAfterJoinstyle, byteAfterTduupdate, "
        "shortsAfterTreedepth, leadingDouble, leadingUnits, leadingLong, leadingTexts, leadingLong2, leadingShort, "
        "isolines, textQuality, facetResolution, polygonEllipse, stackedTextAlign, stackedTextSize, oleStartup, "
        "trailingShorts",
        header.dwgShortsAfterCoords, header.dwgDoubleAfterExtnames, header.dwgByteAfterInsunits,
        header.dwgDoubleAfterJoinstyle, header.dwgByteAfterTduupdate, header.dwgShortsAfterTreedepth,
        header.dwgLeadingDouble, header.dwgLeadingUnits, header.dwgLeadingLong, header.dwgLeadingTexts,
        header.dwgLeadingLong2, header.dwgLeadingShort, header.dwgIsolines, header.dwgTextQuality,
        header.dwgFacetResolution, header.dwgPolygonEllipse, header.dwgStackedTextAlign, header.dwgStackedTextSize,
        header.dwgOleStartup, header.dwgTrailingShorts);
    writeLine(line);
    line = "HEADER-CURRENT";
    FieldWriter c(line);
    DUMP_MEMBERS(c, header.current.celtype, header.current.clayer, header.current.cmlstyle, header.current.dimstyle,
                 header.current.dimtxsty, header.current.pucsname, header.current.textstyle, header.current.ucsname,
                 header.arrowBlocks.dimldrblk, header.arrowBlocks.dimblk, header.arrowBlocks.dimblk1,
                 header.arrowBlocks.dimblk2);
    writeLine(line);
}

void writeHandles(const DrawingHandles& h, const WriteLine& writeLine) {
    std::string line = "HANDLES";
    FieldWriter f(line);
    DUMP_MEMBERS(f, h.blockControl, h.layerControl, h.styleControl, h.linetypeControl, h.viewControl, h.ucsControl,
                 h.vportControl, h.appIdControl, h.dimStyleControl, h.viewportEntityHeaderControl,
                 h.mlineStyleDictionary, h.groupDictionary, h.namedObjectDictionary, h.modelSpaceBlock,
                 h.paperSpaceBlock, h.byBlockLinetype, h.byLayerLinetype, h.modelSpaceBlockEntity,
                 h.modelSpaceEndBlockEntity, h.paperSpaceBlockEntity, h.paperSpaceEndBlockEntity, h.further,
                 h.plotStyleDictionary, h.layoutDictionary, h.plotSettingsDictionary, h.viewportEntityHeader);
    writeLine(line);
}

template <class List>
void writeTable(const List& list, std::string_view kind, const WriteLine& writeLine) {
    for (const auto& node : list) writeRecord(writeLine, kind, node.record);
}

template <class Node>
std::vector<const Node*> sortedByHandle(const RecordList<Node>& list, auto handleOf) {
    std::vector<const Node*> nodes;
    for (const Node& node : list) nodes.push_back(&node);
    std::stable_sort(nodes.begin(), nodes.end(),
                     [&](const Node* a, const Node* b) { return handleOf(*a) < handleOf(*b); });
    return nodes;
}

// A drawing of a version the reader does not know, read as an older one: the version the file
// names and what it lost.
std::string versionFallbackLine(const Drawing& drawing) {
    const VersionFallbackNote& note = drawing.versionFallback;
    std::string line = "NOTE read as ";
    line += drawing.versionIndex >= 0 && drawing.versionIndex <= kVersionAC1015
                ? kVersionSignatures[size_t(drawing.versionIndex)]
                : std::string_view("an unknown version");
    line += ": the file names version ";
    appendValue(line, note.fileVersion);
    line += "; ";
    line += std::to_string(note.classesNotKept);
    line += note.classesNotKept == 1 ? " class and " : " classes and ";
    line += std::to_string(note.objectsNotKept);
    line += note.objectsNotKept == 1 ? " object not kept" : " objects not kept";
    return line;
}

void writeSummary(const Drawing& drawing, const WriteLine& writeLine) {
    std::string line = "COUNTS";
    FieldWriter f(line);
    f("classes", dbCountClasses(drawing.classes));
    f("linetypes", dbListCount(&drawing.linetypes));
    f("layers", dbListCount(&drawing.layers));
    f("styles", dbListCount(&drawing.styles));
    f("views", dbListCount(&drawing.views));
    f("ucss", dbListCount(&drawing.ucss));
    f("vports", dbListCount(&drawing.vports));
    f("appIds", dbListCount(&drawing.appIds));
    f("dimStyles", dbListCount(&drawing.dimStyles));
    f("blocks", dbListCount(&drawing.blocks));
    int64_t entities = 0;
    for (const BlockNode& block : drawing.blocks) entities += block.entityList ? dbListCount(block.entityList.get()) : 0;
    f("entities", entities);
    f("modelSpaceEntities", drawing.modelSpace ? dbListCount(drawing.modelSpace) : 0);
    f("paperSpaceEntities", drawing.paperSpace ? dbListCount(drawing.paperSpace) : 0);
    f("objects", dbListCount(&drawing.objects));
    f("unplacedRecords", drawing.unplacedRecords);
    writeLine(line);

    // Entities by kind in model space, paper space and the other blocks together.
    auto countByKind = [&](std::string_view space, auto&& inSpace) {
        std::map<std::string, int64_t> counts;
        for (const BlockNode& block : drawing.blocks) {
            if (!block.entityList || !inSpace(block.entityList.get())) continue;
            for (const auto& node : *block.entityList) ++counts[typeName(drawing, node.record.header.type)];
        }
        std::string kinds = "ENTITY-COUNTS space=";
        kinds += space;
        FieldWriter k(kinds);
        for (const auto& [name, count] : counts) k(name, count);
        writeLine(kinds);
    };
    countByKind("model", [&](const EntityList* list) { return list == drawing.modelSpace; });
    countByKind("paper", [&](const EntityList* list) { return list == drawing.paperSpace; });
    countByKind("blocks", [&](const EntityList* list) { return list != drawing.modelSpace && list != drawing.paperSpace; });
}

} // namespace

std::string dbDumpEntity(const Drawing& drawing, const EntityRecord& entity) {
    std::string line = "ENTITY ";
    line += typeName(drawing, entity.header.type);
    FieldWriter f(line);
    f("type", entity.header.type);
    describe(f, entity.header);
    describeBody(f, entity.body);
    return line;
}

void dbDumpDrawing(const Drawing& drawing, DumpMode mode, const WriteLine& writeLine) {
    std::string line = "DRAWING";
    FieldWriter f(line);
    f("version", drawing.versionIndex);
    f("creationVersion", drawing.creationVersion);
    f("sourceFormat", static_cast<int>(drawing.sourceFormat));
    f("handleSeed", drawing.handleSeed);
    writeLine(line);
    if (drawing.versionFallback.any()) writeLine(versionFallbackLine(drawing));
    if (mode == DumpMode::Summary) {
        writeSummary(drawing, writeLine);
        return;
    }
    if (drawing.header) writeHeader(*drawing.header, writeLine);
    writeHandles(drawing.handles, writeLine);
    line = "PREVIEW";
    FieldWriter p(line);
    p("bitmap", drawing.previewBitmap);
    p("metafile", drawing.previewMetafile);
    writeLine(line);
    for (const ClassEntry& entry : drawing.classes.entries) writeRecord(writeLine, "CLASS", entry);
    // The block records come after the other tables, sorted by handle, and with their entities.
    for (const SymbolTableRow& table : kSymbolTables) {
        if (table.table == SymbolTable::BlockRecord) continue;
        dbVisitSymbolTable(drawing, table.table, [&](const auto& list) { writeTable(list, table.name, writeLine); });
    }
    const auto blocks = sortedByHandle(drawing.blocks, [](const BlockNode& node) { return node.record.handle; });
    for (const BlockNode* block : blocks) writeRecord(writeLine, "BLOCK_RECORD", block->record);
    for (const BlockNode* block : blocks) {
        line = "ENTITIES";
        FieldWriter b(line);
        b("block", block->record.handle);
        b("count", block->entityList ? dbListCount(block->entityList.get()) : 0);
        writeLine(line);
        if (!block->entityList) continue;
        for (const EntityNode& node : *block->entityList) writeLine(dbDumpEntity(drawing, node.record));
    }
    writeTable(drawing.viewportIndex, "VIEWPORT_INDEX", writeLine);
    for (const ObjectNode* node :
         sortedByHandle(drawing.objects, [](const ObjectNode& node) { return node.record.header.handle; })) {
        line = "OBJECT";
        FieldWriter o(line);
        describe(o, node->record.header);
        describeBody(o, node->record.body);
        writeLine(line);
    }
}

std::string dbDumpDrawingText(const Drawing& drawing, DumpMode mode) {
    std::string text;
    dbDumpDrawing(drawing, mode, [&](std::string_view line) {
        text += line;
        text += '\n';
    });
    return text;
}

} // namespace tracemill
