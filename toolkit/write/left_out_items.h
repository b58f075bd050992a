// The items of a save's "left out" line, one per warning of left_out.h: what the line says of
// what the saves told with that warning. The line tells every item in the order of the table
// (left_out_items.cpp), joined by "; ": what the file cannot hold first (entities, objects,
// records, values), then what it keeps only in part or changed, each as a count of what it
// counts with, where they help, the kinds or names after it. The line's lead-in ("left out")
// comes first; an item the lead-in does not fit has its own, and those items come last:
//   "left out 3 entities (2 SPLINE, 1 MTEXT); 12 header values ($COORDS, $OSMODE, ...); the
//   lineweights of 3 layers and 120 entities; the preview picture; written as colour indices: 7
//   true colours"
// A writer that tells something new adds a warning number to left_out.h and one row to the
// table; the line, every tool and the program tell it from there.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>

namespace tracemill {

// What the saves told with one warning: each subject with how often.
using LeftOutCounts = std::map<std::string, int>;

struct LeftOutItem {
    int warning;
    // The subject a warning told without one is counted under ("SHAPE").
    std::string_view subject;
    // The item's words in the line, from what was told (never empty).
    std::string (*phrase)(const LeftOutCounts& counts);
    // The words the item follows in the line where the line's own lead-in ("left out") does not
    // fit it ("written as colour indices"); empty for the line's own.
    std::string_view leadIn = {};
};

// The line's own lead-in: what the hosts say before the items without one of their own.
inline constexpr std::string_view kLeftOutLeadIn = "left out";

// How many items a line holds at most: past it the last of them counts the rest ("and 2 more").
inline constexpr size_t kLeftOutItemsListed = 8;

// Every item, in the order of the line.
std::span<const LeftOutItem> wrLeftOutItems();
// The item of a warning; null for a warning that is no item of the line.
const LeftOutItem* wrLeftOutItem(int warning);

// The line of what was told, by warning: `leadIn` (the line's own, "left out") and every item
// told, in the order of the items, joined by "; ", each item of a lead-in of its own after it
// ("written as colour indices: 7 true colours"); at most kLeftOutItemsListed items, where there
// are more the last place counting the rest ("and 2 more"). Empty when nothing was told.
std::string wrLeftOutLine(const std::map<int, LeftOutCounts>& told, std::string_view leadIn = kLeftOutLeadIn);

// --- The forms the items' phrases are made of.

// How many names or kinds a phrase lists at most; the rest are counted ("and 3 more").
inline constexpr size_t kLeftOutNamesListed = 8;

// The sum of the counts.
int wrLeftOutTotal(const LeftOutCounts& counts);
// "1 entity", "3 entities".
std::string wrCounted(int count, std::string_view one, std::string_view many);
// "3 entities (2 SPLINE, 1 MTEXT)": the total, then each kind with its count, the most first.
std::string wrCountedByKind(const LeftOutCounts& counts, std::string_view one, std::string_view many);
// "12 header values ($COORDS, $OSMODE, ...)": the total, then the names in their order.
std::string wrCountedByName(const LeftOutCounts& counts, std::string_view one, std::string_view many);
// "1 LINE", "2 SPLINE, 1 HATCH": each kind with its count, as the file names kinds.
std::string wrKindsCounted(const LeftOutCounts& counts);
// "3 layers and 120 entities": each subject, a noun, with its count and its plural.
std::string wrNounsCounted(const LeftOutCounts& counts);

} // namespace tracemill
