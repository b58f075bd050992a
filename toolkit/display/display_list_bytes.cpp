/*
 * Stores records in chunks and reads them back. room and commit write into the last chunk, and
 * newChunk opens a larger one when it is full. The last chunk's byte count lives in next_ until
 * closeLast stores it in Chunk::size, so size() and chunk() read next_ for the last chunk and the
 * stored count for the others. The reader walks the chunks in order and decodes the records within
 * each.
 */
#include "toolkit/display/display_list_bytes.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "toolkit/core/memory_services.h"

namespace tracemill {

bool DlistCellBytes::append(const uint8_t* bytes, size_t n) {
    uint8_t* to = room(n);
    if (!to) return false;
    // The guard lets `bytes` be null when n is 0.
    if (n) std::memcpy(to, bytes, n);
    commit(n);
    return true;
}

void DlistCellBytes::closeLast() {
    if (chunks_.empty()) return;
    Chunk& last = chunks_.back();
    last.size = size_t(next_ - last.data.get());
}

uint8_t* DlistCellBytes::newChunk(size_t n) {
    if (!dbAllocationAllowed()) return nullptr;
    // Each chunk twice the last, from the first size up to the largest; a longer record gets
    // a chunk of its own size.
    const size_t last = chunks_.empty() ? 0 : size_t(end_ - chunks_.back().data.get());
    // Growth is based on the last chunk's room, which is its trimmed size after a trim. Starting
    // from no chunk, clamp(0) gives 4096, then 8192, and so on. After a 65536 chunk the next is
    // capped at 65536, and a 100000-byte record gets a chunk of 100000.
    const size_t grown = std::clamp(2 * last, kFirstChunk, kLargestChunk);
    const size_t capacity = std::max(grown, n);
    try {
        // Reserving before the malloc means the push_back below cannot throw and leak the block. A
        // bad_alloc here returns null with nothing changed.
        if (chunks_.size() == chunks_.capacity()) chunks_.reserve(std::max<size_t>(8, 2 * chunks_.size()));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    auto* data = static_cast<uint8_t*>(std::malloc(capacity));
    if (!data) return nullptr;
    // This must run before next_ moves to the new chunk, because closeLast measures the old chunk
    // through next_.
    closeLast();
    if (!chunks_.empty()) closedBytes_ += chunks_.back().size;
    chunks_.push_back(Chunk{std::unique_ptr<uint8_t, FreeBytes>(data), 0});
    next_ = data;
    end_ = data + capacity;
    return next_;
}

void DlistCellBytes::trim() {
    if (chunks_.empty()) return;
    closeLast();
    Chunk& last = chunks_.back();
    if (size_t(end_ - next_) == 0 || last.size == 0) return;
    // Shrinking a block keeps its bytes; a refusal leaves it as it was.
    if (auto* shrunk = static_cast<uint8_t*>(std::realloc(last.data.get(), last.size))) {
        (void)last.data.release();
        last.data.reset(shrunk);
        // end_ now equals next_, so the next room opens a new chunk. The old pointer is released,
        // not freed, because realloc already disposed of it.
        next_ = end_ = shrunk + last.size;
    }
}

void DlistCellBytes::clear() {
    chunks_.clear();
    chunks_.shrink_to_fit();
    next_ = end_ = nullptr;
    closedBytes_ = 0;
}

size_t DlistCellBytes::size() const {
    return chunks_.empty() ? 0 : closedBytes_ + size_t(next_ - chunks_.back().data.get());
}

DlistCellBytes::Span DlistCellBytes::chunk(size_t i) const {
    const Chunk& c = chunks_[i];
    // Only the last chunk's count is read through next_, since its stored size is not yet closed.
    const size_t held = i + 1 == chunks_.size() ? size_t(next_ - c.data.get()) : c.size;
    return {c.data.get(), held};
}

bool DlistCellReader::next(int32_t& lastX, int32_t& lastY, DlistRecord& out) {
    // The loop skips empty chunks. before_ adds the bytes of the chunk just finished so that
    // consumed() counts across chunks.
    while (p_ == end_) {
        if (next_ >= bytes_.chunkCount()) return false;
        before_ += size_t(end_ - start_);
        const DlistCellBytes::Span span = bytes_.chunk(next_++);
        start_ = p_ = span.data;
        end_ = span.data + span.size;
    }
    return genDlistDecode(p_, end_, lastX, lastY, out);
}

bool DlistCellReader::atEnd() const {
    if (p_ != end_) return false;
    for (size_t i = next_; i < bytes_.chunkCount(); ++i) {
        if (bytes_.chunk(i).size) return false;
    }
    return true;
}

} // namespace tracemill
