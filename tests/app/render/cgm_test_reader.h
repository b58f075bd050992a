// A reader of the binary CGM files the CGM device writes, written from the encoding rules
// (command headers in the short and long form, the partition flag, padding to even lengths,
// short strings, 16-bit integers, direct colours). It walks a file element by element and
// gives back the picture's polylines and polygons with their colours, or what is wrong; and
// draws the picture onto an image as a reader shows it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/render/devices/cgm_format.h"
#include "app/render/devices/output_device.h"
#include "app/render/devices/point_buffer.h"
#include "external_tools.h"

namespace tracemill::test {

// What readers take for a colour the file leaves unstated: a black ground, white ink.
inline constexpr render::ColorRef kCgmReaderBackground = gdi::rgb(0, 0, 0);
inline constexpr render::ColorRef kCgmReaderInk = gdi::rgb(255, 255, 255);

struct CgmPrimitive {
    render::ColorRef colour = 0; // the file's colour in force, else kCgmReaderInk
    std::vector<render::ShortPoint> points;
    int partitions = 0; // partitions of the element it came from
    bool colourStated = true; // a colour record came before it
    size_t element = 0;       // its place among the file's elements
};

struct CgmFile {
    std::string error; // empty when the file was read to its END METAFILE
    std::string name;  // the string of BEGIN METAFILE
    std::string description;
    std::string pictureName;
    int16_t vdcExtent[4] = {};
    std::vector<render::cgm::ElementId> elements; // in file order
    std::vector<CgmPrimitive> polylines;          // with the line colour in force
    std::vector<CgmPrimitive> polygons;           // with the fill colour in force
    render::ColorRef edgeColour = 0;
    std::optional<render::ColorRef> background; // BACKGROUND COLOUR
};

CgmFile ReadCgm(const std::vector<uint8_t>& bytes);

// The picture as a reader shows it, one pixel a VDC unit with y upwards: the background
// (kCgmReaderBackground when the file states none), then in file order the polygons filled
// and edged in their colour and the polylines one pixel wide.
RgbImage DrawCgm(const CgmFile& file, int width, int height);

} // namespace tracemill::test
