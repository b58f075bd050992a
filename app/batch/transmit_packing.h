// The packing of a transmittal package without its window: the checked files into a zip file
// (with or without a password) or copied into a folder, each ending in the message the user
// is shown. Packages flatten folders, so files of one name from different folders are refused
// before anything is written, as are files that do not exist (never packed as empty).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/zip/zip_packer.h"

namespace tracemill {

struct TransmitPackOutcome {
    bool success = false;
    std::string message;  // for the user's message box
};

// Packs `paths` into the zip file; an empty password encrypts nothing. `progress` runs
// before each entry (false stops). The message: "Pack in the following ZIP file
// successfully:" or "...failurely:", a line feed and the zip path; a failure adds the reason.
TransmitPackOutcome PackTransmittalZip(const std::vector<std::string>& paths, const std::string& zipPath,
                                       const std::string& password, const ZipPackProgress& progress);

// The user's answers to "overwrite this file?" (the Yes-to-All dialog).
enum class OverwriteAnswer { Yes, YesToAll, No, NoToAll, Cancel };

struct FolderCopyHooks {
    // Asked for each existing target while no "to all" answer was given.
    std::function<OverwriteAnswer(const std::string& target)> askOverwrite;
    // Runs before each file with its index; false stops the copy.
    std::function<bool(size_t index)> progress;
};

// Copies `paths` into `folder` (which must exist), each through a temporary name in the
// folder renamed over the target when complete; an existing target is replaced only after
// Yes (or Yes to All), a file is never copied onto itself, and the files that could not be
// copied are named in the message. Cancel and Stop end the copy with "User cancel."; the
// files copied before stay.
TransmitPackOutcome CopyTransmittalFiles(const std::vector<std::string>& paths, const std::string& folder,
                                         const FolderCopyHooks& hooks);

} // namespace tracemill
