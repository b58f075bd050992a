// tmdump: starts the toolkit and prints a canonical, stable text dump of what it holds.
#include <algorithm>
#include <cstdio>
#include <string>
#include <cstring>
#include <string_view>

#include "checked_output.h"
#include "drawing_file_dump.h"
#include "init_data_dump.h"
#include "new_drawing_dump.h"
#include "solids_dump.h"
#include "toolkit/core/error_meanings.h"
#include "toolkit/core/version.h"
#include "toolkit_session.h"

namespace tracemill::tmdump {
namespace {

// The usage text goes to standard error whenever usage() is called, with or without a problem line
// above it.
constexpr const char* kUsage =
    "usage: tmdump [--summary | --report | --draw [--stream] | --solids] [--] FILE\n"
    "       tmdump --new [VERSION] [--summary]\n"
    "       tmdump --init-data\n"
    "       tmdump --help | --version\n";

// The help text is printed to standard output only for a lone -h or --help.
constexpr const char* kHelp =
    "tmdump loads a DWG or DXF drawing through the Tracemill toolkit and prints what it holds.\n"
    "A DWG file of a newer version (\"AC1018\", \"AC1021\", \"AC1024\", \"AC1027\", \"AC1032\") is\n"
    "read as the 2000 drawing its conversion gives, as the program does, and standard error says so.\n"
    "\n"
    "  tmdump FILE               the whole drawing as a canonical, stable text dump: version,\n"
    "                            header variables, table records, classes, entities and\n"
    "                            objects, one record per line\n"
    "  tmdump --summary FILE     the version and the counts of the records, entities by kind\n"
    "                            and space, one line each\n"
    "  tmdump --report FILE      the same in words: format and version, tables, the layouts the\n"
    "                            program shows it in, entities by kind, extents\n"
    "  tmdump --draw FILE        the drawing drawn as a host draws it, zoomed to its extents:\n"
    "                            \"primitives N\", \"hook NAME N\" for each output hook called,\n"
    "                            \"kind KIND entities=N lines=N fills=N raster=N\" for each entity\n"
    "                            kind drawn (line-to, fill and raster calls of its entities) and\n"
    "                            \"extents XMIN YMIN XMAX YMAX\" in drawing units, then the drawing's\n"
    "                            report of its solids: \"solid HANDLE MESSAGE\" for each entity whose\n"
    "                            ACIS data the solids kernel found fault with\n"
    "  tmdump --draw --stream FILE  the same pass as every output hook call, one per line: the\n"
    "                            slot number, the hook's name, its arguments\n"
    "  tmdump --solids FILE      each REGION, 3DSOLID, BODY and surface with its ACIS data parsed\n"
    "                            and drawn: handle, kind (its class for a surface), parse result\n"
    "                            (4: parsed), entities made, records skipped, messages the kernel\n"
    "                            wrote, bodies, the primitives and\n"
    "                            vertices of its wireframe, the vertices that were not finite, the\n"
    "                            box of the vertices and the box of the SAT points (each as\n"
    "                            x0,y0,z0,x1,y1,z1, or none), and for one not parsed why\n"
    "                            (reason=\"...\"), one line each\n"
    "  tmdump --new [VERSION]    a new drawing built in memory (VERSION 0 to 7, \"AC1002\" to\n"
    "                            \"AC1015\"; 7 when left out), whole or with --summary\n"
    "  tmdump --init-data        the built-in initialisation data: code pages and shape fonts\n"
    "  tmdump -h, --help         this text\n"
    "  tmdump --version          the version\n"
    "  tmdump ... -- FILE        FILE whatever it begins with (\"--\" ends the options)\n"
    "\n"
    "Exit status: 0 success; 1 the drawing cannot be loaded or drawn (the error number and its\n"
    "meaning go to standard error), or the output cannot be written (standard error names it and\n"
    "the system's reason); 2 wrong usage.\n";

// Prints the problem, when one is given, then the usage text; it always returns 2, the exit status
// for wrong usage.
int usage(const std::string& problem = {}) {
    if (!problem.empty()) std::fprintf(stderr, "tmdump: %s\n", problem.c_str());
    std::fputs(kUsage, stderr);
    return 2;
}

// The only words accepted as the first argument when it begins with "-"; "--stream" is not among
// them, so it is accepted only after "--draw".
constexpr std::string_view kModes[] = {"-h",     "--help",   "--version",   "--new",   "--init-data",
                                       "--summary", "--report", "--draw", "--solids"};

int run(int argc, char** argv) {
    // "--" before the last argument names the file, whatever it begins with.
    const bool fileAfterEnd = argc >= 3 && std::string_view(argv[argc - 2]) == "--";
    // The "--" is dropped and the file moves into its place: "tmdump --report -- -x.dwg" becomes
    // "tmdump --report -x.dwg" with argc 3, so the file is always the last argument.
    if (fileAfterEnd) {
        argv[argc - 2] = argv[argc - 1];
        --argc;
    }
    if (argc < 2) return usage();
    // After "tmdump -- FILE" only the file is left, so the mode is empty and a file beginning with
    // "-" is dumped rather than taken for an option.
    const std::string_view mode = fileAfterEnd && argc == 2 ? std::string_view() : std::string_view(argv[1]);
    if (mode == "-h" || mode == "--help") {
        // -h and --help take no other argument; anything more is wrong usage.
        if (argc != 2) return usage();
        std::fputs(kHelp, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (mode == "--version") {
        if (argc != 2) return usage();
        std::printf("tmdump %s\n", dbVersionText());
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (mode.starts_with("-") && std::find(std::begin(kModes), std::end(kModes), mode) == std::end(kModes))
        return usage(std::string(mode) + ": unknown option; tmdump --help lists the options");
    // With --draw and more than one further argument, the second may only be "--stream"; any other
    // option there is refused by name.
    if (mode == "--draw" && argc > 3 && std::string_view(argv[2]).starts_with("-") &&
        std::string_view(argv[2]) != "--stream")
        return usage(std::string(argv[2]) + ": unknown option; tmdump --help lists the options");
    const bool newDrawing = mode == "--new";
    const bool initData = mode == "--init-data";
    DrawingOutput output = DrawingOutput::Dump;
    if (mode == "--summary") output = DrawingOutput::Summary;
    if (mode == "--report") output = DrawingOutput::Report;
    // --stream counts only as the argument right after --draw.
    if (mode == "--draw") output = argc > 2 && std::string_view(argv[2]) == "--stream" ? DrawingOutput::DrawStream
                                                                                    : DrawingOutput::Draw;
    const bool solids = mode == "--solids";
    const bool fileMode = !newDrawing && !initData;
    if (initData && argc != 2) return usage();
    // The argument count each file mode needs, the program name included: 2 for "tmdump FILE", 4
    // for "tmdump --draw --stream FILE", and 3 for --summary, --report, --draw and --solids.
    const int fileArgs = output == DrawingOutput::Dump && !solids ? 2 : output == DrawingOutput::DrawStream ? 4 : 3;
    if (fileMode && argc != fileArgs) return usage();
    if (fileMode && output == DrawingOutput::Dump && !solids && mode.starts_with("-")) return usage();

    // The toolkit is started only after the arguments check out, and the session stays alive
    // through all the dumping, ending when run returns.
    ToolkitSession session;
    if (!session.started()) {
        std::fprintf(stderr, "tmdump: the toolkit does not start: error %d: %s\n", session.error(),
                     dbErrorMeaning(session.error()));
        return 1;
    }
    // What cannot be written is told with the output's name and the reason.
    CheckedOutput out;
    int status = 0;
    // --solids reads its file from argv[2], and the file modes read the last argument, where a
    // file given after "--" has been moved.
    if (initData) status = dumpInitData(out.file());
    else if (solids) status = dumpSolids(argv[2], out.file());
    else if (fileMode) status = dumpDrawingFile(argv[argc - 1], output, out.file());
    else if ((status = dumpNewDrawing(argc - 2, argv + 2, out.file())) == 2) return usage();
    const int written = out.finish();
    // A failure of the dump itself wins; otherwise the status is what finishing the checked output
    // returns.
    return status != 0 ? status : written;
}

} // namespace
} // namespace tracemill::tmdump

// The exit status is whatever run returns: 0, 1 or 2.
int main(int argc, char** argv) { return tracemill::tmdump::run(argc, argv); }
