// What a run of the program (and of tmexport) may write, run as a user runs it on copies in a
// new folder: the outputs of one run never overwrite each other and one command writes the same
// names every time, "/x" and "/g" never write over their source or under the extension of
// another format, nothing is ever written over a drawing or under a name given twice, a layout
// that does not exist writes nothing, a conversion leaves the user's MIME data alone, and
// "/uninstall" leaves another program's handler as it was. Each case: the arguments, the exit
// status, what standard error says, the files written, and the files kept byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "program_run_support.h"
#include "temp_folder.h"

namespace tracemill::test {
namespace {

struct OutputCase {
    const char* name;
    const char* arguments;
    int status;
    std::vector<std::string> told;      // each somewhere on standard error
    std::vector<std::string> written;   // files the run made, not empty
    std::vector<std::string> kept = {}; // files the run leaves byte for byte as they were
    std::vector<std::string> absent = {};
    const char* tool = "tracemill";     // or "tmexport"
    const char* codes = nullptr;        // the result file c.txt; null: not looked at
    std::vector<std::string> notTold = {};
};

// The folder every case runs in:
//   plan.dxf   three lines ("AC1015")      plan.dwg   an "AC1009" DWG drawing
//   lay.dxf    layouts "Model" and "Plan/Front"
//   link.dxf   a symbolic link to plan.dxf  plan-3.bmp a picture an earlier run left
//   dwg.pdf    plan.dwg named as a PDF      drawing.svg plan.dxf named as an SVG
//   o.svg      a file of the user's
const OutputCase kOutputCases[] = {
    {"TwoDrawingsOfOneName", "/r /f 101 plan.dwg plan.dxf", 0,
     {"tracemill: warning: plan.dxf: plan.svg was written by this run already; this output is plan-2.svg\n"},
     {"plan.svg", "plan-2.svg"}},
    {"OneDrawingTwiceWithItsMasks", "/r /m plan.dxf /f 2 plan.dxf", 0,
     {"tracemill: warning: plan.dxf: plan.jpg was written by this run already; this output is plan-2.jpg\n"},
     {"plan.bmp", "plan_mask.bmp", "plan-2.jpg", "plan-2_mask.bmp"}},
    {"AFileOfAnEarlierRunIsReplaced", "/r plan.dxf plan.dxf plan.dxf", 0,
     {"this output is plan-2.bmp", "this output is plan-3.bmp"}, {"plan.bmp", "plan-2.bmp", "plan-3.bmp"}, {},
     {"plan-4.bmp"}},
    {"ConversionTargetNamedTwice", "/x14 plan.dwg out.dxf /x14 plan.dxf out.dxf", 0,
     {"tracemill: warning: plan.dxf: out.dxf was written by this run already; this output is out-2.dxf\n"},
     {"out.dxf", "out-2.dxf"}},
    {"TargetIsTheSource", "/x14 plan.dwg plan.dwg", 1,
     {"tracemill: plan.dwg: the target plan.dwg must end in .dxf, the format /x14 writes; nothing was written "
      "(code 3: the conversion failed)\n"},
     {}, {"plan.dwg"}},
    {"TargetIsTheSourceOfItsFormat", "/x14 plan.dxf ./plan.dxf", 1,
     {"tracemill: plan.dxf: the target ./plan.dxf is the source itself; nothing was written (code 3"}, {},
     {"plan.dxf"}},
    {"TargetIsTheSourceThroughALink", "/g12 plan.dwg link.dwg /x plan.dxf link.dxf", 1,
     {"tracemill: plan.dxf: the target link.dxf is the source itself; nothing was written (code 3"}, {"link.dwg"},
     {"plan.dxf", "link.dxf"}},
    {"TargetOfAnotherFormat", "/x14 plan.dwg a.pdf /g plan.dxf b.dxf /x plan.dwg c", 1,
     {"tracemill: plan.dwg: the target a.pdf must end in .dxf, the format /x14 writes; nothing was written (code 3",
      "tracemill: plan.dxf: the target b.dxf must end in .dwg, the format /g writes; nothing was written (code 3",
      "tracemill: plan.dwg: the target c must end in .dxf"},
     {}, {"plan.dwg", "plan.dxf"}, {"a.pdf", "b.dxf", "c"}},
    // An R12 drawing has the built-in model and paper space; a 2000 one without layout records
    // the layouts its load made, of which an empty paper layout is none.
    {"LayoutThatDoesNotExist", "/r /f 101 /a 99 lay.dxf /f 1 /a 1 lay.dxf /a 2 plan.dwg /a 1 plan.dxf", 1,
     {"tracemill: lay.dxf: there is no layout 99: its layouts are 0 (model space) to 1; nothing was written "
      "(code 7: a vector or PDF file not written)\n",
      "tracemill: plan.dwg: there is no layout 2: its layouts are 0 (model space) to 1; nothing was written (code 1",
      "tracemill: plan.dxf: there is no layout 1: its layouts are 0 (model space); nothing was written (code 1"},
     {"lay.bmp"}, {}, {"lay.svg", "plan.bmp"}},
};

void PrintTo(const OutputCase& row, std::ostream* out) { *out << row.name; }

class CommandLineOutputs : public ::testing::TestWithParam<OutputCase> {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        const std::filesystem::path& dir = folder_.path();
        std::filesystem::copy_file(testDataDir() / "render" / "model_lines.dxf", dir / "plan.dxf");
        std::filesystem::copy_file(testDataDir() / "dwg12" / "kinds_ac1009.dwg", dir / "plan.dwg");
        std::filesystem::copy_file(testDataDir() / "shell" / "layout_name_2000.dxf", dir / "lay.dxf");
        std::filesystem::create_symlink("plan.dxf", dir / "link.dxf");
        folder_.write("plan-3.bmp", "the user's own picture");
        std::filesystem::copy_file(testDataDir() / "render" / "model_lines.dxf", dir / "drawing.svg");
        std::filesystem::copy_file(testDataDir() / "dwg12" / "kinds_ac1009.dwg", dir / "dwg.pdf");
        folder_.write("o.svg", "KEEP\n");
    }
    const std::filesystem::path& dir() const { return folder_.path(); }

private:
    TempFolder folder_;
};

// Runs the row in `dir` and checks what it says and writes.
void expectOnlyWhatItMay(const std::filesystem::path& dir, const OutputCase& row) {
    std::map<std::string, std::string> before;
    for (const std::string& name : row.kept) before[name] = readTextFile(dir / name);
    const std::map<std::string, std::string> tools = {
        {"tracemill", TRACEMILL_PROGRAM}, {"tmexport", TMEXPORT_PATH}, {"tmsave", TMSAVE_PATH}};
    const int status = runInFolder(dir, programEnvironment(dir) + " " + shellQuote(tools.at(row.tool)) + " " +
                                            row.arguments + " >output.txt 2>errors.txt");
    const std::string errors = readTextFile(dir / "errors.txt");
    EXPECT_EQ(status, row.status) << errors;
    for (const std::string& text : row.told) EXPECT_NE(errors.find(text), std::string::npos) << text << "\n" << errors;
    for (const std::string& text : row.notTold) EXPECT_EQ(errors.find(text), std::string::npos) << text << "\n" << errors;
    if (row.codes) {
        EXPECT_EQ(readTextFile(dir / "c.txt"), row.codes);
    }
    for (const std::string& name : row.written) {
        EXPECT_TRUE(std::filesystem::is_regular_file(dir / name)) << name << "\n" << errors;
        EXPECT_GT(readTextFile(dir / name).size(), 0u) << name;
    }
    for (const std::string& name : row.kept) EXPECT_EQ(readTextFile(dir / name), before[name]) << name;
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.dxf"));
    for (const std::string& name : row.absent) EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
    // Outputs of one name from two drawings are two pictures.
    if (row.written.size() == 2 && row.written[0].ends_with(".svg")) {
        EXPECT_NE(readTextFile(dir / row.written[0]), readTextFile(dir / row.written[1]));
    }
    // A conversion writes no MIME data into the user's data folder.
    EXPECT_FALSE(std::filesystem::exists(dir / ".xdg-data" / "mime")) << "a MIME database was made";
}

TEST_P(CommandLineOutputs, WritesOnlyWhatItMay) { expectOnlyWhatItMay(dir(), GetParam()); }

INSTANTIATE_TEST_SUITE_P(Rows, CommandLineOutputs, ::testing::ValuesIn(kOutputCases),
                         [](const ::testing::TestParamInfo<OutputCase>& info) { return info.param.name; });

// What a run must never destroy: "/l", "/d", "/x", "/g" and tmexport outputs named over a
// drawing of the run or an existing drawing, a name given twice, a name that differs from a
// file only in case. Each row fails on the program before these rules: it destroyed a drawing
// or a file of the user's, or wrote a file nobody named.
const OutputCase kDestructiveCases[] = {
    {"ResultFileOverAnExistingDrawing", "/r /l plan.dwg plan.dxf", 1,
     {"tracemill: /l plan.dwg: plan.dwg is a DWG drawing, which the result file would replace; the run is refused "
      "and nothing was written\n"},
     {}, {"plan.dwg"}, {"plan.bmp"}},
    {"ResultFileOverADrawingOfTheRun", "/r /l plan.dxf /f 101 plan.dxf", 1,
     {"tracemill: /l plan.dxf: plan.dxf is a drawing this run reads, which the result file would replace"}, {},
     {"plan.dxf"}, {"plan.svg"}},
    {"CombinedPdfOverAnExistingDrawing", "/r /f 105 /d plan.dwg plan.dxf", 1,
     {"tracemill: /d plan.dwg: plan.dwg is a DWG drawing, which the combined PDF would replace"},
     {}, {"plan.dwg"}},
    {"CombinedPdfOverADrawingOfTheRun", "/r /f 105 /d plan.dxf plan.dxf", 1,
     {"tracemill: /d plan.dxf: plan.dxf is a drawing this run reads, which the combined PDF would replace"}, {},
     {"plan.dxf"}},
    {"CombinedPdfOverADrawingNamedAsSomethingElse", "/r /f 105 /d dwg.pdf plan.dxf", 1,
     {"tracemill: /d dwg.pdf: dwg.pdf is a DWG drawing, which the combined PDF would replace"}, {}, {"dwg.pdf"}},
    {"ResultFileNamedAsTheTargetOfX", "/r /l out.dxf /x14 plan.dwg out.dxf", 1,
     {"tracemill: /x14 out.dxf: out.dxf is named twice, as the result file and as the target of /x14"}, {}, {},
     {"out.dxf"}},
    {"CombinedPdfNamedAsTheTargetOfG", "/r /f 105 /d out.dwg plan.dxf /g plan.dxf out.dwg", 1,
     {"tracemill: /g out.dwg: out.dwg is named twice, as the combined PDF and as the target of /g"}, {}, {},
     {"out.dwg"}},
    {"ResultFileAndCombinedPdfOfOneName", "/r /l all.pdf /f 105 /d all.pdf plan.dxf", 1,
     {"tracemill: /d all.pdf: all.pdf is named twice, as the result file and as the combined PDF"}, {}, {},
     {"all.pdf"}},
    {"ResultFileNamedTwice", "/r /l c.txt plan.dxf /l ./c.txt plan.dwg", 1,
     {"tracemill: /l ./c.txt: ./c.txt is named twice, as the result file and as a second one, which would replace "
      "the first"},
     {}, {}, {"c.txt", "plan.bmp"}},
    {"RefusedSourceOfXLeavesItsTargetAlone", "/r /l c.txt /x14 nosuch.dwg plan.dxf", 1,
     {"tracemill: nosuch.dwg: No such file or directory; its target plan.dxf is left alone (code 4: not a drawing)\n"},
     {}, {"plan.dxf"}, {"plan.bmp"}, "tracemill", "4\n"},
    {"RefusedSourceOfGLeavesItsTargetAlone", "/g nosuch.dxf plan.dwg", 1,
     {"tracemill: nosuch.dxf: No such file or directory; its target plan.dwg is left alone (code 4"}, {}, {"plan.dwg"},
     {"plan.bmp"}, "tracemill", nullptr, {"left out"}},
    {"TmexportOverTheDrawingItself", "drawing.svg drawing.svg", 2,
     {"tmexport: drawing.svg: it is the drawing itself; nothing was written\n"}, {}, {"drawing.svg"}, {}, "tmexport"},
    {"TmexportOverAnExistingDrawing", "plan.dxf a.svg dwg.pdf", 2,
     {"tmexport: dwg.pdf: it is a DWG drawing, which an output would replace; nothing was written\n"},
     {}, {"dwg.pdf"}, {"a.svg"}, "tmexport"},
    {"TmexportOutputNamedTwice", "plan.dxf s.svg s.svg", 2,
     {"tmexport: s.svg: it is named twice as an output; nothing was written\n"}, {}, {}, {"s.svg"}, "tmexport"},
    {"TmexportMaskNamedAsAnOutput", "--mask plan.dxf q.bmp q_mask.bmp", 2,
     {"tmexport: q_mask.bmp: it is named twice, as the mask image of q.bmp and as an output"}, {}, {},
     {"q.bmp", "q_mask.bmp"}, "tmexport"},
    {"TmexportNameDifferingOnlyInCase", "plan.dxf o.SVG O.Pdf", 0, {}, {"o.SVG", "O.Pdf"}, {"o.svg"}, {"O.pdf"},
     "tmexport"},
};

INSTANTIATE_TEST_SUITE_P(NeverDestroyed, CommandLineOutputs, ::testing::ValuesIn(kDestructiveCases),
                         [](const ::testing::TestParamInfo<OutputCase>& info) { return info.param.name; });

// No output takes a drawing's place, as the reader judges a drawing: a result file, a combined
// PDF or an export over a DXF drawing whose head is a long run of comments (its SECTION far past
// the first 2,000 bytes); a name the run chooses for a second /x, /g or export output of one
// name over a drawing, the source of the conversion included; tmsave over its own source, by
// its name or a hard or symbolic link; a read-only result file; an option word and an export's
// own output as the result file or combined PDF. Each row destroyed a file (or wrote a file
// nobody named, or said the wrong reason) on the program before these rules.
//   commented.dxf  plan.dxf behind 50 long comment lines      notes.svg   the same, named as an SVG
//   twin-2.dxf     the same, where a second /x of twin.dxf would go
//   twin-2.dwg     plan.dwg, where a second /g of twin.dwg would go
//   plan-2.svg     a DXF drawing, where a second SVG of plan would go
//   hard.dxf       a hard link to plan.dxf                     ro.txt      a read-only file
const OutputCase kOutputsOverDrawings[] = {
    {"ResultFileOverACommentedDrawing", "/r /l commented.dxf /f 101 plan.dxf", 1,
     {"tracemill: /l commented.dxf: commented.dxf is a DXF drawing, which the result file would replace; the run is "
      "refused and nothing was written\n"},
     {}, {"commented.dxf"}, {"plan.svg"}},
    {"CombinedPdfOverACommentedDrawing", "/r /f 105 /d commented.dxf plan.dxf", 1,
     {"tracemill: /d commented.dxf: commented.dxf is a DXF drawing, which the combined PDF would replace"}, {},
     {"commented.dxf"}},
    {"TmexportOverACommentedDrawing", "plan.dxf a.svg notes.svg", 2,
     {"tmexport: notes.svg: it is a DXF drawing, which an output would replace; nothing was written\n"}, {},
     {"notes.svg"}, {"a.svg"}, "tmexport"},
    {"RenamedTargetOfXOverADrawing", "/x15 plan.dwg twin.dxf /x15 plan.dxf twin.dxf", 0,
     {"tracemill: warning: plan.dxf: twin.dxf was written by this run already; twin-2.dxf is a DXF drawing, which "
      "no output replaces; this output is twin-3.dxf\n"},
     {"twin.dxf", "twin-3.dxf"}, {"twin-2.dxf"}},
    {"RenamedTargetOfXOverItsOwnSource", "/x15 plan.dwg twin.dxf /x15 twin-2.dxf twin.dxf", 0,
     {"tracemill: warning: twin-2.dxf: twin.dxf was written by this run already; twin-2.dxf is a DXF drawing, "
      "which no output replaces; this output is twin-3.dxf\n"},
     {"twin.dxf", "twin-3.dxf"}, {"twin-2.dxf"}},
    {"RenamedTargetOfGOverADrawing", "/g plan.dxf twin.dwg /g14 plan.dwg twin.dwg", 0,
     {"tracemill: warning: plan.dwg: twin.dwg was written by this run already; twin-2.dwg is a DWG drawing, which "
      "no output replaces; this output is twin-3.dwg\n"},
     {"twin.dwg", "twin-3.dwg"}, {"twin-2.dwg"}},
    {"RenamedExportOverADrawing", "/r /f 101 plan.dwg plan.dxf", 0,
     {"tracemill: warning: plan.dxf: plan.svg was written by this run already; plan-2.svg is a DXF drawing, which "
      "no output replaces; this output is plan-3.svg\n"},
     {"plan.svg", "plan-3.svg"}, {"plan-2.svg"}},
    {"TmsaveOverItsSource", "dxf 12 plan.dxf plan.dxf", 2,
     {"tmsave: plan.dxf: the target plan.dxf is the source itself; nothing was written\n"}, {}, {"plan.dxf"}, {},
     "tmsave"},
    {"TmsaveOverAHardLinkToItsSource", "dxf 2000 plan.dxf hard.dxf", 2,
     {"tmsave: plan.dxf: the target hard.dxf is the source itself; nothing was written\n"}, {},
     {"plan.dxf", "hard.dxf"}, {}, "tmsave"},
    {"TmsaveOverASymbolicLinkToItsSource", "dwg 12 plan.dxf link.dxf", 2,
     {"tmsave: plan.dxf: the target link.dxf is the source itself; nothing was written\n"}, {},
     {"plan.dxf", "link.dxf"}, {}, "tmsave"},
    {"ReadOnlyResultFile", "/r /l ro.txt /f 101 plan.dxf", 1,
     {"tracemill: the result file: ro.txt cannot be written: is read-only; no codes are written\n"}, {"plan.svg"},
     {"ro.txt"}},
    {"OptionWordAsTheResultFile", "/r /l /e /f 101 plan.dxf", 1,
     {"tracemill: /l /e: /e is an option, not a name for the result file (a file of that name is /./e); the run is "
      "refused and nothing was written\n"},
     {}, {}, {"plan.svg", "/e"}},
    {"ResultFileNamedAsAnExportsOutput", "/r /l plan.svg /f 101 plan.dxf", 1,
     {"tracemill: /l plan.svg: plan.svg is also the output of plan.dxf: one would replace the other; the run is "
      "refused and nothing was written\n"},
     {}, {"plan-2.svg"}, {"plan.svg", "plan-3.svg"}},
    {"CombinedPdfNamedAsAnExportsOutput", "/r /f 101 plan.dxf /f 105 /d plan.svg plan.dwg", 1,
     {"tracemill: /d plan.svg: plan.svg is also the output of plan.dxf: one would replace the other"}, {},
     {"plan-2.svg"}, {"plan.svg", "plan-3.svg"}},
};

class CommandLineOutputsOverDrawings : public CommandLineOutputs {
protected:
    void SetUp() override {
        CommandLineOutputs::SetUp();
        if (::testing::Test::HasFatalFailure()) return;
        const std::filesystem::path& here = dir();
        std::string comments;
        for (int line = 1; line <= 50; ++line)
            comments += "999\nA comment of the drawing's header, line " + std::to_string(line) + " of fifty\n";
        const std::string commented = comments + readTextFile(here / "plan.dxf");
        ASSERT_GT(commented.find("SECTION"), 2000u);
        for (const char* name : {"commented.dxf", "notes.svg", "twin-2.dxf", "plan-2.svg"})
            std::ofstream(here / name, std::ios::binary) << commented;
        std::filesystem::copy_file(here / "plan.dwg", here / "twin-2.dwg");
        std::filesystem::create_hard_link(here / "plan.dxf", here / "hard.dxf");
        std::ofstream(here / "ro.txt", std::ios::binary) << "codes of an earlier run\n";
        std::filesystem::permissions(here / "ro.txt", std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::group_read |
                                                          std::filesystem::perms::others_read);
    }
};

TEST_P(CommandLineOutputsOverDrawings, NeverTakeADrawingsPlace) {
    const OutputCase& row = GetParam();
    // An option word named as a file would land at the root.
    if (std::string(row.arguments).find("/l /e") != std::string::npos && std::filesystem::exists("/e"))
        GTEST_SKIP() << "/e exists at the root, where the row looks for what the run must not write";
    expectOnlyWhatItMay(dir(), row);
    EXPECT_EQ(std::filesystem::hard_link_count(dir() / "hard.dxf"), 2u) << "hard.dxf was replaced";
    // No temporary file is left beside a target.
    for (const auto& entry : std::filesystem::directory_iterator(dir())) {
        const std::string name = entry.path().filename().string();
        EXPECT_FALSE(name.starts_with("ro.txt.") || name.starts_with("commented.dxf.")) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CommandLineOutputsOverDrawings, ::testing::ValuesIn(kOutputsOverDrawings),
                         [](const ::testing::TestParamInfo<OutputCase>& info) { return info.param.name; });

// One command run twice writes the same names, each the same drawing's: a twin's output that
// an earlier run left is replaced as the first output is (the second run wrote plan-3.svg).
TEST(CommandLineRepeatedRuns, GiveTheSameNamesEveryTime) {
    const TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    std::filesystem::copy_file(testDataDir() / "render" / "model_lines.dxf", folder.path() / "plan.dxf");
    std::filesystem::copy_file(testDataDir() / "dwg12" / "kinds_ac1009.dwg", folder.path() / "plan.dwg");
    std::map<std::string, std::string> first;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(runTracemill(folder.path(), "", "/r /e /f 101 plan.dwg plan.dxf"), 0);
        std::map<std::string, std::string> written;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            if (entry.path().extension() == ".svg") written[entry.path().filename()] = readTextFile(entry.path());
        EXPECT_EQ(written.size(), 2u);
        EXPECT_TRUE(written.count("plan.svg") && written.count("plan-2.svg"));
        if (run == 1) {
            first = written;
        } else {
            EXPECT_EQ(written, first) << "each name holds the same drawing's picture";
        }
    }
    EXPECT_NE(first["plan.svg"], first["plan-2.svg"]);
}

// A drawing named without an extension is known by its first bytes, as the desktop knows it:
// exported, converted and opened; a file without an extension that is no drawing is refused
// with the reason.
TEST(CommandLineDrawingsWithoutExtension, AreKnownByTheirFirstBytes) {
    const TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    std::filesystem::copy_file(testDataDir() / "dwg12" / "kinds_ac1009.dwg", folder.path() / "plan");
    std::filesystem::copy_file(testDataDir() / "render" / "model_lines.dxf", folder.path() / "lines");
    folder.write("notes", "Shopping list\n");
    const int status = runInFolder(folder.path(), programEnvironment(folder.path()) + " " +
                                                      shellQuote(TRACEMILL_PROGRAM) +
                                                      " /r /l c.txt /f 101 plan lines notes /x14 plan out.dxf 2>errors.txt");
    const std::string errors = readTextFile(folder.path() / "errors.txt");
    EXPECT_EQ(status, 1) << errors;
    EXPECT_EQ(readTextFile(folder.path() / "c.txt"), "0\n0\n4\n0\n");
    for (const char* written : {"plan.svg", "lines.svg", "out.dxf"})
        EXPECT_TRUE(std::filesystem::is_regular_file(folder.path() / written)) << written << "\n" << errors;
    EXPECT_NE(errors.find("tracemill: notes: the name has no extension, and its first bytes are not those of a DWG "
                          "or DXF drawing (code 4: not a drawing)"),
              std::string::npos)
        << errors;
}

// "/uninstall" for a user whose DWG files open with another program and who never made this
// program their handler: the user's list stays byte for byte, and one line tells why; a second
// says where the settings stay when there are any.
TEST(CommandLineUninstall, LeavesAnotherProgramsHandler) {
    const TempFolder user;
    ASSERT_FALSE(user.path().empty());
    const auto write = [&user](const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((user.path() / relative).parent_path());
        std::ofstream(user.path() / relative, std::ios::binary) << text;
    };
    write("system/mime/globs2", "50:image/vnd.dwg:*.dwg\n50:image/vnd.dxf:*.dxf\n");
    write("system/applications/othercad.desktop",
          "[Desktop Entry]\nType=Application\nName=OtherCAD\nExec=othercad %f\nMimeType=image/vnd.dwg;\n");
    const std::string list = "# mine\n[Default Applications]\nimage/vnd.dwg=othercad.desktop;\r\nimage/vnd.dxf=";
    write("config/mimeapps.list", list);
    const std::string environment = "XDG_CONFIG_HOME=" + shellQuote((user.path() / "config").string()) +
                                    " XDG_DATA_HOME=" + shellQuote((user.path() / "data").string()) +
                                    " XDG_DATA_DIRS=" + shellQuote((user.path() / "system").string());
    const int status = runInFolder(user.path(), "env -u DISPLAY " + environment + " " + shellQuote(TRACEMILL_PROGRAM) +
                                                    " /uninstall 2>errors.txt");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readTextFile(user.path() / "config/mimeapps.list"), list);
    EXPECT_FALSE(std::filesystem::exists(user.path() / "data"));
    const std::string kept = "tracemill: /uninstall: .dwg: othercad.desktop is another program's handler and is kept; "
                             ".dxf: no handler of this program to remove\n";
    // The user has no settings file, and the removal makes none.
    const std::filesystem::path settings = user.path() / "config/Quillon/Tracemill.ini";
    EXPECT_EQ(readTextFile(user.path() / "errors.txt"), kept);
    EXPECT_FALSE(std::filesystem::exists(settings));
    // A user's settings file stays, and the user hears where.
    write("config/Quillon/Tracemill.ini", "[General]\n");
    EXPECT_EQ(runInFolder(user.path(), "env -u DISPLAY " + environment + " " + shellQuote(TRACEMILL_PROGRAM) +
                                           " /uninstall 2>errors.txt"),
              0);
    EXPECT_EQ(readTextFile(user.path() / "errors.txt"),
              kept + "tracemill: /uninstall: the settings stay in " + settings.string() + "; delete it to remove them\n");
}

} // namespace
} // namespace tracemill::test
