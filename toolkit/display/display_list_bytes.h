// The bytes of one display-list cell: records appended in chunks that never move. A cell that
// grows opens a new chunk (4 KiB at first, each one twice the last up to 64 KiB) instead of
// moving what it holds into a larger block, so recording costs the bytes written and nothing
// more, and a list never holds more than its own bytes, the room left in each cell's last chunk
// (which a closed pass gives back) and its chunks' bookkeeping. A record never straddles two
// chunks: a reader decodes each chunk as it is (display_list_code.h) and goes on with the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "toolkit/display/display_list_code.h"

namespace tracemill {

class DlistCellBytes {
  public:
    // The first chunk of a cell, and the largest a cell grows its chunks to (a record longer
    // than that gets a chunk of its own size).
    static constexpr size_t kFirstChunk = 4096;
    static constexpr size_t kLargestChunk = 65536;

    struct Span {
        const uint8_t* data;
        size_t size;
    };

    DlistCellBytes() = default;
    DlistCellBytes(const DlistCellBytes&) = delete;
    DlistCellBytes& operator=(const DlistCellBytes&) = delete;

    // Room for `n` bytes at the end, in one piece: the current chunk's when it has it, else a
    // new chunk's. Null when no chunk can be had (memory exhausted); nothing changes then. The
    // bytes written there count once `commit` says how many were.
    uint8_t* room(size_t n) { return size_t(end_ - next_) >= n ? next_ : newChunk(n); }
    void commit(size_t n) { next_ += n; }
    // `n` bytes appended in one piece: false when no chunk can be had.
    bool append(const uint8_t* bytes, size_t n);

    // Gives back the room left in the last chunk (the end of a recording pass).
    void trim();
    // Frees every chunk.
    void clear();

    bool empty() const { return size() == 0; }
    size_t size() const;
    size_t chunkCount() const { return chunks_.size(); }
    // The bytes held in chunk i, whole records only.
    Span chunk(size_t i) const;

  private:
    struct FreeBytes {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    struct Chunk {
        std::unique_ptr<uint8_t, FreeBytes> data;
        size_t size = 0; // bytes held; the last chunk's are counted by `next_` until it is closed
    };

    uint8_t* newChunk(size_t n);
    // Closes the last chunk's count.
    void closeLast();

    std::vector<Chunk> chunks_;
    uint8_t* next_ = nullptr; // where the next byte goes in the last chunk
    uint8_t* end_ = nullptr;  // the end of the last chunk's room
    size_t closedBytes_ = 0;  // bytes held in every chunk before the last
};

// Reads a cell's records one after the other across its chunks.
class DlistCellReader {
  public:
    explicit DlistCellReader(const DlistCellBytes& bytes) : bytes_(bytes) {}

    // The next record (genDlistDecode, from the last point (lastX, lastY)): false at the end of
    // the cell or at a record that is cut short or unknown.
    bool next(int32_t& lastX, int32_t& lastY, DlistRecord& out);
    // True when every byte of the cell was read.
    bool atEnd() const;
    // Bytes read so far.
    size_t consumed() const { return before_ + size_t(p_ - start_); }

  private:
    const DlistCellBytes& bytes_;
    size_t next_ = 0; // the next chunk to read
    const uint8_t* start_ = nullptr;
    const uint8_t* p_ = nullptr;
    const uint8_t* end_ = nullptr;
    size_t before_ = 0; // bytes of the chunks before the one being read
};

} // namespace tracemill
