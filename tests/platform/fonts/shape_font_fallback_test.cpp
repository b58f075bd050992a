// Text of shape-font styles whose fonts are missing, drawn with the host's faces installed as
// the program installs them (fixtures of tests/data/pictures, from DXF and through DWG): a
// missing shape font draws in the built-in stroke font whatever installed face its name
// begins ("r.shx", "z.shx"), and CJK and Hangul characters of a style whose big font is
// missing draw as glyphs of an installed face that has them instead of '?'.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../toolkit/display/recorded_strokes.h"
#include "host_font_pictures.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/core/system_context.h"

namespace tracemill {
namespace {

using Lines = std::vector<std::string>;

using ShapeFontFallback = test::HostFontPictures;

bool isFill(const std::string& line) { return line.starts_with("polygon") || line.starts_with("polyPolygon"); }

// The strokes of a band of device rows, moved up by `shift`.
std::multiset<test::Stroke> band(const std::set<test::Stroke>& strokes, double low, double high, int shift) {
    std::multiset<test::Stroke> out;
    for (const test::Stroke& s : strokes) {
        const int y0 = s.first.second, y1 = s.second.second;
        if (std::min(y0, y1) < low || std::max(y0, y1) > high) continue;
        out.insert({{s.first.first, y0 - shift}, {s.second.first, y1 - shift}});
    }
    return out;
}

// The same text in "simplex.shx" and in each shape font no machine has: every row draws the
// strokes of the first, and nothing is filled (a host face would fill its glyphs).
TEST_F(ShapeFontFallback, AMissingShapeFontDrawsInTheStrokeFont) {
    constexpr int kRows = 7;  // "Standard", then r, z, c, d, xyz and q
    for (const auto& [name, d] : readBoth("missing_shape_fonts_2000.dxf")) {
        SCOPED_TRACE(name);
        // 10 device units a drawing unit: the rows 200 units apart.
        const Lines lines = draw(d, {60, -60}, 160, 1600);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), isFill), 0) << "no text drawn in a host face";
        const std::set<test::Stroke> strokes = test::strokesOf(lines);
        const double base = device(d, {0, 0}).y, step = device(d, {0, -20}).y - base;
        ASSERT_NEAR(std::fabs(step), 200.0, 1e-6);
        const double up = -step / 20.0;  // device units a drawing unit upwards
        // Row i: from below its descent to above its capitals, moved onto row 0.
        const auto row = [&](int i) {
            const double y = base + i * step, a = y - 5.0 * up, b = y + 15.0 * up;
            return band(strokes, std::min(a, b), std::max(a, b), int(std::lround(i * step)));
        };
        const std::multiset<test::Stroke> standard = row(0);
        ASSERT_GT(standard.size(), 20u);
        for (int i = 1; i < kRows; ++i) EXPECT_TRUE(row(i) == standard) << "row " << i << " is not the stroke font";
    }
}

// Chinese and Korean characters of a style whose big font is missing are filled glyphs of an
// installed face, each about the text's height, side by side before the "AB" that follows in
// the stroke font; without glyph outlines from the host, '?' stands in for them as before.
TEST_F(ShapeFontFallback, WideCharactersOfAMissingBigFontDrawInAnInstalledFace) {
    for (const auto& [name, d] : readBoth("cjk_big_font_2000.dxf")) {
        SCOPED_TRACE(name);
        const Lines lines = draw(d, {30, 5}, 80, 800);  // 10 device units a drawing unit
        std::vector<std::pair<double, double>> glyphsX;  // each fill's horizontal extent
        double glyphTop = -1e300, glyphBottom = 1e300;
        for (const std::string& line : lines) {
            if (!isFill(line)) continue;
            double left = 1e300, right = -1e300;
            for (const test::DevicePair& p : test::fillPointsOf(line)) {
                left = std::min(left, double(p.first));
                right = std::max(right, double(p.first));
                glyphTop = std::max(glyphTop, double(p.second));
                glyphBottom = std::min(glyphBottom, double(p.second));
            }
            glyphsX.push_back({left, right});
        }
        ASSERT_EQ(glyphsX.size(), 4u) << "two Chinese and two Korean glyphs";
        for (size_t i = 1; i < glyphsX.size(); ++i)
            EXPECT_GE(glyphsX[i].first, glyphsX[i - 1].second - 2) << "glyph " << i << " after the one before";
        EXPECT_GT(glyphTop - glyphBottom, 0.7 * 100) << "about the text's height of 10";
        EXPECT_LT(glyphTop - glyphBottom, 1.4 * 100);
        // "AB" in the stroke font, after the glyphs.
        double strokesLeft = 1e300;
        for (const test::Stroke& s : test::strokesOf(lines)) strokesLeft = std::min(strokesLeft, double(s.first.first));
        EXPECT_GE(strokesLeft, glyphsX.back().second - 2);

        dbSetGlyphOutlineHook(nullptr);
        const Lines without = draw(d, {30, 5}, 80, 800);
        dbSetGlyphOutlineHook(GlyphOutlineProvider);
        EXPECT_EQ(std::count_if(without.begin(), without.end(), isFill), 0);
        EXPECT_GT(test::strokesOf(without).size(), test::strokesOf(lines).size()) << "'?' for each";
    }
}

} // namespace
} // namespace tracemill
