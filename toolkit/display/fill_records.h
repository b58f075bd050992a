// The records display generation hands the host with a picture inside a polygon (output hook
// slot 18) and with a raster image the host draws itself (slot 19, after slot 20 gave the
// image's host word).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "toolkit/core/device_point.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/core/point.h"

namespace tracemill {

struct PagedStream;

struct PictureRecord {
    // The device rectangle of the picture: x and y of its first corner, then of the opposite one.
    std::array<int32_t, 4> rect{};
    int32_t pointCount = 0;
    const DevicePoint* points = nullptr;  // the polygon the picture shows through
    PagedStream* picture = nullptr;       // the stored picture; its first byte gives its kind
};

// Where a raster image lies: its insertion point, the vectors of one pixel along its rows and
// its columns, and its size in pixels.
struct ImagePlacement {
    Point3 origin;
    Point3 u;
    Point3 v;
    double width = 0.0;
    double height = 0.0;
};

// A raster image drawn by the host (the hook 20 path): made once per entity, its host word
// filled by slot 20 and its clip boundary attached, kept with the entity; each time the
// image is drawn, a copy receives the device values of one viewport for slot 19.
struct ClippedRasterRecord {
    // The image's corners on the device: insertion, + W u, + W u + H v, + H v (its
    // bottom-left, bottom-right, top-right and top-left corners as the picture shows).
    std::array<DevicePoint, 4> corners{};
    int32_t polygonCount = 0;              // the frame, clipped to the viewport
    const DevicePoint* polygon = nullptr;
    int32_t boundaryCount = 0;             // the image's own boundary on the device, clipped to the viewport
    const DevicePoint* boundaryPoints = nullptr;
    HostWord image = nullptr;              // the host's word for the image, written by slot 20
    std::vector<Point2> boundary;          // the image's own clip boundary, in pixels (none: not clipped)
};

} // namespace tracemill
