/*
 * Stages edits to the desktop's association files (the user's mimeapps.list, desktop entries, MIME
 * packages) in memory, then writes them together. ReadFile answers from the staged text before the
 * disk, so MimeTypeOfExtension, FindDesktopEntry and DefaultHandler see the edits before they are
 * written. Apply writes each changed file, recording its earlier content and every folder it made,
 * and on a failure Rollback undoes those in reverse order. UpdateDesktopDatabases reads the record
 * that Apply leaves in written_, so it is called after a successful Apply; a failed Apply leaves
 * that record empty.
 */
#include "app/shell/association_files.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>

#include "app/image/image_file_io.h"
#include "app/shell/desktop_entry.h"
#include "app/shell/desktop_files.h"
#include "app/shell/mime_database.h"

// Passed to posix_spawnp so the spawned tool inherits this process's environment.
extern char** environ;

namespace tracemill {
namespace {

// An errno of 0 gives the generic text; for example ("/x", ENOENT) gives "/x: No such file or
// directory".
std::string systemReason(const std::string& path, int error) {
    return path + ": " + (error ? std::strerror(error) : "cannot be written");
}

std::optional<std::string> readDiskFile(const std::string& path) {
    // The limit passed is 16 << 20, that is 16,777,216 bytes.
    const std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(path, uint64_t(16) << 20);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool pathExists(const std::string& path) {
    struct stat status;
    // lstat checks the link itself, so a symbolic link whose target is missing still counts as
    // existing.
    return ::lstat(path.c_str(), &status) == 0;
}

bool isUnder(const std::string& path, const std::string& folder) {
    // The '/' after the prefix keeps "/a/bc" from counting as under "/a/b"; the folder itself is
    // not under itself.
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// The file that a write of `path` changes: the target of a symbolic link (a mimeapps.list
// that a dotfile manager links stays a link).
std::string writtenPath(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) return path;
    // weakly_canonical also resolves a link whose target does not exist yet; on any error the
    // link's own path is used.
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
    return error ? path : target.string();
}

// Runs `program folder` with no input and its output dropped. False when it fails; `missing`
// tells that it is not installed.
bool runTool(const char* program, const std::string& folder, bool& missing) {
    missing = false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // All three standard streams go to /dev/null, so the tool neither waits for input nor writes
    // into the application's terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // argv needs non-const char*, hence the writable copies that live until the spawn returns.
    std::string programText = program;
    std::string folderText = folder;
    char* arguments[] = {programText.data(), folderText.data(), nullptr};
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, program, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        missing = spawned == ENOENT;
        return false;
    }
    int status = 0;
    // A wait interrupted by a signal is retried; any other wait error counts as a failure.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    // Only a normal exit with code 0 succeeds; a tool killed by a signal fails.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

CAssociationFiles::CAssociationFiles(XdgFolders folders) : folders_(std::move(folders)) {}

std::string CAssociationFiles::MimeTypeOfExtension(std::string_view extension) const {
    std::string type = tracemill::MimeTypeOfExtension(folders_, extension);
    // Falls back to the application's own package when it exists on disk or is staged; a staged
    // removal reads as missing.
    if (type.empty() && ReadFile(UserMimePackagesFolder() + "/" + std::string(kTracemillMimePackageName)))
        type = PackageMimeTypeOfExtension(TracemillMimePackage(), extension);
    return type;
}

std::string CAssociationFiles::FindDesktopEntry(std::string_view desktopId) const {
    if (desktopId.empty() || desktopId.find('/') != std::string_view::npos) return {};
    std::vector<std::string> folders{UserApplicationsFolder()};
    for (const std::string& folder : folders_.dataDirs) folders.push_back(folder + "/applications");
    for (const std::string& folder : folders) {
        // An id names "a/b.desktop" below a folder as "a-b.desktop": each '-' may stand for
        // a folder.
        std::vector<std::string> candidates{folder + "/" + std::string(desktopId)};
        // Each dash whose prefix is a folder adds a candidate, and new candidates are expanded
        // too, capped at 64. For "kde-foo-bar.desktop" with F/kde a folder, F/kde/foo-bar.desktop
        // is added, then F/kde/foo/bar.desktop if F/kde/foo is a folder.
        for (size_t i = 0; i < candidates.size() && i < 64; ++i) {
            const std::string candidate = candidates[i];
            const size_t start = candidate.rfind('/') + 1;
            for (size_t dash = candidate.find('-', start); dash != std::string::npos; dash = candidate.find('-', dash + 1)) {
                std::error_code error;
                if (std::filesystem::is_directory(candidate.substr(0, dash), error))
                    candidates.push_back(candidate.substr(0, dash) + "/" + candidate.substr(dash + 1));
            }
        }
        for (const std::string& candidate : candidates) {
            const std::optional<std::string> text = ReadFile(candidate);
            if (!text) continue;
            const std::optional<std::string> hidden = DesktopEntryValue(*text, "Hidden");
            // The first readable candidate decides: Hidden=true ends the whole search with an
            // empty result instead of trying later folders.
            return hidden && *hidden == "true" ? std::string() : candidate;
        }
    }
    return {};
}

std::optional<CAssociationFiles::Handler> CAssociationFiles::DefaultHandler(std::string_view mimeType) const {
    // Lists are searched in this order: the user's, the config folders, the user's applications
    // folder, then the data folders.
    std::vector<std::string> paths{UserMimeAppsPath()};
    for (const std::string& folder : folders_.configDirs) paths.push_back(folder + "/mimeapps.list");
    paths.push_back(UserApplicationsFolder() + "/mimeapps.list");
    for (const std::string& folder : folders_.dataDirs) paths.push_back(folder + "/applications/mimeapps.list");
    for (const std::string& path : paths) {
        const std::optional<std::string> text = ReadFile(path);
        if (!text) continue;
        // Ids whose entry is missing or hidden are skipped, and the next id or list is tried.
        for (const std::string& id : MimeAppsList(*text).GetDefault(mimeType)) {
            std::string entry = FindDesktopEntry(id);
            if (!entry.empty()) return Handler{id, std::move(entry)};
        }
    }
    return std::nullopt;
}

MimeAppsList& CAssociationFiles::UserMimeApps() {
    if (!userMimeApps_) {
        const std::string path = UserMimeAppsPath();
        if (pathExists(path)) {
            // Cleared so that a stale errno is not reported for a read that failed without setting
            // it.
            errno = 0;
            if (const auto text = readDiskFile(path)) {
                userMimeAppsOriginal_ = *text;
            } else {
                // A read error leaves the list empty but recorded; ReadFile then gives nothing for
                // this path, and Apply refuses to run.
                userMimeAppsError_ = path + ": " + (errno ? std::strerror(errno) : "cannot be read");
            }
        }
        userMimeApps_ = MimeAppsList(userMimeAppsOriginal_);
    }
    return *userMimeApps_;
}

std::optional<std::string> CAssociationFiles::ReadFile(const std::string& path) const {
    // Once loaded, the parsed list, with its edits, is what reads of this path see.
    if (path == UserMimeAppsPath() && userMimeApps_) {
        if (!userMimeAppsError_.empty()) return std::nullopt;
        return userMimeApps_->Text();
    }
    if (const auto found = changes_.find(path); found != changes_.end()) return found->second.text;
    return readDiskFile(path);
}

// The last write or removal staged for a path wins.
void CAssociationFiles::WriteFile(const std::string& path, std::string text) { changes_[path] = {std::move(text)}; }

void CAssociationFiles::RemoveFile(const std::string& path) { changes_[path] = {std::nullopt}; }

bool CAssociationFiles::EnsureFolder(const std::string& folder, std::string& reason) {
    std::vector<std::string> missing;
    // Walks up to the first existing ancestor. With only "/h/.local" existing,
    // "/h/.local/share/mime" gives share, then mime, created top-down with mode 0700.
    for (std::string path = folder; !path.empty() && path != "/" && !pathExists(path);
         path = path.substr(0, path.rfind('/')))
        missing.push_back(path);
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0700) != 0) {
            reason = systemReason(*it, errno);
            return false;
        }
        // Recorded one by one, so Rollback removes even the folders made before a later mkdir
        // failed.
        createdFolders_.push_back(*it);
    }
    return true;
}

bool CAssociationFiles::ApplyOne(const std::string& path, const std::optional<std::string>& text, std::string& reason) {
    const std::string target = writtenPath(path);
    std::optional<std::string> before;
    if (pathExists(target)) {
        errno = 0;
        before = readDiskFile(target);
        if (!before) {
            reason = path + ": " + (errno ? std::strerror(errno) : "cannot be read");
            return false;
        }
    }
    // When the disk already holds the wanted state, nothing is written or recorded; removing an
    // absent file is such a case.
    if (text ? before == text : !before) return true;
    if (text) {
        if (!EnsureFolder(target.substr(0, target.rfind('/')), reason)) return false;
        errno = 0;
        const auto* bytes = reinterpret_cast<const uint8_t*>(text->data());
        if (!WriteFileBytes(target, std::span<const uint8_t>(bytes, text->size()))) {
            reason = systemReason(path, errno);
            return false;
        }
    } else if (::unlink(target.c_str()) != 0) {
        reason = systemReason(path, errno);
        return false;
    }
    // Recorded only after success, with the earlier content, or nothing when the file was new, so
    // Rollback deletes files it created.
    written_.push_back({target, std::move(before)});
    return true;
}

bool CAssociationFiles::Apply(std::string& reason) {
    // Cleared so that Rollback and UpdateDesktopDatabases see only this run's writes.
    written_.clear();
    createdFolders_.clear();
    if (userMimeApps_ && !userMimeAppsError_.empty()) {
        reason = userMimeAppsError_;
        return false;
    }
    bool applied = true;
    for (const auto& [path, change] : changes_) {
        // Stops at the first failure; `reason` then holds its message.
        if (!(applied = ApplyOne(path, change.text, reason))) break;
    }
    // mimeapps.list is written last, and only when its text differs from what was read.
    if (applied && userMimeApps_ && userMimeApps_->Text() != userMimeAppsOriginal_)
        applied = ApplyOne(UserMimeAppsPath(), userMimeApps_->Text(), reason);
    if (!applied) Rollback();
    return applied;
}

void CAssociationFiles::Rollback() {
    // Files are restored newest first and restore errors are ignored; folders follow deepest
    // first, and rmdir leaves any that are not empty.
    for (auto it = written_.rbegin(); it != written_.rend(); ++it) {
        if (it->before) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(it->before->data());
            WriteFileBytes(it->path, std::span<const uint8_t>(bytes, it->before->size()));
        } else {
            ::unlink(it->path.c_str());
        }
    }
    written_.clear();
    for (auto it = createdFolders_.rbegin(); it != createdFolders_.rend(); ++it) ::rmdir(it->c_str());
    createdFolders_.clear();
}

void CAssociationFiles::UpdateDesktopDatabases() const {
    bool types = false;
    bool entries = false;
    for (const Written& file : written_) {
        // Only writes below the user's MIME packages or applications folder call for a refresh.
        types = types || isUnder(file.path, UserMimePackagesFolder());
        entries = entries || isUnder(file.path, UserApplicationsFolder());
    }
    const auto update = [](const char* program, const std::string& folder) {
        std::error_code error;
        if (!std::filesystem::is_directory(folder, error)) return;
        bool missing = false;
        // A tool that is not installed stays silent; any other failure is reported on stderr.
        if (!runTool(program, folder, missing) && !missing)
            std::fprintf(stderr, "tracemill: %s %s failed; the desktop remakes its cache itself later\n", program,
                         folder.c_str());
    };
    if (types) update("update-mime-database", folders_.dataHome + "/mime");
    if (entries) update("update-desktop-database", UserApplicationsFolder());
}

} // namespace tracemill
