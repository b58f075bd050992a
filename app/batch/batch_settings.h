// What a batch conversion run takes: the target folder and format, the options of the format
// and the list of drawings, filled by the batch dialog's Start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tracemill {

// What a run does with a target that exists already.
inline constexpr int kBatchOverwrite = 0;
inline constexpr int kBatchPrompt = 1;
inline constexpr int kBatchGenerateName = 2;

// Layout options of a run.
inline constexpr int16_t kBatchCurrentLayout = 0;
inline constexpr int16_t kBatchModelSpaceOnly = 1;
inline constexpr int16_t kBatchAllLayouts = 2;

struct BatchRunSettings {
    std::string targetFolder;  // empty: each target beside its source
    int formatCode = 0;
    int sameFileOption = kBatchOverwrite;
    int32_t width = 0;   // device units: pixels, 1016 per inch for HP-GL/2, 72 for PDF and EPS
    int32_t height = 0;
    int16_t jpegQuality = 10;
    int32_t lineWidth = 0;
    bool autoZoomExtents = false;
    bool includeMask = false;
    int16_t colorMode = 3;  // 1 black, 2 grey, 3 256 colours
    int16_t layoutOption = kBatchCurrentLayout;
    bool usePrintPenSets = false;
    std::vector<std::string> files;
    // The one-PDF target: every drawing a page of this one file (PDF only); empty for a file
    // per drawing.
    std::string combinedPdf;
};

} // namespace tracemill
