/*
 * Tests FontResolver, which turns a font name, an acceptance mask and optional TrueType family and
 * parameters into a ShapeFont record of the drawing, the caller's fallback, a built-in font or
 * null. The fixture replaces the system context's file finder, font finder and glyph routine with
 * stubs that count their calls. This lets tests show that a repeated request is answered from the
 * drawing's font list or its ring of missing names without searching again. Shape-name tests build
 * text styles and look shape numbers up by name and back, through a ten-entry cache kept in the
 * drawing's font state.
 */
#include "toolkit/core/fonts/font_resolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "font_test_support.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/stored_record.h"
#include "toolkit/core/file_name_resolver.h"
#include "toolkit/core/memory_services.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/core/record_list.h"
#include "toolkit/core/fonts/shape_names.h"
#include "toolkit_fixture.h"

namespace tracemill {

namespace {

// Folders the test file finder searches, and how often each finder was asked.
std::vector<std::filesystem::path> gSearchDirs;
// Reset in SetUp. Tests copy a counter before a repeated request and compare it afterwards to
// prove that nothing was searched.
int gFileFinderCalls = 0;
int gFontFinderCalls = 0;

// Joins the name to each search folder in order and returns 1 with the first one that resolves. On
// a miss it returns 0 and still hands the name back unchanged through outPath.
int fixtureFileFinder(const char* name, std::string& outPath, void*) {
    ++gFileFinderCalls;
    for (const std::filesystem::path& dir : gSearchDirs) {
        if (auto found = dbResolveFileName((dir / name).string())) {
            outPath = *found;
            return 1;
        }
    }
    outPath = name;
    return 0;
}

// A host that has three faces: it answers a face name (in the block's family) or a font file
// whose name without folder and extension is the face name, and clears the request otherwise.
// "Heavy" exists in bold only and is answered as bold.
void stubFontFinder(TrueTypeLookup& request, void*) {
    // Counted on every call, including those that end by clearing the request.
    ++gFontFinderCalls;
    std::string wanted = request.family;
    // Without a family, the name's stem stands for the face, so "arial.ttf" asks for "arial",
    // which matches Arial without regard to case.
    if (wanted.empty()) wanted = std::filesystem::path(request.name).stem().string();
    for (const char* face : {"Arial", "DejaVu Sans", "Heavy"}) {
        if (dbEqualsNoCase(wanted, face)) {
            // The family is rewritten to the face's own spelling, which the tests read back as
            // trueType.family (for example, "arial.ttf" ends up with "Arial").
            request.family = face;
            // Adds the bit that the TrueTypeRequests cases pair with bold, for the one face these
            // stubs offer only in bold.
            if (wanted == "Heavy") request.params |= 0x02000000;
            return;
        }
    }
    // An empty name and family is the not-found answer that the missing-name tests rely on.
    request.name.clear();
    request.family.clear();
}

// Fonts resolve as TrueType only while the toolkit has a glyph routine; its work is not
// needed here.
void stubGlyphFill(GlyphFillArguments&) {}

// Each test gets a fresh drawing and its own scratch folder named after the process and the test,
// so runs of different tests do not share files.
class FontResolverTest : public test::ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        drawing = dbCreateDrawing(nullptr, nullptr, 0, kVersionIndex2000);
        ASSERT_NE(drawing, nullptr);
        scratch = std::filesystem::temp_directory_path() /
                  ("tracemill_fonts_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(scratch);
        // Folders are searched in this order, so a file name present in more than one of them
        // resolves to the first.
        gSearchDirs = {test::fontFixtureDir(), scratch, test::testDataDir()};
        gFileFinderCalls = 0;
        gFontFinderCalls = 0;
        // Installed after ToolkitTest::SetUp so that they override it. Tests that set one to null
        // need no cleanup, because the next SetUp installs all three again.
        gSystemContext->fileFinder = fixtureFileFinder;
        gSystemContext->fontFinder = stubFontFinder;
        gSystemContext->glyphFill = stubGlyphFill;
    }
    void TearDown() override {
        // Turns off injected allocation failures in case a test stopped between arming and
        // disarming them.
        dbFailAllocationAfter(-1);
        dbFreeDrawing(drawing);
        std::filesystem::remove_all(scratch);
        ToolkitTest::TearDown();
    }

    // The tests treat entries 0 and 1 of the built-in fonts as simplex and gdt; GDT names and some
    // memory failures return these exact pointers.
    ShapeFont* simplex() { return gSystemContext->builtinFonts[0].get(); }
    ShapeFont* gdt() { return gSystemContext->builtinFonts[1].get(); }

    // The defaults are the primary-font mask, no family, and params -1, which TrueTypeRequests
    // describes as a style without TrueType parameters.
    ShapeFont* resolve(std::string_view name, uint16_t mask = kAcceptPrimaryFont, std::string_view family = {},
                       int32_t params = -1) {
        // The fixture's own fallback is passed so that a failed resolve can be recognised by
        // pointer identity.
        return FontResolver(drawing, name, mask, &fallback, family, params);
    }

    // Writes a file into the scratch folder, which the file finder searches too.
    void writeScratch(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(scratch / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // Counts only records loaded into the drawing; the built-in fonts and the missing-name ring do
    // not add to it.
    size_t loadedCount() const { return drawing->fonts.list.size(); }

    Drawing* drawing = nullptr;
    ShapeFont fallback;  // stands for the caller's fallback font
    std::filesystem::path scratch;
};

// Names are upper-cased and given an .SHX suffix unless they already end in .shx in any case.
// Other extensions stay in front of the added suffix ("a.b" gives "A.B.SHX"), .pfb keeps its own
// extension, and an empty name becomes just ".SHX".
TEST(FontNames, NormalisedShapeFileNames) {
    const struct {
        const char* name;
        const char* request;
    } cases[] = {
        {"romans", "ROMANS.SHX"},     {"romans.shx", "ROMANS.SHX"}, {"Txt", "TXT.SHX"},
        {"a.b", "A.B.SHX"},           {"a.shx", "A.SHX"},           {"font.x", "FONT.X.SHX"},
        {"isocp.SHX", "ISOCP.SHX"},   {"font.pfb", "FONT.PFB"},     {"", ".SHX"},
    };
    for (const auto& c : cases) EXPECT_EQ(genNormaliseShxName(c.name), c.request) << c.name;
}

// Each fixture file loads with its own kind byte, and the mask decides which kinds a request
// accepts.
TEST_F(FontResolverTest, ShapeFilesOfEveryKindAreLoadedOnce) {
    const struct {
        const char* name;
        uint16_t mask;
        const char* request;
        uint8_t kind;
    } cases[] = {
        {"shapes10", kAcceptPrimaryFont, "SHAPES10.SHX", 0x02},
        {"shapes11.shx", kAcceptPrimaryFont, "SHAPES11.SHX", 0x04},
        {"unifont", kAcceptPrimaryBesideBigFont, "UNIFONT.SHX", 0x10},
        {"bigfont", kAcceptBigFont, "BIGFONT.SHX", 0x08},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeFont* font = resolve(c.name, c.mask);
        ASSERT_NE(font, &fallback);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->request, c.request);
        EXPECT_EQ(font->kind, c.kind);
        std::string path = (test::fontFixtureDir() / c.request).string();
        std::transform(path.begin(), path.end(), path.begin(), [](char ch) { return char(std::toupper(ch)); });
        EXPECT_EQ(font->path, path) << "the found path, upper-cased";
        // The finder's count is saved so that the repeated request can be shown to come from the
        // list.
        const int calls = gFileFinderCalls;
        EXPECT_EQ(resolve(c.name, c.mask), font) << "a second request returns the same record";
        EXPECT_EQ(gFileFinderCalls, calls) << "and searches nothing";
    }
    // Four distinct files give four records, appended in request order, which is why index 2 is
    // UNIFONT and index 3 is BIGFONT below.
    EXPECT_EQ(loadedCount(), 4u);
    EXPECT_EQ(genFindFontByRequest(drawing, "UNIFONT.SHX"), drawing->fonts.list[2].get());
    EXPECT_EQ(genFindFontByPath(drawing, drawing->fonts.list[3]->path), drawing->fonts.list[3].get());
    // Lookup by request compares the normalised string exactly, so a lower-case spelling misses.
    EXPECT_EQ(genFindFontByRequest(drawing, "unifont.shx"), nullptr) << "case matters";

    // The same file under another request is found by its path.
    EXPECT_EQ(resolve("fonts\\shapes10"), drawing->fonts.list[0].get());
    // Still four records: the request string differs from SHAPES10.SHX, yet no record was added
    // for it.
    EXPECT_EQ(loadedCount(), 4u);
}

// TrueType names arrive as a pipe-separated spec, as a .ttf file name, or as a family with an
// empty name. Each case lists what the record should store and what the host was asked for.
TEST_F(FontResolverTest, TrueTypeRequests) {
    const struct {
        const char* name;
        const char* family;
        int32_t params;
        const char* request;
        int32_t storedParams;
        const char* path;
        const char* askedName;
        const char* askedFamily;
        bool bold;
        bool italic;
    } cases[] = {
        {"Arial|b1|i0|c0|p34", "", -1, "Arial", 0x02000000 + 34, "ARIAL", "", "Arial", true, false},
        {"Arial|b0|i1|c128|p2", "", 7, "Arial", 0x01000000 | (128 << 8) | 2, "ARIAL", "", "Arial", false, true},
        // A style without TrueType parameters (-1, every bit set) asks for the regular face.
        {"arial.ttf", "", -1, "arial.ttf", -1, "ARIAL.TTF", "arial.ttf", "Arial", false, false},
        {"", "DejaVu Sans", 0x22, "", 0x22, "DEJAVU SANS", "", "DejaVu Sans", false, false},
        {"dejavusans.ttf", "DejaVu Sans", 0, "dejavusans.ttf", 0, "DEJAVUSANS.TTF", "dejavusans.ttf", "DejaVu Sans",
         false, false},
        // The parameters of a bold italic style as a 2013 drawing stores them (0x3000022).
        {"arialbi.ttf", "Arial", 50331682, "arialbi.ttf", 50331682, "ARIALBI.TTF", "arialbi.ttf", "Arial", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + std::string("/") + c.family);
        ShapeFont* font = resolve(c.name, kAcceptPrimaryFont, c.family, c.params);
        ASSERT_NE(font, &fallback);
        EXPECT_EQ(font->kind, kFontKindTrueType);
        // Every case expects TrueType records to report 1000 here, whatever was requested.
        EXPECT_EQ(font->above, 1000);
        EXPECT_EQ(font->request, c.request);
        // In a pipe spec, b1 and i1 set the bold and italic bits and c and p fill the low bytes
        // (c128 p2 gives 128 << 8 | 2); the params argument is ignored there (7 in the second
        // case). Otherwise the params argument is stored unchanged.
        EXPECT_EQ(font->trueType.params, c.storedParams);
        // The path is the name upper-cased, or the family upper-cased when the name is empty.
        EXPECT_EQ(font->path, c.path);
        // A pipe spec hands the host no file name, only the family written before the first bar.
        EXPECT_EQ(font->trueType.name, c.askedName);
        EXPECT_EQ(font->trueType.family, c.askedFamily);
        EXPECT_EQ(font->trueType.bold(), c.bold);
        EXPECT_EQ(font->trueType.italic(), c.italic);
        const int calls = gFontFinderCalls;
        EXPECT_EQ(resolve(c.name, kAcceptPrimaryFont, c.family, c.params), font);
        EXPECT_EQ(gFontFinderCalls, calls);
    }
    EXPECT_EQ(gFileFinderCalls, 0) << "TrueType requests never look for files";

    // Other parameters make another record of the same face.
    ShapeFont* bold = resolve("Arial|b1|i0|c0|p34");
    // Same face but different bold and italic bits, so the params differ and a second record is
    // made instead of reusing the bold one.
    ShapeFont* italic = resolve("Arial|b0|i1|c0|p34");
    EXPECT_NE(bold, italic);
    EXPECT_EQ(italic->trueType.params, 0x01000000 + 34);
}

TEST_F(FontResolverTest, FaceAnsweredWithOtherParametersIsLoadedOnce) {
    ShapeFont* font = resolve("", kAcceptPrimaryFont, "Heavy", 0);
    ASSERT_NE(font, &fallback);
    EXPECT_EQ(font->trueType.params, 0x02000000) << "the host's answer is kept";
    // The repeat must match the record even though its stored params now differ from the 0 that
    // was asked for.
    EXPECT_EQ(resolve("", kAcceptPrimaryFont, "Heavy", 0), font);
    EXPECT_EQ(resolve("Heavy|b0"), font) << "another request of the same face and parameters, found by its path";
    EXPECT_EQ(loadedCount(), 1u);
}

TEST_F(FontResolverTest, TrueTypeFaceUnderTheBigFontMaskIsLoadedOnce) {
    // An explicit .ttf name resolves as TrueType even under the big-font companion mask, unlike a
    // plain name tried as a face (see the next test).
    ShapeFont* font = resolve("arial.ttf", kAcceptPrimaryBesideBigFont);
    ASSERT_EQ(font->kind, kFontKindTrueType);
    EXPECT_EQ(resolve("arial.ttf", kAcceptPrimaryBesideBigFont), font);
    EXPECT_EQ(loadedCount(), 1u);
    EXPECT_EQ(gFontFinderCalls, 1);
}

TEST_F(FontResolverTest, ShapeFileNotFoundTurnsToTrueTypeWhenTheMaskAllows) {
    // The plain name is tried as ARIAL.SHX first; when no file is found it is retried as a
    // TrueType face, and the record keeps the shape-file request.
    ShapeFont* font = resolve("Arial");
    ASSERT_NE(font, &fallback);
    EXPECT_EQ(font->kind, kFontKindTrueType);
    EXPECT_EQ(font->request, "ARIAL.SHX");
    EXPECT_EQ(font->trueType.name, "Arial") << "the lookup gets the name as given";

    EXPECT_EQ(resolve("DejaVu Sans", kAcceptPrimaryBesideBigFont), &fallback) << "no TrueType beside a big font";
    EXPECT_EQ(resolve("nosuch.pfb"), &fallback) << "a Type 1 name never turns TrueType";
    // Only the Arial retry reached the host; the two refused requests never asked it.
    EXPECT_EQ(gFontFinderCalls, 1);
}

// GDT names, with or without .shx and in any case, and the amgdt name all map to the built-in font
// under every mask listed, leaving no record and no missing entry.
TEST_F(FontResolverTest, BuiltinGdtWithoutTouchingTheList) {
    const struct {
        const char* name;
        uint16_t mask;
    } cases[] = {{"gdt", kAcceptPrimaryFont}, {"GDT.SHX", kAcceptPrimaryFont}, {"Gdt.shx", kAcceptBigFont},
                 {"gdt", kAcceptPrimaryBesideBigFont}, {"amgdt", kAcceptPrimaryFont}, {"AMGDT.SHX", kAcceptPrimaryFont}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resolve(c.name, c.mask), gdt());
    }
    EXPECT_EQ(loadedCount(), 0u);
    EXPECT_EQ(drawing->fonts.missingCount, 0);
    // With the host's font finder removed, amgdt cannot turn TrueType, yet it still maps to the
    // built-in font.
    gSystemContext->fontFinder = nullptr;
    EXPECT_EQ(resolve("amgdt"), gdt()) << "not found as a file";
}

TEST_F(FontResolverTest, MissingNamesAreNotSearchedAgain) {
    const struct {
        const char* name;
        uint16_t mask;
        const char* why;
    } cases[] = {
        {"nosuch", kAcceptPrimaryFont, "neither a file nor a face"},
        {"type1.pfb", kAcceptPrimaryFont, "a found file of another extension"},
        {"shapes11", kAcceptBigFont, "a kind the mask refuses"},
        {"bigfont", kAcceptPrimaryFont, "a big font as a primary font"},
        {"notafont", kAcceptPrimaryBesideBigFont, "not a shape file"},
    };
    // A file of filler bytes under a .shx name, so the finder finds it but it fails to load.
    writeScratch("notafont.shx", std::vector<uint8_t>(64, 'x'));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(resolve(c.name, c.mask), &fallback);
        // Each failure notes the name, exactly as given, in the missing ring.
        EXPECT_EQ(genIsMissingFont(drawing, c.name), 1);
        const int files = gFileFinderCalls;
        const int faces = gFontFinderCalls;
        EXPECT_EQ(resolve(c.name, c.mask), &fallback);
        // Neither counter moved: the repeated request was refused from the ring before any search.
        EXPECT_EQ(gFileFinderCalls, files);
        EXPECT_EQ(gFontFinderCalls, faces);
    }
    EXPECT_EQ(loadedCount(), 0u);

    EXPECT_EQ(resolve("", kAcceptPrimaryFont, "No Such Face", 0), &fallback);
    EXPECT_EQ(genIsMissingFont(drawing, "No Such Face"), 1) << "the family stands for an empty name";
    EXPECT_EQ(resolve("other", kAcceptPrimaryFont, "No Such Face", 0), &fallback) << "a missing family";
    EXPECT_EQ(resolve("", kAcceptPrimaryFont, {}, 0), &fallback) << "nothing named";
}

// A 120-character folder and a 90-character file name give a path over 220 characters, to show
// that neither the request nor the path is cut short.
TEST_F(FontResolverTest, LongNamesAndPathsAreKeptWhole) {
    const std::string folder(120, 'd');
    std::filesystem::create_directories(scratch / folder);
    const std::string name = folder + "/" + std::string(90, 'f');
    writeScratch(name + ".shx", test::fileBytes(test::fontFixtureDir() / "shapes11.shx"));
    ShapeFont* font = resolve(name);
    ASSERT_NE(font, &fallback);
    EXPECT_EQ(font->request, genNormaliseShxName(name));
    EXPECT_GT(font->path.size(), 220u);
    EXPECT_TRUE(font->path.ends_with(genNormaliseShxName(name)));
    const std::string missing(300, 'm');
    EXPECT_EQ(resolve(missing), &fallback);
    EXPECT_EQ(genIsMissingFont(drawing, missing), 1);
    // Only the whole 300-character name is in the ring and its first 255 characters are not, so
    // the stored name was not truncated.
    EXPECT_EQ(genIsMissingFont(drawing, missing.substr(0, 255)), 0);
}

TEST_F(FontResolverTest, MissingFontRingKeepsTheLastFive) {
    for (const char* name : {"m1", "m2", "m3", "m4", "m5", "m6"}) genNoteMissingFont(drawing, name);
    // The count stops at five while the write position wraps around.
    EXPECT_EQ(drawing->fonts.missingCount, 5);
    EXPECT_EQ(genIsMissingFont(drawing, "m1"), 0) << "overwritten by the sixth";
    for (const char* name : {"m2", "m3", "m4", "m5", "m6"}) EXPECT_EQ(genIsMissingFont(drawing, name), 1) << name;
    drawing->fonts.missingNext = 9;  // a slot outside the ring starts again at 0
    genNoteMissingFont(drawing, "m7");
    EXPECT_EQ(drawing->fonts.missing[0], "m7");
}

// TrueType needs both the glyph routine and the host's font finder. Removing either turns a
// TrueType request into the fallback, and without the glyph routine the finder is not even called.
TEST_F(FontResolverTest, WithoutFinderOrGlyphRoutineNoTrueType) {
    gSystemContext->glyphFill = nullptr;
    EXPECT_EQ(resolve("arial.ttf"), &fallback);
    EXPECT_EQ(gFontFinderCalls, 0);
    gSystemContext->glyphFill = stubGlyphFill;
    gSystemContext->fontFinder = nullptr;
    EXPECT_EQ(resolve("Arial|b1|i0|c0|p34"), &fallback);
}

// With no file finder the request itself is used as the path, relative to the current folder, so
// the test moves into a folder holding SHAPES11.SHX.
TEST_F(FontResolverTest, WithoutFileFinderThePathIsTheRequest) {
    gSystemContext->fileFinder = nullptr;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::create_directories(scratch / "cwd");
    writeScratch("cwd/SHAPES11.SHX", test::fileBytes(test::fontFixtureDir() / "shapes11.shx"));
    std::filesystem::current_path(scratch / "cwd");
    ShapeFont* font = resolve("shapes11");
    // Restored before the ASSERT below, so a failure cannot leave later tests inside the scratch
    // folder that TearDown deletes.
    std::filesystem::current_path(previous);
    ASSERT_NE(font, &fallback);
    EXPECT_EQ(font->path, "SHAPES11.SHX");
}

// With a null fallback, a big-font request gives null when the file is missing, damaged or of a
// kind the mask refuses, and it loads nothing.
TEST_F(FontResolverTest, BigFontThatFailsGivesNull) {
    std::vector<uint8_t> damaged = test::fileBytes(test::fontFixtureDir() / "bigfont.shx");
    damaged[26] = 0xFF;  // more index slots than the file holds
    writeScratch("damaged.shx", damaged);
    EXPECT_EQ(FontResolver(drawing, "nosuchbig", kAcceptBigFont, nullptr, {}, -1), nullptr);
    EXPECT_EQ(FontResolver(drawing, "damaged", kAcceptBigFont, nullptr, {}, -1), nullptr);
    EXPECT_EQ(genIsMissingFont(drawing, "damaged"), 1) << "a damaged file is not read again";
    // A primary shape file requested under the big-font mask also gives null.
    EXPECT_EQ(FontResolver(drawing, "shapes10", kAcceptBigFont, nullptr, {}, -1), nullptr);
    EXPECT_EQ(loadedCount(), 0u);
}

TEST_F(FontResolverTest, DamagedShapeFontGivesTheFallback) {
    std::vector<uint8_t> damaged = test::fileBytes(test::fontFixtureDir() / "shapes11.shx");
    damaged[28] = 0xFF;  // more index entries than the file holds
    writeScratch("cut.shx", damaged);
    EXPECT_EQ(resolve("cut"), &fallback);
    EXPECT_EQ(genIsMissingFont(drawing, "cut"), 1);
}

// A shape file named simplex6 gets an extra kind flag on top of its shapes-11 kind.
TEST_F(FontResolverTest, Simplex6IsMarked) {
    writeScratch("simplex6.shx", test::fileBytes(test::fontFixtureDir() / "shapes11.shx"));
    ShapeFont* font = resolve("simplex6");
    ASSERT_NE(font, &fallback);
    EXPECT_EQ(font->kind, kFontKindShapes11 | kFontKindSimplex6);
}

// Each case fails one allocation of a resolve, counted from 0 as the trailing comments number
// them. It then checks the error number left behind and whether the result is the fallback, the
// built-in simplex font or null.
TEST_F(FontResolverTest, ExhaustedMemory) {
    enum Result { Fallback, Simplex, Null };
    const struct {
        const char* name;
        uint16_t mask;
        long failingAllocation;
        int error;
        Result result;
    } cases[] = {
        {"shapes11", kAcceptPrimaryFont, 0, 293, Fallback},  // the record
        {"shapes11", kAcceptPrimaryFont, 1, 293, Fallback},  // the file's bytes
        {"shapes11", kAcceptPrimaryFont, 2, 268, Simplex},   // the index pairs
        {"shapes11", kAcceptPrimaryFont, 3, 267, Simplex},   // the index
        {"shapes11", kAcceptPrimaryFont, 4, 267, Simplex},   // its sorted copy
        {"bigfont", kAcceptBigFont, 1, 293, Fallback},       // the file's bytes
        {"bigfont", kAcceptBigFont, 2, 270, Null},           // the ranges
        {"bigfont", kAcceptBigFont, 3, 270, Null},           // the slots
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " allocation " + std::to_string(c.failingAllocation));
        // Cleared so the check sees only the error of this resolve.
        gSystemContext->errorNumber = 0;
        dbFailAllocationAfter(c.failingAllocation);
        ShapeFont* font = FontResolver(drawing, c.name, c.mask, &fallback, {}, -1);
        // Disarmed straight after the call, so the checks and the next case allocate normally.
        dbFailAllocationAfter(-1);
        EXPECT_EQ(gSystemContext->errorNumber, c.error);
        EXPECT_EQ(font, c.result == Simplex ? simplex() : c.result == Null ? nullptr : &fallback);
        // A memory failure keeps no partial record and does not put the name in the missing ring.
        EXPECT_EQ(loadedCount(), 0u);
        EXPECT_EQ(genIsMissingFont(drawing, c.name), 0) << "tried again once memory is back";
    }
    // With memory back, the same font now loads.
    EXPECT_NE(resolve("shapes11"), &fallback);
}

TEST_F(FontResolverTest, FreeingEmptiesTheListAndTheRing) {
    ASSERT_NE(resolve("shapes11"), &fallback);
    resolve("nosuch");
    // Frees both the loaded records and the missing ring, so a name that was missing is searched
    // for again.
    genFreeDrawingFonts(drawing);
    EXPECT_EQ(loadedCount(), 0u);
    EXPECT_EQ(drawing->fonts.missingCount, 0);
    EXPECT_EQ(genIsMissingFont(drawing, "nosuch"), 0);
    EXPECT_NE(resolve("shapes11"), &fallback) << "loaded again";
}

// Shape names of shape-file styles.
class ShapeNamesTest : public FontResolverTest {
protected:
    // Appends a text style with a fresh handle to the drawing's style table. Flags 1 is what these
    // tests use for a shape-file style, and 0 for an ordinary one.
    Handle addStyle(const std::string& name, const std::string& fontFile, uint8_t flags) {
        StyleRecord style;
        style.name = name;
        style.fontFile = fontFile;
        style.flags = flags;
        style.handle = dbNewHandle(*drawing);
        EXPECT_NE(dbAddTableRecord(style.handle, drawing->handleIndex, StoredRecord<StyleRecord>(style), &drawing->styles,
                                   kInsertAtEnd, nullptr),
                  nullptr);
        return style.handle;
    }
};

// The name is found in SECOND's file, while TEXTSTYLE is passed over even though its file is
// shapes127. The hit is cached, so the repeated lookup needs no file.
TEST_F(ShapeNamesTest, NameFoundInTheSecondStyleThenAnsweredByTheCache) {
    addStyle("TEXTSTYLE", "shapes127", 0);  // not a shape-file style
    const Handle first = addStyle("FIRST", "shapes11", 1);
    const Handle second = addStyle("SECOND", "shapes127.shx", 1);
    Handle style;
    uint8_t number = 0;
    ASSERT_EQ(genShapeNumberByName(drawing, "RING", style, number), 1);
    EXPECT_EQ(style, second);
    EXPECT_EQ(number, 248);
    const int calls = gFileFinderCalls;
    std::filesystem::path moved = scratch / "gone";
    // Pointing the finder at a folder that does not exist makes every file search fail, so any hit
    // must come from the cache.
    gSearchDirs = {moved};  // no file can be found any more
    EXPECT_EQ(genShapeNumberByName(drawing, "RING", style, number), 1) << "from the cache";
    EXPECT_EQ(style, second);
    EXPECT_EQ(gFileFinderCalls, calls);
    // CIRCLE returns 0 here, and both outputs are reset to empty values.
    EXPECT_EQ(genShapeNumberByName(drawing, "CIRCLE", style, number), 0);
    EXPECT_EQ(style, Handle());
    EXPECT_EQ(number, 0);

    // Search folders restored so that lookups by number can load each style's file.
    gSearchDirs = {test::fontFixtureDir()};
    std::string name;
    ASSERT_EQ(genShapeNameByNumber(drawing, first, 67, name), 1);
    EXPECT_EQ(name, "CIRCLE");
    EXPECT_EQ(genShapeNameByNumber(drawing, first, 127, name), 0) << "not in the first style's file";
    ASSERT_EQ(genShapeNameByNumber(drawing, second, 127, name), 1);
    EXPECT_EQ(name, "DEGREE");
    EXPECT_EQ(genShapeNameByNumber(drawing, Handle(0xFFFF), 127, name), 0) << "no such style";
}

// The cache is filled by hand with ten made-up entries so the test controls its state.
TEST_F(ShapeNamesTest, CacheHoldsTenNamesAndRestartsFromTheNames) {
    const Handle style = addStyle("SHAPES", "shapes11", 1);
    // Ten answers by number fill the cache; an eleventh is not kept.
    std::string name;
    for (int i = 0; i < kShapeNameCacheSize; ++i) {
        drawing->fonts.shapeNames[i] = ShapeNameCacheEntry{Handle(0x100 + i), 1, "N" + std::to_string(i)};
    }
    drawing->fonts.shapeNameCount = kShapeNameCacheSize;
    // The answer is returned, but into a full cache it is not stored, so the count stays at ten.
    ASSERT_EQ(genShapeNameByNumber(drawing, style, 63, name), 1);
    EXPECT_EQ(name, "QUESTION");
    EXPECT_EQ(drawing->fonts.shapeNameCount, kShapeNameCacheSize);
    // An answer by name into a full cache starts it anew.
    Handle found;
    uint8_t number = 0;
    ASSERT_EQ(genShapeNumberByName(drawing, "CIRCLE", found, number), 1);
    EXPECT_EQ(drawing->fonts.shapeNameCount, 1);
    EXPECT_EQ(drawing->fonts.shapeNames[0].name, "CIRCLE");
    EXPECT_EQ(drawing->fonts.shapeNames[0].number, 67);
    // After the restart there is room again, so this answer by number is cached and the count
    // reaches two.
    ASSERT_EQ(genShapeNameByNumber(drawing, style, 63, name), 1);
    EXPECT_EQ(drawing->fonts.shapeNameCount, 2);
}

} // namespace
} // namespace tracemill
