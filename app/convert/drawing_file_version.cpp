#include "app/convert/drawing_file_version.h"

#include <fstream>
#include <iterator>
#include <string_view>

#include "toolkit/core/drawing.h"
#include "toolkit/core/version_index.h"

namespace tracemill {
namespace {

// DXF writers put $ACADVER first in the header, a few hundred bytes into the file; a head of
// this size holds it after any comment lines another program wrote before the header.
constexpr size_t kHeadSize = 65536;
// From the variable's name to its value: the group code as a line or in binary.
constexpr size_t kValueReach = 48;

int versionIndexOfText(std::string_view text) {
    const int older = dbVersionIndex(text);
    return older != kVersionUnknown ? older : dbNewerDwgVersionIndex(text);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The first "AC1" and three digits in `text`.
std::string_view versionTextIn(std::string_view text) {
    for (size_t at = text.find("AC1"); at != std::string_view::npos; at = text.find("AC1", at + 1)) {
        if (at + 6 <= text.size() && isDigit(text[at + 3]) && isDigit(text[at + 4]) && isDigit(text[at + 5]))
            return text.substr(at, 6);
    }
    return {};
}

} // namespace

int DrawingFileVersionIndex(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return kVersionUnknown;
    std::string head(kHeadSize, '\0');
    file.read(head.data(), std::streamsize(head.size()));
    head.resize(size_t(file.gcount()));
    if (head.size() >= 6 && head.starts_with("AC") && isDigit(head[2]))
        return versionIndexOfText(head.substr(0, 6));
    const size_t name = head.find("$ACADVER");
    if (name == std::string::npos) return kVersionUnknown;
    const std::string_view value = std::string_view(head).substr(name + 8, kValueReach);
    return versionIndexOfText(versionTextIn(value));
}

int LoadedDrawingVersionIndex(const std::string& path, const Drawing& drawing) {
    const int named = DrawingFileVersionIndex(path);
    return named != kVersionUnknown ? named : drawing.versionIndex;
}

std::string DrawingReleaseName(int versionIndex) {
    static constexpr const char* kNames[] = {
        "Release 2.5", "Release 2.6", "Release 9", "Release 10", "Release 12", "Release 13", "Release 14",
        "2000",        "2004",        "2007",      "2010",       "2013",       "2018"};
    if (versionIndex < 0 || versionIndex >= int(std::size(kNames))) return {};
    return kNames[versionIndex];
}

bool WritesDrawingsOfVersion(int versionIndex) {
    return versionIndex == kVersionAC1009 || versionIndex == kVersionAC1014 || versionIndex == kVersionAC1015;
}

} // namespace tracemill
