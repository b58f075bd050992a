// The texts of a save into a file that has no place for its code page (DWG before "AC1009", DXF
// before "AC1006"). A reader of such a file takes its bytes in the code page it gives every file
// that names none (dbGetHeaderCodePage, the save's header copy), which need not be the drawing's:
// ö ß ñ of ANSI_1252 read in another page are other characters ("undefined", the default, draws
// its bytes beyond ASCII as the fonts' own shapes: ÷ ▀ ±). Each text is written as that reader
// takes it: ASCII as it is, a character the reader's page holds (when the program converts that
// page) as its bytes, any other as \U+XXXX, which the program reads back as the same character in
// every page. A text whose characters took such escapes is told once a save
// (kWarningCharactersAsEscapes).
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace tracemill {

// The number of the warning: the subject is empty; LeftOutTally counts the texts.
inline constexpr int kWarningCharactersAsEscapes = 113;

struct FileCodePage {
    int from = -1;  // the drawing's code page when the file's reader takes another, else -1
    int to = 0;     // the code page the file's texts are written in: the reader's, or "ascii"
    mutable std::set<std::string> told;  // the texts told, each once

    // Whether the texts are written in another code page than the drawing's.
    bool converts() const { return from >= 0; }
};

// The code pages of a save as `version` and `format` of a drawing of `drawingCodePage`, whose
// file's reader takes `readerCodePage`: texts convert only where the file names no code page,
// the pages differ, and the drawing's is one the program reads.
FileCodePage wrFileCodePage(uint8_t format, int16_t version, int drawingCodePage, int readerCodePage);

// `text`, of the drawing's code page, as the file holds it: the text itself, or its conversion
// kept in `room` (told when it took escapes).
std::string_view wrTextForFile(const FileCodePage& page, std::string_view text, std::string& room);

} // namespace tracemill
