// tmsave: loads a drawing as the program does and saves it as DWG or DXF of a version, with the
// settings of the program's save command.
//
//   tmsave [--] FORMAT VERSION INPUT OUTPUT
//     --       every argument after it is a name (an INPUT or OUTPUT that begins with "-")
//     FORMAT   dwg, dxf (ASCII) or dxfb (binary)
//     VERSION  "AC1002" to "AC1015" in any case, or a release number: 25, 26, 9, 10, 11 or 12,
//              13, 14, 2000
//     INPUT    a DWG or DXF file, or --new N for the new drawing of version index N (0-7) that
//              `tmdump --new N` shows
//
// A save that leaves out entities the target version cannot hold (or SHAPEs whose shape file
// cannot be found) says on standard error how many of each kind, and exits with 0; so does a
// drawing with entities no picture shows (genHeldUnshownText: "OUTPUT holds what no picture
// shows: ...").
// On failure it prints why, in the words of the other tools (a source the reader refuses with
// the reader's error number and meaning, or the system's reason; an output as "OUTPUT cannot be
// written: REASON", the system's reason or else the writer's error), and exits with 1 (2 for a bad command line, and for an OUTPUT that
// is INPUT itself, by another name or through a hard or symbolic link: nothing is read or
// written then). --help prints this usage, --version the version.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/core/drawing.h"
#include "toolkit/core/drawing_audit.h"
#include "toolkit/core/error_meanings.h"
#include "toolkit/core/file_problems.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/version.h"
#include "toolkit/core/version_index.h"
#include "toolkit/display/display_access.h"
#include "toolkit/read/drawing_loader.h"
#include "toolkit/write/left_out.h"
#include "toolkit/write/save_driver.h"
#include "app/convert/conversion_library.h"
#include "toolkit_session.h"

namespace tracemill::tmsave {
namespace {

constexpr const char* kUsage = "usage: tmsave dwg|dxf|dxfb AC1002..AC1015|25..2000 [--] INPUT|--new N OUTPUT\n"
                                "       tmsave --help | --version\n";

int usage(const std::string& problem) {
    std::fprintf(stderr, "tmsave: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

// "error N: MEANING", with the system's reason for `path` when there is one.
std::string failure(int error, const std::string& problem) {
    std::string text = "error " + std::to_string(error) + ": " + dbErrorText(error);
    if (!problem.empty()) text += " (" + problem + ")";
    return text;
}

bool parseFormat(std::string_view text, uint8_t& format) {
    if (text == "dwg") format = kSaveFormatDwg;
    else if (text == "dxf") format = kSaveFormatAsciiDxf;
    else if (text == "dxfb") format = kSaveFormatBinaryDxf;
    else return false;
    return true;
}

// "AC1014" in any case, or the release "14".
int versionIndex(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    const int index = dbVersionIndex(upper);
    return index >= 0 ? index : dbReleaseVersionIndex(text);
}

int run(int argc, char** argv) {
    // "--" ends the options, as it does for the other tools: every argument after it is a name
    // ("tmsave dxf 2000 -- -plan.dwg -plan.dxf"), "--new" and "--help" among them.
    std::vector<char*> names(argv, argv + argc);
    size_t optionsEnd = names.size();
    if (const auto dashes = std::find_if(names.begin() + 1, names.end(), [](const char* arg) { return std::string_view(arg) == "--"; });
        dashes != names.end()) {
        optionsEnd = size_t(dashes - names.begin());
        names.erase(dashes);
    }
    argc = int(names.size());
    argv = names.data();
    const auto isOption = [&](int at, std::string_view word) { return size_t(at) < optionsEnd && argv[at] == word; };
    if (argc == 2 && (isOption(1, "--help") || isOption(1, "-h"))) {
        std::fputs(kUsage, stdout);
        std::fputs("Saves INPUT (a DWG or DXF drawing, or the new drawing of version index N) as OUTPUT in the\n"
                   "format and version given: dwg, dxf (ASCII) or dxfb (binary DXF), \"AC1002\" to \"AC1015\"\n"
                   "(any case) or the release 25, 26, 9, 10, 11 or 12, 13, 14, 2000. OUTPUT is never INPUT\n"
                   "itself (by another name, or a hard or symbolic link to it): such a save is refused\n"
                   "with exit status 2, and nothing is written. Every argument after -- is a name:\n"
                   "tmsave dxf 2000 -- -plan.dwg -plan.dxf (or name such a file with its folder: ./-plan.dwg).\n",
                   stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (argc == 2 && isOption(1, "--version")) {
        std::printf("tmsave %s\n", dbVersionText());
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    uint8_t format = 0;
    if (argc < 5) return usage("a format, a version, an input and an output are needed");
    if (!parseFormat(argv[1], format))
        return usage("the format \"" + std::string(argv[1]) + "\" is none of dwg, dxf and dxfb");
    const int version = versionIndex(argv[2]);
    if (version < 0)
        return usage("the version \"" + std::string(argv[2]) +
                     "\" is none of \"AC1002\" to \"AC1015\" and the releases 25, 26, 9, 10, 11, 12, 13, 14, 2000");
    const bool newDrawing = isOption(3, "--new");
    if (argc != (newDrawing ? 6 : 5)) return usage("an input and an output are needed, nothing more");
    uint16_t newVersion = 0;
    if (newDrawing) {
        const std::string_view n = argv[4];
        const auto parsed = std::from_chars(n.data(), n.data() + n.size(), newVersion);
        if (parsed.ec != std::errc() || parsed.ptr != n.data() + n.size() || newVersion > kVersionIndex2000)
            return usage("--new takes a version index of 0 to 7");
    }
    const char* input = argv[3];
    const char* output = argv[argc - 1];
    // The drawing is never written over itself, in its own version or another: a save that
    // fails half way would leave neither, and one that leaves out what the version cannot hold
    // loses it for good.
    if (std::error_code error; !newDrawing && std::filesystem::equivalent(input, output, error)) {
        std::fprintf(stderr, "tmsave: %s: the target %s is the source itself; nothing was written\n", input, output);
        return 2;
    }

    tmdump::ToolkitSession session;
    if (!session.started()) {
        std::fprintf(stderr, "tmsave: the toolkit does not start: error %d: %s\n", session.error(),
                     dbErrorMeaning(session.error()));
        return 1;
    }
    // The source is read as the program's conversions read it (a newer DWG by the paged reader,
    // not through a converted file), so that tmsave and "tracemill /x" write one drawing alike; a
    // source that read refuses is opened as every tool opens one, which tells why.
    SourceRefusal refusal;
    Drawing* drawing = newDrawing ? dbCreateDrawing(nullptr, nullptr, 0, newVersion) : LoadSourceDrawing(input, refusal);
    if (!drawing && !newDrawing) drawing = tmdump::openToolDrawing("tmsave", input);
    if (!drawing) {
        // The open of a file has told why already.
        if (newDrawing) std::fprintf(stderr, "tmsave: --new: %s\n", failure(dbGetError(), {}).c_str());
        return 1;
    }
    // What the load could not read as it is (the user hears it as the program tells it).
    if (const std::string warning = newDrawing ? std::string() : SourceLoadWarning(*drawing); !warning.empty())
        std::fprintf(stderr, "tmsave: %s: warning: %s\n", input, warning.c_str());
    // The file holds what no picture shows; the user hears of it as every tool tells it.
    const std::string leftOutOfPicture =
        newDrawing ? std::string() : genHeldUnshownText(genLeftOutOfDrawing(drawing), output);
    LeftOutTally leftOut;
    const int saved = wrSaveDrawing(drawing, output, format, int16_t(version), kSaveRealSwitch, kSaveDecimalPlaces,
                                    kSaveEntitySwitch, kSaveOldDxfFlag);
    const int error = dbGetError();
    dbFreeDrawing(drawing);
    if (!saved) {
        // In the words of every other output: the file and the system's reason, else the writer's.
        std::string problem = dbWriteProblem(output);
        if (problem.empty()) problem = std::string(dbErrorText(error)) + " (error " + std::to_string(error) + ")";
        std::fprintf(stderr, "tmsave: %s cannot be written: %s\n", output, problem.c_str());
        return 1;
    }
    if (!leftOutOfPicture.empty()) std::fprintf(stderr, "tmsave: %s: %s\n", input, leftOutOfPicture.c_str());
    // The save succeeds without what the file cannot hold: the user hears what that is.
    if (const std::string text = leftOut.text(); !text.empty())
        std::fprintf(stderr, "tmsave: %s: %s\n", output, text.c_str());
    return 0;
}

} // namespace
} // namespace tracemill::tmsave

int main(int argc, char** argv) { return tracemill::tmsave::run(argc, argv); }
