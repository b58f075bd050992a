/*
 * The left-out line is built from a fixed table of items, each pairing a warning number with a
 * phrase function, the subject used for warnings told without one, and an optional lead-in of its
 * own. Two compile-time checks keep the table's order and uniqueness. wrLeftOutLine walks the
 * table in order, keeps the warnings that have counts, and joins their phrases under lead-ins,
 * capping the number of places. The phrase helpers below turn a subject-to-count map into counted
 * English text.
 */
#include "toolkit/write/left_out_items.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "toolkit/write/file_code_page.h"
#include "toolkit/write/left_out.h"

namespace tracemill {
namespace {

// "layer" -> "layers", "entity" -> "entities".
std::string nounPlural(std::string_view noun) {
    // A final "y" after a consonant becomes "ies" ("entity" gives "entities"), but "key" gives
    // "keys". The size check keeps noun[size - 2] in range, and an empty noun gives "s".
    if (noun.size() > 1 && noun.back() == 'y' && std::string_view("aeiou").find(noun[noun.size() - 2]) == std::string_view::npos)
        return std::string(noun.substr(0, noun.size() - 1)) + "ies";
    return std::string(noun) + "s";
}

// The texts in their order, at most kLeftOutNamesListed of them, the rest counted.
std::string leftOutListed(const std::vector<std::string>& texts, std::string_view more) {
    std::string text;
    // Capped at kLeftOutNamesListed. With 10 texts, 8 are listed and " and 2 more" plus `more` ("
    // kinds" for wrCountedByKind) follows.
    const size_t shown = std::min(texts.size(), kLeftOutNamesListed);
    for (size_t i = 0; i < shown; ++i) text += (i == 0 ? "" : ", ") + texts[i];
    if (shown < texts.size()) text += " and " + std::to_string(texts.size() - shown) + " more" + std::string(more);
    return text;
}

std::string countedTotal(const LeftOutCounts& counts, std::string_view one, std::string_view many) {
    return wrCounted(wrLeftOutTotal(counts), one, many);
}

// The items in the order of the line: the entities the file leaves out (of kinds it cannot hold,
// a shape no shape file names, an insert of no block), the references to what the drawing does
// not hold, then what else the file cannot hold (objects, records, values), then what it holds
// only in part, then what it holds changed; last the items of a lead-in of their own, which the
// line's lead-in does not fit. A line tells the first kLeftOutItemsListed of them.
constexpr LeftOutItem kLeftOutItemTable[] = {
    {kWarningEntityLeftOut, "", [](const LeftOutCounts& c) { return wrCountedByKind(c, "entity", "entities"); }},
    {kWarningShapeWithoutName, "SHAPE",
     [](const LeftOutCounts& c) { return wrKindsCounted(c) + " (no shape file found names their shapes)"; }},
    {kWarningInsertWithoutBlock, "INSERT",
     [](const LeftOutCounts& c) {
         // Singular or plural wording follows the total count of inserts, not how many kinds there
         // are.
         const bool one = wrLeftOutTotal(c) == 1;
         return wrKindsCounted(c) +
                (one ? " (the drawing does not hold its block)" : " (the drawing does not hold their blocks)");
     }},
    {kWarningReferenceToNoRecord, "",
     [](const LeftOutCounts& c) {
         // Handles {"1A":1, "2F":1} give "the references to 2 records the drawing does not hold
         // (written as none)".
         return "the references to " +
                countedTotal(c, "record the drawing does not hold", "records the drawing does not hold") +
                " (written as none)";
     }},
    {kWarningObjectLeftOut, "", [](const LeftOutCounts& c) { return wrCountedByKind(c, "object", "objects"); }},
    {kWarningTableRecordLeftOut, "",
     [](const LeftOutCounts& c) { return wrCountedByKind(c, "table record", "table records"); }},
    {kWarningHeaderValueLeftOut, "",
     [](const LeftOutCounts& c) { return wrCountedByName(c, "header value", "header values"); }},
    {kWarningDimStyleValueLeftOut, "",
     [](const LeftOutCounts& c) { return wrCountedByName(c, "dimension style value", "dimension style values"); }},
    {kWarningLineweightLeftOut, "entity", [](const LeftOutCounts& c) { return "the lineweights of " + wrNounsCounted(c); }},
    {kWarningXDataLeftOut, "entity", [](const LeftOutCounts& c) { return "the extended data of " + wrNounsCounted(c); }},
    {kWarningPreviewLeftOut, "", [](const LeftOutCounts&) { return std::string("the preview picture"); }},
    {kWarningLineHeightsLost, "LINE",
     [](const LeftOutCounts& c) {
         return "the heights of " + wrKindsCounted(c) + " (the file holds one height a line)";
     }},
    {kWarningFitToleranceLost, "SPLINE",
     [](const LeftOutCounts& c) {
         return "the fit tolerances of " + wrKindsCounted(c) + " (the file holds one only with fit points)";
     }},
    {kWarningTangentsLost, "SPLINE",
     [](const LeftOutCounts& c) {
         return "the end tangents of " + wrKindsCounted(c) + " (the file holds them only with fit points)";
     }},
    {kWarningModellerDataLeftOut, "3DSOLID",
     [](const LeftOutCounts& c) { return "the modeller data of " + wrKindsCounted(c) + " (not read from the file)"; }},
    {kWarningArrowFitLost, "DIMSTYLE",
     [](const LeftOutCounts& c) {
         return "the arrow fits of " + wrKindsCounted(c) + " (the file holds none beside a text movement)";
     }},
    {kWarningGroupLeftOut, "",
     [](const LeftOutCounts& c) {
         // Kinds are listed in the map's sorted order without their counts. The counts only feed
         // the total.
         std::vector<std::string> kinds;
         for (const auto& [kind, count] : c) kinds.push_back(kind);
         // {"XRECORD":3} gives "3 groups of XRECORD (the file cannot hold them as they are)".
         const bool one = wrLeftOutTotal(c) == 1;
         return countedTotal(c, "group", "groups") + " of " + leftOutListed(kinds, "") +
                (one ? " (the file cannot hold it as it is)" : " (the file cannot hold them as they are)");
     }},
    {kWarningNameChanged, "",
     [](const LeftOutCounts& c) {
         return "the names of " + wrKindsCounted(c) + " (changed to names the file can hold)";
     }},
    {kWarningTextCutToItsField, "",
     [](const LeftOutCounts& c) { return "the ends of " + countedTotal(c, "text", "texts") + " (cut to what the file holds)"; }},
    {kWarningCharactersAsEscapes, "",
     [](const LeftOutCounts& c) {
         return countedTotal(c, "text", "texts") + " with characters the file's code page lacks (written as \\U+ codes)";
     }},
    // Written, each as the colour index nearest to it.
    {kWarningTrueColourWritten, "",
     [](const LeftOutCounts& c) { return countedTotal(c, "true colour", "true colours"); }, "written as colour indices"},
};

// Every warning is one item: a number twice would count one warning as two items.
constexpr bool eachLeftOutWarningOnce() {
    // A duplicate number would also leave wrLeftOutItem finding only the first row.
    for (size_t i = 0; i < std::size(kLeftOutItemTable); ++i)
        for (size_t j = 0; j < i; ++j)
            if (kLeftOutItemTable[i].warning == kLeftOutItemTable[j].warning) return false;
    return true;
}
static_assert(eachLeftOutWarningOnce(), "two items of the left-out line share a warning number");

// The items of a lead-in of their own come after those of the line's: an item after one of them
// would read as under its lead-in.
constexpr bool ownLeadInsLast() {
    // Once a row with its own lead-in appears, every later row must have one too.
    for (size_t i = 1; i < std::size(kLeftOutItemTable); ++i)
        if (!kLeftOutItemTable[i - 1].leadIn.empty() && kLeftOutItemTable[i].leadIn.empty()) return false;
    return true;
}
static_assert(ownLeadInsLast(), "an item of the left-out line's own lead-in follows one of a lead-in of its own");

} // namespace

// The span views the static table, so it stays valid for the whole program.
std::span<const LeftOutItem> wrLeftOutItems() { return kLeftOutItemTable; }

const LeftOutItem* wrLeftOutItem(int warning) {
    // This is a linear scan over the small table, and the first matching row wins.
    for (const LeftOutItem& item : kLeftOutItemTable)
        if (item.warning == warning) return &item;
    return nullptr;
}

std::string wrLeftOutLine(const std::map<int, LeftOutCounts>& told, std::string_view leadIn) {
    // Pointers reach into the static table and into `told`. They are used only within this call.
    std::vector<std::pair<const LeftOutItem*, const LeftOutCounts*>> items;
    for (const LeftOutItem& item : kLeftOutItemTable) {
        const auto found = told.find(item.warning);
        // A warning whose map is empty is no item, so it takes no place and no lead-in.
        if (found != told.end() && !found->second.empty()) items.emplace_back(&item, &found->second);
    }
    // Past the limit the last place of the line counts the rest.
    const size_t listed = items.size() > kLeftOutItemsListed ? kLeftOutItemsListed - 1 : items.size();
    std::string line;
    std::string_view lastLeadIn;
    for (size_t i = 0; i < listed; ++i) {
        const LeftOutItem& item = *items[i].first;
        const std::string_view itemLeadIn = item.leadIn.empty() ? leadIn : item.leadIn;
        // The separator comes before the lead-in check, so a lead-in written mid-line follows ";
        // ".
        if (!line.empty()) line += "; ";
        // A lead-in is written at the start and whenever it changes. Items sharing the line's
        // lead-in show it once: "left out 3 entities (...); the preview picture".
        if (line.empty() || itemLeadIn != lastLeadIn) {
            line += itemLeadIn;
            // The line's lead-in runs on into the phrase ("left out 3 entities"), while an item's
            // own lead-in is followed by a colon ("written as colour indices: 7 true colours").
            line += item.leadIn.empty() ? " " : ": ";
        }
        lastLeadIn = itemLeadIn;
        line += item.phrase(*items[i].second);
    }
    // The count here is of items, not of what they counted.
    if (listed < items.size()) line += "; and " + std::to_string(items.size() - listed) + " more";
    return line;
}

int wrLeftOutTotal(const LeftOutCounts& counts) {
    int sum = 0;
    for (const auto& [subject, count] : counts) sum += count;
    return sum;
}

std::string wrCounted(int count, std::string_view one, std::string_view many) {
    // Only a count of exactly 1 takes `one`, so 0 reads "0 entities".
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string wrCountedByKind(const LeftOutCounts& counts, std::string_view one, std::string_view many) {
    std::vector<std::pair<std::string, int>> kinds(counts.begin(), counts.end());
    // The sort is stable and the map is sorted by name, so kinds with equal counts stay
    // alphabetical. {"ARC":1, "MTEXT":1, "SPLINE":2} gives "2 SPLINE, 1 ARC, 1 MTEXT".
    std::stable_sort(kinds.begin(), kinds.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<std::string> texts;
    for (const auto& [kind, count] : kinds) texts.push_back(std::to_string(count) + " " + kind);
    // With the sort above this gives "4 entities (2 SPLINE, 1 ARC, 1 MTEXT)", and past 8 kinds it
    // ends "and N more kinds".
    return countedTotal(counts, one, many) + " (" + leftOutListed(texts, " kinds") + ")";
}

std::string wrCountedByName(const LeftOutCounts& counts, std::string_view one, std::string_view many) {
    std::vector<std::string> names;
    // Names appear in the map's sorted order, and their counts show only in the total.
    for (const auto& [name, count] : counts) names.push_back(name);
    return countedTotal(counts, one, many) + " (" + leftOutListed(names, "") + ")";
}

std::string wrKindsCounted(const LeftOutCounts& counts) {
    std::string text;
    // Unlike wrCountedByKind, every kind is listed, alphabetically and without a limit.
    for (const auto& [kind, count] : counts) text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + kind;
    return text;
}

std::string wrNounsCounted(const LeftOutCounts& counts) {
    std::string text;
    // `left` counts the subjects still to come, which picks the separator: ", " while two or more
    // remain, " and " before the last, and nothing after it.
    size_t left = counts.size();
    for (const auto& [noun, count] : counts) {
        // {"entity":120, "layer":3} gives "120 entities and 3 layers", because the map orders
        // "entity" first. {"layer":1} gives "1 layer".
        text += std::to_string(count) + " " + (count == 1 ? noun : nounPlural(noun));
        --left;
        text += left == 0 ? "" : left == 1 ? " and " : ", ";
    }
    return text;
}

} // namespace tracemill
