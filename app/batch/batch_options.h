// The settings of the batch conversion dialog without its widgets: the values stored under
// "Option/Batch" with their bounds, which controls each target format enables, the width and
// height in the chosen units, and Start's check that turns them into the settings of a run.
// The add-folder dialog's two values live under the same key.
#pragma once

#include <cstdint>
#include <string>

#include "app/batch/batch_settings.h"

namespace tracemill {

inline constexpr const char* kBatchOptionKey = "Option/Batch";

// Units of the width and height.
inline constexpr int kBatchUnitsPixel = 0;
inline constexpr int kBatchUnitsInch = 1;
inline constexpr int kBatchUnitsMm = 2;

struct BatchOptions {
    std::string targetFolder;
    int formatRow = 0;
    int sameFileOption = 0;
    int layoutOption = 0;
    int jpegQuality = 10;  // the slider, 1 to 10
    int32_t lineWidth = 0;
    bool autoZoomExtents = false;
    bool includeMask = false;
    int colorRow = 2;  // colour mode - 1
    bool usePrintPenSets = false;
    double width = 800.0;
    double height = 600.0;
    int units = kBatchUnitsPixel;
    // The sizes are shown as whole numbers (the key could not be read), else with 2 decimals.
    bool sizesAsIntegers = false;
};

// Reads the options (defaults and bounds as stored values are read; the defaults of a key
// that cannot be opened when it cannot).
BatchOptions LoadBatchOptions();
// Writes every value; false when the key cannot be created (nothing is written then).
bool SaveBatchOptions(const BatchOptions& options);

// The controls a format row enables.
struct BatchControls {
    bool size = false;          // width, height, layout, auto zoom: from BMP on
    bool rasterOnly = false;    // mask, line width: BMP to PCX
    bool color = false;         // BMP to SVG, and PDF
    bool jpegQuality = false;   // JPEG
    bool printPenSets = false;  // from SVG on
    bool units = false;         // units and page size: PLT, HGL, PDF, EPS
    bool unitsToPixel = false;  // the units list shows Pixel: every row up to SVGZ, and CGM
};
BatchControls BatchControlsOfRow(int row);

// The device units per inch of a row's units (1016 PLT and HGL, 72 PDF and EPS), 0 where the
// units do not apply.
double BatchUnitsFactor(int row);
// Units changed: the width and height converted from the current units to `units` (only
// after SVGZ and for another index); the new index becomes current.
void ChangeBatchUnits(BatchOptions& options, int units);
// A page size chosen: width and height in its units; the units become mm or inch.
void ChooseBatchPageSize(BatchOptions& options, double width, double height, bool millimetres);

// Start: the device size of the row, truncated, and the check that it names a picture (both
// non-zero, or one zero with auto zoom; for the non-drawing codes only). False when refused
// ("ParamError"); otherwise the run's settings without the file list.
bool MakeBatchRunSettings(const BatchOptions& options, BatchRunSettings& settings);

// The add-folder dialog's values: include subfolders, and the file type (0 DWG, 1 DXF, 2 both).
struct AddFolderOptions {
    bool includeSubFolders = true;
    int fileType = 2;
    std::string lastFolder;  // the folder added last, where the dialog starts ("LastAddFolder")
};
AddFolderOptions LoadAddFolderOptions();
bool SaveAddFolderOptions(const AddFolderOptions& options);

} // namespace tracemill
