// Printing a drawing onto a PDF printer against exporting it as PDF: the load benchmark's
// drawing of mixed entities (20,000 by default, a modest drawing) is loaded once (not timed),
// exported as a PDF of 800 x 600 points, and printed through the print driver onto an A4 page
// of a PDF printer at the printer's high resolution, as `tmexport --print` prints it: once as
// the printer now takes it (strokes gathered into paths, fills as polygons) and once drawn in
// pixel blocks, as before. Each runs RUNS times (5 by default), in turn; the medians of the
// wall and CPU time and the file sizes are printed with the ratio of each print to the export
// (the target: at most 3, in time and in bytes).
//
// Run: build/bench/print_bench [entity count] [folder] [runs]
#include <QGuiApplication>
#include <QPageLayout>
#include <QPrinter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench_arguments.h"
#include "app/render/drawing_object.h"
#include "app/render/page_print.h"
#include "app/render/toolkit_lifetime.h"
#include "app/render/vector_export.h"
#include "bench/generated_drawing.h"
#include "platform/gdi/painter_device_context.h"

namespace {

using namespace tracemill;

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct Figures {
    std::vector<double> wall, cpu;
    double bytes = 0.0;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void timed(Figures& figures, const std::string& file, const std::function<bool()>& run) {
    const double cpu = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    if (!run()) {
        std::fprintf(stderr, "%s was not written\n", file.c_str());
        std::exit(1);
    }
    figures.wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    figures.cpu.push_back(cpuSeconds() - cpu);
    figures.bytes = double(std::filesystem::file_size(file));
    std::filesystem::remove(file);
}

// The drawing's extents printed as large as the page's printable area allows.
bool printExtents(CDrawingObject& drawing, const std::string& output, bool vectors) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(output));
    printer.setPageOrientation(QPageLayout::Landscape);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    drawing.SetClientSize(800, 600);
    PagePlacement placed;
    if (!PlaceViewOnPage(drawing, page.width(), page.height(), &placed)) return false;
    gdi::PainterDeviceContext dc(&printer, vectors);
    if (!dc.isActive()) return false;
    drawing.Print(&dc, placed.corner1, placed.corner2, 0.0, 0.0, placed.pixelsPerUnit, 0, placed.offsetX,
                  placed.offsetY, kColorModeColors, uint16_t(printer.resolution() / 25.4));
    dc.end();
    drawing.RestoreViewState();
    return true;
}

} // namespace

constexpr const char* kUsage =
    "usage: print_bench [ENTITIES [FOLDER [RUNS]]]\n"
    "  prints a generated drawing of ENTITIES mixed entities (20000), written into FOLDER (the\n"
    "  temporary folder), onto a PDF printer and exports it as PDF, RUNS times (5)\n";

int main(int argc, char** argv) {
    tracemill::bench::checkPlainArguments(argc, argv, kUsage, 3);
    const int entities = argc > 1 ? std::atoi(argv[1]) : 20000;
    const std::filesystem::path folder = argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path();
    const int runs = std::max(1, argc > 3 ? std::atoi(argv[3]) : 5);
    if (!std::getenv("DISPLAY")) ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    CToolkitLifetime toolkit;
    CDrawingObject drawing;
    if (!bench::openGeneratedDrawing(drawing, entities, folder, "tracemill_print_bench")) return 1;
    drawing.SaveViewState();

    const std::string exported = (folder / "tracemill_print_bench").string();
    const std::string printed = (folder / "tracemill_print_bench_printed.pdf").string();
    Figures pdf, vectors, pixels;
    for (int i = 0; i < runs; ++i) {
        timed(pdf, exported + ".pdf", [&] {
            const bool written = ExportVectorFile(&drawing, 800, 600, true, 3, 4, false, exported, nullptr);
            drawing.RestoreViewState();
            return written;
        });
        timed(vectors, printed, [&] { return printExtents(drawing, printed, true); });
        timed(pixels, printed, [&] { return printExtents(drawing, printed, false); });
    }
    const double exportWall = median(pdf.wall), exportCpu = median(pdf.cpu);
    std::printf("%d entities, medians of %d\n", entities, runs);
    std::printf("  PDF export:               %6.3f s wall, %6.3f s CPU, %8.2f MB\n", exportWall, exportCpu,
                pdf.bytes / 1e6);
    const struct {
        const char* name;
        const Figures& figures;
    } prints[] = {{"print, strokes as paths:", vectors}, {"print, pixel blocks:", pixels}};
    for (const auto& p : prints) {
        const double wall = median(p.figures.wall), cpu = median(p.figures.cpu);
        std::printf("  %-25s %6.3f s wall, %6.3f s CPU, %8.2f MB: %.2f x the export's time (CPU %.2f), "
                    "%.2f x its bytes (target: at most 3)\n",
                    p.name, wall, cpu, p.figures.bytes / 1e6, wall / exportWall, cpu / exportCpu,
                    p.figures.bytes / pdf.bytes);
    }
    return 0;
}
