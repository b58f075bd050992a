#include "dwg13_differences.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>

#include "version_differences.h"

namespace tracemill::test {
namespace {

bool asR13(const RoundTripCase& c) { return c.version == 5; }
bool fromDxf(const RoundTripCase& c) { return c.sourceFormat != 0; }
bool as2000FromAnother(const RoundTripCase& c) { return c.version == 7 && c.sourceVersion < 7; }
// A drawing that does not come from an R13-2000 DWG file.
bool notFromBitCodedDwg(const RoundTripCase& c) { return c.sourceFormat != 0 || c.sourceVersion < 5; }

// Removes fields of the OBJECT lines of one type.
void removeObjectFields(DumpLines& lines, std::string_view type, std::initializer_list<std::string_view> fields) {
    for (std::string& line : lines) {
        if (!line.starts_with("OBJECT ") || fieldOf(line, "type") != type) continue;
        DumpLines one{line};
        removeFields(one, "", fields);
        line = one[0];
    }
}

// The DXF name of a CLASS line, without its quotes.
std::string classDxfName(const std::string& line) {
    std::string name = fieldOf(line, "dxfName");
    if (name.size() >= 2) name = name.substr(1, name.size() - 2);
    return name;
}

// --- Rows

void zombieClasses(DumpLines& lines, const RoundTripCase&) {
    std::erase_if(lines, [](const std::string& line) {
        const std::string name = classDxfName(line);
        return line.starts_with("CLASS ") && (name == "DxfZombieEntity" || name == "DxfZombieObject");
    });
}

// --- Entities

// An extrusion along the z axis is written as (0,0,1) or (0,0,-1), as the reader normalises it;
// the entity's flag of an extrusion other than (0,0,1) goes with it.
void extrusionsAlongZ(DumpLines& lines, const RoundTripCase&) {
    for (std::string& line : lines) {
        if (!line.starts_with("ENTITY ")) continue;
        DumpLines one{line};
        bool alongZ = false;
        rewriteField(one, "", "extrusion", [&](std::string_view value) {
            double x = 0, y = 0, z = 0;
            if (std::sscanf(std::string(value).c_str(), "(%lf,%lf,%lf)", &x, &y, &z) != 3 || x != 0.0 || y != 0.0)
                return std::string(value);
            alongZ = true;
            return std::string(z > 0 ? "(0,0,1)" : "(0,0,-1)");
        }, true);
        if (alongZ) maskEntityFlags(one, ~0x02);
        line = one[0];
    }
}

// A SPLINE with fit points is written in the fit form, which holds no knots nor control points
// and of the spline's flags only closed, periodic and rational.
void splineFitForm(DumpLines& lines, const RoundTripCase&) {
    for (std::string& line : lines) {
        if (!line.starts_with("ENTITY ") || entityKindOf(line) != "SPLINE" || fieldOf(line, "fitPoints") == "[]")
            continue;
        DumpLines one{line};
        removeFields(one, "", {"knots", "controlPoints", "weights", "knotTolerance", "controlTolerance"});
        const size_t body = one[0].find(" reactors=");
        DumpLines rest{one[0].substr(body)};
        rewriteField(rest, "", "flags", [](std::string_view value) {
            return std::to_string(std::atoi(std::string(value).c_str()) & 0x0F);
        }, true);
        line = one[0].substr(0, body) + rest[0];
    }
}

// Dimensions read from DWG files always have the flag of a block of their own (32).
void dimensionOwnBlock(DumpLines& lines, const RoundTripCase&) {
    for (std::string& line : lines) {
        if (!line.starts_with("ENTITY ") || entityKindOf(line) != "DIMENSION") continue;
        DumpLines one{line};
        rewriteField(one, "", "typeFlags", [](std::string_view value) {
            return std::to_string(std::atoi(std::string(value).c_str()) | 32);
        });
        line = one[0];
    }
}

// Records kept as their class's DXF groups (not proxies: no proxy class id) are left out of DWG
// files (toolkit/write/kept_class_groups.h), with the objects they own; a reactor naming one is
// written as none (0), and a dictionary's entry naming one is not written. Only the drawing read
// from the DXF file holds such records: a DWG file's records of a class carry no proxy class id
// either, and stay.
void classDataOutOfDwg(DumpLines& lines, const RoundTripCase&) {
    const auto drawingLine = std::find_if(lines.begin(), lines.end(),
                                          [](const std::string& line) { return line.starts_with("DRAWING "); });
    if (drawingLine == lines.end() || fieldOf(*drawingLine, "sourceFormat") == "0") return;
    std::set<std::string> out;
    for (const std::string& line : lines) {
        const bool entity = line.starts_with("ENTITY 498 ");
        const bool object = line.starts_with("OBJECT ") && fieldOf(line, "type") == "499";
        const std::string number = fieldOf(line, "classNumber");
        if ((entity || object) && fieldOf(line, "proxyClassId") == "0" && number != "0" && number != "498" &&
            (!object || fieldOf(line, "applicationClassId") == "0"))
            out.insert(fieldOf(line, "handle"));
    }
    if (out.empty()) return;
    for (bool added = true; added;) {
        added = false;
        for (const std::string& line : lines) {
            if (line.starts_with("OBJECT ") && out.count(fieldOf(line, "owner")))
                added |= out.insert(fieldOf(line, "handle")).second;
        }
    }
    removeEntityLines(lines, [&](const std::string& line) { return out.count(fieldOf(line, "handle")) > 0; });
    std::erase_if(lines, [&](const std::string& line) {
        return line.starts_with("OBJECT ") && out.count(fieldOf(line, "handle")) > 0;
    });
    keepEntries(lines, [&](std::string_view, std::string_view handle) { return !out.count(std::string(handle)); });
    rewriteField(lines, "", "reactors", [&](std::string_view value) {
        std::string kept;
        std::string_view list = value.substr(1, value.size() - 2);
        while (!list.empty()) {
            const size_t comma = std::min(list.find(','), list.size());
            const std::string handle(list.substr(0, comma));
            kept += (kept.empty() ? "" : ",") + (out.count(handle) ? "0" : handle);
            list.remove_prefix(std::min(comma + 1, list.size()));
        }
        return "[" + kept + "]";
    });
}

} // namespace

std::span<const AllowedDifference> dwg13AllowedDifferences() {
    // Before the rows that change the fields that tell such records from proxies.
    static const AllowedDifference firstRows[] = {
        {"class-data-out-of-dwg", "records kept as their class's DXF groups are left out of DWG files, with what "
                                  "they own; references to them are written as none",
         fromDxf, classDataOutOfDwg},
    };
    static const AllowedDifference ownRows[] = {
        {"zombie-classes", "an AC1012 file declares the zombie classes that stand for generic proxies", asR13,
         zombieClasses},
        {"proxy-object-version", "a generic proxy object of a file before AC1015 has no object version: the "
                                 "AC1015 record carries the writer's",
         as2000FromAnother, [](DumpLines& lines, const RoundTripCase&) { removeObjectFields(lines, "499", {"version"}); }},
        {"extrusions-along-z", "an extrusion along the z axis read from DXF is written as (0,0,1) or (0,0,-1), "
                               "as the DWG reader normalises it",
         fromDxf, extrusionsAlongZ},
        {"spline-fit-form", "a SPLINE read from DXF with fit points is written in the fit form, which holds no "
                            "knots nor control points",
         fromDxf, splineFitForm},
        {"dimension-own-block", "R13-2000 DWG files carry no flag of a dimension's own block: the reader sets it",
         notFromBitCodedDwg, dimensionOwnBlock},
        {"leader-fields-by-version", "of a LEADER read from DXF, the annotation offset is carried from AC1014 "
                                     "on, the by-block colour before AC1015",
         fromDxf, [](DumpLines& lines, const RoundTripCase& c) {
             if (c.version == 5) entityFields(lines, "LEADER", {"annotationOffset"});
             if (c.version == 7) entityFields(lines, "LEADER", {"byBlockColour"});
         }},
        {"acis-trailing-bits", "ACIS data read from DXF has no bits kept after its SAT text; read from DWG it has "
                               "their empty record",
         fromDxf, [](DumpLines& lines, const RoundTripCase&) {
             for (const char* kind : {"REGION", "3DSOLID", "BODY"}) entityFields(lines, kind, {"trailingBits"});
         }},
        {"vport-aspect", "DWG files keep a VPORT's view width, from which the reader divides the aspect ratio of "
                         "one read from DXF again",
         fromDxf, [](DumpLines& lines, const RoundTripCase&) {
             rewriteField(lines, "VPORT ", "aspect", [](std::string_view value) {
                 char text[32];
                 std::snprintf(text, sizeof text, "%.12g", std::strtod(std::string(value).c_str(), nullptr));
                 return std::string(text);
             });
         }},
    };
    static const std::vector<AllowedDifference> rows = joinedRows({firstRows, versionAllowedDifferences(), ownRows});
    return rows;
}

bool dwg13RemainsForOwnVersion(std::string_view id) {
    // The samples of R13 and R14 were last saved by programs of later versions: they hold
    // classes, dictionary entries and names that the writer of those versions writes by their
    // own rules.
    static const std::string_view remaining[] = {
        // The version, release and handle seed of the file are the writer's.
        "file-version",
        // The known classes are written with the writer's application names and proxy flags.
        "class-application-names",
        // An AC1012 file declares the zombie classes of generic proxies whether or not it read them.
        "zombie-classes",
        // Names of table records beyond what the version allows are converted to its rules.
        "converted-names",
        // The named object dictionary of R13 and R14 drops the entries of 2000, entry names are
        // upper case.
        "dictionaries-before-2000",
        // Only AC1015 files keep the header round-trip record.
        "header-round-trip-record",
        // Entries without a name or an object (damaged dictionaries) are not written.
        "entries-without-name-or-object",
    };
    return std::find(std::begin(remaining), std::end(remaining), id) != std::end(remaining);
}

DumpLines dwg13ComparedLines(const DumpLines& lines) {
    DumpLines kept;
    for (const std::string& line : lines) {
        if (line.starts_with("VIEWPORT_INDEX")) continue;
        kept.push_back(line);
    }
    return kept;
}

} // namespace tracemill::test
