/*
 * Hands batch files to child processes over a line protocol of compact JSON. The pool writes one
 * line per job with its id, source, target and settings; the worker side, RunBatchWorker, answers
 * status, progress and finally done lines tagged with that id. The pool reuses a running process
 * per slot and starts a new one when a slot has none. Poll waits briefly, dispatches answers as
 * events, and fails a worker that ended or ran over its time, killing it and removing its
 * temporary leftovers.
 */
#include "app/batch/batch_workers.h"

#include <QByteArray>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "app/services/file_paths.h"

namespace tracemill {
namespace {

// What a worker process may take to start and answer its first job beyond the file's time.
constexpr std::chrono::milliseconds kStartAllowance = std::chrono::seconds(30);

QString qs(const std::string& text) { return QString::fromStdString(text); }
std::string ss(const QJsonValue& value) { return value.toString().toStdString(); }

// Compact JSON has no line breaks, so each message is exactly one line for readers splitting on
// newline.
std::string jsonLine(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() + "\n";
}

// Files and the one-PDF target are left out: each job carries its own source and target.
QJsonObject settingsObject(const BatchRunSettings& s) {
    QJsonObject o;
    o["targetFolder"] = qs(s.targetFolder);
    o["formatCode"] = s.formatCode;
    o["sameFileOption"] = s.sameFileOption;
    o["width"] = s.width;
    o["height"] = s.height;
    o["jpegQuality"] = s.jpegQuality;
    o["lineWidth"] = s.lineWidth;
    o["autoZoomExtents"] = s.autoZoomExtents;
    o["includeMask"] = s.includeMask;
    o["colorMode"] = s.colorMode;
    o["layoutOption"] = s.layoutOption;
    o["usePrintPenSets"] = s.usePrintPenSets;
    return o;
}

// Missing keys give jpegQuality 10 and colorMode 3, as the struct's defaults, and 0, false or
// empty for the rest.
void settingsFromObject(const QJsonObject& o, BatchRunSettings& s) {
    s.targetFolder = ss(o["targetFolder"]);
    s.formatCode = o["formatCode"].toInt();
    s.sameFileOption = o["sameFileOption"].toInt();
    s.width = o["width"].toInt();
    s.height = o["height"].toInt();
    s.jpegQuality = int16_t(o["jpegQuality"].toInt(10));
    s.lineWidth = o["lineWidth"].toInt();
    s.autoZoomExtents = o["autoZoomExtents"].toBool();
    s.includeMask = o["includeMask"].toBool();
    s.colorMode = int16_t(o["colorMode"].toInt(3));
    s.layoutOption = int16_t(o["layoutOption"].toInt());
    s.usePrintPenSets = o["usePrintPenSets"].toBool();
}

// ASCII letters and digits only; an empty text passes.
bool isAlphanumeric(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

// An output ("TITLE.EXT" or "TITLE-LAYOUT.EXT") with the six characters of a temporary name
// after it: "NAME.EXT.XXXXXX" or "NAME.EXT.tmp-XXXXXX".
bool isTemporaryOutputName(std::string_view name) {
    // Example: "a.svg.Xy12Ab" keeps six alphanumerics, strips to "a.svg.", then "a.svg", whose
    // extension "svg" has 2 to 4 characters: true. "a.svg.tmp-Xy12Ab" passes the same way.
    if (name.size() < 7 || !isAlphanumeric(name.substr(name.size() - 6))) return false;
    name.remove_suffix(6);
    if (name.ends_with(".tmp-")) {
        name.remove_suffix(5);
    } else if (name.ends_with('.')) {
        name.remove_suffix(1);
    } else {
        return false;
    }
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view extension = name.substr(dot + 1);
    return extension.size() >= 2 && extension.size() <= 4 && isAlphanumeric(extension);
}

// Flushed after each line so the pool sees each answer as soon as it is written.
void writeLine(std::FILE* output, const QJsonObject& object) {
    const std::string line = jsonLine(object);
    std::fwrite(line.data(), 1, line.size(), output);
    std::fflush(output);
}

} // namespace

std::string BatchSettingsToJson(const BatchRunSettings& settings) {
    return QJsonDocument(settingsObject(settings)).toJson(QJsonDocument::Compact).toStdString();
}

// Only a document that is not an object is refused; fields not in it reset to defaults, and the
// list and one-PDF target stay untouched.
bool BatchSettingsFromJson(const std::string& json, BatchRunSettings& settings) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json));
    if (!document.isObject()) return false;
    settingsFromObject(document.object(), settings);
    return true;
}

// Removes temporary outputs of a killed worker: files in the target's folder whose names start
// with the target's stem followed by '.' or '-', match the temporary pattern, and were written
// after `since`. Example: for /o/a.svg, /o/a.svg.Ab12Cd goes, /o/ab.svg.Ab12Cd does not. Listing
// errors end the search; failed removals are ignored.
void RemoveBatchLeftovers(const std::string& target, std::chrono::system_clock::time_point since) {
    namespace fs = std::filesystem;
    const fs::path path(target);
    const std::string title = path.stem().string();
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    // The moment on the clock of file times: now there, less the time since then.
    const auto sinceOnFileClock = fs::file_time_type::clock::now() -
                                  std::chrono::duration_cast<fs::file_time_type::duration>(
                                      std::chrono::system_clock::now() - since);
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(title) || !isTemporaryOutputName(name)) continue;
        if (name.size() > title.size() && name[title.size()] != '.' && name[title.size()] != '-') continue;
        std::error_code timeError;
        const auto written = fs::last_write_time(it->path(), timeError);
        if (timeError) continue;
        // A file written up to 2 s before the start still counts as this job's.
        if (written + std::chrono::seconds(2) < sinceOnFileClock) continue;
        std::error_code ignored;
        fs::remove(it->path(), ignored);
    }
}

// `started` is on the options clock and reset at the first answer, for the time limit; `startedAt`
// is wall time, for matching leftovers.
struct CBatchWorkerPool::Worker {
    std::unique_ptr<QProcess> process;
    bool busy = false;
    bool answered = false;  // the worker has answered its job at least once
    BatchFileJob job;
    std::chrono::steady_clock::time_point started;
    std::chrono::system_clock::time_point startedAt;
};

CBatchWorkerPool::CBatchWorkerPool(BatchWorkerOptions options, const BatchRunSettings& settings)
    : options_(std::move(options)), settingsJson_(BatchSettingsToJson(settings)) {}

// End of input ends RunBatchWorker's loop; a worker still converting gets 5 s, then is killed.
CBatchWorkerPool::~CBatchWorkerPool() {
    // End of input ends each worker; one that does not end soon is killed.
    for (auto& worker : workers_) {
        if (!worker->process) continue;
        worker->process->closeWriteChannel();
        if (!worker->process->waitForFinished(5000)) {
            worker->process->kill();
            worker->process->waitForFinished(1000);
        }
    }
}

// A count of 0 or below still allows one worker; a slot is free while fewer slots exist than the
// count.
bool CBatchWorkerPool::HasIdleWorker() const {
    if (workers_.size() < size_t(std::max(options_.count, 1))) return true;
    for (const auto& worker : workers_) {
        if (!worker->busy) return true;
    }
    return false;
}

size_t CBatchWorkerPool::BusyCount() const {
    size_t busy = 0;
    for (const auto& worker : workers_) busy += worker->busy ? 1 : 0;
    return busy;
}

// A slot is added whenever none is idle, so the pool keeps to its count only because the run calls
// Start after HasIdleWorker.
bool CBatchWorkerPool::Start(const BatchFileJob& job, std::string& reason) {
    Worker* idle = nullptr;
    for (auto& worker : workers_) {
        if (!worker->busy) {
            idle = worker.get();
            break;
        }
    }
    if (!idle) {
        workers_.push_back(std::make_unique<Worker>());
        idle = workers_.back().get();
    }
    // A slot with no process, or one that has ended, gets a fresh process; a failed start leaves
    // the slot empty and idle for the next Start.
    if (!idle->process || idle->process->state() != QProcess::Running) {
        idle->process = std::make_unique<QProcess>();
        // The worker's diagnostics go where the program's go.
        idle->process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments;
        for (const std::string& argument : options_.arguments) arguments << qs(argument);
        idle->process->start(qs(options_.program), arguments);
        if (!idle->process->waitForStarted(30000)) {
            reason = "the worker process " + options_.program + " cannot be started: " +
                     idle->process->errorString().toStdString();
            idle->process.reset();
            return false;
        }
    }
    QJsonObject message;
    message["id"] = qint64(job.index);
    message["source"] = qs(job.source);
    message["target"] = qs(job.target);
    message["settings"] = QJsonDocument::fromJson(QByteArray::fromStdString(settingsJson_)).object();
    const std::string line = jsonLine(message);
    // A short write fails the job with the slot still idle and its process kept.
    if (idle->process->write(line.data(), qint64(line.size())) != qint64(line.size())) {
        reason = "the job cannot be handed to the worker process";
        return false;
    }
    idle->busy = true;
    idle->answered = false;
    idle->job = job;
    idle->started = options_.clock();
    idle->startedAt = std::chrono::system_clock::now();
    return true;
}

// The process is dropped, so the slot's next Start launches a new one.
void CBatchWorkerPool::Fail(Worker& worker, const std::string& reason, const BatchWorkerEvents& events) {
    if (worker.process) {
        worker.process->kill();
        worker.process->waitForFinished(5000);
        worker.process.reset();
    }
    worker.busy = false;
    RemoveBatchLeftovers(worker.job.target, worker.startedAt);
    if (events.finished) events.finished(worker.job.index, false, reason);
}

// Returns at once when a busy worker already has a whole line or has stopped; otherwise it waits
// for the first output, any exit, or the timer.
void CBatchWorkerPool::WaitForAnswers(std::chrono::milliseconds wait) {
    QEventLoop loop;
    for (auto& worker : workers_) {
        if (!worker->busy) continue;
        QProcess& process = *worker->process;
        if (process.canReadLine() || process.state() != QProcess::Running) return;
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    }
    QTimer::singleShot(wait, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    // The user's input waits for the run's own pumping, between polls.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void CBatchWorkerPool::Poll(std::chrono::milliseconds wait, const BatchWorkerEvents& events) {
    if (BusyCount() == 0) return;
    WaitForAnswers(wait);
    for (auto& worker : workers_) {
        if (!worker->busy) continue;
        QProcess& process = *worker->process;
        while (worker->busy && process.canReadLine()) {
            const QByteArray line = process.readLine();
            const QJsonDocument document = QJsonDocument::fromJson(line);
            if (!document.isObject()) continue;
            const QJsonObject answer = document.object();
            // A missing id becomes -1, which as size_t matches no index; stale or foreign lines
            // are skipped.
            if (size_t(answer["id"].toInteger(-1)) != worker->job.index) continue;
            // The file's time counts from the worker's first answer to it: a worker process
            // that starts slowly on a busy machine does not use up the file's time.
            if (!worker->answered) {
                worker->answered = true;
                worker->started = options_.clock();
            }
            if (answer.contains("status") && events.status) events.status(worker->job.index, ss(answer["status"]));
            if (answer.contains("progress") && events.progress)
                events.progress(worker->job.index, answer["progress"].toInt());
            if (answer.contains("done")) {
                worker->busy = false;
                if (events.finished)
                    events.finished(worker->job.index, answer["done"].toBool(), ss(answer["reason"]));
            }
        }
        if (!worker->busy) continue;
        // Example: a worker exiting with code 3 fails its file with "the worker process converting
        // it ended with status 3".
        if (process.state() != QProcess::Running && !process.canReadLine()) {
            const std::string how = process.exitStatus() == QProcess::CrashExit
                                        ? std::string("crashed")
                                        : "ended with status " + std::to_string(process.exitCode());
            Fail(*worker, "the worker process converting it " + how, events);
        } else if (options_.clock() - worker->started >
                   options_.timeLimit + (worker->answered ? std::chrono::milliseconds(0) : kStartAllowance)) {
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(options_.timeLimit).count();
            Fail(*worker, "it took longer than " + std::to_string(seconds) + " s; its worker process was stopped",
                 events);
        }
    }
}

// Bytes are gathered up to a newline or end of input, so a last line without a newline is still
// handled; lines that are not JSON objects get no answer.
int RunBatchWorker(std::FILE* input, std::FILE* output) {
    std::string line;
    for (int c = std::fgetc(input);; c = std::fgetc(input)) {
        if (c != EOF && c != '\n') {
            line.push_back(char(c));
            continue;
        }
        if (!line.empty()) {
            const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line));
            line.clear();
            if (document.isObject()) {
                const QJsonObject message = document.object();
                const qint64 id = message["id"].toInteger(-1);
                BatchRunSettings settings;
                settingsFromObject(message["settings"].toObject(), settings);
                BatchFileJob job;
                job.index = size_t(id);
                job.source = ss(message["source"]);
                job.target = ss(message["target"]);
                BatchFileEvents events;
                events.status = [&](const std::string& text) {
                    QJsonObject answer;
                    answer["id"] = id;
                    answer["status"] = qs(text);
                    writeLine(output, answer);
                };
                // A repeated percentage is not sent again.
                int lastPercent = -1;
                events.progress = [&](int percent) {
                    if (percent == lastPercent) return;
                    lastPercent = percent;
                    QJsonObject answer;
                    answer["id"] = id;
                    answer["progress"] = percent;
                    writeLine(output, answer);
                };
                std::string reason;
                // The done line is what the pool waits for; it ends the job's time limit.
                const bool converted = ConvertBatchFile(settings, job, events, reason);
                QJsonObject answer;
                answer["id"] = id;
                answer["done"] = converted;
                answer["reason"] = qs(reason);
                writeLine(output, answer);
            }
        }
        if (c == EOF) return 0;
    }
}

} // namespace tracemill
