// The command line of a Google Benchmark program with a main of its own (bench_arguments.h says
// what --help and a wrong argument do).
#pragma once

#include "bench_arguments.h"

#include <benchmark/benchmark.h>

namespace tracemill::bench {

// The usage of a Google Benchmark program, printed before the library's own options.
inline const char* gBenchmarkUsage = "";
inline void printBenchmarkUsage() {
    std::fputs(gBenchmarkUsage, stdout);
    benchmark::PrintDefaultHelp();
}

// For a Google Benchmark program with a main of its own: takes the library's options out of
// argv, prints `usage` and the library's options on --help, and refuses whatever is left. Call it
// before any work, so that --help and a mistyped option cost nothing.
inline void initializeBenchmarkArguments(int* argc, char** argv, const char* usage) {
    gBenchmarkUsage = usage;
    benchmark::Initialize(argc, argv, printBenchmarkUsage);
    for (int i = 1; i < *argc; ++i) {
        if (isHelpArgument(argv[i])) {  // -h, which the library leaves
            printBenchmarkUsage();
            std::exit(0);
        }
    }
    if (benchmark::ReportUnrecognizedArguments(*argc, argv)) {
        std::fputs(usage, stderr);
        std::exit(2);
    }
}

} // namespace tracemill::bench
