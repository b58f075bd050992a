#include "toolkit/read/file_recognition.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "toolkit/core/system_context.h"
#include "toolkit/read/drawing_loader.h"
#include "toolkit/read/dxf_thumbnail.h"

namespace tracemill {
namespace {

std::string_view asText(std::span<const uint8_t> bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool startsWith(std::span<const uint8_t> bytes, std::string_view prefix) {
    return asText(bytes).starts_with(prefix);
}

// Every DWG signature starts with "AC" and a digit: "AC1.40" and "AC2.10" of the oldest
// versions as much as "AC1002" to "AC1015" and the later ones. A DXF file never starts so.
bool namesDwgSignature(std::span<const uint8_t> head) {
    return startsWith(head, "AC") && head.size() > 2 && head[2] >= '0' && head[2] <= '9';
}

// Whether the head's first line is the group code of a comment as the DXF reader reads a code
// line: 999 with blanks before and after it or not ("999", " 999 ", "\t999").
bool startsWithCommentCode(std::span<const uint8_t> head) {
    std::string_view line = asText(head);
    line = line.substr(0, line.find_first_of("\r\n"));
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) return false;
    const size_t last = line.find_last_not_of(" \t");
    return line.substr(first, last + 1 - first) == "999";
}

// The head's lines up to `count`, each without the blanks around it (a line ends in LF, CR LF
// or CR); fewer when the head ends first.
std::vector<std::string_view> firstLines(std::span<const uint8_t> head, size_t count) {
    std::vector<std::string_view> lines;
    std::string_view rest = asText(head);
    while (lines.size() < count) {
        const size_t end = rest.find_first_of("\r\n");
        if (end == std::string_view::npos) break;
        std::string_view line = rest.substr(0, end);
        const size_t first = line.find_first_not_of(" \t");
        line = first == std::string_view::npos ? std::string_view() : line.substr(first, line.find_last_not_of(" \t") + 1 - first);
        lines.push_back(line);
        rest.remove_prefix(end + (rest.substr(end).starts_with("\r\n") ? 2 : 1));
    }
    return lines;
}

// Whether the head's first groups are a code-0 group and a code-2 group naming a section the
// reader knows: a DXF file whose first SECTION group is damaged. A binary file's codes take one
// byte or two.
bool startsWithSectionName(std::span<const uint8_t> head) {
    if (!startsWith(head, kBinaryDxfSentinel)) {
        const std::vector<std::string_view> lines = firstLines(head, 4);
        return lines.size() == 4 && lines[0] == "0" && lines[2] == "2" && rdDxfIsSectionName(lines[3]);
    }
    // After the sentinel ("...\r\n\x1a\0"): the code 0, its text, the code 2 and the name.
    std::string_view rest = asText(head);
    const size_t sentinelEnd = rest.find('\0');
    if (sentinelEnd == std::string_view::npos) return false;
    rest.remove_prefix(sentinelEnd + 1);
    for (const size_t width : {size_t(2), size_t(1)}) {
        std::string_view groups = rest;
        if (groups.size() < width || groups.find_first_not_of('\0') < width) continue;
        groups.remove_prefix(width);
        const size_t textEnd = groups.find('\0');
        if (textEnd == std::string_view::npos) continue;
        groups.remove_prefix(textEnd + 1);
        const std::string_view code2 = width == 2 ? std::string_view("\x02\0", 2) : std::string_view("\x02", 1);
        if (!groups.starts_with(code2)) continue;
        groups.remove_prefix(width);
        const size_t nameEnd = groups.find('\0');
        if (nameEnd != std::string_view::npos && rdDxfIsSectionName(groups.substr(0, nameEnd))) return true;
    }
    return false;
}

} // namespace

bool rdDxfIsSectionName(std::string_view name) {
    for (std::string_view known : {"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS", "ACDSDATA"}) {
        if (name == known) return true;
    }
    return name == kDxfThumbnailSection;
}

DrawingFileKind rdDrawingFileKind(const char* path) {
    struct stat status {};
    // Only a regular file is opened: a FIFO's open would wait for a writer.
    if (!path || ::stat(path, &status) != 0 || !S_ISREG(status.st_mode)) return DrawingFileKind::None;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), std::fclose);
    if (!file) return DrawingFileKind::None;
    // The head the loader reads, judged as the loader judges it.
    std::vector<uint8_t> head(kRecognitionHeadSize);
    head.resize(std::fread(head.data(), 1, head.size(), file.get()));
    const FileKind kind = rdRecognizeFile(head);
    switch (kind.sourceFormat) {
    case SourceFormat::Dwg: return DrawingFileKind::Dwg;
    case SourceFormat::BinaryDxf: return kind.dxfAccepted ? DrawingFileKind::BinaryDxf : DrawingFileKind::None;
    default: return kind.dxfAccepted ? DrawingFileKind::AsciiDxf : DrawingFileKind::None;
    }
}

const char* rdDrawingFileKindName(DrawingFileKind kind) {
    switch (kind) {
    case DrawingFileKind::Dwg: return "DWG";
    case DrawingFileKind::AsciiDxf: return "DXF";
    case DrawingFileKind::BinaryDxf: return "binary DXF";
    default: return "";
    }
}

int rdFindSignature(std::span<const uint8_t> buffer, std::string_view text) {
    return asText(buffer).find(text) != std::string_view::npos ? 1 : 0;
}

HeadVersion rdVersionIndexOfHead(std::span<const uint8_t> head) {
    for (int index = 0; index < 8; ++index)
        if (rdFindSignature(head, kVersionSignatures[index])) return {index, false};
    if (startsWith(head, "AC1013")) return {kVersionAC1014, true};
    if (startsWith(head, "AC1500")) return {kVersionAC1015, false};
    return {};
}

int rdDwgVersionIndex(std::span<const uint8_t> fileStart, bool acceptAc1013) {
    std::string_view signature = asText(fileStart.first(std::min<size_t>(fileStart.size(), 6)));
    int index = signature.size() == 6 ? dbVersionIndex(signature) : kVersionUnknown;
    if (index != kVersionUnknown) return index;
    if (signature == "AC1013") {
        if (acceptAc1013) return kVersionAC1014;
        dbSetError(286);
        return kVersionUnknown;
    }
    if (signature == "AC1500") return kVersionAC1015;
    dbSetError(8);
    return kVersionUnknown;
}

FileKind rdRecognizeFile(std::span<const uint8_t> head) {
    FileKind kind;
    kind.version = rdVersionIndexOfHead(head);
    if (namesDwgSignature(head)) return kind;
    kind.sourceFormat =
        startsWith(head, kBinaryDxfSentinel) ? SourceFormat::BinaryDxf : SourceFormat::AsciiDxf;
    kind.dxfAccepted = rdFindSignature(head, "SECTION") || startsWithCommentCode(head) || startsWithSectionName(head);
    return kind;
}

} // namespace tracemill
