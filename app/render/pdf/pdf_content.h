// A page's content stream: drawing operators appended as text into a memory buffer, written
// as a stream object whose length lives in an indirect object of its own (written after the
// stream, when the length is known). CPdfCompressedContent writes the data deflated, and
// deflates it as it comes, a large page's on a thread of its own (DeflateThread): only the
// compressed stream and the last megabytes of text are held, and in a document written as it is
// drawn (CPdfFileAhead) not even the compressed stream.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/render/devices/deflate_thread.h"
#include "app/render/devices/device_number_format.h"
#include "app/render/devices/output_device.h"
#include "app/render/pdf/pdf_objects.h"

namespace tracemill::render {

class DeflateStream;
class CPdfCompressedContent;
class CPdfXrefTable;

// The file of a document written while its pages are drawn (CPdfDocument::WriteAheadTo). A
// compressed content stream that holds `heldLimit` compressed bytes goes into the file at once,
// ahead of the objects that refer to it, and from then on writes what it deflates as it comes;
// a large page's export then holds a buffer of its stream instead of all of it. A finished page
// (CPdfDocument::PageFinished) goes in whole. Streams that stay below the limit and are never
// finished are written with the rest of the document, as they always were, so a small file
// keeps its bytes and its order of objects. One stream at a time can be open in a file.
struct CPdfFileAhead {
    FILE* file = nullptr;
    CPdfXrefTable* xref = nullptr;
    size_t heldLimit = 0;
    CPdfCompressedContent* stream = nullptr; // the stream that went ahead, once one has
};

class CPdfContent : public CPdfObject {
public:
    // The length object takes the next number of the counter.
    explicit CPdfContent(int32_t* counter);

    bool Write(FILE* file, CPdfXrefTable* xref) override;
    bool IsStream() const override { return true; }
    int64_t WriteData(FILE* file) override;

    // The indirect object that holds the stream (set by the page that makes both).
    void SetHolder(const CPdfIndirectObject* holder) { holder_ = holder; }
    // Lets the stream go into `ahead`'s file before the rest of the document; only a
    // compressed stream does.
    virtual void WriteAheadInto(CPdfFileAhead*) {}
    // True once the stream went into the file ahead: its holder then writes nothing more.
    virtual bool WrittenAhead() { return false; }
    // Waits for the text handed to another thread and takes what became of it, so that the
    // stream stands as if it had been deflated in the writer's thread; false once the stream
    // has failed.
    virtual bool Settle() { return true; }
    // Ends the stream in the file ahead (see CPdfCompressedContent); true when there is none.
    virtual bool FinishAhead() { return true; }
    // The memory the stream holds for its data: room for its text, and for a compressed
    // stream the compressed blocks not yet written.
    virtual size_t HeldBytes() const { return capacity_; }

    // Copies bytes to the end of the stream; false when memory runs out (the stream keeps
    // what it had).
    bool Append(const void* data, size_t length);
    // Appends printf-formatted text; false when it is empty. Numbers with a fraction are
    // formatted by the caller (FormatDeviceNumber), so the text does not follow the locale.
    bool Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // One operator each; colour components and widths with 3 decimals, coordinates with 2.
    // `blank`: the text ends with one blank.
    bool SetStrokeRgb(double r, double g, double b, bool blank = true);
    bool SetStrokeGray(double level, bool blank = true);
    bool SetFillRgb(double r, double g, double b, bool blank = true);
    bool SetFillGray(double level, bool blank = true);
    bool SetLineCap(int style);  // clamped to 0..2
    bool SetLineJoin(int style); // clamped to 0..2
    bool SetLineWidth(double width, bool blank = true);
    bool SetDash(int32_t on, int32_t off, int32_t phase, bool blank = true);
    // Inline in the callers: a page's points are most of its text.
    [[gnu::always_inline]] bool MoveTo(double x, double y, bool blank = true) {
        return PointOperator(x, y, 'm', blank);
    }
    [[gnu::always_inline]] bool LineTo(double x, double y, bool blank = true) {
        return PointOperator(x, y, 'l', blank);
    }
    bool CurveTo(double x1, double y1, double x2, double y2, double x3, double y3, bool blank = true);
    bool CurveToV(double x2, double y2, double x3, double y3, bool blank = true);
    bool CurveToY(double x1, double y1, double x3, double y3, bool blank = true);
    bool Rectangle(double x, double y, double width, double height, bool blank = true);
    bool Stroke(bool blank = true);
    bool CloseFillStroke(bool blank = true);
    bool ClosePath(bool blank = true);
    bool EvenOddFillStroke(bool blank = true);
    // Moves to points[first], lines to the rest up to points[last], closes, fills, strokes.
    bool FillPolygon(int32_t first, int32_t last, const DevicePoint* points);
    // Per polygon a move, lines and a close; then one even-odd fill and stroke.
    bool FillPolyPolygon(const DevicePoint* points, const uint32_t* counts, uint32_t polygonCount);

    // The text held: all of it for an uncompressed stream, what is not compressed yet for a
    // compressed one.
    const uint8_t* Data() const { return buffer_.get(); }
    size_t Size() const { return used_; }
    // Every byte of text appended so far, held or compressed.
    uint64_t Length() const { return length_; }
    CPdfDictionary& StreamDictionary() { return dictionary_; }
    CPdfIndirectObject& LengthObject() { return *lengthObject_; }

protected:
    const CPdfIndirectObject* Holder() const { return holder_; }
    // The dictionary and "stream": the data follows.
    bool StartStream(FILE* file, CPdfXrefTable* xref);
    // "endstream", the length object given the data's length from its start.
    bool EndStream(FILE* file);
    // From this much text held on, Append hands it to TakeHeldText.
    void SetHoldLimit(size_t limit) { holdLimit_ = limit; }
    // Takes the text held away (the compressed stream deflates it); false when that failed.
    virtual bool TakeHeldText() { return true; }
    void ForgetHeldText() { used_ = 0; }
    // Gives the room of the text back (a finished stream).
    void ReleaseText();
    // Gives the text held to `room` (its length in `size`) and takes `room` of `capacity`
    // bytes as the room for the text that follows; when `room` is none, a new one as large as
    // the room given.
    void ExchangeText(std::unique_ptr<uint8_t[]>& room, size_t& capacity, size_t& size);

private:
    // Room for `length` more bytes at the end of the text; false when memory runs out.
    bool Reserve(size_t length);
    // Counts `length` bytes written into the room at the end as text; hands the text held on
    // past the hold limit.
    bool Appended(size_t length) {
        used_ += length;
        length_ += length;
        return used_ < holdLimit_ || TakeHeldText();
    }
    // Numbers (each followed by a blank) and the operator, with or without a trailing blank.
    bool Operator(const double* numbers, int count, int decimals, const char* op, bool blank);
    // A point and a one-letter operator, written in place, with room for both numbers and
    // what their tables' copies may write past them.
    [[gnu::always_inline]] bool PointOperator(double x, double y, char op, bool blank) {
        constexpr size_t kRoom = 2 * kDeviceNumberBufferSize + 16;
        if (capacity_ - used_ < kRoom && !Reserve(kRoom)) [[unlikely]]
            return false;
        char* const start = reinterpret_cast<char*>(buffer_.get() + used_);
        char* text = AppendHundredthsPair(x, y, ' ', start);
        text[0] = ' ';
        text[1] = op;
        text[2] = ' ';
        return Appended(size_t(text + (blank ? 3 : 2) - start));
    }

    std::unique_ptr<uint8_t[]> buffer_;
    size_t capacity_ = 0;
    size_t used_ = 0;
    uint64_t length_ = 0;
    size_t holdLimit_ = SIZE_MAX;
    std::unique_ptr<CPdfIndirectObject> lengthObject_;
    CPdfDictionary dictionary_;
    const CPdfIndirectObject* holder_ = nullptr;
    long dataStart_ = -1; // the file position of the data being written
};

class CPdfCompressedContent : public CPdfContent {
public:
    explicit CPdfCompressedContent(int32_t* counter);
    ~CPdfCompressedContent() override;
    // The zlib stream of the data; -1 when compression or the write fails.
    int64_t WriteData(FILE* file) override;

    // A stream finished in the file stays finished.
    void WriteAheadInto(CPdfFileAhead* ahead) override {
        Settle();
        if (!wentAhead_) ahead_ = ahead;
    }
    bool WrittenAhead() override {
        Settle();
        return wentAhead_;
    }
    bool Settle() override;
    // Ends the stream in the file ahead: one that went ahead gets the rest of its data, its end
    // and its length object; one that did not goes in whole now. The file is then free for the
    // next stream, and the stream holds nothing more. True when there is no file ahead.
    bool FinishAhead() override;
    size_t HeldBytes() const override;

private:
    bool TakeHeldText() override;
    // Deflates the text held in this thread: a stream's whole text when it never passed a
    // piece, every piece when no thread could be started.
    bool DeflateHeldText();
    // Hands the text held to the deflater's thread, ending the stream when `finish`, and takes
    // what the thread has done.
    bool HandOver(bool finish);
    // Takes the pieces the thread has deflated, in order (`all`: waits for every piece given):
    // each as the deflater in this thread would have handed it on.
    bool TakeDeflated(bool all);
    // Ends the stream and hands its last pieces on; once.
    bool FinishPacking();
    // Takes a piece of the compressed stream: into the file ahead once the stream went there,
    // into the blocks held until then.
    bool TakePacked(const uint8_t* data, size_t size);
    // Writes the stream's start and what it holds into the file ahead once it holds enough, and
    // from then on what it has deflated.
    bool GoAhead();
    // Writes the compressed blocks held and keeps the first one's room for the next.
    bool WritePacked(FILE* file);

    std::unique_ptr<DeflateStream> packer_;
    // Once the text passes a piece, it is deflated on a thread while the next piece is written;
    // the rooms that came back wait here for the next pieces.
    std::unique_ptr<DeflateThread> deflater_;
    std::vector<DeflateThread::Piece> spareRooms_;
    bool threadRefused_ = false;
    bool packingFinished_ = false;
    std::function<bool(const uint8_t*, size_t)> packedSink_; // TakePacked
    // The compressed stream in blocks, so that it grows without being copied.
    std::vector<std::vector<uint8_t>> packed_;
    size_t packedBytes_ = 0; // in the blocks
    CPdfFileAhead* ahead_ = nullptr;
    bool wentAhead_ = false;
    bool failed_ = false;
};

} // namespace tracemill::render
