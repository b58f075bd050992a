// The batch conversion run without its window: the target name of each drawing, its
// conversion (in worker processes, one drawing each at a time, or in the program), one log
// line per drawing in list order, Stop between drawings and the report. The run dialog is a
// view over it: it shows what the run tells through CBatchRunView and passes Stop on.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/batch/batch_convert.h"
#include "app/batch/batch_settings.h"
#include "app/batch/run_outputs.h"

namespace tracemill {

// What the run shows and asks. The run dialog implements it with its widgets; tests record it.
class CBatchRunView {
public:
    virtual ~CBatchRunView() = default;
    // The total bar: its range is 0 to the number of files.
    virtual void SetTotalRange(int /*files*/) {}
    virtual void SetTotalPos(int /*done*/) {}
    // The bar of the file under way, 0 to 100, and the status line above it.
    virtual void SetFilePos(int /*percent*/) {}
    virtual void SetStatus(const std::string& /*text*/) {}
    virtual void AddLogLine(const std::string& line) = 0;
    virtual void ShowMessage(const std::string& text) = 0;
    // A target that exists, with the prompt option: Yes keeps the name ...
    virtual bool AskOverwrite(const std::string& /*question*/) { return true; }
    // ... No asks for another name in a save dialog with this filter; empty when cancelled.
    virtual std::string AskTargetName(const std::string& /*name*/, const std::string& /*filter*/) { return {}; }
    // Lets the user's input through (the Stop button) between files and while a drawing opens.
    virtual void Pump() {}
    // Stop was pressed: no file starts any more, and `waitingFor` says so with the files still
    // under way, which the run waits for; told again each time one of them finishes.
    virtual void RunStopping(const std::string& /*waitingFor*/) {}
    // The run has ended, before its last message: `outcome` is what became of it ("Transform
    // completed!", "User break!", or that nothing was converted since the target folder cannot
    // be written).
    virtual void RunEnded(const std::string& /*outcome*/) {}
};

// How the files are converted: in `count` worker processes (the program run as `program`
// with `arguments`), each file within `timeLimit` from the worker's first answer to it (a
// worker that does not answer at all gets 30 s more from the hand-over, to start): a worker
// over it is killed and its file fails. A count of 0 converts in this process through the in-process converter.
struct BatchWorkerOptions {
    int count = 0;
    std::string program;
    std::vector<std::string> arguments{"--batch-worker"};
    std::chrono::milliseconds timeLimit{std::chrono::minutes(10)};
    std::function<std::chrono::steady_clock::time_point()> clock = [] { return std::chrono::steady_clock::now(); };
};

using BatchFileConverter = std::function<bool(const BatchRunSettings&, const BatchFileJob&, const BatchFileEvents&,
                                              std::string& reason)>;

class CBatchRun {
public:
    CBatchRun(BatchRunSettings settings, CBatchRunView& view);
    ~CBatchRun();
    CBatchRun(const CBatchRun&) = delete;
    CBatchRun& operator=(const CBatchRun&) = delete;

    void SetWorkers(BatchWorkerOptions workers) { workers_ = std::move(workers); }
    // Replaces the work of a file in this process (tests give a slow or failing step).
    void SetInProcessConverter(BatchFileConverter converter) { convert_ = std::move(converter); }

    // The whole run: the target folder made, every file converted in list order (the one-PDF
    // target always in this process), the closing message ("Transform completed!", or "User
    // break!" when Stop left files unconverted, and on the lines below how many files were
    // done, failed and skipped, the files skipped being those Stop left unconverted). False
    // when the target folder is missing and cannot be made, or cannot be written (nothing is
    // converted then).
    bool RunTransform();
    // The Stop button: no file starts after it; the files under way finish. The view hears at
    // once what the run waits for (RunStopping).
    void RequestStop();
    bool IsRunning() const { return running_; }
    bool StopRequested() const { return stopRequested_; }

    // The target of a source: its name with the code's extension, in the target folder (or
    // beside the source). A file that existed before the run is overwritten, prompted for or
    // avoided by a new name ("TITLE0.EXT", "TITLE1.EXT", ...) as the settings say; a target
    // this run named already is never used again ("TITLE-2.EXT", as the command line's
    // outputs). `taken` names count as existing. Empty when the prompt was cancelled. The name
    // returned counts as this run's.
    std::string MakeTargetName(const std::string& source, const std::vector<std::string>& taken = {});

    const std::vector<std::string>& Log() const { return log_; }
    // Writes the log, each line ending in CR LF, under a temporary name renamed over `path`;
    // false with the reason when it cannot be written.
    bool SaveReport(const std::string& path, std::string& reason) const;

    const BatchRunSettings& Settings() const { return settings_; }

private:
    void AddLine(const std::string& line);
    void AddResult(const BatchFileJob& job, bool converted, const std::string& reason);
    BatchFileEvents ViewEvents();
    void RunInProcess();
    void RunCombinedPdf();
    void RunInWorkers();
    // The file `source` is under way, or no longer; while stopping, the view hears what is left.
    void NoteUnderWay(const std::string& source);
    void NoteFinished(const std::string& source);
    std::string StoppingText() const;

    BatchRunSettings settings_;
    CBatchRunView& view_;
    BatchWorkerOptions workers_;
    BatchFileConverter convert_;
    std::vector<std::string> log_;
    CRunOutputs outputs_;     // the targets this run named
    size_t converted_ = 0;    // files converted and failed in this run
    size_t failed_ = 0;
    std::vector<std::string> underWay_;  // the sources being converted
    bool running_ = false;
    bool stopRequested_ = false;
};

// The log line of a file ("Transform file SOURCE -> TARGET successfully!" or "Transform file
// SOURCE failure!").
std::string BatchResultLine(const std::string& source, const std::string& target, bool converted);

} // namespace tracemill
