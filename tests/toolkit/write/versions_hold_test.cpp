// What a version cannot hold, alike in every writer: blocks of files before R13 each under a name
// of their own, one "left out" line for a DWG and a DXF save of one drawing at one version (the
// header values, objects and records the version lacks), names the version cannot hold changed
// and told, the unit and text movement of dimension styles in the forms of R13 and R14, the
// groups of an extended record that a DXF file cannot hold left out and told, and the values of
// 2000 (header, dimension styles, lineweights, preview), the extended data of R12 records and a
// spline's tangents each back from every target or named by its line, and the view of a 2004
// file back from every target.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawing_texts.h"
#include "handle_reference_check.h"
#include "record_handles.h"
#include "test_paths.h"
#include "toolkit/core/entity_bodies.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/header_block.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/version_index.h"
#include "toolkit/core/xdata_items.h"
#include "toolkit/core/code_pages.h"
#include "toolkit/read/drawing_loader.h"
#include "toolkit/write/left_out.h"
#include "toolkit/write/left_out_items.h"
#include "version_names.h"
#include "write_test_files.h"

namespace tracemill::test {
namespace {

constexpr uint8_t kForms[] = {kSaveFormatAsciiDxf, kSaveFormatBinaryDxf, kSaveFormatDwg};

std::string targetName(uint8_t format, int16_t version) {
    const char* form = format == kSaveFormatDwg ? "DWG " : format == kSaveFormatAsciiDxf ? "ASCII DXF " : "DXF ";
    return form + std::string(kVersionSignatures[version]);
}

// What a save told, by part: entities, objects, header values, names changed, groups of objects
// left out and texts cut.
struct Told {
    std::map<std::string, int> entities;
    std::map<std::string, int> objects;
    std::map<std::string, int> values;
    std::map<std::string, int> names;
    std::map<std::string, int> groups;
    int textsCut = 0;
};

// What a save told: its line, and by warning each subject with its count.
struct Lost {
    std::string text;
    std::map<int, std::map<std::string, int>> told;
    bool of(int warning, const std::string& subject) const {
        const auto found = told.find(warning);
        return found != told.end() && found->second.count(subject) != 0;
    }
};

class VersionsHold : public WriterTest {
protected:
    Drawing* open(const std::filesystem::path& path) {
        Drawing* drawing = keep(rdOpenDrawing(path.c_str(), kOpenOrdinary, 0));
        EXPECT_NE(drawing, nullptr) << path << ": error " << dbGetError();
        return drawing;
    }
    Drawing* fixture(const char* name) { return open(testDataDir() / "save" / name); }

    // The "left out" line of a save (empty when nothing was left out); "failed" when it fails.
    // `told`, when given, takes what the save told by part.
    std::string leftOutOf(Drawing* drawing, uint8_t format, int16_t version, const std::string& name = "saved",
                          Told* told = nullptr) {
        const std::filesystem::path path = folder_ / (name + (format == kSaveFormatDwg ? ".dwg" : ".dxf"));
        LeftOutTally tally;
        if (saveAs(drawing, path, format, version) != 1) return "failed: error " + std::to_string(dbGetError());
        if (told) {
            *told = Told{tally.kinds(), tally.objectsNotHeld(), tally.headerValuesNotHeld(), tally.namesChanged(),
                         tally.groupsLeftOut(), tally.textsCut()};
        }
        return tally.text();
    }

    // Saves the drawing at the target and reads it back (null when either fails); `lost` takes
    // what the save told.
    Drawing* saveAndRead(Drawing* drawing, uint8_t format, int16_t version, Lost& lost) {
        const std::filesystem::path path = folder_ / (format == kSaveFormatDwg ? "values.dwg" : "values.dxf");
        LeftOutTally tally;
        if (saveAs(drawing, path, format, version) != 1) {
            ADD_FAILURE() << "save: error " << dbGetError();
            return nullptr;
        }
        lost.text = tally.text();
        for (const LeftOutItem& item : wrLeftOutItems()) {
            if (!tally.told(item.warning).empty()) lost.told[item.warning] = tally.told(item.warning);
        }
        return open(path);
    }
    // Saves the drawing at every target, reads each back and runs `check` on what came back and
    // what the save told.
    void atEveryTarget(Drawing* drawing,
                       const std::function<void(uint8_t, int16_t, const Drawing&, const Lost&)>& check) {
        for (uint8_t format : kForms) {
            for (int16_t version = kVersionAC1002; version <= kVersionAC1015; ++version) {
                SCOPED_TRACE(targetName(format, version));
                Lost lost;
                Drawing* back = saveAndRead(drawing, format, version, lost);
                ASSERT_NE(back, nullptr);
                check(format, version, *back, lost);
            }
        }
    }
};

// Each block other than the layouts in the order of the table: its name and where its LINE ends
// (the fixtures give every block a line ending at a point of its own).
std::vector<std::pair<std::string, std::string>> blockLines(const Drawing& drawing) {
    std::vector<std::pair<std::string, std::string>> found;
    for (const BlockNode& node : drawing.blocks) {
        if (node.record.handle == drawing.handles.modelSpaceBlock ||
            node.record.handle == drawing.handles.paperSpaceBlock || !node.entityList) {
            continue;
        }
        std::string end = "no line";
        for (const EntityNode& entity : *node.entityList) {
            if (const auto* line = entity.record.body.getIf<LineBody>()) {
                end = std::to_string(int(line->end.x)) + "," + std::to_string(int(line->end.y));
                break;
            }
        }
        found.emplace_back(node.record.name, end);
    }
    return found;
}

// Anonymous blocks saved as DWG before R13: a bare "*U" after a block named "*U1" (the number a
// bare name takes from its place), three blocks of one name, a bare "*U" alone. Each block reads
// back with its own line and a name no other block has, no handle is held twice and the file
// saved again is the same bytes. The writer kept each name as the drawing had it: two blocks
// came back under one name with one block's content, and a bare name settled only in the second
// save.
TEST_F(VersionsHold, AnonymousBlocksBeforeR13KeepANameAndTheirEntitiesEach) {
    for (const char* name : {"anonymous_clash_2000.dxf", "anonymous_thrice_2000.dxf", "anonymous_bare_2000.dxf"}) {
        Drawing* drawing = fixture(name);
        ASSERT_NE(drawing, nullptr);
        const auto before = blockLines(*drawing);
        for (int16_t version = kVersionAC1002; version <= kVersionAC1009; ++version) {
            SCOPED_TRACE(std::string(name) + " as " + targetName(kSaveFormatDwg, version));
            const std::filesystem::path first = folder_ / "first.dwg";
            const std::filesystem::path second = folder_ / "second.dwg";
            ASSERT_EQ(saveAs(drawing, first, kSaveFormatDwg, version), 1) << "error " << dbGetError();
            Drawing* back = open(first);
            ASSERT_NE(back, nullptr);
            const auto after = blockLines(*back);
            ASSERT_EQ(after.size(), before.size());
            for (size_t i = 0; i < after.size(); ++i) {
                EXPECT_EQ(after[i].second, before[i].second) << "block " << i << " " << after[i].first;
                for (size_t j = 0; j < i; ++j)
                    EXPECT_FALSE(dbEqualsNoCase(after[i].first, after[j].first)) << "two blocks " << after[i].first;
            }
            std::vector<uint64_t> clashes;
            recordHandles(*back, clashes);
            EXPECT_TRUE(clashes.empty()) << clashes.size() << " handles held twice";
            ASSERT_EQ(saveAs(back, second, kSaveFormatDwg, version), 1) << "error " << dbGetError();
            EXPECT_TRUE(sameFileBytes(first, second)) << "the second save differs";
        }
    }
}

// Where the LINE of the block each model-space INSERT names ends, in the order of the INSERTs.
std::vector<std::string> insertedLines(const Drawing& drawing) {
    std::vector<std::string> ends;
    for (const EntityNode& node : *drawing.modelSpace) {
        const auto* insert = node.record.body.getIf<InsertBody>();
        if (!insert) continue;
        const BlockNode* block = dbLookupBlock(drawing, insert->block);
        std::string end = "no block";
        if (block && block->entityList) {
            end = "no line";
            for (const EntityNode& entity : *block->entityList) {
                if (const auto* line = entity.record.body.getIf<LineBody>()) {
                    end = std::to_string(int(line->end.x)) + "," + std::to_string(int(line->end.y));
                    break;
                }
            }
        }
        ends.push_back(end);
    }
    return ends;
}

// Blocks "платформа один", "платформа два", "платформа три", a layer "Стены" and a text style
// "Заголовок", saved to every target from a drawing of ANSI_1251 (the page holds the letters) and
// from one of ANSI_1252 read from a 2007 file (the names hold them as \U+ codes). The files that
// name no code page (DWG before "AC1009", DXF before "AC1006"), whose reader takes another page,
// hold names of the characters that page has, one for each record (the last two blocks differ in
// letters alone); an R12 DWG file cuts the codes to its 31-byte field, the blocks with their
// positions; each told as a name changed (the blocks' in every file before 2000, for their
// blanks). The TEXT keeps its characters (a file without a code page as \U+ codes, told when the
// drawing's page had them). Every file holds names its version allows, every INSERT reads back
// with its own block's LINE, and the file read back saves to the same bytes. The DWG files cut
// the codes to the field: "платформа один" and "платформа два" became one name and one block's
// LINE stood in every INSERT; the DXF files held the codes, which their readers refuse in a name.
TEST_F(VersionsHold, NamesOfAPageTheFileCannotNameTakeNamesOfTheirOwn) {
    for (const char* name : {"cyrillic_names_2000.dxf", "cyrillic_names_2007.dxf"}) {
        Drawing* drawing = fixture(name);
        ASSERT_NE(drawing, nullptr);
        ASSERT_NE(drawing->header->dwgcodepage, dbGetHeaderCodePage()) << "the reader of a file without a code page takes another";
        const bool pageHasTheLetters = std::string(name) == "cyrillic_names_2000.dxf";
        const std::vector<std::string> lines = insertedLines(*drawing);
        ASSERT_EQ(lines, (std::vector<std::string>{"1,7", "2,7", "3,7"}));
        for (uint8_t format : kForms) {
            for (int16_t version = kVersionAC1002; version <= kVersionAC1015; ++version) {
                SCOPED_TRACE(std::string(name) + " as " + targetName(format, version));
                const bool holdsCodePage = version >= (format == kSaveFormatDwg ? kVersionAC1009 : kVersionAC1006);
                const std::filesystem::path saved = folder_ / (format == kSaveFormatDwg ? "saved.dwg" : "saved.dxf");
                LeftOutTally told;
                ASSERT_EQ(saveAs(drawing, saved, format, version), 1) << "error " << dbGetError();
                Drawing* back = open(saved);
                ASSERT_NE(back, nullptr);
                for (const std::string& line : namesOutsideTheVersion(saved, format, version, *back)) ADD_FAILURE() << line;
                EXPECT_EQ(insertedLines(*back), lines);
                EXPECT_EQ(drawingTexts(*back).at("TEXT text"), std::vector<std::string>{"Лист 1"});
                std::vector<std::string> blocks;
                for (const FileName& entry : namesInFile(saved, format, version, *back)) {
                    if (entry.table == "BLOCK" && !entry.name.starts_with("*")) blocks.push_back(entry.name);
                }
                EXPECT_EQ(blocks.size(), 3u);
                std::map<std::string, int> changed;
                if (version < kVersionAC1015) changed["BLOCK"] = 3;
                const bool cut = !pageHasTheLetters && format == kSaveFormatDwg && version == kVersionAC1009;
                if (!holdsCodePage || cut) changed["LAYER"] = changed["STYLE"] = 1;
                EXPECT_EQ(told.namesChanged(), changed) << told.text();
                EXPECT_EQ(told.textsEscaped(), !holdsCodePage && pageHasTheLetters ? 1 : 0) << told.text();
                const std::filesystem::path again = folder_ / (format == kSaveFormatDwg ? "again.dwg" : "again.dxf");
                ASSERT_EQ(saveAs(back, again, format, version), 1) << "error " << dbGetError();
                EXPECT_TRUE(sameFileBytes(again, saved)) << "the second save differs";
            }
        }
    }
}

// The number of objects of each kind a drawing holds.
std::map<std::string, int> objectKinds(const Drawing& drawing) {
    std::map<std::string, int> kinds;
    for (const ObjectNode& node : drawing.objects) ++kinds[wrObjectKindName(drawing, node.record)];
    return kinds;
}

// A DWG and a DXF save of one drawing at one version tell the same: the objects files before R13
// cannot hold (by kind), the layouts and the dictionaries of 2000 before 2000, the records of the
// tables a version lacks, the header values a version cannot hold of a drawing saved at its own
// version or a later one. The DWG writers before R13 told no object, and no DWG writer told a
// header value; those of R13 and R14 wrote the layouts, which their reload did not show, and told
// none of them.
TEST_F(VersionsHold, ADwgAndADxfSaveTellTheSame) {
    for (const char* name : {"left_out_2000.dxf", "header_values_r14.dxf", "objects_of_2000.dxf"}) {
        Drawing* drawing = fixture(name);
        ASSERT_NE(drawing, nullptr);
        for (int16_t version = kVersionAC1002; version <= kVersionAC1015; ++version) {
            SCOPED_TRACE(std::string(name) + " at " + std::string(kVersionSignatures[version]));
            const std::string dxf = leftOutOf(drawing, kSaveFormatAsciiDxf, version);
            EXPECT_EQ(leftOutOf(drawing, kSaveFormatBinaryDxf, version), dxf);
            EXPECT_EQ(leftOutOf(drawing, kSaveFormatDwg, version), dxf);
            // What a save of R13 or R14 tells it does not hold.
            if (version != kVersionAC1012 && version != kVersionAC1014) continue;
            Drawing* back = open(folder_ / "saved.dwg");
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(objectKinds(*back).count("LAYOUT"), 0u);
        }
    }
    // What each tells.
    Drawing* objects = fixture("left_out_2000.dxf");
    ASSERT_NE(objects, nullptr);
    for (int16_t version : {kVersionAC1002, kVersionAC1009}) {
        const std::string told = leftOutOf(objects, kSaveFormatDwg, version);
        for (const char* kind : {"1 GROUP", "1 XRECORD", "3 LAYOUT"})
            EXPECT_NE(told.find(kind), std::string::npos) << kVersionSignatures[version] << ": " << told;
    }
    // An R13 or R14 file, DWG or DXF, holds the group and the extended record, not the layouts.
    for (int16_t version : {kVersionAC1012, kVersionAC1014}) {
        for (uint8_t format : kForms)
            EXPECT_EQ(leftOutOf(objects, format, version), "left out 4 objects (3 LAYOUT, 1 DICTIONARY)")
                << targetName(format, version);
    }
    // The application of 30 characters before "AC1009" (its table came then); "ACAD", which a
    // reader makes itself, is not told.
    Drawing* appIds = fixture("objects_of_2000.dxf");
    ASSERT_NE(appIds, nullptr);
    for (int16_t version = kVersionAC1002; version <= kVersionAC1009; ++version) {
        const std::string told = leftOutOf(appIds, kSaveFormatDwg, version);
        EXPECT_EQ(told.find("1 APPID") != std::string::npos, version < kVersionAC1009) << told;
    }
    Drawing* values = fixture("header_values_r14.dxf");
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(leftOutOf(values, kSaveFormatDwg, kVersionAC1014), "left out 1 header value ($INSUNITS)");
    EXPECT_EQ(leftOutOf(values, kSaveFormatDwg, kVersionAC1015),
              "left out 4 header values ($ATTDIA, $BLIPMODE, $COORDS, $OSMODE)");
    // An older version than the drawing's is told too (it was not).
    EXPECT_EQ(leftOutOf(values, kSaveFormatDwg, kVersionAC1012), "left out 1 header value ($INSUNITS)");
}

// A 2000 drawing of DXF saved as 2000 DWG tells its universal times, which DWG files of 2000
// do not hold (their header keeps the local ones); the DXF save keeps them.
TEST_F(VersionsHold, A2000DwgTellsTheUniversalTimes) {
    Drawing* drawing = fixture("left_out_2000.dxf");
    ASSERT_NE(drawing, nullptr);
    drawing->header->tducreate = HeaderDate{2461000, 1000};
    drawing->header->tduupdate = HeaderDate{2461001, 2000};
    EXPECT_EQ(leftOutOf(drawing, kSaveFormatAsciiDxf, kVersionAC1015), "");
    EXPECT_EQ(leftOutOf(drawing, kSaveFormatDwg, kVersionAC1015),
              "left out 2 header values ($TDUCREATE, $TDUUPDATE)");
}

// The snap and grid of an R12 DWG drawing come back from its R12 DXF and DWG, whose headers hold
// them, and from its 2000 DXF and DWG, whose active viewport holds them. The drawing is saved
// from a file of "AC1006" without a viewport table, whose header alone holds them: the active
// viewport its load makes takes them. The R12 DXF header wrote none of them, and the active
// viewport kept the template's, which the 2000 files then held.
TEST_F(VersionsHold, SnapAndGridOfAnR12DwgComeBackFromR12AndFrom2000) {
    Drawing* source = fixture("snap_grid_ac1006.dxf");
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(saveAs(source, folder_ / "r12.dwg", kSaveFormatDwg, kVersionAC1009), 1) << "error " << dbGetError();
    Drawing* drawing = open(folder_ / "r12.dwg");
    ASSERT_NE(drawing, nullptr);
    const auto snapAndGrid = [](const Drawing& d) {
        const HeaderBlock& h = *d.header;
        if (d.versionIndex <= kVersionAC1009) {
            return std::to_string(h.snapmode) + " " + std::to_string(h.snapunit.x) + " " +
                   std::to_string(h.gridunit.x) + " " + std::to_string(h.snapisopair);
        }
        for (const auto& node : d.vports) {
            const VportRecord& v = node.record;
            if (dbEqualsNoCase(v.name, "*ACTIVE"))
                return std::to_string(v.snapOn) + " " + std::to_string(v.snapSpacing.x) + " " +
                       std::to_string(v.gridSpacing.x) + " " + std::to_string(v.snapIsoPair);
        }
        return std::string("no active viewport");
    };
    const std::string expected = "1 0.500000 2.000000 2";
    ASSERT_EQ(snapAndGrid(*drawing), expected);
    for (uint8_t format : kForms) {
        for (int16_t version : {kVersionAC1009, kVersionAC1015}) {
            SCOPED_TRACE(targetName(format, version));
            const std::filesystem::path path = folder_ / (format == kSaveFormatDwg ? "saved.dwg" : "saved.dxf");
            ASSERT_EQ(saveAs(drawing, path, format, version), 1) << "error " << dbGetError();
            Drawing* back = open(path);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(snapAndGrid(*back), expected);
        }
    }
}

// The view of a 2004 DXF (centre 279.4,215.9, height 431.8 in its header and its active viewport
// alike) comes back from every save as the header's view and the active viewport's: files from
// "AC1009" on hold it in the viewport alone, DWG files from R13 on too, and their reload takes it
// from there. The reload kept the template's view in the header (centre 6.59,4.58, height 9.16),
// which the next save before R11 then wrote as the drawing's.
TEST_F(VersionsHold, TheViewOfA2004FileComesBackFromEverySave) {
    Drawing* drawing = fixture("view_2004.dxf");
    ASSERT_NE(drawing, nullptr);
    const auto view = [](const Drawing& d) {
        char text[160];
        const HeaderBlock& h = *d.header;
        std::snprintf(text, sizeof text, "header %.2f,%.2f %.2f", h.viewctr.x, h.viewctr.y, h.viewsize);
        std::string found = text;
        for (const auto& node : d.vports) {
            const VportRecord& v = node.record;
            if (!dbEqualsNoCase(v.name, "*ACTIVE")) continue;
            std::snprintf(text, sizeof text, "; active %.2f,%.2f %.2f", v.centre.x, v.centre.y, v.height);
            return found + text;
        }
        return found + "; no active viewport";
    };
    const std::string expected = "header 279.40,215.90 431.80; active 279.40,215.90 431.80";
    ASSERT_EQ(view(*drawing), expected);
    atEveryTarget(drawing, [&](uint8_t, int16_t, const Drawing& back, const Lost& lost) {
        EXPECT_EQ(view(back), expected);
        EXPECT_FALSE(lost.of(kWarningHeaderValueLeftOut, "$VIEWCTR")) << lost.text;
    });
}

// A reference to no record (a damaged file's reactor naming the handle at the seed) never comes
// to name a record the save makes: the VERTEX and SEQEND of an LWPOLYLINE written as a POLYLINE
// take handles above it. The first VERTEX took that very handle.
TEST_F(VersionsHold, HandlesASaveGivesAreNoneAReferenceNames) {
    Drawing* drawing = open(testDataDir() / "settle" / "lwpolylines_in_blocks_2000.dxf");
    ASSERT_NE(drawing, nullptr);
    ObjectRecord* root = dbNamedObjectDictionary(*drawing);
    ASSERT_NE(root, nullptr);
    const Handle dangling = drawing->handleSeed;
    root->header.reactors.push_back(dangling);
    for (uint8_t format : kForms) {
        for (int16_t version : {kVersionAC1009, kVersionAC1012}) {
            SCOPED_TRACE(targetName(format, version));
            const std::filesystem::path path = folder_ / (format == kSaveFormatDwg ? "saved.dwg" : "saved.dxf");
            ASSERT_EQ(saveAs(drawing, path, format, version), 1) << "error " << dbGetError();
            Drawing* back = open(path);
            ASSERT_NE(back, nullptr);
            if (version < kVersionAC1012) continue;  // no handles of objects to name
            const EntityNode* named = nullptr;
            for (const BlockNode& block : back->blocks) {
                if (!block.entityList) continue;
                for (const EntityNode& entity : *block.entityList) {
                    if (entity.record.header.handle == dangling) named = &entity;
                }
            }
            EXPECT_EQ(named, nullptr) << "the reactor's handle names a " << named->record.header.type;
        }
    }
}

// References to handles no record of the drawing has (a damaged file's): a GROUP member and a
// dictionary entry of the fixture, and a LINE's layer, a LINE's linetype and a TEXT's style set
// here. Every form and version writes each as none (or the first record, where a file's
// reference names one) and tells how many records the references lacked, alike in every form;
// the file reads back with no reference to a record it lacks. The DWG writers and the R13 DXF
// writer wrote the handles as they were, and the R12 DWG and every DXF save of the layer failed.
TEST_F(VersionsHold, AReferenceToNoRecordIsWrittenAsNoneAndTold) {
    Drawing* drawing = fixture("dangling_2000.dxf");
    ASSERT_NE(drawing, nullptr);
    const Handle noLayer(0x2A), noLinetype(0x2B), noStyle(0x2C);
    for (Handle handle : {noLayer, noLinetype, noStyle, Handle(0x2F), Handle(0xFF0)})
        ASSERT_EQ(dbHandleTreeFind(drawing->handleIndex, handle), nullptr) << handle.value;
    std::vector<EntityRecord*> entities;
    for (EntityNode& node : *drawing->modelSpace) entities.push_back(&node.record);
    ASSERT_EQ(entities.size(), 3u);
    entities[0]->header.linetype = noLinetype;
    entities[1]->header.layer = noLayer;
    entities[2]->body.as<TextBody>().style = noStyle;
    for (int16_t version = kVersionAC1002; version <= kVersionAC1015; ++version) {
        // Before R13 the objects are left out, and with them the references they hold.
        const int expected = version < kVersionAC1012 ? 3 : 5;
        for (uint8_t format : kForms) {
            SCOPED_TRACE(targetName(format, version));
            const std::string text = leftOutOf(drawing, format, version);
            ASSERT_EQ(text.find("failed"), std::string::npos) << text;
            EXPECT_NE(text.find("the references to " + std::to_string(expected) +
                                " records the drawing does not hold (written as none)"),
                      std::string::npos)
                << text;
            Drawing* back = open(folder_ / (format == kSaveFormatDwg ? "saved.dwg" : "saved.dxf"));
            ASSERT_NE(back, nullptr);
            const HandleReferenceReport report = checkHandleReferences(*back);
            EXPECT_TRUE(report.faults.empty()) << report.text();
        }
    }
}

// The colours and layers a VERTEX and the SEQEND of an R12 POLYLINE give are their own: every
// form and version keeps them (the vertex without a colour takes the polyline's), and the save
// of the save is the same bytes. The load gave every VERTEX and the SEQEND the polyline's colour.
TEST_F(VersionsHold, VertexAndSequenceEndColoursComeBackFromEveryTarget) {
    Drawing* drawing = open(testDataDir() / "settle" / "vertex_colours_r12.dxf");
    ASSERT_NE(drawing, nullptr);
    const auto colours = [](const Drawing& d) {
        std::string text;
        for (const EntityNode& node : *d.modelSpace) {
            const auto* layer = dbLookupNode(d, d.layers, node.record.header.layer);
            text += std::string(dbEntityTypeName(node.record.header.type)) + " " +
                    std::to_string(node.record.header.colour) + " " + (layer ? layer->record.name : "?") + "; ";
        }
        return text;
    };
    const std::string expected = "POLYLINE 1 WALLS; VERTEX 3 MARKS; VERTEX 1 WALLS; SEQEND 5 WALLS; ";
    ASSERT_EQ(colours(*drawing), expected);
    for (uint8_t format : kForms) {
        for (int16_t version = kVersionAC1002; version <= kVersionAC1015; ++version) {
            SCOPED_TRACE(targetName(format, version));
            const char* extension = format == kSaveFormatDwg ? ".dwg" : ".dxf";
            const std::filesystem::path first = folder_ / (std::string("first") + extension);
            const std::filesystem::path second = folder_ / (std::string("second") + extension);
            ASSERT_EQ(saveAs(drawing, first, format, version), 1) << "error " << dbGetError();
            Drawing* back = open(first);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(colours(*back), expected);
            ASSERT_EQ(saveAs(back, second, format, version), 1) << "error " << dbGetError();
            EXPECT_TRUE(sameFileBytes(first, second)) << "the second save differs";
        }
    }
}

// A linetype's description longer than an R12 DWG record holds (48 characters) is cut and told,
// as the text the file cannot hold whole; DXF keeps it. It was cut without a word.
TEST_F(VersionsHold, ALinetypeDescriptionCutByAnR12DwgIsTold) {
    Drawing* drawing = fixture("left_out_2000.dxf");
    ASSERT_NE(drawing, nullptr);
    LinetypeRecord* dashed = nullptr;
    for (auto& node : drawing->linetypes) {
        if (dbEqualsNoCase(node.record.name, "CONTINUOUS")) dashed = &node.record;
    }
    ASSERT_NE(dashed, nullptr);
    dashed->description = std::string(60, '_');
    EXPECT_NE(leftOutOf(drawing, kSaveFormatDwg, kVersionAC1009).find("the ends of 1 text (cut to what the file holds)"),
              std::string::npos);
    EXPECT_EQ(leftOutOf(drawing, kSaveFormatAsciiDxf, kVersionAC1009).find("text"), std::string::npos);
}

// A layer named with a leading "*" (which names anonymous blocks only) takes "_" in every form and
// version, told, and the drawing keeps its name; where another layer has that name, the record's
// position after it, and where that is taken too the next number that gives a free name: every
// LINE reads back on a layer of its own, with its colour. Every DXF file held the "*" name, and
// "*A" became "_A1" beside the drawing's "_A1", one name twice.
TEST_F(VersionsHold, LayersNamedWithAStarAreRenamedAndTold) {
    const struct {
        const char* fixture;
        std::vector<std::string> layers;  // the layer of each LINE, as name/colour
    } cases[] = {
        {"star_layer_2000.dxf", {"_IDW_BLOCKREFERENCELAYER/3"}},
        {"star_layer_clash_2000.dxf", {"_A2/3", "_A/4", "_A1/5"}},
    };
    for (const auto& c : cases) {
        Drawing* drawing = fixture(c.fixture);
        ASSERT_NE(drawing, nullptr);
        for (uint8_t format : kForms) {
            for (int16_t version = kVersionAC1002; version <= kVersionAC1015; ++version) {
                SCOPED_TRACE(std::string(c.fixture) + " as " + targetName(format, version));
                const std::string told = leftOutOf(drawing, format, version);
                EXPECT_NE(told.find("the names of 1 LAYER (changed to names the file can hold)"), std::string::npos)
                    << told;
                Drawing* back = open(folder_ / (format == kSaveFormatDwg ? "saved.dwg" : "saved.dxf"));
                ASSERT_NE(back, nullptr);
                std::vector<std::string> layers;
                for (const EntityNode& node : *back->modelSpace) {
                    if (node.record.header.type != kEntityLine) continue;
                    const LayerRecord& layer = dbLookupNode(*back, back->layers, node.record.header.layer)->record;
                    std::string name = layer.name;
                    for (char& ch : name) ch = char(std::toupper(uint8_t(ch)));
                    layers.push_back(name + "/" + std::to_string(layer.colour));
                }
                EXPECT_EQ(layers, c.layers);
            }
        }
        EXPECT_TRUE(std::any_of(drawing->layers.begin(), drawing->layers.end(),
                                [](const auto& node) { return node.record.name.starts_with("*"); }))
            << "the drawing keeps its name";
    }
}

// The dimension unit and text movement of the header and of dimension styles come back from
// every R13 and R14 save: DIMUNIT holds the fraction form (6 and 7 architectural and fractional
// not stacked, 8 the unit 6) and DIMFIT the text movement (3 and the movement above it). R13
// DXF wrote the unit 6 as 6 (architectural, not stacked), neither DXF version wrote a style's
// fraction form, and the styles' text movement came back 0 from every R13 and R14 save.
TEST_F(VersionsHold, DimensionUnitsAndTextMovementKeepTheirFormsInR13AndR14) {
    Drawing* drawing = fixture("dim_units_2000.dxf");
    ASSERT_NE(drawing, nullptr);
    const auto values = [](const Drawing& d) {
        std::map<std::string, std::string> found;
        const HeaderBlock& h = *d.header;
        found["$HEADER"] = std::to_string(h.dimlunit) + "/" + std::to_string(h.dimfrac) + " move " +
                           std::to_string(h.dimtmove) + " fit " + std::to_string(h.dimatfit);
        for (const auto& node : d.dimStyles) {
            const DimStyleRecord& r = node.record;
            std::string style = r.name;
            std::transform(style.begin(), style.end(), style.begin(), [](char c) { return char(std::toupper(c)); });
            found[style] = std::to_string(r.dimlunit) + "/" + std::to_string(r.dimfrac) + " move " +
                           std::to_string(r.dimtmove) + " fit " + std::to_string(r.dimatfit);
        }
        return found;
    };
    const auto expected = values(*drawing);
    ASSERT_EQ(expected.at("$HEADER"), "6/0 move 2 fit 3");
    ASSERT_EQ(expected.at("FRACTIONAL"), "5/2 move 0 fit 3");
    for (uint8_t format : kForms) {
        for (int16_t version : {kVersionAC1012, kVersionAC1014}) {
            SCOPED_TRACE(targetName(format, version));
            const std::filesystem::path path = folder_ / (format == kSaveFormatDwg ? "units.dwg" : "units.dxf");
            ASSERT_EQ(saveAs(drawing, path, format, version), 1) << "error " << dbGetError();
            Drawing* back = open(path);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(values(*back), expected);
        }
    }
}

// An R13 or R14 file folds a text movement into DIMFIT with the arrow fit 3: where the drawing's
// header or a style has a movement and another arrow fit, the fit is lost, and told alike by every
// writer of those versions; a 2000 file keeps both. The loss went without a word.
TEST_F(VersionsHold, AnArrowFitATextMovementDisplacesIsTold) {
    Drawing* drawing = fixture("dim_fit_lost_2000.dxf");
    ASSERT_NE(drawing, nullptr);
    for (uint8_t format : kForms) {
        for (int16_t version : {kVersionAC1012, kVersionAC1014, kVersionAC1015}) {
            SCOPED_TRACE(targetName(format, version));
            const std::string told = leftOutOf(drawing, format, version);
            // The file holds no layouts; the load gives it Model and Layout1, which an R13 or
            // R14 file cannot hold either.
            EXPECT_EQ(told, version == kVersionAC1015
                                ? ""
                                : "left out 3 objects (2 LAYOUT, 1 DICTIONARY); 1 header value ($DIMATFIT); the arrow "
                                  "fits of 1 DIMSTYLE (the file holds none beside a text movement)");
        }
    }
}

// An extended record holding a group of code 0 (which ends an object) and a text longer than a
// reader's line (a damaged file's) is saved into DXF without them, told, and the file reads back
// with every record placed; the record keeps its other groups. Written as they were, our own
// reader set the record aside or refused the file whole.
TEST_F(VersionsHold, AnExtendedRecordKeepsOnlyWhatADxfFileHolds) {
    Drawing* drawing = fixture("left_out_2000.dxf");
    ASSERT_NE(drawing, nullptr);
    ObjectRecord* record = nullptr;
    for (ObjectNode& node : drawing->objects) {
        if (node.record.body.getIf<XrecordBody>()) record = &node.record;
    }
    ASSERT_NE(record, nullptr);
    XrecordBody& body = record->bodyAs<XrecordBody>();
    std::vector<GroupItem> items;
    for (const auto& [code, text] : std::vector<std::pair<uint16_t, std::string>>{
             {1, "kept"}, {0, "ends the object"}, {1, std::string(5000, 'x')}, {2, "kept too"}}) {
        GroupItem item;
        item.code = code;
        item.text = text;
        item.length = uint16_t(text.size());
        items.push_back(item);
    }
    ASSERT_TRUE(body.data.create(4096));
    OpenStream* out = dbStreamOpenWrite(body.data.get());
    for (const GroupItem& item : items) dbWriteGroupItem(out, item);
    dbStreamCloseWrite(out);
    for (uint8_t format : {kSaveFormatAsciiDxf, kSaveFormatBinaryDxf}) {
        for (int16_t version = kVersionAC1012; version <= kVersionAC1015; ++version) {
            SCOPED_TRACE(targetName(format, version));
            const std::string told = leftOutOf(drawing, format, version);
            const bool binary = format == kSaveFormatBinaryDxf;
            EXPECT_NE(told.find(binary ? "1 group of XRECORD" : "2 groups of XRECORD"), std::string::npos) << told;
            Drawing* back = open(folder_ / "saved.dxf");
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->unplacedRecords, 0u);
            std::vector<std::string> texts;
            for (const ObjectNode& node : back->objects) {
                const auto* readBack = node.record.body.getIf<XrecordBody>();
                OpenStream* in = readBack && readBack->data ? dbStreamOpenRead(readBack->data.get()) : nullptr;
                for (GroupItem item; in && dbReadGroupItem(in, item);) texts.push_back(item.text.substr(0, 8));
                dbStreamCloseRead(in);
            }
            const std::vector<std::string> expected =
                binary ? std::vector<std::string>{"kept", "xxxxxxxx", "kept too"}
                       : std::vector<std::string>{"kept", "kept too"};
            EXPECT_EQ(texts, expected);
        }
    }
}

} // namespace
} // namespace tracemill::test

namespace tracemill::test {
namespace {

std::string headerValueText(const Drawing& d, std::string_view name) {
    for (const HeaderVariable& row : dbHeaderVariableTable()) {
        if (row.name != name) continue;
        const HeaderValue value = dbGetHeaderValue(*d.header, row);
        if (const auto* number = std::get_if<int32_t>(&value)) return std::to_string(*number);
        if (const auto* real = std::get_if<double>(&value)) return std::to_string(*real);
        if (const auto* text = std::get_if<std::string>(&value)) return "\"" + *text + "\"";
        return "(other)";
    }
    return "(no such variable)";
}

const DimStyleRecord* styleOfName(const Drawing& d, std::string_view name) {
    for (const auto& node : d.dimStyles)
        if (dbEqualsNoCase(node.record.name, name)) return &node.record;
    return nullptr;
}

const LayerRecord* layerOfName(const Drawing& d, std::string_view name) {
    for (const auto& node : d.layers)
        if (dbEqualsNoCase(node.record.name, name)) return &node.record;
    return nullptr;
}

// The model-space entity of a kind whose first point lies at height y (the fixtures tell their
// entities apart so).
const EntityRecord* entityAtHeight(const Drawing& d, uint16_t type, double y) {
    for (const EntityNode& node : *d.modelSpace) {
        if (node.record.header.type != type) continue;
        if (const auto* line = node.record.body.getIf<LineBody>(); line && line->start.y == y) return &node.record;
        if (type != kEntityLine) return &node.record;
    }
    return nullptr;
}

// The extended data as text, each application by its name: "TRACEMILL_TEST|layer data|7".
std::string xdataAsText(const Drawing& d, const OwnedStream& xdata) {
    std::string text;
    for (const XDataItem& item : dbReadXDataItems(xdata)) {
        if (!text.empty()) text += "|";
        if (item.code == 1001) {
            const auto* app = dbLookupNode(d, d.appIds, item.handle);
            text += app ? app->record.name : "?";
        } else if (item.code == 1070) {
            text += std::to_string(item.int16);
        } else {
            text += item.text;
        }
    }
    return text;
}

// A metric drawing of 2000 saved as every form and version: each value of 2000 an older file
// cannot hold (header variables, a dimension style's values, the lineweights of a layer and a
// LINE, the preview bitmap) comes back or the save names it, never both. Saved older, every one
// was lost without a word; the preview was lost by every DXF save, 2000 too (its reader read
// none).
TEST_F(VersionsHold, ValuesOf2000ComeBackOrAreNamed) {
    Drawing* drawing = fixture("values_of_2000.dxf");
    ASSERT_NE(drawing, nullptr);
    using Value = std::function<std::string(const Drawing&)>;
    using Told = std::function<bool(const Lost&)>;
    struct Row {
        std::string value;
        Value of;
        Told told;
    };
    std::vector<Row> rows;
    for (const char* name : {"$INSUNITS", "$MEASUREMENT", "$DIMDSEP", "$DIMADEC", "$DIMAZIN", "$LWDISPLAY", "$CELWEIGHT",
                             "$DIMLWD", "$DIMLWE", "$HYPERLINKBASE", "$STYLESHEET", "$FINGERPRINTGUID", "$VERSIONGUID",
                             "$CMLSCALE", "$DIMTZIN", "$DIMTMOVE", "$DIMUPT"}) {
        const std::string variable = name;
        rows.push_back({variable, [=](const Drawing& d) { return headerValueText(d, variable.substr(1)); },
                        [=](const Lost& lost) { return lost.of(kWarningHeaderValueLeftOut, variable); }});
    }
    const auto style = [](std::string field, auto member) {
        return Row{"METRIC " + field,
                   [=](const Drawing& d) {
                       const DimStyleRecord* s = styleOfName(d, "METRIC");
                       return s ? std::to_string(s->*member) : std::string("(no style)");
                   },
                   [=](const Lost& lost) {
                       return lost.of(kWarningDimStyleValueLeftOut, field) ||
                              lost.of(kWarningTableRecordLeftOut, "DIMSTYLE");
                   }};
    };
    rows.push_back(style("DIMDSEP", &DimStyleRecord::dimdsep));
    rows.push_back(style("DIMADEC", &DimStyleRecord::dimadec));
    rows.push_back(style("DIMAZIN", &DimStyleRecord::dimazin));
    rows.push_back(style("DIMDEC", &DimStyleRecord::dimdec));
    rows.push_back(style("DIMLWD", &DimStyleRecord::dimlwd));
    rows.push_back(style("DIMLWE", &DimStyleRecord::dimlwe));
    rows.push_back(Row{"METRIC DIMTZIN",
                       [](const Drawing& d) {
                           const DimStyleRecord* s = styleOfName(d, "METRIC");
                           return s ? std::to_string(s->dimtzin) + " " + std::to_string(s->dimupt) : "(no style)";
                       },
                       [](const Lost& lost) {
                           return (lost.of(kWarningDimStyleValueLeftOut, "DIMTZIN") &&
                                   lost.of(kWarningDimStyleValueLeftOut, "DIMUPT")) ||
                                  lost.of(kWarningTableRecordLeftOut, "DIMSTYLE");
                       }});
    rows.push_back(Row{"the lineweight of layer THICK",
                       [](const Drawing& d) {
                           const LayerRecord* layer = layerOfName(d, "THICK");
                           return layer ? std::to_string(layer->lineweight) : std::string("(no layer)");
                       },
                       [](const Lost& lost) { return lost.of(kWarningLineweightLeftOut, "layer"); }});
    rows.push_back(Row{"the lineweight of a LINE",
                       [](const Drawing& d) {
                           const EntityRecord* line = entityAtHeight(d, kEntityLine, 0.0);
                           return line ? std::to_string(line->header.lineweight) : std::string("(no line)");
                       },
                       [](const Lost& lost) { return lost.of(kWarningLineweightLeftOut, "entity"); }});
    rows.push_back(Row{"the preview bitmap",
                       [](const Drawing& d) {
                           // The size and a hash of the bytes: a bitmap that came back changed is not kept.
                           uint32_t hash = 2166136261u;
                           for (uint8_t byte : d.previewBitmap.bytes()) hash = (hash ^ byte) * 16777619u;
                           return std::to_string(d.previewBitmap.size()) + " bytes, hash " + std::to_string(hash);
                       },
                       [](const Lost& lost) { return lost.told.count(kWarningPreviewLeftOut) != 0; }});
    for (const Row& row : rows) ASSERT_FALSE(row.told(Lost{}));
    ASSERT_EQ(drawing->previewBitmap.size(), 56u) << "the reader takes the preview";
    atEveryTarget(drawing, [&](uint8_t, int16_t, const Drawing& back, const Lost& lost) {
        for (const Row& row : rows) {
            const bool kept = row.of(back) == row.of(*drawing);
            EXPECT_NE(kept, row.told(lost)) << row.value << ": " << row.of(*drawing) << " -> " << row.of(back)
                                            << (kept ? ", kept and named" : ", lost without a word") << "\n"
                                            << lost.text;
        }
    });
    // How the line says it.
    Lost lost;
    ASSERT_NE(saveAndRead(drawing, kSaveFormatAsciiDxf, kVersionAC1014, lost), nullptr);
    EXPECT_EQ(lost.text, "left out 3 objects (2 LAYOUT, 1 DICTIONARY); 12 header values ($CELWEIGHT, $DIMADEC, $DIMAZIN, $DIMDSEP, $DIMLWD, $DIMLWE, "
                         "$FINGERPRINTGUID, $HYPERLINKBASE and 4 more); 5 dimension style values (DIMADEC, DIMAZIN, "
                         "DIMDSEP, DIMLWD, DIMLWE); the lineweights of 1 entity and 1 layer; the preview picture");
}

// The extended data of an R12 drawing's layer and LINE come back from every form and version
// that holds them (an R12 DXF's table records from "AC1009" on, an R12 DWG's from R13 on) or the
// save names them. Every R12 save, DXF and DWG, lost the layer's without a word, and the saves
// before "AC1009" named only the application.
TEST_F(VersionsHold, ExtendedDataOfR12RecordsComesBackOrIsNamed) {
    Drawing* drawing = fixture("xdata_r12.dxf");
    ASSERT_NE(drawing, nullptr);
    const auto layerData = [](const Drawing& d) {
        const LayerRecord* layer = layerOfName(d, "MARKED");
        return layer ? xdataAsText(d, layer->xdata) : std::string("(no layer)");
    };
    const auto lineData = [](const Drawing& d) {
        const EntityRecord* line = entityAtHeight(d, kEntityLine, 0.0);
        return line ? xdataAsText(d, line->header.xdata()) : std::string("(no line)");
    };
    ASSERT_EQ(layerData(*drawing), "TRACEMILL_TEST|layer data|7");
    ASSERT_EQ(lineData(*drawing), "TRACEMILL_TEST|line data");
    atEveryTarget(drawing, [&](uint8_t format, int16_t version, const Drawing& back, const Lost& lost) {
        const bool layerKept = layerData(back) == layerData(*drawing);
        const bool lineKept = lineData(back) == lineData(*drawing);
        EXPECT_EQ(layerKept, version >= kVersionAC1009 && (format != kSaveFormatDwg || version >= kVersionAC1012))
            << layerData(back);
        EXPECT_EQ(lineKept, version >= kVersionAC1009) << lineData(back);
        EXPECT_NE(layerKept, lost.of(kWarningXDataLeftOut, "record")) << lost.text;
        EXPECT_NE(lineKept, lost.of(kWarningXDataLeftOut, "entity")) << lost.text;
    });
    Lost lost;
    ASSERT_NE(saveAndRead(drawing, kSaveFormatAsciiDxf, kVersionAC1006, lost), nullptr);
    EXPECT_EQ(lost.text, "left out 1 table record (1 APPID); the extended data of 1 entity and 1 record");
}

// Every object of a drawing of R14 with the header round-trip record of a program of 2000 is one
// a save before R13 counts: the line counted the objects less those the round-trip record owns.
TEST_F(VersionsHold, EveryObjectASaveBeforeR13LeavesOutIsCounted) {
    for (const char* name : {"objects_of_2000.dxf", "left_out_2000.dxf"}) {
        Drawing* drawing = fixture(name);
        ASSERT_NE(drawing, nullptr);
        for (uint8_t format : kForms) {
            for (int16_t version = kVersionAC1002; version < kVersionAC1012; ++version) {
                SCOPED_TRACE(std::string(name) + " as " + targetName(format, version));
                Lost lost;
                ASSERT_NE(saveAndRead(drawing, format, version, lost), nullptr);
                const auto told = lost.told[kWarningObjectLeftOut];
                EXPECT_EQ(wrLeftOutTotal(told), int(drawing->objects.count)) << lost.text;
            }
        }
    }
}

// A SPLINE of control points only that keeps its start and end tangents: every DXF form from R13
// on keeps them, the DWG forms (whose control form has no place for them) name them, as they name
// its fit tolerance; before R13 the SPLINE is left out whole. The DWG forms dropped them without a
// word.
TEST_F(VersionsHold, SplineTangentsComeBackOrAreNamed) {
    Drawing* drawing = fixture("spline_tangents_2000.dxf");
    ASSERT_NE(drawing, nullptr);
    const auto tangents = [](const Drawing& d) {
        const EntityRecord* spline = entityAtHeight(d, kEntitySpline, 0.0);
        if (!spline) return std::string("(no spline)");
        const SplineBody& body = spline->bodyAs<SplineBody>();
        return std::to_string(body.startTangent.x) + "," + std::to_string(body.startTangent.y) + " " +
               std::to_string(body.endTangent.x) + "," + std::to_string(body.endTangent.y);
    };
    ASSERT_EQ(tangents(*drawing), "1.000000,0.000000 0.000000,1.000000");
    atEveryTarget(drawing, [&](uint8_t format, int16_t version, const Drawing& back, const Lost& lost) {
        const bool kept = tangents(back) == tangents(*drawing);
        EXPECT_EQ(kept, version >= kVersionAC1012 && format != kSaveFormatDwg) << tangents(back);
        EXPECT_EQ(lost.of(kWarningTangentsLost, "SPLINE"), version >= kVersionAC1012 && !kept) << lost.text;
        EXPECT_EQ(lost.of(kWarningEntityLeftOut, "SPLINE"), version < kVersionAC1012) << lost.text;
    });
    Lost lost;
    ASSERT_NE(saveAndRead(drawing, kSaveFormatDwg, kVersionAC1015, lost), nullptr);
    EXPECT_EQ(lost.text, "left out the end tangents of 1 SPLINE (the file holds them only with fit points)");
}

} // namespace
} // namespace tracemill::test
