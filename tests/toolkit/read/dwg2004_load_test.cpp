// Loading 2004 drawings ("AC1018") through the reader of their sections: each sample becomes a
// 2000 drawing with the entities its block records list, while the context's own reader table
// still refuses the version; the 2004 sample holds the drawing of the 2000 one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string_view>

#include "dwg2004_colour_edit.h"
#include "test_paths.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/system_context.h"
#include "toolkit/display/display_interface.h"
#include "toolkit/display/hook_sets/hook_recorder.h"
#include "toolkit/read/drawing_dump.h"
#include "toolkit/read/drawing_loader.h"
#include "toolkit/read/dwg_driver.h"
#include "toolkit_fixture.h"

namespace tracemill {
namespace {

class Dwg2004LoadTest : public test::ToolkitTest {};

struct Dwg2004DrawingFree {
    void operator()(Drawing* d) const { dbFreeDrawing(d); }
};
using Dwg2004DrawingPtr = std::unique_ptr<Drawing, Dwg2004DrawingFree>;

// The line without the fields named (" name=value", the value up to the next space). Plain
// string search: a dump line holds whole ACIS texts, deeper than a backtracking regex's stack.
std::string withoutFields(std::string line, std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) {
        const std::string key = " " + std::string(name) + "=";
        for (size_t at = line.find(key); at != std::string::npos; at = line.find(key, at)) {
            const size_t end = line.find(' ', at + key.size());
            line.erase(at, end == std::string::npos ? std::string::npos : end - at);
        }
    }
    return line;
}

// The ENTITY lines of a dump by handle, without the fields named.
std::map<std::string, std::string> entityLines(const Drawing& drawing,
                                               std::initializer_list<std::string_view> leftOut) {
    std::map<std::string, std::string> lines;
    std::istringstream dump(dbDumpDrawingText(drawing));
    const std::string key = " handle=";
    for (std::string line; std::getline(dump, line);) {
        const size_t at = line.find(key);
        if (line.rfind("ENTITY ", 0) != 0 || at == std::string::npos) continue;
        const size_t from = at + key.size();
        size_t to = from;
        while (to < line.size() && (std::isalnum(static_cast<unsigned char>(line[to])) || line[to] == '_')) ++to;
        if (to == from) continue;
        lines[line.substr(from, to - from)] = withoutFields(line, leftOut);
    }
    return lines;
}

TEST_F(Dwg2004LoadTest, SamplesLoadAsDrawingsOf2000AndTheReaderTableRefusesThem) {
    TM_REQUIRE_SAMPLES(samples);
    struct Case {
        const char* name;
        int32_t modelSpaceEntities;
        int32_t layers;
    };
    const Case cases[] = {
        {"dwg/example_2004.dwg", 87, 5},
        {"newer/Designer6_DS__A3tzt.dwg", 26, 1},
        {"newer/STD-Retaining-wall-Detailing__SOAK_PIT_DETAILS.dwg", 97, 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (samples / c.name).string();
        Dwg2004DrawingPtr drawing(rdReadDrawingFileWith(dbPagedDwgDriver(), path.c_str(), kOpenOrdinary, 1));
        ASSERT_NE(drawing, nullptr) << dbGetError();
        EXPECT_EQ(drawing->versionIndex, kVersionAC1015);
        EXPECT_EQ(drawing->header->acadver, "AC1015");
        const std::string summary = dbDumpDrawingText(*drawing, DumpMode::Summary);
        EXPECT_NE(summary.find(" layers=" + std::to_string(c.layers) + " "), std::string::npos) << summary;
        EXPECT_NE(summary.find(" modelSpaceEntities=" + std::to_string(c.modelSpaceEntities) + " "), std::string::npos)
            << summary;
        EXPECT_NE(summary.find(" unplacedRecords=0"), std::string::npos) << summary;

        EXPECT_EQ(rdOpenDrawing(path.c_str(), kOpenOrdinary, 1), nullptr);
        EXPECT_EQ(dbGetError(), 8);
    }
}

// The 2000 and 2004 samples are two saves of one drawing: every entity has the same handle and
// the same fields in both, but for what the two saves hold differently (extended data,
// dictionaries and reactors, the class-based entities saved by each version's program, the ACIS
// data's text (version 400 in the 2000 save, 20800 read from the 2004 binary form), the numbers of anonymous blocks, a degree sign written as a Unicode escape,
// the plot style of two SEQENDs) and the viewport numbers, which 2004 files do not give.
TEST_F(Dwg2004LoadTest, The2004SampleHoldsTheDrawingOfThe2000Sample) {
    TM_REQUIRE_SAMPLES(samples);
    Dwg2004DrawingPtr older(rdOpenDrawing((samples / "dwg/example_2000.dwg").string().c_str(), kOpenOrdinary, 1));
    Dwg2004DrawingPtr newer(rdReadDrawingFileWith(dbPagedDwgDriver(), (samples / "dwg/example_2004.dwg").string().c_str(),
                                           kOpenOrdinary, 1));
    ASSERT_NE(older, nullptr);
    ASSERT_NE(newer, nullptr);
    const std::initializer_list<std::string_view> leftOut = {"xdata", "xdataSize", "extensionDictionary",
                                                             "reactors", "satText"};
    const auto a = entityLines(*older, leftOut);
    const auto b = entityLines(*newer, leftOut);
    ASSERT_EQ(a.size(), 258u);
    ASSERT_EQ(b.size(), a.size());
    const std::set<std::string> savedDifferently = {
        "399", "4F2", "640", "75E",                                      // class-based entities
        "381", "39B", "422", "432", "43D", "455", "469", "481", "499", "4B1", "514", // *D and *T blocks
        "44C",                                                           // "\U+00B0"
        "41B", "4EE",                                                    // SEQEND plot style
    };
    for (const auto& [handle, line] : a) {
        ASSERT_TRUE(b.contains(handle)) << handle;
        if (savedDifferently.contains(handle)) continue;
        if (handle == "88") continue; // the paper-space viewport: compared below
        if (handle == "2E1") {
            // The 3DSOLID's bits after its ACIS data differ in one bit between the saves (the
            // regions' agree): compared without them.
            EXPECT_EQ(withoutFields(b.at(handle), {"trailingBits"}), withoutFields(line, {"trailingBits"}));
            continue;
        }
        EXPECT_EQ(b.at(handle), line);
    }
    // The paper-space viewport is the first of paper space in both.
    EXPECT_NE(b.at("88").find(" status=1 id=1"), std::string::npos) << b.at("88");
    EXPECT_NE(a.at("88").find(" status=1 id=1"), std::string::npos) << a.at("88");
}

// The true colours the newer samples hold, kept beside their indices: a 2013 drawing's layer
// "0" (silver-blue beside 9), the three 3DSOLIDs of a 2018 drawing (silver, as index 9 is).
TEST_F(Dwg2004LoadTest, TheSamplesTrueColoursAreKept) {
    TM_REQUIRE_SAMPLES(samples);
    struct Case {
        const char* name;
        std::vector<std::string> lines;  // the dump's lines with a true colour, each by its start
    };
    const Case cases[] = {
        {"extra/Thermostat-OLED-SHT1X__plan.dwg", {"LAYER handle=10 name=\"0\" "}},
        {"extra/customKeyboard__pcb.dwg",
         {"ENTITY 3DSOLID type=25 handle=357 ", "ENTITY 3DSOLID type=25 handle=35B ",
          "ENTITY 3DSOLID type=25 handle=35F "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dwg2004DrawingPtr drawing(
            rdReadDrawingFileWith(dbPagedDwgDriver(), (samples / c.name).string().c_str(), kOpenOrdinary, 1));
        ASSERT_NE(drawing, nullptr) << dbGetError();
        std::vector<std::string> coloured;
        std::istringstream dump(dbDumpDrawingText(*drawing));
        for (std::string line; std::getline(dump, line);)
            if (line.find(" trueColour=") != std::string::npos) coloured.push_back(line);
        ASSERT_EQ(coloured.size(), c.lines.size());
        for (size_t i = 0; i < coloured.size(); ++i) {
            EXPECT_TRUE(coloured[i].starts_with(c.lines[i])) << coloured[i];
            EXPECT_NE(coloured[i].find(" colour=9 "), std::string::npos) << coloured[i];
        }
        EXPECT_NE(coloured[0].find(std::string(" trueColour=") + (c.lines.size() == 1 ? "C2CED6" : "C0C0C0")),
                  std::string::npos);
    }
}

// The 2004 sample with one LINE given a true colour (orange beside index 5, in the form another
// program's 2007 file showed it, BS 0x8005 and the colour word 0xC2FF8C00): the LINE keeps both,
// every other entity reads as before, and the pass draws the LINE in the true colour with the
// index beside it. No sample holds a true colour.
TEST_F(Dwg2004LoadTest, AnEntitysTrueColourIsKeptAndDrawn) {
    TM_REQUIRE_SAMPLES(samples);
    const std::filesystem::path source = samples / "dwg/example_2004.dwg";
    Dwg2004DrawingPtr plain(rdReadDrawingFileWith(dbPagedDwgDriver(), source.string().c_str(), kOpenOrdinary, 1));
    ASSERT_NE(plain, nullptr);
    Handle line;
    for (const auto& node : *plain->modelSpace) {
        if (node.record.header.type == kEntityLine && node.record.header.colour == kColourByLayer) {
            line = node.record.header.handle;
            break;
        }
    }
    ASSERT_FALSE(line.isNull());
    const std::vector<uint8_t> edited =
        test::withEntityColour2004(test::readFileBytes(source), line, 0x8005, 0xC2FF8C00);
    ASSERT_FALSE(edited.empty());
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("tm_true_colour_" + std::to_string(::getpid()) + ".dwg");
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(edited.data()), std::streamsize(edited.size()));
    }
    Dwg2004DrawingPtr coloured(rdReadDrawingFileWith(dbPagedDwgDriver(), path.string().c_str(), kOpenOrdinary, 1));
    std::filesystem::remove(path);
    ASSERT_NE(coloured, nullptr) << dbGetError();
    const EntityRecord* record = nullptr;
    for (const auto& node : *coloured->modelSpace)
        if (node.record.header.handle == line) record = &node.record;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->header.colour, 5);
    EXPECT_EQ(record->header.trueColour(), 0xFF8C00);
    const std::string hex = dbHandleToHex(line);
    const auto before = entityLines(*plain, {"colour", "trueColour"});
    const auto after = entityLines(*coloured, {"colour", "trueColour"});
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [handle, text] : before) EXPECT_EQ(after.at(handle), text) << handle;
    EXPECT_EQ(before.at(hex).find("trueColour"), std::string::npos);

    // Drawn: its colour is the true colour with the index beside it.
    HookRecorder recorder;
    recorder.install();
    dbSetDisplayListMode(0);
    const HostRect device{0, 0, 800, 600};
    ViewBlock view;
    ASSERT_EQ(genBeginDisplay(coloured.get(), view, device, nullptr, nullptr), 1);
    genPrepareView(coloured.get(), view, device, nullptr);
    ASSERT_EQ(genDrawDrawing(coloured.get()), 1);
    dbSetDisplayListMode(1);
    recorder.uninstall();
    bool begun = false;
    for (const std::string& text : recorder.linesOf("entityBegin"))
        begun = begun || (text.starts_with("entityBegin " + hex + " colour 5 rgb FF8C00 "));
    EXPECT_TRUE(begun);
    const std::vector<std::string> colours = recorder.linesOf("color");
    EXPECT_NE(std::find(colours.begin(), colours.end(), "color 5 rgb FF8C00"), colours.end());
}

} // namespace
} // namespace tracemill
