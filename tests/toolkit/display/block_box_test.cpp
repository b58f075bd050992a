// The boxes a measuring pass finds for blocks are kept by the drawing whose blocks they are:
// drawings with blocks of the same names keep theirs apart, a drawing made after another was
// freed finds none of the freed one's, and the next measuring pass finds them afresh.
#include "toolkit/display/block_box.h"

#include <gtest/gtest.h>

#include "display_fixture.h"
#include "toolkit/display/display_interface.h"

namespace tracemill {
namespace {

class BlockBoxTest : public test::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // A host that hears each entity begin gets no boxes: the recorder's hook is left out
        // while these tests measure.
        entityBegin_ = gOutputHookTable->entityBegin;
        gOutputHookTable->entityBegin = nullptr;
        genMeasureExtentsOnly(true);
    }
    void TearDown() override {
        genMeasureExtentsOnly(false);
        gOutputHookTable->entityBegin = entityBegin_;
        DisplayTest::TearDown();
    }

    // A displayed drawing of its own whose block "BAR" holds one line from the origin to
    // (length, 0).
    Drawing* barDrawing(double length) {
        return otherWithBlock("BAR", kEntityLine,
                              [length](EntityRecord& e) { e.bodyAs<LineBody>() = {{0, 0, 0}, {length, 0, 0}}; });
    }
    static EntityList& barList(Drawing* d) {
        Handle handle;
        EXPECT_EQ(dbBlockFindByName(d, "BAR", handle), 1);
        return *dbGetBlockEntityList(d, handle);
    }
    // The length of the line the box of the drawing's block "BAR" holds; -1 without a box.
    static double barBoxLength(Drawing* d) {
        const BlockBox* box = genMeasuringBlockBox(d, *d->displayContext, barList(d));
        return box && !box->empty ? box->high.x : -1.0;
    }

private:
    EntityBeginHook entityBegin_ = nullptr;
};

TEST_F(BlockBoxTest, DrawingsWithBlocksOfTheSameNameKeepTheirOwnBoxes) {
    Drawing* shortBar = barDrawing(10);
    Drawing* longBar = barDrawing(100);
    EXPECT_EQ(barBoxLength(shortBar), 10);
    EXPECT_EQ(barBoxLength(longBar), 100);
    EXPECT_EQ(barBoxLength(shortBar), 10);

    // Within the same measuring pass, a drawing made when another is freed (the allocator may
    // hand it the freed drawing's memory, lists and all) finds its own box.
    for (const double length : {1000.0, 20.0, 3000.0}) {
        freeOther(shortBar);
        shortBar = barDrawing(length);
        EXPECT_EQ(barBoxLength(shortBar), length);
        EXPECT_EQ(barBoxLength(longBar), 100);
    }
}

TEST_F(BlockBoxTest, TheBoxesOfAPassStayWithTheDrawingWhileItsDisplayIsMadeAgain) {
    Drawing* d = barDrawing(10);
    const BlockBox* box = genMeasuringBlockBox(d, *d->displayContext, barList(d));
    ASSERT_NE(box, nullptr);
    // A new display context of the drawing (an external reference drawn again in the pass, a
    // layout switch) takes the boxes over.
    begin(d);
    EXPECT_EQ(genMeasuringBlockBox(d, *d->displayContext, barList(d)), box);
}

TEST_F(BlockBoxTest, TheNextMeasuringPassFindsTheBoxesAfresh) {
    Drawing* d = barDrawing(10);
    EXPECT_EQ(barBoxLength(d), 10);
    // The pass keeps the box it found; the next one sees the block as it is then.
    ListLink* link = barList(d).first;
    while (link && EntityList::asNode(link)->record.header.type != kEntityLine) link = link->next;
    ASSERT_NE(link, nullptr);
    EntityRecord& bar = EntityList::asNode(link)->record;
    bar.bodyAs<LineBody>().end = {50, 0, 0};
    EXPECT_EQ(barBoxLength(d), 10);
    genMeasureExtentsOnly(true);
    EXPECT_EQ(barBoxLength(d), 50);
}

} // namespace
} // namespace tracemill
