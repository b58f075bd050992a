// The items of a save's "left out" line, one per warning of left_out.h: what the line says of
// what the saves told with that warning. The line tells every item in the order of the table
// (left_out_items.cpp), joined by "; ": what the file cannot hold first (entities, objects,
// records, values), then what it keeps only in part or changed, each as a count of what it
// counts with, where they help, the kinds or names after it:
//   "3 entities (2 SPLINE, 1 MTEXT); 12 header values ($COORDS, $OSMODE, ...); the lineweights
//   of 3 layers and 120 entities; the preview picture"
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
};

// Every item, in the order of the line.
std::span<const LeftOutItem> wrLeftOutItems();
// The item of a warning; null for a warning that is no item of the line.
const LeftOutItem* wrLeftOutItem(int warning);

// The line of what was told, by warning: every item told, in the order of the items, joined by
// "; "; empty when nothing was told.
std::string wrLeftOutLine(const std::map<int, LeftOutCounts>& told);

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
