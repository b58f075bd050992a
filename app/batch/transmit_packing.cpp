/*
 * Packs a transmittal's checked files into a zip file or copies them into a folder, and builds the
 * message shown afterwards. Both ways first run refusal, which turns the request down when a file
 * is missing or two files share a name. The zip way hands the rest to ZipPackFiles. The folder way
 * copies file by file through copyFile, asking through FolderCopyHooks before replacing a file
 * already there.
 */
#include "app/batch/transmit_packing.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/services/file_paths.h"
#include "app/services/language_texts.h"
#include "toolkit/core/temporary_outputs.h"

namespace tracemill {
namespace {

std::string withFolderSlash(std::string folder) {
    // Targets are built as folder plus file name, so a folder already ending in '/' is kept as it
    // is.
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat x {}, y {};
    // Device and inode are compared, so two names of one file count as the same; a name that
    // cannot be read with stat never matches.
    return ::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

// Copies through a temporary name in the target's folder, renamed over the target when the
// copy is complete; a failed copy leaves the target as it was.
bool copyFile(const std::string& source, const std::string& target) {
    // The temporary sits in the target's folder, so the final rename stays within one folder.
    std::string temporary = GetPathFolder(target) + ".tracemill-copy-XXXXXX";
    ListedTemporaryOutput listed;
    const int descriptor = dbMakeListedTemporaryOutput(temporary, listed);
    if (descriptor < 0) return false;
    ::close(descriptor);
    std::error_code error;
    const bool ok = std::filesystem::copy_file(source, temporary, std::filesystem::copy_options::overwrite_existing,
                                               error);
    if (ok && std::rename(temporary.c_str(), target.c_str()) == 0) return true;
    // On failure the temporary is removed, so either the complete target or the old one remains.
    std::remove(temporary.c_str());
    return false;
}

// Refusals shared by both kinds of package: missing files and files of one name.
std::string refusal(const std::vector<std::string>& paths) {
    // Missing files are reported before same names, all of them at once, one per line.
    std::string missing;
    for (const std::string& path : paths)
        if (!FileExists(path)) missing += "\n" + path;
    if (!missing.empty()) return LookupText("TransmitMissingFiles", "These files do not exist:") + missing;
    std::string same;
    // Each pair adds both paths, one per line.
    for (const auto& [earlier, later] : FindSameEntryNames(paths)) same += "\n" + earlier + "\n" + later;
    if (!same.empty())
        return LookupText("TransmitSameNames", "These files have the same name and would replace each other:") +
               same;
    return {};
}

} // namespace

TransmitPackOutcome PackTransmittalZip(const std::vector<std::string>& paths, const std::string& zipPath,
                                       const std::string& password, const ZipPackProgress& progress) {
    const std::string refused = refusal(paths);
    const ZipPackOutcome outcome =
        refused.empty() ? ZipPackFiles(zipPath, paths, password, progress) : ZipPackOutcome{ZipPackResult::WriteFailed, ""};
    if (outcome.result == ZipPackResult::Done)
        return {true, LookupText("PackInZIPSuccess", "Pack in the following ZIP file successfully:") + "\n" + zipPath};
    std::string message = LookupText("PackInZIPFailure", "Pack in the following ZIP file failurely:") + "\n" + zipPath;
    switch (outcome.result) {
    case ZipPackResult::Stopped: message += "\n" + LookupText("PackInFolderCancel", "User cancel."); break;
    case ZipPackResult::NotAZip:
        message += "\n" + LookupText("TransmitNotAZip", "The file is no zip file; it is left as it was.");
        break;
    case ZipPackResult::UnsafeEntry:
        message += "\n" +
                   LookupText("TransmitUnsafeEntry", "The zip file holds an entry that unpacks outside its folder:") +
                   "\n" + outcome.detail;
        break;
    // Any other result shows the zip writer's detail, or the refusal when there was one.
    default: message += "\n" + (refused.empty() ? outcome.detail : refused); break;
    }
    return {false, message};
}

TransmitPackOutcome CopyTransmittalFiles(const std::vector<std::string>& paths, const std::string& folderPath,
                                         const FolderCopyHooks& hooks) {
    const std::string folder = withFolderSlash(folderPath);
    // Nothing is copied when any file is refused.
    if (const std::string refused = refusal(paths); !refused.empty()) return {false, refused};

    // After Yes to all or No to all, later existing targets are overwritten or kept without
    // asking.
    enum class State { Ask, YesToAll, NoToAll } state = State::Ask;
    std::string failed;
    bool stopped = false;
    for (size_t i = 0; i < paths.size() && !stopped; ++i) {
        // The hook gets the index before each file, and false stops the copy; files already copied
        // stay.
        if (hooks.progress && !hooks.progress(i)) {
            stopped = true;
            break;
        }
        const std::string& source = paths[i];
        const std::string target = folder + GetPathFileName(source);
        if (FileExists(target)) {
            // A target that is the source itself is skipped without a question.
            if (sameFile(source, target)) continue;  // already in the package
            bool overwrite = state == State::YesToAll;
            if (state == State::Ask) {
                // Without an ask hook, an existing file is kept.
                const OverwriteAnswer answer = hooks.askOverwrite ? hooks.askOverwrite(target) : OverwriteAnswer::No;
                if (answer == OverwriteAnswer::Cancel) {
                    stopped = true;
                    break;
                }
                overwrite = answer == OverwriteAnswer::Yes || answer == OverwriteAnswer::YesToAll;
                if (answer == OverwriteAnswer::YesToAll) state = State::YesToAll;
                if (answer == OverwriteAnswer::NoToAll) state = State::NoToAll;
            }
            if (!overwrite) continue;
        }
        // A failed copy is collected, and the loop goes on with the next file.
        if (!copyFile(source, target)) failed += "\n" + source;
    }
    // A stop outranks copy failures in the message.
    if (stopped) return {false, LookupText("PackInFolderCancel", "User cancel.")};
    if (!failed.empty())
        return {false, LookupText("TransmitCopyFailed", "These files could not be copied into the folder:") + failed};
    return {true, LookupText("PackInFolderSuccess", "Pack in the following folder successfully:") + "\n" + folderPath};
}

} // namespace tracemill
