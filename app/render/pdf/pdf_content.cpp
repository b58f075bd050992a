/*
 * Builds a PDF content stream as text in one growable buffer, then writes it as dictionary, stream
 * bytes and endstream. The Length sits in its own indirect object and is set once the bytes are
 * counted. Drawing operators format their numbers straight into the buffer. The compressed variant
 * adds a FlateDecode filter and deflates the text in pieces, on a deflate thread when one starts
 * and inline otherwise. With a file-ahead context it can claim the file and write its packed bytes
 * there early, finishing the stream in FinishAhead.
 */
#include "app/render/pdf/pdf_content.h"

#include <algorithm>
#include <cstdint>
#include <cstdarg>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "app/render/devices/device_number_format.h"
#include "app/render/devices/zlib_compression.h"

namespace tracemill::render {

namespace {

constexpr int kCoordinateDecimals = 2;
constexpr int kColourDecimals = 3;
constexpr size_t kFirstCapacity = size_t(1) << 16;
// A compressed stream deflates its text in pieces of this size.
constexpr size_t kCompressedHoldLimit = size_t(1) << 20;
// Packed bytes are kept in blocks of about this size, so a large stream never needs one contiguous
// allocation.
constexpr size_t kPackedBlock = size_t(1) << 20;

} // namespace

// The Length value is an indirect object numbered through counter, so the dictionary can refer to
// it before the stream's size is known.
CPdfContent::CPdfContent(int32_t* counter)
    : lengthObject_(std::make_unique<CPdfIndirectObject>(counter, std::make_unique<CPdfInteger>(0))) {}

bool CPdfContent::Write(FILE* file, CPdfXrefTable* xref) {
    // StartStream records where the bytes begin and EndStream measures from there; a negative
    // WriteData result stops before endstream.
    return StartStream(file, xref) && WriteData(file) >= 0 && EndStream(file);
}

bool CPdfContent::StartStream(FILE* file, CPdfXrefTable* xref) {
    dictionary_.Set("Length", std::make_unique<CPdfReference>(lengthObject_.get()));
    if (!dictionary_.Write(file, xref) || !PdfPut(file, "\nstream\n")) return false;
    dataStart_ = std::ftell(file);
    return dataStart_ >= 0;
}

bool CPdfContent::EndStream(FILE* file) {
    const long end = std::ftell(file);
    // Length is stored as a 32-bit integer, so a stream over INT32_MAX bytes, or one with a
    // negative start offset, fails rather than wraps.
    if (dataStart_ < 0 || end < dataStart_ || end - dataStart_ > INT32_MAX) return false;
    static_cast<CPdfInteger*>(lengthObject_->Value())->SetValue(int32_t(end - dataStart_));
    return PdfPut(file, "\nendstream");
}

int64_t CPdfContent::WriteData(FILE* file) {
    return PdfPut(file, std::string_view(reinterpret_cast<const char*>(buffer_.get()), used_)) ? int64_t(used_)
                                                                                               : -1;
}

bool CPdfContent::Reserve(size_t length) {
    if (capacity_ - used_ >= length) return true;
    // Doubles: each byte is copied about once however large the page grows.
    if (length > SIZE_MAX / 2 - used_) return false;
    // With 65,536 held, 65,000 used and 1,000 asked, the new size is max(131072, 66000, 65536) =
    // 131,072; if the allocation fails, the old buffer stays intact.
    const size_t capacity = std::max({capacity_ * 2, used_ + length, kFirstCapacity});
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[capacity]);
    if (!block) return false;
    if (used_ > 0) std::memcpy(block.get(), buffer_.get(), used_);
    buffer_ = std::move(block);
    capacity_ = capacity;
    return true;
}

void CPdfContent::ReleaseText() {
    buffer_.reset();
    capacity_ = 0;
    used_ = 0;
}

void CPdfContent::ExchangeText(std::unique_ptr<uint8_t[]>& room, size_t& capacity, size_t& size) {
    // Without a room of its own, the caller gets one of the current capacity; if that allocation
    // fails, the content is left with no buffer and capacity 0, so the next Reserve allocates
    // afresh.
    if (!room) {
        room.reset(new (std::nothrow) uint8_t[capacity_]);
        capacity = room ? capacity_ : 0;
    }
    // The held text leaves by swap, without a copy, and the caller's room becomes the empty buffer
    // for the text that follows.
    std::swap(buffer_, room);
    std::swap(capacity_, capacity);
    size = used_;
    used_ = 0;
}

bool CPdfContent::Append(const void* data, size_t length) {
    if (!Reserve(length)) return false;
    if (length > 0) std::memcpy(buffer_.get() + used_, data, length);
    return Appended(length);
}

bool CPdfContent::Printf(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // The arguments are measured through a copy, since a va_list can be read only once; an empty
    // result or a formatting error appends nothing and returns false.
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(size_t(std::max(length, 0)) + 1, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size(), format, arguments);
    va_end(arguments);
    if (length <= 0) return false;
    return Append(text.data(), size_t(length));
}

bool CPdfContent::Operator(const double* numbers, int count, int decimals, const char* op, bool blank) {
    // Formatted in place: six numbers at most, each of at most a device number's length, and a
    // short operator.
    count = std::min(count, 6);
    const size_t opLength = std::strlen(op);
    // The reservation covers the worst case: each number at full length plus its space, the
    // operator and the optional blank. Formatting therefore never checks for room.
    if (!Reserve(size_t(count) * kDeviceNumberBufferSize + opLength + 1)) return false;
    char* const start = reinterpret_cast<char*>(buffer_.get() + used_);
    char* text = start;
    for (int i = 0; i < count; ++i) {
        text += FormatDeviceNumber(numbers[i], text, decimals);
        *text++ = ' ';
    }
    std::memcpy(text, op, opLength);
    text += opLength;
    if (blank) *text++ = ' ';
    return Appended(size_t(text - start));
}

bool CPdfContent::SetStrokeRgb(double r, double g, double b, bool blank) {
    const double rgb[] = {r, g, b};
    return Operator(rgb, 3, kColourDecimals, "RG", blank);
}

bool CPdfContent::SetStrokeGray(double level, bool blank) {
    return Operator(&level, 1, kColourDecimals, "G", blank);
}

bool CPdfContent::SetFillRgb(double r, double g, double b, bool blank) {
    const double rgb[] = {r, g, b};
    return Operator(rgb, 3, kColourDecimals, "rg", blank);
}

bool CPdfContent::SetFillGray(double level, bool blank) {
    return Operator(&level, 1, kColourDecimals, "g", blank);
}

bool CPdfContent::SetLineCap(int style) {
    const std::string text = std::to_string(std::clamp(style, 0, 2)) + " J ";
    return Append(text.data(), text.size());
}

bool CPdfContent::SetLineJoin(int style) {
    const std::string text = std::to_string(std::clamp(style, 0, 2)) + " j ";
    return Append(text.data(), text.size());
}

bool CPdfContent::SetLineWidth(double width, bool blank) {
    return Operator(&width, 1, kColourDecimals, "w", blank);
}

bool CPdfContent::SetDash(int32_t on, int32_t off, int32_t phase, bool blank) {
    std::string text = "[";
    // An on length of zero gives the solid pattern [] 0 d; otherwise (6, 3, 0) gives [6 3] 0 d and
    // (4, 0, 2) gives [4] 2 d, dropping an off length of zero.
    if (on == 0) {
        text += "] 0";
    } else {
        text += std::to_string(on);
        if (off != 0) text += ' ' + std::to_string(off);
        text += "] " + std::to_string(phase);
    }
    text += blank ? " d " : " d";
    return Append(text.data(), text.size());
}

bool CPdfContent::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3, bool blank) {
    const double points[] = {x1, y1, x2, y2, x3, y3};
    return Operator(points, 6, kCoordinateDecimals, "c", blank);
}

bool CPdfContent::CurveToV(double x2, double y2, double x3, double y3, bool blank) {
    const double points[] = {x2, y2, x3, y3};
    return Operator(points, 4, kCoordinateDecimals, "v", blank);
}

bool CPdfContent::CurveToY(double x1, double y1, double x3, double y3, bool blank) {
    const double points[] = {x1, y1, x3, y3};
    return Operator(points, 4, kCoordinateDecimals, "y", blank);
}

bool CPdfContent::Rectangle(double x, double y, double width, double height, bool blank) {
    const double box[] = {x, y, width, height};
    return Operator(box, 4, kCoordinateDecimals, "re", blank);
}

bool CPdfContent::Stroke(bool blank) { return Operator(nullptr, 0, 0, "S", blank); }
bool CPdfContent::CloseFillStroke(bool blank) { return Operator(nullptr, 0, 0, "b", blank); }
bool CPdfContent::ClosePath(bool blank) { return Operator(nullptr, 0, 0, "h", blank); }
bool CPdfContent::EvenOddFillStroke(bool blank) { return Operator(nullptr, 0, 0, "B*", blank); }

bool CPdfContent::FillPolygon(int32_t first, int32_t last, const DevicePoint* points) {
    // An empty range draws nothing and counts as success; first and last are both inclusive.
    if (last < first) return true;
    bool ok = MoveTo(points[first].x, points[first].y);
    // Each call comes before && ok, so every point is still written after an earlier failure, and
    // the result reports any failure.
    for (int32_t i = first + 1; i <= last; ++i) ok = LineTo(points[i].x, points[i].y) && ok;
    return CloseFillStroke() && ok;
}

bool CPdfContent::FillPolyPolygon(const DevicePoint* points, const uint32_t* counts, uint32_t polygonCount) {
    bool ok = true;
    bool drawn = false;
    for (uint32_t k = 0; k < polygonCount; ++k) {
        // A zero count adds no subpath but still reaches the pointer advance, so counts {4, 0, 3}
        // read points 0 to 3 and then 4 to 6.
        if (counts[k] > 0) {
            drawn = true;
            ok = MoveTo(points[0].x, points[0].y) && ok;
            for (uint32_t i = 1; i < counts[k]; ++i) ok = LineTo(points[i].x, points[i].y) && ok;
            ok = ClosePath() && ok;
        }
        points += counts[k];
    }
    // All subpaths are filled together by the even-odd rule, so inner rings show as holes; with no
    // points at all, no fill operator is written.
    return drawn ? EvenOddFillStroke() && ok : ok;
}

CPdfCompressedContent::CPdfCompressedContent(int32_t* counter)
    : CPdfContent(counter), packer_(std::make_unique<DeflateStream>(DeflateStream::Wrapper::Zlib)),
      packedSink_([this](const uint8_t* data, size_t size) { return TakePacked(data, size); }) {
    auto filter = std::make_unique<CPdfArray>();
    filter->AddName("FlateDecode");
    StreamDictionary().Set("Filter", std::move(filter));
    SetHoldLimit(kCompressedHoldLimit);
}

CPdfCompressedContent::~CPdfCompressedContent() = default;

bool CPdfCompressedContent::TakeHeldText() {
    if (failed_) return false;
    // A deflate thread is tried only once, and never after packing finished; a refusal is
    // remembered and falls back to inline deflation. When a thread starts, the inline packer is
    // dropped.
    if (!deflater_ && !threadRefused_ && !packingFinished_) {
        deflater_ = DeflateThread::Start(DeflateStream::Wrapper::Zlib);
        threadRefused_ = !deflater_;
        if (deflater_) packer_.reset();
    }
    return deflater_ ? HandOver(false) : DeflateHeldText();
}

bool CPdfCompressedContent::DeflateHeldText() {
    if (failed_ || !packer_) return false;
    // The whole held text is deflated in one call and then forgotten, after which GoAhead may
    // write what is packed so far.
    failed_ = !packer_->Write(Data(), Size(), packedSink_);
    ForgetHeldText();
    failed_ = failed_ || !GoAhead();
    return !failed_;
}

bool CPdfCompressedContent::HandOver(bool finish) {
    DeflateThread::Piece piece;
    // Rooms returned by the thread are reused, so text buffers circulate between this content and
    // the thread instead of being allocated for each piece.
    if (!spareRooms_.empty()) {
        piece = std::move(spareRooms_.back());
        spareRooms_.pop_back();
    }
    piece.size = 0;
    if (!finish) ExchangeText(piece.text, piece.capacity, piece.size);
    piece.finish = finish;
    deflater_->Push(std::move(piece));
    return TakeDeflated(false);
}

bool CPdfCompressedContent::TakeDeflated(bool all) {
    while (std::optional<DeflateThread::Piece> piece = deflater_->Take(all)) {
        // What the deflater handed on for a piece of text here, and then the step that followed.
        if (!failed_) {
            // Once failed, pieces are still taken back and recycled, but their output is dropped;
            // no GoAhead follows the finishing piece.
            failed_ = piece->failed || !TakePacked(piece->packed.data(), piece->packed.size()) ||
                      (!piece->finish && !GoAhead());
        }
        piece->packed.clear();
        spareRooms_.push_back(std::move(*piece));
    }
    return !failed_;
}

bool CPdfCompressedContent::Settle() { return deflater_ ? TakeDeflated(true) : !failed_; }

bool CPdfCompressedContent::FinishPacking() {
    if (packingFinished_) return !failed_;
    packingFinished_ = true;
    if (deflater_) {
        // The rest of the text, the stream's end, and every piece back before the thread ends.
        if (!failed_) HandOver(false);
        if (!failed_) HandOver(true);
        TakeDeflated(true);
        deflater_.reset();
        spareRooms_.clear();
        spareRooms_.shrink_to_fit();
    } else if (!DeflateHeldText() || !packer_->Finish(packedSink_)) {
        failed_ = true;
    }
    packer_.reset();
    return !failed_;
}

bool CPdfCompressedContent::TakePacked(const uint8_t* data, size_t size) {
    // A stream that went ahead writes its pieces into the file as they come, without a copy.
    if (wentAhead_ && ahead_) return PdfPut(ahead_->file, std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        // A new block starts when the last one reached 1 MiB, reserved a quarter larger so that an
        // insert crossing the limit by less than that fits without reallocating.
        if (packed_.empty() || packed_.back().size() >= kPackedBlock) {
            packed_.emplace_back();
            packed_.back().reserve(kPackedBlock + (kPackedBlock >> 2));
        }
        packed_.back().insert(packed_.back().end(), data, data + size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    packedBytes_ += size;
    return true;
}

bool CPdfCompressedContent::GoAhead() {
    if (!ahead_ || !Holder()) return true;
    if (!wentAhead_) {
        // The stream goes ahead only when no other stream holds the file and its packed bytes
        // reached heldLimit. It then claims the file and writes its holder's head and its own
        // stream start. After that, each call flushes what is packed.
        if (ahead_->stream || packedBytes_ < ahead_->heldLimit) return true;
        ahead_->stream = this;
        wentAhead_ = true;
        if (!Holder()->WriteHead(ahead_->file, ahead_->xref) || !StartStream(ahead_->file, ahead_->xref))
            return false;
    }
    return WritePacked(ahead_->file);
}

bool CPdfCompressedContent::WritePacked(FILE* file) {
    for (const std::vector<uint8_t>& block : packed_) {
        if (!PdfPut(file, std::string_view(reinterpret_cast<const char*>(block.data()), block.size()))) return false;
    }
    packed_.resize(std::min<size_t>(packed_.size(), 1));
    if (!packed_.empty()) packed_.front().clear();
    packedBytes_ = 0;
    return true;
}

bool CPdfCompressedContent::FinishAhead() {
    if (!ahead_ || !Holder()) return true;
    CPdfFileAhead& ahead = *ahead_;
    ahead_ = nullptr; // the rest is written here, not as it is deflated
    // A stream that never went ahead starts here, after everything it packed; one that did
    // releases its claim on the file.
    if (!wentAhead_) {
        // Another stream still open in the file would have this one's bytes inside it.
        if (ahead.stream) return false;
        wentAhead_ = true;
        if (!Holder()->WriteHead(ahead.file, ahead.xref) || !StartStream(ahead.file, ahead.xref)) return false;
    } else if (ahead.stream == this) {
        ahead.stream = nullptr;
    }
    // EndStream measures from the offset recorded at the start, so Length covers the bytes written
    // ahead as well as those written now.
    const bool written =
        WriteData(ahead.file) >= 0 && EndStream(ahead.file) && Holder()->WriteTail(ahead.file, ahead.xref);
    // Nothing of the stream is written again: its holder writes nothing more.
    packed_.clear();
    packed_.shrink_to_fit();
    packedBytes_ = 0;
    ReleaseText();
    return written;
}

// Capacities, not sizes, are counted, because reserved but unused memory is held too.
size_t CPdfCompressedContent::HeldBytes() const {
    size_t held = CPdfContent::HeldBytes();
    for (const std::vector<uint8_t>& block : packed_) held += block.capacity();
    for (const DeflateThread::Piece& piece : spareRooms_) held += piece.Room();
    if (deflater_) held += deflater_->HeldBytes();
    return held;
}

int64_t CPdfCompressedContent::WriteData(FILE* file) {
    // The rest of the text, then the end of the stream (once: a second write repeats the first).
    if (!FinishPacking()) return -1;
    int64_t written = 0;
    for (const std::vector<uint8_t>& block : packed_) {
        if (!PdfPut(file, std::string_view(reinterpret_cast<const char*>(block.data()), block.size()))) return -1;
        written += int64_t(block.size());
    }
    return written;
}

} // namespace tracemill::render
