// What the corpus makers written in C++ share: the folder named on their command line (made
// when missing) and the writing of one seed file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace tracemill::fuzz {

// The folder of `program DIR`; nothing (with the usage on standard error) for other arguments.
inline std::optional<std::filesystem::path> seedFolder(int argc, char** argv, const char* program) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", program);
        return std::nullopt;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    return dir;
}

inline void writeSeed(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace tracemill::fuzz
