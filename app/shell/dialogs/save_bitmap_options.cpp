/*
 * Holds the Save as Bitmap state apart from the widgets: the four raster formats and their filter,
 * the options kept under kSaveBitmapOptionKey, and SaveBitmapDialogModel. The model keeps width
 * and height as texts, derives one from the other through a proportion, and computes a size
 * estimate. The caller passes the view size and any layout or picked window, then calls Open,
 * which loads the settings unless Reopen came first after a pick. Edits follow, and Accept returns
 * the choice and writes the settings back.
 */
#include "app/shell/dialogs/save_bitmap_options.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "app/services/file_paths.h"
#include "app/services/language_texts.h"
#include "app/services/registry_key.h"
#include "app/shell/dialogs/dialog_numbers.h"
#include "app/shell/number_text.h"

namespace tracemill {
namespace {

// BitmapFormatOf indexes this table by format minus one, so the rows must stay in the order of the
// format numbers.
constexpr std::array<BitmapFormatRow, 4> kBitmapFormats{{
    {ExportFormat::Bmp, "BmpType", "Bitmap type(*.bmp)"},
    {ExportFormat::Jpeg, "JpegType", "JPEG type(*.jpg)"},
    {ExportFormat::Gif, "GifType", "Graphics Interchange Format(*.gif)"},
    {ExportFormat::Pcx, "PcxType", "PCX Format(*.pcx)"},
}};

// The bytes of an 8-bit BMP's file and information headers with its 256-entry palette.
constexpr int64_t kBmpHeadersAndPalette = 1078;

// trunc(value + 0.5) within the range of the fields.
int64_t RoundedPixels(double value) {
    // The negated test also sends NaN to 0, and the bound keeps the cast within int64_t. Example:
    // 99.5 gives 100 and 99.4 gives 99; negatives truncate toward zero, so -0.7 gives 0.
    if (!(value > -1e15 && value < 1e15)) return 0;
    return int64_t(value + 0.5);
}

// A field's whole number; 0 when it does not parse.
int64_t WholeNumber(std::string_view text) {
    const double value = ParseNumberOr(text, 0.0);
    // Fractions are cut off, so "12.9" gives 12.
    return value > -1e15 && value < 1e15 ? int64_t(value) : 0;
}

int ClampedLineWidth(int64_t width) {
    // Example: a width above kBitmapMaxLineWidth becomes that maximum, and -3 becomes 0.
    return int(std::clamp<int64_t>(width, 0, kBitmapMaxLineWidth));
}

} // namespace

std::span<const BitmapFormatRow> BitmapFormats() {
    return kBitmapFormats;
}

const BitmapFormatRow& BitmapFormatOf(int format) {
    return kBitmapFormats[size_t(std::clamp(format, kBitmapBmp, kBitmapPcx) - 1)];
}

std::string BitmapFilter() {
    std::string filter;
    for (const BitmapFormatRow& row : kBitmapFormats) {
        filter += LookupText(row.key, row.englishText) + "|*" + row.extension + "|";
    }
    return filter + "|";
}

int LoadBitmapFormat() {
    CRegistryKey key;
    if (key.Open(kSaveBitmapOptionKey) != kRegSuccess) return kBitmapBmp;
    // A missing key or value gives Bmp, and a stored number out of range is clamped to the nearest
    // format.
    return int(std::clamp<uint32_t>(QueryDwordOr(key, "BitmapFormat", kBitmapBmp), kBitmapBmp, kBitmapPcx));
}

std::string BitmapSizeEstimate(int64_t width, int64_t height) {
    // One byte per pixel plus the headers, in whole Kb by integer division, with negative sizes
    // counted as 0. Example: 800×600 gives (480000 + 1078) / 1024 = 469 Kb. 2000×1500 gives 2930
    // Kb, which is over 1024 and so is shown as about 2.9 Mb.
    const int64_t kb =
        (std::max<int64_t>(width, 0) * std::max<int64_t>(height, 0) + kBmpHeadersAndPalette) / 1024;
    if (kb <= 1024) return " " + FormatNumber(double(kb), 1) + " Kb";
    return " " + FormatNumber(double(kb) / 1024.0, 1) + " Mb";
}

SaveBitmapDialogModel::SaveBitmapDialogModel() : format_(LoadBitmapFormat()) {}

void SaveBitmapDialogModel::SetViewSize(int32_t width, int32_t height) {
    viewPixelsWidth_ = width;
    viewPixelsHeight_ = height;
    // A zero height gives a proportion of 1.0 instead of dividing by zero.
    proportion_ = height != 0 ? double(width) / height : 1.0;
}

void SaveBitmapDialogModel::SetLayout(int32_t width, int32_t height, double proportion) {
    hasLayout_ = true;
    layoutWidth_ = width;
    layoutHeight_ = height;
    layoutProportion_ = proportion;
}

void SaveBitmapDialogModel::SetWindow(CanvasPoint corner1, CanvasPoint corner2) {
    corner1_ = corner1;
    corner2_ = corner2;
    windowProportion_ = WindowProportion(corner1, corner2);
}

void SaveBitmapDialogModel::Reopen(const BitmapKeptValues& kept) {
    // Turns off the registry load for the next Open, so the values kept before the pick stand, and
    // sets the area to Pick Window.
    loadSettings_ = false;
    area_ = kBitmapPickWindow;
    jpegQuality_ = std::clamp(kept.jpegQuality, 1, 10);
    includeMask_ = kept.includeMask;
    lineWidth_ = ClampedLineWidth(kept.lineWidth);
    format_ = std::clamp(kept.format, kBitmapBmp, kBitmapPcx);
    // A kept scale of zero or less becomes 1.0.
    scale_ = kept.scale > 0 ? kept.scale : 1.0;
    scaleMode_ = kept.scaleMode;
    constrain_ = kept.constrain;
}

SaveBitmapDialogModel::Size SaveBitmapDialogModel::AreaSize() const {
    switch (area_) {
    case kBitmapPickWindow:
        // Each coordinate is widened to int64_t before subtracting, so distant corners cannot
        // overflow. Example: corners (10,20) and (110,70) give 100×50.
        return {std::abs(int64_t(corner2_.x) - corner1_.x), std::abs(int64_t(corner2_.y) - corner1_.y)};
    case kBitmapCurrentLayout:
        return {layoutWidth_, layoutHeight_};
    default:
        // Current Display, Zoom Extent and any other area use the view's pixel size.
        return {viewPixelsWidth_, viewPixelsHeight_};
    }
}

void SaveBitmapDialogModel::SetFields(int64_t width, int64_t height) {
    widthText_ = std::to_string(width);
    heightText_ = std::to_string(height);
}

void SaveBitmapDialogModel::ShowEstimate() {
    estimateText_ = LookupText("SaveBmpFileSize", "Bitmap file size:") +
                    BitmapSizeEstimate(WholeNumber(widthText_), WholeNumber(heightText_));
}

void SaveBitmapDialogModel::Open() {
    if (loadSettings_) {
        CRegistryKey key;
        if (key.Open(kSaveBitmapOptionKey) == kRegSuccess) {
            // A stored Pick Window stands only if a window was picked, and a stored Current Layout
            // only if a layout was set; otherwise the area is Current Display. Any other number
            // except Current Display becomes Zoom Extent.
            const uint32_t area = QueryDwordOr(key, "SaveArea", kBitmapCurrentDisplay);
            if (area == kBitmapPickWindow)
                area_ = IsWindowPicked(corner1_, corner2_) ? kBitmapPickWindow : kBitmapCurrentDisplay;
            else if (area == kBitmapCurrentLayout)
                area_ = hasLayout_ ? kBitmapCurrentLayout : kBitmapCurrentDisplay;
            else
                area_ = area == kBitmapCurrentDisplay ? kBitmapCurrentDisplay : kBitmapZoomExtent;
            includeMask_ = QueryDwordOr(key, "IncludeMask", 0) != 0;
            jpegQuality_ = int(std::clamp<uint32_t>(QueryDwordOr(key, "JpegCompress", 10), 1, 10));
            lineWidth_ = ClampedLineWidth(QueryDwordOr(key, "LineWidth", 0));
            constrain_ = QueryDwordOr(key, "ConstrainProportion", 1) != 0;
            scaleMode_ = QueryDwordOr(key, "InputScaleDirectly", 0) != 0;
            scale_ = QuerySizeOr(key, "Scale", 1.0);
            // The negated test turns a zero, negative or NaN scale into 1.0.
            if (!(scale_ > 0)) scale_ = 1.0;
        } else {
            includeMask_ = false;
            area_ = kBitmapCurrentDisplay;
            jpegQuality_ = 10;
            lineWidth_ = 0;
            constrain_ = true;
            scale_ = 1.0;
            scaleMode_ = false;
        }
    }
    scaleText_ = FormatNumber(scale_, 8);
    // The pick-window mode is turned on here but never off; the mode callback is optional.
    if (area_ == kBitmapPickWindow && onPickWindowMode) onPickWindowMode(1);
    // In scale mode the fields come from ApplyScale, which ApplyEnabling runs, rather than from
    // the area's size.
    if (!scaleMode_) {
        const Size size = AreaSize();
        SetFields(size.width, size.height);
        ShowEstimate();
    }
    ApplyEnabling();
    // With constrain on, the proportion is reset to the view's pixel size each time the dialog
    // opens.
    if (constrain_ && viewPixelsWidth_ > 0 && viewPixelsHeight_ > 0) {
        proportion_ = double(viewPixelsWidth_) / double(viewPixelsHeight_);
    }
}

void SaveBitmapDialogModel::ApplyEnabling() {
    // Scale mode clears and disables constrain, then sizes the fields from the scale.
    if (scaleMode_) {
        constrain_ = false;
        constrainEnabled_ = false;
        ApplyScale();
        return;
    }
    // Constrain is offered only for the display and extent areas; EditSize gives the pick-window
    // and layout areas their own proportion in any case.
    constrainEnabled_ = area_ == kBitmapCurrentDisplay || area_ == kBitmapZoomExtent;
}

void SaveBitmapDialogModel::ApplyScale() {
    double scale = 0;
    // A scale text that does not parse, or is not above zero, leaves scale_ and the fields
    // unchanged.
    if (!ParseNumber(scaleText_, scale) || !(scale > 0)) return;
    scale_ = scale;
    switch (area_) {
    case kBitmapPickWindow: {
        const Size window = AreaSize();
        SetFields(RoundedPixels(scale * double(window.width)), RoundedPixels(scale * double(window.height)));
        break;
    }
    case kBitmapCurrentLayout:
        SetFields(RoundedPixels(scale * layoutWidth_), RoundedPixels(scale * layoutHeight_));
        break;
    default:
        // The display and extent areas scale viewWidth_ and viewHeight_. Example: scale 2.5 on a
        // 100×50 pick window gives 250×125.
        SetFields(RoundedPixels(scale * viewWidth_), RoundedPixels(scale * viewHeight_));
    }
    ShowEstimate();
}

std::string SaveBitmapDialogModel::ChangeFormat(int format, const std::string& fileNameField) {
    format_ = std::clamp(format, kBitmapBmp, kBitmapPcx);
    // An empty field stays empty; otherwise only the file part is returned, with the new format's
    // extension.
    if (fileNameField.empty()) return {};
    return GetPathFileName(ChangePathExt(fileNameField, BitmapFormatOf(format_).extension));
}

void SaveBitmapDialogModel::EditWidth(const std::string& text) {
    EditSize(text, true);
}

void SaveBitmapDialogModel::EditHeight(const std::string& text) {
    EditSize(text, false);
}

void SaveBitmapDialogModel::EditSize(const std::string& text, bool width) {
    (width ? widthText_ : heightText_) = text;
    const int64_t value = WholeNumber(text);
    double proportion = 0;
    // For the pick-window and layout areas, that area's proportion applies whether or not
    // constrain is ticked; a zero proportion clears both fields.
    if (area_ == kBitmapPickWindow || area_ == kBitmapCurrentLayout) {
        proportion = area_ == kBitmapPickWindow ? windowProportion_ : layoutProportion_;
        if (proportion == 0) {
            SetFields(0, 0);
            ShowEstimate();
            return;
        }
    } else if (constrain_) {
        proportion = proportion_;
    }
    // Example: width 400 with proportion 1.6 gives height 400 / 1.6 = 250, and height 250 gives
    // width 400. A value of 0, or no proportion, leaves the other field alone.
    if (value != 0 && proportion > 0) {
        const int64_t other = RoundedPixels(width ? double(value) / proportion : double(value) * proportion);
        (width ? heightText_ : widthText_) = std::to_string(other);
    }
    ShowEstimate();
}

void SaveBitmapDialogModel::SetConstrain(bool ticked) {
    constrain_ = ticked;
    if (!ticked) return;
    const int64_t width = WholeNumber(widthText_);
    const int64_t height = WholeNumber(heightText_);
    // Ticking takes the proportion from the fields shown, so 640×480 gives about 1.333; a zero or
    // negative field keeps the previous proportion.
    if (width > 0 && height > 0) proportion_ = double(width) / double(height);
}

void SaveBitmapDialogModel::SetScaleMode(bool on) {
    scaleMode_ = on;
    ApplyEnabling();
}

void SaveBitmapDialogModel::EditScale(const std::string& text) {
    scaleText_ = text;
    ApplyScale();
}

void SaveBitmapDialogModel::TakeAreaSize() {
    const Size size = AreaSize();
    SetFields(size.width, size.height);
    // Only the display and extent areas reset proportion_, since EditSize uses the stored
    // proportions for the other two.
    if ((area_ == kBitmapCurrentDisplay || area_ == kBitmapZoomExtent) && size.width > 0 && size.height > 0) {
        proportion_ = double(size.width) / double(size.height);
    }
    ShowEstimate();
}

void SaveBitmapDialogModel::ChooseArea(int area) {
    // Without a layout the upper bound is Zoom Extent, so Current Layout cannot be chosen.
    area_ = std::clamp(area, kBitmapCurrentDisplay, hasLayout_ ? kBitmapCurrentLayout : kBitmapZoomExtent);
    // The message only warns; Pick Window stays chosen, and its size is the distance between the
    // current corners.
    if (area_ == kBitmapPickWindow && !IsWindowPicked(corner1_, corner2_) && onMessage) {
        onMessage(LookupText("SaveWindowPrompt", "Warning: You should pick window before you save to file."));
    }
    const Size size = AreaSize();
    SetFields(size.width, size.height);
    ShowEstimate();
    if (onPickWindowMode) onPickWindowMode(area_ == kBitmapPickWindow ? 1 : 0);
    // In scale mode the size follows the scale of the new area.
    ApplyEnabling();
}

void SaveBitmapDialogModel::SetJpegQuality(int quality) {
    jpegQuality_ = std::clamp(quality, 1, 10);
}

void SaveBitmapDialogModel::SetLineWidthText(const std::string& text) {
    lineWidth_ = ClampedLineWidth(WholeNumber(text));
}

std::string SaveBitmapDialogModel::GetJpegQualityLabel() const {
    return LookupText("JpegQuality", "&Jpeg quality") + " : " + std::to_string(jpegQuality_);
}

// Marks the pick request and returns the values that Reopen restores afterwards, in
// BitmapKeptValues' field order.
BitmapKeptValues SaveBitmapDialogModel::PickWindow() {
    pickRequested_ = true;
    return {jpegQuality_, includeMask_, lineWidth_, format_, scale_, scaleMode_, constrain_};
}

BitmapChoice SaveBitmapDialogModel::Accept() {
    const auto field = [](const std::string& text) {
        // Field values are clamped into int32_t after WholeNumber cuts off any fraction.
        return int32_t(std::clamp<int64_t>(WholeNumber(text), INT32_MIN, INT32_MAX));
    };
    const BitmapChoice choice{
        area_, field(widthText_), field(heightText_), jpegQuality_, includeMask_, lineWidth_, format_};
    CRegistryKey key;
    if (key.Create(kSaveBitmapOptionKey) == kRegSuccess) {
        key.SetDword(uint32_t(format_), "BitmapFormat");
        key.SetDword(uint32_t(area_), "SaveArea");
        key.SetDword(includeMask_ ? 1 : 0, "IncludeMask");
        key.SetDword(uint32_t(jpegQuality_), "JpegCompress");
        key.SetDword(uint32_t(lineWidth_), "LineWidth");
        key.SetDword(constrain_ ? 1 : 0, "ConstrainProportion");
        key.SetDword(scaleMode_ ? 1 : 0, "InputScaleDirectly");
        double scale = 0;
        // The scale is stored only when its text parses to a value above zero; otherwise the value
        // stored before is kept.
        if (ParseNumber(scaleText_, scale) && scale > 0) SetRegDouble(key, "Scale", scale);
    }
    return choice;
}

} // namespace tracemill
