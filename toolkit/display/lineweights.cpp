/*
 * Turns an entity's lineweight code, in hundredths of a millimetre, into a drawn width: its place
 * among the standard weights, then millimetres from the plot style table or from the code itself,
 * then drawing units by the layout's paper units or the output hook table's scales.
 */
#include "toolkit/display/lineweights.h"

#include <algorithm>

#include "base/math_constants.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/display/display_context.h"

namespace tracemill {
namespace {

constexpr int16_t kPaperUnitsInches = 0;
constexpr int16_t kPaperUnitsMillimetres = 1;

const DisplayContext* displayOf(const Drawing* drawing) { return drawing ? drawing->displayContext.get() : nullptr; }

} // namespace

// The table is built once and indexed by code: a standard weight holds its index plus one, so 0
// marks a negative, oversized or non-standard code.
int dbLineweightPosition(int32_t code) {
    // Every entity asks: each code up to the largest standard weight has its place in a table.
    static constexpr auto kPositions = [] {
        std::array<uint8_t, size_t(kStandardLineweights.back()) + 1> positions{};
        for (size_t i = 0; i < kStandardLineweights.size(); ++i)
            positions[size_t(kStandardLineweights[i])] = uint8_t(i + 1);
        return positions;
    }();
    return code >= 0 && size_t(code) < kPositions.size() ? kPositions[size_t(code)] : 0;
}

int dbLineweightToMm(const Drawing* drawing, int32_t code, double& out) {
    const int position = dbLineweightPosition(code);
    const DisplayContext* display = displayOf(drawing);
    if (display && display->plotStyleTable) {
        // The table's custom list is read by position, so every non-standard code takes its entry
        // 0.
        out = display->plotStyleTable->customLineweights[size_t(position)];
    } else {
        out = position ? code / 100.0 : 0.0;
    }
    return 1;
}

double dbLineweightToDrawingUnits(const Drawing* drawing, int32_t code) {
    double width = 0.0;
    dbLineweightToMm(drawing, code, width);
    const DisplayContext* display = displayOf(drawing);
    if (display && display->paperSpace) {
        switch (display->layout.settings.paperUnits) {
        case kPaperUnitsInches:
            return width / kMillimetresPerInch * display->paperScale;
        case kPaperUnitsMillimetres:
            return width * display->paperScale;
        default:
            return gOutputHookTable ? width * gOutputHookTable->lineweightUnitScale : width;
        }
    }
    // Outside paper space, a negative hook scale or a missing hook table leaves the width in
    // millimetres.
    if (gOutputHookTable && gOutputHookTable->lineweightScale >= 0.0) return width * gOutputHookTable->lineweightScale;
    return width;
}

} // namespace tracemill
