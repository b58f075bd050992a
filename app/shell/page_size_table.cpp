#include "app/shell/page_size_table.h"

#include <array>
#include <cmath>

namespace tracemill {
namespace {

// A1 is listed as 840 mm high, as users of the lists know it, not the 841 mm of the standard.
constexpr std::array<PageSize, 13> kPageSizes{{
    {"A1 594 x 840 mm", 594, 840, kPageSizeMm},
    {"A2 420 x 594 mm", 420, 594, kPageSizeMm},
    {"A3 297 x 420 mm", 297, 420, kPageSizeMm},
    {"A4 210 x 297 mm", 210, 297, kPageSizeMm},
    {"A5 148 x 210 mm", 148, 210, kPageSizeMm},
    {"B2 514 x 728 mm", 514, 728, kPageSizeMm},
    {"B3 364 x 514 mm", 364, 514, kPageSizeMm},
    {"B4 257 x 364 mm", 257, 364, kPageSizeMm},
    {"B5 182 x 257 mm", 182, 257, kPageSizeMm},
    {"US B 11 x 17 inch", 11, 17, kPageSizeInch},
    {"US C 17 x 22 inch", 17, 22, kPageSizeInch},
    {"Letter 8 1/2 x 11 inch", 8.5, 11, kPageSizeInch},
    {"Index Card 5 x 8 inch", 5, 8, kPageSizeInch},
}};

} // namespace

std::span<const PageSize> PageSizeTable() {
    return kPageSizes;
}

const PageSize* PageSizeRow(int index) {
    if (index < 0 || index >= static_cast<int>(kPageSizes.size())) return nullptr;
    return &kPageSizes[static_cast<size_t>(index)];
}

int PageSizeRowOf(double width, double height, int unit) {
    // The fields show sizes to four decimals.
    constexpr double kTolerance = 0.00005;
    for (size_t row = 0; row < kPageSizes.size(); ++row) {
        const PageSize& size = kPageSizes[row];
        if (size.unit == unit && std::fabs(size.width - width) < kTolerance && std::fabs(size.height - height) < kTolerance)
            return int(row);
    }
    return -1;
}

} // namespace tracemill
