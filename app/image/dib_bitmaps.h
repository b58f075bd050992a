// Bitmaps of Qt and packed DIBs, both ways. A QImage plays the part of a DIB section (a
// bitmap in the program's memory that keeps its bit count), a QPixmap that of a device
// bitmap (the display's depth, colours only). Qt draws on true-colour surfaces only, so no
// palette is ever realised: a palette only chooses the colour table of an image of 8 bits or
// fewer.
#pragma once

#include <QImage>
#include <QPixmap>
#include <optional>

#include "app/image/packed_dib.h"
#include "platform/gdi/device_context.h"

namespace tracemill {

// The QImage text key under which DibToDibSection keeps a bit count its format does not show
// (4 bits in an 8-bit indexed image; 16 and 32 bits in a 32-bit one).
inline constexpr const char* kDibBitCountKey = "DibBitCount";

// The picture at its own bit count: 1 bit as a monochrome image and 4 and 8 bits as an indexed
// image (with the colour table), 24 bits as RGB888, 16 and 32 bits as RGB32. A null image for
// an empty, run-length or damaged block.
QImage DibToDibSection(const PackedDib& dib);
// The picture as the display shows it (RGB32); `palette` has nothing to choose on a
// true-colour display. A null image as above.
QImage DibToBitmap(const PackedDib& dib, const Palette* palette = nullptr);

// The block of a QImage: of the bit count kept under kDibBitCountKey, else that of its format
// (1 for monochrome, 8 for indexed, 16 for RGB555, 24 for RGB888, 32 for the others). None for
// a null image.
std::optional<PackedDib> DibSectionToDib(const QImage& section);
// The block of a device bitmap at its depth rounded (RoundDeviceBitCount), or at `bitCount`
// when not 0 (the table of 8 bits or fewer from `palette`, else as ConvertDibFormat makes it).
std::optional<PackedDib> BitmapToDib(const QPixmap& bitmap, const Palette* palette = nullptr, int bitCount = 0);
// The same, run-length encoded when `compression` asks for it (1 with 8 bits, 2 with 4 bits;
// none for other combinations).
std::optional<PackedDib> BitmapToDibEx(const QPixmap& bitmap, int bitCount, uint32_t compression,
                                       const Palette* palette = nullptr);

// Copies the bitmap at its size to (x, y) of the context, leaving out its pixels of colour
// `transparent` (the keyed blit of the device-context layer). False for a null image.
bool DrawTransparentBitmap(gdi::DeviceContext& dc, const QImage& bitmap, int32_t x, int32_t y,
                           gdi::ColorRef transparent);

} // namespace tracemill
