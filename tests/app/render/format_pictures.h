// Every export format of a drawing's current view as the programs people open them with draw
// it (the CGM by the tests' own reader), beside the bitmap export: for the tests that compare
// pictures across formats and drawings.
#pragma once

#include <QImage>

#include <optional>
#include <string>
#include <vector>

#include "app/render/drawing_object.h"
#include "external_tools.h"

namespace tracemill::test {

// Pixels for the bitmap, points for the vector files: every reader draws a point a pixel.
inline constexpr int kFormatWidth = 800;
inline constexpr int kFormatHeight = 600;

// A picture file read as RGB on white (readers that leave the ground transparent show it white).
std::optional<RgbImage> ReadPicture(const std::filesystem::path& path);

// One vector format as a reader draws it.
struct Drawn {
    const char* format;
    std::optional<RgbImage> picture;
    // Where the picture's frame (the bitmap's 800 x 600) starts in the reader's image.
    int frameLeft = 0;
    int frameTop = 0;
};

// The current view of `object` exported (files named `base` and the format's suffix) as the
// bitmap and every vector format, drawn by the readers.
void ExportAndDraw(CDrawingObject& object, bool extents, const std::string& base, RgbImage& bitmap,
                   std::vector<Drawn>& drawn);

// The view of `object` printed through the print path onto a white page of width x height
// pixels: zoomed to the extents of such a page (`extents`), or as it stands. The object's saved
// view comes back afterwards.
QImage PrintedPage(CDrawingObject& object, int width, int height, bool extents);

} // namespace tracemill::test
