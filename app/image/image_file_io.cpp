/*
 * Reads whole files into memory under a size cap, and writes files through AtomicFileWriter. The
 * writer opens a temporary file with dbOutFileOpen, hands out its stream, and replaces the target
 * only on Commit through dbOutFileClose. Open must succeed before File, Retarget or Commit do
 * anything.
 */
#include "app/image/image_file_io.h"

#include <utility>

namespace tracemill {

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path, uint64_t maxBytes) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t n;
    bool ok = true;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        // Going over maxBytes fails the whole read rather than returning the bytes read so far; an
        // empty file gives an empty vector, not none.
        if (bytes.size() + n > maxBytes) {
            ok = false;
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    if (std::ferror(f)) ok = false;
    std::fclose(f);
    if (!ok) return std::nullopt;
    return bytes;
}

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target) : target_(std::move(target)) {}

AtomicFileWriter::~AtomicFileWriter() = default;

FILE* AtomicFileWriter::Open() {
    file_.reset(dbOutFileOpen(target_.c_str(), "wb"));
    return File();
}

// Ownership is released before the close, so the destructor no longer sees the file; false when
// Open never succeeded.
bool AtomicFileWriter::Commit() { return file_ && dbOutFileClose(file_.release()) == 0; }

bool AtomicFileWriter::Retarget(const std::filesystem::path& target) {
    // Needs an open file; on refusal target_ keeps its old path.
    if (!file_ || dbOutFileRetarget(file_.get(), target.c_str()) != 0) return false;
    target_ = target;
    return true;
}

bool WriteFileBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    AtomicFileWriter writer(path);
    FILE* f = writer.Open();
    if (!f) return false;
    // Empty input skips the write but still commits, leaving an empty file; the early return
    // leaves the temporary to the writer's destructor.
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) return false;
    return writer.Commit();
}

} // namespace tracemill
