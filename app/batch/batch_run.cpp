/*
 * Runs a batch conversion and keeps its log. RunTransform checks or makes the target folder, then
 * takes one of three paths: every drawing into one PDF in this process, a pool of worker
 * processes, or one file after another through the replaceable converter. Each path brackets a
 * file with NoteUnderWay and NoteFinished, so a Stop can list what it waits for, and ends it in
 * AddResult, which counts it and logs its line. Stop is only a flag, read before a file starts;
 * the view is pumped between files so the button can set it.
 */
#include "app/batch/batch_run.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <unistd.h>

#include "app/batch/batch_formats.h"
#include "app/batch/batch_workers.h"
#include "app/batch/drawing_export.h"
#include "app/image/image_file_io.h"
#include "app/render/drawing_object.h"
#include "app/services/file_paths.h"
#include "app/services/language_texts.h"

namespace tracemill {
namespace {

// How long the run waits for the workers' answers before it lets the user's input through.
constexpr std::chrono::milliseconds kPollWait(4);

// Write and search permission are both needed to create files in the folder; on failure access
// leaves errno set, and the caller reads it at once.
bool folderWritable(const std::string& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

} // namespace

std::string BatchResultLine(const std::string& source, const std::string& target, bool converted) {
    const std::string head = LookupText("TransformFile", "Transform file") + " " + source + " ";
    if (converted) return head + "-> " + target + " " + LookupText("TransformSuccess", "successfully!");
    return head + LookupText("TransformFail", "failure!");
}

CBatchRun::CBatchRun(BatchRunSettings settings, CBatchRunView& view)
    : settings_(std::move(settings)), view_(view), convert_(ConvertBatchFile) {}

CBatchRun::~CBatchRun() = default;

void CBatchRun::AddLine(const std::string& line) {
    log_.push_back(line);
    view_.AddLogLine(line);
}

void CBatchRun::AddResult(const BatchFileJob& job, bool converted, const std::string& reason) {
    // Each file lands in exactly one total; RunTransform derives the skipped files from their sum.
    ++(converted ? converted_ : failed_);
    AddLine(BatchResultLine(job.source, job.target, converted));
    // Why it failed, or what its picture leaves out, on a line of its own below it.
    if (!reason.empty()) AddLine("   " + reason);
}

void CBatchRun::RequestStop() {
    // Only the first press tells the view, and only while a run is going; a press before
    // RunTransform is dropped, since the run clears the flag when it starts.
    const bool first = !stopRequested_;
    stopRequested_ = true;
    if (first && running_) view_.RunStopping(StoppingText());
}

// Repeats are kept: a list with one drawing twice can have both under way in the workers, and
// NoteFinished removes one entry at a time.
void CBatchRun::NoteUnderWay(const std::string& source) { underWay_.push_back(source); }

void CBatchRun::NoteFinished(const std::string& source) {
    const auto found = std::find(underWay_.begin(), underWay_.end(), source);
    if (found != underWay_.end()) underWay_.erase(found);
    if (stopRequested_ && running_) view_.RunStopping(StoppingText());
}

std::string CBatchRun::StoppingText() const {
    std::string text = LookupText("TransformStopping", "Stopping: no further file is started.");
    // With nothing under way only the first sentence is returned; otherwise the sources' file
    // names follow, the first after a space, the rest after ", ".
    if (underWay_.empty()) return text;
    text += " " + LookupText("TransformStoppingWait", "Waiting for the files under way to finish:");
    for (size_t i = 0; i < underWay_.size(); ++i) text += (i ? ", " : " ") + GetPathFileName(underWay_[i]);
    return text;
}

// Progress also pumps the view, so Stop can be pressed while one drawing converts; the lambdas
// hold this and must not outlive the run.
BatchFileEvents CBatchRun::ViewEvents() {
    BatchFileEvents events;
    events.status = [this](const std::string& text) { view_.SetStatus(text); };
    events.progress = [this](int percent) {
        view_.SetFilePos(percent);
        view_.Pump();
    };
    return events;
}

std::string CBatchRun::MakeTargetName(const std::string& source, const std::vector<std::string>& taken) {
    const BatchCodeInfo* code = BatchCode(settings_.formatCode);
    // An unknown format code gives no name, which each caller records as a failed file.
    if (!code) return {};
    std::string name = ChangePathExt(source, code->extension);
    if (!settings_.targetFolder.empty()) name = settings_.targetFolder + GetPathFileName(name);
    const bool withMask = IsBatchRasterCode(settings_.formatCode) && settings_.includeMask;
    // What this run wrote is never overwritten, whatever the option: a second output of one
    // name (the twins "a.dwg" and "a.dxf" to SVG) is written as "a-2.svg".
    // (A run that makes new names makes its own: "a0.svg".)
    if (settings_.sameFileOption != kBatchGenerateName && outputs_.Taken(name, withMask))
        return outputs_.Take(name, withMask);
    // A name is in use when it is on disk, was named by this run, or is in `taken`, the targets of
    // files under way whose output may not exist yet.
    const auto exists = [&](const std::string& path) {
        return FileExists(path) || outputs_.Taken(path, withMask) ||
               std::find(taken.begin(), taken.end(), path) != taken.end();
    };
    if (!exists(name)) return outputs_.Take(name, withMask);
    switch (settings_.sameFileOption) {
    // Yes overwrites; No opens the save dialog, whose choice is recorded without the checks above.
    // A cancelled dialog gives an empty name, which is not recorded.
    case kBatchPrompt: {
        if (view_.AskOverwrite(LookupText("TransformOverwriteFile", "Overwrite the exists file : ") + name + "?"))
            return outputs_.Take(name, withMask);
        const std::string chosen =
            view_.AskTargetName(name, LookupText(code->filterKey, code->filterText) + code->filterPattern);
        return chosen.empty() ? chosen : outputs_.Take(chosen, withMask);
    }
    case kBatchGenerateName: {
        const std::string folder = GetPathFolder(name);
        const std::string title = GetPathTitle(name);
        const std::string extension = GetPathExt(name);
        // Numbers are tried from 0 until one is free: with out/a.svg on disk, out/a0.svg is used,
        // or out/a1.svg when that exists too.
        for (uint64_t n = 0;; ++n) {
            std::string candidate = folder + title + std::to_string(n) + extension;
            if (!exists(candidate)) return outputs_.Take(candidate, withMask);
        }
    }
    default:
        // A file that was there before the run is overwritten without a question.
        return outputs_.Take(name, withMask);
    }
}

bool CBatchRun::RunTransform() {
    // Counters, wait list and stop flag are reset per run; log_ and outputs_ are not, so a second
    // run appends to the log and still avoids the first run's targets.
    stopRequested_ = false;
    converted_ = failed_ = 0;
    underWay_.clear();
    running_ = true;
    view_.SetTotalRange(int(settings_.files.size()));
    view_.SetTotalPos(0);
    view_.SetFilePos(0);
    if (!settings_.targetFolder.empty()) {
        // Added before any name is made, since MakeTargetName joins folder and file name without a
        // separator.
        if (settings_.targetFolder.back() != '/') settings_.targetFolder += '/';
        if (!DirectoryExists(settings_.targetFolder) && !CreateDirectoryPath(settings_.targetFolder)) {
            view_.RunEnded(LookupText("TransformNotStarted", "Nothing transformed"));
            view_.ShowMessage(LookupText("TransformCreateDirFail",
                                         "The target directories doesn't exists, and cann't create it!"));
            running_ = false;
            return false;
        }
        // A folder that is there but cannot be written would fail every file: refused at once.
        if (!folderWritable(settings_.targetFolder)) {
            const std::string why = std::strerror(errno);
            view_.RunEnded(LookupText("TransformNotStarted", "Nothing transformed"));
            view_.ShowMessage(LookupText("TransformTargetDirReadOnly", "The target directory cannot be written:") +
                              " " + settings_.targetFolder + " (" + why + ")");
            running_ = false;
            return false;
        }
    }
    if (!settings_.combinedPdf.empty()) {
        RunCombinedPdf();
    } else if (workers_.count > 0) {
        RunInWorkers();
    } else {
        RunInProcess();
    }
    // The end, and below it what became of the files.
    const size_t skipped = settings_.files.size() - std::min(settings_.files.size(), converted_ + failed_);
    // A Stop that left no file unconverted (the rest was under way) broke nothing off.
    const std::string outcome = skipped > 0 ? LookupText("TransformUserBreak", "User break!")
                                            : LookupText("TransformCompleted", "Transform completed!");
    view_.RunEnded(outcome);
    view_.ShowMessage(outcome + "\n" + LookupText("TransformDoneCount", "Done:") + " " + std::to_string(converted_) + "\n" +
                      LookupText("TransformFailedCount", "Failed:") + " " + std::to_string(failed_) + "\n" +
                      LookupText("TransformSkippedCount", "Skipped:") + " " + std::to_string(skipped));
    running_ = false;
    return true;
}

void CBatchRun::RunInProcess() {
    const BatchFileEvents events = ViewEvents();
    // The file under way always finishes; the break line is logged only when a file is left.
    for (size_t i = 0; i < settings_.files.size(); ++i) {
        if (stopRequested_) {
            AddLine(LookupText("TransformUserBreak", "User break!"));
            break;
        }
        BatchFileJob job{i, settings_.files[i], MakeTargetName(settings_.files[i])};
        std::string reason;
        bool converted = false;
        // A cancelled prompt leaves no target: the file fails unconverted, yet still advances the
        // total bar and gets its line.
        if (job.target.empty()) {
            reason = "no target name was given";
        } else {
            view_.SetFilePos(0);
            NoteUnderWay(job.source);
            converted = convert_(settings_, job, events, reason);
            NoteFinished(job.source);
        }
        view_.SetTotalPos(int(i + 1));
        AddResult(job, converted, reason);
        view_.Pump();
    }
}

void CBatchRun::RunCombinedPdf() {
    CCombinedPdf combined;
    if (!combined.Make() || settings_.width <= 0 || settings_.height <= 0) {
        view_.ShowMessage(LookupText("ParamError", "Paremetaer error!"));
        return;
    }
    combined.SetPictureSize(settings_.width, settings_.height);
    combined.WriteTo(settings_.combinedPdf);
    const BatchFileEvents events = ViewEvents();
    const int32_t layout = settings_.layoutOption == kBatchAllLayouts      ? kExportEveryLayout
                           : settings_.layoutOption == kBatchModelSpaceOnly ? 0
                                                                            : kExportCurrentLayout;
    for (size_t i = 0; i < settings_.files.size(); ++i) {
        if (stopRequested_) {
            AddLine(LookupText("TransformUserBreak", "User break!"));
            break;
        }
        // Every job's target is the one PDF, so the same-file option plays no part here.
        BatchFileJob job{i, settings_.files[i], settings_.combinedPdf};
        view_.SetFilePos(0);
        view_.SetStatus(LookupText("TransformOpenFile", "Opening file") + " " + job.source + "...");
        std::string reason;
        bool converted = false;
        NoteUnderWay(job.source);
        // Allocated without throwing, so a lack of memory fails this one file instead of ending
        // the run.
        std::unique_ptr<CDrawingObject> drawing(new (std::nothrow) CDrawingObject);
        if (drawing && OpenDrawingForExport(*drawing, job.source, layout, BatchProgressCallback, reason)) {
            DrawingExportRequest request;
            request.output = job.target;
            request.vectorFormat = ExportFormatRowOf(ExportFormat::Pdf).device;
            request.width = settings_.width;
            request.height = settings_.height;
            request.zoomExtents = settings_.autoZoomExtents;
            request.colorMode = settings_.colorMode;
            request.usePrintPenSets = settings_.usePrintPenSets;
            request.layout = layout;
            request.document = combined.Get();
            DrawingExportEvents exportEvents;
            exportEvents.output = [&](const std::string&, bool written, const std::string& why) {
                if (!written && reason.empty()) reason = why;
            };
            converted = ExportOpenDrawing(*drawing, request, exportEvents);
            if (converted) reason = drawing->TakeLeftOutNotice();
        } else if (!drawing) {
            reason = "there is no memory for the drawing";
        }
        drawing.reset();
        NoteFinished(job.source);
        view_.SetFilePos(100);
        view_.SetTotalPos(int(i + 1));
        AddResult(job, converted, reason);
        view_.Pump();
    }
    // Saved once after the loop, also after a Stop, so the pages made are kept; a failed save adds
    // a line but changes no count.
    std::string reason;
    if (!combined.Save(settings_.combinedPdf, reason)) AddLine(reason);
}

// One Result per list position and two cursors, logged <= next: files before `next` are named and
// started or failed, files before `logged` have their lines written. `underWay` holds the targets
// being written, so no two workers write one name. Pool events fire inside Poll and update results
// by index.
void CBatchRun::RunInWorkers() {
    CBatchWorkerPool pool(workers_, settings_);
    struct Result {
        BatchFileJob job;
        bool started = false;
        bool done = false;
        bool converted = false;
        std::string reason;
        std::string status;  // its last status line, and how far it is
        int percent = 0;
    };
    std::vector<Result> results(settings_.files.size());
    size_t next = 0;     // the next file to start
    size_t logged = 0;   // the files whose lines are in the log
    std::vector<std::string> underWay;  // the targets of the files under way
    // The status line and the file's bar follow the first file still under way in list
    // order: when it finishes, the next one under way, never a file that has finished.
    size_t shown = results.size();
    // Example: logged 2, next 5, file 2 done, file 3 running: the view follows file 3. The status
    // is resent only when the followed file changes.
    const auto follow = [&] {
        size_t first = logged;
        while (first < next && (!results[first].started || results[first].done)) ++first;
        if (first >= next) return;
        if (first != shown) {
            shown = first;
            view_.SetStatus(results[first].status);
        }
        view_.SetFilePos(results[first].percent);
    };
    // Reached from the pool's finished event, a failed start, or a file without a name. Dropping
    // its target lets a waiting file with that target start.
    const auto finish = [&](size_t index, bool converted, const std::string& reason) {
        Result& result = results[index];
        result.done = true;
        result.converted = converted;
        result.reason = reason;
        underWay.erase(std::remove(underWay.begin(), underWay.end(), result.job.target), underWay.end());
        if (result.started) NoteFinished(result.job.source);
    };
    BatchWorkerEvents events;
    events.status = [&](size_t index, const std::string& text) {
        results[index].status = text;
        if (index == shown) view_.SetStatus(text);
    };
    events.progress = [&](size_t index, int percent) {
        results[index].percent = percent;
        if (index == shown) view_.SetFilePos(percent);
    };
    events.finished = finish;
    // Lines are written in list order: a file's line waits for the lines of the files before it.
    const auto logInOrder = [&] {
        // Example: file 0 done, 1 running, 2 done: only file 0's line is written; file 2's waits
        // for file 1. The file bar reads 0 between files, 100 after the last.
        while (logged < next && results[logged].done) {
            const Result& result = results[logged];
            AddResult(result.job, result.converted, result.reason);
            ++logged;
            view_.SetTotalPos(int(logged));
            view_.SetFilePos(logged == results.size() ? 100 : 0);
        }
        follow();
    };
    while (true) {
        // Start files while a worker is free; a file whose target equals one under way waits
        // for it, as it would wait in a run of one file at a time.
        while (!stopRequested_ && next < settings_.files.size() && pool.HasIdleWorker()) {
            Result& result = results[next];
            // A file is named only once: if it waited below, it keeps its name, and is not
            // prompted again, next round.
            if (result.job.target.empty()) {
                result.job = BatchFileJob{next, settings_.files[next], MakeTargetName(settings_.files[next], underWay)};
                if (result.job.target.empty()) {
                    ++next;
                    finish(next - 1, false, "no target name was given");
                    continue;
                }
            }
            // Breaking leaves the file at `next`, so the files after it wait too and starts stay
            // in list order.
            if (std::find(underWay.begin(), underWay.end(), result.job.target) != underWay.end()) break;
            std::string reason;
            underWay.push_back(result.job.target);
            result.started = true;
            NoteUnderWay(result.job.source);
            ++next;
            if (!pool.Start(result.job, reason)) finish(next - 1, false, reason);
        }
        logInOrder();
        // The loop ends only with no worker busy: after Stop it still waits for every file under
        // way.
        if (pool.BusyCount() == 0 && (stopRequested_ || next >= settings_.files.size())) break;
        pool.Poll(kPollWait, events);
        logInOrder();
        view_.Pump();
    }
    logInOrder();
    if (stopRequested_ && next < settings_.files.size()) AddLine(LookupText("TransformUserBreak", "User break!"));
}

bool CBatchRun::SaveReport(const std::string& path, std::string& reason) const {
    // The lines reach `path` only when Commit succeeds; if Open fails, no line is tried.
    AtomicFileWriter writer(path);
    std::FILE* file = writer.Open();
    bool written = file != nullptr;
    for (const std::string& line : log_) {
        if (!written) break;
        written = std::fwrite(line.data(), 1, line.size(), file) == line.size() && std::fputs("\r\n", file) >= 0;
    }
    if (written && writer.Commit()) return true;
    reason = OutputWriteFailure(path);
    return false;
}

} // namespace tracemill
