/*
 * Reads the picture of an embedded object out of its compound-file bytes, all in memory. One
 * stream at a time is copied into the current render pass's OleStreamState, and Seek, Skip, Tell,
 * Read and AtEnd move a position over that copy. readStream opens a stream, reads all of it and
 * closes it again. ReadOleObjectPicture tries the presentation stream first and falls back to the
 * native stream, then writes a kind byte and the picture's bytes into a new paged stream, which
 * the hook hands to the object.
 */
#include "app/render/embedded_objects.h"

#include <algorithm>
#include <cstring>

#include "app/render/picture_hooks.h"
#include "app/render/render_pass.h"
#include "platform/ole/compound_file.h"
#include "platform/ole/presentation_format.h"
#include "toolkit/core/paged_stream.h"
#include "toolkit/display/ole_frame.h"

namespace tracemill {
namespace {

constexpr int kObjectPictureStreamPageSize = 4096;

// The open stream lives in the current render pass's state, so every Ole stream call here works on
// that pass's copy.
OleStreamState& openOleStream() { return CurrentRenderPass().oleStream; }

// The whole of the named stream; none when it is missing or empty.
std::optional<std::vector<uint8_t>> readStream(std::span<const uint8_t> file, std::string_view streamName) {
    const uint32_t size = OleStreamOpen(file, streamName);
    // A size of 0 covers bytes that are no compound file, a missing stream and an empty stream
    // alike; none of them gives data.
    if (size == 0) {
        OleStreamClose();
        return std::nullopt;
    }
    std::vector<uint8_t> data(size);
    // The vector is cut to what Read delivered, so it never ends in bytes that were not read.
    data.resize(OleStreamRead(data.data(), size));
    OleStreamClose();
    return data;
}

} // namespace

uint32_t OleStreamOpen(std::span<const uint8_t> file, std::string_view streamName) {
    // Whatever stream was open is closed first, so a failed open leaves none open.
    OleStreamClose();
    ole::CompoundFile compound;
    if (!compound.open(file)) return 0;
    std::optional<std::vector<uint8_t>> bytes = compound.readStream(ole::AnsiToWide(streamName));
    // A stream longer than a uint32_t can count is refused, since sizes and positions here are
    // 32-bit.
    if (!bytes || bytes->empty() || bytes->size() > UINT32_MAX) return 0;
    OleStreamState& s = openOleStream();
    s.bytes = std::move(*bytes);
    s.open = true;
    return uint32_t(s.bytes.size());
}

uint32_t OleStreamSeek(uint32_t offset) {
    OleStreamState& s = openOleStream();
    if (!s.open) return 0;
    // A seek past the end stops at the end: offset 500 in a 300-byte stream gives position 300.
    s.position = std::min<uint32_t>(offset, uint32_t(s.bytes.size()));
    return s.position;
}

uint32_t OleStreamSkip(int64_t delta) {
    OleStreamState& s = openOleStream();
    if (!s.open) return 0;
    // The sum is taken in 64 bits so that a backward skip cannot wrap: position 10 with delta -20
    // clamps to 0.
    s.position = uint32_t(std::clamp<int64_t>(int64_t(s.position) + delta, 0, int64_t(s.bytes.size())));
    return s.position;
}

uint32_t OleStreamTell() {
    const OleStreamState& s = openOleStream();
    return s.open ? s.position : 0;
}

uint32_t OleStreamRead(void* buffer, uint32_t count) {
    OleStreamState& s = openOleStream();
    if (!s.open || !buffer) return 0;
    // At most the bytes left after the position are read; at the end n is 0 and nothing is copied.
    const uint32_t n = std::min<uint32_t>(count, uint32_t(s.bytes.size()) - s.position);
    if (n) std::memcpy(buffer, s.bytes.data() + s.position, n);
    s.position += n;
    return n;
}

bool OleStreamAtEnd() {
    const OleStreamState& s = openOleStream();
    return s.open && s.position >= s.bytes.size();
}

void OleStreamClose() {
    OleStreamState& s = openOleStream();
    s.open = false;
    s.bytes.clear();
    // shrink_to_fit gives back the copy's memory, not only its contents.
    s.bytes.shrink_to_fit();
    s.position = 0;
}

std::optional<std::vector<uint8_t>> ReadOlePresentation(std::span<const uint8_t> file, std::string_view streamName) {
    std::optional<std::vector<uint8_t>> stream = readStream(file, streamName);
    if (!stream) return std::nullopt;
    const std::optional<ole::PresentationPicture> header = ole::ReadPresentationHeader(*stream);
    // A picture of size 0 counts as none.
    if (!header || header->fixed.dataSize == 0) return std::nullopt;
    const auto first = stream->begin() + std::ptrdiff_t(header->dataOffset);
    return std::vector<uint8_t>(first, first + std::ptrdiff_t(header->fixed.dataSize));
}

std::optional<std::vector<uint8_t>> ReadOleNative(std::span<const uint8_t> file, std::string_view streamName) {
    std::optional<std::vector<uint8_t>> stream = readStream(file, streamName);
    // The stream must hold more than its 4-byte length; that length is then dropped, leaving only
    // the file image.
    if (!stream || stream->size() <= kOleNativeHeader) return std::nullopt;
    stream->erase(stream->begin(), stream->begin() + kOleNativeHeader);
    return stream;
}

PagedStream* ReadOleObjectPicture(PagedStream* objectData) {
    if (!objectData || objectData->bytes.empty()) return nullptr;
    const std::span<const uint8_t> file = objectData->bytes;
    // The presentation's metafile is preferred; the native data are read only when it gives
    // nothing.
    uint8_t kind = kPictureMetafile;
    std::optional<std::vector<uint8_t>> data = ReadOlePresentation(file, kOlePresentationStream);
    if (!data) {
        kind = kPictureBitmap;
        data = ReadOleNative(file, kOleNativeStream);
    }
    if (!data) return nullptr;
    PagedStream* picture = dbStreamCreate(kObjectPictureStreamPageSize);
    OpenStream* out = picture ? dbStreamOpenWrite(picture) : nullptr;
    // A stream that could not be created, could not be opened for writing or failed a write counts
    // as not written.
    const bool written = out && dbStreamPutByte(out, kind) && dbStreamPutBytes(out, data->data(), data->size());
    // The writer is closed even after a failed write, before the stream is destroyed.
    if (out) dbStreamCloseWrite(out);
    if (!written) {
        dbStreamDestroy(picture);
        return nullptr;
    }
    return picture;
}

void OleObjectPictureHook(PagedStream* objectData, OleObjectInfo& object, HostWord) {
    // When no picture is read, object.picture keeps the value it was given.
    if (PagedStream* picture = ReadOleObjectPicture(objectData)) object.picture = picture;
}

} // namespace tracemill
