// Files the preview tests make: a file's bytes, and a DXF file of lines large enough that the
// open dialog draws it only when asked to preview every file.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tracemill::test {

inline std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// A DXF file of at least `size` bytes holding only lines of several colours (so it carries no
// preview picture); returns its path.
inline std::string WriteLargeDxf(const std::string& path, size_t size) {
    std::string text = "  0\nSECTION\n  2\nENTITIES\n";
    for (int i = 0; text.size() < size; ++i) {
        const std::string x = std::to_string(i % 97) + "." + std::to_string(i % 10);
        const std::string y = std::to_string(i / 97) + ".5";
        text += "  0\nLINE\n  8\n0\n 62\n" + std::to_string(1 + i % 7) + "\n 10\n" + x + "\n 20\n" + y +
                "\n 30\n0.0\n 11\n" + y + "\n 21\n" + x + "\n 31\n0.0\n";
    }
    text += "  0\nENDSEC\n  0\nEOF\n";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

} // namespace tracemill::test
