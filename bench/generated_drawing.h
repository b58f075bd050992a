// The drawing object benchmarks' drawing: the load benchmark's drawing of mixed entities
// written as binary DXF into a folder, opened by a drawing object as the program opens a
// drawing, and the file removed again.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/render/drawing_object.h"
#include "bench/dxf_twin_writer.h"

namespace tracemill::bench {

// Writes the drawing as binary DXF into the folder: its path.
inline std::filesystem::path writeGeneratedDrawing(int entities, const std::filesystem::path& folder,
                                                   const std::string& name) {
    const std::filesystem::path ascii = folder / (name + ".dxf");
    const std::filesystem::path binary = folder / (name + ".dxfb");
    writeTwin(ascii, binary, entities);
    std::filesystem::remove(ascii);
    return binary;
}

// False (with a message) when the drawing does not open.
inline bool openGeneratedDrawing(CDrawingObject& drawing, int entities, const std::filesystem::path& folder,
                                 const std::string& name) {
    const std::filesystem::path binary = writeGeneratedDrawing(entities, folder, name);
    const int16_t opened = drawing.Open(binary.string().c_str(), nullptr, true, "");
    std::filesystem::remove(binary);
    if (opened != 0) std::fprintf(stderr, "the drawing does not open: %d\n", opened);
    return opened == 0;
}

} // namespace tracemill::bench
