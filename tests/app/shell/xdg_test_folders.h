// Freedesktop folders of one test, all under one new temporary folder: the user's config and
// data folders ("config", "data") and a system's ("etc" for XDG_CONFIG_DIRS, "system" for
// XDG_DATA_DIRS), set in the environment and as the settings folder of the process for the
// test's time, and put back after it. No test reads or changes the folders of the user
// running it.
#pragma once

#include <QSettings>
#include <QString>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "temp_folder.h"
#include "test_paths.h"

namespace tracemill::test {

class XdgTestFolders {
public:
    XdgTestFolders() {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
        }
        for (const char* folder : {"config", "data", "system", "etc"})
            std::filesystem::create_directories(root_.path() / folder);
        UseConfigFolder(root_.path() / "config");
        ::setenv("XDG_DATA_HOME", (root_.path() / "data").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", (root_.path() / "system").c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", (root_.path() / "etc").c_str(), 1);
    }
    ~XdgTestFolders() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
        const std::optional<std::string>& config = saved_["XDG_CONFIG_HOME"];
        const char* home = std::getenv("HOME");
        UseSettingsFolder(config ? *config : std::string(home ? home : "") + "/.config");
    }
    XdgTestFolders(const XdgTestFolders&) = delete;
    XdgTestFolders& operator=(const XdgTestFolders&) = delete;

    const std::filesystem::path& root() const { return root_.path(); }
    std::filesystem::path operator/(std::string_view relative) const { return root_.path() / relative; }

    // The user's config folder, and the settings file in it, as another folder.
    static void UseConfigFolder(const std::filesystem::path& folder) {
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        UseSettingsFolder(folder);
    }
    static void UseSettingsFolder(const std::filesystem::path& folder) {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(folder.string()));
    }

    // Writes a file (with its folders) under the root.
    void write(std::string_view relative, std::string_view text) const {
        const std::filesystem::path path = root_.path() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(text.data(), std::streamsize(text.size()));
    }
    // The file's text; none when there is no such file.
    std::optional<std::string> read(std::string_view relative) const {
        const std::filesystem::path path = root_.path() / relative;
        if (!std::filesystem::is_regular_file(path)) return std::nullopt;
        const std::vector<uint8_t> bytes = readFileBytes(path);
        return std::string(bytes.begin(), bytes.end());
    }
    // Every folder and file under the root, a file with its bytes: what a change that must not
    // happen would alter.
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> entries;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root_.path())) {
            const std::string relative = std::filesystem::relative(entry.path(), root_.path()).string();
            if (entry.is_regular_file()) {
                const std::vector<uint8_t> bytes = readFileBytes(entry.path());
                entries[relative] = std::string(bytes.begin(), bytes.end());
            } else {
                entries[relative + "/"] = {};
            }
        }
        return entries;
    }

private:
    static constexpr const char* kVariables[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS",
                                                 "XDG_CONFIG_DIRS"};
    TempFolder root_;
    std::map<std::string, std::optional<std::string>> saved_;
};

} // namespace tracemill::test
