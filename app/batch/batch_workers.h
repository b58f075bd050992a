// The worker processes of a batch run. The toolkit keeps process-wide state without locks (its
// pools, the system context, the hook table), so files are converted side by side in processes,
// not threads; a process also fences off a drawing that crashes or hangs its reader.
//
// The protocol, one JSON object a line: the program sends a job {"id", "source", "target",
// "settings"} on the worker's standard input; the worker answers {"id", "status"} and
// {"id", "progress"} lines as it goes and one {"id", "done", "reason"} line at the end. End of
// input ends the worker.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/batch/batch_run.h"

namespace tracemill {

// What the pool tells of its jobs.
struct BatchWorkerEvents {
    std::function<void(size_t index, const std::string& text)> status;
    std::function<void(size_t index, int percent)> progress;
    std::function<void(size_t index, bool converted, const std::string& reason)> finished;
};

class CBatchWorkerPool {
public:
    CBatchWorkerPool(BatchWorkerOptions options, const BatchRunSettings& settings);
    ~CBatchWorkerPool();
    CBatchWorkerPool(const CBatchWorkerPool&) = delete;
    CBatchWorkerPool& operator=(const CBatchWorkerPool&) = delete;

    // True when a worker can take a job (one is started when needed).
    bool HasIdleWorker() const;
    // Hands the job to an idle worker; false (the job fails with the reason) when no worker
    // process can be started.
    bool Start(const BatchFileJob& job, std::string& reason);
    size_t BusyCount() const;
    // Waits at most `wait` for answers and tells them; kills a worker over the time limit or
    // that ended (its file fails, and what it left under a temporary name is removed).
    void Poll(std::chrono::milliseconds wait, const BatchWorkerEvents& events);

private:
    struct Worker;
    // Waits at most `wait` until a busy worker has a line to read or has ended: one wait for
    // all of them, so a worker that finishes is given its next file at once, whichever it is.
    void WaitForAnswers(std::chrono::milliseconds wait);
    void Fail(Worker& worker, const std::string& reason, const BatchWorkerEvents& events);

    BatchWorkerOptions options_;
    std::string settingsJson_;
    std::vector<std::unique_ptr<Worker>> workers_;
};

// The worker's side: reads jobs from `input` and answers on `output` until the input ends.
// Returns the process's exit status.
int RunBatchWorker(std::FILE* input, std::FILE* output);

// The settings as the protocol carries them, and back.
std::string BatchSettingsToJson(const BatchRunSettings& settings);
bool BatchSettingsFromJson(const std::string& json, BatchRunSettings& settings);

// Removes what a killed job may have left under a temporary name beside its outputs
// ("TARGET.tmp-XXXXXX", "TARGET.XXXXXX", and the same of per-layout files "TITLE-LAYOUT.EXT"),
// written since `since`.
void RemoveBatchLeftovers(const std::string& target, std::chrono::system_clock::time_point since);

} // namespace tracemill
