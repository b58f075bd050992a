// Raster images the program draws itself, instead of receiving their rows from display
// generation (the program's hook sets take the rows, output hooks 16 and 17; a pass draws
// images itself only while SetHostDrawnImages is on, e.g. `tmexport --host-images`).
//
// Output hook 20 (LoadHostImageHook) loads the picture an IMAGE entity names, once per file
// and drawing: it is kept in the drawing object's HostImageCache, and the entity keeps the
// picture's address as its host word. Output hook 19 (one per hook set) maps the picture onto
// the image's corners on the device (its insertion point at the picture's bottom left) and
// clips it, through the device context, to the frame display generation clipped to the
// viewport and to the image's own clip boundary.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "app/image/dib.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/display/hook_sets/hook_set.h"

namespace tracemill {

struct ClippedRasterRecord;

// One loaded picture and its forms for the grey and the black-and-white colour modes, made
// the first time a pass asks for them.
class HostImage {
public:
    explicit HostImage(CDib picture);
    // The picture as drawn in a colour mode (see RasterPixelColour); null when it cannot be
    // made. Two-colour pictures are drawn as raster rows draw them: the lighter of their two
    // colours white, the other black.
    const CDib* ForColourMode(int16_t colourMode) const;

private:
    CDib picture_;
    mutable std::unique_ptr<CDib> grey_;
    mutable std::unique_ptr<CDib> blackWhite_;
};

// The pictures of one drawing, by the file name their entities give.
class HostImageCache {
public:
    HostImageCache();
    ~HostImageCache();
    HostImageCache(const HostImageCache&) = delete;
    HostImageCache& operator=(const HostImageCache&) = delete;

    // The picture of that name, found and read the first time (null when it cannot be: that
    // is remembered too).
    HostImage* Load(const std::string& fileName, HostWord host);
    void Clear();
    size_t Count() const { return images_.size(); }

private:
    std::map<std::string, std::unique_ptr<HostImage>> images_;
};

// Whether the installers of the screen, print and DC sets put the hooks below into slots 19
// and 20 (off at start: display generation sends the rows). The null, extents and device sets
// never do.
void SetHostDrawnImages(bool on);
bool GetHostDrawnImages();

// Hook 20: the picture's HostImage as the entity's word; null without a drawing object or
// when the file cannot be found or read (display generation then frames the image).
void LoadHostImageHook(const char* fileName, HostWord& image, HostWord host);

// Hook 19 of the screen set: the picture on the target.
void ScreenHostImageHook(const ClippedRasterRecord& image, HostWord host);
// Of the print set: every corner and clip point turned and shifted onto the page (so the
// picture turns with the page); nothing while the print output flag is clear.
void PrintHostImageHook(const ClippedRasterRecord& image, HostWord host);
// Of the DC set: the picture into the target, its clipped area white in the mask.
void DcHostImageHook(const ClippedRasterRecord& image, HostWord host);

// A set that draws raster images itself: hook 20 loads them, `draw` is its hook 19.
constexpr HookSetFunctions WithHostImages(HookSetFunctions set, FillRecordHook draw) {
    set.fillRecord = draw;
    set.clippedImage = LoadHostImageHook;
    return set;
}

} // namespace tracemill
