// Opening DWG files of 2004 to 2018 ("AC1018" to "AC1032") as the program opens them, against
// opening the same drawing saved as a 2000 DWG (its twin, written as `tmsave dwg 2000` writes it).
// Three ways are timed for each drawing, alternated within each round (the order turned round
// every other round, so that a busy machine weighs on each alike):
//   read       the program's open: the toolkit's reader refuses the file, which is read where it
//              lies by the reader of newer files (ReadThroughConversion);
//   converted  the earlier open: the conversion library writes a temporary 2000 DWG, which is
//              loaded and deleted;
//   twin       the load of the 2000 twin.
// Per drawing: the median wall and CPU seconds of each way, and the ratios of "read" and
// "converted" to "twin" (the target: every drawing read within 1.5 x its twin).
//
// Run: build/bench/newer_dwg_open_bench [ROUNDS] [FILE...]
//   (ROUNDS 9; FILE every DWG of those versions in TRACEMILL_SAMPLES and its subfolders)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/convert/conversion_library.h"
#include "app/convert/converted_read.h"
#include "bench_arguments.h"
#include "sample_drawings.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/temporary_outputs.h"
#include "toolkit/core/version_index.h"
#include "toolkit/write/save_driver.h"

namespace tracemill {
namespace {

struct Timing {
    std::vector<double> wall;
    std::vector<double> cpu;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Runs `open` once, adding its times to `timing`; ends the program when it opens nothing.
void timeOpen(const std::string& path, const std::function<Drawing*()>& open, Timing& timing) {
    const double cpuStart = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    Drawing* drawing = open();
    if (drawing) dbFreeDrawing(drawing);
    timing.wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    timing.cpu.push_back(cpuSeconds() - cpuStart);
    if (!drawing) {
        std::fprintf(stderr, "%s: not opened\n", path.c_str());
        std::exit(1);
    }
}

// The program's open of a file its toolkit's reader refuses.
Drawing* openAsTheProgram(const std::string& path) {
    if (Drawing* drawing = rdOpenDrawing(path.c_str(), kOpenOrdinary, 0)) return drawing;
    ConvertedRead how;
    how.prefix = "newer_dwg_open_bench-";
    how.convert = [&path](const char* target) {
        return llpp(path.c_str(), nullptr, target, kConvertVersion2000, kConvertFormatDwg, 0);
    };
    how.read = [](const char* file) { return rdOpenDrawing(file, kOpenOrdinary, 0); };
    std::string reason;
    int result = 0;
    return ReadThroughConversion(path, dbGetError(), how, reason, result);
}

// The earlier open: the conversion into a temporary 2000 DWG, loaded and deleted.
Drawing* openThroughTemporaryFile(const std::string& path, const std::string& temporary) {
    if (llpp(path.c_str(), nullptr, temporary.c_str(), kConvertVersion2000, kConvertFormatDwg, 0) != kConvertDone)
        return nullptr;
    Drawing* drawing = rdOpenDrawing(temporary.c_str(), kOpenOrdinary, 0);
    std::filesystem::remove(temporary);
    return drawing;
}

// Every DWG of 2004 to 2018 in the folder and its subfolders, sorted.
std::vector<std::string> newerSamples(const std::filesystem::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".dwg") continue;
        if (dbNewerDwgVersionIndex(dwgVersionText(entry.path().c_str())) >= 0) found.push_back(entry.path().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The drawing saved as a 2000 DWG into `twin`, as tmsave saves it.
bool writeTwin(const std::string& path, const std::string& twin) {
    SourceRefusal refusal;
    Drawing* drawing = LoadSourceDrawing(path.c_str(), refusal);
    if (!drawing) {
        std::fprintf(stderr, "%s\n", refusal.message.c_str());
        return false;
    }
    const int saved = wrSaveDrawing(drawing, twin.c_str(), kSaveFormatDwg, kVersionIndex2000, kSaveRealSwitch,
                                    kSaveDecimalPlaces, kSaveEntitySwitch, kSaveOldDxfFlag);
    dbFreeDrawing(drawing);
    return saved != 0;
}

} // namespace
} // namespace tracemill

constexpr const char* kUsage =
    "usage: newer_dwg_open_bench [ROUNDS] [FILE...]\n"
    "  opens each 2004-2018 DWG (FILE, else every one in TRACEMILL_SAMPLES) as the program does, through\n"
    "  a temporary 2000 file as it did, and its 2000 twin, in ROUNDS (9) alternated rounds\n";

int main(int argc, char** argv) {
    using namespace tracemill;
    bench::answerHelp(argc, argv, kUsage);
    int rounds = 9;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (bench::isOptionArgument(argument)) bench::endWithUsage(kUsage, "unknown option: ", argument);
        if (i == 1 && !argument.empty() && argument.find_first_not_of("0123456789") == std::string::npos)
            rounds = std::max(1, std::atoi(argument.c_str()));
        else
            files.push_back(argument);
    }
    if (!benchStartToolkit()) return 1;
    if (files.empty()) files = newerSamples(benchSamplesFolder());
    // The folder the program made its temporary files in.
    const std::filesystem::path folder = dbTemporaryFolder();
    const std::string tag = std::to_string(getpid());
    const std::string temporary = (folder / ("newer_dwg_open_bench-" + tag + ".dwg")).string();
    const std::string twin = (folder / ("newer_dwg_open_bench-" + tag + "-twin.dwg")).string();
    std::printf("%-60s %8s  %-23s %-23s %-23s %s\n", "drawing", "MB", "read: wall, cpu s", "converted: wall, cpu s",
                "twin: wall, cpu s", "read/twin, converted/twin (wall; cpu)");
    double worstRead = 0.0;
    for (const std::string& path : files) {
        if (!writeTwin(path, twin)) return 1;
        Timing read, converted, twinned;
        const std::function<Drawing*()> ways[] = {
            [&] { return openAsTheProgram(path); },
            [&] { return openThroughTemporaryFile(path, temporary); },
            [&] { return rdOpenDrawing(twin.c_str(), kOpenOrdinary, 0); },
        };
        Timing* timings[] = {&read, &converted, &twinned};
        // A first open of each, untimed: the file's pages in the cache, the fonts read.
        for (const auto& way : ways) {
            Timing warm;
            timeOpen(path, way, warm);
        }
        for (int round = 0; round < rounds; ++round) {
            for (int i = 0; i < 3; ++i) {
                const int way = round % 2 == 0 ? i : 2 - i;
                timeOpen(path, ways[way], *timings[way]);
            }
        }
        const double readRatio = median(read.wall) / median(twinned.wall);
        worstRead = std::max(worstRead, readRatio);
        std::string name = std::filesystem::relative(path, benchSamplesFolder()).string();
        if (name.empty() || name.starts_with("..")) name = path;
        std::printf("%-60s %8.3f  %.4f %.4f         %.4f %.4f         %.4f %.4f         %.2f %.2f; %.2f %.2f\n",
                    name.c_str(), double(std::filesystem::file_size(path)) / 1e6, median(read.wall),
                    median(read.cpu), median(converted.wall), median(converted.cpu), median(twinned.wall),
                    median(twinned.cpu), readRatio, median(converted.wall) / median(twinned.wall),
                    median(read.cpu) / median(twinned.cpu), median(converted.cpu) / median(twinned.cpu));
        std::fflush(stdout);
        std::filesystem::remove(twin);
    }
    std::printf("the dearest read: %.2f x its twin (target at most 1.5)\n", worstRead);
    return 0;
}
