#include "toolkit/read/resident_file_bytes.h"

#include <algorithm>
#include <bit>

#include "toolkit/core/in_file.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define TRACEMILL_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define TRACEMILL_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define TRACEMILL_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define TRACEMILL_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#endif
#endif
#if !defined(TRACEMILL_POISON)
#define TRACEMILL_POISON(address, size) ((void)(address), (void)(size))
#define TRACEMILL_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace tracemill {
namespace {

FileReleaseSettings gSettings;
std::size_t gChunksReadAgain = 0;

std::size_t systemPageBytes() {
#if defined(__linux__)
    const long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? std::size_t(page) : 4096;
#else
    return 0;
#endif
}

} // namespace

FileReleaseSettings rdSetDwgFileRelease(FileReleaseSettings settings) {
    const FileReleaseSettings previous = gSettings;
    gSettings = settings;
    return previous;
}

FileReleaseSettings rdDwgFileRelease() { return gSettings; }

std::size_t ResidentFileBytes::chunksReadAgainInProcess() { return gChunksReadAgain; }

ResidentFileBytes::~ResidentFileBytes() {
    // The block goes back to the system whole; its poisoned chunks must not stay poisoned for
    // whatever takes that memory next.
    if (data_) TRACEMILL_UNPOISON(data_, size_ + 1);
}

bool ResidentFileBytes::read(std::FILE* file, std::size_t length, bool mapFile) {
    if (data_) TRACEMILL_UNPOISON(data_, size_ + 1);
    file_ = nullptr;
    hotStart_ = hotEnd_ = 0;
    chunks_.clear();
    lastUse_.clear();
    used_ = readAgain_ = 0;
    size_ = 0;
    data_ = nullptr;
    mapping_.unmap();
    block_.reset();
    if (mapFile && file && mapping_.map(fileno(file), length)) {
        data_ = mapping_.data();
        size_ = length;
        return true;
    }
    if (!block_.allocate(length + 1)) return false;
    data_ = block_.data();
    size_ = dbInFileRead(data_, 1, length, file);
    return true;
}

void ResidentFileBytes::startReleasing(std::FILE* file, FileReleaseSettings settings) {
    const std::size_t page = systemPageBytes();
    const std::size_t chunk = settings.chunkBytes;
    if (!file || !data_ || page == 0 || chunk < page || !std::has_single_bit(chunk) || chunk % page != 0)
        return;
    file_ = file;
    chunkShift_ = std::size_t(std::countr_zero(chunk));
    kept_ = settings.keptChunks;
    const std::size_t count = (size_ + chunk - 1) >> chunkShift_;
    chunks_.assign(count, Chunk::Unused);
    lastUse_.assign(count, 0);
    used_ = readAgain_ = 0;
    hotStart_ = hotEnd_ = 0;
}

bool ResidentFileBytes::ensureChunks(uint64_t position, uint64_t count) {
    if (position >= size_ || count == 0) return true;
    const uint64_t end = position + std::min<uint64_t>(count, size_ - position);
    const std::size_t last = std::size_t((end - 1) >> chunkShift_);
    ++clock_;
    for (std::size_t chunk = std::size_t(position >> chunkShift_); chunk <= last; ++chunk) {
        switch (chunks_[chunk]) {
        case Chunk::Used:
            break;
        case Chunk::GivenBack:
            if (!readAgain(chunk)) return false;
            [[fallthrough]];
        case Chunk::Unused:
            chunks_[chunk] = Chunk::Used;
            ++used_;
            break;
        }
        lastUse_[chunk] = clock_;
    }
    // The last chunk of the range counts as used after the others.
    useLast(last);
    return true;
}

void ResidentFileBytes::trimSurplus() {
    // Reads that jump about read chunks again and again: past one file's worth, keep the rest.
    if (readAgain_ >= chunks_.size()) return;
    std::vector<std::size_t> used;
    used.reserve(used_);
    for (std::size_t chunk = 0; chunk < chunks_.size(); ++chunk)
        if (chunks_[chunk] == Chunk::Used) used.push_back(chunk);
    const std::size_t surplus = used.size() - kept_;
    std::nth_element(used.begin(), used.begin() + std::ptrdiff_t(surplus), used.end(),
                     [&](std::size_t a, std::size_t b) { return lastUse_[a] < lastUse_[b]; });
    for (std::size_t i = 0; i < surplus; ++i) giveBack(used[i]);
}

std::size_t ResidentFileBytes::chunksHeld() const {
    return std::size_t(std::count_if(chunks_.begin(), chunks_.end(), [](Chunk c) { return c != Chunk::GivenBack; }));
}

void ResidentFileBytes::giveBack(std::size_t chunk) {
    const std::size_t start = chunk << chunkShift_;
    const std::size_t length = std::min(std::size_t(1) << chunkShift_, size_ - start);
    uint8_t* bytes = data_ + start;
#if defined(__linux__) && defined(MADV_DONTNEED)
    // Whole pages only: the chunk's pages, the last one's tail included (the block, or the
    // mapping, is made of whole pages, and the byte after the file's end reads zero again
    // afterwards as before; a mapping's pages read the file's bytes again).
    const std::size_t page = systemPageBytes();
    const std::size_t pages = (length + page - 1) / page * page;
    if (madvise(bytes, pages, MADV_DONTNEED) != 0) return;  // then the chunk simply stays
#else
    return;
#endif
    TRACEMILL_POISON(bytes, length);
    chunks_[chunk] = Chunk::GivenBack;
    --used_;
    if (start == hotStart_) hotStart_ = hotEnd_ = 0;
}

bool ResidentFileBytes::readAgain(std::size_t chunk) {
    const std::size_t start = chunk << chunkShift_;
    const std::size_t length = std::min(std::size_t(1) << chunkShift_, size_ - start);
    uint8_t* bytes = data_ + start;
    if (mapping_.mapped()) {
        // The pages come back from the file as they are read, unless it was cut short.
        if (!mapping_.checkLength(fileno(file_))) return false;
        TRACEMILL_UNPOISON(bytes, length);
        ++readAgain_;
        ++gChunksReadAgain;
        return true;
    }
    TRACEMILL_UNPOISON(bytes, length);
    if (dbInFileSeek(file_, long(start), SEEK_SET) != 0 || dbInFileRead(bytes, 1, length, file_) != length) {
        TRACEMILL_POISON(bytes, length);
        return false;
    }
    ++readAgain_;
    ++gChunksReadAgain;
    return true;
}

} // namespace tracemill
