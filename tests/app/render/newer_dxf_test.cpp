// DXF files of 2004 to 2018 open as the 2000 drawings they are read as: the samples of each
// version and the 2010 DXF twin of a 2013 DWG keep their objects and LAYOUT records, linked to
// their spaces; the window lists their layouts as it lists those of the 2000 drawing saved from
// them (and the twin's as the DWG's); the twin's layouts hold the DWG's entities; and a 2010 file
// whose texts are UTF-8 draws the picture of its 2004 twin whose texts are in its code page.
#include <QImage>
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/convert/conversion_library.h"
#include "app/render/raster_export.h"
#include "drawing_object_test_support.h"
#include "temp_folder.h"
#include "toolkit/core/class_list.h"
#include "toolkit/core/drawing_audit.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/write/save_driver.h"

namespace tracemill::test::newer_dxf {
namespace {

struct DrawingFree {
    void operator()(Drawing* drawing) const { dbFreeDrawing(drawing); }
};
using DrawingHolder = std::unique_ptr<Drawing, DrawingFree>;

// Entities by kind ("LINE", a class's DXF name) in each layout's space, by the layout's name.
using LayoutCounts = std::map<std::string, std::map<std::string, int>>;

LayoutCounts entitiesByLayout(const Drawing& drawing) {
    LayoutCounts counts;
    for (const ObjectNode& node : drawing.objects) {
        const auto* layout = node.record.body.getIf<LayoutBody>();
        if (!layout) continue;
        const BlockNode* block = dbLookupBlock(drawing, layout->block);
        if (!block || !block->entityList) continue;
        std::map<std::string, int>& kinds = counts[layout->name];
        for (const auto& entity : *block->entityList) {
            const uint16_t type = entity.record.header.type;
            const std::string* name = dbIsClassNumber(type) ? dbClassNameByNumber(drawing.classes, type) : nullptr;
            ++kinds[name ? *name : std::string(dbEntityTypeName(type))];
        }
    }
    return counts;
}

class NewerDxfDrawings : public WhitePaperDrawingObjectTest {
protected:
    // The layouts the window lists for a drawing file.
    std::vector<std::string> listedLayouts(const std::filesystem::path& path) {
        CDrawingObject other;
        std::vector<std::string> names;
        EXPECT_EQ(other.Open(path.c_str(), nullptr, false, ""), 0) << path;
        other.GetLayoutNames(&names);
        return names;
    }
    TempFolder folder_;
};

// Every sample: read as a 2000 drawing that names its version (never "read as AC1009"), with
// every object of its file and its LAYOUT records, each linked with its space's block record
// both ways; the window lists its layouts as it lists the 2000 drawing saved from it; the twin's
// layouts are the DWG's, listed alike and holding the DWG's entities.
TEST_F(NewerDxfDrawings, TheSamplesKeepTheirLayoutsAndObjectsAsTheir2000DrawingsDo) {
    TM_REQUIRE_SAMPLES(samples);
    struct Sample {
        const char* file;
        const char* version;
        int objects;  // the records of the file's OBJECTS section
        std::vector<std::string> layouts;
        const char* twin;  // the DWG of the same drawing, when there is one
    };
    const std::vector<Sample> kSamples = {
        {"extra/dxf-samples__Circle.dxf", "AC1018", 148, {"Layout1", "Layout2", "Model"}, nullptr},
        {"extra/dxf-samples__dragon.dxf", "AC1021", 1054, {"Layout1", "Model"}, nullptr},
        {"extra/V-core-3__300_panels.dxf", "AC1024", 567, {"Layout1", "Layout2", "Model"}, nullptr},
        {"extra/dxf-samples__FINGERPRINT.dxf", "AC1032", 99, {"Layout1", "Layout2", "Model"}, nullptr},
        {"newer/laoyouts__OX1707H_-_DBG_-_Tecan_-_25mm_Device_Holder.dxf", "AC1024", 192, {"Layout1", "Model"},
         "newer/laoyouts__OX1707H_-_DBG_-_Tecan_-_25mm_Device_Holder.dwg"},
    };
    for (const Sample& sample : kSamples) {
        SCOPED_TRACE(sample.file);
        const std::filesystem::path path = samples / sample.file;
        DrawingHolder drawing(rdOpenDrawing(path.c_str(), kOpenOrdinary, 0));
        ASSERT_NE(drawing, nullptr) << "error " << dbGetError();
        EXPECT_EQ(drawing->versionIndex, kVersionAC1015);
        EXPECT_EQ(drawing->versionFallback.fileVersion, sample.version);
        EXPECT_TRUE(drawing->versionFallback.readAs2000);
        EXPECT_EQ(dbLoadWarning(*drawing).find("AC1009"), std::string::npos) << dbLoadWarning(*drawing);
        EXPECT_EQ(dbListCount(&drawing->objects), sample.objects);

        std::vector<std::string> layouts;
        for (const ObjectNode& node : drawing->objects) {
            const auto* layout = node.record.body.getIf<LayoutBody>();
            if (!layout) continue;
            layouts.push_back(layout->name);
            const BlockNode* block = dbLookupBlock(*drawing, layout->block);
            ASSERT_NE(block, nullptr) << layout->name;
            EXPECT_EQ(block->record.layout, node.record.header.handle) << layout->name;
            if (layout->name == "Model") {
                EXPECT_EQ(block->entityList.get(), drawing->modelSpace);
            }
        }
        std::sort(layouts.begin(), layouts.end());
        EXPECT_EQ(layouts, sample.layouts);

        const std::filesystem::path saved = folder_.path() / "saved-2000.dxf";
        ASSERT_EQ(wrSaveDrawing(drawing.get(), saved.c_str(), kSaveFormatAsciiDxf, kVersionAC1015, kSaveRealSwitch,
                                kSaveDecimalPlaces, kSaveEntitySwitch, kSaveOldDxfFlag),
                  1);
        const std::vector<std::string> listed = listedLayouts(path);
        EXPECT_FALSE(listed.empty());
        EXPECT_EQ(listed, listedLayouts(saved));
        if (!sample.twin) continue;
        SourceRefusal refusal;
        DrawingHolder twin(LoadSourceDrawing((samples / sample.twin).c_str(), refusal));
        ASSERT_NE(twin, nullptr) << refusal.message;
        EXPECT_EQ(entitiesByLayout(*drawing), entitiesByLayout(*twin));
        EXPECT_EQ(listed, listedLayouts(samples / sample.twin));
    }
}

// The strings drawing of 2010 (UTF-8 texts, ASCII and binary) and its 2004 twin (texts in code
// page ANSI_1252, \U+XXXX for the rest) draw the same pixels.
TEST_F(NewerDxfDrawings, UnicodeTextsOf2010DrawThePictureOfTheirCodePageTwinOf2004) {
    std::vector<QImage> pictures;
    for (const char* file : {"strings_2004.dxf", "strings_2010.dxf", "strings_2010.dxfb"}) {
        SCOPED_TRACE(file);
        CDrawingObject drawing;
        ASSERT_EQ(drawing.Open((testDataDir() / "newer_dxf" / file).c_str(), nullptr, false, ""), 0);
        const std::filesystem::path bmp = folder_.path() / (std::string(file) + ".bmp");
        ASSERT_TRUE(ExportRasterImage(&drawing, 800, 600, 0, true, 1, 8, false, bmp.string()));
        QImage picture(QString::fromStdString(bmp.string()));
        ASSERT_FALSE(picture.isNull());
        pictures.push_back(picture.convertToFormat(QImage::Format_RGB32));
    }
    int ink = 0;
    for (int y = 0; y < pictures[0].height(); ++y)
        for (int x = 0; x < pictures[0].width(); ++x) ink += rgbAt(pictures[0], x, y) != 0xFFFFFF;
    EXPECT_GT(ink, 1000) << "the texts draw";
    EXPECT_TRUE(pictures[1] == pictures[0]) << "the 2010 file";
    EXPECT_TRUE(pictures[2] == pictures[0]) << "the binary 2010 file";
}

} // namespace
} // namespace tracemill::test::newer_dxf
