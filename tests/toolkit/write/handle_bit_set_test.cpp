// The set of handles a DXF save has written: bits for the covered run, a hash set beyond it.
#include <gtest/gtest.h>

#include <cstdint>

#include "toolkit/write/handle_bit_set.h"

namespace tracemill {
namespace {

TEST(HandleBitSet, EachHandleOnceWhereverItLies) {
    HandleBitSet set;
    set.insert(5000); // held before the cover reaches it
    set.cover(1000, 1u << 20);
    EXPECT_EQ(set.coveredEnd(), 1024u);
    struct Case {
        uint64_t handle;
        bool added;
    };
    const Case cases[] = {
        {0, true},         {1, true},           {63, true},      {64, true},       {64, false},
        {1023, true},      {1023, false},       {1024, true},    {1024, false},    {5000, false},
        {~uint64_t(0), true}, {~uint64_t(0), false}, {1, false},
    };
    for (const Case& c : cases) EXPECT_EQ(set.insert(c.handle), c.added) << c.handle;
    EXPECT_EQ(set.size(), 8u);

    // A wider cover takes what lay beyond into its bits; a narrower one changes nothing.
    set.cover(8192, 1u << 20);
    set.cover(64, 1u << 20);
    EXPECT_EQ(set.coveredEnd(), 8192u);
    for (uint64_t handle : {uint64_t(0), uint64_t(1024), uint64_t(5000), ~uint64_t(0)})
        EXPECT_TRUE(set.contains(handle)) << handle;
    EXPECT_FALSE(set.contains(5001));
    EXPECT_FALSE(set.insert(5000));
    EXPECT_EQ(set.size(), 8u);
}

// A damaged drawing's seed far beyond its records does not make the bits that large.
TEST(HandleBitSet, CoverBoundedByTheLargestAllowed) {
    HandleBitSet set;
    set.cover(uint64_t(1) << 60, 4096);
    EXPECT_EQ(set.coveredEnd(), 4096u);
    EXPECT_TRUE(set.insert(uint64_t(1) << 59));
    EXPECT_FALSE(set.insert(uint64_t(1) << 59));
}

} // namespace
} // namespace tracemill
