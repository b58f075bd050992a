// Presentation streams of embedded objects as embedding programs write them, through the
// layout the reader takes (platform/ole/presentation_format.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ole/presentation_format.h"

namespace tracemill::test {

struct PresentationParts {
    explicit PresentationParts(std::vector<uint8_t> pictureBytes = {}) : picture(std::move(pictureBytes)) {}
    PresentationParts& named(std::string name) {
        formatName = std::move(name);
        return *this;
    }
    PresentationParts& forDevice(std::vector<uint8_t> block) {
        targetDevice = std::move(block);
        return *this;
    }
    PresentationParts& sizeField(uint32_t size) {
        dataSize = size;
        return *this;
    }
    PresentationParts& deviceSizeField(uint32_t size) {
        targetDeviceSize = size;
        return *this;
    }

    std::vector<uint8_t> picture;
    uint32_t clipboardFormat = ole::kClipboardMetafilePicture;
    std::string formatName;               // written instead of the number when not empty
    std::vector<uint8_t> targetDevice;    // the target-device block after its size
    std::optional<uint32_t> dataSize;     // the size field, when it is to differ from the picture's
    std::optional<uint32_t> targetDeviceSize;  // likewise
};

inline std::vector<uint8_t> PresentationStream(const PresentationParts& parts) {
    std::vector<uint8_t> out;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    if (!parts.formatName.empty()) {
        put32(uint32_t(parts.formatName.size() + 1));
        out.insert(out.end(), parts.formatName.begin(), parts.formatName.end());
        out.push_back(0);
    } else {
        put32(ole::kClipboardFormatNumber);
        put32(parts.clipboardFormat);
    }
    put32(parts.targetDeviceSize.value_or(uint32_t(ole::kNoTargetDevice + parts.targetDevice.size())));
    out.insert(out.end(), parts.targetDevice.begin(), parts.targetDevice.end());
    ole::PresentationFixedFields fixed;
    fixed.width = 2000;
    fixed.height = 1000;
    fixed.dataSize = parts.dataSize.value_or(uint32_t(parts.picture.size()));
    const ole::PresentationFixedLayout::Bytes bytes = ole::PresentationFixedLayout::encode(fixed);
    out.insert(out.end(), bytes.begin(), bytes.end());
    out.insert(out.end(), parts.picture.begin(), parts.picture.end());
    return out;
}

// A target-device block of 52 bytes, as a program that embedded the object for a printer
// leaves it: the offsets of the driver's and the device's names, then the names.
inline std::vector<uint8_t> PrinterTargetDevice() {
    std::vector<uint8_t> block = {8, 0, 17, 0, 0, 0, 0, 0};
    for (const char* name : {"winspool", "Plotter A"}) {
        for (const char* c = name; *c; ++c) block.push_back(uint8_t(*c));
        block.push_back(0);
    }
    block.resize(52, 0);
    return block;
}

} // namespace tracemill::test
