// The request block of a TrueType font lookup: the toolkit fills in what a text style names,
// the host's font finder answers in the same block.
#pragma once

#include <cstdint>
#include <string>

namespace tracemill {

struct TrueTypeLookup {
    std::string name;    // font file or face name; the found file or face on return
    std::string family;  // family (face) name
    int32_t params = 0;  // bits 8-15 character set, bit 24 italic, bit 25 bold, low byte
                         // pitch and family

    // The character set of the face (bits 8-15 of `params`).
    int characterSet() const { return (params >> 8) & 0xFF; }

    // Text in a face of the ANSI (0) or default (1) character set, or of no parameters at all
    // (-1, a style without them), is read in the drawing's code page: such a face says
    // nothing of the text's bytes. A face of any other set reads its bytes in that set.
    bool readsDrawingCodePage() const { return params == -1 || characterSet() <= 1; }

    // A face of a double-byte set (Shift-JIS, Hangul, GB 2312, Big5): its text joins lead and
    // trail bytes into one code.
    bool hasDoubleByteSet() const {
        const int set = characterSet();
        return set == 128 || set == 129 || set == 134 || set == 136;
    }
};

} // namespace tracemill
