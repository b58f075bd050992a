/*
 * Converts between a shape's number and its name for text styles that use shape files, reading the
 * style's file from disk through the input-file calls. Both lookups first check a small cache kept
 * in the drawing's fonts. On a miss they resolve the style's file path and walk the file's index
 * with visitShapeNames, caching a hit. The walk reads the plain shape-file layout at fixed
 * offsets.
 */
#include "toolkit/core/fonts/shape_names.h"

#include <vector>

#include "base/byte_order.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/in_file.h"
#include "toolkit/core/system_context.h"

namespace tracemill {

namespace {

// Fixed positions after a 24-byte header and the first and last shape numbers.
inline constexpr size_t kCountOffset = 28;
inline constexpr size_t kIndexOffset = 30;
// How much of a shape's bytes is taken for its name.
inline constexpr size_t kNameReadLimit = 512;
inline constexpr uint8_t kStyleShapeFile = 0x01;

bool containsText(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The path of a shape-file style's file; false for any other style.
bool shapeFilePath(const Drawing& drawing, const StyleRecord& style, std::string& path) {
    if (!(style.flags & kStyleShapeFile)) return false;
    std::string name = style.fontFile;
    // The name gets .shx unless it holds .shx or .SHX or has a dot fourth from its end: "sym"
    // becomes "sym.shx", while "sym.fnt" stays. A resolved path naming a TrueType file gives
    // false.
    const bool hasExtension = name.size() >= 4 && name[name.size() - 4] == '.';
    if (!containsText(name, ".shx") && !containsText(name, ".SHX") && !hasExtension) name += ".shx";
    if (gSystemContext && gSystemContext->fileFinder) {
        gSystemContext->fileFinder(name.c_str(), path, drawing.hostContext);
    } else {
        path = name;
    }
    return !containsText(path, ".TTF") && !containsText(path, ".ttf");
}

// Calls visit(number, name) for the shapes of a shape file in index order until it returns
// true; false when the file cannot be read. Index entries beyond the end of the file are not
// visited, and a name ends at the end of the file.
template <class Visit>
bool visitShapeNames(const std::string& path, Visit visit) {
    std::vector<uint8_t> bytes;
    const InFilePtr file(dbInFileOpen(path.c_str()));
    if (!file || !dbInFileReadAll(file.get(), bytes) || bytes.size() < kIndexOffset) return false;
    const size_t count = getLe16(&bytes[kCountOffset]);
    // Names are read from the data, which starts right after the index: with count 2 the pairs sit
    // at bytes 30 to 37 and the first shape at 38. Each entry's length then moves on to the next
    // shape.
    size_t data = kIndexOffset + 4 * count;
    for (size_t i = 0; i < count && kIndexOffset + 4 * i + 4 <= bytes.size(); ++i) {
        const uint8_t* pair = &bytes[kIndexOffset + 4 * i];
        std::string name;
        for (size_t at = data; at < bytes.size() && at < data + kNameReadLimit && bytes[at] != 0; ++at) {
            name.push_back(char(bytes[at]));
        }
        if (visit(getLe16(pair), name)) return true;
        data += getLe16(pair + 2);
    }
    // The result is true also when visit never accepted a shape, so callers tell a hit by their
    // own flag.
    return true;
}

} // namespace

int genShapeNameByNumber(Drawing* drawing, Handle style, uint8_t number, std::string& outName) {
    if (!drawing) return 0;
    DrawingFonts& fonts = drawing->fonts;
    for (int i = 0; i < fonts.shapeNameCount; ++i) {
        const ShapeNameCacheEntry& entry = fonts.shapeNames[i];
        if (entry.style == style && entry.number == number) {
            outName = entry.name;
            return 1;
        }
    }
    const StyleRecord* record = nullptr;
    for (const auto& node : drawing->styles) {
        if (node.record.handle == style) {
            record = &node.record;
            break;
        }
    }
    std::string path;
    if (!record || !shapeFilePath(*drawing, *record, path)) return 0;
    bool found = false;
    // number is 8-bit, so a shape numbered above 255 never matches here.
    visitShapeNames(path, [&](uint16_t shape, const std::string& name) {
        if (shape != number) return false;
        outName = name.substr(0, kShapeNameMaxLength);
        found = true;
        return true;
    });
    if (!found) return 0;
    // Once the cache is full, names found here are no longer cached.
    if (fonts.shapeNameCount < kShapeNameCacheSize) {
        fonts.shapeNames[fonts.shapeNameCount++] = ShapeNameCacheEntry{style, number, outName};
    }
    return 1;
}

int genShapeNumberByName(Drawing* drawing, std::string_view name, Handle& outStyle, uint8_t& outNumber) {
    if (!drawing) return 0;
    DrawingFonts& fonts = drawing->fonts;
    for (int i = 0; i < fonts.shapeNameCount; ++i) {
        const ShapeNameCacheEntry& entry = fonts.shapeNames[i];
        if (entry.name == name) {
            outStyle = entry.style;
            outNumber = uint8_t(entry.number);
            return 1;
        }
    }
    // The outputs are reset so that a miss leaves them as the null handle and 0.
    outStyle = Handle();
    outNumber = 0;
    for (const auto& node : drawing->styles) {
        std::string path;
        // Every shape-file style is tried in the drawing's order. The first whose file has the
        // name wins, and its shape number is cut to 8 bits.
        if (!shapeFilePath(*drawing, node.record, path)) continue;
        bool found = false;
        visitShapeNames(path, [&](uint16_t shape, const std::string& shapeName) {
            if (shapeName != name) return false;
            outNumber = uint8_t(shape);
            found = true;
            return true;
        });
        if (!found) continue;
        outStyle = node.record.handle;
        // Unlike the number lookup, a full cache restarts at entry 0 and overwrites the entries
        // from there.
        if (fonts.shapeNameCount >= kShapeNameCacheSize) fonts.shapeNameCount = 0;
        fonts.shapeNames[fonts.shapeNameCount++] =
            ShapeNameCacheEntry{outStyle, outNumber, std::string(name.substr(0, kShapeNameMaxLength))};
        return 1;
    }
    return 0;
}

} // namespace tracemill
