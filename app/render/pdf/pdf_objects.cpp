/*
 * Writes each value of the object model as PDF text through PdfPut, returning false at the first
 * failed write so that the failure reaches the document's Write. An indirect object records its
 * file offset in the cross-reference table, writes "n 0 obj", its value and "endobj", and for a
 * stream also writes the stream's length object right after. A stream that already went into a
 * file opened ahead is skipped whole. Dictionaries keep insertion order, and Set replaces an entry
 * where it stands.
 */
#include "app/render/pdf/pdf_objects.h"

#include <charconv>
#include <cstring>

#include "app/render/devices/device_number_format.h"
#include "app/render/pdf/pdf_content.h"
#include "app/render/pdf/pdf_xref_table.h"

namespace tracemill::render {

namespace {

// 24 characters hold any 64-bit integer with its sign, so to_chars cannot run out of room and its
// end pointer is used without a check.
bool PutInteger(FILE* file, int64_t value) {
    char text[24];
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
    return PdfPut(file, std::string_view(text, size_t(result.ptr - text)));
}

} // namespace

// Empty text succeeds without a write; a short fwrite counts as a failure.
bool PdfPut(FILE* file, std::string_view text) {
    return text.empty() || std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

bool CPdfBool::Write(FILE* file, CPdfXrefTable*) { return PdfPut(file, value_ ? "true" : "false"); }

bool CPdfInteger::Write(FILE* file, CPdfXrefTable*) { return PutInteger(file, value_); }

// FormatDeviceNumber returns the length it wrote, with two decimals.
bool CPdfReal::Write(FILE* file, CPdfXrefTable*) {
    char text[kDeviceNumberBufferSize];
    return PdfPut(file, std::string_view(text, FormatDeviceNumber(value_, text, 2)));
}

bool CPdfName::Write(FILE* file, CPdfXrefTable*) { return PdfPut(file, "/") && PdfPut(file, text_); }

// Only the backslash and the parentheses are escaped; every other byte goes as it is. For example
// a(b becomes (a\(b). The reservation is only a start, since escapes grow the text.
bool CPdfString::Write(FILE* file, CPdfXrefTable*) {
    std::string text;
    text.reserve(text_.size() + 2);
    text += '(';
    for (char c : text_) {
        if (c == '\\' || c == '(' || c == ')') text += '\\';
        text += c;
    }
    text += ')';
    return PdfPut(file, text);
}

// Items are separated by one blank and a null item is written as null, so the ProcSet array is
// written [/PDF /Text].
bool CPdfArray::Write(FILE* file, CPdfXrefTable* xref) {
    if (!PdfPut(file, "[")) return false;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (i > 0 && !PdfPut(file, " ")) return false;
        if (!(items_[i] ? items_[i]->Write(file, xref) : PdfPut(file, "null"))) return false;
    }
    return PdfPut(file, "]");
}

void CPdfArray::Add(std::unique_ptr<CPdfObject> item) { items_.push_back(std::move(item)); }
void CPdfArray::AddBool(bool value) { Add(std::make_unique<CPdfBool>(value)); }
void CPdfArray::AddInteger(int32_t value) { Add(std::make_unique<CPdfInteger>(value)); }
void CPdfArray::AddReal(double value) { Add(std::make_unique<CPdfReal>(value)); }
void CPdfArray::AddName(const char* text) { Add(std::make_unique<CPdfName>(text)); }
void CPdfArray::AddString(const char* text) { Add(std::make_unique<CPdfString>(text)); }

CPdfObject* CPdfArray::GetAt(size_t i) const { return i < items_.size() ? items_[i].get() : nullptr; }

// Out-of-range indices leave the array unchanged, here and in RemoveAt.
void CPdfArray::SetAt(size_t i, std::unique_ptr<CPdfObject> item) {
    if (i < items_.size()) items_[i] = std::move(item);
}

void CPdfArray::RemoveAt(size_t i) {
    if (i < items_.size()) items_.erase(items_.begin() + std::ptrdiff_t(i));
}

// An entry lacking its key or value writes nothing, but the dictionary still writes the line feed
// before it.
bool CPdfDictEntry::Write(FILE* file, CPdfXrefTable* xref) {
    if (!key_ || !value_) return true;
    return key_->Write(file, xref) && PdfPut(file, " ") && value_->Write(file, xref);
}

bool CPdfDictionary::Write(FILE* file, CPdfXrefTable* xref) {
    if (!PdfPut(file, "<<")) return false;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (i > 0 && !PdfPut(file, "\n")) return false;
        if (!entries_[i]->Write(file, xref)) return false;
    }
    return PdfPut(file, ">>");
}

// Duplicate keys are kept and both are written; Set, Remove and FindEntry act on the first of
// them.
void CPdfDictionary::Add(const char* key, std::unique_ptr<CPdfObject> value) {
    entries_.push_back(std::make_unique<CPdfDictEntry>(std::make_unique<CPdfName>(key), std::move(value)));
}

// The whole entry is replaced, with a new key object, at the old position, so the written order
// does not change.
void CPdfDictionary::Set(const char* key, std::unique_ptr<CPdfObject> value) {
    for (std::unique_ptr<CPdfDictEntry>& entry : entries_) {
        if (entry->Key() && entry->Key()->Text() == key) {
            entry = std::make_unique<CPdfDictEntry>(std::make_unique<CPdfName>(key), std::move(value));
            return;
        }
    }
    Add(key, std::move(value));
}

void CPdfDictionary::SetName(const char* key, const char* name) { Set(key, std::make_unique<CPdfName>(name)); }
void CPdfDictionary::SetInteger(const char* key, int32_t value) {
    Set(key, std::make_unique<CPdfInteger>(value));
}
void CPdfDictionary::SetReal(const char* key, double value) { Set(key, std::make_unique<CPdfReal>(value)); }
void CPdfDictionary::SetBool(const char* key, bool value) { Set(key, std::make_unique<CPdfBool>(value)); }
// Unlike the other setters, a null key or text is ignored.
void CPdfDictionary::SetString(const char* key, const char* text) {
    if (key && text) Set(key, std::make_unique<CPdfString>(text));
}

// Only the first entry with this key is removed.
void CPdfDictionary::Remove(const char* key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if ((*it)->Key() && (*it)->Key()->Text() == key) {
            entries_.erase(it);
            return;
        }
    }
}

CPdfDictEntry* CPdfDictionary::FindEntry(const char* key) const {
    for (const std::unique_ptr<CPdfDictEntry>& entry : entries_) {
        if (entry->Key() && entry->Key()->Text() == key) return entry.get();
    }
    return nullptr;
}

CPdfObject* CPdfDictionary::GetValue(const char* key) const {
    const CPdfDictEntry* entry = FindEntry(key);
    return entry ? entry->Value() : nullptr;
}

// The number is taken when the object is made, so numbers follow construction order, not the order
// of writing.
CPdfIndirectObject::CPdfIndirectObject(int32_t* counter, std::unique_ptr<CPdfObject> value)
    : value_(std::move(value)), number_((*counter)++) {}

bool CPdfIndirectObject::Write(FILE* file, CPdfXrefTable* xref) {
    // FinishAhead has already written this stream's object, end and length object into the file.
    if (value_ && value_->IsStream() && static_cast<CPdfContent&>(*value_).WrittenAhead()) return true;
    return WriteHead(file, xref) && (value_ ? value_->Write(file, xref) : PdfPut(file, "null")) &&
           WriteTail(file, xref);
}

// The entry records the offset where "n 0 obj" starts, with generation 0 and marked in use. A
// table must be given here, since it is used without a check.
bool CPdfIndirectObject::WriteHead(FILE* file, CPdfXrefTable* xref) const {
    const long offset = std::ftell(file);
    if (offset < 0) return false;
    xref->Add(number_, offset, 0, true);
    return PutInteger(file, number_) && PdfPut(file, " 0 obj\n");
}

bool CPdfIndirectObject::WriteTail(FILE* file, CPdfXrefTable* xref) const {
    if (!PdfPut(file, "\nendobj\n")) return false;
    // A stream's length object is written only after its holder's endobj, once the stream's data
    // and thus its length are known.
    if (value_ && value_->IsStream()) return static_cast<CPdfContent&>(*value_).LengthObject().Write(file, xref);
    return true;
}

// Without a target the reference is written as null; the generation is always 0.
bool CPdfReference::Write(FILE* file, CPdfXrefTable*) {
    if (!target_) return PdfPut(file, "null");
    return PutInteger(file, target_->Number()) && PdfPut(file, " ") && PutInteger(file, target_->Generation()) &&
           PdfPut(file, " R");
}

// dictionary_ points into the value it owns, so it stays valid only while the value is not
// replaced, which is why SetValue is hidden.
CPdfDictObject::CPdfDictObject(int32_t* counter) : CPdfIndirectObject(counter) {
    auto dictionary = std::make_unique<CPdfDictionary>();
    dictionary_ = dictionary.get();
    SetValue(std::move(dictionary));
}

} // namespace tracemill::render
