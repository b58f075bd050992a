// A drawing read from a DXF file of 2004 to 2018 saves as every version it is written in: its
// texts of every kind (UTF-8 in a 2010 file) read back as the same characters from DXF R12, DXF
// 2000, binary DXF 2000, DWG R14 and DWG 2000, the names of records changed by the name rule of
// the versions before 2000; and the newer DXF samples save to all 24 targets, each file reading
// back with the entities of the drawing by kind, less those the save told it left out, and the
// 2000 files with the drawing's layouts, linked to their spaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "drawing_texts.h"
#include "kind_counts.h"
#include "test_paths.h"
#include "toolkit/core/code_page_unicode.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/version_index.h"
#include "toolkit/read/drawing_loader.h"
#include "toolkit/write/dxf/dxf_group_writer.h"
#include "toolkit/write/left_out.h"
#include "write_test_files.h"

namespace tracemill::newer_dxf_saves {
namespace {

// The places whose texts are names of records, which the versions before 2000 hold converted.
bool isRecordName(const std::string& place) {
    return place == "LAYER name" || place == "LTYPE name" || place == "STYLE name" || place == "BLOCK name" ||
           place == "HEADER clayer";
}

// The texts `drawing` has, as a file of `version` holds them: the names of records by the
// name rule of the versions before 2000, without the places such a file cannot hold.
test::DrawingTexts textsAsSavedIn(const Drawing& drawing, const test::DrawingTexts& texts, int16_t version,
                                  const std::vector<std::string>& notHeld) {
    const int codePage = drawing.header->dwgcodepage;
    test::DrawingTexts out;
    for (const auto& [place, values] : texts) {
        if (std::find(notHeld.begin(), notHeld.end(), place) != notHeld.end()) continue;
        for (const std::string& value : values) {
            // The linetypes BYBLOCK and BYLAYER are the readers' own, whatever a file names them.
            if (version >= kVersionAC1015 || !isRecordName(place) || value == "ByBlock" || value == "ByLayer") {
                out[place].push_back(value);
                continue;
            }
            const std::string name = dbUtf8ToCodePageText(value, codePage);
            out[place].push_back(
                dbCodePageTextToUtf8(wrConvertSymbolName(drawing, nullptr, name, 0, wrSymbolNameLimit()), codePage));
        }
        std::sort(out[place].begin(), out[place].end());
    }
    return out;
}

class NewerDxfSaves : public test::WriterTest {
protected:
    // Calls check(format, version, path) for each of the 24 targets (DWG, DXF and binary DXF of
    // every version written), the target named in the failures' trace.
    template <class Check>
    void forEveryTarget(Check check) {
        for (uint8_t format : {kSaveFormatDwg, kSaveFormatAsciiDxf, kSaveFormatBinaryDxf}) {
            for (int16_t version = kVersionAC1002; version <= kVersionAC1015; ++version) {
                SCOPED_TRACE(std::string(format == kSaveFormatDwg        ? "DWG "
                                         : format == kSaveFormatAsciiDxf ? "DXF "
                                                                         : "binary DXF ") +
                             std::string(kVersionSignatures[version]));
                check(format, version, folder_ / (format == kSaveFormatDwg ? "saved.dwg" : "saved.dxf"));
            }
        }
    }

    Drawing* open(const std::filesystem::path& path) {
        Drawing* drawing = keep(rdOpenDrawing(path.c_str(), kOpenOrdinary, 0));
        EXPECT_NE(drawing, nullptr) << path << ": error " << dbGetError();
        return drawing;
    }

    // The UTF-8 texts (or the code page's, with \U+XXXX) of `path` saved to each target.
    void expectTextsReadBackFromEveryTarget(const std::filesystem::path& path) {
        Drawing* drawing = open(path);
        ASSERT_NE(drawing, nullptr);
        const test::DrawingTexts texts = test::drawingTexts(*drawing);
        ASSERT_EQ(texts.at("LAYER name"), (std::vector<std::string>{"0", "Wände Größe", "图层一"}));
        struct Target {
            const char* label;
            uint8_t format;
            int16_t version;
            std::vector<std::string> notHeld;
        } targets[] = {
            {"DXF R12", kSaveFormatAsciiDxf, kVersionAC1009, {"LAYOUT name", "MTEXT text", "XRECORD text"}},
            {"DXF 2000", kSaveFormatAsciiDxf, kVersionAC1015, {}},
            {"binary DXF 2000", kSaveFormatBinaryDxf, kVersionAC1015, {}},
            {"DWG R14", kSaveFormatDwg, kVersionAC1014, {"LAYOUT name"}},
            {"DWG 2000", kSaveFormatDwg, kVersionAC1015, {}},
        };
        for (const Target& target : targets) {
            SCOPED_TRACE(target.label);
            const std::filesystem::path saved = folder_ / (target.format == kSaveFormatDwg ? "saved.dwg" : "saved.dxf");
            ASSERT_EQ(test::saveAs(drawing, saved, target.format, target.version), 1) << "error " << dbGetError();
            Drawing* back = open(saved);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->header->dwgcodepage, drawing->header->dwgcodepage);
            test::DrawingTexts read = test::drawingTexts(*back);
            test::DrawingTexts expected = textsAsSavedIn(*drawing, texts, target.version, target.notHeld);
            for (const auto& [place, values] : expected) EXPECT_EQ(read[place], values) << place;
            for (const auto& [place, values] : read) EXPECT_EQ(expected[place], values) << place;
        }
    }
};

// The UTF-8 texts of a 2010 file (ASCII and binary), and those of its 2004 twin in its code
// page with \U+XXXX, in every kind of text and name, read back from each target as the same
// characters; the versions before 2000 hold the names of records as their name rule
// changes them (upper case, "_" for a blank: "WäNDE_GRößE"), and leave out what they cannot hold
// (an R12 file's MTEXT and objects; the files before 2000, DXF and DWG, hold no layouts).
TEST_F(NewerDxfSaves, TextsOfEveryKindReadBackAsTheSameCharactersFromEveryTarget) {
    for (const char* file : {"strings_2010.dxf", "strings_2010.dxfb", "strings_2004.dxf"}) {
        SCOPED_TRACE(file);
        expectTextsReadBackFromEveryTarget(test::testDataDir() / "newer_dxf" / file);
    }
}

// No file written here holds true colours: every target writes each entity and layer of one
// with the colour index nearest to it (not the index beside it, which only says how it prints)
// and tells how many ("written as colour indices: 7 true colours"; an entity the
// version cannot hold, a HATCH before R13, is left out and not counted). The drawing keeps its
// true colours and the indices beside them.
TEST_F(NewerDxfSaves, TrueColoursAreWrittenAsTheirNearestIndexAndTold) {
    Drawing* drawing = open(test::testDataDir() / "pictures" / "true_colours_2004.dxf");
    ASSERT_NE(drawing, nullptr);
    // The rows from y 0 up: green beside 7, dark grey beside 5, orange beside 1, the layer TEAL.
    // The colours of the LINEs (or HATCHes), a layer's as 1000 + its colour for BYLAYER.
    auto lineColours = [](const Drawing& d, bool hatches) {
        std::vector<int> colours;
        for (const auto& node : *d.modelSpace) {
            const bool hatch = node.record.body.getIf<HatchBody>() != nullptr;
            if (hatch != hatches || (!hatch && node.record.header.type != kEntityLine)) continue;
            int colour = node.record.header.colour;
            if (colour == kColourByLayer) {
                for (const auto& layer : d.layers)
                    if (layer.record.handle == node.record.header.layer) colour = 1000 + layer.record.colour;
            }
            colours.push_back(colour);
        }
        return colours;
    };
    const std::vector<int> beside = {7, 5, 1, 1003};
    const std::vector<int> nearest = {102, 49, 30, 1134};
    ASSERT_EQ(lineColours(*drawing, false), beside);
    forEveryTarget([&](uint8_t format, int16_t version, const std::filesystem::path& path) {
        LeftOutTally leftOut;
        ASSERT_EQ(test::saveAs(drawing, path, format, version), 1) << "error " << dbGetError();
        const bool hatches = version >= kVersionAC1012;
        const int written = hatches ? 7 : 4;
        EXPECT_EQ(leftOut.trueColoursWritten(), written);
        EXPECT_NE(leftOut.text().find("written as colour indices: " + std::to_string(written) + " true colours"),
                  std::string::npos)
            << leftOut.text();
        EXPECT_EQ(lineColours(*drawing, false), beside) << "the drawing keeps the indices beside";
        Drawing* back = rdOpenDrawing(path.c_str(), kOpenOrdinary, 0);
        ASSERT_NE(back, nullptr) << "read back: error " << dbGetError();
        EXPECT_EQ(lineColours(*back, false), nearest);
        if (hatches) {
            EXPECT_EQ(lineColours(*back, true), nearest);
        }
        for (const auto& node : *back->modelSpace) EXPECT_EQ(node.record.header.trueColour(), kNoTrueColour);
        dbFreeDrawing(back);
    });
    for (const auto& node : *drawing->modelSpace) {
        if (node.record.header.type == kEntityLine && node.record.header.colour != kColourByLayer) {
            EXPECT_NE(node.record.header.trueColour(), kNoTrueColour) << "the drawing keeps its true colours";
        }
    }
}

// An MTEXT's true-colour code ("{\c36095;ORANGE} plain", red in the number's low byte) is
// written as the code of the colour index nearest to it ("{\C30;ORANGE} plain", orange) by every
// target that holds MTEXT (R13 on), the rest of the text byte for byte, and told as a true colour
// written as its index; the targets before R13 leave the MTEXT out and do not count it. Before,
// the code went into the files as it was, which their readers draw as the text "c36095;". The
// drawing keeps its code.
TEST_F(NewerDxfSaves, TrueColourCodesOfMTextAreWrittenAsTheirNearestIndex) {
    Drawing* drawing = open(test::testDataDir() / "pictures" / "mtext_true_colour_2004.dxf");
    ASSERT_NE(drawing, nullptr);
    auto texts = [](const Drawing& d) {
        std::vector<std::string> out;
        for (const auto& node : *d.modelSpace) {
            if (const auto* mtext = node.record.body.getIf<MtextBody>()) out.push_back(mtext->text);
        }
        return out;
    };
    const std::vector<std::string> given = {"{\\c36095;ORANGE} plain", "{\\C1;RED} plain"};
    const std::vector<std::string> written = {"{\\C30;ORANGE} plain", "{\\C1;RED} plain"};
    ASSERT_EQ(texts(*drawing), given);
    forEveryTarget([&](uint8_t format, int16_t version, const std::filesystem::path& path) {
        LeftOutTally leftOut;
        ASSERT_EQ(test::saveAs(drawing, path, format, version), 1) << "error " << dbGetError();
        const bool held = version >= kVersionAC1012;
        EXPECT_EQ(leftOut.trueColoursWritten(), held ? 1 : 0) << leftOut.text();
        EXPECT_EQ(texts(*drawing), given) << "the drawing keeps its code";
        Drawing* back = open(path);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(texts(*back), held ? written : std::vector<std::string>{});
    });
}

// A single true colour is told in the singular.
TEST_F(NewerDxfSaves, OneTrueColourIsToldInTheSingular) {
    Drawing* drawing = open(test::testDataDir() / "pictures" / "true_colours_2004.dxf");
    ASSERT_NE(drawing, nullptr);
    for (auto& node : *drawing->modelSpace) node.record.header.setTrueColour(kNoTrueColour);
    LeftOutTally leftOut;
    ASSERT_EQ(test::saveAs(drawing, folder_ / "saved.dxf", kSaveFormatAsciiDxf, kVersionAC1015), 1);
    EXPECT_EQ(leftOut.text(), "written as colour indices: 1 true colour") << "the layer's";
}

// A 2000 file holds the layouts of the drawing it was saved from, each linked with its space's
// block record both ways, and every space's block record names its layout.
void expectLayoutsLinked(const Drawing& drawing, const Drawing& back) {
    auto layouts = [](const Drawing& d) {
        std::vector<std::string> names;
        for (const ObjectNode& node : d.objects) {
            const auto* layout = node.record.body.getIf<LayoutBody>();
            if (!layout) continue;
            names.push_back(layout->name);
            const BlockNode* block = dbLookupBlock(d, layout->block);
            EXPECT_TRUE(block && block->record.layout == node.record.header.handle) << layout->name;
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    EXPECT_EQ(layouts(back), layouts(drawing));
    for (const BlockNode& block : back.blocks) {
        const std::string& name = block.record.name;
        if (dbEqualsNoCase(name.substr(0, 12), "*Paper_Space") || dbEqualsNoCase(name, "*Model_Space")) {
            EXPECT_FALSE(block.record.layout.isNull()) << name;
        }
    }
}

// The newer DXF samples (one each of 2004, 2007, 2010 and 2018, and the 2010 DXF twin of a DWG
// sample) saved to every target: each file reads back with the entities of the drawing by kind,
// less those the save told it left out; the 2000 files keep the layouts, linked.
class NewerDxfSampleSaves : public NewerDxfSaves, public ::testing::WithParamInterface<const char*> {};

TEST_P(NewerDxfSampleSaves, EveryTargetReadsBackWithTheEntitiesOrTellsWhatItLeftOut) {
    TM_REQUIRE_SAMPLES(samples);
    Drawing* drawing = open(samples / GetParam());
    ASSERT_NE(drawing, nullptr);
    ASSERT_TRUE(drawing->versionFallback.readAs2000);
    const test::KindCounts original = test::countEntityKinds(*drawing);
    forEveryTarget([&](uint8_t format, int16_t version, const std::filesystem::path& path) {
        LeftOutTally leftOut;
        ASSERT_EQ(test::saveAs(drawing, path, format, version), 1) << "error " << dbGetError();
        Drawing* back = rdOpenDrawing(path.c_str(), kOpenOrdinary, 0);
        ASSERT_NE(back, nullptr) << "read back: error " << dbGetError();
        for (const std::string& line :
             test::kindsNotKept(original, test::leftOutKinds(leftOut.kinds()), test::countEntityKinds(*back)))
            ADD_FAILURE() << line;
        if (version == kVersionAC1015) expectLayoutsLinked(*drawing, *back);
        dbFreeDrawing(back);
    });
}

std::string sampleName(const ::testing::TestParamInfo<const char*>& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Samples, NewerDxfSampleSaves,
                         ::testing::Values("extra/dxf-samples__Circle.dxf", "extra/dxf-samples__dragon.dxf",
                                           "extra/V-core-3__300_panels.dxf", "extra/dxf-samples__FINGERPRINT.dxf",
                                           "newer/laoyouts__OX1707H_-_DBG_-_Tecan_-_25mm_Device_Holder.dxf"),
                         sampleName);

} // namespace
} // namespace tracemill::newer_dxf_saves
