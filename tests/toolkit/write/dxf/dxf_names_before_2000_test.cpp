// Names that files before 2000 cannot hold (spaces, brackets, lower case, more than 31
// characters) go out converted one way wherever they are written: a block's record, its BLOCK,
// its INSERTs (nested too), a dimension's block and a dimension style's arrow block; a table
// record's name in its table and in every entity, layer and extended data that names it. Every
// DXF file before 2000, in both forms, reads back with every INSERT and every linetype. The
// plot-style type of an entity (group 380) goes through a 2000 DXF file and back.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_paths.h"
#include "toolkit/core/entity_bodies.h"
#include "toolkit/core/entity_header.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/symbol_tables.h"
#include "toolkit/core/version_index.h"
#include "toolkit/core/xdata_items.h"
#include "toolkit/read/drawing_loader.h"
#include "write_test_files.h"

namespace tracemill {
namespace {

class NamesBefore2000 : public test::WriterTest {
protected:
    Drawing* openFixture(const char* name) {
        Drawing* drawing = keep(rdOpenDrawing((test::testDataDir() / "save" / name).c_str(), kOpenOrdinary, 0));
        EXPECT_NE(drawing, nullptr) << name << ": error " << dbGetError();
        return drawing;
    }
    Drawing* saveAndReadBack(Drawing* drawing, uint8_t format, int16_t version) {
        const std::filesystem::path path = folder_ / "names.dxf";
        EXPECT_EQ(test::saveAs(drawing, path, format, version), 1) << "error " << dbGetError();
        Drawing* back = keep(rdOpenDrawing(path.c_str(), kOpenOrdinary, 0));
        EXPECT_NE(back, nullptr) << "read back: error " << dbGetError();
        return back;
    }
};

// The dashes of the linetype an entity draws with (none: BYLAYER, BYBLOCK or no linetype).
std::vector<double> dashesOf(const Drawing& drawing, Handle linetype) {
    std::vector<double> dashes;
    const auto* node = linetype.isNull() ? nullptr : dbLookupNode(drawing, drawing.linetypes, linetype);
    if (!node) return dashes;
    for (int i = 0; i < node->record.dashCount; ++i) dashes.push_back(node->record.dashes[size_t(i)].length);
    return dashes;
}

const std::string& blockName(const Drawing& drawing, Handle block) {
    static const std::string none = "(no block)";
    const BlockNode* node = block.isNull() ? nullptr : dbLookupBlock(drawing, block);
    return node ? node->record.name : none;
}

template <class List>
std::string recordName(const Drawing& drawing, const List& list, Handle handle) {
    const auto* node = handle.isNull() ? nullptr : dbLookupNode(drawing, list, handle);
    return node ? node->record.name : "(none)";
}

// What a drawing's model space refers to by name, as the test compares it: the block of each
// INSERT and DIMENSION, the dashes of each LINE's linetype (by its x) and of its layer's, the
// style of each TEXT, the layer the extended data of a LINE names.
struct References {
    std::vector<std::string> inserts;
    std::string nestedInsert;  // the block of the INSERT inside TITLE BLOCK
    std::string dimensionBlock = "(no dimension)";
    std::string dimensionStyle;
    std::string arrowBlock;    // of the dimension style
    std::map<double, std::vector<double>> lineDashes;
    std::string textStyle;
    std::string xdataLayer;
};

References referencesOf(const Drawing& drawing) {
    References r;
    for (const EntityNode& node : *drawing.modelSpace) {
        const EntityRecord& e = node.record;
        if (const auto* insert = e.body.getIf<InsertBody>()) {
            r.inserts.push_back(blockName(drawing, insert->block));
            const BlockNode* block = dbLookupBlock(drawing, insert->block);
            if (!block || !block->entityList) continue;
            for (const EntityNode& inner : *block->entityList) {
                if (const auto* nested = inner.record.body.getIf<InsertBody>())
                    r.nestedInsert = blockName(drawing, nested->block);
            }
        } else if (const auto* dimension = e.body.getIf<DimensionBody>()) {
            r.dimensionBlock = blockName(drawing, dimension->block);
            r.dimensionStyle = recordName(drawing, drawing.dimStyles, dimension->dimensionStyle);
            if (const auto* style = dbLookupNode(drawing, drawing.dimStyles, dimension->dimensionStyle))
                r.arrowBlock = blockName(drawing, style->record.dimblk);
        } else if (const auto* text = e.body.getIf<TextBody>()) {
            r.textStyle = recordName(drawing, drawing.styles, text->style);
        } else if (const auto* line = e.body.getIf<LineBody>()) {
            Handle linetype = e.header.linetype;
            if (linetype == drawing.handles.byLayerLinetype) {
                if (const auto* layer = dbLookupNode(drawing, drawing.layers, e.header.layer)) linetype = layer->record.linetype;
            }
            r.lineDashes[line->start.x] = dashesOf(drawing, linetype);
            for (const XDataItem& item : dbReadXDataItems(e.header.xdata())) {
                if (item.code == 1003) r.xdataLayer = recordName(drawing, drawing.layers, item.handle);
            }
        }
    }
    return r;
}

// Before 2000 every name goes out in capitals, with "_" for spaces and brackets and, past 31
// characters, cut and numbered; what refers to a record refers to it after the save as before.
TEST_F(NamesBefore2000, EveryInsertAndEveryLinetypeReadsBackFromEveryDxfBefore2000) {
    Drawing* drawing = openFixture("names_before_2000.dxf");
    ASSERT_NE(drawing, nullptr);
    const References before = referencesOf(*drawing);
    ASSERT_EQ(before.inserts, (std::vector<std::string>{"my logo", "my logo", "Title Block", "Title Block"}));
    ASSERT_EQ(before.nestedInsert, "my logo");
    ASSERT_EQ(before.lineDashes.size(), 6u);
    for (uint8_t format : {kSaveFormatAsciiDxf, kSaveFormatBinaryDxf}) {
        for (int16_t version = kVersionAC1002; version < kVersionAC1015; ++version) {
            SCOPED_TRACE(std::string(format == kSaveFormatAsciiDxf ? "ASCII " : "binary ") +
                         std::string(kVersionSignatures[version]));
            Drawing* back = saveAndReadBack(drawing, format, version);
            ASSERT_NE(back, nullptr);
            for (const AuditFinding& repair : back->loadRepairs)
                EXPECT_NE(repair.fault, AuditFault::MissingLinetype) << repair.text;
            const References after = referencesOf(*back);
            EXPECT_EQ(after.inserts, (std::vector<std::string>{"MY_LOGO", "MY_LOGO", "TITLE_BLOCK", "TITLE_BLOCK"}));
            EXPECT_EQ(after.nestedInsert, "MY_LOGO");
            // Each LINE draws with its own linetype's dashes, three of them of names that agree
            // in their first 31 characters.
            EXPECT_EQ(after.lineDashes, before.lineDashes);
            EXPECT_NE(after.textStyle.find("TEXT_STYLE_WITH_A_LONG_NAME"), std::string::npos) << after.textStyle;
            if (version >= kVersionAC1003) {  // files of "AC1002" hold no DIMENSION
                EXPECT_EQ(after.dimensionBlock, "DIM_BLOCK_1");
            }
            if (version >= kVersionAC1009) {  // the first with dimension styles and extended data
                EXPECT_NE(after.dimensionStyle.find("DIMENSION_STYLE_WITH_A_LONG"), std::string::npos)
                    << after.dimensionStyle;
                EXPECT_EQ(after.arrowBlock, "MY_ARROW");
                EXPECT_NE(after.xdataLayer.find("LAYER_WITH_A_LONG_NAME"), std::string::npos) << after.xdataLayer;
            }
        }
    }
}

std::vector<int16_t> plotStyleTypes(const Drawing& drawing) {
    std::vector<int16_t> types;
    for (const EntityNode& node : *drawing.modelSpace) types.push_back(dbPlotStyleType(node.record.header));
    return types;
}

// The plot-style type of an entity (by layer, by block, the default, by a plot style) is read
// from a 2000 DXF file's group 380 and written there again (by layer, what a file without the
// group says, is left out); a DWG file keeps it too.
TEST_F(NamesBefore2000, PlotStyleTypesThroughA2000File) {
    Drawing* drawing = openFixture("plot_style_types.dxf");
    ASSERT_NE(drawing, nullptr);
    const std::vector<int16_t> types = {0, 1, 2, 3};
    ASSERT_EQ(plotStyleTypes(*drawing), types);
    for (uint8_t format : {kSaveFormatAsciiDxf, kSaveFormatBinaryDxf, kSaveFormatDwg}) {
        SCOPED_TRACE(int(format));
        const std::filesystem::path path = folder_ / (format == kSaveFormatDwg ? "types.dwg" : "types.dxf");
        ASSERT_EQ(test::saveAs(drawing, path, format, kVersionAC1015), 1) << dbGetError();
        Drawing* back = keep(rdOpenDrawing(path.c_str(), kOpenOrdinary, 0));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(plotStyleTypes(*back), types);
        if (format != kSaveFormatAsciiDxf) continue;
        std::vector<std::string> written;
        const test::DxfCheckResult check = test::checkDxfFile(path);
        std::string record;
        for (const test::DxfCheckGroup& group : check.groups) {
            if (group.code == 0) record = group.value;
            if (group.code == 380 && record == "LINE") written.push_back(std::to_string(std::stoi(group.value)));
        }
        EXPECT_EQ(written, (std::vector<std::string>{"1", "2", "3"}));
    }
}

} // namespace
} // namespace tracemill
