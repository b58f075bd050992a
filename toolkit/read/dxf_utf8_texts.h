// The texts of DXF files from 2007 on ("AC1021" to "AC1032") are UTF-8, those of older files
// are in the code page their header names. A drawing keeps every text in its code page, with
// \U+XXXX for a character the page lacks (as the reader of the newer DWG files stores their
// UTF-16 texts), so that the display, the dumps and every writer take texts of any file alike.
// Once the header of such a file has named its version, the group reader converts the value of
// every text group as it reads it (DxfGroupReader::utf8CodePage); texts of ASCII alone are
// the same in both forms and stay as they are.
#pragma once

#include <string>
#include <string_view>

namespace tracemill {

// Whether the texts of a DXF file of this $ACADVER are UTF-8.
bool rdDxfVersionTextsAreUtf8(std::string_view acadver);

// `text`, UTF-8, as a text of `codePage`; left as it is when it holds no byte above 0x7F.
void rdDxfTextFromUtf8(std::string& text, int codePage);

} // namespace tracemill
