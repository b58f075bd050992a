// The presentation stream of an embedded object ("\2OlePres000"): the picture the embedding
// program left for showing the object without it. It starts with the picture's clipboard
// format (a marker: 0 none, 0xFFFFFFFF or 0xFFFFFFFE a standard format number, any other
// value the length of the format's name, which follows), the size of the target-device block
// (4 for none, else 4 + the block's bytes, which follow), seven fixed 32-bit fields (aspect,
// index, advise flags, a reserved word, width, height and the size of the picture) and then
// the picture's bytes. Without a format name and a target device the header is 40 bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/binary_layout.h"

namespace tracemill::ole {

inline constexpr uint32_t kClipboardFormatNone = 0;
inline constexpr uint32_t kClipboardFormatNumber = 0xFFFFFFFF;
inline constexpr uint32_t kClipboardFormatNumberMac = 0xFFFFFFFE;
inline constexpr uint32_t kClipboardMetafilePicture = 3;
// The target-device size of a stream without a target-device block: the size field alone.
inline constexpr uint32_t kNoTargetDevice = 4;

struct PresentationFixedFields {
    uint32_t aspect = 1;
    uint32_t index = 0xFFFFFFFF;
    uint32_t adviseFlags = 0;
    uint32_t reserved = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t dataSize = 0;
};
using PresentationFixedLayout =
    LittleEndianLayout<&PresentationFixedFields::aspect, &PresentationFixedFields::index,
                       &PresentationFixedFields::adviseFlags, &PresentationFixedFields::reserved,
                       &PresentationFixedFields::width, &PresentationFixedFields::height,
                       &PresentationFixedFields::dataSize>;

// Where the picture of a presentation stream lies.
struct PresentationPicture {
    uint32_t clipboardFormat = kClipboardFormatNone;  // the number; 0 for none or a named format
    PresentationFixedFields fixed;
    size_t dataOffset = 0;  // the picture's bytes: [dataOffset, dataOffset + fixed.dataSize)
};

// Reads the header field by field; none when a length (the format's name, the target-device
// block, the picture) reaches beyond the stream, or the target-device size is below 4.
std::optional<PresentationPicture> ReadPresentationHeader(std::span<const uint8_t> stream);

} // namespace tracemill::ole
