// The pass over the arguments, the result file, drawing conversions through the conversion
// library and the combined PDF document of the run.
#include "app/shell/command_line.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <new>
#include <vector>

#include "app/image/image_file_io.h"
#include "app/render/conversion_calls.h"
#include "app/render/export_formats.h"
#include "app/render/raster_export.h"
#include "app/render/drawing_object.h"
#include "app/render/pdf/pdf_document.h"
#include "app/services/file_paths.h"
#include "app/services/registry_key.h"
#include "app/shell/file_association.h"
#include "app/shell/terminal_progress.h"
#include "app/convert/conversion_library.h"
#include "toolkit/core/file_problems.h"
#include "toolkit/read/drawing_loader.h"

namespace tracemill {
namespace {

std::string commandLineLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return lower;
}

// The text after leading blanks and one '+'.
std::string_view commandLineNumberStart(std::string_view text) {
    size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
    text.remove_prefix(start);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    return text;
}

bool hasDwgOrDxfExtension(const std::string& path) {
    const std::string extension = commandLineLower(GetPathExt(path));
    return extension == ".dwg" || extension == ".dxf";
}

bool hasDrawingExtension(const std::string& path) {
    const std::string extension = commandLineLower(GetPathExt(path));
    return extension == ".dxf" || extension == ".dwg" || extension == ".dwf" || extension == ".dwt";
}

// A file named without an extension is taken by its first bytes, as the desktop types it (its
// MIME data sends such a file here when it begins as a DWG or DXF drawing does).
bool isDrawingWithoutExtension(const std::string& path) {
    return GetPathExt(path).empty() && rdDrawingFileKind(path.c_str()) != DrawingFileKind::None;
}

// Names a drawing: by its extension, or without one by its first bytes.
bool namesDrawing(const std::string& path) {
    return (hasDrawingExtension(path) && FileExists(path)) || isDrawingWithoutExtension(path);
}

// The source of "/x" or "/g": a .dwg or .dxf file, or a drawing without an extension.
bool namesConversionSource(const std::string& path) {
    return (hasDwgOrDxfExtension(path) && FileExists(path)) || isDrawingWithoutExtension(path);
}

// The combined PDF of a run that names none: its pages go into a temporary file beside this
// name until the run ends, when the file is removed.
constexpr std::string_view kUnnamedCombinedPdf = "combined.pdf";

constexpr std::string_view kValueOptions[] = {"/p", "/w", "/h", "/b", "/j", "/f", "/a", "/d", "/l"};
constexpr std::string_view kSwitches[] = {"/r", "/m", "/e"};
// The words read before the pass: "/uninstall" first, the help and the version anywhere.
constexpr std::string_view kOtherOptionWords[] = {"/uninstall", "/?", "--help", "-h", "--version"};
// After it every argument is a drawing.
constexpr std::string_view kEndOfOptions = "--";

bool isValueOption(const std::string& option) {
    return std::find(std::begin(kValueOptions), std::end(kValueOptions), option) != std::end(kValueOptions);
}

bool isSwitch(const std::string& option) {
    return std::find(std::begin(kSwitches), std::end(kSwitches), option) != std::end(kSwitches);
}

// What the pass takes an argument for.
enum class ArgumentRole { Switch, ValueOption, Value, Conversion, Source, Target, Drawing, EndOfOptions };

// Calls `visit(index, role)` for each argument as the pass reads it, up to an empty argument (an
// empty value of an option is its value) or a value option that ends the list; after "--" every
// argument is a drawing.
template <class Visit> void walkArguments(const std::vector<std::string>& arguments, Visit visit) {
    bool optionsEnded = false;
    const auto given = [&](size_t at) { return at < arguments.size() && !arguments[at].empty(); };
    for (size_t i = 0; given(i); ++i) {
        const std::string& argument = arguments[i];
        const std::string option = commandLineLower(argument);
        if (optionsEnded) {
            visit(i, ArgumentRole::Drawing);
        } else if (argument == kEndOfOptions) {
            optionsEnded = true;
            visit(i, ArgumentRole::EndOfOptions);
        } else if (IsDrawingConversionOption(argument)) {
            visit(i, ArgumentRole::Conversion);
            // "--" where a name is due ends the options, and the name follows it.
            for (const ArgumentRole role : {ArgumentRole::Source, ArgumentRole::Target}) {
                if (!optionsEnded && given(i + 1) && arguments[i + 1] == kEndOfOptions) {
                    optionsEnded = true;
                    visit(++i, ArgumentRole::EndOfOptions);
                }
                if (!given(i + 1)) return;
                visit(++i, role);
            }
        } else if (isValueOption(option)) {
            if (i + 1 >= arguments.size()) return;
            visit(i, ArgumentRole::ValueOption);
            visit(++i, ArgumentRole::Value);
        } else {
            visit(i, isSwitch(option) ? ArgumentRole::Switch : ArgumentRole::Drawing);
        }
    }
}

// How a file of the name of an option word is named: with its folder ("/./e", "./-h").
std::string nameBesideOption(const std::string& word) { return (word.starts_with("/") ? "/." : "./") + word; }

// The format "/f" selects with a value: below the first is the first, between the last raster
// format and the vector formats the last raster format, above the last the last.
int64_t formatOfValue(int64_t value) {
    const int64_t format = std::clamp<int64_t>(value, kFormatFirst, kFormatLast);
    return format > kFormatLastRaster && format <= kCommandLineVectorBase ? kFormatLastRaster : format;
}

// How a value reads as a number: wholly, only at its start ("12px") or not at all ("abc").
enum class NumberFit { Whole, Start, None };

NumberFit numberFit(std::string_view text, bool decimal) {
    text = commandLineNumberStart(text);
    const char* end = text.data() + text.size();
    std::from_chars_result result{};
    if (decimal) {
        double value = 0.0;
        result = std::from_chars(text.data(), end, value, std::chars_format::general);
        if (result.ec != std::errc() || !std::isfinite(value)) return NumberFit::None;
    } else {
        int64_t value = 0;
        result = std::from_chars(text.data(), end, value);
        if (result.ec == std::errc::invalid_argument) return NumberFit::None;
    }
    return result.ptr == end ? NumberFit::Whole : NumberFit::Start;
}

std::string decimalText(double value) {
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}

// Why an argument that should name a drawing does not (code 4): the system's reason when there
// is no such file, what it is instead, or its extension.
std::string notADrawingReason(const std::string& argument, bool optionsEnded) {
    // After "--" nothing is an option.
    const bool looksLikeOption = !optionsEnded && (argument[0] == '/' || argument[0] == '-') &&
                                 argument.find('/', 1) == std::string::npos;
    std::string problem = dbReadProblem(argument);
    if (looksLikeOption && !problem.empty() && !DirectoryExists(argument) && !FileExists(argument))
        return "unknown option; tracemill --help lists the options";
    // What the file is comes first (a pipe, a device, an empty file), then its name.
    if (!problem.empty()) return problem;
    const std::string extension = GetPathExt(argument);
    if (extension.empty())
        return "the name has no extension, and its first bytes are not those of a DWG or DXF drawing";
    std::string reason = "the extension \"" + extension + "\" is none of .dwg, .dxf, .dwf and .dwt";
    if (commandLineLower(extension) == ".dxfb") reason += "; a binary DXF drawing is read under the extension .dxf";
    return reason;
}

} // namespace

int UnopenedDrawingCode(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size == 0)
        return kCommandLineNotADrawing;
    if (!dbReadProblem(path).empty()) return kCommandLineOpenFailed;
    return rdDrawingFileKind(path.c_str()) == DrawingFileKind::None ? kCommandLineNotADrawing : kCommandLineOpenFailed;
}

bool IsDrawingConversionOption(std::string_view argument) {
    if (argument.size() < 2 || argument[0] != '/') return false;
    const char letter = char(argument[1] | 0x20);
    if (letter != 'x' && letter != 'g') return false;
    return std::all_of(argument.begin() + 2, argument.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsCommandLineOptionWord(std::string_view argument) {
    const std::string word = commandLineLower(argument);
    const auto among = [&word](const auto& words) { return std::find(std::begin(words), std::end(words), word) != std::end(words); };
    return IsDrawingConversionOption(argument) || among(kValueOptions) || among(kSwitches) ||
           among(kOtherOptionWords) || word == kEndOfOptions;
}

double CommandLineDecimal(std::string_view text) {
    text = commandLineNumberStart(text);
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (result.ec != std::errc() || !std::isfinite(value)) return 0.0;
    return value;
}

int64_t CommandLineInteger(std::string_view text) {
    text = commandLineNumberStart(text);
    int64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        return !text.empty() && text.front() == '-' ? std::numeric_limits<int64_t>::min()
                                                   : std::numeric_limits<int64_t>::max();
    }
    return result.ec == std::errc() ? value : 0;
}

bool CommandLineConverts(const std::vector<std::string>& arguments) {
    bool converts = false;
    walkArguments(arguments, [&](size_t i, ArgumentRole role) {
        converts = converts || role == ArgumentRole::Conversion ||
                   (role == ArgumentRole::Switch && commandLineLower(arguments[i]) == "/r");
    });
    return converts;
}

CommandLineRequest CommandLineAsks(const std::vector<std::string>& arguments) {
    // Read as the pass reads them: a word of help where a value or a name is due ("/l -h") is
    // no help (the run refuses such a name), nor is one after "--".
    CommandLineRequest asked = CommandLineRequest::Run;
    bool optionsEnded = false;
    walkArguments(arguments, [&](size_t i, ArgumentRole role) {
        if (role == ArgumentRole::EndOfOptions) optionsEnded = true;
        if (optionsEnded || role != ArgumentRole::Drawing || asked == CommandLineRequest::Help) return;
        const std::string& word = arguments[i];
        if (word == "--help" || word == "-h" || word == "/?") asked = CommandLineRequest::Help;
        else if (word == "--version") asked = CommandLineRequest::Version;
    });
    return asked;
}

bool CommandLineRestoresAssociations(const std::vector<std::string>& arguments) {
    return !arguments.empty() && commandLineLower(arguments.front()) == "/uninstall";
}

bool CommandLineNeedsNoWindow(const std::vector<std::string>& arguments) {
    return CommandLineConverts(arguments) || CommandLineRestoresAssociations(arguments);
}

CCommandLine::CCommandLine(std::vector<std::string> arguments, OpenDocumentFunction openDocument,
                           RefusedFunction refused)
    : arguments_(std::move(arguments)), openDocument_(std::move(openDocument)), refused_(std::move(refused)) {}

CCommandLine::~CCommandLine() = default;

bool CCommandLine::TakeValue(size_t& index, std::string& value) const {
    if (index + 1 >= arguments_.size()) return false;
    value = arguments_[++index];
    return true;
}

void CCommandLine::WriteCode(int code) {
    if (code != kCommandLineDone) allSucceeded_ = false;
    if (!resultFile_) return;
    // Each code goes out at once: a disk that fills is told at the code it fails.
    if (std::fprintf(resultFile_->File(), "%d\n", code) < 0 || std::fflush(resultFile_->File()) != 0)
        ResultFileFailed(std::strerror(errno));
}

void CCommandLine::ResultFileFailed(const std::string& problem) {
    Say("tracemill: the result file: " + resultFileName_ + " cannot be written: " + problem +
        "; the codes are not kept");
    allSucceeded_ = false;
    // The file under its temporary name goes; the one of that name stays as it was.
    resultFile_.reset();
}

void CCommandLine::CloseResultFile() {
    if (!resultFile_) return;
    const std::unique_ptr<AtomicFileWriter> file = std::move(resultFile_);
    if (file->Commit()) return;
    Say("tracemill: the result file: " + resultFileName_ + " cannot be written: " + dbWriteProblem(resultFileName_) +
        "; the codes are not kept");
    allSucceeded_ = false;
}

void CCommandLine::Report(int code, const std::string& subject, const std::string& reason, const char* meaning) {
    if (code != kCommandLineDone) {
        Say("tracemill: " + subject + ": " + reason + " (code " + std::to_string(code) + ": " +
            (meaning ? meaning : CommandLineCodeMeaning(code)) + ")");
    }
    WriteCode(code);
}

void CCommandLine::Say(const std::string& line) {
    if (progress_) progress_->Clear();
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

void CCommandLine::Warn(const std::string& option, const std::string& value, const std::string& what) {
    Say("tracemill: warning: " + option + " " + value + ": " + what);
}

void CCommandLine::WarnAboutDrawing(const std::string& drawing, const std::string& warning) {
    if (warning.empty() || !drawingsWarnedAbout_.insert(drawing).second) return;
    Say("tracemill: " + drawing + ": warning: " + warning);
}

void CCommandLine::Incomplete(const std::string& what) {
    Say("tracemill: " + what);
    std::fputs(TracemillUsageText().c_str(), stderr);
    allSucceeded_ = false;
}

std::vector<std::string> CCommandLine::RefusedOutputNames() const {
    // A name the run writes under as the user gave it. A result file and the combined PDF are
    // never written over a drawing; the targets of "/x" and "/g" are drawings by their nature.
    // The first output of an export is named by the run, beside its drawing: a result file or
    // combined PDF of its name would take its place, or it theirs.
    struct Named {
        std::string option;
        std::string name;
        std::string role;
        bool neverOverADrawing;
    };
    std::vector<Named> writes;
    bool convertMode = false;
    bool mask = false;
    int64_t format = kFormatFirst;
    int64_t layout = kExportCurrentLayout;
    walkArguments(arguments_, [&](size_t i, ArgumentRole role) {
        const std::string& argument = arguments_[i];
        const std::string option = i > 0 ? commandLineLower(arguments_[i - 1]) : std::string();
        if (role == ArgumentRole::Switch) {
            convertMode = convertMode || commandLineLower(argument) == "/r";
            mask = mask || commandLineLower(argument) == "/m";
        } else if (role == ArgumentRole::Target) {
            writes.push_back({arguments_[i - 2], argument, "the target of " + arguments_[i - 2], false});
        } else if (role == ArgumentRole::Value) {
            if (option == "/f") format = formatOfValue(CommandLineInteger(argument));
            if (option == "/a") layout = CommandLineInteger(argument);
            if (option == "/l" && convertMode) writes.push_back({"/l", argument, "the result file", true});
            if (option == "/d") writes.push_back({"/d", argument, "the combined PDF", true});
        } else if (role == ArgumentRole::Drawing && convertMode && format != kFormatCombinedPdf &&
                   (layout != kExportEveryLayout || format == kFormatPdf)) {
            // Every layout writes files named after the layouts, but into one PDF of the title.
            const ExportFormatRow* row = ExportFormatOfCommandLine(int(format));
            if (!row) return;
            const std::string output = OutputPathWithExt(argument, row->extension);
            writes.push_back({"", output, "the output of " + argument, false});
            if (mask && row->raster) writes.push_back({"", RasterMaskPath(output), "the mask of " + argument, false});
        }
    });
    std::vector<std::string> refused;
    for (size_t k = 0; k < writes.size(); ++k) {
        const Named& write = writes[k];
        if (write.option.empty()) continue;  // an output of an export: its name is the run's to choose
        std::string why;
        if (write.neverOverADrawing) {
            if (IsCommandLineOptionWord(write.name))
                why = write.name + " is an option, not a name for " + write.role + " (a file of that name is " +
                      nameBesideOption(write.name) + ")";
            else if (std::any_of(drawingsRead_.begin(), drawingsRead_.end(),
                                 [&](const std::string& read) { return NamesSameFile(read, write.name); }))
                why = write.name + " is a drawing this run reads, which " + write.role + " would replace";
            else if (const DrawingFileKind kind = rdDrawingFileKind(write.name.c_str()); kind != DrawingFileKind::None)
                why = write.name + " is a " + rdDrawingFileKindName(kind) + " drawing, which " + write.role +
                      " would replace";
        }
        for (size_t other = 0; other < writes.size() && why.empty(); ++other) {
            const Named& before = writes[other];
            // Two targets of one name are twins (the later gets a name of its own), and only the
            // last "/d" names the combined PDF.
            if (other == k || (other > k && !before.option.empty()) ||
                (!write.neverOverADrawing && !before.neverOverADrawing) ||
                (write.option == "/d" && before.option == "/d") || !NamesSameFile(before.name, write.name))
                continue;
            if (before.option.empty())
                why = write.name + " is also " + before.role + ": one would replace the other";
            else
                why = write.name + " is named twice, as " + before.role + " and as " +
                      (before.role == write.role ? "a second one, which would replace the first" : write.role);
        }
        if (!why.empty()) refused.push_back(write.option + " " + write.name + ": " + why);
    }
    return refused;
}

std::string CCommandLine::DrawingKept(const std::string& path) const {
    if (const DrawingFileKind kind = rdDrawingFileKind(path.c_str()); kind != DrawingFileKind::None)
        return "a " + std::string(rdDrawingFileKindName(kind)) + " drawing";
    const bool read = std::any_of(drawingsRead_.begin(), drawingsRead_.end(),
                                  [&](const std::string& drawing) { return NamesSameFile(drawing, path); });
    return read ? "a drawing this run reads" : std::string();
}

void CCommandLine::PlanCombinedPdf() {
    // The drawings that go into the combined PDF, found as the pass will read them; and the
    // drawings the run reads, which no name it chooses may take the place of.
    std::vector<std::string> drawings;
    bool convertMode = false;
    int64_t format = settings_.format;
    plannedCombinedPdfName_.clear();
    drawingsRead_.clear();
    walkArguments(arguments_, [&](size_t i, ArgumentRole role) {
        const std::string& argument = arguments_[i];
        if (role == ArgumentRole::Source || role == ArgumentRole::Drawing) drawingsRead_.push_back(argument);
        if (role == ArgumentRole::Switch && commandLineLower(argument) == "/r") convertMode = true;
        if (role == ArgumentRole::Value) {
            const std::string option = commandLineLower(arguments_[i - 1]);
            if (option == "/f") format = formatOfValue(CommandLineInteger(argument));
            if (option == "/d") plannedCombinedPdfName_ = argument;
        }
        if (role == ArgumentRole::Drawing && convertMode && format == kFormatCombinedPdf) drawings.push_back(argument);
    });
    combinedPdfTwins_.clear();
    for (const std::string& drawing : drawings) {
        const bool twin = std::any_of(drawings.begin(), drawings.end(), [&](const std::string& other) {
            return GetPathTitle(other) == GetPathTitle(drawing) && !NamesSameFile(other, drawing);
        });
        if (twin) combinedPdfTwins_.insert(drawing);
    }
}

std::string CCommandLine::CombinedPdfBookmark(const std::string& drawing) const {
    if (!combinedPdfTwins_.count(drawing)) return GetPathTitle(drawing);
    // Twins in one folder differ by their extensions; twins of one file name by their folders.
    const std::string name = GetPathFileName(drawing);
    const bool sameName = std::any_of(combinedPdfTwins_.begin(), combinedPdfTwins_.end(), [&](const std::string& other) {
        return other != drawing && GetPathFileName(other) == name;
    });
    return sameName ? drawing : name;
}

void CCommandLine::OpenResultFile(const std::string& name) {
    CloseResultFile();
    resultFileName_ = name;
    if (outputs_.Taken(name)) {
        Say("tracemill: the result file: " + name + " cannot be made: this run wrote that file already; no codes are written");
        allSucceeded_ = false;
        return;
    }
    // Written as every output is: under a temporary name beside it until the run ends, a
    // read-only file refused.
    resultFile_ = std::make_unique<AtomicFileWriter>(name);
    if (!resultFile_->Open()) {
        const std::string problem = dbWriteProblem(name);
        resultFile_.reset();
        Say("tracemill: the result file: " + name + " cannot be written: " + problem + "; no codes are written");
        allSucceeded_ = false;
        return;
    }
    // The outputs of the run make way for it.
    outputs_.Take(name);
}

std::string CCommandLine::OutputName(const std::string& file, const std::string& subject, bool withMask,
                                     bool namedByUser) {
    const bool writtenAlready = outputs_.Taken(file, withMask);
    std::vector<std::string> passedOver;
    const std::string chosen = outputs_.Take(
        file, withMask, [this](const std::string& path) { return DrawingKept(path); }, namedByUser, &passedOver);
    if (chosen != file) {
        std::string why = writtenAlready ? file + " was written by this run already; " : std::string();
        for (const std::string& drawing : passedOver) why += drawing + ", which no output replaces; ";
        Say("tracemill: warning: " + subject + ": " + why + "this output is " + chosen);
    }
    return chosen;
}

bool CCommandLine::ConvertDrawingFile(size_t& index, std::string_view option) {
    settings_.drawingConversion = true;
    const int format = char(option[1] | 0x20) == 'x' ? kConvertFormatDxf : kConvertFormatDwg;
    const int version = DrawingVersionCode(option.substr(2));
    const std::string named(option);
    // "--" where a name is due ends the options, and the name follows it.
    const auto skipEndOfOptions = [&] {
        if (!optionsEnded_ && index + 1 < arguments_.size() && arguments_[index + 1] == kEndOfOptions) {
            optionsEnded_ = true;
            ++index;
        }
    };
    skipEndOfOptions();
    if (index + 1 >= arguments_.size() || arguments_[index + 1].empty()) {
        Incomplete(named + " names no source drawing and no target");
        return false;
    }
    const std::string& source = arguments_[++index];
    if (!namesConversionSource(source)) {
        // What the file is comes first (a pipe, a device, an empty file), else its name.
        std::string reason = dbReadProblem(source);
        if (reason.empty())
            reason = "the source of " + named + " must be a .dwg or .dxf file, or a drawing without an extension";
        // A refused source ends its pair: the target is never taken for a drawing to export.
        skipEndOfOptions();
        if (index + 1 < arguments_.size() && !arguments_[index + 1].empty())
            reason += "; its target " + arguments_[++index] + " is left alone";
        Report(dbReadProblem(source).empty() ? kCommandLineNotADrawing : UnopenedDrawingCode(source), source, reason);
        return true;
    }
    skipEndOfOptions();
    if (index + 1 >= arguments_.size() || arguments_[index + 1].empty()) {
        Incomplete(named + " " + source + " names no target: the file to write comes after the source");
        return false;
    }
    const std::string& named_target = arguments_[++index];
    const std::string wanted = format == kConvertFormatDxf ? ".dxf" : ".dwg";
    if (commandLineLower(GetPathExt(named_target)) != wanted) {
        Report(kCommandLineConversionFailed, source,
               "the target " + named_target + " must end in " + wanted + ", the format " + named +
                   " writes; nothing was written");
        return true;
    }
    std::error_code sameError;
    if (std::filesystem::equivalent(source, named_target, sameError)) {
        Report(kCommandLineConversionFailed, source,
               "the target " + named_target + " is the source itself; nothing was written");
        return true;
    }
    const std::string target = OutputName(named_target, source, false, true);
    const int result = GetConversionLibrary().convert(source.c_str(), nullptr, target.c_str(), version, format,
                                                      GetConversionSerial());
    WarnAboutDrawing(source, DWG_GetLastLoadWarning());
    if (result == kConvertDone) {
        // The file holds them, but no picture of it will show them.
        if (const std::string notice = DWG_GetLastLeftOutOfPicture(); !notice.empty())
            Say("tracemill: " + source + ": " + notice);
        // What the target version cannot hold is not in the file: the user hears how much of it.
        if (const std::string leftOut = DWG_GetLastLeftOut(); !leftOut.empty())
            std::fprintf(stderr, "tracemill: %s: %s\n", target.c_str(), leftOut.c_str());
        WriteCode(kCommandLineDone);
    } else if (result == kConvertPasswordNeeded) {
        Report(kCommandLinePasswordNeeded, source, "the drawing is protected by a password");
    } else {
        // The library's reason names the file it is about first.
        std::string reason = DWG_GetLastMessage();
        if (result == kConvertWriteFailed) {
            if (const std::string problem = dbWriteProblem(target); !problem.empty())
                reason = target + " cannot be written: " + problem;
        } else if (reason.starts_with(source + ": ")) {
            reason.erase(0, source.size() + 2);
        }
        if (reason.empty()) reason = "the conversion library gives result " + std::to_string(result);
        // A source the library cannot read is told with the code every entry point gives it.
        Report(result == kConvertSourceRefused ? UnopenedDrawingCode(source) : kCommandLineConversionFailed, source,
               reason);
    }
    return true;
}

bool CCommandLine::MakeCombinedDocument() {
    // One combined document per run: a later "/f 105" goes on adding pages to it.
    return combinedDocument_.Make();
}

void CCommandLine::OpenCombinedDocumentAhead() {
    if (combinedPdfAheadTried_) return;
    combinedPdfAheadTried_ = true;
    // The name is known from the arguments before the first page, though the run may yet give
    // it another in the same folder (a file of that name it wrote itself), where the save then
    // renames the file. Without a name the run cannot save it, but its pages still go out of
    // memory, into a temporary file in the working folder (where a "/d" name without a folder
    // would be). Where no file can be made the pages are held until the end, which tells why.
    combinedDocument_.WriteTo(plannedCombinedPdfName_.empty() ? std::string(kUnnamedCombinedPdf)
                                                              : plannedCombinedPdfName_);
}

size_t CCommandLine::CombinedPdfHeldBytes() const {
    const render::CPdfDocument* document = combinedDocument_.Get();
    return document ? document->GetCatalog()->GetPages()->HeldBytes() : 0;
}

void CCommandLine::FinishCombinedDocument() {
    if (combinedDocument_.PageCount() == 0) {
        combinedDocument_.Release();
        return;
    }
    std::string reason;
    if (settings_.combinedPdfName.empty()) {
        combinedDocument_.Release();
        Report(kCommandLineNoSize, "the combined PDF", "it has no name; name it with /d NAME",
               "no /d name for the combined PDF");
    } else if (!combinedDocument_.Save(OutputName(settings_.combinedPdfName, "the combined PDF", false, true), reason)) {
        Report(kCommandLineVectorFailed, "the combined PDF", reason);
    }
}

int CCommandLine::CountDrawingsToExport() const {
    int count = 0;
    bool convertMode = false;
    walkArguments(arguments_, [&](size_t i, ArgumentRole role) {
        if (role == ArgumentRole::Switch && commandLineLower(arguments_[i]) == "/r") convertMode = true;
        if (role == ArgumentRole::Drawing && convertMode) ++count;
    });
    return count;
}

bool CCommandLine::ReadValue(const std::string& option, const std::string& value) {
    const bool decimal = option == "/w" || option == "/h";
    // What a warning says of the value: how it was read, then how it was clamped.
    std::vector<std::string> notes;
    if (option != "/d" && option != "/l") {
        const NumberFit fit = numberFit(value, decimal);
        if (fit == NumberFit::None) notes.emplace_back("not a number, read as 0");
        if (fit == NumberFit::Start)
            notes.push_back("read as " + (decimal ? decimalText(CommandLineDecimal(value))
                                                  : std::to_string(CommandLineInteger(value))));
    }
    const int64_t read = CommandLineInteger(value);
    const auto clamped = [&](int64_t low, int64_t high, const char* what) {
        const int64_t result = std::clamp<int64_t>(read, low, high);
        if (result != read)
            notes.push_back(std::string(what) + " " + std::to_string(low) + " to " + std::to_string(high) + ", " +
                            std::to_string(result) + " is used");
        return result;
    };
    bool goOn = true;
    switch (option[1]) {
    case 'p': settings_.colorMode = int16_t(clamped(1, 3, "colours are")); break;
    case 'w':
    case 'h': {
        double size = CommandLineDecimal(value);
        if (size < 0.00001) {
            if (size != 0.0) notes.emplace_back("a size below 0.00001 is 0");
            size = 0.0;
        }
        (option[1] == 'w' ? settings_.width : settings_.height) = size;
        break;
    }
    case 'b': settings_.backgroundColor = int16_t(clamped(0, 255, "background colour indexes are")); break;
    case 'j': settings_.jpegQuality = int16_t(clamped(1, 10, "JPEG qualities are")); break;
    case 'f': {
        const int64_t format = formatOfValue(read);
        if (format != read)
            notes.push_back("no such format, " + std::to_string(format) + " (" + CommandLineFormatName(int(format)) +
                            ") is used; tracemill --help lists the formats");
        settings_.format = int16_t(format);
        if (format == kFormatCombinedPdf && !MakeCombinedDocument()) {
            Report(kCommandLineRasterFailed, "the combined PDF", "its document cannot be made");
            goOn = false;
        }
        break;
    }
    case 'a':
        settings_.layout = int32_t(std::clamp<int64_t>(read, std::numeric_limits<int32_t>::min(),
                                                       std::numeric_limits<int32_t>::max()));
        if (settings_.layout < -2) notes.emplace_back("layouts are -2, -1, 0 and above; it acts as -1, the current one");
        break;
    case 'd': settings_.combinedPdfName = value; break;
    case 'l':
        if (settings_.convertMode) OpenResultFile(value);
        else notes.emplace_back("a result file is only written after /r; no codes are written");
        break;
    }
    if (!notes.empty()) {
        std::string text;
        for (const std::string& note : notes) text += (text.empty() ? "" : "; ") + note;
        Warn(option, value, text);
    }
    return goOn;
}

void CCommandLine::TakeDrawing(const std::string& argument) {
    if (settings_.convertMode && progress_) progress_->Start(++drawingsTaken_, drawingsToExport_, argument);
    if (!namesDrawing(argument)) {
        const std::string reason = notADrawingReason(argument, optionsEnded_);
        Report(dbReadProblem(argument).empty() ? kCommandLineNotADrawing : UnopenedDrawingCode(argument), argument,
               reason);
        if (!settings_.convertMode && !converts_ && refused_) refused_(argument, reason);
    } else if (!settings_.convertMode) {
        OpenInWindow(argument);
    } else {
        ConvertDrawing(argument);
    }
}

void CCommandLine::OpenInWindow(const std::string& argument) {
    if (converts_) {
        Say("tracemill: " + argument +
            ": left out: this run converts and shows no window, and /r converts only the drawings named "
            "after it");
        allSucceeded_ = false;
        return;
    }
    const std::string failure = openDocument_ ? openDocument_(argument) : std::string();
    if (failure.empty()) return;
    Report(UnopenedDrawingCode(argument), argument, failure);
    if (refused_) refused_(argument, failure);
}

bool CCommandLine::Run() {
    settings_ = CommandLineSettings{};
    if (CommandLineRestoresAssociations(arguments_)) {
        // Nothing else is read. A failure is told, and the exit status says it.
        const AssociationOutcome outcome = RunRestoreAssociation();
        if (!outcome.succeeded) {
            Say("tracemill: " + outcome.Message());
            allSucceeded_ = false;
        } else {
            if (!outcome.kept.empty()) Say("tracemill: /uninstall: " + outcome.kept);
            // The settings are the user's: they stay, and the user hears where.
            if (FileExists(SettingsFilePath()))
                Say("tracemill: /uninstall: the settings stay in " + SettingsFilePath() + "; delete it to remove them");
        }
        return false;
    }
    converts_ = CommandLineConverts(arguments_);
    PlanCombinedPdf();
    combinedPdfAheadTried_ = false;
    if (converts_) {
        // Names that would destroy a drawing, or what the run writes itself, refuse the run
        // before anything is read or written.
        const std::vector<std::string> refused = RefusedOutputNames();
        for (const std::string& line : refused)
            Say("tracemill: " + line + "; the run is refused and nothing was written");
        if (!refused.empty()) {
            allSucceeded_ = false;
            return false;
        }
    }
    drawingsToExport_ = CountDrawingsToExport();
    drawingsTaken_ = 0;
    if (drawingsToExport_ > 0) {
        progress_ = std::make_unique<CTerminalProgress>();
        if (!progress_->Active()) progress_.reset();
    }
    bool ended = false;  // the combined document could not be made
    bool drawingNamed = false;
    optionsEnded_ = false;
    for (size_t i = 0; i < arguments_.size() && !ended; ++i) {
        const std::string& argument = arguments_[i];
        if (argument.empty()) {
            if (i + 1 < arguments_.size())
                Say("tracemill: warning: an empty argument ends the command line; what follows it is not read");
            break;
        }
        if (!optionsEnded_ && argument == kEndOfOptions) {
            optionsEnded_ = true;
            continue;
        }
        if (optionsEnded_) {
            if (settings_.convertMode) drawingNamed = true;
            TakeDrawing(argument);
            continue;
        }
        if (IsDrawingConversionOption(argument)) {
            if (!ConvertDrawingFile(i, argument)) break;
            drawingNamed = true;
            continue;
        }
        const std::string option = commandLineLower(argument);
        if (option == "/r") {
            settings_.convertMode = true;
            continue;
        }
        if (option == "/m") {
            settings_.maskFile = true;
            continue;
        }
        if (option == "/e") {
            settings_.zoomExtents = true;
            continue;
        }
        if (isValueOption(option)) {
            std::string value;
            // An option without its value ends the pass.
            if (!TakeValue(i, value)) {
                Say("tracemill: warning: " + argument + " is the last argument and has no value; it is not read");
                break;
            }
            if (!ReadValue(option, value)) ended = true;
            continue;
        }
        // Anything else names a drawing.
        if (settings_.convertMode) drawingNamed = true;
        TakeDrawing(argument);
    }
    if (!ended && !settings_.convertMode && !settings_.drawingConversion) {
        combinedDocument_.Release();
        progress_.reset();
        return true;
    }
    if (!ended) FinishCombinedDocument();
    if (!ended && !drawingNamed && settings_.convertMode) Incomplete("/r names no drawing to convert");
    combinedDocument_.Release();
    drawing_.reset();
    progress_.reset();
    CloseResultFile();
    return false;
}

} // namespace tracemill
