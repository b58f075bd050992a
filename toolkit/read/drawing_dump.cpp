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

// Appends " name=value" (or "name=value" for the first field of a nested record) for each field
// it is given.
class FieldWriter {
public:
    explicit FieldWriter(std::string& out, bool leadingSpace = true) : out_(out), space_(leadingSpace) {}
    template <class T>
    void operator()(std::string_view name, const T& value);
    // The fields of a record (DumpFields).
    void fields(DumpFields& fields);

private:
    std::string& out_;
    bool space_;
};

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

    template <class T>
    RecordFields& add(std::string_view name, const T& member) {
        appendValue(fields_.add(name, &member, sizeof member), member);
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
    DumpFields fields_;
};

template <DescribedByDxf T>
void describe(FieldWriter& f, const T& record) {
    RecordFields(record, descriptionOf(record)).write(f);
}

// --- The fields of the other records ------------------------------------------------------------

void describe(FieldWriter& f, const HatchSplineEdge& e) {
    RecordFields(e, dxfHatchSplineEdgeFields()).add("knots", e.knots).add("controlPoints", e.controlPoints).write(f);
}
void describe(FieldWriter& f, const HatchPath& p) {
    RecordFields(p, dxfHatchPathFields())
        .add("vertices", p.vertices)
        .add("edges", p.edges)
        .add("boundaryObjects", p.boundaryObjects)
        .write(f);
}
void describe(FieldWriter& f, const HatchPatternLine& l) {
    RecordFields(l, dxfHatchPatternLineFields()).add("dashes", l.dashes).write(f);
}
void describe(FieldWriter& f, const ObjectReference& r) {
    f("handle", r.handle);
    f("kind", r.kind);
}

void describe(FieldWriter& f, const EntityHeader& h) {
    f("handle", h.handle);
    f("layer", h.layer);
    f("linetype", h.linetype);
    f("extensionDictionary", h.extensionDictionary);
    f("plotStyle", h.plotStyle);
    f("thickness", h.thickness);
    f("extrusion", h.extrusion);
    f("linetypeScale", h.linetypeScale);
    f("colour", h.colour);
    f("lineweight", h.lineweight);
    f("flags", h.flags);
    f("xdataSize", h.xdataSize);
    f("xdata", h.xdata);
    f("reactors", h.reactors);
}

void describe(FieldWriter& f, const ShapeBody& b) {
    RecordFields(b, dxfShapeFields())
        .add("shapeNumber", b.shapeNumber)
        .add("name", b.name)
        .add("style", b.style)
        .write(f);
}
void describe(FieldWriter& f, const TextBody& b) {
    RecordFields(b, dxfTextFields())
        .add("style", b.style)
        .write(f);
}
void describe(FieldWriter& f, const AttributeBody& b) {
    RecordFields(b, dxfAttributeFields())
        .add("style", b.style)
        .write(f);
}
void describe(FieldWriter& f, const AttributeDefinitionBody& b) {
    RecordFields(b, dxfAttributeDefinitionFields())
        .add("style", b.style)
        .write(f);
}
void describe(FieldWriter& f, const AcisBody& b) {
    f("satText", b.satText);
    f("trailingBits", b.trailingBits);
    f("noTrailingBits", b.noTrailingBits);
}
void describe(FieldWriter& f, const InsertBody& b) {
    RecordFields(b, dxfInsertFields())
        .add("block", b.block)
        .write(f);
}
void describe(FieldWriter& f, const DimensionBody& b) {
    RecordFields(b, dxfDimensionFields())
        .add("dimensionStyle", b.dimensionStyle)
        .add("block", b.block)
        .write(f);
}
void describe(FieldWriter& f, const ViewportBody& b) {
    RecordFields(b, dxfViewportFields())
        .add("ucsIcon", b.ucsIcon)
        .add("viewportEntityHeader", b.viewportEntityHeader)
        .write(f);
}
void describe(FieldWriter& f, const MtextBody& b) {
    RecordFields(b, dxfMtextFields())
        .add("text", b.text)
        .add("style", b.style)
        .write(f);
}
void describe(FieldWriter& f, const LeaderBody& b) {
    RecordFields(b, dxfLeaderFields())
        .add("dimensionStyle", b.dimensionStyle)
        .write(f);
}
void describe(FieldWriter& f, const ToleranceBody& b) {
    RecordFields(b, dxfToleranceFields())
        .add("dimensionStyle", b.dimensionStyle)
        .write(f);
}
void describe(FieldWriter& f, const LwpolylineBody& b) {
    RecordFields(b, std::span<const DxfField<LwpolylineBody>>())
        .add("flags", b.flags)
        .add("constantWidth", b.constantWidth)
        .add("elevation", b.elevation)
        .write(f);
}
void describe(FieldWriter& f, const HatchBody& b) {
    RecordFields(b, dxfHatchFields())
        .add("paths", b.paths)
        .add("patternLines", b.patternLines)
        .add("seedPoints", b.seedPoints)
        .write(f);
}
void describe(FieldWriter& f, const RasterImageBody& b) {
    RecordFields(b, dxfRasterImageFields())
        .add("graphics", b.graphics)
        .add("picture", b.picture)
        .write(f);
}
void describe(FieldWriter& f, const Ole2FrameBody& b) {
    RecordFields(b, dxfOle2FrameFields())
        .add("trailingByte", b.trailingByte)
        .add("data", b.data)
        .write(f);
}
void describe(FieldWriter& f, const RtextBody& b) {
    RecordFields(b, dxfRtextFields())
        .add("style", b.style)
        .add("graphics", b.graphics)
        .write(f);
}
void describe(FieldWriter& f, const ArcAlignedTextBody& b) {
    RecordFields(b, dxfArcAlignedTextFields())
        .add("style", b.style)
        .add("graphics", b.graphics)
        .write(f);
}
void describe(FieldWriter& f, const ProxyEntityBody& b) {
    f("classNumber", b.classNumber);
    f("proxyClassId", b.proxyClassId);
    f("version", b.version);
    f("dataFormat", b.dataFormat);
    f("dataBitCount", b.dataBitCount);
    f("data", b.data);
    f("references", b.references);
    f("graphics", b.graphics);
    f("satText", b.satText);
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
    f("cloning", b.cloning);
    f("data", b.data);
}
void describe(FieldWriter& f, const DimAssocPointReference& r) {
    f("className", r.className);
    f("objectSnapType", r.objectSnapType);
    f("mainObjects", r.mainObjects);
    f("mainSubentityType", r.mainSubentityType);
    f("mainGraphicsIndex", r.mainGraphicsIndex);
    f("path", r.path);
    f("snapParameter", r.snapParameter);
    f("snapPoint", r.snapPoint);
    f("intersectionObject", r.intersectionObject);
    f("intersectionSubentityType", r.intersectionSubentityType);
    f("intersectionGraphicsIndex", r.intersectionGraphicsIndex);
    f("intersectionPath", r.intersectionPath);
    f("hasLastPointReference", r.hasLastPointReference);
}
void describe(FieldWriter& f, const DimAssocBody& b) {
    f("dimension", b.dimension);
    f("associativity", b.associativity);
    f("transSpace", b.transSpace);
    f("rotatedType", b.rotatedType);
    f("references", b.references);
}
void describe(FieldWriter& f, const ObjectPtrBody& b) {
    f("dataBitCount", b.dataBitCount);
    f("data", b.data);
}
void describe(FieldWriter& f, const SpatialFilterBody& b) {
    f("boundary", b.boundary);
    f("normal", b.normal);
    f("origin", b.origin);
    f("displayBoundary", b.displayBoundary);
    f("frontClipOn", b.frontClipOn);
    f("frontDistance", b.frontDistance);
    f("backClipOn", b.backClipOn);
    f("backDistance", b.backDistance);
    f("inverseBlockTransform", b.inverseBlockTransform);
    f("clipTransform", b.clipTransform);
}
void describe(FieldWriter& f, const SpatialIndexBody& b) {
    f("timeStamp1", b.timeStamp1);
    f("timeStamp2", b.timeStamp2);
    f("extents", b.extents);
    f("data", b.data);
    f("reference", b.reference);
    f("furtherBitCount", b.furtherBitCount);
    f("furtherBits", b.furtherBits);
}
void describe(FieldWriter& f, const ProxyObjectBody& b) {
    f("classNumber", b.classNumber);
    f("proxyClassId", b.proxyClassId);
    f("applicationClassId", b.applicationClassId);
    f("version", b.version);
    f("dataFormat", b.dataFormat);
    f("dataBitCount", b.dataBitCount);
    f("data", b.data);
    f("references", b.references);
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
    RecordFields(r, dxfLayerFields())
        .addInline(common(r))
        .add("linetype", r.linetype)
        .add("frozenInViewports", r.frozenInViewports)
        .write(f);
}
void describe(FieldWriter& f, const LinetypeDash& d) {
    f("length", d.length);
    f("shapeNumber", d.shapeNumber);
    f("scale", d.scale);
    f("rotation", d.rotation);
    f("offset", d.offset);
    f("style", d.style);
    f("complexFlags", d.complexFlags);
    f("textPosition", d.textPosition);
}
void describe(FieldWriter& f, const LinetypeRecord& r) {
    RecordFields(r, dxfLinetypeFields())
        .addInline(common(r))
        .add("dashes", r.dashes)
        .add("textArea", r.textArea)
        .write(f);
}
void describe(FieldWriter& f, const StyleRecord& r) {
    RecordFields(r, dxfStyleFields())
        .addInline(common(r))
        .add("xrefBlock", r.xrefBlock)
        .write(f);
}
void describe(FieldWriter& f, const ViewUcs& u) {
    f("origin", u.origin);
    f("xAxis", u.xAxis);
    f("yAxis", u.yAxis);
    f("orthographicType", u.orthographicType);
    f("elevation", u.elevation);
    f("namedUcs", u.namedUcs);
    f("baseUcs", u.baseUcs);
}
void describe(FieldWriter& f, const ViewRecord& r) {
    RecordFields(r, dxfViewFields())
        .addInline(common(r))
        .add("ucs", r.ucs)
        .write(f);
}
void describe(FieldWriter& f, const VportRecord& r) {
    RecordFields(r, dxfVportFields())
        .addInline(common(r))
        .add("ucs", r.ucs)
        .write(f);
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
    RecordFields(r, dxfBlockFields())
        .addInline(common(r))
        .add("layout", r.layout)
        .add("blockEntity", r.blockEntity)
        .add("endBlockEntity", r.endBlockEntity)
        .add("entityCount", r.entityCount)
        .add("overlay", r.overlay)
        .add("xrefState", r.xrefState)
        .add("xrefDisabled", r.xrefDisabled)
        .add("preview", r.preview)
        .add("insertReferences", r.insertReferences)
        .write(f);
}
void describe(FieldWriter& f, const ViewportIndexEntry& e) {
    f("viewport", e.viewport);
    f("viewportEntityHeader", e.viewportEntityHeader);
}
void describe(FieldWriter& f, const ClassEntry& c) {
    RecordFields(c, dxfClassFields())
        .add("number", c.number)
        .write(f);
}
void describe(FieldWriter& f, const HeaderDate& d) {
    f("day", d.day);
    f("milliseconds", d.milliseconds);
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
    std::string line = "HEADER-DWG";
    FieldWriter f(line);
    f("shortsAfterCoords", header.dwgShortsAfterCoords);
    f("doubleAfterExtnames", header.dwgDoubleAfterExtnames);
    f("byteAfterInsunits", header.dwgByteAfterInsunits);
    f("doubleAfterJoinstyle", header.dwgDoubleAfterJoinstyle);
    f("byteAfterTduupdate", header.dwgByteAfterTduupdate);
    f("shortsAfterTreedepth", header.dwgShortsAfterTreedepth);
    f("leadingDouble", header.dwgLeadingDouble);
    f("leadingUnits", header.dwgLeadingUnits);
    f("leadingLong", header.dwgLeadingLong);
    f("leadingTexts", header.dwgLeadingTexts);
    f("leadingLong2", header.dwgLeadingLong2);
    f("leadingShort", header.dwgLeadingShort);
    f("isolines", header.dwgIsolines);
    f("textQuality", header.dwgTextQuality);
    f("facetResolution", header.dwgFacetResolution);
    f("polygonEllipse", header.dwgPolygonEllipse);
    f("stackedTextAlign", header.dwgStackedTextAlign);
    f("stackedTextSize", header.dwgStackedTextSize);
    f("oleStartup", header.dwgOleStartup);
    f("trailingShorts", header.dwgTrailingShorts);
    writeLine(line);
    line = "HEADER-CURRENT";
    FieldWriter c(line);
    c("celtype", header.current.celtype);
    c("clayer", header.current.clayer);
    c("cmlstyle", header.current.cmlstyle);
    c("dimstyle", header.current.dimstyle);
    c("dimtxsty", header.current.dimtxsty);
    c("pucsname", header.current.pucsname);
    c("textstyle", header.current.textstyle);
    c("ucsname", header.current.ucsname);
    c("dimldrblk", header.arrowBlocks.dimldrblk);
    c("dimblk", header.arrowBlocks.dimblk);
    c("dimblk1", header.arrowBlocks.dimblk1);
    c("dimblk2", header.arrowBlocks.dimblk2);
    writeLine(line);
}

void writeHandles(const DrawingHandles& h, const WriteLine& writeLine) {
    std::string line = "HANDLES";
    FieldWriter f(line);
    f("blockControl", h.blockControl);
    f("layerControl", h.layerControl);
    f("styleControl", h.styleControl);
    f("linetypeControl", h.linetypeControl);
    f("viewControl", h.viewControl);
    f("ucsControl", h.ucsControl);
    f("vportControl", h.vportControl);
    f("appIdControl", h.appIdControl);
    f("dimStyleControl", h.dimStyleControl);
    f("viewportEntityHeaderControl", h.viewportEntityHeaderControl);
    f("mlineStyleDictionary", h.mlineStyleDictionary);
    f("groupDictionary", h.groupDictionary);
    f("namedObjectDictionary", h.namedObjectDictionary);
    f("modelSpaceBlock", h.modelSpaceBlock);
    f("paperSpaceBlock", h.paperSpaceBlock);
    f("byBlockLinetype", h.byBlockLinetype);
    f("byLayerLinetype", h.byLayerLinetype);
    f("modelSpaceBlockEntity", h.modelSpaceBlockEntity);
    f("modelSpaceEndBlockEntity", h.modelSpaceEndBlockEntity);
    f("paperSpaceBlockEntity", h.paperSpaceBlockEntity);
    f("paperSpaceEndBlockEntity", h.paperSpaceEndBlockEntity);
    f("further", h.further);
    f("plotStyleDictionary", h.plotStyleDictionary);
    f("layoutDictionary", h.layoutDictionary);
    f("plotSettingsDictionary", h.plotSettingsDictionary);
    f("viewportEntityHeader", h.viewportEntityHeader);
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
