/*
 * Greedy LZ compression into the 2007 DWG stream format, for tests. run() walks the input and asks
 * longest() for the best earlier copy found through a hash chain. It either leaves the byte as a
 * literal, or flushes the pending literal run and writes a copy instruction. head_ and chain_
 * index every position already passed, so insert() has to follow each position in order. A short
 * literal run's count is ORed into the last byte of the copy before it, whose index emitMatch
 * keeps in lowBitsAt_; a run is therefore written only once the next copy or the end is reached.
 */
#include "dwg2007_compressor.h"

#include <algorithm>
#include <array>

#include "toolkit/read/dwg2007_codec.h"

namespace tracemill::test {
namespace {

constexpr size_t kMinMatch = 3;
// The largest distance the four-byte copy form's 16-bit field holds; a candidate farther back ends
// the chain walk.
constexpr size_t kMostDistance = 0xFFFF;
// The largest count the five-byte form carries: 0x100 plus a 16-bit extra.
constexpr size_t kMostCount = 0x100 + 0xFFFF;
// How many chain links longest() follows for one position, which bounds the search time.
constexpr size_t kChainDepth = 48;

struct Match {
    size_t count = 0;
    size_t distance = 0;
};

class Compressor {
  public:
    // One head slot for each 16-bit key and one chain link for each input position. data_ is only
    // a reference, so the input has to outlive the compressor.
    explicit Compressor(const std::vector<uint8_t>& data) : data_(data), head_(1 << 16, kNone), chain_(data.size(), kNone) {}

    std::vector<uint8_t> run() {
        size_t pos = 0, literalStart = 0;
        bool first = true;
        while (pos < data_.size()) {
            const Match match = longest(pos);
            if (match.count < kMinMatch) {
                // Positions left as literals are still indexed, so later copies can reach back to
                // them.
                insert(pos++);
                continue;
            }
            // Flushes the literals before the match; an empty run returns at once. first turns
            // false even then, so every later short run goes into an instruction's low bits.
            emitLiterals(literalStart, pos, first);
            first = false;
            emitMatch(match);
            // Each copied position is indexed too, so a later match can start inside this one.
            for (size_t i = 0; i < match.count; ++i) insert(pos + i);
            pos += match.count;
            literalStart = pos;
        }
        if (literalStart < data_.size()) emitLiterals(literalStart, data_.size(), first);
        return out_;
    }

  private:
    static constexpr size_t kNone = size_t(-1);

    size_t key(size_t pos) const {
        // Mixes the three bytes a match must share into a 16-bit key. Equal keys only mark
        // candidates, and longest() compares the actual bytes.
        return (size_t(data_[pos]) << 8 ^ size_t(data_[pos + 1]) << 4 ^ size_t(data_[pos + 2]) * 0x9E5) & 0xFFFF;
    }
    void insert(size_t pos) {
        // A position with fewer than three bytes left has no key and cannot start a match.
        if (pos + kMinMatch > data_.size()) return;
        const size_t k = key(pos);
        // Links this position to the previous one with the same key, so each chain runs from
        // newest to oldest.
        chain_[pos] = head_[k];
        head_[k] = pos;
    }
    Match longest(size_t pos) const {
        Match best;
        if (pos + kMinMatch > data_.size()) return best;
        size_t candidate = head_[key(pos)];
        // Follows the chain from the newest candidate, stopping at its end or after kChainDepth
        // links.
        for (size_t depth = 0; candidate != kNone && depth < kChainDepth; ++depth, candidate = chain_[candidate]) {
            const size_t distance = pos - candidate;
            // Older candidates lie farther back, so the first one out of reach ends the walk.
            if (distance > kMostDistance) break;
            size_t count = 0;
            // The copy may overlap the current position (distance below count); the byte-by-byte
            // compare handles that, with the count capped at kMostCount and the input's end.
            const size_t most = std::min(kMostCount, data_.size() - pos);
            while (count < most && data_[candidate + count] == data_[pos + count]) ++count;
            // The strict comparison keeps the nearest of equally long candidates.
            if (count > best.count) best = {count, distance};
        }
        return best;
    }

    // The literal run [from, to): its length in the low bits of the instruction before it (1 to
    // 7 after an instruction, or the stream's first four bytes), else by a literal length.
    void emitLiterals(size_t from, size_t to, bool first) {
        const size_t length = to - from;
        if (length == 0) return;
        if (length < 8) {
            if (first) {
                // At the stream's start no instruction exists to carry a short count, so a
                // four-byte lead with the count in its last byte is written instead.
                out_.insert(out_.end(), {0x20, 0x00, 0x00, uint8_t(length)});
            } else {
                // Otherwise the count, 1 to 7, fills the three low bits that the previous
                // instruction's last byte left clear.
                out_[lowBitsAt_] = uint8_t(out_[lowBitsAt_] | length);
            }
        } else {
            if (length < 0x17) {
                // Lengths 8 to 0x16 take one byte, the length minus 8, which is 0x00 to 0x0E.
                out_.push_back(uint8_t(length - 8));
            } else {
                // For longer runs, 0x0F comes first, then the part past 0x17 as one byte below
                // 0xFF. Past that come 0xFF, 0xFFFF pairs and a two-byte little-endian rest. For
                // example, length 0x117 gives 0F FF 01 00.
                out_.push_back(0x0F);
                size_t rest = length - 0x17;
                if (rest < 0xFF) {
                    out_.push_back(uint8_t(rest));
                } else {
                    out_.push_back(0xFF);
                    rest -= 0xFF;
                    while (rest >= 0xFFFF) {
                        out_.insert(out_.end(), {0xFF, 0xFF});
                        rest -= 0xFFFF;
                    }
                    out_.insert(out_.end(), {uint8_t(rest), uint8_t(rest >> 8)});
                }
            }
        }
        appendStoredLiterals(out_, std::span<const uint8_t>(data_).subspan(from, length));
        // Tells the next emitMatch that the latest output was literals and not an instruction.
        afterLiterals_ = true;
    }

    void emitMatch(const Match& m) {
        const size_t c = m.count;
        // Every form except the four-byte one stores the distance minus one.
        const size_t d = m.distance - 1;
        // Right after an instruction, a byte 0x00-0x0F would be a literal length and 0xF0-0xFF the
        // prefix of the 0x00 form: neither may start another instruction.
        const bool afterInstruction = !afterLiterals_ && !out_.empty();
        afterLiterals_ = false;
        // Two-byte form: the count, 3 to 15, sits in the high nibble, so the first byte is at
        // least 0x30. Bits 4 to 8 of d go into the second byte, shifted up by three. For example,
        // count 5 at distance 0x124 gives 53 90.
        if (c <= (afterInstruction ? 14u : 15u) && d < 0x200) {
            out_.push_back(uint8_t(c << 4 | (d & 0xF)));
            out_.push_back(uint8_t((d >> 4) << 3));
        } else if (c <= 18 && d < 0x2000) {
            out_.push_back(uint8_t(0x10 | (c - 3)));
            out_.push_back(uint8_t(d & 0xFF));
            out_.push_back(uint8_t((d >> 8) << 3));
        } else if (c >= 0x13 && c <= 0x32 && d < 0x1000) {
            // Counts 0x13 to 0x32 within 0x1000: the nibble counts from 0x13, or from 0x23 when
            // 0x80 is set in the last byte.
            const bool high = c >= 0x23;
            const size_t nibble = c - (high ? 0x23 : 0x13);
            out_.push_back(uint8_t((afterInstruction ? 0xF0 : 0x00) | nibble));
            out_.push_back(uint8_t(d & 0xFF));
            out_.push_back(uint8_t((high ? 0x80 : 0) | ((d >> 8) << 3)));
        } else if (c < 0x100) {
            // No +1 in this form's distance.
            out_.insert(out_.end(), {uint8_t(0x20 | (c & 7)), uint8_t(m.distance), uint8_t(m.distance >> 8),
                                     uint8_t(c & 0xF8)});
        } else {
            // Five-byte form: the count minus 0x100 is split into its low three bits in the first
            // byte, bits 3 to 10 in the fourth and bits 11 up, shifted by three, in the last. For
            // example, count 0x1234 gives extra 0x1134 and bytes 2C, d, d>>8, 26, 10.
            const size_t extra = c - 0x100;
            out_.insert(out_.end(), {uint8_t(0x28 | (extra & 7)), uint8_t(d), uint8_t(d >> 8), uint8_t(extra >> 3),
                                     uint8_t((extra >> 11) << 3)});
        }
        // Every form's last byte keeps its low three bits clear, so the following short literal
        // count can be ORed into it.
        lowBitsAt_ = out_.size() - 1;
    }

    const std::vector<uint8_t>& data_;
    std::vector<size_t> head_;
    std::vector<size_t> chain_;
    std::vector<uint8_t> out_;
    // Index in out_ of the latest instruction's last byte.
    size_t lowBitsAt_ = 0;
    // Whether literals, rather than an instruction, were written last; this decides the
    // after-instruction limits in emitMatch.
    bool afterLiterals_ = false;
};

} // namespace

// Grows out by the run's size and puts byte k at the offset that rdDwg2007LiteralSource gives for
// this run length.
void appendStoredLiterals(std::vector<uint8_t>& out, std::span<const uint8_t> run) {
    const size_t start = out.size();
    out.resize(start + run.size());
    for (size_t k = 0; k < run.size(); ++k) out[start + rdDwg2007LiteralSource(run.size(), k)] = run[k];
}

std::vector<uint8_t> compress2007(const std::vector<uint8_t>& data) {
    // The Compressor holds a reference to data, which lives through the whole call.
    return Compressor(data).run();
}

} // namespace tracemill::test
