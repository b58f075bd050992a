#include "toolkit/read/dxf_utf8_texts.h"

#include <algorithm>

#include "toolkit/core/code_page_unicode.h"
#include "toolkit/core/version_index.h"

namespace tracemill {

bool rdDxfVersionTextsAreUtf8(std::string_view acadver) { return dbNewerDwgVersionIndex(acadver) >= kVersionAC1021; }

void rdDxfTextFromUtf8(std::string& text, int codePage) {
    if (std::none_of(text.begin(), text.end(), [](char c) { return uint8_t(c) >= 0x80; })) return;
    text = dbUtf8ToCodePageText(text, codePage);
}

} // namespace tracemill
