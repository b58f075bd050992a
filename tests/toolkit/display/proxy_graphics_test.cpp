// Proxy graphics from small hand-made streams: the 4-byte-aligned readers, the records, the mesh
// and shell parsers, and the player's drawing of each record kind with the state records
// (colour, layer, linetype, fill, transforms, clip boundary) and damaged streams. A view of 10
// device units per drawing unit.
#include "toolkit/display/proxy/proxy_graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "entity_drawing_fixture.h"
#include "proxy_graphics_builder.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/header_block.h"
#include "toolkit/core/symbol_tables.h"
#include "toolkit/core/system_context.h"
#include "toolkit/display/proxy/proxy_mesh.h"
#include "toolkit/display/proxy/proxy_stream.h"

namespace tracemill {
namespace {

using test::ProxyBody;
using test::proxyStream;
using test::Stroke;

// The bytes a builder body holds, which the cursor tests below read directly, with no stream or
// record head in front.
std::vector<uint8_t> bytesOf(const ProxyBody& body) { return body.bytes(); }

// The string reader returns the bytes the string takes with its terminator, keeps at most buffer -
// 1 characters, and rounds the position up to a multiple of 4. For example, "abcd" plus its
// terminator is 5 bytes, padded to 8. "abcdef" takes 7 bytes, pads to 8, and keeps "ab" in a
// buffer of 3. Without a terminator it returns 0 and leaves the position at 0.
TEST(ProxyReaders, StringsAndArraysKeepTheStreamAligned) {
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t buffer;
        int count;  // what the reader gives
        std::string kept;
        size_t position;  // after the read
    } strings[] = {
        {"3 characters fill 4 bytes", bytesOf(ProxyBody().string("abc").longs({7})), 64, 4, "abc", 4},
        {"4 characters take 8", bytesOf(ProxyBody().string("abcd").longs({7})), 64, 5, "abcd", 8},
        {"cut to its buffer, still aligned", bytesOf(ProxyBody().string("abcdef").longs({7})), 3, 7, "ab", 8},
        {"no terminator", {'a', 'b', 'c'}, 64, 0, "", 0},
    };
    for (const auto& c : strings) {
        ProxyCursor cursor(c.bytes);
        std::string out;
        EXPECT_EQ(pgGetPaddedString(cursor, out, c.buffer), c.count) << c.name;
        EXPECT_EQ(out, c.kept) << c.name;
        EXPECT_EQ(cursor.position, c.position) << c.name;
    }

    // Three shorts take 6 bytes and are padded to 8, so the long that follows is read from offset
    // 8.
    const std::vector<uint8_t> shorts = bytesOf(ProxyBody().shorts({1, 2, 3}).longs({9}));
    ProxyCursor cursor(shorts);
    std::vector<int16_t> values;
    ASSERT_EQ(pgGetShortArray(cursor, 3, values), 1);
    EXPECT_EQ(values, (std::vector<int16_t>{1, 2, 3}));
    EXPECT_EQ(cursor.position, 8u) << "3 values and a pad";
    int32_t after = 0;
    ASSERT_EQ(pgGetLong(cursor, after), 1);
    EXPECT_EQ(after, 9);

    // Counts that the bytes cannot hold read nothing.
    const std::vector<uint8_t> few = bytesOf(ProxyBody().longs({1, 2}));
    ProxyCursor short_(few);
    std::vector<int32_t> longs;
    EXPECT_EQ(pgGetLongArray(short_, 3, longs), 0);
    EXPECT_EQ(pgGetLongArray(short_, -1, longs), 0);
    EXPECT_EQ(pgSkipPoints(short_, 1), 0);
    // Each failed read leaves the position unmoved, so the read of 2 longs that follows starts at
    // offset 0 and succeeds.
    EXPECT_EQ(short_.position, 0u);
    EXPECT_EQ(pgGetLongArray(short_, 2, longs), 1);
}

// The first record of a stream, as pgReadRecord gives it.
ProxyRecord firstRecord(const std::vector<uint8_t>& stream, int* result = nullptr) {
    // Skips the stream head, then reads one record; `result` receives pgReadRecord's return value.
    ProxyCursor cursor(stream);
    pgSkipHead(cursor);
    ProxyRecord record;
    const int read = pgReadRecord(cursor, record);
    if (result) *result = read;
    return record;
}

ProxyBody textWithOptions(const std::string& text, int32_t length) {
    // Body of a text-with-options record: three points, the text, a length and a second long, four
    // doubles with the height first (0.5, as the test below checks), five longs, the font file and
    // one more string. A length of -1 keeps the whole text.
    return ProxyBody()
        .points({{1, 2, 0}, {0, 0, 1}, {1, 0, 0}})
        .string(text)
        .longs({length, 1})
        .doubles({0.5, 1.0, 0.0, 0.0})
        .longs({0, 0, 0, 0, 0})
        .string("romans.shx")
        .string("");
}

TEST(ProxyRecords, RecordsAsThePlayerReadsThem) {
    ProxyRecord record = firstRecord(proxyStream({{kProxyTextWithOptions, textWithOptions("ABCDEFGH", 5)}}));
    EXPECT_EQ(record.type, kProxyTextWithOptions);
    EXPECT_EQ(record.text.text, "ABCDE") << "a length of 5 shows 5 characters";
    EXPECT_EQ(record.text.fontFile, "romans.shx");
    EXPECT_EQ(record.text.height, 0.5);
    EXPECT_EQ(firstRecord(proxyStream({{kProxyTextWithOptions, textWithOptions("ABCDEFGH", -1)}})).text.text, "ABCDEFGH");

    // Linetype indexes -1 and -2 become the by-layer and by-block markers; any other index is kept
    // as given.
    EXPECT_EQ(firstRecord(proxyStream({{kProxyLinetype, ProxyBody().longs({-1})}})).value, kMlineLinetypeByLayer);
    EXPECT_EQ(firstRecord(proxyStream({{kProxyLinetype, ProxyBody().longs({-2})}})).value, kMlineLinetypeByBlock);
    EXPECT_EQ(firstRecord(proxyStream({{kProxyLinetype, ProxyBody().longs({3})}})).value, 3);

    // A body its record cannot hold is passed over by the record's size; a record shorter than
    // its head, or reaching past the stream, ends the stream.
    int read = 0;
    // The count claims 5 points but the body holds 1. The read still returns 1 but yields type 0,
    // and `next` points just past the record: two 8-byte heads, 4 bytes of count and 24 bytes of
    // one point.
    record = firstRecord(proxyStream({{kProxyPolyline, ProxyBody().longs({5}).point({1, 1, 1})}}), &read);
    EXPECT_EQ(read, 1);
    EXPECT_EQ(record.type, 0);
    EXPECT_EQ(record.next, 8u + 8u + 4u + 24u);
    // The third field shifts the record's stated size; here it gives 3, which is less than the
    // record's head and ends the stream with 0.
    firstRecord(proxyStream({{kProxyColour, ProxyBody().longs({1}), -9}}), &read);
    EXPECT_EQ(read, 0) << "size 3";
    firstRecord(proxyStream({{kProxyColour, ProxyBody().longs({1}), 4}}), &read);
    EXPECT_EQ(read, 0) << "past the stream";
}

// A mesh of 2 rows by 3 columns has 2·2 + 3·1 = 7 edges and 1·2 = 2 faces. The flag
// kProxyVisibility precedes 7 edge values, and kProxyColours precedes 2 face shorts.
TEST(ProxyMeshes, CountsOfMeshesAndShells) {
    // A mesh of 2 x 3 vertices: 7 edges and 2 faces, here with edge visibility and face colours.
    ProxyBody mesh;
    mesh.points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}})
        .longs({kProxyVisibility, 0, 0, 0, 0, 0, 0, 0})
        .longs({kProxyColours})
        .shorts({1, 2})
        .longs({0});
    ProxyCursor cursor(mesh.bytes());
    ProxyMesh m;
    ASSERT_EQ(pgReadMesh(cursor, 2, 3, m), 1);
    EXPECT_EQ(m.edgeCount, 7);
    EXPECT_EQ(m.faceCount, 2);
    EXPECT_EQ(m.edges.visibility.size(), 7u);
    EXPECT_EQ(m.faces.colours, (std::vector<int16_t>{1, 2}));
    // Two shorts take exactly 4 bytes, so there is no pad, and the reader has used every byte.
    EXPECT_EQ(cursor.left(), 0u);

    ProxyCursor huge(mesh.bytes());
    // Counts whose edge and face arithmetic would overflow, or that are negative, are refused
    // before anything is read.
    EXPECT_EQ(pgReadMesh(huge, 0x7FFFFFFF, 0x7FFFFFFF, m), 0) << "counts that overflow";
    ProxyCursor negative(mesh.bytes());
    EXPECT_EQ(pgReadMesh(negative, -2, -3, m), 0);

    // A shell: a face of 4 and a hole of 3; 7 edges, 1 face.
    ProxyBody shell;
    // The face list has 9 longs. A loop of 4 (vertices 0–3) is the face; a count of -3 (vertices
    // 4–6) is the hole. That makes 4 + 3 = 7 edges but 1 face.
    shell.points({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, 0}, {2, 1, 0}, {1, 2, 0}})
        .longs({9, 4, 0, 1, 2, 3, -3, 4, 5, 6})
        .longs({0, 0, 0});
    ProxyCursor s(shell.bytes());
    ProxyShell sh;
    ASSERT_EQ(pgReadShell(s, 7, sh), 1);
    EXPECT_EQ(sh.faceCount, 1);
    EXPECT_EQ(sh.edgeCount, 7);

    ProxyBody broken;
    // The list holds 3 longs, yet its loop claims 5 vertices; the reader returns 0 rather than
    // reading past the list.
    broken.points({{0, 0, 0}}).longs({3, 5, 0, 0}).longs({0, 0, 0});
    ProxyCursor b(broken.bytes());
    EXPECT_EQ(pgReadShell(b, 1, sh), 0) << "a loop running past its list";
}

class ProxyPlayerTest : public test::EntityDrawingTest {
protected:
    // Enables linetypes so the dashed pattern shows as separate strokes. Adds DASHES, a 0.5 dash
    // and a 0.5 gap over a 1.0 pattern, and layer FOUR of colour 4.
    void SetUp() override {
        EntityDrawingTest::SetUp();
        start(kEntityOfClassData, 10.0);
        context().linetypeEnable = 1;
        context().viewports[0].baseDeviceScale = 10.0;
        dashed.handle = dbNewHandle(*drawing);
        dashed.name = "DASHES";
        dashed.drawing = drawing;
        dashed.dashCount = 2;
        dashed.patternLength = 1.0;
        dashed.dashes[0].length = 0.5;
        dashed.dashes[1].length = -0.5;
        ASSERT_EQ(dbLtypeAdd(drawing, dashed), 1);
        layerColour4 = addLayer("FOUR", 4);
    }
    // By layer is colour 7 with DASHES, and by block is colour 2 with no linetype. The colour
    // cases below therefore expect "color 2" for 0 and "color 7" for 256.
    EntityPassValues values() const {
        EntityPassValues v = pass();
        v.byLayerColour = dbIndexColour(7);
        v.byBlockColour = dbIndexColour(2);
        v.byLayerLinetype = &dashed;
        v.byBlockLinetype = nullptr;
        return v;
    }
    // Restarting first means strokes(), fills() and the recorder hold only this stream's output.
    int play(const std::vector<test::ProxyRecordImage>& records) {
        restart();
        return genPlayProxyGraphics(drawing, EntityHeader{}, proxyStream(records), values());
    }
    // A layer's position in drawing->layers is the index a layer record carries; -1 means the
    // handle was not found.
    int32_t indexOfLayer(Handle handle) {
        int32_t index = 0;
        for (const auto& node : drawing->layers) {
            if (node.record.handle == handle) return index;
            ++index;
        }
        return -1;
    }

    LinetypeRecord dashed;
    Handle layerColour4;
};

ProxyBody segmentBody(Point3 a, Point3 b) { return ProxyBody().pointList({a, b}); }
ProxyBody squareBody() { return ProxyBody().pointList({{1, 1, 0}, {4, 1, 0}, {4, 4, 0}, {1, 4, 0}}); }

TEST_F(ProxyPlayerTest, PolylinesPolygonsAndTheFillRecord) {
    // Three points draw 2 segments; a polyline does not close.
    EXPECT_EQ(play({{kProxyPolyline, ProxyBody().pointList({{1, 1, 0}, {5, 1, 0}, {5, 5, 0}})}}), 1);
    EXPECT_EQ(strokes(), (std::set<Stroke>{stroke({1, 1, 0}, {5, 1, 0}), stroke({5, 1, 0}, {5, 5, 0})}));

    // FILLMODE 0 outlines a polygon and FILLMODE 1 fills it without an outline.
    drawing->header->fillmode = 0;
    play({{kProxyPolygon, squareBody()}});
    EXPECT_EQ(strokes().size(), 4u) << "n lines for n points, the closing one included";
    EXPECT_TRUE(fills().empty());

    drawing->header->fillmode = 1;
    play({{kProxyPolygon, squareBody()}});
    EXPECT_TRUE(strokes().empty());
    EXPECT_EQ(fills().size(), 1u);

    // A fill record governs the rest of its stream only.
    play({{kProxyFill, ProxyBody().longs({0})}, {kProxyPolygon, squareBody()}});
    // The fill record's 0 overrides FILLMODE 1 for this stream only, so the polygon is outlined,
    // and the header value is restored once the stream ends.
    EXPECT_EQ(strokes().size(), 4u);
    EXPECT_EQ(drawing->header->fillmode, 1) << "FILLMODE is back after the stream";
}

TEST_F(ProxyPlayerTest, MeshesAndShells) {
    ProxyBody points;
    points.points({{1, 1, 0}, {3, 1, 0}, {5, 1, 0}, {1, 3, 0}, {3, 3, 0}, {5, 3, 0}});
    // The body holds the counts 2 × 3, the six points, then either the visibility flag with 7
    // zeros or a 0 with no edge data, and then two more zeros.
    auto mesh = [&](bool hiddenEdges) {
        ProxyBody body;
        body.longs({2, 3});
        for (uint8_t b : points.bytes()) body.raw({b});
        if (hiddenEdges) body.longs({kProxyVisibility, 0, 0, 0, 0, 0, 0, 0});
        else body.longs({0});
        body.longs({0, 0});
        return body;
    };
    drawing->header->fillmode = 1;
    play({{kProxyMesh, mesh(false)}});
    EXPECT_EQ(strokes().size(), 7u) << "the edges";
    EXPECT_EQ(fills().size(), 2u) << "the faces filled";
    play({{kProxyMesh, mesh(true)}});
    EXPECT_TRUE(strokes().empty()) << "edges of visibility 0 are not drawn";
    EXPECT_EQ(fills().size(), 2u);
    drawing->header->fillmode = 0;
    play({{kProxyMesh, mesh(true)}});
    // strokes() is a set: two 4-sided outlines make 8 segments, and the shared middle edge merges
    // them to 7.
    EXPECT_EQ(strokes().size(), 7u) << "the faces' outlines, the middle edge shared";
    EXPECT_TRUE(fills().empty());

    // A shell body starts with its vertex count (7); the face list is the same as in the parser
    // test above.
    ProxyBody shell;
    shell.longs({7})
        .points({{1, 1, 0}, {8, 1, 0}, {8, 8, 0}, {1, 8, 0}, {3, 3, 0}, {5, 3, 0}, {3, 5, 0}})
        .longs({9, 4, 0, 1, 2, 3, -3, 4, 5, 6})
        .longs({0, 0, 0});
    play({{kProxyShell, shell}});
    EXPECT_EQ(strokes(), (std::set<Stroke>{stroke({1, 1, 0}, {8, 1, 0}), stroke({8, 1, 0}, {8, 8, 0}),
                                          stroke({8, 8, 0}, {1, 8, 0}), stroke({1, 8, 0}, {1, 1, 0})}))
        << "the face's four edges; the hole is passed over";
}

TEST_F(ProxyPlayerTest, ColourLayerAndLinetypeRecords) {
    // Collects the "color N" lines the recorder received during the last play.
    auto colours = [&] { return recorder.linesOf("color"); };
    const struct {
        const char* name;
        std::vector<test::ProxyRecordImage> records;
        std::vector<std::string> sent;
    } cases[] = {
        {"0 is the block's colour", {{kProxyColour, ProxyBody().longs({0})}}, {"color 2"}},
        {"256 the layer's", {{kProxyColour, ProxyBody().longs({256})}}, {"color 7"}},
        {"an index as it is", {{kProxyColour, ProxyBody().longs({5})}}, {"color 5"}},
        {"no colour beyond the table", {{kProxyColour, ProxyBody().longs({300})}}, {}},
        {"a layer's colour while the colour is by layer",
         {{kProxyLayer, ProxyBody().longs({indexOfLayer(layerColour4)})}}, {"color 4"}},
        {"-1 leaves the layer", {{kProxyLayer, ProxyBody().longs({-1})}}, {}},
        {"a layer beyond the table is passed over", {{kProxyLayer, ProxyBody().longs({4000})}}, {}},
        {"not while a colour is set",
         {{kProxyColour, ProxyBody().longs({5})}, {kProxyLayer, ProxyBody().longs({indexOfLayer(layerColour4)})}},
         {"color 5"}},
    };
    // An empty `sent` means the record sent no colour: index 300 lies beyond the table, a layer
    // record of -1 or an unknown layer is ignored, and a layer's colour does not replace a colour
    // already set.
    for (const auto& c : cases) {
        play(c.records);
        EXPECT_EQ(colours(), c.sent) << c.name;
    }

    // Linetype -1 is the current layer's linetype (dashes), -2 the block's (here continuous).
    play({{kProxyLinetype, ProxyBody().longs({-1})}, {kProxyPolyline, segmentBody({1, 5, 0}, {9, 5, 0})}});
    // An 8-unit segment under a 1.0 pattern breaks into about 8 dashes.
    EXPECT_GT(strokes().size(), 4u) << "dashes";
    // -2 is the block's linetype, which is null here, so the segment draws as one stroke.
    play({{kProxyLinetype, ProxyBody().longs({-1})}, {kProxyLinetype, ProxyBody().longs({-2})},
          {kProxyPolyline, segmentBody({1, 5, 0}, {9, 5, 0})}});
    EXPECT_EQ(strokes().size(), 1u);
    // The current linetype at the start of a stream draws the segment whole.
    play({{kProxyLinetype, ProxyBody().longs({9999})}, {kProxyPolyline, segmentBody({1, 5, 0}, {9, 5, 0})}});
    EXPECT_EQ(strokes().size(), 1u) << "a linetype beyond the table leaves the current one";
}

// Circles and arcs: every chord point on the circle; a three-point arc runs through its
// middle point.
TEST_F(ProxyPlayerTest, CirclesAndArcs) {
    // Device units are 10 per drawing unit, so a radius of 3 should land about 30 device units
    // from the centre; 1.5 allows for rounding.
    const test::DevicePair centre = device({5, 5, 0});
    auto onCircle = [&](double radius) {
        for (const Stroke& s : strokes())
            for (const test::DevicePair& p : {s.first, s.second})
                EXPECT_NEAR(std::hypot(p.first - centre.first, p.second - centre.second), radius * 10.0, 1.5);
    };
    play({{kProxyCircle, ProxyBody().point({5, 5, 0}).doubles({3}).point({0, 0, 1})}});
    EXPECT_GE(strokes().size(), 8u);
    onCircle(3);
    play({{kProxyCircle3P, ProxyBody().points({{8, 5, 0}, {5, 8, 0}, {2, 5, 0}})}});
    EXPECT_GE(strokes().size(), 8u);
    onCircle(3);

    // The half above and the half below the centre, by the middle point.
    const int up = device({5, 8, 0}).second - centre.second;
    // `up` is the device-y sign of drawing +y. Multiplying by `side` requires every point to be on
    // the middle point's side of the centre, within 1 unit.
    for (const double side : {1.0, -1.0}) {
        play({{kProxyArc3P, ProxyBody().points({{8, 5, 0}, {5, 5 + 3 * side, 0}, {2, 5, 0}}).longs({0})}});
        onCircle(3);
        EXPECT_GE(strokes().size(), 4u);
        for (const Stroke& s : strokes())
            for (const test::DevicePair& p : {s.first, s.second}) EXPECT_GE((p.second - centre.second) * up * side, -1);
    }
    // A quarter from the start vector counter-clockwise.
    play({{kProxyArc, ProxyBody().point({5, 5, 0}).doubles({3}).point({0, 0, 1}).point({1, 0, 0}).doubles({1.5707963267948966}).longs({0})}});
    // A start vector of +x, swept π/2 counter-clockwise about +z, keeps every point right of and
    // above the centre.
    onCircle(3);
    for (const Stroke& s : strokes())
        for (const test::DevicePair& p : {s.first, s.second}) {
            EXPECT_GE(p.first, centre.first - 1);
            EXPECT_GE((p.second - centre.second) * up, -1);
        }
}

TEST_F(ProxyPlayerTest, TransformsTextAndClipBoundary) {
    // A pushed transform moves what follows until it is popped.
    ProxyBody move;
    // Row-major 4×4 with the translation in the last column: (0,0)–(1,0) moves by (2,1) to
    // (2,1)–(3,1). After the pop, the second segment draws unmoved.
    move.doubles({1, 0, 0, 2, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1});
    play({{kProxyPushTransform, move}, {kProxyPolyline, segmentBody({0, 0, 0}, {1, 0, 0})}, {kProxyPopTransform, ProxyBody()},
          {kProxyPolyline, segmentBody({5, 5, 0}, {6, 5, 0})}});
    EXPECT_EQ(strokes(), (std::set<Stroke>{stroke({2, 1, 0}, {3, 1, 0}), stroke({5, 5, 0}, {6, 5, 0})}));

    // Text in the scratch style: strokes of the built-in font at the text's place.
    play({{kProxyText, ProxyBody().points({{2, 2, 0}, {0, 0, 1}, {1, 0, 0}}).doubles({1, 1, 0}).string("AB")}});
    // Text "AB" at (2,2) with height 1 and width factor 1 must keep every stroke between x = 2 and
    // x = 4, allowing 1 device unit at the left.
    ASSERT_GT(strokes().size(), 3u);
    for (const Stroke& s : strokes()) {
        EXPECT_GE(std::min(s.first.first, s.second.first), device({2, 0, 0}).first - 1);
        EXPECT_LE(std::max(s.first.first, s.second.first), device({4, 0, 0}).first);
    }

    // A clip boundary of two corners clips what follows to its rectangle, for this stream only.
    play({{kProxyClipBoundary, ProxyBody().point({0, 0, 1}).point({0, 0, 0}).longs({2}).doubles({0, 0, 5, 10})},
          {kProxyPolyline, segmentBody({1, 5, 0}, {9, 5, 0})}});
    ASSERT_EQ(strokes().size(), 1u);
    EXPECT_LE(std::max(strokes().begin()->first.first, strokes().begin()->second.first), device({5, 0, 0}).first + 1);
    // The stream's pushed boundary is popped when it ends, leaving the context's single bottom
    // entry.
    EXPECT_EQ(context().clipBoundaries.size(), 1u) << "popped at the end: only the bottom entry";
}

// A coordinate that is not finite or lies beyond 1e18 drops its primitive; a polyline, mesh or
// shell draws the parts that do not touch it.
TEST_F(ProxyPlayerTest, AbsurdCoordinatesDropWhatTheyTouch) {
    // -9.5e139 is far beyond the 1e18 limit. A point exactly at 1e18 still draws, so the limit is
    // inclusive.
    const double far = -9.5e139, infinite = HUGE_VAL, nan = std::nan("");
    // A far corner at vertex 0 drops its two edges (0–1 and 0–3) and its face: 7 - 2 = 5 strokes
    // and 2 - 1 = 1 fill.
    auto mesh = [](Point3 corner) {
        ProxyBody body;
        body.longs({2, 3})
            .points({corner, {3, 1, 0}, {5, 1, 0}, {1, 3, 0}, {3, 3, 0}, {5, 3, 0}})
            .longs({0, 0, 0});
        return body;
    };
    // The far vertex 3 drops edges 2–3 and 3–0 and the whole face, leaving 2 strokes and no fill
    // even with FILLMODE 1.
    ProxyBody shell;
    shell.longs({4})
        .points({{1, 1, 0}, {8, 1, 0}, {8, 8, 0}, {far, 8, 0}})
        .longs({5, 4, 0, 1, 2, 3})
        .longs({0, 0, 0});
    ProxyBody farTransform;
    // Scaling x by 1e30 takes a sound point to at least 1e30, beyond the range, so nothing after
    // the push draws.
    farTransform.doubles({1e30, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    const struct {
        const char* name;
        std::vector<test::ProxyRecordImage> records;
        size_t strokes;
        size_t fills;
    } cases[] = {
        {"a polyline draws the segments between sound points",
         {{kProxyPolyline, ProxyBody().pointList({{1, 1, 0}, {5, 1, 0}, {far, 5, 0}, {5, 5, 0}, {9, 5, 0}})}},
         2,
         0},
        {"an infinite point",
         {{kProxyPolyline, ProxyBody().pointList({{1, 1, 0}, {infinite, 1, 0}, {5, 5, 0}})}},
         0,
         0},
        {"a coordinate that is not a number",
         {{kProxyPolyline, ProxyBody().pointList({{1, 1, 0}, {5, nan, 0}})}},
         0,
         0},
        {"just within the range", {{kProxyPolyline, ProxyBody().pointList({{1, 1, 0}, {1e18, 1, 0}})}}, 1, 0},
        {"a mesh leaves out the edges and faces of its far vertex", {{kProxyMesh, mesh({far, 1, 0})}}, 5, 1},
        {"a sound mesh", {{kProxyMesh, mesh({1, 1, 0})}}, 7, 2},
        {"a shell leaves out the edges of its far vertex", {{kProxyShell, shell}}, 2, 0},
        {"a polygon is dropped",
         {{kProxyPolygon, ProxyBody().pointList({{1, 1, 0}, {4, 1, 0}, {far, 4, 0}})}},
         0,
         0},
        {"a circle about a far centre",
         {{kProxyCircle, ProxyBody().point({1.4e304, 5, 0}).doubles({3}).point({0, 0, 1})}},
         0,
         0},
        {"a circle of a far radius",
         {{kProxyCircle, ProxyBody().point({5, 5, 0}).doubles({1e300}).point({0, 0, 1})}},
         0,
         0},
        {"a three-point arc through a far point",
         {{kProxyArc3P, ProxyBody().points({{8, 5, 0}, {5, far, 0}, {2, 5, 0}}).longs({0})}},
         0,
         0},
        {"an infinite line through a far point",
         {{kProxyXline, ProxyBody().points({{1, 1, 0}, {far, 2, 0}})}},
         0,
         0},
        {"text at a far point",
         {{kProxyText,
           ProxyBody().points({{far, 2, 0}, {0, 0, 1}, {1, 0, 0}}).doubles({1, 1, 0}).string("AB")}},
         0,
         0},
        {"a far clip boundary is not pushed: what follows draws whole",
         {{kProxyClipBoundary,
           ProxyBody().point({0, 0, 1}).point({0, 0, 0}).longs({2}).doubles({0, 0, far, 10})},
          {kProxyPolyline, segmentBody({1, 5, 0}, {9, 5, 0})}},
         1,
         0},
        {"points a pushed transform takes beyond the range",
         {{kProxyPushTransform, farTransform}, {kProxyPolyline, segmentBody({1, 5, 0}, {9, 5, 0})}},
         0,
         0},
    };
    // FILLMODE 1, so a sound mesh shows both its edges and its face fills in the counts.
    drawing->header->fillmode = 1;
    for (const auto& c : cases) {
        play(c.records);
        EXPECT_EQ(strokes().size(), c.strokes) << c.name;
        EXPECT_EQ(fills().size(), c.fills) << c.name;
    }
}

TEST_F(ProxyPlayerTest, DamagedStreams) {
    // A polyline whose count its record cannot hold is passed over; the next record is drawn.
    play({{kProxyPolyline, ProxyBody().longs({1000}).point({1, 1, 0})}, {kProxyPolyline, segmentBody({1, 5, 0}, {9, 5, 0})}});
    // The count of 1000 cannot fit in the record, so only that record is skipped.
    EXPECT_EQ(strokes().size(), 1u);
    // A record shorter than its head ends the stream.
    play({{kProxyColour, ProxyBody().longs({3}), -6}, {kProxyPolyline, segmentBody({1, 5, 0}, {9, 5, 0})}});
    // 12 - 6 gives a size below the record head, so the stream ends and the later polyline never
    // draws.
    EXPECT_TRUE(strokes().empty());
    // A mesh whose counts overflow is passed over.
    play({{kProxyMesh, ProxyBody().longs({0x10000, 0x10000}).point({0, 0, 0})}, {kProxyPolyline, segmentBody({1, 5, 0}, {9, 5, 0})}});
    // 0x10000 × 0x10000 overflows 32 bits; the mesh is skipped and the polyline after it draws.
    EXPECT_EQ(strokes().size(), 1u);
    // A stream cut inside its head draws nothing.
    restart();
    // Three bytes cannot hold the head. The call still returns 1 but sends nothing to the
    // recorder.
    EXPECT_EQ(genPlayProxyGraphics(drawing, EntityHeader{}, std::vector<uint8_t>{1, 2, 3}, values()), 1);
    EXPECT_TRUE(recorder.lines().empty());
    // No stream at all.
    EXPECT_EQ(genDrawProxyGraphics(drawing, EntityHeader{}, nullptr, values()), 0);
    // A null stream returns 0 and leaves kErrorReadFromNullStream for dbGetError.
    EXPECT_EQ(dbGetError(), kErrorReadFromNullStream);
}

} // namespace
} // namespace tracemill
