// The dependency scan without its window: each drawing of a list is opened through the
// conversion library and asked for the files it needs; the result holds each drawing's path
// followed by its files sorted by kind (CompareFilesByKind), with "*****" between one
// drawing's block and the next.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "app/convert/conversion_library.h"

namespace tracemill {

inline constexpr const char* kDependencyScanMarker = "*****";

struct DependencyScanResult {
    std::vector<std::string> entries;     // the result layout above
    std::vector<std::string> missing;     // files a drawing names that exist nowhere, each once
    std::vector<std::string> unreadable;  // drawings that could not be opened (listed without files)
};

// Scans `drawings` in order. `drawingDone` runs after each drawing with the number done;
// `percent`, when given, gets the progress of the drawing being read (0 to 100) through the
// conversion library's progress callbacks, which are removed again at the end.
DependencyScanResult RunDependencyScan(const std::vector<std::string>& drawings,
                                       const std::function<void(size_t done)>& drawingDone,
                                       DwgProgressStep percent);

} // namespace tracemill
