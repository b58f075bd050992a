// A file mapped read-only into memory in place of a copy of its bytes: the pages are the
// system's file cache's, so nothing is copied and no fresh memory is cleared for them.
//
// A mapped file that is cut short while it is mapped would make a read of a page beyond its new
// end fault. Every mapping is guarded: such a page is replaced by one of zeros, the mapping is
// marked as lost its file (`intact` turns false) and the read goes on; the reader then refuses
// what it reads from then on. The byte after the file's end reads zero, as the readers expect.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace tracemill {

class FileMapping {
  public:
    FileMapping() = default;
    ~FileMapping() { unmap(); }
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;

    // Maps the first `length` bytes (1 or more) of the open file `descriptor`, a regular file of
    // exactly that length, followed by one zero byte at least. False (nothing mapped) when the
    // system cannot map it, it is no regular file, its length differs, or every guard is in use.
    bool map(int descriptor, std::size_t length);
    void unmap() noexcept;

    uint8_t* data() const { return data_; }
    std::size_t length() const { return length_; }
    bool mapped() const { return data_ != nullptr; }
    // False once a page of the mapping was found gone from its file (the file was cut short),
    // or `checkLength` found the file shorter than mapped.
    bool intact() const { return data_ && !lost_->load(std::memory_order_acquire); }
    // Compares the file's length with the one mapped: false (and not intact from then on)
    // when the file is shorter now.
    bool checkLength(int descriptor);

  private:
    uint8_t* data_ = nullptr;
    std::size_t length_ = 0;
    std::size_t reserved_ = 0;                // bytes of the mapping, whole pages
    int guard_ = -1;                          // the slot of the guard watching it
    const std::atomic<bool>* lost_ = nullptr; // its mark
};

} // namespace tracemill
