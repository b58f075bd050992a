#include "app/shell/print_file_output.h"

#include <QPrinter>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "toolkit/core/file_problems.h"

namespace tracemill {
namespace {

// Copies what comes through the pipe into the file until the printer's end is closed. After a
// failed write the rest is read and dropped, so that the printer never waits on a full pipe.
bool copyPipe(int from, OutFile* file) {
    std::vector<char> buffer(size_t(1) << 16);
    bool written = true;
    for (;;) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (written && dbOutFileWrite(buffer.data(), 1, size_t(n), file) != size_t(n)) written = false;
    }
    ::close(from);
    return written;
}

} // namespace

PrintFileOutput::PrintFileOutput(QPrinter& printer, std::string target)
    : printer_(printer), kept_(printer.outputFileName()), target_(std::move(target)) {
    if (target_.empty()) return;
    file_.reset(dbOutFileOpen(target_.c_str(), "wb"));
    int ends[2];
    if (!file_ || ::pipe2(ends, O_CLOEXEC) != 0) {
        file_.reset();
        return;
    }
    pipeEnd_ = ends[1];
    copier_ = std::thread([this, from = ends[0]] { copyFailed_ = !copyPipe(from, file_.get()); });
    // The printer opens the file by its name, the pipe's end in this process.
    printer_.setOutputFileName(QString("/proc/self/fd/%1").arg(pipeEnd_));
}

PrintFileOutput::~PrintFileOutput() {
    if (target_.empty()) return;
    EndCopy();
    printer_.setOutputFileName(kept_);
    file_.reset();
}

void PrintFileOutput::EndCopy() {
    if (pipeEnd_ >= 0) {
        ::close(pipeEnd_);
        pipeEnd_ = -1;
    }
    if (copier_.joinable()) copier_.join();
}

bool PrintFileOutput::Commit() {
    if (target_.empty()) return true;
    EndCopy();
    if (!file_) return false;
    if (copyFailed_) {
        file_.reset();
        return false;
    }
    return dbOutFileClose(file_.release()) == 0;
}

std::string PrintFileOutput::Problem() const { return dbWriteProblem(target_); }

} // namespace tracemill
