// Batch conversion speed: the readable sample drawings, each copied COPIES times (default 16),
// converted to SVG and to "AC1015" DXF by the batch run in 1 worker process and in N (given
// as arguments after the samples folder, default 4 and the machine's ideal thread count).
// Prints drawings per second of each run (the best of RUNS, default 3), the speed-up over one
// worker, and the processor time a drawing took in the program and its workers together: on a
// machine busy with other work the speed-up is bounded by the cores left free, and the
// processor time tells whether more workers cost more work or only wait for cores.
//
//   batch_convert_bench [SAMPLES [COPIES [RUNS [N...]]]]
#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "bench_arguments.h"
#include "app/batch/batch_run.h"

namespace {

namespace fs = std::filesystem;
using tracemill::BatchRunSettings;

class QuietView : public tracemill::CBatchRunView {
public:
    void AddLogLine(const std::string& line) override { failed += line.ends_with(" failure!") ? 1 : 0; }
    void ShowMessage(const std::string&) override {}
    int failed = 0;
};

// Processor seconds of this process (RUSAGE_SELF) or of its ended children (RUSAGE_CHILDREN).
double processorSeconds(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct RunFigures {
    double drawingsPerSecond = 0.0;
    double processorMsPerDrawing = 0.0;  // the program and its workers
    double programMsPerDrawing = 0.0;    // the program alone
    int failed = 0;
};

RunFigures measureRun(const BatchRunSettings& settings, int workers) {
    QuietView view;
    tracemill::CBatchRun run(settings, view);
    tracemill::BatchWorkerOptions options;
    options.count = workers;
    options.program = TRACEMILL_PROGRAM;
    run.SetWorkers(options);
    const double programStart = processorSeconds(RUSAGE_SELF);
    const double workersStart = processorSeconds(RUSAGE_CHILDREN);
    const auto start = std::chrono::steady_clock::now();
    run.RunTransform();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double perDrawing = 1000.0 / double(settings.files.size());
    const double program = processorSeconds(RUSAGE_SELF) - programStart;
    const double inWorkers = processorSeconds(RUSAGE_CHILDREN) - workersStart;
    return {double(settings.files.size()) / seconds, (program + inWorkers) * perDrawing, program * perDrawing,
            view.failed};
}

} // namespace

constexpr const char* kUsage =
    "usage: batch_convert_bench [SAMPLES [COPIES [RUNS [WORKERS...]]]]\n"
    "  converts the readable samples, each copied COPIES times (16), to SVG and DXF 2000 in 1 worker\n"
    "  and in each WORKERS count (4 and the ideal thread count); the best of RUNS (3) runs\n";

int main(int argc, char** argv) {
    tracemill::bench::checkPlainArguments(argc, argv, kUsage, argc);
    QCoreApplication application(argc, argv);
    const fs::path samples = argc > 1 ? fs::path(argv[1]) : fs::path(TRACEMILL_SAMPLES_DEFAULT);
    const int copies = argc > 2 ? std::atoi(argv[2]) : 16;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
    std::vector<int> counts;
    for (int i = 4; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {4, QThread::idealThreadCount()};

    std::string pattern = (fs::temp_directory_path() / "batch-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 1;
    const fs::path folder = pattern;
    std::vector<std::string> files;
    for (const char* kind : {"dwg", "dxf"}) {
        for (const auto& entry : fs::directory_iterator(samples / kind)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("r1.4") || name.find("2004") != std::string::npos) continue;
            for (int copy = 0; copy < copies; ++copy) {
                const std::string extension = entry.path().extension() == ".dwg" ? ".dwg" : ".dxf";
                const fs::path target = folder / (entry.path().stem().string() + "_" + kind + std::to_string(copy) +
                                                  (entry.path().extension() == ".dxfb" ? "b" : "") + extension);
                fs::copy_file(entry.path(), target);
                files.push_back(target.string());
            }
        }
    }
    std::sort(files.begin(), files.end());
    std::printf("%zu drawings (%d copies of each readable sample), best of %d runs\n", files.size(), copies, runs);
    for (const auto& [code, name] : {std::pair{10, "SVG"}, std::pair{1, "DXF 2000"}}) {
        BatchRunSettings settings;
        settings.formatCode = code;
        settings.width = 800;
        settings.height = 600;
        settings.targetFolder = (folder / ("out-" + std::to_string(code))).string();
        settings.files = files;
        double single = 0.0;
        std::vector<int> all{1};
        all.insert(all.end(), counts.begin(), counts.end());
        for (int workers : all) {
            RunFigures best;
            for (int run = 0; run < runs; ++run) {
                const RunFigures figures = measureRun(settings, workers);
                if (figures.drawingsPerSecond > best.drawingsPerSecond) best = figures;
            }
            if (workers == 1) single = best.drawingsPerSecond;
            std::printf("%-8s %2d worker(s): %7.1f drawings/s  x%.2f  processor time a drawing %5.1f ms, %4.1f of "
                        "them in the program  (%d failed)\n",
                        name, workers, best.drawingsPerSecond, best.drawingsPerSecond / single,
                        best.processorMsPerDrawing, best.programMsPerDrawing, best.failed);
        }
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
