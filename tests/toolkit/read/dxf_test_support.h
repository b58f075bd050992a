// Helpers of the DXF reader tests: DXF text built from groups, written to a temporary file and
// loaded, and the stored records of a loaded drawing.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/read/drawing_loader.h"
#include "toolkit/read/dxf_value_type.h"

namespace tracemill::test {

using DxfGroups = std::vector<std::pair<int, std::string>>;

// The ASCII form of groups: a code line and a value line each.
inline std::string dxfText(const DxfGroups& groups) {
    std::string text;
    for (const auto& [code, value] : groups) {
        char line[16];
        std::snprintf(line, sizeof line, "%3d\n", code);
        text += line;
        text += value;
        text += '\n';
    }
    return text;
}

// The binary form of groups (two-byte codes, as from R13 on): each value in its code's binary
// form, texts with their zero byte, 32-bit numbers kept as text (420-459) in their 4 bytes.
// Values of the other forms (chunks, other numbers kept as text) are not written.
inline std::string dxfBinaryGroups(const DxfGroups& groups) {
    std::string bytes;
    auto put = [&](uint64_t value, int width) {
        for (int i = 0; i < width; ++i)
            bytes.push_back(char((value >> (8 * i)) & 0xFF));
    };
    for (const auto& [code, value] : groups) {
        put(uint64_t(code), 2);
        switch (dxfCodeForm(uint16_t(code)).binary) {
        case DxfBinaryForm::Double:
            put(std::bit_cast<uint64_t>(std::stod(value)), 8);
            break;
        case DxfBinaryForm::Int16:
            put(uint64_t(std::stol(value)), 2);
            break;
        case DxfBinaryForm::Int32:
        case DxfBinaryForm::Int32AsText:
            put(uint64_t(std::stol(value)), 4);
            break;
        case DxfBinaryForm::Byte:
            put(uint64_t(std::stol(value)), 1);
            break;
        default:
            bytes += value;
            bytes.push_back('\0');
            break;
        }
    }
    return bytes;
}

// The groups of several parts, one after the other.
inline DxfGroups concat(std::initializer_list<DxfGroups> parts) {
    DxfGroups out;
    for (const DxfGroups& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The groups of a drawing of the given version with the sections given (each a list of groups
// within its SECTION ... ENDSEC), ended by EOF.
inline DxfGroups dxfDrawingGroups(const std::string& version,
                                  std::initializer_list<std::pair<std::string, DxfGroups>> sections) {
    DxfGroups groups{{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, version}, {0, "ENDSEC"}};
    for (const auto& [name, body] : sections) {
        groups.push_back({0, "SECTION"});
        groups.push_back({2, name});
        groups.insert(groups.end(), body.begin(), body.end());
        groups.push_back({0, "ENDSEC"});
    }
    groups.push_back({0, "EOF"});
    return groups;
}

// Such a drawing as ASCII text.
inline std::string dxfDrawing(const std::string& version,
                              std::initializer_list<std::pair<std::string, DxfGroups>> sections) {
    return dxfText(dxfDrawingGroups(version, sections));
}

// Such a drawing as a binary file (of a version from R13 on).
inline std::string dxfBinaryDrawing(const std::string& version,
                                    std::initializer_list<std::pair<std::string, DxfGroups>> sections) {
    return std::string("AutoCAD Binary DXF\r\n\x1a", 21) + '\0' +
           dxfBinaryGroups(dxfDrawingGroups(version, sections));
}

// A file that is removed again when the object goes.
class TempFile {
public:
    explicit TempFile(const std::string& bytes, const std::string& suffix = ".dxf") {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("tracemill_dxf_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + suffix);
        std::ofstream out(path_, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    ~TempFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

struct DrawingDeleter {
    void operator()(Drawing* drawing) const { dbFreeDrawing(drawing); }
};
using DrawingPtr = std::unique_ptr<Drawing, DrawingDeleter>;

inline DrawingPtr loadFile(const std::string& path, int finishDefaults = 0) {
    return DrawingPtr(rdOpenDrawing(path.c_str(), 1, finishDefaults));
}

inline DrawingPtr loadText(const std::string& text, int finishDefaults = 0) {
    TempFile file(text);
    return loadFile(file.path(), finishDefaults);
}

// The names of a table's records, in list order.
template <class List>
std::vector<std::string> names(const List& list) {
    std::vector<std::string> out;
    for (const auto& node : list) out.push_back(node.record.name);
    return out;
}

// The entities of a list, in list order.
inline std::vector<const EntityRecord*> entities(const EntityList* list) {
    std::vector<const EntityRecord*> out;
    if (list) {
        for (const EntityNode& node : *list) out.push_back(&node.record);
    }
    return out;
}

} // namespace tracemill::test
