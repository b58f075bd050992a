// The files a conversion run writes, so that the run never overwrites what it wrote itself:
// the command line's outputs and the batch conversion's targets share this rule.
#pragma once

#include <set>
#include <string>

namespace tracemill {

class CRunOutputs {
public:
    // The name an output planned as `file` is written under, taken for the run: `file`,
    // unless this run took it already (or, `withMask`, the mask image beside it); then
    // "TITLE-N.EXT" with the first N from 2 that this run did not take. Files on disk do not
    // count, so one command gives the same names however often it runs (what the run does
    // with a file that was there before it is the caller's to say).
    std::string Take(const std::string& file, bool withMask = false);
    // Whether this run took `file` already (or, `withMask`, the mask image beside it).
    bool Taken(const std::string& file, bool withMask = false) const;

private:
    std::set<std::string> taken_;  // absolute, normal paths
};

} // namespace tracemill
