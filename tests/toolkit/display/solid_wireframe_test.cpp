// The wireframe of solids: a fake renderer in place of the solids kernel reads the SAT text
// through the callback record and reports wires; the wires come out as strokes. The vertex
// accumulator's growth and its failure; the vectoriser hands 3DSOLID, REGION and BODY to slot 34.
#include "toolkit/display/solid_wireframe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entity_drawing_fixture.h"
#include "test_paths.h"
#include "toolkit/acis/kernel_diagnostics.h"
#include "toolkit/acis/sat/solid_drawing_bridge.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/memory_services.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/core/paged_stream.h"
#include "toolkit/display/display_context.h"
#include "toolkit/display/solid_wire_cache.h"

namespace tracemill {
namespace {

struct ScriptedWire {
    int32_t kind = 0;
    std::vector<Point3> vertices;
};

// What the fake renderer reports, and what it saw of the record.
struct RendererScript {
    std::vector<ScriptedWire> wires;
    std::string said;          // written to the kernel's diagnostics
    int failAtVertex = -1;     // memory is refused from this vertex of the first wire on
    std::string textRead;
    SatCallbackRecord record;
    int calls = 0;
};

RendererScript& script() {
    static RendererScript s;
    return s;
}

int32_t scriptedRenderer(const SatCallbackRecord& record) {
    RendererScript& s = script();
    ++s.calls;
    s.record = record;
    s.textRead.clear();
    char buffer[512];
    for (int32_t n; (n = record.read(buffer, 512, record.user)) > 0;) s.textRead.append(buffer, size_t(n));
    kernelDiagnostics() << s.said;
    for (const ScriptedWire& wire : s.wires) {
        record.begin(wire.kind, record.user);
        for (size_t i = 0; i < wire.vertices.size(); ++i) {
            if (int(i) == s.failAtVertex && &wire == &s.wires.front()) dbFailAllocationAfter(0);
            record.vertex(wire.vertices[i].x, wire.vertices[i].y, wire.vertices[i].z, record.user);
        }
        dbFailAllocationAfter(-1);
        record.end(record.user);
    }
    return 0;
}

// Another renderer that draws the same.
int32_t otherRenderer(const SatCallbackRecord& record) { return scriptedRenderer(record); }

std::vector<Point3> verticesAlongX(int count) {
    std::vector<Point3> out;
    for (int i = 0; i < count; ++i) out.push_back({1.0 + 8.0 * i / std::max(count - 1, 1), 5.0 + (i % 2), 0.0});
    return out;
}

class SolidWireframeTest : public test::EntityDrawingTest {
protected:
    void SetUp() override {
        EntityDrawingTest::SetUp();
        start(kEntitySolid3d, 10.0);
        OpenStream* out = dbStreamOpenWrite(sat.create(4096));
        const std::string text(1300, 'x');  // more than two reads of 512
        dbStreamPutBytes(out, text.data(), text.size());
        dbStreamCloseWrite(out);
        parameters.satText = sat.get();
        parameters.drawing = drawing;
        parameters.matrices = matrices.data();
        parameters.identity = 77;
        parameters.curveResolution = 12;
    }
    void TearDown() override {
        dbFailAllocationAfter(-1);
        script() = RendererScript{};
        EntityDrawingTest::TearDown();
    }
    // A stream of SAT text of its own, for the test to keep.
    const PagedStream* text(OwnedStream& stream, const std::string& content) {
        OpenStream* out = dbStreamOpenWrite(stream.create(4096));
        dbStreamPutBytes(out, content.data(), content.size());
        dbStreamCloseWrite(out);
        return stream.get();
    }

    OwnedStream sat;
    SolidHookParameters parameters;
};

TEST_F(SolidWireframeTest, WiresBecomeStrokes) {
    const struct {
        const char* name;
        int32_t kind;
        int vertices;
        size_t strokes;
    } cases[] = {
        {"a connected wire of one vertex draws nothing", kWireConnected, 1, 0},
        {"of two, one segment", kWireConnected, 2, 1},
        {"of five, four", kWireConnected, 5, 4},
        {"five separate vertices make two segments", kWireSeparateSegments, 5, 2},
        {"another kind draws nothing", 2, 5, 0},
        {"300 vertices", kWireConnected, 300, 299},
    };
    for (const auto& c : cases) {
        script().wires = {{c.kind, verticesAlongX(c.vertices)}};
        restart();
        EXPECT_EQ(genDrawSolidWires(parameters, scriptedRenderer), 0) << c.name;
        EXPECT_EQ(recorder.linesOf("lineTo").size(), c.strokes) << c.name;
        EXPECT_EQ(parameters.segmentsDrawn, int32_t(c.strokes)) << c.name << ": the hook tells what it drew";
    }
    EXPECT_EQ(script().textRead, std::string(1300, 'x')) << "the whole SAT text through the read callback";
    const SatCallbackRecord& record = script().record;
    EXPECT_EQ(record.outputValue, 12) << "the curve resolution";
    EXPECT_EQ(record.settingsWordA, 4);
    EXPECT_EQ(record.isoLineCount, 0);
    EXPECT_EQ(record.settingsWordB, 0);
}

TEST_F(SolidWireframeTest, TheBufferGrowsBy128AndAFailedGrowthDropsTheWire) {
    SolidDrawState state;
    state.parameters = &parameters;
    genWireBegin(kWireConnected, &state);
    for (const Point3& v : verticesAlongX(300)) genWireVertex(v.x, v.y, v.z, &state);
    EXPECT_EQ(state.wire.growths, 3);
    EXPECT_EQ(state.wire.vertices.size() + size_t(state.wire.freeSlots), 384u);
    restart();
    genWireEnd(&state);
    EXPECT_EQ(recorder.linesOf("lineTo").size(), 299u);
    EXPECT_TRUE(state.wire.vertices.empty());

    // The second growth fails: the wire is not drawn in part; the next wire is drawn whole.
    genWireBegin(kWireConnected, &state);
    const std::vector<Point3> many = verticesAlongX(200);
    for (size_t i = 0; i < many.size(); ++i) {
        if (i == 128) dbFailAllocationAfter(0);
        genWireVertex(many[i].x, many[i].y, many[i].z, &state);
    }
    dbFailAllocationAfter(-1);
    EXPECT_TRUE(state.wire.outOfMemory);
    restart();
    genWireEnd(&state);
    EXPECT_TRUE(recorder.linesOf("lineTo").empty());
    genWireBegin(kWireConnected, &state);
    for (const Point3& v : verticesAlongX(3)) genWireVertex(v.x, v.y, v.z, &state);
    genWireEnd(&state);
    EXPECT_EQ(recorder.linesOf("lineTo").size(), 2u);
}

// The default hook hands the text to the solids kernel: one that does not parse draws nothing;
// a solid without text never reaches the renderer.
TEST_F(SolidWireframeTest, TheDefaultHookAndASolidWithoutText) {
    EXPECT_EQ(gOutputHookTable->solid, &genDefaultSolidHook);
    EXPECT_EQ(genDefaultSolidHook(parameters), 0);
    EXPECT_TRUE(recorder.lines().empty());
    script().wires = {{kWireConnected, verticesAlongX(2)}};
    SolidHookParameters empty = parameters;
    empty.satText = nullptr;
    EXPECT_EQ(genDrawSolidWires(empty, scriptedRenderer), 0);
    EXPECT_TRUE(recorder.lines().empty());
}

// A solid drawn with a cache is drawn again from its kept wires, the renderer not called, as
// long as its text, curve resolution and renderer are the same: the strokes, the count of
// segments and the kernel's message the same as the first time.
TEST_F(SolidWireframeTest, KeptWiresAreDrawnAgainForTheSameTextResolutionAndRenderer) {
    SolidWireCache kept;
    script().wires = {{kWireConnected, verticesAlongX(5)}, {kWireSeparateSegments, verticesAlongX(4)}, {2, verticesAlongX(3)}};
    script().said = "*** ERROR: a message of the kernel\n";
    restart();
    ASSERT_EQ(genDrawSolidWires(parameters, scriptedRenderer, &kept), 0);
    const std::vector<std::string> first = recorder.lines();
    EXPECT_EQ(recorder.linesOf("lineTo").size(), 6u);
    EXPECT_EQ(parameters.segmentsDrawn, 6);
    EXPECT_EQ(kept.SolidsKept(), 1u);
    EXPECT_EQ(kept.VerticesKept(), 9u) << "a kind that draws nothing is not kept";
    ASSERT_EQ(drawing->solidMessages.size(), 1u);
    EXPECT_EQ(drawing->solidMessages[0].text, "a message of the kernel");

    // The renderer would now draw something else: what is drawn shows where it came from.
    script().wires = {{kWireConnected, verticesAlongX(2)}};
    script().said.clear();
    drawing->solidMessages.clear();
    OwnedStream sameText, otherText;
    const struct {
        const char* name;
        const PagedStream* text;
        int32_t curveResolution;
        SolidRenderer renderer;
        bool drawnAgain;
    } cases[] = {
        {"the same stream", sat.get(), 12, scriptedRenderer, false},
        {"another stream of the same text", text(sameText, std::string(1300, 'x')), 12, scriptedRenderer, false},
        {"another text of the same length", text(otherText, std::string(1299, 'x') + "y"), 12, scriptedRenderer, true},
        {"another curve resolution", sat.get(), 13, scriptedRenderer, true},
        {"another renderer", sat.get(), 12, otherRenderer, true},
    };
    for (const auto& c : cases) {
        SolidHookParameters again = parameters;
        again.satText = c.text;
        again.curveResolution = c.curveResolution;
        script().calls = 0;
        restart();
        EXPECT_EQ(genDrawSolidWires(again, c.renderer, &kept), 0) << c.name;
        EXPECT_EQ(script().calls, c.drawnAgain ? 1 : 0) << c.name;
        if (c.drawnAgain) {
            EXPECT_EQ(recorder.linesOf("lineTo").size(), 1u) << c.name;
            continue;
        }
        EXPECT_EQ(recorder.lines(), first) << c.name;
        EXPECT_EQ(again.segmentsDrawn, 6) << c.name;
        ASSERT_EQ(drawing->solidMessages.size(), 1u) << c.name << ": the kernel's message is told again";
        EXPECT_EQ(drawing->solidMessages[0].text, "a message of the kernel") << c.name;
        drawing->solidMessages.clear();
    }
    EXPECT_EQ(kept.SolidsKept(), 4u);
}

// A solid some of whose wires were lost to a refused allocation is drawn by the renderer again
// next time (and kept then, when it is drawn whole); so is every solid drawn without a drawing.
TEST_F(SolidWireframeTest, ASolidDrawnInPartIsNotKept) {
    SolidWireCache kept;
    script().wires = {{kWireConnected, verticesAlongX(200)}, {kWireConnected, verticesAlongX(3)}};
    script().failAtVertex = 128;
    restart();
    genDrawSolidWires(parameters, scriptedRenderer, &kept);
    EXPECT_EQ(recorder.linesOf("lineTo").size(), 2u) << "the wire that failed is not drawn, the next one is";
    EXPECT_EQ(kept.SolidsKept(), 0u);

    script().failAtVertex = -1;
    script().calls = 0;
    restart();
    genDrawSolidWires(parameters, scriptedRenderer, &kept);
    EXPECT_EQ(script().calls, 1);
    EXPECT_EQ(recorder.linesOf("lineTo").size(), 201u);
    EXPECT_EQ(kept.SolidsKept(), 1u);

    SolidWireCache none;
    SolidHookParameters without = parameters;
    without.drawing = nullptr;
    genDrawSolidWires(without, scriptedRenderer, &none);
    EXPECT_EQ(none.SolidsKept(), 0u);
}

// The default hook keeps the kernel's wires in the drawing's display context, and a new
// context of the drawing takes them over: a real solid draws the same strokes from them.
TEST_F(SolidWireframeTest, TheDefaultHookKeepsTheKernelsWiresInTheDisplayContext) {
    const std::vector<uint8_t> bytes = test::readFileBytes(test::testDataDir() / "acis" / "cylinder_500.sat");
    ASSERT_FALSE(bytes.empty());
    const std::string content(bytes.begin(), bytes.end());
    OwnedStream cylinder;
    parameters.satText = text(cylinder, content);
    restart();
    genDefaultSolidHook(parameters);
    const std::vector<std::string> first = recorder.lines();
    ASSERT_GT(parameters.segmentsDrawn, 10);
    EXPECT_EQ(context().solidWires.SolidsKept(), 1u);

    begin();
    EXPECT_EQ(context().solidWires.SolidsKept(), 1u) << "a new context takes the kept wires over";
    restart();
    genDefaultSolidHook(parameters);
    EXPECT_EQ(recorder.lines(), first);
}

std::vector<SolidHookParameters>& solidsSeen() {
    static std::vector<SolidHookParameters> seen;
    return seen;
}

int captureSolid(SolidHookParameters& parameters) {
    solidsSeen().push_back(parameters);
    return 0;
}

TEST_F(SolidWireframeTest, TheVectoriserHandsSolidsToTheirHook) {
    solidsSeen().clear();
    dbSetSolidHook(captureSolid);
    for (const uint16_t kind : {kEntitySolid3d, kEntityRegion, kEntityBody}) {
        EntityRecord solid = entity(kind);
        solid.bodyAs<AcisBody>().satText = sat;
        if (kind == kEntityBody) solid.header.flags |= kEntityAltCurveResolution;
        add(solid);
    }
    add(entity(kEntitySolid3d));  // without SAT text: the hook gets none (the default draws nothing)
    gOutputHookTable->curveResolution = 7;
    gOutputHookTable->curveResolutionAlt = 3;
    drawStrokes();
    dbSetSolidHook(genDefaultSolidHook);
    ASSERT_EQ(solidsSeen().size(), 4u);
    EXPECT_EQ(solidsSeen()[3].satText, nullptr);
    EXPECT_EQ(solidsSeen()[0].curveResolution, 7);
    EXPECT_EQ(solidsSeen()[2].curveResolution, 3);
    EXPECT_EQ(solidsSeen()[1].identity, solidsSeen()[0].identity + 1) << "each solid a pattern of its own";
    EXPECT_EQ(solidsSeen()[0].drawing, drawing);
    EXPECT_NE(solidsSeen()[0].satText, nullptr);
}

} // namespace
} // namespace tracemill
