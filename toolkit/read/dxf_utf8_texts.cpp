/*
 * Decides from $ACADVER whether a DXF file's texts are UTF-8, picks the code page kept for such a
 * drawing, and converts UTF-8 text into it.
 */
#include "toolkit/read/dxf_utf8_texts.h"

#include <algorithm>

#include "toolkit/core/code_page_unicode.h"
#include "toolkit/core/code_pages.h"
#include "toolkit/core/version_index.h"

namespace tracemill {

bool rdDxfVersionTextsAreUtf8(std::string_view acadver) { return dbNewerDwgVersionIndex(acadver) >= kVersionAC1021; }

int rdDxfCodePageOfUtf8Texts(int named) { return dbCodePageKnown(named) ? named : kCodePageAnsi1252; }

bool rdDxfTextFromUtf8(std::string& text, int codePage) {
    // ASCII-only text reads the same in both forms, so it is left as is and counts as well-formed.
    if (std::none_of(text.begin(), text.end(), [](char c) { return uint8_t(c) >= 0x80; })) return true;
    // Checked before the conversion overwrites the text.
    const bool wellFormed = dbIsUtf8(text);
    text = dbUtf8ToCodePageText(text, codePage);
    return wellFormed;
}

} // namespace tracemill
