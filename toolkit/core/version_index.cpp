/*
 * Turns a version text into the version index, either by its exact signature or by a release
 * number as given on a command line.
 */
#include "toolkit/core/version_index.h"

#include <utility>

namespace tracemill {

int dbVersionIndex(std::string_view text) {
    // Only the eight signatures up to "AC1015" match here; "AC1018" and later give -1
    // (dbNewerDwgVersionIndex reads those).
    for (int index = 0; index < 8; ++index)
        if (text == kVersionSignatures[index]) return index;
    return kVersionUnknown;
}

int dbReleaseVersionIndex(std::string_view text) {
    // "11" and "12" share one index.
    static constexpr std::pair<std::string_view, int> kReleases[] = {
        {"25", kVersionAC1002}, {"26", kVersionAC1003}, {"9", kVersionAC1004},  {"10", kVersionAC1006},
        {"11", kVersionAC1009}, {"12", kVersionAC1009}, {"13", kVersionAC1012}, {"14", kVersionAC1014},
        {"2000", kVersionAC1015}};
    for (const auto& [release, index] : kReleases)
        if (release == text) return index;
    return kVersionUnknown;
}

} // namespace tracemill
