/*
 * Reads the XDG base-directory variables into an XdgFolders. Each value falls back to its standard
 * default when it is unset or not an absolute path. The kept paths lose their trailing slashes.
 */
#include "app/shell/xdg_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace tracemill {
namespace {

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The variable's value when it is an absolute path, else empty.
std::string absolutePathVariable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return {};
    return withoutTrailingSlashes(value);
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return withoutTrailingSlashes(home);
    // Without an absolute HOME, the password database entry is used with its path as stored, and
    // '/' as a last resort.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/";
}

// The absolute paths of a ':'-separated list, else the default list.
std::vector<std::string> folderList(const char* name, std::vector<std::string> defaults) {
    std::vector<std::string> folders;
    const char* value = std::getenv(name);
    std::string_view rest = value ? value : "";
    while (!rest.empty()) {
        // find gives npos when no ':' is left, so end becomes the rest's length and the last item
        // is still taken. Example: 'rel:/a/:' yields only '/a'.
        const size_t end = std::min(rest.find(':'), rest.size());
        const std::string_view folder = rest.substr(0, end);
        if (!folder.empty() && folder.front() == '/') folders.push_back(withoutTrailingSlashes(std::string(folder)));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    // Relative and empty entries are skipped; a list with no absolute entry gives the defaults.
    return folders.empty() ? defaults : folders;
}

} // namespace

XdgFolders XdgFolders::FromEnvironment() {
    XdgFolders folders;
    folders.configHome = absolutePathVariable("XDG_CONFIG_HOME");
    if (folders.configHome.empty()) folders.configHome = homeFolder() + "/.config";
    folders.dataHome = absolutePathVariable("XDG_DATA_HOME");
    if (folders.dataHome.empty()) folders.dataHome = homeFolder() + "/.local/share";
    folders.configDirs = folderList("XDG_CONFIG_DIRS", {"/etc/xdg"});
    folders.dataDirs = folderList("XDG_DATA_DIRS", {"/usr/local/share", "/usr/share"});
    return folders;
}

} // namespace tracemill
