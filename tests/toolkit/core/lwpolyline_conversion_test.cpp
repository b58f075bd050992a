// LWPOLYLINE entities written for formats without them: a POLYLINE, its VERTEX entities and a
// SEQEND, with handles from the run reserved before the save.
#include "toolkit/core/lwpolyline_conversion.h"

#include <gtest/gtest.h>

#include <vector>

#include "drawing_fixture.h"

namespace tracemill {
namespace {

using test::DrawingTest;

// Builds LWPOLYLINE records in the fixture's drawing and writes them through the conversion.
// dbReserveLwpolyHandles must fill conversion before dbWriteLwpolyAsPolyline can give handles to
// the vertices and SEQEND.
class LwpolylineConversion : public DrawingTest {
protected:
    // The colour, reactors, extension dictionary and one byte of extended data let the tests check
    // which header parts move to the POLYLINE and which stay off the vertices. The handle is taken
    // with dbNewHandle, so handleSeed advances before any reservation.
    EntityRecord lwpolyline(int16_t flags, LwpolylineVertices vertices, double constantWidth = 0.0) {
        EntityRecord entity;
        // dbClassLwpolyline gives 0 when the drawing's class table lacks the class, as the last
        // test shows.
        entity.header.type = dbClassLwpolyline(drawing->classes);
        dbInitEntity(drawing, entity);
        entity.header.handle = dbNewHandle(*drawing);
        entity.header.colour = 3;
        entity.header.setReactors({Handle(0x300)});
        entity.header.setExtensionDictionary(Handle(0x301));
        OpenStream* xdata = dbStreamOpenWrite(entity.header.editXdata().create(4096));
        dbStreamPutByte(xdata, 1);
        dbStreamCloseWrite(xdata);
        LwpolylineBody& body = entity.bodyAs<LwpolylineBody>();
        body.flags = flags;
        body.constantWidth = constantWidth;
        body.elevation = 2.5;
        body.vertices = std::move(vertices);
        return entity;
    }

    // Writes the entity through a writer that collects what it is given.
    std::vector<EntityRecord> write(const EntityRecord& entity, int16_t version = 5) {
        // The writer returns 1 for each entity, so the conversion is expected to report 1.
        std::vector<EntityRecord> written;
        EXPECT_EQ(dbWriteLwpolyAsPolyline(drawing, version, conversion, entity,
                                          [&](const EntityRecord& e) {
                                              written.push_back(e);
                                              return 1;
                                          }),
                  1);
        return written;
    }

    // Holds the reserved run between the reserve call and the writes; its counter stays null when
    // nothing is reserved.
    LwpolyConversion conversion;
};

TEST_F(LwpolylineConversion, BulgesAndWidthsBecomeVertices) {
    const EntityRecord source = lwpolyline(kLwpolylineHasBulges | kLwpolylineHasWidths | kLwpolylineClosed,
                                           {{{0, 0}, 1.0, 0.0, 0.5}, {{4, 0}, -0.5, 0.5, 0.5}, {{4, 3}, 0.0, 0.0, 0.0}});
    ASSERT_EQ(dbAppendEntity(drawing, drawing->modelSpace, source), 1);
    const Handle seed = drawing->handleSeed;
    ASSERT_EQ(dbReserveLwpolyHandles(drawing, conversion), 1);
    // One three-vertex polyline advances the seed by 6.
    EXPECT_EQ(drawing->handleSeed, Handle(seed.value + 4 + 2)) << "three vertices and the SEQEND, and two more";

    const std::vector<EntityRecord> written = write(source);
    // One POLYLINE, three VERTEX entities and a SEQEND, in that order.
    ASSERT_EQ(written.size(), 5u);
    const EntityRecord& polyline = written[0];
    EXPECT_EQ(polyline.header.type, kEntityPolyline);
    // The POLYLINE keeps the LWPOLYLINE's own handle; only the vertices and the SEQEND take
    // handles from the run.
    EXPECT_EQ(polyline.header.handle, source.header.handle);
    EXPECT_EQ(polyline.header.colour, 3);
    EXPECT_EQ(polyline.header.xdata(), source.header.xdata());
    EXPECT_EQ(polyline.header.reactors(), source.header.reactors());
    PolylineBody expectedPolyline;
    // Only the closed flag becomes a POLYLINE flag, and the elevation moves to the POLYLINE.
    expectedPolyline.flags = 1;
    expectedPolyline.elevation = 2.5;
    EXPECT_EQ(polyline.bodyAs<PolylineBody>(), expectedPolyline);

    struct Vertex {
        Point3 point;
        double bulge, start, end;
        int16_t hasStart, hasEnd;
    };
    // A width flag is set only where that width is non-zero: the first vertex has start 0.0 and
    // end 0.5, so 0 and 1. Z is 0 at every vertex, since the elevation stays on the POLYLINE.
    const std::vector<Vertex> expected = {
        {{0, 0, 0}, 1.0, 0.0, 0.5, 0, 1}, {{4, 0, 0}, -0.5, 0.5, 0.5, 1, 1}, {{4, 3, 0}, 0.0, 0.0, 0.0, 0, 0}};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const EntityRecord& vertex = written[i + 1];
        EXPECT_EQ(vertex.header.type, kEntityVertex);
        // Vertices take seed+1, seed+2 and seed+3 in write order, and the SEQEND takes seed+4.
        EXPECT_EQ(vertex.header.handle, Handle(seed.value + 1 + i)) << "from the reserved run";
        EXPECT_EQ(vertex.header.layer, source.header.layer);
        EXPECT_EQ(vertex.header.colour, 3);
        EXPECT_FALSE(vertex.header.xdata()) << "extended data stays with the POLYLINE";
        EXPECT_TRUE(vertex.header.reactors().empty());
        EXPECT_TRUE(vertex.header.extensionDictionary().isNull());
        const VertexBody& body = vertex.bodyAs<VertexBody>();
        EXPECT_EQ(body.point, expected[i].point);
        EXPECT_EQ(body.bulge, expected[i].bulge);
        EXPECT_EQ(body.startWidth, expected[i].start);
        EXPECT_EQ(body.endWidth, expected[i].end);
        EXPECT_EQ(body.hasStartWidth, expected[i].hasStart);
        EXPECT_EQ(body.hasEndWidth, expected[i].hasEnd);
    }
    EXPECT_EQ(written[4].header.type, kEntitySequenceEnd);
    EXPECT_EQ(written[4].header.handle, Handle(seed.value + 4));
    EXPECT_TRUE(written[4].body.holds<std::monostate>());
}

TEST_F(LwpolylineConversion, AConstantWidthIsThePolylinesWidth) {
    const EntityRecord source =
        lwpolyline(kLwpolylineConstantWidth | kLwpolylineHasWidths | kLwpolylineContinuousLinetype,
                   {{{0, 0}, 0.7, 0.1, 0.2}, {{1, 0}, 0.0, 0.3, 0.4}}, 0.5);
    ASSERT_EQ(dbAppendEntity(drawing, drawing->modelSpace, source), 1);
    ASSERT_EQ(dbReserveLwpolyHandles(drawing, conversion), 1);
    const std::vector<EntityRecord> written = write(source);
    ASSERT_EQ(written.size(), 4u);
    const PolylineBody& polyline = written[0].bodyAs<PolylineBody>();
    // The constant width 0.5 becomes both default widths, and the per-vertex widths 0.1 to 0.4 are
    // dropped.
    EXPECT_EQ(polyline.defaultStartWidth, 0.5);
    EXPECT_EQ(polyline.defaultEndWidth, 0.5);
    // The continuous-linetype flag becomes POLYLINE flag 128; nothing is closed, so no other bit
    // is set.
    EXPECT_EQ(polyline.flags, 128);
    for (const EntityRecord& vertex : {written[1], written[2]}) {
        EXPECT_EQ(vertex.bodyAs<VertexBody>().hasStartWidth, 0);
        EXPECT_EQ(vertex.bodyAs<VertexBody>().hasEndWidth, 0);
        // The 0.7 bulge is dropped because kLwpolylineHasBulges is not set.
        EXPECT_EQ(vertex.bodyAs<VertexBody>().bulge, 0.0) << "no bulges stored";
    }
}

TEST_F(LwpolylineConversion, TheRunCoversEveryBlockAndRunsOut) {
    const EntityRecord inModel = lwpolyline(0, {{{0, 0}}, {{1, 1}}});
    const EntityRecord inBlock = lwpolyline(0, {{{0, 0}}, {{2, 2}}, {{3, 3}}});
    ASSERT_EQ(dbAppendEntity(drawing, drawing->modelSpace, inModel), 1);
    ASSERT_EQ(dbAppendEntity(drawing, dbGetBlockEntityList(drawing, addBlock("B")), inBlock), 1);
    const Handle seed = drawing->handleSeed;
    ASSERT_EQ(dbReserveLwpolyHandles(drawing, conversion), 1);
    // Two vertices plus a SEQEND (3) for the model-space polyline, three plus a SEQEND (4) for the
    // block's, and 2 more: block lists are counted too.
    EXPECT_EQ(drawing->handleSeed, Handle(seed.value + 3 + 4 + 2));
    // Handles go out in write order, not by owner: written first, inBlock uses seed+1 to seed+4.
    EXPECT_EQ(write(inBlock).back().header.handle, Handle(seed.value + 4));
    EXPECT_EQ(write(inModel).back().header.handle, Handle(seed.value + 7));
    int calls = 0;
    // A third write finds too few handles left and returns 0 before calling the writer, so no
    // partial POLYLINE is written.
    EXPECT_EQ(dbWriteLwpolyAsPolyline(drawing, 5, conversion, inModel,
                                      [&](const EntityRecord&) { return ++calls; }),
              0)
        << "no handles left";
    EXPECT_EQ(calls, 0);
}

TEST_F(LwpolylineConversion, WithoutAReservationNothingIsConverted) {
    const EntityRecord source = lwpolyline(0, {{{0, 0}}, {{1, 1}}});
    int calls = 0;
    // An empty conversion has no run, so nothing is written and the result is 0.
    EXPECT_EQ(dbWriteLwpolyAsPolyline(drawing, 5, conversion, source, [&](const EntityRecord&) { return ++calls; }),
              0);
    EXPECT_EQ(calls, 0);
}

TEST_F(LwpolylineConversion, OtherEntitiesAndNewerFilesPassUnchanged) {
    const EntityRecord source = lwpolyline(0, {{{0, 0}}, {{1, 1}}});
    // At the first version with LWPOLYLINE, the entity reaches the writer once, unchanged, with no
    // reservation needed; a non-LWPOLYLINE passes even at version 0.
    EXPECT_EQ(write(source, kFirstVersionWithLwpolyline), std::vector<EntityRecord>{source});
    const EntityRecord other = line(3.0);
    EXPECT_EQ(write(other, 0), std::vector<EntityRecord>{other});
}

TEST_F(LwpolylineConversion, AFailingWriterStopsTheConversion) {
    const EntityRecord source = lwpolyline(0, {{{0, 0}}, {{1, 1}}, {{2, 2}}});
    ASSERT_EQ(dbAppendEntity(drawing, drawing->modelSpace, source), 1);
    ASSERT_EQ(dbReserveLwpolyHandles(drawing, conversion), 1);
    int calls = 0;
    // The writer fails on its second call, the first VERTEX, and the conversion returns 0 without
    // trying the remaining vertex or the SEQEND.
    EXPECT_EQ(dbWriteLwpolyAsPolyline(drawing, 4, conversion, source,
                                      [&](const EntityRecord&) { return ++calls < 2 ? 1 : 0; }),
              0);
    EXPECT_EQ(calls, 2);
}

TEST_F(LwpolylineConversion, DrawingsWithoutTheClassReserveNothing) {
    // One zero-filled element, since C++ has no zero-length arrays; the count passed is 0.
    const ClassEntry noClasses[1] = {};
    Drawing* plain = dbCreateDrawing(nullptr, noClasses, 0, 5);
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(dbClassLwpolyline(plain->classes), 0);
    const Handle seed = plain->handleSeed;
    EXPECT_EQ(dbReserveLwpolyHandles(plain, conversion), 1);
    // The reservation still succeeds but takes no handles and leaves the counter null.
    EXPECT_EQ(plain->handleSeed, seed);
    EXPECT_TRUE(conversion.counter.isNull());
    dbFreeDrawing(plain);
}

} // namespace
} // namespace tracemill
