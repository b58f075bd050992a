#include "toolkit/core/out_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "toolkit/core/file_problems.h"
#include "toolkit/core/in_file.h"
#include "toolkit/core/memory_services.h"

namespace tracemill {

namespace {

// Permissions the target gets: those of the file it replaces, else what a plain create
// would give under the process's umask.
mode_t targetPermissions(const std::string& target) {
    struct stat st;
    if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool replacesTarget(const char* mode) { return mode[0] == 'w'; }

// The descriptor under a file's stream.
int descriptorOf(const OutFile& f) { return f.file.descriptor >= 0 ? f.file.descriptor : ::fileno(f.stream); }

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    return path.substr(0, slash + 1);
}

} // namespace

std::string dbOutFileTarget(const std::string& name) {
    // A chain of links ends at the file; one that goes round ends after as many links as the
    // system follows itself (and the open then fails as the system's would).
    std::string path = name;
    for (int links = 0; links < 40; ++links) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        std::string destination(size_t(st.st_size > 0 ? st.st_size : 4096), '\0');
        const ssize_t length = ::readlink(path.c_str(), destination.data(), destination.size());
        if (length <= 0) break;
        destination.resize(size_t(length));
        path = destination[0] == '/' ? destination : folderOf(path) + destination;
    }
    return path;
}

bool dbOutFileIsReadOnly(const std::string& name) {
    struct stat st;
    const std::string target = dbOutFileTarget(name);
    if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // The permission bits say it even to a user who may write anyway (root).
    return (st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0;
}

namespace {

long long gWriteLimit = -1;  // bytes left before writes fail; negative: no limit

// Takes `n` bytes from the write limit; false when they do not fit.
bool takeFromLimit(size_t n) {
    if (gWriteLimit < 0) return true;
    if ((unsigned long long)gWriteLimit < n) {
        gWriteLimit = 0;
        return false;
    }
    gWriteLimit -= (long long)n;
    return true;
}

// Marks the file failed with the system's reason of the step that failed.
void noteFailure(OutFile* f, int error) {
    f->failed = true;
    if (f->file.error == 0) f->file.error = error != 0 ? error : EIO;
}

} // namespace

OutFile* dbOutFileOpen(const char* name, const char* mode) {
    if (!name || !mode || !*name) return nullptr;
    auto f = dbNewObject<OutFile>();
    if (!f) return nullptr;
    f->target = name;
    if (replacesTarget(mode)) {
        // The file a link names is replaced, not the link; a read-only file is not replaced.
        f->target = dbOutFileTarget(f->target);
        if (dbOutFileIsReadOnly(f->target)) {
            // The reason is the file's mode ("is read-only"), not a failure noted earlier.
            dbNoteWriteFailure(f->target, 0);
            errno = EACCES;
            return nullptr;
        }
        std::string pattern = f->target + ".XXXXXX";
        const int fd = dbMakeListedTemporaryOutput(pattern, f->listed);
        if (fd < 0) {
            dbNoteWriteFailure(f->target, errno);
            return nullptr;
        }
        ::fchmod(fd, targetPermissions(f->target));
        f->temporary = pattern;
        f->file.descriptor = fd;
        f->stream = dbOpenRecordingStream(f->file, mode);
        if (!f->stream) {
            ::close(fd);
            ::unlink(f->temporary.c_str());
            return nullptr;
        }
    } else {
        f->stream = std::fopen(name, mode);
        if (!f->stream) return nullptr;
    }
    std::setvbuf(f->stream, nullptr, _IOFBF, kFileBufferSize);
    return f.release();
}

namespace {

// Flushes, syncs and closes the stream, and puts a temporary file at its target: renamed, or
// (`copyAcross`) copied where the two lie on different file systems (dbOutFileRetarget). False
// when any step failed, its reason kept in the file; the temporary file is then still there.
bool finishFile(OutFile& f, bool copyAcross);

// Copies the finished file `from` into `target` through a file of the target's own folder,
// which is synced and renamed in turn. 0, or the system's reason of the step that failed.
int copyInto(const std::string& from, const std::string& target) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    std::unique_ptr<OutFile> out(dbOutFileOpen(target.c_str(), "wb"));
    constexpr size_t kBlock = size_t(1) << 16;
    std::unique_ptr<char[]> block(new (std::nothrow) char[kBlock]);
    if (!out || !block) {
        const int error = !out && errno != 0 ? errno : ENOMEM;
        ::close(in);
        if (out) dbOutFileDiscard(out.release());
        return error;
    }
    for (;;) {
        const ssize_t n = ::read(in, block.get(), kBlock);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) noteFailure(out.get(), errno);
        if (n <= 0 || dbOutFileWrite(block.get(), 1, size_t(n), out.get()) != size_t(n)) break;
    }
    ::close(in);
    // The copy lies beside its target: it is only renamed.
    if (finishFile(*out, false)) return 0;
    ::unlink(out->temporary.c_str());
    return out->file.error;
}

bool finishFile(OutFile& f, bool copyAcross) {
    bool ok = !f.failed;
    const auto fail = [&](int error) {
        noteFailure(&f, error);
        ok = false;
    };
    if (ok && (std::fflush(f.stream) != 0 || std::ferror(f.stream))) fail(errno);
    const int descriptor = descriptorOf(f);
    if (ok && !f.temporary.empty() && ::fsync(descriptor) != 0) fail(errno);
    if (std::fclose(f.stream) != 0 && ok) fail(errno);
    if (!ok || f.temporary.empty() || std::rename(f.temporary.c_str(), f.target.c_str()) == 0) return ok;
    if (errno != EXDEV || !copyAcross) {
        fail(errno);
    } else if (const int error = copyInto(f.temporary, f.target); error != 0) {
        fail(error);
    } else {
        ::unlink(f.temporary.c_str());
    }
    return ok;
}

} // namespace

int dbOutFileClose(OutFile* f) {
    if (!f) return -1;
    std::unique_ptr<OutFile> owned(f);
    if (finishFile(*f, true)) {
        dbNoteWriteFailure(f->target, 0);
        return 0;
    }
    if (!f->temporary.empty()) ::unlink(f->temporary.c_str());
    dbNoteWriteFailure(f->target, f->file.error);
    return -1;
}

int dbOutFileRetarget(OutFile* f, const char* name) {
    if (!f || !name || !*name || f->temporary.empty()) return -1;
    const std::string target = dbOutFileTarget(name);
    if (target == f->target) return 0;
    if (dbOutFileIsReadOnly(target)) {
        dbNoteWriteFailure(target, 0);
        errno = EACCES;
        return -1;
    }
    const int descriptor = descriptorOf(*f);
    ::fchmod(descriptor, targetPermissions(target));
    f->target = target;
    return 0;
}

void dbOutFileDiscard(OutFile* f) {
    if (!f) return;
    std::unique_ptr<OutFile> owned(f);
    std::fclose(f->stream);
    if (!f->temporary.empty()) ::unlink(f->temporary.c_str());
    // A failed write discards its file: the reason stays noted for the target (also of a write
    // to the stream itself, which the stream recorded).
    if (f->failed || f->file.error != 0) dbNoteWriteFailure(f->target, f->file.error != 0 ? f->file.error : EIO);
}

void dbSetOutFileWriteLimit(long long bytes) { gWriteLimit = bytes; }

int dbOutFilePutString(OutFile* f, const char* text) {
    if (!takeFromLimit(std::strlen(text))) {
        noteFailure(f, ENOSPC);
        return -1;
    }
    if (std::fputs(text, f->stream) < 0) {
        noteFailure(f, errno);
        return -1;
    }
    return 0;
}

size_t dbOutFileWrite(const void* buf, size_t size, size_t count, OutFile* f) {
    if (!takeFromLimit(size * count)) {
        noteFailure(f, ENOSPC);
        return 0;
    }
    const size_t written = std::fwrite(buf, size, count, f->stream);
    if (written != count) noteFailure(f, errno);
    return written;
}

size_t dbOutFileRead(void* buf, size_t size, size_t count, OutFile* f) {
    return std::fread(buf, size, count, f->stream);
}

int dbOutFileSeek(OutFile* f, long offset, int whence) {
    const int result = std::fseek(f->stream, offset, whence);
    if (result != 0) noteFailure(f, errno);
    return result;
}

long dbOutFileTell(OutFile* f) { return std::ftell(f->stream); }

} // namespace tracemill
