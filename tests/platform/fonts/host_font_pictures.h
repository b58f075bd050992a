// The picture fixture with the host's faces installed as the program installs them: the font
// finder and the glyph outlines of platform/fonts, so that TrueType text and the faces that
// stand in for missing fonts draw as in the program.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../../toolkit/display/picture_fixture.h"
#include "platform/fonts/host_fonts.h"

namespace tracemill::test {

class HostFontPictures : public PictureFixture {
protected:
    void SetUp() override {
        PictureFixture::SetUp();
        ASSERT_EQ(dbHostStartup(), 1);
        dbSetFontFinder(dbTrueTypeFontLookup);
        // The recorder leaves the glyph outlines to the host, as the program's hook sets do.
        dbSetGlyphOutlineHook(GlyphOutlineProvider);
    }
    void TearDown() override {
        dbSetGlyphOutlineHook(nullptr);
        dbSetFontFinder(nullptr);
        PictureFixture::TearDown();
        dbHostShutdown();
    }
};

// The points of one filled glyph outline, in device units.
using Outline = std::vector<std::pair<long, long>>;

// The filled glyphs of each entity drawn, in drawing order, each as the points of its outline.
inline std::vector<std::vector<Outline>> glyphsByEntity(const std::vector<std::string>& lines) {
    std::vector<std::vector<Outline>> entities;
    for (const std::string& line : lines) {
        if (line.starts_with("entityBegin")) entities.emplace_back();
        if (!line.starts_with("polyPolygon") || entities.empty()) continue;
        Outline outline;
        std::istringstream in(line.substr(11));
        std::string word;
        while (in >> word) {
            const size_t comma = word.find(',');
            if (comma != std::string::npos)
                outline.emplace_back(std::stol(word.substr(0, comma)), std::stol(word.substr(comma + 1)));
        }
        entities.back().push_back(std::move(outline));
    }
    return entities;
}

// The glyphs moved by (dx, dy) device units.
inline std::vector<Outline> moved(std::vector<Outline> glyphs, long dx, long dy) {
    for (Outline& outline : glyphs)
        for (auto& [x, y] : outline) x += dx, y += dy;
    return glyphs;
}

} // namespace tracemill::test
