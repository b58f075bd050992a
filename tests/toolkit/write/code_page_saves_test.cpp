// Code pages through reads and saves: a 2007-2018 DXF file's UTF-8 texts whatever its
// $DWGCODEPAGE says (the drawing takes ANSI_1252 where the variable names no page the program
// knows, and its saves name that page), bytes that are no UTF-8 read as U+FFFD and told once
// with their line; and the saves to the versions whose files hold no code page, whose reader
// takes another page than the drawing's, give back the same characters and tell the texts
// written as \U+ codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "drawing_texts.h"
#include "test_paths.h"
#include "toolkit/core/code_page_unicode.h"
#include "toolkit/core/code_pages.h"
#include "toolkit/core/drawing_audit.h"
#include "toolkit/core/version_index.h"
#include "toolkit/read/drawing_loader.h"
#include "toolkit/write/dxf/dxf_group_writer.h"
#include "toolkit/write/left_out.h"
#include "write_test_files.h"

namespace tracemill::code_page_saves {
namespace {

constexpr int kAnsi1251 = 29;
constexpr int kCodePageAscii = 1;

std::filesystem::path fixture(const std::string& name) { return test::testDataDir() / "code_pages" / name; }

using CodePageSaves = test::WriterTest;

// The texts of a 2010 file are UTF-8 whatever its $DWGCODEPAGE says: left out, empty, "UTF8",
// "ANSI_65001", a name of no page, or one of 400 characters give a drawing of ANSI_1252; a page
// the program knows (ANSI_1251) is the drawing's. Each text reads as its characters (where the
// page lacks one, as \U+XXXX), and a DXF 2000 save names the drawing's page, never UNDEFINED.
TEST_F(CodePageSaves, TheTextsOfA2010FileAreItsCharactersWhateverItsCodePageSays) {
    struct Case {
        const char* form;
        int codePage;
        const char* written;
    } cases[] = {
        {"missing", kCodePageAnsi1252, "ANSI_1252"},   {"empty", kCodePageAnsi1252, "ANSI_1252"},
        {"utf8", kCodePageAnsi1252, "ANSI_1252"},      {"ansi_65001", kCodePageAnsi1252, "ANSI_1252"},
        {"unknown", kCodePageAnsi1252, "ANSI_1252"},   {"long", kCodePageAnsi1252, "ANSI_1252"},
        {"ansi_1252", kCodePageAnsi1252, "ANSI_1252"}, {"ansi_1251", kAnsi1251, "ANSI_1251"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        Drawing* drawing = openKept(fixture("utf8_" + std::string(c.form) + "_2010.dxf"));
        ASSERT_NE(drawing, nullptr);
        EXPECT_EQ(drawing->header->dwgcodepage, c.codePage);
        EXPECT_EQ(dbLoadRepairWarning(*drawing), "");
        const test::DrawingTexts texts = test::drawingTexts(*drawing);
        EXPECT_EQ(texts.at("TEXT text"), (std::vector<std::string>{"Größe ñ", "Лист 1"}));
        EXPECT_EQ(texts.at("LAYER name"), (std::vector<std::string>{"0", "Wände"}));

        const std::filesystem::path saved = folder_ / "saved.dxf";
        ASSERT_EQ(test::saveAs(drawing, saved, kSaveFormatAsciiDxf, kVersionAC1015), 1) << "error " << dbGetError();
        const test::DxfCheckResult check = test::checkDxfFile(saved, "AC1015");
        EXPECT_TRUE(check.ok()) << check.report();
        const std::vector<test::DxfCheckGroup>& groups = check.groups;
        const size_t variable = test::findGroup(groups, 9, "$DWGCODEPAGE");
        ASSERT_LT(variable + 1, groups.size());
        EXPECT_EQ(groups[variable + 1].value, c.written);
        Drawing* back = openKept(saved);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(test::drawingTexts(*back).at("TEXT text"), texts.at("TEXT text"));
    }
}

// The line (from 1) of the first line of `path` that holds `bytes`; 0 when none does.
size_t lineHolding(const std::filesystem::path& path, const std::string& bytes) {
    const std::vector<uint8_t> data = test::readFileBytes(path);
    const std::string text(data.begin(), data.end());
    const size_t at = text.find(bytes);
    return at == std::string::npos ? 0 : size_t(std::count(text.begin(), text.begin() + ptrdiff_t(at), '\n')) + 1;
}

// Bytes of a 2010 file's text that are no UTF-8 read as U+FFFD each, and the load tells it once:
// how many texts, and the first's line (its byte in a binary file), group and text. The text of
// UTF-8 between them reads as its characters.
TEST_F(CodePageSaves, BytesThatAreNoUtf8AreReadAsReplacementCharactersAndToldOnce) {
    const std::string first = "Gr\xF6\xDF" "e";
    for (const char* file : {"utf8_invalid_2010.dxf", "utf8_invalid_2010.dxfb"}) {
        SCOPED_TRACE(file);
        Drawing* drawing = openKept(fixture(file));
        ASSERT_NE(drawing, nullptr);
        EXPECT_EQ(test::drawingTexts(*drawing).at("TEXT text"),
                  (std::vector<std::string>{"Größe ñ", "Gr\uFFFD\uFFFDe", "\uFFFD\uFFFD bad"}));
        std::string where;
        if (std::string(file).ends_with(".dxfb")) {
            const std::vector<uint8_t> data = test::readFileBytes(fixture(file));
            const size_t at = std::string(data.begin(), data.end()).find(first);
            where = "byte " + std::to_string(at - 2);  // the group begins with its code's two bytes
        } else {
            where = "line " + std::to_string(lineHolding(fixture(file), first));
        }
        EXPECT_EQ(dbLoadRepairWarning(*drawing), "2 texts hold bytes that are not UTF-8: read as U+FFFD (the first: " +
                                                     where + ", group 1: \"Gr\uFFFD\uFFFDe\")");
    }
}

// The name as a file that names no code page holds it, whose reader takes ASCII alone: each
// character beyond ASCII as "_".
std::string asciiName(std::string_view utf8) {
    std::string name;
    for (const char c : utf8) {
        if (uint8_t(c) < 0x80) name.push_back(c);
        else if ((uint8_t(c) & 0xC0) != 0x80) name.push_back('_');
    }
    return name;
}

// The names and texts of the drawing ("Wände", "Überschrift", "Größe ñ" in ANSI_1252 and "Лист"
// as escapes) as a file of `version` holds them: the names of records before 2000 by their
// version's rule, in a file without a code page (`holdsCodePage` false) of ASCII characters.
test::DrawingTexts textsAsSavedIn(const Drawing& drawing, int16_t version, bool holdsCodePage) {
    test::DrawingTexts texts = test::drawingTexts(drawing);
    test::DrawingTexts out;
    for (const char* place : {"LAYER name", "STYLE name", "TEXT text"}) {
        for (const std::string& value : texts[place]) {
            const bool name = std::string(place) != "TEXT text";
            if (version >= kVersionAC1015 || !name) {
                out[place].push_back(value);
                continue;
            }
            const std::string characters = holdsCodePage ? value : asciiName(value);
            const std::string converted = wrConvertSymbolName(
                drawing, nullptr, dbUtf8ToCodePageText(characters, kCodePageAnsi1252), 0, wrSymbolNameLimit());
            out[place].push_back(dbCodePageTextToUtf8(converted, kCodePageAnsi1252));
        }
        std::sort(out[place].begin(), out[place].end());
    }
    return out;
}

// Saved to each of the 24 targets, the drawing's characters come back: in the 14 whose files
// name their code page as the page's bytes; in the 10 that name none (DWG "AC1002" to "AC1006",
// DXF "AC1002" to "AC1004"), whose reader takes another page than ANSI_1252 (ASCII alone), a
// TEXT's as \U+ codes, told ("Лист" was an escape already), and the names of the layer and the
// style with "_" for each character beyond ASCII ("W_NDE"; readers of those files refuse a
// backslash in a name), told as names changed; the file's bytes ASCII alone. The file read back
// and saved again to its version gives the same bytes.
TEST_F(CodePageSaves, EveryTargetGivesBackTheCharactersOrTellsThem) {
    Drawing* drawing = openKept(fixture("texts_1252_2000.dxf"));
    ASSERT_NE(drawing, nullptr);
    ASSERT_EQ(drawing->header->dwgcodepage, kCodePageAnsi1252);
    ASSERT_NE(dbGetHeaderCodePage(), kCodePageAnsi1252) << "the reader of a file without a code page takes another";
    ASSERT_TRUE(dbGetHeaderCodePage() == kCodePageAscii || !dbCodePageKnown(dbGetHeaderCodePage())) << "ASCII alone";
    for (uint8_t format : {kSaveFormatDwg, kSaveFormatAsciiDxf, kSaveFormatBinaryDxf}) {
        for (int16_t version = kVersionAC1002; version <= kVersionAC1015; ++version) {
            const bool holdsCodePage = version >= (format == kSaveFormatDwg ? kVersionAC1009 : kVersionAC1006);
            SCOPED_TRACE(test::saveTargetName(format, version));
            const std::filesystem::path saved = folder_ / (format == kSaveFormatDwg ? "saved.dwg" : "saved.dxf");
            LeftOutTally leftOut;
            ASSERT_EQ(test::saveAs(drawing, saved, format, version), 1) << "error " << dbGetError();
            EXPECT_EQ(leftOut.textsEscaped(), holdsCodePage ? 0 : 1);
            const std::map<std::string, int> namesChanged =
                holdsCodePage ? std::map<std::string, int>{} : std::map<std::string, int>{{"LAYER", 1}, {"STYLE", 1}};
            EXPECT_EQ(leftOut.namesChanged(), namesChanged);
            if (!holdsCodePage && format == kSaveFormatAsciiDxf) {
                const std::vector<uint8_t> bytes = test::readFileBytes(saved);
                EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b < 0x80; }));
            }
            Drawing* back = openKept(saved);
            ASSERT_NE(back, nullptr);
            const test::DrawingTexts expected = textsAsSavedIn(*drawing, version, holdsCodePage);
            test::DrawingTexts read = test::drawingTexts(*back);
            for (const auto& [place, values] : expected) {
                std::sort(read[place].begin(), read[place].end());
                EXPECT_EQ(read[place], values) << place;
            }
            // What the file holds saves again to the same bytes.
            const std::filesystem::path again = folder_ / (format == kSaveFormatDwg ? "again.dwg" : "again.dxf");
            LeftOutTally none;
            ASSERT_EQ(test::saveAs(back, again, format, version), 1) << "error " << dbGetError();
            EXPECT_EQ(none.textsEscaped(), 0);
            EXPECT_EQ(test::readFileBytes(again), test::readFileBytes(saved));
            dbFreeDrawing(back);
            drawings_.pop_back();
        }
    }
}

} // namespace
} // namespace tracemill::code_page_saves
