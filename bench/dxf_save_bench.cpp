// Saving a large drawing: the drawing of the DXF load benchmark (about 1,000,000 mixed entities,
// bench/dxf_twin_writer.h) is generated into the temporary folder, loaded once, and saved as
// ASCII and as binary "AC1015" DXF and as "AC1009" and "AC1015" DWG several times; the median time of each
// save and the output rate (MB/s of the written file) are printed. (The way the writer formatted
// reals and texts before its own routines, which an earlier version timed beside it, is gone from
// the writer; the tests keep the old real formatting as an oracle: tests/support/library_round_trip.h.)
//
// Run: build/bench/dxf_save_bench [entity count] [folder] [saves of each form, 5 by default] [form]
// With a form name (ASCII, binary, DWG12 or DWG) only that form is saved.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_arguments.h"
#include "bench/dxf_twin_writer.h"
#include "toolkit/core/builtin_init_data.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/system_context.h"
#include "toolkit/toolkit_startup.h"
#include "toolkit/read/drawing_loader.h"
#include "toolkit/read/dxf_driver.h"
#include "toolkit/write/save_driver.h"

namespace {

double seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

} // namespace

constexpr const char* kUsage =
    "usage: dxf_save_bench [ENTITIES [FOLDER [SAVES [ASCII|binary|DWG12|DWG]]]]\n"
    "  saves a generated drawing of ENTITIES mixed entities (1000000), written into FOLDER (the\n"
    "  temporary folder), SAVES times (5) in each form, or in the one named\n";

int main(int argc, char** argv) {
    using namespace tracemill;
    bench::checkPlainArguments(argc, argv, kUsage, 4);
    const int entities = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const std::filesystem::path folder = argc > 2 ? argv[2] : std::filesystem::temp_directory_path();
    const int saves = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const std::string only = argc > 4 ? argv[4] : "";
    const auto ascii = folder / "tm_save_bench_source.dxf";
    const auto binary = folder / "tm_save_bench_source.dxfb";
    bench::writeTwin(ascii, binary, entities);

    dbUseBuiltinInitData();
    int error = 0;
    if (!dbCreateSystemContext(nullptr, error) || !dbInitToolkit()) return 2;
    dbInstallDxfReaderTable();
    Drawing* drawing = rdOpenDrawing(ascii.string().c_str(), kOpenOrdinary, 0);
    if (!drawing) {
        std::fprintf(stderr, "load failed: error %d\n", dbGetError());
        return 1;
    }
    std::printf("%d entities, %d saves of each form (median, best, worst)\n", entities, saves);
    struct Form {
        uint8_t format;
        int16_t version;
        const char* name;
        const char* file;
    };
    const Form forms[] = {{kSaveFormatAsciiDxf, 7, "ASCII", "tm_save_bench.dxf"},
                          {kSaveFormatBinaryDxf, 7, "binary", "tm_save_bench.dxfb"},
                          {kSaveFormatDwg, 4, "DWG12", "tm_save_bench.dwg"},
                          {kSaveFormatDwg, 7, "DWG", "tm_save_bench_2000.dwg"}};
    for (const auto& [format, version, name, file] : forms) {
        if (!only.empty() && only != name) continue;
        const auto out = folder / file;
        struct Way {
            std::vector<double> times;
            std::vector<double> user; // processor time of the save in this process
            std::vector<double> system;
        };
        Way ways[1];
        for (int i = 0; i < saves; ++i) {
            for (Way& way : ways) {
                rusage before{};
                getrusage(RUSAGE_SELF, &before);
                const auto start = std::chrono::steady_clock::now();
                const int saved = wrSaveDrawing(drawing, out.string().c_str(), format, version, kSaveRealSwitch,
                                                kSaveDecimalPlaces, kSaveEntitySwitch, kSaveOldDxfFlag);
                const auto end = std::chrono::steady_clock::now();
                rusage after{};
                getrusage(RUSAGE_SELF, &after);
                way.user.push_back(seconds(after.ru_utime) - seconds(before.ru_utime));
                way.system.push_back(seconds(after.ru_stime) - seconds(before.ru_stime));
                if (!saved) {
                    std::fprintf(stderr, "save failed: error %d\n", dbGetError());
                    return 1;
                }
                way.times.push_back(std::chrono::duration<double>(end - start).count());
            }
        }
        const double megabytes = double(std::filesystem::file_size(out)) / 1e6;
        for (Way& way : ways) {
            std::vector<double>& times = way.times;
            if (times.empty()) continue;
            std::sort(times.begin(), times.end());
            std::sort(way.user.begin(), way.user.end());
            std::sort(way.system.begin(), way.system.end());
            const double median = times[times.size() / 2];
            const double user = way.user[way.user.size() / 2];
            // The wall time of a save on a shared machine varies with the load; its user time is
            // the writer's own work (system time is mostly the kernel taking the file's bytes).
            std::printf("%-6s %8.1f MB  median %.3f s (%.0f MB/s)  best %.3f s  worst %.3f s  user %.3f s (%.0f MB/s)"
                        "  system %.3f s\n",
                        name, megabytes, median, megabytes / median, times.front(), times.back(), user,
                        megabytes / user, way.system[way.system.size() / 2]);
        }
        std::filesystem::remove(out);
    }
    dbFreeDrawing(drawing);
    dbTermToolkit();
    dbDestroySystemContext();
    std::filesystem::remove(ascii);
    std::filesystem::remove(binary);
    return 0;
}
