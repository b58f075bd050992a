/*
 * Tests the entity header's out-of-line block of rarely set members. For each row of a table of
 * cases, giving a member its default leaves the header with no block and equal to a default
 * header. Any other value creates the block, and the value outlives copying, assignment and
 * moving. Setting it back to the default makes the header equal to a fresh one again. A second
 * test checks that a negative zero keeps its sign through two of the setters.
 */
#include "toolkit/core/entity_header.h"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "toolkit/core/paged_stream.h"

namespace tracemill {
namespace {

// Each member the header keeps out of line: a value besides its default, set and read back,
// and a setter that stores it.
struct ExtraMemberCase {
    // Handed to SCOPED_TRACE so that a failure names the member whose row failed.
    const char* name;
    std::function<void(EntityHeader&)> setOther;
    std::function<void(EntityHeader&)> setDefault;
    // True only while the header holds exactly what setOther stored, so it turns false again once
    // setDefault has run.
    std::function<bool(const EntityHeader&)> holdsOther;
};

const ExtraMemberCase kExtraMembers[] = {
    {"extension dictionary", [](EntityHeader& h) { h.setExtensionDictionary(Handle(0x2A)); },
     [](EntityHeader& h) { h.setExtensionDictionary(Handle()); },
     [](const EntityHeader& h) { return h.extensionDictionary() == Handle(0x2A); }},
    {"plot style", [](EntityHeader& h) { h.setPlotStyle(Handle(7)); },
     [](EntityHeader& h) { h.setPlotStyle(Handle()); },
     [](const EntityHeader& h) { return h.plotStyle() == Handle(7); }},
    {"thickness", [](EntityHeader& h) { h.setThickness(2.5); }, [](EntityHeader& h) { h.setThickness(0.0); },
     [](const EntityHeader& h) { return h.thickness() == 2.5; }},
    {"extrusion",
     [](EntityHeader& h) {
         h.setExtrusion({0.0, 1.0, 0.0});
     },
     [](EntityHeader& h) {
         // The default extrusion is the unit Z vector, not zero, so the test expects that setting
         // it back leaves no block.
         h.setExtrusion({0.0, 0.0, 1.0});
     },
     [](const EntityHeader& h) {
         return h.extrusion() == Point3{0.0, 1.0, 0.0};
     }},
    {"linetype scale", [](EntityHeader& h) { h.setLinetypeScale(0.5); },
     [](EntityHeader& h) { h.setLinetypeScale(1.0); },
     [](const EntityHeader& h) { return h.linetypeScale() == 0.5; }},
    {"extended data size", [](EntityHeader& h) { h.setXdataSize(12); },
     [](EntityHeader& h) { h.setXdataSize(0); }, [](const EntityHeader& h) { return h.xdataSize() == 12; }},
    {"extended data",
     [](EntityHeader& h) {
         // Extended data is filled in place through editXdata; three bytes are written, and
         // holdsOther checks them by count and by the last byte.
         h.editXdata().create(16)->bytes = {1, 2, 3};
     },
     [](EntityHeader& h) { h.setXdata({}); },
     [](const EntityHeader& h) {
         // Presence is checked before the bytes are read, so an absent value fails the check
         // instead of indexing into nothing.
         return h.xdata() && h.xdata().bytes().size() == 3 && h.xdata().bytes()[2] == 3;
     }},
    {"reactors", [](EntityHeader& h) { h.editReactors().push_back(Handle(9)); },
     [](EntityHeader& h) { h.setReactors({}); },
     [](const EntityHeader& h) { return h.reactors() == HandleList{Handle(9)}; }},
};

TEST(EntityHeader, KeepsEachRarelySetMemberOutOfLineOnlyOnceSet) {
    for (const ExtraMemberCase& c : kExtraMembers) {
        SCOPED_TRACE(c.name);
        EntityHeader plain;
        // Called on a fresh header, this checks that a setter given the default does not allocate
        // the block.
        c.setDefault(plain);
        EXPECT_FALSE(plain.hasExtras()) << "the default needs no block";
        EXPECT_EQ(plain, EntityHeader());

        EntityHeader set;
        c.setOther(set);
        EXPECT_TRUE(set.hasExtras());
        EXPECT_TRUE(c.holdsOther(set));
        EXPECT_NE(set, EntityHeader());

        // A copy owns its own block: changing one leaves the other as it was.
        EntityHeader copy = set;
        // Only the original is reset. The copy must still hold the value, which fails if the two
        // headers share one block.
        c.setDefault(set);
        EXPECT_TRUE(c.holdsOther(copy));
        EXPECT_FALSE(c.holdsOther(set));
        // A block back at the defaults equals a header without one.
        EXPECT_EQ(set, EntityHeader());

        EntityHeader assigned;
        assigned = copy;
        EXPECT_EQ(assigned, copy);
        // Only the moved-to header is checked; the moved-from copy's state is not relied on.
        EntityHeader moved = std::move(copy);
        EXPECT_TRUE(c.holdsOther(moved));
    }
}

TEST(EntityHeader, KeepsTheSignOfANegativeZero) {
    // -0.0 compares equal to the default 0.0 but is written as it was read.
    EntityHeader h;
    // The value is read back with std::signbit below, because == treats -0.0 and 0.0 as equal.
    h.setThickness(-0.0);
    EXPECT_TRUE(std::signbit(h.thickness()));
    h.setExtrusion({-0.0, 0.0, 1.0});
    EXPECT_TRUE(std::signbit(h.extrusion().x));
}

} // namespace
} // namespace tracemill
