// The picture fixture with the host's faces installed as the program installs them: the font
// finder and the glyph outlines of platform/fonts, so that TrueType text and the faces that
// stand in for missing fonts draw as in the program.
#pragma once

#include <gtest/gtest.h>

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

} // namespace tracemill::test
