// The one table of the differences a save as another version or form makes to a drawing, each
// once with its reason, for every writer (DXF, DWG before R13, R13-2000 DWG): kinds, fields,
// tables and objects a version cannot hold, names it converts, handles it does not carry, what
// one reader keeps that another does not. A row that applies to some versions or forms only
// says so. The DXF and R13-2000 DWG suites join these rows with those only their writer needs
// (`joinedRows`).
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "round_trip.h"

namespace tracemill::test {

std::span<const AllowedDifference> versionAllowedDifferences();

// Removes the ENTITY lines `leftOut` picks, each less in the count of its block's ENTITIES line.
void removeEntityLines(DumpLines& lines, const std::function<bool(const std::string&)>& leftOut);
// Keeps the dictionary entries of every OBJECT line that `keep` takes (given the entry's name, as
// written between its quotes, and its handle).
void keepEntries(DumpLines& lines, const std::function<bool(std::string_view, std::string_view)>& keep);

} // namespace tracemill::test
