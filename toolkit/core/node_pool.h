// Storage of stored records: slabs of equal slots, one run of slabs per slot size.
//
// A drawing holds one stored node per record, so a large drawing allocates millions of nodes
// of a few sizes. Taking each from the general heap costs a heap header per node, scatters the
// nodes of one list over the heap and, above all, makes the kernel fault in the heap a page at
// a time. The node pool carves nodes out of 2 MiB slabs instead: nodes of one size lie side by
// side, a slab is found from a node's address, and once a size has filled a slab its further
// slabs are advised to the kernel as candidates for huge pages (on Linux), so that a large load
// faults in 2 MiB at a time. A size's first slab gets no such advice: a small drawing then
// touches only the pages it uses.
//
// Nodes are freed one by one in any order; a slab whose last node is freed goes back to the
// system unless it is the only slab its size has left. Sizes above kNodePoolLargestSlot come
// from the general heap. Like the rest of the toolkit's state the pool is meant for one thread.
//
// Builds with AddressSanitizer give every node its own heap block instead (see
// kNodePoolBypassedByDefault), so the sanitizer checks each node for overruns, use after free
// and leaks; a test can still run the slabs there (NodePoolSlabsInUse).
#pragma once

#include <cstddef>
#include <new>

#include "toolkit/core/large_block.h"

namespace tracemill {

inline constexpr std::size_t kNodePoolSlabBytes = std::size_t(2) << 20;
inline constexpr std::size_t kNodePoolLargestSlot = 2048;

inline constexpr bool kNodePoolBypassedByDefault = kAddressSanitizerBuild;

namespace node_pool_detail {
// Set under AddressSanitizer while no NodePoolSlabsInUse lives.
inline bool gBypassed = kNodePoolBypassedByDefault;
} // namespace node_pool_detail

// Whether nodes come from the general heap instead of the slabs: always false without
// AddressSanitizer; under it true unless a NodePoolSlabsInUse lives.
inline bool dbNodePoolBypassed() noexcept {
    if constexpr (!kNodePoolBypassedByDefault) return false;
    return node_pool_detail::gBypassed;
}

// While an object of this class lives, nodes come from the slabs under AddressSanitizer too,
// so that tests of the pools' use run in a sanitizer build. Nodes taken while it lives must be
// freed while it lives (and nodes taken before, after it), since a node goes back to where the
// mode of the moment says.
class NodePoolSlabsInUse {
public:
    NodePoolSlabsInUse() noexcept;
    ~NodePoolSlabsInUse();
    NodePoolSlabsInUse(const NodePoolSlabsInUse&) = delete;
    NodePoolSlabsInUse& operator=(const NodePoolSlabsInUse&) = delete;

private:
    bool previous_;
};

// A pool of slots of one size (a multiple of 8 bytes, at most kNodePoolLargestSlot). A slot is
// aligned to 16 bytes when its size is a multiple of 16, else to 8: a type's size is a multiple
// of its alignment, so every type of an alignment up to 16 finds its slot aligned. Sizes go in
// steps of 8 so that a node of 120 bytes does not take 128: a million nodes are 8 MB less for
// the kernel to clear and the caches to carry.
class NodePool {
public:
    explicit NodePool(std::size_t slotSize);
    ~NodePool();  // releases every slab, live slots included
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;

    // A slot; null when memory is exhausted. A slot that leaves its slab some room is taken
    // here; the rest (a new slab, the slot that fills a slab) is allocateSlow's.
    void* allocate() {
        if (Slab* slab = partial_) {
            if (void* slot = slab->freeSlots) {
                void* next = *static_cast<void**>(slot);
                if (next || slab->untouched < slotsPerSlab_) {
                    slab->freeSlots = next;
                    ++slab->live;
                    ++liveSlots_;
                    return slot;
                }
            } else if (slab->untouched + 1 < slotsPerSlab_) {
                void* fresh = reinterpret_cast<char*>(slab) + kSlabHeadBytes + slab->untouched * slotSize_;
                ++slab->untouched;
                ++slab->live;
                ++liveSlots_;
                return fresh;
            }
        }
        return allocateSlow();
    }
    void release(void* slot) noexcept;

    std::size_t slotSize() const { return slotSize_; }
    std::size_t liveSlots() const { return liveSlots_; }
    std::size_t slabCount() const { return slabCount_; }

    static constexpr std::size_t kSlotStep = 8;        // slot sizes are multiples of this
    static constexpr std::size_t kSlotAlignment = 16;  // the largest alignment a slot gives

private:
    // The head of every slab; its slots follow it.
    struct Slab {
        Slab* previous = nullptr;
        Slab* next = nullptr;
        void* freeSlots = nullptr;  // freed slots, each holding the next one
        std::size_t untouched = 0;  // index of the first slot never handed out
        std::size_t live = 0;
        bool full = false;
    };
    static constexpr std::size_t kSlabHeadBytes =
        (sizeof(Slab) + kSlotAlignment - 1) / kSlotAlignment * kSlotAlignment;  // keeps slots of 16n aligned

    void* allocateSlow();  // allocate() when the slot is not simply taken
    Slab* newSlab();
    void unlinkSlab(Slab* slab) noexcept;
    void pushPartial(Slab* slab) noexcept;

    std::size_t slotSize_;
    std::size_t slotsPerSlab_;
    Slab* partial_ = nullptr;  // slabs with free slots, the one allocated from first
    Slab* full_ = nullptr;     // slabs without free slots
    std::size_t liveSlots_ = 0;
    std::size_t slabCount_ = 0;
};

namespace node_pool_detail {
inline constexpr std::size_t kPoolCount = kNodePoolLargestSlot / NodePool::kSlotStep + 1;
// The process's pools by slot size in steps of 8 bytes, made on first use. They live as long
// as the process: nodes may outlive any object that could own them.
inline NodePool* gPools[kPoolCount] = {};

constexpr std::size_t poolIndex(std::size_t size) {
    return size == 0 ? 1 : (size + NodePool::kSlotStep - 1) / NodePool::kSlotStep;
}
NodePool* makePool(std::size_t index) noexcept;  // null when memory is exhausted
[[noreturn]] void throwNoMemory();
} // namespace node_pool_detail

// The process's pool for `size` (rounded up to 8 bytes), created on first use; null for
// sizes above kNodePoolLargestSlot. For tests and measurements.
inline NodePool* dbNodePoolFor(std::size_t size) {
    if (size > kNodePoolLargestSlot) return nullptr;
    const std::size_t index = node_pool_detail::poolIndex(size);
    NodePool* pool = node_pool_detail::gPools[index];
    return pool ? pool : node_pool_detail::makePool(index);
}

// The process's node storage: a slot of at least `size` bytes from the pool of its size, or
// from the general heap for sizes above kNodePoolLargestSlot (and under AddressSanitizer).
// dbNodeAllocate throws std::bad_alloc as operator new does; dbNodeTryAllocate returns null.
inline void* dbNodeTryAllocate(std::size_t size) noexcept {
    if (dbNodePoolBypassed() || size > kNodePoolLargestSlot) return ::operator new(size, std::nothrow);
    NodePool* pool = dbNodePoolFor(size);
    return pool ? pool->allocate() : nullptr;
}

inline void* dbNodeAllocate(std::size_t size) {
    void* node = dbNodeTryAllocate(size);
    if (!node) node_pool_detail::throwNoMemory();
    return node;
}

inline void dbNodeFree(void* node, std::size_t size) noexcept {
    if (!node) return;
    if (dbNodePoolBypassed() || size > kNodePoolLargestSlot) {
        ::operator delete(node);
        return;
    }
    node_pool_detail::gPools[node_pool_detail::poolIndex(size)]->release(node);
}

// Class-level allocation for a node type `Self` that derives from PooledNode<Self>: its nodes
// come from the node pools. Nodes are deleted through their own type (node types are not
// polymorphic and nothing derives from them).
template <class Self> struct PooledNode {
    static void* operator new(std::size_t size) { return dbNodeAllocate(size); }
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return dbNodeTryAllocate(size); }
    static void operator delete(void* node) noexcept { dbNodeFree(node, sizeof(Self)); }
    static void operator delete(void* node, const std::nothrow_t&) noexcept { dbNodeFree(node, sizeof(Self)); }
};

} // namespace tracemill
