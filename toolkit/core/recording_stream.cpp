#include "toolkit/core/recording_stream.h"

#include <unistd.h>

#include <cerrno>

namespace tracemill {
namespace {

void note(RecordingFile& file) {
    if (file.error == 0) file.error = errno != 0 ? errno : EIO;
}

ssize_t readStream(void* cookie, char* buffer, size_t size) {
    auto& file = *static_cast<RecordingFile*>(cookie);
    return ::read(file.descriptor, buffer, size);
}

ssize_t writeStream(void* cookie, const char* buffer, size_t size) {
    auto& file = *static_cast<RecordingFile*>(cookie);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(file.descriptor, buffer + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            note(file);
            // What was written is taken; the stream sees the failure on the rest. Never -1:
            // the C library counts a cookie's result as unsigned on its unbuffered path, where
            // -1 would have it copy on from past the end of the caller's buffer.
            return ssize_t(done);
        }
        done += size_t(n);
    }
    return ssize_t(done);
}

int seekStream(void* cookie, off64_t* offset, int whence) {
    auto& file = *static_cast<RecordingFile*>(cookie);
    const off_t result = ::lseek(file.descriptor, off_t(*offset), whence);
    if (result < 0) {
        note(file);
        return -1;
    }
    *offset = result;
    return 0;
}

int closeStream(void* cookie) {
    auto& file = *static_cast<RecordingFile*>(cookie);
    const int result = ::close(file.descriptor);
    if (result != 0) note(file);
    file.descriptor = -1;
    return result;
}

} // namespace

std::FILE* dbOpenRecordingStream(RecordingFile& file, const char* mode) {
    const cookie_io_functions_t functions{readStream, writeStream, seekStream, closeStream};
    return ::fopencookie(&file, mode, functions);
}

} // namespace tracemill
