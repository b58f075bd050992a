/*
 * Backs DeviceOutputFile. Open makes an AtomicFileWriter for the path and, with gzip, a
 * DeflateStream. Flush and Finish pass the collected text through WritePending, which deflates it
 * when a packer exists and hands the bytes to WriteBytes. One failed_ flag keeps the first
 * failure, and after it pending text is dropped instead of written. Finish drains the deflater and
 * commits the writer only when every step succeeded.
 */
#include "app/render/devices/device_output_file.h"

#include <cstdio>

#include "app/image/image_file_io.h"
#include "app/render/devices/zlib_compression.h"

namespace tracemill::render {

DeviceOutputFile::DeviceOutputFile() = default;
DeviceOutputFile::~DeviceOutputFile() = default;

bool DeviceOutputFile::Open(const char* path, bool gzip) {
    writer_.reset();
    packer_.reset();
    pending_.clear();
    failed_ = false;
    if (path && *path) {
        writer_ = std::make_unique<AtomicFileWriter>(path);
        if (!writer_->Open()) writer_.reset();
    }
    if (writer_ && gzip) packer_ = std::make_unique<DeflateStream>(DeflateStream::Wrapper::Gzip);
    failed_ = !writer_;
    return !failed_;
}

bool DeviceOutputFile::IsOpen() const { return writer_ != nullptr; }

bool DeviceOutputFile::WriteBytes(const void* data, size_t size) {
    // Needs an open writer; WritePending checks writer_ first. A zero size writes nothing and
    // leaves the flag as it is.
    if (size > 0 && std::fwrite(data, 1, size, writer_->File()) != size) failed_ = true;
    return !failed_;
}

bool DeviceOutputFile::WritePending() {
    if (!writer_ || failed_) {
        pending_.clear();
        return false;
    }
    if (packer_) {
        packed_.clear();
        failed_ = !packer_->Write(pending_.data(), pending_.size(), packed_) ||
                  !WriteBytes(packed_.data(), packed_.size());
    } else {
        WriteBytes(pending_.data(), pending_.size());
    }
    pending_.clear();
    return !failed_;
}

bool DeviceOutputFile::Finish() {
    bool ok = WritePending();
    if (ok && packer_) {
        packed_.clear();
        ok = packer_->Finish(packed_) && WriteBytes(packed_.data(), packed_.size());
    }
    // Commit runs only when ok, so a failed file never replaces the target; with no writer_,
    // WritePending has returned false and the && stops before writer_ is used.
    ok = ok && writer_->Commit();
    writer_.reset();
    packer_.reset();
    return ok;
}

} // namespace tracemill::render
