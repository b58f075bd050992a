// The version index: the one small number every reader and writer branches on for the
// file format generation of a drawing, and the source format a drawing was read from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace tracemill {

// -1 unknown; 0 to 4 the record format before R13; 5 and above the bit format; 7 and above
// have layouts and plot settings in the file.
inline constexpr int kVersionUnknown = -1;
inline constexpr int kVersionAC1002 = 0;
inline constexpr int kVersionAC1003 = 1;
inline constexpr int kVersionAC1004 = 2;
inline constexpr int kVersionAC1006 = 3;
inline constexpr int kVersionAC1009 = 4;
inline constexpr int kVersionAC1012 = 5;
inline constexpr int kVersionAC1014 = 6;
inline constexpr int kVersionAC1015 = 7;
// The 2004 format ("AC1018"): no drawing carries it (such files are converted to "AC1015" on
// opening); the readers of its sections pass it to the record layouts, whose fields differ.
inline constexpr int kVersionAC1018 = 8;
// The formats after it, converted the same way: 2007 ("AC1021": texts in a string stream of
// each record), 2010 ("AC1024": a type code and the handle stream's size in front of each
// record), 2013 ("AC1027") and 2018 ("AC1032").
inline constexpr int kVersionAC1021 = 9;
inline constexpr int kVersionAC1024 = 10;
inline constexpr int kVersionAC1027 = 11;
inline constexpr int kVersionAC1032 = 12;

// The index of a DWG version these readers convert ("AC1018" to "AC1032"), -1 for any other.
inline int dbNewerDwgVersionIndex(std::string_view text) {
    constexpr std::string_view kNewer[] = {"AC1018", "AC1021", "AC1024", "AC1027", "AC1032"};
    constexpr int kIndex[] = {kVersionAC1018, kVersionAC1021, kVersionAC1024, kVersionAC1027, kVersionAC1032};
    for (size_t i = 0; i < std::size(kNewer); ++i)
        if (text == kNewer[i]) return kIndex[i];
    return kVersionUnknown;
}

// The eight version signatures in index order; the DXF header writer uses the same table for
// $ACADVER.
inline constexpr std::string_view kVersionSignatures[8] = {"AC1002", "AC1003", "AC1004", "AC1006",
                                                           "AC1009", "AC1012", "AC1014", "AC1015"};

// Where a drawing came from.
enum class SourceFormat : uint8_t { Dwg = 0, AsciiDxf = 1, BinaryDxf = 2 };

// The index of a version text by exact comparison with the eight signatures; -1 when it is
// none of them ("AC1013" and "AC1500" included: the DWG reader maps those itself).
int dbVersionIndex(std::string_view text);
// The index of a release number as the command lines give versions ("25", "26", "9", "10",
// "11" and "12", "13", "14", "2000"); -1 for any other text.
int dbReleaseVersionIndex(std::string_view text);

} // namespace tracemill
