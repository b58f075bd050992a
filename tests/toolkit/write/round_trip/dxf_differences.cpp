/*
 * Builds the table of allowed differences for drawings saved as DXF and read back. Each row pairs
 * an id and a reason with a predicate over the RoundTripCase and a function that rewrites dump
 * lines in place so that the two dumps compare equal. The helpers in the anonymous namespace drop
 * fields or whole lines, reprint numbers, replace handles with a placeholder, and prune records
 * whose owner is no longer held. The version rows and this file's own rows are joined once into a
 * static vector that every call returns.
 */
#include "dxf_differences.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "version_differences.h"

namespace tracemill::test {
namespace {

bool always(const RoundTripCase&) { return true; }
bool ascii(const RoundTripCase& c) { return c.format == 1; }
// A source format of 0 marks a drawing read from a DWG file, as the rows using this predicate
// describe.
bool fromDwg(const RoundTripCase& c) { return c.sourceFormat == 0; }

// A field value of 0, also as the six decimals of ASCII files give it.
bool isZero(std::string_view value) { return value == "0" || value == "0.000000"; }

// Whole HEADER-DWG and PREVIEW lines go, but entity lines only lose the three fields that DXF has
// no group for.
void dwgOnly(DumpLines& lines, const RoundTripCase&) {
    removeLines(lines, "HEADER-DWG");
    removeLines(lines, "PREVIEW");
    removeFields(lines, "ENTITY", {"trailingBits", "noTrailingBits", "xdataSize"});
}

// Magnitudes of 1e16 or more take exponent form. Magnitudes below 5e-7 are forced to 0.0, so -3e-7
// prints as "0.000000" rather than "-0.000000" and matches a zero read back.
void sixDecimals(DumpLines& lines, const RoundTripCase&) {
    rewriteNumbers(lines, [](double value, std::string_view) {
        char text[64];
        if (std::fabs(value) >= 1e16) std::snprintf(text, sizeof text, "%.6E", value);
        else std::snprintf(text, sizeof text, "%.6f", std::fabs(value) < 5e-7 ? 0.0 : value);
        return std::string(text);
    });
}

// Takes the name by value so it can upper-case a copy. The quotes are part of the comparison
// because fields carry them, so "\"*Model_Space\"" matches.
bool isLayoutBlockName(std::string name) {
    for (char& ch : name) ch = char(std::toupper(uint8_t(ch)));
    return name == "\"*MODEL_SPACE\"" || name == "\"*PAPER_SPACE\"";
}

// Entities of blocks in "AC1006" files carry no handle: the load gives them new ones.
void blockEntitiesOfAc1006(DumpLines& lines, const RoundTripCase&) {
    for (std::string& line : lines) {
        if (line.starts_with("ENTITY in=")) {
            const size_t colon = line.find(':');
            // The opening quote is expected right after the colon, and the length runs to the
            // closing quote inclusive. With the colon at c in ENTITY in=X:"ABC", the closing quote
            // is at c+5 and the result is "\"ABC\"", quoted as isLayoutBlockName expects.
            const std::string block = line.substr(colon + 1, line.find('"', colon + 2) - colon);
            if (isLayoutBlockName(block)) continue;
            DumpLines one{line};
            // The handle becomes the placeholder H on both sides, so the new handles given by the
            // load compare equal.
            rewriteField(one, "", "handle", [](std::string_view) { return std::string("H"); }, true);
            line = one[0];
        } else if (line.starts_with("BLOCK_RECORD ") && !isLayoutBlockName(fieldOf(line, "name"))) {
            // Block records of other blocks drop their begin and end block entity handles, which
            // are also renewed by the load.
            DumpLines one{line};
            removeFields(one, "", {"blockEntity", "endBlockEntity"});
            line = one[0];
        }
    }
}

// Keeps the handles of a list field ("[A,B]") of the lines that start with `prefix` that `keep` takes.
void keepListed(DumpLines& lines, std::string_view prefix, std::string_view field,
                const std::function<bool(const std::string&)>& keep) {
    rewriteField(lines, prefix, field, [&](std::string_view value) {
        std::string kept;
        size_t at = 1;
        // Scanning starts at 1 to skip '['. Each handle ends at the next ',' or ']', and empty
        // pieces such as the one in "[]" are skipped. With "[A,B]" and only B kept, the result is
        // "[B]".
        while (at < value.size()) {
            const size_t end = std::min(value.find_first_of(",]", at), value.size());
            const std::string handle(value.substr(at, end - at));
            if (!handle.empty() && keep(handle)) kept += (kept.empty() ? "" : ",") + handle;
            at = end + 1;
        }
        return "[" + kept + "]";
    });
}

// Before 2000 the file leaves out whole records (a further layout with its entities, a LAYOUT,
// an IMAGE of AC1012): what they own goes with them (an extension dictionary, its records), and
// no dictionary entry or group names them.
void whatTheFileLeavesOut(DumpLines& lines, const RoundTripCase&) {
    // The seed "0" lets null references count as held. Zero handles are stored as "0" so the two
    // spellings agree.
    std::set<std::string> held{"0"};
    for (const std::string& line : lines) {
        const std::string handle = fieldOf(line, "handle");
        if (!handle.empty()) held.insert(isZero(handle) ? "0" : handle);
    }
    // Passes repeat until nothing is removed. Erasing a removed object's handle from held orphans
    // the objects it owns, and those go on a later pass. Only OBJECT lines with a nonzero owner
    // that is not held are taken.
    for (bool removed = true; removed;) {
        const size_t before = lines.size();
        std::erase_if(lines, [&](const std::string& line) {
            const std::string owner = fieldOf(line, "owner");
            if (!line.starts_with("OBJECT ") || isZero(owner) || held.count(owner)) return false;
            held.erase(fieldOf(line, "handle"));
            return true;
        });
        removed = lines.size() != before;
    }
    // Dictionary entries and group members are then filtered against the same held set, so none
    // names a removed record.
    keepEntries(lines, [&](std::string_view, std::string_view handle) { return held.count(std::string(handle)) > 0; });
    keepListed(lines, "OBJECT ", "members", [&](const std::string& handle) { return held.count(handle) > 0; });
}

}  // namespace

// The version's rows first, then those of the DXF files.
std::span<const AllowedDifference> dxfAllowedDifferences() {
    static const AllowedDifference ownRows[] = {
        {"dwg-only-data", "DWG-only header values, previews and trailing bits of DWG records have no DXF group",
         fromDwg, dwgOnly},
        {"six-decimals", "ASCII reals carry six decimals (16 where the format asks for full precision)", ascii,
         sixDecimals},
        {"block-entities-of-AC1006", "entities of blocks carry no handle in AC1006 files: the load gives new ones",
         [](const RoundTripCase& c) { return c.version == 3; }, blockEntitiesOfAc1006},
        {"shapes-by-number", "a SHAPE read from DWG knows its shape by number only: without its shape file the "
                             "writer cannot name it and leaves it out",
         fromDwg, [](DumpLines& lines, const RoundTripCase&) {
             // Every SHAPE entity line goes, and the ENTITIES count is blanked because it would no
             // longer match on either side.
             std::erase_if(lines, [](const std::string& line) {
                 return line.starts_with("ENTITY ") && entityKindOf(line) == "SHAPE";
             });
             replaceField(lines, "ENTITIES ", "count", "");
         }},
        {"viewport-entity-header-control", "DXF files carry no control object of the viewport entity headers: the "
                                           "reader gives it a new handle",
         [](const RoundTripCase& c) { return c.version >= 5; },
         [](DumpLines& lines, const RoundTripCase&) { removeFields(lines, "HANDLES ", {"viewportEntityHeaderControl"}); }},
        {"plot-style-by-default", "an entity of a DWG file may take the default plot style, which DXF files cannot "
                                  "say: the entity comes back with the plot style by layer",
         [](const RoundTripCase& c) { return c.sourceFormat == 0 && c.version == 7; },
         [](DumpLines& lines, const RoundTripCase&) {
             for (std::string& line : lines) {
                 // Only entities with a zero plotStyle are touched.
                 if (!line.starts_with("ENTITY ") || !isZero(fieldOf(line, "plotStyle"))) continue;
                 DumpLines one{line};
                 rewriteField(one, "", "flags", [](std::string_view v) {
                     const int flags = std::atoi(std::string(v).c_str());
                     // The 0x40 bit is added only when both 0x20 and 0x40 are clear: flags 3
                     // become 67, while flags 0x23 stay 0x23.
                     return std::to_string((flags & 0x60) == 0 ? flags | 0x40 : flags);
                 }, true);
                 line = one[0];
             }
         }},
        {"sat-line-ends", "the SAT text of a DXF file ends its lines with CR LF, that of a DWG file with LF", fromDwg,
         [](DumpLines& lines, const RoundTripCase&) {
             rewriteField(lines, "ENTITY ", "satText", [](std::string_view value) {
                 std::string out;
                 for (size_t i = 0; i < value.size();) {
                     // A CR before a LF, at a byte boundary of the hexadecimal text after "#".
                     if (i % 2 == 1 && value.substr(i, 4) == "0D0A") {
                         // Only the "0D" pair is skipped, so the "0A" that follows is still
                         // copied.
                         i += 2;
                         continue;
                     }
                     out.push_back(value[i++]);
                 }
                 return out;
             });
         }},
        {"mtext-extents", "the extents of an MTEXT are measured again by its layout: they are not written", always,
         [](DumpLines& lines, const RoundTripCase&) { entityFields(lines, "MTEXT", {"extentsHeight", "extentsWidth"}); }},
        {"zombies-of-AC1012", "proxy objects go into AC1012 files as zombie objects, without their class and data",
         [](const RoundTripCase& c) { return c.version == 5; },
         [](DumpLines& lines, const RoundTripCase&) {
             for (std::string& line : lines) {
                 // Type 499 marks the proxy objects. They lose every field that carries their
                 // class and data, which zombie objects lack.
                 if (!line.starts_with("OBJECT ") || std::atoi(fieldOf(line, "type").c_str()) != 499) continue;
                 DumpLines one{line};
                 removeFields(one, "", {"classNumber", "proxyClassId", "applicationClassId", "version", "dataFormat",
                                        "dataBitCount", "data", "references"});
                 line = one[0];
             }
         }},
        {"class-objects-from-AC1014", "objects of classes other than XRECORD and DIMASSOC are not written to AC1012 "
                                      "files",
         [](const RoundTripCase& c) { return c.version == 5; },
         [](DumpLines& lines, const RoundTripCase&) {
             // Collects the class numbers of XRECORD and DIMASSOC. Objects of type 500 or more
             // that use any other class number are erased, and their handles are gathered.
             std::set<int> written;
             for (const std::string& line : lines) {
                 const std::string name = fieldOf(line, "dxfName");
                 if (line.starts_with("CLASS ") && (name == "\"XRECORD\"" || name == "\"DIMASSOC\""))
                     written.insert(std::atoi(fieldOf(line, "number").c_str()));
             }
             std::set<std::string> left;
             std::erase_if(lines, [&](const std::string& line) {
                 const int type = std::atoi(fieldOf(line, "type").c_str());
                 const bool out = line.starts_with("OBJECT ") && type >= 500 && !written.count(type);
                 if (out) left.insert(fieldOf(line, "handle"));
                 return out;
             });
             // The load drops the reactors that name objects the file does not hold.
             keepListed(lines, "ENTITY ", "reactors", [&](const std::string& handle) { return !left.count(handle); });
         }},
        {"entity-reactors-of-AC1014", "AC1012 files carry the reactors of class-based entities only",
         [](const RoundTripCase& c) { return c.version == 5; },
         [](DumpLines& lines, const RoundTripCase&) {
             for (std::string& line : lines) {
                 // Entities of type 498 or more keep their reactors. Every other entity has its
                 // reactors field blanked.
                 if (!line.starts_with("ENTITY ") || std::atoi(fieldOf(line, "type").c_str()) >= 498) continue;
                 DumpLines one{line};
                 replaceField(one, "", "reactors", "");
                 line = one[0];
             }
         }},
        {"plot-style-by-layer", "an AC1015 file gives entities without a plot style the plot style by layer",
         [](const RoundTripCase& c) { return c.version == 7 && c.sourceVersion < 7; },
         [](DumpLines& lines, const RoundTripCase&) {
             // Clears the 0x40 bit of every entity's flags, so either value on the reloaded side
             // compares equal.
             maskEntityFlags(lines, ~0x40);
         }},
        {"binary-reals", "angles go out in degrees and reals within the tolerance of a default are left out: "
                         "binary reals come back within their last bit",
         [](const RoundTripCase& c) { return c.format == 2; },
         [](DumpLines& lines, const RoundTripCase&) {
             rewriteNumbers(lines, [](double value, std::string_view text) {
                 // Values written without '.' or 'e' are taken as integers and kept as written.
                 // Reals are reprinted with 15 significant digits, so 0.1000000000000001 becomes
                 // 0.1.
                 if (text.find_first_of(".e") == std::string_view::npos) return std::string(text);
                 char out[64];
                 std::snprintf(out, sizeof out, "%.15g", value);
                 return std::string(out);
             });
         }},
        {"class-data-reals", "reals inside class data and extended data carry the six decimals of ASCII files", ascii,
         [](DumpLines& lines, const RoundTripCase&) {
             // These fields are removed outright rather than rounded, so their whole content is
             // left out of the comparison.
             removeFields(lines, "ENTITY ", {"xdata", "data", "dataBitCount", "xdataSize"});
             removeFields(lines, "OBJECT ", {"xdata", "data", "dataBitCount"});
         }},
        {"images-of-AC1012", "an IMAGE names its image definition, an object AC1012 files do not carry: it is left "
                             "out (and reported)",
         [](const RoundTripCase& c) { return c.version == 5; },
         [](DumpLines& lines, const RoundTripCase&) {
             // IMAGE entities are removed through removeEntityLines rather than by erasing lines
             // directly.
             removeEntityLines(lines, [](const std::string& line) { return entityKindOf(line) == "IMAGE"; });
         }},
        {"what-the-file-leaves-out", "before AC1015 what a record the file leaves out owns is left out with it, and "
                                     "no dictionary entry or group member names such a record",
         [](const RoundTripCase& c) { return c.version == 5 || c.version == 6; }, whatTheFileLeavesOut},
    };
    // Built on the first call only. The span returned below refers to this static vector for the
    // rest of the run.
    static const std::vector<AllowedDifference> rows = joinedRows({versionAllowedDifferences(), ownRows});
    return rows;
}


} // namespace tracemill::test
