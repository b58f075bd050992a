/*
 * Each function turns a dialog's raw value into what the dialog shows or accepts, and they share
 * nothing beyond the header's constants. Layer renames are checked against the whole name list,
 * point style modes map to and from grid cells, and unit precisions become sample strings.
 * Viewpoint angles are either wrapped into range or read from a click on one of the two dials.
 */
#include "app/shell/property_dialog_rules.h"

#include <algorithm>
#include <cmath>

#include "base/math_constants.h"
#include "toolkit/core/name_compare.h"

namespace tracemill {
namespace {

constexpr double kDegreesPerRadian = 180.0 / kPi;

} // namespace

// The checks run in the order Empty, Protected, Duplicate. A row past the list skips the
// protection and has no entry of its own to skip, so any existing name is Duplicate. A row may
// take its own name in another letter case, since its own entry is passed over.
LayerRename CheckLayerRename(const std::vector<std::string>& names, size_t row, std::string_view name) {
    if (name.empty()) return LayerRename::Empty;
    if (row < names.size() && names[row] == "0" && name != "0") return LayerRename::Protected;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i != row && dbEqualsNoCase(names[i], name)) return LayerRename::Duplicate;
    }
    return LayerRename::Accepted;
}

LayerDetailState GetLayerDetailState(size_t selected, std::string_view firstSelectedName) {
    return {selected == 1 && firstSelectedName != "0", selected >= 1};
}

int PointStyleCellOfMode(int mode) {
    // Valid modes are 0 to 100 with a remainder mod 32 of at most 4. For example, 98 = 3 × 32 + 2
    // gives cell 3 × 5 + 2 = 17, while 5 to 31 give -1.
    if (mode < 0 || mode > 100 || mode % 32 > 4) return -1;
    return mode / 32 * kPointStyleCellsPerRow + mode % 32;
}

int PointStyleModeOfCell(int cell) {
    return cell / kPointStyleCellsPerRow * 32 + cell % kPointStyleCellsPerRow;
}

PointSizeSetting PointSizeOfHeader(double pdsize) { return {pdsize > 0.0, std::fabs(pdsize)}; }

double HeaderPointSize(const PointSizeSetting& setting) { return setting.absolute ? setting.size : -setting.size; }

int ShownUnitFormat(int lunits) { return lunits >= kUnitsScientific && lunits <= kUnitsFractional ? lunits : kUnitsDecimal; }

std::vector<std::string> UnitPrecisionSamples(int unitFormat, char separator) {
    static constexpr const char* kFractions[] = {"1/2", "1/4", "1/8", "1/16", "1/32", "1/64", "1/128", "1/256"};
    std::vector<std::string> samples;
    for (int k = 0; k < kUnitPrecisionCount; ++k) {
        // At precision k the decimals are the separator and k zeros, and the fraction is the k-th
        // table entry. With '.', Engineering at 2 gives 0'-0.00" and Architectural at 3 gives 0'-0
        // 1/8".
        const std::string decimals = k == 0 ? std::string() : separator + std::string(size_t(k), '0');
        const std::string fraction = k == 0 ? std::string() : std::string(" ") + kFractions[k - 1];
        switch (unitFormat) {
        case kUnitsScientific: samples.push_back("0" + decimals + "E+01"); break;
        case kUnitsEngineering: samples.push_back("0'-0" + decimals + "\""); break;
        case kUnitsArchitectural: samples.push_back("0'-0" + fraction + "\""); break;
        case kUnitsFractional: samples.push_back("0" + fraction); break;
        default: samples.push_back("0" + decimals); break;
        }
    }
    return samples;
}

// Both normalisations take whole turns off at once: stepping by 360 would never end for a
// large number.
double NormaliseXAxisAngle(double degrees) {
    if (degrees > 360.0) {
        // A multiple of 360 keeps 360 (720 gives 360), 725 gives 5, and angles from 0 to 360 are
        // left alone.
        degrees = std::fmod(degrees, 360.0);
        if (degrees == 0.0) degrees = 360.0;
    } else if (degrees < 0.0) {
        // std::fmod keeps the dividend's sign, so -30 stays -30 and becomes 330, while -720 gives
        // -0.0 and stays.
        degrees = std::fmod(degrees, 360.0);
        if (degrees < 0.0) degrees += 360.0;
    }
    return degrees + 0.0;  // no negative zero
}

double NormaliseXYPlaneAngle(double degrees) {
    if (degrees > 180.0) {
        // 200 gives over = 20 and so -160, which the quarter turn below makes -70. 540 gives 180
        // and then 90.
        const double over = std::fmod(degrees - 180.0, 360.0);
        degrees = over == 0.0 ? 180.0 : over - 180.0;
    } else if (degrees < -180.0) {
        const double under = std::fmod(degrees + 180.0, 360.0);
        degrees = under == 0.0 ? -180.0 : under + 180.0;
    }
    if (degrees > 90.0) degrees -= 90.0;
    if (degrees < -90.0) degrees += 90.0;
    return degrees + 0.0;
}

XAxisDial XAxisDialGeometry(int width, int height) {
    XAxisDial dial;
    dial.left = 10;
    dial.top = 10;
    dial.right = width - 10;
    dial.bottom = height - 10;
    dial.cx = (dial.left + dial.right) / 2;
    dial.cy = (dial.top + dial.bottom) / 2;
    // The radius is clamped at 0 for a client smaller than the insets. A 250 x 200 client gives a
    // 230 x 180 frame, centre 125, 100 and radius 180 × 7 / 24 = 52.
    dial.radius = std::max(0, std::min(dial.right - dial.left, dial.bottom - dial.top) * 7 / 24);
    return dial;
}

double XAxisDialClickAngle(int dx, int dy, int radius) {
    double angle = 0.0;
    if (dx != 0 || dy != 0) {
        angle = std::atan2(double(dy), double(dx));
        if (angle < 0.0) angle += kTwoPi;
        angle *= kDegreesPerRadian;
    }
    if (std::sqrt(double(dx) * dx + double(dy) * dy) > radius) {
        // The first k whose edge 45k - 22.5 lies above the angle snaps it to (k - 1) × 45, so 100
        // gives 90 and 330 gives 315. An angle from 337.5 on finds no k, and the test below makes
        // it 0.
        for (int k = 1; k <= 8; ++k) {
            if (45.0 * k - 22.5 > angle) {
                angle = (k - 1) * 45.0;
                break;
            }
        }
        if (angle > 320.0) angle = 0.0;
    }
    return angle;
}

double XYPlaneDialClickAngle(int dx, int dy, int innerRadius) {
    double angle = 0.0;
    if (dx != 0 || dy != 0) {
        angle = std::atan2(double(dy), double(dx));
        if (angle > kPi / 2.0) angle -= kPi / 2.0;
        if (angle < -kPi / 2.0) angle += kPi / 2.0;
        angle *= kDegreesPerRadian;
    }
    if (std::sqrt(double(dx) * dx + double(dy) * dy) > innerRadius) {
        // The first divider at or above the angle, with a small tolerance, picks the label: 40
        // gives 45, and exactly 37 gives 30. The fold above keeps every angle within -90 to 90, so
        // the last divider, 90, always catches what is left.
        for (const XYPlaneSector& sector : kXYPlaneSectors) {
            if (sector.divider + 0.0001 >= angle) return sector.label;
        }
    }
    return angle;
}

} // namespace tracemill
