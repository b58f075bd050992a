// The rows of the one table of differences that rewrite a drawing's dump into one form: an
// LWPOLYLINE and the POLYLINE, VERTEX and SEQEND records it is written as compare equal, and a
// change of any vertex, bulge, width, the elevation or the closed flag still shows.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "round_trip.h"
#include "version_differences.h"

namespace tracemill {
namespace {

// Finds the row with this id in the table every writer shares, and reports the id when no row has
// it.
const test::AllowedDifference& sharedRow(std::string_view id) {
    const auto rows = test::versionAllowedDifferences();
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.id == id; });
    EXPECT_NE(found, rows.end()) << id;
    return *found;
}

// The common fields of an entity line up to its body.
std::string entityHead(const char* kind, int type, const char* handle) {
    // Both sides of a case get the same common fields, so only the kind, type, handle and body can
    // differ. For example, entityHead("SEQEND", 6, "60") starts "ENTITY SEQEND type=6 handle=60
    // layer=10".
    return std::string("ENTITY ") + kind + " type=" + std::to_string(type) + " handle=" + handle +
           " layer=10 linetype=15 thickness=0 extrusion=(0,0,1) colour=256 flags=64 xdataSize=0 xdata=- reactors=[]";
}

// One vertex as the exact text both forms print, so equal numbers compare as equal strings.
struct RoundTripVertex {
    const char* point; // "x,y"
    const char* bulge;
    const char* startWidth;
    const char* endWidth;
};

// An LWPOLYLINE of these vertices (flags 48: bulges and widths).
std::string lwpolyline(int flags, const char* elevation, const std::vector<RoundTripVertex>& vertices) {
    // The closed cases below pair flags 48 | 512 here with POLYLINE flags 1.
    std::string line = entityHead("LWPOLYLINE", 503, "44") + " flags=" + std::to_string(flags) +
                       " constantWidth=0 elevation=" + elevation + " vertices=[";
    // A comma goes before every vertex but the first, so three vertices give
    // "vertices=[{...},{...},{...}]".
    for (size_t i = 0; i < vertices.size(); ++i) {
        const RoundTripVertex& v = vertices[i];
        line += std::string(i ? "," : "") + "{point=(" + v.point + ") bulge=" + v.bulge + " startWidth=" +
                v.startWidth + " endWidth=" + v.endWidth + "}";
    }
    return line + "]";
}

// The POLYLINE, VERTEX and SEQEND records of a 2D polyline whose vertices lie at `z`.
test::DumpLines polyline(int flags, const char* elevation, const char* z, const std::vector<RoundTripVertex>& vertices) {
    // The elevation goes on the POLYLINE line, and `z` becomes the third coordinate of each VERTEX
    // point, so the two can be set apart.
    test::DumpLines lines{entityHead("POLYLINE", 19, "44") + " flags=" + std::to_string(flags) +
                          " curveType=0 meshM=0 meshN=0 defaultStartWidth=0 defaultEndWidth=0 elevation=" + elevation};
    const char* handles[] = {"50", "51", "52", "53"};
    // The vertices get handles 50 to 53 in order, so at most four are written and any further one
    // is left out.
    for (size_t i = 0; i < vertices.size() && i < std::size(handles); ++i) {
        const RoundTripVertex& v = vertices[i];
        lines.push_back(entityHead("VERTEX", 20, handles[i]) + " point=(" + v.point + "," + z + ") startWidth=" +
                        v.startWidth + " endWidth=" + v.endWidth + " hasStartWidth=1 hasEndWidth=1 bulge=" + v.bulge +
                        " tangentDirection=0 flags=0");
    }
    // SEQEND ends the sequence with handle 60, which is above every vertex handle.
    lines.push_back(entityHead("SEQEND", 6, "60"));
    return lines;
}

TEST(SharedDifferenceRows, EveryVertexOfA2dPolylineIsCompared) {
    // The three vertices have different points, bulges and widths, so a changed field can never
    // match another vertex's value.
    const std::vector<RoundTripVertex> three = {{"5,7", "0.5", "1", "2"}, {"6,8", "0.25", "3", "4"}, {"7,7", "0", "0", "0"}};
    // Copies the three vertices and replaces only the one at `at`.
    auto changed = [&](size_t at, RoundTripVertex v) {
        std::vector<RoundTripVertex> out = three;
        out[at] = v;
        return out;
    };
    // As the cases show, the R12 DXF form expects vertices at z 0, and the R13 DWG form expects
    // them at the elevation, 2.
    const test::RoundTripCase asR12Dxf{4, 1, 7, 0, {}};
    const test::RoundTripCase asR13Dwg{5, 0, 7, 0, {}};
    const struct {
        const char* name;
        test::RoundTripCase c;
        test::DumpLines first;
        test::DumpLines second;
        bool equal;
    } cases[] = {
        {"as POLYLINE of vertices at z 0", asR12Dxf, {lwpolyline(48, "2", three)}, polyline(0, "2", "0", three), true},
        {"as R13 DWG: vertices at the elevation", asR13Dwg, {lwpolyline(48, "2", three)}, polyline(0, "2", "2", three),
         true},
        {"closed", asR12Dxf, {lwpolyline(48 | 512, "0", three)}, polyline(1, "0", "0", three), true},
        {"the first point moved", asR12Dxf, {lwpolyline(48, "2", three)},
         polyline(0, "2", "0", changed(0, {"5,7.5", "0.5", "1", "2"})), false},
        {"the second bulge changed", asR12Dxf, {lwpolyline(48, "2", three)},
         polyline(0, "2", "0", changed(1, {"6,8", "-0.25", "3", "4"})), false},
        {"the second start width changed", asR12Dxf, {lwpolyline(48, "2", three)},
         polyline(0, "2", "0", changed(1, {"6,8", "0.25", "9", "4"})), false},
        {"the third end width changed", asR12Dxf, {lwpolyline(48, "2", three)},
         polyline(0, "2", "0", changed(2, {"7,7", "0", "0", "1"})), false},
        {"the third point moved", asR12Dxf, {lwpolyline(48, "2", three)},
         polyline(0, "2", "0", changed(2, {"7,8", "0", "0", "0"})), false},
        {"the last vertex lost", asR12Dxf, {lwpolyline(48, "2", three)},
         polyline(0, "2", "0", {three[0], three[1]}), false},
        {"another elevation", asR12Dxf, {lwpolyline(48, "2", three)}, polyline(0, "3", "0", three), false},
        {"R13 DWG vertices off the elevation", asR13Dwg, {lwpolyline(48, "2", three)},
         polyline(0, "2", "0", three), false},
        {"no longer closed", asR12Dxf, {lwpolyline(48 | 512, "0", three)}, polyline(0, "0", "0", three), false},
    };
    // The comparison gets a span of this one row only, so no other row can hide a difference that
    // this row leaves.
    const test::AllowedDifference row = sharedRow("lwpolyline-as-polyline");
    for (const auto& c : cases) {
        test::RoundTripComparison comparison(std::span<const test::AllowedDifference>(&row, 1));
        // compare returns the lines that no row accounts for, so an empty result means the two
        // sides count as equal.
        EXPECT_EQ(comparison.compare(c.first, c.second, c.c).empty(), c.equal) << c.name;
    }
}

// With no row, what is left is the lines of each side the other lacks, counted with their
// repeats and whatever their order, sorted.
TEST(RoundTripComparisonLines, AreTheLinesOfEachSideTheOtherLacks) {
    using Lines = std::vector<std::string>;
    const struct {
        const char* name;
        test::DumpLines first;
        test::DumpLines second;
        Lines left;
    } cases[] = {
        {"the same", {"a", "b"}, {"a", "b"}, {}},
        {"in another order", {"a", "b", "c"}, {"c", "a", "b"}, {}},
        {"one changed", {"a", "b", "c"}, {"a", "x", "c"}, {"- b", "+ x"}},
        {"one changed and the rest moved", {"a", "b", "c"}, {"c", "a", "x"}, {"- b", "+ x"}},
        {"a repeat lost", {"a", "b", "a"}, {"a", "b"}, {"- a"}},
        {"a repeat gained elsewhere", {"a", "b", "c"}, {"a", "a", "c"}, {"- b", "+ a"}},
        {"lines added at the end", {"a"}, {"a", "z", "b"}, {"+ b", "+ z"}},
        {"lines lost at the end", {"b", "a", "c"}, {"b"}, {"- a", "- c"}},
        {"both empty", {}, {}, {}},
    };
    for (const auto& c : cases) {
        // No rows are given and the case is default, so every line one side lacks is left.
        test::RoundTripComparison comparison({});
        EXPECT_EQ(comparison.compare(c.first, c.second, test::RoundTripCase{}), c.left) << c.name;
    }
}

} // namespace
} // namespace tracemill
