/*
 * Loads, bounds and stores the batch dialog's options under kBatchOptionKey, and turns them into
 * the settings of a run. The format row drives the rest. BatchControlsOfRow picks the controls the
 * row enables, and BatchUnitsFactor gives its device units per inch. ChangeBatchUnits converts the
 * width and height when the units change. On Start, MakeBatchRunSettings scales the sizes to
 * device units, truncates them and checks them. The add-folder dialog's values are read and
 * written under the same key.
 */
#include "app/batch/batch_options.h"

#include <algorithm>

#include "app/batch/batch_formats.h"
#include "app/services/registry_key.h"

namespace tracemill {
namespace {

constexpr size_t kTargetFolderBuffer = 512;

// A value that cannot be read, for any reason, gives the supplied default, even if the query wrote
// to `value`.
uint32_t dword(const CRegistryKey& key, const char* name, uint32_t missing) {
    uint32_t value = missing;
    if (key.QueryDword(value, name) != kRegSuccess) value = missing;
    return value;
}

} // namespace

BatchOptions LoadBatchOptions() {
    BatchOptions options;
    CRegistryKey key;
    if (key.Open(kBatchOptionKey) != kRegSuccess) {
        // Without the key every field keeps its struct default, and the sizes are shown as whole
        // numbers.
        options.sizesAsIntegers = true;
        return options;
    }
    std::string folder;
    if (key.QueryString(folder, "TargetFolder") == kRegSuccess && !folder.empty())
        options.targetFolder = folder.substr(0, kTargetFolderBuffer - 1);
    options.formatRow = int(std::min<uint32_t>(dword(key, "BatchOuputFormat", 0), kBatchRowEps));
    options.sameFileOption = int(std::min<uint32_t>(dword(key, "SameFileOption", 0), 2));
    options.layoutOption = int(std::min<uint32_t>(dword(key, "Layout", 0), 2));
    // Stored values are bounded as they are read: a JPEG quality of 0 becomes 1 and 25 becomes 10.
    // The reads are unsigned, so the min calls above cap only large values.
    options.jpegQuality = int(std::clamp<uint32_t>(dword(key, "JpegCompress", 10), 1, 10));
    // Shown unsigned, read back as a signed integer.
    options.lineWidth = int32_t(dword(key, "LineWidth", 0));
    options.autoZoomExtents = dword(key, "AutoZoomExt", 0) != 0;
    options.includeMask = dword(key, "IncludeMask", 0) != 0;
    // Colors is stored as 1 to 3 and kept here as the row index 0 to 2; the default 3 gives row 2.
    options.colorRow = int(std::clamp<uint32_t>(dword(key, "Colors", 3), 1, 3)) - 1;
    options.usePrintPenSets = dword(key, "UsePrintDestColors", 0) != 0;
    if (!QueryRegDouble(key, "BitmapWidth", options.width)) options.width = 800.0;
    if (!QueryRegDouble(key, "BitmapHeight", options.height)) options.height = 600.0;
    options.units = int(std::min<uint32_t>(dword(key, "Units", 0), 2));
    return options;
}

bool SaveBatchOptions(const BatchOptions& options) {
    CRegistryKey key;
    if (key.Create(kBatchOptionKey) != kRegSuccess) return false;
    key.SetString(options.targetFolder, "TargetFolder");
    key.SetDword(uint32_t(options.formatRow), "BatchOuputFormat");
    key.SetDword(uint32_t(options.sameFileOption), "SameFileOption");
    key.SetDword(uint32_t(options.layoutOption), "Layout");
    key.SetDword(uint32_t(options.jpegQuality), "JpegCompress");
    key.SetDword(uint32_t(options.lineWidth), "LineWidth");
    key.SetDword(options.autoZoomExtents ? 1 : 0, "AutoZoomExt");
    key.SetDword(options.includeMask ? 1 : 0, "IncludeMask");
    key.SetDword(uint32_t(options.colorRow + 1), "Colors");
    key.SetDword(options.usePrintPenSets ? 1 : 0, "UsePrintDestColors");
    SetRegDouble(key, "BitmapWidth", options.width);
    SetRegDouble(key, "BitmapHeight", options.height);
    key.SetDword(uint32_t(options.units), "Units");
    return true;
}

BatchControls BatchControlsOfRow(int row) {
    BatchControls controls;
    controls.size = row >= kBatchRowBmp;
    controls.rasterOnly = row >= kBatchRowBmp && row < kBatchRowSvg;
    controls.color = (row >= kBatchRowBmp && row <= kBatchRowSvg) || row == kBatchRowPdf;
    controls.jpegQuality = row == kBatchRowJpeg;
    controls.printPenSets = row >= kBatchRowSvg;
    controls.units = row == kBatchRowPlt || row == kBatchRowHgl || row == kBatchRowPdf || row == kBatchRowEps;
    controls.unitsToPixel = row <= kBatchRowSvgz || row == kBatchRowCgm;
    return controls;
}

double BatchUnitsFactor(int row) {
    const ExportFormatRow* format = ExportFormatOfBatchRow(row);
    return format ? format->unitsPerInch : 0.0;
}

void ChangeBatchUnits(BatchOptions& options, int units) {
    // Rows up to SVGZ keep their sizes as they are, and nothing changes when the units index stays
    // the same.
    if (options.formatRow <= kBatchRowSvgz || units == options.units) return;
    const double factor = BatchUnitsFactor(options.formatRow);
    // Converts through device units. E.g. for PDF (72 per inch), 8.5 inch to mm is 8.5 * 72 = 612
    // units, then 612 / 72 * 25.4 = 215.9 mm. With a factor of 0 the values are kept and only the
    // units index changes.
    const auto convert = [&](double value) {
        if (factor == 0.0) return value;
        if (options.units == kBatchUnitsInch) value *= factor;
        if (options.units == kBatchUnitsMm) value = value / 25.4 * factor;
        if (units == kBatchUnitsInch) value /= factor;
        if (units == kBatchUnitsMm) value = value / factor * 25.4;
        return value;
    };
    options.width = convert(options.width);
    options.height = convert(options.height);
    options.units = units;
}

void ChooseBatchPageSize(BatchOptions& options, double width, double height, bool millimetres) {
    options.width = width;
    options.height = height;
    options.units = millimetres ? kBatchUnitsMm : kBatchUnitsInch;
    options.sizesAsIntegers = false;
}

bool MakeBatchRunSettings(const BatchOptions& options, BatchRunSettings& settings) {
    const int row = options.formatRow;
    const int code = BatchCodeOfRow(row);
    double width = options.width;
    double height = options.height;
    // Pixel sizes pass unchanged, while inch and mm are scaled to device units. E.g. 210 mm for
    // PDF gives 210 * 72 / 25.4 = 595.27, truncated to 595.
    if (row > kBatchRowSvgz && row != kBatchRowCgm &&
        (options.units == kBatchUnitsInch || options.units == kBatchUnitsMm)) {
        const double factor = BatchUnitsFactor(row);
        const double scale = options.units == kBatchUnitsInch ? factor : factor / 25.4;
        width *= scale;
        height *= scale;
    }
    // Truncated towards zero, within the range of the drivers.
    const auto device = [](double value) {
        // NaN, and values at or below the lowest int32, give 0; values at or above the highest are
        // capped.
        if (!(value > -2147483648.0)) return int32_t(0);
        return value >= 2147483647.0 ? int32_t(2147483647) : int32_t(value);
    };
    const int32_t w = device(width);
    const int32_t h = device(height);
    // Drawing codes skip this check; ConvertToDrawing does not use the width or height.
    if (code >= kBatchFirstRasterCode) {
        if (w == 0 && h == 0) return false;
        if ((w == 0 || h == 0) && !options.autoZoomExtents) return false;
    }
    settings.targetFolder = options.targetFolder;
    settings.formatCode = code;
    settings.sameFileOption = options.sameFileOption;
    settings.width = w;
    settings.height = h;
    settings.jpegQuality = int16_t(options.jpegQuality);
    settings.lineWidth = options.lineWidth;
    settings.autoZoomExtents = options.autoZoomExtents;
    settings.includeMask = options.includeMask;
    // The colour row 0 to 2 goes back to the mode 1 to 3 that the run uses.
    settings.colorMode = int16_t(options.colorRow + 1);
    settings.layoutOption = int16_t(options.layoutOption);
    settings.usePrintPenSets = options.usePrintPenSets;
    return true;
}

AddFolderOptions LoadAddFolderOptions() {
    AddFolderOptions options;
    CRegistryKey key;
    if (key.Open(kBatchOptionKey) != kRegSuccess) return options;
    options.includeSubFolders = dword(key, "IncludeSubFolders", 1) != 0;
    // A stored file type above 2 is cut to 2. Without the key, all three values keep their
    // defaults.
    options.fileType = int(std::min<uint32_t>(dword(key, "AddFileType", 2), 2));
    if (key.QueryString(options.lastFolder, "LastAddFolder") != kRegSuccess) options.lastFolder.clear();
    return options;
}

bool SaveAddFolderOptions(const AddFolderOptions& options) {
    CRegistryKey key;
    if (key.Create(kBatchOptionKey) != kRegSuccess) return false;
    key.SetDword(options.includeSubFolders ? 1 : 0, "IncludeSubFolders");
    key.SetDword(uint32_t(options.fileType), "AddFileType");
    // An empty last folder is not written, so the folder stored before stays.
    if (!options.lastFolder.empty()) key.SetString(options.lastFolder, "LastAddFolder");
    return true;
}

} // namespace tracemill
