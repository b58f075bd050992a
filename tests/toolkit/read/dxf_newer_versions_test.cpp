// DXF files of 2004 to 2018 ("AC1018" to "AC1032") are read with the rules of 2000 and become
// 2000 drawings that say which version they came from; their texts (UTF-8 from 2007 on, the code
// page before) are kept in the drawing's code page as every other drawing keeps them; what the
// 2000 form does not know is kept as data or passed over, never read into another field; and
// the solids of 2013 on take their modeller data from the file's ACDSDATA section.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "tests/support/drawing_texts.h"
#include "tests/support/test_paths.h"
#include "tests/support/toolkit_fixture.h"
#include "tests/toolkit/read/dxf_test_support.h"
#include "toolkit/core/class_list.h"
#include "toolkit/core/code_page_unicode.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/drawing_audit.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/system_context.h"
#include "toolkit/display/display_access.h"
#include "toolkit/read/drawing_dump.h"

namespace tracemill::test::newer_dxf {
namespace {

using NewerDxf = ToolkitTest;

constexpr int kAnsi1252 = 30;

std::string fixture(const char* name) { return (testDataDir() / "newer_dxf" / name).string(); }

std::vector<std::string> dumpLines(const Drawing& drawing, DumpMode mode = DumpMode::Full) {
    std::vector<std::string> lines;
    dbDumpDrawing(drawing, mode, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

const EntityRecord* entityOf(const Drawing& drawing, uint64_t handle) {
    for (const BlockNode& block : drawing.blocks) {
        if (!block.entityList) continue;
        for (const auto& node : *block.entityList)
            if (node.record.header.handle == Handle(handle)) return &node.record;
    }
    return nullptr;
}

std::vector<int> gReasons;
void recordReason(int reason) { gReasons.push_back(reason); }

// Each newer version is read as a 2000 drawing with its classes, objects and layouts, linked to
// their spaces, and says which version it came from (in the dump's NOTE line and the load's
// warning) without the warning of records not kept.
TEST_F(NewerDxf, AFileOfANewerVersionIsReadWholeAsA2000Drawing) {
    struct Case {
        const char* file;
        const char* version;
    } cases[] = {
        {"strings_2004.dxf", "AC1018"},
        {"strings_2010.dxf", "AC1024"},
        {"strings_2010.dxfb", "AC1024"},
        {"newer_kinds_2010.dxf", "AC1024"},
        {"solids_2013.dxf", "AC1027"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        gReasons.clear();
        gSystemContext->errorCallback = recordReason;
        DrawingPtr drawing = loadFile(fixture(c.file));
        gSystemContext->errorCallback = nullptr;
        ASSERT_TRUE(drawing) << dbGetError();
        EXPECT_EQ(drawing->versionIndex, kVersionAC1015);
        EXPECT_EQ(drawing->header->acadver, "AC1015");
        EXPECT_EQ(drawing->versionFallback.fileVersion, c.version);
        EXPECT_TRUE(drawing->versionFallback.readAs2000);
        EXPECT_EQ(drawing->versionFallback.recordsNotKept(), 0);
        EXPECT_TRUE(gReasons.empty()) << "no warning of records not kept";
        EXPECT_FALSE(dbGetVersionFallbackWarning().any());
        EXPECT_EQ(dbVersionFallbackWarning(*drawing),
                  "the file names version \"" + std::string(c.version) + "\"; read as AC1015, a 2000 drawing");
        const std::vector<std::string> lines = dumpLines(*drawing, DumpMode::Summary);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[1], "NOTE read as AC1015: the file names version \"" + std::string(c.version) + "\"");
        EXPECT_GT(dbListCount(&drawing->objects), 1) << "the objects are kept";
    }

    // The layouts of the strings drawing: the model layout and two paper layouts, each linked
    // with its space's block record both ways.
    DrawingPtr drawing = loadFile(fixture("strings_2010.dxf"));
    ASSERT_TRUE(drawing);
    std::vector<std::pair<std::string, std::string>> links;
    for (const ObjectNode& node : drawing->objects) {
        const auto* layout = node.record.body.getIf<LayoutBody>();
        if (!layout) continue;
        const BlockNode* block = dbLookupBlock(*drawing, layout->block);
        ASSERT_NE(block, nullptr) << layout->name;
        EXPECT_EQ(block->record.layout, node.record.header.handle) << layout->name;
        links.emplace_back(dbCodePageTextToUtf8(layout->name, kAnsi1252), block->record.name);
    }
    std::sort(links.begin(), links.end());
    EXPECT_EQ(links, (std::vector<std::pair<std::string, std::string>>{
                         {"Grundriß", "*Paper_Space"}, {"Model", "*Model_Space"}, {"平面图", "*Paper_Space0"}}));
}

// A version string that names no version stays read as "AC1009", as before: the note and the
// warning of what was not kept.
TEST_F(NewerDxf, AVersionStringThatNamesNoVersionIsStillReadAsAc1009) {
    DrawingPtr drawing = loadFile((testDataDir() / "dxf" / "newer_version.dxf").string());
    ASSERT_TRUE(drawing) << dbGetError();
    EXPECT_EQ(drawing->versionIndex, kVersionAC1009);
    EXPECT_EQ(drawing->versionFallback.fileVersion, "AC1099");
    EXPECT_FALSE(drawing->versionFallback.readAs2000);
    EXPECT_TRUE(drawing->versionFallback.lostRecords());
}

// The texts of every kind come out as the same characters from the UTF-8 of a 2010 file (ASCII
// and binary) and from the code page and escapes of its 2004 twin: in the drawing's code page,
// \U+XXXX (upper-case digits) for what ANSI_1252 lacks; the three drawings dump alike.
TEST_F(NewerDxf, TextsOfEveryKindAreTheDrawingsWhateverFormTheFileGivesThem) {
    const DrawingTexts expected = {
        {"LAYER name", {"0", "Wände Größe", "图层一"}},
        {"LTYPE name", {"ByBlock", "ByLayer", "Continuous", "Strich Größe"}},
        {"LTYPE description", {"Größe — ñ", "Solid line"}},
        {"STYLE name", {"Standard", "Überschrift"}},
        {"BLOCK name", {"Türschild", "标题栏"}},
        {"LAYOUT name", {"Grundriß", "Model", "平面图"}},
        {"TEXT text", {"Größe ñ", "中文字 Ελληνικά Кириллица"}},
        {"ATTRIB text", {"kuća Džinić"}},
        {"ATTRIB tag", {"GRÖSSE"}},
        {"ATTDEF text", {"ñ"}},
        {"ATTDEF tag", {"GRÖSSE"}},
        {"ATTDEF prompt", {"Größe?"}},
        {"MTEXT text", {"Maß 40 ± 東", "Überschrift\\P漢字 ĉ é"}},
        {"DIMENSION text", {"Maß <> ± 東"}},
        {"XDATA 1000", {"kuća Džinić", "北京"}},
        {"XRECORD text", {"Größe", "東京"}},
        {"HEADER clayer", {"Wände Größe"}},
    };
    std::vector<std::string> reference;
    for (const char* file : {"strings_2010.dxf", "strings_2010.dxfb", "strings_2004.dxf"}) {
        SCOPED_TRACE(file);
        DrawingPtr drawing = loadFile(fixture(file));
        ASSERT_TRUE(drawing) << dbGetError();
        ASSERT_EQ(drawing->header->dwgcodepage, kAnsi1252);
        EXPECT_EQ(drawingTexts(*drawing), expected);
        // Kept as the drawing keeps text: what the page holds as its bytes.
        const EntityRecord* text = entityOf(*drawing, 0x50);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->bodyAs<TextBody>().text, "Gr\xF6\xDF" "e \xF1");
        const EntityRecord* cjk = entityOf(*drawing, 0x51);
        ASSERT_NE(cjk, nullptr);
        EXPECT_TRUE(cjk->bodyAs<TextBody>().text.starts_with("\\U+4E2D\\U+6587\\U+5B57 \\U+0395"))
            << cjk->bodyAs<TextBody>().text;
        std::vector<std::string> lines = dumpLines(*drawing);
        lines.erase(lines.begin(), lines.begin() + 2);  // the version and source format
        if (reference.empty()) reference = lines;
        else EXPECT_EQ(lines, reference);
    }
}

// What the 2000 form does not know: a kind of entity of a newer class is kept as its class's
// data and left out of the picture by its name; objects of newer classes are kept as data; a
// true colour is kept beside the colour index, which it, a colour name and a transparency
// leave alone; vertex numbers leave
// the vertices alone; the "Embedded Object" part of an MTEXT and an ATTRIB is passed over (its
// groups would overwrite the entity's own), the extended data after it kept.
TEST_F(NewerDxf, WhatThe2000FormDoesNotKnowIsKeptOrPassedOverNeverReadIntoAnotherField) {
    DrawingPtr drawing = loadFile(fixture("newer_kinds_2010.dxf"));
    ASSERT_TRUE(drawing) << dbGetError();
    EXPECT_EQ(drawing->unplacedRecords, 0u);

    const EntityRecord* line = entityOf(*drawing, 0x50);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->header.colour, 1);
    EXPECT_EQ(line->header.trueColour(), 0xFF0000);
    // Its transparency (440) is not kept, and told.
    EXPECT_EQ(drawing->transparenciesNotKept, 1u);
    EXPECT_NE(dbLoadWarning(*drawing).find("; the transparency of 1 entity is not kept (a 2000 drawing holds none; "
                                           "it is drawn opaque)"),
              std::string::npos)
        << dbLoadWarning(*drawing);
    EXPECT_EQ(line->bodyAs<LineBody>().end, (Point3{10.0, 5.0, 0.0}));

    const EntityRecord* polyline = entityOf(*drawing, 0x51);
    ASSERT_NE(polyline, nullptr);
    const auto& vertices = polyline->bodyAs<LwpolylineBody>().vertices;
    ASSERT_EQ(vertices.size(), 3u);
    EXPECT_EQ(vertices[2].point, (Point2{10.0, 20.0}));
    EXPECT_EQ(vertices[2].bulge, 0.0);

    const EntityRecord* mtext = entityOf(*drawing, 0x52);
    ASSERT_NE(mtext, nullptr);
    const MtextBody& m = mtext->bodyAs<MtextBody>();
    EXPECT_EQ(m.insertion, (Point3{0.0, 30.0, 0.0}));
    EXPECT_EQ(m.xDirection, (Point3{1.0, 0.0, 0.0}));
    EXPECT_EQ(m.referenceWidth, 40.0);
    EXPECT_EQ(m.attachment, 1);
    EXPECT_EQ(m.drawingDirection, 5);
    EXPECT_EQ(m.lineSpacingFactor, 1.0);
    EXPECT_EQ(m.text, "COLUMNS");
    const std::vector<XDataItem> xdata = dbReadXDataItems(mtext->header.xdata());
    ASSERT_EQ(xdata.size(), 2u);
    EXPECT_EQ(xdata[1].text, "AFTER");

    const EntityRecord* attribute = entityOf(*drawing, 0x54);
    ASSERT_NE(attribute, nullptr);
    const AttributeBody& a = attribute->bodyAs<AttributeBody>();
    EXPECT_EQ(a.text, "SEVEN");
    EXPECT_EQ(a.tag, "NO");
    EXPECT_EQ(a.insertion, (Point3{20.0, 0.0, 0.0}));
    EXPECT_EQ(a.height, 2.5);
    EXPECT_EQ(a.horizontalAlign, 0);

    // The MLEADER: its class's data, left out of the picture by its name.
    const EntityRecord* leader = entityOf(*drawing, 0x56);
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->header.type, kEntityOfClassData);
    const std::string* leaderClass =
        dbClassNameByNumber(drawing->classes, leader->bodyAs<ProxyEntityBody>().classNumber);
    ASSERT_NE(leaderClass, nullptr);
    EXPECT_EQ(*leaderClass, "MLEADER");
    EXPECT_EQ(genLeftOutText(genLeftOutOfDrawing(drawing.get())),
              "left out of the picture: 1 entity of class MLEADER (no stored graphics)");

    // The objects of newer classes: kept as their classes' data.
    std::vector<std::string> kept;
    for (const ObjectNode& node : drawing->objects) {
        if (const auto* data = node.record.body.getIf<ProxyObjectBody>())
            if (const std::string* name = dbClassNameByNumber(drawing->classes, data->classNumber)) kept.push_back(*name);
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"MATERIAL", "SCALE", "VISUALSTYLE"}));
}

// A true colour (420) is kept beside the colour index (62) the entity or layer gives, from
// ASCII and binary files alike; an entity that gives none beside it, or BYLAYER, takes the index
// nearest to it; a layer that is off stays off; a value that is no number gives none. The dump
// shows it as six hexadecimal digits.
TEST_F(NewerDxf, TrueColoursAreKeptBesideTheirColourIndex) {
    auto line = [](const char* handle, DxfGroups colour) {
        DxfGroups groups{{0, "LINE"}, {5, handle}, {100, "AcDbEntity"}, {8, "TEAL"}};
        groups.insert(groups.end(), colour.begin(), colour.end());
        DxfGroups body{{100, "AcDbLine"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"}, {11, "1.0"}, {21, "1.0"}, {31, "0.0"}};
        groups.insert(groups.end(), body.begin(), body.end());
        return groups;
    };
    const DxfGroups layers{{0, "TABLE"}, {2, "LAYER"}, {70, "2"}, {0, "LAYER"}, {2, "0"}, {70, "0"}, {62, "7"},
                           {6, "CONTINUOUS"}, {0, "LAYER"}, {2, "TEAL"}, {70, "0"}, {62, "-3"}, {420, "1341580"},
                           {6, "CONTINUOUS"}, {0, "ENDTAB"}};
    // The last LINE's true colour is no number in the ASCII file (a binary file cannot give one).
    auto entities = [&](DxfGroups last) {
        return concat({line("50", {{62, "1"}, {420, "16747520"}}), line("51", {{420, "2236962"}}),
                       line("52", {{62, "256"}, {420, "41020"}}), line("53", {{62, "5"}}), line("54", last)});
    };
    struct Expected {
        uint64_t handle;
        int16_t colour;
        int32_t trueColour;
        const char* why;
    };
    const Expected expected[] = {
        {0x50, 1, 0xFF8C00, "beside the index given"},
        {0x51, 49, 0x222222, "no index given: the nearest"},
        {0x52, 102, 0x00A03C, "BYLAYER given: the nearest"},
        {0x53, 5, kNoTrueColour, "an index alone"},
        {0x54, 2, kNoTrueColour, "no number (ASCII), none (binary)"},
    };
    const std::string ascii =
        dxfDrawing("AC1018", {{"TABLES", layers}, {"ENTITIES", entities({{62, "2"}, {420, "orange"}})}});
    const std::string binary = dxfBinaryDrawing("AC1018", {{"TABLES", layers}, {"ENTITIES", entities({{62, "2"}})}});
    for (const std::string* file : {&ascii, &binary}) {
        SCOPED_TRACE(file == &ascii ? "ASCII" : "binary");
        DrawingPtr drawing = loadText(*file);
        ASSERT_TRUE(drawing) << dbGetError();
        for (const Expected& e : expected) {
            SCOPED_TRACE(e.why);
            const EntityRecord* entity = entityOf(*drawing, e.handle);
            ASSERT_NE(entity, nullptr);
            EXPECT_EQ(entity->header.colour, e.colour);
            EXPECT_EQ(entity->header.trueColour(), e.trueColour);
        }
        const LayerRecord* teal = nullptr;
        for (const auto& node : drawing->layers)
            if (node.record.name == "TEAL") teal = &node.record;
        ASSERT_NE(teal, nullptr);
        EXPECT_EQ(teal->colour, -3) << "off, beside its index";
        EXPECT_EQ(teal->trueColour, 0x14788C);
        const std::vector<std::string> dump = dumpLines(*drawing);
        auto lineWith = [&](const std::string& start) {
            for (const std::string& text : dump)
                if (text.starts_with(start)) return text;
            return std::string();
        };
        EXPECT_NE(lineWith("ENTITY LINE type=1 handle=50 ").find(" trueColour=FF8C00"), std::string::npos);
        EXPECT_EQ(lineWith("ENTITY LINE type=1 handle=53 ").find("trueColour"), std::string::npos)
            << "an index alone shows none";
        bool layerShown = false;
        for (const std::string& text : dump)
            layerShown = layerShown || (text.find("name=\"TEAL\"") != std::string::npos &&
                                        text.find(" trueColour=14788C") != std::string::npos);
        EXPECT_TRUE(layerShown);
    }
}

// A 2013 file's solids: the one whose modeller data the ACDSDATA section keeps gets it as SAT
// text (and is drawn); the other is kept without data and told with why, in the picture as in
// the drawing's note.
TEST_F(NewerDxf, SolidsOf2013TakeTheirModellerDataFromTheAcdsdataSection) {
    DrawingPtr drawing = loadFile(fixture("solids_2013.dxf"));
    ASSERT_TRUE(drawing) << dbGetError();
    const EntityRecord* stored = entityOf(*drawing, 0x30);
    const EntityRecord* missing = entityOf(*drawing, 0x31);
    ASSERT_TRUE(stored && missing);
    const std::span<const uint8_t> sat = stored->bodyAs<AcisBody>().satText.bytes();
    EXPECT_TRUE(std::string(sat.begin(), sat.end()).starts_with("21500 ")) << "the binary stream as SAT text";
    EXPECT_TRUE(missing->bodyAs<AcisBody>().satText.bytes().empty());
    EXPECT_EQ(drawing->solidDataRefused,
              (SolidDataRefusals{
                  {Handle(0x31), {"3DSOLID", "the file's ACDSDATA section holds no record under its handle"}}}));
    EXPECT_EQ(genLeftOutText(genLeftOutOfDrawing(drawing.get())),
              "left out of the picture: 1 3DSOLID (its ACIS data not read: the file's ACDSDATA section holds no "
              "record under its handle)");
}

} // namespace
} // namespace tracemill::test::newer_dxf
