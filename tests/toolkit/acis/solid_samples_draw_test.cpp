#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "render_test_support.h"
#include "sat_test_support.h"
#include "test_paths.h"
#include "toolkit/acis/geometry/nurbs_curve.h"
#include "toolkit/acis/kernel_diagnostics.h"
#include "toolkit/acis/sat/acis_curve.h"
#include "toolkit/acis/sat/acis_topology.h"
#include "toolkit/acis/sat/sat_parser.h"
#include "toolkit/acis/sat/solid_texts.h"
#include "toolkit/core/drawing.h"
#include "toolkit/read/drawing_loader.h"
#include "toolkit/read/dwg_driver.h"

namespace tracemill {
namespace {

using test::SolidDrawingHost;

class SolidSamplesDrawTest : public test::AcisSamplesTest {
protected:
    // The SAT texts of the solids of a sample drawing, kept beyond the drawing.
    // Newer files are read by the paged reader, as the conversion reads them.
    std::vector<std::string> solidTexts(const std::filesystem::path& path, bool newer = false) {
        std::vector<std::string> texts;
        Drawing* drawing = newer ? rdReadDrawingFileWith(dbPagedDwgDriver(), path.string().c_str(), kOpenOrdinary, 0)
                                 : rdOpenDrawing(path.string().c_str(), kOpenOrdinary, 0);
        EXPECT_NE(drawing, nullptr) << path;
        if (!drawing) return texts;
        for (const SolidText& solid : acisSolidTexts(*drawing)) texts.emplace_back(solid.text);
        dbFreeDrawing(drawing);
        return texts;
    }
};

// The box of the SAT point records of a text.
BoundingBox satPointBox(const satParser& parser) {
    BoundingBox box;
    const double* b = parser.modelBox().bounds;
    if (!parser.modelBox().hasPoint) return box;
    box.add({b[0], b[2], b[4]});
    box.add({b[1], b[3], b[5]});
    return box;
}

double diagonalOf(const BoundingBox& box) { return box.low.distance(box.high); }

// The regions and the solid of the small examples: plane faces and straight edges, drawn as
// their edges; the vertices span exactly the points.
TEST_F(SolidSamplesDrawTest, TheSolidsOfTheExamplesAreTheirEdges) {
    TM_REQUIRE_SAMPLES(samples);
    for (const char* file : {"dwg/example_r13.dwg", "dwg/example_r14.dwg", "dwg/example_2000.dwg", "dxf/example_2000.dxf",
                             "dxf/example_2000.dxfb"}) {
        SCOPED_TRACE(file);
        const std::vector<std::string> texts = solidTexts(samples / file);
        ASSERT_EQ(texts.size(), 3u);
        const int segments[] = {4, 18, 4};
        for (size_t i = 0; i < texts.size(); ++i) {
            SolidDrawingHost host(texts[i]);
            EXPECT_EQ(host.draw(), 0);
            EXPECT_EQ(host.count(1), segments[i]);
            EXPECT_EQ(host.segments(), segments[i]);
            EXPECT_EQ(host.count(3), 0);
            EXPECT_EQ(host.nonFinite, 0);
            satParser parser(texts[i]);
            ASSERT_EQ(parser.parse(), satParser::kParsed);
            const BoundingBox points = satPointBox(parser), drawn = host.box();
            const double tolerance = 1e-9 * diagonalOf(points);
            test::expectPointNear(drawn.low, points.low, tolerance);
            test::expectPointNear(drawn.high, points.high, tolerance);
        }
    }
}

// The 2004 example holds its solids in the binary form, read into text of version 20800: they
// draw the edges its 2000 save draws from text of version 400, vertex for vertex.
TEST_F(SolidSamplesDrawTest, TheBinarySolidsOfThe2004ExampleDrawAsTheTextOnesOfIts2000Save) {
    TM_REQUIRE_SAMPLES(samples);
    KernelDiagnosticsCapture messages;
    const std::vector<std::string> older = solidTexts(samples / "dwg/example_2000.dwg");
    const std::vector<std::string> newer = solidTexts(samples / "dwg/example_2004.dwg", true);
    ASSERT_EQ(newer.size(), 3u);
    ASSERT_EQ(older.size(), newer.size());
    for (size_t i = 0; i < newer.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(newer[i].rfind("20800 ", 0), 0u) << newer[i].substr(0, 40);
        SolidDrawingHost a(older[i]), b(newer[i]);
        EXPECT_EQ(a.draw(), 0);
        EXPECT_EQ(b.draw(), 0);
        ASSERT_GT(b.segments(), 0);
        ASSERT_EQ(b.primitives.size(), a.primitives.size());
        for (size_t p = 0; p < a.primitives.size(); ++p) {
            ASSERT_EQ(b.primitives[p].vertices.size(), a.primitives[p].vertices.size());
            for (size_t v = 0; v < a.primitives[p].vertices.size(); ++v)
                test::expectPointNear(b.primitives[p].vertices[v], a.primitives[p].vertices[v], 1e-9);
        }
    }
    EXPECT_EQ(messages.text(), "");
}

// The 2010 sample's 22 solids (boxes and frames of plane faces, version 21500 with history
// attributes) draw their edges, which span the points of each.
TEST_F(SolidSamplesDrawTest, TheBinarySolidsOfThe2010SampleAreTheirEdges) {
    TM_REQUIRE_SAMPLES(samples);
    KernelDiagnosticsCapture messages;
    const std::vector<std::string> texts = solidTexts(samples / "newer/thesis__big_thesis_part.dwg", true);
    ASSERT_EQ(texts.size(), 22u);
    for (const std::string& text : texts) {
        EXPECT_EQ(text.rfind("21500 ", 0), 0u) << text.substr(0, 40);
        SolidDrawingHost host(text);
        EXPECT_EQ(host.draw(), 0);
        EXPECT_GE(host.segments(), 12);
        EXPECT_EQ(host.segments(), host.count(1));
        satParser parser(text);
        ASSERT_EQ(parser.parse(), satParser::kParsed);
        const BoundingBox points = satPointBox(parser), drawn = host.box();
        const double tolerance = 1e-9 * diagonalOf(points);
        test::expectPointNear(drawn.low, points.low, tolerance);
        test::expectPointNear(drawn.high, points.high, tolerance);
    }
    EXPECT_EQ(messages.text(), "");
}

// The 2013 sample's three solids keep their data in the file's data-storage section (version
// 21800, whose coedges carry one integer more): every record reads to its end without a
// message, and each solid draws its edges, which span its points (the circles of its rounded
// corners, drawn from single-precision control points, to within that precision).
TEST_F(SolidSamplesDrawTest, TheSolidsOfThe2013DataStorageSectionAreTheirEdges) {
    TM_REQUIRE_SAMPLES(samples);
    KernelDiagnosticsCapture messages;
    const std::vector<std::string> texts = solidTexts(samples / "extra/Thermostat-OLED-SHT1X__plan.dwg", true);
    ASSERT_EQ(texts.size(), 3u);
    const int segments[] = {12, 36, 12};
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(texts[i].rfind("21800 ", 0), 0u) << texts[i].substr(0, 40);
        satParser parser(texts[i]);
        ASSERT_EQ(parser.parse(), satParser::kParsed);
        EXPECT_EQ(parser.messageCount(), 0);
        SolidDrawingHost host(texts[i]);
        EXPECT_EQ(host.draw(), 0);
        EXPECT_EQ(int(host.primitives.size()), segments[i]);
        EXPECT_EQ(host.nonFinite, 0);
        const BoundingBox points = satPointBox(parser), drawn = host.box();
        const double tolerance = 1e-7 * diagonalOf(points);
        test::expectPointNear(drawn.low, points.low, tolerance);
        test::expectPointNear(drawn.high, points.high, tolerance);
    }
    EXPECT_EQ(messages.text(), "");
}

// The two cubes of extra/solids_in_acdsdata_2013.dxf, whose binary modeller data (version 21800,
// each transform's fields one literal text) another program put into ACDSDATA records: each
// draws its twelve edges where its transform puts it.
TEST_F(SolidSamplesDrawTest, TheCubesInTheAcdsdataSectionOfAnotherProgramAreTheirEdges) {
    TM_REQUIRE_SAMPLES(samples);
    KernelDiagnosticsCapture messages;
    const std::vector<std::string> texts = solidTexts(samples / "extra/solids_in_acdsdata_2013.dxf");
    ASSERT_EQ(texts.size(), 2u);
    const aPoint corners[2][2] = {{{0, 0, 0}, {10, 10, 10}}, {{15, 0, 0}, {25, 10, 10}}};
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(texts[i].rfind("21800 ", 0), 0u) << texts[i].substr(0, 40);
        SolidDrawingHost host(texts[i]);
        EXPECT_EQ(host.draw(), 0);
        EXPECT_EQ(host.segments(), 12);
        EXPECT_EQ(int(host.primitives.size()), 12);
        test::expectPointNear(host.box().low, corners[i][0], 1e-9);
        test::expectPointNear(host.box().high, corners[i][1], 1e-9);
    }
    EXPECT_EQ(messages.text(), "");
}

// The SURFACE of extra/customKeyboard__TYPE-CF-16P-OT1.6-L6.5.dwg (a connector's model of 2018,
// its modeller data in the data-storage section as a 3DSOLID's): its data is read, parses without
// a message and draws, every vertex finite and within its points' reach.
TEST_F(SolidSamplesDrawTest, TheSurfaceOfThe2018SampleDraws) {
    TM_REQUIRE_SAMPLES(samples);
    KernelDiagnosticsCapture messages;
    const std::vector<std::string> texts = solidTexts(samples / "extra/customKeyboard__TYPE-CF-16P-OT1.6-L6.5.dwg", true);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("22300 ", 0), 0u) << texts[0].substr(0, 40);
    satParser parser(texts[0]);
    ASSERT_EQ(parser.parse(), satParser::kParsed);
    EXPECT_EQ(parser.bodyCount(), 1);
    EXPECT_EQ(parser.messageCount(), 0);
    SolidDrawingHost host(texts[0]);
    EXPECT_EQ(host.draw(), 0);
    EXPECT_GT(host.primitives.size(), 3000u);
    EXPECT_EQ(host.nonFinite, 0);
    EXPECT_EQ(host.unbalanced, 0);
    const BoundingBox points = satPointBox(parser), drawn = host.box();
    const double diagonal = diagonalOf(points);
    for (const aPoint& corner : {points.low, points.high}) EXPECT_TRUE(drawn.contains(corner, 1e-5 * diagonal)) << corner;
    for (const aPoint& corner : {drawn.low, drawn.high}) EXPECT_TRUE(points.contains(corner, 1e-2 * diagonal)) << corner;
    EXPECT_EQ(messages.text(), "");
}

// The oscilloscope case: 544 edges on intersection curves, each one strip; the vertices hold
// the points (up to the single precision of the curves' control points) and stay within the
// points and the control points.
TEST_F(SolidSamplesDrawTest, TheOscilloscopeCaseIsOneStripPerEdge) {
    TM_REQUIRE_SAMPLES(samples);
    const std::vector<std::string> texts = solidTexts(samples / "dwg/oscilloscope_case_2000.dwg");
    ASSERT_EQ(texts.size(), 1u);
    SolidDrawingHost host(texts[0]);
    EXPECT_EQ(host.draw(), 0);
    EXPECT_EQ(host.count(3), 544);
    EXPECT_EQ(int(host.primitives.size()), 544);
    EXPECT_EQ(host.nonFinite, 0);
    EXPECT_EQ(host.unbalanced, 0);

    satParser parser(texts[0]);
    ASSERT_EQ(parser.parse(), satParser::kParsed);
    const BoundingBox points = satPointBox(parser), drawn = host.box();
    BoundingBox reach = points;
    for (int i = 0; i < parser.tableSize(); ++i) {
        const auto* edge = acis_cast<acis_Edge>(parser.entityAt(i));
        if (!edge) continue;
        const c_Curve* curve = edge->curve() ? edge->curve()->kernelCurve() : nullptr;
        const auto* nurbs = dynamic_cast<const c_NURBSCurve*>(curve);
        ASSERT_NE(nurbs, nullptr) << i;
        for (int k = 0; k < nurbs->numControlPoints(); ++k) {
            aPoint p;
            if (nurbs->controlPoint(k, p)) reach.add(p);
        }
    }
    const double diagonal = diagonalOf(points);
    for (const aPoint& corner : {points.low, points.high}) EXPECT_TRUE(drawn.contains(corner, 1e-5 * diagonal)) << corner;
    for (const aPoint& corner : {drawn.low, drawn.high}) EXPECT_TRUE(reach.contains(corner, 1e-12 * diagonal)) << corner;
}

// Every solid of every sample that loads draws, with balanced primitives and finite vertices.
TEST_F(SolidSamplesDrawTest, EverySolidOfTheSamplesDraws) {
    TM_REQUIRE_SAMPLES(samples);
    int solids = 0;
    for (const char* folder : {"dwg", "dxf"}) {
        for (const auto& entry : std::filesystem::directory_iterator(samples / folder)) {
            Drawing* drawing = rdOpenDrawing(entry.path().string().c_str(), kOpenOrdinary, 0);
            if (!drawing) continue;
            for (const SolidText& solid : acisSolidTexts(*drawing)) {
                SCOPED_TRACE(entry.path().filename().string());
                SolidDrawingHost host{std::string(solid.text)};
                EXPECT_EQ(host.draw(), 0);
                EXPECT_GT(host.primitives.size(), 0u);
                EXPECT_EQ(host.nonFinite, 0);
                EXPECT_EQ(host.unbalanced, 0);
                ++solids;
            }
            dbFreeDrawing(drawing);
        }
    }
    EXPECT_EQ(solids, 16);
}

} // namespace
} // namespace tracemill
