// The process's list of open temporary outputs: the files a save or an export writes under a
// temporary name beside its target until it renames them over the target. When the process is
// ended by a signal whose default action ends it (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE,
// SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ for a file grown past the size limit, SIGVTALRM,
// SIGPROF, SIGPOLL, SIGPWR; those of a fault or a stop in the program itself, SIGABRT, SIGBUS,
// SIGFPE, SIGILL, SIGSEGV, SIGSYS, SIGTRAP; SIGSTKFLT and the real-time signals SIGRTMIN to
// SIGRTMAX), a handler removes every file on the list, and every folder listed that is empty,
// with unlink and rmdir alone, and raises the signal again with its default action, so that the
// process ends as the signal ends it (its exit status stays the signal's, and a signal that dumps
// core still dumps it) and leaves the targets as they were with no temporary file beside them.
//
// The handler is installed with the first file or folder listed (or by
// dbInstallEndingSignalHandler). A signal the process ignores stays ignored; a handler the host
// installed before runs after the files are removed, in place of the signal's default (a
// sanitizer's report of a fault among them).
#pragma once

#include <string>
#include <string_view>

namespace tracemill {

// Installs the handler now, once for the process: a handler of faults installed after it (the
// mapped files' guard against a file cut short under a read) sees them first and hands on those
// it does not take.
void dbInstallEndingSignalHandler();

// Lists a temporary output by its path; the key to take it off the list again, or -1 when the
// list is full (at most kTemporaryOutputSlots files open at once) or the path too long.
int dbListTemporaryOutput(const std::string& path);

// Takes a file off the list: after it was renamed over its target or removed. -1 does nothing.
void dbUnlistTemporaryOutput(int key);

inline constexpr int kTemporaryOutputSlots = 64;

// Lists a folder made for this run (Qt's runtime folder where the user has none) that a stop
// removes when it is empty, as the exit does: the key, or -1 when the list (at most
// kTemporaryFolderSlots folders) is full or the path too long. A folder stays listed to the end.
int dbListTemporaryFolder(const std::string& path);
inline constexpr int kTemporaryFolderSlots = 4;

// A listed temporary output that takes itself off the list when it goes out of scope.
class ListedTemporaryOutput {
public:
    ListedTemporaryOutput() = default;
    explicit ListedTemporaryOutput(const std::string& path) : key_(dbListTemporaryOutput(path)) {}
    ~ListedTemporaryOutput() { dbUnlistTemporaryOutput(key_); }
    ListedTemporaryOutput(ListedTemporaryOutput&& other) noexcept : key_(other.key_) { other.key_ = -1; }
    ListedTemporaryOutput& operator=(ListedTemporaryOutput&& other) noexcept {
        if (this != &other) {
            dbUnlistTemporaryOutput(key_);
            key_ = other.key_;
            other.key_ = -1;
        }
        return *this;
    }
    // Takes the file off the list now (after its rename or removal).
    void Unlist() {
        dbUnlistTemporaryOutput(key_);
        key_ = -1;
    }

private:
    int key_ = -1;
};

// Makes a file from a pattern ending in "XXXXXX" (replaced by the name made, as mkstemp does)
// and lists it in `listed`, the ending signals held back in between: a stop that came between
// the two would end the process with the file left beside its target. The file's descriptor,
// or -1 with errno set when the file cannot be made (nothing is listed then).
int dbMakeListedTemporaryOutput(std::string& pattern, ListedTemporaryOutput& listed);

// The folder the program's temporary files go to (a drawing converted before it is read, a
// picture printed through a file): $TMPDIR when it is set and not empty; without it the user's
// runtime folder ($XDG_RUNTIME_DIR) or /dev/shm, which are held in memory, when the user may
// write there (a converted drawing is written and read back at once, and a disk would make the
// conversion wait for its flush); else /tmp. A $TMPDIR that names no folder gives /tmp too.
std::string dbTemporaryFolder();

// Makes a new empty file in the temporary folder, named `prefix` and six characters more, and
// lists it in `listed` (as dbMakeListedTemporaryOutput): its path, or empty with why in `reason`
// ("no temporary file can be made in /data/tmp: Permission denied").
std::string dbMakeTemporaryFile(std::string_view prefix, ListedTemporaryOutput& listed, std::string& reason);

// The words of every refusal for want of a temporary file: "no temporary file can be made in
// FOLDER: PROBLEM", where the file could not be made, or not written (a full folder).
std::string dbNoTemporaryFile(const std::string& folder, const std::string& problem);

} // namespace tracemill
