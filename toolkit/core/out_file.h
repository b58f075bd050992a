// The writers' file operations. A file opened for writing ("w" modes) is written under a
// temporary name in the target's folder and renamed over the target only when it is closed
// without a write error: a failed save never destroys the existing file, and a file that is
// still being read is never overwritten in place.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

#include "toolkit/core/recording_stream.h"
#include "toolkit/core/temporary_outputs.h"

namespace tracemill {

struct OutFile {
    std::FILE* stream = nullptr;
    std::string target;     // the file the caller named, through its symbolic links
    std::string temporary;  // where the data is written until the close; empty when the
                            // mode updates the target in place ("r+", "a")
    bool failed = false;    // a write or seek failed
    RecordingFile file;     // the descriptor under `stream`, with why it failed
    ListedTemporaryOutput listed;  // `temporary` on the list a stopping signal removes
};

// Opens `name` with the C library's mode and the 8,192-byte buffer; null when it cannot be
// opened. A "w" mode writes through a symbolic link to the file it names (the link stays a
// link), gives the file it makes the permissions of the file it replaces, and refuses a
// read-only target (null, errno EACCES).
OutFile* dbOutFileOpen(const char* name, const char* mode);

// The file a save to `name` replaces: `name` itself, or the end of the chain of symbolic links
// that starts there (the file need not exist yet).
std::string dbOutFileTarget(const std::string& name);

// Whether `name` (through its links) is an existing file that is read-only: no write permission
// in its mode, or none for this process.
bool dbOutFileIsReadOnly(const std::string& name);

// Finishes the file: flushes, and for a "w" mode renames the temporary file over the target.
// 0 on success; -1 when anything failed, in which case the target is left as it was and the
// temporary file is removed, and the system's reason of the write, flush, fsync or rename that
// failed is noted for the target (dbWriteProblem gives it). Frees `f` in both cases.
int dbOutFileClose(OutFile* f);

// Abandons a file: closes and removes the temporary file, leaving the target untouched.
void dbOutFileDiscard(OutFile* f);

// Puts a file opened with a "w" mode under `name` instead of the name it was opened for, when
// it is closed: for a file written before its name was known. The new target is found and
// refused as dbOutFileOpen finds and refuses one (through its links; a read-only file is not
// replaced), and the file takes the permissions of the file it will replace. The close renames
// the temporary file when it lies on the target's file system, else copies it into a
// temporary file of the target's folder that is renamed in turn. 0 on success; -1 when the
// target is refused (errno EACCES, the reason noted for it) or `f` is not a "w" file, in
// which case nothing changes.
int dbOutFileRetarget(OutFile* f, const char* name);

// 0 on success, -1 on error.
int dbOutFilePutString(OutFile* f, const char* text);

size_t dbOutFileWrite(const void* buf, size_t size, size_t count, OutFile* f);
size_t dbOutFileRead(void* buf, size_t size, size_t count, OutFile* f);
int dbOutFileSeek(OutFile* f, long offset, int whence);
long dbOutFileTell(OutFile* f);

// A seam for tests of write failures: once `bytes` more bytes have been written to output
// files, every further write fails as a full disk would (ENOSPC); a negative count turns it
// off.
void dbSetOutFileWriteLimit(long long bytes);

// Discards a file that is still open when it goes out of scope; a successful save calls
// dbOutFileClose on the released pointer.
struct OutFileDiscarder {
    void operator()(OutFile* f) const { dbOutFileDiscard(f); }
};
using OutFilePtr = std::unique_ptr<OutFile, OutFileDiscarder>;

} // namespace tracemill
