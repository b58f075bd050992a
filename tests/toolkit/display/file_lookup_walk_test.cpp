// What a walk that finds only files learns of a drawing (the styles whose fonts it looked up,
// the blocks whose references can look nothing up) is kept by that drawing for that walk:
// drawings whose styles and blocks have the same handles keep theirs apart, a drawing made
// after another was freed learns afresh, and so does the next walk.
#include "toolkit/display/file_lookup_walk.h"

#include <gtest/gtest.h>

#include "display_fixture.h"
#include "toolkit/core/record_lookup.h"

namespace tracemill {
namespace {

class FileLookupWalkTest : public test::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        genFindFilesOnly(true);
    }
    void TearDown() override {
        genFindFilesOnly(false);
        DisplayTest::TearDown();
    }

    // A displayed drawing of its own with a block "PART" holding a line, or a text when
    // `withText` (a text may look a font up).
    Drawing* drawingWithPart(bool withText) { return otherWithBlock("PART", withText ? kEntityText : kEntityLine); }
    static Handle handleOf(Drawing* d, const char* block) {
        Handle handle;
        EXPECT_EQ(dbBlockFindByName(d, block, handle), 1);
        return handle;
    }
    static Handle standardStyle(Drawing* d) {
        Handle handle;
        EXPECT_EQ(dbFindStyleHandle(d, "Standard", handle), 1);
        return handle;
    }
    // Notes the fonts of the drawing's style "Standard" looked up, as the look-up does.
    static void noteStandardLookedUp(Drawing* d) {
        const auto* style = dbLookupNode(*d, d->styles, standardStyle(d));
        ASSERT_NE(style, nullptr);
        genNoteStyleFontsFound(d, style->record);
    }
};

TEST_F(FileLookupWalkTest, EachDrawingKeepsWhatTheWalkLearntOfItsOwnStyles) {
    Drawing* first = drawingWithPart(false);
    Drawing* second = drawingWithPart(false);
    ASSERT_EQ(standardStyle(first), standardStyle(second));
    noteStandardLookedUp(first);
    EXPECT_TRUE(genStyleFontsFound(first, standardStyle(first)));
    EXPECT_FALSE(genStyleFontsFound(second, standardStyle(second)));

    // A drawing made when the first is freed (perhaps at its address) has looked nothing up.
    for (int i = 0; i < 3; ++i) {
        freeOther(first);
        first = drawingWithPart(false);
        EXPECT_FALSE(genStyleFontsFound(first, standardStyle(first)));
        noteStandardLookedUp(first);
    }

    // The next walk looks every style up again.
    genFindFilesOnly(true);
    EXPECT_FALSE(genStyleFontsFound(first, standardStyle(first)));
}

TEST_F(FileLookupWalkTest, EachDrawingKeepsWhetherItsOwnBlocksCanLookAFileUp) {
    Drawing* lines = drawingWithPart(false);
    Drawing* texts = drawingWithPart(true);
    ASSERT_EQ(handleOf(lines, "PART"), handleOf(texts, "PART"));
    EXPECT_FALSE(genBlockNamesFiles(lines, handleOf(lines, "PART")));
    EXPECT_TRUE(genBlockNamesFiles(texts, handleOf(texts, "PART")));
    EXPECT_FALSE(genBlockNamesFiles(lines, handleOf(lines, "PART")));

    // Made when the other is freed, perhaps at its address: its own block's contents count.
    for (const bool withText : {false, true, false}) {
        freeOther(texts);
        texts = drawingWithPart(withText);
        EXPECT_EQ(genBlockNamesFiles(texts, handleOf(texts, "PART")), withText) << withText;
    }
}

} // namespace
} // namespace tracemill
