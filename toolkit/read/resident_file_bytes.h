// The bytes of a file read whole, of which a reader gives back what it has gone through.
//
// A regular file is mapped read-only (FileMapping: its pages are the file cache's, neither copied
// nor cleared); other files, or when the system cannot map one, are read into one large block.
// The bytes are seen as chunks of equal size. Once releasing
// has started, a reader asks for each range before it reads it (`ensure`) and, at points where
// it holds no view into the bytes, lets chunks go (`trim`): chunks it used, except the few used
// last, go back to the system. A range asked for later that lies in a chunk given back is read
// again from the file first (a mapping's pages come back from the file when they are read). So a load that
// goes through a large file about in the order of its records holds a window of the file instead of all of
// it, while records can still be read anywhere and in any order with the same bytes.
//
// A load whose reads jump about would read chunks again and again: once the bytes read again
// reach the file's size, nothing more is given back (the rest of the load holds the file).
//
// Builds with AddressSanitizer also poison the chunks given back, so that a read of them that
// did not first ask for its range is reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "toolkit/core/large_block.h"
#include "toolkit/read/file_mapping.h"

namespace tracemill {

// How the DWG reader gives back its file's bytes: chunks of `chunkBytes` (a power of two and a
// whole number of system pages; 0 holds the file whole), of which the `keptChunks` used last
// are kept. By default the chunk used last alone: the passes go through the file about in its
// order, and a chunk left behind that is needed again is read again.
struct FileReleaseSettings {
    std::size_t chunkBytes = kLargeBlockAlignment;
    std::size_t keptChunks = 1;
};

// The settings of the loads that follow (the benchmarks compare the two ways, the tests give
// back small chunks to check every read); the previous settings are returned.
FileReleaseSettings rdSetDwgFileRelease(FileReleaseSettings settings);
FileReleaseSettings rdDwgFileRelease();

class ResidentFileBytes {
public:
    ResidentFileBytes() = default;
    ~ResidentFileBytes();
    ResidentFileBytes(const ResidentFileBytes&) = delete;
    ResidentFileBytes& operator=(const ResidentFileBytes&) = delete;

    // Maps (unless `mapFile` is false), or reads into a new block, `length` bytes of the file
    // from its start, with room for one zero byte more; false when memory is exhausted (then
    // nothing is held). Fewer bytes are held when the file ends earlier.
    bool read(std::FILE* file, std::size_t length, bool mapFile = true);
    std::span<const uint8_t> bytes() const { return {data_, size_}; }
    bool mapped() const { return mapping_.mapped(); }

    // From now on chunks may be given back at `trim`; `file` (the one read, which stays open
    // for as long as ranges are asked for) is where they are read again. Settings that hold the
    // file whole, or a chunk size the system cannot give back, leave it whole.
    void startReleasing(std::FILE* file, FileReleaseSettings settings);

    // Makes the bytes from `position` (up to `count` of them, within the file) readable: chunks
    // given back are read again. False when one could not be read again, or once the file
    // of a mapping was found cut short.
    bool ensure(uint64_t position, uint64_t count) {
        if (mapping_.mapped() && !mapping_.intact()) return false;
        if (!file_) return true;
        // Most records lie in the chunk used last, which is already the one used last.
        if (position >= hotStart_ && count <= hotEnd_ - position && position < hotEnd_) return true;
        // Or in another chunk in use.
        if (position < size_ && count != 0 && count <= size_ - position) {
            const std::size_t chunk = std::size_t(position >> chunkShift_);
            if (chunk == std::size_t((position + count - 1) >> chunkShift_) && chunks_[chunk] == Chunk::Used) {
                useLast(chunk);
                return true;
            }
        }
        return ensureChunks(position, count);
    }
    // Gives back the used chunks beyond the ones used last. Only where no view into the bytes
    // taken before is read again.
    void trim() {
        // Mostly no chunk is beyond them: asked for each record read, so tested here.
        if (file_ && used_ > kept_) trimSurplus();
    }

    std::size_t chunksHeld() const;  // chunks in memory since releasing started
    std::size_t chunksReadAgain() const { return readAgain_; }
    // Chunks read again by every load of the process so far (for tests and measurements).
    static std::size_t chunksReadAgainInProcess();
    bool releasing() const { return file_ != nullptr; }

private:
    enum class Chunk : uint8_t { Unused, Used, GivenBack };
    // Marks a used chunk as the one used last.
    void useLast(std::size_t chunk) {
        lastUse_[chunk] = ++clock_;
        hotStart_ = chunk << chunkShift_;
        hotEnd_ = std::min(size_, hotStart_ + (std::size_t(1) << chunkShift_));
    }
    bool ensureChunks(uint64_t position, uint64_t count);
    void trimSurplus();
    void giveBack(std::size_t chunk);
    bool readAgain(std::size_t chunk);

    FileMapping mapping_;
    LargeBlock block_;
    uint8_t* data_ = nullptr; // the mapping's or the block's
    std::size_t size_ = 0;
    std::FILE* file_ = nullptr;  // set while releasing
    std::size_t chunkShift_ = 0;
    std::size_t kept_ = 0;
    std::vector<Chunk> chunks_;
    std::vector<uint64_t> lastUse_;
    uint64_t clock_ = 0;
    std::size_t used_ = 0;       // chunks in the Used state
    std::size_t readAgain_ = 0;  // chunks read again so far
    // The bytes of the chunk used last (empty when none is), whose use is not marked again
    // while no other chunk is used.
    std::size_t hotStart_ = 0;
    std::size_t hotEnd_ = 0;
};

} // namespace tracemill
