/*
 * Keeps the process-wide callbacks through which init data is read, defaulting to stdio file
 * functions, and the readers built on the read callback. A setter given null restores that
 * callback's default. Each reader succeeds only when every requested byte arrived, and stores its
 * value as little-endian.
 */
#include "toolkit/core/init_data_stream.h"

#include <algorithm>
#include <cstdio>

#include "base/byte_order.h"
#include "toolkit/core/in_file.h"

namespace tracemill {

namespace {

InitDataStream fileOpen(const char* name) { return dbInFileOpen(name); }

int fileGetc(InitDataStream stream) {
    const int c = dbInFileGetc(static_cast<std::FILE*>(stream));
    // EOF becomes 0, so callers cannot tell the end of the file from the 0 byte that ends the
    // banner.
    return c == EOF ? 0 : c;
}

size_t fileRead(void* buffer, size_t size, size_t count, InitDataStream stream) {
    // fread counts whole items; multiplying by size gives bytes, the unit dbInitDataReadBytes
    // compares.
    return size * dbInFileRead(buffer, size, count, static_cast<std::FILE*>(stream));
}

int fileSeek(InitDataStream stream, long offset, int whence) {
    return dbInFileSeek(static_cast<std::FILE*>(stream), offset, whence);
}

void fileClose(InitDataStream stream) { dbInFileClose(static_cast<std::FILE*>(stream)); }

InitDataCallbacks gCallbacks{fileOpen, fileGetc, fileRead, fileSeek, fileClose};

} // namespace

void dbSetInitDataOpen(InitDataOpenFn fn) { gCallbacks.open = fn ? fn : fileOpen; }
void dbSetInitDataGetc(InitDataGetcFn fn) { gCallbacks.getc = fn ? fn : fileGetc; }
void dbSetInitDataRead(InitDataReadFn fn) { gCallbacks.read = fn ? fn : fileRead; }
void dbSetInitDataSeek(InitDataSeekFn fn) { gCallbacks.seek = fn ? fn : fileSeek; }
void dbSetInitDataClose(InitDataCloseFn fn) { gCallbacks.close = fn ? fn : fileClose; }

const InitDataCallbacks& dbInitDataCallbacks() { return gCallbacks; }

bool dbInitDataReadBytes(InitDataStream stream, void* buffer, size_t size) {
    // Item size 1, so a short read of even one byte fails.
    return gCallbacks.read(buffer, 1, size, stream) == size;
}

bool dbInitDataReadShorts(InitDataStream stream, std::vector<uint16_t>& values, size_t count) {
    // In pieces, so that a count larger than the data present costs no more memory than the
    // data itself.
    constexpr size_t kPiece = 4096;
    values.clear();
    // One piece of raw bytes is 8 KiB on the stack.
    uint8_t raw[2 * kPiece];
    while (values.size() < count) {
        const size_t n = std::min(kPiece, count - values.size());
        // On failure, values keeps the pieces already read.
        if (!dbInitDataReadBytes(stream, raw, 2 * n)) return false;
        // The low byte comes first: 0x34 0x12 gives 0x1234.
        for (size_t i = 0; i < n; ++i) values.push_back(uint16_t(raw[2 * i] | raw[2 * i + 1] << 8));
    }
    return true;
}

bool dbInitDataGetLong(InitDataStream stream, int32_t& value) {
    uint8_t b[4];
    if (!dbInitDataReadBytes(stream, b, 4)) return false;
    value = int32_t(getLe32(b));
    return true;
}

bool dbInitDataGetShort(InitDataStream stream, uint16_t& value) {
    uint8_t b[2];
    if (!dbInitDataReadBytes(stream, b, 2)) return false;
    value = getLe16(b);
    return true;
}

} // namespace tracemill
