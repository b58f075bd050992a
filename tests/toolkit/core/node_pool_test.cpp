#include "toolkit/core/node_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <set>
#include <vector>

#include "toolkit/core/entity_record.h"

namespace tracemill {
namespace {

// Slots stay apart, aligned and intact while others come and go, freed slots are reused, and
// slabs go back once empty (all but the last one). Sizes go in steps of 8: a slot of 16n bytes
// is aligned to 16, any other to 8 (a type's size is a multiple of its alignment).
TEST(NodePool, SlotsAreDistinctAlignedAndKeepTheirBytes) {
    const struct {
        size_t asked, slot, alignment;
    } cases[] = {{40, 40, 8}, {33, 40, 8}, {48, 48, 16}, {120, 120, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        NodePool pool(c.asked);
        EXPECT_EQ(pool.slotSize(), c.slot);
        const size_t count = 3 * kNodePoolSlabBytes / pool.slotSize();  // spans several slabs
        std::vector<unsigned char*> slots;
        for (size_t i = 0; i < count; ++i) {
            auto* slot = static_cast<unsigned char*>(pool.allocate());
            ASSERT_NE(slot, nullptr);
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(slot) % c.alignment, 0u);
            std::memset(slot, int(i & 0xFF), pool.slotSize());
            slots.push_back(slot);
        }
        EXPECT_EQ(pool.liveSlots(), count);
        EXPECT_GE(pool.slabCount(), 3u);
        std::vector<unsigned char*> sorted = slots;
        std::sort(sorted.begin(), sorted.end());
        for (size_t i = 1; i < sorted.size(); ++i) ASSERT_GE(size_t(sorted[i] - sorted[i - 1]), pool.slotSize());

        // Free every other slot in a shuffled order: the rest keep their bytes.
        std::vector<size_t> order(count);
        for (size_t i = 0; i < count; ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
        std::set<unsigned char*> freed;
        for (size_t i : order) {
            if (i % 2) {
                pool.release(slots[i]);
                freed.insert(slots[i]);
            }
        }
        for (size_t i = 0; i < count; i += 2) {
            for (size_t b = 0; b < pool.slotSize(); ++b) ASSERT_EQ(slots[i][b], (unsigned char)(i & 0xFF)) << i;
        }
        // New slots come from the freed ones before any new slab.
        const size_t slabs = pool.slabCount();
        for (size_t i = 0; i < freed.size(); ++i) ASSERT_TRUE(freed.count(static_cast<unsigned char*>(pool.allocate())));
        EXPECT_EQ(pool.slabCount(), slabs);
        EXPECT_EQ(pool.liveSlots(), count);
    }
}

// A slab filled by its last untouched slot or by its last freed one hands out no more: the
// next slot comes from another slab, and every slot lies within its slab.
TEST(NodePool, AFilledSlabHandsOutNoMore) {
    NodePool pool(1008);
    const auto slabOf = [](void* slot) {
        return reinterpret_cast<std::uintptr_t>(slot) & ~(std::uintptr_t(kNodePoolSlabBytes) - 1);
    };
    const auto inItsSlab = [&](void* slot) {
        return reinterpret_cast<std::uintptr_t>(slot) + pool.slotSize() <= slabOf(slot) + kNodePoolSlabBytes;
    };
    std::vector<void*> first;  // every slot of the first slab
    void* next = pool.allocate();
    while (first.empty() || slabOf(next) == slabOf(first.front())) {
        ASSERT_TRUE(inItsSlab(next));
        first.push_back(next);
        next = pool.allocate();
    }
    ASSERT_GT(first.size(), 2u);
    EXPECT_EQ(std::set<void*>(first.begin(), first.end()).size(), first.size());
    EXPECT_EQ(pool.slabCount(), 2u);

    // Two slots of the full slab freed come back, the second filling it again.
    pool.release(first[1]);
    pool.release(first.back());
    const std::set<void*> again = {pool.allocate(), pool.allocate()};
    EXPECT_EQ(again, (std::set<void*>{first[1], first.back()}));
    void* after = pool.allocate();
    EXPECT_EQ(slabOf(after), slabOf(next));
    EXPECT_TRUE(inItsSlab(after));
    EXPECT_NE(after, next);
    EXPECT_EQ(pool.slabCount(), 2u);
    EXPECT_EQ(pool.liveSlots(), first.size() + 2);
}

TEST(NodePool, EmptySlabsGoBackButTheLast) {
    NodePool pool(224);
    std::vector<void*> slots;
    const size_t perSlab = kNodePoolSlabBytes / pool.slotSize();
    for (size_t i = 0; i < 4 * perSlab; ++i) slots.push_back(pool.allocate());
    EXPECT_GE(pool.slabCount(), 4u);
    for (void* slot : slots) pool.release(slot);
    EXPECT_EQ(pool.liveSlots(), 0u);
    EXPECT_EQ(pool.slabCount(), 1u);
    // The kept slab serves again.
    void* again = pool.allocate();
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(pool.slabCount(), 1u);
    pool.release(again);
}

// The slabs after a pool's first are cut from runs of address space shared by the pools: slabs
// of two pools taken in turn, past the end of one run, never overlap; a slab given back takes
// no other slab's bytes with it, and slabs taken after it overlap no live one.
TEST(NodePool, SlabsOfPoolsTakenInTurnStayApart) {
    NodePool first(2048);
    NodePool second(2040);
    const auto slabOf = [](void* slot) {
        return reinterpret_cast<std::uintptr_t>(slot) & ~(std::uintptr_t(kNodePoolSlabBytes) - 1);
    };
    struct Taken {
        std::vector<void*> slots;
        std::vector<std::uintptr_t> slabs;  // in the order taken, each marked in its first slot
    };
    const auto grow = [&](NodePool& pool, Taken& taken, size_t slabs) {
        while (taken.slabs.size() < slabs) {
            void* slot = pool.allocate();
            ASSERT_NE(slot, nullptr);
            taken.slots.push_back(slot);
            if (taken.slabs.empty() || slabOf(slot) != taken.slabs.back()) {
                taken.slabs.push_back(slabOf(slot));
                std::memcpy(slot, &taken.slabs.back(), sizeof(std::uintptr_t));
            }
        }
    };
    const auto marksKept = [](const Taken& taken, const std::vector<void*>& marked) {
        for (size_t i = 0; i < marked.size(); ++i) {
            std::uintptr_t mark = 0;
            std::memcpy(&mark, marked[i], sizeof mark);
            if (mark != taken.slabs[i]) return false;
        }
        return true;
    };
    Taken a, b;
    for (size_t slabs = 1; slabs <= 12; ++slabs) {  // 24 slabs: more than one run
        grow(first, a, slabs);
        grow(second, b, slabs);
    }
    std::set<std::uintptr_t> all(a.slabs.begin(), a.slabs.end());
    all.insert(b.slabs.begin(), b.slabs.end());
    EXPECT_EQ(all.size(), a.slabs.size() + b.slabs.size());
    const auto firstSlots = [&](const Taken& taken) {
        std::vector<void*> marked;
        for (void* slot : taken.slots)
            if (marked.size() < taken.slabs.size() && slabOf(slot) == taken.slabs[marked.size()] &&
                (marked.empty() || slabOf(marked.back()) != slabOf(slot)))
                marked.push_back(slot);
        return marked;
    };
    const std::vector<void*> markedB = firstSlots(b);
    ASSERT_EQ(markedB.size(), b.slabs.size());
    EXPECT_TRUE(marksKept(b, markedB));

    // The first pool's slabs go back (but its last); the second's keep their bytes.
    for (void* slot : a.slots) first.release(slot);
    EXPECT_EQ(first.slabCount(), 1u);
    EXPECT_TRUE(marksKept(b, markedB));

    // New slabs of the first pool overlap none of the second's.
    Taken again;
    grow(first, again, 6);
    for (std::uintptr_t slab : again.slabs) EXPECT_EQ(std::count(b.slabs.begin(), b.slabs.end(), slab), 0);
    EXPECT_TRUE(marksKept(b, markedB));
    for (void* slot : again.slots) first.release(slot);
    for (void* slot : b.slots) second.release(slot);
}

TEST(NodePool, SizesShareAPoolPerEightBytesAndLargeOnesUseTheHeap) {
    EXPECT_EQ(dbNodePoolFor(1), dbNodePoolFor(8));
    EXPECT_NE(dbNodePoolFor(8), dbNodePoolFor(9));
    EXPECT_EQ(dbNodePoolFor(201), dbNodePoolFor(208));
    EXPECT_NE(dbNodePoolFor(200), dbNodePoolFor(201));
    EXPECT_EQ(dbNodePoolFor(120)->slotSize(), 120u);
    EXPECT_EQ(dbNodePoolFor(kNodePoolLargestSlot)->slotSize(), kNodePoolLargestSlot);
    EXPECT_EQ(dbNodePoolFor(kNodePoolLargestSlot + 1), nullptr);

    void* large = dbNodeAllocate(kNodePoolLargestSlot + 1);
    std::memset(large, 1, kNodePoolLargestSlot + 1);
    dbNodeFree(large, kNodePoolLargestSlot + 1);
}

// Stored records and their boxed bodies take their storage from the pools. (Sanitizer
// builds give each node a heap block of its own unless slabs are asked for, as here.)
TEST(NodePool, StoredRecordsAndBoxedBodiesLiveInThePools) {
    const NodePoolSlabsInUse slabs;
    NodePool* nodes = dbNodePoolFor(sizeof(EntityNode));
    NodePool* inserts = dbNodePoolFor(sizeof(InsertBody));
    ASSERT_NE(nodes, inserts) << "the node and the boxed body are told apart by their pools";
    EXPECT_EQ(nodes->slotSize(), sizeof(EntityNode)) << "a node takes no slot larger than itself";
    const size_t nodesBefore = nodes->liveSlots();
    const size_t insertsBefore = inserts->liveSlots();
    {
        EntityList list;
        for (int i = 0; i < 100; ++i) {
            EntityRecord entity;
            entity.header.type = 1;
            InsertBody insert;
            insert.block = Handle(uint64_t(i) + 1);
            entity.body = insert;
            ASSERT_NE(dbListAppendRecord(EntityNode(std::move(entity)), &list), nullptr);
        }
        EXPECT_EQ(nodes->liveSlots(), nodesBefore + 100);
        EXPECT_EQ(inserts->liveSlots(), insertsBefore + 100);
        EntityRecord copy = list.begin()->record;  // the copy boxes its own body
        EXPECT_EQ(inserts->liveSlots(), insertsBefore + 101);
        delete new (std::nothrow) EntityNode();
    }
    EXPECT_EQ(nodes->liveSlots(), nodesBefore);
    EXPECT_EQ(inserts->liveSlots(), insertsBefore);
}

// Element arrays of records (LWPOLYLINE vertices): small ones take pool slots of their byte
// size, bare points or whole vertices, large ones the heap; growing, copying and freeing keep
// the pools' counts right and the elements intact.
TEST(NodePool, PooledArraysGrowCopyAndGiveBackTheirSlots) {
    const NodePoolSlabsInUse slabs;
    NodePool* eightPoints = dbNodePoolFor(8 * sizeof(Point2));
    NodePool* eightWhole = dbNodePoolFor(8 * sizeof(LwpolylineVertex));
    const size_t pointsBefore = eightPoints->liveSlots();
    const size_t wholeBefore = eightWhole->liveSlots();
    {
        LwpolylineVertices vertices;
        vertices.reserve(8);  // an empty list makes room for whole vertices
        EXPECT_EQ(eightWhole->liveSlots(), wholeBefore + 1);
        // Past the largest slot the array moves to the heap, keeping every vertex.
        const size_t many = kNodePoolLargestSlot / sizeof(LwpolylineVertex) * 3;
        for (size_t i = 0; i < many; ++i) vertices.push_back({{double(i), -double(i)}, 0.5, 0.25, double(i % 3)});
        EXPECT_EQ(eightPoints->liveSlots(), pointsBefore);
        EXPECT_EQ(eightWhole->liveSlots(), wholeBefore);
        LwpolylineVertices copy;
        copy.assign(vertices.begin(), std::next(vertices.begin(), 8));
        EXPECT_EQ(eightWhole->liveSlots(), wholeBefore + 1);
        LwpolylineVertices points;
        points.assign(8, LwpolylineVertex{});
        EXPECT_EQ(eightPoints->liveSlots(), pointsBefore + 1);
        for (size_t i = 0; i < many; ++i) {
            ASSERT_EQ(vertices[i].point.x, double(i)) << i;
            ASSERT_EQ(vertices[i].endWidth, double(i % 3)) << i;
        }
        EXPECT_EQ(copy.point(7).y, -7.0);
        EXPECT_EQ(copy.bulge(7), 0.5);
    }
    EXPECT_EQ(eightPoints->liveSlots(), pointsBefore);
    EXPECT_EQ(eightWhole->liveSlots(), wholeBefore);
}

} // namespace
} // namespace tracemill
