/*
 * Writes data the drawing keeps as raw streams back out as DXF groups: object-id lists, graphics
 * as a size and 310 chunks, class data decoded from a bit stream, ACIS text and MTEXT contents.
 * pieceLength is the splitter shared by the two text writers; it keeps the code page's two-byte
 * characters whole. Each writer stops at the first group write that fails.
 */
#include "toolkit/write/dxf/dxf_stored_groups.h"

#include <algorithm>

#include "toolkit/core/code_page_text.h"
#include "toolkit/core/code_pages.h"
#include "toolkit/core/sat_transform.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/xdata_items.h"
#include "toolkit/read/dwg_bit_block.h"
#include "toolkit/read/dxf_bit_data.h"
#include "toolkit/write/dxf/dxf_group_writer.h"

namespace tracemill {
namespace {

// Bytes per 310 group of graphics data.
constexpr size_t kChunk = 127;

// The length of the longest start of `text` of at most `limit` bytes that ends on a character
// boundary of the code page (a lead byte takes its trail byte with it).
size_t pieceLength(std::string_view text, size_t limit, int codePage, bool allowOneMore) {
    size_t length = 0;
    while (length < text.size() && length < limit) {
        // A lead byte in the last position has no trail byte, so it counts as a single byte.
        const bool lead = dbIsLeadByte(uint8_t(text[length]), codePage) && length + 1 < text.size();
        // A two-byte character that would cross the limit ends the piece, unless allowOneMore lets
        // it run one byte over: with limit 249 and a lead byte at 248, the piece is 250 bytes.
        if (lead && length + 2 > limit && !allowOneMore) break;
        length += lead ? 2 : 1;
    }
    return length;
}

} // namespace

int DxfObjectIdListWriter(OutputContext& output, std::span<const ObjectReference> references) {
    for (const ObjectReference& reference : references) {
        // Each reference's kind picks its group code.
        if (!wrDxfHandle(output, dxfObjectIdCode(reference.kind), reference.handle)) return 0;
    }
    return 1;
}

int DxfGraphicsGroups(OutputContext& output, const OwnedStream& graphics, int sizeCode, bool whenEmpty) {
    // An empty stream is left out unless whenEmpty, in which case its size is written as 0.
    if (!graphics && !whenEmpty) return 1;
    const std::span<const uint8_t> bytes = graphics.bytes();
    return wrDxfInt32(output, sizeCode, int32_t(bytes.size())) && wrDxfBinaryChunks(output, 310, bytes, kChunk);
}

int DxfGroupsFromBitData(OutputContext& output, const OwnedStream& data, std::span<const ObjectReference> references) {
    BitReader reader;
    if (!rdBitBlockReadBegin(reader, data.get())) return 0;
    size_t nextReference = 0;
    auto fail = [&] {
        rdBitBlockReadEnd(reader);
        return dbSetError(kErrorUnknownGroupCode);
    };
    // The stream holds a code followed by its value; code 0 ends it.
    for (;;) {
        uint16_t code = 0;
        rdBitBlockReadShort(reader, code);
        if (reader.overrun()) return fail();
        if (code == 0) break;
        const DxfBitForm form = dxfBitForm(code);
        if (form == DxfBitForm::None) return fail();
        // A reference group with no reference left ends the groups without an error, leaving the
        // rest of the stream unread.
        if (form == DxfBitForm::Reference && nextReference >= references.size()) break;
        int ok = 1;
        switch (form) {
        case DxfBitForm::Real: {
            double value = 0.0;
            rdBitBlockReadDouble(reader, value);
            ok = wrDxfDouble(output, code, value);
            break;
        }
        case DxfBitForm::Short: {
            uint16_t value = 0;
            rdBitBlockReadShort(reader, value);
            ok = wrDxfInt16(output, code, int16_t(value));
            break;
        }
        case DxfBitForm::Long: {
            int32_t value = 0;
            rdBitBlockReadLong(reader, value);
            ok = wrDxfInt32(output, code, value);
            break;
        }
        case DxfBitForm::Text: {
            std::string text;
            rdBitBlockReadText(reader, text);
            ok = wrDxfTextAsRead(output, code, text);
            break;
        }
        case DxfBitForm::Bytes: {
            // A chunk as it was read (a binary file's chunk holds up to 255 bytes).
            std::vector<uint8_t> bytes;
            uint16_t count = 0;
            rdBitBlockReadBytes(reader, bytes, count);
            // An empty chunk is still written as one group.
            ok = bytes.empty() ? wrDxfBinaryChunk(output, code, bytes) : wrDxfBinaryChunks(output, code, bytes, 255);
            break;
        }
        case DxfBitForm::Handle: {
            Handle handle;
            rdBitBlockReadHandle(reader, handle);
            ok = wrDxfHandle(output, code, handle);
            break;
        }
        // References are used in order, one per reference group.
        case DxfBitForm::Reference: ok = wrDxfHandle(output, code, references[nextReference++].handle); break;
        case DxfBitForm::None: break;
        }
        if (reader.overrun()) return fail();
        // A failed write ends the reader without setting the unknown-code error.
        if (!ok) {
            rdBitBlockReadEnd(reader);
            return 0;
        }
    }
    rdBitBlockReadEnd(reader);
    return 1;
}

int DxfAcisDataWriter(OutputContext& output, const OwnedStream& satText, int codePage) {
    const std::span<const uint8_t> bytes = satText.bytes();
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    size_t at = 0;
    std::string piece;
    while (at < text.size()) {
        // A line runs up to the next CR or LF, or to the end of the text.
        const size_t lineEnd = std::min(text.find_first_of("\r\n", at), text.size());
        const std::string_view line = text.substr(at, lineEnd - at);
        size_t used = 0;
        do {
            const size_t length = pieceLength(line.substr(used), 255, codePage, false);
            piece.assign(line.substr(used, length));
            for (char& ch : piece) ch = char(dbSatTransform(uint8_t(ch)));
            used += length;
            const bool last = used >= line.size();
            // Every piece of a line except the last is written as group 3 and the last as group 1;
            // an empty line gives one empty group 1.
            if (!wrDxfString(output, last ? 1 : 3, piece)) return 0;
            // A zero-length piece would never advance `used`.
            if (length == 0) break;
        } while (used < line.size());
        at = lineEnd;
        // A line ends in CR, LF or CR LF.
        if (at < text.size() && text[at] == '\r') ++at;
        if (at < text.size() && text[at] == '\n') ++at;
    }
    return 1;
}

int DxfMTextContentsWriter(OutputContext& output, std::string_view text, int codePage) {
    size_t at = 0;
    do {
        // Pieces are at most 249 bytes, or 250 when a two-byte character straddles the limit.
        const size_t length = pieceLength(text.substr(at), 249, codePage, true);
        std::string piece(text.substr(at, length));
        // Line feeds are removed after the split, so a piece may come out shorter than its length.
        std::erase(piece, '\n');
        at += length;
        const bool last = at >= text.size();
        if (!wrDxfEscapedString(output, last ? 1 : 3, piece, codePage)) return 0;
        // Empty text still gives one empty group 1 and stops here.
        if (length == 0) break;
    } while (at < text.size());
    return 1;
}

} // namespace tracemill
