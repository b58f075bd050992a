// Raster export: a drawing object rendered once into a bitmap and written as a BMP, JPEG, GIF
// or PCX file, with, when asked, a black-and-white mask beside it ("<name>_mask.bmp", white
// wherever something was drawn) made in the same pass.
#pragma once

#include <cstdint>
#include <string>

#include "app/render/export_formats.h"
#include "app/render/export_progress.h"

namespace tracemill {

class CDrawingObject;

// Raster format ids: the writers of the raster export formats.
inline constexpr int32_t kRasterBmp = ExportFormatRowOf(ExportFormat::Bmp).device;
inline constexpr int32_t kRasterJpeg = ExportFormatRowOf(ExportFormat::Jpeg).device;
inline constexpr int32_t kRasterGif = ExportFormatRowOf(ExportFormat::Gif).device;
inline constexpr int32_t kRasterPcx = ExportFormatRowOf(ExportFormat::Pcx).device;

// The extension the output path takes (".bmp", ".jpg", ".gif", ".pcx"); empty for another id.
std::string RasterFormatExtension(int32_t formatId);
// The path of the mask of an image written to `path`.
std::string RasterMaskPath(const std::string& path);

// Whether a picture drawn in the colour mode and written in the format keeps the true colours
// it drew: BMP and JPEG in the 256-colour mode are then written in 24 bits when one of them is
// none of the indices' colours (else in the 8 bits of the colour indices' table, as every
// picture without them). GIF and PCX, and the grey and black-and-white modes, keep the table: a
// true colour becomes the nearest colour it holds.
bool RasterKeepsTrueColours(int16_t colourMode, int32_t formatId);

// Why the last raster export of the process returned false (None after one that returned true).
enum class RasterExportFailure { None, Refused, Memory, Write };
RasterExportFailure GetLastRasterExportFailure();

// The current view at width x height pixels (one of them may be 0 with `zoomExtents`, which
// completes it from the drawing's extents and zooms to them), pens `penWidth` pixels wide;
// `quality` 1 to 10 for JPEG. True when the image (and the mask) were written, and after a
// Stop, which leaves no file; false for a size that names no picture, a format id outside 1
// to 4 (nothing written), a bitmap that cannot be made, or a file that cannot be written (no
// image is left without its mask then). The object returns to the view and size last saved
// on it (keeping its colour mode), as after a vector export, so that the next export of the
// same view frames it the same. The mask goes to `maskPath`, or to RasterMaskPath(path) when
// it is empty.
bool ExportRasterImage(CDrawingObject* drawing, int32_t width, int32_t height, int32_t penWidth, bool zoomExtents,
                       int32_t formatId, int32_t quality, bool mask, std::string path, std::string maskPath = {});

// Why a raster export to `image` (with its mask at `mask`, none when empty) wrote nothing, as
// every entry point tells it: "IMAGE cannot be written: REASON" (the system's reason); where
// only the mask could not be written, "MASK cannot be written: REASON (the mask of IMAGE, which
// is not kept without it)"; else the image of WIDTH x HEIGHT pixels could not be made.
std::string RasterOutputFailure(const std::string& image, const std::string& mask, int32_t width, int32_t height);

// One paper layout, whole, at pixelsPerUnit pixels per paper unit into the top left of a
// width x height bitmap on white. The view state is the object's own again afterwards.
bool ExportLayoutRasterImage(CDrawingObject* drawing, int32_t width, int32_t height, int32_t layout,
                             double pixelsPerUnit, int32_t penWidth, int32_t formatId, int32_t quality, bool mask,
                             std::string path);

} // namespace tracemill
