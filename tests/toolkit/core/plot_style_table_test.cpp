// Plot style table files: the packed text read through zlib, its grammar, the linking of named
// styles to the drawing's ACAD_PLOTSTYLENAME dictionary, and the errors of damaged files.
#include "base/byte_order.h"
#include "toolkit/core/plot_style_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing_fixture.h"
#include "plot_style_files.h"
#include "toolkit/core/memory_services.h"
#include "toolkit/core/object_access.h"

namespace tracemill {
namespace {

using test::DrawingTest;
using test::packPlotStyleText;
using test::TemporaryFile;
using test::ToolkitTest;

// Tests keep the read result in `table`. readFile writes the bytes to a temporary table.ctb, reads
// it, and returns 0 or the error number; the file is removed when readFile returns.
class PlotStyleTableTest : public ToolkitTest {
protected:
    // Reads the bytes as a file; the error number, 0 on success.
    int readFile(const std::vector<uint8_t>& bytes) {
        TemporaryFile file("table.ctb");
        // Clearing the error first keeps a number from an earlier read from being reported for
        // this one.
        dbSetError(0);
        return dbReadPlotStyleTable(file.write(bytes).c_str(), table) ? 0 : dbGetError();
    }
    std::unique_ptr<PlotStyleTable> table;
};

TEST_F(PlotStyleTableTest, APackedFileReadsWithEveryPart) {
    ASSERT_EQ(readFile(packPlotStyleText(test::kColourTableText)), 0);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->description, "Test table");
    EXPECT_EQ(table->aciTableAvailable, 1);
    EXPECT_EQ(table->scaleFactor, 1.5);
    EXPECT_EQ(table->applyFactor, 0);
    EXPECT_EQ(table->customLineweightDisplayUnits, 1);

    ASSERT_EQ(table->styles.size(), 2u) << "the style without a name is not added";
    // Style 1 of the text has only a localized name and is dropped, so the text's style 2,
    // Color_2, becomes index 1.
    const PlotStyle& first = table->styles[0];
    PlotStyle expected;
    expected.name = "Color_1";
    expected.localizedName = "Farbe_1";
    expected.color = -1006632961;
    expected.colorPolicy = 1;
    expected.physicalPenNumber = 3;
    expected.virtualPenNumber = 4;
    expected.screen = 100;
    expected.linepatternSize = 0.5;
    expected.linetype = 31;
    expected.adaptiveLinetype = 1;
    expected.lineweight = 7;
    expected.fillStyle = 73;
    expected.endStyle = 4;
    expected.joinStyle = 5;
    EXPECT_EQ(first, expected);
    EXPECT_EQ(table->styles[1].name, "Color_2");
    EXPECT_EQ(table->styles[1].lineweight, 12);

    // The colour array holds indexes into styles, with -1 for none. Entry 0 names Color_1 (index
    // 0) and entry 1 names Color_2 (index 1); entry 2 names a style that does not exist, and entry
    // 3 is not listed.
    ASSERT_EQ(table->aciStyles.size(), size_t(kAciStyleCount));
    EXPECT_EQ(table->aciStyles[0], 0);
    EXPECT_EQ(table->aciStyles[1], 1);
    EXPECT_EQ(table->aciStyles[2], -1) << "a colour entry naming no style stays empty";
    EXPECT_EQ(table->aciStyles[3], -1);

    // Each lineweight lands at its listed index, and the unlisted index 2 reads 0.
    EXPECT_EQ(table->customLineweights[1], 0.05);
    EXPECT_EQ(table->customLineweights[8], 0.30);
    EXPECT_EQ(table->customLineweights[26], 2.5);
    EXPECT_EQ(table->customLineweights[2], 0.0);
}

TEST_F(PlotStyleTableTest, TextCornerCases) {
    PlotStyleTable parsed;
    // A text with only header keys gives no styles and no colour array.
    ASSERT_EQ(dbParsePlotStyleText("description=Only a header\nscale_factor=2\n", parsed), 1);
    EXPECT_EQ(parsed.description, "Only a header");
    EXPECT_TRUE(parsed.styles.empty());
    EXPECT_TRUE(parsed.aciStyles.empty()) << "no colour array without styles";

    ASSERT_EQ(dbParsePlotStyleText("a=1\r\naci_table{\r\n 0=\"S\r\n}\r\nplot_style{\r\n 0{\r\n  name=\"S\r\n }\r\n}\r\n",
                                   parsed),
              1);
    ASSERT_EQ(parsed.styles.size(), 1u) << "CR LF line ends";
    EXPECT_EQ(parsed.styles[0].name, "S");
    EXPECT_EQ(parsed.aciStyles[0], 0);

    ASSERT_EQ(dbParsePlotStyleText("plot_style{\n 0{\n  name=\"A\n 1{\n  name=\"B\n", parsed), 1);
    EXPECT_EQ(parsed.styles.size(), 2u) << "styles without closing lines, text ending early";

    // A 600-character value is cut to kPlotStyleTextLimit characters.
    ASSERT_EQ(dbParsePlotStyleText("description=" + std::string(600, 'x') + "\n", parsed), 1);
    EXPECT_EQ(parsed.description.size(), kPlotStyleTextLimit);

    // `parsed` is reused, yet scale_factor reads 0 although the first text set it to 2, so each
    // parse starts from a cleared table.
    ASSERT_EQ(dbParsePlotStyleText("scale_factor=oops\nx\nplot_style{\n", parsed), 1);
    EXPECT_EQ(parsed.scaleFactor, 0.0) << "a number that does not read leaves the value";
    EXPECT_TRUE(parsed.styles.empty()) << "sections come right after the header";
}

TEST_F(PlotStyleTableTest, EveryDamageHasItsErrorAndLeavesNoTable) {
    // Each damaged copy starts from a good file, and withSize rewrites one little-endian size
    // field in the head.
    const std::vector<uint8_t> good = packPlotStyleText(test::kColourTableText);
    auto withSize = [&](long offset, uint32_t value) {
        std::vector<uint8_t> bytes = good;
        putLe32(bytes.data() + offset, value);
        return bytes;
    };
    std::vector<uint8_t> garbage = good;
    // XOR with 0x5A over the bytes after the head keeps both sizes but leaves no valid zlib data.
    for (size_t i = size_t(kPlotStyleDataOffset); i < garbage.size(); ++i) garbage[i] ^= 0x5A;
    // The packed size is lowered by 20 and 20 bytes are cut, so the sizes agree with the file but
    // the stream stops before its end.
    std::vector<uint8_t> truncated =
        withSize(kPlotStylePackedSizeOffset, getLe32(good.data() + kPlotStylePackedSizeOffset) - 20);
    truncated.resize(truncated.size() - 20);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int error;
    };
    const std::vector<Case> cases = {
        {"unpacked size 0", withSize(kPlotStyleUnpackedSizeOffset, 0), kErrorPlotStyleSizeZero},
        {"packed size 0", withSize(kPlotStylePackedSizeOffset, 0), kErrorPlotStyleSizeZero},
        {"packed size beyond the file", withSize(kPlotStylePackedSizeOffset, 0xFFFFFFF0), kErrorPlotStyleShortFile},
        {"shorter than the head", {good.begin(), good.begin() + 40}, kErrorPlotStyleShortFile},
        {"empty", {}, kErrorPlotStyleShortFile},
        {"not a zlib stream", garbage, kErrorPlotStyleInflate},
        {"a stream cut short", truncated, kErrorPlotStyleInflate},
    };
    for (const Case& c : cases) {
        // The table is made non-null before each read, so the check below shows that a failed read
        // clears it.
        table = std::make_unique<PlotStyleTable>();
        EXPECT_EQ(readFile(c.bytes), c.error) << c.name;
        EXPECT_FALSE(table) << c.name;
    }
    dbSetError(0);
    // A path that does not open and a null path both give kErrorPlotStyleFileOpen.
    EXPECT_EQ(dbReadPlotStyleTable("/nonexistent/tracemill/none.ctb", table), 0);
    EXPECT_EQ(dbGetError(), kErrorPlotStyleFileOpen);
    EXPECT_EQ(dbReadPlotStyleTable(nullptr, table), 0);
    EXPECT_EQ(dbGetError(), kErrorPlotStyleFileOpen);
}

TEST_F(PlotStyleTableTest, EveryRefusedAllocationIsError136AndLeavesNoTable) {
    TemporaryFile file("table.ctb");
    const std::string& path = file.write(packPlotStyleText(test::kColourTableText));
    size_t refused = 0;
    // `step` is the number of allocations allowed before one is refused, and raising it moves the
    // refusal through the read's allocations until a read completes.
    for (long step = 0;; ++step) {
        SCOPED_TRACE("allocation " + std::to_string(step));
        ASSERT_LT(step, 1000) << "the read never completes";
        dbSetError(0);
        table = std::make_unique<PlotStyleTable>();
        dbFailAllocationAfter(step);
        const int read = dbReadPlotStyleTable(path.c_str(), table);
        // Refusal is turned off before the checks, so the test's own allocations are not refused.
        dbFailAllocationAfter(-1);
        if (read) break;
        ++refused;
        EXPECT_EQ(dbGetError(), kErrorPlotStyleNoMemory);
        EXPECT_FALSE(table);
    }
    EXPECT_GE(refused, 6u) << "the file, zlib, the text, the table, its styles and the colour array";
    ASSERT_TRUE(table);
    EXPECT_EQ(table->styles.size(), 2u);
}

TEST_F(PlotStyleTableTest, TheUnpackedSizeLimitsTheText) {
    const std::string text = "description=abcdef\nscale_factor=3\n";
    std::vector<uint8_t> bytes = packPlotStyleText(text);
    // 19 is the length of "description=abcdef\n" (12 + 6 + 1), so the scale_factor line is cut
    // off.
    putLe32(bytes.data() + kPlotStyleUnpackedSizeOffset, 19);
    ASSERT_EQ(readFile(bytes), 0);
    EXPECT_EQ(table->description, "abcdef");
    EXPECT_EQ(table->scaleFactor, 0.0) << "the text ends after its first line";

    // A claimed size larger than the stream gives the full text.
    putLe32(bytes.data() + kPlotStyleUnpackedSizeOffset, 0x7FFFFFFF);
    ASSERT_EQ(readFile(bytes), 0) << "a stream that ends before its claimed size is the whole text";
    EXPECT_EQ(table->scaleFactor, 3.0);
}

TEST_F(PlotStyleTableTest, StylesAreFoundByNameAndHandle) {
    ASSERT_EQ(readFile(packPlotStyleText(test::kColourTableText)), 0);
    // No dictionary is linked here, so the handle is set by hand for the handle lookup.
    table->styles[1].dictionaryHandle = Handle(0x42);
    const PlotStyle* style = nullptr;
    EXPECT_EQ(dbFindPlotStyleByName("Color_2", table.get(), style), 1);
    EXPECT_EQ(style, &table->styles[1]);
    EXPECT_EQ(dbFindPlotStyleByLocalizedName("Farbe_1", table.get(), style), 1);
    EXPECT_EQ(style, &table->styles[0]);
    EXPECT_EQ(dbFindPlotStyle(Handle(0x42), table.get(), style), 1);
    EXPECT_EQ(style, &table->styles[1]);

    const PlotStyle* untouched = &table->styles[0];
    EXPECT_EQ(dbFindPlotStyle(Handle(), table.get(), untouched), 1) << "the null handle: no style applies";
    EXPECT_EQ(untouched, &table->styles[0]);

    // Names compare case by case, a localized-name lookup does not match plain names, 0x43 belongs
    // to no style and a null table finds nothing; each miss sets kErrorPlotStyleNotFound.
    for (int found : {dbFindPlotStyleByName("color_2", table.get(), style),
                      dbFindPlotStyleByLocalizedName("Color_1", table.get(), style),
                      dbFindPlotStyle(Handle(0x43), table.get(), style), dbFindPlotStyle(Handle(1), nullptr, style)}) {
        EXPECT_EQ(found, 0);
        EXPECT_EQ(dbGetError(), kErrorPlotStyleNotFound);
    }
    // Freeing resets the pointer, and freeing an already empty pointer still returns 1.
    EXPECT_EQ(dbFreePlotStyleTable(table), 1);
    EXPECT_FALSE(table);
    EXPECT_EQ(dbFreePlotStyleTable(table), 1);
}

class PlotStyleLinks : public DrawingTest {};

TEST_F(PlotStyleLinks, NamedStylesTakeTheHandlesOfTheirDictionaryEntries) {
    PlotStyleTable table;
    ASSERT_EQ(dbParsePlotStyleText(test::kColourTableText, table), 1);
    ObjectRecord names;
    // The dictionary is an object of the drawing's dictionary-with-default class; it gets a fresh
    // handle and is named in the root under ACAD_PLOTSTYLENAME.
    names.header.type = dbClassDictionaryWithDefault(drawing->classes);
    ASSERT_NE(names.header.type, 0);
    dbInitObject(drawing, names);
    names.header.handle = dbNewHandle(*drawing);
    // The keys are localized names in an order unlike the styles', and Normal matches no style, so
    // linking goes by name, not by position.
    names.bodyAs<DictionaryWithDefaultBody>().entries = {{"Farbe_2", Handle(0x62)}, {"Normal", Handle(0x60)},
                                                         {"Farbe_1", Handle(0x61)}};
    ASSERT_EQ(dbAddObject(drawing, names), 1);
    nameInRoot("ACAD_PLOTSTYLENAME", names.header.handle);

    EXPECT_EQ(dbLinkPlotStyles(drawing, &table), 1);
    EXPECT_EQ(table.styles[0].dictionaryHandle, Handle(0x61));
    EXPECT_EQ(table.styles[1].dictionaryHandle, Handle(0x62));
}

TEST_F(PlotStyleLinks, WithoutTheDictionaryNothingIsLinked) {
    // With the root entry removed, linking still reports success and every style's handle stays
    // null.
    unnameInRoot("ACAD_PLOTSTYLENAME");
    PlotStyleTable table;
    ASSERT_EQ(dbParsePlotStyleText(test::kColourTableText, table), 1);
    EXPECT_EQ(dbLinkPlotStyles(drawing, &table), 1);
    for (const PlotStyle& style : table.styles) EXPECT_TRUE(style.dictionaryHandle.isNull());
}

} // namespace
} // namespace tracemill
