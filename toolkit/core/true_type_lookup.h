// The request block of a TrueType font lookup: the toolkit fills in what a text style names,
// the host's font finder answers in the same block.
#pragma once

#include <cstdint>
#include <string>

namespace tracemill {

struct TrueTypeLookup {
    // Bits of `params`.
    static constexpr int32_t kItalic = 0x01000000;
    static constexpr int32_t kBold = 0x02000000;
    // The parameters of a style that has none: every bit is set, yet it asks for no style.
    static constexpr int32_t kNoParameters = -1;

    std::string name;    // font file or face name; the found file or face on return
    std::string family;  // family (face) name
    int32_t params = 0;  // bits 8-15 character set, bit 24 italic, bit 25 bold, low byte
                         // pitch and family; kNoParameters for a style without them

    // The character set of the face (bits 8-15 of `params`).
    int characterSet() const { return (params >> 8) & 0xFF; }

    // The bold and italic the face asks for: none for a style without parameters, whose -1
    // holds every bit (read as bits, it turned every such style's text bold italic).
    bool bold() const { return params != kNoParameters && (params & kBold) != 0; }
    bool italic() const { return params != kNoParameters && (params & kItalic) != 0; }

    // Text in a face of the ANSI (0) or default (1) character set, or of no parameters at all
    // (-1, a style without them), is read in the drawing's code page: such a face says
    // nothing of the text's bytes. A face of any other set reads its bytes in that set.
    bool readsDrawingCodePage() const { return params == kNoParameters || characterSet() <= 1; }

    // A face of a double-byte set (Shift-JIS, Hangul, GB 2312, Big5): its text joins lead and
    // trail bytes into one code.
    bool hasDoubleByteSet() const {
        const int set = characterSet();
        return set == 128 || set == 129 || set == 134 || set == 136;
    }
};

} // namespace tracemill
