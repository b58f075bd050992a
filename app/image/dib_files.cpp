/*
 * Reads and writes ".bmp" images as byte vectors on files. An open descriptor is read to its end
 * in 64 KiB chunks and a path is read whole, and both are passed to ReadBmpFileImage. Saving
 * encodes the block through WriteBmpFileImage and hands the bytes to WriteFileBytes.
 */
#include "app/image/dib_files.h"

#include <cerrno>
#include <vector>

#include <unistd.h>

#include "app/image/image_file_io.h"

namespace tracemill {
namespace {

// 2 GiB limits what a descriptor read may gather.
constexpr size_t kLargestFile = size_t(1) << 31;

} // namespace

std::optional<PackedDib> ReadDibFromFileHandle(int fileDescriptor) {
    if (fileDescriptor < 0) return std::nullopt;
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fileDescriptor, buffer, sizeof buffer);
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        // The limit is checked before appending, so the vector never grows past 2 GiB.
        if (bytes.size() + size_t(n) > kLargestFile) return std::nullopt;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return ReadBmpFileImage(bytes);
}

std::optional<PackedDib> LoadDibFile(const std::filesystem::path& path) {
    const std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(path);
    if (!bytes) return std::nullopt;
    return ReadBmpFileImage(*bytes);
}

bool SaveDibFile(const PackedDib& dib, const std::filesystem::path& path) {
    PackedDib copy = dib;
    const std::optional<std::vector<uint8_t>> bytes = WriteBmpFileImage(copy);
    return bytes && WriteFileBytes(path, *bytes);
}

} // namespace tracemill
