// CPdfDocument: a PDF 1.2 file held in memory and written in one pass. A new document holds
// the catalog (1) with the outlines root (2) and the pages root (3), the shared ProcSet array
// (4) and the information dictionary (5) with its producer; pages, contents and bookmarks
// take the next numbers of the document's counter as they are made. Saved once; a document
// can be written while its pages are drawn (WriteAheadTo).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "app/render/pdf/pdf_structure.h"
#include "app/render/pdf/pdf_xref_table.h"

namespace tracemill {
class AtomicFileWriter;
}

namespace tracemill::render {

class CPdfDocument : public CPdfObject {
public:
    CPdfDocument();
    ~CPdfDocument() override;

    CPdfCatalog* GetCatalog() const { return catalog_.get(); }
    // The next object number; every call that makes an indirect object takes it.
    int32_t* GetObjectCounter() { return &nextNumber_; }

    // Sets a string entry of the information dictionary ("Title", "Author", ...).
    void SetInfo(const char* key, const char* text);
    // A resource every page can refer to; the document writes it.
    void AddSharedResource(const char* key, std::unique_ptr<CPdfIndirectObject> object);
    // Refers the page's resources to every shared resource.
    void AddSharedResources(CPdfPage* page);

    // Opens the file for `path` now (under a temporary name), so that the pages' content goes
    // into it while they are drawn instead of growing in memory (CPdfFileAhead): each content
    // PageStarted names goes in as it is deflated once it holds `heldLimit` compressed bytes,
    // each PageFinished names goes in whole. Called once, before anything is drawn. A document
    // whose name is not known yet opens it for a path in the folder where it will most likely
    // be saved: Save puts the file under its own path. False when the file cannot be made:
    // the document then holds everything until Save, which reports why the file cannot be
    // written.
    bool WriteAheadTo(const char* path, size_t heldLimit = kAheadHeldLimit);
    // A page's content is about to be drawn; nothing when the document is not written ahead.
    void PageStarted(CPdfContent* content);
    // A page's content is complete: in a document written ahead it goes into the file now and
    // its memory is given back, so that a document of many pages holds one page at a time. A
    // document of one page need not call it: a small page then keeps its place after the
    // objects that refer to it. False when the file could not take it (Save then fails).
    bool PageFinished(CPdfContent* content);
    // Why the file opened ahead could not take a page: "PATH cannot be written: REASON" (the
    // system's reason of the write that failed); empty while it took every page.
    std::string AheadFailure() const;
    // Writes the file under a temporary name and renames it over `path`; false when anything
    // fails (no file is left then) and on every call after the first. A file opened ahead for
    // another path is renamed to `path`, or copied there from another file system.
    bool Save(const char* path);

    // Compressed bytes a content stream holds before it goes into a file opened ahead: every
    // page smaller than this is written as it always was.
    static constexpr size_t kAheadHeldLimit = size_t(4) << 20;
    // The whole file: header, catalog with both trees, shared resources, information,
    // cross-reference table, trailer. `xref` is not used: the document has its own table.
    bool Write(FILE* file, CPdfXrefTable* xref) override;

private:
    void SettleDrawing();

    int32_t nextNumber_ = 1;
    std::unique_ptr<CPdfCatalog> catalog_;
    CPdfDictionary sharedResources_;
    std::unique_ptr<CPdfIndirectObject> info_;
    CPdfDictionary trailer_;
    CPdfXrefTable xref_;
    std::unique_ptr<AtomicFileWriter> aheadWriter_;
    std::string aheadPath_;
    CPdfFileAhead ahead_;
    // The content of the page PageStarted named last. Its text may still be deflating on
    // another thread: before the document writes into the file ahead or changes what its
    // streams see of it, the stream settles, so that the file is the same whatever the threads'
    // timing.
    CPdfContent* drawing_ = nullptr;
    bool aheadFailed_ = false; // the file ahead has lost a write: it cannot be saved
    bool saved_ = false;
};

} // namespace tracemill::render
