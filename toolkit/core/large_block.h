// Large blocks of memory (a whole file's bytes, the slabs of the node pool, large arrays): blocks
// of base/huge_page_block.h, so that filling them faults memory in 2 MiB at a time instead of
// 4 KiB, and reading them takes one translation entry per 2 MiB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/huge_page_block.h"

namespace tracemill {

inline constexpr std::size_t kLargeBlockAlignment = kHugePageAlignment;

// Builds with AddressSanitizer keep LargeVector storage on the general heap, so that the
// sanitizer checks every access to it (the arrays of a reader of damaged files most of all).
inline constexpr bool kLargeVectorsOnTheHeap = kAddressSanitizerBuild;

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

// An allocator that takes arrays of 2 MiB and more as large blocks and smaller ones from the
// general heap: for the arrays a large load fills and searches (an object map of a million
// entries, its index by handle), which then take one translation entry per 2 MiB.
template <class T> class LargeBlockAllocator {
public:
    using value_type = T;

    LargeBlockAllocator() = default;
    template <class U> LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
        const std::size_t bytes = count * sizeof(T);
        if (kLargeVectorsOnTheHeap || bytes < kLargeBlockAlignment) return static_cast<T*>(::operator new(bytes));
        void* block = dbAllocateLargeBlock(bytes, true);
        if (!block) throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* array, std::size_t count) noexcept {
        const std::size_t bytes = count * sizeof(T);
        if (kLargeVectorsOnTheHeap || bytes < kLargeBlockAlignment) ::operator delete(array);
        else dbFreeLargeBlock(array, bytes);
    }

    template <class U> bool operator==(const LargeBlockAllocator<U>&) const noexcept { return true; }
};

// A vector whose storage is a large block once it reaches 2 MiB.
template <class T> using LargeVector = std::vector<T, LargeBlockAllocator<T>>;

// The same allocator, but sizing a vector leaves its new elements as they are (default
// initialised) instead of clearing them: for byte arrays whose every byte is written straight
// after they are sized (a section decompressed page by page, a stream joined from its pieces),
// which would otherwise be written twice.
template <class T> class LargeBufferAllocator : public LargeBlockAllocator<T> {
public:
    template <class U> struct rebind {
        using other = LargeBufferAllocator<U>;
    };

    LargeBufferAllocator() = default;
    template <class U> LargeBufferAllocator(const LargeBufferAllocator<U>&) noexcept {}

    template <class U> void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(place)) U;
    }
    template <class U, class... Args> void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }

    template <class U> bool operator==(const LargeBufferAllocator<U>&) const noexcept { return true; }
};

// A vector of LargeBufferAllocator: resize leaves the new elements unwritten.
template <class T> using LargeBuffer = std::vector<T, LargeBufferAllocator<T>>;

} // namespace tracemill
