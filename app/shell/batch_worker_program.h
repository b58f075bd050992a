// The program as a worker process of a batch conversion ("tracemill --batch-worker
// [LANGUAGE-FILE]", started by the batch run, never by users): it takes jobs on standard input
// and answers on standard output (batch_workers.h).
#pragma once

#include <string_view>

namespace tracemill {

inline constexpr std::string_view kBatchWorkerSwitch = "--batch-worker";

// True when the arguments (after the program's name) start the program as a worker.
bool IsBatchWorkerStart(int argc, char** argv);
// Runs the worker to the end of its input; the exit status.
int RunBatchWorkerProgram(int argc, char** argv);

} // namespace tracemill
