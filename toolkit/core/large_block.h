// Large blocks of memory (a whole file's bytes, the slabs of the node pool) taken straight from
// the system, aligned to 2 MiB and advised to the kernel as candidates for huge pages (on
// Linux), so that filling them faults memory in 2 MiB at a time instead of 4 KiB, and reading
// them takes one translation entry per 2 MiB. Elsewhere they come from the general heap.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tracemill {

inline constexpr std::size_t kLargeBlockAlignment = std::size_t(2) << 20;

// `bytes` (rounded up to whole 2 MiB) of memory aligned to 2 MiB, advised for huge pages when
// `adviseHugePages`; null when memory is exhausted. Its contents are zero on Linux, undefined
// elsewhere. Free it with dbFreeLargeBlock and the same size.
void* dbAllocateLargeBlock(std::size_t bytes, bool adviseHugePages);
void dbFreeLargeBlock(void* block, std::size_t bytes) noexcept;

// A block that frees itself: the bytes of a file read whole.
class LargeBlock {
public:
    LargeBlock() = default;
    ~LargeBlock() { reset(); }
    LargeBlock(LargeBlock&& other) noexcept : data_(other.data_), size_(other.size_) {
        other.data_ = nullptr;
        other.size_ = 0;
    }
    LargeBlock& operator=(LargeBlock&& other) noexcept;
    LargeBlock(const LargeBlock&) = delete;
    LargeBlock& operator=(const LargeBlock&) = delete;

    // Replaces the block by one of `bytes` bytes (advised for huge pages); false, and no block,
    // when memory is exhausted.
    bool allocate(std::size_t bytes);
    void reset() noexcept;

    uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace tracemill
