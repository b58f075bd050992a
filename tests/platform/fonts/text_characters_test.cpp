// Every character of a text as the drawing holds it, with the host's faces installed as the
// program installs them (fixtures of tests/data/pictures, from DXF and through DWG): the
// letters of a code page that some fonts keep signs at, the escapes in lower-case hexadecimal,
// the stroke font's stand-ins for accented letters, CJK characters of a missing big font in its
// square cells, and the stand-in face of a TrueType file by the kind of face its name says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "../../toolkit/display/recorded_strokes.h"
#include "host_font_pictures.h"

namespace tracemill {
namespace {

using test::glyphsByEntity;
using test::moved;
using test::Outline;
using Lines = std::vector<std::string>;

using TextCharacters = test::HostFontPictures;

// The recorded lines of each entity drawn, in drawing order.
std::vector<Lines> linesByEntity(const Lines& lines) {
    std::vector<Lines> entities;
    for (const std::string& line : lines) {
        if (line.starts_with("entityBegin")) entities.emplace_back();
        else if (!entities.empty()) entities.back().push_back(line);
    }
    return entities;
}

// The strokes moved by (dx, dy) device units.
std::set<test::Stroke> movedStrokes(const std::set<test::Stroke>& strokes, int dx, int dy) {
    std::set<test::Stroke> out;
    for (const auto& [a, b] : strokes) out.insert({{a.first + dx, a.second + dy}, {b.first + dx, b.second + dy}});
    return out;
}

// The glyphs moved so that the lowest and leftmost point of all of them is at the origin.
std::vector<Outline> atOrigin(const std::vector<Outline>& glyphs) {
    long left = 0, bottom = 0;
    bool first = true;
    for (const Outline& outline : glyphs)
        for (const auto& [x, y] : outline) {
            left = first ? x : std::min(left, x);
            bottom = first ? y : std::min(bottom, y);
            first = false;
        }
    return moved(glyphs, -left, -bottom);
}

// Whether two sets of glyphs have the same outlines, point by point within `tolerance` device
// units (MTEXT places its line by its ink, a fraction of a device unit off a TEXT's pen).
bool sameGlyphs(const std::vector<Outline>& a, const std::vector<Outline>& b, long tolerance) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size()) return false;
        for (size_t j = 0; j < a[i].size(); ++j)
            if (std::labs(a[i][j].first - b[i][j].first) > tolerance ||
                std::labs(a[i][j].second - b[i][j].second) > tolerance)
                return false;
        }
    return true;
}

// TEXT of the bytes 160-255 of "ansi_1252" draws the letters they are, in a TrueType face and in
// the stroke font that stands in for a missing shape font (its accented letters from a host
// face, never '?'), as the same characters written as "\U+00XX" escapes and as MTEXT; the
// degree and plus-minus signs still come from their bytes (B0, B1) as from %%d and %%p.
TEST_F(TextCharacters, TextOfEveryByteOfItsCodePageDrawsItsCharacters) {
    for (const auto& [name, d] : readBoth("accented_text_2000.dxf")) {
        SCOPED_TRACE(name);
        // 5 device units a drawing unit: the rows lie 100 device units apart.
        const Lines lines = draw(d, {1000.0, -40.0}, 2000.0, 10000);
        const std::vector<Lines> entities = linesByEntity(lines);
        const std::vector<std::vector<Outline>> glyphs = glyphsByEntity(lines);
        ASSERT_EQ(entities.size(), 10u);
        ASSERT_EQ(glyphs.size(), 10u);
        const long down = std::lround(device(d, {0.0, -20.0}).y - device(d, {0.0, 0.0}).y);
        for (int column = 0; column < 2; ++column) {
            SCOPED_TRACE(column == 0 ? "arial.ttf" : "the stroke font for txt");
            const size_t first = 5 * size_t(column);
            const std::vector<Outline>& bytes = glyphs[first];
            // Every character has ink but the no-break space (and, in the stroke font, the
            // degree and plus-minus signs are its own strokes).
            EXPECT_GE(bytes.size(), 92u) << "filled glyphs: none is a '?' of the stroke font";
            EXPECT_EQ(moved(bytes, 0, down), glyphs[first + 1]) << "as written with \\U+00XX";
            EXPECT_TRUE(sameGlyphs(atOrigin(bytes), atOrigin(glyphs[first + 2]), 2)) << "as MTEXT";
            const std::set<test::Stroke> signs = test::strokesOf(entities[first + 3]);
            if (column == 1) {
                EXPECT_GT(signs.size(), 10u) << "the stroke font's signs";
            }
            EXPECT_EQ(movedStrokes(signs, 0, int(down)), test::strokesOf(entities[first + 4]))
                << "bytes B0 B1 as %%d %%p";
            EXPECT_EQ(moved(glyphs[first + 3], 0, down), glyphs[first + 4]);
        }
    }
}

// "\U+" with lower-case hexadecimal digits (as widely used writers put every character outside
// the code page) draws the characters of the same escapes in upper case, in TEXT and MTEXT.
TEST_F(TextCharacters, EscapesWithLowerCaseDigitsDrawTheirCharacters) {
    for (const auto& [name, d] : readBoth("lowercase_escapes_2000.dxf")) {
        SCOPED_TRACE(name);
        const std::vector<std::vector<Outline>> glyphs = glyphsByEntity(draw(d, {120.0, -5.0}, 260.0, 2600));
        ASSERT_EQ(glyphs.size(), 8u);
        const long down = std::lround(device(d, {0.0, -20.0}).y - device(d, {0.0, 0.0}).y);
        const char* const pairs[] = {"TEXT CJK", "TEXT Greek and Cyrillic", "MTEXT CJK", "MTEXT Greek and Cyrillic"};
        for (size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(pairs[i]);
            EXPECT_EQ(glyphs[2 * i].size(), i % 2 ? 2u : 4u) << "a glyph for each character";
            EXPECT_EQ(moved(glyphs[2 * i], 0, down), glyphs[2 * i + 1]);
        }
    }
}

// Four CJK characters of a style whose big font (chineset.shx) is missing, drawn by an installed
// face, fill the big font's cells: one text height (10) each, 40 units for the four, not the
// about 1.4 heights each of the face's own proportions.
TEST_F(TextCharacters, CharactersOfAMissingBigFontFillItsCells) {
    for (const auto& [name, d] : readBoth("cjk_cell_2000.dxf")) {
        SCOPED_TRACE(name);
        const Lines lines = draw(d, {30.0, 5.0}, 80.0, 800);  // 10 device units a drawing unit
        const std::vector<std::vector<Outline>> glyphs = glyphsByEntity(lines);
        ASSERT_EQ(glyphs.size(), 1u);
        ASSERT_EQ(glyphs[0].size(), 4u);
        double left = 1e300, right = -1e300, top = -1e300, bottom = 1e300;
        for (const Outline& outline : glyphs[0])
            for (const auto& [x, y] : outline) {
                left = std::min(left, double(x)), right = std::max(right, double(x));
                top = std::max(top, double(y)), bottom = std::min(bottom, double(y));
            }
        const Point2 start = device(d, {0.0, 0.0}), end = device(d, {40.0, 0.0});
        EXPECT_GE(left, start.x - 2);
        EXPECT_LE(right, end.x + 2) << "the four cells end 40 units on";
        EXPECT_GT(right, end.x - 60) << "and the characters fill them";
        EXPECT_GT(top - bottom, 0.7 * 100) << "about the text's height";
        EXPECT_LT(top - bottom, 1.05 * 100);
    }
}

// A TrueType file or face that is not installed draws in the stand-in of the kind of face its
// name says: "LiberationSans-Regular.ttf" as "arial.ttf", "LiberationSerif-Regular.ttf" as
// "times.ttf", "LiberationMono-Regular.ttf" as "cour.ttf", the face "Gill Sans MT" as "arial.ttf".
TEST_F(TextCharacters, AMissingFaceDrawsInTheStandInOfItsKind) {
    for (const auto& [name, d] : readBoth("face_kinds_2000.dxf")) {
        SCOPED_TRACE(name);
        const std::vector<std::vector<Outline>> glyphs = glyphsByEntity(draw(d, {30.0, -60.0}, 160.0, 1600));
        ASSERT_EQ(glyphs.size(), 7u);
        const auto rowBelow = [&, &d = d](int rows) {
            return std::lround(device(d, {0.0, -20.0 * rows}).y - device(d, {0.0, 0.0}).y);
        };
        const struct {
            const char* name;
            size_t row, like;
        } rows[] = {{"LiberationSans-Regular.ttf", 1, 0},
                    {"LiberationSerif-Regular.ttf", 3, 2},
                    {"LiberationMono-Regular.ttf", 5, 4},
                    {"the face Gill Sans MT", 6, 0}};
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            EXPECT_EQ(glyphs[row.row].size(), 5u) << "\"Hello\" in a host face";
            EXPECT_EQ(glyphs[row.row], moved(glyphs[row.like], 0, rowBelow(int(row.row - row.like))));
        }
        EXPECT_NE(glyphs[2], moved(glyphs[0], 0, rowBelow(2))) << "serif is another face than sans";
        EXPECT_NE(glyphs[4], moved(glyphs[0], 0, rowBelow(4))) << "and so is mono";
    }
}

} // namespace
} // namespace tracemill
