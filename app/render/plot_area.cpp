#include "app/render/plot_area.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/math_constants.h"
#include "toolkit/core/code_page_unicode.h"

namespace tracemill {
namespace {

// The print commands' tolerances of the plot area.
constexpr double kTolerance9995 = 0.9995;
constexpr double kTolerance10005 = 1.0005;

// Limits beyond this are no sheet a layout could stand for.
constexpr double kUsableLimit = 1e12;

bool usable(double v) { return std::isfinite(v) && std::fabs(v) < kUsableLimit; }

// A box of the drawing with a size: not unset (the extents of a layout with nothing drawn on
// it stay at 1e20 and -1e20) and not a point.
bool usableBox(const Rect2& box) {
    return usable(box.min.x) && usable(box.min.y) && usable(box.max.x) && usable(box.max.y) &&
           box.max.x >= box.min.x && box.max.y >= box.min.y && (box.max.x > box.min.x || box.max.y > box.min.y);
}

// The area a plot of the extents, the display or a view (all of the layout's extents) or of a
// window takes.
Rect2 plottedArea(const LayoutBody& layout) {
    const PlotSettings& settings = layout.settings;
    if (settings.plotType == kPlotTypeWindow) return {settings.windowMin, settings.windowMax};
    return {{layout.extentsMin.x, layout.extentsMin.y}, {layout.extentsMax.x, layout.extentsMax.y}};
}

bool hasPaper(const PlotSettings& settings) { return std::min(settings.paperWidth, settings.paperHeight) > 0.0; }

// Whether the layout's sheet is its limits' (or its paper's): a plot of the limits or of the
// layout, and a plot of an area that is no box or onto paper of no size, whose scale and place
// on the paper no number gives (a layout with nothing on it, its extents unset, showed no
// paper at all).
bool plotsLimits(const LayoutBody& layout) {
    const PlotSettings& settings = layout.settings;
    return settings.plotType == kPlotTypeLayout || settings.plotType == kPlotTypeLimits ||
           !usableBox(plottedArea(layout)) || !hasPaper(settings);
}

// Limits this much larger than the paper (rounding aside) are larger than the paper.
constexpr double kPaperSlack = 1.001;

// The sheet of a layout plotted by its limits: the limits, unless they are larger than the
// paper or no usable box (as programs leave the limits of an empty layout), when the layout's
// paper from the limits' lower-left corner (or the origin) is the sheet: an empty layout shows
// its paper, not a box far larger than it. Without a paper size, the limits, or else the area
// plotted, when either is a box; else no sheet (LayoutHasSheet).
Rect2 limitsSheet(const LayoutBody& layout) {
    const PlotSettings& settings = layout.settings;
    const Rect2 limits{layout.limitsMin, layout.limitsMax};
    // The paper either way round (the plot's rotation turns the page, not the layout), as the
    // file stores it (millimetres): limits in inches or millimetres within it are kept.
    const double storedLong = std::max(settings.paperWidth, settings.paperHeight);
    const double storedShort = std::min(settings.paperWidth, settings.paperHeight);
    const bool box = usable(limits.min.x) && usable(limits.min.y) && usable(limits.max.x) && usable(limits.max.y) &&
                     limits.max.x > limits.min.x && limits.max.y > limits.min.y;
    if (!hasPaper(settings)) return box || !usableBox(plottedArea(layout)) ? limits : plottedArea(layout);
    const double width = limits.max.x - limits.min.x, height = limits.max.y - limits.min.y;
    if (box && std::max(width, height) <= storedLong * kPaperSlack && std::min(width, height) <= storedShort * kPaperSlack)
        return limits;
    // In the layout's paper units.
    const double f = PaperUnitFactor(settings);
    const double paperLong = storedLong * f, paperShort = storedShort * f;
    // The paper as the limits lie: landscape for limits wider than high.
    const bool landscape = !box || width >= height;
    const Point2 corner = usable(limits.min.x) && usable(limits.min.y) ? limits.min : Point2{0.0, 0.0};
    return {corner, {corner.x + (landscape ? paperLong : paperShort), corner.y + (landscape ? paperShort : paperLong)}};
}

// Drawing units per paper unit of a plot of `area` onto `paper`: the layout's own print scale
// (paper units per drawing unit, from its numerator and denominator) unless it is scaled to
// fit or names no usable scale.
double plotScale(const PlotSettings& settings, double areaWidth, double areaHeight, double paperWidth,
                 double paperHeight) {
    if (settings.scaleType != 0 && settings.realWorldUnits > 0.0 && settings.drawingUnits > 0.0)
        return settings.drawingUnits / settings.realWorldUnits;
    return std::max(areaWidth / paperWidth, areaHeight / paperHeight);
}

struct ScaledPlot {
    Rect2 area;     // what is plotted, before the unused paper is added
    double width;   // printable paper in paper units
    double height;
    double scale;   // drawing units per paper unit
};

ScaledPlot scaledPlot(const LayoutBody& layout) {
    const PlotSettings& settings = layout.settings;
    const double f = PaperUnitFactor(settings);
    const PageMargins m = RotatedPageMargins(settings);
    double paperWidth = settings.paperWidth * f;
    double paperHeight = settings.paperHeight * f;
    if (settings.plotRotation == 1 || settings.plotRotation == 3) std::swap(paperWidth, paperHeight);
    ScaledPlot plot;
    plot.width = paperWidth - (m.left + m.right);
    plot.height = paperHeight - (m.bottom + m.top);
    plot.area = plottedArea(layout);
    plot.scale = plotScale(settings, plot.area.max.x - plot.area.min.x, plot.area.max.y - plot.area.min.y,
                           plot.width, plot.height);
    return plot;
}

} // namespace

double PaperUnitFactor(const PlotSettings& settings) {
    return settings.paperUnits != 0 ? 1.0 : 1.0 / kMillimetresPerInch;
}

PageMargins RotatedPageMargins(const PlotSettings& settings) {
    const double f = PaperUnitFactor(settings);
    const double left = settings.leftMargin * f;
    const double bottom = settings.bottomMargin * f;
    const double right = settings.rightMargin * f;
    const double top = settings.topMargin * f;
    switch (settings.plotRotation) {
    case 0: return {left, bottom, right, top};
    case 1: return {top, right, bottom, left};
    case 2: return {right, top, left, bottom};
    case 3: return {bottom, left, top, right};
    default: return {};
    }
}

Rect2 LayoutPrintableArea(const LayoutBody& layout, bool tolerance) {
    const PlotSettings& settings = layout.settings;
    if (plotsLimits(layout)) {
        // Margins at the lower left taken 0.9995 times, at the upper right 1.0005 times.
        const double low = tolerance ? kTolerance9995 : 1.0;
        const double high = tolerance ? kTolerance10005 : 1.0;
        const PageMargins m = RotatedPageMargins(settings);
        const Rect2 sheet = limitsSheet(layout);
        return {{sheet.min.x + m.left * low, sheet.min.y + m.bottom * low},
                {sheet.max.x - m.right * high, sheet.max.y - m.top * high}};
    }
    const ScaledPlot plot = scaledPlot(layout);
    const double slackX = plot.width * plot.scale - (plot.area.max.x - plot.area.min.x);
    const double slackY = plot.height * plot.scale - (plot.area.max.y - plot.area.min.y);
    const bool centred = (settings.plotLayoutFlags & kPlotCentred) != 0;
    const double belowX = centred ? slackX / 2.0 : 0.0;
    const double belowY = centred ? slackY / 2.0 : 0.0;
    // The unused paper taken 0.9995 times in x, 1.0005 times in y.
    const double factorX = tolerance ? kTolerance9995 : 1.0;
    const double factorY = tolerance ? kTolerance10005 : 1.0;
    return {{plot.area.min.x - belowX * factorX, plot.area.min.y - belowY * factorY},
            {plot.area.max.x + (slackX - belowX) * factorX, plot.area.max.y + (slackY - belowY) * factorY}};
}

bool LayoutHasSheet(const LayoutBody& layout) { return usableBox(LayoutSheet(layout)); }

std::string LayoutWithoutSheetText(const LayoutBody& layout, int codePage) {
    const auto box = [](const Rect2& r) {
        char text[160];
        std::snprintf(text, sizeof text, "(%g, %g) to (%g, %g)", r.min.x, r.min.y, r.max.x, r.max.y);
        return std::string(text);
    };
    const PlotSettings& settings = layout.settings;
    char paper[80];
    std::snprintf(paper, sizeof paper, "%g x %g", settings.paperWidth, settings.paperHeight);
    const bool window = settings.plotType == kPlotTypeWindow;
    return "layout \"" + dbCodePageTextToUtf8(layout.name, codePage) + "\" has no paper to draw: its paper is " + paper + " and neither its limits, " +
           box({layout.limitsMin, layout.limitsMax}) + ", nor " + (window ? "its plot window, " : "its extents, ") +
           box(plottedArea(layout)) + ", are a box";
}

Rect2 LayoutSheet(const LayoutBody& layout) {
    const PlotSettings& settings = layout.settings;
    if (plotsLimits(layout)) return limitsSheet(layout);
    const PageMargins m = RotatedPageMargins(settings);
    const double s = scaledPlot(layout).scale;
    const Rect2 printable = LayoutPrintableArea(layout, false);
    return {{printable.min.x - m.left * s, printable.min.y - m.bottom * s},
            {printable.max.x + m.right * s, printable.max.y + m.top * s}};
}

} // namespace tracemill
