/*
 * The out-of-line parts of LargeBlock and the large-block entry points, which pass straight to the
 * huge-page block functions.
 */
#include "toolkit/core/large_block.h"

#include <utility>

namespace tracemill {

void* dbAllocateLargeBlock(std::size_t bytes, bool adviseHugePages) {
    return AllocateHugePageBlock(bytes, adviseHugePages);
}

void dbFreeLargeBlock(void* block, std::size_t bytes) noexcept { FreeHugePageBlock(block, bytes); }

LargeBlock& LargeBlock::operator=(LargeBlock&& other) noexcept {
    if (this != &other) {
        reset();
        // reset frees this object's block first; `other` is left empty, so its destructor frees
        // nothing.
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

bool LargeBlock::allocate(std::size_t bytes) {
    // The old block is freed before the new one is allocated, so after a failure the object holds
    // no block.
    reset();
    data_ = static_cast<uint8_t*>(dbAllocateLargeBlock(bytes, true));
    size_ = data_ ? bytes : 0;
    return data_ != nullptr;
}

void LargeBlock::reset() noexcept {
    dbFreeLargeBlock(data_, size_);
    data_ = nullptr;
    size_ = 0;
}

} // namespace tracemill
