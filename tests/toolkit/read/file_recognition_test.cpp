/*
 * Tests of how a file's kind and version are told from its first bytes: the signature search, the
 * version index a head gives, the DWG version check with its error numbers, and the split into
 * DWG, ASCII DXF and binary DXF with a verdict on whether a DXF head passes. Heads are built in
 * place as strings and viewed as byte spans through bytesOf, while sample drawings are read
 * through headOf, which takes no more than kRecognitionHeadSize bytes. The DWG version checks
 * clear the shared error number before each case, so dbGetError shows that case's error alone. The
 * last tests hold rdDrawingFileKind to what rdOpenDrawing opens, including folders and pipes given
 * drawing names.
 */
#include "toolkit/read/file_recognition.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "temp_folder.h"
#include "test_paths.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/system_context.h"
#include "toolkit/read/drawing_loader.h"
#include "toolkit_fixture.h"

namespace tracemill {
namespace {

// A view of the string's bytes without its terminating zero; the string must outlive the span.
std::span<const uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(FindSignature, TriesEveryStartPositionWithinTheGivenLength) {
    struct Case {
        const char* name;
        std::string buffer;
        size_t length;
        int found;
    } cases[] = {
        {"at the start", "AC1015 and more", 15, 1},
        {"in the middle", "  $ACADVER\n  1\nAC1015\n", 22, 1},
        {"ending in the last byte", "xxAC1015", 8, 1},
        {"the whole buffer is the text", "AC1015", 6, 1},
        {"one byte more than the text", "AC1015x", 7, 1},
        {"cut off by the length", "xxAC1015", 7, 0},
        {"shorter than the text", "AC10", 4, 0},
        {"empty", "", 0, 0},
        {"zero bytes do not stop the search", std::string("\0\0AC1015", 8), 8, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // first(c.length) cuts the view before the search: "xxAC1015" at length 7 leaves
        // "xxAC101", so the signature is missed and 0 is expected, while zero bytes before it do
        // not end the search.
        EXPECT_EQ(rdFindSignature(bytesOf(c.buffer).first(c.length), "AC1015"), c.found);
    }
}

TEST(VersionIndexOfHead, TakesTheLowestSignatureAnywhereAndTheTwoExtrasOnlyAtTheStart) {
    struct Case {
        const char* name;
        std::string head;
        int index;
        bool ac1013Seen;
    } cases[] = {
        {"DWG R14", "AC1014", 6, false},
        {"DWG 2000", "AC1015", 7, false},
        {"DXF header within the head", "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n", 4, false},
        {"several signatures give the lowest index", "AC1015 ... AC1003 ... AC1009", 1, false},
        {"AC1013 at the start", "AC1013", 6, true},
        {"AC1500 at the start", "AC1500", 7, false},
        {"AC1013 elsewhere", "xxAC1013", -1, false},
        {"AC1500 elsewhere", "xxAC1500", -1, false},
        {"newer DWG", "AC1018", -1, false},
        {"nothing", "  0\nSECTION\n  2\nHEADER\n", -1, false},
        {"signature as the last bytes of the head", "  0\nSECTION\n  1\nAC1012", 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The index is the lowest among signatures found anywhere: AC1015 (7), AC1003 and AC1009
        // (4) together give 1, so AC1003 counts as 1. AC1013 and AC1500 count only in the first
        // six bytes, AC1013 then giving 6 with ac1013Seen set and AC1500 giving 7.
        HeadVersion v = rdVersionIndexOfHead(bytesOf(c.head));
        EXPECT_EQ(v.versionIndex, c.index);
        EXPECT_EQ(v.ac1013Seen, c.ac1013Seen);
    }
}

using DwgVersionIndex = test::ToolkitTest;

TEST_F(DwgVersionIndex, TakesTheSixSignatureBytesExactly) {
    struct Case {
        const char* name;
        std::string start;
        bool accept;
        int index;
        int error;
    } cases[] = {
        {"R13", "AC1012xx", false, 5, 0},
        {"R12", "AC1009", false, 4, 0},
        {"2000", "AC1015", false, 7, 0},
        {"AC1500", "AC1500", false, 7, 0},
        {"AC1013 accepted", "AC1013", true, 6, 0},
        {"AC1013 refused", "AC1013", false, -1, 286},
        {"2004", "AC1018", true, -1, 8},
        {"release 1.4", "AC1.40", true, -1, 8},
        {"release 2.10", "AC2.10", true, -1, 8},
        {"a signature not at the start", "xAC1015", true, -1, 8},
        {"a file of five bytes", "AC101", true, -1, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before each case, so an error left by an earlier case cannot reach dbGetError.
        gSystemContext->errorNumber = 0;
        // Only the first six bytes count: "AC1012xx" gives 5, while "xAC1015" and the five-byte
        // "AC101" are refused with error 8, as are AC1018 and the release 1.4 and 2.10 signatures.
        // AC1013 gives 6 only when accept is true; otherwise -1 with error 286.
        EXPECT_EQ(rdDwgVersionIndex(bytesOf(c.start), c.accept), c.index);
        EXPECT_EQ(dbGetError(), c.error);
    }
}

TEST(RecognizeFile, DwgAsciiAndBinaryDxfFromTheHead) {
    struct Case {
        const char* name;
        std::string head;
        SourceFormat format;
        bool accepted;
    } cases[] = {
        {"DWG", "AC1015", SourceFormat::Dwg, false},
        // DWG versions older than "AC1002" are DWG files too (which the DWG open refuses).
        {"DWG of release 1.4", "AC1.40", SourceFormat::Dwg, false},
        {"DWG of release 2.10", "AC2.10", SourceFormat::Dwg, false},
        {"DWG of release 2.21", "AC2.21 with SECTION later", SourceFormat::Dwg, false},
        {"AC and no digit", "ACME SECTION", SourceFormat::AsciiDxf, true},
        {"AC alone", "AC", SourceFormat::AsciiDxf, false},
        {"ASCII DXF", "  0\nSECTION\n  2\nHEADER\n", SourceFormat::AsciiDxf, true},
        {"binary DXF", std::string("AutoCAD Binary DXF\r\n\x1a\0\0\0SECTION\0", 32), SourceFormat::BinaryDxf, true},
        {"a comment first, no section in the head", "999\nmade by hand\n", SourceFormat::AsciiDxf, true},
        {"neither a section nor a comment", "hello world", SourceFormat::AsciiDxf, false},
        // A comment's code with blanks around it is the code the reader reads (it was refused).
        {"a comment first, its code padded", " 999 \r\nmade by hand\r\n", SourceFormat::AsciiDxf, true},
        {"a comment first, its code after a tab", "\t999\nx\n", SourceFormat::AsciiDxf, true},
        {"a comment not at the start", "x\n999\nx\n", SourceFormat::AsciiDxf, false},
        {"a longer number", " 9999\nx\n", SourceFormat::AsciiDxf, false},
        {"blanks alone", "   \n999\n", SourceFormat::AsciiDxf, false},
        {"almost the binary sentinel", "AutoCAD Binary DX", SourceFormat::AsciiDxf, false},
        // A first SECTION group damaged: the name of a section after it still says DXF.
        {"a damaged first SECTION", "  0\r\nSECTI_N\r\n  2\r\nHEADER\r\n", SourceFormat::AsciiDxf, true},
        {"a damaged first SECTION and name", "  0\nSECTI_N\n  2\nHEADEX\n", SourceFormat::AsciiDxf, false},
        {"a damaged first SECTION, binary",
         std::string("AutoCAD Binary DXF\r\n\x1a\0\0\0SECTI_N\0\x02\0HEADER\0", 41), SourceFormat::BinaryDxf, true},
        {"a damaged first SECTION, binary of one-byte codes",
         std::string("AutoCAD Binary DXF\r\n\x1a\0\0SECTI_N\0\x02HEADER\0", 39), SourceFormat::BinaryDxf, true},
        {"a damaged first SECTION and name, binary",
         std::string("AutoCAD Binary DXF\r\n\x1a\0\0\0SECTI_N\0\x02\0HEADEX\0", 41), SourceFormat::BinaryDxf, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A head starting with "AC" and a version is DWG even with SECTION later, while "ACME
        // SECTION" falls to ASCII DXF and "AC" alone fails. A DXF head passes with a SECTION, with
        // a 999 comment group first (its code padded by blanks or a tab), or with a known section
        // name after a damaged first SECTION. Binary heads are recognised with two-byte and
        // one-byte group codes alike; DWG heads always carry false.
        FileKind kind = rdRecognizeFile(bytesOf(c.head));
        EXPECT_EQ(kind.sourceFormat, c.format);
        EXPECT_EQ(kind.dxfAccepted, c.accepted);
    }
}

// A shorter file gives a shorter head: the vector is cut to what gcount says was read, so no zero
// padding reaches the recognition.
std::vector<uint8_t> headOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> head(kRecognitionHeadSize);
    in.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
    head.resize(size_t(in.gcount()));
    return head;
}

TEST(RecognizeFile, SampleDrawings) {
    TM_REQUIRE_SAMPLES(samples);
    struct Case {
        const char* file;
        SourceFormat format;
        int headIndex;  // from the head search alone
    } cases[] = {
        {"dwg/example_r13.dwg", SourceFormat::Dwg, 5},
        {"dwg/example_r14.dwg", SourceFormat::Dwg, 6},
        {"dwg/example_2000.dwg", SourceFormat::Dwg, 7},
        {"dwg/r11_entities-2d.dwg", SourceFormat::Dwg, 4},
        {"dwg/example_2004.dwg", SourceFormat::Dwg, -1},
        {"dxf/example_2000.dxf", SourceFormat::AsciiDxf, 7},
        {"dxf/example_2000.dxfb", SourceFormat::BinaryDxf, 7},
        {"dxf/sample_r14.dxf", SourceFormat::AsciiDxf, 6},
        {"dxf/example_r12.dxf", SourceFormat::AsciiDxf, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        FileKind kind = rdRecognizeFile(headOf(samples / c.file));
        EXPECT_EQ(kind.sourceFormat, c.format);
        // versionIndex is from the head search alone: the 2004 DWG gives -1 yet is still a DWG,
        // and every DXF sample is expected to pass.
        EXPECT_EQ(kind.version.versionIndex, c.headIndex);
        if (c.format != SourceFormat::Dwg) {
            EXPECT_TRUE(kind.dxfAccepted);
        }
    }
}

// What a file is, as every entry point asks it (a drawing without an extension, a file no output
// may replace), is what the loader takes it for: a DXF drawing whose head is a long run of
// comments is one (the test looked for its SECTION in the first 2,000 bytes only), and every
// file the loader opens is a drawing by it.
using DrawingFileKinds = test::ToolkitTest;

TEST_F(DrawingFileKinds, AreWhatTheLoaderTakesFilesFor) {
    const test::TempFolder folder;
    const std::filesystem::path fixtures = test::testDataDir();
    const auto text = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Fifty 999 comment groups, each a code line and a text line, in front of a real drawing push
    // its first SECTION past kRecognitionHeadSize, as the checks after the loop confirm.
    std::string comments;
    for (int line = 1; line <= 50; ++line)
        comments += "999\nA comment of the drawing's header, line " + std::to_string(line) + " of fifty\n";
    const std::string lines = text(fixtures / "render" / "model_lines.dxf");
    // The kind comes from the bytes, not the name: "commented, named as a text" has no .dxf ending
    // yet is ASCII DXF, and an empty file or plain text is None.
    struct Case {
        const char* name;
        std::string bytes;
        DrawingFileKind kind;
    } cases[] = {
        {"plan.dxf", lines, DrawingFileKind::AsciiDxf},
        {"commented.dxf", comments + lines, DrawingFileKind::AsciiDxf},
        {"commented, named as a text", comments + lines, DrawingFileKind::AsciiDxf},
        // Codes padded on both sides, a header of comments in front: the reader reads " 999 " as
        // it reads "999".
        {"padded.dxf", text(fixtures / "dxf" / "padded_codes.dxf"), DrawingFileKind::AsciiDxf},
        {"plan.dwg", text(fixtures / "dwg12" / "kinds_ac1009.dwg"), DrawingFileKind::Dwg},
        {"binary.dxf", text(fixtures / "dxf" / "kinds_2000.dxfb"), DrawingFileKind::BinaryDxf},
        {"newer.dwg", std::string("AC1018") + std::string(64, '\0'), DrawingFileKind::Dwg},
        {"notes.txt", "Shopping list\nnot a drawing\n", DrawingFileKind::None},
        {"empty.dxf", "", DrawingFileKind::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.write(c.name, c.bytes);
        EXPECT_EQ(rdDrawingFileKind(path.c_str()), c.kind);
        // Only files the loader opens are checked here: any such file must have a kind other than
        // None, and the drawing is freed by hand since it is not held in a DrawingPtr.
        if (Drawing* drawing = rdOpenDrawing(path.c_str(), 1, 0)) {
            EXPECT_NE(rdDrawingFileKind(path.c_str()), DrawingFileKind::None) << "the loader opens it";
            dbFreeDrawing(drawing);
        }
    }
    // find yields npos when SECTION is absent, so the first check proves it is present and the
    // next two that it lies past the head the recognition reads.
    EXPECT_LT((comments + lines).find("SECTION"), (comments + lines).size());
    EXPECT_GT((comments + lines).find("SECTION"), kRecognitionHeadSize);
    EXPECT_GT(text(fixtures / "dxf" / "padded_codes.dxf").find("SECTION"), kRecognitionHeadSize);
    // A folder and a pipe are no drawings, and are never opened.
    std::filesystem::create_directories(folder.path() / "plans.dwg");
    // A directory named like a DWG reports None.
    EXPECT_EQ(rdDrawingFileKind((folder.path() / "plans.dwg").c_str()), DrawingFileKind::None);
    // The test stops if the FIFO cannot be made; with no writer attached, opening it for reading
    // could block, so its kind must come back None without the loader reaching it.
    ASSERT_EQ(::mkfifo((folder.path() / "pipe.dxf").c_str(), 0666), 0);
    EXPECT_EQ(rdDrawingFileKind((folder.path() / "pipe.dxf").c_str()), DrawingFileKind::None);
}

using DwgSampleVersions = test::ToolkitTest;

TEST_F(DwgSampleVersions, NewerAndOlderDrawingsAreRefusedWithError8) {
    TM_REQUIRE_SAMPLES(samples);
    for (const char* file : {"dwg/example_2004.dwg", "dwg/r1.4_entities.dwg"}) {
        SCOPED_TRACE(file);
        gSystemContext->errorNumber = 0;
        // Both samples get -1 and error 8 even with AC1013 accepted, so the refusal does not rest
        // on that switch.
        EXPECT_EQ(rdDwgVersionIndex(headOf(samples / file), true), -1);
        EXPECT_EQ(dbGetError(), 8);
    }
}

} // namespace
} // namespace tracemill
