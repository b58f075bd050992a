/*
 * Wraps descriptor 1 in a cookie stream with a 64 KiB buffer, whose write function loops over
 * partial writes and keeps the errno of the first failed write in error_. finish flushes the
 * buffer and, on any failure, prints that reason together with the path behind /proc/self/fd/1. If
 * fopencookie fails, plain stdout is used instead.
 */
#include "checked_output.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace tracemill::tmdump {
namespace {

// What standard output is, for the user: the file it goes to ("/data/dump.txt", "/dev/full");
// empty for a pipe or a socket.
std::string outputName() {
    char target[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/fd/1", target, sizeof target - 1);
    // Pipes and sockets resolve to names without a leading "/", so they give an empty result.
    if (length <= 0 || target[0] != '/') return {};
    return std::string(target, size_t(length));
}

} // namespace

CheckedOutput::CheckedOutput() {
    cookie_io_functions_t functions{};
    functions.write = [](void* cookie, const char* data, size_t size) -> ssize_t {
        auto* self = static_cast<CheckedOutput*>(cookie);
        size_t done = 0;
        while (done < size) {
            const ssize_t written = ::write(STDOUT_FILENO, data + done, size - done);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) {
                // A write of zero bytes has no errno, so it is reported as ENOSPC; later failures
                // never overwrite the first reason.
                if (self->error_ == 0) self->error_ = written < 0 ? errno : ENOSPC;
                return -1;
            }
            done += size_t(written);
        }
        return ssize_t(size);
    };
    file_ = ::fopencookie(this, "w", functions);
    // own_ stays false on the stdout fallback, so the destructor never closes stdout.
    own_ = file_ != nullptr;
    if (!file_) file_ = stdout;
    else std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
}

CheckedOutput::~CheckedOutput() {
    if (own_) std::fclose(file_);
}

int CheckedOutput::finish() {
    const bool written = std::fflush(file_) == 0 && !std::ferror(file_) && error_ == 0;
    if (written) return 0;
    const std::string name = outputName();
    // Falls back to errno from fflush when the cookie recorded no error of its own.
    const int error = error_ != 0 ? error_ : errno;
    std::fprintf(stderr, "tmdump: standard output%s cannot be written: %s; the dump is cut short\n",
                 name.empty() ? "" : (" (" + name + ")").c_str(), std::strerror(error));
    return 1;
}

} // namespace tracemill::tmdump
