// The freedesktop files that hold file associations, read and changed as one: the user's
// "mimeapps.list" (which names the default handler of each MIME type), the desktop entries of
// the data folders (the handlers with their command lines) and the user's MIME packages (the
// file types). Only the user's folders are ever written. Changes wait until Apply writes them
// all, each through a temporary file renamed over it, or none: when one fails, those already
// written are put back. Reads see the waiting changes.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell/mime_apps_list.h"
#include "app/shell/xdg_folders.h"

namespace tracemill {

class CAssociationFiles {
public:
    explicit CAssociationFiles(XdgFolders folders);
    CAssociationFiles(const CAssociationFiles&) = delete;
    CAssociationFiles& operator=(const CAssociationFiles&) = delete;

    const XdgFolders& Folders() const { return folders_; }
    std::string UserMimeAppsPath() const { return folders_.configHome + "/mimeapps.list"; }
    std::string UserApplicationsFolder() const { return folders_.dataHome + "/applications"; }
    std::string UserMimePackagesFolder() const { return folders_.dataHome + "/mime/packages"; }

    // The MIME type of files "*." + extension: the databases', else the program's own
    // package's when that package lies in the user's packages folder (the database is made
    // from it only after the change, or never where update-mime-database is missing).
    std::string MimeTypeOfExtension(std::string_view extension) const;
    // The path of the desktop entry of an id, the user's folder first; empty when there is
    // none or the first one found is hidden (deleted for this user).
    std::string FindDesktopEntry(std::string_view desktopId) const;
    // The default handler of a type: in the mimeapps.list files in their order of importance,
    // the first id whose desktop entry exists. Empty when there is none.
    struct Handler {
        std::string desktopId;
        std::string entryPath;
    };
    std::optional<Handler> DefaultHandler(std::string_view mimeType) const;

    // The user's mimeapps.list as the changes leave it; changes to it are changes of the file.
    MimeAppsList& UserMimeApps();
    // The file as the changes leave it; none when it does not exist or cannot be read.
    std::optional<std::string> ReadFile(const std::string& path) const;
    void WriteFile(const std::string& path, std::string text);
    void RemoveFile(const std::string& path);

    // Writes every change, the mimeapps.list last; false with the reason (the file and the
    // system's words) when one fails, after everything written is back as it was.
    bool Apply(std::string& reason);
    // Puts back what the last Apply wrote.
    void Rollback();
    // Brings the desktop's caches in line with the changes applied: update-mime-database on
    // the user's "mime" folder and update-desktop-database on the user's applications, each
    // when it changed and the tool is installed. A tool that fails is told on standard error
    // (the desktop also remakes the caches itself).
    void UpdateDesktopDatabases() const;

private:
    struct Change {
        std::optional<std::string> text; // none: remove the file
    };
    struct Written {
        std::string path;
        std::optional<std::string> before;
    };
    bool ApplyOne(const std::string& path, const std::optional<std::string>& text, std::string& reason);
    bool EnsureFolder(const std::string& folder, std::string& reason);

    XdgFolders folders_;
    std::map<std::string, Change> changes_;
    std::optional<MimeAppsList> userMimeApps_;
    std::string userMimeAppsOriginal_;
    std::string userMimeAppsError_; // why the existing file could not be read
    std::vector<Written> written_;
    std::vector<std::string> createdFolders_; // in the order they were made
};

} // namespace tracemill
