/*
 * Runs shell commands through popen and returns their standard output, treating a failed start, an
 * abnormal end or a non-zero exit status as no result. The other helpers build on runCommand.
 * pdfOutline pipes qpdf's JSON into an inline Python script that prints the bookmark tree.
 * toolInstalled asks the shell's `command -v`. readWithImageMagick has convert write a binary PPM
 * and parses its header here. pdfInfoField only parses text that has already been captured.
 */
#include "external_tools.h"

#include <array>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <sys/wait.h>

namespace tracemill::test {

// Wraps the text in single quotes, inside which the shell expands nothing; each embedded quote
// becomes '\'' (close, escaped quote, reopen), so it's becomes 'it'\''s'.
std::string shellQuote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

std::optional<std::string> runCommand(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    std::array<char, 65536> buffer;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    const int status = pclose(pipe);
    // pclose gives a wait status. A process killed by a signal fails WIFEXITED, so its output is
    // dropped even though it was read.
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

std::optional<std::string> pdfOutline(const std::filesystem::path& pdf) {
    return runCommand("qpdf --json --json-key=outlines " + shellQuote(pdf.string()) +
                      " | python3 -c 'import json, sys\n"
                      "def walk(items, depth):\n"
                      "    for item in items:\n"
                      "        print(\"  \" * depth + item[\"title\"], item.get(\"destpageposfrom1\"))\n"
                      "        walk(item[\"kids\"], depth + 1)\n"
                      "walk(json.load(sys.stdin)[\"outlines\"], 0)'");
}

std::string pdfInfoField(const std::string& info, const std::string& key) {
    const std::string lines = "\n" + info;
    // The leading "\n" lets a key on the first line match, and keeps matches at line starts, so
    // key "size" never matches inside "Page size:". For "Pages:  3\n" and key "Pages", the search
    // resumes at 0 + 5 + 2, just past the colon, and the value is "3".
    const size_t at = lines.find("\n" + key + ":");
    if (at == std::string::npos) return {};
    const size_t start = lines.find_first_not_of(' ', at + key.size() + 2);
    // A key followed only by blanks up to the end yields an empty value; a value on the last line
    // with no newline runs to the end of the text.
    if (start == std::string::npos) return {};
    return lines.substr(start, lines.find('\n', start) - start);
}

bool toolInstalled(const std::string& program) {
    return runCommand("command -v " + shellQuote(program) + " >/dev/null 2>&1").has_value();
}

namespace {

// The next number of a PPM header at `at`, past blanks and comment lines; -1 when there is none.
long ppmHeaderNumber(const std::string& ppm, size_t& at) {
    // A '#' starts a comment that runs to the end of its line. A comment with no newline after it
    // leaves no number.
    while (at < ppm.size() && (std::isspace(static_cast<unsigned char>(ppm[at])) || ppm[at] == '#')) {
        if (ppm[at] == '#') at = ppm.find('\n', at);
        if (at == std::string::npos) return -1;
        ++at;
    }
    long value = 0;
    const size_t start = at;
    // Accumulation stops once the value reaches a million, so long cannot overflow.
    while (at < ppm.size() && std::isdigit(static_cast<unsigned char>(ppm[at])) && value < 1000000)
        value = value * 10 + (ppm[at++] - '0');
    return at > start ? value : -1;
}

} // namespace

std::optional<RgbImage> readWithImageMagick(const std::filesystem::path& path) {
    // One ImageMagick process: its binary PPM states the size, then holds the same bytes as
    // its raw RGB output.
    const std::optional<std::string> ppm =
        runCommand("convert " + shellQuote(path.string()) + " -depth 8 ppm:- 2>/dev/null");
    // Only binary PPM ("P6") is accepted.
    if (!ppm || ppm->compare(0, 2, "P6") != 0) return std::nullopt;
    size_t at = 2;
    RgbImage image;
    const long width = ppmHeaderNumber(*ppm, at), height = ppmHeaderNumber(*ppm, at),
               maximum = ppmHeaderNumber(*ppm, at);
    // One blank ends the header; the file holds one image.
    if (width < 0 || height < 0 || maximum != 255 || at >= ppm->size() ||
        !std::isspace(static_cast<unsigned char>((*ppm)[at])) ||
        ppm->size() - at - 1 != size_t(width) * size_t(height) * 3)
        return std::nullopt;
    // The digit cap in ppmHeaderNumber keeps both sizes within int range. For "P6\n2 1\n255\n"
    // followed by six bytes, `at` rests on the last '\n', and size - at - 1 = 6 = 2 * 1 * 3.
    image.width = int(width);
    image.height = int(height);
    // The pixels start one byte past the single whitespace that ends the header.
    image.rgb.assign(ppm->begin() + std::ptrdiff_t(at + 1), ppm->end());
    return image;
}

} // namespace tracemill::test
