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
    {"LayoutThatDoesNotExist", "/r /f 101 /a 99 lay.dxf /f 1 /a 1 lay.dxf /a 2 plan.dxf", 1,
     {"tracemill: lay.dxf: there is no layout 99: its layouts are 0 (model space) to 1; nothing was written "
      "(code 7: a vector or PDF file not written)\n",
      "tracemill: plan.dxf: there is no layout 2: its layouts are 0 (model space) to 1; nothing was written (code 1"},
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

TEST_P(CommandLineOutputs, WritesOnlyWhatItMay) {
    const OutputCase& row = GetParam();
    std::map<std::string, std::string> before;
    for (const std::string& name : row.kept) before[name] = readTextFile(dir() / name);
    const std::string tool = std::string(row.tool) == "tmexport" ? TMEXPORT_PATH : TRACEMILL_PROGRAM;
    const int status = runInFolder(dir(), programEnvironment(dir()) + " " + shellQuote(tool) + " " + row.arguments +
                                              " >output.txt 2>errors.txt");
    const std::string errors = readTextFile(dir() / "errors.txt");
    EXPECT_EQ(status, row.status) << errors;
    for (const std::string& text : row.told) EXPECT_NE(errors.find(text), std::string::npos) << text << "\n" << errors;
    for (const std::string& text : row.notTold) EXPECT_EQ(errors.find(text), std::string::npos) << text << "\n" << errors;
    if (row.codes) {
        EXPECT_EQ(readTextFile(dir() / "c.txt"), row.codes);
    }
    for (const std::string& name : row.written) {
        EXPECT_TRUE(std::filesystem::is_regular_file(dir() / name)) << name << "\n" << errors;
        EXPECT_GT(readTextFile(dir() / name).size(), 0u) << name;
    }
    for (const std::string& name : row.kept) EXPECT_EQ(readTextFile(dir() / name), before[name]) << name;
    EXPECT_TRUE(std::filesystem::is_symlink(dir() / "link.dxf"));
    for (const std::string& name : row.absent) EXPECT_FALSE(std::filesystem::exists(dir() / name)) << name;
    // Outputs of one name from two drawings are two pictures.
    if (row.written.size() == 2 && row.written[0].ends_with(".svg")) {
        EXPECT_NE(readTextFile(dir() / row.written[0]), readTextFile(dir() / row.written[1]));
    }
    // A conversion writes no MIME data into the user's data folder.
    EXPECT_FALSE(std::filesystem::exists(dir() / ".xdg-data" / "mime")) << "a MIME database was made";
}

INSTANTIATE_TEST_SUITE_P(Rows, CommandLineOutputs, ::testing::ValuesIn(kOutputCases),
                         [](const ::testing::TestParamInfo<OutputCase>& info) { return info.param.name; });

// What a run must never destroy: "/l", "/d", "/x", "/g" and tmexport outputs named over a
// drawing of the run or an existing drawing, a name given twice, a name that differs from a
// file only in case. Each row fails on the program before these rules: it destroyed a drawing
// or a file of the user's, or wrote a file nobody named.
const OutputCase kDestructiveCases[] = {
    {"ResultFileOverAnExistingDrawing", "/r /l plan.dwg plan.dxf", 1,
     {"tracemill: /l plan.dwg: plan.dwg is a DWG drawing (by its first bytes), which the result file would "
      "replace; the run is refused and nothing was written\n"},
     {}, {"plan.dwg"}, {"plan.bmp"}},
    {"ResultFileOverADrawingOfTheRun", "/r /l plan.dxf /f 101 plan.dxf", 1,
     {"tracemill: /l plan.dxf: plan.dxf is a drawing this run reads, which the result file would replace"}, {},
     {"plan.dxf"}, {"plan.svg"}},
    {"CombinedPdfOverAnExistingDrawing", "/r /f 105 /d plan.dwg plan.dxf", 1,
     {"tracemill: /d plan.dwg: plan.dwg is a DWG drawing (by its first bytes), which the combined PDF would replace"},
     {}, {"plan.dwg"}},
    {"CombinedPdfOverADrawingOfTheRun", "/r /f 105 /d plan.dxf plan.dxf", 1,
     {"tracemill: /d plan.dxf: plan.dxf is a drawing this run reads, which the combined PDF would replace"}, {},
     {"plan.dxf"}},
    {"CombinedPdfOverADrawingNamedAsSomethingElse", "/r /f 105 /d dwg.pdf plan.dxf", 1,
     {"tracemill: /d dwg.pdf: dwg.pdf is a DWG drawing (by its first bytes)"}, {}, {"dwg.pdf"}},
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
     {"tmexport: dwg.pdf: it is a DWG drawing (by its first bytes), which an output would replace; nothing was "
      "written\n"},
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
// program their handler: the user's list stays byte for byte, and one line tells why.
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
    EXPECT_EQ(readTextFile(user.path() / "errors.txt"),
              "tracemill: /uninstall: .dwg: othercad.desktop is another program's handler and is kept; .dxf: no "
              "handler of this program to remove\n");
}

} // namespace
} // namespace tracemill::test
