// The standard page sizes that the vector export, batch conversion and PDF tool dialogs list in
// their page-size lists, in list order. One table for all three, so that a row chosen in any of
// them means the same paper.
#pragma once

#include <span>
#include <string_view>

namespace tracemill {

enum PageSizeUnit : int { kPageSizeInch = 0, kPageSizeMm = 1 };

struct PageSize {
    std::string_view name;  // the list's text, the same in every language
    double width;           // in `unit`, portrait (width below height)
    double height;
    int unit;               // PageSizeUnit
};

// The 13 rows, from "A1 594 x 840 mm" to "Index Card 5 x 8 inch".
std::span<const PageSize> PageSizeTable();

// The row a list selection names, or null for no selection (-1) and any index past the table.
const PageSize* PageSizeRow(int index);
// The row of a page of `width` x `height` in `unit` (PageSizeUnit), -1 when no row is that page.
int PageSizeRowOf(double width, double height, int unit);

} // namespace tracemill
