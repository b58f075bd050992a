// Text in a TrueType face that names no character set of its own is read in the drawing's code
// page: the fixture of tests/data/pictures is an ANSI_1251 drawing whose "А4" (bytes C0 34),
// read from its DXF and from the DWG our writer makes of it, must draw the glyphs of the same
// text written as "\U+0410" (in "ansi_1252", where the host reads an ANSI face's bytes, C0 is
// "À"), and the face's diameter sign "%%c" those of "\U+00D8" (not the page's D8, "Ш").
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host_font_pictures.h"

namespace tracemill {
namespace {

using CodePageText = test::HostFontPictures;

using test::glyphsByEntity;
using test::moved;
using test::Outline;

TEST_F(CodePageText, TextOfTheDrawingsCodePageDrawsItsOwnLetters) {
    const char* const pairs[] = {"TEXT А4", "MTEXT А4", "TEXT %%c", "MTEXT %%c"};
    for (const auto& [name, d] : readBoth("cyrillic_text_2000.dxf")) {
        SCOPED_TRACE(name);
        // 10 device units per drawing unit: the pairs lie 20 units (200 device units) apart.
        const std::vector<std::vector<Outline>> glyphs = glyphsByEntity(draw(d, {90.0, -5.0}, 240.0, 2400));
        ASSERT_EQ(glyphs.size(), 9u);
        const Point2 top = device(d, {0.0, 0.0}), below = device(d, {0.0, -20.0}), right = device(d, {160.0, 0.0});
        const long down = std::lround(below.y - top.y), across = std::lround(right.x - top.x);
        for (size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(pairs[i]);
            const std::vector<Outline>& inPage = glyphs[2 * i];
            ASSERT_FALSE(inPage.empty()) << "the text draws";
            EXPECT_EQ(moved(inPage, 0, down), glyphs[2 * i + 1]) << "as the text written with \\U+";
        }
        // The check can tell the letters apart: "À4" is another picture than "А4".
        EXPECT_NE(moved(glyphs[0], across, 0), glyphs[8]);
    }
}

} // namespace
} // namespace tracemill
