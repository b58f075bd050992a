// Blocks of memory taken straight from the system, aligned to 2 MiB and advised to the kernel as
// candidates for huge pages (on Linux), for arrays that a pass fills once: filling them faults
// memory in 2 MiB at a time instead of 4 KiB (on a virtual machine each 4 KiB fault can cost
// 10-15 microseconds, 30 ms for 8 MB; the same block in huge pages about half a millisecond).
// Elsewhere they come from the general heap. Header only, so that every layer can take them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tracemill {

inline constexpr std::size_t kHugePageAlignment = std::size_t(2) << 20;

// Whether this is a build with AddressSanitizer: such builds keep arrays on the general heap,
// where the sanitizer checks every access to them.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizerBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizerBuild = true;
#else
inline constexpr bool kAddressSanitizerBuild = false;
#endif
#else
inline constexpr bool kAddressSanitizerBuild = false;
#endif

// `bytes` rounded up to whole 2 MiB.
inline std::size_t HugePageBlockSize(std::size_t bytes) {
    return (bytes + kHugePageAlignment - 1) / kHugePageAlignment * kHugePageAlignment;
}

// `bytes` (rounded up to whole 2 MiB) of memory aligned to 2 MiB, advised for huge pages when
// `adviseHugePages`; null when memory is exhausted. Its contents are zero on Linux, undefined
// elsewhere. Free it with FreeHugePageBlock and the same size.
inline void* AllocateHugePageBlock(std::size_t bytes, bool adviseHugePages) {
    if (bytes == 0 || bytes > SIZE_MAX - 2 * kHugePageAlignment) return nullptr;
    const std::size_t size = HugePageBlockSize(bytes);
#if defined(__linux__)
    // Map one alignment more than needed and give back what lies outside the aligned block.
    const std::size_t span = size + kHugePageAlignment;
    void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePageAlignment - 1) & ~(std::uintptr_t(kHugePageAlignment) - 1);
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
    return std::aligned_alloc(kHugePageAlignment, size);
#endif
}

// Faults in every page of a block of `bytes` taken with AllocateHugePageBlock, leaving its
// contents as they are: a thread with nothing else to do (one waiting for a read) pays for the
// memory a pass is about to fill, instead of the pass itself.
inline void FaultInHugePageBlock(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    constexpr std::size_t kSmallPage = 4096;
    auto* bytesOf = static_cast<volatile unsigned char*>(block);
    const std::size_t size = HugePageBlockSize(bytes);
    for (std::size_t at = 0; at < size; at += kSmallPage) bytesOf[at] = bytesOf[at];
}

inline void FreeHugePageBlock(void* block, std::size_t bytes) noexcept {
    if (!block) return;
#if defined(__linux__)
    munmap(block, HugePageBlockSize(bytes));
#else
    (void)bytes;
    std::free(block);
#endif
}

} // namespace tracemill
