// Every sample drawing and every drawing of the fixtures under tests/data that the readers take
// saves as ASCII and binary DXF and as DWG of every version: the file passes the structure check
// of its format, reads back with every record placed, holds every entity of the drawing by kind,
// every header value, lineweight and extended data less those the save's line names (what the
// version cannot hold: silent_losses.h), holds only names its version allows (version_names.h),
// and the drawing
// read back saves to the same bytes (settle_test.cpp does the same for the other samples). Saved as its own version in its own form, a drawing reads back with the same
// dump but for the rules by which the writers change a value (`kSameVersionRules`). (The
// round-trip suites of each writer compare the samples field by field in every version.)
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "dwg12_differences.h"
#include "dwg12_structure_check.h"
#include "dwg13_differences.h"
#include "dwg13_structure_check.h"
#include "dxf_differences.h"
#include "dxf_structure_check.h"
#include "round_trip.h"
#include "silent_losses.h"
#include "test_paths.h"
#include "version_names.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/version_index.h"
#include "toolkit/read/drawing_loader.h"
#include "toolkit/write/left_out.h"
#include "version_differences.h"
#include "write_test_files.h"

namespace tracemill {
namespace {

constexpr std::string_view kSamples = "samples/";

// The rules by which a save as the drawing's own version, in the form it was read from, changes
// what the drawing holds, each a row of the writers' tables of differences; nothing else may
// change.
constexpr std::string_view kSameVersionRules[] = {
    // The version, release ($ACADMAINTVER) and handle seed of the file are the writer's.
    "file-version",
    // Names of table records in files before 2000 are written upper-cased, blanks and brackets
    // as "_".
    "converted-names",
    // The known classes are written with the writer's application names and proxy flags.
    "class-application-names",
    // An "AC1012" DWG file declares the zombie classes of generic proxies.
    "zombie-classes",
    // The named object dictionary of a file before 2000 holds none of the entries of 2000, and
    // its entry names are upper case.
    "dictionaries-before-2000",
    // Only a 2000 file keeps the header round-trip record.
    "header-round-trip-record",
    // A header variable the file's header cannot hold (an R14 file's $INSUNITS) reads back with
    // the template's value; the save tells of it.
    "header-of-the-version",
    // A dictionary entry without a name or an object (a damaged dictionary) is not written.
    "entries-without-name-or-object",
    // A drawing of 2000 without layouts (a DXF file without them) is saved with the layouts, plot
    // settings and plot styles every 2000 file has.
    "layouts-of-2000",
    // DXF files carry no control object of the viewport entity headers, files before R13 no
    // handles of table records, blocks and objects nor owners of table records: the reader
    // gives them anew.
    "viewport-entity-header-control",
    "handles-as-names",
    "table-owners",
    // A BLOCK entity of a file before R13 is not noted in its block record: a save gives the
    // blocks their own.
    "block-entities",
    // Entities of kinds the version does not hold are left out (and reported).
    "entities-of-the-version",
    // A VIEWPORT of a file before 2000 keeps its view in "ACAD" "MVIEW" extended data, which the
    // writer builds from its fields.
    "viewport-views",
    // An anonymous block is named by its position: two blocks of one name get two names.
    "anonymous-blocks",
};

// The handles (runs of the digits 0-9 and A-F) that follow `key` in `line`; with `atWordStart`
// only where the key begins the line or follows a space. Plain search: the dumps' lines are
// long, and a regex took half of this suite's time.
void insertHandlesAfter(std::set<std::string>& into, std::string_view line, std::string_view key, bool atWordStart) {
    const auto isHandleDigit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    for (size_t at = line.find(key); at != std::string_view::npos; at = line.find(key, at + 1)) {
        if (atWordStart && at != 0 && line[at - 1] != ' ') continue;
        size_t end = at + key.size();
        while (end < line.size() && isHandleDigit(line[end])) ++end;
        if (end > at + key.size()) into.insert(std::string(line.substr(at + key.size(), end - at - key.size())));
    }
}

// The line without its " entries=[...]" fields (each up to its first "]").
std::string withoutEntries(std::string line) {
    for (size_t at = line.find(" entries=["); at != std::string::npos; at = line.find(" entries=[", at)) {
        const size_t close = line.find(']', at);
        if (close == std::string::npos) break;
        line.erase(at, close + 1 - at);
    }
    return line;
}

// The innermost "{...}" groups of a list (none holding a brace), in order.
std::vector<std::string_view> innermostGroups(std::string_view list) {
    std::vector<std::string_view> groups;
    for (size_t open = list.find('{'); open != std::string_view::npos;) {
        const size_t next = list.find_first_of("{}", open + 1);
        if (next == std::string_view::npos) break;
        if (list[next] == '{') {
            open = next;
            continue;
        }
        groups.push_back(list.substr(open, next + 1 - open));
        open = list.find('{', next + 1);
    }
    return groups;
}

// The handle a group ends with (" handle=HEX}"), or empty.
std::string groupHandle(std::string_view group) {
    const size_t at = group.rfind(" handle=");
    if (at == std::string_view::npos || group.back() != '}') return {};
    const std::string_view digits = group.substr(at + 8, group.size() - 1 - (at + 8));
    if (digits.empty()) return {};
    for (char c : digits)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return {};
    return std::string(digits);
}

// Rules of a same-version save that no writer's table names, as it changes nothing a file of
// another program holds: what a save completes in a drawing of a file that lacks it.
const test::AllowedDifference kSameVersionOwnRows[] = {
    {"block-entity-handles", "a block whose BLOCK and ENDBLK have no handles (a file without them, an empty "
                             "external reference) gets handles for a save of a file with handles, so that every "
                             "handle of the file is unique",
     [](const test::RoundTripCase&) { return true; },
     [](test::DumpLines& lines, const test::RoundTripCase&) {
         test::removeFields(lines, "BLOCK_RECORD ", {"blockEntity", "endBlockEntity"});
         test::removeFields(lines, "HANDLES ", {"modelSpaceBlockEntity", "modelSpaceEndBlockEntity",
                                                "paperSpaceBlockEntity", "paperSpaceEndBlockEntity"});
     }},
    {"made-block-xref-state", "a block the reader made (an arrowhead a file names without its block) reads back "
                              "as a block of the file, with the external-reference state a DXF block reads with",
     [](const test::RoundTripCase& c) { return c.format != kSaveFormatDwg; },
     [](test::DumpLines& lines, const test::RoundTripCase&) { test::removeFields(lines, "BLOCK_RECORD ", {"xrefState"}); }},
    {"references-to-records-the-drawing-lacks",
     "an owner, reactor, extension dictionary, GROUP member or dictionary entry naming a record the drawing lacks (a "
     "damaged file) is left out: the file cannot name a record it does not hold",
     [](const test::RoundTripCase&) { return true; },
     [](test::DumpLines& lines, const test::RoundTripCase&) {
         std::set<std::string> held = {"0"};
         for (const std::string& dumped : lines) {
             // The handles a dictionary's entries name are references, not records.
             const std::string line = withoutEntries(dumped);
             insertHandlesAfter(held, line, "handle=", true);
             insertHandlesAfter(held, line, "Control=", false);
         }
         for (std::string_view field : {"owner", "extensionDictionary"}) {
             test::rewriteField(lines, "", field, [&](std::string_view value) {
                 return held.count(std::string(value)) ? std::string(value) : std::string("0");
             });
         }
         const auto heldOnly = [&](std::string_view value) {
             std::string kept;
             std::string list(value.substr(1, value.size() - 2));
             for (size_t at = 0; at <= list.size();) {
                 const size_t comma = std::min(list.find(',', at), list.size());
                 const std::string one = list.substr(at, comma - at);
                 if (!one.empty() && held.count(one)) kept += (kept.empty() ? "" : ",") + one;
                 at = comma + 1;
             }
             return "[" + kept + "]";
         };
         test::rewriteField(lines, "", "reactors", heldOnly);
         test::rewriteField(lines, "OBJECT ", "members", heldOnly);
         test::rewriteField(lines, "OBJECT ", "entries", [&](std::string_view value) {
             std::string kept;
             for (std::string_view one : innermostGroups(value)) {
                 const std::string handle = groupHandle(one);
                 if (handle.empty() || held.count(handle)) kept += (kept.empty() ? "" : ",") + std::string(one);
             }
             return "[" + kept + "]";
         });
     }},
    {"names-with-a-star", "a table record other than a block named with a leading \"*\" (which names anonymous "
                          "blocks only) is written with \"_\" in its place, and where another record has that "
                          "name with its position in the table after it, or the next number that gives a free "
                          "name; told",
     [](const test::RoundTripCase&) { return true; },
     [](test::DumpLines& lines, const test::RoundTripCase&) {
         const auto upper = [](std::string name) {
             for (char& c : name) c = char(std::toupper(uint8_t(c)));
             return name;
         };
         for (std::string_view table : test::kTableRecordPrefixes) {
             if (table == "VPORT " || table == "BLOCK_RECORD ") continue;
             std::set<std::string> taken;
             for (const std::string& line : lines)
                 if (line.starts_with(table)) taken.insert(upper(test::fieldOf(line, "name")));
             int position = 0;
             test::rewriteField(lines, table, "name", [&](std::string_view value) {
                 const int at = position++;
                 if (!value.starts_with("\"*")) return std::string(value);
                 const std::string base = "\"_" + std::string(value.substr(2, value.size() - 3));
                 std::string name = base;
                 for (int number = at; taken.count(upper(name + "\"")); ++number) name = base + std::to_string(number);
                 taken.insert(upper(name + "\""));
                 return name + "\"";
             });
         }
     }},
    {"dimassoc-intersections", "a DIMASSOC point reference carries an intersection (332, 74, 92, 302) only when it "
                               "snaps to one (6, 11): those of another snap are not written",
     [](const test::RoundTripCase& c) { return c.version == kVersionAC1015; },
     [](test::DumpLines& lines, const test::RoundTripCase&) {
         static const std::regex other(
             R"(objectSnapType=([0-9]+)( [^{}]*?)intersectionObject=[0-9A-F]+ intersectionSubentityType=-?[0-9]+ )"
             R"(intersectionGraphicsIndex=-?[0-9]+ intersectionPath=[0-9A-F]+)");
         for (std::string& line : lines) {
             if (!line.starts_with("OBJECT ") || line.find("objectSnapType=") == std::string::npos) continue;
             std::string out;
             auto at = line.cbegin();
             for (std::sregex_iterator m(line.begin(), line.end(), other), end; m != end; ++m) {
                 out.append(at, (*m)[0].first);
                 const std::string snap = (*m)[1].str();
                 out += snap == "6" || snap == "11" ? (*m)[0].str() : "objectSnapType=" + snap + (*m)[2].str();
                 at = (*m)[0].second;
             }
             out.append(at, line.cend());
             line = out;
         }
     }},
};

// The rows of the writer of a form that name the rules of a same-version save; `madeLayouts`:
// the drawing is one of 2000 without layouts, which the save adds.
std::vector<test::AllowedDifference> sameVersionRows(uint8_t format, int16_t version, bool madeLayouts) {
    std::vector<test::AllowedDifference> all;
    if (format != kSaveFormatDwg) {
        all = {test::dxfAllowedDifferences().begin(), test::dxfAllowedDifferences().end()};
    } else if (version >= kVersionAC1012) {
        all = {test::dwg13AllowedDifferences().begin(), test::dwg13AllowedDifferences().end()};
    } else {
        all = test::joinedRows({test::versionAllowedDifferences(), test::dwg12OwnVersionDifferences()});
    }
    std::vector<test::AllowedDifference> rows;
    for (const test::AllowedDifference& row : all) {
        if (std::ranges::find(kSameVersionRules, row.id) == std::end(kSameVersionRules)) continue;
        rows.push_back(row);
        if (row.id == "layouts-of-2000" && madeLayouts) rows.back().applies = [](const test::RoundTripCase&) { return true; };
    }
    rows.insert(rows.end(), std::begin(kSameVersionOwnRows), std::end(kSameVersionOwnRows));
    return rows;
}

// The drawings below tests/data, as paths relative to it, sorted, then the samples the readers
// take (as "samples/" and their path in the samples folder).
std::vector<std::string> fixtureDrawings() {
    std::vector<std::string> paths;
    const std::filesystem::path root = test::testDataDir();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".dxf" || extension == ".dxfb" || extension == ".dwg"))
            paths.push_back(std::filesystem::relative(entry.path(), root).string());
    }
    std::sort(paths.begin(), paths.end());
    for (const char* sample : test::roundTripSamples()) paths.push_back(std::string(kSamples) + sample);
    return paths;
}

std::string testName(const std::string& path) {
    std::string name = path;
    for (char& c : name) {
        if (!std::isalnum(uint8_t(c))) c = '_';
    }
    return name;
}

class FixtureSave : public test::WriterTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(FixtureSave, EveryFormAndVersionKeepsWhatItCanHold) {
    std::filesystem::path input = test::testDataDir() / GetParam();
    if (GetParam().starts_with(kSamples)) {
        TM_REQUIRE_SAMPLES(samples);
        input = samples / GetParam().substr(kSamples.size());
    }
    Drawing* drawing = keep(rdOpenDrawing(input.c_str(), kOpenOrdinary, 0));
    // A damaged fixture the readers refuse has nothing to save (the reader tests check it).
    if (!drawing) return;
    const test::DumpLines dump = test::dumpLines(*drawing);
    // The source file's own form and version, checked once.
    const test::DxfCheckResult source = test::checkDxfFile(input);
    const bool binarySource = input.extension() == ".dxfb" || (input.extension() == ".dxf" && source.binary);
    for (uint8_t format : {kSaveFormatAsciiDxf, kSaveFormatBinaryDxf, kSaveFormatDwg}) {
        for (int16_t version = 0; version <= 7; ++version) {
            const std::string label = std::string(format == kSaveFormatDwg ? "DWG " : format == kSaveFormatAsciiDxf
                                                                                          ? "ASCII DXF "
                                                                                          : "binary DXF ") +
                                      std::string(kVersionSignatures[version]);
            SCOPED_TRACE(label);
            const std::string extension = format == kSaveFormatDwg ? ".dwg" : ".dxf";
            const auto first = folder_ / ("first" + std::to_string(version) + extension);
            LeftOutTally leftOut;
            ASSERT_EQ(test::saveAs(drawing, first, format, version), 1) << "error " << dbGetError();
            test::DxfCheckResult check;  // of a DXF file
            if (format != kSaveFormatDwg) {
                check = test::checkDxfFile(first, std::string(kVersionSignatures[version]));
                EXPECT_TRUE(check.ok()) << check.report();
            } else if (version < kVersionAC1012) {
                const test::Dwg12CheckResult check = test::checkDwg12File(first);
                EXPECT_TRUE(check.ok()) << check.report();
            } else {
                const test::Dwg13CheckResult check = test::checkDwg13File(first);
                EXPECT_TRUE(check.ok()) << check.report();
            }
            Drawing* back = keep(rdOpenDrawing(first.c_str(), kOpenOrdinary, 0));
            ASSERT_NE(back, nullptr) << "read back: error " << dbGetError();
            EXPECT_EQ(back->unplacedRecords, 0u) << "records of the file the reader could not place";
            for (const std::string& line : test::silentLosses(*drawing, *back, leftOut))
                ADD_FAILURE() << line << "\n" << leftOut.text();
            for (const std::string& line : test::namesOutsideTheVersion(first, format, version, *back,
                                                                                 format != kSaveFormatDwg ? &check : nullptr))
                ADD_FAILURE() << line;
            const uint8_t ownForm = input.extension() == ".dwg" ? kSaveFormatDwg
                                    : binarySource              ? kSaveFormatBinaryDxf
                                                                : kSaveFormatAsciiDxf;
            // A file of a later version than the writers write is saved as the latest they do.
            const bool laterVersion =
                format != kSaveFormatDwg && source.version != kVersionSignatures[version];
            if (format == ownForm && version == drawing->versionIndex && !laterVersion) {
                const std::vector<test::AllowedDifference> rows =
                    sameVersionRows(format, version, version == kVersionAC1015 && drawing->handles.layoutDictionary.isNull());
                test::RoundTripComparison comparison(rows);
                test::RoundTripCase c{version, format, drawing->versionIndex, uint8_t(drawing->sourceFormat), {}};
                if (format != kSaveFormatDwg) {
                    for (const test::DxfCheckGroup& g : check.groups) {
                        if (g.code == 0 && g.value == "ENDSEC") break;
                        if (g.code == 9 && g.value.starts_with("$")) c.fileHeaderVariables.insert(g.value.substr(1));
                    }
                }
                const std::vector<std::string> left = comparison.compare(dump, test::dumpLines(*back), c);
                std::string shown;
                for (size_t i = 0; i < left.size() && i < 12; ++i) shown += left[i].substr(0, 2000) + "\n";
                EXPECT_TRUE(left.empty()) << "saved as its own version: " << left.size() << " lines differ\n" << shown;
            }
            const auto second = folder_ / ("second" + std::to_string(version) + extension);
            ASSERT_EQ(test::saveAs(back, second, format, version), 1) << "second save: error " << dbGetError();
            EXPECT_TRUE(test::sameFileBytes(second, first)) << "the second save differs";
            std::filesystem::remove(first);
            std::filesystem::remove(second);
        }
    }
}

// Damaged drawings the load repairs (tests/data/damaged), saved in every form and version.
class DamagedFixtureSave : public test::WriterTest {
  protected:
    Drawing* load(const char* name) {
        const std::filesystem::path path = test::testDataDir() / "damaged" / name;
        Drawing* drawing = keep(rdOpenDrawing(path.c_str(), kOpenOrdinary, 0));
        EXPECT_NE(drawing, nullptr) << name << ": error " << dbGetError();
        return drawing;
    }
};

// Each POLYLINE of the drawing's entity lists by handle, with its SEQEND (null where none closes
// its vertices).
std::map<Handle, const EntityRecord*> polylineEnds(const Drawing& drawing) {
    std::map<Handle, const EntityRecord*> ends;
    std::vector<const EntityList*> lists;
    for (const BlockNode& block : drawing.blocks)
        if (block.entityList) lists.push_back(block.entityList.get());
    for (const EntityList* list : {drawing.modelSpace, drawing.paperSpace})
        if (list && std::find(lists.begin(), lists.end(), list) == lists.end()) lists.push_back(list);
    for (const EntityList* list : lists) {
        const EntityRecord* open = nullptr;
        for (const EntityNode& node : *list) {
            const uint16_t type = node.record.header.type;
            if (open && type != kEntityVertex) {
                ends[open->header.handle] = type == kEntitySequenceEnd ? &node.record : nullptr;
                open = nullptr;
            }
            if (type == kEntityPolyline) open = &node.record;
        }
        if (open) ends[open->header.handle] = nullptr;
    }
    return ends;
}

// The entity kinds (groups 0) of an ASCII DXF file from its ENTITIES and BLOCKS sections, in order.
std::vector<std::string> entityKindsOfDxf(const std::filesystem::path& path) {
    std::vector<std::string> kinds;
    std::ifstream in(path);
    std::string code, value, section;
    while (std::getline(in, code) && std::getline(in, value)) {
        if (!value.empty() && value.back() == '\r') value.pop_back();
        const int number = std::atoi(code.c_str());
        if (number == 2 && !kinds.empty() && kinds.back() == "SECTION") {
            kinds.pop_back();
            section = value;
        } else if (number == 0 && value == "SECTION") {
            kinds.push_back(value);
        } else if (number == 0 && (section == "ENTITIES" || section == "BLOCKS") && value != "ENDSEC") {
            kinds.push_back(value);
        }
    }
    return kinds;
}

// Saves the drawing in every form and version: in each ASCII DXF the vertices of each POLYLINE
// are followed by a SEQEND, and every file reads back with each vertex list closed; from R13 on
// the SEQEND after `polyline` is the one of handle `made` (when given), not one made again.
void expectEveryVertexListClosed(Drawing* drawing, Handle polyline, Handle made,
                                 const test::TemporaryFolder& folder,
                                 const std::function<Drawing*(Drawing*)>& keep) {
    for (uint8_t format : {kSaveFormatAsciiDxf, kSaveFormatBinaryDxf, kSaveFormatDwg}) {
        for (int16_t version = 0; version <= 7; ++version) {
            SCOPED_TRACE(std::to_string(format) + " " + std::string(kVersionSignatures[version]));
            const auto path =
                folder / ("saved" + std::to_string(version) + (format == kSaveFormatDwg ? ".dwg" : ".dxf"));
            ASSERT_EQ(test::saveAs(drawing, path, format, version), 1) << "error " << dbGetError();
            if (format == kSaveFormatAsciiDxf) {
                const std::vector<std::string> kinds = entityKindsOfDxf(path);
                for (size_t i = 0; i < kinds.size(); ++i) {
                    if (kinds[i] != "POLYLINE") continue;
                    size_t next = i + 1;
                    while (next < kinds.size() && kinds[next] == "VERTEX")
                        ++next;
                    EXPECT_TRUE(next < kinds.size() && kinds[next] == "SEQEND") << "POLYLINE " << i;
                }
            }
            Drawing* back = keep(rdOpenDrawing(path.c_str(), kOpenOrdinary, 0));
            ASSERT_NE(back, nullptr) << "error " << dbGetError();
            const std::map<Handle, const EntityRecord*> backEnds = polylineEnds(*back);
            for (const auto& [handle, end] : backEnds)
                EXPECT_NE(end, nullptr) << "POLYLINE " << handle.value;
            if (version >= kVersionAC1012 && !made.isNull()) {
                ASSERT_TRUE(backEnds.count(polyline));
                ASSERT_NE(backEnds.at(polyline), nullptr);
                EXPECT_EQ(backEnds.at(polyline)->header.handle, made) << "the file's own SEQEND";
            }
            std::filesystem::remove(path);
        }
    }
}

// A POLYLINE without its SEQEND (its vertices followed by another entity, or ending the list)
// is closed by the load, and every save writes that SEQEND.
TEST_F(DamagedFixtureSave, EveryVertexListIsClosedBySeqend) {
    const auto keeper = [this](Drawing* d) { return keep(d); };
    for (const char* name : {"open_polyline_2000.dxf", "open_polyline_end_2000.dxf"}) {
        SCOPED_TRACE(name);
        Drawing* drawing = load(name);
        ASSERT_NE(drawing, nullptr);
        const Handle polyline(0x4E);
        const std::map<Handle, const EntityRecord*> ends = polylineEnds(*drawing);
        ASSERT_EQ(ends.size(), 1u);
        ASSERT_NE(ends.at(polyline), nullptr) << "the load closes the vertex list";
        expectEveryVertexListClosed(drawing, polyline, ends.at(polyline)->header.handle, folder_, keeper);
    }
    // A drawing built without the SEQEND is saved with one; the drawing itself stays as it was.
    SCOPED_TRACE("built");
    Drawing* built = keep(dbCreateDrawing(nullptr, nullptr, 0, kVersionAC1015));
    ASSERT_NE(built, nullptr);
    const EntityRecord polyline = test::newEntity(built, kEntityPolyline);
    ASSERT_EQ(dbAppendEntity(built, built->modelSpace, polyline), 1);
    for (double x : {0.0, 5.0}) {
        EntityRecord vertex = test::newEntity(built, kEntityVertex);
        vertex.bodyAs<VertexBody>().point = {x, 1.0, 0.0};
        ASSERT_EQ(dbAppendEntity(built, built->modelSpace, vertex), 1);
    }
    ASSERT_EQ(dbAppendEntity(built, built->modelSpace, test::newEntity(built, kEntityLine)), 1);
    const Handle seed = built->handleSeed;
    expectEveryVertexListClosed(built, polyline.header.handle, Handle(), folder_, keeper);
    EXPECT_EQ(polylineEnds(*built).at(polyline.header.handle), nullptr)
        << "the SEQEND made for the save is gone";
    EXPECT_EQ(built->handleSeed, seed);
}

// Layout links lost or broken by damage: block records of model and paper space that lost their
// links (340 = 0), LAYOUTs that lost theirs too (330 = 0) or name block records that are not
// there or that another LAYOUT names. The load links "Model" with model space and the other
// layout with paper space, both ways; a save in every form and version writes the pair linked,
// reads back so, and every handle the file names is in it.
TEST_F(DamagedFixtureSave, LayoutLinksLostByDamageAreRelinked) {
    for (const char* name : {"unlinked_layouts_2000.dxf", "lost_layout_links_2000.dxf", "layout_links_missing_2000.dxf",
                             "layout_links_wrong_2000.dxf", "layout_links_duplicated_2000.dxf"}) {
        SCOPED_TRACE(name);
        Drawing* drawing = load(name);
        ASSERT_NE(drawing, nullptr);
        auto checkLinks = [](Drawing& d) {
            std::map<std::string, Handle> blockOf;
            for (const ObjectNode& node : d.objects) {
                const LayoutBody* layout = node.record.body.getIf<LayoutBody>();
                if (!layout) continue;
                const BlockNode* block = dbLookupBlock(d, layout->block);
                ASSERT_NE(block, nullptr) << layout->name << " names no block record";
                EXPECT_EQ(block->record.layout, node.record.header.handle) << layout->name << ": not named back";
                blockOf[layout->name] = layout->block;
            }
            if (d.versionIndex < kVersionAC1015) return;
            EXPECT_EQ(blockOf.size(), 2u);
            EXPECT_EQ(blockOf["Model"], d.handles.modelSpaceBlock);
            if (blockOf.contains("Layout1")) {
                EXPECT_EQ(blockOf["Layout1"], d.handles.paperSpaceBlock);
            }
        };
        checkLinks(*drawing);
        for (uint8_t format : {kSaveFormatAsciiDxf, kSaveFormatBinaryDxf, kSaveFormatDwg}) {
            for (int16_t version = 0; version <= kVersionAC1015; ++version) {
                SCOPED_TRACE(std::to_string(format) + " " + std::string(kVersionSignatures[version]));
                const auto path = folder_ / (format == kSaveFormatDwg ? "saved.dwg" : "saved.dxf");
                ASSERT_EQ(test::saveAs(drawing, path, format, version), 1) << "error " << dbGetError();
                Drawing* back = keep(rdOpenDrawing(path.c_str(), kOpenOrdinary, 0));
                ASSERT_NE(back, nullptr) << "error " << dbGetError();
                checkLinks(*back);
                // Every handle the file names is in it: a DWG file as its DXF form says.
                const auto dxf = folder_ / "check.dxf";
                if (format == kSaveFormatDwg) {
                    ASSERT_EQ(test::saveAs(back, dxf, kSaveFormatAsciiDxf, version), 1);
                }
                const test::DxfCheckResult check = test::checkDxfFile(format == kSaveFormatDwg ? dxf : path);
                EXPECT_TRUE(check.ok()) << check.report();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureSave, ::testing::ValuesIn(fixtureDrawings()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return testName(info.param); });

} // namespace
} // namespace tracemill
