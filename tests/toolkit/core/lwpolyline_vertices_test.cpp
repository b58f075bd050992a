// The vertices of a lightweight polyline: bare points until a vertex carries a bulge or a width,
// the same values whatever the form, and back to bare points when compacted.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "toolkit/core/lwpolyline_vertices.h"

namespace tracemill {
namespace {

std::vector<LwpolylineVertex> valuesOf(const LwpolylineVertices& list) {
    return {list.begin(), list.end()};
}

// Vertices i of `count`: point (i, 2i), and the bulge and widths of `extra` on vertex `at`.
std::vector<LwpolylineVertex> sample(size_t count, size_t at, LwpolylineVertex extra) {
    std::vector<LwpolylineVertex> vertices(count);
    for (size_t i = 0; i < count; ++i)
        vertices[i].point = {double(i), 2.0 * double(i)};
    if (at < count) {
        vertices[at].bulge = extra.bulge;
        vertices[at].startWidth = extra.startWidth;
        vertices[at].endWidth = extra.endWidth;
    }
    return vertices;
}

// Each way of filling the list keeps bare points exactly when every bulge and width is +0.0,
// and gives back the vertices it was given; compacting then leaves the same values.
TEST(LwpolylineVertices, KeepsBarePointsUnlessAVertexCarriesMore) {
    struct Case {
        const char* name;
        LwpolylineVertex extra; // on vertex 5 of 9
        bool whole;
        bool wholeAfterCompact;
    };
    const Case cases[] = {
        {"points alone", {}, false, false},
        {"a bulge", {{}, 0.25, 0.0, 0.0}, true, true},
        {"a start width", {{}, 0.0, 1.5, 0.0}, true, true},
        {"an end width", {{}, 0.0, 0.0, 2.5}, true, true},
        {"a bulge of -0.0", {{}, -0.0, 0.0, 0.0}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<LwpolylineVertex> expected = sample(9, 5, c.extra);

        LwpolylineVertices pushed;
        for (const LwpolylineVertex& v : expected)
            pushed.push_back(v);
        LwpolylineVertices ranged;
        ranged.assign(expected.begin(), expected.end());
        LwpolylineVertices set;
        set.assign(expected.size(), LwpolylineVertex{});
        for (size_t i = 0; i < expected.size(); ++i) {
            set.point(i) = expected[i].point;
            set.setBulge(i, expected[i].bulge);
            set.setWidths(i, expected[i].startWidth, expected[i].endWidth);
        }
        for (LwpolylineVertices* list : {&pushed, &ranged, &set}) {
            EXPECT_EQ(list->whole(), c.whole);
            ASSERT_EQ(valuesOf(*list), expected);
            EXPECT_EQ(std::signbit((*static_cast<const LwpolylineVertices*>(list))[5].bulge),
                      std::signbit(c.extra.bulge));
            list->compact();
            EXPECT_EQ(list->whole(), c.wholeAfterCompact);
            EXPECT_EQ(valuesOf(*list), expected);
            EXPECT_EQ(std::signbit(list->bulge(5)), std::signbit(c.extra.bulge));
        }
    }
}

// A vertex handed out to change makes the list whole and keeps every value; compacting after
// the change was undone goes back to bare points.
TEST(LwpolylineVertices, AVertexToChangeMakesTheListWhole) {
    const std::vector<LwpolylineVertex> points = sample(6, 6, {});
    LwpolylineVertices list;
    list.assign(points.begin(), points.end());
    ASSERT_FALSE(list.whole());
    list[2].bulge = 1.0;
    EXPECT_TRUE(list.whole());
    std::vector<LwpolylineVertex> expected = points;
    expected[2].bulge = 1.0;
    EXPECT_EQ(valuesOf(list), expected);
    list.emplace_back().point = {7, 8};
    expected.push_back({{7, 8}});
    EXPECT_EQ(valuesOf(list), expected);
    list.compact();
    EXPECT_TRUE(list.whole()) << "a bulge is left";
    list.setBulge(2, 0.0);
    list.compact();
    EXPECT_FALSE(list.whole());
    expected[2].bulge = 0.0;
    EXPECT_EQ(valuesOf(list), expected);
}

// Copies, moves and comparisons go by the values, not by the form.
TEST(LwpolylineVertices, CopiesAndComparesByValue) {
    const std::vector<LwpolylineVertex> points = sample(5, 5, {});
    LwpolylineVertices bare;
    bare.assign(points.begin(), points.end());
    LwpolylineVertices whole = bare;
    (void)whole[0]; // whole from now on
    ASSERT_TRUE(whole.whole());
    EXPECT_EQ(bare, whole);
    whole.setWidths(4, 1.0, 1.0);
    EXPECT_FALSE(bare == whole);

    LwpolylineVertices copy;
    copy = whole;
    EXPECT_EQ(copy, whole);
    copy = bare; // a whole list given bare points
    EXPECT_FALSE(copy.whole());
    EXPECT_EQ(valuesOf(copy), points);
    LwpolylineVertices moved = std::move(whole);
    EXPECT_EQ(moved.startWidth(4), 1.0);
    EXPECT_TRUE(whole.empty());
    moved = {{{1, 1}}, {{2, 2}, 0.5}};
    EXPECT_EQ(valuesOf(moved), (std::vector<LwpolylineVertex>{{{1, 1}}, {{2, 2}, 0.5}}));
    moved.resize(3);
    EXPECT_EQ(moved[static_cast<size_t>(2)].point, Point2());
    moved.clear();
    EXPECT_TRUE(moved.empty());
}

} // namespace
} // namespace tracemill
