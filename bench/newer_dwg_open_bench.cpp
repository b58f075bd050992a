// Opening 2004 DWG files ("AC1018") as the program opens them, against opening 2000 files.
// A 2004 file is refused by the toolkit's reader table and converted by the conversion library
// (its sections read, the drawing saved as a temporary "AC1015" DWG), then that file is loaded
// and deleted; a 2000 file is loaded. Each sample is opened so many times; the median of each
// open is given per MB of the file it opens, and the ratio of the two families' medians of
// those figures is the cost of the conversion (the target is at most 2).
//
// Run: build/bench/newer_dwg_open_bench [LOADS]   (samples from TRACEMILL_SAMPLES, LOADS 9)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench_arguments.h"
#include "app/convert/conversion_library.h"
#include "sample_drawings.h"
#include "toolkit/core/drawing.h"

namespace tracemill {
namespace {

// The samples of each family, in the samples folder.
constexpr const char* k2004Files[] = {"dwg/example_2004.dwg", "newer/Designer6_DS__A3tzt.dwg",
                                      "newer/STD-Retaining-wall-Detailing__SOAK_PIT_DETAILS.dwg"};
constexpr const char* k2000Files[] = {"dwg/example_2000.dwg", "dwg/oscilloscope_case_2000.dwg",
                                      "dwg/2000_entities-2d.dwg"};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One open as the program does it: the toolkit's load, or when it refuses the file, the
// conversion into `temporary` and the load of that. False when neither opens it.
bool openOnce(const std::string& path, const std::string& temporary) {
    Drawing* drawing = rdOpenDrawing(path.c_str(), kOpenOrdinary, 0);
    if (!drawing) {
        if (llpp(path.c_str(), nullptr, temporary.c_str(), kConvertVersion2000, kConvertFormatDwg, 0) != kConvertDone)
            return false;
        drawing = rdOpenDrawing(temporary.c_str(), kOpenOrdinary, 0);
        std::filesystem::remove(temporary);
        if (!drawing) return false;
    }
    dbFreeDrawing(drawing);
    return true;
}

// The median seconds per MB (10^6 bytes) of the files' opens; printed per file.
double family(const char* name, const char* const* files, size_t count, int loads, const std::string& temporary) {
    std::vector<double> perMb;
    for (size_t i = 0; i < count; ++i) {
        const std::filesystem::path path = benchSamplesFolder() / files[i];
        const double mb = double(std::filesystem::file_size(path)) / 1e6;
        std::vector<double> seconds;
        for (int load = 0; load < loads; ++load) {
            const auto start = std::chrono::steady_clock::now();
            if (!openOnce(path.string(), temporary)) {
                std::fprintf(stderr, "%s: not opened\n", path.c_str());
                std::exit(1);
            }
            seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        const double m = median(seconds);
        perMb.push_back(m / mb);
        std::printf("%s %-60s %.3f MB  median %.4f s  %.3f s/MB  %.1f MB/s\n", name, files[i], mb, m, m / mb, mb / m);
    }
    return median(perMb);
}

} // namespace
} // namespace tracemill

constexpr const char* kUsage =
    "usage: newer_dwg_open_bench [LOADS]\n"
    "  opens each 2004 and 2000 DWG sample (from TRACEMILL_SAMPLES) LOADS times (9)\n";

int main(int argc, char** argv) {
    using namespace tracemill;
    bench::checkPlainArguments(argc, argv, kUsage, 1);
    const int loads = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    if (!benchStartToolkit()) return 1;
    const std::string temporary =
        (std::filesystem::temp_directory_path() / ("newer_dwg_open_bench-" + std::to_string(getpid()) + ".dwg")).string();
    const double newer = family("AC1018", k2004Files, std::size(k2004Files), loads, temporary);
    const double older = family("AC1015", k2000Files, std::size(k2000Files), loads, temporary);
    std::printf("median s/MB: AC1018 %.4f, AC1015 %.4f, ratio %.2f (target at most 2)\n", newer, older, newer / older);
    return 0;
}
