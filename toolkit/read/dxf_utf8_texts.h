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

// The code page of a drawing read from a file whose texts are UTF-8, whatever its $DWGCODEPAGE
// says ("UTF8", "ANSI_65001", a name of no page, an empty one, or none at all): the page the
// header names where it is one the program converts into, else ANSI_1252.
int rdDxfCodePageOfUtf8Texts(int named);

// `text`, UTF-8, as a text of `codePage`; left as it is when it holds no byte above 0x7F. False
// when it held bytes that are no UTF-8 (each became U+FFFD, kept as its escape).
bool rdDxfTextFromUtf8(std::string& text, int codePage);

} // namespace tracemill
