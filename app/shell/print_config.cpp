/*
 * Keeps the print configuration's form in step with the printer and the area in force, and turns
 * it into the settings of a print. Start fills the form from the "PrintCfg" key, or from defaults
 * when the key cannot be opened. Each event handler changes one choice and then, as the fit and
 * centre boxes say, Refit rewrites the scale edits and Recentre the offset edits. ComputeScale and
 * ComputeOffsets parse the edits and name the field at fault. MakeSettings combines them with the
 * area in force, and Accept adds the copies check and writes the form back under the key.
 */
#include "app/shell/print_config.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "app/services/file_paths.h"
#include "app/services/language_texts.h"
#include "app/services/registry_key.h"
#include "app/shell/number_text.h"

namespace tracemill {
namespace {

// The number of decimals every edit text written by numberText is formatted with.
constexpr int kEditDecimals = 6;

// The registry names of the window area, paired by index with windowFields: the value named at i
// is read into and written from the field returned at i, so both lists must keep the same order.
constexpr std::array<const char*, 8> kWindowValues{"WindowPt1X", "WindowPt1Y", "WindowPt1Z", "WindowPt2X",
                                                   "WindowPt2Y", "WindowPt2Z", "WindowXSize", "WindowYSize"};

std::array<double*, 8> windowFields(PrintArea& area) {
    return {&area.corner1.x, &area.corner1.y, &area.corner1.z, &area.corner2.x,
            &area.corner2.y, &area.corner2.z, &area.width,     &area.height};
}

// Reads into a copy and assigns it only after all eight reads succeed, so a key missing one value
// leaves the area untouched rather than half read; false makes Start fall back to the display
// area.
bool readWindow(const CRegistryKey& key, PrintArea& area) {
    PrintArea read = area;
    const std::array<double*, 8> fields = windowFields(read);
    for (size_t i = 0; i < kWindowValues.size(); ++i) {
        if (!QueryRegDouble(key, kWindowValues[i], *fields[i])) return false;
    }
    area = read;
    return true;
}

// A zero result from QueryDword is taken as success; any other result gives the fallback.
uint32_t dwordOr(const CRegistryKey& key, const char* name, uint32_t fallback) {
    uint32_t value = 0;
    return key.QueryDword(value, name) == 0 ? value : fallback;
}

std::string numberText(double value) { return FormatNumber(value, kEditDecimals); }

// The fallback is already a text, so the drawing-units default "1" stays without decimals when the
// value is absent.
std::string doubleText(const CRegistryKey& key, const char* name, const std::string& fallback) {
    double value = 0.0;
    return QueryRegDouble(key, name, value) ? numberText(value) : fallback;
}

// A positive number of an edit (at most 128 characters).
bool positiveNumber(const std::string& text, double* value) {
    double parsed = 0.0;
    // Written as !(parsed > 0.0) so that a NaN is refused as well as zero and negatives; "0" or
    // "-2" therefore fails.
    if (text.size() > 128 || !ParseNumber(text, parsed) || !(parsed > 0.0)) return false;
    *value = parsed;
    return true;
}

} // namespace

void CPrintConfig::Start() {
    CRegistryKey key;
    // Whether the key opened decides between the defaults below and the stored values.
    startedFromSettings_ = key.Open(kPrintConfigKey) == 0;
    if (!startedFromSettings_) {
        form.area = kPrintAreaDisplay;
        windowArea = displayArea;
        form.printToFile = false;
        form.colours = 2;
        form.mm = false;
        form.rotation = 0;
        form.centre = true;
        form.fit = true;
        form.offsetX = form.offsetY = numberText(0.0);
        form.paperUnits = numberText(1.0);
        form.drawingUnits = "1";
    } else {
        const uint32_t area = dwordOr(key, "Area", kPrintAreaDisplay);
        // A stored 3 is kept only when the drawing has a layout; with hasLayout false, and for any
        // value other than 2 or 3, the area becomes the display.
        form.area = area == kPrintAreaWindow                ? kPrintAreaWindow
                    : area == kPrintAreaLayout && hasLayout ? kPrintAreaLayout
                                                            : kPrintAreaDisplay;
        // When restoreWindow is false the caller has already put the picked window into
        // windowArea, so the stored window is not read and the window area is forced into force.
        if (restoreWindow) {
            if (!readWindow(key, windowArea)) windowArea = displayArea;
        } else {
            form.area = kPrintAreaWindow;
        }
        form.printToFile = dwordOr(key, "PrintToFile", 0) != 0;
        // An entry beyond a list is the list's default.
        const uint32_t colours = dwordOr(key, "Colors", 2);
        // A value beyond the list, such as 5, becomes the default 2, as does a rotation above 3.
        form.colours = colours <= 2 ? int(colours) : 2;
        // A stored 1 means inches and any other value mm; SaveSettings writes 2 for mm.
        form.mm = dwordOr(key, "Unit", 1) != 1;
        const uint32_t rotation = dwordOr(key, "Rotate", 0);
        form.rotation = rotation <= 3 ? int(rotation) : 0;
        form.offsetX = doubleText(key, "OffsetX", numberText(0.0));
        form.offsetY = doubleText(key, "OffsetY", numberText(0.0));
        form.centre = dwordOr(key, "Center", 1) != 0;
        form.paperUnits = doubleText(key, "ScalePaperUnit", numberText(1.0));
        form.drawingUnits = doubleText(key, "ScaleDrawingUnit", "1");
        form.fit = dwordOr(key, "ScaleFit", 1) != 0;
    }
    if (form.fit) Refit();
    if (form.centre) Recentre();
}

const PrintArea* CPrintConfig::CurrentArea() const {
    switch (form.area) {
    case kPrintAreaWindow: return &windowArea;
    // For a layout without the has-layout flag the result is null, and Refit, Recentre and
    // MakeSettings then do nothing or fail.
    case kPrintAreaLayout: return hasLayout ? &layoutArea : nullptr;
    default: return &displayArea;
    }
}

std::string CPrintConfig::PaperSizeText() const {
    const PaperSize paper = PrintablePaperSize(printer, form.mm);
    return LookupText("PrintPaperSize", "Paper Size") + " " + FormatNumber(paper.width, 2) + " " +
           LookupText("PrintPaperSizeBy", "by") + " " + FormatNumber(paper.height, 2);
}

std::string CPrintConfig::PaperUnitLabel() const {
    return form.mm ? LookupText("PrintUnitmm", "Print mm") : LookupText("PrintUnitInch", "Print Inches");
}

void CPrintConfig::ChooseArea(int area) {
    form.area = area;
    if (form.fit) Refit();
    if (form.centre) Recentre();
}

void CPrintConfig::ChooseUnit(bool mm) {
    form.mm = mm;
    if (form.fit) Refit();
    if (form.centre) Recentre();
}

void CPrintConfig::ChooseRotation(int rotation) {
    // Out-of-range turns are clamped: 5 becomes 3 and -1 becomes 0.
    form.rotation = std::clamp(rotation, 0, 3);
    if (form.fit) Refit();
    if (form.centre) Recentre();
}

void CPrintConfig::SetCentre(bool centre) {
    form.centre = centre;
    // Turning centring off leaves the offset edits as they stand, for the user to change.
    if (centre) Recentre();
}

void CPrintConfig::SetFit(bool fit) {
    form.fit = fit;
    // Turning fit off keeps the last fitted scale edits as the starting values of the manual
    // scale.
    if (!fit) return;
    Refit();
    if (form.centre) Recentre();
}

void CPrintConfig::PrinterChanged(const PrinterMetrics& metrics, int copies) {
    printer = metrics;
    // The copies are only stored here; Accept checks them.
    form.copies = copies;
    if (form.fit) Refit();
    if (form.centre) Recentre();
}

void CPrintConfig::Refit() {
    const PrintArea* area = CurrentArea();
    if (!area) return;
    const PaperSize paper = PrintablePaperSize(printer, form.mm);
    PaperFit fit;
    // When the fit fails the scale edits keep their previous text.
    if (!FitAreaToPaper(paper.width, paper.height, *area, form.rotation, &fit)) return;
    form.paperUnits = numberText(fit.paperUnits);
    form.drawingUnits = numberText(fit.drawingUnits);
}

void CPrintConfig::Recentre() {
    const PrintArea* area = CurrentArea();
    double scale = 0.0;
    PrintConfigField bad = PrintConfigField::None;
    // Recentre needs a scale, so with fit off and a scale edit that does not parse, the offsets
    // are silently left as they are.
    if (!area || !printer.IsValid() || !ComputeScale(&scale, &bad)) return;
    const PaperOffsets offsets = CentredPaperOffsets(printer, *area, scale, form.rotation, form.mm);
    form.offsetX = numberText(offsets.x);
    form.offsetY = numberText(offsets.y);
}

bool CPrintConfig::ComputeScale(double* scale, PrintConfigField* bad) const {
    *bad = PrintConfigField::None;
    if (!printer.IsValid()) return false;
    // With fit on the scale edits are ignored and the scale comes straight from the printer and
    // the area, so a half-typed scale edit cannot block OK.
    if (form.fit) {
        const PrintArea* area = CurrentArea();
        *scale = area ? FitPrintScale(printer, *area, form.rotation) : 0.0;
        return *scale > 0.0;
    }
    double paperUnits = 0.0, drawingUnits = 0.0;
    // Paper units are checked before drawing units, so when both are bad the focus goes to the
    // paper units.
    if (!positiveNumber(form.paperUnits, &paperUnits)) {
        *bad = PrintConfigField::PaperUnits;
        return false;
    }
    if (!positiveNumber(form.drawingUnits, &drawingUnits)) {
        *bad = PrintConfigField::DrawingUnits;
        return false;
    }
    *scale = PrintScaleOfUnits(printer, paperUnits, drawingUnits, form.mm);
    return *scale > 0.0;
}

bool CPrintConfig::ComputeOffsets(int32_t* x, int32_t* y, PrintConfigField* bad) const {
    *bad = PrintConfigField::None;
    if (!printer.IsValid()) return false;
    double offsetX = 0.0, offsetY = 0.0;
    // Unlike the scale edits, the offsets may be zero or negative; only a text that does not parse
    // is refused.
    if (!ParseNumber(form.offsetX, offsetX)) {
        *bad = PrintConfigField::OffsetX;
        return false;
    }
    if (!ParseNumber(form.offsetY, offsetY)) {
        *bad = PrintConfigField::OffsetY;
        return false;
    }
    *x = PaperOffsetPixels(printer, offsetX, form.mm);
    *y = PaperOffsetPixels(printer, offsetY, form.mm);
    return true;
}

bool CPrintConfig::SaveSettings() const {
    CRegistryKey key;
    if (key.Create(kPrintConfigKey) != 0) return false;
    // written gathers every result, and each value is still attempted after one write has failed.
    bool written = key.SetDword(uint32_t(form.area), "Area") == 0;
    PrintArea window = windowArea;
    const std::array<double*, 8> fields = windowFields(window);
    for (size_t i = 0; i < kWindowValues.size(); ++i) written &= SetRegDouble(key, kWindowValues[i], *fields[i]) == 0;
    // An edit that does not parse is stored as 0.
    const auto number = [](const std::string& text) {
        double value = 0.0;
        return ParseNumber(text, value) ? value : 0.0;
    };
    written &= key.SetDword(form.printToFile ? 1 : 0, "PrintToFile") == 0;
    written &= key.SetDword(uint32_t(form.colours), "Colors") == 0;
    written &= key.SetDword(form.mm ? 2 : 1, "Unit") == 0;
    written &= key.SetDword(uint32_t(form.rotation), "Rotate") == 0;
    written &= SetRegDouble(key, "OffsetX", number(form.offsetX)) == 0;
    written &= SetRegDouble(key, "OffsetY", number(form.offsetY)) == 0;
    written &= SetRegDouble(key, "ScalePaperUnit", number(form.paperUnits)) == 0;
    written &= SetRegDouble(key, "ScaleDrawingUnit", number(form.drawingUnits)) == 0;
    written &= key.SetDword(form.centre ? 1 : 0, "Center") == 0;
    written &= key.SetDword(form.fit ? 1 : 0, "ScaleFit") == 0;
    // True only when every write and the close succeeded.
    return key.Close() == 0 && written;
}

bool CPrintConfig::MakeSettings(PrintSettings* settings, PrintConfigField* bad) const {
    double scale = 0.0;
    int32_t offsetX = 0, offsetY = 0;
    *bad = PrintConfigField::None;
    // Checked in the order area, scale, offsets, so bad names the first failing edit; a null area
    // fails with bad left at None.
    if (!CurrentArea() || !ComputeScale(&scale, bad) || !ComputeOffsets(&offsetX, &offsetY, bad)) return false;
    PrintSettings record;
    record.area = *CurrentArea();
    record.scale = scale;
    // The form holds the colour mode minus one, so choices 0 to 2 become modes 1 to 3.
    record.colourMode = int16_t(form.colours + 1);
    record.offsetX = offsetX;
    record.offsetY = offsetY;
    record.rotation = int16_t(form.rotation);
    record.toFile = form.printToFile;
    // A print to a file takes the whole sheet, a print to the printer only its printable part.
    record.pageWidth = form.printToFile ? printer.physicalWidth : printer.printableWidth;
    record.pageHeight = form.printToFile ? printer.physicalHeight : printer.printableHeight;
    if (form.printToFile) record.rasterFileName = form.rasterFileName;
    *settings = record;
    return true;
}

bool CPrintConfig::Accept(PrintSettings* settings, PrintConfigField* bad) const {
    PrintSettings record;
    if (!MakeSettings(&record, bad)) return false;
    // The copies are checked after MakeSettings, so a bad edit is reported before a bad copy
    // count.
    if (form.copies < 1) {
        *bad = PrintConfigField::Copies;
        return false;
    }
    // The result is ignored: the settings are returned even when the key could not be written.
    SaveSettings();
    *settings = record;
    return true;
}

int RasterPrintFilterOf(const std::string& name) {
    std::string extension = GetPathExt(name);
    // Folding the case maps "PLAN.GIF" to 3 as well as "plan.gif".
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (extension == ".bmp") return 1;
    if (extension == ".gif") return 3;
    return 2;
}

const char* RasterPrintFilterExtension(int filter) {
    // Any filter other than 1 or 2 gives ".gif".
    return filter == 1 ? ".bmp" : filter == 2 ? ".jpg" : ".gif";
}

} // namespace tracemill
