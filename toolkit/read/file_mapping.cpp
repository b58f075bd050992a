#include "toolkit/read/file_mapping.h"

#include <atomic>
#include <mutex>

#include "toolkit/core/temporary_outputs.h"

#if defined(__linux__)
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tracemill {

#if defined(__linux__)
namespace {

// The mappings being read: the bus-error handler looks up the faulting address among them.
struct Guard {
    std::atomic<uintptr_t> begin{0};
    std::atomic<uintptr_t> end{0};
    std::atomic<bool> lost{false};
    std::atomic<bool> taken{false};
};
constexpr int kGuards = 64;
Guard gGuards[kGuards];
std::size_t gPageBytes = 4096;
struct sigaction gPreviousHandler {};
std::once_flag gHandlerInstalled;

// A page gone from a guarded mapping's file: that page and the rest of the mapping become
// zeros (a file cut short lost them all), the mapping is marked, and the read that faulted is
// made again. Any other bus error goes to the handler there was before.
void onBusError(int signal, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
    // Only a fault of the kernel's has an address: a SIGBUS sent (kill) goes on to the handler
    // there was before.
    const bool fault = info->si_code > 0;
    for (Guard& guard : gGuards) {
        if (!fault) break;
        const uintptr_t begin = guard.begin.load(std::memory_order_acquire);
        const uintptr_t end = guard.end.load(std::memory_order_acquire);
        if (begin == 0 || address < begin || address >= end) continue;
        const uintptr_t page = address & ~uintptr_t(gPageBytes - 1);
        if (mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED)
            break;
        guard.lost.store(true, std::memory_order_release);
        return;
    }
    if (gPreviousHandler.sa_flags & SA_SIGINFO) {
        gPreviousHandler.sa_sigaction(signal, info, context);
    } else if (gPreviousHandler.sa_handler != SIG_DFL && gPreviousHandler.sa_handler != SIG_IGN) {
        gPreviousHandler.sa_handler(signal);
    } else {
        // The fault happens again on return and ends the program as it would have.
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigaction(SIGBUS, &fallback, nullptr);
    }
}

void installHandler() {
    // The handler that removes the temporary outputs at a fatal signal goes first, so that this
    // one, installed after it, sees a bus error first and hands on only those it does not take.
    dbInstallEndingSignalHandler();
    const long page = sysconf(_SC_PAGESIZE);
    if (page > 0) gPageBytes = std::size_t(page);
    struct sigaction handler {};
    handler.sa_sigaction = onBusError;
    handler.sa_flags = SA_SIGINFO;
    sigemptyset(&handler.sa_mask);
    sigaction(SIGBUS, &handler, &gPreviousHandler);
}

int takeGuard() {
    for (int i = 0; i < kGuards; ++i)
        if (bool expected = false; gGuards[i].taken.compare_exchange_strong(expected, true)) return i;
    return -1;
}

} // namespace

bool FileMapping::map(int descriptor, std::size_t length) {
    unmap();
    std::call_once(gHandlerInstalled, installHandler);
    struct stat status {};
    if (length == 0 || fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        uint64_t(status.st_size) != uint64_t(length) || length > SIZE_MAX - 2 * gPageBytes)
        return false;
    const int guard = takeGuard();
    if (guard < 0) return false;
    // Whole pages with room for the zero byte after the file: the tail of the file's last page
    // reads zero, and a file of whole pages is followed by a page of zeros.
    const std::size_t reserved = (length + gPageBytes) / gPageBytes * gPageBytes;
    void* base = mmap(nullptr, reserved, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) {
        gGuards[guard].taken.store(false);
        return false;
    }
    if (mmap(base, length, PROT_READ, MAP_PRIVATE | MAP_FIXED, descriptor, 0) == MAP_FAILED) {
        munmap(base, reserved);
        gGuards[guard].taken.store(false);
        return false;
    }
    data_ = static_cast<uint8_t*>(base);
    length_ = length;
    reserved_ = reserved;
    guard_ = guard;
    lost_ = &gGuards[guard].lost;
    gGuards[guard].lost.store(false);
    gGuards[guard].end.store(uintptr_t(base) + reserved, std::memory_order_release);
    gGuards[guard].begin.store(uintptr_t(base), std::memory_order_release);
    // Cut short before it was mapped: not used.
    if (!checkLength(descriptor)) {
        unmap();
        return false;
    }
    return true;
}

void FileMapping::unmap() noexcept {
    if (!data_) return;
    Guard& guard = gGuards[guard_];
    guard.begin.store(0, std::memory_order_release);
    guard.end.store(0, std::memory_order_release);
    munmap(data_, reserved_);
    guard.taken.store(false, std::memory_order_release);
    data_ = nullptr;
    length_ = reserved_ = 0;
    guard_ = -1;
    lost_ = nullptr;
}

bool FileMapping::checkLength(int descriptor) {
    if (!data_) return false;
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || uint64_t(status.st_size) < uint64_t(length_))
        gGuards[guard_].lost.store(true, std::memory_order_release);
    return intact();
}

#else

bool FileMapping::map(int, std::size_t) {
    return false;
}
void FileMapping::unmap() noexcept {}
bool FileMapping::checkLength(int) {
    return false;
}

#endif

} // namespace tracemill
