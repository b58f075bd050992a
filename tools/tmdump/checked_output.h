// The standard output of tmdump, which says why when it cannot be written: a stream over
// descriptor 1 that keeps the system's reason of the first write that failed (a full disk,
// /dev/full), so that a cut dump is never left without a word.
#pragma once

#include <cstdio>
#include <string>

namespace tracemill::tmdump {

class CheckedOutput {
public:
    CheckedOutput();
    ~CheckedOutput();
    CheckedOutput(const CheckedOutput&) = delete;
    CheckedOutput& operator=(const CheckedOutput&) = delete;

    // The stream to write to (standard output itself when no stream of its own can be had).
    std::FILE* file() const { return file_; }
    // Flushes; 0 when every byte went out, else 1 with a line on standard error that names the
    // output and the reason ("tmdump: standard output (/data/dump.txt) cannot be written: No
    // space left on device; the dump is cut short").
    int finish();

private:
    std::FILE* file_ = nullptr;
    int error_ = 0;  // of the first write that failed
    bool own_ = false;
};

} // namespace tracemill::tmdump
