/*
 * Keeps the data of a transmittal package: a tree of scanned drawings with their dependent files,
 * and a flat, sorted list of every file with its size, reference count and packed flag. Scan
 * results and extra files both go through addToList, which raises the count of a repeated path
 * instead of listing it twice. RemoveDrawing undoes those counts through release, which drops a
 * record when its count falls to zero. The list is re-sorted after each addition, so indices given
 * to SetChecked refer to the current order.
 */
#include "app/batch/transmit_file_list.h"

#include <algorithm>
#include <cstdio>

#include "app/services/file_paths.h"
#include "app/services/language_texts.h"
#include "toolkit/core/name_compare.h"

namespace tracemill {
namespace {

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace

// The tests are strict: 1024 bytes shows "1024 Bytes", 1536 shows "1.50 Kb", and 1048576 shows
// "1024.00 Kb".
std::string FormatTransmitSize(int64_t bytes, bool total, const std::string& bytesWord) {
    if (bytes > 1048576) return fixed(double(bytes) / 1048576, total ? 3 : 2) + " Mb";
    if (bytes > 1024) return fixed(double(bytes) / 1024, 2) + " Kb";
    return std::to_string(bytes) + " " + bytesWord;
}

// A line starting with '*' ends the current drawing, so the next entry opens a new tree item.
// `parent` is set only right after a push_back, so it never outlives a reallocation.
void TransmitFileList::AddScanResult(const std::vector<std::string>& entries) {
    TransmitDrawingItem* parent = nullptr;
    for (const std::string& entry : entries) {
        if (!entry.empty() && entry[0] == '*') {
            parent = nullptr;
            continue;
        }
        if (!parent) {
            drawings_.push_back({entry, {}});
            parent = &drawings_.back();
        } else {
            parent->children.push_back(entry);
        }
        addToList(entry);
    }
    sort();
}

void TransmitFileList::AddExtraFile(const std::string& path) {
    addToList(path);
    sort();
}

// A repeat keeps the first spelling, size and checked state; a missing file is listed with size 0
// and unchecked.
void TransmitFileList::addToList(const std::string& path) {
    for (TransmitFileRecord& record : files_) {
        if (dbEqualsNoCase(record.path, path)) {
            ++record.references;
            return;
        }
    }
    TransmitFileRecord record;
    record.path = path;
    record.missing = !FileExists(path);
    record.size = record.missing ? 0 : GetFileSizeByName(path);
    record.references = 1;
    record.checked = !record.missing;
    files_.push_back(record);
}

void TransmitFileList::release(const std::string& path) {
    for (auto it = files_.begin(); it != files_.end(); ++it) {
        if (!dbEqualsNoCase(it->path, path)) continue;
        // A path not in the list is ignored.
        if (--it->references <= 0) files_.erase(it);
        return;
    }
}

void TransmitFileList::RemoveDrawing(size_t index) {
    if (index >= drawings_.size()) return;
    // Each mention is released once, matching the counts addToList gave.
    for (const std::string& child : drawings_[index].children) release(child);
    release(drawings_[index].path);
    drawings_.erase(drawings_.begin() + std::ptrdiff_t(index));
}

void TransmitFileList::Clear() {
    drawings_.clear();
    files_.clear();
}

void TransmitFileList::sort() {
    // stable_sort keeps files that CompareFilesByKind ranks equal in their order of addition.
    std::stable_sort(files_.begin(), files_.end(), [](const TransmitFileRecord& a, const TransmitFileRecord& b) {
        return CompareFilesByKind(a.path, b.path) < 0;
    });
}

void TransmitFileList::SetChecked(size_t index, bool checked) {
    // A missing file can never be checked.
    if (index < files_.size()) files_[index].checked = checked && !files_[index].missing;
}

void TransmitFileList::SetAllChecked(bool checked) {
    for (size_t i = 0; i < files_.size(); ++i) SetChecked(i, checked);
}

size_t TransmitFileList::CheckedCount() const {
    return size_t(std::count_if(files_.begin(), files_.end(), [](const TransmitFileRecord& r) { return r.checked; }));
}

int64_t TransmitFileList::CheckedSize() const {
    int64_t sum = 0;
    for (const TransmitFileRecord& record : files_)
        if (record.checked) sum += record.size;
    return sum;
}

std::vector<std::string> TransmitFileList::CheckedPaths() const {
    std::vector<std::string> paths;
    for (const TransmitFileRecord& record : files_)
        if (record.checked) paths.push_back(record.path);
    return paths;
}

std::string TransmitFileList::Summary() const {
    // The total shows megabytes with three decimals.
    const std::string size = FormatTransmitSize(CheckedSize(), true, LookupText("TransmitBytes", "Bytes"));
    return FormatLanguageText("%s %d, %s %d, %s %s",
                              {LookupText("TransmitTotalFiles", "Total files:"), std::to_string(files_.size()),
                               LookupText("TransmitPackFiles", "pack files:"), std::to_string(CheckedCount()),
                               LookupText("TransmitPackFileSize", "total size of pack files:"), size});
}

bool TransmitFileList::CanCreatePackage(const std::string& destination) const {
    return !destination.empty() && CheckedCount() > 0;
}

} // namespace tracemill
