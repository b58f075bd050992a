// Speed and memory of loading R13-2000 DWG files: the largest sample drawings, each handled
// again and again in this process in three ways. "load/": the whole load into a drawing through
// rdOpenDrawing (the file read, every table, block, entity and object stored, the fix-ups); the
// load gives back the file's bytes as it reads them. The drawing is freed after each load with
// the timer stopped: the counter free_s gives what freeing it took. "load-whole/": the same load
// holding the file's bytes whole until its end (the way before). "read/": every reader operation
// of a load on the file's bytes in memory, without the database (the reader's own speed: each
// entity is read into one record and counted, not kept). The bytes/s counter is the speed.
//
// Peak memory: after the timed runs, each file is loaded once more in a child process of this
// program for each way (`--peak FILE`, `--peak-whole FILE`), which resets its resident-set peak
// once the toolkit runs and reports how far the load raised it (MB of 10^6 bytes, and as a
// multiple of the file's size).
//
// Besides the samples, the large generated drawing of the save benchmark (1,000,000 mixed
// entities, bench/dxf_twin_writer.h) saved as "AC1015" DWG is loaded. It is made in a new
// folder of this run under the temporary folder, so that runs at the same time (on a shared
// machine) neither overwrite nor remove each other's drawing.
//
// Run: build/bench/dwg_load_bench [--benchmark_filter=load/]   (samples from TRACEMILL_SAMPLES)
//      build/bench/dwg_load_bench --make FILE   saves the generated drawing as FILE (to profile
//                                               its load with the tools) and stops
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "benchmark_arguments.h"
#include "bench/dxf_twin_writer.h"
#include "dwg13_test_support.h"
#include "sample_drawings.h"
#include "temp_folder.h"
#include "toolkit/core/drawing.h"
#include "toolkit/read/drawing_loader.h"
#include "toolkit/read/dwg_driver.h"
#include "toolkit/read/dxf_driver.h"
#include "toolkit/read/resident_file_bytes.h"
#include "toolkit/write/save_driver.h"

namespace tracemill {
namespace {

constexpr const char* kFiles[] = {"oscilloscope_case_2000.dwg", "example_2000.dwg", "example_r13.dwg",
                                  "example_r14.dwg"};

// One whole read of the file; the number of entities read, -1 when the open failed.
long readOnce(const std::vector<uint8_t>& bytes) {
    Drawing drawing;
    Dwg13Reader reader(bytes);
    const test::Dwg13Pass pass = test::dwg13ReadEverything(reader, drawing, false);
    return pass.opened ? long(pass.entityCount) : -1;
}

// One whole load of the file; false when it failed.
bool loadOnce(const std::filesystem::path& path) {
    Drawing* drawing = rdOpenDrawing(path.string().c_str(), kOpenOrdinary, 0);
    if (!drawing) return false;
    dbFreeDrawing(drawing);
    return true;
}

// The processor time of this thread in seconds.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Loads that hold the file's bytes whole (the way before they were given back as read).
constexpr FileReleaseSettings kFileHeldWhole{0, 0};

void loadFile(benchmark::State& state, std::filesystem::path path, FileReleaseSettings release) {
    const FileReleaseSettings before = rdSetDwgFileRelease(release);
    bool loaded = true;
    double freeing = 0.0;
    for (auto _ : state) {
        Drawing* drawing = rdOpenDrawing(path.string().c_str(), kOpenOrdinary, 0);
        state.PauseTiming();
        loaded = drawing && loaded;
        const double start = threadSeconds();
        if (drawing) dbFreeDrawing(drawing);
        freeing += threadSeconds() - start;
        state.ResumeTiming();
    }
    rdSetDwgFileRelease(before);
    if (!loaded) state.SkipWithError("the file did not load");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
    state.counters["free_s"] = benchmark::Counter(freeing, benchmark::Counter::kAvgIterations);
}

void readFile(benchmark::State& state, std::filesystem::path path) {
    const std::vector<uint8_t> bytes = test::fileBytes(path);
    long entities = 0;
    for (auto _ : state) {
        entities = readOnce(bytes);
        benchmark::DoNotOptimize(entities);
    }
    if (entities < 0) state.SkipWithError("the file was not read");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.counters["entities"] = double(entities);
}

// A figure of /proc/self/status in kB ("VmRSS", "VmHWM"), -1 when absent.
long statusKilobytes(const char* key) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    long value = -1;
    const size_t length = std::strlen(key);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, key, length) == 0 && line[length] == ':') value = std::strtol(line + length + 1, nullptr, 10);
    std::fclose(status);
    return value;
}

// In the child: the resident-set peak is reset once the toolkit runs, and what one load adds
// to the resident set at its peak is printed in kB.
int peakChild(const char* file, FileReleaseSettings release) {
    if (!benchStartToolkit()) return 2;
    rdSetDwgFileRelease(release);
    if (std::FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", clear);
        std::fclose(clear);
    }
    const long before = statusKilobytes("VmRSS");
    if (!loadOnce(file)) return 1;
    std::printf("%ld\n", statusKilobytes("VmHWM") - before);
    return 0;
}

// What one load of the file adds to the resident set at its peak, in kB (-1: not measured).
long childPeakKilobytes(const std::string& self, const std::string& file, const char* way) {
    const std::string command = "'" + self + "' " + way + " '" + file + "'";
    std::FILE* child = popen(command.c_str(), "r");
    if (!child) return -1;
    long kilobytes = -1;
    if (std::fscanf(child, "%ld", &kilobytes) != 1) kilobytes = -1;
    return pclose(child) == 0 ? kilobytes : -1;
}

// The generated drawing saved as "AC1015" DWG at `path`; false when it could not be made.
bool makeGeneratedDwg(const std::filesystem::path& path) {
    const std::filesystem::path ascii = std::filesystem::path(path).replace_extension(".dxf");
    const std::filesystem::path binary = std::filesystem::path(path).replace_extension(".dxfb");
    bench::writeTwin(ascii, binary, 1000000);
    dbInstallDxfReaderTable();
    Drawing* drawing = rdOpenDrawing(ascii.string().c_str(), kOpenOrdinary, 0);
    const bool saved = drawing && wrSaveDrawing(drawing, path.string().c_str(), kSaveFormatDwg, 7, kSaveRealSwitch,
                                                kSaveDecimalPlaces, kSaveEntitySwitch, kSaveOldDxfFlag) == 1;
    if (drawing) dbFreeDrawing(drawing);
    std::filesystem::remove(ascii);
    std::filesystem::remove(binary);
    return saved;
}

} // namespace
} // namespace tracemill

constexpr const char* kUsage =
    "usage: dwg_load_bench [BENCHMARK OPTIONS]\n"
    "  loads the largest 2000 DWG samples (from TRACEMILL_SAMPLES) and a generated drawing of 1000000\n"
    "  entities, then prints the peak memory one load adds\n";

int main(int argc, char** argv) {
    using namespace tracemill;
    if (argc == 3 && std::strcmp(argv[1], "--peak") == 0) return peakChild(argv[2], rdDwgFileRelease());
    if (argc == 3 && std::strcmp(argv[1], "--peak-whole") == 0) return peakChild(argv[2], kFileHeldWhole);
    if (argc == 3 && std::strcmp(argv[1], "--make") == 0) return benchStartToolkit() && makeGeneratedDwg(argv[2]) ? 0 : 1;

    bench::initializeBenchmarkArguments(&argc, argv, kUsage);
    const std::filesystem::path folder = benchSamplesFolder() / "dwg";
    if (!benchStartToolkit()) {
        std::fprintf(stderr, "the toolkit did not start\n");
        return 1;
    }
    std::vector<std::filesystem::path> files;
    for (const char* name : kFiles) files.push_back(folder / name);
    const test::TempFolder folderOfRun;
    if (folderOfRun.path().empty()) {
        std::fprintf(stderr, "no folder for the generated drawing could be made\n");
    } else if (const std::filesystem::path generated = folderOfRun.path() / "tm_dwg_load_bench_generated.dwg";
               makeGeneratedDwg(generated)) {
        files.push_back(generated);
    } else {
        std::fprintf(stderr, "the generated drawing could not be saved as DWG: error %d\n", dbGetError());
    }
    for (const std::filesystem::path& path : files) {
        if (!std::filesystem::exists(path)) continue;
        const std::string name = path.filename().string();
        benchmark::RegisterBenchmark(("load/" + name).c_str(), loadFile, path, rdDwgFileRelease());
        benchmark::RegisterBenchmark(("load-whole/" + name).c_str(), loadFile, path, kFileHeldWhole);
        benchmark::RegisterBenchmark(("read/" + name).c_str(), readFile, path);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::printf("peak memory that one load adds, MB of 10^6 bytes (file given back as read; held whole)\n");
    for (const std::filesystem::path& path : files) {
        if (!std::filesystem::exists(path)) continue;
        const double file = double(std::filesystem::file_size(path)) / 1e6;
        const double peak = double(childPeakKilobytes(self, path.string(), "--peak")) * 1024.0 / 1e6;
        const double whole = double(childPeakKilobytes(self, path.string(), "--peak-whole")) * 1024.0 / 1e6;
        std::printf("  %-36s %7.2f MB file  +%.2f MB, %.2f x the file  (whole: +%.2f MB, %.2f x)\n",
                    path.filename().string().c_str(), file, peak, peak / file, whole, whole / file);
    }
    return 0;
}
