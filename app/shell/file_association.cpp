/*
 * Carries out file association on the user's freedesktop folders through a CAssociationFiles,
 * which collects every file change until Apply commits them all. Each public function without a
 * files argument builds a fresh CAssociationFiles from the environment, calls the version that
 * takes one, then runs Apply and, only after that succeeds, UpdateDesktopDatabases. Create
 * association saves each replaced handler under the "OldFileType" settings key once Apply has
 * succeeded, and calls Rollback if that write fails. Restore association reads those saved values
 * back and only changes defaults that still name the program's own desktop id.
 */
#include "app/shell/file_association.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "app/services/language_texts.h"
#include "app/services/registry_key.h"
#include "app/shell/association_files.h"
#include "app/shell/desktop_entry.h"
#include "app/shell/desktop_files.h"
#include "app/shell/mime_database.h"

namespace tracemill {
namespace {

// The settings key for saved handlers and the package flag; each value name is the extension
// followed by what it holds, built by savedValueName.
constexpr std::string_view kOldFileTypeKey = "OldFileType";

// The program's own associations of the create command.
struct OwnAssociation {
    const char* extension;
    const char* description;
    int iconIndex;
};
// The extensions that both Create and Restore association loop over; the third field becomes the
// icon index passed to RegisterAssociation.
constexpr std::array<OwnAssociation, 2> kOwnAssociations{{
    {"dwg", "AutoCAD Drawing", 1},
    {"dxf", "AutoCAD Drawing Interchange", 2},
}};

// The saved values of one extension: the four of the handler, and its line in the user's
// mimeapps.list as it was, which a restore puts back byte for byte.
struct SavedAssociation {
    std::string progId;
    std::string command;
    std::string description;
    std::string mimeType;
    // The user's raw default line for the type, empty when the user's mimeapps.list had none.
    std::string mimeAppsLine;
};

// Set when Create association wrote the program's MIME package into the user's folder (no
// database knew the types): the restore takes it away again.
constexpr std::string_view kPackageWrittenValue = "MimePackageWritten";

std::string_view withoutDot(std::string_view extension) {
    // Only one leading dot goes: ".dwg" gives "dwg", "..dwg" gives ".dwg", and an empty view stays
    // empty.
    if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
    return extension;
}

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    // Lowers ASCII letters only and does not depend on the locale; every other byte, including
    // UTF-8 bytes, is kept as it is.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return lower;
}

// A MIME type a mimeapps.list can name: "media/subtype" of the characters types are made of.
bool isMimeTypeName(std::string_view type) {
    const size_t slash = type.find('/');
    // The slash must have text on both sides: "image/x" passes, while "/x", "x/" and "text" fail.
    if (slash == 0 || slash == std::string_view::npos || slash + 1 == type.size()) return false;
    return std::all_of(type.begin(), type.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("/!#$&^_.+-").find(c) != std::string_view::npos;
    });
}

// A desktop entry id a mimeapps.list can name.
bool isDesktopId(std::string_view id) {
    // The length must exceed 8, so ".desktop" alone fails; spaces, slashes and the separators of a
    // mimeapps.list line are refused.
    return id.size() > 8 && id.ends_with(".desktop") &&
           id.find_first_of("/;=[]\r\n\t ") == std::string_view::npos;
}

// The program's entry as installed, run by `command` (the icon line left out for an index
// below 0). A plain program path also becomes the entry's TryExec, so the entry is hidden
// once the program is gone; a command of another form leaves TryExec out.
std::string ownDesktopEntry(std::string_view command, std::string_view exec, int iconIndex) {
    std::string entry;
    std::string_view text = TracemillDesktopEntry();
    while (!text.empty()) {
        // With no newline left, find returns npos and the minimum clamps it to the text's size, so
        // a last line without a newline is taken whole.
        const size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        // end + 1 would step past the end on that last line, so the amount removed is clamped as
        // well.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.starts_with("Exec=")) {
            entry += "Exec=" + EscapeDesktopEntryValue(exec) + "\n";
        } else if (line.starts_with("TryExec=")) {
            // If the template has no TryExec line, none is added; if it has one, it is dropped
            // whenever the command carries a field code.
            if (!HasFileFieldCode(command)) entry += "TryExec=" + EscapeDesktopEntryValue(command) + "\n";
        } else if (!(line.starts_with("Icon=") && iconIndex < 0)) {
            // Every copied line gets a newline, even when the template's last line has none.
            entry += std::string(line) + "\n";
        }
    }
    return entry;
}

// An entry for another program's handler that no folder holds any more: enough to open the
// type with it, kept out of the menus.
std::string handlerEntry(std::string_view name, std::string_view exec, std::string_view mimeType) {
    // MimeType ends in ';' because desktop entries write it as a list; NoDisplay keeps the entry
    // out of menus.
    return "[Desktop Entry]\nType=Application\nName=" + EscapeDesktopEntryValue(name) +
           "\nExec=" + EscapeDesktopEntryValue(exec) + "\nMimeType=" + std::string(mimeType) +
           ";\nNoDisplay=true\n";
}

std::string savedValueName(std::string_view extension, std::string_view what) {
    // For example, ("dxf", "FileDesc") gives "dxfFileDesc".
    return std::string(extension) + std::string(what);
}

SavedAssociation readSavedAssociation(std::string_view extension) {
    SavedAssociation saved;
    CRegistryKey key;
    // If the key cannot be opened, every field is left empty, which the restore treats as nothing
    // saved.
    if (key.Open(kOldFileTypeKey) != kRegSuccess) return saved;
    key.QueryString(saved.progId, savedValueName(extension, "FileType"));
    key.QueryString(saved.command, savedValueName(extension, "ExecutablePath"));
    key.QueryString(saved.description, savedValueName(extension, "FileDesc"));
    key.QueryString(saved.mimeType, savedValueName(extension, "MIMEType"));
    key.QueryString(saved.mimeAppsLine, savedValueName(extension, "MimeAppsLine"));
    return saved;
}

std::string userPackagePath(const CAssociationFiles& files) {
    // The same path RegisterAssociation writes the package to.
    return files.UserMimePackagesFolder() + "/" + std::string(kTracemillMimePackageName);
}

// Only a default that names this program is the program's to take back: a handler the user
// chose since (or before, when nothing was saved) stays as it is, and `kept` tells of it.
bool restoreAssociations(CAssociationFiles& files, std::string& reason, std::string& kept) {
    for (const OwnAssociation& own : kOwnAssociations) {
        const std::string type = files.MimeTypeOfExtension(own.extension);
        // An extension with no known type is treated as having no handler.
        const std::vector<std::string> current =
            type.empty() ? std::vector<std::string>() : files.UserMimeApps().GetDefault(type);
        if (current.empty() || current.front() != kTracemillDesktopId) {
            // Builds, for example, ".dwg: other.desktop is another program's handler and is kept;
            // .dxf: no handler of this program to remove".
            kept += std::string(kept.empty() ? "" : "; ") + "." + own.extension + ": " +
                    (current.empty() ? std::string("no handler of this program to remove")
                                     : current.front() + " is another program's handler and is kept");
            continue;
        }
        // Read before UnregisterAssociation removes the default line, which later holds the value
        // restored.
        const SavedAssociation saved = readSavedAssociation(own.extension);
        UnregisterAssociation(files, own.extension);
        // Icon index -1 leaves the Icon line out. A saved handler with an empty command only makes
        // the type known and sets no default. A failure returns before Apply, so nothing is
        // committed.
        if (!saved.progId.empty() && !RegisterAssociation(files, own.extension, saved.progId, saved.description,
                                                          saved.mimeType, saved.command, -1, reason))
            return false;
        // The line the user had, when it still names that handler, comes back as it was.
        if (!saved.progId.empty() && !saved.mimeAppsLine.empty()) {
            MimeAppsList& list = files.UserMimeApps();
            // The line RegisterAssociation just set, kept so it can be put back if the saved line
            // names another handler.
            const std::string set = list.DefaultLine(type);
            list.SetDefaultLine(type, saved.mimeAppsLine);
            const std::vector<std::string> named = list.GetDefault(type);
            // Example: the saved line named a list that now starts with another id, so the freshly
            // set line stays.
            if (named.empty() || named.front() != saved.progId) list.SetDefaultLine(type, set);
        }
    }
    // The program's MIME package goes when Create association brought it into the user's folder.
    CRegistryKey key;
    std::string packageWritten;
    if (key.Open(kOldFileTypeKey) == kRegSuccess) key.QueryString(packageWritten, kPackageWrittenValue);
    key.Close();
    const std::optional<std::string> package = files.ReadFile(userPackagePath(files));
    // The package is removed only if the flag is set and the file still matches the program's
    // package byte for byte; a file the user edited stays.
    if (!packageWritten.empty() && package == std::string(TracemillMimePackage())) files.RemoveFile(userPackagePath(files));
    // Returns before the flag is cleared, so a failed restore can still remove the package on a
    // later try.
    if (!files.Apply(reason)) return false;
    // The key was closed above, so it is opened again with Create; an empty value clears the flag,
    // and errors here do not fail the restore.
    if (!packageWritten.empty() && key.Create(kOldFileTypeKey) == kRegSuccess) {
        key.SetString("", kPackageWrittenValue);
        key.Close();
    }
    files.UpdateDesktopDatabases();
    return true;
}

AssociationOutcome failed(const char* key, const char* text, std::string reason) {
    return {false, key, text, std::move(reason), {}};
}

} // namespace

std::string GetAssociation(const CAssociationFiles& files, std::string_view extension, std::string& progId,
                           std::string& description, std::string& mimeType) {
    // Cleared first, so every early return leaves them empty; an entry file that cannot be read
    // still leaves progId and mimeType set.
    progId.clear();
    description.clear();
    mimeType.clear();
    const std::string type = files.MimeTypeOfExtension(withoutDot(extension));
    if (type.empty()) return {};
    const std::optional<CAssociationFiles::Handler> handler = files.DefaultHandler(type);
    if (!handler) return {};
    progId = handler->desktopId;
    mimeType = type;
    const std::optional<std::string> entry = files.ReadFile(handler->entryPath);
    if (!entry) return {};
    description = DesktopEntryValue(*entry, "Name").value_or("");
    return DesktopEntryValue(*entry, "Exec").value_or("");
}

bool RegisterAssociation(CAssociationFiles& files, std::string_view extension, std::string_view progId,
                         std::string_view description, std::string_view mimeType, std::string_view command,
                         int iconIndex, std::string& reason) {
    extension = withoutDot(extension);
    if (extension.empty()) {
        reason = "no file extension given";
        return false;
    }
    // The type comes from the argument first, then the database, then the program's own package,
    // which is written only in that last case.
    std::string type(mimeType);
    if (type.empty()) type = files.MimeTypeOfExtension(extension);
    if (type.empty()) {
        type = PackageMimeTypeOfExtension(TracemillMimePackage(), extension);
        if (type.empty()) {
            reason = "no file type is known for \"*." + std::string(extension) + "\"";
            return false;
        }
        files.WriteFile(files.UserMimePackagesFolder() + "/" + std::string(kTracemillMimePackageName),
                        std::string(TracemillMimePackage()));
    }
    // An empty command stops here once the type is known, which is how the pen-set type gets
    // registered without a handler.
    if (command.empty()) return true;
    if (!isMimeTypeName(type) || !isDesktopId(progId)) {
        reason = "\"" + std::string(progId) + "\" for \"" + type + "\" is no handler a desktop can name";
        return false;
    }
    // A command without a field code becomes the quoted command followed by "%F".
    const std::string exec = CommandWithFilePlaceholder(command);
    const std::string entryPath = files.UserApplicationsFolder() + "/" + std::string(progId);
    // The program's own entry is always rewritten; another program's entry is written only if no
    // folder holds one, so an installed entry is never replaced.
    if (progId == kTracemillDesktopId) {
        files.WriteFile(entryPath, ownDesktopEntry(command, exec, iconIndex));
    } else if (files.FindDesktopEntry(progId).empty()) {
        files.WriteFile(entryPath, handlerEntry(description.empty() ? progId : description, exec, type));
    }
    files.UserMimeApps().SetDefault(type, progId);
    return true;
}

bool UnregisterAssociation(CAssociationFiles& files, std::string_view extension) {
    const std::string type = files.MimeTypeOfExtension(withoutDot(extension));
    if (type.empty()) return false;
    MimeAppsList& list = files.UserMimeApps();
    const std::vector<std::string> ids = list.GetDefault(type);
    if (ids.empty()) return false;
    // Removes the whole default for the type, not just one id of its list.
    list.RemoveDefault(type);
    // The program's own entry in the user's folder goes with the last default that names it.
    if (std::find(ids.begin(), ids.end(), kTracemillDesktopId) != ids.end() &&
        !list.AnyDefaultNames(kTracemillDesktopId))
        files.RemoveFile(files.UserApplicationsFolder() + "/" + std::string(kTracemillDesktopId));
    return true;
}

std::string GetAssociation(std::string_view extension, std::string& progId, std::string& description,
                           std::string& mimeType) {
    const CAssociationFiles files(XdgFolders::FromEnvironment());
    return GetAssociation(files, extension, progId, description, mimeType);
}

bool RegisterAssociation(std::string_view extension, std::string_view progId, std::string_view description,
                         std::string_view mimeType, std::string_view command, int iconIndex) {
    CAssociationFiles files(XdgFolders::FromEnvironment());
    std::string reason;
    // The reason is dropped; these wrappers report only success or failure.
    if (!RegisterAssociation(files, extension, progId, description, mimeType, command, iconIndex, reason) ||
        !files.Apply(reason))
        return false;
    files.UpdateDesktopDatabases();
    return true;
}

bool UnregisterAssociation(std::string_view extension) {
    CAssociationFiles files(XdgFolders::FromEnvironment());
    std::string reason;
    if (!UnregisterAssociation(files, extension) || !files.Apply(reason)) return false;
    files.UpdateDesktopDatabases();
    return true;
}

// Either out pointer may be null; both are written on failure as well as on success.
bool RestoreAssociations(std::string* reason, std::string* kept) {
    CAssociationFiles files(XdgFolders::FromEnvironment());
    std::string why, left;
    const bool restored = restoreAssociations(files, why, left);
    if (reason) *reason = why;
    if (kept) *kept = left;
    return restored;
}

bool RegisterPenSetFileType(CAssociationFiles& files, std::string& reason) {
    std::string progId, description, mimeType;
    // Any handler already present means nothing is written and the call succeeds.
    if (!GetAssociation(files, ".cps", progId, description, mimeType).empty()) return true;
    return RegisterAssociation(files, ".cps", "Tracemill.CPS", "KirvTracemill Pen Sets", "", "", -1, reason);
}

bool IsProgramAssociated(std::string_view programPath) {
    std::string progId, description, mimeType;
    const std::string command = lowerCase(GetAssociation("dwg", progId, description, mimeType));
    // An empty path never matches.
    const size_t found = programPath.empty() ? std::string::npos : command.find(lowerCase(programPath));
    // A match at position 0 does not count: for the command "\"/opt/tm/tm\" %F" and the path
    // "/opt/tm/tm", the match is at 1, after the quote, so it counts.
    return found != std::string::npos && found > 0;
}

std::string AssociationOutcome::Message() const {
    std::string message = LookupText(textKey, englishText);
    // The reason goes on a line of its own only when there is one.
    if (!reason.empty()) message += "\n" + reason;
    return message;
}

AssociationOutcome RunCreateAssociation(const std::string& programPath) {
    constexpr const char* kFailedKey = "CreateAssociationFailed";
    constexpr const char* kFailedText = "The file association could not be created; nothing was changed.";
    CAssociationFiles files(XdgFolders::FromEnvironment());
    std::vector<std::pair<std::string, SavedAssociation>> toSave;
    std::string reason;
    // Checked before anything is staged, so a package present afterwards can be told apart as
    // newly written.
    const bool packageThere = files.ReadFile(userPackagePath(files)).has_value();
    if (!RegisterPenSetFileType(files, reason)) return failed(kFailedKey, kFailedText, reason);
    for (const OwnAssociation& own : kOwnAssociations) {
        SavedAssociation current;
        current.command = GetAssociation(files, own.extension, current.progId, current.description, current.mimeType);
        // The raw default line is captured before RegisterAssociation replaces it.
        if (!current.mimeType.empty()) current.mimeAppsLine = files.UserMimeApps().DefaultLine(current.mimeType);
        // Already the program's own: the handler saved before it stays the previous one.
        if (current.progId != kTracemillDesktopId) toSave.emplace_back(own.extension, current);
        if (!RegisterAssociation(files, own.extension, kTracemillDesktopId, own.description, "", programPath,
                                 own.iconIndex, reason))
            return failed(kFailedKey, kFailedText, reason);
    }
    // Files are committed before the settings are written, so saved values only exist for a change
    // that took place.
    if (!files.Apply(reason)) return failed(kFailedKey, kFailedText, reason);
    const bool packageWritten = !packageThere && files.ReadFile(userPackagePath(files)).has_value();
    if (!toSave.empty() || packageWritten) {
        CRegistryKey key;
        // result carries the first failure; every later write is skipped once one has failed.
        long result = key.Create(kOldFileTypeKey);
        if (packageWritten && result == kRegSuccess) result = key.SetString("1", kPackageWrittenValue);
        for (const auto& [extension, saved] : toSave) {
            if (result != kRegSuccess) break;
            for (const auto& [what, value] : {std::pair{"FileType", &saved.progId},
                                              std::pair{"ExecutablePath", &saved.command},
                                              std::pair{"FileDesc", &saved.description},
                                              std::pair{"MIMEType", &saved.mimeType},
                                              std::pair{"MimeAppsLine", &saved.mimeAppsLine}})
                if (result == kRegSuccess) result = key.SetString(*value, savedValueName(extension, what));
        }
        // The result of Close counts only when every write before it succeeded.
        if (const long closed = key.Close(); result == kRegSuccess) result = closed;
        if (result != kRegSuccess) {
            // Undoes the files Apply committed, since without the saved values Restore could not
            // put the old handlers back.
            files.Rollback();
            return failed(kFailedKey, kFailedText, "the settings file cannot be written");
        }
    }
    files.UpdateDesktopDatabases();
    return {true, "CreateAssociationSuccessfully", "Create the file association successfully!", {}, {}};
}

AssociationOutcome RunRestoreAssociation() {
    std::string reason, kept;
    if (!RestoreAssociations(&reason, &kept))
        return failed("RestoreAssociationFailed",
                      "The old file association could not be restored; nothing was changed.", reason);
    // On success, kept tells the user which handlers of other programs were left as they were.
    return {true, "RestoreAssociationSuccessfully", "Restore the old file association successfully!", {}, kept};
}

} // namespace tracemill
