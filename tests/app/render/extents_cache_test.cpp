// A zoom to the extents kept from one export to the next: an edit of any kind between the two
// gives the view a zoom computed afresh gives, and without an edit the kept one is taken.
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/render/extents_pass_cache.h"
#include "drawing_object_inside.h"
#include "drawing_object_test_support.h"
#include "temp_folder.h"
#include "platform/gdi/image_device_context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_bodies.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/matrix4.h"
#include "toolkit/core/output_hook_table.h"

namespace tracemill::test {
namespace {

constexpr int32_t kCacheWidth = 800;
constexpr int32_t kCacheHeight = 400;

// Passes straight onto the device, as exports make them, for the length of a test.
class ExtentsCache : public DrawingObjectTest {
protected:
    void SetUp() override {
        DrawingObjectTest::SetUp();
        dbSetDisplayListMode(0);
    }
    void TearDown() override {
        dbSetDisplayListMode(1);
        DrawingObjectTest::TearDown();
    }

public:
    // Public for the edits of the case tables, which take the test as a parameter.
    using DrawingObjectTest::object;
    Drawing* drawing() { return object().GetDrawing(); }
    void appendLine(const Point3& start, const Point3& end) {
        EntityRecord entity;
        entity.header.type = kEntityLine;
        dbInitEntity(drawing(), entity);
        entity.header.handle = dbNewHandle(*drawing());
        entity.bodyAs<LineBody>() = {start, end};
        ASSERT_EQ(dbAppendEntity(drawing(), drawing()->modelSpace, entity), 1);
    }
    std::vector<Handle> modelHandles() {
        std::vector<Handle> handles;
        for (const EntityNode& node : *drawing()->modelSpace) handles.push_back(node.record.header.handle);
        return handles;
    }
    // The view of the extents from the saved view, and whether a kept result gave it.
    ViewBlock zoomToExtents(bool* served = nullptr) {
        object().RestoreViewState();
        const uint64_t before = ExtentsPassCache::Served();
        object().SetClientSize(kCacheWidth, kCacheHeight);
        if (served) *served = ExtentsPassCache::Served() > before;
        return object().GetView();
    }
    ViewBlock zoomAfresh() {
        DrawingObjectInside::forgetKeptZooms(object());
        return zoomToExtents();
    }
    // The zoom of the walk that leaves out what cannot widen the extents is the one of the walk
    // that draws every entity.
    void expectTheZoomOfDrawingEverything() {
        object().SaveViewState();
        const ViewBlock leavingOut = zoomAfresh();
        DrawingObjectInside::drawEveryEntityForTheExtents(object(), true);
        const ViewBlock drawingAll = zoomAfresh();
        DrawingObjectInside::drawEveryEntityForTheExtents(object(), false);
        EXPECT_EQ(leavingOut, drawingAll);
    }
};

TEST_F(ExtentsCache, AnEditBetweenTwoZoomsGivesTheViewComputedAfresh) {
    struct Case {
        const char* what;
        const char* fixture;
        std::function<void(ExtentsCache&)> edit;
        bool movesTheExtents;
    };
    const Case cases[] = {
        {"a line added far off", "model_lines.dxf",
         [](ExtentsCache& t) { t.appendLine({0, 0, 0}, {400, -300, 0}); }, true},
        {"a line moved", "model_lines.dxf",
         [](ExtentsCache& t) {
             const Handle handle = t.modelHandles().front();
             EntityRecord line;
             ASSERT_EQ(dbReadEntityByHandle(t.drawing(), t.drawing()->modelSpace, handle, line), 1);
             line.bodyAs<LineBody>().end = {-250, 120, 0};
             ASSERT_EQ(dbUpdateEntity(t.drawing(), t.drawing()->modelSpace, handle, line), 1);
         },
         true},
        {"every line deleted", "model_lines.dxf",
         [](ExtentsCache& t) {
             for (Handle h : t.modelHandles()) ASSERT_EQ(dbDeleteEntity(t.drawing(), t.drawing()->modelSpace, h), 1);
         },
         true},
        {"the layer switched off", "model_lines.dxf",
         [](ExtentsCache& t) {
             std::vector<LayerListRow> rows;
             t.object().FillLayerList(&rows);
             for (LayerListRow& row : rows) row.on = false;
             t.object().ApplyLayerList(rows);
         },
         true},
        {"a line drawn in place through its node, the edit noted", "model_lines.dxf",
         [](ExtentsCache& t) {
             EntityNode* node = dbFindEntityNode(t.drawing(), t.drawing()->modelSpace, t.modelHandles().front());
             ASSERT_NE(node, nullptr);
             node->record.bodyAs<LineBody>().start = {-500, -500, 0};
             dbNoteDrawingChanged(t.drawing());
         },
         true},
        {"the linetype scale set", "model_lines.dxf",
         [](ExtentsCache& t) { t.object().SetLinetypeScale(25.0, 0); }, false},
        {"the point style set", "model_lines.dxf", [](ExtentsCache& t) { t.object().SetPointStyle(34, 5.0); },
         false},
        {"the paper layout made current", "two_layouts_2000.dxf",
         [](ExtentsCache& t) { t.object().SetActiveLayout(1); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openFixture(c.fixture, true);
        object().SaveViewState();
        const ViewBlock before = zoomToExtents();
        bool served = false;
        EXPECT_EQ(zoomToExtents(&served), before);
        EXPECT_TRUE(served) << "nothing changed: the kept zoom is taken";

        c.edit(*this);
        if (c.fixture == std::string("two_layouts_2000.dxf")) object().SaveViewState();
        const ViewBlock after = zoomToExtents(&served);
        EXPECT_FALSE(served) << "the drawing changed: the zoom is computed again";
        EXPECT_EQ(after, zoomAfresh());
        if (c.movesTheExtents) {
            EXPECT_NE(after, before);
        }
        // The zoom computed after the edit is kept in turn.
        EXPECT_EQ(zoomToExtents(&served), after);
        EXPECT_TRUE(served);
    }
}

// The walk for the extents leaves out the lines, circles, arcs, polylines and text shapes that
// lie within the extents collected before them: the zoom is the one of the walk that draws
// everything, for the sample drawings and for circles, arcs, texts and polylines, the last ones
// reaching out.
TEST_F(ExtentsCache, LeavingOutWhatCannotWidenTheExtentsGivesTheSameZoom) {
    const auto zoomBothWays = [&] { expectTheZoomOfDrawingEverything(); };
    openFixture("model_lines.dxf", true);
    // A circle or an arc about a centre given in world coordinates, in the plane of `extrusion`.
    const auto appendCurve = [&](uint16_t type, Point3 centre, double radius, const Point3& extrusion) {
        EntityRecord entity;
        entity.header.type = type;
        dbInitEntity(drawing(), entity);
        entity.header.handle = dbNewHandle(*drawing());
        if (!(extrusion == Point3{0, 0, 1})) {
            entity.header.setExtrusion(extrusion);
            entity.header.flags |= kEntityHasExtrusion;
            Matrix4 plane;
            genOcsMatrix(extrusion, plane);
            const Point3 world = centre;
            double own[3];
            for (int axis = 0; axis < 3; ++axis)
                own[axis] = world.x * plane.at(axis, 0) + world.y * plane.at(axis, 1) + world.z * plane.at(axis, 2);
            centre = {own[0], own[1], own[2]};
        }
        if (type == kEntityCircle) entity.bodyAs<CircleBody>() = {centre, radius};
        else entity.bodyAs<ArcBody>() = {centre, radius, 0.3, 2.9};
        ASSERT_EQ(dbAppendEntity(drawing(), drawing()->modelSpace, entity), 1);
    };
    const Point3 planes[] = {{0, 0, 1}, {0, 0, -1}, {0.6, 0, 0.8}, {0.36, 0.48, -0.8}, {1, 0, 0}};
    // Within the lines' box (0, 0) to (100, 50), then across each of its sides.
    for (int i = 0; i < 40; ++i)
        appendCurve(i % 2 ? kEntityArc : kEntityCircle, {10.0 + i * 7 % 80, 8.0 + i * 13 % 30, 0}, 2.0 + i % 3,
                    planes[i % 5]);
    appendLine({20, 5, 0}, {30, 40, 0});
    appendCurve(kEntityCircle, {97, 20, 0}, 6.0, planes[0]);
    appendCurve(kEntityArc, {50, 47, 0}, 8.0, planes[1]);
    appendCurve(kEntityCircle, {3, 25, 0}, 5.0, planes[2]);
    appendCurve(kEntityCircle, {50, 2, 0}, 4.0, planes[3]);
    // Texts within, then the same shapes across the right side and below the bottom.
    const auto appendText = [&](const Point3& at, double height, const char* text) {
        EntityRecord entity;
        entity.header.type = kEntityText;
        dbInitEntity(drawing(), entity);
        entity.header.handle = dbNewHandle(*drawing());
        TextBody& body = entity.bodyAs<TextBody>();
        body.insertion = at;
        body.height = height;
        body.widthFactor = 1.0;
        body.text = text;
        ASSERT_EQ(dbAppendEntity(drawing(), drawing()->modelSpace, entity), 1);
    };
    for (int i = 0; i < 30; ++i) appendText({10.0 + i * 2, 10.0 + i, 0}, 1.5, "SOC8 agjpq");
    appendText({90, 30, 0}, 4.0, "SOC8 agjpq");
    appendText({40, -1, 0}, 3.0, "agjpq");
    zoomBothWays();

    // A shape drawn as an arc: circles of a test font (radius 6 of its 6 units of height, from
    // their rightmost point), within the lines and then across the top, where a circle's ends
    // lie within while its arc does not.
    TempFolder folder;
    std::ifstream font(testDataDir() / "fonts" / "arcs.shx", std::ios::binary);
    // Named by its path: a pass without a host does not look beside the drawing.
    const std::string fontPath = folder.write("arcs.shx", std::string(std::istreambuf_iterator<char>(font), {}));
    std::string entities = "  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n 11\n100\n 21\n50\n 31\n0\n";
    const auto text = [&](double x, double y, double height) {
        entities += "  0\nTEXT\n  8\n0\n 10\n" + std::to_string(x) + "\n 20\n" + std::to_string(y) +
                    "\n 30\n0\n 40\n" + std::to_string(height) + "\n  1\nCCCCCCCCCC\n  7\nARCS\n";
    };
    for (int i = 0; i < 10; ++i) text(5.0 + i, 5.0 + 3 * i, 2.0);
    text(30.0, 49.0, 2.0);
    const std::string arcs = folder.write(
        "arcs.dxf", "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n"
                    "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nSTYLE\n 70\n1\n"
                    "  0\nSTYLE\n  2\nARCS\n 70\n0\n 40\n0.0\n 41\n1.0\n 50\n0.0\n"
                    " 71\n0\n 42\n2.5\n  3\n" + fontPath + "\n  4\n\n  0\nENDTAB\n  0\nENDSEC\n"
                    "  0\nSECTION\n  2\nENTITIES\n" + entities + "  0\nENDSEC\n  0\nEOF\n");
    object().CloseDrawing();
    ASSERT_EQ(object().Open(arcs.c_str(), nullptr, true, ""), 0);
    zoomBothWays();
    // Polylines: without width or bulge within the line's box, then one reaching out of it
    // with a bulge, a width, its own plane or a point.
    struct Vertex {
        double x, y, bulge = 0.0;
    };
    const auto polyline = [](const std::vector<Vertex>& vertices, const std::string& more) {
        std::string text = "  0\nLWPOLYLINE\n  8\n0\n 90\n" + std::to_string(vertices.size()) + "\n" + more;
        for (const Vertex& v : vertices) {
            text += " 10\n" + std::to_string(v.x) + "\n 20\n" + std::to_string(v.y) + "\n";
            if (v.bulge != 0.0) text += " 42\n" + std::to_string(v.bulge) + "\n";
        }
        return text;
    };
    std::string within;
    for (int i = 0; i < 20; ++i) {
        within += polyline({{5.0 + i * 4, 3.0 + i * 2}, {40.0 + i, 45.0 - i}, {90.0 - i * 3, 10.0 + i}},
                           i % 2 ? " 70\n1\n" : " 70\n0\n 43\n0.001\n");
    }
    const struct {
        const char* name;
        std::string entity;
    } reachingOut[] = {
        {"a bulge over the top", polyline({{60, 47, 1}, {40, 47}}, " 70\n0\n")},
        {"a bulge below the bottom", polyline({{40, 3, 1}, {60, 3}}, " 70\n0\n")},
        {"a bulge closing the polyline", polyline({{40, 3}, {60, 3, -1}}, " 70\n1\n")},
        {"a width past the right side", polyline({{98, 10}, {98, 40}}, " 70\n0\n 43\n8\n")},
        {"its own plane, seen from below", polyline({{2, 10}, {3, 20}}, " 70\n0\n210\n0\n220\n0\n230\n-1\n")},
        {"a point below the bottom", polyline({{20, 5}, {30, -6}, {35, 5}}, " 70\n1\n")},
    };
    for (const auto& c : reachingOut) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.write(
            "polylines.dxf", "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n"
                             "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n 11\n100\n"
                             " 21\n50\n 31\n0\n" + within + c.entity + "  0\nENDSEC\n  0\nEOF\n");
        object().CloseDrawing();
        ASSERT_EQ(object().Open(path.c_str(), nullptr, true, ""), 0);
        ASSERT_NE(dbClassLwpolyline(drawing()->classes), 0);
        zoomBothWays();
    }
    TM_REQUIRE_SAMPLES(samples);
    for (const char* name : {"dwg/2000_entities-2d.dwg", "dwg/example_2000.dwg", "dwg/example_r14.dwg",
                             "dwg/oscilloscope_case_2000.dwg", "dwg/r11_entities-2d.dwg", "dxf/sample_r14.dxf",
                             "dxf/example_r12.dxf", "dxf/r14_Leader.dxf"}) {
        SCOPED_TRACE(name);
        object().CloseDrawing();
        ASSERT_EQ(object().Open((samples / name).c_str(), nullptr, true, ""), 0);
        zoomBothWays();
    }
}

// The walk for the extents leaves out a block reference whose block holds only lines, circles,
// arcs, polylines without width and references to such blocks, when the block's box (found once
// per block) taken through the reference lies within the extents collected: the zoom is the one
// of the walk that draws every entity. Each reference of a case lies within a line's box (0, 0)
// to (100, 50) but for what the case names, which reaches out of it only through that part of its
// transform or its block: a box that missed it would leave the reference out.
TEST_F(ExtentsCache, LeavingOutBlockReferencesByTheirBlocksBoxGivesTheSameZoom) {
    TempFolder folder;
    const auto block = [](const std::string& name, const std::string& base, const std::string& entities) {
        return "  0\nBLOCK\n  8\n0\n  2\n" + name + "\n 70\n0\n" + base + "  3\n" + name + "\n" + entities +
               "  0\nENDBLK\n  8\n0\n";
    };
    const auto at = [](double x, double y) {
        return " 10\n" + std::to_string(x) + "\n 20\n" + std::to_string(y) + "\n 30\n0\n";
    };
    const auto line = [](double x0, double y0, double x1, double y1) {
        return "  0\nLINE\n  8\n0\n 10\n" + std::to_string(x0) + "\n 20\n" + std::to_string(y0) + "\n 30\n0\n 11\n" +
               std::to_string(x1) + "\n 21\n" + std::to_string(y1) + "\n 31\n0\n";
    };
    const auto insert = [&](const std::string& name, double x, double y, const std::string& more = "") {
        return "  0\nINSERT\n  8\n0\n  2\n" + name + "\n" + at(x, y) + more;
    };
    // Bar: a line 10 long along x. Based: the same line, its base point at its start (-10, 0).
    // Ring: a circle of radius 5 about the origin. Arch: a polyline with a half-circle bulge
    // below (0, 0) to (10, 0). Outer: Bar turned a quarter, twice as large. Empty: nothing.
    // Word: a text (not boxed: its references are walked).
    const std::string blocks =
        block("Bar", at(0, 0), line(0, 0, 10, 0)) + block("Based", at(-10, 0), line(-10, 0, 0, 0)) +
        block("Ring", at(0, 0), "  0\nCIRCLE\n  8\n0\n" + at(0, 0) + " 40\n5\n") +
        block("Arch", at(0, 0),
              "  0\nLWPOLYLINE\n  8\n0\n 90\n2\n 70\n0\n 10\n0\n 20\n0\n 42\n1\n 10\n10\n 20\n0\n") +
        block("Outer", at(0, 0), insert("Bar", 0, 0, " 41\n2\n 42\n2\n 43\n2\n 50\n90\n")) + block("Empty", at(0, 0), "") +
        block("Word", at(0, 0), "  0\nTEXT\n  8\n0\n" + at(0, 0) + " 40\n4\n  1\nWORD\n");
    // References within, in every transform below, before the one reaching out.
    std::string within;
    for (int i = 0; i < 6; ++i) {
        const double x = 20.0 + i * 8, y = 12.0 + i * 3;
        within += insert("Bar", x, y, " 50\n" + std::to_string(i * 60) + "\n") + insert("Based", x, y) +
                  insert("Ring", x, y, " 41\n1.5\n 42\n0.5\n") + insert("Arch", x, y, " 41\n-1\n") +
                  insert("Outer", x, y) + insert("Empty", x, y) + insert("Word", x, y);
    }
    const struct {
        const char* name;
        std::string entity;
    } cases[] = {
        {"turned a quarter, over the top", insert("Bar", 50, 45, " 50\n90\n")},
        {"scaled, past the right side", insert("Bar", 85, 20, " 41\n2\n 42\n2\n")},
        {"mirrored, past the left side", insert("Bar", 5, 20, " 41\n-1\n")},
        {"its base point, past the right side", insert("Based", 95, 20)},
        {"a circle's radius, past the right side", insert("Ring", 97, 20)},
        {"a bulge, below the bottom", insert("Arch", 40, 2)},
        {"a block inside the block, turned and scaled, over the top", insert("Outer", 50, 35)},
        {"the last of three columns, past the right side", insert("Bar", 65, 20, " 70\n3\n 44\n20\n")},
        {"the last of three rows, over the top", insert("Bar", 45, 20, " 71\n3\n 45\n20\n")},
        {"its own plane, seen from below, past the left side", insert("Bar", 5, 20, "210\n0\n220\n0\n230\n-1\n")},
        {"a text, past the right side", insert("Word", 95, 20)},
        {"an empty block far off", insert("Empty", 500, 500)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.write(
            "blocks.dxf", "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n"
                          "  0\nSECTION\n  2\nBLOCKS\n" + blocks + "  0\nENDSEC\n"
                          "  0\nSECTION\n  2\nENTITIES\n" + line(0, 0, 100, 50) + within + c.entity +
                          "  0\nENDSEC\n  0\nEOF\n");
        object().CloseDrawing();
        ASSERT_EQ(object().Open(path.c_str(), nullptr, true, ""), 0);
        expectTheZoomOfDrawingEverything();
    }
}

// The walk for the extents leaves out a TEXT, ATTRIB or ATTDEF whose characters' reaches, kept
// from their first drawing in the walk, lie within the extents collected when taken through the
// text's matrix: the zoom is the one of the walk that draws every entity. The texts of each
// style lie within a line's box (0, 0) to (100, 50), every character of a case drawn before
// it; a case's text reaches out of the box only through what it names, so that a box that
// missed it would leave the text out.
TEST_F(ExtentsCache, LeavingOutTextsByTheirCharactersReachesGivesTheSameZoom) {
    TempFolder folder;
    std::ifstream arcsFont(testDataDir() / "fonts" / "arcs.shx", std::ios::binary);
    const std::string arcsPath = folder.write("arcs.shx", std::string(std::istreambuf_iterator<char>(arcsFont), {}));
    // Standard: a font that is not found (drawn in the built-in one). Upright: vertical. Arcs:
    // circles of radius 6 of its 6 units of height, from their rightmost point. Type1: a font
    // file drawn at half the height. Missing: another font that is not found.
    const auto style = [](const std::string& name, int flags, const std::string& font) {
        return "  0\nSTYLE\n  2\n" + name + "\n 70\n" + std::to_string(flags) +
               "\n 40\n0.0\n 41\n1.0\n 50\n0.0\n 71\n0\n 42\n2.5\n  3\n" + font + "\n  4\n\n";
    };
    const std::string styles = style("Standard", 0, "txt") + style("Upright", 4, "txt") +
                               style("Arcs", 0, arcsPath) + style("Type1", 0, "type1.pfb") +
                               style("Missing", 0, "nosuchfont.shx");
    const auto at = [](double x, double y) {
        return " 10\n" + std::to_string(x) + "\n 20\n" + std::to_string(y) + "\n 30\n0\n";
    };
    const auto text = [&](const std::string& styleName, double x, double y, double height, const std::string& string,
                          const std::string& more = "") {
        return "  0\nTEXT\n  8\n0\n" + at(x, y) + " 40\n" + std::to_string(height) + "\n  1\n" + string + "\n  7\n" +
               styleName + "\n" + more;
    };
    // An INSERT of the block "Tag" (an ATTDEF) with its ATTRIB.
    const auto attribute = [&](double x, double y, double height, const std::string& string) {
        return "  0\nINSERT\n  8\n0\n 66\n1\n  2\nTag\n" + at(0, 0) + "  0\nATTRIB\n  8\n0\n" + at(x, y) + " 40\n" +
               std::to_string(height) + "\n  1\n" + string + "\n  2\nTAG\n 70\n0\n  0\nSEQEND\n  8\n0\n";
    };
    const std::string blocks = "  0\nBLOCK\n  8\n0\n  2\nTag\n 70\n2\n" + at(0, 0) + "  3\nTag\n  0\nATTDEF\n  8\n0\n" +
                               at(0, 0) + " 40\n2\n  1\n08\n  3\nTag?\n  2\nTAG\n 70\n0\n  0\nENDBLK\n  8\n0\n";
    // Texts within, in every style, before the one reaching out.
    std::string within;
    for (int i = 0; i < 4; ++i) {
        const double x = 20.0 + i * 10, y = 12.0 + i * 4;
        within += text("Standard", x, y, 2.0, "08agj Wide") + text("Missing", x, y, 2.0, "0808") +
                  text("Type1", x, y, 4.0, "0808") + text("Upright", x, 40.0, 2.0, "0808") +
                  text("Arcs", x, y, 2.0, "CCCC") + attribute(x, y, 2.0, "0808");
    }
    const struct {
        const char* name;
        std::string entity;
    } cases[] = {
        {"turned a quarter, over the top", text("Standard", 50, 42, 5, "08", " 50\n90\n")},
        {"backwards, past the left side", text("Standard", 5, 20, 5, "08", " 71\n2\n")},
        {"upside down, below the bottom", text("Standard", 30, 3, 5, "08", " 71\n4\n")},
        {"obliqued, past the right side", text("Standard", 88, 10, 5, "08", " 51\n80\n")},
        {"a width factor, past the right side", text("Standard", 80, 10, 5, "08", " 41\n3\n")},
        {"centred on a point past the right side", text("Standard", 10, 10, 5, "08", " 72\n1\n 11\n99\n 21\n10\n 31\n0\n")},
        {"fitted to a point past the right side",
         text("Standard", 60, 10, 5, "08", " 72\n5\n 11\n120\n 21\n10\n 31\n0\n")},
        {"vertical, below the bottom", text("Upright", 50, 10, 3, "080808")},
        {"an attribute, past the right side", attribute(88, 10, 5, "0808")},
        {"a font that is not found, past the right side", text("Missing", 88, 10, 5, "0808")},
        {"a font file drawn at half the height, past the right side", text("Type1", 85, 20, 10, "0808")},
        {"arcs over the top", text("Arcs", 30, 49, 2, "CCCC")},
        {"underlined, below the bottom", text("Standard", 40, 0.5, 5, "%%u08")},
        {"an empty text far off", text("Standard", 500, 500, 5, "")},
        {"a text far off", text("Standard", 500, 500, 5, "08")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.write(
            "texts.dxf", "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n"
                         "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nSTYLE\n 70\n5\n" + styles +
                         "  0\nENDTAB\n  0\nENDSEC\n"
                         "  0\nSECTION\n  2\nBLOCKS\n" + blocks + "  0\nENDSEC\n"
                         "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n 11\n100\n"
                         " 21\n50\n 31\n0\n" + within + c.entity + "  0\nENDSEC\n  0\nEOF\n");
        object().CloseDrawing();
        ASSERT_EQ(object().Open(path.c_str(), nullptr, true, ""), 0);
        expectTheZoomOfDrawingEverything();
    }
}

// What the walk depends on besides the drawing: the view it starts from and the settings of
// display generation each give a zoom of their own, kept beside the plain one (each case opens
// the drawing afresh: the object keeps four zooms).
TEST_F(ExtentsCache, OtherInputsOfTheWalkAreNotTakenForEachOther) {
    ViewBlock start;  // the view each case opens with
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<void()> undo;
    };
    const int32_t resolution = dbGetCurveResolution();
    const double tolerance = dbGetChordTolerance();
    const double shortest = dbGetShortestChord();
    const Case cases[] = {
        {"the curve resolution", [] { dbSetCurveResolution(3); }, [resolution] { dbSetCurveResolution(resolution); }},
        {"the chord tolerance", [] { dbSetChordTolerance(0.0); }, [tolerance] { dbSetChordTolerance(tolerance); }},
        {"the shortest chord", [] { dbSetShortestChord(2.0); }, [shortest] { dbSetShortestChord(shortest); }},
        {"the view it starts from",
         [this, &start] {
             ViewBlock panned = start;
             panned.target.x += 10.0;
             object().SetView(panned);
             object().SaveViewState();
         },
         [this, &start] {
             object().SetView(start);
             object().SaveViewState();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openFixture("model_lines.dxf", true);
        object().SaveViewState();
        start = object().GetView();
        const ViewBlock plain = zoomToExtents();
        c.change();
        bool served = true;
        zoomToExtents(&served);
        EXPECT_FALSE(served);
        c.undo();
        EXPECT_EQ(zoomToExtents(&served), plain);
        EXPECT_TRUE(served);
    }
}

// A zoom that was stopped collected part of the extents: it is not kept.
TEST_F(ExtentsCache, AStoppedZoomIsNotKept) {
    openFixture("model_lines.dxf", true);
    object().SaveViewState();
    object().RestoreViewState();
    dbSetProgressHook([](int, HostWord) { genStopDisplay(); });
    object().SetClientSize(kCacheWidth, kCacheHeight);
    dbSetProgressHook(nullptr);
    bool served = true;
    const ViewBlock whole = zoomToExtents(&served);
    EXPECT_FALSE(served);
    EXPECT_EQ(whole, zoomAfresh());
}

// Opening another drawing into the object never takes the zoom kept for the one before.
TEST_F(ExtentsCache, AnotherDrawingOpenedIntoTheObjectIsZoomedAfresh) {
    openFixture("model_lines.dxf", true);
    object().SaveViewState();
    zoomToExtents();
    openFixture("tall_line.dxf", true);
    object().SaveViewState();
    bool served = true;
    const ViewBlock tall = zoomToExtents(&served);
    EXPECT_FALSE(served);
    EXPECT_EQ(tall, zoomAfresh());
}

// The window's zoom to the extents, the display-list cache on: screen passes (which record
// and replay) come between two zooms. A zoom from the same view of an unchanged drawing takes
// the kept result, a regeneration asks for nothing new, and an edit or a layout switch makes
// the next zoom walk, giving what a zoom computed afresh gives.
class WindowZoom : public ExtentsCache {
protected:
    void SetUp() override {
        ExtentsCache::SetUp();
        dbSetDisplayListMode(1);
    }

public:
    void screenPass() {
        QImage image = filledImage(kCacheWidth / 2, kCacheHeight / 2, 0);
        gdi::ImageDeviceContext dc(image);
        object().DrawToDC(&dc, kCacheWidth / 2, kCacheHeight / 2, false, false, false, 0);
        dc.end();
    }
};

TEST_F(WindowZoom, AZoomOfAnUnchangedDrawingIsKeptUntilAnEditOrALayoutSwitch) {
    struct Case {
        const char* what;
        const char* fixture;
        std::function<void(WindowZoom&)> between;
        bool walksAgain;
    };
    const Case cases[] = {
        {"nothing but a screen pass", "model_lines.dxf", [](WindowZoom&) {}, false},
        {"a regeneration", "model_lines.dxf", [](WindowZoom& t) { t.object().ResetViewCache(); }, false},
        {"a line added far off", "model_lines.dxf",
         [](WindowZoom& t) { t.appendLine({0, 0, 0}, {400, -300, 0}); }, true},
        {"the layer switched off", "model_lines.dxf",
         [](WindowZoom& t) {
             std::vector<LayerListRow> rows;
             t.object().FillLayerList(&rows);
             for (LayerListRow& row : rows) row.on = false;
             t.object().ApplyLayerList(rows);
         },
         true},
        {"the point style set", "model_lines.dxf", [](WindowZoom& t) { t.object().SetPointStyle(34, 5.0); }, true},
        {"the paper layout made current", "two_layouts_2000.dxf",
         [](WindowZoom& t) {
             t.object().SetActiveLayout(1);
             t.object().SaveViewState();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openFixture(c.fixture, true);
        object().SaveViewState();
        screenPass();
        const ViewBlock first = zoomToExtents();
        screenPass();
        bool served = false;
        EXPECT_EQ(zoomToExtents(&served), first);
        EXPECT_TRUE(served) << "the drawing and the view it starts from are as before";
        screenPass();

        c.between(*this);
        screenPass();
        const ViewBlock after = zoomToExtents(&served);
        EXPECT_EQ(served, !c.walksAgain);
        EXPECT_EQ(after, zoomAfresh());
        screenPass();
        EXPECT_EQ(zoomToExtents(&served), after);
        EXPECT_TRUE(served);
    }
}

// A client so small that the measuring device fits the cache's grid: the zoom's pass records
// for the display list, and is not kept.
TEST_F(WindowZoom, AZoomThatLaysTheCachesGridIsNotKept) {
    openFixture("model_lines.dxf", true);
    object().SaveViewState();
    object().RestoreViewState();
    object().SetClientSize(16, 8);
    const uint64_t before = ExtentsPassCache::Served();
    object().RestoreViewState();
    object().SetClientSize(16, 8);
    EXPECT_EQ(ExtentsPassCache::Served(), before);
}

} // namespace
} // namespace tracemill::test
