// Exporting a large drawing through the drawing object's drivers: the load benchmark's drawing
// of mixed entities (1,000,000 by default) is loaded once (not timed) and exported, zoomed to
// its extents as the export commands do, to SVG and PDF at 800 x 600 points and to a BMP of
// 4,096 x 4,096 pixels.
//
// Each export runs RUNS times (5 by default) with curves flattened as the device needs and,
// in turn with those, with the curve resolution's fixed chord counts, as before curves were
// fitted to the device, or (way 2) as a one-shot export whose zoom to the extents walks the
// drawing (the first export of a way 0 run does so too; the later ones take the kept zoom). The median of each is printed beside the other with their ratio. (The
// older ways of drawing the bitmap's thin lines and of the zoom to the extents, which earlier
// versions of this benchmark timed beside these, are gone from the program.)
// A one-export conversion (with "convert" among the exports) opens the drawing's file and
// exports it once to SVG, RUNS times each way: the open leaving its layout walk to the export
// (whose zoom to the extents takes its place) and, in turn, the open walking the layout at
// once, as before; the medians of the open, the export and both are printed with their ratio.
// Times are wall and CPU time of the export call; the memory is how far the export raised the
// peak resident set above what the process held when it began (the largest of the runs),
// against what the loaded drawing holds (its target: at most twice that). Vector figures are primitives that reach
// the device per second (counted once per way through a counting device) against 1,000,000 a
// second; the raster figure is the export's time against 2 s.
//
// Run: build/bench/drawing_export_bench [entity count] [folder] [svg,pdf,bmp,convert: the exports to time] [runs]
//        [ways: their numbers, e.g. 0 for the current way alone (a profile's run), 02 for the kept
//         zoom beside the one-shot export; 01 by default]
// With TRACEMILL_BENCH_KEEP=1 the file of each export's last run is left in the folder
// ("tracemill_export_bench.svg" etc.), to compare the bytes of two builds.
#include <QGuiApplication>
#include <malloc.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_arguments.h"
#include "app/render/devices/output_device.h"
#include "app/render/drawing_object.h"
#include "app/render/extents_pass_cache.h"
#include "app/render/hook_sets.h"
#include "app/render/raster_export.h"
#include "app/render/render_pass.h"
#include "app/render/toolkit_lifetime.h"
#include "app/render/vector_export.h"
#include "bench/generated_drawing.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/output_hook_table.h"

namespace {

using namespace tracemill;

// Counts the primitives a device receives and forwards nothing.
class CountingDevice : public render::COutputDevice {
public:
    bool Begin(const char*, const char*, const char*, double, double) override { return true; }
    bool End() override { return true; }
    void MoveTo(double, double) override { ++count; }
    void LineTo(double, double) override { ++count; }
    void FillPolygon(int32_t, int32_t, render::DevicePoint*) override { ++count; }
    void FillPolyPolygon(render::DevicePoint*, const uint32_t*, uint32_t) override { ++count; }
    void SetPen(render::ColorRef, double) override {}
    uint64_t count = 0;
};

// A value of /proc/self/status in bytes ("VmRSS", "VmHWM").
double statusBytes(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) return std::atof(line.c_str() + prefix.size()) * 1024.0;
    }
    return 0.0;
}

// Starts a new peak of the resident set at what is resident now, freed memory given back.
void resetPeak() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct Run {
    double wall = 0.0;
    double cpu = 0.0;
    double peak = 0.0;  // bytes above what was resident at the start
};


double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

struct Medians {
    double wall, cpu, peak;
};

// The medians of the times, and the largest peak.
Medians mediansOf(const std::vector<Run>& runs) {
    std::vector<double> wall, cpu;
    double peak = 0.0;
    for (const Run& r : runs) {
        wall.push_back(r.wall);
        cpu.push_back(r.cpu);
        peak = std::max(peak, r.peak);
    }
    return {median(wall), median(cpu), peak};
}

Run timed(const std::function<bool()>& run) {
    resetPeak();
    const double resident = statusBytes("VmRSS");
    const double cpu = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    if (!run()) {
        std::fprintf(stderr, "the export failed\n");
        std::exit(1);
    }
    Run r;
    r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.cpu = cpuSeconds() - cpu;
    r.peak = std::max(0.0, statusBytes("VmHWM") - resident);
    return r;
}

// The ways of exporting: curves fitted to the device, or the resolution's fixed counts; and
// curves fitted, the drawing noted as edited before each export (not timed), so that the zoom
// to the extents walks the drawing as a one-export conversion's does instead of taking the
// zoom kept from the export before.
constexpr int kWays = 3;
constexpr const char* kWayNames[kWays] = {"fitted chords", "fixed chords", "one-shot"};
void useWay(int way) { dbSetChordTolerance(way == 1 ? 0.0 : kDefaultChordTolerance); }

// The one-export conversion, the open's layout walk left for the export and walked at once.
void timeConversions(int entities, const std::filesystem::path& folder, int runs) {
    const std::filesystem::path source = bench::writeGeneratedDrawing(entities, folder, "tracemill_convert_bench");
    const std::string output = (folder / "tracemill_convert_bench").string();
    constexpr const char* kConversionWays[2] = {"walk left", "walk at open"};
    std::vector<Run> opens[2], exports[2];
    for (int i = 0; i < runs; ++i) {
        for (int way : {0, 1}) {
            auto drawing = std::make_unique<CDrawingObject>();
            drawing->SetLayoutWalkDeferred(way == 0);
            opens[way].push_back(timed([&] { return drawing->Open(source.c_str(), nullptr, true, "") == kOpenDone; }));
            drawing->SaveViewState();
            exports[way].push_back(timed([&] {
                return ExportVectorFile(drawing.get(), 800, 600, true, 3, 1, false, output, nullptr);
            }));
            std::filesystem::remove(output + ".svg");
        }
    }
    std::filesystem::remove(source);
    std::printf("One-export conversion (open, SVG zoomed to the extents), medians of %d:\n", runs);
    double total[2] = {}, totalCpu[2] = {};
    for (int way : {0, 1}) {
        const Medians open = mediansOf(opens[way]), made = mediansOf(exports[way]);
        std::vector<double> sums, cpuSums;
        for (size_t i = 0; i < opens[way].size(); ++i) {
            sums.push_back(opens[way][i].wall + exports[way][i].wall);
            cpuSums.push_back(opens[way][i].cpu + exports[way][i].cpu);
        }
        total[way] = median(sums);
        totalCpu[way] = median(cpuSums);
        std::printf("  %-13s open %6.2f s, export %6.2f s, both %6.2f s wall (%6.2f s CPU)\n", kConversionWays[way],
                    open.wall, made.wall, total[way], totalCpu[way]);
    }
    std::printf("  the walk left takes %.2f of the wall time and %.2f of the CPU time of the walk at open\n",
                total[0] / total[1], totalCpu[0] / totalCpu[1]);
}

} // namespace

constexpr const char* kUsage =
    "usage: drawing_export_bench [ENTITIES [FOLDER [EXPORTS [RUNS [WAYS]]]]]\n"
    "  exports a generated drawing of ENTITIES mixed entities (1000000), written into FOLDER (the\n"
    "  temporary folder); EXPORTS among svg,pdf,bmp,convert (all), each RUNS times (5); WAYS the\n"
    "  numbers of the ways timed (01: 0 the current way, 1 fixed chord counts, 2 one-shot)\n"
    "  TRACEMILL_BENCH_KEEP=1 keeps the file of each export's last run in FOLDER\n";

int main(int argc, char** argv) {
    tracemill::bench::checkPlainArguments(argc, argv, kUsage, 5);
    const int entities = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const std::filesystem::path folder = argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path();
    const std::string wanted = argc > 3 ? argv[3] : "svg,pdf,bmp,convert";
    const int runs = std::max(1, argc > 4 ? std::atoi(argv[4]) : 5);
    const std::string chosenWays = argc > 5 ? argv[5] : "01";
    if (!std::getenv("DISPLAY")) ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    CToolkitLifetime toolkit;
    if (wanted.find("convert") != std::string::npos) timeConversions(entities, folder, runs);
    if (wanted == "convert") return 0;
    CDrawingObject drawing;
    const double before = statusBytes("VmRSS");
    if (!bench::openGeneratedDrawing(drawing, entities, folder, "tracemill_export_bench")) return 1;
    const double loaded = statusBytes("VmRSS") - before;
    drawing.SaveViewState();
    std::printf("%d entities; the loaded drawing holds %.0f MB\n", entities, loaded / 1e6);

    // The primitives of one device pass at export quality, zoomed to the extents, each way, in
    // the drawing's pass state as an export makes it.
    uint64_t primitives[2] = {0, 0};
    const bool vectors = wanted.find("svg") != std::string::npos || wanted.find("pdf") != std::string::npos;
    for (int way : {0, 1}) {
        if (!vectors) break; // only the vector figures need them
        useWay(way);
        RenderPassScope pass(drawing.PassState());
        FitDeviceScale(800, 600);
        drawing.SetClientSize(800000, 600000);
        CountingDevice counter;
        const int32_t resolution = dbGetCurveResolution();
        const double tolerance = dbGetChordTolerance();
        dbSetCurveResolution(35);  // as vector export flattens curves
        if (tolerance > 0.0) dbSetChordTolerance(0.005 * GetDeviceScale());
        drawing.ExportToDevice("count", 800000, 600000, &counter);
        dbSetCurveResolution(resolution);
        dbSetChordTolerance(tolerance);
        drawing.RestoreViewState();
        primitives[way] = counter.count;
        std::printf("%s: %llu primitives reach a vector device\n", kWayNames[way],
                    static_cast<unsigned long long>(counter.count));
    }

    const std::filesystem::path out = folder / "tracemill_export_bench";
    struct Export {
        const char* name;
        const char* key;
        std::function<bool()> run;
        std::string file;
    };
    auto vector = [&](int32_t id) {
        return [&drawing, id, out] {
            const bool written = ExportVectorFile(&drawing, 800, 600, true, 3, id, false, out.string(), nullptr);
            drawing.RestoreViewState();
            return written;
        };
    };
    const Export exports[] = {
        {"SVG", "svg", vector(1), out.string() + ".svg"},
        {"PDF", "pdf", vector(4), out.string() + ".pdf"},
        {"BMP 4,096 x 4,096", "bmp",
         [&] {
             const bool written = ExportRasterImage(&drawing, 4096, 4096, 0, true, 1, 8, false, out.string());
             drawing.RestoreViewState();
             return written;
         },
         out.string() + ".bmp"},
    };
    for (const Export& e : exports) {
        if (wanted.find(e.key) == std::string::npos) continue;
        const bool raster = std::string(e.key) == "bmp";
        const int ways = kWays;
        const auto chosen = [&](int way) { return chosenWays.find(char('0' + way)) != std::string::npos; };
        std::vector<Run> measured[kWays];
        double bytes[kWays] = {};
        const uint64_t servedBefore = ExtentsPassCache::Served();
        const bool keepLast = std::getenv("TRACEMILL_BENCH_KEEP") != nullptr;
        for (int i = 0; i < runs; ++i) {
            for (int way = 0; way < ways; ++way) {
                if (!chosen(way)) continue;
                useWay(way);
                if (way == 2) dbNoteDrawingChanged(drawing.GetDrawing());
                measured[way].push_back(timed(e.run));
                bytes[way] = double(std::filesystem::file_size(e.file));
                if (!keepLast || i + 1 < runs) std::filesystem::remove(e.file);
            }
        }
        useWay(0);
        Medians m[kWays];
        for (int way = 0; way < kWays; ++way) m[way] = mediansOf(measured[way]);
        std::printf("%s export, medians of %d (%llu zooms to the extents taken as kept):\n", e.name, runs,
                    static_cast<unsigned long long>(ExtentsPassCache::Served() - servedBefore));
        for (int way = 0; way < ways; ++way) {
            if (!chosen(way)) continue;
            std::printf("  %-13s %6.2f s wall, %6.2f s CPU, peak +%.0f MB (%.2f x the drawing), %.1f MB file", kWayNames[way],
                        m[way].wall, m[way].cpu, m[way].peak / 1e6, m[way].peak / loaded, bytes[way] / 1e6);
            if (raster) {
                std::printf(", %.2f x the target of 2 s\n", 2.0 / m[way].wall);
            } else {
                const double rate = double(primitives[way == 1 ? 1 : 0]) / m[way].wall;
                std::printf(", %.2f M primitives/s (%.2f x the target)\n", rate / 1e6, rate / 1e6);
            }
        }
        const auto ratio = [&](int other, const char* what) {
            if (chosen(0) && chosen(other))
                std::printf("  %s take %.2f of the wall time and %.2f of the CPU time of %s\n", kWayNames[0],
                            m[0].wall / m[other].wall, m[0].cpu / m[other].cpu, what);
        };
        ratio(1, "fixed chords");
        ratio(2, "a one-shot export (the zoom walking)");
    }
    return 0;
}
