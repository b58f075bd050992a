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
// Keeps the handles of a list field ("[A,B]") of the lines that start with `prefix` that `keep` takes.
void keepListed(DumpLines& lines, std::string_view prefix, std::string_view field,
                const std::function<bool(const std::string&)>& keep);
// What DXF and DWG files of R13 and R14 leave out alike (version_holds.h): the objects of
// classes an AC1012 file does not hold, and what a record the file leaves out owns, with the
// entries and group members that name such records.
void classObjectsFromAc1014(DumpLines& lines, const RoundTripCase&);
void whatTheFileLeavesOut(DumpLines& lines, const RoundTripCase&);

} // namespace tracemill::test
