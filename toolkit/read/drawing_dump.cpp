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

#include "toolkit/core/entity_kind_name.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/symbol_table_list.h"
#include "toolkit/read/dump_values.h"
#include "toolkit/read/dxf_common_part.h"
#include "toolkit/read/dxf_entity_fields.h"
#include "toolkit/read/dxf_object_fields.h"
#include "toolkit/read/dxf_table_fields.h"
#include "toolkit/read/dxf_thumbnail.h"

namespace tracemill {
namespace {

// The first of `names` ("a, b", or member paths "r.a, r.b" and accessors "r.a()": its last
// member), which it takes off.
std::string_view nextMemberName(std::string_view& names) {
    const size_t comma = names.find(',');
    std::string_view name = names.substr(0, comma);
    names.remove_prefix(comma == std::string_view::npos ? names.size() : comma + 1);
    name.remove_prefix(std::min(name.find_first_not_of(' '), name.size()));
    if (name.ends_with("()")) name.remove_suffix(2);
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

// The records whose DXF description holds every field the dump prints: a body of an entity or
// object kind by the first description of its body among the kinds' (a body whose describe below
// adds to it, or prints it otherwise, takes that), the hatch's elements and the fixed objects.
template <class Body>
constexpr auto kindDescription() {
#define DXF_FIRST_DESCRIPTION(name, B, ...) if constexpr (std::is_same_v<Body, B>) return &dxf##name##Description; else
    DXF_FIXED_ENTITY_KINDS(DXF_FIRST_DESCRIPTION)
    DXF_CLASS_ENTITY_KINDS(DXF_FIRST_DESCRIPTION)
    DXF_CLASS_OBJECT_KINDS(DXF_FIRST_DESCRIPTION)
    return nullptr;
#undef DXF_FIRST_DESCRIPTION
}
template <class Body>
    requires(!std::is_null_pointer_v<decltype(kindDescription<Body>())>)
const auto& descriptionOf(const Body&) {
    return kindDescription<Body>()();
}
auto descriptionOf(const HatchPolylineVertex&) { return dxfHatchVertexFields(); }
auto descriptionOf(const HatchLineEdge&) { return dxfHatchLineEdgeFields(); }
auto descriptionOf(const HatchArcEdge&) { return dxfHatchArcEdgeFields(); }
auto descriptionOf(const HatchEllipseEdge&) { return dxfHatchEllipseEdgeFields(); }
auto descriptionOf(const HatchSplineControlPoint&) { return dxfHatchControlPointFields(); }
const auto& descriptionOf(const DictionaryBody&) { return dxfDictionaryDescription(); }
const auto& descriptionOf(const GroupBody&) { return dxfGroupDescription(); }
const auto& descriptionOf(const MlineStyleBody&) { return dxfMlineStyleDescription(); }

template <class T>
concept DescribedByDxf = requires(const T& record) { descriptionOf(record); };

// The fields of a record as its DXF description's entries and list parts view them, with the
// members the dump prints that the description does not view (`add`), in the order of
// DumpFields.
class RecordFields {
public:
    template <class Record>
    RecordFields(const Record& record, std::span<const DxfField<Record>> fields) {
        dxfViewFields(record, fields, {}, fields_);
    }
    template <class Record>
    RecordFields(const Record& record, const DxfDescription<Record>& description)
        : RecordFields(record, description.entries) {}
    template <class Record>
    RecordFields(const Record& record, const DxfCommonPart<Record>& part) {
        dxfViewCommonPart(record, part, fields_);
    }
    // A record whose members do not all lie in it (an entity's header), its fields in the order
    // they are added: its common part's handle, then its description's fields (`blocksOf` adds
    // the part's braced blocks).
    template <class Record>
    RecordFields(const Record& record, const DxfCommonPart<Record>& part, const DxfDescription<Record>& description)
        : fields_(DumpOrder::AsAdded) {
        if (part.handle.view) part.handle.view(record, fields_);
        dxfViewFields(record, description.entries, {}, fields_);
    }
    // The members the braced blocks of a common part view.
    template <class Record>
    RecordFields& blocksOf(const Record& record, const DxfCommonPart<Record>& part) {
        for (const DxfBracedBlock<Record>& block : part.blocks) block.list->view(record, fields_);
        return *this;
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

// An entity's header: its handle, its DXF description's fields, what DXF does not carry, then
// its braced blocks; the reactors close the header, where the body's fields begin.
void describe(FieldWriter& f, const EntityHeader& h) {
    DUMP_MEMBERS(RecordFields(h, dxfEntityPart(), dxfEntityHeaderDescription()), h.xdataSize(), h.xdata())
        .blocksOf(h, dxfEntityPart())
        .write(f);
}

void describe(FieldWriter& f, const ShapeBody& b) {
    DUMP_MEMBERS(RecordFields(b, dxfShapeDescription()), b.shapeNumber, b.style).write(f);
}
void describe(FieldWriter& f, const AcisBody& b) {
    DUMP_MEMBERS(f, b.satText, b.trailingBits, b.noTrailingBits);
}
void describe(FieldWriter& f, const ViewportBody& b) {
    DUMP_MEMBERS(RecordFields(b, dxfViewportDescription()), b.ucsIcon, b.viewportEntityHeader).write(f);
}
void describe(FieldWriter& f, const HatchBody& b) {
    DUMP_MEMBERS(RecordFields(b, dxfHatchDescription()), b.paths, b.patternLines, b.seedPoints).write(f);
}
void describe(FieldWriter& f, const RasterImageBody& b) {
    DUMP_MEMBERS(RecordFields(b, dxfImageDescription()), b.picture).write(f);
}
void describe(FieldWriter& f, const Ole2FrameBody& b) {
    DUMP_MEMBERS(RecordFields(b, dxfOle2FrameDescription()), b.trailingByte).write(f);
}
void describe(FieldWriter& f, const ProxyEntityBody& b) {
    DUMP_MEMBERS(f, b.classNumber, b.proxyClassId, b.version, b.dataFormat, b.dataBitCount, b.data, b.references,
                 b.graphics, b.satText);
}

void describe(FieldWriter& f, const ObjectHeader& h) {
    DUMP_MEMBERS(RecordFields(h, dxfObjectPart()), h.type, h.xdata).write(f);
}
// Objects whose description leaves out what only the DWG record keeps (bits and bytes of their
// own) or what a list part without a name of its own holds.
void describe(FieldWriter& f, const XrecordBody& b) {
    DUMP_MEMBERS(RecordFields(b, dxfXrecordDescription()), b.data).write(f);
}
void describe(FieldWriter& f, const ObjectPtrBody& b) {
    DUMP_MEMBERS(RecordFields(b, dxfObjectPtrDescription()), b.dataBitCount, b.data).write(f);
}
void describe(FieldWriter& f, const SpatialFilterBody& b) {
    DUMP_MEMBERS(RecordFields(b, dxfSpatialFilterDescription()), b.boundary).write(f);
}
void describe(FieldWriter& f, const SpatialIndexBody& b) {
    DUMP_MEMBERS(RecordFields(b, dxfSpatialIndexDescription()), b.data, b.furtherBits).write(f);
}
void describe(FieldWriter& f, const ProxyObjectBody& b) {
    DUMP_MEMBERS(f, b.classNumber, b.proxyClassId, b.applicationClassId, b.version, b.dataFormat, b.dataBitCount,
                 b.data, b.references);
}

const TableRecordCommon& common(const TableRecordCommon& r) { return r; }
void describe(FieldWriter& f, const TableRecordCommon& r) {
    DUMP_MEMBERS(f, r.handle, r.name, r.owner, r.endOfTable, r.xrefIndex, r.flags, r.deleted, r.extensionDictionary,
                 r.xdata, r.reactors);
}
void describe(FieldWriter& f, const LayerRecord& r) {
    DUMP_MEMBERS(RecordFields(r, dxfLayerDescription()).addInline(common(r)), r.linetype, r.frozenInViewports).write(f);
}
void describe(FieldWriter& f, const LinetypeDash& d) {
    DUMP_MEMBERS(RecordFields(d, dxfLinetypeDashFields()), d.textPosition).write(f);
}
void describe(FieldWriter& f, const LinetypeRecord& r) {
    DUMP_MEMBERS(RecordFields(r, dxfLinetypeDescription()).addInline(common(r)), r.dashes, r.textArea).write(f);
}
void describe(FieldWriter& f, const StyleRecord& r) {
    DUMP_MEMBERS(RecordFields(r, dxfStyleDescription()).addInline(common(r)), r.xrefBlock).write(f);
}
void describe(FieldWriter& f, const ViewUcs& u) {
    DUMP_MEMBERS(f, u.origin, u.xAxis, u.yAxis, u.orthographicType, u.elevation, u.namedUcs, u.baseUcs);
}
void describe(FieldWriter& f, const ViewRecord& r) {
    DUMP_MEMBERS(RecordFields(r, dxfViewDescription()).addInline(common(r)), r.ucs).write(f);
}
void describe(FieldWriter& f, const VportRecord& r) {
    DUMP_MEMBERS(RecordFields(r, dxfVportDescription()).addInline(common(r)), r.ucs).write(f);
}
void describe(FieldWriter& f, const AppIdRecord& r) { describe(f, static_cast<const TableRecordCommon&>(r)); }
void describe(FieldWriter& f, const DimStyleRecord& r) {
    RecordFields(r, dxfDimStyleDescription())
        .addInline(common(r))
        .write(f);
}
void describe(FieldWriter& f, const UcsRecord& r) {
    RecordFields(r, dxfUcsDescription())
        .addInline(common(r))
        .write(f);
}
void describe(FieldWriter& f, const BlockRecord& r) {
    DUMP_MEMBERS(RecordFields(r, dxfBlockDescription()).addInline(common(r)), r.layout, r.blockEntity, r.endBlockEntity,
                 r.entityCount, r.overlay, r.xrefState, r.xrefDisabled, r.preview, r.insertReferences).write(f);
}
void describe(FieldWriter& f, const ViewportIndexEntry& e) {
    DUMP_MEMBERS(f, e.viewport, e.viewportEntityHeader);
}
void describe(FieldWriter& f, const ClassEntry& c) {
    DUMP_MEMBERS(RecordFields(c, dxfClassDescription()), c.number).write(f);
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

// A drawing of a version the reader does not read as it is, read as another one: the version the
// file names and, read as "AC1009", what it lost.
std::string versionFallbackLine(const Drawing& drawing) {
    const VersionFallbackNote& note = drawing.versionFallback;
    std::string line = "NOTE read as ";
    line += drawing.versionIndex >= 0 && drawing.versionIndex <= kVersionAC1015
                ? kVersionSignatures[size_t(drawing.versionIndex)]
                : std::string_view("an unknown version");
    line += ": the file names version ";
    appendValue(line, note.fileVersion);
    if (note.readAs2000) return line;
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
    for (const SymbolTableRow& table : kSymbolTables)
        f(table.records, dbVisitSymbolTable(drawing, table.table, [](const auto& list) { return dbListCount(&list); }));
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
            for (const auto& node : *block.entityList) ++counts[dbEntityRecordKindName(drawing.classes, node.record)];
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
    // The bitmap as a DXF file's THUMBNAILIMAGE section gives it, the metafile a DWG file adds.
    line = "PREVIEW";
    FieldWriter p(line);
    DUMP_MEMBERS(RecordFields(drawing, dxfThumbnailDescription()), drawing.previewMetafile).write(p);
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
