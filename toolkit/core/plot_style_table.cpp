/*
 * Loads a plot-style table from a file or a byte span: a fixed head gives the unpacked and packed
 * sizes, the packed bytes after it are inflated with zlib, and the text is parsed into the table's
 * styles. readFileBytes only gathers bytes, and every size check happens in
 * dbPlotStyleTableFromBytes, so a truncated file is reported there. After loading,
 * dbLinkPlotStyles ties styles to a drawing's plot-style dictionary by localized name. The find
 * functions then look styles up by that handle or by either name. Each entry point follows the
 * toolkit's 1/0 convention, and out-of-memory also goes through the error callback.
 */
#include "toolkit/core/plot_style_table.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>

#include "base/byte_order.h"
#include "toolkit/core/dictionary_entries.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/memory_services.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/system_context.h"

namespace tracemill {
namespace {

// Data is read and inflated in pieces of this size, so that memory follows the data a file
// really holds, not the sizes its head claims.
constexpr size_t kPieceSize = 64 * 1024;

// Deleter that closes the file on each return path of readFileBytes, including the early ones.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Sets the plot-style out-of-memory error, calls the error callback with the no-memory reason and
// returns 0.
int noMemory() { return dbReportError(kErrorPlotStyleNoMemory, kErrorReasonNoMemory); }

// zlib takes its memory from the toolkit's allocator.
voidpf zlibAlloc(voidpf, uInt items, uInt size) {
    // Refuses a request whose byte count items * size would overflow size_t; zlib takes Z_NULL as
    // a memory failure, which inflateText reports as no memory.
    if (size != 0 && items > SIZE_MAX / size) return Z_NULL;
    return dbMalloc(size_t(items) * size);
}

void zlibFree(voidpf, voidpf block) { dbFree(block); }

// Inflates the packed bytes until the unpacked size is produced or the stream ends. A stream
// whose packed bytes run out before either is damaged (truncated).
int inflateText(std::span<const uint8_t> packed, uint32_t unpackedSize, std::string& text) {
    z_stream z{};
    z.zalloc = zlibAlloc;
    z.zfree = zlibFree;
    const int init = inflateInit(&z);
    // A memory failure in the init goes to the callback as no memory; any other init failure is an
    // inflate error.
    if (init != Z_OK) return init == Z_MEM_ERROR ? noMemory() : dbSetError(kErrorPlotStyleInflate);
    z.next_in = const_cast<Bytef*>(packed.data());
    z.avail_in = uInt(packed.size());
    int result = Z_OK;
    // Each round gives zlib at most one piece of output room; for example, an unpacked size of
    // 100000 takes a piece of 65536 and then one of 34464. The loop ends when the text is full or
    // inflate returns anything but Z_OK. Z_STREAM_END before the full size leaves a shorter text
    // that still counts as success.
    while (text.size() < unpackedSize && result == Z_OK) {
        const size_t produced = text.size();
        const size_t piece = std::min<size_t>(unpackedSize - produced, kPieceSize);
        // Checked before each growth of the text; when it refuses, the stream is ended and the
        // failure is reported as no memory.
        if (!dbAllocationAllowed()) {
            inflateEnd(&z);
            return noMemory();
        }
        text.resize(produced + piece);
        z.next_out = reinterpret_cast<Bytef*>(text.data() + produced);
        z.avail_out = uInt(piece);
        result = inflate(&z, Z_NO_FLUSH);
        // Trims the text back to the bytes inflate actually wrote, so its size counts produced
        // output only.
        text.resize(produced + piece - z.avail_out);
        // Input used up with output room left and the stream not ended means the packed data was
        // cut short. Z_BUF_ERROR turns that into an inflate error instead of another round that
        // could make no progress.
        if (result == Z_OK && z.avail_in == 0 && z.avail_out != 0) result = Z_BUF_ERROR;
    }
    inflateEnd(&z);
    // Both Z_STREAM_END and a full text with Z_OK are success.
    if (result == Z_OK || result == Z_STREAM_END) return 1;
    return result == Z_MEM_ERROR ? noMemory() : dbSetError(kErrorPlotStyleInflate);
}

// The head and the packed data of a file: at most the packed size after the head, and only
// what the file holds.
int readFileBytes(const char* path, std::vector<uint8_t>& bytes) {
    // A null path is treated like a file that cannot be opened.
    FilePtr file(path ? std::fopen(path, "rb") : nullptr);
    if (!file) return dbSetError(kErrorPlotStyleFileOpen);
    if (!dbAllocationAllowed()) return noMemory();
    bytes.resize(size_t(kPlotStyleDataOffset));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
    // A file shorter than the head returns success with the few bytes read;
    // dbPlotStyleTableFromBytes then reports the short file.
    if (bytes.size() < size_t(kPlotStyleDataOffset)) return 1;
    // The packed size from the head bounds the read. A file holding less stops at its end (got is
    // 0), leaving fewer bytes than the head claims for the caller's size check.
    const uint32_t packedSize = getLe32(bytes.data() + kPlotStylePackedSizeOffset);
    for (size_t left = packedSize; left > 0;) {
        const size_t start = bytes.size();
        if (!dbAllocationAllowed()) return noMemory();
        bytes.resize(start + std::min(left, kPieceSize));
        const size_t got = std::fread(bytes.data() + start, 1, bytes.size() - start, file.get());
        bytes.resize(start + got);
        if (got == 0) break;
        left -= got;
    }
    return 1;
}

// Gives the first style that match accepts, in table order. A null table or no match sets the
// not-found error and leaves out untouched.
template <class Match>
int findStyle(const PlotStyleTable* table, const PlotStyle*& out, Match match) {
    if (table) {
        for (const PlotStyle& style : table->styles) {
            if (match(style)) {
                out = &style;
                return 1;
            }
        }
    }
    return dbSetError(kErrorPlotStyleNotFound);
}

} // namespace

int dbPlotStyleTableFromBytes(std::span<const uint8_t> file, std::unique_ptr<PlotStyleTable>& out) {
    // Reset first, so out is null on every failure path.
    out.reset();
    try {
        if (file.size() < size_t(kPlotStyleDataOffset)) return dbSetError(kErrorPlotStyleShortFile);
        const uint32_t unpackedSize = getLe32(file.data() + kPlotStyleUnpackedSizeOffset);
        const uint32_t packedSize = getLe32(file.data() + kPlotStylePackedSizeOffset);
        if (unpackedSize == 0 || packedSize == 0) return dbSetError(kErrorPlotStyleSizeZero);
        const std::span<const uint8_t> data = file.subspan(size_t(kPlotStyleDataOffset));
        // Bytes past the packed size are ignored; fewer than it is a short file.
        if (packedSize > data.size()) return dbSetError(kErrorPlotStyleShortFile);
        std::string text;
        // inflateText has already set the error when it returns 0.
        if (!inflateText(data.first(packedSize), unpackedSize, text)) return 0;
        std::unique_ptr<PlotStyleTable> table = dbNewObject<PlotStyleTable>();
        if (!table) return noMemory();
        if (!dbParsePlotStyleText(text, *table)) return 0;
        out = std::move(table);
        return 1;
    } catch (const std::bad_alloc&) {
        return noMemory();
    }
}

int dbReadPlotStyleTable(const char* path, std::unique_ptr<PlotStyleTable>& out) {
    out.reset();
    try {
        std::vector<uint8_t> bytes;
        if (!readFileBytes(path, bytes)) return 0;
        // File bytes pass through the same checks as an in-memory table.
        return dbPlotStyleTableFromBytes(bytes, out);
    } catch (const std::bad_alloc&) {
        return noMemory();
    }
}

// Only the first dictionary entry named ACAD_PLOTSTYLENAME, in object order, is followed, and the
// function returns after it whether or not its target was found. Every style whose localized name
// equals an entry's name takes that entry's handle, so with duplicate names the last matching
// entry wins. Always 1: a missing drawing, table or dictionary leaves the handles as they were.
int dbLinkPlotStyles(Drawing* drawing, PlotStyleTable* table) {
    if (!drawing || !table) return 1;
    for (const ObjectNode& node : drawing->objects) {
        const auto* dictionary = node.record.body.getIf<DictionaryBody>();
        if (!dictionary) continue;
        for (const DictionaryEntry& entry : dictionary->entries) {
            if (entry.name != "ACAD_PLOTSTYLENAME") continue;
            const ObjectNode* named = dbLookupNode(*drawing, drawing->objects, entry.handle);
            const std::vector<DictionaryEntry>* styles = named ? dbDictionaryEntriesOf(named->record) : nullptr;
            if (!styles) return 1;
            for (const DictionaryEntry& styleEntry : *styles) {
                for (PlotStyle& style : table->styles) {
                    if (style.localizedName == styleEntry.name) style.dictionaryHandle = styleEntry.handle;
                }
            }
            return 1;
        }
    }
    return 1;
}

int dbFindPlotStyle(Handle handle, const PlotStyleTable* table, const PlotStyle*& out) {
    // A null handle is success without a search, and out keeps its previous value.
    if (handle.isNull()) return 1;
    return findStyle(table, out, [&](const PlotStyle& style) { return style.dictionaryHandle == handle; });
}

int dbFindPlotStyleByName(std::string_view name, const PlotStyleTable* table, const PlotStyle*& out) {
    return findStyle(table, out, [&](const PlotStyle& style) { return style.name == name; });
}

int dbFindPlotStyleByLocalizedName(std::string_view name, const PlotStyleTable* table, const PlotStyle*& out) {
    return findStyle(table, out, [&](const PlotStyle& style) { return style.localizedName == name; });
}

// Always 1; the table pointer is null afterwards.
int dbFreePlotStyleTable(std::unique_ptr<PlotStyleTable>& table) {
    table.reset();
    return 1;
}

} // namespace tracemill
