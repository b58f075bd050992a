// The work of one file of a batch conversion, the same in the program and in a worker process:
// a DWG or DXF target through the conversion library, a raster image or a vector file through a
// drawing object of its own, on the layouts the run asks for.
#pragma once

#include <functional>
#include <string>

#include "app/batch/batch_settings.h"

namespace tracemill {

// What the work of a file tells as it goes: the status line and the file's per cent done.
struct BatchFileEvents {
    std::function<void(const std::string& text)> status;
    std::function<void(int percent)> progress;
};

// One file: its source, its target (made by the run) and the run's settings.
struct BatchFileJob {
    size_t index = 0;
    std::string source;
    std::string target;
};

// The toolkit's progress while a drawing of the run opens: moves the file's bar through the
// events of the file being converted (nothing when none is).
void BatchProgressCallback(int percent);
// True while a file of a batch run is converted in this process: the conversion library's
// progress then moves that file's bar (BatchProgressCallback) rather than the main frame's.
bool BatchFileUnderWay();

// The three kinds of target. True when every output was written; false with the reason. After
// a success `reason` holds what the drawing's picture left out (genLeftOutText), or nothing:
// the log tells it below the file's line as it tells a failure's reason. A drawing's target
// tells first what its file leaves out ("left out 2 SPLINE (the file cannot hold them)").
bool ConvertToDrawing(const BatchRunSettings& settings, const BatchFileJob& job, const BatchFileEvents& events,
                      std::string& reason);
bool ConvertToRaster(const BatchRunSettings& settings, const BatchFileJob& job, const BatchFileEvents& events,
                     std::string& reason);
bool ConvertToVector(const BatchRunSettings& settings, const BatchFileJob& job, const BatchFileEvents& events,
                     std::string& reason);
// The one of the three that the format code asks for (bar at 0 first, at 100 after).
bool ConvertBatchFile(const BatchRunSettings& settings, const BatchFileJob& job, const BatchFileEvents& events,
                      std::string& reason);

} // namespace tracemill
