#include "toolkit/core/large_block.h"

#include <cstdlib>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tracemill {
namespace {

std::size_t wholeAlignments(std::size_t bytes) {
    return (bytes + kLargeBlockAlignment - 1) / kLargeBlockAlignment * kLargeBlockAlignment;
}

} // namespace

void* dbAllocateLargeBlock(std::size_t bytes, bool adviseHugePages) {
    if (bytes == 0 || bytes > SIZE_MAX - 2 * kLargeBlockAlignment) return nullptr;
    const std::size_t size = wholeAlignments(bytes);
#if defined(__linux__)
    // Map one alignment more than needed and give back what lies outside the aligned block.
    const std::size_t span = size + kLargeBlockAlignment;
    void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kLargeBlockAlignment - 1) & ~(std::uintptr_t(kLargeBlockAlignment) - 1);
    if (aligned > start) munmap(mapped, aligned - start);
    const std::uintptr_t end = aligned + size;
    if (start + span > end) munmap(reinterpret_cast<void*>(end), start + span - end);
    auto* block = reinterpret_cast<void*>(aligned);
#if defined(MADV_HUGEPAGE)
    // Only advice: where the kernel has no huge pages to give, the block is faulted in by pages.
    if (adviseHugePages) madvise(block, size, MADV_HUGEPAGE);
#else
    (void)adviseHugePages;
#endif
    return block;
#else
    (void)adviseHugePages;
    return std::aligned_alloc(kLargeBlockAlignment, size);
#endif
}

void dbFreeLargeBlock(void* block, std::size_t bytes) noexcept {
    if (!block) return;
#if defined(__linux__)
    munmap(block, wholeAlignments(bytes));
#else
    (void)bytes;
    std::free(block);
#endif
}

LargeBlock& LargeBlock::operator=(LargeBlock&& other) noexcept {
    if (this != &other) {
        reset();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

bool LargeBlock::allocate(std::size_t bytes) {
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
