#include "app/image/image_file_io.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

#include "toolkit/core/file_problems.h"

namespace tracemill {

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path, uint64_t maxBytes) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t n;
    bool ok = true;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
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

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

FILE* AtomicFileWriter::Open() {
    Discard();
    std::string pattern = target_.string() + ".tmp-XXXXXX";
    const int fd = dbMakeListedTemporaryOutput(pattern, listed_);
    if (fd < 0) {
        dbNoteWriteFailure(target_.string(), errno);
        return nullptr;
    }
    temporary_ = pattern;
    // mkstemp makes the file private; give it the permissions a newly created file gets.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    descriptor_ = RecordingFile{fd, 0};
    file_ = dbOpenRecordingStream(descriptor_, "wb");
    if (!file_) {
        close(fd);
        Discard();
    }
    return file_;
}

bool AtomicFileWriter::Commit() {
    if (!file_) return false;
    int error = 0;
    if (std::fflush(file_) != 0 || std::ferror(file_)) error = errno;
    if (std::fclose(file_) != 0 && error == 0) error = errno;
    file_ = nullptr;
    if (error == 0) {
        std::error_code renamed;
        std::filesystem::rename(temporary_, target_, renamed);
        if (!renamed) {
            temporary_.clear();
            listed_.Unlist();
            dbNoteWriteFailure(target_.string(), 0);
            return true;
        }
        error = renamed.value();
    }
    // The first failure the descriptor saw is the reason (a later flush may tell another).
    if (descriptor_.error == 0) descriptor_.error = error != 0 ? error : EIO;
    Discard();
    return false;
}

void AtomicFileWriter::Discard() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    // A file given up after a write failed: the system's reason stays noted for the target.
    if (descriptor_.error != 0) {
        dbNoteWriteFailure(target_.string(), descriptor_.error);
        descriptor_.error = 0;
    }
    if (!temporary_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
        temporary_.clear();
    }
    listed_.Unlist();
}

bool WriteFileBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    AtomicFileWriter writer(path);
    FILE* f = writer.Open();
    if (!f) return false;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) return false;
    return writer.Commit();
}

} // namespace tracemill
