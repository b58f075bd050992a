// The DXF reader and writer agree on every record: a record of each kind with every field its
// description names set to a generated value other than the default is saved in every DXF
// version that holds the kind, in ASCII and binary, and read back equal, field for field.
// The values come from the field description itself (each entry's store side fills the record
// from a generated group of the code's value type; a field the version does not hold keeps the
// value a file without it gives), so a field added to a description is covered without a new
// test, and a field the writer leaves out or writes under another code than the reader takes
// shows here by name. What a description leaves to a hook (texts in pieces, data in chunks,
// the records a record names) each kind's case generates. The kinds are every entity kind,
// symbol-table record, block record, class, object kind the descriptions know, proxies and
// records of classes known only from their CLASS entry (a test checks that none is missing).
// The header goes the same way: every variable the header table gives a version is set to a
// value other than the template's (the current table entries to new records), saved and read
// back.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <map>
#include <numbers>
#include <ostream>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "toolkit/core/class_list.h"
#include "toolkit/core/code_pages.h"
#include "toolkit/core/default_records.h"
#include "toolkit/core/drawing.h"
#include "toolkit/read/drawing_dump.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/handle.h"
#include "toolkit/core/header_block.h"
#include "toolkit/core/hex_text.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/xdata_items.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/record_list.h"
#include "toolkit/core/symbol_table_list.h"
#include "toolkit/core/symbol_tables.h"
#include "toolkit/core/vector_utilities.h"
#include "toolkit/core/version_index.h"
#include "toolkit/read/drawing_loader.h"
#include "toolkit/read/dxf_entity_fields.h"
#include "toolkit/read/dxf_object_fields.h"
#include "toolkit/read/dxf_table_fields.h"
#include "toolkit/read/dxf_value_type.h"
#include "toolkit/write/dxf/dxf_entity_writer.h"
#include "write_test_files.h"

namespace tracemill {
namespace {

using Rng = std::mt19937;

// A group of `code` with a generated value of its type, never the type's default (0, "").
DxfGroup generatedGroup(uint16_t code, Rng& rng) {
    DxfGroup g;
    g.code = code;
    switch (dxfValueType(code)) {
    case DxfValueType::Real: {
        // Eighths keep angles away from the degree/radian round-off; the generator also gives
        // fractions that need every digit.
        std::uniform_int_distribution<int> eighths(1, 800);
        std::uniform_real_distribution<double> fraction(0.0, 1.0);
        g.real = (rng() % 2 ? eighths(rng) / 8.0 : 1.0 + 99.0 * fraction(rng)) * (rng() % 4 ? 1.0 : -1.0);
        break;
    }
    // From 2: counts have 1 as their default.
    case DxfValueType::Short:
        g.shortValue = int16_t(2 + rng() % 5);
        break;
    case DxfValueType::Long:
        g.longValue = int32_t(1 + rng() % 100000);
        break;
    case DxfValueType::Handle:
        g.handle = Handle();
        break;
    case DxfValueType::Text:
        g.text = "V" + std::to_string(rng() % 100000);
        break;
    // Bytes as hexadecimal text, more than one chunk holds.
    case DxfValueType::BinaryChunk:
        for (size_t i = 0, count = 1 + rng() % 300; i < count; ++i) g.text += "0123456789ABCDEF"[rng() % 16];
        g.text += g.text.size() % 2 ? "0" : "";
        break;
    }
    return g;
}

// Whether a file of the version holds a field of the description: an entry of its member
// (as the entry's name says) whose versions take it in, and, with `record`, holds it for the
// record's values too.
template <class Record>
bool fieldHeld(std::span<const DxfField<Record>> fields, std::string_view name, int16_t version,
               const Record* record = nullptr) {
    return std::any_of(fields.begin(), fields.end(), [&](const DxfField<Record>& entry) {
        return entry.name == name && (record ? entry.heldIn(*record, version)
                                             : version >= entry.firstVersion && version <= entry.lastVersion);
    });
}

// Sets every field of the description that has both sides (each axis of a point), by its store
// side, to a generated value; a field the version's files do not hold keeps its default (the
// description's, which a record read from a file without the field has). A real
// whose load side gives it back a rounding away (an angle stored in radians and written in
// degrees) is taken through load and store until it settles on a value the file keeps exactly;
// one that comes back otherwise is left as it is, for the test to show. Handle fields are left
// to the case, which knows what they must name.
template <class Record>
void fillFromDescription(std::span<const DxfField<Record>> fields, Record& record, int16_t version, Rng& rng) {
    for (const DxfField<Record>& field : fields) {
        if (!field.load || !field.store || dxfValueType(field.code) == DxfValueType::Handle) continue;
        for (uint16_t axis = 0; axis < field.axes; ++axis) {
            DxfGroup g = generatedGroup(uint16_t(field.code + 10 * axis), rng);
            for (int round = 0; dxfValueType(g.code) == DxfValueType::Real && round < 4; ++round) {
                Record probe = record;
                field.store(probe, g);
                DxfGroup back;
                back.code = g.code;
                field.load(probe, back);
                if (back.real == g.real || std::abs(back.real - g.real) > 1e-9 * std::abs(g.real)) break;
                g.real = back.real;
            }
            // A free text holds carets and control characters, which the writers escape.
            if (field.escaped) g.text += "^A^\t^";
            if (fieldHeld(fields, field.name, version)) field.store(record, g);
        }
    }
}

template <class Record>
void fillFromDescription(const DxfDescription<Record>& description, Record& record, int16_t version, Rng& rng) {
    fillFromDescription(description.entries, record, version, rng);
}

// Gives back their defaults (those of `defaults`) to the fields the record's values leave out of
// the file (a dimension's points of other types, the fields of 2000 an object has).
template <class Record>
void clearFieldsNotHeld(std::span<const DxfField<Record>> fields, Record& record, const Record& defaults,
                        int16_t version) {
    for (const DxfField<Record>& field : fields) {
        if (!field.load || !field.store || fieldHeld(fields, field.name, version, &record)) continue;
        for (uint16_t axis = 0; axis < field.axes; ++axis) {
            DxfGroup g;
            g.code = uint16_t(field.code + 10 * axis);
            field.load(defaults, g);
            field.store(record, g);
        }
    }
}

// The top-level "name=value" items of a dump line (values may hold blanks inside quotes,
// brackets and braces).
std::vector<std::string> dumpItems(const std::string& line) {
    std::vector<std::string> items(1);
    int depth = 0;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '\\' && i + 1 < line.size())
                items.back() += line[i++];
            else if (c == '"')
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '[' || c == '{' || c == '(') {
            ++depth;
        } else if (c == ']' || c == '}' || c == ')') {
            --depth;
        } else if (c == ' ' && depth == 0) {
            items.emplace_back();
            continue;
        }
        items.back() += c;
    }
    return items;
}

// Fields of a kind that the versions before `firstVersion` do not hold (their value is lost
// by what the format is); fields no DXF file carries (`kNever`); and fields not compared yet
// (`kNotYet`): the drifts of the writer and the reader still open, and what the generated
// values do not yet respect.
constexpr int16_t kNever = kVersionAC1015 + 1;
constexpr int16_t kNotYet = kVersionAC1015 + 1;
struct UncomparedField {
    std::string_view kind;
    std::string_view field;
    int16_t firstVersion;
};
constexpr UncomparedField kUncomparedFields[] = {
    // The handles of a block's BLOCK and ENDBLK are those the save gives a block without them.
    {"BLOCK_RECORD", "blockEntity", kNever},
    {"BLOCK_RECORD", "endBlockEntity", kNever},
    // Before R10 lines, traces, solids and dimensions lie in a plane of the entity's elevation.
    {"LINE", "end", kVersionAC1006},
    {"SOLID", "corners", kVersionAC1006},
    {"TRACE", "corners", kVersionAC1006},
    {"DIMENSION", "definitionPoint", kVersionAC1006},
    {"DIMENSION", "cloneInsertionPoint", kVersionAC1006},
    {"DIMENSION", "point13", kVersionAC1006},
    {"DIMENSION", "point14", kVersionAC1006},
    {"DIMENSION", "point15", kVersionAC1006},
    {"DIMENSION", "point16", kVersionAC1006},
    // Before 2000 a viewport keeps its settings in the "ACAD" "MVIEW" extended data.
    {"VIEWPORT", "xdataSize", kVersionAC1015},
    {"VIEWPORT", "xdata", kVersionAC1015},
    // The extents of an MTEXT are groups the format marks as read only (the reader takes them
    // from files, the writer leaves them out); the text height of a TOLERANCE is a field of the
    // DWG record only.
    {"MTEXT", "extentsWidth", kNever},
    {"MTEXT", "extentsHeight", kNever},
    {"TOLERANCE", "textHeight", kNever},
};

bool fieldNotCompared(std::string_view kind, std::string_view field, int16_t version) {
    return std::any_of(std::begin(kUncomparedFields), std::end(kUncomparedFields),
                       [&](const UncomparedField& row) {
                           return row.kind == kind && row.field == field && version < row.firstVersion;
                       });
}

// The names of the table records of a drawing by handle, as "@NAME".
std::map<std::string, std::string> recordNames(const Drawing& drawing) {
    std::map<std::string, std::string> names;
    auto add = [&](const auto& list) {
        for (const auto& node : list) {
            // Names are compared without regard to case, as the format compares them (files
            // before "AC1015" give them in capitals).
            std::string name = node.record.name;
            for (char& c : name)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            names[dbHandleToHex(node.record.handle)] = "@" + name;
        }
    };
    add(drawing.layers);
    add(drawing.linetypes);
    add(drawing.styles);
    add(drawing.dimStyles);
    add(drawing.blocks);
    add(drawing.ucss);
    return names;
}

// A dump line with the references to table records given by the records' names (a file before
// R13 carries names, and the records read back have handles of their own), without the
// record's handle and owner, which such a file need not carry either, and without the fields
// the version does not hold.
std::string namedDump(const Drawing& drawing, const std::string& line, int16_t version, std::string_view kindName = {}) {
    static const std::set<std::string> kReferences = {"layer",          "linetype",  "style",    "block",
                                                      "dimensionStyle", "textStyle", "dimtxsty", "dimldrblk"};
    const std::map<std::string, std::string> names = recordNames(drawing);
    std::string out, kind(kindName);
    for (const std::string& item : dumpItems(line)) {
        const size_t equals = item.find('=');
        const std::string key = item.substr(0, equals == std::string::npos ? 0 : equals);
        std::string value = item.substr(equals == std::string::npos ? item.size() : equals + 1);
        if (key == "handle" || key == "owner" || fieldNotCompared(kind, key, version)) continue;
        if (kind.empty() && key.empty() && item != "ENTITY") kind = item;
        const auto name = names.find(value);
        if (kReferences.count(key) && name != names.end()) value = name->second;
        out += (out.empty() ? "" : " ") + (key.empty() ? item : key + "=" + value);
    }
    return out;
}

// The items of two dump lines that differ, as "name: wanted -> read".
std::string dumpDifferences(const std::string& wanted, const std::string& read) {
    const std::vector<std::string> a = dumpItems(wanted), b = dumpItems(read);
    std::string out;
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string x = i < a.size() ? a[i] : "(none)", y = i < b.size() ? b[i] : "(none)";
        if (x != y) out += "\n    " + x + "  ->  " + y;
    }
    return out;
}

// The common values every entity has, as a version holds them: colour, thickness, linetype
// scale (from "AC1012"), thickness, lineweight and plot style by layer (from "AC1015").
// Thickness: every kind before "AC1012", from then on the kinds that keep one.
void fillHeader(EntityHeader& header, int16_t version, bool thickness, Rng& rng) {
    header.colour = int16_t(1 + rng() % 255);
    if (thickness || version < kVersionAC1012) header.setThickness(double(1 + rng() % 100) / 4.0);
    if (version >= kVersionAC1012) header.setLinetypeScale(double(1 + rng() % 100) / 8.0);
    if (version >= kVersionAC1015) {
        header.lineweight = int16_t(5 * (rng() % 20));
        header.flags |= kEntityPlotStyleByLayer;
    }
}

// One record kind: the entity type (a class kind for the class-based entities), the first
// version that holds it, and how a record of it is made: the fields of its description
// generated, then whatever the kind needs to be written whole (the records its handles name,
// the entities that follow it).
struct EntityCase {
    const char* name;
    uint16_t type;       // kEntity..., or 0 for a class kind
    ClassKind classKind; // when `type` is 0
    int16_t firstVersion;
    bool thickness; // keeps a thickness from "AC1012" on
    // Fills `entity` (type, header and handle already set); may append the entities that
    // follow it to `more`.
    std::function<void(Drawing*, EntityRecord& entity, std::vector<EntityRecord>& more, int16_t version,
                       Rng&)>
        fill;
    uint16_t readAs = 0;  // the kind a file gives the entity back as (0: its own)
};

template <class Body>
auto fromDescription(
    const DxfDescription<Body>& (*fields)(),
    std::function<void(Drawing*, Body&, std::vector<EntityRecord>&, int16_t, Rng&)> finish = {}) {
    return [fields, finish](Drawing* drawing, EntityRecord& e, std::vector<EntityRecord>& more,
                            int16_t version, Rng& rng) {
        Body& body = e.bodyAs<Body>();
        dxfStoreDefaults(fields(), body);
        const Body defaults = body;
        fillFromDescription(fields(), body, version, rng);
        if (finish) finish(drawing, body, more, version, rng);
        clearFieldsNotHeld(fields().entries, body, defaults, version);
    };
}

// The text style of a kind that a new entity leaves without one: the drawing's first style.
template <class Body>
void withTextStyle(Drawing* drawing, Body& body, std::vector<EntityRecord>&, int16_t, Rng&) {
    const auto* first = static_cast<const StoredRecord<StyleRecord>*>(drawing->styles.first);
    ASSERT_NE(first, nullptr);
    body.style = first->record.handle;
}

template <class Record>
Handle newTableRecord(Drawing* drawing, void (*init)(Record&), RecordList<StoredRecord<Record>> Drawing::*list,
                      const std::string& name);
void initDimStyle(DimStyleRecord& record);
Handle newMlineStyle(Drawing* drawing, const std::string& name);
void generatedBytes(OwnedStream& stream, Rng& rng);

// The record being made in a case (0, 1, 2): its lists have no element, one, or several.
int listRound = 0;

// The dimension style of a kind that names one (when the version's files name it): a new record.
template <class Body>
void withDimensionStyle(Drawing* drawing, Body& body, std::span<const DxfField<Body>> fields, int16_t version) {
    if (fieldHeld(fields, "dimensionStyle", version))
        body.dimensionStyle = newTableRecord(drawing, initDimStyle, &Drawing::dimStyles, "VDIMSTYLE" + std::to_string(listRound));
}

// A block named `name` and the number of blocks before it: names of their own, as a save before
// 2000 gives two blocks of one name.
Handle newBlock(Drawing* drawing, const std::string& name) {
    size_t count = 0;
    dbVisitSymbolTable(*drawing, SymbolTable::BlockRecord, [&](const auto& list) {
        for (const auto& node : list) count += node.record.deleted ? 0 : 1;
    });
    BlockRecord block;
    block.name = name + std::to_string(count);
    block.handle = dbNewHandle(*drawing);
    EXPECT_EQ(dbBlockAdd(drawing, block), 1);
    return block.handle;
}

double generatedReal(Rng& rng) {
    return generatedGroup(10, rng).real;
}

size_t listLength(Rng& rng) {
    return listRound == 0 ? 0 : listRound == 1 ? 1 : 2 + rng() % 4;
}
Point3 generatedPoint(Rng& rng) {
    return {generatedReal(rng), generatedReal(rng), generatedReal(rng)};
}

// The lists of a spline: knots, control points with a weight each when the spline is rational
// (flag 4), fit points (with which the fit tolerance goes).
void splineLists(Drawing*, SplineBody& spline, std::vector<EntityRecord>&, int16_t, Rng& rng) {
    SplineData& data = spline.data;
    const size_t controls = listLength(rng);
    for (size_t i = 0; i < controls; ++i)
        data.controlPoints.push_back(generatedPoint(rng));
    for (size_t i = 0; controls && i < controls + size_t(spline.degree) + 1; ++i)
        data.knots.push_back(double(i) + generatedReal(rng) / 1000.0);
    if (spline.flags & 4) {
        for (size_t i = 0; i < controls; ++i)
            data.weights.push_back(1.0 + double(rng() % 64) / 16.0);
    }
    for (size_t i = 0, fits = listLength(rng); i < fits; ++i)
        data.fitPoints.push_back(generatedPoint(rng));
    // A tolerance is written with its list only.
    if (data.knots.empty()) spline.knotTolerance = 0.0;
    if (data.controlPoints.empty()) spline.controlTolerance = 0.0;
    if (data.fitPoints.empty()) spline.fitTolerance = 0.0;
}

// A lightweight polyline: flags, constant width, elevation and vertices with bulges and widths.
void lwpolylineFields(Drawing*, EntityRecord& e, std::vector<EntityRecord>&, int16_t, Rng& rng) {
    LwpolylineBody& polyline = e.bodyAs<LwpolylineBody>();
    const size_t count = listLength(rng);
    // Bulges and widths are flags a file gives through the vertices.
    polyline.flags = kLwpolylineClosed | kLwpolylineConstantWidth |
                     (count ? kLwpolylineHasBulges | kLwpolylineHasWidths : 0);
    polyline.elevation = generatedReal(rng);
    polyline.constantWidth = generatedReal(rng);
    for (size_t i = 0; i < count; ++i) {
        polyline.vertices.push_back({{generatedReal(rng), generatedReal(rng)},
                                     generatedReal(rng),
                                     generatedReal(rng),
                                     generatedReal(rng)});
    }
}

// The vertices of a leader (with a hook line the file adds one, which the reader drops).
void leaderVertices(Drawing*, LeaderBody& leader, std::vector<EntityRecord>&, int16_t, Rng& rng) {
    for (size_t i = 0, count = listLength(rng); i < count; ++i)
        leader.points.push_back(generatedPoint(rng));
}

// The vertices of a multiline, each with the segment and area fill parameters of its lines.
void mlineVertices(Drawing*, MlineBody& mline, std::vector<EntityRecord>&, int16_t, Rng& rng) {
    for (size_t i = 0, count = listLength(rng); i < count; ++i) {
        MlineVertex& vertex = mline.vertices.emplace_back();
        vertex.position = generatedPoint(rng);
        vertex.direction = generatedPoint(rng);
        vertex.miter = generatedPoint(rng);
        for (size_t line = 0, lines = listLength(rng); line < lines; ++line) {
            MlineElementParameters& parameters = vertex.elements.emplace_back();
            for (size_t n = 0, segment = listLength(rng); n < segment; ++n)
                parameters.segment.push_back(generatedReal(rng));
            for (size_t n = 0, fill = rng() % 3; n < fill; ++n)
                parameters.areaFill.push_back(generatedReal(rng));
        }
    }
}

// An IMAGE names its IMAGEDEF (an object of its own) and, through the reactor that the
// definition keeps of it, is named back; its clip boundary is a list of vertices.
void imageWithDefinition(Drawing* drawing, EntityRecord& e, std::vector<EntityRecord>&, int16_t, Rng& rng) {
    RasterImageBody& image = e.bodyAs<RasterImageBody>();
    fillFromDescription(dxfImageDescription(), image, drawing->versionIndex, rng);
    auto addObject = [&](ClassKind kind, Handle owner, auto fill) {
        ObjectRecord object;
        object.header.type = dbAddDefaultClass(drawing->classes, kind);
        EXPECT_EQ(dbInitObject(drawing, object), 1);
        object.header.handle = dbNewHandle(*drawing);
        object.header.owner = owner;
        fill(object);
        const Handle handle = object.header.handle;
        EXPECT_EQ(dbAddObject(drawing, std::move(object)), 1) << dbGetError();
        return handle;
    };
    image.imageDefinition = addObject(ClassKind::ImageDef, drawing->handles.namedObjectDictionary,
                                      [&](ObjectRecord& definition) {
                                          for (const auto& part : dxfImageDefDescription().parts)
                                              fillFromDescription(part.fields, definition.bodyAs<ImageDefBody>(), drawing->versionIndex, rng);
                                      });
    image.imageDefinitionReactor =
        addObject(ClassKind::ImageDefReactor, e.header.handle, [&](ObjectRecord& reactor) {
            reactor.bodyAs<ImageDefReactorBody>().classVersion = 2;
            reactor.bodyAs<ImageDefReactorBody>().image = e.header.handle;
        });
    if (listRound != 0) generatedBytes(image.graphics, rng);
    image.clipVertices.clear();
    for (size_t i = 0, count = listLength(rng); i < count; ++i)
        image.clipVertices.push_back({generatedReal(rng), generatedReal(rng)});
}

// An angle in radians whose degrees a file keeps exactly (eighths of a degree, from -180 up to
// 180, the range an elliptic edge's angles are written in).
double generatedAngle(Rng& rng) {
    DxfGroup degrees;
    degrees.real = double(rng() % 2880) / 8.0 - 180.0;
    return dxfAngle(degrees);
}

// A parameter of an elliptic edge of the ratio that the angle a file gives for it (in degrees)
// gives back exactly, read as a file holds it (in ASCII, eighths of a degree) and as it is
// written (in binary, the degrees as computed): a parameter from 0 up to pi.
double ellipseParameter(double ratio, Rng& rng) {
    for (;;) {
        DxfGroup angle;
        angle.real = double(rng() % 1440) / 8.0;
        const double parameter = dbEllipseAngleToParam(dxfAngle(angle), ratio);
        angle.real = dxfDegrees(dbEllipseParamToAngle(parameter, ratio));
        if (dbEllipseAngleToParam(dxfAngle(angle), ratio) == parameter) return parameter;
    }
}

// A hatch, solid (the second record) or of a pattern, with boundary paths of both layouts in
// turn (polyline paths with and without bulges; edge paths with edges of the four kinds in
// turn), pattern lines with dashes and seed points, each list none, one or several long.
void hatchFields(Drawing*, EntityRecord& e, std::vector<EntityRecord>&, int16_t version, Rng& rng) {
    HatchBody& hatch = e.bodyAs<HatchBody>();
    fillFromDescription(dxfHatchDescription(), hatch, version, rng);
    hatch.solidFill = listRound == 1;
    if (hatch.solidFill) hatch.patternAngle = hatch.patternScale = hatch.patternDouble = 0;
    auto point = [&] { return Point2{generatedReal(rng), generatedReal(rng)}; };
    bool pixelSize = false;
    for (size_t i = 0, paths = listLength(rng); i < paths; ++i) {
        HatchPath& path = hatch.paths.emplace_back();
        const bool polyline = (i + size_t(listRound)) % 2 == 0;
        path.flags = (uint32_t(rng() % 32) & ~kHatchPathPolyline) | (polyline ? kHatchPathPolyline : 0);
        pixelSize = pixelSize || (path.flags & kHatchPathNeedsPixelSize);
        if (polyline) {
            path.hasBulges = int16_t(i % 4 < 2);
            path.closed = int16_t(1 + rng() % 3);
            for (size_t n = 0, count = listLength(rng); n < count; ++n)
                path.vertices.push_back({point(), path.hasBulges ? generatedReal(rng) : 0.0});
        }
        for (size_t n = 0, count = polyline ? 0 : listLength(rng) + (listRound == 2 ? 4 : 0); n < count; ++n) {
            switch ((n + i) % 4) {
            case 0: path.edges.emplace_back(HatchLineEdge{point(), point()}); break;
            case 1:
                path.edges.emplace_back(HatchArcEdge{point(), generatedReal(rng), generatedAngle(rng),
                                                     generatedAngle(rng), int16_t(rng() % 2)});
                break;
            case 2: {
                HatchEllipseEdge ellipse{point(), point(), double(1 + rng() % 16) / 16.0, 0.0, 0.0, int16_t(rng() % 2)};
                ellipse.startParameter = ellipseParameter(ellipse.axisRatio, rng);
                ellipse.endParameter = ellipseParameter(ellipse.axisRatio, rng);
                path.edges.emplace_back(ellipse);
                break;
            }
            default: {
                HatchSplineEdge spline{int32_t(1 + rng() % 5), int16_t(rng() % 2), int16_t(rng() % 2), {}, {}};
                for (size_t k = 0, knots = listLength(rng); k < knots; ++k) spline.knots.push_back(generatedReal(rng));
                for (size_t k = 0, controls = listLength(rng); k < controls; ++k)
                    spline.controlPoints.push_back({point(), spline.rational ? generatedReal(rng) : 1.0});
                path.edges.emplace_back(std::move(spline));
            }
            }
        }
        for (size_t n = 0, count = listLength(rng); n < count; ++n) path.boundaryObjects.push_back(e.header.handle);
    }
    if (!pixelSize) hatch.pixelSize = 0.0;
    for (size_t i = 0, lines = hatch.solidFill ? 0 : listLength(rng); i < lines; ++i) {
        HatchPatternLine& line = hatch.patternLines.emplace_back(HatchPatternLine{generatedAngle(rng), point(), point(), {}});
        for (size_t n = 0, dashes = listLength(rng); n < dashes; ++n) line.dashes.push_back(generatedReal(rng));
    }
    for (size_t i = 0, seeds = listLength(rng); i < seeds; ++i) hatch.seedPoints.push_back(point());
}

Handle listHandle(Drawing* drawing, uint16_t code);

// The SAT text of a modeler entity: lines of letters, digits and blanks (an "A" and a blank
// after it would lose the blank in a 2000 file), some longer than one group holds.
void satText(Drawing*, AcisBody& acis, std::vector<EntityRecord>&, int16_t, Rng& rng) {
    static constexpr std::string_view kCharacters = "abcdefghijklmnopqrstuvwxyz0123456789 ";
    std::string text;
    for (size_t line = 0, lines = 1 + listLength(rng); line < lines; ++line) {
        for (size_t i = 0, length = 1 + rng() % 600; i < length; ++i) text += kCharacters[rng() % kCharacters.size()];
        text += "\r\n";
    }
    ASSERT_TRUE(acis.satText.create(text.size()));
    acis.satText.get()->bytes.assign(text.begin(), text.end());
}

// Bytes of a stream, more than one chunk holds.
void generatedBytes(OwnedStream& stream, Rng& rng) {
    const size_t size = 1 + rng() % 300;
    ASSERT_TRUE(stream.create(size));
    for (size_t i = 0; i < size; ++i) stream.get()->bytes.push_back(uint8_t(rng()));
}

// A proxy entity: the class it proxies, its data and graphics, references of the four kinds to
// records the file holds, its version and format in the files that carry them.
void proxyFields(Drawing* drawing, EntityRecord& e, std::vector<EntityRecord>&, int16_t version, Rng& rng) {
    ProxyEntityBody& proxy = e.bodyAs<ProxyEntityBody>();
    proxy.classNumber = uint16_t(500 + rng() % 100);
    proxy.proxyClassId = kEntityOfClassData;
    if (version >= kVersionAC1015) {
        proxy.version = int32_t(1 + rng() % 100000);
        proxy.dataFormat = int16_t(1 + rng() % 2);
    }
    generatedBytes(proxy.data, rng);
    proxy.dataBitCount = uint32_t(proxy.data.size() * 8 - rng() % 8);
    generatedBytes(proxy.graphics, rng);  // a proxy always gives its graphics' size
    for (size_t i = 0, count = listLength(rng); i < count; ++i) {
        const uint8_t kind = uint8_t(1 + rng() % 4);
        proxy.references.push_back({listHandle(drawing, 350), kind});
    }
}

// The data of a record of a class known only from its CLASS entry, as a load keeps it (the
// groups of its own part as bit-coded data): a file of 2000 holding such a record of generated
// groups of every value form, read, and the record's class added to `drawing`; its references
// name records of `drawing`.
struct ClassData {
    uint16_t classNumber;
    OwnedStream data;
    uint32_t dataBitCount = 0;
    std::vector<ObjectReference> references;
};
ClassData classData(Drawing* drawing, bool entity, Rng& rng) {
    const std::string name = entity ? "VAGREEMENTENTITY" : "VAGREEMENTOBJECT";
    std::vector<std::pair<int, std::string>> groups = {{100, "AcDb" + name}};
    auto real = [&] { return std::to_string(double(rng() % 8000) / 8.0 - 500.0); };
    for (size_t i = 0, count = 2 + rng() % 10; i < count; ++i) {
        switch (rng() % 8) {
        case 0: groups.push_back({1, "V" + std::to_string(rng() % 100000)}); break;
        case 1: groups.insert(groups.end(), {{10, real()}, {20, real()}, {30, real()}}); break;
        case 2: groups.push_back({40, real()}); break;
        case 3: groups.push_back({70, std::to_string(rng() % 30000)}); break;
        case 4: groups.push_back({90, std::to_string(rng() % 100000)}); break;
        case 5: groups.push_back({290, std::to_string(rng() % 2)}); break;
        case 6: groups.push_back({310, generatedGroup(310, rng).text.substr(0, 254)}); break;
        default: groups.push_back({330, entity ? "50" : "E"}); break;
        }
    }
    std::string text = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nCLASSES\n0\nCLASS\n1\n" +
                       name + "\n2\nAcDb" + name + "\n3\nAgreementTest\n90\n0\n280\n0\n281\n" + (entity ? "1" : "0") +
                       "\n0\nENDSEC\n0\nSECTION\n2\n" +
                       (entity ? "ENTITIES\n0\n" + name + "\n5\n50\n100\nAcDbEntity\n8\n0\n"
                               : "OBJECTS\n0\nDICTIONARY\n5\nC\n100\nAcDbDictionary\n0\n" + name + "\n5\nE\n330\nC\n");
    for (const auto& [code, value] : groups) text += std::to_string(code) + "\n" + value + "\n";
    text += "0\nENDSEC\n0\nEOF\n";
    const auto path = std::filesystem::temp_directory_path() / ("tm_agreement_" + std::to_string(::getpid()) + ".dxf");
    std::ofstream(path) << text;
    Drawing* source = rdOpenDrawing(path.c_str(), kOpenOrdinary, 0);
    std::filesystem::remove(path);
    ClassData made;
    made.classNumber = dbAddClass(drawing->classes, name, "AcDb" + name, "AgreementTest", 0,
                                  entity ? kClassOfEntities : kClassOfObjects, 0);
    if (!source) {
        ADD_FAILURE() << "the file of the record is not read: " << dbGetError();
        return made;
    }
    auto take = [&](const auto& body) {
        made.data.create(body.data.size());
        made.data.get()->bytes.assign(body.data.bytes().begin(), body.data.bytes().end());
        made.dataBitCount = body.dataBitCount;
        made.references = body.references;
        EXPECT_GT(made.dataBitCount, 0u);
    };
    if (entity) {
        take(source->modelSpace->first ? static_cast<const EntityNode*>(source->modelSpace->first)
                                             ->record.bodyAs<ProxyEntityBody>()
                                       : ProxyEntityBody{});
    } else {
        ObjectRecord object;
        EXPECT_EQ(dbObjectGet(source, Handle(0xE), object), 1);
        take(object.bodyAs<ProxyObjectBody>());
    }
    dbFreeDrawing(source);
    for (ObjectReference& reference : made.references) reference.handle = listHandle(drawing, 350);
    // Such data comes of a DXF file: a drawing read from DWG keeps the bits of a DWG record.
    drawing->sourceFormat = SourceFormat::AsciiDxf;
    return made;
}

// The text style and, but in the first record, proxy graphics of a kind that carries them.
template <class Body>
void withStyleAndGraphics(Drawing* drawing, Body& body, std::vector<EntityRecord>& more, int16_t version, Rng& rng) {
    withTextStyle(drawing, body, more, version, rng);
    if (listRound != 0) generatedBytes(body.graphics, rng);
}

// A body of class data (of an entity or an object) made as a load makes it.
template <class Body>
void withClassData(Drawing* drawing, Body& body, Rng& rng) {
    ClassData data = classData(drawing, std::is_same_v<Body, ProxyEntityBody>, rng);
    body.classNumber = data.classNumber;
    body.data = std::move(data.data);
    body.dataBitCount = data.dataBitCount;
    body.references = std::move(data.references);
}

const EntityCase kEntityCases[] = {
    {"LINE", kEntityLine, {}, kVersionAC1002, true, fromDescription(dxfLineDescription)},
    {"POINT", kEntityPoint, {}, kVersionAC1002, true, fromDescription(dxfPointDescription)},
    {"CIRCLE", kEntityCircle, {}, kVersionAC1002, true, fromDescription(dxfCircleDescription)},
    {"ARC", kEntityArc, {}, kVersionAC1002, true, fromDescription(dxfArcDescription)},
    {"RAY", kEntityRay, {}, kVersionAC1012, false, fromDescription(dxfRayDescription)},
    {"XLINE", kEntityXline, {}, kVersionAC1012, false, fromDescription(dxfXlineDescription)},
    {"ELLIPSE", kEntityEllipse, {}, kVersionAC1012, false, fromDescription(dxfEllipseDescription)},
    {"TEXT", kEntityText, {}, kVersionAC1002, true, fromDescription(dxfTextDescription)},
    {"ATTDEF",
     kEntityAttributeDefinition,
     {},
     kVersionAC1002,
     true,
     fromDescription(dxfAttributeDefinitionDescription)},
    {"SOLID", kEntitySolid, {}, kVersionAC1002, true, fromDescription(dxfSolidDescription)},
    {"TRACE", kEntityTrace, {}, kVersionAC1002, true, fromDescription(dxfSolidDescription)},
    {"3DFACE", kEntityFace3d, {}, kVersionAC1003, false, fromDescription(dxfFaceDescription)},
    {"INSERT",
     kEntityInsert,
     {},
     kVersionAC1002,
     false,
     fromDescription<InsertBody>(
         dxfInsertDescription,
         [](Drawing* drawing, InsertBody& insert, std::vector<EntityRecord>&, int16_t, Rng&) {
             insert.block = newBlock(drawing, "B");
             insert.attributesFollow = 0;
         })},
    {"INSERT+ATTRIB",
     kEntityInsert,
     {},
     kVersionAC1002,
     false,
     fromDescription<InsertBody>(
         dxfInsertDescription,
         [](Drawing* drawing, InsertBody& insert, std::vector<EntityRecord>& more, int16_t, Rng& rng) {
             insert.block = newBlock(drawing, "B");
             insert.attributesFollow = 1;
             for (int i = 0; i < 2; ++i) {
                 EntityRecord attribute = test::newEntity(drawing, kEntityAttribute);
                 fillFromDescription(dxfAttributeDescription(), attribute.bodyAs<AttributeBody>(), drawing->versionIndex, rng);
                 more.push_back(attribute);
             }
             more.push_back(test::newEntity(drawing, kEntitySequenceEnd));
         })},
    {"SPLINE",
     kEntitySpline,
     {},
     kVersionAC1012,
     false,
     fromDescription<SplineBody>(dxfSplineDescription, splineLists)},
    {"LWPOLYLINE", 0, ClassKind::Lwpolyline, kVersionAC1014, false, lwpolylineFields},
    {"HATCH", 0, ClassKind::Hatch, kVersionAC1014, false, hatchFields},
    {"MTEXT",
     kEntityMtext,
     {},
     kVersionAC1012,
     false,
     fromDescription<MtextBody>(dxfMtextDescription,
                                [](Drawing* drawing, MtextBody& mtext, std::vector<EntityRecord>& more, int16_t version,
                                   Rng& rng) {
                                    withTextStyle(drawing, mtext, more, version, rng);
                                    // A text of pieces (250 bytes a group) with carets and braces
                                    // (no blank after a caret: one that ends a piece is the
                                    // blank the writers add after a last caret).
                                    for (size_t i = 0, length = 1 + rng() % 700; i < length; ++i) {
                                        const char c = "abc xyz{}^0123456789"[rng() % 20];
                                        mtext.text += c == ' ' && mtext.text.ends_with('^') ? 'a' : c;
                                    }
                                })},
    {"TOLERANCE", kEntityTolerance, {}, kVersionAC1012, false,
     fromDescription<ToleranceBody>(dxfToleranceDescription,
                                    [](Drawing* drawing, ToleranceBody& tolerance, std::vector<EntityRecord>&,
                                       int16_t version, Rng&) {
                                        withDimensionStyle(drawing, tolerance, dxfToleranceDescription().entries,
                                                           version);
                                    })},
    {"LEADER", kEntityLeader, {}, kVersionAC1012, false,
     fromDescription<LeaderBody>(dxfLeaderDescription,
                                 [](Drawing* drawing, LeaderBody& leader, std::vector<EntityRecord>& more,
                                    int16_t version, Rng& rng) {
                                     leaderVertices(drawing, leader, more, version, rng);
                                     withDimensionStyle(drawing, leader, dxfLeaderDescription().entries, version);
                                 })},
    // A dimension names its block and, where the version holds it, its style.
    {"DIMENSION", kEntityDimension, {}, kVersionAC1003, false,
     fromDescription<DimensionBody>(dxfDimensionDescription,
                                    [](Drawing* drawing, DimensionBody& dimension, std::vector<EntityRecord>&,
                                       int16_t version, Rng&) {
                                        dimension.block = newBlock(drawing, "VDIMBLOCK" + std::to_string(listRound));
                                        withDimensionStyle(drawing, dimension, dxfDimensionDescription().entries,
                                                           version);
                                    })},
    {"VIEWPORT", kEntityViewport, {}, kVersionAC1009, false, fromDescription(dxfViewportDescription)},
    {"MLINE", kEntityMline, {}, kVersionAC1012, false,
     fromDescription<MlineBody>(dxfMlineDescription,
                                [](Drawing* drawing, MlineBody& mline, std::vector<EntityRecord>& more,
                                   int16_t version, Rng& rng) {
                                    mlineVertices(drawing, mline, more, version, rng);
                                    mline.style = newMlineStyle(drawing, "VMLSTYLE" + std::to_string(listRound));
                                })},
    {"POLYLINE",
     kEntityPolyline,
     {},
     kVersionAC1002,
     true,
     fromDescription<PolylineBody>(
         dxfPolylineDescription,
         [](Drawing* drawing, PolylineBody&, std::vector<EntityRecord>& more, int16_t, Rng& rng) {
             for (int i = 0; i < 2; ++i) {
                 EntityRecord vertex = test::newEntity(drawing, kEntityVertex);
                 fillFromDescription(dxfVertexDescription(), vertex.bodyAs<VertexBody>(), drawing->versionIndex, rng);
                 more.push_back(vertex);
             }
             more.push_back(test::newEntity(drawing, kEntitySequenceEnd));
         })},
    {"IMAGE", 0, ClassKind::Image, kVersionAC1014, false, imageWithDefinition},
    {"OLE2FRAME", 0, ClassKind::Ole2Frame, kVersionAC1012, false,
     fromDescription<Ole2FrameBody>(
         dxfOle2FrameDescription,
         [](Drawing*, Ole2FrameBody& ole, std::vector<EntityRecord>&, int16_t, Rng& rng) {
             // The object's data: binary chunks of up to 127 bytes.
             const size_t size = 1 + rng() % 300;
             ASSERT_TRUE(ole.data.create(size));
             for (size_t i = 0; i < size; ++i)
                 ole.data.get()->bytes.push_back(uint8_t(rng()));
         })},
    {"RTEXT", 0, ClassKind::Rtext, kVersionAC1012, false,
     fromDescription<RtextBody>(dxfRtextDescription, withStyleAndGraphics<RtextBody>)},
    {"SHAPE", kEntityShape, {}, kVersionAC1002, true, fromDescription(dxfShapeDescription)},
    {"3DLINE", kEntityLine3d, {}, kVersionAC1003, false, fromDescription(dxfLine3dDescription), kEntityLine},
    {"REGION", kEntityRegion, {}, kVersionAC1012, false, fromDescription<AcisBody>(dxfAcisDescription, satText)},
    {"3DSOLID", kEntitySolid3d, {}, kVersionAC1012, false, fromDescription<AcisBody>(dxfAcisDescription, satText)},
    {"BODY", kEntityBody, {}, kVersionAC1012, false, fromDescription<AcisBody>(dxfAcisDescription, satText)},
    {"WIPEOUT", 0, ClassKind::Wipeout, kVersionAC1012, false,
     fromDescription<RasterImageBody>(
         dxfWipeoutDescription,
         [](Drawing*, RasterImageBody& wipeout, std::vector<EntityRecord>&, int16_t, Rng& rng) {
             for (size_t i = 0, count = listLength(rng); i < count; ++i)
                 wipeout.clipVertices.push_back({generatedReal(rng), generatedReal(rng)});
             if (listRound != 0) generatedBytes(wipeout.graphics, rng);
         })},
    {"ACAD_PROXY_ENTITY", kEntityOfClassData, {}, kVersionAC1012, false, proxyFields},
    // An entity of a class known only from its CLASS entry, its groups kept as read.
    {"VAGREEMENTENTITY", kEntityOfClassData, {}, kVersionAC1012, false,
     [](Drawing* drawing, EntityRecord& e, std::vector<EntityRecord>&, int16_t, Rng& rng) {
         withClassData(drawing, e.bodyAs<ProxyEntityBody>(), rng);
     }},
    {"ARCALIGNEDTEXT", 0, ClassKind::ArcAlignedText, kVersionAC1012, false,
     fromDescription<ArcAlignedTextBody>(dxfArcAlignedTextDescription, withStyleAndGraphics<ArcAlignedTextBody>)},
};

// One case: a kind (of entity or table record), a version that holds it, a form, the seed of
// its values.
template <class Kind> struct Agreement {
    const Kind* kind;
    int16_t version;
    uint8_t format;
    uint32_t seed;
};
using AgreementCase = Agreement<EntityCase>;

template <class Kind> void PrintTo(const Agreement<Kind>& c, std::ostream* out) {
    *out << c.kind->name << " " << kVersionSignatures[c.version]
         << (c.format == kSaveFormatBinaryDxf ? " binary" : " ASCII") << " seed " << c.seed;
}

template <class Kind> std::string caseName(const ::testing::TestParamInfo<Agreement<Kind>>& info) {
    std::string name = std::string(info.param.kind->name) + "_" +
                       std::string(kVersionSignatures[info.param.version]) +
                       (info.param.format == kSaveFormatBinaryDxf ? "_binary" : "_ascii");
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

// Every kind in every version from its first, in both forms.
template <class Kind, size_t N> std::vector<Agreement<Kind>> casesOf(const Kind (&kinds)[N], uint32_t seed) {
    std::vector<Agreement<Kind>> cases;
    for (const Kind& kind : kinds) {
        for (int16_t version = kind.firstVersion; version <= kVersionAC1015; ++version) {
            for (uint8_t format : {kSaveFormatAsciiDxf, kSaveFormatBinaryDxf})
                cases.push_back({&kind, version, format, seed++});
        }
    }
    return cases;
}

template <class Kind>
class AgreementTest : public test::WriterTest, public ::testing::WithParamInterface<Agreement<Kind>> {
  protected:
    // The drawing saved in the case's form and version, read back.
    Drawing* savedAndRead(Drawing* drawing) {
        const Agreement<Kind>& c = this->GetParam();
        const auto path = folder_ / (c.format == kSaveFormatBinaryDxf ? "agreement.dxfb" : "agreement.dxf");
        EXPECT_EQ(test::saveAs(drawing, path, c.format, c.version), 1) << dbGetError();
        Drawing* back = keep(rdOpenDrawing(path.c_str(), kOpenOrdinary, 0));
        EXPECT_NE(back, nullptr) << dbGetError();
        return back;
    }
};

using DxfAgreementTest = AgreementTest<EntityCase>;

TEST_P(DxfAgreementTest, RecordReadsBackAsWritten) {
    const AgreementCase& c = GetParam();
    Drawing* drawing = keep(dbCreateDrawing(nullptr, nullptr, 0, c.version));
    ASSERT_NE(drawing, nullptr);
    if (!c.kind->type && !dbClassNumber(drawing->classes, c.kind->classKind)) {
        // A class a new drawing does not list: added as a file that holds such entities lists it.
        const std::string_view name = dbClassKindDxfName(c.kind->classKind);
        ASSERT_NE(dbAddClass(drawing->classes, name, name, "AgreementTest", 0, kEntityOfClassData, 0), 0);
    }
    const uint16_t type = c.kind->type ? c.kind->type : dbClassNumber(drawing->classes, c.kind->classKind);
    ASSERT_NE(type, 0) << "the new drawing has no class " << dbClassKindDxfName(c.kind->classKind);
    Rng rng(c.seed);
    std::vector<std::string> wanted;
    for (int round = 0; round < 3; ++round) {
        listRound = round;
        EntityRecord e = test::newEntity(drawing, type);
        fillHeader(e.header, c.version, c.kind->thickness, rng);
        std::vector<EntityRecord> more;
        c.kind->fill(drawing, e, more, c.version, rng);
        ASSERT_EQ(wrEntityWritable(*drawing, c.version, e), 1);
        ASSERT_EQ(dbAppendEntity(drawing, drawing->modelSpace, e), 1) << dbGetError();
        for (EntityRecord& follower : more) {
            fillHeader(follower.header, c.version, false, rng);
            // The vertices of a polyline (but the faces of a polyface mesh) and its SEQEND
            // have the polyline's colour (flag 128 marks a face): a load gives it to them.
            const VertexBody* vertex = follower.body.getIf<VertexBody>();
            if (type == kEntityPolyline && !(vertex && (vertex->flags & 128)))
                follower.header.colour = e.header.colour;
        }
        for (const EntityRecord& follower : more)
            ASSERT_EQ(dbAppendEntity(drawing, drawing->modelSpace, follower), 1);
    }
    for (const EntityNode& node : *drawing->modelSpace) {
        EntityRecord expected = node.record;
        if (c.kind->readAs && expected.header.type == type) expected.header.type = c.kind->readAs;
        wanted.push_back(namedDump(*drawing, dbDumpEntity(*drawing, expected), c.version));
    }
    Drawing* back = savedAndRead(drawing);
    ASSERT_NE(back, nullptr);
    std::vector<std::string> read;
    for (const EntityNode& node : *back->modelSpace)
        read.push_back(namedDump(*back, dbDumpEntity(*back, node.record), c.version));
    ASSERT_EQ(read.size(), wanted.size());
    for (size_t i = 0; i < wanted.size(); ++i) {
        EXPECT_EQ(read[i], wanted[i]) << "record " << i << ":" << dumpDifferences(wanted[i], read[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DxfAgreementTest, ::testing::ValuesIn(casesOf(kEntityCases, 1)),
                         caseName<EntityCase>);

// --- Table records -------------------------------------------------------------------------

// The dump lines of a drawing's records of one table ("LAYER ..."), by record name (names are
// the records' identity in a file; the order of a table is not compared here).
std::map<std::string, std::string> tableLines(const Drawing& drawing, std::string_view table,
                                              int16_t version) {
    std::map<std::string, std::string> lines;
    const std::string text = dbDumpDrawingText(drawing);
    const std::string start = std::string(table) + " ";
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        if (!line.starts_with(start)) continue;
        const std::vector<std::string> items = dumpItems(line);
        // A record by its name, a class by its DXF name.
        const auto name = std::find_if(items.begin(), items.end(), [](const std::string& item) {
            return item.starts_with("name=") || item.starts_with("dxfName=");
        });
        std::string key = name == items.end() ? "" : name->substr(name->find('=') + 1);
        for (char& c : key)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        lines[key] = namedDump(drawing, line, version);
    }
    return lines;
}

// One symbol table: its name in the dump, the first version that holds it, the records a new
// drawing already has in it, and how a record is made and added.
struct TableCase {
    const char* name;
    int16_t firstVersion;
    std::function<void(Drawing*, Rng&)> add;
};

// A record starts as a load starts it (`init`, the description's values of a file that leaves
// a group out).
template <class Record>
auto recordFromDescription(const DxfDescription<Record>& (*fields)(), void (*init)(Drawing&, Record&),
                           RecordList<StoredRecord<Record>> Drawing::*list,
                           void (*finish)(Drawing*, Record&, Rng&) = nullptr) {
    return [=](Drawing* drawing, Rng& rng) {
        Record record;
        init(*drawing, record);
        dxfStoreDefaults(fields(), record);
        fillFromDescription(fields(), record, drawing->versionIndex, rng);
        record.handle = dbNewHandle(*drawing);
        if (finish) finish(drawing, record, rng);
        ASSERT_NE(dbAddTableRecord(record.handle, drawing->handleIndex,
                                   StoredRecord<Record>(std::move(record)), &(drawing->*list), kInsertAtEnd,
                                   nullptr),
                  nullptr);
    };
}

void initLayer(LayerRecord& record) {
    record = LayerRecord{};
}
void initDimStyle(DimStyleRecord& record) {
    record = DimStyleRecord{};
}
// An initialisation of a record that does not need the drawing.
template <class Record, void (*Init)(Record&)>
void init(Drawing&, Record& record) {
    Init(record);
}

// The dashes of a linetype, as many as its count says.
void linetypeDashes(Drawing*, LinetypeRecord& record, Rng& rng) {
    for (int16_t i = 0; i < record.dashCount; ++i)
        record.dashes[size_t(i)].length = double(1 + rng() % 64) / 8.0;
}

void layerLinetype(Drawing* drawing, LayerRecord& record, Rng&) {
    ASSERT_EQ(dbLtypeFindByName(drawing, "CONTINUOUS", record.linetype), 1);
}

// The text style a dimension style names, and a fit setting of the four there are.
void dimStyleReferences(Drawing* drawing, DimStyleRecord& record, Rng& rng) {
    ASSERT_EQ(dbFindStyleHandle(drawing, "STANDARD", record.dimtxsty), 1);
    const uint8_t fit = uint8_t(1 + rng() % 3);
    if (fieldHeld(dxfDimStyleDescription().entries, "dimatfit", drawing->versionIndex)) record.dimatfit = fit;
}

const TableCase kTableCases[] = {
    {"LTYPE", kVersionAC1002,
     recordFromDescription(dxfLinetypeDescription, init<LinetypeRecord, dbInitLinetypeRecord>, &Drawing::linetypes,
                           linetypeDashes)},
    {"LAYER", kVersionAC1002,
     recordFromDescription(dxfLayerDescription, init<LayerRecord, initLayer>, &Drawing::layers, layerLinetype)},
    {"STYLE", kVersionAC1002,
     recordFromDescription(dxfStyleDescription, init<StyleRecord, dbInitStyleRecord>, &Drawing::styles)},
    {"VIEW", kVersionAC1002,
     recordFromDescription(dxfViewDescription, init<ViewRecord, dbInitViewRecord>, &Drawing::views)},
    {"VPORT", kVersionAC1006,
     recordFromDescription(dxfVportDescription, init<VportRecord, dbInitVportRecord>, &Drawing::vports)},
    {"UCS", kVersionAC1006, recordFromDescription(dxfUcsDescription, init<UcsRecord, dbInitUcsRecord>, &Drawing::ucss)},
    {"APPID", kVersionAC1009,
     recordFromDescription(dxfAppIdDescription, init<AppIdRecord, dbInitAppIdRecord>, &Drawing::appIds)},
    {"DIMSTYLE", kVersionAC1009,
     recordFromDescription(dxfDimStyleDescription, dbInitDimStyleRecord, &Drawing::dimStyles, dimStyleReferences)},
    // A block record of the fields its BLOCK entity and its BLOCK_RECORD entry carry: no path
    // nor base point z before "AC1009", a preview from 2000 on; of the flags only the one of
    // attribute definitions (the others make a block external or anonymous).
    {"BLOCK_RECORD", kVersionAC1002,
     [](Drawing* drawing, Rng& rng) {
         const int16_t version = drawing->versionIndex;
         BlockRecord block;
         fillFromDescription(dxfBlockDescription(), block, version, rng);
         block.flags &= 2;
         if (version < kVersionAC1009) {
             block.xrefPath.clear();
             block.basePoint.z = 0.0;
         }
         if (version >= kVersionAC1015) generatedBytes(block.preview, rng);
         block.xrefState = 255;  // as a load marks a block that refers to no file
         block.handle = dbNewHandle(*drawing);
         ASSERT_EQ(dbBlockAdd(drawing, block), 1) << dbGetError();
     }},
    // A class of its generated DXF name, of entities or objects (the files from R13 on).
    {"CLASS", kVersionAC1012,
     [](Drawing* drawing, Rng& rng) {
         ClassEntry entry;
         fillFromDescription(dxfClassDescription(), entry, drawing->versionIndex, rng);
         ASSERT_NE(dbAddClass(drawing->classes, entry.dxfName, entry.className, entry.applicationName,
                              entry.proxyFlags, rng() % 2 ? kClassOfEntities : kClassOfObjects, entry.wasAZombie),
                   0);
     }},
};

using DxfTableAgreementTest = AgreementTest<TableCase>;

TEST_P(DxfTableAgreementTest, RecordReadsBackAsWritten) {
    const Agreement<TableCase>& c = GetParam();
    Drawing* drawing = keep(dbCreateDrawing(nullptr, nullptr, 0, c.version));
    ASSERT_NE(drawing, nullptr);
    const size_t present = tableLines(*drawing, c.kind->name, c.version).size();
    Rng rng(c.seed);
    for (int round = 0; round < 3; ++round)
        c.kind->add(drawing, rng);
    const std::map<std::string, std::string> wanted = tableLines(*drawing, c.kind->name, c.version);
    ASSERT_EQ(wanted.size(), present + 3);
    Drawing* back = savedAndRead(drawing);
    ASSERT_NE(back, nullptr);
    const std::map<std::string, std::string> read = tableLines(*back, c.kind->name, c.version);
    for (const auto& [name, line] : wanted) {
        if (!name.starts_with("\"V")) continue; // a record of the new drawing
        const auto found = read.find(name);
        ASSERT_NE(found, read.end()) << name << " is not read back";
        EXPECT_EQ(found->second, line) << name << ":" << dumpDifferences(line, found->second);
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, DxfTableAgreementTest, ::testing::ValuesIn(casesOf(kTableCases, 1000)),
                         caseName<TableCase>);

// --- Objects -------------------------------------------------------------------------------

// One object kind with a description: its name, class, first version, and how its fields are
// generated (every part of the description, with a few elements in each list part).
struct ObjectCase {
    const char* name;
    ClassKind kind;
    uint16_t type;  // of a kind that is not a class; 0 for a class's
    int16_t firstVersion;
    std::function<void(Drawing*, ObjectRecord&, Rng&)> fill;
};

// A new dictionary owned by `owner`; its handle.
Handle newDictionary(Drawing* drawing, Handle owner) {
    ObjectRecord object;
    object.header.type = kObjectDictionary;
    EXPECT_EQ(dbInitObject(drawing, object), 1);
    object.header.handle = dbNewHandle(*drawing);
    object.header.owner = owner;
    EXPECT_EQ(dbAddObject(drawing, object), 1);
    return object.header.handle;
}

// A handle of a list element: a reference (codes 330-349) names an entity of its own (a reference
// to no record is cleared on reading), an owning one (350-369) an object of its own (a dictionary
// entry names an object the file carries), any other handle is a new value.
Handle listHandle(Drawing* drawing, uint16_t code) {
    if (code < 330 || code > 369) return dbNewHandle(*drawing);
    if (code >= 350) return newDictionary(drawing, drawing->handles.namedObjectDictionary);
    EntityRecord line = test::newEntity(drawing, kEntityLine);
    EXPECT_EQ(dbAppendEntity(drawing, drawing->modelSpace, line), 1);
    return line.header.handle;
}

// A group item of `code` with a generated value of its form (a handle names a record, as a list
// element's does).
GroupItem generatedItem(Drawing* drawing, uint16_t code, Rng& rng) {
    const DxfGroup g = generatedGroup(code, rng);
    GroupItem item;
    item.code = code;
    switch (dbGroupItemForm(code)) {
    case GroupForm::Text: item.text = "V" + std::to_string(rng() % 100000); break;
    case GroupForm::Point: item.point = {generatedGroup(10, rng).real, generatedGroup(10, rng).real, g.real}; break;
    case GroupForm::Int16: item.int16 = g.shortValue; break;
    case GroupForm::Int32: item.int32 = g.longValue; break;
    case GroupForm::Real: item.real = g.real; break;
    case GroupForm::Binary: item.binary = dbHexToBytes(generatedGroup(310, rng).text); break;
    case GroupForm::Handle: item.handle = listHandle(drawing, code); break;
    case GroupForm::None: break;
    }
    return item;
}

// Codes of every value form, among them some from 1000 on (an XRECORD's data holds them).
constexpr uint16_t kStreamCodes[] = {1, 10, 40, 70, 90, 280, 310, 330, 340, 350, 360, 1000, 1040, 1070, 1071};

template <class Body> ObjectCase objectCase(const DxfObjectDescription<Body>& (*description)()) {
    const DxfObjectDescription<Body>& d = description();
    return {d.name.data(), d.kind, d.type, d.firstVersion, [description](Drawing* drawing, ObjectRecord& object, Rng& rng) {
                Body& body = object.bodyAs<Body>();
                const Body defaults = body;
                for (const DxfObjectPart<Body>& part : description().parts) {
                    fillFromDescription(part.fields, body, drawing->versionIndex, rng);
                    clearFieldsNotHeld(part.fields, body, defaults, drawing->versionIndex);
                    if (!part.list) continue;
                    for (size_t i = 0, count = 1 + rng() % 4; i < count; ++i) {
                        for (uint16_t code : part.list->elementCodes) {
                            DxfGroup g = generatedGroup(code, rng);
                            if (dxfValueType(code) == DxfValueType::Handle) g.handle = listHandle(drawing, code);
                            ASSERT_TRUE(part.list->store(body, g, 1 << 20)) << code;
                        }
                    }
                    ASSERT_GT(part.list->size(body), 0u);
                }
                // A stream of none, one or several items of the codes it takes.
                for (const DxfObjectPart<Body>& part : description().parts) {
                    if (!part.stream) continue;
                    std::vector<GroupItem> items;
                    for (size_t i = 0, count = rng() % 3 == 0 ? rng() % 2 : 2 + rng() % 8; i < count; ++i) {
                        const uint16_t code = kStreamCodes[rng() % std::size(kStreamCodes)];
                        if (part.stream->takes(code)) items.push_back(generatedItem(drawing, code, rng));
                    }
                    part.stream->store(body, std::move(items));
                }
            }};
}

// A DIMASSOC whose every reference is written: an associativity of all four points, and the
// intersection groups only in references that snap to an intersection.
ObjectCase dimAssocCase() {
    ObjectCase c = objectCase(dxfDimAssocDescription);
    c.fill = [fill = c.fill](Drawing* drawing, ObjectRecord& object, Rng& rng) {
        fill(drawing, object, rng);
        DimAssocBody& body = object.bodyAs<DimAssocBody>();
        body.associativity |= 15;
        for (DimAssocPointReference& r : body.references) {
            if (rng() % 2) {
                r.objectSnapType = 11;
                continue;
            }
            r.intersectionObject = Handle();
            r.intersectionSubentityType = 0;
            r.intersectionGraphicsIndex = 0;
            r.intersectionPath = Handle();
        }
    };
    return c;
}

const ObjectCase kObjectCases[] = {
    objectCase(dxfDictionaryVarDescription),   objectCase(dxfImageDefDescription),
    objectCase(dxfImageDefReactorDescription), objectCase(dxfIdBufferDescription),
    objectCase(dxfSortentsTableDescription),   objectCase(dxfObjectPtrDescription),
    objectCase(dxfPlaceholderDescription),     objectCase(dxfRasterVariablesDescription),
    objectCase(dxfPlotSettingsDescription),    objectCase(dxfLayoutDescription),
    objectCase(dxfWipeoutVariablesDescription),  objectCase(dxfDictionaryDescription),
    objectCase(dxfGroupDescription),              objectCase(dxfDictionaryWithDefaultDescription),
    objectCase(dxfLayerIndexDescription),
    objectCase(dxfVbaProjectDescription),
    objectCase(dxfMlineStyleDescription),
    objectCase(dxfSpatialIndexDescription),     objectCase(dxfSpatialFilterDescription),
    objectCase(dxfXrecordDescription),          objectCase(dxfProxyObjectDescription),
    dimAssocCase(),
    // An object of a class known only from its CLASS entry, its groups kept as read (from
    // R14 on: an R13 file gives such an object as a proxy without its data).
    {"VAGREEMENTOBJECT", ClassKind{}, kObjectOfClassData, kVersionAC1014,
     [](Drawing* drawing, ObjectRecord& object, Rng& rng) {
         withClassData(drawing, object.bodyAs<ProxyObjectBody>(), rng);
     }},
};

// The dump lines of the objects of the given handles, by handle.
std::map<std::string, std::string> objectLines(const Drawing& drawing, const std::set<std::string>& handles,
                                               int16_t version, std::string_view kind) {
    std::map<std::string, std::string> lines;
    const std::string text = dbDumpDrawingText(drawing);
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        if (!line.starts_with("OBJECT ")) continue;
        const std::vector<std::string> items = dumpItems(line);
        if (items.size() > 1 && items[1].starts_with("handle=") && handles.count(items[1].substr(7)))
            lines[items[1].substr(7)] = namedDump(drawing, line, version, kind);
    }
    return lines;
}

using DxfObjectAgreementTest = AgreementTest<ObjectCase>;

TEST_P(DxfObjectAgreementTest, RecordReadsBackAsWritten) {
    const Agreement<ObjectCase>& c = GetParam();
    Drawing* drawing = keep(dbCreateDrawing(nullptr, nullptr, 0, c.version));
    ASSERT_NE(drawing, nullptr);
    uint16_t type = c.kind->type ? c.kind->type : dbAddDefaultClass(drawing->classes, c.kind->kind);
    // A kind without a default class (DIMASSOC) gets a class of its name.
    if (type == 0) type = dbAddClass(drawing->classes, c.kind->name, c.kind->name, "Tests", 0, kClassOfObjects, 0);
    ASSERT_NE(type, 0);
    Rng rng(c.seed);
    std::set<std::string> handles;
    for (int round = 0; round < 3; ++round) {
        ObjectRecord object;
        object.header.type = type;
        ASSERT_EQ(dbInitObject(drawing, object), 1);
        object.header.handle = dbNewHandle(*drawing);
        object.header.owner = drawing->handles.namedObjectDictionary;
        c.kind->fill(drawing, object, rng);
        handles.insert(dbHandleToHex(object.header.handle));
        ASSERT_EQ(dbAddObject(drawing, object), 1) << dbGetError();
    }
    const std::map<std::string, std::string> wanted = objectLines(*drawing, handles, c.version, c.kind->name);
    ASSERT_EQ(wanted.size(), handles.size());
    Drawing* back = savedAndRead(drawing);
    ASSERT_NE(back, nullptr);
    const std::map<std::string, std::string> read = objectLines(*back, handles, c.version, c.kind->name);
    for (const auto& [handle, line] : wanted) {
        const auto found = read.find(handle);
        ASSERT_NE(found, read.end()) << handle << " is not read back";
        EXPECT_EQ(found->second, line) << handle << ":" << dumpDifferences(line, found->second);
    }
}

INSTANTIATE_TEST_SUITE_P(Objects, DxfObjectAgreementTest, ::testing::ValuesIn(casesOf(kObjectCases, 2000)),
                         caseName<ObjectCase>);

// Every kind of record the DXF descriptions know has its case above: each entity kind (those
// that belong to another record with that record: a BLOCK its block record's, the BLOCK_RECORD
// case; an ATTRIB its INSERT's; a VERTEX its POLYLINE's), each described object kind.
TEST(DxfAgreementCases, CoverEveryKindTheDescriptionsKnow) {
    auto entityCase = [](uint16_t type, ClassKind kind) {
        if (type == kEntityBlock || type == kEntityAttribute || type == kEntityVertex) return true;
        return std::any_of(std::begin(kEntityCases), std::end(kEntityCases), [&](const EntityCase& c) {
            return type < kEntityOfClassData ? c.type == type : (c.type == 0 && c.classKind == kind);
        });
    };
#define DXF_EXPECT_FIXED_CASE(name, Body, type) EXPECT_TRUE(entityCase(type, {})) << #name;
#define DXF_EXPECT_CLASS_CASE(name, Body, kind) EXPECT_TRUE(entityCase(kEntityOfClassData + 1, kind)) << #name;
    DXF_FIXED_ENTITY_KINDS(DXF_EXPECT_FIXED_CASE)
    DXF_CLASS_ENTITY_KINDS(DXF_EXPECT_CLASS_CASE)
#undef DXF_EXPECT_FIXED_CASE
#undef DXF_EXPECT_CLASS_CASE
    for (size_t i = 0; i < kClassKindCount; ++i) {
        const ClassKind kind = ClassKind(i);
        const bool described = dxfVisitObjectDescription(kind, [](const auto&) {});
        const bool covered = std::any_of(std::begin(kObjectCases), std::end(kObjectCases),
                                         [&](const ObjectCase& c) { return c.type == 0 && c.kind == kind; });
        EXPECT_TRUE(!described || covered) << dbClassKindDxfName(kind);
    }
}

// --- Header variables ----------------------------------------------------------------------

// The value variables a version's HEADER section holds, walked as the writer walks the table
// (the saves here write the later release of "AC1009").
std::vector<const HeaderVariable*> heldVariables(int16_t version) {
    std::vector<const HeaderVariable*> held;
    for (const HeaderVariable& row : dbDxfHeaderRows()) {
        if (!(row.versions & (1u << version))) continue;
        if (row.form == DxfHeaderForm::Stop) break;
        if (row.type == HeaderValueType::EntryName || row.type == HeaderValueType::None) continue;
        held.push_back(&row);
    }
    return held;
}

// The entry-name variables (a current table entry, which DXF names by its name) a version's
// HEADER section holds.
std::vector<HeaderEntryName> heldEntryNames(int16_t version) {
    std::vector<HeaderEntryName> held;
    for (const HeaderVariable& row : dbDxfHeaderRows()) {
        if (!(row.versions & (1u << version))) continue;
        if (row.form == DxfHeaderForm::Stop) break;
        if (row.type == HeaderValueType::EntryName) held.push_back(HeaderEntryName(row.limit));
    }
    return held;
}

// A new record of a table, named `name`, with the defaults of a new record; its handle.
template <class Record>
Handle newTableRecord(Drawing* drawing, void (*init)(Record&), RecordList<StoredRecord<Record>> Drawing::*list,
                      const std::string& name) {
    Record record;
    init(record);
    record.name = name;
    record.handle = dbNewHandle(*drawing);
    const Handle handle = record.handle;
    EXPECT_NE(dbAddTableRecord(handle, drawing->handleIndex, StoredRecord<Record>(std::move(record)),
                               &(drawing->*list), kInsertAtEnd, nullptr),
              nullptr);
    return handle;
}

void initLinetype(LinetypeRecord& record) {
    dbInitLinetypeRecord(record);
}

Handle newLayer(Drawing* drawing, const std::string& name) {
    LayerRecord layer;
    EXPECT_EQ(dbLtypeFindByName(drawing, "CONTINUOUS", layer.linetype), 1);
    layer.name = name;
    layer.handle = dbNewHandle(*drawing);
    EXPECT_NE(dbAddTableRecord(layer.handle, drawing->handleIndex, StoredRecord<LayerRecord>(layer),
                               &drawing->layers, kInsertAtEnd, nullptr),
              nullptr);
    return layer.handle;
}

// A new MLINESTYLE of the drawing's dictionary of them, named `name`; its handle.
Handle newMlineStyle(Drawing* drawing, const std::string& name) {
    ObjectRecord style;
    style.header.type = kObjectMlineStyle;
    EXPECT_EQ(dbInitObject(drawing, style), 1);
    style.bodyAs<MlineStyleBody>().name = name;
    style.header.handle = dbNewHandle(*drawing);
    style.header.owner = drawing->handles.mlineStyleDictionary;
    const Handle handle = style.header.handle;
    EXPECT_EQ(dbAddObject(drawing, style), 1);
    return handle;
}

// The entry-name variables with a current handle: its dump key, and a new record to name.
// (The base and reference UCS names are written empty.)
struct CurrentEntryCase {
    HeaderEntryName which;
    const char* key;
    Handle CurrentEntryHandles::*handle;
    std::function<Handle(Drawing*)> make;
};
const CurrentEntryCase kCurrentEntryCases[] = {
    {HeaderEntryName::Clayer, "clayer", &CurrentEntryHandles::clayer,
     [](Drawing* d) { return newLayer(d, "VLAYER"); }},
    {HeaderEntryName::Celtype, "celtype", &CurrentEntryHandles::celtype,
     [](Drawing* d) { return newTableRecord(d, initLinetype, &Drawing::linetypes, "VLINETYPE"); }},
    {HeaderEntryName::Textstyle, "textstyle", &CurrentEntryHandles::textstyle,
     [](Drawing* d) { return newTableRecord(d, dbInitStyleRecord, &Drawing::styles, "VSTYLE"); }},
    {HeaderEntryName::Dimtxsty, "dimtxsty", &CurrentEntryHandles::dimtxsty,
     [](Drawing* d) { return newTableRecord(d, dbInitStyleRecord, &Drawing::styles, "VDIMTEXT"); }},
    {HeaderEntryName::Dimstyle, "dimstyle", &CurrentEntryHandles::dimstyle,
     [](Drawing* d) { return newTableRecord(d, initDimStyle, &Drawing::dimStyles, "VDIMSTYLE"); }},
    {HeaderEntryName::Ucsname, "ucsname", &CurrentEntryHandles::ucsname,
     [](Drawing* d) { return newTableRecord(d, dbInitUcsRecord, &Drawing::ucss, "VUCS"); }},
    {HeaderEntryName::Pucsname, "pucsname", &CurrentEntryHandles::pucsname,
     [](Drawing* d) { return newTableRecord(d, dbInitUcsRecord, &Drawing::ucss, "VPAPERUCS"); }},
    {HeaderEntryName::Cmlstyle, "cmlstyle", &CurrentEntryHandles::cmlstyle,
     [](Drawing* d) { return newMlineStyle(d, "VMLSTYLE"); }},
};

// Makes the current entry of each held entry-name variable a new record of its table; the
// dump keys of the handles set.
std::vector<std::string> setCurrentEntries(Drawing* drawing, int16_t version) {
    std::vector<std::string> keys;
    for (HeaderEntryName which : heldEntryNames(version)) {
        for (const CurrentEntryCase& entry : kCurrentEntryCases) {
            if (entry.which != which) continue;
            drawing->header->current.*entry.handle = entry.make(drawing);
            keys.push_back(entry.key);
        }
    }
    return keys;
}

// The named fields of the HEADER-CURRENT dump line, references given by record name.
std::map<std::string, std::string> currentEntries(const Drawing& drawing) {
    const std::map<std::string, std::string> names = recordNames(drawing);
    std::map<std::string, std::string> fields;
    const std::string text = dbDumpDrawingText(drawing);
    const size_t at = text.find("HEADER-CURRENT ");
    if (at == std::string::npos) return fields;
    for (const std::string& item : dumpItems(text.substr(at, text.find('\n', at) - at))) {
        const size_t equals = item.find('=');
        if (equals == std::string::npos) continue;
        const auto name = names.find(item.substr(equals + 1));
        fields[item.substr(0, equals)] = name == names.end() ? item.substr(equals + 1) : name->second;
    }
    return fields;
}

// Variables whose written value is not the stored one by the format's own rule: the version's
// signature, the maintenance version of a 2000 file, the save's own handle seed, the arrow
// blocks (named from the header's block handles), the fit and unit codes of R13 and R14 (the
// older meanings, turned back when the drawing is loaded).
bool headerValueByRule(const HeaderVariable& row) {
    switch (row.form) {
    case DxfHeaderForm::AcadVer:
    case DxfHeaderForm::AcadMaintVer:
    case DxfHeaderForm::HandSeed:
    case DxfHeaderForm::ArrowBlock:
    case DxfHeaderForm::DimFit:
    case DxfHeaderForm::DimUnit: return true;
    default: return false;
    }
}

// A value of the variable's type other than its template value; points that the version
// writes without z lie at z = 0, a DXF file names code pages by name, and 290 groups are flags.
HeaderValue generatedHeaderValue(const HeaderVariable& row, const HeaderValue& template_, int16_t version,
                                 Rng& rng) {
    for (;;) {
        HeaderValue value;
        switch (row.type) {
        case HeaderValueType::U8:
        case HeaderValueType::I16:
        case HeaderValueType::UserInt:
            value = row.code >= 290 && row.code < 300 ? int32_t(rng() % 2) : int32_t(1 + rng() % 6);
            break;
        case HeaderValueType::Double:
        case HeaderValueType::UserReal: {
            double real = generatedReal(rng);
            // An angle goes out in degrees and comes back in radians: settled on a value that
            // the two conversions give back exactly.
            for (int round = 0; row.form == DxfHeaderForm::Angle && round < 4; ++round) {
                const double back = real * (180.0 / std::numbers::pi) / 180.0 * std::numbers::pi;
                if (back == real) break;
                real = back;
            }
            value = real;
            break;
        }
        case HeaderValueType::Point2: value = Point2{generatedReal(rng), generatedReal(rng)}; break;
        case HeaderValueType::Point3: {
            Point3 p = generatedPoint(rng);
            if (row.form == DxfHeaderForm::Point2 || (row.form == DxfHeaderForm::Point3 && version < row.zFrom))
                p.z = 0.0;
            value = p;
            break;
        }
        case HeaderValueType::Text: value = "V" + std::to_string(rng() % 100000); break;
        case HeaderValueType::Date:
            value = HeaderDate{uint32_t(2440000 + rng() % 20000), uint32_t(rng() % 86400000)};
            break;
        case HeaderValueType::CodePage: {
            int number = int(rng() % 40);
            while (!dbCodePageName(number) || !*dbCodePageName(number))
                number = (number + 1) % 40;
            value = int32_t(number);
            break;
        }
        default: return template_;
        }
        if (value != template_) return value;
    }
}

// The "HEADER NAME value" lines of a drawing's dump, by name.
std::map<std::string, std::string> headerLines(const Drawing& drawing) {
    std::map<std::string, std::string> lines;
    const std::string text = dbDumpDrawingText(drawing);
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.starts_with("HEADER ")) continue;
        lines[line.substr(7, line.find(' ', 7) - 7)] = line;
    }
    return lines;
}

struct HeaderCase {
    const char* name;
    int16_t firstVersion;
};
const HeaderCase kHeaderCases[] = {{"HEADER", kVersionAC1002}};

using DxfHeaderAgreementTest = AgreementTest<HeaderCase>;

TEST_P(DxfHeaderAgreementTest, EveryVariableReadsBackAsWritten) {
    const Agreement<HeaderCase>& c = GetParam();
    Drawing* drawing = keep(dbCreateDrawing(nullptr, nullptr, 0, c.version));
    ASSERT_NE(drawing, nullptr);
    Rng rng(c.seed);
    const HeaderBlock template_;
    std::vector<const HeaderVariable*> compared;
    for (const HeaderVariable* row : heldVariables(c.version)) {
        if (headerValueByRule(*row)) continue;
        const HeaderValue value = generatedHeaderValue(*row, dbGetHeaderValue(template_, *row), c.version, rng);
        ASSERT_EQ(dbSetHeaderValue(*drawing->header, *row, value), 1) << row->name;
        compared.push_back(row);
    }
    const std::vector<std::string> entries = setCurrentEntries(drawing, c.version);
    const std::map<std::string, std::string> wanted = headerLines(*drawing);
    const std::map<std::string, std::string> wantedEntries = currentEntries(*drawing);
    Drawing* back = savedAndRead(drawing);
    ASSERT_NE(back, nullptr);
    const std::map<std::string, std::string> read = headerLines(*back);
    for (const HeaderVariable* row : compared) {
        const std::string name(row->name);
        EXPECT_EQ(read.at(name), wanted.at(name));
    }
    const std::map<std::string, std::string> readEntries = currentEntries(*back);
    for (const std::string& key : entries)
        EXPECT_EQ(readEntries.at(key), wantedEntries.at(key)) << key;
}

INSTANTIATE_TEST_SUITE_P(Header, DxfHeaderAgreementTest, ::testing::ValuesIn(casesOf(kHeaderCases, 2000)),
                         caseName<HeaderCase>);


// --- The common part of every record ---------------------------------------------------------

// The common part of a record as the files carry it: reactors, extension dictionary and the
// items of its extended data.
struct CommonValues {
    HandleList reactors;
    Handle extensionDictionary;
    std::vector<XDataItem> xdata;
    friend bool operator==(const CommonValues&, const CommonValues&) = default;
};

void PrintTo(const CommonValues& v, std::ostream* out) {
    *out << std::setprecision(17) << "reactors";
    for (Handle h : v.reactors) *out << " " << dbHandleToHex(h);
    *out << "; dictionary " << dbHandleToHex(v.extensionDictionary) << "; xdata";
    for (const XDataItem& item : v.xdata) {
        *out << " " << item.code << ":" << item.text << "/" << dbHandleToHex(item.handle) << "/" << int(item.brace)
             << "/" << item.binary.size() << "/" << item.length << "/" << item.point.x << "," << item.point.y << "," << item.point.z << "/"
             << item.real << "/" << item.int16 << "/" << item.int32;
    }
}

template <class Record>
CommonValues commonValues(const Record& record) {
    return {record.reactors, record.extensionDictionary, dbReadXDataItems(record.xdata)};
}
CommonValues commonValues(const EntityHeader& header) {
    return {header.reactors(), header.extensionDictionary(), dbReadXDataItems(header.xdata())};
}

// The references of the extended data to table records (its application, 1001; a layer, 1003) by
// the records' names: a file before R13 gives the records handles of their own.
CommonValues withNames(const Drawing& drawing, CommonValues values) {
    auto nameIn = [](const auto& list, Handle handle) {
        for (const auto& node : list) {
            if (node.record.handle == handle) return node.record.name;
        }
        return std::string("(none)");
    };
    for (XDataItem& item : values.xdata) {
        if (item.code != 1001 && item.code != 1003) continue;
        item.text = item.code == 1001 ? nameIn(drawing.appIds, item.handle) : nameIn(drawing.layers, item.handle);
        item.handle = Handle();
    }
    return values;
}

// Items of every group kind, for an application the drawing registers; none in round 0.
std::vector<XDataItem> generatedXData(Drawing* drawing, int round, Rng& rng) {
    std::vector<XDataItem> items;
    if (round == 0) return items;
    auto item = [&](uint16_t code) -> XDataItem& {
        XDataItem& added = items.emplace_back();
        added.code = code;
        return added;
    };
    Handle& app = item(1001).handle;
    if (!dbFindAppIdHandle(drawing, "AGREEMENT", app))
        app = newTableRecord(drawing, dbInitAppIdRecord, &Drawing::appIds, "AGREEMENT");
    item(1000).text = "V" + std::to_string(rng() % 100000);
    item(1002).brace = 0;
    EXPECT_EQ(dbLayerFindByName(drawing, "0", item(1003).handle), 1);
    XDataItem& binary = item(1004);
    for (size_t i = 0, count = 1 + rng() % 40; i < count; ++i) binary.binary.push_back(uint8_t(rng()));
    binary.length = uint16_t(binary.binary.size());
    item(1005).handle = Handle(1 + rng() % 0xFFFF);
    for (uint16_t code : {1010, 1011, 1012, 1013})
        item(code).point = {generatedReal(rng), generatedReal(rng), generatedReal(rng)};
    for (uint16_t code : {1040, 1041, 1042}) item(code).real = generatedReal(rng);
    item(1070).int16 = int16_t(2 + rng() % 30000);
    item(1071).int32 = int32_t(1 + rng() % 100000);
    item(1002).brace = 1;
    return items;
}

OwnedStream xdataStream(const std::vector<XDataItem>& items) {
    OwnedStream stream;
    if (items.empty()) return stream;
    EXPECT_TRUE(stream.create(4096));
    OpenStream* out = dbStreamOpenWrite(stream.get());
    for (const XDataItem& item : items) EXPECT_EQ(dbWriteXDataItem(out, item), 1);
    dbStreamCloseWrite(out);
    return stream;
}

// Gives a record (of handle `self`) a generated common part, as far as the version carries it.
using CommonSetter = std::function<void(Handle self, HandleList&, Handle&, OwnedStream&)>;

// One family of records: the first version whose files carry the family's extended data, the
// first that carries extension dictionaries and reactors, how a record is added with a common
// part (round: the how-many-th), and the common part of that record in a drawing read back.
struct CommonCase {
    const char* name;
    int16_t firstVersion;
    int16_t dictionaryFrom;
    int16_t reactorsFrom;
    std::function<Handle(Drawing*, int round, const CommonSetter&)> add;
    std::function<bool(const Drawing&, int round, Handle, CommonValues&)> read;
};

template <class Record>
CommonCase tableCommonCase(const char* name, void (*init)(Record&), RecordList<StoredRecord<Record>> Drawing::*list) {
    return {name, kVersionAC1012, kVersionAC1012, kVersionAC1012,
            [=](Drawing* drawing, int round, const CommonSetter& set) {
                const Handle handle = newTableRecord(drawing, init, list, "VCOMMON" + std::to_string(round));
                Record& record = const_cast<Record&>(dbLookupNode(*drawing, drawing->*list, handle)->record);
                set(handle, record.reactors, record.extensionDictionary, record.xdata);
                return handle;
            },
            [=](const Drawing& drawing, int round, Handle, CommonValues& values) {
                for (const auto& node : drawing.*list) {
                    if (!dbEqualsNoCase(node.record.name, "VCOMMON" + std::to_string(round))) continue;
                    values = commonValues(node.record);
                    return true;
                }
                return false;
            }};
}

const CommonCase kCommonCases[] = {
    {"ENTITY", kVersionAC1009, kVersionAC1012, kVersionAC1014,
     [](Drawing* drawing, int, const CommonSetter& set) {
         EntityRecord line = test::newEntity(drawing, kEntityLine);
         HandleList reactors;
         Handle extensionDictionary;
         set(line.header.handle, reactors, extensionDictionary, line.header.editXdata());
         line.header.setReactors(reactors);
         line.header.setExtensionDictionary(extensionDictionary);
         line.header.setXdataSize(uint32_t(line.header.xdata().size()));
         EXPECT_EQ(dbAppendEntity(drawing, drawing->modelSpace, line), 1);
         return line.header.handle;
     },
     [](const Drawing& drawing, int round, Handle, CommonValues& values) {
         const std::vector<const EntityRecord*> lines = [&] {
             std::vector<const EntityRecord*> out;
             for (const EntityNode& node : *drawing.modelSpace) out.push_back(&node.record);
             return out;
         }();
         if (size_t(round) >= lines.size()) return false;
         values = commonValues(lines[size_t(round)]->header);
         return true;
     }},
    tableCommonCase("LAYER", initLayer, &Drawing::layers),
    tableCommonCase("DIMSTYLE", initDimStyle, &Drawing::dimStyles),
    tableCommonCase("STYLE", dbInitStyleRecord, &Drawing::styles),
    {"OBJECT", kVersionAC1012, kVersionAC1012, kVersionAC1012,
     [](Drawing* drawing, int, const CommonSetter& set) {
         ObjectRecord object;
         object.header.type = kObjectDictionary;
         EXPECT_EQ(dbInitObject(drawing, object), 1);
         object.header.handle = dbNewHandle(*drawing);
         object.header.owner = drawing->handles.namedObjectDictionary;
         set(object.header.handle, object.header.reactors, object.header.extensionDictionary, object.header.xdata);
         EXPECT_EQ(dbAddObject(drawing, object), 1);
         return object.header.handle;
     },
     [](const Drawing& drawing, int, Handle handle, CommonValues& values) {
         ObjectRecord object;
         if (dbObjectGet(const_cast<Drawing*>(&drawing), handle, object) != 1) return false;
         values = commonValues(object.header);
         return true;
     }},
};

using DxfCommonAgreementTest = AgreementTest<CommonCase>;

// Three records of the family: the first with no common part, then with reactors (one, then
// two), an extension dictionary and extended data of every group kind.
TEST_P(DxfCommonAgreementTest, CommonPartReadsBackAsWritten) {
    const Agreement<CommonCase>& c = GetParam();
    Drawing* drawing = keep(dbCreateDrawing(nullptr, nullptr, 0, c.version));
    ASSERT_NE(drawing, nullptr);
    Rng rng(c.seed);
    std::vector<std::pair<Handle, CommonValues>> wanted;
    for (int round = 0; round < 3; ++round) {
        CommonValues values;
        const Handle handle = c.kind->add(drawing, round, [&](Handle self, HandleList& reactors, Handle& dictionary,
                                                              OwnedStream& xdata) {
            for (int i = 0; i < round && c.version >= c.kind->reactorsFrom; ++i)
                values.reactors.push_back(newDictionary(drawing, drawing->handles.namedObjectDictionary));
            if (round > 0 && c.version >= c.kind->dictionaryFrom) values.extensionDictionary = newDictionary(drawing, self);
            values.xdata = generatedXData(drawing, round, rng);
            reactors = values.reactors;
            dictionary = values.extensionDictionary;
            xdata = xdataStream(values.xdata);
        });
        wanted.push_back({handle, withNames(*drawing, values)});
    }
    Drawing* back = savedAndRead(drawing);
    ASSERT_NE(back, nullptr);
    for (int round = 0; round < 3; ++round) {
        CommonValues read;
        ASSERT_TRUE(c.kind->read(*back, round, wanted[size_t(round)].first, read)) << "record " << round;
        EXPECT_EQ(withNames(*back, read), wanted[size_t(round)].second) << "record " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Common, DxfCommonAgreementTest, ::testing::ValuesIn(casesOf(kCommonCases, 3000)),
                         caseName<CommonCase>);

} // namespace
} // namespace tracemill
