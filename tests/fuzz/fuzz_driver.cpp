// Deterministic replay driver for fuzz harnesses.
//
// Every harness defines LLVMFuzzerTestOneInput. Linked with this driver it replays the
// committed corpus and then a fixed number of mutations of the corpus files made by a
// fixed-seed generator, so a CI run is repeatable and never turns red by chance.
// Built with libFuzzer instead, the same harness fuzzes open-ended.
//
// Usage: <harness>_replay --corpus DIR [--corpus DIR ...] [--replay DIR ...] [--seed N] [--runs N]
//                         [--max-seed-size BYTES] [--max-time SECONDS] [--min-runs N]
//                         [--input-timeout SECONDS] [--current FILE] [--slow-input SECONDS] [FILE...]
// Corpus files larger than --max-seed-size, and the files of --replay folders, are replayed but
// not mutated. The options of a
// campaign (scripts/fuzz): --max-time ends the mutations after so long (the count run is
// printed as ever) but not before --min-runs of them ran, --input-timeout stops the process
// (abort, with the sanitizer's stack) when one input runs longer, --current keeps each input in
// FILE before it runs, so that whatever stops the process (a sanitizer, a timeout, a signal, a
// kill) leaves the input behind, and --slow-input keeps each input that took more than so many
// seconds of processor time but ended (slow-N.bin in the working folder, told on standard error)
// and goes on. The replay and the mutations each say what processor time they took: a campaign
// shares its time by what a mutation costs, which the time on the clock of a loaded machine (or
// the process's start and its replay) would not tell.
//
// FILE is a shared mapping of the file, written through: each input is copied into the
// mapping (its length in the first 8 bytes, little-endian, then its bytes), which is the page
// cache of the file itself, so a process that dies leaves it in the file with no write to the
// disk per run. Writing the file afresh before every run (truncated, written, closed) cost a
// flush of the file each time and held a harness to a few thousand runs a second.
// scripts/fuzz takes the input out of it (current_input in that script).
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <dlfcn.h>
#include <link.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

using Bytes = std::vector<uint8_t>;

Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Values that tend to cross boundaries in length and count fields.
constexpr uint32_t kInteresting[] = {0, 1, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0xFFFF,
                                     0x10000, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};

void mutate(Bytes& data, const std::vector<Bytes>& corpus, std::mt19937_64& rng) {
    auto pick = [&](size_t n) { return n == 0 ? size_t{0} : size_t(rng() % n); };
    int steps = 1 + int(rng() % 4);
    for (int s = 0; s < steps; ++s) {
        switch (rng() % 9) {
        case 0: // flip one bit
            if (!data.empty()) data[pick(data.size())] ^= uint8_t(1u << (rng() % 8));
            break;
        case 1: // random byte
            if (!data.empty()) data[pick(data.size())] = uint8_t(rng());
            break;
        case 2: // truncate
            if (!data.empty()) data.resize(pick(data.size()));
            break;
        case 3: { // erase a run
            if (data.empty()) break;
            size_t at = pick(data.size());
            size_t n = std::min(data.size() - at, size_t(1 + rng() % 64));
            data.erase(data.begin() + at, data.begin() + at + n);
            break;
        }
        case 4: { // insert random bytes
            size_t at = pick(data.size() + 1);
            size_t n = 1 + rng() % 16;
            Bytes ins(n);
            for (auto& b : ins) b = uint8_t(rng());
            data.insert(data.begin() + at, ins.begin(), ins.end());
            break;
        }
        case 5: { // duplicate a run
            if (data.empty()) break;
            size_t at = pick(data.size());
            size_t n = std::min(data.size() - at, size_t(1 + rng() % 256));
            Bytes run(data.begin() + at, data.begin() + at + n);
            data.insert(data.begin() + pick(data.size() + 1), run.begin(), run.end());
            break;
        }
        case 6: { // interesting little-endian value
            if (data.size() < 4) break;
            uint32_t v = kInteresting[rng() % std::size(kInteresting)];
            size_t at = pick(data.size() - 3);
            int width = 1 << (rng() % 3);
            for (int i = 0; i < width; ++i) data[at + i] = uint8_t(v >> (8 * i));
            break;
        }
        case 7: { // splice with another corpus file
            if (corpus.empty()) break;
            const Bytes& other = corpus[pick(corpus.size())];
            if (other.empty()) break;
            size_t cut = pick(data.size() + 1);
            size_t from = pick(other.size());
            data.resize(cut);
            data.insert(data.end(), other.begin() + from, other.end());
            break;
        }
        case 8: { // ASCII digit noise, for text formats
            if (data.empty()) break;
            data[pick(data.size())] = uint8_t("0123456789-.eE \r\n"[rng() % 17]);
            break;
        }
        }
    }
    constexpr size_t kMaxSize = 1u << 20;
    if (data.size() > kMaxSize) data.resize(kMaxSize);
}

// The input under test, written out when a sanitizer stops the run so the finding can
// be replayed and committed to the corpus.
const Bytes* gCurrent = nullptr;

void saveCurrentInput() {
    if (!gCurrent) return;
    if (FILE* f = std::fopen("fuzz-crash.bin", "wb")) {
        std::fwrite(gCurrent->data(), 1, gCurrent->size(), f);
        std::fclose(f);
        std::fprintf(stderr, "fuzz driver: failing input written to fuzz-crash.bin\n");
    }
}

// The file that keeps the input under test (--current), through a shared mapping: its length
// in the first 8 bytes (little-endian), then its bytes.
class CurrentInputFile {
  public:
    static constexpr size_t kHead = 8;

    // False when the file cannot be made or mapped.
    bool open(const char* path) {
        descriptor_ = ::open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        return descriptor_ >= 0 && grow(kHead + (size_t(1) << 20));
    }

    void keep(const Bytes& data) {
        if (!map_ || (kHead + data.size() > capacity_ && !grow(kHead + data.size()))) return;
        std::memcpy(map_ + kHead, data.data(), data.size());
        uint64_t length = data.size();
        for (size_t i = 0; i < kHead; ++i, length >>= 8) map_[i] = uint8_t(length);
    }

  private:
    bool grow(size_t least) {
        const size_t page = size_t(::sysconf(_SC_PAGESIZE));
        const size_t capacity = (std::max(least, 2 * capacity_) + page - 1) / page * page;
        if (map_) ::munmap(map_, capacity_);
        map_ = nullptr;
        if (::ftruncate(descriptor_, off_t(capacity)) != 0) return false;
        void* map = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor_, 0);
        if (map == MAP_FAILED) return false;
        map_ = static_cast<uint8_t*>(map);
        capacity_ = capacity;
        return true;
    }

    int descriptor_ = -1;
    uint8_t* map_ = nullptr;
    size_t capacity_ = 0;
};

// The campaign's per-input limit, the file each input is kept in while it runs, and the
// processor time past which an input that ended is kept as slow (0: none is).
unsigned gInputTimeout = 0;
CurrentInputFile* gCurrentFile = nullptr;
double gSlowInput = 0;
int gSlowInputs = 0;

// The processor time the process has taken so far, in seconds: what a run costs whatever else
// the machine runs beside it.
double processorSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void onInputTimeout(int) {
    constexpr char kMessage[] = "fuzz driver: an input ran longer than the input timeout\n";
    [[maybe_unused]] const ssize_t told = ::write(2, kMessage, sizeof kMessage - 1);
    std::abort();
}

// Runs one input under the campaign's guards.
void runInput(const Bytes& data) {
    gCurrent = &data;
    if (gCurrentFile) gCurrentFile->keep(data);
    if (gInputTimeout) ::alarm(gInputTimeout);
    const double started = processorSeconds();
    LLVMFuzzerTestOneInput(data.data(), data.size());
    const double seconds = processorSeconds() - started;
    if (gInputTimeout) ::alarm(0);
    if (gSlowInput > 0 && seconds > gSlowInput) {
        const std::string name = "slow-" + std::to_string(++gSlowInputs) + ".bin";
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                                    std::streamsize(data.size()));
        std::fprintf(stderr, "fuzz driver: slow input (%.1f s of processor time) written to %s\n", seconds,
                     name.c_str());
    }
}

// Each sanitizer runtime loaded (g++ links AddressSanitizer and UndefinedBehaviorSanitizer as
// two libraries, each stopping through its own death callback) calls saveCurrentInput when it
// stops the run.
void keepInputOnSanitizerStops() {
    using SetDeathCallback = void (*)(void (*)(void));
    std::vector<std::string> runtimes;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* names) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("san") != std::string::npos)
                static_cast<std::vector<std::string>*>(names)->push_back(name);
            return 0;
        },
        &runtimes);
    std::vector<SetDeathCallback> set;
    // The program itself first: a runtime linked statically (clang) is there.
    void* self = dlopen(nullptr, RTLD_LAZY);
    auto add = [&](void* library) {
        if (!library) return;
        auto function = reinterpret_cast<SetDeathCallback>(dlsym(library, "__sanitizer_set_death_callback"));
        if (function && std::find(set.begin(), set.end(), function) == set.end()) set.push_back(function);
    };
    add(self);
    for (const std::string& name : runtimes)
        add(dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD));
    for (SetDeathCallback function : set)
        function(saveCurrentInput);
}

} // namespace

int main(int argc, char** argv) {
    const auto processStart = std::chrono::steady_clock::now();
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    keepInputOnSanitizerStops();
    std::vector<std::string> corpusDirs;
    std::vector<std::string> replayDirs;
    uint64_t seed = 1;
    long runs = 1000;
    size_t maxSeedSize = SIZE_MAX;
    double maxTime = 0;
    long minRuns = 0;
    const char* currentPath = nullptr;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--corpus" && i + 1 < argc) corpusDirs.push_back(argv[++i]);
        else if (arg == "--replay" && i + 1 < argc) replayDirs.push_back(argv[++i]);
        else if (arg == "--seed" && i + 1 < argc) seed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--runs" && i + 1 < argc) runs = std::strtol(argv[++i], nullptr, 10);
        else if (arg == "--max-seed-size" && i + 1 < argc) maxSeedSize = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--max-time" && i + 1 < argc) maxTime = std::strtod(argv[++i], nullptr);
        else if (arg == "--min-runs" && i + 1 < argc) minRuns = std::strtol(argv[++i], nullptr, 10);
        else if (arg == "--input-timeout" && i + 1 < argc) gInputTimeout = unsigned(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--current" && i + 1 < argc) currentPath = argv[++i];
        else if (arg == "--slow-input" && i + 1 < argc) gSlowInput = std::strtod(argv[++i], nullptr);
        else files.push_back(arg);
    }

    static CurrentInputFile currentFile;
    if (currentPath) {
        if (!currentFile.open(currentPath)) {
            std::fprintf(stderr, "fuzz driver: %s cannot keep the current input: %s\n", currentPath,
                         std::strerror(errno));
            return 2;
        }
        gCurrentFile = &currentFile;
    }

    // Each file with whether it is mutated.
    std::vector<std::pair<std::filesystem::path, bool>> paths;
    for (const auto& [dirs, mutated] : {std::pair(&corpusDirs, true), std::pair(&replayDirs, false)}) {
        for (const std::string& dir : *dirs) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
                if (entry.is_regular_file()) paths.emplace_back(entry.path(), mutated);
        }
    }
    for (const auto& f : files) paths.emplace_back(f, true);
    std::sort(paths.begin(), paths.end());

    if (gInputTimeout) ::signal(SIGALRM, onInputTimeout);
    const auto start = std::chrono::steady_clock::now();
    const double replayStart = processorSeconds();
    std::vector<Bytes> corpus;
    size_t replayed = 0;
    for (const auto& [path, mutated] : paths) {
        Bytes file = readFile(path);
        runInput(file);
        ++replayed;
        if (mutated && file.size() <= maxSeedSize) corpus.push_back(std::move(file));
    }
    gCurrent = nullptr;
    // The time of the start and the replay apart: a campaign shares its time by what a mutation
    // costs, which the replay of large samples that are never mutated would make look dear.
    const double mutationsStart = processorSeconds();
    std::printf("replayed %zu corpus files in %.3f s (%.3f s of processor time)\n", replayed,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - processStart).count(),
                mutationsStart - replayStart);
    if (corpus.empty()) corpus.push_back(Bytes{});

    std::mt19937_64 rng(seed);
    long r = 0;
    for (; r < runs; ++r) {
        if (maxTime > 0 && r >= minRuns &&
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= maxTime)
            break;
        Bytes data = corpus[rng() % corpus.size()];
        mutate(data, corpus, rng);
        runInput(data);
    }
    gCurrent = nullptr;
    std::printf("ran %ld mutations with seed %llu in %.3f s of processor time\n", r,
                static_cast<unsigned long long>(seed), processorSeconds() - mutationsStart);
    return 0;
}
