#include "platform/gdi/banded_lines.h"

#include <sched.h>
#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <algorithm>
#include <cstdint>
#include <span>
#include <system_error>
#include <vector>

namespace tracemill::gdi {
namespace {

// Lines gathered before they are drawn: enough that each band and each wake of the threads
// serves many lines.
constexpr size_t kBatchLines = 16384;
// Surfaces from this many pixels on gather their lines.
constexpr int64_t kLeastBandedPixels = int64_t(1) << 20;
// The bytes of a band: within a core's second-level cache with room for the lines (a megabyte,
// 64 rows of a 4,096-pixel image: drawn from the last line on, the export of the benchmark's
// 1,000,000 entities took 0.95 of the time of half a megabyte; two megabytes gained nothing).
constexpr std::ptrdiff_t kBandBytes = std::ptrdiff_t(1) << 20;
constexpr int32_t kLeastBandRows = 8;
// A thread draws at least this many rows.
constexpr int64_t kLeastThreadRows = 256;
constexpr unsigned kMostThreads = 8;
// The most lines gathered before a flush (24 bytes each): a drawing of millions of lines that
// cover the surface many times over is drawn from its last line on at once.
constexpr size_t kMostGatheredLines = size_t(1) << 23;
// The most gathered lines whose pages a flush keeps for the next lines (6 MB).
constexpr size_t kKeptGatheredLines = size_t(1) << 18;
// The columns of a tile, the stretch of a band that stops taking lines once covered: a smaller
// tile closes after fewer coverings (the export of the benchmark's 1,000,000 entities took
// about 0.93 of the time of 64 columns with 32, about the same with 16).
constexpr int32_t kTileColumns = 32;
// Bands whose open tiles a line is tested against together first.
constexpr int32_t kGroupBands = 8;


// Gives a vector's memory back (`v = {}` would keep it: that assigns an empty list).
template <typename T>
void release(std::vector<T>& v) {
    std::vector<T>().swap(v);
}

// Whether the `count` bits from bit `from` are all set.
bool allSet(const uint64_t* words, std::ptrdiff_t from, int32_t count) {
    while (count > 0) {
        const int shift = int(from & 63);
        const int32_t take = std::min<int32_t>(count, 64 - shift);
        const uint64_t wanted = (take == 64 ? ~uint64_t(0) : ((uint64_t(1) << take) - 1)) << shift;
        if ((words[from >> 6] & wanted) != wanted) return false;
        from += take;
        count -= take;
    }
    return true;
}

// Calls stretch(first, last) for each longest run of set bits within the bits [first, last].
template <typename Stretch>
void forOpenStretches(const uint64_t* words, int32_t first, int32_t last, Stretch&& stretch) {
    int32_t at = first;
    while (at <= last) {
        // The next set bit from `at`, then the next clear one.
        const auto next = [&](int32_t from, bool set) {
            for (int32_t word = from >> 6; word <= last >> 6; ++word) {
                uint64_t bits = set ? words[word] : ~words[word];
                if (word == from >> 6) bits &= ~uint64_t(0) << (from & 63);
                if (bits) return std::min(last + 1, word * 64 + __builtin_ctzll(bits));
            }
            return last + 1;
        };
        const int32_t begin = next(at, true);
        if (begin > last) return;
        const int32_t stop = next(begin, false);
        stretch(begin, stop - 1);
        at = stop + 1;
    }
}

// Whether any of the bits [first, last] is set.
bool anySet(const uint64_t* words, int32_t first, int32_t last) {
    if (last < 64) return (words[0] >> first) & (~uint64_t(0) >> (63 - last + first));
    for (int32_t word = first >> 6; word <= last >> 6; ++word) {
        const int low = word == first >> 6 ? first & 63 : 0;
        const int high = word == last >> 6 ? last & 63 : 63;
        const uint64_t wanted = (high == 63 ? ~uint64_t(0) : ((uint64_t(1) << (high + 1)) - 1)) & (~uint64_t(0) << low);
        if (words[word] & wanted) return true;
    }
    return false;
}

} // namespace

bool BandedLines::worthwhile(int64_t pixels) {
    return pixels >= kLeastBandedPixels;
}

unsigned BandedLines::coresAllowed() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    return sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? unsigned(std::max(1, CPU_COUNT(&allowed)))
                                                                : std::max(1u, std::thread::hardware_concurrency());
}

unsigned BandedLines::threadsFor(int64_t rows) {
    return unsigned(std::clamp<int64_t>(std::min<int64_t>(coresAllowed(), rows / kLeastThreadRows), 1, kMostThreads));
}

BandedLines::BandedLines(uint8_t* bits, std::ptrdiff_t stride, int32_t width, int32_t height, unsigned threads,
                         int32_t bandRows)
    : bits_(bits), stride_(stride), width_(width), height_(height), threads_(std::max(1u, threads)),
      rowPixels_(stride / std::ptrdiff_t(sizeof(uint32_t))) {
    bandRows_ = bandRows > 0 ? bandRows
                             : int32_t(std::max<std::ptrdiff_t>(kLeastBandRows, kBandBytes / std::max<std::ptrdiff_t>(stride, 1)));
    lines_.reserve(kBatchLines);
    bands_.resize(size_t((int64_t(height_) + bandRows_ - 1) / bandRows_));
}

BandedLines::~BandedLines() {
    flush();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    start_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void BandedLines::add(Point from, Point to, const Rect& bounds, uint32_t value) {
    // The line just gathered again (the pixel where a run of curve pieces shorter than a pixel
    // ends, set once a piece) writes what it wrote: it is not gathered twice.
    if (!gathered_.empty()) {
        const Gathered& last = gathered_.back();
        if (last.from == from && last.to == to && last.value == value && bounds_.back() == bounds) return;
    }
    if (bounds_.empty() || !(bounds_.back() == bounds)) bounds_.push_back(bounds);
    if (gathered_.capacity() == 0) reserveGathered();
    gathered_.push_back({from, to, value, uint32_t(bounds_.size() - 1)});
    gatheredPixels_ += std::min<int64_t>(thinLineLength(from, to), std::max(width_, height_));
    if (gathered_.size() >= kMostGatheredLines) flush();
}

void BandedLines::reserveGathered() {
    // Room for the most lines a flush takes, mapped at once and faulted in as lines fill it
    // (the pages stay from one flush to the next). Advised for huge pages: a drawing of
    // millions of lines faults its 200 MB in 2 MiB at a time instead of 4 KiB, which took about
    // a tenth of the export of the benchmark's 1,000,000 entities.
    gathered_.reserve(kMostGatheredLines);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t kPage = 4096;
    const auto first = (reinterpret_cast<uintptr_t>(gathered_.data()) + kPage - 1) & ~(kPage - 1);
    const auto end = reinterpret_cast<uintptr_t>(gathered_.data() + gathered_.capacity()) & ~(kPage - 1);
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE); // only advice
#endif
}

template <typename Batch>
void BandedLines::forBatches(bool lastFirst, Batch&& batch) {
    const size_t count = gathered_.size();
    const size_t batches = (count + kBatchLines - 1) / kBatchLines;
    for (size_t i = 0; i < batches; ++i) {
        const size_t at = (lastFirst ? batches - 1 - i : i) * kBatchLines;
        if (!batch(std::span<const Gathered>(gathered_.data() + at, std::min(kBatchLines, count - at)))) return;
    }
}

void BandedLines::list(Point from, Point to, const Rect& bounds, uint32_t value) {
    // From the last line on, the bands whose uncovered tiles the line may reach, found before
    // the line is clipped: most lines reach none once the middle of the surface is covered.
    if (drawingLastFirst_) {
        const int32_t top = std::max(std::min(from.y, to.y), bounds.top);
        const int32_t bottom = std::min(std::max(from.y, to.y), bounds.bottom - 1);
        if (top > bottom) return;
        // Its box first: where few tiles are open (the edges of the surface, late in a flush),
        // most lines reach none of them.
        const int32_t left = std::max(std::min(from.x, to.x), bounds.left);
        const int32_t right = std::min(std::max(from.x, to.x), bounds.right - 1);
        if (left > right ||
            openTilesIn(top / bandRows_, bottom / bandRows_, left / kTileColumns, right / kTileColumns) == 0)
            return;
        openBands_.clear();
        markOpenBands(from, to, top / bandRows_, bottom / bandRows_);
        if (openBands_.empty()) return;
    }
    Line line{{}, value, true};
    if (!prepareThinLineRun(from, to, bounds, rowPixels_, line.run)) return;
    const int32_t last = line.run.rowAt(line.run.count - 1);
    const int32_t firstBand = std::min(line.run.y, last) / bandRows_;
    const int32_t lastBand = std::max(line.run.y, last) / bandRows_;
    line.oneBand = firstBand == lastBand;
    const uint32_t index = uint32_t(lines_.size());
    bool listed = false;
    if (drawingLastFirst_) {
        for (const int32_t band : openBands_) {
            if (band < firstBand || band > lastBand) continue;
            bands_[size_t(band)].push_back(index);
            listed = true;
        }
    } else {
        for (int32_t band = firstBand; band <= lastBand; ++band) bands_[size_t(band)].push_back(index);
        listed = true;
    }
    if (listed) lines_.push_back(line);
}

void BandedLines::markOpenBands(Point from, Point to, int32_t firstBand, int32_t lastBand) {
    // A row takes the line's pixels from where the line crosses half a row above it to where
    // it crosses half a row below, so the columns it may reach in rows [top, bottom) lie
    // between where it crosses top - 1/2 and bottom - 1/2, a column more either side for the
    // rounding. A group of bands none of whose tiles there is open is passed over whole.
    const double lowest = std::min(from.x, to.x) - 1.0, highest = std::max(from.x, to.x) + 1.0;
    const bool level = from.y == to.y;
    const double slope = level ? 0.0 : (double(to.x) - from.x) / (double(to.y) - from.y);
    const double lastColumn = double(width_ - 1);
    const auto reaches = [&](const uint64_t* open, int64_t top, int64_t bottom) {
        double low = lowest, high = highest;
        if (!level) {
            const double a = from.x + (double(top) - 0.5 - from.y) * slope;
            const double b = from.x + (double(bottom) - 0.5 - from.y) * slope;
            low = std::max(low, std::min(a, b) - 1.0);
            high = std::min(high, std::max(a, b) + 1.0);
        }
        const int32_t first = int32_t(std::clamp(low, 0.0, lastColumn)) / kTileColumns;
        const int32_t last = int32_t(std::clamp(high, 0.0, lastColumn)) / kTileColumns;
        return anySet(open, first, last);
    };
    for (int32_t group = firstBand / kGroupBands; group <= lastBand / kGroupBands; ++group) {
        const int32_t first = std::max(firstBand, group * kGroupBands);
        const int32_t last = std::min(lastBand, group * kGroupBands + kGroupBands - 1);
        if (!reaches(groupOpenTiles_.data() + size_t(group) * tileWords_, int64_t(first) * bandRows_,
                     int64_t(last + 1) * bandRows_))
            continue;
        for (int32_t band = first; band <= last; ++band) {
            if (reaches(openTiles_.data() + size_t(band) * tileWords_, int64_t(band) * bandRows_,
                        int64_t(band + 1) * bandRows_))
                openBands_.push_back(band);
        }
    }
}

void BandedLines::gatherOpenTiles() {
    std::fill(groupOpenTiles_.begin(), groupOpenTiles_.end(), 0);
    for (size_t band = 0; band < bands_.size(); ++band)
        for (size_t word = 0; word < tileWords_; ++word)
            groupOpenTiles_[band / kGroupBands * tileWords_ + word] |= openTiles_[band * tileWords_ + word];
    // The open tiles above and left of each corner: row `band` + 1 of the sums counts bands
    // [0, band], column `tile` + 1 tiles [0, tile].
    const size_t columns = size_t(tiles_) + 1;
    for (size_t band = 0; band < bands_.size(); ++band) {
        const uint64_t* open = openTiles_.data() + band * tileWords_;
        const int32_t* above = openTileSums_.data() + band * columns;
        int32_t* row = openTileSums_.data() + (band + 1) * columns;
        int32_t inRow = 0;
        for (int32_t tile = 0; tile < tiles_; ++tile) {
            inRow += int32_t((open[tile >> 6] >> (tile & 63)) & 1);
            row[tile + 1] = above[tile + 1] + inRow;
        }
    }
}

int32_t BandedLines::openTilesIn(int32_t firstBand, int32_t lastBand, int32_t firstTile,
                                 int32_t lastTile) const {
    const size_t columns = size_t(tiles_) + 1;
    const auto sum = [&](int32_t band, int32_t tile) {
        return openTileSums_[size_t(band) * columns + size_t(tile)];
    };
    return sum(lastBand + 1, lastTile + 1) - sum(firstBand, lastTile + 1) - sum(lastBand + 1, firstTile) +
           sum(firstBand, firstTile);
}

void BandedLines::drawBands(unsigned first) {
    uint32_t* const pixels = reinterpret_cast<uint32_t*>(bits_);
    for (size_t band = first; band < bands_.size(); band += threads_) {
        if (drawingLastFirst_) {
            drawBandLastFirst(band);
            continue;
        }
        const int32_t top = int32_t(int64_t(band) * bandRows_);
        const int32_t bottom = int32_t(std::min<int64_t>(int64_t(top) + bandRows_, height_));
        for (const uint32_t index : bands_[band]) {
            const Line& line = lines_[index];
            if (line.oneBand) {
                line.run.fill(pixels, 0, line.run.count, line.value);
                continue;
            }
            int64_t from = 0, end = 0;
            line.run.stepsInRows(top, bottom, from, end);
            line.run.fill(pixels, from, end, line.value);
        }
    }
}

void BandedLines::drawBandLastFirst(size_t band) {
    const std::vector<uint32_t>& listed = bands_[band];
    if (listed.empty()) return;
    uint32_t* const pixels = reinterpret_cast<uint32_t*>(bits_);
    const int32_t top = int32_t(int64_t(band) * bandRows_);
    const int32_t bottom = int32_t(std::min<int64_t>(int64_t(top) + bandRows_, height_));
    uint64_t* const covered = covered_.data() + band * coveredWords_;
    const std::ptrdiff_t base = std::ptrdiff_t(top) * rowPixels_;
    uint64_t* const open = openTiles_.data() + band * tileWords_;
    for (auto at = listed.rbegin(); at != listed.rend(); ++at) {
        const Line& line = lines_[*at];
        int64_t from = 0, end = line.run.count;
        if (!line.oneBand) line.run.stepsInRows(top, bottom, from, end);
        if (from >= end) continue;
        if (!line.run.xMajor) {
            line.run.fillUncoveredAcrossRows(pixels, from, end, line.value, covered, base);
            continue;
        }
        // A line along the rows crosses many tiles of the band: it takes only the steps in
        // the open ones, each step a column.
        const int32_t step = line.run.majorDelta > 0 ? 1 : -1;
        const int64_t first = line.run.x + step * from, last = line.run.x + step * (end - 1);
        const auto drawStretch = [&](int32_t firstTile, int32_t lastTile) {
            // The steps whose columns lie in the tiles: column x + step i.
            const int64_t low = int64_t(firstTile) * kTileColumns - line.run.x;
            const int64_t high = int64_t(lastTile + 1) * kTileColumns - 1 - line.run.x;
            const int64_t begin = std::max(from, step > 0 ? low : -high);
            const int64_t stop = std::min(end, (step > 0 ? high : -low) + 1);
            if (begin < stop) line.run.fillUncovered(pixels, begin, stop, line.value, covered, base);
        };
        forOpenStretches(open, int32_t(std::min(first, last) / kTileColumns),
                         int32_t(std::max(first, last) / kTileColumns), drawStretch);
    }
    // The tiles now covered take no more lines.
    for (int32_t tile = 0; tile < tiles_; ++tile) {
        if (!(open[tile >> 6] & (uint64_t(1) << (tile & 63)))) continue;
        const int32_t column = tile * kTileColumns;
        const int32_t columns = std::min(kTileColumns, width_ - column);
        bool full = true;
        for (int32_t row = 0; full && row < bottom - top; ++row)
            full = allSet(covered, std::ptrdiff_t(row) * rowPixels_ + column, columns);
        if (full) open[tile >> 6] &= ~(uint64_t(1) << (tile & 63));
    }
}

void BandedLines::clear() {
    lines_.clear();
    for (std::vector<uint32_t>& band : bands_) band.clear();
}

void BandedLines::drawGathered() {
    drawingLastFirst_ = gatheredPixels_ >= kLeastCoverings * int64_t(width_) * height_;
    if (!drawingLastFirst_) {
        forBatches(false, [&](std::span<const Gathered> batch) {
            for (const Gathered& g : batch) list(g.from, g.to, bounds_[g.bounds], g.value);
            drawListed();
            return true;
        });
        return;
    }
    tiles_ = (width_ + kTileColumns - 1) / kTileColumns;
    tileWords_ = size_t(tiles_ + 63) / 64;
    coveredWords_ = size_t((int64_t(bandRows_) * rowPixels_ + 63) / 64);
    covered_.assign(coveredWords_ * bands_.size(), 0);
    openTiles_.assign(tileWords_ * bands_.size(), 0);
    for (size_t band = 0; band < bands_.size(); ++band)
        for (int32_t tile = 0; tile < tiles_; ++tile) openTiles_[band * tileWords_ + size_t(tile >> 6)] |= uint64_t(1) << (tile & 63);
    groupOpenTiles_.assign(tileWords_ * ((bands_.size() + kGroupBands - 1) / kGroupBands), 0);
    openTileSums_.assign((bands_.size() + 1) * (size_t(tiles_) + 1), 0);
    forBatches(true, [&](std::span<const Gathered> batch) {
        gatherOpenTiles();
        for (const Gathered& g : batch) list(g.from, g.to, bounds_[g.bounds], g.value);
        drawListed();
        return std::any_of(openTiles_.begin(), openTiles_.end(), [](uint64_t w) { return w != 0; });
    });
    drawingLastFirst_ = false;
    release(covered_);
    release(openTiles_);
    release(groupOpenTiles_);
    release(openTileSums_);
}

void BandedLines::work(unsigned first) {
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            start_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
        }
        drawBands(first);
        {
            std::lock_guard lock(mutex_);
            --busy_;
        }
        done_.notify_one();
    }
}

void BandedLines::flush() {
    if (gathered_.empty()) return;
    if (gathered_.size() < kLeastBandedLines) {
        for (const Gathered& g : gathered_) fillThinLine32(g.from, g.to, bounds_[g.bounds], bits_, stride_, g.value);
    } else {
        drawGathered();
    }
    // A large flush gives its pages back, for what comes after the lines (the bitmap's packing,
    // the next export); the pages of small ones are kept for the next lines.
    if (gathered_.size() > kKeptGatheredLines) release(gathered_);
    else gathered_.clear();
    bounds_.clear();
    gatheredPixels_ = 0;
}

void BandedLines::drawListed() {
    // The workers start with the first banded flush; the threads are as many as the system gave.
    while (workers_.size() + 1 < threads_) {
        try {
            workers_.emplace_back([this, first = unsigned(workers_.size() + 1)] { work(first); });
        } catch (const std::system_error&) {
            threads_ = unsigned(workers_.size() + 1);
        }
    }
    if (workers_.empty()) {
        drawBands(0);
        clear();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        busy_ = unsigned(workers_.size());
        ++generation_;
    }
    start_.notify_all();
    drawBands(0);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return busy_ == 0; });
    clear();
}

} // namespace tracemill::gdi
