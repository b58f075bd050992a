/*
 * Loads the init-data file into the system context. It opens the file through the init-data
 * callbacks, sizes every built-in font's index and file, checks the banner, then reads the slot
 * offsets and each font in that order. The two fixed code-page slots are built here, not read.
 * Each failure (no memory, a bad banner, short data) calls dbFreeInitData, which leaves the
 * context's data empty, and sets an error code.
 */
#include "toolkit/core/init_data.h"

#include "base/byte_order.h"
#include "toolkit/core/init_data_stream.h"
#include "toolkit/core/memory_services.h"
#include "toolkit/core/system_context.h"

namespace tracemill {

namespace {

int failNoMemory() { return dbReportError(kErrorInitDataOpen, kErrorReasonNoMemory); }

// Reads a font's index entries {uint16 number, uint32 offset} and its file.
bool readFont(InitDataStream stream, BuiltinFontData& font) {
    // Each entry is a 2-byte number followed by a 4-byte offset, both little-endian.
    std::vector<uint8_t> raw(font.index.size() * kInitDataIndexEntrySize);
    if (!dbInitDataReadBytes(stream, raw.data(), raw.size())) return false;
    for (size_t i = 0; i < font.index.size(); ++i) {
        const uint8_t* p = raw.data() + i * kInitDataIndexEntrySize;
        font.index[i].number = getLe16(p);
        font.index[i].offset = getLe32(p + 2);
    }
    return dbInitDataReadBytes(stream, font.file.data(), font.file.size());
}

void buildFixedSlots(InitData& data) {
    CodePageSlot& undefined = data.slots[0];
    CodePageSlot& ascii = data.slots[1];
    undefined.byteMap.resize(256);
    ascii.byteMap.resize(256);
    for (int byte = 0; byte < 256; ++byte) {
        undefined.byteMap[byte] = uint16_t(byte);
        // Slot 0 maps every byte to itself; slot 1 keeps 0x00-0x7F and maps 0x80-0xFF to 0, so
        // 0xE9 becomes 0.
        ascii.byteMap[byte] = byte < 0x80 ? uint16_t(byte) : 0;
    }
}

int load(const char* name) {
    InitData& data = gSystemContext->initData;
    dbSetError(kErrorInitDataOpen);
    // A null name is kept as "0", and that text is what the open callback receives.
    data.name = name ? name : "0";
    InitDataStreamPtr stream(dbInitDataCallbacks().open(data.name.c_str()));
    if (!stream) return 0;

    for (int i = 0; i < kBuiltinFontCount; ++i) {
        if (!dbTryResize(data.fonts[i].index, kBuiltinFontShapeCounts[i]) ||
            !dbTryResize(data.fonts[i].file, kBuiltinFontFileSizes[i])) {
            dbFreeInitData();
            return failNoMemory();
        }
    }

    std::string banner;
    // The banner runs up to a 0 byte; fileGetc also gives 0 at the end of the file, so a short
    // file stops here too.
    for (int c; (c = dbInitDataCallbacks().getc(stream.get())) != 0;) {
        if (banner.size() == kInitDataMaxBanner) break;
        banner.push_back(char(c));
    }
    // A banner of kInitDataMaxBanner characters means no 0 byte was met within the limit.
    if (banner.empty() || banner.size() == kInitDataMaxBanner || banner.back() != kInitDataBannerMark) {
        dbFreeInitData();
        return dbSetError(kErrorInitDataBanner);
    }

    // Clears the open error set above once the banner is accepted.
    dbSetError(0);
    bool complete = true;
    // Once one read fails, `complete &&` skips the remaining reads.
    for (int32_t& offset : data.slotOffsets) complete = complete && dbInitDataGetLong(stream.get(), offset);
    buildFixedSlots(data);
    for (BuiltinFontData& font : data.fonts) complete = complete && readFont(stream.get(), font);
    if (!complete) {
        dbFreeInitData();
        return dbSetError(kErrorInitDataBanner);
    }
    data.banner = std::move(banner);
    return 1;
}

} // namespace

int dbLoadInitData(const char* name) {
    if (!gSystemContext) return 0;
    try {
        return load(name);
    } catch (const std::bad_alloc&) {
        dbFreeInitData();
        return failNoMemory();
    }
}

void dbFreeInitData() {
    if (gSystemContext) gSystemContext->initData = InitData();
}

} // namespace tracemill
