// The change count of a drawing: every edit through the access functions moves it, reads and
// refused edits leave it, and the edits of an external reference's drawing count for the
// drawing that references it.
#include <functional>
#include <string>

#include "drawing_fixture.h"
#include "toolkit/core/default_records.h"

namespace tracemill::test {
namespace {

class DrawingChanges : public DrawingTest {
protected:
    // Rewinds the layer table and reads its first entry; EXPECT rather than ASSERT, so an empty
    // table gives back a default-built record's handle and the test goes on.
    Handle firstLayer() {
        dbLayerRewind(drawing);
        LayerRecord layer;
        EXPECT_EQ(dbLayerNext(drawing, layer), 1);
        return layer.handle;
    }
    // Same as firstLayer, for the viewport table.
    Handle firstVport() {
        dbVportRewind(drawing);
        VportRecord vport;
        EXPECT_EQ(dbVportNext(drawing, vport), 1);
        return vport.handle;
    }
};

TEST_F(DrawingChanges, EveryEditMovesTheCount) {
    EntityList* model = drawing->modelSpace;
    ASSERT_NE(model, nullptr);
    // Setup records that the edits below change or delete: this line, block PART, a group, the
    // DASHED linetype and a second layout block.
    const EntityRecord kept = line(1.0);
    ASSERT_EQ(dbAppendEntity(drawing, model, kept), 1);
    const Handle block = addBlock("PART");
    ObjectRecord group;
    group.header.type = kObjectGroup;
    dbInitObject(drawing, group);
    group.header.handle = dbNewHandle(*drawing);
    group.body = GroupBody{};
    ASSERT_EQ(dbAddObject(drawing, group), 1);
    LinetypeRecord dashed;
    dashed.name = "DASHED";
    dashed.handle = dbNewHandle(*drawing);
    ASSERT_EQ(dbLtypeAdd(drawing, dashed), 1);
    // A layout block other than the current paper space, so making it current is a real change;
    // making the current one current again changes nothing, as the next test shows.
    const Handle paper1 = addBlock("*Paper_Space0");

    struct Edit {
        const char* what;
        std::function<int()> run;
    };
    // Run in this order against shared state: the group, DASHED and PART are changed before they
    // are deleted, and PART gets an entity before its deletion, so reordering can turn a success
    // into a refusal.
    const Edit edits[] = {
        {"entity appended", [&] { return dbAppendEntity(drawing, model, line(2.0)); }},
        {"entity added after another",
         [&] { return dbAddEntity(drawing, model, line(3.0), &kept.header.handle); }},
        {"entity changed",
         [&] {
             EntityRecord moved = kept;
             moved.bodyAs<LineBody>().end = {50.0, 50.0, 0.0};
             return dbUpdateEntity(drawing, model, kept.header.handle, moved);
         }},
        {"entity deleted",
         [&] {
             // The append moves the count on its own, so the count is taken after it and the
             // lambda gives 1 only if the delete moves it further.
             EntityRecord gone = line(4.0);
             const Handle handle = gone.header.handle;
             dbAppendEntity(drawing, model, gone);
             const uint64_t before = dbDrawingChangeCount(drawing);
             const int deleted = dbDeleteEntity(drawing, model, handle);
             return deleted && dbDrawingChangeCount(drawing) > before ? 1 : 0;
         }},
        {"object added",
         [&] {
             ObjectRecord another = group;
             // A fresh handle, so the copy is added as a second group.
             another.header.handle = dbNewHandle(*drawing);
             return dbAddObject(drawing, another);
         }},
        {"object changed", [&] { return dbUpdateObject(drawing, group); }},
        {"object deleted", [&] { return dbDeleteObject(drawing, group.header.handle); }},
        {"layer added",
         [&] {
             LayerRecord layer;
             layer.name = "WALLS";
             layer.handle = dbNewHandle(*drawing);
             return dbLayerAdd(drawing, layer);
         }},
        {"layer changed",
         [&] {
             LayerRecord layer;
             dbLayerGet(drawing, firstLayer(), layer);
             layer.colour = 3;
             return dbLayerUpdate(drawing, layer);
         }},
        {"layer switched off", [&] { return dbLayerSetState(drawing, firstLayer(), 0, 0, 0, 0); }},
        {"linetype changed",
         [&] {
             dashed.description = "__ __";
             return dbLtypeUpdate(drawing, dashed);
         }},
        {"linetype deleted", [&] { return dbLtypeDelete(drawing, dashed.handle); }},
        {"viewport record changed",
         [&] {
             VportRecord vport;
             dbVportGet(drawing, firstVport(), vport);
             // Doubling plus one changes any height, zero included: 0 becomes 1 and 1 becomes 3.
             vport.height = vport.height * 2.0 + 1.0;
             return dbVportUpdate(drawing, vport);
         }},
        {"block added", [&] { return addBlock("OTHER").isNull() ? 0 : 1; }},
        {"block changed",
         [&] {
             BlockRecord record;
             dbBlockGet(drawing, block, record);
             record.basePoint = {5.0, 5.0, 0.0};
             return dbBlockUpdate(drawing, record);
         }},
        {"entity added to a block",
         [&] { return dbAppendEntity(drawing, dbGetBlockEntityList(drawing, block), line(6.0)); }},
        {"block deleted", [&] { return dbBlockDelete(drawing, block); }},
        {"another layout made current", [&] { return dbMakeLayoutBlockCurrent(drawing, paper1); }},
        {"handle seed set",
         [&] {
             // Moves the seed 100 handles on; the lambda itself gives 1 because only the count is
             // checked.
             dbSetHandleSeed(drawing, dbHandleAdd(drawing->handleSeed, 100));
             return 1;
         }},
        {"header written and noted",
         [&] {
             // A direct write to the header goes through no access function, so
             // dbNoteDrawingChanged is what records it.
             dbGetHeaderBlock(drawing)->ltscale = 4.0;
             dbNoteDrawingChanged(drawing);
             return 1;
         }},
        {"application id added",
         [&] {
             Handle handle;
             return dbAddNamedAppId(*drawing, "TRACEMILL", handle);
         }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        // Only a strict rise is required, not a step of one per edit.
        const uint64_t before = dbDrawingChangeCount(drawing);
        ASSERT_EQ(edit.run(), 1);
        EXPECT_GT(dbDrawingChangeCount(drawing), before);
    }
}

TEST_F(DrawingChanges, ReadsAndRefusedEditsLeaveTheCount) {
    EntityList* model = drawing->modelSpace;
    const EntityRecord kept = line(1.0);
    ASSERT_EQ(dbAppendEntity(drawing, model, kept), 1);
    // Taken after the append, so only the reads and refused calls below are measured.
    const uint64_t before = dbDrawingChangeCount(drawing);
    EntityRecord read;
    EXPECT_EQ(dbReadEntityByHandle(drawing, model, kept.header.handle, read), 1);
    LayerRecord layer;
    EXPECT_EQ(dbLayerGet(drawing, firstLayer(), layer), 1);
    // A handle the test never allocates, so updating, deleting or switching it is refused with 0.
    EXPECT_EQ(dbUpdateEntity(drawing, model, Handle(0xFFFFF), kept), 0);
    EXPECT_EQ(dbDeleteEntity(drawing, model, Handle(0xFFFFF)), 0);
    EXPECT_EQ(dbAppendEntity(drawing, model, kept), 0);  // its handle is taken
    EXPECT_EQ(dbDeleteObject(drawing, Handle(0xFFFFF)), 0);
    EXPECT_EQ(dbLayerSetState(drawing, Handle(0xFFFFF), 0, 0, 0, 0), 0);
    // Succeeds, but with nothing to switch it must leave the count as it was.
    EXPECT_EQ(dbMakeLayoutBlockCurrent(drawing, drawing->handles.paperSpaceBlock), 1);  // already current
    EXPECT_EQ(dbDrawingChangeCount(drawing), before);
}

TEST_F(DrawingChanges, AReferencedDrawingCountsForTheDrawingThatReferencesIt) {
    const uint64_t alone = dbDrawingChangeCount(drawing);
    Drawing* reference = dbCreateDrawing(nullptr, nullptr, 0, kVersionIndex2000);
    ASSERT_NE(reference, nullptr);
    // Attaching the reference alone raises the parent's count.
    drawing->referencedDrawings.emplace_back(reference);
    const uint64_t opened = dbDrawingChangeCount(drawing);
    EXPECT_GT(opened, alone);
    // Built in the reference drawing, with a handle from that drawing's own seed.
    const EntityRecord far = [&] {
        EntityRecord entity;
        entity.header.type = kEntityLine;
        dbInitEntity(reference, entity);
        entity.header.handle = dbNewHandle(*reference);
        return entity;
    }();
    ASSERT_EQ(dbAppendEntity(reference, reference->modelSpace, far), 1);
    // An edit made only in the referenced drawing still raises the count of the drawing that holds
    // it.
    EXPECT_GT(dbDrawingChangeCount(drawing), opened);
    // The two are distinct drawings, each with its own serial.
    EXPECT_NE(dbDrawingSerial(reference), dbDrawingSerial(drawing));
    // A null drawing reports zero rather than failing.
    EXPECT_EQ(dbDrawingChangeCount(nullptr), 0u);
}

} // namespace
} // namespace tracemill::test
