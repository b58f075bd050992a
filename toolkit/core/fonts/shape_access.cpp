/*
 * Locates a character's shape for the glyph output. It tries a big font's hashed slots, then a
 * binary search of the primary font's sorted index, and on a hit sets that font's cursor to the
 * shape's byte offset. The cursor is the only state it leaves for later reads. findEntry searches
 * sortedIndex alone, so genSortShapeIndex must have built it after the index was read.
 */
#include "toolkit/core/fonts/shape_access.h"

#include <algorithm>
#include <span>

#include "toolkit/core/code_pages.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/memory_services.h"

namespace tracemill {

namespace {

// Codes below this count as in range of a big font that has any range.
inline constexpr uint16_t kBigFontRangeStart = 0xDE;

// The lead byte is the code's high byte: 0x8140 has lead 0x81 and lies in a range 0x81 to 0x84.
bool inBigFontRange(const ShapeFont& bigFont, uint16_t code) {
    if (bigFont.ranges.empty()) return false;
    if (code < kBigFontRangeStart) return true;
    const uint16_t lead = code >> 8;
    return std::any_of(bigFont.ranges.begin(), bigFont.ranges.end(),
                       [lead](const BigFontRange& range) { return range.first <= lead && lead <= range.last; });
}

// Searches the big font's slots from the one the code hashes to, on to the last and round from
// slot 0, so that a character stored before its start slot is found too.
bool findInBigFont(ShapeFont& bigFont, uint16_t code) {
    const size_t slots = bigFont.bigIndex.size();
    if (slots == 0) return false;
    // The start slot swaps the code's two bytes and steps back one: code 0x0102 with 10 slots
    // gives (2*256+1) % 10 - 1 = 2. A start of -1, or one in the last two slots, becomes 0; code
    // 0x4181 with 10 slots gives 8 and so starts at 0. Every slot is still tried once.
    long start = long(((code & 0xFF) * 256 + (code >> 8)) % slots) - 1;
    if (start < 0 || start >= long(slots) - 2) start = 0;
    for (size_t i = 0; i < slots; ++i) {
        const BigFontSlot& slot = bigFont.bigIndex[(size_t(start) + i) % slots];
        if (slot.code == code) {
            bigFont.cursor.offset = slot.offset;
            return true;
        }
    }
    return false;
}

// lower_bound lands on the first entry of the number, which the stable sort leaves as the first of
// that number in the file; an empty sortedIndex gives null.
const ShapeIndexEntry* findEntry(const ShapeFont& font, uint16_t number) {
    const ShapeIndexEntry key{number, 0};
    const auto found = std::lower_bound(
        font.sortedIndex.begin(), font.sortedIndex.end(), key,
        [](const ShapeIndexEntry& a, const ShapeIndexEntry& b) { return genCompareShapeNumbers(a, b) < 0; });
    return found != font.sortedIndex.end() && found->number == number ? &*found : nullptr;
}

} // namespace

namespace {

// The search of genFindShape, the primary font tried for each of the candidates in turn.
ShapeFont* findShape(Drawing* drawing, ShapeFont* primary, ShapeFont* bigFont, uint16_t code, uint16_t flags,
                     bool standIns) {
    if (!primary) return nullptr;
    if (primary->kind & kFontKindTrueType) return primary;
    if (bigFont && (inBigFontRange(*bigFont, code) || (flags & kFindShapeAlwaysBigFont)) &&
        findInBigFont(*bigFont, code)) {
        return bigFont;
    }
    // The big-font test above still sees the code as given; only the primary font's search uses
    // the converted one. unicode starts as the code, so the code stays as it was when the call
    // writes nothing.
    if ((primary->kind & kFontKindUnifont) && (flags & kFindShapeConvertCode) && drawing && drawing->header) {
        uint16_t unicode = code;
        dbCodePageToUnicode(drawing->header->dwgcodepage, code, unicode);
        code = unicode;
    }
    const uint16_t candidates[3] = {code, uint16_t('?'), uint16_t(' ')};
    for (const uint16_t candidate : std::span(candidates, standIns ? 3 : 1)) {
        if (const ShapeIndexEntry* entry = findEntry(*primary, candidate)) {
            primary->cursor.offset = entry->offset;
            return primary;
        }
    }
    return nullptr;
}

} // namespace

ShapeFont* genFindShape(Drawing* drawing, ShapeFont* primary, ShapeFont* bigFont, uint16_t code, uint16_t flags) {
    return findShape(drawing, primary, bigFont, code, flags, true);
}

ShapeFont* genFindOwnShape(Drawing* drawing, ShapeFont* primary, ShapeFont* bigFont, uint16_t code, uint16_t flags) {
    return findShape(drawing, primary, bigFont, code, flags, false);
}

ShapeCursor genGetShapeCursor(const ShapeFont& font) { return font.cursor; }

int genSetShapeCursor(ShapeFont& font, ShapeCursor cursor) {
    font.cursor = cursor;
    return 1;
}

int genCompareShapeNumbers(const ShapeIndexEntry& a, const ShapeIndexEntry& b) {
    return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
}

int genSortShapeIndex(ShapeFont& font) {
    // sortedIndex is filled as a copy; index itself is left in file order.
    if (!dbTryResize(font.sortedIndex, font.index.size())) return 0;
    std::copy(font.index.begin(), font.index.end(), font.sortedIndex.begin());
    std::stable_sort(font.sortedIndex.begin(), font.sortedIndex.end(),
                     [](const ShapeIndexEntry& a, const ShapeIndexEntry& b) { return genCompareShapeNumbers(a, b) < 0; });
    return 1;
}

} // namespace tracemill
