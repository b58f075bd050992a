// The program run on every sample drawing, copied into a new folder (its outputs land beside
// the drawings): each export format, every layout and one PDF of all drawings, each output read
// back by the tools that open such files. The conversions to DXF and DWG of every version are
// command_line_conversions_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "cgm_test_reader.h"
#include "sample_run.h"

namespace tracemill::test {
namespace {

struct FormatCase {
    int format;
    const char* extension;
    // The check of every file of the format: a shell command over the names in $FILES (the
    // images are measured by identify, the CGM files read by the test's reader).
    const char* check;
};

const FormatCase kFormats[] = {
    {1, ".bmp", nullptr},
    {2, ".jpg", nullptr},
    {3, ".gif", nullptr},
    {4, ".pcx", nullptr},
    {101, ".svg", "xmllint --noout $FILES"},
    {102, ".plt", "for f in $FILES; do hp2xx -q -m png -f plt.png \"$f\" || exit 1; done"},
    {103, ".hgl", "for f in $FILES; do hp2xx -q -m png -f hgl.png \"$f\" || exit 1; done"},
    {104, ".pdf", "for f in $FILES; do qpdf --check \"$f\" >/dev/null || exit 1; done"},
    {106, ".svgz", "for f in $FILES; do gunzip -c \"$f\" | xmllint --noout - || exit 1; done"},
    {107, ".cgm", nullptr},
    {108, ".eps", "for f in $FILES; do gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage \"$f\" || exit 1; done"},
};

void PrintTo(const FormatCase& format, std::ostream* out) { *out << "/f " << format.format; }

class SampleFormats : public SampleRun, public testing::WithParamInterface<FormatCase> {};

TEST_P(SampleFormats, EveryDrawingIsExportedAndReadBack) {
    const FormatCase& format = GetParam();
    for (const char* tool : {"identify", "xmllint", "hp2xx", "qpdf", "gs"}) TM_REQUIRE_TOOL(tool);
    EXPECT_EQ(tracemill("/r /l codes.txt /f " + std::to_string(format.format) + joined(drawings_)), 1);
    EXPECT_EQ(codes(), expectedCodes(drawings_));
    const std::vector<std::string> written = outputs(format.extension);
    EXPECT_EQ(filesEndingIn(format.extension), [&] {
        std::vector<std::string> sorted = written;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }());
    if (format.format < 100) {
        const std::optional<std::string> sizes = runCommand(
            "cd " + shellQuote(folder_.path().string()) + " && identify -format '%w %h\\n'" + joined(written));
        ASSERT_TRUE(sizes);
        std::string expected;
        for (size_t i = 0; i < written.size(); ++i) expected += "800 600\n";
        EXPECT_EQ(*sizes, expected);
    } else if (format.check) {
        // The sample names hold no blanks or quotes.
        std::string files;
        for (const std::string& name : written) files += " " + name;
        EXPECT_EQ(shell("FILES='" + files + "'; " + format.check), 0);
    } else {
        for (const std::string& name : written) {
            EXPECT_EQ(ReadCgm(readFileBytes(folder_.path() / name)).error, "") << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, SampleFormats, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<FormatCase>& info) {
                             return "Format" + std::to_string(info.param.format);
                         });

TEST_F(SampleRun, EveryLayoutOfEveryDrawing) {
    TM_REQUIRE_TOOL("identify");
    TM_REQUIRE_TOOL("xmllint");
    EXPECT_EQ(tracemill("/r /l codes.txt /a -2 /f 1" + joined(drawings_) + " /f 101" + joined(drawings_)), 1);
    const std::string written = codes();
    // r1.4_entities.dwg refused in both runs; example_2004.dwg opens through the conversion library.
    EXPECT_EQ(std::count(written.begin(), written.end(), '2'), 2);
    EXPECT_EQ(written.find_first_not_of("02\n"), std::string::npos) << written;
    // Every layout a drawing with layout records lists is a file "TITLE-LAYOUT", model space
    // "TITLE-Model" first (a drawing whose paper layouts are all empty has that one alone);
    // the others make a file for each of model and paper space ("TITLE-Modal",
    // "TITLE-Paper"), in either kind of format.
    const std::vector<std::string> images = filesEndingIn(".bmp");
    const std::vector<std::string> vectors = filesEndingIn(".svg");
    EXPECT_EQ(std::count(written.begin(), written.end(), '0'), std::ptrdiff_t(images.size() + vectors.size()));
    for (const std::string& title : outputs("")) {
        for (const std::vector<std::string>* files : {&images, &vectors}) {
            const bool model = std::any_of(files->begin(), files->end(), [&](const std::string& name) {
                return name.starts_with(title + "-Model.") || name.starts_with(title + "-Modal.");
            });
            EXPECT_TRUE(model) << title << ": no file of model space";
            const bool builtIn = std::any_of(files->begin(), files->end(),
                                             [&](const std::string& name) { return name.starts_with(title + "-Modal."); });
            if (builtIn) {
                EXPECT_TRUE(std::any_of(files->begin(), files->end(),
                                        [&](const std::string& name) { return name.starts_with(title + "-Paper."); }))
                    << title;
            }
        }
    }
    const std::optional<std::string> sizes =
        runCommand("cd " + shellQuote(folder_.path().string()) + " && identify -format '%w %h\\n'" + joined(images));
    ASSERT_TRUE(sizes);
    EXPECT_EQ(std::count(sizes->begin(), sizes->end(), '\n'), std::ptrdiff_t(images.size()));
    EXPECT_EQ(sizes->find_first_not_of("800 600\n"), std::string::npos) << *sizes;
    EXPECT_EQ(shell("xmllint --noout" + joined(vectors)), 0);
    // Ink on every page: each image holds more than its background's one colour (a paper
    // layout at least the outline of its sheet), but for the paper space of a drawing without
    // layout records, which has no sheet, when nothing lies on it.
    const std::optional<std::string> colours =
        runCommand("cd " + shellQuote(folder_.path().string()) + " && identify -format '%f %k\\n'" + joined(images));
    ASSERT_TRUE(colours);
    std::istringstream pages(*colours);
    std::string page;
    int count = 0, pageCount = 0;
    while (pages >> page >> count) {
        ++pageCount;
        if (!page.ends_with("-Paper.bmp")) {
            EXPECT_GE(count, 2) << page << " is blank";
        }
    }
    EXPECT_EQ(pageCount, std::ptrdiff_t(images.size()));
}

TEST_F(SampleRun, OnePdfOfEveryDrawing) {
    TM_REQUIRE_TOOL("pdfinfo");
    TM_REQUIRE_TOOL("qpdf");
    TM_REQUIRE_TOOL("python3");
    EXPECT_EQ(tracemill("/r /l codes.txt /f 105 /d all.pdf" + joined(supported_)), 0);
    EXPECT_EQ(codes(), expectedCodes(supported_));
    EXPECT_EQ(shell("qpdf --check all.pdf >/dev/null"), 0);
    const std::optional<std::string> info =
        runCommand("pdfinfo " + shellQuote((folder_.path() / "all.pdf").string()));
    ASSERT_TRUE(info);
    const size_t pages = info->find("Pages:");
    ASSERT_NE(pages, std::string::npos) << *info;
    EXPECT_EQ(std::atoi(info->c_str() + pages + 6), int(supported_.size()));
    // One bookmark per drawing, named by its file title, on the drawing's page.
    std::string outline;
    for (size_t i = 0; i < supported_.size(); ++i)
        outline += std::filesystem::path(supported_[i]).stem().string() + " " + std::to_string(i + 1) + "\n";
    EXPECT_EQ(pdfOutline(folder_.path() / "all.pdf"), outline);

    // Without a name: each drawing's page is made, the end reports 6, and no file is written.
    std::filesystem::remove(folder_.path() / "all.pdf");
    EXPECT_EQ(tracemill("/r /l codes.txt /f 105" + joined(supported_)), 1);
    EXPECT_EQ(codes(), expectedCodes(supported_) + "6\n");
    EXPECT_TRUE(filesEndingIn(".pdf").empty());
}

// Every layout of every drawing: a bookmark per drawing holding one per page, named by the
// layout (two pages, model and paper space, for drawings without layout records).
TEST_F(SampleRun, OnePdfOfEveryLayoutOfEveryDrawing) {
    TM_REQUIRE_TOOL("qpdf");
    TM_REQUIRE_TOOL("python3");
    const std::vector<std::string> drawings = {"example_2000_dwg.dwg", "r11_entities-2d_dxf.dxf"};
    EXPECT_EQ(tracemill("/r /l codes.txt /a -2 /f 105 /d all.pdf" + joined(drawings)), 0);
    EXPECT_EQ(codes(), "0\n0\n0\n0\n0\n");
    EXPECT_EQ(pdfOutline(folder_.path() / "all.pdf"),
              "example_2000_dwg None\n  Model 1\n  Layout1 2\n  Layout2 3\n"
              "r11_entities-2d_dxf None\n  Modal 4\n  Paper 5\n");
}

} // namespace
} // namespace tracemill::test
