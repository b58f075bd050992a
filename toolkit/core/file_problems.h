// Why a file cannot be read or written, in the system's words: the reason the tools and the
// program give beside the toolkit's error numbers when a drawing cannot be opened or an
// output cannot be written.
#pragma once

#include <string>

namespace tracemill {

// Why `path` cannot be read as a drawing before any reader looks at it: the system's reason
// ("No such file or directory", "Permission denied"), or "is a directory, not a drawing file",
// "is not a regular file", "is empty, not a drawing". Empty for a readable, non-empty file.
std::string dbReadProblem(const std::string& path);

// Notes why the last output written for `target` failed: the system's error number of the
// write, flush, fsync or rename that failed (0 when that output was written after all). The
// writers note it as they give up, so that the reason is told even when the folder still takes
// new files (a disk that is full, a file grown past the size limit).
void dbNoteWriteFailure(const std::string& target, int error);

// The system's reason why a new file cannot be made in a folder that exists, from the error of
// the call that tried: its words, except for "No such file or directory", which a folder whose
// file system takes no files gives (/proc) and which is told as such.
std::string dbNewFileProblem(int error);

// Why no file can be written at `path`: the reason noted for it by the write that failed last,
// else the system's reason for its folder ("No such file or
// directory", "Permission denied", "Read-only file system", "No space left on device"), or
// "is a directory" when a folder stands at the path itself, "is read-only" for a read-only file
// (a symbolic link is followed to the file it names). Found by making and removing a
// file in the folder; empty when that works.
std::string dbWriteProblem(const std::string& path);

} // namespace tracemill
