// Whole-file reading and safe writing for the raster file classes and every other file the
// program writes: a file is written as the toolkit writes a drawing (dbOutFileOpen), to a
// temporary name in its folder, synced and renamed over the target only when complete, so a
// failed save never destroys an existing file, and a read-only target is refused.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "toolkit/core/out_file.h"

namespace tracemill {

// The file's bytes; none when it cannot be read or is larger than `maxBytes`.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path,
                                                  uint64_t maxBytes = uint64_t(1) << 31);

class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::filesystem::path target);
    ~AtomicFileWriter(); // removes the temporary file unless committed
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // The temporary file opened for binary writing; null when it cannot be created or the
    // target is read-only (dbWriteProblem says which).
    FILE* Open();
    FILE* File() const { return file_ ? file_->stream : nullptr; }
    // The system's error number of the first write to the file that failed; 0 while none did.
    int Error() const { return file_ ? file_->file.error : 0; }
    // Flushes, syncs, closes and renames over the target; false (and no file left) on any
    // error, whose system reason (of the failed write, flush, close or rename) is noted for the
    // target (dbWriteProblem gives it).
    bool Commit();
    // The file is committed under `target` instead (dbOutFileRetarget): for a file begun before
    // its name was known. False when that target is refused (read-only); the file then keeps
    // the target it had.
    bool Retarget(const std::filesystem::path& target);

private:
    std::filesystem::path target_;
    OutFilePtr file_;
};

// Writes `bytes` to `path` through an AtomicFileWriter.
bool WriteFileBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes);

} // namespace tracemill
