// tmexport: opens a drawing as the program does and exports it, zoomed to its extents, to every
// output named on the command line; the format comes from each output's extension.
//
//   tmexport [--size WxH] [--colour-mode N] [--background N] [--pen-widths] [--mask]
//            [--quality N] [--print] [--host-images] DRAWING OUTPUT...
//
//   vector   .svg .svgz .plt .hgl .pdf .cgm .eps   (WxH in points, 800x600 by default)
//   raster   .bmp .jpg .gif .pcx                   (WxH in pixels; --mask writes NAME_mask.bmp,
//                                                   NAME_EXT_mask.bmp where rasters share NAME)
//   --background N  the colour index behind a raster image's model space, 7 by default
//                   (white paper with colour 7 drawn black, as the program and every vector file)
//   --print  prints the extents through the print driver onto a PDF printer instead (OUTPUT
//            must end in .pdf)
//   --host-images  raster images are drawn by the program from their files (mapped onto the
//            image and clipped by the device context) instead of from the rows display
//            generation sends
//   --       every argument after it is a name (a drawing or an output beginning with "-")
//
// Each file written is printed on a line of its own. A drawing that cannot be opened, and each
// output that cannot be written, is named on the error stream with the reason (the reader's
// error number and meaning, the system's reason for a file); the outputs after a failed one
// (and those after an output whose extension names no format) are still written, and the exit
// code is then 1 (2 for a bad command line). Outputs are written under their names as typed;
// names that would destroy a file (an output or mask named twice, the drawing itself, a file
// that is a drawing by its first bytes) refuse the run before anything is written (2). On a
// terminal a line on the error stream shows which output of how many is being exported and
// how far.
// Runs without a display.
#include <QApplication>
#include <QPageLayout>
#include <QPrinter>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/render/conversion_calls.h"
#include "app/render/drawing_object.h"
#include "app/render/export_formats.h"
#include "app/render/host_images.h"
#include "app/render/page_print.h"
#include "app/render/raster_export.h"
#include "app/render/screen_colors.h"
#include "app/render/toolkit_lifetime.h"
#include "app/render/vector_export.h"
#include "app/services/file_paths.h"
#include "app/shell/headless_start.h"
#include "app/shell/print_file_output.h"
#include "app/shell/terminal_progress.h"
#include "platform/gdi/painter_device_context.h"
#include "toolkit/core/drawing_audit.h"
#include "toolkit/core/error_meanings.h"
#include "toolkit/core/file_problems.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/version.h"
#include "toolkit/read/drawing_loader.h"

namespace tracemill::tmexport {
namespace {

struct Options {
    int32_t width = 800;
    int32_t height = 600;
    int16_t colourMode = kColorModeColors;
    // White paper, colour 7 drawn black: the program's default too.
    uint16_t background = 7;
    bool penWidths = false;
    bool mask = false;
    int32_t quality = 8;
    bool print = false;
    bool hostImages = false;
    std::string drawing;
    std::vector<std::string> outputs;
};

constexpr const char* kUsage =
    "usage: tmexport [--size WxH] [--colour-mode N] [--background N] [--pen-widths]\n"
    "                [--mask] [--quality N] [--print] [--host-images]\n"
    "                [--] DRAWING OUTPUT...\n"
    "       tmexport --help | --version\n";

// Every line within 80 columns.
constexpr const char* kHelp =
    "tmexport opens a DWG or DXF drawing as the program does and exports it, zoomed\n"
    "to its extents, to every output named; the format comes from each output's\n"
    "extension (in any case), and each output is written under its name as typed.\n"
    "\n"
    "  vector outputs   .svg .svgz .plt .hgl .pdf .cgm .eps   (WxH in points)\n"
    "  raster outputs   .bmp .jpg .jpeg .gif .pcx             (WxH in pixels)\n"
    "\n"
    "  --size WxH       the size, 800x600 by default; one side may be 0 (it then\n"
    "                   follows the extents)\n"
    "  --colour-mode N  1 black and white, 2 grey, 3 colours (default)\n"
    "  --background N   the colour index 0 to 255 behind a raster output's model\n"
    "                   space (default 7: white paper, colour 7 drawn black, as\n"
    "                   tracemill's /b and every vector output)\n"
    "  --pen-widths     vector outputs draw with the pen widths of the pen table\n"
    "  --mask           a mask image NAME_mask.bmp beside each raster output\n"
    "                   NAME.EXT (where raster outputs share NAME, NAME_EXT_mask.bmp\n"
    "                   for each)\n"
    "  --quality N      JPEG quality, 1 to 10 (default 8)\n"
    "  --print          prints the extents through the print driver onto a PDF\n"
    "                   printer instead (the outputs must end in .pdf)\n"
    "  --host-images    raster images are drawn by the program from their files,\n"
    "                   mapped onto the image and clipped to its frame, instead of\n"
    "                   from the rows display sends\n"
    "  --               every argument after it is a name: tmexport -- -a.dxf -b.svg\n"
    "                   (or name such a file with its folder: ./-a.dxf)\n"
    "\n"
    "Each file written is printed on a line of its own. Exit status: 0 every output\n"
    "written; 1 the drawing cannot be opened or an output cannot be written (each\n"
    "named with the reason on standard error; the other outputs are still written);\n"
    "2 wrong usage, and names that would destroy a file: an output or mask named\n"
    "twice, the drawing itself, or a file the reader takes for a drawing (nothing\n"
    "is written).\n";

int usage(const std::string& problem) {
    std::fprintf(stderr, "tmexport: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

template <typename T> bool parseNumber(std::string_view text, T& out) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool parseSize(std::string_view text, int32_t& width, int32_t& height) {
    const size_t x = text.find('x');
    return x != std::string_view::npos && parseNumber(text.substr(0, x), width) &&
           parseNumber(text.substr(x + 1), height) && width >= 0 && height >= 0 && (width > 0 || height > 0);
}

// Reads the options; the problem with them, or nothing when they are usable.
std::optional<std::string> parseOptions(int argc, char** argv, Options& options) {
    bool optionsEnded = false;  // by "--": every argument after it is a name
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || arg == "--") {
            if (!optionsEnded) optionsEnded = true;
            else if (options.drawing.empty()) options.drawing = arg;
            else options.outputs.emplace_back(arg);
            continue;
        }
        const bool takesValue =
            arg == "--size" || arg == "--colour-mode" || arg == "--background" || arg == "--quality";
        if (takesValue && i + 1 >= argc) return std::string(arg) + " needs a value";
        if (arg == "--size") {
            const std::string_view value = argv[++i];
            if (!parseSize(value, options.width, options.height))
                return "--size " + std::string(value) + ": the size is WIDTHxHEIGHT in whole numbers, one above 0";
        } else if (arg == "--colour-mode") {
            const std::string_view value = argv[++i];
            if (!parseNumber(value, options.colourMode) || options.colourMode < 1 || options.colourMode > 3)
                return "--colour-mode " + std::string(value) + ": the colour mode is 1, 2 or 3";
        } else if (arg == "--background") {
            const std::string_view value = argv[++i];
            if (!parseNumber(value, options.background) || options.background > 255)
                return "--background " + std::string(value) + ": the background is a colour index, 0 to 255";
        } else if (arg == "--quality") {
            const std::string_view value = argv[++i];
            if (!parseNumber(value, options.quality) || options.quality < 1 || options.quality > 10)
                return "--quality " + std::string(value) + ": the quality is 1 to 10";
        } else if (arg == "--pen-widths") {
            options.penWidths = true;
        } else if (arg == "--mask") {
            options.mask = true;
        } else if (arg == "--print") {
            options.print = true;
        } else if (arg == "--host-images") {
            options.hostImages = true;
        } else if (arg.starts_with("-") && arg.size() > 1) {
            return std::string(arg) + ": unknown option";
        } else if (options.drawing.empty()) {
            options.drawing = arg;
        } else {
            options.outputs.emplace_back(arg);
        }
    }
    if (options.drawing.empty()) return std::string("no drawing named");
    if (options.outputs.empty()) return options.drawing + ": no output named";
    return std::nullopt;
}

// The export format an output's extension names (".jpeg" too for JPEG).
const ExportFormatRow* formatOf(const std::string& path) {
    std::string extension = GetPathExt(path);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (extension == ".jpeg") return &ExportFormatRowOf(ExportFormat::Jpeg);
    for (const ExportFormatRow& format : kExportFormats) {
        if (format.extension == extension) return &format;
    }
    return nullptr;
}

// The mask image of each raster output: "NAME_mask.bmp" beside "NAME.EXT"; where rasters of
// the run share NAME, each its own "NAME_EXT_mask.bmp" ("plan_jpg_mask.bmp"). Empty for
// the other outputs.
std::vector<std::string> maskNames(const std::vector<std::string>& outputs) {
    const auto isRaster = [](const std::string& output) {
        const ExportFormatRow* format = formatOf(output);
        return format && format->raster;
    };
    std::vector<std::string> masks(outputs.size());
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (!isRaster(outputs[i])) continue;
        const std::string title = ChangePathExt(outputs[i], "");
        const bool shared = std::any_of(outputs.begin(), outputs.end(), [&](const std::string& other) {
            return other != outputs[i] && isRaster(other) && ChangePathExt(other, "") == title;
        });
        masks[i] = shared ? title + "_" + GetPathExt(outputs[i]).substr(1) + "_mask.bmp" : RasterMaskPath(outputs[i]);
    }
    return masks;
}

// Why the names given refuse the run before anything is read or written, a line each: an
// output (or a mask image) named twice, one that is the drawing itself, and one that would
// replace a drawing (a file that is a DWG or DXF drawing by its first bytes).
std::vector<std::string> refusedNames(const Options& options, const std::vector<std::string>& masks) {
    struct Named {
        std::string name;
        std::string role;
    };
    std::vector<Named> names;
    for (size_t i = 0; i < options.outputs.size(); ++i) {
        const ExportFormatRow* format = formatOf(options.outputs[i]);
        if (!format) continue;  // told as it comes, as an output that cannot be written
        // Written as typed: its extension names the format.
        names.push_back({options.outputs[i], "an output"});
        if (options.mask && !masks[i].empty()) names.push_back({masks[i], "the mask image of " + options.outputs[i]});
    }
    std::vector<std::string> refused;
    for (size_t k = 0; k < names.size(); ++k) {
        const Named& named = names[k];
        std::string why;
        if (NamesSameFile(named.name, options.drawing)) {
            why = "it is the drawing itself";
        } else if (const DrawingFileKind kind = rdDrawingFileKind(named.name.c_str()); kind != DrawingFileKind::None) {
            why = "it is a " + std::string(rdDrawingFileKindName(kind)) + " drawing, which " + named.role +
                  " would replace";
        }
        for (size_t other = 0; other < k && why.empty(); ++other) {
            if (NamesSameFile(names[other].name, named.name))
                why = names[other].role == named.role ? "it is named twice as " + named.role
                                                      : "it is named twice, as " + names[other].role + " and as " + named.role;
        }
        if (!why.empty()) refused.push_back(named.name + ": " + why);
    }
    return refused;
}

// The extents printed through the print driver onto an A4 page of a PDF printer, as large as
// the page's printable area allows. The file is written as every export is (PrintFileOutput):
// it replaces the target only when the print is complete.
bool printExtents(CDrawingObject& drawing, const Options& options, const std::string& output) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    PrintFileOutput file(printer, output);
    if (!file.Ready()) return false;
    printer.setPageOrientation(options.width >= options.height ? QPageLayout::Landscape : QPageLayout::Portrait);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    drawing.SetClientSize(options.width > 0 ? options.width : options.height,
                          options.height > 0 ? options.height : options.width);
    PagePlacement placed;
    if (!PlaceViewOnPage(drawing, page.width(), page.height(), &placed)) return false;
    gdi::PainterDeviceContext dc(&printer);
    if (!dc.isActive()) return false;
    drawing.Print(&dc, placed.corner1, placed.corner2, 0.0, 0.0, placed.pixelsPerUnit, 0, placed.offsetX,
                  placed.offsetY, options.colourMode, uint16_t(printer.resolution() / 25.4));
    dc.end();
    drawing.RestoreViewState();
    return printer.printerState() != QPrinter::Error && file.Commit();
}

int run(int argc, char** argv) {
    Options options;
    if (const std::optional<std::string> problem = parseOptions(argc, argv, options)) return usage(*problem);

    const std::vector<std::string> masks = maskNames(options.outputs);
    if (const std::vector<std::string> refused = refusedNames(options, masks); !refused.empty()) {
        for (const std::string& line : refused) std::fprintf(stderr, "tmexport: %s; nothing was written\n", line.c_str());
        return 2;
    }
    SetHostDrawnImages(options.hostImages);
    CToolkitLifetime toolkit;
    if (!gSystemContext) {
        std::fprintf(stderr, "tmexport: the toolkit does not start (error %d: %s)\n", dbGetError(),
                     dbErrorMeaning(dbGetError()));
        return 1;
    }
    CDrawingObject drawing;
    // The exports walk the drawing for their extents: the open leaves its layout walk to them.
    drawing.SetLayoutWalkDeferred(true);
    if (drawing.Open(options.drawing.c_str(), nullptr, true, "") != kOpenDone) {
        std::fprintf(stderr, "tmexport: %s: %s\n", options.drawing.c_str(), drawing.GetOpenFailure().c_str());
        return 1;
    }
    // What the reader repaired changes the picture: the user hears of it first.
    if (const Drawing* read = drawing.GetDrawing(); read && !dbLoadWarning(*read).empty())
        std::fprintf(stderr, "tmexport: %s: warning: %s\n", options.drawing.c_str(), dbLoadWarning(*read).c_str());
    drawing.SetColorMode(options.colourMode);
    SetApplicationBackgroundColor(options.background);
    drawing.SaveViewState();
    CTerminalProgress progress;
    int failed = 0;
    const int count = int(options.outputs.size());
    for (int i = 0; i < count; ++i) {
        const std::string& output = options.outputs[size_t(i)];
        // An output the run cannot write is told, and the others are still written.
        const ExportFormatRow* known = formatOf(output);
        if (!known || (options.print && (known->raster || known->format != ExportFormat::Pdf))) {
            progress.Clear();
            std::fprintf(stderr, "tmexport: %s: %s\n", output.c_str(),
                         options.print ? "--print writes .pdf files only"
                                       : "the extension names no export format (.svg .svgz .plt .hgl .pdf .cgm .eps "
                                         ".bmp .jpg .gif .pcx)");
            ++failed;
            continue;
        }
        const ExportFormatRow& format = *known;
        progress.Start(i + 1, count, output);
        bool written = false;
        std::vector<std::string> paths;
        if (options.print) {
            written = printExtents(drawing, options, output);
            paths.push_back(output);
        } else if (format.raster) {
            // The mask goes straight to its own name: never through another file's place.
            const std::string mask = options.mask ? masks[size_t(i)] : std::string();
            written = ExportRasterImage(&drawing, options.width, options.height, 0, true, format.device,
                                        options.quality, options.mask, output, mask);
            paths.push_back(OutputPathWithExt(output, RasterFormatExtension(format.device)));
            if (options.mask) paths.push_back(mask);
        } else {
            VectorExportRequest request;
            request.path = output;
            request.formatId = format.device;
            request.width = options.width;
            request.height = options.height;
            request.zoomExtents = true;
            request.colourMode = options.colourMode;
            request.usePenWidths = options.penWidths;
            written = ExportVectorFile(&drawing, request);
            paths.push_back(OutputPathWithExt(output, VectorFormatExtension(format.device)));
        }
        progress.Clear();
        if (!written) {
            // As the program tells it: the file and the system's reason (the mask's, where it is
            // the mask that cannot be written).
            const std::string problem = dbWriteProblem(paths.front());
            const std::string told =
                format.raster && !options.print
                    ? RasterOutputFailure(paths.front(), options.mask ? paths.back() : std::string(), options.width,
                                          options.height)
                    : paths.front() + " cannot be written: " + (!problem.empty() ? problem : "the export failed");
            std::fprintf(stderr, "tmexport: %s\n", told.c_str());
            drawing.TakeOutputLeftOutNotice();  // about an output that is not there
            ++failed;
            continue;
        }
        for (const std::string& path : paths) std::printf("%s\n", path.c_str());
        std::fflush(stdout);
        // What this output alone lacks (a wipeout on a pen plotter) is told with its name.
        if (const std::string lacks = drawing.TakeOutputLeftOutNotice(); !lacks.empty())
            std::fprintf(stderr, "tmexport: %s: %s: %s\n", options.drawing.c_str(), paths.front().c_str(), lacks.c_str());
    }
    // What every output lacks alike, a line each: the entities, each external reference.
    for (const CDrawingObject::LeftOutNotice& notice : drawing.TakeLeftOutNotices())
        std::fprintf(stderr, "tmexport: %s: %s\n", options.drawing.c_str(), notice.text.c_str());
    return failed == 0 ? 0 : 1;
}

} // namespace
} // namespace tracemill::tmexport

int main(int argc, char** argv) {
    const std::vector<std::string> given(argv + 1, argv + argc);
    for (const std::string& argument : given) {
        if (argument == "--") break;  // names follow
        if (argument == "--help" || argument == "-h") {
            std::fputs(tracemill::tmexport::kUsage, stdout);
            std::fputs("\n", stdout);
            std::fputs(tracemill::tmexport::kHelp, stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (argument == "--version") {
            std::printf("tmexport %s\n", tracemill::dbVersionText());
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    }
    tracemill::PrepareQtStart(false);
    QApplication application(argc, argv);
    // Numbers in files never follow the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    return tracemill::tmexport::run(argc, argv);
}
