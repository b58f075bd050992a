/*
 * Copies a file, found through dbResolveFileName, into a new paged stream in chunks of kReadChunk
 * bytes. It returns null when the path is null, the name does not resolve or the file does not
 * open. It also returns null when the stream cannot be created, opened for writing or written, and
 * in that case it hands the stream to dbStreamDestroy first.
 */
#include "toolkit/display/file_stream.h"

#include <cstdio>
#include <optional>
#include <string>

#include "toolkit/core/file_name_resolver.h"
#include "toolkit/core/in_file.h"
#include "toolkit/core/paged_stream.h"

namespace tracemill {
namespace {

constexpr size_t kReadChunk = 512;

} // namespace

PagedStream* genReadFileToStream(const char* path) {
    if (!path) return nullptr;
    const std::optional<std::string> found = dbResolveFileName(path);
    std::FILE* file = found ? dbInFileOpen(found->c_str()) : nullptr;
    if (!file) return nullptr;
    PagedStream* stream = dbStreamCreate(kStreamPageSize);
    OpenStream* out = stream ? dbStreamOpenWrite(stream) : nullptr;
    bool ok = out != nullptr;
    unsigned char chunk[kReadChunk];
    while (ok) {
        const size_t read = dbInFileRead(chunk, 1, sizeof chunk, file);
        // A zero count ends the copy. The stream keeps every chunk that was put before it.
        if (read == 0) break;
        ok = dbStreamPutBytes(out, chunk, read) != 0;
    }
    // The write side is closed before the stream is either returned or destroyed, and the file is
    // closed on every path that opened it.
    if (out) dbStreamCloseWrite(out);
    dbInFileClose(file);
    if (!ok) {
        dbStreamDestroy(stream);
        return nullptr;
    }
    return stream;
}

} // namespace tracemill
