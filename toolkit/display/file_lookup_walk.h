// A walk that only finds the files a drawing names: the fonts of its text styles, the shape
// files of its linetypes, its external references and what they name in turn. It is the walk
// an open makes before the first picture, whose one pass with a host draws everything: what
// it looks up it looks up as a whole pass would (the same hooks, the same order, without the
// host), and it passes over what can look nothing up:
//   - lines, arcs, circles, ellipses, splines, points, solids, traces, 3D faces, rays,
//     construction lines and light polylines whose linetype draws no shape or text;
//   - TEXT, ATTRIB and ATTDEF in a style whose fonts this walk has looked up already, while no
//     font was noted missing since (a text looks up nothing but its style's fonts; a font found
//     stays loaded, and one missing is not searched again while its name is in the drawing's
//     ring of missing names, which a name noted since may have pushed it out of);
//   - block references without attributes to a block of the drawing (not an external
//     reference) that holds nothing but the kinds above, in a drawing whose linetypes draw no
//     shape or text.
// Everything else is drawn as in any pass (with the null hook set: nothing comes out). What
// such a walk collects of the extents is not the drawing's: the host forgets it afterwards
// (genForgetCollectedExtents).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "toolkit/core/fonts/drawing_fonts.h"
#include "toolkit/core/handle.h"

namespace tracemill {

struct Drawing;
struct EntityRecord;
struct LinetypeRecord;
struct StyleRecord;

// What a walk that finds files has learnt of one drawing, kept in the drawing's display context
// (`DisplayContext::filesFound`), so that it goes with the drawing and no drawing made later at
// its address takes it: the styles whose fonts the walk looked up, whether the drawing's
// linetypes name files, and for each block whether a reference to it can look a file up.
// `walk` is the number of the walk that learnt it: the next walk starts with nothing.
struct FilesFound {
    // The drawing's ring of missing font names right after a style's look-up.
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
    uint64_t walk = 0;
    std::map<uint64_t, MissingRing> styles;  // by the style's handle
    std::optional<bool> linetypesNameFiles;
    std::map<uint64_t, bool> blocksNameFiles;  // by the block's handle
};

// genFindFilesOnly (display_interface.h) starts and ends the walk's mode; whether it is on.
bool genFindsFilesOnly();

// Whether drawing the linetype can look a file up (a dash with a shape or a text in a style).
bool genLinetypeNamesFiles(const LinetypeRecord* linetype);

// The fonts of the style record were looked up in this walk (text_fonts.cpp tells it), and
// whether the fonts of the drawing's style of that handle, as it is stored, were.
void genNoteStyleFontsFound(const Drawing* drawing, const StyleRecord& style);
bool genStyleFontsFound(const Drawing* drawing, Handle style);

// Whether drawing a reference to the block can look a file up, for a walk that finds files:
// false only for a block of the drawing (no external reference) holding nothing but kinds that
// look nothing up, in a drawing none of whose linetypes names a file. Kept for the walk.
bool genBlockNamesFiles(Drawing* drawing, Handle block);

// Whether an entity of the kind, drawn with a linetype that names no file, looks nothing up.
bool genKindNamesNoFile(const Drawing* drawing, uint16_t kind);

} // namespace tracemill
