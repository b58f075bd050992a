#include "toolkit/core/node_pool.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "toolkit/core/large_block.h"

namespace tracemill {

namespace {

constexpr std::size_t kSlotStep = NodePool::kSlotStep;

std::size_t roundToSlot(std::size_t size) {
    return size == 0 ? kSlotStep : (size + kSlotStep - 1) / kSlotStep * kSlotStep;
}

#if defined(__linux__)
// Slabs advised for huge pages are cut, in address order, from runs of address space mapped
// and advised kSlabsPerRun slabs at a time: one mapping, its trimming to the alignment and one
// advice serve 16 slabs instead of one (a large load takes about a hundred slabs, four system
// calls each before). A slab of a run takes no memory until it is written; each is unmapped
// alone when its pool gives it back, and a run is never handed out twice. Shared by all the
// pools, as the pools are by the process.
constexpr std::size_t kSlabsPerRun = 16;
char* gRunNext = nullptr;
char* gRunEnd = nullptr;

void* takeAdvisedSlab() {
    if (gRunNext == gRunEnd) {
        auto* run = static_cast<char*>(dbAllocateLargeBlock(kSlabsPerRun * kNodePoolSlabBytes, true));
        if (!run) return dbAllocateLargeBlock(kNodePoolSlabBytes, true);
        gRunNext = run;
        gRunEnd = run + kSlabsPerRun * kNodePoolSlabBytes;
    }
    void* slab = gRunNext;
    gRunNext += kNodePoolSlabBytes;
    return slab;
}
#endif

// kNodePoolSlabBytes of memory aligned to its size; null when memory is exhausted.
void* mapSlab(bool adviseHugePages) {
    static_assert(kNodePoolSlabBytes == kLargeBlockAlignment, "a slab is one aligned large block");
#if defined(__linux__)
    if (adviseHugePages) return takeAdvisedSlab();
#endif
    return dbAllocateLargeBlock(kNodePoolSlabBytes, adviseHugePages);
}

void unmapSlab(void* slab) { dbFreeLargeBlock(slab, kNodePoolSlabBytes); }

} // namespace

NodePool::NodePool(std::size_t slotSize)
    : slotSize_(roundToSlot(slotSize)), slotsPerSlab_((kNodePoolSlabBytes - kSlabHeadBytes) / slotSize_) {
    static_assert(kSlabHeadBytes % kSlotAlignment == 0, "slots after the slab head stay aligned");
    static_assert(kSlotAlignment % kSlotStep == 0, "a slot of 16n bytes is aligned to 16");
}

NodePool::~NodePool() {
    for (Slab* list : {partial_, full_}) {
        while (list) {
            Slab* next = list->next;
            list->~Slab();
            unmapSlab(list);
            list = next;
        }
    }
}

NodePool::Slab* NodePool::newSlab() {
    void* memory = mapSlab(slabCount_ > 0);
    if (!memory) return nullptr;
    ++slabCount_;
    return new (memory) Slab();
}

void NodePool::pushPartial(Slab* slab) noexcept {
    slab->previous = nullptr;
    slab->next = partial_;
    if (partial_) partial_->previous = slab;
    partial_ = slab;
}

void NodePool::unlinkSlab(Slab* slab) noexcept {
    Slab*& head = slab->full ? full_ : partial_;
    if (slab->previous)
        slab->previous->next = slab->next;
    else
        head = slab->next;
    if (slab->next) slab->next->previous = slab->previous;
    slab->previous = slab->next = nullptr;
}

void* NodePool::allocateSlow() {
    if (!partial_) {
        Slab* slab = newSlab();
        if (!slab) return nullptr;
        pushPartial(slab);
    }
    Slab* slab = partial_;
    void* slot;
    if (slab->freeSlots) {
        slot = slab->freeSlots;
        slab->freeSlots = *static_cast<void**>(slot);
    } else {
        slot = reinterpret_cast<char*>(slab) + kSlabHeadBytes + slab->untouched * slotSize_;
        ++slab->untouched;
    }
    ++slab->live;
    ++liveSlots_;
    if (!slab->freeSlots && slab->untouched == slotsPerSlab_) {
        unlinkSlab(slab);
        slab->full = true;
        slab->next = full_;
        if (full_) full_->previous = slab;
        full_ = slab;
    }
    return slot;
}

void NodePool::release(void* slot) noexcept {
    if (!slot) return;
    auto* slab = reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(slot) &
                                         ~(std::uintptr_t(kNodePoolSlabBytes) - 1));
    *static_cast<void**>(slot) = slab->freeSlots;
    slab->freeSlots = slot;
    --slab->live;
    --liveSlots_;
    if (slab->full) {
        unlinkSlab(slab);
        slab->full = false;
        pushPartial(slab);
    }
    if (slab->live == 0 && slabCount_ > 1) {
        unlinkSlab(slab);
        slab->~Slab();
        unmapSlab(slab);
        --slabCount_;
    }
}

NodePoolSlabsInUse::NodePoolSlabsInUse() noexcept : previous_(node_pool_detail::gBypassed) {
    node_pool_detail::gBypassed = false;
}

NodePoolSlabsInUse::~NodePoolSlabsInUse() { node_pool_detail::gBypassed = previous_; }

NodePool* node_pool_detail::makePool(std::size_t index) noexcept {
    NodePool*& pool = gPools[index];
    if (!pool) pool = new (std::nothrow) NodePool(index * kSlotStep);
    return pool;
}

void node_pool_detail::throwNoMemory() { throw std::bad_alloc(); }

} // namespace tracemill
