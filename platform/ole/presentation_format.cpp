/*
 * Parses the header of an embedded object's presentation stream and finds where its picture
 * begins. The take32 and skip helpers move one cursor forward and fail when fewer bytes remain
 * than they need. Each field is read through them in order, and any failure returns none rather
 * than a partial result.
 */
#include "platform/ole/presentation_format.h"

namespace tracemill::ole {

std::optional<PresentationPicture> ReadPresentationHeader(std::span<const uint8_t> stream) {
    PresentationPicture picture;
    size_t at = 0;
    // Every length is checked against what is left before it is used.
    auto take32 = [&](uint32_t& value) {
        // The remaining bytes are found by subtracting the cursor from the size, which cannot wrap
        // because the cursor never passes the end; adding to the cursor could wrap.
        if (stream.size() - at < 4) return false;
        value = getLe32(stream.data() + at);
        at += 4;
        return true;
    };
    auto skip = [&](uint64_t bytes) {
        if (stream.size() - at < bytes) return false;
        at += size_t(bytes);
        return true;
    };

    uint32_t marker = 0;
    if (!take32(marker)) return std::nullopt;
    // Marker 0xFFFFFFFF is followed by a four-byte format number. Marker 12 means a 12-byte format
    // name follows, which is skipped, so clipboardFormat stays 0.
    if (marker == kClipboardFormatNumber || marker == kClipboardFormatNumberMac) {
        if (!take32(picture.clipboardFormat)) return std::nullopt;
    } else if (marker != kClipboardFormatNone && !skip(marker)) {
        return std::nullopt;
    }
    uint32_t targetDeviceSize = 0;
    // A size of 4 skips nothing. A size of 20 skips a 16-byte target-device block. A size of 3 is
    // refused, since the difference would be negative.
    if (!take32(targetDeviceSize) || targetDeviceSize < kNoTargetDevice ||
        !skip(uint64_t(targetDeviceSize) - kNoTargetDevice))
        return std::nullopt;
    if (stream.size() - at < PresentationFixedLayout::kSize) return std::nullopt;
    picture.fixed = PresentationFixedLayout::decode(stream.data() + at);
    at += PresentationFixedLayout::kSize;
    // The picture's length is only checked against what is left, not skipped; the caller reads it
    // from dataOffset.
    if (stream.size() - at < picture.fixed.dataSize) return std::nullopt;
    picture.dataOffset = at;
    return picture;
}

} // namespace tracemill::ole
