#include "toolkit/display/text/shape_reach.h"

namespace tracemill {
namespace {

// The number of the measuring pass under way: a count, not an address, so it cannot name
// anything freed. The toolkit draws on one thread at a time.
uint64_t gMeasuringPass = 1;

// The drawing's reaches of the pass under way (those of an earlier pass forgotten).
ShapeReaches& reachesOfThisPass(DrawingFonts& fonts) {
    if (fonts.shapeReaches.pass != gMeasuringPass) {
        fonts.shapeReaches.clear();
        fonts.shapeReaches.pass = gMeasuringPass;
    }
    return fonts.shapeReaches;
}

// Whether the key is of the usual kind that is kept by character.
bool keptByCharacter(const ShapeReachKey& key) {
    return key.font == key.mainFont && !key.bigFont && key.code < 256 && key.xScale == 1.0 && key.yScale == 1.0;
}

// The table of the font, layout and draw flag, or null (made when `make`).
CharacterReaches* characterTable(ShapeReaches& reaches, const ShapeFont* font, uint8_t layoutFlags, uint8_t drawFlag,
                          bool make) {
    for (const std::unique_ptr<CharacterReaches>& table : reaches.byCharacter) {
        if (table->font == font && table->layoutFlags == layoutFlags && table->drawFlag == drawFlag) return table.get();
    }
    if (!make) return nullptr;
    auto table = std::make_unique<CharacterReaches>();
    table->font = font;
    table->layoutFlags = layoutFlags;
    table->drawFlag = drawFlag;
    reaches.byCharacter.push_back(std::move(table));
    return reaches.byCharacter.back().get();
}

} // namespace

const ShapeReach* genFindShapeReach(DrawingFonts& fonts, const ShapeReachKey& key) {
    ShapeReaches& reaches = reachesOfThisPass(fonts);
    if (keptByCharacter(key)) return genFindCharacterReach(fonts, key.font, key.layoutFlags, key.drawFlag, uint8_t(key.code));
    const auto found = reaches.kept.find(key);
    return found == reaches.kept.end() ? nullptr : &found->second;
}

const ShapeReach* genFindCharacterReach(DrawingFonts& fonts, const ShapeFont* font, uint8_t layoutFlags,
                                        uint8_t drawFlag, uint8_t code) {
    const CharacterReaches* table = characterTable(reachesOfThisPass(fonts), font, layoutFlags, drawFlag, false);
    return table && table->known[code] ? &table->reach[code] : nullptr;
}

void genKeepShapeReach(DrawingFonts& fonts, const ShapeReachKey& key, const ShapeReach& reach) {
    ShapeReaches& reaches = reachesOfThisPass(fonts);
    if (!keptByCharacter(key)) {
        reaches.kept[key] = reach;
        return;
    }
    CharacterReaches* table = characterTable(reaches, key.font, key.layoutFlags, key.drawFlag, true);
    table->known.set(key.code);
    table->reach[key.code] = reach;
}

MeasuredStyle* genFindMeasuredStyle(DrawingFonts& fonts, Handle style) {
    std::unordered_map<uint64_t, MeasuredStyle>& styles = reachesOfThisPass(fonts).styles;
    const auto found = styles.find(style.value);
    return found == styles.end() ? nullptr : &found->second;
}

void genKeepMeasuredStyle(DrawingFonts& fonts, Handle style, const MeasuredStyle& measured) {
    reachesOfThisPass(fonts).styles[style.value] = measured;
}

void genForgetShapeReaches() { ++gMeasuringPass; }

} // namespace tracemill
