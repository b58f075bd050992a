#include "platform/fonts/host_fonts.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "platform/fonts/face_matching.h"
#include "platform/fonts/font_cache.h"
#include "platform/fonts/host_font_state.h"
#include "platform/fonts/font_substitutions.h"
#include "test_paths.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/core/system_context.h"
#include "toolkit_fixture.h"

namespace tracemill {
namespace {

class HostFonts : public test::ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        ASSERT_EQ(dbHostStartup(), 1);
        ASSERT_EQ(FT_Init_FreeType(&library), 0);
    }
    void TearDown() override {
        dbSetGlyphCurveSegments(4);
        FT_Done_FreeType(library);
        dbHostShutdown();
        ToolkitTest::TearDown();
    }

    // Looks a face up as the font finder does; the request as answered.
    static TrueTypeLookup lookup(std::string name, std::string family, int32_t params = 0) {
        TrueTypeLookup request{std::move(name), std::move(family), params};
        dbTrueTypeFontLookup(request, nullptr);
        return request;
    }

    static GlyphOutline outline(const TrueTypeLookup& face, uint16_t code, Point2 origin = {}, bool unicode = false) {
        GlyphRequest request;
        request.code = code;
        request.unicode = unicode;
        request.origin = origin;
        request.face = &face;
        EXPECT_EQ(GlyphOutlineProvider(request, nullptr), 0);
        return request.outline;
    }

    // The face FreeType opens from the file the finder chose, with its glyph for a character
    // loaded unscaled.
    FT_Face openGlyph(const TrueTypeLookup& face, uint32_t character) {
        const FontCacheEntry* entry = dbFontCacheFind(face.family, face.bold(),
                                                      face.italic());
        EXPECT_NE(entry, nullptr);
        if (!entry) return nullptr;
        FT_Face ftFace = nullptr;
        EXPECT_EQ(FT_New_Face(library, entry->file.c_str(), entry->faceIndex, &ftFace), 0);
        EXPECT_EQ(FT_Load_Char(ftFace, character, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP), 0);
        return ftFace;
    }

    // Line pieces and curve pieces of a glyph's outline, as FreeType decomposes it.
    struct Pieces {
        int lines = 0;
        int conics = 0;
        int cubics = 0;
    };
    static Pieces pieces(FT_Outline& outline) {
        Pieces counted;
        FT_Outline_Funcs funcs{};
        funcs.move_to = [](const FT_Vector*, void*) { return 0; };
        funcs.line_to = [](const FT_Vector*, void* p) { return ++static_cast<Pieces*>(p)->lines, 0; };
        funcs.conic_to = [](const FT_Vector*, const FT_Vector*, void* p) { return ++static_cast<Pieces*>(p)->conics, 0; };
        funcs.cubic_to = [](const FT_Vector*, const FT_Vector*, const FT_Vector*, void* p) {
            return ++static_cast<Pieces*>(p)->cubics, 0;
        };
        FT_Outline_Decompose(&outline, &funcs, &counted);
        return counted;
    }

    static size_t segmentCount(const GlyphOutline& outline) {
        size_t count = 0;
        for (const auto& contour : outline.contours) count += contour.size();
        return count;
    }

    FT_Library library = nullptr;
};

TEST_F(HostFonts, FaceFoundByFileNameFaceNameAndVerticalName) {
    const struct {
        const char* name;
        const char* file;
        const char* family;
        int32_t params;
        const char* foundName;
        const char* foundFamily;
    } cases[] = {
        {"by file name", "DejaVuSans.ttf", "", 0, "DejaVuSans.ttf", "DejaVu Sans"},
        {"by file name in another case", "C:\\Fonts\\dejavusans.TTF", "", 0, "C:\\Fonts\\dejavusans.TTF", "DejaVu Sans"},
        {"by face name", "", "DejaVu Sans", 0, "", "DejaVu Sans"},
        {"bold", "", "DejaVu Sans", TrueTypeLookup::kBold, "", "DejaVu Sans"},
        {"bold italic", "", "DejaVu Sans", TrueTypeLookup::kBold | TrueTypeLookup::kItalic, "", "DejaVu Sans"},
        {"vertical name without its '@'", "", "@DejaVu Sans", 0, "", "DejaVu Sans"},
        {"unknown face cleared", "", "No Such Face Anywhere", 0, "", ""},
        {"unknown file cleared", "nosuchfont.ttf", "", 0, "", ""},
        // Only the whole name counts: a missing shape font whose name begins an installed
        // file's ("Z003-MediumItalic.otf", "C059-BdIta.otf", "D050000L.otf") is not that face,
        // nor is a face name that only begins a family.
        {"a one-letter file name", "z.shx", "", 0, "", ""},
        {"a one-letter file name of a bold face", "c.shx", "", 0, "", ""},
        {"a one-letter file name of a symbol face", "D.SHX", "", 0, "", ""},
        {"the beginning of a file name", "C059-Bd.ttf", "", 0, "", ""},
        {"the beginning of a face name", "", "DejaVu", 0, "", ""},
        {"a character set the face lacks", "", "DejaVu Sans", 128 << 8, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TrueTypeLookup found = lookup(c.file, c.family, c.params);
        EXPECT_EQ(found.name, c.foundName);
        EXPECT_EQ(found.family, c.foundFamily);
    }
}

// The kind of face a name says, which chooses the stand-in of a TrueType file or face that
// neither the installed fonts nor the table have.
TEST(FaceKinds, TheWordsOfANameSayItsKind) {
    const struct {
        const char* name;
        FaceKind kind;
    } cases[] = {
        {"LiberationSans-Regular", FaceKind::kSans}, {"Gill Sans MT", FaceKind::kSans},
        {"Microsoft Sans Serif", FaceKind::kSans},   {"Noto Sans-Serif", FaceKind::kSans},
        {"Century Gothic", FaceKind::kSans},        {"isocpeur", FaceKind::kSans},
        {"LiberationSerif-Bold", FaceKind::kSerif},  {"Book Antiqua", FaceKind::kSerif},
        {"Palatino Linotype", FaceKind::kSerif},     {"TimesNewRomanPS", FaceKind::kSerif},
        {"LiberationMono-Regular", FaceKind::kMono}, {"Source Code Pro", FaceKind::kMono},
        {"DejaVu Sans Mono", FaceKind::kMono},       {"Courier10 BT", FaceKind::kMono},
        {"Wingdings", FaceKind::kUnknown},           {"C059-Bd", FaceKind::kUnknown},
        {"", FaceKind::kUnknown},
    };
    for (const auto& c : cases) EXPECT_EQ(dbFaceKindOfName(c.name), c.kind) << c.name;
}

// A TrueType file or face not installed and not in the table takes the first installed stand-in
// of the kind its name says, with the bold and italic its name says when it asks for none; a
// name that says no kind, and a shape font, find nothing.
TEST_F(HostFonts, FacesNoTableNamesStandInByTheKindTheirNameSays) {
    const auto firstInstalled = [](std::string_view face) {
        const TrueTypeLookup row = lookup("", std::string(face), 0);
        return row.family;
    };
    const std::string sans = firstInstalled("Arial"), serif = firstInstalled("Times New Roman"),
                      mono = firstInstalled("Courier New");
    ASSERT_FALSE(sans.empty() || serif.empty() || mono.empty()) << "setup installs DejaVu and URW faces";
    const TrueTypeLookup liberation = lookup("LiberationSerif-BoldItalic.ttf", "", TrueTypeLookup::kNoParameters);
    EXPECT_EQ(liberation.family, serif);
    EXPECT_TRUE(liberation.bold() && liberation.italic());
    EXPECT_EQ(lookup("SourceCodePro-Regular.otf", "", TrueTypeLookup::kNoParameters).family, mono);
    EXPECT_EQ(lookup("gills.ttf", "Gill Sans MT", 0).family, sans);
    EXPECT_EQ(lookup("wingding.ttf", "", TrueTypeLookup::kNoParameters).family, "") << "says no kind";
    EXPECT_EQ(lookup("sans.shx", "", TrueTypeLookup::kNoParameters).family, "") << "a shape font";
}

TEST_F(HostFonts, CommonFaceNamesStandInForFacesNotInstalled) {
    const TrueTypeLookup found = lookup("arial.ttf", "Arial");
    ASSERT_FALSE(found.family.empty()) << "Arial has installed stand-ins";
    const auto sans = dbFontSubstitutions().front();
    ASSERT_EQ(sans.face, "Arial");
    EXPECT_NE(std::find(sans.standIns.begin(), sans.standIns.end(), found.family), sans.standIns.end())
        << found.family;
    EXPECT_EQ(found.name, "arial.ttc") << "the file name is tried as a collection first";
    // Rows that end in a DejaVu face (which setup installs) always find a stand-in.
    for (const FontSubstitution& row : dbFontSubstitutions()) {
        if (!row.standIns.back().starts_with("DejaVu")) continue;
        EXPECT_TRUE(std::any_of(row.standIns.begin(), row.standIns.end(), [](std::string_view s) {
            return dbIsFamilyInstalled(s);
        })) << row.face;
    }
}

// A font file of a face the table names, asked for alone ("arial.ttf", as a style without the
// face name in its extended data asks) or with its face, draws in a stand-in of that face's row:
// the file's face is had by its name. Before, a file asked for alone was missing, so Arial drew
// in the stroke font. A bold or italic file asks for its style.
TEST_F(HostFonts, FilesOfFacesTheTableNamesStandInLikeTheirFaces) {
    const auto rowOf = [](std::string_view face) {
        for (const FontSubstitution& row : dbFontSubstitutions()) {
            if (row.face == face) return row;
        }
        ADD_FAILURE() << face << " has no row";
        return FontSubstitution{};
    };
    for (const KnownFontFile& known : dbKnownFontFiles()) {
        SCOPED_TRACE(std::string(known.file));
        const FontSubstitution row = rowOf(known.face);
        const bool standIn = std::any_of(row.standIns.begin(), row.standIns.end(), [](std::string_view s) {
            return dbIsFamilyInstalled(s);
        });
        for (const char* extension : {".ttf", ".TTF"}) {
            const TrueTypeLookup alone = lookup(std::string(known.file) + extension, "", TrueTypeLookup::kNoParameters);
            const TrueTypeLookup named = lookup(std::string(known.file) + extension, std::string(known.face), 0);
            if (!standIn) {
                EXPECT_EQ(alone.family, "") << "no stand-in of " << known.face << " is installed";
                continue;
            }
            EXPECT_NE(std::find(row.standIns.begin(), row.standIns.end(), alone.family), row.standIns.end())
                << alone.family;
            EXPECT_EQ(alone.family, named.family);
            EXPECT_EQ(alone.bold(), known.bold);
            EXPECT_EQ(alone.italic(), known.italic);
        }
    }
    // Every face of the table, asked for by its name, has the same stand-in.
    for (const FontSubstitution& row : dbFontSubstitutions()) {
        const TrueTypeLookup face = lookup("", std::string(row.face), 0);
        if (face.family.empty()) continue;
        EXPECT_NE(std::find(row.standIns.begin(), row.standIns.end(), face.family), row.standIns.end()) << row.face;
    }
    // Here, where setup installs the URW faces, Arial is Nimbus Sans or Liberation Sans.
    const TrueTypeLookup arial = lookup("arial.ttf", "", TrueTypeLookup::kNoParameters);
    EXPECT_TRUE(arial.family == "Liberation Sans" || arial.family == "Nimbus Sans") << arial.family;
}

TEST_F(HostFonts, OutlineOfAIsFreeTypesOwnScaledToCapitalHeight) {
    const TrueTypeLookup face = lookup("", "DejaVu Sans");
    ASSERT_EQ(face.family, "DejaVu Sans");
    const Point2 origin{100.0, -50.0};
    const GlyphOutline got = outline(face, 'A', origin);

    FT_Face ftFace = openGlyph(face, 'A');
    ASSERT_NE(ftFace, nullptr);
    const double scale = 1000.0 / double(ftFace->glyph->metrics.horiBearingY);
    const FT_Outline& o = ftFace->glyph->outline;
    ASSERT_EQ(got.contours.size(), size_t(o.n_contours));
    int first = 0;
    for (int c = 0; c < o.n_contours; ++c) {
        SCOPED_TRACE(c);
        const int last = o.contours[c];
        HatchSegments expected;
        for (int i = first; i <= last; ++i) {
            ASSERT_TRUE(FT_CURVE_TAG(o.tags[i]) == FT_CURVE_TAG_ON) << "'A' has straight edges only";
            const FT_Vector& a = o.points[i];
            const FT_Vector& b = o.points[i == last ? first : i + 1];
            expected.push_back({{a.x * scale + origin.x, a.y * scale + origin.y},
                                {b.x * scale + origin.x, b.y * scale + origin.y}});
        }
        ASSERT_EQ(got.contours[c].size(), expected.size());
        for (size_t s = 0; s < expected.size(); ++s) {
            EXPECT_NEAR(got.contours[c][s].start.x, expected[s].start.x, 1e-9);
            EXPECT_NEAR(got.contours[c][s].start.y, expected[s].start.y, 1e-9);
            EXPECT_NEAR(got.contours[c][s].end.x, expected[s].end.x, 1e-9);
            EXPECT_NEAR(got.contours[c][s].end.y, expected[s].end.y, 1e-9);
        }
        first = last + 1;
    }
    EXPECT_DOUBLE_EQ(got.advance, double(ftFace->glyph->metrics.horiAdvance) * scale);
    EXPECT_EQ(got.flags, kGlyphOutlineFill);
    // The capital stands 1,000 units above the baseline.
    double top = -1e9;
    for (const auto& contour : got.contours)
        for (const HatchSegment& s : contour) top = std::max(top, s.start.y);
    EXPECT_NEAR(top - origin.y, 1000.0, 1e-9);
    FT_Done_Face(ftFace);
}

TEST_F(HostFonts, CurvePiecesAreFlattenedWithTheSegmentCount) {
    const TrueTypeLookup face = lookup("", "DejaVu Sans");
    FT_Face ftFace = openGlyph(face, 'O');
    ASSERT_NE(ftFace, nullptr);
    const Pieces p = pieces(ftFace->glyph->outline);
    ASSERT_GT(p.conics, 0);
    ASSERT_EQ(p.cubics, 0);
    for (int steps : {4, 1, 8}) {
        SCOPED_TRACE(steps);
        dbSetGlyphCurveSegments(steps);
        const GlyphOutline got = outline(face, 'O');
        EXPECT_EQ(segmentCount(got), size_t(p.lines + steps * p.conics));
        for (const auto& contour : got.contours) {
            ASSERT_FALSE(contour.empty());
            EXPECT_EQ(contour.back().end, contour.front().start) << "closed";
            for (size_t s = 1; s < contour.size(); ++s) EXPECT_EQ(contour[s].start, contour[s - 1].end);
        }
    }
    EXPECT_EQ(dbSetGlyphCurveSegments(0), 8) << "0 keeps the count";
    EXPECT_EQ(dbSetGlyphCurveSegments(4), 8);
    FT_Done_Face(ftFace);
}

TEST_F(HostFonts, CubicPiecesOfCffFacesUseTheSameCount) {
    const TrueTypeLookup face = lookup("", "Nimbus Sans");
    if (face.family.empty()) {
        if (test::runningInCi()) FAIL() << "Nimbus Sans (fonts-urw-base35) missing under CI=true";
        GTEST_SKIP() << "no Nimbus Sans installed";
    }
    FT_Face ftFace = openGlyph(face, 'O');
    ASSERT_NE(ftFace, nullptr);
    const Pieces p = pieces(ftFace->glyph->outline);
    ASSERT_GT(p.cubics, 0);
    EXPECT_EQ(segmentCount(outline(face, 'O')), size_t(p.lines + 4 * p.cubics));
    FT_Done_Face(ftFace);
}

TEST_F(HostFonts, DoubleByteCharacterTakesTwoRequests) {
    const TrueTypeLookup ansi = lookup("", "DejaVu Sans");
    ASSERT_EQ(ansi.family, "DejaVu Sans");
    TrueTypeLookup japanese = ansi;
    japanese.params = 128 << 8;
    // 0x81 0x80 is the division sign in the Japanese page, 0xF7 in the ANSI page; 0x81 0x7E
    // (a trail byte below 0x80) is the multiplication sign, 0xD7.
    const struct {
        uint8_t lead, trail, ansiCode;
    } cases[] = {{0x81, 0x80, 0xF7}, {0x81, 0x7E, 0xD7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trail);
        EXPECT_TRUE(outline(japanese, c.lead).contours.empty()) << "the first byte draws nothing";
        const GlyphOutline got = outline(japanese, c.trail);
        const GlyphOutline expected = outline(ansi, c.ansiCode);
        ASSERT_FALSE(expected.contours.empty());
        EXPECT_EQ(got.contours, expected.contours);
        EXPECT_EQ(got.advance, expected.advance);
    }
}

TEST_F(HostFonts, AUnicodeRequestIsNoByteOfTheFacesSet) {
    const TrueTypeLookup ansi = lookup("", "DejaVu Sans");
    ASSERT_EQ(ansi.family, "DejaVu Sans");
    TrueTypeLookup cyrillic = ansi;
    cyrillic.params = 204 << 8;
    TrueTypeLookup japanese = ansi;
    japanese.params = 128 << 8;
    // C0 is "А" (U+0410) in the Cyrillic set, U+00C0 is "À".
    const GlyphOutline capitalA = outline(cyrillic, 0xC0);
    const GlyphOutline graveA = outline(cyrillic, 0xC0, {}, true);
    ASSERT_FALSE(capitalA.contours.empty());
    EXPECT_EQ(capitalA.contours, outline(ansi, 0x410, {}, true).contours);
    EXPECT_EQ(graveA.contours, outline(ansi, 0xC0).contours);
    EXPECT_NE(graveA.contours, capitalA.contours);
    // A Unicode character between the two bytes of a double-byte one drops the waiting lead.
    EXPECT_TRUE(outline(japanese, 0x81).contours.empty());
    EXPECT_EQ(outline(japanese, 0xC0, {}, true).contours, graveA.contours);
    EXPECT_EQ(outline(japanese, 'A').contours, outline(ansi, 'A').contours);
}

TEST_F(HostFonts, InstallAsTheToolkitsFontFinderAndGlyphHook) {
    dbSetFontFinder(dbTrueTypeFontLookup);
    dbSetGlyphOutlineHook(GlyphOutlineProvider);
    EXPECT_EQ(gSystemContext->fontFinder, &dbTrueTypeFontLookup);
    EXPECT_EQ(gOutputHookTable->glyphOutline, &GlyphOutlineProvider);
}

TEST_F(HostFonts, TheConfigurationIsReadOnceByTheFirstLookupOfAnyThread) {
    // The start reads no configuration: a drawing without TrueType styles never needs it.
    ASSERT_NE(dbHostFontState(), nullptr);
    EXPECT_EQ(dbHostFontState()->config, nullptr);
    // Threads that look faces up at once (the window's drawing thread and a load, say) read it
    // once between them and all find what one lookup alone finds.
    std::vector<std::string> families(4);
    {
        std::vector<std::thread> threads;
        for (std::string& family : families)
            threads.emplace_back([&family] { family = lookup("", "DejaVu Sans").family; });
        for (std::thread& thread : threads) thread.join();
    }
    FcConfig* const read = dbHostFontState()->config;
    ASSERT_NE(read, nullptr);
    const std::string alone = lookup("", "DejaVu Sans").family;
    EXPECT_EQ(alone, "DejaVu Sans");
    for (const std::string& family : families) EXPECT_EQ(family, alone);
    EXPECT_EQ(dbHostFontState()->config, read) << "read once";
}

TEST_F(HostFonts, NothingWithoutAFace) {
    const TrueTypeLookup unknown{"", "Not Looked Up", 0};
    EXPECT_TRUE(outline(unknown, 'A').contours.empty());
    GlyphRequest request;
    request.code = 'A';
    EXPECT_EQ(GlyphOutlineProvider(request, nullptr), 0);
    EXPECT_TRUE(request.outline.contours.empty());

    const TrueTypeLookup face = lookup("", "DejaVu Sans");
    dbHostShutdown();
    EXPECT_TRUE(outline(face, 'A').contours.empty()) << "after shut-down";
    EXPECT_EQ(lookup("", "DejaVu Sans").family, "") << "nothing is found after shut-down";
    ASSERT_EQ(dbHostStartup(), 1);
}

} // namespace
} // namespace tracemill
