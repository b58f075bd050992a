/*
 * Converts one file of a batch run to the target its format code names. ConvertBatchFile checks
 * the code and picks one of three paths. Drawing codes go through the conversion library's
 * ConvertDrawingFile. Raster and vector codes go through exportFile, which opens the source into
 * its own drawing object and hands an export request to ExportOpenDrawing. Each path reports
 * through the file's BatchFileEvents and fills `reason` with a failure's cause, or after a success
 * with what the output left out. While a file is converted, currentFileEvents points at its
 * events, so the toolkit's progress calls reach that file's bar through BatchProgressCallback.
 */
#include "app/batch/batch_convert.h"

#include <memory>
#include <new>

#include "app/batch/batch_formats.h"
#include "app/batch/drawing_export.h"
#include "app/convert/conversion_library.h"
#include "app/render/conversion_calls.h"
#include "app/render/drawing_object.h"
#include "app/services/language_texts.h"

namespace tracemill {
namespace {

// The events of the file being converted, for the toolkit's progress callback.
const BatchFileEvents* currentFileEvents = nullptr;

// Points currentFileEvents at one file's events for its scope, then restores the pointer it found,
// so a conversion started inside another hands the outer file's events back when it ends.
class CurrentFile {
public:
    explicit CurrentFile(const BatchFileEvents& events) : saved_(currentFileEvents) { currentFileEvents = &events; }
    ~CurrentFile() { currentFileEvents = saved_; }
    CurrentFile(const CurrentFile&) = delete;
    CurrentFile& operator=(const CurrentFile&) = delete;

private:
    const BatchFileEvents* saved_;
};

void tellStatus(const BatchFileEvents& events, const std::string& text) {
    if (events.status) events.status(text);
}
void tellProgress(const BatchFileEvents& events, int percent) {
    if (events.progress) events.progress(percent);
}

// Maps the run's layout option to the export's layout value: all layouts to kExportEveryLayout,
// model space only to 0, and any other value to the current layout.
int32_t exportLayout(int16_t layoutOption) {
    if (layoutOption == kBatchAllLayouts) return kExportEveryLayout;
    if (layoutOption == kBatchModelSpaceOnly) return 0;
    return kExportCurrentLayout;
}

// Opens the source into a drawing object of its own and exports it as the code asks.
bool exportFile(const BatchRunSettings& settings, const BatchFileJob& job, const BatchFileEvents& events,
                std::string& reason, bool raster) {
    // The code is not checked here; ConvertBatchFile refuses unknown codes before either export
    // path runs.
    const BatchCodeInfo* code = BatchCode(settings.formatCode);
    tellProgress(events, 0);
    tellStatus(events, LookupText("TransformOpenFile", "Opening file") + " " + job.source + "...");
    std::unique_ptr<CDrawingObject> drawing(new (std::nothrow) CDrawingObject);
    if (!drawing) {
        reason = "there is no memory for the drawing";
        return false;
    }
    // Set before the drawing opens, so the toolkit's calls to BatchProgressCallback move this
    // file's bar; the old pointer comes back on every return path.
    CurrentFile current(events);
    if (!OpenDrawingForExport(*drawing, job.source, exportLayout(settings.layoutOption), BatchProgressCallback,
                              reason))
        return false;
    tellProgress(events, 0);
    tellStatus(events, LookupText("TransformSaveFile", "Saveing file") + " " + job.target + "... ");

    DrawingExportRequest request;
    request.output = job.target;
    // Only one of the two format ids is set and the other stays 0. The line width goes only with
    // raster, and the print pen sets only with vector.
    request.rasterFormat = raster ? code->rasterFormat : 0;
    request.vectorFormat = raster ? 0 : code->vectorFormat;
    request.width = settings.width;
    request.height = settings.height;
    request.zoomExtents = settings.autoZoomExtents;
    request.colorMode = settings.colorMode;
    request.jpegQuality = settings.jpegQuality;
    request.mask = settings.includeMask;
    request.lineWidth = raster ? settings.lineWidth : 0;
    request.usePrintPenSets = !raster && settings.usePrintPenSets;
    request.layout = exportLayout(settings.layoutOption);
    request.stopAtFirstFailure = true;
    DrawingExportEvents exportEvents;
    // Keeps the first failing output's reason; later failures do not overwrite it.
    exportEvents.output = [&](const std::string&, bool written, const std::string& why) {
        if (!written && reason.empty()) reason = why;
    };
    exportEvents.progress = [&](int percent) { tellProgress(events, percent); };
    const bool written = ExportOpenDrawing(*drawing, request, exportEvents);
    tellProgress(events, 100);
    // On success the reason becomes the drawing's left-out notice, possibly empty, so nothing set
    // while opening stays in it.
    if (written) reason = drawing->TakeLeftOutNotice();
    return written;
}

} // namespace

void BatchProgressCallback(int percent) {
    if (currentFileEvents) tellProgress(*currentFileEvents, percent);
}

bool BatchFileUnderWay() { return currentFileEvents != nullptr; }

bool ConvertToDrawing(const BatchRunSettings& settings, const BatchFileJob& job, const BatchFileEvents& events,
                      std::string& reason) {
    // Expects a code that BatchCode knows, as ConvertBatchFile checks; the entry gives the
    // library's version code and format.
    const BatchCodeInfo* code = BatchCode(settings.formatCode);
    tellProgress(events, 0);
    tellStatus(events, LookupText("TransformOpenFile", "Opening file") + " " + job.source + "...");
    CurrentFile current(events);
    const int result =
        ConvertDrawingFile(job.source.c_str(), nullptr, job.target.c_str(), code->versionCode, code->libraryFormat);
    tellProgress(events, 100);
    if (result == kConvertDone) {
        // What the file leaves out (its version cannot hold it), then what no picture of the
        // drawing shows: each in its own words, with its own count.
        reason.clear();
        if (const std::string leftOut = DWG_GetLastLeftOut(); !leftOut.empty()) reason = leftOut;
        if (const std::string picture = DWG_GetLastLeftOutOfPicture(); !picture.empty())
            reason += (reason.empty() ? "" : "; ") + picture;
        return true;
    }
    // On failure the library's last message is the reason. When that message is empty the raw
    // result is shown instead, e.g. result 5 gives "the conversion library gives result 5".
    reason = DWG_GetLastMessage();
    if (reason.empty()) reason = "the conversion library gives result " + std::to_string(result);
    return false;
}

bool ConvertToRaster(const BatchRunSettings& settings, const BatchFileJob& job, const BatchFileEvents& events,
                     std::string& reason) {
    return exportFile(settings, job, events, reason, true);
}

bool ConvertToVector(const BatchRunSettings& settings, const BatchFileJob& job, const BatchFileEvents& events,
                     std::string& reason) {
    return exportFile(settings, job, events, reason, false);
}

bool ConvertBatchFile(const BatchRunSettings& settings, const BatchFileJob& job, const BatchFileEvents& events,
                      std::string& reason) {
    reason.clear();
    if (!BatchCode(settings.formatCode)) {
        reason = "format code " + std::to_string(settings.formatCode) + " names no target format";
        return false;
    }
    tellProgress(events, 0);
    // Vector is tested before raster, and IsBatchVectorCode also requires a known code. Anything
    // that is neither falls to the drawing path, which after the check above means codes 0 to 5.
    if (IsBatchVectorCode(settings.formatCode)) return ConvertToVector(settings, job, events, reason);
    if (IsBatchRasterCode(settings.formatCode)) return ConvertToRaster(settings, job, events, reason);
    return ConvertToDrawing(settings, job, events, reason);
}

} // namespace tracemill
