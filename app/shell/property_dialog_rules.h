// The rules of the drawing-property dialogs that need no window: the layer page's renaming and
// enabling, the point style cells and size sign, the units' precision samples, and the
// viewpoint's angles with its two dials. The dialogs show what these decide.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tracemill {

// ---- Layer page.

// Characters of a layer name taken from the name edit.
inline constexpr size_t kLayerNameEditLimit = 255;

enum class LayerRename {
    Accepted,   // the row takes the name
    Empty,      // nothing to rename to
    Duplicate,  // another row has the name, in any letter case
    Protected,  // layer "0" keeps its name
};
// Whether row `row` of the layer names may take `name` (already cut to kLayerNameEditLimit).
// The same rule holds for the name edit and for in-place edits of the list.
LayerRename CheckLayerRename(const std::vector<std::string>& names, size_t row, std::string_view name);

struct LayerDetailState {
    bool nameEnabled = false;     // name label and edit
    bool detailsEnabled = false;  // linetype, colour and On
};
// With `selected` rows selected, the first of them named `firstSelectedName`.
LayerDetailState GetLayerDetailState(size_t selected, std::string_view firstSelectedName);

// ---- Point style.

// Five cells a row, four rows: the base figures 0 to 4, then with a circle (+32), a square
// (+64), both (+96).
inline constexpr int kPointStyleCellCount = 20;
inline constexpr int kPointStyleCellsPerRow = 5;
// The cell (0 to 19) of a $PDMODE; -1 for a value that is none of the 20 symbols.
int PointStyleCellOfMode(int mode);
// The $PDMODE of a cell 0 to 19.
int PointStyleModeOfCell(int cell);

// $PDSIZE as the dialog shows it: a positive size is in absolute units, zero and a negative
// size are relative to the screen (in per cent), shown as their magnitude.
struct PointSizeSetting {
    bool absolute = false;
    double size = 0.0;
};
PointSizeSetting PointSizeOfHeader(double pdsize);
// The $PDSIZE of a setting: negative when relative (0 becomes -0.0, as the header has it).
double HeaderPointSize(const PointSizeSetting& setting);

// ---- Units.

// The $LUNITS codes.
inline constexpr int kUnitsScientific = 1;
inline constexpr int kUnitsDecimal = 2;
inline constexpr int kUnitsEngineering = 3;
inline constexpr int kUnitsArchitectural = 4;
inline constexpr int kUnitsFractional = 5;
inline constexpr int kUnitPrecisionCount = 9;

// The format the dialog shows for a $LUNITS: Decimal for a code outside 1 to 5.
int ShownUnitFormat(int lunits);
// Zero written in the format at each precision 0 to 8, with `separator` as the decimal
// separator.
std::vector<std::string> UnitPrecisionSamples(int unitFormat, char separator);

// ---- Viewpoint (degrees).

inline constexpr double kPlanViewXAxisAngle = 270.0;
inline constexpr double kPlanViewXYPlaneAngle = 90.0;

// The angle from the X axis made 0 to 360 (360 stays 360).
double NormaliseXAxisAngle(double degrees);
// The angle from the XY plane made -180 to 180, then 90 taken from values above 90 and added
// to values below -90 (120 gives 30, -200 gives 70).
double NormaliseXYPlaneAngle(double degrees);

// The full-circle dial of the angle from the X axis in a client area of width x height:
// a frame inset by 10 pixels, the centre in its middle, the circle's radius 7/24 of its
// smaller side.
struct XAxisDial {
    int left = 0, top = 0, right = 0, bottom = 0;  // the inset frame
    int cx = 0, cy = 0;
    int radius = 0;
};
XAxisDial XAxisDialGeometry(int width, int height);
// The angle of a click dx right of and dy above the centre: exact inside or on the circle,
// outside snapped to the nearest of 0, 45 ... 315 (from 320 on, 0).
double XAxisDialClickAngle(int dx, int dy, int radius);

// The half-circle dial of the angle from the XY plane: sectors of label angles with the angle
// of the divider above each.
struct XYPlaneSector {
    int label;
    int divider;
};
inline constexpr std::array<XYPlaneSector, 11> kXYPlaneSectors{{
    {-90, -75}, {-60, -55}, {-45, -37}, {-30, -17}, {-10, -6}, {0, 6},
    {10, 17}, {30, 37}, {45, 55}, {60, 75}, {90, 90},
}};
// Radii of the dial in a client area `height` pixels high: the outer and inner half-circles;
// clicks beyond the inner one snap.
inline int XYPlaneDialOuterRadius(int height) { return height / 2 - 10; }
inline int XYPlaneDialInnerRadius(int height) { return height / 2 - 40; }
// The angle of a click dx right of and dy above the centre (the middle of the left edge):
// exact inside or on the inner half-circle, outside the label of its sector.
double XYPlaneDialClickAngle(int dx, int dy, int innerRadius);

} // namespace tracemill
