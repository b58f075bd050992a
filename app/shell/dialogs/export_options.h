// What the vector export dialog decides, without its widgets: the seven types with their
// extensions and device units, the values kept under "Export" (read with their defaults and
// bounds, written when the user confirms), the size fields as the user sees them and how units,
// page sizes, the proportion and the area change them, and the size in device units handed to
// the export. `CExportDlg` shows this model and passes the user's edits to it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "app/render/export_formats.h"

namespace tracemill {

inline constexpr const char* kExportOptionKey = "Export";

// Export types: the dialog's filter index.
inline constexpr int kExportSvg = ExportFormatRowOf(ExportFormat::Svg).dialogType;
inline constexpr int kExportPlt = ExportFormatRowOf(ExportFormat::Plt).dialogType;
inline constexpr int kExportHgl = ExportFormatRowOf(ExportFormat::Hgl).dialogType;
inline constexpr int kExportPdf = ExportFormatRowOf(ExportFormat::Pdf).dialogType;
inline constexpr int kExportSvgz = ExportFormatRowOf(ExportFormat::Svgz).dialogType;
inline constexpr int kExportCgm = ExportFormatRowOf(ExportFormat::Cgm).dialogType;
inline constexpr int kExportEps = ExportFormatRowOf(ExportFormat::Eps).dialogType;

// Units of the size fields.
inline constexpr int kExportPixel = 0;
inline constexpr int kExportInch = 1;
inline constexpr int kExportMm = 2;

// Areas.
inline constexpr int kExportCurrentDisplay = 0;
inline constexpr int kExportZoomExtent = 1;
inline constexpr int kExportPickWindow = 2;

// Colours (the colour mode of the export is this + 1).
inline constexpr int kExportAllBlack = 0;
inline constexpr int kExportGrayColors = 1;
inline constexpr int kExportColors256 = 2;

struct ExportTypeRow {
    ExportFormat format;
    const char* key;         // language key of the filter text
    const char* englishText; // "Scalable vector graphics(*.svg)"
    const char* extension = ExportFormatRowOf(format).extension;      // ".svg"
    double unitsPerInch = ExportFormatRowOf(format).unitsPerInch;     // 1016 HP-GL, 72 PDF and EPS, 0 pixels
};
// Types 1 to 7 in filter order.
std::span<const ExportTypeRow> ExportTypes();
const ExportTypeRow& ExportTypeOf(int type); // a type outside 1 to 7 is taken as the nearest
// The filter of the dialog in the user's language: "Scalable vector graphics(*.svg)|*.svg|...||".
std::string ExportFilter();
// The vector export's device id of a type.
int ExportDeviceId(int type);

// "type" under "Export": 1 when missing or 0, at most 7.
int LoadExportType();

// A point in canvas client pixels.
struct CanvasPoint {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const CanvasPoint&, const CanvasPoint&) = default;
};

// A picked window's width over its height, |dx / dy|; 0 when it has no height.
double WindowProportion(CanvasPoint corner1, CanvasPoint corner2);
// A window was picked: its corners differ in x and in y.
bool IsWindowPicked(CanvasPoint corner1, CanvasPoint corner2);

// What the export command gets after OK: the size in device units of the type.
struct ExportChoice {
    int type = kExportSvg;
    int32_t width = 0;
    int32_t height = 0;
    int colors = kExportColors256;
    bool usePenSets = false;
    int area = kExportCurrentDisplay;
};

// What the dialog keeps across a window pick (the caller gives it back to the reopened dialog).
struct ExportKeptValues {
    int type = kExportSvg;
    double width = 0;
    double height = 0;
    int unit = kExportPixel;
    double proportion = 1.0;
    bool carriedConstrain = false;
    int colors = kExportColors256;
    bool usePenSets = false;
};

// Which controls the type enables.
struct ExportControls {
    bool colors = false; // the colour list: not for HP-GL
    bool units = false;  // the unit and page-size lists: HP-GL, PDF, EPS
};
ExportControls ExportControlsOfType(int type);

class ExportDialogModel {
  public:
    // Reads "type" (LoadExportType).
    ExportDialogModel();

    // --- Set by the caller before the dialog opens.
    // The size fields' numbers (the canvas client size in pixels for a new dialog).
    void SetSize(double width, double height);
    void SetViewSize(double width, double height) { viewWidth_ = width, viewHeight_ = height; }
    // The window picked last on the canvas; its proportion |dx / dy|, 0 when dy is 0.
    void SetWindow(CanvasPoint corner1, CanvasPoint corner2);
    // Reopening after a pick: no settings are read, the area is Pick window, the unit Pixel, the
    // size the picked window's in pixels, and the rest as the pick began.
    void Reopen(const ExportKeptValues& kept, double windowWidth, double windowHeight);

    // The dialog asks the frame's canvas to enter (1) or leave (0) pick-window mode; the
    // model shows a message (the warning of a pick without a window).
    std::function<void(int mode)> onPickWindowMode;
    std::function<void(const std::string& text)> onMessage;

    // --- The dialog.
    // Opening: the settings read (unless reopened), the fields, the area (Pick window asks for
    // the pick mode), the unit by type, the box from the carried flag.
    void Open();
    // The user chose another type: the name for the file-name field (the dialog's starting
    // name without folder, with the type's extension); types in pixels show Pixel.
    std::string ChangeType(int type, const std::string& startName);
    // The unit list changed (only HP-GL, PDF, EPS enable it): the fields converted.
    void ChangeUnit(int unit);
    // The width or height field was edited to `text`.
    void EditWidth(const std::string& text);
    void EditHeight(const std::string& text);
    void SetConstrain(bool ticked);
    // A row of the page-size table chosen (-1: none).
    void ChoosePageSize(int row);
    void ChooseArea(int area);
    void SetColors(int colors) { colors_ = colors; }
    void SetUsePenSets(bool use) { usePenSets_ = use; }
    // The Pick Window button: writes "type"; the values to keep for the reopened dialog.
    ExportKeptValues PickWindow();
    // Why the size cannot be taken as it is shown: a width or height in pixels (the unit shown,
    // or a type whose files count pixels) that is not a whole number, which the export would
    // otherwise cut ("The width is a whole number of pixels; this is none: 300.9");
    // empty when it can. The dialog tells it and stays open instead of accepting.
    std::string SizeProblem() const;
    // The name accepted: every value written under "Export"; the size in device units.
    ExportChoice Accept();

    // --- What the view shows.
    int GetType() const { return type_; }
    const std::string& GetWidthText() const { return widthText_; }
    const std::string& GetHeightText() const { return heightText_; }
    int GetUnit() const { return unit_; }
    int GetColors() const { return colors_; }
    bool GetUsePenSets() const { return usePenSets_; }
    int GetArea() const { return area_; }
    bool GetConstrain() const { return constrain_; }
    bool IsConstrainEnabled() const { return constrainEnabled_; }
    int GetPageRow() const { return pageRow_; }
    double GetProportion() const { return proportion_; }
    double GetWindowProportion() const { return windowProportion_; }
    bool IsPickRequested() const { return pickRequested_; }
    ExportControls GetControls() const { return ExportControlsOfType(type_); }

  private:
    // Whether the size fields count pixels.
    bool InPixelUnits() const;
    void SetFields(double width, double height, int decimals);
    // Size text edited while the box or the picked window ties the two numbers.
    void EditSize(const std::string& text, bool width);
    // A number of the size fields in the type's device units.
    double DeviceUnits(double value) const;

    int type_;
    double width_ = 0;
    double height_ = 0;
    std::string widthText_;
    std::string heightText_;
    double viewWidth_ = 0;
    double viewHeight_ = 0;
    int unit_ = kExportPixel;
    double proportion_ = 1.0;
    int colors_ = kExportColors256;
    bool usePenSets_ = false;
    bool carriedConstrain_ = false;
    bool constrain_ = false;
    bool constrainEnabled_ = true;
    CanvasPoint corner1_;
    CanvasPoint corner2_;
    double windowProportion_ = 0;
    bool pickRequested_ = false;
    bool loadSettings_ = true;
    int area_ = kExportCurrentDisplay;
    int pageRow_ = -1;
};

} // namespace tracemill
