// Solids and surfaces of newer files through the conversion library: their modeller data read
// from a file's ACDSDATA section (another program's records among them) or inline, drawn, and
// kept by the 2000 saves, or told with one reason everywhere (the load's warning, the picture,
// the saves' report) when it cannot be read; a damaged line of the section costs only the solid
// whose record holds it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../toolkit/acis/render_test_support.h"
#include "app/convert/conversion_library.h"
#include "conversion_fixture.h"
#include "test_paths.h"
#include "toolkit/acis/kernel_state.h"
#include "toolkit/acis/sat/solid_texts.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_bodies.h"
#include "toolkit/display/display_access.h"
#include "toolkit/read/drawing_loader.h"

namespace tracemill::test {
namespace {

class NewerSolids : public ConversionLibrary {
protected:
    void SetUp() override {
        ConversionLibrary::SetUp();
        acisResetKernelState();
    }
    void TearDown() override {
        acisResetKernelState();
        ConversionLibrary::TearDown();
    }
    static std::string fixture(const char* name) { return (testDataDir() / "newer_dxf" / name).string(); }
};

// What the kernel draws of each solid and surface of a drawing (its primitives' vertices), and
// each one's text.
struct DrawnSolids {
    std::vector<std::string> texts;
    std::vector<std::vector<RecordedPrimitive>> drawn;
};
DrawnSolids drawnSolids(const Drawing& drawing) {
    DrawnSolids out;
    for (const SolidText& solid : acisSolidTexts(drawing)) {
        out.texts.emplace_back(solid.text);
        SolidDrawingHost host{std::string(solid.text)};
        host.draw();
        out.drawn.push_back(host.primitives);
    }
    return out;
}

void expectDrawnAlike(const DrawnSolids& back, const DrawnSolids& original) {
    ASSERT_EQ(back.drawn.size(), original.drawn.size());
    for (size_t i = 0; i < original.drawn.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(back.drawn[i].size(), original.drawn[i].size());
        for (size_t p = 0; p < original.drawn[i].size(); ++p) {
            ASSERT_EQ(back.drawn[i][p].vertices.size(), original.drawn[i][p].vertices.size());
            for (size_t v = 0; v < original.drawn[i][p].vertices.size(); ++v)
                expectPointNear(back.drawn[i][p].vertices[v], original.drawn[i][p].vertices[v], 1e-12);
        }
    }
}

// The 2000 targets of the conversion, each read back.
struct SavedTarget {
    const char* label;
    int format;
    const char* name;
};
constexpr SavedTarget kSavedTargets[] = {{"DXF 2000", kConvertFormatDxf, "saved.dxf"}, {"DWG 2000", kConvertFormatDwg, "saved.dwg"}};

// extra/solids_in_acdsdata_2013.dxf: two cubes whose data another program put into ACDSRECORDs
// (binary, version 21800, each transform's fields one literal text) are read and drawn, with
// nothing told; the DXF 2000 and DWG 2000 saves keep their data, and read back they draw the
// same.
TEST_F(NewerSolids, TheCubesOfAnotherProgramsAcdsdataSectionAreDrawnAndSavedWithTheirData) {
    TM_REQUIRE_SAMPLES(samples);
    const std::string source = (samples / "extra/solids_in_acdsdata_2013.dxf").string();
    const DrawingHolder drawing(readSource(source));
    ASSERT_TRUE(drawing);
    EXPECT_EQ(SourceLoadWarning(*drawing).find("solid"), std::string::npos) << SourceLoadWarning(*drawing);
    EXPECT_EQ(genLeftOutText(genLeftOutOfDrawing(drawing.get())), "");
    const DrawnSolids original = drawnSolids(*drawing);
    ASSERT_EQ(original.drawn.size(), 2u);
    for (const auto& primitives : original.drawn) EXPECT_EQ(primitives.size(), 12u) << "the twelve edges of a cube";

    for (const SavedTarget& target : kSavedTargets) {
        SCOPED_TRACE(target.label);
        const std::string path = folder / target.name;
        ASSERT_EQ(llpp(source.c_str(), nullptr, path.c_str(), kConvertVersion2000, target.format, 0), kConvertDone)
            << DWG_GetLastMessage();
        EXPECT_STREQ(DWG_GetLastLeftOutOfPicture(), "");
        EXPECT_EQ(std::string(DWG_GetLastLeftOut()).find("modeller data"), std::string::npos) << DWG_GetLastLeftOut();
        const DrawingHolder back(readSource(path));
        ASSERT_TRUE(back);
        const DrawnSolids read = drawnSolids(*back);
        for (const std::string& text : read.texts) EXPECT_EQ(text.rfind("21800 ", 0), 0u) << text.substr(0, 40);
        expectDrawnAlike(read, original);
    }
}

// One damaged line in a record of the ACDSDATA section (a group code holding a letter, a data line
// longer than a reader's line, a data line that is not hexadecimal) leaves the drawing open: the
// intact cube is drawn, each other told with the one reason in the load's warning and the
// picture, and the saves tell that its modeller data is left out.
TEST_F(NewerSolids, ADamagedLineOfTheAcdsdataSectionCostsOnlyItsSolid) {
    const std::string source = fixture("solids_damaged_2013.dxf");
    const DrawingHolder drawing(readSource(source));
    ASSERT_TRUE(drawing) << "the drawing opens";
    const std::string unread = "its record in the file's ACDSDATA section is damaged: a line of its data cannot be read";
    const std::string hex = "its record in the file's ACDSDATA section is damaged: a line of its data is not "
                            "hexadecimal";
    const std::string warning = SourceLoadWarning(*drawing);
    EXPECT_NE(warning.find("3 solids kept, not drawn, their ACIS data not read: 2 3DSOLID (" + unread +
                           "), 1 3DSOLID (" + hex + ")"),
              std::string::npos)
        << warning;
    EXPECT_EQ(genLeftOutText(genLeftOutOfDrawing(drawing.get())),
              "left out of the picture: 2 3DSOLID (their ACIS data not read: " + unread +
                  "), 1 3DSOLID (its ACIS data not read: " + hex + ")");
    const std::vector<SolidText> solids = acisSolidTexts(*drawing);
    ASSERT_EQ(solids.size(), 4u);
    EXPECT_EQ(acisSolidNotDrawnReason(solids[0]), "");
    EXPECT_EQ(acisSolidNotDrawnReason(solids[1]), "its ACIS data not read: " + unread);
    EXPECT_EQ(acisSolidNotDrawnReason(solids[2]), "its ACIS data not read: " + hex);
    EXPECT_EQ(acisSolidNotDrawnReason(solids[3]), "its ACIS data not read: " + unread);
    SolidDrawingHost intact{std::string(solids[0].text)};
    EXPECT_EQ(intact.draw(), 0);
    EXPECT_EQ(intact.segments(), 12);

    for (const SavedTarget& target : kSavedTargets) {
        SCOPED_TRACE(target.label);
        const std::string path = folder / target.name;
        ASSERT_EQ(llpp(source.c_str(), nullptr, path.c_str(), kConvertVersion2000, target.format, 0), kConvertDone)
            << DWG_GetLastMessage();
        EXPECT_NE(std::string(DWG_GetLastLeftOut()).find("the modeller data of 3 3DSOLID (not read from the file)"),
                  std::string::npos)
            << DWG_GetLastLeftOut();
        const DrawingHolder back(readSource(path));
        ASSERT_TRUE(back);
        const DrawnSolids read = drawnSolids(*back);
        ASSERT_EQ(read.texts.size(), 4u);
        EXPECT_EQ(read.texts[0].rfind("21800 ", 0), 0u);
        EXPECT_EQ(read.drawn[0].size(), 12u);
    }
}

// The cubes written inline as SAT text of version 700: told as of a version the kernel does not
// read, in the same words everywhere, and kept by the saves as they came.
TEST_F(NewerSolids, InlineTextOfAVersionNotReadIsToldAndKept) {
    const std::string source = fixture("solids_sat700_2013.dxf");
    const DrawingHolder drawing(readSource(source));
    ASSERT_TRUE(drawing);
    const std::string reason = "its ACIS data is of version 700, which the solids kernel does not read";
    EXPECT_NE(SourceLoadWarning(*drawing).find("2 solids kept, not drawn, their ACIS data not read: 2 3DSOLID (" +
                                               reason + ")"),
              std::string::npos)
        << SourceLoadWarning(*drawing);
    EXPECT_EQ(genLeftOutText(genLeftOutOfDrawing(drawing.get())),
              "left out of the picture: 2 3DSOLID (their ACIS data is of version 700, which the solids kernel does "
              "not read)");
    const DrawnSolids original = drawnSolids(*drawing);
    ASSERT_EQ(original.texts.size(), 2u);
    for (const SolidText& solid : acisSolidTexts(*drawing)) EXPECT_EQ(acisSolidNotDrawnReason(solid), reason);
    for (const SavedTarget& target : kSavedTargets) {
        SCOPED_TRACE(target.label);
        const std::string path = folder / target.name;
        ASSERT_EQ(llpp(source.c_str(), nullptr, path.c_str(), kConvertVersion2000, target.format, 0), kConvertDone)
            << DWG_GetLastMessage();
        EXPECT_EQ(std::string(DWG_GetLastLeftOut()).find("modeller data"), std::string::npos) << DWG_GetLastLeftOut();
        const DrawingHolder back(readSource(path));
        ASSERT_TRUE(back);
        EXPECT_EQ(drawnSolids(*back).texts, original.texts) << "the text as it came";
    }
}

// The SURFACE of extra/customKeyboard__TYPE-CF-16P-OT1.6-L6.5.dwg takes its modeller data from the
// data-storage section and keeps its record whole as its class's data (every bit of it up to its
// handles, as before its data was taken), for the saves.
TEST_F(NewerSolids, TheSurfaceOfA2018FileTakesItsDataAndKeepsItsRecordWhole) {
    TM_REQUIRE_SAMPLES(samples);
    const DrawingHolder drawing(readSource((samples / "extra/customKeyboard__TYPE-CF-16P-OT1.6-L6.5.dwg").string()));
    ASSERT_TRUE(drawing);
    const std::vector<SolidText> solids = acisSolidTexts(*drawing);
    ASSERT_EQ(solids.size(), 1u);
    EXPECT_EQ(solids[0].kind, "SURFACE");
    EXPECT_EQ(solids[0].text.substr(0, 6), "22300 ");
    const EntityRecord* surface = nullptr;
    for (const BlockNode& block : drawing->blocks) {
        if (!block.entityList) continue;
        for (const EntityNode& node : *block.entityList)
            if (node.record.header.handle == solids[0].handle) surface = &node.record;
    }
    ASSERT_NE(surface, nullptr);
    const auto& data = surface->bodyAs<ProxyEntityBody>();
    EXPECT_EQ(data.dataBitCount, 6984959u);
    EXPECT_EQ(data.data.bytes().size(), (6984959u + 7) / 8);
    EXPECT_EQ(SourceLoadWarning(*drawing).find("solid"), std::string::npos) << SourceLoadWarning(*drawing);
    EXPECT_EQ(genLeftOutText(genLeftOutOfDrawing(drawing.get())), "");
}

// The surfaces of 2007 on carry modeller data of a 3DSOLID's form: inline SAT text (2010) or the
// ACDSDATA section's (2013). Those whose data is read are drawn; the others are told by their
// class with the one reason.
TEST_F(NewerSolids, SurfacesAreDrawnFromTheirModellerDataOrToldWhy) {
    struct Case {
        const char* file;
        std::vector<std::string> kinds;
        std::vector<size_t> edges;  // drawn of each; 0: not drawn
        const char* told;
    };
    const Case cases[] = {
        {"surfaces_2010.dxf",
         {"PLANESURFACE", "EXTRUDEDSURFACE", "REVOLVEDSURFACE"},
         {4, 4, 0},
         "left out of the picture: 1 entity of class REVOLVEDSURFACE (its ACIS data is of version 700, which the "
         "solids kernel does not read)"},
        {"surfaces_2013.dxf",
         {"LOFTEDSURFACE", "SWEPTSURFACE"},
         {12, 0},
         "left out of the picture: 1 entity of class SWEPTSURFACE (its ACIS data not read: the file's ACDSDATA "
         "section holds no record under its handle)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const DrawingHolder drawing(readSource(fixture(c.file)));
        ASSERT_TRUE(drawing);
        std::vector<std::string> kinds;
        for (const SolidText& solid : acisSolidTexts(*drawing)) kinds.emplace_back(solid.kind);
        EXPECT_EQ(kinds, c.kinds);
        const DrawnSolids drawn = drawnSolids(*drawing);
        ASSERT_EQ(drawn.drawn.size(), c.edges.size());
        for (size_t i = 0; i < c.edges.size(); ++i) EXPECT_EQ(drawn.drawn[i].size(), c.edges[i]) << c.kinds[i];
        EXPECT_EQ(genLeftOutText(genLeftOutOfDrawing(drawing.get())), c.told);
    }
}

} // namespace
} // namespace tracemill::test
