#include "app/image/dib_run_length.h"

#include <algorithm>

namespace tracemill {
namespace {

constexpr size_t kLongestRun = 255;

void encodeRow8(const uint8_t* row, size_t width, std::vector<uint8_t>& out) {
    size_t i = 0;
    while (i < width) {
        size_t run = 1;
        while (i + run < width && run < kLongestRun && row[i + run] == row[i]) ++run;
        if (run >= 2) {
            out.insert(out.end(), {uint8_t(run), row[i]});
            i += run;
            continue;
        }
        // Bytes that form no run of two, up to the next run or the longest run.
        size_t end = i;
        while (end < width && end - i < kLongestRun && !(end + 1 < width && row[end] == row[end + 1])) ++end;
        const size_t n = end - i;
        if (n < 3) {
            for (size_t k = i; k < end; ++k) out.insert(out.end(), {1, row[k]});
        } else {
            out.insert(out.end(), {0, uint8_t(n)});
            out.insert(out.end(), row + i, row + end);
            if (n % 2) out.push_back(0);
        }
        i = end;
    }
}

uint8_t nibbleAt(const uint8_t* row, size_t x) { return x % 2 == 0 ? uint8_t(row[x / 2] >> 4) : uint8_t(row[x / 2] & 0x0F); }

void encodeRow4(const uint8_t* row, size_t width, std::vector<uint8_t>& out) {
    size_t i = 0;
    while (i < width) {
        const uint8_t first = nibbleAt(row, i);
        const uint8_t second = i + 1 < width ? nibbleAt(row, i + 1) : first;
        size_t run = 1;
        while (i + run < width && run < kLongestRun - 1 && nibbleAt(row, i + run) == (run % 2 == 0 ? first : second))
            ++run;
        // Every run but a row's last is of even length, so each starts in a high nibble: readers
        // that take a run's nibbles by the pixel's position in its byte read it as well.
        if (run % 2 && i + run < width) --run;
        out.insert(out.end(), {uint8_t(run), uint8_t(first << 4 | second)});
        i += run;
    }
}

} // namespace

std::optional<std::vector<uint8_t>> EncodeDibRunLength(const PackedDib& dib) {
    const BitmapInfoHeader& h = dib.header;
    if (h.biCompression != kBiRgb || (h.biBitCount != 8 && h.biBitCount != 4) || h.biWidth < 1 || h.biHeight < 1)
        return std::nullopt;
    const uint64_t stride = DibBytesPerLine(h);
    if (dib.bits.size() < stride * uint64_t(h.biHeight)) return std::nullopt;
    std::vector<uint8_t> out;
    for (int32_t y = 0; y < h.biHeight; ++y) {
        const uint8_t* row = dib.bits.data() + size_t(y) * stride;
        if (h.biBitCount == 8)
            encodeRow8(row, size_t(h.biWidth), out);
        else
            encodeRow4(row, size_t(h.biWidth), out);
        if (y + 1 < h.biHeight) out.insert(out.end(), {0, 0});
    }
    out.insert(out.end(), {0, 1});
    return out;
}

} // namespace tracemill
