// The print configuration without its window: the choices stored under "PrintCfg", the three
// print areas and the one in force, the paper measured from the printer, the scale fitted to
// the paper and the offsets that centre the picture, and OK's checks that turn the form into
// the settings of a print. The dialog shows the form and calls these on its events.
#pragma once

#include <cstdint>
#include <string>

#include "app/render/print_settings.h"

namespace tracemill {

inline constexpr const char* kPrintConfigKey = "PrintCfg";

// The print area choices as stored in "Area".
inline constexpr int kPrintAreaDisplay = 1;
inline constexpr int kPrintAreaWindow = 2;
inline constexpr int kPrintAreaLayout = 3;

// The values of the form: the edits as their texts, the rest as chosen.
struct PrintConfigForm {
    int area = kPrintAreaDisplay;
    bool printToFile = false;
    std::string rasterFileName;
    int colours = 2;  // colour mode - 1
    bool mm = false;
    int rotation = 0;  // quarter turns
    std::string offsetX;
    std::string offsetY;
    bool centre = true;
    std::string paperUnits;
    std::string drawingUnits;
    bool fit = true;
    int copies = 1;
};

// The edit a refused entry sends the focus to.
enum class PrintConfigField { None, OffsetX, OffsetY, PaperUnits, DrawingUnits, Copies };

class CPrintConfig {
public:
    // --- Filled by the print command before Start.
    PrintArea displayArea;
    PrintArea windowArea;  // the picked window when restoreWindow is false
    PrintArea layoutArea;
    bool hasLayout = false;
    bool restoreWindow = true;
    PrinterMetrics printer;  // not valid without a printer
    PrintConfigForm form;    // rasterFileName and copies are the caller's

    // Reads "PrintCfg" into the form (every value that is missing or of the wrong type takes
    // its default; a window is restored only when all eight of its values read well), then
    // refits and recentres as the boxes say.
    void Start();
    // Whether Start found the key (the window outline is shown only then).
    bool StartedFromSettings() const { return startedFromSettings_; }
    // The area in force; null for a layout without the has-layout flag.
    const PrintArea* CurrentArea() const;
    bool WindowInForce() const { return form.area == kPrintAreaWindow; }

    // "Paper Size 8.00 by 10.50" in the paper unit; "Print Inches" or "Print mm".
    std::string PaperSizeText() const;
    std::string PaperUnitLabel() const;

    // --- The form's events.
    void ChooseArea(int area);   // then refit and recentre
    void ChooseUnit(bool mm);    // the paper measured again, refit and recentre
    void ChooseRotation(int rotation);
    void SetCentre(bool centre);
    void SetFit(bool fit);
    void PrinterChanged(const PrinterMetrics& metrics, int copies);

    // The scale edits from the paper and the area; nothing without an area or paper.
    void Refit();
    // The offset edits that centre the picture; nothing without an area or printer.
    void Recentre();
    // Device pixels per drawing unit; false with the edit at fault (None without a printer
    // or with an area that has no size).
    bool ComputeScale(double* scale, PrintConfigField* bad) const;
    bool ComputeOffsets(int32_t* x, int32_t* y, PrintConfigField* bad) const;

    // The settings of a print of the form as it stands (the scale and offsets computed); false
    // with the edit at fault. Stores nothing.
    bool MakeSettings(PrintSettings* settings, PrintConfigField* bad) const;
    // Writes every value of the form under "PrintCfg"; false when the key cannot be made.
    bool SaveSettings() const;
    // OK: the scale and offsets computed, the settings written, the copies checked (at least
    // 1), and the settings of the print filled whether or not the settings could be written.
    // False with the edit at fault, the form kept.
    bool Accept(PrintSettings* settings, PrintConfigField* bad) const;

private:
    bool startedFromSettings_ = false;
};

// The filter of the raster file dialog for a name (1 ".bmp", 2 ".jpg", 3 ".gif", 2 for any
// other) and the extension a filter gives the name.
int RasterPrintFilterOf(const std::string& name);
const char* RasterPrintFilterExtension(int filter);

} // namespace tracemill
