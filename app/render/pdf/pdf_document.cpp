/*
 * Builds the document's fixed objects, hands its shared resources to pages, and writes the whole
 * file, either in one pass at Save or after a file opened ahead has already taken the pages'
 * content streams. With a file ahead, PageStarted and PageFinished settle the stream last drawn,
 * point a stream at the shared ahead_ record and end it in the file. Write then closes any stream
 * still open and appends the remaining objects, the cross-reference table and the trailer.
 * SettleDrawing runs before each of these steps touches the file ahead.
 */
#include "app/render/pdf/pdf_document.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "app/image/image_file_io.h"

namespace tracemill::render {

namespace {

// Written once per file: WriteAheadTo writes it when the file opens, and Write writes it only when
// no file was opened ahead.
constexpr std::string_view kPdfFileHeader = "%PDF-1.2\n";

} // namespace

// Numbers are taken from nextNumber_ in construction order, so the catalog comes first, then the
// ProcSet object, then the information object; reordering these lines renumbers them.
CPdfDocument::CPdfDocument() {
    catalog_ = std::make_unique<CPdfCatalog>(&nextNumber_);
    auto procSet = std::make_unique<CPdfArray>();
    procSet->AddName("PDF");
    procSet->AddName("Text");
    AddSharedResource("ProcSet", std::make_unique<CPdfIndirectObject>(&nextNumber_, std::move(procSet)));
    auto info = std::make_unique<CPdfDictionary>();
    info->SetString("Producer", "Kirv Tracemill");
    info_ = std::make_unique<CPdfIndirectObject>(&nextNumber_, std::move(info));
}

CPdfDocument::~CPdfDocument() = default;

void CPdfDocument::SetInfo(const char* key, const char* text) {
    static_cast<CPdfDictionary*>(info_->Value())->SetString(key, text);
}

void CPdfDocument::AddSharedResource(const char* key, std::unique_ptr<CPdfIndirectObject> object) {
    sharedResources_.Add(key, std::move(object));
}

// Each page refers to the same indirect object rather than a copy; the cast holds because
// AddSharedResource only stores indirect objects.
void CPdfDocument::AddSharedResources(CPdfPage* page) {
    for (size_t i = 0; i < sharedResources_.GetCount(); ++i) {
        const CPdfDictEntry* entry = sharedResources_.GetEntry(i);
        page->AddResource(entry->Key()->Text().c_str(), static_cast<const CPdfIndirectObject*>(entry->Value()));
    }
}

bool CPdfDocument::Write(FILE* file, CPdfXrefTable*) {
    // A file opened ahead has its header, and perhaps a stream still open, written already.
    if (ahead_.file) {
        SettleDrawing();
        ahead_.heldLimit = SIZE_MAX; // no stream may start in the midst of the objects below
        if (ahead_.stream && !ahead_.stream->FinishAhead()) return false;
    } else if (!PdfPut(file, kPdfFileHeader)) {
        return false;
    }
    if (!catalog_->Write(file, &xref_)) return false;
    for (size_t i = 0; i < sharedResources_.GetCount(); ++i) {
        if (!sharedResources_.GetEntry(i)->Value()->Write(file, &xref_)) return false;
    }
    if (!info_->Write(file, &xref_)) return false;
    // The table's own offset, taken before it is written, is what startxref reports at the end.
    const long xrefOffset = std::ftell(file);
    if (xrefOffset < 0) return false;
    xref_.AddMissingAsFree(nextNumber_);
    if (!xref_.Write(file, nullptr) || !PdfPut(file, "trailer\n")) return false;
    // The counter is one past the last number given: objects 1 to 5 leave it at 6, and Size 6 also
    // covers object 0.
    trailer_.SetInteger("Size", nextNumber_);
    trailer_.Set("Root", std::make_unique<CPdfReference>(catalog_.get()));
    trailer_.Set("Info", std::make_unique<CPdfReference>(info_.get()));
    return trailer_.Write(file, &xref_) &&
           PdfPut(file, "\nstartxref\n" + std::to_string(xrefOffset) + "\n%%EOF\n");
}

// Refused after Save, on a second call and without a path. When opening or the header fails, the
// writer is dropped and ahead_.file stays null, so PageStarted and PageFinished do nothing and the
// document holds everything.
bool CPdfDocument::WriteAheadTo(const char* path, size_t heldLimit) {
    if (saved_ || aheadWriter_ || !path) return false;
    auto writer = std::make_unique<AtomicFileWriter>(path);
    FILE* file = writer->Open();
    if (!file || !PdfPut(file, kPdfFileHeader)) return false;
    aheadWriter_ = std::move(writer);
    aheadPath_ = path;
    ahead_.file = file;
    ahead_.xref = &xref_;
    ahead_.heldLimit = heldLimit;
    return true;
}

void CPdfDocument::SettleDrawing() {
    if (drawing_) drawing_->Settle();
}

// The previous page's stream settles before drawing_ moves on, so no text of it is left on another
// thread.
void CPdfDocument::PageStarted(CPdfContent* content) {
    if (!ahead_.file || !content) return;
    SettleDrawing();
    drawing_ = content;
    content->WriteAheadInto(&ahead_);
}

// A stream still open in the file is finished first, because the file takes one stream at a time.
// Once a write fails, aheadFailed_ stays set.
bool CPdfDocument::PageFinished(CPdfContent* content) {
    if (!ahead_.file || !content) return true;
    SettleDrawing();
    content->WriteAheadInto(&ahead_);
    // A page left open (its export stopped before it finished) ends first.
    const bool written = (!ahead_.stream || ahead_.stream == content || ahead_.stream->FinishAhead()) &&
                         content->FinishAhead();
    aheadFailed_ = aheadFailed_ || !written;
    return written;
}

std::string CPdfDocument::AheadFailure() const {
    if (!aheadFailed_) return {};
    // Without a writer or a recorded error, the message has no reason after the path.
    const int error = aheadWriter_ ? aheadWriter_->Error() : 0;
    return aheadPath_ + " cannot be written" + (error != 0 ? ": " + std::string(std::strerror(error)) : std::string());
}

// saved_ is set before anything is written, so even a failed Save refuses every later call.
bool CPdfDocument::Save(const char* path) {
    if (saved_ || !path) return false;
    saved_ = true;
    if (aheadWriter_) {
        // The member is emptied, and checks run in order: the rename first, then a failure already
        // recorded, then the writing, then the commit.
        const std::unique_ptr<AtomicFileWriter> writer = std::move(aheadWriter_);
        // Put under its own name first, so that a refused name or a failed write is told of it.
        const bool written = (aheadPath_ == path || writer->Retarget(path)) && !aheadFailed_ &&
                             Write(writer->File(), nullptr) && writer->Commit();
        ahead_.heldLimit = SIZE_MAX; // the file is closed
        return written;
    }
    AtomicFileWriter writer(path);
    FILE* file = writer.Open();
    return file && Write(file, nullptr) && writer.Commit();
}

} // namespace tracemill::render
