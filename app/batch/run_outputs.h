// The files a conversion run writes, so that the run never overwrites what it wrote itself:
// the command line's outputs and the batch conversion's targets share this rule.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace tracemill {

class CRunOutputs {
public:
    // Whether a name the run chooses must pass over a file that is there (a drawing): what it
    // is ("a DXF drawing"), or empty when the name may take its place.
    using KeptFile = std::function<std::string(const std::string& path)>;

    // The name an output planned as `file` is written under, taken for the run: `file`,
    // unless this run took it already (or, `withMask`, the mask image beside it); then
    // "TITLE-N.EXT" with the first N from 2 that this run did not take. Files on disk do not
    // count, so one command gives the same names however often it runs (what the run does
    // with a file that was there before it is the caller's to say), except those `kept` names:
    // a name of the run's choosing (each "TITLE-N.EXT", and `file` itself unless
    // `fileNamedByUser`) passes over them, and `passedOver` gets a line for each ("plan-2.dxf is
    // a DXF drawing").
    std::string Take(const std::string& file, bool withMask = false, const KeptFile& kept = {},
                     bool fileNamedByUser = false, std::vector<std::string>* passedOver = nullptr);
    // Whether this run took `file` already (or, `withMask`, the mask image beside it).
    bool Taken(const std::string& file, bool withMask = false) const;

private:
    std::set<std::string> taken_;  // absolute, normal paths
};

} // namespace tracemill
