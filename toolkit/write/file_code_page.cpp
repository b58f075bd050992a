/*
 * Converts each text of a save into the code page the file's reader will take it in.
 * wrFileCodePage settles both pages once per save; wrTextForFile then uses that result for every
 * text.
 */
#include "toolkit/write/file_code_page.h"

#include <algorithm>

#include "toolkit/core/code_page_unicode.h"
#include "toolkit/core/code_pages.h"
#include "toolkit/core/system_context.h"
#include "toolkit/write/save_driver.h"

namespace tracemill {
namespace {

// Counts the "\U+" escapes in a text, searching again 3 bytes past each match. The counts before
// and after conversion show whether the conversion added escapes, so escapes already in the text
// are not reported.
size_t escapes(std::string_view text) {
    size_t count = 0;
    for (size_t at = text.find("\\U+"); at != std::string_view::npos; at = text.find("\\U+", at + 3)) ++count;
    return count;
}

} // namespace

FileCodePage wrFileCodePage(uint8_t format, int16_t version, int drawingCodePage, int readerCodePage) {
    // A reader's page the program does not convert ("undefined": its bytes beyond ASCII are the
    // fonts' own shapes) holds ASCII alone.
    constexpr int kAscii = 1;
    FileCodePage page;
    page.to = dbCodePageKnown(readerCodePage) ? readerCodePage : kAscii;
    // Otherwise `from` stays -1 and converts() is false, so every text passes through unchanged.
    if (!wrFileHoldsCodePage(format, version) && drawingCodePage != readerCodePage && dbCodePageKnown(drawingCodePage))
        page.from = drawingCodePage;
    return page;
}

std::string_view wrTextForFile(const FileCodePage& page, std::string_view text, std::string& room) {
    // A text with no byte of 0x80 or above is plain ASCII, the same in every page, so it is
    // returned as is and `room` is left untouched.
    if (!page.converts() || std::none_of(text.begin(), text.end(), [](char c) { return uint8_t(c) >= 0x80; }))
        return text;
    room = dbUtf8ToCodePageText(dbCodePageTextToUtf8(text, page.from), page.to);
    // Reported only when escapes were added and the exact text is new to `told`; the text enters
    // `told` even when no callback listens.
    if (escapes(room) > escapes(text) && page.told.insert(std::string(text)).second && gSystemContext &&
        gSystemContext->warningCallback) {
        dbReportWarningAbout(kWarningCharactersAsEscapes, "");
    }
    return room;
}

} // namespace tracemill
