// The program and tmexport run as a user runs them on what goes wrong: every failure ends with
// a non-zero exit status and a line on standard error that names the drawing (or file) and
// says why; tracemill also writes its result code. Help and version go to standard output, and
// on a terminal a progress line shows which drawing of how many is being exported.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dwg13_damaged_copy.h"
#include "external_tools.h"
#include "other_user.h"
#include "temp_folder.h"
#include "test_paths.h"

namespace tracemill::test {
namespace {

struct ToolRun {
    std::string output; // standard output
    std::string errors; // standard error
    int status = -1;    // the exit status, -1 when the tool did not exit
};

std::string fileText(const std::filesystem::path& path) {
    const std::vector<uint8_t> bytes = readFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Runs `command` in `folder` without a display, its settings and file types kept in the folder.
ToolRun runIn(const std::filesystem::path& folder, const std::string& command) {
    ToolRun run;
    const std::filesystem::path errors = folder / "errors.txt";
    const std::string line =
        "cd " + shellQuote(folder.string()) +
        " && env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME=" + shellQuote((folder / "config").string()) +
        " XDG_DATA_HOME=" + shellQuote((folder / "data").string()) +
        " " + command + " 2>" + shellQuote(errors.string());
    std::FILE* pipe = ::popen(line.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.errors = fileText(errors);
    std::filesystem::remove(errors);
    return run;
}

const std::string kTracemill = shellQuote(TRACEMILL_PROGRAM);
const std::string kTmexport = shellQuote(TMEXPORT_PATH);

// The four programs, by the names the cases give them.
std::map<std::string, std::string> toolPrograms() {
    return {{"tracemill", TRACEMILL_PROGRAM}, {"tmexport", TMEXPORT_PATH}, {"tmsave", TMSAVE_PATH}, {"tmdump", TMDUMP_PATH}};
}

// The program of that name, quoted for the shell.
std::string toolCommand(const std::string& tool) { return shellQuote(toolPrograms().at(tool)); }

// The folder every case runs in:
//   plan.dxf      a drawing (three lines)       notes.txt, notes.dxf   text files
//   plans.dwg/    a folder                      binary.dxfb            a binary DXF drawing
//   new.dwg       the head of an "AC1018" DWG   cut.dwg                an "AC1009" DWG cut short
//   later.dwg     the head of an "AC1040" DWG
//   empty.dxf     an empty file
//   ro/plan.dxf   a drawing in a folder that cannot be written
//   pipe          a named pipe without an extension
//   padded.dxf    a drawing whose group codes are padded on both sides, behind 40 comments
class ToolFailures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        const std::filesystem::path& dir = folder_.path();
        std::filesystem::copy_file(testDataDir() / "render" / "model_lines.dxf", dir / "plan.dxf");
        std::filesystem::copy_file(testDataDir() / "dxf" / "kinds_2000.dxfb", dir / "binary.dxfb");
        std::filesystem::copy_file(testDataDir() / "dxf" / "padded_codes.dxf", dir / "padded.dxf");
        folder_.write("notes.txt", "Shopping list\nnot a drawing\n");
        ::mkfifo((dir / "pipe").c_str(), 0666);
        folder_.write("notes.dxf", "Shopping list\nnot a drawing\n");
        folder_.write("empty.dxf", "");
        folder_.write("new.dwg", std::string("AC1018") + std::string(64, '\0'));
        folder_.write("later.dwg", std::string("AC1040") + std::string(64, '\0'));
        const std::string r12 = fileText(testDataDir() / "dwg12" / "kinds_ac1009.dwg");
        folder_.write("cut.dwg", r12.substr(0, r12.size() / 5));
        std::filesystem::create_directories(dir / "plans.dwg");
        std::filesystem::create_directories(dir / "config");
        std::filesystem::create_directories(dir / "ro");
        std::filesystem::copy_file(dir / "plan.dxf", dir / "ro" / "plan.dxf");
        // Open to every user (the read-only case may run as another), the one folder read-only.
        ::chmod(dir.c_str(), 0777);
        ::chmod((dir / "config").c_str(), 0777);
        ::chmod((dir / "ro").c_str(), 0555);
    }
    void TearDown() override { ::chmod((folder_.path() / "ro").c_str(), 0755); }
    const std::filesystem::path& dir() const { return folder_.path(); }
    TempFolder& folder() { return folder_; }
    void writeFile(std::string_view name, std::string_view bytes) const { folder_.write(name, bytes); }
    // Opens `file` of the folder with every tool that reads a drawing whole: the program (to an
    // SVG beside it), tmexport (to exported.svg), tmsave (to saved.dxf, at `saveVersion`) and
    // tmdump's report. Each goes on (exit status 0) and tells `told` among its warnings.
    void expectEveryToolTells(const std::string& file, const std::string& told, const std::string& saveVersion) const {
        const std::pair<std::string, std::string> runs[] = {
            {"tracemill", kTracemill + " /r /f 101 " + file},
            {"tmexport", kTmexport + " " + file + " exported.svg"},
            {"tmsave", shellQuote(TMSAVE_PATH) + " dxf " + saveVersion + " " + file + " saved.dxf"},
        };
        for (const auto& [tool, command] : runs) {
            const ToolRun run = runIn(dir(), command);
            EXPECT_EQ(run.status, 0) << run.errors;
            EXPECT_NE(run.errors.find(tool + ": " + file + ": warning: " + told), std::string::npos) << run.errors;
        }
        const ToolRun report = runIn(dir(), toolCommand("tmdump") + " --report " + file);
        EXPECT_EQ(report.status, 0) << report.errors;
        EXPECT_NE(report.output.find("\n  warning   " + told), std::string::npos) << report.output;
    }

private:
    TempFolder folder_;
};

struct FailureCase {
    const char* name;
    const char* tool; // "tracemill", "tmexport", "tmsave" or "tmdump"
    std::string arguments;
    int status;
    const char* codes;             // the result file "c.txt" of tracemill; null: none is written
    std::vector<std::string> told; // what standard error says, each somewhere in it
    bool readOnly = false;         // runs where the folder "ro" stops the tool
    const char* kept = nullptr;    // a file of the folder the run must leave as it was
};

const FailureCase kFailureCases[] = {
    {"MissingDrawing", "tracemill", "/r /l c.txt nope.dwg", 1, "4\n",
     {"tracemill: nope.dwg: No such file or directory (code 4: not a drawing)"}},
    {"MissingDrawing", "tmexport", "nope.dwg a.svg", 1, nullptr, {"tmexport: nope.dwg: No such file or directory"}},
    {"Directory", "tracemill", "/r /l c.txt plans.dwg", 1, "4\n",
     {"tracemill: plans.dwg: is a directory, not a drawing file (code 4: not a drawing)"}},
    {"Directory", "tmexport", "plans.dwg a.svg", 1, nullptr, {"tmexport: plans.dwg: is a directory"}},
    {"TextFileByItsName", "tracemill", "/r /l c.txt notes.txt", 1, "4\n",
     {"tracemill: notes.txt: the extension \".txt\" is none of .dwg, .dxf, .dwf and .dwt (code 4"}},
    // Its content is no drawing: code 4, as for no file, a folder or an empty file.
    {"TextFileNamedAsADrawing", "tracemill", "/r /l c.txt notes.dxf", 1, "4\n",
     {"tracemill: notes.dxf: the file is neither a DWG drawing nor a DXF file", "(error 5)",
      "(code 4: not a drawing)"}},
    {"TextFileNamedAsADrawing", "tmexport", "notes.dxf a.svg", 1, nullptr,
     {"tmexport: notes.dxf: the file is neither a DWG drawing nor a DXF file", "(error 5)"}},
    {"BinaryDxfExtension", "tracemill", "/r /l c.txt binary.dxfb", 1, "4\n",
     {"tracemill: binary.dxfb: the extension \".dxfb\" is none", "read under the extension .dxf (code 4"}},
    {"TooNew", "tracemill", "/r /l c.txt later.dwg", 1, "2\n",
     {"tracemill: later.dwg: the DWG file is of a version this program does not read (it reads DWG \"AC1002\" to "
      "\"AC1032\", 2004 and later through the conversion library, and writes DWG up to \"AC1015\") (error 8); the "
      "file says \"AC1040\" (code 2"}},
    {"TooNew", "tmexport", "later.dwg a.svg", 1, nullptr,
     {"tmexport: later.dwg: the DWG file is of a version this program does not read", "(error 8)", "\"AC1040\""}},
    {"NewerHeadOnly", "tracemill", "/r /l c.txt new.dwg", 1, "2\n",
     {"tracemill: new.dwg: the DWG file is too short for its file header, or its hidden file header is damaged "
      "(error 330); the file says \"AC1018\", a version read through the conversion library (code 2"}},
    {"NewerHeadOnly", "tmexport", "new.dwg a.svg", 1, nullptr,
     {"tmexport: new.dwg: the DWG file is too short for its file header", "(error 330); the file says \"AC1018\""}},
    {"Truncated", "tracemill", "/r /l c.txt cut.dwg plan.dxf", 1, "2\n0\n",
     {"tracemill: cut.dwg: ", "(error ", "(code 2: the drawing cannot be opened)"}},
    {"Truncated", "tmexport", "cut.dwg a.svg", 1, nullptr, {"tmexport: cut.dwg: ", "(error "}},
    {"ReadOnlyFolder", "tracemill", "/r /l c.txt /f 101 ro/plan.dxf /f 1 ro/plan.dxf plan.dxf", 1, "7\n1\n0\n",
     {"tracemill: ro/plan.dxf: ro/plan.svg cannot be written: Permission denied (code 7",
      "tracemill: ro/plan.dxf: ro/plan.bmp cannot be written: Permission denied (code 1"}, true},
    {"ReadOnlyFolder", "tmexport", "plan.dxf ro/a.svg b.svg", 1, nullptr,
     {"tmexport: ro/a.svg cannot be written: Permission denied"}, true},
    {"NoSize", "tracemill", "/r /l c.txt /w -5 plan.dxf", 1, "6\n",
     {"tracemill: warning: /w -5: a size below 0.00001 is 0",
      "tracemill: plan.dxf: the width or the height is 0, which only /e allows", "(code 6: no width or height)"}},
    {"ClampedFormatStillConverts", "tracemill", "/r /l c.txt /f 999 /q plan.dxf", 1, "4\n0\n",
     {"tracemill: warning: /f 999: no such format, 108 (EPS) is used",
      "tracemill: /q: unknown option; tracemill --help lists the options (code 4: not a drawing)"}},
    {"BadValuesAreClampedWithAWarning", "tracemill", "/r /l c.txt /f abc /p 9 plan.dxf", 0, "0\n",
     {"tracemill: warning: /f abc: not a number, read as 0; no such format, 1 (BMP) is used",
      "tracemill: warning: /p 9: colours are 1 to 3, 3 is used"}},
    {"BadSize", "tmexport", "--size -5x3 plan.dxf a.svg", 2, nullptr,
     {"tmexport: --size -5x3: the size is WIDTHxHEIGHT", "usage: tmexport"}},
    {"NoTarget", "tracemill", "/r /l c.txt /x14 plan.dxf", 1, "",
     {"tracemill: /x14 plan.dxf names no target", "usage: tracemill"}},
    {"NoTarget", "tmexport", "plan.dxf", 2, nullptr, {"tmexport: plan.dxf: no output named", "usage: tmexport"}},
    {"NoDrawing", "tracemill", "/r /l c.txt /f 101", 1, "",
     {"tracemill: /r names no drawing to convert", "usage: tracemill"}},
    {"NoDrawing", "tmexport", "--mask", 2, nullptr, {"tmexport: no drawing named", "usage: tmexport"}},
    // One file, one reason: every entry point tells a file the readers refuse in the same words.
    {"TooNew", "tmdump", "--summary later.dwg", 1, nullptr,
     {"tmdump: later.dwg: the DWG file is of a version this program does not read (it reads DWG \"AC1002\" to "
      "\"AC1032\", 2004 and later through the conversion library, and writes DWG up to \"AC1015\") (error 8); the "
      "file says \"AC1040\"\n"}},
    {"TooNew", "tmsave", "dxf 14 later.dwg out.dxf", 1, nullptr,
     {"tmsave: later.dwg: the DWG file is of a version this program does not read (it reads DWG \"AC1002\" to "
      "\"AC1032\", 2004 and later through the conversion library, and writes DWG up to \"AC1015\") (error 8); the "
      "file says \"AC1040\"\n"}},
    {"TextFileNamedAsADrawing", "tmdump", "--summary notes.dxf", 1, nullptr,
     {"tmdump: notes.dxf: the file is neither a DWG drawing nor a DXF file (no \"SECTION\" in its first 2,000 bytes "
      "and no leading 999 comment) (error 5)\n"}},
    {"TextFileNamedAsADrawing", "tmsave", "dxf 14 notes.dxf out.dxf", 1, nullptr,
     {"tmsave: notes.dxf: the file is neither a DWG drawing nor a DXF file (no \"SECTION\" in its first 2,000 bytes "
      "and no leading 999 comment) (error 5)\n"}},
    {"DeviceWithoutAnExtension", "tracemill", "/r /l c.txt /dev/zero", 1, "4\n",
     {"tracemill: /dev/zero: is not a regular file (code 4: not a drawing)\n"}},
    {"DeviceWithoutAnExtension", "tmexport", "/dev/zero a.svg", 1, nullptr, {"tmexport: /dev/zero: is not a regular file\n"}},
    {"DeviceWithoutAnExtension", "tmdump", "--summary /dev/zero", 1, nullptr,
     {"tmdump: /dev/zero: is not a regular file\n"}},
    {"PipeWithoutAnExtensionAsTheSourceOfX", "tracemill", "/r /l c.txt /x15 pipe x.dxf", 1, "4\n",
     {"tracemill: pipe: is not a regular file; its target x.dxf is left alone (code 4: not a drawing)\n"}},
    {"NewerHeadOnly", "tmdump", "--summary new.dwg", 1, nullptr,
     {"tmdump: new.dwg: the DWG file is too short for its file header", "(error 330); the file says \"AC1018\""}},
    {"NewerHeadOnly", "tmsave", "dxf 14 new.dwg out.dxf", 1, nullptr,
     {"tmsave: new.dwg: the DWG file is too short for its file header", "(error 330); the file says \"AC1018\""}},
    {"UnknownOption", "tmdump", "--bogus", 2, nullptr,
     {"tmdump: --bogus: unknown option; tmdump --help lists the options\n", "usage: tmdump"}},
    {"UnknownOptionAfterDraw", "tmdump", "--draw --bogus plan.dxf", 2, nullptr,
     {"tmdump: --bogus: unknown option", "usage: tmdump"}},
    {"Directory", "tmsave", "dxf AC1015 plans.dwg out.dxf", 1, nullptr,
     {"tmsave: plans.dwg: is a directory, not a drawing file\n"}},
    {"EmptyFile", "tmsave", "dwg AC1015 empty.dxf out.dwg", 1, nullptr, {"tmsave: empty.dxf: is empty, not a drawing\n"}},
    {"UnknownVersion", "tmsave", "dxf AC1018 plan.dxf out.dxf", 2, nullptr,
     {"tmsave: the version \"AC1018\" is none of \"AC1002\" to \"AC1015\" and the releases", "usage: tmsave"}},
    {"UnknownFormat", "tmsave", "pdf AC1015 plan.dxf out.pdf", 2, nullptr,
     {"tmsave: the format \"pdf\" is none of dwg, dxf and dxfb\n", "usage: tmsave"}},
    // Option words where a name is due: "--" ends the options and the name follows it; a word
    // of help is a name there, which /l and /d refuse as they refuse "/e" (it printed the help
    // and ended with 0, nothing converted).
    {"EndOfOptionsWhereTheSourceIsDue", "tracemill", "/r /l c.txt /x15 -- plan.dxf x.dxf", 0, "0\n", {}},
    {"EndOfOptionsWhereTheTargetIsDue", "tracemill", "/r /l c.txt /x15 plan.dxf -- x.dxf", 0, "0\n", {}},
    {"HelpAsTheResultFile", "tracemill", "/r /l -h plan.dxf", 1, nullptr,
     {"tracemill: /l -h: -h is an option, not a name for the result file (a file of that name is ./-h); the run is "
      "refused and nothing was written\n"}},
    {"LongHelpAsTheResultFile", "tracemill", "/r /l --help plan.dxf", 1, nullptr,
     {"tracemill: /l --help: --help is an option, not a name for the result file"}},
    {"QuestionAsTheResultFile", "tracemill", "/r /l '/?' plan.dxf", 1, nullptr,
     {"tracemill: /l /?: /? is an option, not a name for the result file (a file of that name is /./?)"}},
    {"HelpAsTheCombinedPdf", "tracemill", "/r /f 105 /d -h plan.dxf", 1, nullptr,
     {"tracemill: /d -h: -h is an option, not a name for the combined PDF"}},
    // A DXF whose codes are padded on both sides (" 999 ", "   0 ") behind a header of comments
    // is read, and is a drawing no result file or combined PDF replaces.
    {"PaddedCodesRead", "tmdump", "--summary padded.dxf", 0, nullptr, {}},
    {"PaddedCodesExported", "tracemill", "/r /l c.txt /f 101 padded.dxf", 0, "0\n", {}},
    {"PaddedCodesAsTheResultFile", "tracemill", "/r /l padded.dxf plan.dxf", 1, nullptr,
     {"tracemill: /l padded.dxf: padded.dxf is a DXF drawing, which the result file would replace; the run is "
      "refused and nothing was written\n"},
     false, "padded.dxf"},
    {"PaddedCodesAsTheCombinedPdf", "tracemill", "/r /f 105 /d padded.dxf plan.dxf", 1, nullptr,
     {"tracemill: /d padded.dxf: padded.dxf is a DXF drawing, which the combined PDF would replace"}, false,
     "padded.dxf"},
};

void PrintTo(const FailureCase& row, std::ostream* out) {
    *out << row.tool << " " << row.arguments;
}

class ToolFailureCases : public ToolFailures, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ToolFailureCases, SayWhatAndWhy) {
    const FailureCase& row = GetParam();
    std::string command = " " + toolCommand(row.tool) + " ";
    if (row.readOnly) {
        // Root writes into read-only folders: there the tool runs as another user.
        const OtherUser other(dir(), toolPrograms());
        if (!other.available()) GTEST_SKIP() << "the tool runs as root here, who writes into read-only folders: " << other.how();
        command = other.command(row.tool);
    }
    const std::string kept = row.kept ? fileText(dir() / row.kept) : std::string();
    const ToolRun run = runIn(dir(), command + row.arguments);
    if (row.kept) {
        EXPECT_EQ(fileText(dir() / row.kept), kept) << row.kept << " was changed";
    }
    EXPECT_EQ(run.status, row.status) << run.errors;
    if (row.codes) {
        EXPECT_EQ(fileText(dir() / "c.txt"), row.codes);
    } else {
        EXPECT_FALSE(std::filesystem::exists(dir() / "c.txt"));
    }
    for (const std::string& text : row.told)
        EXPECT_NE(run.errors.find(text), std::string::npos) << text << "\n" << run.errors;
    // Not a terminal: no progress line.
    EXPECT_EQ(run.errors.find('\r'), std::string::npos) << run.errors;
}

INSTANTIATE_TEST_SUITE_P(Rows, ToolFailureCases, ::testing::ValuesIn(kFailureCases),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                             return std::string(info.param.name) + "_" + info.param.tool;
                         });

TEST_F(ToolFailures, TmexportGoesOnWithTheOtherOutputs) {
    const ToolRun run = runIn(dir(), kTmexport + " plan.dxf nofolder/a.svg b.svg nofolder/c.bmp d.bmp");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "b.svg\nd.bmp\n");
    EXPECT_NE(run.errors.find("tmexport: nofolder/a.svg cannot be written: No such file or directory\n"),
              std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("tmexport: nofolder/c.bmp cannot be written: No such file or directory\n"),
              std::string::npos)
        << run.errors;
    EXPECT_TRUE(std::filesystem::is_regular_file(dir() / "d.bmp"));
}

// tmsave takes a version as its signature in any case or as the release number "/x" and "/g"
// take: each writes the same file.
TEST_F(ToolFailures, TmsaveTakesAVersionInEveryForm) {
    const std::string tmsave = shellQuote(TMSAVE_PATH);
    for (const char* version : {"AC1014", "ac1014", "14"}) {
        const ToolRun run = runIn(dir(), tmsave + " dxf " + version + " plan.dxf " + version + ".dxf");
        EXPECT_EQ(run.status, 0) << version << ": " << run.errors;
    }
    const std::string saved = fileText(dir() / "AC1014.dxf");
    EXPECT_NE(saved.find("AC1014"), std::string::npos);
    EXPECT_EQ(fileText(dir() / "ac1014.dxf"), saved);
    EXPECT_EQ(fileText(dir() / "14.dxf"), saved);
}

// tmsave and "tracemill /x" read a drawing alike (a newer DWG by the paged reader, not through
// a converted 2000 file) and write one file of it, telling the load's warnings alike. tmsave
// read a newer DWG from its conversion, whose records kept as data counted otherwise (group 95
// of a DXF of a converted 2007 drawing: 0 against 393239), and told no records kept as data.
TEST_F(ToolFailures, TmsaveAndTheCommandLineWriteOneFileOfADrawing) {
    TM_REQUIRE_SAMPLES(samples);
    const std::string tmsave = shellQuote(TMSAVE_PATH);
    for (const char* sample : {"newer/STD-Retaining-wall-Detailing__SOAK_PIT_DETAILS.dwg", "dwg/example_r14.dwg"}) {
        SCOPED_TRACE(sample);
        const std::string source = shellQuote((samples / sample).string());
        const ToolRun saved = runIn(dir(), tmsave + " dxf AC1015 " + source + " saved.dxf");
        ASSERT_EQ(saved.status, 0) << saved.errors;
        const ToolRun converted = runIn(dir(), kTracemill + " /x " + source + " converted.dxf");
        ASSERT_EQ(converted.status, 0) << converted.errors;
        EXPECT_TRUE(fileText(dir() / "saved.dxf") == fileText(dir() / "converted.dxf")) << "the two files differ";
        // Each tells what the load kept as data, in the same words.
        const size_t kept = converted.errors.find("kept as data");
        if (kept != std::string::npos) {
            const size_t end = converted.errors.find('\n', kept);
            EXPECT_NE(saved.errors.find(converted.errors.substr(kept, end - kept)), std::string::npos) << saved.errors;
        }
    }
}

// A damaged DWG drawing is saved by every writer, through tmsave and "tracemill /x15" alike:
// example_2000.dwg with a byte put in before its object map and the records of the blocks
// "bloko" and "*D3" and of the linetype "Continuous" damaged opens without them, and the
// DIMENSION that names "*D3" and the layers whose linetype is "Continuous" are written naming
// none, told on the left-out line. Every DXF save and the R12 DWG save refused it ("an entity
// names a block the drawing does not have (error 75)"; a layer's linetype gave 67), while the
// 2000 DWG save took it.
TEST_F(ToolFailures, EveryWriterSavesADamagedDwgDrawingThatLostRecordsItNames) {
    TM_REQUIRE_SAMPLES(samples);
    const Dwg13DamagedCopy copy =
        dwg13CopyLosingRecords(samples / "dwg" / "example_2000.dwg", {"bloko", "*D3"}, {"Continuous"});
    ASSERT_EQ(copy.lost.size(), 3u);
    writeFile("damaged.dwg", std::string(copy.bytes.begin(), copy.bytes.end()));
    const std::string tmsave = shellQuote(TMSAVE_PATH);
    struct Save {
        std::string command;
        std::string target;
        std::string told; // what the left-out line starts with (after the folder of the target)
    };
    std::vector<Save> saves;
    for (const char* version : {"AC1006", "AC1009", "AC1012", "AC1014", "AC1015"}) {
        const std::string dwg = std::string("r") + version + ".dwg";
        saves.push_back({tmsave + " dwg " + version + " damaged.dwg " + dwg, dwg, "tmsave: " + dwg + ": left out "});
    }
    for (const char* version : {"AC1009", "AC1012", "AC1014", "AC1015"}) {
        for (const char* format : {"dxf", "dxfb"}) {
            const std::string dxf = std::string(format) + "_" + version + ".dxf";
            saves.push_back({tmsave + " " + format + " " + version + " damaged.dwg " + dxf, dxf,
                             "tmsave: " + dxf + ": left out "});
        }
    }
    saves.push_back({kTracemill + " /x15 damaged.dwg x15.dxf", "x15.dxf", "x15.dxf: left out "});
    for (const Save& save : saves) {
        SCOPED_TRACE(save.command);
        const ToolRun run = runIn(dir(), save.command);
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_NE(run.errors.find("the object map is damaged"), std::string::npos) << run.errors;
        const size_t line = run.errors.find(save.told);
        ASSERT_NE(line, std::string::npos) << run.errors;
        const std::string leftOut = run.errors.substr(line, run.errors.find('\n', line) - line);
        EXPECT_NE(leftOut.find("the references to "), std::string::npos) << leftOut;
        EXPECT_NE(leftOut.find(" records the drawing does not hold (written as none)"), std::string::npos) << leftOut;
        EXPECT_GT(std::filesystem::file_size(dir() / save.target), 10000u);
    }
}

// A DXF file of a version the reader does not know is read as "AC1009": tmsave says so, and
// saves.
TEST_F(ToolFailures, TmsaveTellsOfAFileReadAsAnotherVersion) {
    std::filesystem::copy_file(testDataDir() / "dxf" / "newer_version.dxf", dir() / "newer.dxf");
    const ToolRun run = runIn(dir(), shellQuote(TMSAVE_PATH) + " dxf AC1009 newer.dxf out.dxf");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "tmsave: newer.dxf: warning: the file names version \"AC1099\", which this program does not "
                          "read; read as AC1009, 2 classes and 3 objects were not kept\n");
}

// An output tmexport cannot write, for its extension or its folder, is told and the others are
// still written; with --mask each raster output has a mask of its own, named after it.
TEST_F(ToolFailures, TmexportWritesEveryGoodOutputAndAMaskEach) {
    const ToolRun run = runIn(dir(), kTmexport + " --mask plan.dxf a.bmp a.txt a.jpg b.gif a.gif a.pcx");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("tmexport: a.txt: the extension names no export format"), std::string::npos)
        << run.errors;
    EXPECT_EQ(run.output, "a.bmp\na_bmp_mask.bmp\na.jpg\na_jpg_mask.bmp\nb.gif\nb_mask.bmp\na.gif\n"
                          "a_gif_mask.bmp\na.pcx\na_pcx_mask.bmp\n");
    for (const char* mask : {"a_bmp_mask.bmp", "a_jpg_mask.bmp", "b_mask.bmp", "a_gif_mask.bmp", "a_pcx_mask.bmp"})
        EXPECT_TRUE(std::filesystem::is_regular_file(dir() / mask)) << mask;
    EXPECT_FALSE(std::filesystem::exists(dir() / "a_mask.bmp"));
}

TEST_F(ToolFailures, HelpListsTheFormatsOnStandardOutput) {
    for (const char* asked : {"--help", "-h", "'/?'", "/r plan.dxf --help"}) {
        const ToolRun run = runIn(dir(), kTracemill + " " + asked);
        EXPECT_EQ(run.status, 0) << asked;
        EXPECT_EQ(run.errors, "") << asked;
        // It begins with both ways the program runs: drawings in its window, and conversions
        // without one.
        EXPECT_TRUE(run.output.starts_with("tracemill shows CAD drawings")) << asked << ": " << run.output;
        for (const char* row :
             {"usage: tracemill /r", "       tracemill [DRAWING...]   ",
              "(DWG \"AC1002\" to \"AC1032\", 2004 and later read through the\nconversion library; DXF ASCII "
              "and binary up to \"AC1032\", 2004 and later read as 2000\ndrawings) in its window, and with /r, /x "
              "or /g",
              "DWG or DXF (written up to \"AC1015\")",
              "    1  BMP image    .bmp        101  SVG              .svg\n",
              "                                108  EPS              .eps\n", "Result codes", "Exit status",
              "name such a file with its folder (/./e, ./-h). Every argument after -- is a drawing",
              "A file named as a drawing that does not open has one code for one reason",
              "found or not read) is written all the same: its code is 0"})
            EXPECT_NE(run.output.find(row), std::string::npos) << asked << ": " << row;
    }
    EXPECT_FALSE(std::filesystem::exists(dir() / "plan.bmp")); // help converts nothing
    const ToolRun help = runIn(dir(), kTmexport + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find(".svg .svgz .plt .hgl .pdf .cgm .eps"), std::string::npos) << help.output;
    EXPECT_NE(help.output.find("  --               every argument after it is a name"), std::string::npos)
        << help.output;
    // Every line of tmexport's help fits 80 columns.
    size_t start = 0;
    for (size_t end; (end = help.output.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 80u) << help.output.substr(start, end - start);
}

TEST_F(ToolFailures, EveryToolTellsItsVersion) {
    for (const std::string& tool :
         {kTracemill, kTmexport, shellQuote(TMDUMP_PATH), shellQuote(TMSAVE_PATH)}) {
        const ToolRun run = runIn(dir(), tool + " --version");
        EXPECT_EQ(run.status, 0) << tool;
        EXPECT_NE(run.output.find(" 0."), std::string::npos) << tool << ": " << run.output;
        EXPECT_EQ(run.errors, "") << tool;
    }
}

// Standard error on a terminal (through `script`, its input from /dev/null: CI runs without
// one): the drawing of how many and its percentage, erased before a failure is told.
TEST_F(ToolFailures, ProgressOnATerminal) {
    TM_REQUIRE_TOOL("script");
    std::filesystem::copy_file(dir() / "plan.dxf", dir() / "second.dxf");
    const ToolRun run =
        runIn(dir(),
              "script -qec " + shellQuote(kTracemill + " /r /e plan.dxf second.dxf nope.dwg") + " /dev/null < /dev/null");
    EXPECT_NE(run.output.find("[1/3] plan.dxf"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("[2/3] second.dxf step 3/4 100%"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\r\033[Ktracemill: nope.dwg: No such file or directory"), std::string::npos)
        << run.output;
    EXPECT_TRUE(std::filesystem::is_regular_file(dir() / "second.bmp"));
    const ToolRun exported =
        runIn(dir(), "script -qec " + shellQuote(kTmexport + " plan.dxf a.svg b.pdf") + " /dev/null < /dev/null");
    EXPECT_NE(exported.output.find("[2/2] b.pdf"), std::string::npos) << exported.output;
    EXPECT_NE(exported.output.find("%"), std::string::npos) << exported.output;
}

// A full disk: every tool names the system's reason for each output it cannot write, and the
// old file stays. The outputs go to a small tmpfs filled up (mounted in a namespace of our own),
// or the tool runs under a file-size limit of 0 with SIGXFSZ ignored ("File too large").
void expectFullDiskNamed(const std::filesystem::path& dir, bool tmpfs) {
    const std::string reason = std::strerror(tmpfs ? ENOSPC : EFBIG);
    struct Case {
        std::string tool;
        std::string arguments;
        std::string old;                // a file that is there before, and must stay
        std::vector<std::string> told;  // each somewhere on standard error
        std::string shellMade = {};     // a file the shell makes for the tool's output
    };
    const std::string tmsave = shellQuote(TMSAVE_PATH);
    const Case cases[] = {
        {tmsave, "dxf AC1015 plan.dxf out.dxf", "out.dxf", {"tmsave: out.dxf cannot be written: " + reason + "\n"}},
        {tmsave, "dwg AC1015 plan.dxf out.dwg", "out.dwg", {"tmsave: out.dwg cannot be written: " + reason + "\n"}},
        {kTmexport, "plan.dxf out.svg out.svgz out.plt out.hgl out.eps out.cgm out.pdf out.bmp out.jpg out.gif out.pcx",
         "out.svg",
         {"tmexport: out.svg cannot be written: " + reason + "\n", "tmexport: out.svgz cannot be written: " + reason,
          "tmexport: out.plt cannot be written: " + reason, "tmexport: out.hgl cannot be written: " + reason,
          "tmexport: out.eps cannot be written: " + reason, "tmexport: out.cgm cannot be written: " + reason,
          "tmexport: out.pdf cannot be written: " + reason, "tmexport: out.bmp cannot be written: " + reason,
          "tmexport: out.jpg cannot be written: " + reason, "tmexport: out.gif cannot be written: " + reason,
          "tmexport: out.pcx cannot be written: " + reason}},
        {kTmexport, "--print plan.dxf out.pdf", "out.pdf", {"tmexport: out.pdf cannot be written: " + reason + "\n"}},
        {kTracemill, "/x plan.dxf out.dxf /g12 plan.dxf out.dwg", "out.dxf",
         {"tracemill: plan.dxf: out.dxf cannot be written: " + reason + " (code 3",
          "tracemill: plan.dxf: out.dwg cannot be written: " + reason + " (code 3"}},
        {kTracemill, "/r /f 101 plan.dxf /f 1 plan.dxf /f 4 plan.dxf", "plan.svg",
         {"tracemill: plan.dxf: plan.svg cannot be written: " + reason + " (code 7",
          "tracemill: plan.dxf: plan.bmp cannot be written: " + reason + " (code 1",
          "tracemill: plan.dxf: plan.pcx cannot be written: " + reason + " (code 1"}},
        {kTracemill, "/r /f 105 /d all.pdf plan.dxf", "all.pdf",
         {"tracemill: the combined PDF: all.pdf cannot be written: " + reason + " (code 7"}},
        // The result file goes as every output goes: named, with the reason, the old one kept.
        {kTracemill, "/r /l codes.txt /f 101 plan.dxf", "codes.txt",
         {"tracemill: plan.dxf: plan.svg cannot be written: " + reason + " (code 7",
          "tracemill: the result file: codes.txt cannot be written: " + reason + "; the codes are not kept\n"}},
        // A dump that cannot be written is told, with its file, not left cut without a word.
        {shellQuote(TMDUMP_PATH), "plan.dxf >dump.txt", "old.txt",
         {"tmdump: standard output (/", "disk/dump.txt) cannot be written: " + reason + "; the dump is cut short\n"},
         "dump.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const std::filesystem::path disk = dir / "disk";
        std::filesystem::remove_all(disk);
        std::filesystem::create_directories(disk);
        if (!tmpfs) std::filesystem::copy_file(dir / "plan.dxf", disk / "plan.dxf");
        // The old file, and what the tool says, are kept outside the disk (a tmpfs goes with
        // its namespace).
        const std::string setUp = "cd disk && echo old > " + c.old + " && ";
        const std::string keepOld = "; echo $? >../status.txt; cat " + c.old + " >../old.txt";
        // Under the size limit the tool alone is limited: what it says goes through a pipe.
        const std::string line =
            tmpfs ? "unshare -rm sh -c " +
                        shellQuote("mount -t tmpfs -o size=1m tmpfs disk && cp plan.dxf disk/ && " + setUp +
                                   "{ dd if=/dev/zero of=filler bs=4096 2>/dev/null; true; } && " + c.tool + " " +
                                   c.arguments + " 2>../told.txt" + keepOld)
                  : "sh -c " + shellQuote(setUp + "{ (trap '' XFSZ; ulimit -f 0; exec " + c.tool + " " + c.arguments +
                                          ") 2>&1 >/dev/null" + keepOld + "; } | cat >../told.txt");
        runIn(dir, line);
        const std::string told = fileText(dir / "told.txt");
        for (const std::string& text : c.told) EXPECT_NE(told.find(text), std::string::npos) << told;
        EXPECT_EQ(fileText(dir / "status.txt"), "1\n") << told;
        EXPECT_EQ(fileText(dir / "old.txt"), "old\n");
        if (tmpfs) continue;  // the tmpfs went with its namespace
        for (const auto& entry : std::filesystem::directory_iterator(disk)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "plan.dxf" || name == c.old || name == c.shellMade) << name << " is left behind";
        }
    }
}

TEST_F(ToolFailures, AFullDiskIsNamedByEveryTool) {
    // Both ways where the machine allows them: a file-size limit on the tool alone (always), and
    // a disk that is really full, a small tmpfs in a namespace of its own (where the system lets
    // one be mounted, as it does for root). They fail at different moments of a save.
    const bool tmpfsAllowed = runIn(dir(), "unshare -rm sh -c 'mount -t tmpfs -o size=64k tmpfs config'").status == 0;
    std::printf("[ full disk ] the file-size limit: runs; a full tmpfs: %s\n",
                tmpfsAllowed ? "runs" : "skipped, no tmpfs can be mounted here");
    for (const bool tmpfs : {false, true}) {
        if (tmpfs && !tmpfsAllowed) continue;
        SCOPED_TRACE(tmpfs ? "a full tmpfs" : "the file-size limit");
        expectFullDiskNamed(dir(), tmpfs);
    }
}

// Standard output that cannot be written (a full device): tmdump says so, and which.
TEST_F(ToolFailures, TmdumpTellsAnOutputItCannotWrite) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const ToolRun run = runIn(dir(), shellQuote(TMDUMP_PATH) + " plan.dxf >/dev/full");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "tmdump: standard output (/dev/full) cannot be written: No space left on device; the dump "
                          "is cut short\n");
}

// The combined PDF on a disk that fills while its pages go into its file: each page that cannot
// go in names the file and the system's reason, then the end says it once more for the whole
// (each page was told as one that "cannot be made", without a reason), and nothing is left.
// The disk fills at 15 kB: a file-size limit on the program.
TEST_F(ToolFailures, ACombinedPdfOnADiskThatFillsNamesItsFileForEachPage) {
    TM_REQUIRE_SAMPLES(samples);
    std::filesystem::copy_file(samples / "dxf/example_2000.dxf", dir() / "e.dxf");
    const ToolRun run = runIn(dir(), "sh -c " + shellQuote("{ (trap '' XFSZ; ulimit -f 30; exec " + kTracemill +
                                                           " /r /f 105 /d all.pdf e.dxf plan.dxf e.dxf) 2>&1 >/dev/null; "
                                                           "echo $? >status.txt; } | cat >&2; exit $(cat status.txt)"));
    EXPECT_EQ(run.status, 1);
    const std::string reason = std::strerror(EFBIG);
    EXPECT_NE(run.errors.find("tracemill: e.dxf: its page cannot go into the PDF document: all.pdf cannot be written: " +
                              reason + " (code 7"),
              std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("tracemill: the combined PDF: all.pdf cannot be written: " + reason + " (code 7"),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(run.errors.find("cannot be made"), std::string::npos) << run.errors;
    for (const auto& entry : std::filesystem::directory_iterator(dir()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("all.pdf")) << entry.path();
}

// A temporary folder where no file can be had stops no tool from reading a newer drawing: each
// reads a 2013 drawing straight from its file, for a folder where no file can be made (/proc) as
// for one that is full (a small tmpfs filled up, where the system lets one be mounted; a
// file-size limit on the tool, always). Under the file-size limit only the write of a tool's own
// output fails, told by its name and the system's reason.
TEST_F(ToolFailures, ATemporaryFolderWhereNoFileCanBeHadStopsNoToolReadingANewerDrawing) {
    TM_REQUIRE_SAMPLES(samples);
    std::filesystem::copy_file(samples / "newer/AutoCAD__sample.dwg", dir() / "s.dwg");
    ::chmod((dir() / "s.dwg").c_str(), 0644);
    std::filesystem::create_directories(dir() / "tmp");
    const bool tmpfsAllowed = runIn(dir(), "unshare -rm sh -c 'mount -t tmpfs -o size=64k tmpfs tmp'").status == 0;
    std::printf("[ temporary folder ] /proc: runs; the file-size limit: runs; a full tmpfs: %s\n",
                tmpfsAllowed ? "runs" : "skipped, no tmpfs can be mounted here");
    struct Folder {
        const char* name;
        std::string before;    // what sets the folder up, the tool's command line after it
        bool writesElsewhere;  // files outside the folder can be written: each tool writes its output
    };
    std::vector<Folder> folders = {
        {"/proc", "env TMPDIR=/proc ", true},
        // The limit is the tool's alone: what it says goes through a pipe, its status through a file.
        {"the file-size limit",
         "sh -c " + shellQuote("{ (trap '' XFSZ; ulimit -f 0; TMPDIR=tmp exec \"$0\" \"$@\") 2>&1 >/dev/null; "
                               "echo $? >status.txt; } | cat >&2; exit $(cat status.txt)"),
         false},
    };
    if (tmpfsAllowed)
        folders.push_back({"a full tmpfs",
                           "unshare -rm sh -c " + shellQuote("mount -t tmpfs -o size=64k tmpfs tmp && { dd if=/dev/zero "
                                                              "of=tmp/filler bs=4096 2>/dev/null; true; } && TMPDIR=tmp "
                                                              "exec \"$0\" \"$@\""),
                           true});
    const std::string tooBig = std::strerror(EFBIG);
    for (const Folder& folder : folders) {
        SCOPED_TRACE(folder.name);
        const auto toolRun = [&](const std::string& tool, const std::string& arguments) {
            return runIn(dir(), folder.before + " " + tool + " " + arguments);
        };
        const ToolRun dump = toolRun(shellQuote(TMDUMP_PATH), "--summary s.dwg");
        EXPECT_EQ(dump.status, 0) << dump.errors;
        EXPECT_EQ(dump.errors, "tmdump: s.dwg: converted from \"AC1027\"\n");
        const ToolRun save = toolRun(shellQuote(TMSAVE_PATH), "dxf 2000 s.dwg s.dxf");
        const ToolRun exported = toolRun(kTmexport, "s.dwg s.svg");
        const ToolRun program =
            toolRun(kTracemill, std::string(folder.writesElsewhere ? "/r /l c.txt" : "/r") + " /f 101 s.dwg");
        if (folder.writesElsewhere) {
            for (const ToolRun* run : {&save, &exported, &program}) EXPECT_EQ(run->status, 0) << run->errors;
            for (const char* written : {"s.dxf", "s.svg"}) {
                EXPECT_TRUE(std::filesystem::is_regular_file(dir() / written)) << written;
                std::filesystem::remove(dir() / written);
            }
            EXPECT_EQ(fileText(dir() / "c.txt"), "0\n");
            const ToolRun converted = toolRun(kTracemill, "/x15 s.dwg x.dxf");
            EXPECT_EQ(converted.status, 0) << converted.errors;
            EXPECT_TRUE(std::filesystem::is_regular_file(dir() / "x.dxf"));
            std::filesystem::remove(dir() / "x.dxf");
            continue;
        }
        EXPECT_EQ(save.status, 1);
        EXPECT_EQ(save.errors, "tmsave: s.dxf cannot be written: " + tooBig + "\n");
        EXPECT_EQ(exported.status, 1);
        EXPECT_NE(exported.errors.find("s.svg"), std::string::npos) << exported.errors;
        EXPECT_NE(exported.errors.find(tooBig), std::string::npos) << exported.errors;
        EXPECT_EQ(program.status, 1);
        EXPECT_NE(program.errors.find("s.svg"), std::string::npos) << program.errors;
        EXPECT_NE(program.errors.find(tooBig), std::string::npos) << program.errors;
        for (const char* none : {"s.dxf", "s.svg"}) EXPECT_FALSE(std::filesystem::exists(dir() / none)) << none;
    }
}

// A raster output whose mask cannot be written is told by the mask's name and the system's
// reason, and the image it would have replaced stays: a read-only mask, a folder in the mask's
// place. Where raster outputs share a name, each mask goes straight to its own name, and a
// file of the user's under the plain mask name stays.
TEST_F(ToolFailures, AMaskThatCannotBeWrittenIsNamedWithItsReason) {
    writeFile("m.bmp", "an image of an earlier run");
    writeFile("m_mask.bmp", "its mask");
    ::chmod((dir() / "m_mask.bmp").c_str(), 0444);
    const ToolRun exported = runIn(dir(), kTmexport + " --mask plan.dxf m.bmp");
    EXPECT_EQ(exported.status, 1);
    EXPECT_NE(exported.errors.find("tmexport: m_mask.bmp cannot be written: is read-only (the mask of m.bmp, which "
                                   "is not kept without it)\n"),
              std::string::npos)
        << exported.errors;
    EXPECT_EQ(fileText(dir() / "m.bmp"), "an image of an earlier run");
    EXPECT_EQ(fileText(dir() / "m_mask.bmp"), "its mask");
    ::chmod((dir() / "m_mask.bmp").c_str(), 0644);

    std::filesystem::create_directories(dir() / "plan_mask.bmp");
    const ToolRun program = runIn(dir(), kTracemill + " /r /l c.txt /e /m plan.dxf");
    EXPECT_EQ(program.status, 1);
    EXPECT_NE(program.errors.find("tracemill: plan.dxf: plan_mask.bmp cannot be written: " +
                                  std::string(std::strerror(EISDIR)) +
                                  " (the mask of plan.bmp, which is not kept without it) (code 1: an image not "
                                  "written)\n"),
              std::string::npos)
        << program.errors;
    EXPECT_EQ(program.errors.find("a smaller size may do"), std::string::npos) << program.errors;
    EXPECT_EQ(fileText(dir() / "c.txt"), "1\n");
    EXPECT_FALSE(std::filesystem::exists(dir() / "plan.bmp"));

    writeFile("a_mask.bmp", "a mask of the user's");
    const ToolRun shared = runIn(dir(), kTmexport + " --mask plan.dxf a.bmp a.jpg");
    EXPECT_EQ(shared.status, 0) << shared.errors;
    EXPECT_EQ(fileText(dir() / "a_mask.bmp"), "a mask of the user's");
    for (const char* mask : {"a_bmp_mask.bmp", "a_jpg_mask.bmp"})
        EXPECT_TRUE(std::filesystem::is_regular_file(dir() / mask)) << mask;
}

// "--" ends the options of tracemill, tmexport, tmsave and tmdump: a name that begins with "-"
// (or is an option word) after it is a drawing or an output.
TEST_F(ToolFailures, DoubleDashEndsTheOptions) {
    std::filesystem::copy_file(dir() / "plan.dxf", dir() / "-plan.dxf");
    const ToolRun exported = runIn(dir(), kTmexport + " -- -plan.dxf -o.svg");
    EXPECT_EQ(exported.status, 0) << exported.errors;
    EXPECT_EQ(exported.output, "-o.svg\n");
    for (const char* arguments : {"dxf 2000 -- -plan.dxf -s.dxf", "-- dxf 2000 -plan.dxf -s.dxf"}) {
        const ToolRun saved = runIn(dir(), shellQuote(TMSAVE_PATH) + " " + arguments);
        EXPECT_EQ(saved.status, 0) << arguments << ": " << saved.errors;
        EXPECT_TRUE(std::filesystem::is_regular_file(dir() / "-s.dxf")) << arguments;
        std::filesystem::remove(dir() / "-s.dxf");
    }
    for (const char* arguments : {"--summary -- -plan.dxf", "-- -plan.dxf", "--draw -- -plan.dxf"}) {
        const ToolRun dump = runIn(dir(), shellQuote(TMDUMP_PATH) + " " + arguments);
        EXPECT_EQ(dump.status, 0) << arguments << ": " << dump.errors;
        EXPECT_FALSE(dump.output.empty()) << arguments;
    }
    // The switch "/e" as a drawing names a file at the root: only where there is none (a file
    // there would be exported beside it).
    const bool rootE = std::filesystem::exists("/e");
    std::printf("[ -- ] the switch /e after it: %s\n", rootE ? "skipped, /e exists at the root" : "runs");
    const ToolRun program =
        runIn(dir(), kTracemill + " /r /l c.txt /f 101 -- -plan.dxf --help -h" + (rootE ? "" : " /e"));
    EXPECT_EQ(program.status, 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir() / "-plan.svg"));
    EXPECT_EQ(fileText(dir() / "c.txt"), rootE ? "0\n4\n4\n" : "0\n4\n4\n4\n");
    for (const std::string word : {"--help", "-h", "/e"}) {
        if (word == "/e" && rootE) continue;
        EXPECT_NE(program.errors.find("tracemill: " + word + ": No such file or directory (code 4: not a drawing)\n"),
                  std::string::npos)
            << program.errors;
    }
    EXPECT_EQ(program.output, "");  // no help
}

// A DXF line past the reader's limit is told as such wherever it is and however long (a line of
// 10 MB was told as a section that cannot be read, error 32).
TEST_F(ToolFailures, ADxfLineTooLongIsToldAsSuch) {
    for (const size_t length : {size_t(2100), size_t(10) << 20}) {
        SCOPED_TRACE(length);
        writeFile("long.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  8\n0\n  1\n" + std::string(length, 'x') +
                                  "\n  0\nENDSEC\n  0\nEOF\n");
        const std::string reason = "long.dxf: a DXF line is longer than the limit (error 298)";
        const ToolRun dump = runIn(dir(), shellQuote(TMDUMP_PATH) + " --summary long.dxf");
        EXPECT_EQ(dump.status, 1);
        EXPECT_EQ(dump.errors, "tmdump: " + reason + "\n");
        const ToolRun program = runIn(dir(), kTracemill + " /r long.dxf");
        EXPECT_EQ(program.status, 1);
        EXPECT_NE(program.errors.find("tracemill: " + reason + " (code 2"), std::string::npos) << program.errors;
    }
}

// One rule for every entry point and every output, a table of both:
//   a source that is a named pipe, an empty file or a file this user may not read is
//   refused before it is opened, with the same reason by every tool (a pipe held them up for
//   ever); the 0-permission source runs as "nobody" where the test runs as root and may drop
//   its rights, else it is left out and the output says so;
//   a target that exists and is read-only is refused by every output, also by root: "cannot be
//   written: is read-only", the file as it was, nothing beside it.
struct EntryPoint {
    const char* tool;       // "tracemill", "tmexport", "tmsave" or "tmdump"
    std::string arguments;  // with SOURCE for the drawing
    std::vector<std::string> targets;
    std::string sourceTold;  // what names the source's reason, with SOURCE and REASON
    std::string targetTold;  // what names a target's refusal, with SOURCE, TARGET and REASON
};

const EntryPoint kEntryPoints[] = {
    {"tmexport", "SOURCE t.svg t.svgz t.plt t.hgl t.pdf t.cgm t.eps t.bmp t.jpg t.gif t.pcx",
     {"t.svg", "t.svgz", "t.plt", "t.hgl", "t.pdf", "t.cgm", "t.eps", "t.bmp", "t.jpg", "t.gif", "t.pcx"},
     "tmexport: SOURCE: REASON\n", "tmexport: TARGET cannot be written: REASON\n"},
    {"tmexport", "--print SOURCE p.pdf", {"p.pdf"}, "tmexport: SOURCE: REASON\n",
     "tmexport: TARGET cannot be written: REASON\n"},
    {"tracemill", "/r /f 101 SOURCE /f 1 SOURCE /f 4 SOURCE /f 108 SOURCE", {"s.svg", "s.bmp", "s.pcx", "s.eps"},
     "tracemill: SOURCE: REASON (code CODE: ", "tracemill: SOURCE: TARGET cannot be written: REASON (code "},
    {"tracemill", "/x SOURCE x.dxf /g12 SOURCE g.dwg", {"x.dxf", "g.dwg"}, "tracemill: SOURCE: REASON (code CODE: ",
     "tracemill: SOURCE: TARGET cannot be written: REASON (code 3"},
    {"tmsave", "dxf AC1015 SOURCE v.dxf", {"v.dxf"}, "tmsave: SOURCE: REASON\n",
     "tmsave: TARGET cannot be written: REASON\n"},
    {"tmsave", "dwg AC1015 SOURCE w.dwg", {"w.dwg"}, "tmsave: SOURCE: REASON\n",
     "tmsave: TARGET cannot be written: REASON\n"},
    {"tmdump", "--summary SOURCE", {}, "tmdump: SOURCE: REASON\n", ""},
};

std::string filledIn(std::string text, const std::map<std::string, std::string>& values) {
    for (const auto& [key, value] : values)
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    return text;
}

TEST_F(ToolFailures, EveryEntryPointGivesASourceTheSameReason) {
    ASSERT_EQ(::mkfifo((dir() / "pipe.dxf").c_str(), 0666), 0);
    std::filesystem::copy_file(dir() / "plan.dxf", dir() / "locked.dxf");
    ::chmod((dir() / "locked.dxf").c_str(), 0);
    // A tool that waits on the pipe is stopped after a minute (and fails the test).
    const std::string launcher = "timeout -s KILL 60";
    const OtherUser other(dir(), toolPrograms(), launcher);
    std::printf("[ sources ] a 0-permission source: %s\n", other.how().c_str());
    // One reason, one result code of the program's, by its table: no drawing is 4, a file that
    // cannot be read 2, for "/r" and "/x" alike ("is empty, not a drawing" was 2, and 3 for "/x").
    struct Source {
        const char* name;
        const char* reason;
        bool unprivileged;
        const char* code;
    };
    for (const Source& source : {Source{"pipe.dxf", "is not a regular file", false, "4"},
                                 Source{"empty.dxf", "is empty, not a drawing", false, "4"},
                                 Source{"locked.dxf", "Permission denied", true, "2"}}) {
        if (source.unprivileged && !other.available()) continue;
        for (const EntryPoint& entry : kEntryPoints) {
            const std::map<std::string, std::string> values = {
                {"SOURCE", source.name}, {"REASON", source.reason}, {"CODE", source.code}};
            const std::string arguments = filledIn(entry.arguments, values);
            SCOPED_TRACE(std::string(entry.tool) + " " + arguments);
            const ToolRun run = runIn(dir(), (source.unprivileged ? other.command(entry.tool)
                                                                  : " " + launcher + " " + toolCommand(entry.tool) + " ") +
                                                 arguments);
            EXPECT_EQ(run.status, 1) << run.errors;
            EXPECT_NE(run.errors.find(filledIn(entry.sourceTold, values)), std::string::npos) << run.errors;
            for (const std::string& target : entry.targets)
                EXPECT_FALSE(std::filesystem::exists(dir() / target)) << target;
        }
    }
    ::chmod((dir() / "locked.dxf").c_str(), 0644);
}

TEST_F(ToolFailures, EveryOutputRefusesAReadOnlyTarget) {
    std::filesystem::copy_file(dir() / "plan.dxf", dir() / "s.dxf");
    for (const EntryPoint& entry : kEntryPoints) {
        if (entry.targets.empty()) continue;
        const std::string arguments = filledIn(entry.arguments, {{"SOURCE", "s.dxf"}});
        SCOPED_TRACE(std::string(entry.tool) + " " + arguments);
        for (const std::string& target : entry.targets) {
            folder().write(target, "old");
            ::chmod((dir() / target).c_str(), 0444);
        }
        const ToolRun run = runIn(dir(), toolCommand(entry.tool) + " " + arguments);
        EXPECT_EQ(run.status, 1) << run.errors;
        for (const std::string& target : entry.targets) {
            const std::string told =
                filledIn(entry.targetTold, {{"SOURCE", "s.dxf"}, {"TARGET", target}, {"REASON", "is read-only"}});
            EXPECT_NE(run.errors.find(told), std::string::npos) << told << "\n" << run.errors;
            bool named = false;  // on one line with its reason
            std::istringstream lines(run.errors);
            for (std::string line; std::getline(lines, line);)
                named = named || (line.find(target) != std::string::npos && line.find("is read-only") != std::string::npos);
            EXPECT_TRUE(named) << target << "\n" << run.errors;
            EXPECT_EQ(fileText(dir() / target), "old") << target;
            struct stat status {};
            EXPECT_EQ(::stat((dir() / target).c_str(), &status), 0);
            EXPECT_EQ(status.st_mode & 0777, 0444u) << target;
            ::chmod((dir() / target).c_str(), 0644);
        }
        for (const auto& item : std::filesystem::directory_iterator(dir())) {
            const std::string name = item.path().filename().string();
            for (const std::string& target : entry.targets)
                EXPECT_FALSE(name.starts_with(target + ".")) << name << " is left beside " << target;
        }
    }
}

// What a picture leaves out is told by every tool, each count by kind, with exit status 0 (the
// file was read): a drawing of custom entities whose stored graphics are empty (its picture is
// blank), in every format of the program, and one of solids without modeller data beside a
// LINE. A conversion (/x, /g, tmsave) draws no picture: it tells that the file it writes holds
// what no picture shows, naming that file (it said "left out of the picture").
TEST_F(ToolFailures, WhatAPictureLeavesOutIsToldByEveryTool) {
    std::filesystem::copy_file(testDataDir() / "left_out" / "empty_graphics_2000.dxf", dir() / "parcels.dxf");
    std::filesystem::copy_file(testDataDir() / "left_out" / "solid_without_data_2000.dxf", dir() / "solids.dxf");
    const std::map<std::string, std::string> kinds = {
        {"parcels.dxf", "3 entities of class TMPARCEL (their stored graphics are empty)\n"},
        {"solids.dxf", "3 3DSOLID (no modeller data)\n"},
    };
    const auto count = [](const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    };
    const auto pictureLacks = [&](const std::string& drawing) {
        return drawing + ": left out of the picture: " + kinds.at(drawing);
    };
    const auto fileHolds = [&](const std::string& drawing, const std::string& file) {
        return drawing + ": " + file + " holds what no picture shows: " + kinds.at(drawing);
    };
    // Every format of /r (outputs of one name numbered), the combined PDF last, a line each; then
    // the solids in one format, and each drawing converted.
    std::string arguments = "/r /w 200 /h 150";
    const char* formats[] = {"1", "2", "3", "4", "101", "102", "103", "104", "106", "107", "108", "105"};
    for (const char* format : formats) arguments += std::string(" /f ") + format + " parcels.dxf";
    arguments += " /f 1 solids.dxf /d all.pdf /x parcels.dxf x.dxf /g12 solids.dxf g.dwg";
    const ToolRun converted = runIn(dir(), kTracemill + " " + arguments);
    EXPECT_EQ(converted.status, 0) << converted.errors;
    EXPECT_EQ(count(converted.errors, "tracemill: " + pictureLacks("parcels.dxf")), std::size(formats))
        << converted.errors;
    EXPECT_EQ(count(converted.errors, "tracemill: " + pictureLacks("solids.dxf")), 1u) << converted.errors;
    EXPECT_EQ(count(converted.errors, "tracemill: " + fileHolds("parcels.dxf", "x.dxf")), 1u) << converted.errors;
    EXPECT_EQ(count(converted.errors, "tracemill: " + fileHolds("solids.dxf", "g.dwg")), 1u) << converted.errors;
    for (const auto& [drawing, words] : kinds) {
        const ToolRun exported = runIn(dir(), kTmexport + " --size 200x150 " + drawing + " a.eps a.gif");
        EXPECT_EQ(exported.status, 0) << exported.errors;
        EXPECT_EQ(count(exported.errors, "tmexport: " + pictureLacks(drawing)), 1u) << exported.errors;
        const ToolRun saved = runIn(dir(), shellQuote(TMSAVE_PATH) + " dwg 12 " + drawing + " s.dwg");
        EXPECT_EQ(saved.status, 0) << saved.errors;
        EXPECT_NE(saved.errors.find("tmsave: " + fileHolds(drawing, "s.dwg")), std::string::npos) << saved.errors;
        EXPECT_EQ(saved.errors.find("left out of the picture"), std::string::npos) << saved.errors;
    }
}

// What one output alone lacks is told with that output's name: a pen plotter's HP-GL file cannot
// mask what a WIPEOUT covers, while the SVG and the image beside it can (the line named no
// output, so that it seemed to be about all three).
TEST_F(ToolFailures, WhatOneOutputAloneLacksNamesIt) {
    std::filesystem::copy_file(testDataDir() / "render" / "wipeout_2000.dxf", dir() / "masked.dxf");
    const std::string lacks = "left out of the picture: 1 WIPEOUT (this output cannot mask what lies below)\n";
    const ToolRun exported = runIn(dir(), kTmexport + " masked.dxf a.svg a.plt a.bmp");
    EXPECT_EQ(exported.status, 0) << exported.errors;
    EXPECT_EQ(exported.errors, "tmexport: masked.dxf: a.plt: " + lacks);
    const ToolRun program = runIn(dir(), kTracemill + " /r /f 101 masked.dxf /f 102 masked.dxf /f 1 masked.dxf");
    EXPECT_EQ(program.status, 0) << program.errors;
    EXPECT_EQ(program.errors, "tracemill: masked.dxf: masked.plt: " + lacks);
}

// An external reference an output lacks is told by every entry point that draws, a line with the
// reference's name, its file and why, once however many outputs lack it; the outputs are written
// and the run ends with 0, as the help's table says. A reference to a 2004 DWG is read straight
// from its file, and drawn, where the temporary folder takes no file (/proc). The cases:
//   a missing file     xref_missing_host.dxf: "GONE", no_such_drawing.dxf
//   a file not read    xref_refused_host.dxf: "REF", refused.dwg (the head of an "AC1040" DWG)
//   an unreadable file xref_host.dxf: "PART", xref_part.dxf without read permission (as nobody
//                      where the test runs as root and may switch, else left out and said so)
//   a newer reference  xref_2004_host.dxf: "REF", a copy of the 2004 sample, drawn
TEST_F(ToolFailures, AReferenceAnOutputLacksIsToldByEveryEntryPointThatDraws) {
    const std::filesystem::path display = testDataDir() / "display";
    for (const char* host : {"xref_missing_host.dxf", "xref_refused_host.dxf", "xref_host.dxf", "xref_2004_host.dxf"})
        std::filesystem::copy_file(display / host, dir() / host);
    std::filesystem::copy_file(display / "xref_part.dxf", dir() / "xref_part.dxf");
    writeFile("refused.dwg", std::string("AC1040") + std::string(64, '\0'));
    const bool samplesHere = std::filesystem::is_directory(samplesDir());
    if (!samplesHere && std::getenv("CI") && std::string_view(std::getenv("CI")) == "true")
        ADD_FAILURE() << "samples folder missing under CI=true (TRACEMILL_SAMPLES)";
    if (samplesHere) std::filesystem::copy_file(samplesDir() / "dwg" / "example_2004.dwg", dir() / "example_2004.dwg");
    const OtherUser nobody(dir(), toolPrograms());
    std::printf("[ references ] an unreadable reference: %s; a newer one: %s\n", nobody.how().c_str(),
                samplesHere ? "runs" : "skipped, no samples");
    struct Reference {
        const char* name;
        const char* host;
        std::string told;        // after "TOOL: HOST: "; empty: nothing is told
        bool unprivileged = false;
        std::string before = {};  // what the tool's command line starts with
    };
    const Reference references[] = {
        {"a missing file", "xref_missing_host.dxf",
         "left out of the picture: the external reference \"GONE\" (no_such_drawing.dxf): not found\n"},
        {"a file no reader takes", "xref_refused_host.dxf",
         "left out of the picture: the external reference \"REF\" (refused.dwg): the DWG file is of a version this "
         "program does not read"},
        {"a file that cannot be read", "xref_host.dxf",
         "left out of the picture: the external reference \"PART\" (xref_part.dxf): Permission denied\n", true},
        {"a newer DWG, the temporary folder taking no file", "xref_2004_host.dxf", "", false, "env TMPDIR=/proc "},
    };
    struct Entry {
        const char* tool;
        std::string arguments;  // HOST for the drawing
        std::string output;     // the file the size is judged by, HOST for the host's title
    };
    const Entry entries[] = {
        {"tracemill", "/r /f 101 HOST /f 1 HOST", "HOST.svg"},
        {"tracemill", "/r /f 105 /d all.pdf HOST", "all.pdf"},
        {"tmexport", "HOST t.svg t.bmp", "t.svg"},
        {"tmexport", "--print HOST p.pdf", "p.pdf"},
    };
    // The size of each output of the host whose reference is missing: a reference drawn makes
    // its output many times that.
    std::map<std::string, uintmax_t> bare;
    std::set<std::string> before;
    for (const auto& item : std::filesystem::directory_iterator(dir())) before.insert(item.path().filename().string());
    for (const Reference& reference : references) {
        if (reference.unprivileged && !nobody.available()) continue;
        if (reference.told.empty() && !samplesHere) continue;
        if (reference.unprivileged) ::chmod((dir() / "xref_part.dxf").c_str(), 0);
        const std::string title = std::filesystem::path(reference.host).stem().string();
        for (const Entry& entry : entries) {
            const std::string arguments = filledIn(entry.arguments, {{"HOST", reference.host}});
            const std::string output = filledIn(entry.output, {{"HOST", title}});
            SCOPED_TRACE(std::string(reference.name) + ": " + entry.tool + " " + arguments);
            const std::string command = reference.unprivileged
                                            ? nobody.command(entry.tool)
                                            : " " + reference.before + toolCommand(entry.tool) + " ";
            const ToolRun run = runIn(dir(), command + arguments);
            EXPECT_EQ(run.status, 0) << run.errors;
            ASSERT_TRUE(std::filesystem::is_regular_file(dir() / output)) << run.errors;
            const uintmax_t size = std::filesystem::file_size(dir() / output);
            if (reference.told.empty()) {
                EXPECT_EQ(run.errors.find("external reference"), std::string::npos) << run.errors;
                ASSERT_TRUE(bare.count(entry.output));
                EXPECT_GT(size, 4 * bare.at(entry.output)) << "the newer reference is drawn";
            } else {
                const std::string told = std::string(entry.tool) + ": " + reference.host + ": " + reference.told;
                size_t times = 0;
                for (size_t at = run.errors.find(told); at != std::string::npos; at = run.errors.find(told, at + 1))
                    ++times;
                EXPECT_EQ(times, 1u) << told << "\n" << run.errors;
                if (reference.host == std::string("xref_missing_host.dxf")) bare[entry.output] = size;
            }
            // What the run wrote goes, for the next run (which may be another user's).
            for (const auto& item : std::filesystem::directory_iterator(dir()))
                if (!before.count(item.path().filename().string())) std::filesystem::remove(item.path());
        }
        ::chmod((dir() / "xref_part.dxf").c_str(), 0644);
    }
}

// A DXF value that is not a number reads as 0 and every tool says so, with its line and group
// code, and goes on: the drawing is written, the exit status 0.
TEST_F(ToolFailures, AValueThatIsNotANumberIsToldByEveryTool) {
    std::string text;
    for (const char* line : {"  0", "SECTION", "  2", "ENTITIES", "  0", "CIRCLE", "  8", "0", " 10", "not-a-number",
                             " 20", "24.7", " 30", "0.0", " 40", "5.0", "  0", "ENDSEC", "  0", "EOF"})
        text += std::string(line) + "\n";
    std::ofstream(dir() / "nan.dxf", std::ios::binary) << text;
    const std::string told =
        ": nan.dxf: warning: 1 value of a number group is not a number: read as 0 (line 10, group 10: \"not-a-number\")\n";
    const std::pair<std::string, std::string> runs[] = {
        {"tracemill", kTracemill + " /r /f 101 nan.dxf /x14 nan.dxf x.dxf"},
        {"tmexport", kTmexport + " nan.dxf a.svg"},
        {"tmsave", shellQuote(TMSAVE_PATH) + " dxf 12 nan.dxf s.dxf"},
    };
    for (const auto& [tool, line] : runs) {
        const ToolRun run = runIn(dir(), line);
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_NE(run.errors.find(tool + told), std::string::npos) << run.errors;
    }
    for (const char* written : {"nan.svg", "x.dxf", "a.svg", "s.dxf"})
        EXPECT_TRUE(std::filesystem::is_regular_file(dir() / written)) << written;
}

// One damaged entity record of a DWG file costs that record alone, and every tool tells it as it
// tells a damaged object map: by count and handle. One bit of the next link of example_2000.dwg's
// first LINE (handle 8B) lost the 69 entities after it, and no tool said a word.
TEST_F(ToolFailures, ADamagedDwgRecordIsToldByEveryTool) {
    TM_REQUIRE_SAMPLES(samples);
    std::vector<uint8_t> bytes = readFileBytes(samples / "dwg" / "example_2000.dwg");
    constexpr size_t kLinkByte = 35430 + 47; // the LINE's record starts at byte 35,430 (its map entry)
    ASSERT_EQ(bytes.at(kLinkByte), 0x0C);
    bytes[kLinkByte] ^= 0x04;
    std::ofstream(dir() / "damaged.dwg", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    expectEveryToolTells("damaged.dwg", "1 record the file names could not be read (the first: handle 8B)", "2000");
    const ToolRun report = runIn(dir(), toolCommand("tmdump") + " --report damaged.dwg");
    EXPECT_NE(report.output.find("  entities  212: 69 in model space, 1 in paper space, 142 in blocks\n"),
              std::string::npos)
        << report.output;
}

// A DXF whose ENTITIES section begins with a damaged SECTION group is read whole: every tool
// tells the repair with its line and goes on, and the picture is the intact drawing's. A file
// of which no section can be read is refused by every tool with the reason.
TEST_F(ToolFailures, ADamagedSectionKeywordIsReadAndToldAndAFileOfNoSectionIsRefusedByEveryTool) {
    const std::string intact = fileText(dir() / "plan.dxf");
    const size_t at = intact.find("SECTION\n  2\nENTITIES\n");
    ASSERT_NE(at, std::string::npos);
    std::string damaged = intact;
    damaged.replace(at, 7, "SECTI_N");
    writeFile("damaged.dxf", damaged);
    // Its section alone, of a name no reader knows.
    std::string none = intact.substr(intact.rfind("  0\n", at));
    none.replace(none.find("ENTITIES"), 8, "ENTITIEZ");
    writeFile("nosection.dxf", none);
    const std::string repair =
        "1 section begins with a damaged SECTION group: read as SECTION (the ENTITIES section, line 16: \"SECTI_N\")";
    expectEveryToolTells("damaged.dxf", repair, "12");
    // The picture of the intact file.
    ASSERT_EQ(runIn(dir(), kTmexport + " plan.dxf a.svg").status, 0);
    ASSERT_EQ(runIn(dir(), kTracemill + " /r /f 101 plan.dxf").status, 0);
    EXPECT_EQ(fileText(dir() / "exported.svg"), fileText(dir() / "a.svg"));
    EXPECT_EQ(fileText(dir() / "damaged.svg"), fileText(dir() / "plan.svg"));
    const std::string refused = ": nosection.dxf: the DXF file holds no section that can be read (its SECTION groups "
                                "or the sections' names are damaged) (error 36)";
    for (const auto& [tool, line] : {std::pair<std::string, std::string>{"tracemill", kTracemill + " /r /f 101 nosection.dxf"},
                                     {"tmexport", kTmexport + " nosection.dxf c.svg"},
                                     {"tmsave", shellQuote(TMSAVE_PATH) + " dxf 12 nosection.dxf t.dxf"},
                                     {"tmdump", toolCommand("tmdump") + " --summary nosection.dxf"}}) {
        const ToolRun run = runIn(dir(), line);
        EXPECT_EQ(run.status, 1) << tool;
        EXPECT_NE(run.errors.find(tool + refused), std::string::npos) << run.errors;
    }
    for (const char* absent : {"nosection.svg", "c.svg", "t.dxf"}) EXPECT_FALSE(std::filesystem::exists(dir() / absent)) << absent;
}

// A DXF entity whose (0, name) group is damaged is passed over, and every tool says so, with
// the name and its line, and goes on with the entities around it.
TEST_F(ToolFailures, AnEntityOfADamagedNameIsToldByEveryTool) {
    const std::string intact = fileText(dir() / "plan.dxf");
    const size_t at = intact.find("\nLINE\n");
    ASSERT_NE(at, std::string::npos);
    std::string damaged = intact;
    damaged.replace(at + 1, 4, "L\xc9NE");
    writeFile("damaged.dxf", damaged);
    const std::string line = std::to_string(std::count(intact.begin(), intact.begin() + long(at) + 1, '\n') + 1);
    const std::string told =
        "1 entity of a name this program does not know was passed over (line " + line + ": \"L\xc9NE\")";
    expectEveryToolTells("damaged.dxf", told, "12");
    const ToolRun report = runIn(dir(), toolCommand("tmdump") + " --report damaged.dxf");
    EXPECT_NE(report.output.find("  entities  2: 2 in model space"), std::string::npos) << report.output;
}

// On a terminal narrower than the line, the drawing's name is cut so that the line never
// wraps: every line as the terminal shows it stays within its 30 columns.
TEST_F(ToolFailures, ProgressFitsANarrowTerminal) {
    TM_REQUIRE_TOOL("script");
    TM_REQUIRE_TOOL("stty");
    const std::string longName = "a-drawing-with-a-name-far-too-long-for-the-terminal.dxf";
    std::filesystem::copy_file(dir() / "plan.dxf", dir() / longName);
    const ToolRun run = runIn(dir(), "script -qec " +
                                         shellQuote("stty cols 30; " + kTracemill + " /r /e " + longName + " plan.dxf") +
                                         " /dev/null < /dev/null");
    EXPECT_NE(run.output.find("[1/2] a-drawing-with-"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("..."), std::string::npos) << run.output;
    size_t shown = 0;
    for (size_t start = 0; start < run.output.size();) {
        const size_t end = std::min(run.output.find_first_of("\r\n", start), run.output.size());
        std::string line = run.output.substr(start, end - start);
        if (line.starts_with("\033[K")) line.erase(0, 3);
        if (line.starts_with("[")) {
            ++shown;
            EXPECT_LT(line.size(), 30u) << line;
        }
        start = end + 1;
    }
    EXPECT_GT(shown, 0u) << run.output;
    EXPECT_TRUE(std::filesystem::is_regular_file(dir() / "plan.bmp"));
}

// A 2010 drawing cut short at ten places is refused for what the conversion found there: the
// reason of the reader of newer files and the version the file names, in the same words from
// tracemill (all ten in one run), tmdump, tmsave and tmexport (the first, a middle and the last
// cut: each run of a tool costs about a second in the sanitizer build, and the ten reasons
// themselves are the conversion library's test).
TEST_F(ToolFailures, ACutNewerDrawingIsRefusedForTheConversionsReasonByEveryTool) {
    TM_REQUIRE_SAMPLES(samples);
    const std::string whole = fileText(samples / "newer/DropletGeneratorAndTrap__DropletGeneratorAndTrapMask2010.dwg");
    ASSERT_GT(whole.size(), 1000u);
    constexpr int kCuts = 10;
    std::string names;
    for (int i = 1; i <= kCuts; ++i) {
        const std::string name = "cut2010_" + std::to_string(i) + ".dwg";
        writeFile(name, whole.substr(0, whole.size() * size_t(i) / (kCuts + 1)));
        names += " " + name;
    }
    const ToolRun program = runIn(dir(), kTracemill + " /r /l c.txt" + names);
    EXPECT_EQ(program.status, 1);
    std::string codes;
    for (int i = 0; i < kCuts; ++i) codes += "2\n";
    EXPECT_EQ(fileText(dir() / "c.txt"), codes);
    const std::string converted = "; the file says \"AC1024\", a version read through the conversion library";
    for (int i = 1; i <= kCuts; ++i) {
        const std::string name = "cut2010_" + std::to_string(i) + ".dwg";
        SCOPED_TRACE(name);
        const std::string head = "tracemill: " + name + ": ";
        const size_t at = program.errors.find(head);
        ASSERT_NE(at, std::string::npos) << program.errors;
        const size_t end = program.errors.find(" (code 2", at);
        ASSERT_NE(end, std::string::npos) << program.errors;
        const std::string reason = program.errors.substr(at + head.size(), end - at - head.size());
        EXPECT_TRUE(reason.ends_with(converted)) << reason;
        // The reader of newer files' own refusal (330 on), not the toolkit's 8.
        EXPECT_NE(reason.find(" (error 3"), std::string::npos) << reason;
        EXPECT_EQ(reason.find("(error 8)"), std::string::npos) << reason;
        if (i != 1 && i != kCuts / 2 && i != kCuts) continue;
        const ToolRun dump = runIn(dir(), shellQuote(TMDUMP_PATH) + " --summary " + name);
        EXPECT_EQ(dump.status, 1);
        EXPECT_EQ(dump.errors, "tmdump: " + name + ": " + reason + "\n");
        const ToolRun save = runIn(dir(), shellQuote(TMSAVE_PATH) + " dxf 2000 " + name + " out.dxf");
        EXPECT_EQ(save.status, 1);
        EXPECT_EQ(save.errors, "tmsave: " + name + ": " + reason + "\n");
        const ToolRun exported = runIn(dir(), kTmexport + " " + name + " a.svg");
        EXPECT_EQ(exported.status, 1);
        EXPECT_NE(exported.errors.find("tmexport: " + name + ": " + reason + "\n"), std::string::npos)
            << exported.errors;
    }
}

// No tool needs the temporary folder to read a newer drawing: with TMPDIR unset, empty, naming no
// folder or naming one this user cannot write, tmdump, tmsave, tmexport and the program read a
// 2013 drawing straight from its file and write their outputs.
TEST_F(ToolFailures, ANewerDrawingIsReadWhateverTmpdirSays) {
    TM_REQUIRE_SAMPLES(samples);
    std::filesystem::copy_file(samples / "newer/AutoCAD__sample.dwg", dir() / "s.dwg");
    ::chmod((dir() / "s.dwg").c_str(), 0644);
    // A folder this user cannot write: "ro" for a user other than root (as nobody when the test
    // runs as root and may switch), else a folder the system keeps from root too.
    const OtherUser other(dir(), toolPrograms(), "env TMPDIR=ro");
    const std::string unwritable = other.available() ? "ro" : "/sys";
    const bool refusedHere =
        runIn(dir(), (other.available() ? other.prefix() : std::string(" ")) + "mktemp -p " + unwritable).status != 0;
    std::printf("unwritable TMPDIR: %s (the tools %s)%s\n", unwritable.c_str(), other.how().c_str(),
                refusedHere ? "" : "; skipped, the folder takes a file here");
    struct Setting {
        std::string environment;
        bool otherUser;
    };
    std::vector<Setting> settings = {{"env -u TMPDIR", false}, {"env TMPDIR=", false}, {"env TMPDIR=missing/folder", false}};
    if (refusedHere) settings.push_back({"env TMPDIR=" + unwritable, other.available()});
    for (const Setting& setting : settings) {
        SCOPED_TRACE(setting.environment);
        auto tool = [&](const char* name) {
            return setting.otherUser ? other.command(name) : " " + setting.environment + " " + toolCommand(name) + " ";
        };
        const ToolRun dump = runIn(dir(), tool("tmdump") + "--summary s.dwg");
        EXPECT_EQ(dump.status, 0) << dump.errors;
        EXPECT_EQ(dump.errors, "tmdump: s.dwg: converted from \"AC1027\"\n");
        EXPECT_TRUE(dump.output.starts_with("DRAWING ")) << dump.output;
        const ToolRun save = runIn(dir(), tool("tmsave") + "dxf 2000 s.dwg s.dxf");
        EXPECT_EQ(save.status, 0) << save.errors;
        const ToolRun exported = runIn(dir(), tool("tmexport") + "s.dwg s.svg");
        EXPECT_EQ(exported.status, 0) << exported.errors;
        const ToolRun program = runIn(dir(), tool("tracemill") + "/r /f 101 s.dwg");
        EXPECT_EQ(program.status, 0) << program.errors;
        for (const char* written : {"s.dxf", "s.svg"}) {
            EXPECT_TRUE(std::filesystem::is_regular_file(dir() / written)) << written;
            std::filesystem::remove(dir() / written);
        }
    }
}

} // namespace
} // namespace tracemill::test
