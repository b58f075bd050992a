// The user's and the system's folders of the freedesktop base directories, read from the
// environment at each call: XDG_CONFIG_HOME (else ~/.config) and XDG_DATA_HOME (else
// ~/.local/share) are the user's, written by the program; XDG_CONFIG_DIRS (else /etc/xdg) and
// XDG_DATA_DIRS (else /usr/local/share and /usr/share) are the system's, only read. A value
// that is empty or not an absolute path counts as unset, as the base directories say. Paths
// are given without a trailing '/'.
#pragma once

#include <string>
#include <vector>

namespace tracemill {

struct XdgFolders {
    std::string configHome;
    std::string dataHome;
    std::vector<std::string> configDirs; // most important first
    std::vector<std::string> dataDirs;   // most important first

    static XdgFolders FromEnvironment();
};

} // namespace tracemill
