/*
 * Finds test data and sample drawings, and reads and compares files for the tests. The two
 * directories come from environment variables and fall back to build-time defaults when a variable
 * is unset or empty. samplesDir gives an empty path when the folder is not a directory, so callers
 * can tell that no samples are present. The sample lists scan fixed subfolders, filter by file
 * name or by the first six bytes of the file, and sort so the order is the same on every run.
 * readFileBytes and sameFileBytes read in blocks, and runningInCi decides whether a missing
 * prerequisite fails a test instead of skipping it.
 */
#include "test_paths.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace tracemill::test {

namespace {
std::filesystem::path fromEnvironment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset.
    return std::filesystem::path(value && *value ? value : fallback);
}
} // namespace

std::filesystem::path testDataDir() {
    return fromEnvironment("TRACEMILL_TEST_DATA", TRACEMILL_TEST_DATA_DEFAULT);
}

std::filesystem::path samplesDir() {
    std::filesystem::path dir = fromEnvironment("TRACEMILL_SAMPLES", TRACEMILL_SAMPLES_DEFAULT);
    std::error_code ec;
    // The error_code form does not throw on a missing or unreadable path; it reports false.
    return std::filesystem::is_directory(dir, ec) ? dir : std::filesystem::path();
}

std::vector<std::filesystem::path> loadableSampleDrawings(const std::filesystem::path& samples) {
    std::vector<std::filesystem::path> found;
    for (const char* folder : {"dwg", "dxf"}) {
        std::error_code ec;
        // A missing folder sets ec and the loop runs zero times.
        for (const auto& entry : std::filesystem::directory_iterator(samples / folder, ec)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("r1.4") || name.find("2004") != std::string::npos) continue;
            found.push_back(entry.path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::filesystem::path> programSampleDrawings(const std::filesystem::path& samples) {
    std::vector<std::filesystem::path> found = loadableSampleDrawings(samples);
    for (const char* folder : {"dwg", "newer"}) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(samples / folder, ec)) {
            const std::vector<uint8_t> bytes = readFileBytes(entry.path());
            // A file shorter than six bytes cannot hold the version text and is skipped.
            if (bytes.size() < 6) continue;
            const std::string version(bytes.begin(), bytes.begin() + 6);
            if (version == "AC1018" || version == "AC1021" || version == "AC1024" || version == "AC1027" ||
                version == "AC1032")
                found.push_back(entry.path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Read in blocks: a byte at a time through stream iterators was a tenth of the time of the
// tests that compare many written files, in the sanitizer build. The buffer takes the file's
// size at once (growing it a block at a time cleared and copied it over and over); a file that
// grows meanwhile is read on to its end.
std::vector<uint8_t> readFileBytes(const std::filesystem::path& path) {
    // The block is 65536 bytes.
    constexpr size_t kBlock = size_t(1) << 16;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes;
    std::error_code unknown;
    const std::uintmax_t size = std::filesystem::file_size(path, unknown);
    if (in && !unknown && size > 0) {
        bytes.resize(size_t(size));
        in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size));
        // gcount shrinks the buffer to what was read, in case the file got shorter.
        bytes.resize(size_t(in.gcount()));
        // At end of file the read is done. A file that grew goes on to the block loop, as does one
        // whose size is zero or unknown.
        if (in.peek() == std::char_traits<char>::eof()) return bytes;
    }
    while (in) {
        const size_t at = bytes.size();
        bytes.resize(at + kBlock);
        in.read(reinterpret_cast<char*>(bytes.data() + at), std::streamsize(kBlock));
        bytes.resize(at + size_t(in.gcount()));
    }
    return bytes;
}

bool sameFileBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
    constexpr size_t kBlock = size_t(1) << 16;
    std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
    std::vector<char> one(kBlock), other(kBlock);
    for (;;) {
        first.read(one.data(), std::streamsize(kBlock));
        second.read(other.data(), std::streamsize(kBlock));
        const std::streamsize n = first.gcount();
        // Counts that differ mean one file ended first, so files of different lengths compare
        // unequal.
        if (n != second.gcount() || std::memcmp(one.data(), other.data(), size_t(n)) != 0) return false;
        // n is zero only when both files ended together, after every earlier block matched.
        if (n == 0) return true;
    }
}

bool runningInCi() {
    const char* ci = std::getenv("CI");
    // Only the exact value "true" counts.
    return ci && std::string(ci) == "true";
}

} // namespace tracemill::test
