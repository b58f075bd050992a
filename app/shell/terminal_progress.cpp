/*
 * Keeps one rewritable progress line on a terminal. Only for a tty, the constructor installs its
 * own dialog as the main progress dialog and turns export progress on, remembering both previous
 * values for the destructor to restore. Each change of that dialog calls Show, which turns the
 * position into a percentage, fits the line to the terminal width and rewrites it in place. Show
 * stays silent until Start has set the counter.
 */
#include "app/shell/terminal_progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "app/render/export_progress.h"
#include "app/services/file_paths.h"
#include "app/services/progress_step.h"

namespace tracemill {
namespace {

// "step 2/4" from an export's step message ("2 / 4 Regenerating drawing..."); empty without one.
std::string passOf(const std::string& message) {
    int step = 0, steps = 0, used = 0;
    // %n records how many characters were read, and both numbers are needed. So "2 / 4
    // Regenerating" gives " step 2/4", and a plain message gives nothing.
    if (std::sscanf(message.c_str(), "%d / %d %n", &step, &steps, &used) < 2 || used == 0) return {};
    return " step " + std::to_string(step) + "/" + std::to_string(steps);
}

// Characters of UTF-8 text (bytes that start one).
size_t characterCount(const std::string& text) {
    size_t count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so "é" counts as one
    // character.
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// The first `count` characters of UTF-8 text.
std::string firstCharacters(const std::string& text, size_t count) {
    size_t end = 0;
    for (size_t seen = 0; end < text.size(); ++end) {
        // The loop stops at the lead byte of character count + 1, so a multi-byte character is
        // never split. A shorter text is returned whole.
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && seen++ == count) break;
    }
    return text.substr(0, end);
}

// The columns of the terminal of `stream`; 0 when it tells none.
size_t terminalWidth(std::FILE* stream) {
    winsize size{};
    // The window size is tried first, then COLUMNS; a value strtoul cannot read gives 0.
    if (::ioctl(::fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    const char* columns = std::getenv("COLUMNS");
    return columns ? size_t(std::strtoul(columns, nullptr, 10)) : 0;
}

} // namespace

std::string FitProgressLine(const std::string& counter, const std::string& name, const std::string& rest,
                            size_t width) {
    const std::string line = counter + name + rest;
    // The last column stays free: a line that fills it makes some terminals wrap.
    if (width == 0 || characterCount(line) < width) return line;
    const size_t room = width - 1;
    constexpr std::string_view kCut = "...";
    const size_t fixed = characterCount(counter) + characterCount(rest) + kCut.size();
    // With width 20, counter "[2/5] " and rest " 45%", fixed is 6 + 4 + 3 = 13 and room is 19, so
    // the name keeps 6 characters.
    if (fixed < room) return counter + firstCharacters(name, room - fixed) + std::string(kCut) + rest;
    return firstCharacters(line, room);
}

CTerminalProgress::CTerminalProgress(std::FILE* stream) : stream_(stream) {
    active_ = stream_ && ::isatty(::fileno(stream_)) == 1;
    if (!active_) return;
    previousDialog_ = GetMainProgressDialog();
    previousExportProgress_ = GetExportProgress();
    dialog_.SetChangeListener([this] { Show(); });
    SetMainProgressDialog(&dialog_);
    SetExportProgress(true);
}

CTerminalProgress::~CTerminalProgress() {
    if (!active_) return;
    Clear();
    SetExportProgress(previousExportProgress_);
    SetMainProgressDialog(previousDialog_);
    dialog_.SetChangeListener(nullptr);
}

void CTerminalProgress::Start(int index, int count, const std::string& name) {
    if (!active_) return;
    counter_ = "[" + std::to_string(index) + "/" + std::to_string(count) + "] ";
    name_ = GetPathFileName(name);
    dialog_.SetMessage("");
    dialog_.SetPos(0);
}

void CTerminalProgress::Clear() {
    if (!active_ || shown_.empty()) return;
    // Back to the start of the line, and the line erased.
    std::fputs("\r\033[K", stream_);
    std::fflush(stream_);
    shown_.clear();
}

void CTerminalProgress::Show() {
    if (counter_.empty()) return;
    const int32_t span = dialog_.GetUpper() - dialog_.GetLower();
    // Lower 0, upper 200 and position 90 give 45, and an empty range gives 0.
    int32_t percent = span > 0 ? (dialog_.GetPos() - dialog_.GetLower()) * 100 / span : 0;
    percent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
    const std::string line = FitProgressLine(counter_, name_, passOf(dialog_.GetMessage()) + " " +
                                             std::to_string(percent) + "%", terminalWidth(stream_));
    if (line == shown_) return;
    std::fputs(("\r\033[K" + line).c_str(), stream_);
    std::fflush(stream_);
    shown_ = line;
}

} // namespace tracemill
