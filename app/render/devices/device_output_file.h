// The file of the devices that write as they draw (SVG and SVGZ, HP-GL/2, EPS): opened under a
// temporary name at Begin, renamed over the target at End when every byte was written, removed
// when the device goes without End. Text is collected in memory and written in large blocks,
// deflated into a gzip file on the way when asked, so a large picture never lies in memory
// whole.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tracemill {
class AtomicFileWriter;
}

namespace tracemill::render {

class DeflateStream;

class DeviceOutputFile {
public:
    DeviceOutputFile();
    ~DeviceOutputFile();

    // False when the file cannot be created; text collected meanwhile is then dropped as it
    // gathers, and Finish reports the failure.
    bool Open(const char* path, bool gzip = false);
    bool IsOpen() const;
    // The text goes to the file as it is: lines end in "\r\n" where the caller writes them.
    std::string& Text() { return pending_; }
    // Whether Flush would write once `more` bytes are added to the text.
    bool FlushDue(size_t more) const { return pending_.size() + more >= kBlockSize; }
    // Writes the collected text when enough has gathered.
    void Flush() {
        if (pending_.size() >= kBlockSize) WritePending();
    }
    // Writes the rest and renames the file over the target; false when anything failed or
    // the file was never opened (nothing is left at the target then).
    bool Finish();

private:
    static constexpr size_t kBlockSize = size_t(1) << 16;

    bool WritePending();
    bool WriteBytes(const void* data, size_t size);

    std::unique_ptr<AtomicFileWriter> writer_;
    std::unique_ptr<DeflateStream> packer_;
    std::vector<uint8_t> packed_;
    std::string pending_;
    bool failed_ = false;
};

} // namespace tracemill::render
