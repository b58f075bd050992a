// A scratch folder of a harness's process, for the files one run writes: made on first use,
// removed with what it holds when the process ends.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace tracemill::fuzz {

inline const std::filesystem::path& scratchFolder() {
    struct Folder {
        Folder()
            : path(std::filesystem::temp_directory_path() / ("tracemill_fuzz_" + std::to_string(getpid()) + "_files")) {
            std::filesystem::create_directories(path);
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        std::filesystem::path path;
    };
    static const Folder folder;
    return folder.path;
}

} // namespace tracemill::fuzz
