#include "toolkit/core/large_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace tracemill {
namespace {

// Blocks of sizes around the 2 MiB alignment are aligned, hold every byte asked for apart from
// each other, and start zeroed on Linux (a file shorter than its size leaves zeros behind it).
TEST(LargeBlock, BlocksAreAlignedDistinctAndWholeAroundTheAlignment) {
    const size_t sizes[] = {1, 4095, kLargeBlockAlignment - 1, kLargeBlockAlignment, kLargeBlockAlignment + 1,
                            5 * kLargeBlockAlignment + 3};
    std::vector<LargeBlock> blocks;
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        LargeBlock block;
        ASSERT_TRUE(block.allocate(size));
        ASSERT_NE(block.data(), nullptr);
        EXPECT_EQ(block.size(), size);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.data()) % kLargeBlockAlignment, 0u);
#if defined(__linux__)
        for (size_t i = 0; i < size; i += 4096) EXPECT_EQ(block.data()[i], 0) << i;
        EXPECT_EQ(block.data()[size - 1], 0);
#endif
        for (size_t i = 0; i < size; i += 4096) block.data()[i] = uint8_t(size + i);
        block.data()[size - 1] = uint8_t(size);
        blocks.push_back(std::move(block));
        EXPECT_EQ(block.data(), nullptr) << "a block moved away leaves none behind";
        EXPECT_EQ(block.size(), 0u);
    }
    // No block wrote into another.
    for (size_t b = 0; b < blocks.size(); ++b) {
        const size_t size = sizes[b];
        for (size_t i = 0; i + 1 < size; i += 4096) ASSERT_EQ(blocks[b].data()[i], uint8_t(size + i)) << b << " " << i;
        EXPECT_EQ(blocks[b].data()[size - 1], uint8_t(size));
    }
}

// Asking for nothing or for more than any system has gives no block and leaves none behind;
// assigning a block over another frees the other.
TEST(LargeBlock, ImpossibleSizesGiveNoBlockAndAssignmentReplaces) {
    for (size_t size : {size_t(0), SIZE_MAX, SIZE_MAX / 2}) {
        LargeBlock block;
        ASSERT_TRUE(block.allocate(16));
        EXPECT_FALSE(block.allocate(size)) << size;
        EXPECT_EQ(block.data(), nullptr);
        EXPECT_EQ(block.size(), 0u);
    }
    LargeBlock first;
    LargeBlock second;
    ASSERT_TRUE(first.allocate(100));
    ASSERT_TRUE(second.allocate(3 * kLargeBlockAlignment));
    uint8_t* const kept = second.data();
    first = std::move(second);
    EXPECT_EQ(first.data(), kept);
    EXPECT_EQ(first.size(), 3 * kLargeBlockAlignment);
    first.data()[first.size() - 1] = 7;
    first.reset();
    EXPECT_EQ(first.data(), nullptr);
}

// A vector grows from the heap into large blocks and keeps its elements through every move of
// its storage; copies and shrinking keep them too; large storage lies on the 2 MiB alignment
// (outside sanitizer builds, which keep it on the heap).
TEST(LargeBlock, LargeVectorsKeepTheirElementsAcrossTheStorageKinds) {
    LargeVector<uint64_t> values;
    const size_t count = 3 * kLargeBlockAlignment / sizeof(uint64_t) + 5;
    for (size_t i = 0; i < count; ++i) {
        values.push_back(i * 2654435761u);
        if (!kLargeVectorsOnTheHeap && values.capacity() * sizeof(uint64_t) >= kLargeBlockAlignment) {
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(values.data()) % kLargeBlockAlignment, 0u) << i;
        }
    }
    LargeVector<uint64_t> copy = values;
    values.resize(10);
    values.shrink_to_fit();
    for (size_t i = 0; i < count; ++i) ASSERT_EQ(copy[i], i * 2654435761u) << i;
    for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i], i * 2654435761u);
    EXPECT_THROW(LargeBlockAllocator<uint64_t>().allocate(SIZE_MAX / 4), std::bad_alloc);
}

} // namespace
} // namespace tracemill
