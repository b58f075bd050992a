// A harness that stops on purpose, for the test that the replay driver keeps the input it
// stopped on (fuzz-crash.bin, and the --current file) and that a campaign names the kind of
// each stop: "overflow" overflows a signed integer (an UndefinedBehaviorSanitizer stop), "heap"
// reads past a heap block (an AddressSanitizer stop), "abort" fails a check of the harness's
// own, "kill" is killed (no runtime sees it). And one that takes time on purpose, for the test
// that the driver times an input by its processor time: "spin" works until it has taken 1.2 s
// of processor time, "wait" waits 1.2 s on the clock and takes next to none. Every other input
// does nothing.
#include <csignal>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <time.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto startsWith = [&](const char* word) {
        return size >= std::strlen(word) && std::memcmp(data, word, std::strlen(word)) == 0;
    };
    if (startsWith("overflow")) {
        volatile int most = INT_MAX;
        volatile int one = 1;
        return most + one == 0;
    }
    if (startsWith("abort")) std::abort();
    if (startsWith("kill")) std::raise(SIGKILL);
    if (startsWith("spin")) {
        const auto taken = [] {
            timespec now{};
            ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
            return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
        };
        for (const double from = taken(); taken() - from < 1.2;) {
        }
        return 0;
    }
    if (startsWith("wait")) {
        const timespec wait{1, 200000000};
        ::nanosleep(&wait, nullptr);
        return 0;
    }
    if (startsWith("heap")) {
        std::vector<uint8_t> block(data, data + size);
        volatile const uint8_t* past = block.data() + block.size();
        return *past;
    }
    return 0;
}
