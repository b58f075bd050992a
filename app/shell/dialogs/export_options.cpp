/*
 * Holds the export types' table and the model behind the Export dialog. Free functions map a type
 * 1 to 7 to its row, filter text, device id and enabled controls. ExportDialogModel keeps the size
 * both as numbers and as field texts. The caller sets size, view and window; Open reads the
 * "Export" settings; the edit methods tie width and height through a proportion; Accept writes
 * every setting and converts the size to device units. PickWindow and Reopen carry the values
 * across a window pick.
 */
#include "app/shell/dialogs/export_options.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "app/services/file_paths.h"
#include "app/services/language_texts.h"
#include "app/services/registry_key.h"
#include "app/shell/dialogs/dialog_numbers.h"
#include "app/shell/number_text.h"
#include "app/shell/page_size_table.h"

namespace tracemill {
namespace {

// In the order of the dialog's types (1 to 7).
constexpr std::array<ExportTypeRow, 7> kExportTypes{{
    {ExportFormat::Svg, "SVGType", "Scalable vector graphics(*.svg)"},
    {ExportFormat::Plt, "HPGLType", "HP-GL/2(*.plt)"},
    {ExportFormat::Hgl, "HPGLType1", "HP-GL/2(*.hgl)"},
    {ExportFormat::Pdf, "PDFFileType", "Adobe PDF file(*.pdf)"},
    {ExportFormat::Svgz, "SVGZFileType", "Compressed scalable vector graphics(*.svgz)"},
    {ExportFormat::Cgm, "CGMFileType", "Computer graphics metafile(*.cgm)"},
    {ExportFormat::Eps, "EPSFileType", "Encapsulated PostScript(*.eps)"},
}};
// Checks at compile time that each row's index is its dialog type less one, which the indexing in
// ExportTypeOf relies on.
static_assert([] {
    for (size_t i = 0; i < kExportTypes.size(); ++i) {
        if (ExportFormatRowOf(kExportTypes[i].format).dialogType != int(i) + 1) return false;
    }
    return true;
}());

constexpr double kMmPerInch = 25.4;

// A type with zero units per inch counts pixels.
bool InPixels(int type) {
    return ExportTypeOf(type).unitsPerInch == 0;
}

} // namespace

std::span<const ExportTypeRow> ExportTypes() {
    return kExportTypes;
}

const ExportTypeRow& ExportTypeOf(int type) {
    // Out-of-range types clamp, so 0 gives SVG's row and 9 gives EPS's.
    return kExportTypes[size_t(std::clamp(type, kExportSvg, kExportEps) - 1)];
}

std::string ExportFilter() {
    std::string filter;
    for (const ExportTypeRow& row : kExportTypes) {
        // Each row adds "text|*ext|", and the extra "|" after the loop ends the filter with "||".
        filter += LookupText(row.key, row.englishText) + "|*" + row.extension + "|";
    }
    return filter + "|";
}

int ExportDeviceId(int type) {
    const ExportFormatRow* row = ExportFormatOfDialogType(false, type);
    // A type with no format row is returned as its own id.
    return row ? row->device : type;
}

int LoadExportType() {
    CRegistryKey key;
    uint32_t type = kExportSvg;
    // A missing key or value gives SVG; a stored 0 clamps to 1, and anything above 7 clamps to 7.
    if (key.Open(kExportOptionKey) != kRegSuccess || key.QueryDword(type, "type") != kRegSuccess)
        return kExportSvg;
    return int(std::clamp<uint32_t>(type, kExportSvg, kExportEps));
}

ExportControls ExportControlsOfType(int type) {
    ExportControls controls;
    // Plt and hgl have no colour list; the unit lists need a type measured in device units.
    controls.colors = type != kExportPlt && type != kExportHgl;
    controls.units = !InPixels(type);
    return controls;
}

ExportDialogModel::ExportDialogModel() : type_(LoadExportType()) {}

void ExportDialogModel::SetSize(double width, double height) {
    width_ = width;
    height_ = height;
}

double WindowProportion(CanvasPoint corner1, CanvasPoint corner2) {
    const double dy = double(corner2.y) - corner1.y;
    // Corners (0,0) and (300,-200) give |300 / -200| = 1.5.
    return dy == 0 ? 0.0 : std::abs((double(corner2.x) - corner1.x) / dy);
}

bool IsWindowPicked(CanvasPoint corner1, CanvasPoint corner2) {
    // A window that is flat in either direction does not count as picked.
    return corner1.x != corner2.x && corner1.y != corner2.y;
}

void ExportDialogModel::SetWindow(CanvasPoint corner1, CanvasPoint corner2) {
    corner1_ = corner1;
    corner2_ = corner2;
    windowProportion_ = WindowProportion(corner1, corner2);
}

void ExportDialogModel::Reopen(const ExportKeptValues& kept, double windowWidth, double windowHeight) {
    // Open then skips the stored settings, so they cannot overwrite the kept values set here.
    loadSettings_ = false;
    area_ = kExportPickWindow;
    unit_ = kExportPixel;
    width_ = windowWidth;
    height_ = windowHeight;
    // The kept type and colours are clamped to their ranges.
    type_ = std::clamp(kept.type, kExportSvg, kExportEps);
    proportion_ = kept.proportion;
    carriedConstrain_ = kept.carriedConstrain;
    colors_ = std::clamp(kept.colors, kExportAllBlack, kExportColors256);
    usePenSets_ = kept.usePenSets;
}

void ExportDialogModel::SetFields(double width, double height, int decimals) {
    width_ = width;
    height_ = height;
    widthText_ = FormatNumber(width, decimals);
    heightText_ = FormatNumber(height, decimals);
}

void ExportDialogModel::Open() {
    if (loadSettings_) {
        CRegistryKey key;
        if (key.Open(kExportOptionKey) == kRegSuccess) {
            colors_ =
                int(std::min<uint32_t>(QueryDwordOr(key, "Colors", kExportColors256), kExportColors256));
            usePenSets_ = QueryDwordOr(key, "UsePrintDestColors", 0) != 0;
            unit_ = int(std::min<uint32_t>(QueryDwordOr(key, "Units", kExportPixel), kExportMm));
            width_ = QuerySizeOr(key, "Width", 800.0);
            height_ = QuerySizeOr(key, "Height", 600.0);
            const uint32_t area = QueryDwordOr(key, "ExportArea", kExportCurrentDisplay);
            // An unknown area falls back to Current Display, not to the nearest area.
            area_ = area > kExportPickWindow ? kExportCurrentDisplay : int(area);
            // The box's start state comes from the carried flag under "ConstrainProtation", not
            // from "ConstrainProportion".
            carriedConstrain_ = QueryDwordOr(key, "ConstrainProtation", 0) != 0;
        } else {
            colors_ = kExportColors256;
            usePenSets_ = false;
            unit_ = kExportPixel;
            area_ = kExportCurrentDisplay;
            carriedConstrain_ = false;
        }
    } else {
        // After a pick the area is Pick window, where EditSize ties the sides by the window's
        // proportion, so the box is disabled.
        constrainEnabled_ = false;
    }
    SetFields(width_, height_, 2);
    // A stored or reopened Pick window area puts the canvas in pick mode at once.
    if (area_ == kExportPickWindow && onPickWindowMode) onPickWindowMode(1);
    // A pixel type forces Pixel even when another unit was stored.
    if (InPixels(type_)) unit_ = kExportPixel;
    constrain_ = carriedConstrain_;
    // With the box ticked, the proportion becomes the view's: a 1200 by 800 view gives 1.5.
    if (constrain_ && viewWidth_ > 0 && viewHeight_ > 0) proportion_ = viewWidth_ / viewHeight_;
}

std::string ExportDialogModel::ChangeType(int type, const std::string& startName) {
    type_ = std::clamp(type, kExportSvg, kExportEps);
    if (InPixels(type_)) unit_ = kExportPixel;
    return GetPathFileName(ChangePathExt(startName, ExportTypeOf(type_).extension));
}

void ExportDialogModel::ChangeUnit(int unit) {
    unit = std::clamp(unit, kExportPixel, kExportMm);
    // Nothing happens when the type has no unit list or the unit is unchanged.
    if (!GetControls().units || unit == unit_) return;
    const double perInch = ExportTypeOf(type_).unitsPerInch;
    // Values convert through device units. For PDF at 72 per inch, 2 inch to mm gives 2 × 72 =
    // 144, then 144 / 72 × 25.4 = 50.8; a pixel value is taken as device units.
    const auto convert = [&](const std::string& text) {
        double value = ParseNumberOr(text, 0.0);
        if (unit_ == kExportInch) value *= perInch;
        if (unit_ == kExportMm) value = value / kMmPerInch * perInch;
        if (unit == kExportInch) value /= perInch;
        if (unit == kExportMm) value = value / perInch * kMmPerInch;
        return value;
    };
    // The field texts are converted, not the stored numbers, so the value converted is the one
    // shown.
    const double width = convert(widthText_);
    const double height = convert(heightText_);
    SetFields(width, height, 2);
    // The new unit is stored last because convert reads unit_ as the unit being left.
    unit_ = unit;
}

void ExportDialogModel::EditWidth(const std::string& text) {
    EditSize(text, true);
}

void ExportDialogModel::EditHeight(const std::string& text) {
    EditSize(text, false);
}

void ExportDialogModel::EditSize(const std::string& text, bool width) {
    (width ? widthText_ : heightText_) = text;
    const double value = ParseNumberOr(text, 0.0);
    (width ? width_ : height_) = value;
    double proportion = proportion_;
    // In Pick window the window's proportion ties the sides, box or not, and the page row no
    // longer applies; a window without height clears both fields.
    if (area_ == kExportPickWindow) {
        pageRow_ = -1;
        if (windowProportion_ == 0) {
            SetFields(0, 0, 0);
            return;
        }
        proportion = windowProportion_;
    } else {
        // Outside Pick window the sides are tied only while the box is ticked, and an edit then
        // also drops the page row.
        if (!constrain_) return;
        pageRow_ = -1;
    }
    // Zero, negative, NaN or unparsable text (read as 0) leaves the other side alone.
    if (!(value > 0) || !(proportion > 0)) return;
    // The proportion is width over height: width 300 at 1.5 gives height 200, and height 200 gives
    // width 300.
    double other = width ? value / proportion : value * proportion;
    // Pixels are whole (a picked window is measured in them): the other side is rounded, so
    // that the size shown is the size exported.
    if (InPixelUnits()) other = std::floor(other + 0.5);
    (width ? height_ : width_) = other;
    (width ? heightText_ : widthText_) = FormatNumber(other, 2);
}

void ExportDialogModel::SetConstrain(bool ticked) {
    constrain_ = ticked;
    if (!ticked) return;
    const double width = ParseNumberOr(widthText_, 0.0);
    const double height = ParseNumberOr(heightText_, 0.0);
    // Ticking the box takes the proportion from the fields as shown: 400 by 300 gives 1.333. If
    // either field is empty or zero, the old proportion stays.
    if (width > 0 && height > 0) proportion_ = width / height;
}

void ExportDialogModel::ChoosePageSize(int row) {
    const PageSize* page = PageSizeRow(row);
    // An unknown row clears the page choice and leaves the fields alone.
    pageRow_ = page ? row : -1;
    if (!page) return;
    // A page shows three decimals and switches the unit to the page's own.
    SetFields(page->width, page->height, 3);
    unit_ = page->unit == kPageSizeInch ? kExportInch : kExportMm;
    // A page also sets windowProportion_, the proportion EditSize uses in Pick window.
    windowProportion_ = page->width / page->height;
}

void ExportDialogModel::ChooseArea(int area) {
    area_ = std::clamp(area, kExportCurrentDisplay, kExportPickWindow);
    // The canvas enters pick mode only for Pick window and leaves it for the other areas.
    if (onPickWindowMode) onPickWindowMode(area_ == kExportPickWindow ? 1 : 0);
    if (area_ != kExportPickWindow) {
        constrainEnabled_ = true;
        return;
    }
    // Without a picked window the user is warned but the area still changes, and the fields become
    // 0 by 0.
    if (!IsWindowPicked(corner1_, corner2_) && onMessage) {
        onMessage(LookupText("SaveWindowPrompt", "Warning: You should pick window before you save to file."));
    }
    // The window's numbers are pixels, whatever unit was shown.
    unit_ = kExportPixel;
    // The fields show the window's absolute width and height in whole pixels.
    SetFields(std::abs(double(corner1_.x) - corner2_.x), std::abs(double(corner1_.y) - corner2_.y), 0);
    constrainEnabled_ = false;
}

ExportKeptValues ExportDialogModel::PickWindow() {
    pickRequested_ = true;
    // The box's state is carried across the pick, and "type" is stored so that the next dialog's
    // LoadExportType starts on it.
    carriedConstrain_ = constrain_;
    CRegistryKey key;
    if (key.Create(kExportOptionKey) == kRegSuccess) key.SetDword(uint32_t(type_), "type");
    return {type_,
            ParseNumberOr(widthText_, 0.0),
            ParseNumberOr(heightText_, 0.0),
            unit_,
            proportion_,
            carriedConstrain_,
            colors_,
            usePenSets_};
}

ExportChoice ExportDialogModel::Accept() {
    // The size is taken from the texts as shown, which is also what gets stored.
    const double width = ParseNumberOr(widthText_, 0.0);
    const double height = ParseNumberOr(heightText_, 0.0);
    CRegistryKey key;
    if (key.Create(kExportOptionKey) == kRegSuccess) {
        key.SetDword(uint32_t(type_), "type");
        key.SetDword(constrain_ ? 1 : 0, "ConstrainProportion");
        key.SetDword(uint32_t(colors_), "Colors");
        key.SetDword(usePenSets_ ? 1 : 0, "UsePrintDestColors");
        SetRegDouble(key, "Width", width);
        SetRegDouble(key, "Height", height);
        key.SetDword(uint32_t(unit_), "Units");
        // "ConstrainProtation" gets the carried flag, which Open reads back; "ConstrainProportion"
        // gets the box.
        key.SetDword(carriedConstrain_ ? 1 : 0, "ConstrainProtation");
        key.SetDword(uint32_t(area_), "ExportArea");
    }
    return {type_,
            TruncatedDeviceSize(DeviceUnits(width)),
            TruncatedDeviceSize(DeviceUnits(height)),
            colors_,
            usePenSets_,
            area_};
}

// Pixel types count pixels whatever unit is stored.
bool ExportDialogModel::InPixelUnits() const { return InPixels(type_) || unit_ == kExportPixel; }

std::string ExportDialogModel::SizeProblem() const {
    if (!InPixelUnits()) return {};
    const struct {
        const std::string& text;
        const char* key;
        const char* english;
    } fields[] = {{widthText_, "ExportWidthNotWhole", "The width is a whole number of pixels; this is none:"},
                  {heightText_, "ExportHeightNotWhole", "The height is a whole number of pixels; this is none:"}};
    for (const auto& field : fields) {
        const double value = ParseNumberOr(field.text, 0.0);
        // Whole or non-finite values pass, so empty or unparsable text (read as 0) is no problem;
        // the first non-whole field is reported, width before height.
        if (!std::isfinite(value) || value == std::floor(value)) continue;
        return LookupText(field.key, field.english) + " " + field.text;
    }
    return {};
}

double ExportDialogModel::DeviceUnits(double value) const {
    if (InPixels(type_) || unit_ == kExportPixel) return value;
    // HP-GL counts 40 plotter units to the millimetre, PDF and EPS 72 points to the inch.
    if (type_ == kExportPlt || type_ == kExportHgl)
        return unit_ == kExportInch ? value * kMmPerInch * 40 : value * 40;
    // For PDF, 8.5 inch gives 612 points, and 210 mm gives 210 / 25.4 × 72 ≈ 595.3.
    return unit_ == kExportInch ? value * 72 : value / kMmPerInch * 72;
}

} // namespace tracemill
