// Saves, exports and prints to a file stopped from outside, and outputs that do not fit: tmsave,
// tmexport (an export, and --print) and the program's combined PDF (of the drawing twice, its
// file written as each page ends) on generated drawings of lines, stopped by a signal whose default
// action ends the process (SIGTERM and SIGINT at several moments of the write: before it, as the
// temporary file appears, once it has grown; SIGQUIT, SIGPIPE and SIGUSR1 in each tool, SIGUSR2,
// SIGALRM and SIGXCPU in one each; the signals of a crash, an abort() or a trap, SIGABRT, SIGBUS,
// SIGSEGV, SIGSYS and SIGTRAP, with SIGSTKFLT and the real-time signals, in each tool, SIGFPE and
// SIGILL in one each), or by SIGXFSZ when the output outgrows the file size limit,
// end by that signal and leave the old target as it was with no temporary file beside it, and
// nothing in their temporary folder (Qt's runtime folder, made there without XDG_RUNTIME_DIR,
// goes too). The moments are conditions seen through inotify, never lengths of time.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace tracemill::test {
namespace {

namespace fs = std::filesystem;

// A drawing of `lines` lines (62 bytes of DXF each), for a save of about 120 bytes a line and an
// SVG of about 84. The lines change colour one to the next, so that the SVG writes a path for
// each as it goes (lines of one colour make one path, written whole at the end).
void writeDrawing(const fs::path& path, int lines) {
    std::ofstream out(path, std::ios::binary);
    out << "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < lines; ++i) {
        const int x = i % 1000, y = i / 1000;
        out << "0\nLINE\n8\n0\n62\n" << 1 + i % 7 << "\n10\n" << x << "\n20\n" << y << "\n30\n0\n11\n" << x
            << ".5\n21\n" << y << ".5\n31\n0\n";
    }
    out << "0\nENDSEC\n0\nEOF\n";
}

// Starts `arguments` (the program first) in `folder`, its output and errors dropped, with a
// file size limit when `sizeLimit` is above 0, its temporary folder `temporary` (without a
// runtime folder of the user's, as a run from a plain terminal has none) and no core dump.
pid_t start(const fs::path& folder, const std::vector<std::string>& arguments, const fs::path& temporary,
            rlim_t sizeLimit = 0) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    if (::chdir(folder.c_str()) != 0) ::_exit(120);
    ::setenv("TMPDIR", temporary.c_str(), 1);
    ::unsetenv("XDG_RUNTIME_DIR");
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    std::FILE* null = std::fopen("/dev/null", "w");
    if (null) {
        ::dup2(::fileno(null), 1);
        ::dup2(::fileno(null), 2);
    }
    if (sizeLimit > 0) {
        const rlimit limit{sizeLimit, sizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A sanitizer build's report of a fault would end the tool by SIGABRT: the faults sent are
    // left to the tool's own handling, as in a build without one.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const std::string options =
        std::string(sanitizer ? sanitizer : "") + ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0";
    ::setenv("ASAN_OPTIONS", options.c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(121);
}

// The size of the temporary file beside `target` ("TARGET.XXXXXX" or "TARGET.tmp-XXXXXX"), -1
// while there is none.
std::intmax_t temporarySize(const fs::path& folder, const std::string& target) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > target.size() + 1 && name.compare(0, target.size() + 1, target + ".") == 0) {
            std::error_code gone;
            const std::uintmax_t size = fs::file_size(entry.path(), gone);
            if (!gone) return std::intmax_t(size);
        }
    }
    return -1;
}

std::string text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string names(const fs::path& folder) {
    std::vector<std::string> all;
    for (const auto& entry : fs::directory_iterator(folder)) all.push_back(entry.path().filename().string());
    std::sort(all.begin(), all.end());
    std::string joined;
    for (const std::string& name : all) joined += name + " ";
    return joined;
}

// The drawings are made once for all the stops. Each stop's tool gets one whose output is several
// times the size at which the test stops it, so that the stop lands well before the write ends,
// and not much more: every stop's tool loads its drawing before the moment, and most of a stop's
// cost is that load and the tool's start.
class Interruption : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        drawingFolder_ = new TempFolder;
        // A save of 2.4 MB, an SVG of 1.6 MB, a combined PDF whose first page is some 190 kB.
        writeDrawing(drawingFolder_->path() / "smaller.dxf", 20000);
        // A save of 7 MB, an SVG of 5 MB and a printed PDF of some 400 kB.
        writeDrawing(drawingFolder_->path() / "larger.dxf", 60000);
    }
    static void TearDownTestSuite() {
        delete drawingFolder_;
        drawingFolder_ = nullptr;
    }
    static std::string larger() { return (drawingFolder_->path() / "larger.dxf").string(); }
    // The drawing for a stop once `moment` bytes are written.
    static std::string drawing(std::intmax_t moment) {
        return moment < (1 << 20) ? (drawingFolder_->path() / "smaller.dxf").string() : larger();
    }

    static TempFolder* drawingFolder_;
};

TempFolder* Interruption::drawingFolder_ = nullptr;

// What is stopped: tmsave to DXF, tmexport to SVG, tmexport printing to a PDF file, or the
// program's combined PDF.
enum class Output { Save, Export, Print, Combined };

struct Stop {
    const char* name;
    Output output;
    int signal;
    std::intmax_t moment;  // the temporary file's size to wait for; -1 at once, before any output
};

const Stop kStops[] = {
    {"save, SIGTERM at once", Output::Save, SIGTERM, -1},
    {"save, SIGTERM as the temporary file appears", Output::Save, SIGTERM, 0},
    {"save, SIGINT once 64 kB are written", Output::Save, SIGINT, 64 << 10},
    {"save, SIGTERM once 2 MB are written", Output::Save, SIGTERM, 2 << 20},
    {"export, SIGINT at once", Output::Export, SIGINT, -1},
    {"export, SIGINT as the temporary file appears", Output::Export, SIGINT, 0},
    {"export, SIGTERM once 64 kB are written", Output::Export, SIGTERM, 64 << 10},
    {"export, SIGINT once 1 MB is written", Output::Export, SIGINT, 1 << 20},
    {"print, SIGTERM as the temporary file appears", Output::Print, SIGTERM, 0},
    {"print, SIGINT at once", Output::Print, SIGINT, -1},
    {"combined PDF, SIGINT once its first page is in the file", Output::Combined, SIGINT, 64 << 10},
    {"save, SIGQUIT once 64 kB are written", Output::Save, SIGQUIT, 64 << 10},
    {"export, SIGQUIT as the temporary file appears", Output::Export, SIGQUIT, 0},
    {"combined PDF, SIGQUIT once its first page is in the file", Output::Combined, SIGQUIT, 64 << 10},
    {"save, SIGPIPE as the temporary file appears", Output::Save, SIGPIPE, 0},
    {"export, SIGPIPE once 64 kB are written", Output::Export, SIGPIPE, 64 << 10},
    {"combined PDF, SIGPIPE once its first page is in the file", Output::Combined, SIGPIPE, 64 << 10},
    {"save, SIGUSR1 once 64 kB are written", Output::Save, SIGUSR1, 64 << 10},
    {"print, SIGUSR1 as the temporary file appears", Output::Print, SIGUSR1, 0},
    {"combined PDF, SIGUSR1 once its first page is in the file", Output::Combined, SIGUSR1, 64 << 10},
    {"export, SIGUSR2 once 64 kB are written", Output::Export, SIGUSR2, 64 << 10},
    {"save, SIGALRM as the temporary file appears", Output::Save, SIGALRM, 0},
    {"combined PDF, SIGXCPU once its first page is in the file", Output::Combined, SIGXCPU, 64 << 10},
    // The signals of a crash, an abort() or a trap (which dump core), SIGSTKFLT and the real-time
    // ones, in each of the three tools: they left the temporary file, and Qt's runtime folder.
    {"save, SIGABRT once 64 kB are written", Output::Save, SIGABRT, 64 << 10},
    {"export, SIGABRT as the temporary file appears", Output::Export, SIGABRT, 0},
    {"combined PDF, SIGABRT once its first page is in the file", Output::Combined, SIGABRT, 64 << 10},
    {"save, SIGBUS as the temporary file appears", Output::Save, SIGBUS, 0},
    {"export, SIGBUS once 64 kB are written", Output::Export, SIGBUS, 64 << 10},
    {"combined PDF, SIGBUS once its first page is in the file", Output::Combined, SIGBUS, 64 << 10},
    {"save, SIGSEGV once 64 kB are written", Output::Save, SIGSEGV, 64 << 10},
    {"export, SIGSEGV as the temporary file appears", Output::Export, SIGSEGV, 0},
    {"combined PDF, SIGSEGV once its first page is in the file", Output::Combined, SIGSEGV, 64 << 10},
    {"save, SIGSYS as the temporary file appears", Output::Save, SIGSYS, 0},
    {"export, SIGSYS once 64 kB are written", Output::Export, SIGSYS, 64 << 10},
    {"combined PDF, SIGSYS once its first page is in the file", Output::Combined, SIGSYS, 64 << 10},
    {"save, SIGTRAP once 64 kB are written", Output::Save, SIGTRAP, 64 << 10},
    {"export, SIGTRAP as the temporary file appears", Output::Export, SIGTRAP, 0},
    {"combined PDF, SIGTRAP once its first page is in the file", Output::Combined, SIGTRAP, 64 << 10},
    {"save, SIGSTKFLT as the temporary file appears", Output::Save, SIGSTKFLT, 0},
    {"export, SIGSTKFLT once 64 kB are written", Output::Export, SIGSTKFLT, 64 << 10},
    {"combined PDF, SIGSTKFLT once its first page is in the file", Output::Combined, SIGSTKFLT, 64 << 10},
    {"save, SIGRTMIN once 64 kB are written", Output::Save, SIGRTMIN, 64 << 10},
    {"export, SIGRTMIN + 1 as the temporary file appears", Output::Export, SIGRTMIN + 1, 0},
    {"combined PDF, SIGRTMAX once its first page is in the file", Output::Combined, SIGRTMAX, 64 << 10},
    {"print, SIGFPE as the temporary file appears", Output::Print, SIGFPE, 0},
    {"export, SIGILL once 64 kB are written", Output::Export, SIGILL, 64 << 10},
};

const char* targetOf(Output output) {
    return output == Output::Save ? "plan.dxf" : output == Output::Export ? "plan.svg" : "plan.pdf";
}

std::vector<std::string> commandOf(Output output, const std::string& drawing) {
    const std::string target = targetOf(output);
    if (output == Output::Save) return {TMSAVE_PATH, "dxf", "AC1015", drawing, target};
    if (output == Output::Export) return {TMEXPORT_PATH, drawing, target};
    if (output == Output::Combined) return {TRACEMILL_PROGRAM, "/r", "/e", "/f", "105", "/d", target, drawing, drawing};
    return {TMEXPORT_PATH, "--print", drawing, target};
}

// How a complete output begins.
const char* headOf(Output output) {
    return output == Output::Save ? "  0\r\nSECTION" : output == Output::Export ? "<?xml" : "%PDF";
}

// Runs the case's tool and stops it at the moment: false when the tool ended first, or the
// signal came after its output was complete (a machine so busy that the test saw the moment too
// late), which leaves nothing to check.
bool stopAtTheMoment(const Stop& stop, const std::string& drawing) {
    TempFolder folder;
    const TempFolder temporary;
    const std::string target = targetOf(stop.output);
    folder.write(target, "the old target");
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    EXPECT_GE(watch, 0);
    EXPECT_GE(::inotify_add_watch(watch, folder.path().c_str(), IN_CREATE | IN_MODIFY), 0);
    const pid_t child = start(folder.path(), commandOf(stop.output, drawing), temporary.path());
    EXPECT_GT(child, 0);
    // Waits for the moment, woken by each change in the folder and by the tool's end.
    const int ending = int(::syscall(SYS_pidfd_open, child, 0));
    int status = 0;
    bool ended = false;
    while (stop.moment >= 0 && temporarySize(folder.path(), target) < stop.moment) {
        if (::waitpid(child, &status, WNOHANG) == child) {
            ended = true;
            break;
        }
        pollfd wakes[2] = {{watch, POLLIN, 0}, {ending, POLLIN, 0}};
        // Without a process descriptor (an old kernel) a second's wake-up looks for the end.
        ::poll(wakes, ending >= 0 ? 2 : 1, ending >= 0 ? -1 : 1000);
        char events[4096];
        while (::read(watch, events, sizeof events) > 0) {
        }
    }
    if (ending >= 0) ::close(ending);
    ::close(watch);
    if (ended) return false;
    ::kill(child, stop.signal);
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    // The signal landed after the output was renamed over the target: the write was over.
    const bool replaced = text(folder.path() / target).rfind(headOf(stop.output), 0) == 0;
    if (replaced && names(folder.path()) == target + " ") return false;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == stop.signal) << "status " << status;
    EXPECT_EQ(names(folder.path()), target + " ");
    EXPECT_EQ(text(folder.path() / target), "the old target");
    EXPECT_EQ(names(temporary.path()), "") << "left in the temporary folder";
    return true;
}

TEST_F(Interruption, AStoppedSaveOrExportLeavesTheOldTargetAndNoTemporaryFile) {
    for (const Stop& stop : kStops) {
        SCOPED_TRACE(stop.name);
        // A tool that ended before the test saw the moment is run again.
        bool stopped = false;
        for (int attempt = 0; attempt < 5 && !stopped; ++attempt)
            stopped = stopAtTheMoment(stop, drawing(stop.moment));
        EXPECT_TRUE(stopped) << "the tool ended before the moment every time";
    }
}

// Below each tool's output of the larger drawing (the printed PDF's is the smallest).
constexpr rlim_t kSizeLimit = 256 << 10;

TEST_F(Interruption, AnOutputPastTheFileSizeLimitEndsBySigxfszAndLeavesNothing) {
    for (const Output output : {Output::Save, Output::Export, Output::Print}) {
        SCOPED_TRACE(targetOf(output));
        TempFolder folder;
        const TempFolder temporary;
        const std::string target = targetOf(output);
        folder.write(target, "the old target");
        const pid_t child = start(folder.path(), commandOf(output, larger()), temporary.path(), kSizeLimit);
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
        EXPECT_EQ(names(folder.path()), target + " ");
        EXPECT_EQ(text(folder.path() / target), "the old target");
        EXPECT_EQ(names(temporary.path()), "") << "left in the temporary folder";
    }
}

} // namespace
} // namespace tracemill::test
