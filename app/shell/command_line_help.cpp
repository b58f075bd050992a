// The words of the command line: its usage, its help with the format table, and the meanings
// of its result codes and formats as the error stream gives them.
#include <algorithm>
#include <string_view>

#include "app/shell/command_line.h"

namespace tracemill {
namespace {

// One entry of kFormatNames: a /f code paired with the name that messages give it.
struct FormatName {
    int code;
    const char* name;
};

// Names of the /f codes for messages, built at compile time. Each code is read from its export
// format's row, so it follows that table if the code changes. The combined PDF has no ExportFormat
// of its own and takes kCombinedPdfCommandLine instead. The two HP-GL/2 names carry their
// extensions so that a message can tell them apart. CommandLineFormatName scans this array in
// order, so if two codes were equal, the earlier name would win.
constexpr FormatName kFormatNames[] = {
    {ExportFormatRowOf(ExportFormat::Bmp).commandLine, "BMP"},
    {ExportFormatRowOf(ExportFormat::Jpeg).commandLine, "JPEG"},
    {ExportFormatRowOf(ExportFormat::Gif).commandLine, "GIF"},
    {ExportFormatRowOf(ExportFormat::Pcx).commandLine, "PCX"},
    {ExportFormatRowOf(ExportFormat::Svg).commandLine, "SVG"},
    {ExportFormatRowOf(ExportFormat::Plt).commandLine, "HP-GL/2 .plt"},
    {ExportFormatRowOf(ExportFormat::Hgl).commandLine, "HP-GL/2 .hgl"},
    {ExportFormatRowOf(ExportFormat::Pdf).commandLine, "PDF"},
    {kCombinedPdfCommandLine, "one PDF of every drawing"},
    {ExportFormatRowOf(ExportFormat::Svgz).commandLine, "SVGZ"},
    {ExportFormatRowOf(ExportFormat::Cgm).commandLine, "CGM"},
    {ExportFormatRowOf(ExportFormat::Eps).commandLine, "EPS"},
};

// The synopsis, one form per line with its meaning aligned beside it, ending in a newline.
// TracemillUsageText and TracemillHelpText both start from it, so a change here shows in the short
// usage and in --help alike.
constexpr const char* kUsage =
    "usage: tracemill /r [/l RESULTS] [options] DRAWING...  export each drawing beside itself\n"
    "       tracemill /xV SOURCE TARGET                      SOURCE as DXF of version V at TARGET\n"
    "       tracemill /gV SOURCE TARGET                      SOURCE as DWG of version V at TARGET\n"
    "       tracemill [DRAWING...]                           the drawings in the window (needs a display)\n"
    "       tracemill /uninstall                             the old handlers of DWG and DXF files back\n"
    "       tracemill [options] -- DRAWING...                every argument after -- is a drawing\n"
    "       tracemill --help | -h | /?                       options, formats and result codes\n"
    "       tracemill --version\n";

// The rest of --help, after the synopsis. Its format table, defaults and result codes are typed
// text, not built from kFormatNames or CommandLineCodeMeaning. A change to a format's code, a
// default or a result code must therefore be written here too, or the help will no longer match.
constexpr const char* kHelpBody =
    "\n"
    "Options (any case; each affects the drawings named after it):\n"
    "  /r          convert mode: the drawings named after it are exported\n"
    "  /l NAME     the result file (after /r): one code per conversion, a line each\n"
    "  /f N        the format, from the table below (default 1, BMP)\n"
    "  /w X, /h X  width and height (default 800 x 600): points of vector files, pixels of images\n"
    "  /e          the drawing's extents (else its current view); one of /w and /h may then be 0\n"
    "  /a N        layout: -1 the current one (default), 0 model space, N layout N, -2 every\n"
    "              layout (DRAWING-LAYOUT.ext, or a page each of one PDF); a layout the\n"
    "              drawing does not have is a failure, and nothing is written\n"
    "  /p N        colours: 1 black and white, 2 grey, 3 colours (default)\n"
    "  /b N        background colour index of images, 0 to 255 (default 7)\n"
    "  /j N        JPEG quality, 1 to 10 (default 10)\n"
    "  /m          a mask image NAME_mask.bmp beside each image\n"
    "  /d NAME     the PDF file of format 105\n"
    "\n"
    "/uninstall, as the first argument: the programs that opened DWG and DXF files before this\n"
    "one was made their handler open them again; a handler of another program is kept, and\n"
    "said so. Nothing else is read. Run it before the program is removed.\n"
    "\n"
    "Formats of /f (the output goes beside the drawing, with its name and this extension):\n"
    "    1  BMP image    .bmp        101  SVG              .svg\n"
    "    2  JPEG image   .jpg        102  HP-GL/2          .plt\n"
    "    3  GIF image    .gif        103  HP-GL/2          .hgl\n"
    "    4  PCX image    .pcx        104  PDF              .pdf\n"
    "                                105  every drawing into one PDF named by /d\n"
    "                                106  SVGZ             .svgz\n"
    "                                107  CGM (binary)     .cgm\n"
    "                                108  EPS              .eps\n"
    "  Below 1 is 1, 5 to 100 is 4, above 108 is 108 (with a warning). A run never writes over\n"
    "  a file it wrote itself: a later output of the same name is NAME-2.ext (or -3, ...), the\n"
    "  same names every run; a name the run chooses passes over every drawing (a file the\n"
    "  reader takes for a DWG or DXF drawing, whatever its name, and every drawing of the run).\n"
    "  /l and /d never name a drawing, another output of the run or an option: such a run is\n"
    "  refused before it writes anything. Every file, the result file too, is written under a\n"
    "  temporary name and renamed when complete; a read-only file is never replaced. What a\n"
    "  picture leaves out (entities without graphics, solids without their data, an external\n"
    "  reference not found or not read) is told on standard error, a line each.\n"
    "\n"
    "Versions V of /x and /g: 25 \"AC1002\", 26 \"AC1003\", 9 \"AC1004\", 10 \"AC1006\", 11 or 12\n"
    "  \"AC1009\", 13 \"AC1012\", 14 \"AC1014\", anything else (or nothing) \"AC1015\". TARGET\n"
    "  ends in .dxf (/x) or .dwg (/g) and is not SOURCE; else nothing is written (code 3). A\n"
    "  SOURCE refused (code 4 or 2) takes its TARGET with it.\n"
    "\n"
    "Names: a word the command line reads as an option (/e, /x12, -h, --help) is never a file's\n"
    "  name; name such a file with its folder (/./e, ./-h). Every argument after -- is a drawing:\n"
    "  tracemill /r /f 101 -- -plan.dwg /e.dwg\n"
    "\n"
    "Result codes, a line each in the result file; a failure is also told on standard error with\n"
    "the drawing, the code and the reason:\n"
    "  0 done                          4 not a drawing (its extension or content, or none)\n"
    "  1 an image not written          6 no width or height (or format 105 without /d)\n"
    "  2 the drawing cannot be opened  7 a vector or PDF file not written\n"
    "  3 the conversion failed         8 a password is needed\n"
    "A file named as a drawing that does not open has one code for one reason, wherever it is\n"
    "named (/r, /x, /g, the window): 4 when it is none (no such file, a folder, a pipe, an empty\n"
    "file, content no reader takes), 2 when it cannot be read or its reader refuses it. An\n"
    "output that lacks part of the drawing (entities without graphics, an external reference not\n"
    "found or not read) is written all the same: its code is 0, and standard error says what it\n"
    "lacks and why, with the drawing and, where one output alone lacks it, the output.\n"
    "\n"
    "Without /r, /x or /g the program shows its window with the drawings named open in it, and\n"
    "ends when the window is closed; this needs a display. A drawing that cannot be opened is\n"
    "told on standard error with its code, as above. In a run that converts, drawings named\n"
    "before /r are left out, and told.\n"
    "\n"
    "Exit status: 0 when every conversion was done (or /uninstall put the handlers back, or\n"
    "every drawing named opened in the window); 1 when one failed, the command line names no\n"
    "drawing or no target, a drawing named was not opened or left out, or there is no display\n"
    "for the window.\n"
    "\n"
    "Examples:\n"
    "  tracemill /r /e /f 104 plan.dwg                 plan.pdf beside plan.dwg, the whole drawing\n"
    "  tracemill /r /l codes.txt /f 101 a.dxf b.dwg    a.svg and b.svg, the codes in codes.txt\n"
    "  tracemill /x12 plan.dwg plan-r12.dxf            plan.dwg as DXF \"AC1009\"\n";

} // namespace

// The short usage: the synopsis plus one line pointing at --help. Wrapping kUsage in std::string
// is what lets + append the literal, since two character pointers cannot be added.
std::string TracemillUsageText() {
    return std::string(kUsage) + "tracemill --help lists the options, the formats and the result codes.\n";
}

// The full help: a paragraph on what the program reads and writes, a blank line, the synopsis,
// then kHelpBody. The leading literal joins std::string(kUsage) through the string operator+, and
// kHelpBody is then appended to that string.
std::string TracemillHelpText() {
    return "tracemill shows CAD drawings (DWG \"AC1002\" to \"AC1032\", 2004 and later read through the\n"
           "conversion library; DXF ASCII and binary up to \"AC1032\", 2004 and later read as 2000\n"
           "drawings) in its window, and with /r, /x or /g converts them without one into images, vector\n"
           "files, PDF and DWG or DXF (written up to \"AC1015\").\n\n" +
           std::string(kUsage) + kHelpBody;
}

// The short meaning of a result code, for the error stream beside the drawing and the code. Each
// result is a string literal, so the pointer stays valid with no owner to manage. The wording is
// briefer than the help's table: kCommandLineNotADrawing, for one, gives just "not a drawing",
// without the reasons that --help lists.
const char* CommandLineCodeMeaning(int code) {
    switch (code) {
    case kCommandLineDone:
        return "done";
    case kCommandLineRasterFailed:
        return "an image not written";
    case kCommandLineOpenFailed:
        return "the drawing cannot be opened";
    case kCommandLineConversionFailed:
        return "the conversion failed";
    case kCommandLineNotADrawing:
        return "not a drawing";
    case kCommandLineNoSize:
        return "no width or height";
    case kCommandLineVectorFailed:
        return "a vector or PDF file not written";
    case kCommandLinePasswordNeeded:
        return "a password is needed";
    // Any other number, a negative one included, still gets a text, so a caller can print whatever
    // code it holds without checking it first.
    default:
        return "unknown code";
    }
}

// The message name of a /f code, found by a linear search of the short kFormatNames array. Only
// exact codes have names. A code with no entry gives an empty string rather than null, so the
// result can be streamed or concatenated without a check.
const char* CommandLineFormatName(int format) {
    const auto found = std::find_if(std::begin(kFormatNames), std::end(kFormatNames),
                                    [format](const FormatName& name) { return name.code == format; });
    // find_if returns end when no entry matches, and that case must be tested before found is
    // dereferenced.
    return found == std::end(kFormatNames) ? "" : found->name;
}

} // namespace tracemill
