// The state that every hook set drawing on a device context shares during a pass: the target
// (and, for raster export, the mask) device context, the pen position, the target's size, the
// print rotation and offset, the pen width, the line-weight display, the current colour index
// and the cache of 16 pens with their brushes. Each drawing object has its own, in its pass
// state (render_pass.h); the drivers set it before a pass, the hooks read and update the state
// of the drawing object they are handed.
#pragma once

#include <array>
#include <cstdint>

#include "app/render/screen_colors.h"
#include "toolkit/core/draw_colour.h"
#include "platform/gdi/device_context.h"

namespace tracemill {

// One cached pen with the solid brush of the same colour and the colour index (and true
// colour) they are for.
struct PenCacheSlot {
    gdi::Pen pen;
    gdi::Brush brush;
    uint16_t colorIndex = 0;
    int32_t trueColour = kNoTrueColour;
};

inline constexpr size_t kPenCacheSlots = 16;
// Slots 0 to 7 hold the pens of colours 0 to 7; slots 8 to 15 are reused in turn.
inline constexpr uint16_t kFirstRotatingSlot = 8;

// What a pass replaces of a device context's mapping and puts back afterwards.
struct SavedMapping {
    gdi::Point windowOrg;
    gdi::Size windowExt{1, 1};
    gdi::MapMode mapMode = gdi::MapMode::Text;
};

// No colour selected yet: the next colour change always selects a pen.
inline constexpr uint16_t kNoColorSelected = 0xFFFF;

struct GdiOutputState {
    gdi::DeviceContext* target = nullptr;
    gdi::DeviceContext* mask = nullptr;  // the mask bitmap of the raster export (DC hook set)

    int32_t lastX = 0;  // the pen position the last move-to or line-to left
    int32_t lastY = 0;

    int32_t width = 0;  // of the target
    int32_t height = 0;
    gdi::Rect clip;

    int16_t printRotation = 0;  // 0 to 3 quarter turns of the print hook set
    int32_t printOffsetX = 0;
    int32_t printOffsetY = 0;
    uint8_t printOutput = 0;    // the print hook set draws only while set

    int32_t penWidth = 0;       // device units; 0 is one pixel
    uint8_t lineWeightFlag = 0; // line weights are shown
    int32_t lineWeightValue = 0;

    uint16_t colorIndex = 0;  // kGroundColour while the ground's pen is selected
    int32_t trueColour = kNoTrueColour;  // the true colour beside the index, when it has one
    // Set when a true colour was selected that none of the indices' fixed colours is: the
    // picture may hold colours their table lacks. Who keeps the picture in that table clears it
    // before the pass (raster export).
    bool trueColourDrawn = false;
    // What the pass draws upon: the background, a paper layout's sheet, white paper; the
    // colour of kGroundColour, which a wipeout fills with.
    gdi::ColorRef groundColor = gdi::rgb(255, 255, 255);

    std::array<PenCacheSlot, kPenCacheSlots> penCache;
    int16_t currentSlot = 0;
    uint16_t nextSlot = kFirstRotatingSlot;

    gdi::Pen whitePen;
    gdi::Brush whiteBrush;

    SavedMapping targetMapping;
    SavedMapping maskMapping;
};

// The output state of the current pass (render_pass.h), for the drivers' own calls.
GdiOutputState& GetGdiOutputState();

// The pens and brushes of colours 0 to 15 of the working colour table in slots 0 to 15, the
// next slot to replace 8, and the white pen and brush; the rest as a new state has it.
void InitGdiOutputPens(GdiOutputState& state);

// Start-up: the toolkit's colour remap table to the identity, the working colour tables to the
// fixed colours, and the current pass state (the idle one) as InitRenderPassState makes it.
void InitGdiOutputState();

// Shut-down: the current pass state (the idle one) back to what it was before start-up.
void ReleaseGdiOutputState();

// Rebuilds slots 0 to 15: a solid pen of `width` and a solid brush, both in palette entry i,
// for colour index i.
void RebuildPenCache(int32_t width, const ColorTable& palette);

// Fills (0, 0, width, height) with a black pen and brush and puts the previous pen and brush
// back (the raster export clears its mask with it).
void FillDcBlack(gdi::DeviceContext& dc, int32_t width, int32_t height);

// A solid pen of a width and colour, and a solid brush of a colour.
gdi::Pen SolidPen(int32_t width, gdi::ColorRef colour);
gdi::Brush SolidBrush(gdi::ColorRef colour);

} // namespace tracemill
