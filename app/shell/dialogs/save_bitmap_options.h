// What the Save as Bitmap dialog decides, without its widgets: the four formats, the values
// kept under "Option/save2bmp" (read with their defaults and bounds, written when the user
// confirms), the area and the image size in pixels (typed, tied to a proportion or derived
// from a scale), the file-size estimate, and what the raster save command gets. `CSaveBmpDlg`
// shows this model and passes the user's edits to it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "app/shell/dialogs/export_options.h"

namespace tracemill {

inline constexpr const char* kSaveBitmapOptionKey = "Option/save2bmp";

// Formats: the dialog's filter index, which is also the raster export's format id.
inline constexpr int kBitmapBmp = ExportFormatRowOf(ExportFormat::Bmp).dialogType;
inline constexpr int kBitmapJpeg = ExportFormatRowOf(ExportFormat::Jpeg).dialogType;
inline constexpr int kBitmapGif = ExportFormatRowOf(ExportFormat::Gif).dialogType;
inline constexpr int kBitmapPcx = ExportFormatRowOf(ExportFormat::Pcx).dialogType;
static_assert([] {
    for (const ExportFormatRow& row : kExportFormats) {
        if (row.raster && row.dialogType != row.device) return false;
    }
    return true;
}());

// Areas, in the order of the area list.
inline constexpr int kBitmapCurrentDisplay = 0;
inline constexpr int kBitmapPickWindow = 1;
inline constexpr int kBitmapZoomExtent = 2;
inline constexpr int kBitmapCurrentLayout = 3;

// The widest pen the line-width field takes, in pixels.
inline constexpr int kBitmapMaxLineWidth = 100;

struct BitmapFormatRow {
    ExportFormat format;
    const char* key;
    const char* englishText;
    const char* extension = ExportFormatRowOf(format).extension;
};
std::span<const BitmapFormatRow> BitmapFormats();
const BitmapFormatRow& BitmapFormatOf(int format); // outside 1 to 4: the nearest
// "Bitmap type(*.bmp)|*.bmp|JPEG type(*.jpg)|*.jpg|...||" in the user's language.
std::string BitmapFilter();

// "BitmapFormat" under "Option/save2bmp": 1 when missing or 0, at most 4.
int LoadBitmapFormat();

// The estimate of the file size after the dialog's label: " 469.0 Kb" for 800 x 600 (one byte
// a pixel and the 1,078 bytes of an 8-bit BMP's headers and palette, whatever the format),
// " 2.9 Mb" above 1,024 Kb.
std::string BitmapSizeEstimate(int64_t width, int64_t height);

// What the raster save command gets after OK.
struct BitmapChoice {
    int area = kBitmapCurrentDisplay;
    int32_t width = 0;
    int32_t height = 0;
    int jpegQuality = 10;
    bool includeMask = false;
    int lineWidth = 0;
    int format = kBitmapBmp;
};

// What the dialog keeps across a window pick and shows again when it reopens.
struct BitmapKeptValues {
    int jpegQuality = 10;
    bool includeMask = false;
    int lineWidth = 0;
    int format = kBitmapBmp;
    double scale = 1.0;
    bool scaleMode = false;
    bool constrain = true;
};

class SaveBitmapDialogModel {
  public:
    // Reads "BitmapFormat" (LoadBitmapFormat).
    SaveBitmapDialogModel();

    // --- Set by the caller before the dialog opens.
    // The canvas client size in pixels; the proportion becomes width / height.
    void SetViewSize(int32_t width, int32_t height);
    // The view's size in drawing units (the scale multiplies it).
    void SetViewExtent(double width, double height) { viewWidth_ = width, viewHeight_ = height; }
    // The current paper layout's size in pixels and its proportion: the area Current Layout.
    void SetLayout(int32_t width, int32_t height, double proportion);
    void SetWindow(CanvasPoint corner1, CanvasPoint corner2);
    // Reopening after a pick: no settings are read, the area is Pick window, the rest as kept.
    void Reopen(const BitmapKeptValues& kept);

    std::function<void(int mode)> onPickWindowMode;
    std::function<void(const std::string& text)> onMessage;

    // --- The dialog.
    void Open();
    // The user chose another format; the file-name field's text with the format's extension
    // (reduced to the file name), or empty when the field is empty.
    std::string ChangeFormat(int format, const std::string& fileNameField);
    void EditWidth(const std::string& text);
    void EditHeight(const std::string& text);
    void SetConstrain(bool ticked);
    void SetScaleMode(bool on);
    void EditScale(const std::string& text);
    // The Window size button.
    void TakeAreaSize();
    void ChooseArea(int area);
    void SetJpegQuality(int quality);
    void SetIncludeMask(bool include) { includeMask_ = include; }
    void SetLineWidthText(const std::string& text);
    // The Pick window button: nothing is written; the values to keep.
    BitmapKeptValues PickWindow();
    // The name accepted: the settings written; the choice.
    BitmapChoice Accept();

    // --- What the view shows.
    int GetFormat() const { return format_; }
    int GetArea() const { return area_; }
    bool HasLayout() const { return hasLayout_; }
    const std::string& GetWidthText() const { return widthText_; }
    const std::string& GetHeightText() const { return heightText_; }
    const std::string& GetScaleText() const { return scaleText_; }
    // The label of the group box: "Bitmap file size: 469.0 Kb".
    const std::string& GetEstimateText() const { return estimateText_; }
    // "&Jpeg quality : 7" (the text when the dialog opens is the plain "Jpeg quality").
    std::string GetJpegQualityLabel() const;
    int GetJpegQuality() const { return jpegQuality_; }
    bool GetIncludeMask() const { return includeMask_; }
    int GetLineWidth() const { return lineWidth_; }
    bool GetConstrain() const { return constrain_; }
    bool IsConstrainEnabled() const { return constrainEnabled_; }
    bool GetScaleMode() const { return scaleMode_; }
    double GetScale() const { return scale_; }
    double GetProportion() const { return proportion_; }
    bool AreJpegControlsEnabled() const { return format_ == kBitmapJpeg; }
    bool IsPickRequested() const { return pickRequested_; }

  private:
    struct Size {
        int64_t width;
        int64_t height;
    };
    Size AreaSize() const;
    void SetFields(int64_t width, int64_t height);
    void ShowEstimate();
    void ApplyEnabling();
    void ApplyScale();
    void EditSize(const std::string& text, bool width);

    int format_;
    int32_t viewPixelsWidth_ = 0;
    int32_t viewPixelsHeight_ = 0;
    double viewWidth_ = 0;
    double viewHeight_ = 0;
    double proportion_ = 1.0;
    int jpegQuality_ = 10;
    bool includeMask_ = false;
    int lineWidth_ = 0;
    double layoutProportion_ = 0;
    bool hasLayout_ = false;
    int32_t layoutWidth_ = 0;
    int32_t layoutHeight_ = 0;
    CanvasPoint corner1_;
    CanvasPoint corner2_;
    double windowProportion_ = 0;
    bool pickRequested_ = false;
    double scale_ = 1.0;
    bool loadSettings_ = true;
    int area_ = kBitmapCurrentDisplay;
    bool constrain_ = true;
    bool constrainEnabled_ = true;
    bool scaleMode_ = false;
    std::string widthText_;
    std::string heightText_;
    std::string scaleText_;
    std::string estimateText_;
};

} // namespace tracemill
