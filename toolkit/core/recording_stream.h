// A C stream over a file descriptor that remembers why it failed: the system's error number of
// the first write, seek or close of the descriptor that failed, so that a save or an export can
// name the reason (a full disk, a file grown past the size limit) after the stream is closed.
#pragma once

#include <cstdio>

namespace tracemill {

struct RecordingFile {
    int descriptor = -1;
    int error = 0;  // the error number of the first failure; 0 while none failed
};

// A stream with `mode` over file.descriptor, which the stream owns and closes; `file` must
// outlive the stream. Null (the descriptor left open) when it cannot be made.
std::FILE* dbOpenRecordingStream(RecordingFile& file, const char* mode);

} // namespace tracemill
