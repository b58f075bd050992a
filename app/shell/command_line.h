// The program's command line: read once, left to right, when the program starts with
// arguments. "/uninstall" as the first argument puts back the handlers of DWG and DXF files
// that the program replaced, and nothing else is read. Plain drawing names open in windows
// (in a run that converts, those named before "/r" are left out, with a line on standard
// error); "/r" turns on convert mode, in which each drawing named after it is exported to a
// raster, vector or PDF file beside it, and "/x" or "/g" converts a drawing into a DXF or DWG
// file of another version. Each conversion can leave one result code, a line of its own, in the
// result file named by "/l".
//
// Every code other than 0 is also told on standard error, a line each: the drawing, the reason
// (the system's where a file cannot be read or written) and the code with its meaning. Values
// that are clamped or read only in part are named in a warning; on a terminal, a line shows
// which drawing of how many is being exported and how far.
//
// Options compare without regard to case; paths are kept as typed. Each option affects the
// drawings named after it:
//   /r          convert mode          /m   a mask image beside each raster image
//   /e          zoom to the extents (then one of width and height may be 0)
//   /w X, /h X  width, height (default 800 x 600; points for vector files, pixels for images)
//   /p N        colour mode 1 black and white, 2 grey, 3 colours (default)
//   /b N        background colour index 0 to 255 of raster images (default 7)
//   /j N        JPEG quality 1 to 10 (default 10)
//   /f N        format: 1 BMP, 2 JPEG, 3 GIF, 4 PCX, 101 SVG, 102 HP-GL/2 ".plt", 103 HP-GL/2
//               ".hgl", 104 PDF, 105 every drawing into one PDF named by /d, 106 SVGZ,
//               107 CGM, 108 EPS
//   /a N        layout: -1 the current one (default), 0 model space, N layout N, -2 every
//               layout into a file of its own (or a page of its own)
//   /d NAME     the PDF file of format 105      /l NAME   the result file (after /r only)
//   /xV SOURCE TARGET, /gV SOURCE TARGET   the source as DXF (x) or DWG (g) of version V:
//               25, 26, 9, 10, 11 or 12, 13, 14, anything else (or nothing) 2000
//   --          every argument after it is a drawing
//
// No output takes the place of a drawing: a name the run chooses passes over every file the
// reader takes for a drawing and every drawing the run reads, and a result file or combined
// PDF named as one, as another output of the run or as an option word refuses the run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/batch/drawing_export.h"
#include "app/batch/run_outputs.h"

namespace tracemill {

class AtomicFileWriter;
class CDrawingObject;
class CTerminalProgress;

// Result codes, one line each in the result file.
inline constexpr int kCommandLineDone = 0;
inline constexpr int kCommandLineRasterFailed = 1;     // also: the combined PDF cannot be made
inline constexpr int kCommandLineOpenFailed = 2;       // the drawing cannot be opened
inline constexpr int kCommandLineConversionFailed = 3; // "/x" or "/g" failed
inline constexpr int kCommandLineNotADrawing = 4;      // wrong extension or no such file
inline constexpr int kCommandLineNoSize = 6;           // width or height 0; format 105 without "/d"
inline constexpr int kCommandLineVectorFailed = 7;     // a vector or PDF file not written
inline constexpr int kCommandLinePasswordNeeded = 8;   // "/x" or "/g" needs a password

// The meaning of a result code, as the error stream gives it ("not a drawing").
const char* CommandLineCodeMeaning(int code);
// The code of a file named as a drawing that does not open, by what the file is, one for each
// reason at every entry point ("/r", "/x", "/g", a drawing for the window): 4 when it is no
// drawing (no such file, a folder, a device or a pipe, an empty file, a file whose first bytes
// no reader takes for a drawing), 2 when it is a file that cannot be read (no permission) or a
// drawing its reader cannot open.
int UnopenedDrawingCode(const std::string& path);

// Formats of "/f" (app/render/export_formats.h): 1 to 4 the raster formats, 101 on the vector
// ones; a number between is taken as the last raster format.
inline constexpr int kFormatCombinedPdf = kCombinedPdfCommandLine;
inline constexpr int kFormatFirst = ExportFormatRowOf(ExportFormat::Bmp).commandLine;
inline constexpr int kFormatLastRaster = ExportFormatRowOf(ExportFormat::Pcx).commandLine;
inline constexpr int kFormatLast = ExportFormatRowOf(ExportFormat::Eps).commandLine;
// The name of a format of "/f" ("SVG"); empty for a number that is none.
const char* CommandLineFormatName(int format);

// The short usage (for the error stream) and the whole help with the format table (for
// standard output).
std::string TracemillUsageText();
std::string TracemillHelpText();

// What the arguments ask before anything else: "--help", "-h" or "/?" the help, "--version" the
// version, each where the pass reads an argument as a drawing (before "--", and neither the value
// of an option nor the source or target of "/x" or "/g": "/l -h" names a result file, which the
// run refuses); otherwise a run.
enum class CommandLineRequest { Run, Help, Version };
CommandLineRequest CommandLineAsks(const std::vector<std::string>& arguments);
inline constexpr int kFormatPdf = ExportFormatRowOf(ExportFormat::Pdf).commandLine;

// The settings the options collect.
struct CommandLineSettings {
    double width = 800.0;
    double height = 600.0;
    int16_t backgroundColor = 7;
    int16_t jpegQuality = 10;
    int16_t colorMode = 3;
    int16_t format = 1;
    int32_t layout = -1;
    bool convertMode = false;
    bool maskFile = false;
    bool zoomExtents = false;
    bool drawingConversion = false;
    std::string combinedPdfName;
};

// True for "/x" and "/g" with nothing but digits after them, in any case.
bool IsDrawingConversionOption(std::string_view argument);
// True for a word the command line reads as an option, in any case ("/e", "/x12", "--help",
// "--"): never a file's name, even where a name is due.
bool IsCommandLineOptionWord(std::string_view argument);
// The value of an option as the command line reads numbers, whatever the process locale: the
// longest number at the start of the text ("12px" is 12), 0 when there is none or it is not
// finite. Integers saturate at the ends of their range.
double CommandLineDecimal(std::string_view text);
int64_t CommandLineInteger(std::string_view text);
// True when the arguments ask for a conversion ("/r", "/x" or "/g", read as the pass reads
// them: up to an empty argument, not as the value of another option): the program then never
// shows a window.
bool CommandLineConverts(const std::vector<std::string>& arguments);
// True when the first argument is "/uninstall" (any case): the run puts back the handlers of
// DWG and DXF files that the program replaced (see file_association.h) and reads nothing else.
bool CommandLineRestoresAssociations(const std::vector<std::string>& arguments);
// True when the program ends without showing a window: a conversion or "/uninstall".
bool CommandLineNeedsNoWindow(const std::vector<std::string>& arguments);

class CCommandLine {
public:
    // Opens a drawing in a window; why it could not, empty when it opened.
    using OpenDocumentFunction = std::function<std::string(const std::string& path)>;
    // Tells the user of a name refused as a drawing to open (no such file, or an extension of
    // none of .dwg, .dxf, .dwf and .dwt), or of a drawing that did not open, with the reason,
    // after the error stream has told it.
    using RefusedFunction = std::function<void(const std::string& path, const std::string& reason)>;
    // The arguments after the program's name; drawings named without convert mode in a run
    // that converts nothing go to `openDocument`, and one it cannot open is told on the error
    // stream with code 2 (the run fails). In a run that converts, a drawing named before "/r"
    // is left out: it is told, and the run fails.
    // In a run that shows its window, a refused name also goes to `refused`.
    CCommandLine(std::vector<std::string> arguments, OpenDocumentFunction openDocument,
                 RefusedFunction refused = {});
    ~CCommandLine();
    CCommandLine(const CCommandLine&) = delete;
    CCommandLine& operator=(const CCommandLine&) = delete;

    // One pass over the arguments. True when the program goes on to show its window (neither
    // convert mode nor a drawing conversion was asked for); false when it ends.
    bool Run();
    // False when any conversion of the run ended with a code other than 0, the result file
    // could not be written, the command line named nothing to convert (a drawing after "/r",
    // a source and target after "/x" or "/g"), or a drawing named to open in a window was
    // not opened (refused, unreadable, or left out of a run that converts).
    bool AllSucceeded() const { return allSucceeded_; }
    const CommandLineSettings& Settings() const { return settings_; }
    // Called after each output of convert mode (a file, or a page of the combined PDF), with
    // the drawing it is of: the run is looked at between its drawings.
    void SetOutputDone(std::function<void(const std::string& drawing)> outputDone) {
        outputDone_ = std::move(outputDone);
    }
    // The bytes the pages of the combined PDF hold in memory; 0 without one.
    size_t CombinedPdfHeldBytes() const;

private:
    // Reads the value of the option at `index` into `value`; false at the end of the list.
    bool TakeValue(size_t& index, std::string& value) const;
    void WriteCode(int code);
    // Writes the code; any other than 0 is told on the error stream as well, with what it is
    // about (a drawing, a file), why, and the code's meaning (`meaning` where the code's own
    // words would not say what failed).
    void Report(int code, const std::string& subject, const std::string& reason, const char* meaning = nullptr);
    // A line on the error stream, the progress line erased first.
    void Say(const std::string& line);
    void Warn(const std::string& option, const std::string& value, const std::string& what);
    // What the reader repaired in a drawing ("tracemill: DRAWING: warning: ..."), told once for
    // each drawing of the run however often it is read; nothing for an empty warning.
    void WarnAboutDrawing(const std::string& drawing, const std::string& warning);
    // The usage on the error stream after what is missing; the run then fails.
    void Incomplete(const std::string& what);
    // Reads the value of a value option into the settings, with a warning for what is clamped.
    // False when the run ends (the combined document cannot be made).
    bool ReadValue(const std::string& option, const std::string& value);
    // Opens the result file under a temporary name beside it; one that this run wrote as an
    // output is not made.
    void OpenResultFile(const std::string& name);
    // Renames the result file over its name, or tells why it cannot be written.
    void CloseResultFile();
    void ResultFileFailed(const std::string& problem);
    // Why names the user gave the run's outputs refuse the run, a line each ("/l plan.dwg:
    // plan.dwg is a DWG drawing ..."): a result file or a combined PDF named over a drawing (one
    // the run reads, or any file the reader takes for a drawing), as another output of the run
    // (the first name of an export included), or as an option word.
    std::vector<std::string> RefusedOutputNames() const;
    // Whether a name the run chooses must pass over `path`: a file the reader takes for a
    // drawing, or a drawing the run reads; the kind, or empty when it need not.
    std::string DrawingKept(const std::string& path) const;
    // A drawing name: refused (code 4, with the reason), opened or converted.
    void TakeDrawing(const std::string& argument);
    // A drawing named outside convert mode: opened in a window (code 2 when it cannot be), or
    // left out of a run that converts.
    void OpenInWindow(const std::string& argument);
    // The drawings that convert mode will export, for the progress line.
    int CountDrawingsToExport() const;
    // "/x" and "/g" with the arguments after it; false when the pass ends.
    bool ConvertDrawingFile(size_t& index, std::string_view option);
    // Finds, as the pass will read the arguments, the drawings of the combined PDF that share a
    // title with another drawing of it, and the name its last "/d" gives it.
    void PlanCombinedPdf();
    // The bookmark of a drawing in the combined PDF: its title, or for twins the file name
    // ("plan.dwg", "plan.dxf"), or the path as given where file names are alike too.
    std::string CombinedPdfBookmark(const std::string& drawing) const;
    bool MakeCombinedDocument();
    // Opens the combined PDF's file before its first page, so that each page goes into it as
    // its drawing ends; tried once a run.
    void OpenCombinedDocumentAhead();
    void FinishCombinedDocument();
    // The name an output of `subject` is written under: `file`, unless this run wrote a file
    // of that name (or, `withMask`, of its mask image) already, or `file` is a name the run
    // chose (not `namedByUser`) and a drawing stands there; then "TITLE-N.EXT" with the first N
    // from 2 that names neither a file of the run nor a drawing, told in a warning. A run never
    // overwrites what it wrote itself, and a name it chooses never takes a drawing's place.
    std::string OutputName(const std::string& file, const std::string& subject, bool withMask = false,
                           bool namedByUser = false);

    // Export of one drawing (command_line_export.cpp, through the export the batch conversion
    // shares).
    void ConvertDrawing(const std::string& path);
    bool SizeAllowed() const;
    bool OpenForExport(const std::string& path);

    std::vector<std::string> arguments_;
    OpenDocumentFunction openDocument_;
    RefusedFunction refused_;
    CommandLineSettings settings_;
    bool converts_ = false;  // the run converts: it shows no window
    bool optionsEnded_ = false;  // by "--": every argument after it is a drawing
    std::set<std::string> referencesTold_;  // the references left out that the run told of
    std::unique_ptr<AtomicFileWriter> resultFile_;  // written as every output is, renamed at its close
    std::string resultFileName_;
    CCombinedPdf combinedDocument_;
    std::unique_ptr<CDrawingObject> drawing_;
    std::unique_ptr<CTerminalProgress> progress_;
    CRunOutputs outputs_;  // the outputs of the run
    int drawingsToExport_ = 0;
    int drawingsTaken_ = 0;
    bool allSucceeded_ = true;
    std::set<std::string> drawingsWarnedAbout_;
    std::set<std::string> combinedPdfTwins_;  // drawings of the combined PDF named as they are given
    std::vector<std::string> drawingsRead_;   // the drawings named and the sources of "/x" and "/g"
    std::string plannedCombinedPdfName_;      // the last "/d" name the pass will read
    bool combinedPdfAheadTried_ = false;
    std::function<void(const std::string& drawing)> outputDone_;
};

} // namespace tracemill
