#include "toolkit/core/temporary_outputs.h"

#include <signal.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>

#include "toolkit/core/file_problems.h"

namespace tracemill {
namespace {

// A slot is free, being filled, or holds a path the handler removes. The handler only reads
// slots that hold a path, so it needs no lock and calls nothing but unlink and rmdir.
enum SlotState : int { kFree = 0, kFilling = 1, kListed = 2 };

struct Slot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};

Slot gSlots[kTemporaryOutputSlots];

// Every signal whose default action ends the process: those that reach it from outside (or, as
// SIGPIPE and SIGXFSZ, from a write), those of faults in the program itself (a crash, an abort(),
// a trap, a system call refused), which dump core as their default does, and the real-time
// signals (SIGRTMIN to SIGRTMAX, added when the handler is installed: their numbers are known
// only then). A process ended by any of them leaves no temporary output.
constexpr int kFixedEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGPIPE,   SIGALRM, SIGTERM,   SIGUSR1,
                                       SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL,   SIGPWR,
                                       SIGABRT, SIGBUS,  SIGFPE,  SIGILL,    SIGSEGV, SIGSTKFLT, SIGSYS,
                                       SIGTRAP};

// The handler each ending signal had before this one, by signal number; read by the handler.
struct sigaction gPrevious[NSIG];

// The ending signals as a set: held back while a file is made and listed, and while the handler
// runs.
sigset_t gEndingSignals;

// Folders made for the run that a stop removes while they are empty (rmdir takes no other).
Slot gFolders[kTemporaryFolderSlots];

void removeListed() {
    for (Slot& slot : gSlots)
        if (slot.state.load(std::memory_order_acquire) == kListed) ::unlink(slot.path);
    for (Slot& slot : gFolders)
        if (slot.state.load(std::memory_order_acquire) == kListed) ::rmdir(slot.path);
}

// Lists a path in the first free slot of `slots`: its key, or -1.
template <size_t N> int listIn(Slot (&slots)[N], const std::string& path) {
    if (path.empty() || path.size() >= PATH_MAX) return -1;
    for (size_t key = 0; key < N; ++key) {
        Slot& slot = slots[key];
        int expected = kFree;
        if (!slot.state.compare_exchange_strong(expected, kFilling, std::memory_order_acq_rel)) continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.state.store(kListed, std::memory_order_release);
        return int(key);
    }
    return -1;
}

std::once_flag gInstalled;

// The process ends by `signal` as its default action ends it (a core where it dumps one): the
// action put back, the signal raised again with nothing blocking it.
void endBySignal(int signal) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    ::raise(signal);
}

// Calls only what is safe in a handler: unlink, rmdir, sigaction, sigprocmask, raise, and the
// handler the host had (which runs after the files are gone, in place of the default action).
void onEndingSignal(int signal, siginfo_t* info, void* context) {
    const int saved = errno;
    removeListed();
    if (signal > 0 && signal < NSIG) {
        const struct sigaction& previous = gPrevious[signal];
        if (previous.sa_flags & SA_SIGINFO) {
            if (previous.sa_sigaction) previous.sa_sigaction(signal, info, context);
        } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
            previous.sa_handler(signal);
        } else {
            endBySignal(signal);
        }
    }
    errno = saved;
}

void installHandler() {
    int signals[std::size(kFixedEndingSignals) + NSIG];
    size_t count = 0;
    for (const int signal : kFixedEndingSignals) signals[count++] = signal;
    for (int signal = SIGRTMIN; signal <= SIGRTMAX && signal < NSIG; ++signal) signals[count++] = signal;
    sigemptyset(&gEndingSignals);
    for (size_t i = 0; i < count; ++i) sigaddset(&gEndingSignals, signals[i]);
    for (size_t i = 0; i < count; ++i) {
        const int signal = signals[i];
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0) continue;
        // An ignored signal (a run under nohup) stays ignored.
        if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN) continue;
        gPrevious[signal] = current;
        struct sigaction action {};
        action.sa_sigaction = onEndingSignal;
        // On the thread's alternate stack where it has one (a fault of a stack overflow).
        action.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
        action.sa_mask = gEndingSignals;
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace

void dbInstallEndingSignalHandler() { std::call_once(gInstalled, installHandler); }

int dbListTemporaryOutput(const std::string& path) {
    dbInstallEndingSignalHandler();
    return listIn(gSlots, path);
}

int dbListTemporaryFolder(const std::string& path) {
    dbInstallEndingSignalHandler();
    return listIn(gFolders, path);
}

void dbUnlistTemporaryOutput(int key) {
    if (key < 0 || key >= kTemporaryOutputSlots) return;
    gSlots[key].state.store(kFree, std::memory_order_release);
}

int dbMakeListedTemporaryOutput(std::string& pattern, ListedTemporaryOutput& listed) {
    dbInstallEndingSignalHandler();
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &gEndingSignals, &before);
    const int descriptor = ::mkstemp(pattern.data());
    const int made = errno;
    if (descriptor >= 0) listed = ListedTemporaryOutput(pattern);
    // A stop that came meanwhile is taken now, with the file on the list.
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = made;
    return descriptor;
}

namespace {

// A folder this user may write into.
bool writableFolder(const char* path) {
    struct stat info {};
    return path && *path && ::stat(path, &info) == 0 && S_ISDIR(info.st_mode) && ::access(path, W_OK | X_OK) == 0;
}

} // namespace

std::string dbTemporaryFolder() {
    const char* chosen = std::getenv("TMPDIR");
    if (!chosen || !*chosen) {
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); writableFolder(runtime)) return runtime;
        if (writableFolder("/dev/shm")) return "/dev/shm";
        return "/tmp";
    }
    struct stat info {};
    return ::stat(chosen, &info) == 0 && S_ISDIR(info.st_mode) ? chosen : "/tmp";
}

std::string dbMakeTemporaryFile(std::string_view prefix, ListedTemporaryOutput& listed, std::string& reason) {
    std::string folder = dbTemporaryFolder();
    std::string path = folder;
    if (path.empty() || path.back() != '/') path += '/';
    path.append(prefix).append("XXXXXX");
    const int descriptor = dbMakeListedTemporaryOutput(path, listed);
    if (descriptor < 0) {
        reason = dbNoTemporaryFile(folder, dbNewFileProblem(errno));
        return {};
    }
    ::close(descriptor);
    return path;
}

std::string dbNoTemporaryFile(const std::string& folder, const std::string& problem) {
    return "no temporary file can be made in " + folder + ": " + problem;
}

} // namespace tracemill
