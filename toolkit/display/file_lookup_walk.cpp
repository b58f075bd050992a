#include "toolkit/display/file_lookup_walk.h"

#include <algorithm>

#include "toolkit/core/class_list.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/fonts/drawing_fonts.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/table_records.h"
#include "toolkit/display/display_context.h"
#include "toolkit/display/display_interface.h"

namespace tracemill {
namespace {

// Whether the walk is on, and its number: a count, so that nothing a drawing kept of an earlier
// walk is taken (display generation serves one walk at a time).
struct FilesWalk {
    bool on = false;
    uint64_t number = 1;
};

FilesWalk& filesWalk() {
    static FilesWalk walk;
    return walk;
}

// What this walk has learnt of the drawing (what an earlier one learnt forgotten); null for a
// drawing that is not displayed, of which nothing is kept.
FilesFound* foundOf(const Drawing* drawing) {
    DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    if (!context) return nullptr;
    FilesFound& found = context->filesFound;
    if (found.walk != filesWalk().number) {
        found = FilesFound{};
        found.walk = filesWalk().number;
    }
    return &found;
}

bool linetypesNameFiles(const Drawing& drawing) {
    FilesFound* found = foundOf(&drawing);
    if (found && found->linetypesNameFiles) return *found->linetypesNameFiles;
    bool names = false;
    for (const auto& linetype : drawing.linetypes) {
        if (genLinetypeNamesFiles(&linetype.record)) {
            names = true;
            break;
        }
    }
    if (found) found->linetypesNameFiles = names;
    return names;
}

bool blockNamesFiles(Drawing& drawing, Handle block) {
    const BlockNode* node = dbLookupBlock(drawing, block);
    if (!node || !node->entityList || (node->record.flags & kBlockExternalReference) || linetypesNameFiles(drawing))
        return true;
    for (const EntityNode& entity : *node->entityList) {
        const uint16_t kind = entity.record.header.type;
        if (kind != kEntityBlock && kind != kEntityEndBlock && !genKindNamesNoFile(&drawing, kind)) return true;
    }
    return false;
}

} // namespace

void genFindFilesOnly(bool on) {
    filesWalk().on = on;
    ++filesWalk().number;
}

bool genFindsFilesOnly() { return filesWalk().on; }

bool genLinetypeNamesFiles(const LinetypeRecord* linetype) {
    if (!linetype) return false;
    const int count = std::min<int>(linetype->dashCount, kMaxLinetypeDashes);
    for (int i = 0; i < count; ++i) {
        if (!linetype->dashes[size_t(i)].style.isNull()) return true;
    }
    return false;
}

void genNoteStyleFontsFound(const Drawing* drawing, const StyleRecord& style) {
    if (!filesWalk().on) return;
    FilesFound* found = foundOf(drawing);
    if (!found) return;
    // Only the style as the drawing stores it: a record drawn with another font under the same
    // handle looked up other fonts.
    const auto* stored = dbLookupNode(*drawing, drawing->styles, style.handle);
    if (stored && stored->record == style)
        found->styles.insert_or_assign(style.handle.value, FilesFound::MissingRing(drawing->fonts));
}

bool genStyleFontsFound(const Drawing* drawing, Handle style) {
    const FilesFound* found = foundOf(drawing);
    if (!found) return false;
    // After the look-up each of the style's fonts is loaded or in the ring of missing names; a
    // name noted since may have pushed one out of the ring, which a look-up would search again.
    const auto noted = found->styles.find(style.value);
    return noted != found->styles.end() && noted->second.same(drawing->fonts);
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
    FilesFound* found = foundOf(drawing);
    if (!found) return blockNamesFiles(*drawing, block);
    const auto kept = found->blocksNameFiles.find(block.value);
    if (kept != found->blocksNameFiles.end()) return kept->second;
    const bool names = blockNamesFiles(*drawing, block);
    found->blocksNameFiles[block.value] = names;
    return names;
}

} // namespace tracemill
