#include "toolkit/display/file_lookup_walk.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "toolkit/core/class_list.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/fonts/drawing_fonts.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/table_records.h"
#include "toolkit/display/display_interface.h"

namespace tracemill {
namespace {

using Key = std::pair<const Drawing*, uint64_t>;

struct MissingRing {
    std::array<std::string, kMissingFontSlots> names;
    int16_t count = 0;
    int16_t next = 0;
    explicit MissingRing(const DrawingFonts& fonts)
        : names(fonts.missing), count(fonts.missingCount), next(fonts.missingNext) {}
    bool same(const DrawingFonts& fonts) const {
        return count == fonts.missingCount && next == fonts.missingNext && names == fonts.missing;
    }
};

// What the walk under way has found: the styles whose fonts it looked up, and for each
// drawing and block whether drawing it can look a file up (display generation serves one walk
// at a time).
struct FoundSoFar {
    bool on = false;
    // The drawing's ring of missing font names right after the style's look-up.
    std::map<Key, MissingRing> styles;
    std::map<const Drawing*, bool> linetypesNameFiles;
    std::map<Key, bool> blocksNameFiles;
};

FoundSoFar& found() {
    static FoundSoFar state;
    return state;
}

bool linetypesNameFiles(const Drawing& drawing) {
    auto [place, added] = found().linetypesNameFiles.try_emplace(&drawing, false);
    if (!added) return place->second;
    for (const auto& linetype : drawing.linetypes) {
        if (genLinetypeNamesFiles(&linetype.record)) {
            place->second = true;
            break;
        }
    }
    return place->second;
}

} // namespace

void genFindFilesOnly(bool on) {
    found() = FoundSoFar{};
    found().on = on;
}

bool genFindsFilesOnly() { return found().on; }

bool genLinetypeNamesFiles(const LinetypeRecord* linetype) {
    if (!linetype) return false;
    const int count = std::min<int>(linetype->dashCount, kMaxLinetypeDashes);
    for (int i = 0; i < count; ++i) {
        if (!linetype->dashes[size_t(i)].style.isNull()) return true;
    }
    return false;
}

void genNoteStyleFontsFound(const Drawing* drawing, const StyleRecord& style) {
    if (!drawing || !found().on) return;
    // Only the style as the drawing stores it: a record drawn with another font under the same
    // handle looked up other fonts.
    const auto* stored = dbLookupNode(*drawing, drawing->styles, style.handle);
    if (stored && stored->record == style) found().styles.insert_or_assign({drawing, style.handle.value}, MissingRing(drawing->fonts));
}

bool genStyleFontsFound(const Drawing* drawing, Handle style) {
    if (!drawing) return false;
    // After the look-up each of the style's fonts is loaded or in the ring of missing names; a
    // name noted since may have pushed one out of the ring, which a look-up would search again.
    const auto noted = found().styles.find({drawing, style.value});
    return noted != found().styles.end() && noted->second.same(drawing->fonts);
}

bool genKindNamesNoFile(const Drawing* drawing, uint16_t kind) {
    switch (kind) {
    case kEntityLine:
    case kEntityPoint:
    case kEntityCircle:
    case kEntityEllipse:
    case kEntitySpline:
    case kEntityArc:
    case kEntityTrace:
    case kEntitySolid:
    case kEntityFace3d:
    case kEntityRay:
    case kEntityXline:
        return true;
    default:
        return drawing && kind != 0 && kind == dbClassLwpolyline(drawing->classes);
    }
}

bool genBlockNamesFiles(Drawing* drawing, Handle block) {
    if (!drawing) return true;
    auto [place, added] = found().blocksNameFiles.try_emplace(Key{drawing, block.value}, true);
    if (!added) return place->second;
    const BlockNode* node = dbLookupBlock(*drawing, block);
    if (!node || !node->entityList || (node->record.flags & kBlockExternalReference) || linetypesNameFiles(*drawing))
        return true;
    for (const EntityNode& entity : *node->entityList) {
        const uint16_t kind = entity.record.header.type;
        if (kind != kEntityBlock && kind != kEntityEndBlock && !genKindNamesNoFile(drawing, kind)) return true;
    }
    place->second = false;
    return false;
}

} // namespace tracemill
