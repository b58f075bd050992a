// The data of the transmittal package without its window: the tree of scanned drawings with
// their dependent files, and the flat list of every file (drawings, dependencies and extra
// files) with its size, how many drawings refer to it and whether it is packed (checked).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tracemill {

struct TransmitFileRecord {
    std::string path;        // the identity of the file, compared without regard to case
    int64_t size = 0;        // 0 for a file that does not exist
    int32_t references = 0;  // drawings (or extra-file additions) that refer to it
    bool checked = true;     // packed
    bool missing = false;    // exists nowhere: listed unchecked, so it is never packed as empty
};

struct TransmitDrawingItem {
    std::string path;
    std::vector<std::string> children;
};

// The size text of a number of bytes: "700 Bytes", "2.00 Kb", "3.00 Mb"; a total shows
// megabytes with three decimals ("3.000 Mb"). `bytesWord` is the language's "Bytes".
std::string FormatTransmitSize(int64_t bytes, bool total, const std::string& bytesWord);

class TransmitFileList {
public:
    // Adds a scan result (each drawing's path, its files, "*****" between drawings): a tree
    // item per drawing, every entry to the list; then sorts the list.
    void AddScanResult(const std::vector<std::string>& entries);
    // Adds an extra file to the list only; then sorts the list.
    void AddExtraFile(const std::string& path);
    // Removes the drawing of tree item `index` and releases its files: a file no other
    // drawing refers to leaves the list.
    void RemoveDrawing(size_t index);
    void Clear();

    void SetChecked(size_t index, bool checked);
    void SetAllChecked(bool checked);

    const std::vector<TransmitDrawingItem>& Drawings() const { return drawings_; }
    const std::vector<TransmitFileRecord>& Files() const { return files_; }
    size_t CheckedCount() const;
    int64_t CheckedSize() const;
    std::vector<std::string> CheckedPaths() const;  // in list order

    // "Total files: N, pack files: M, total size of pack files: S" in the language's words.
    std::string Summary() const;
    // "Create package" is possible with a destination and at least one checked file.
    bool CanCreatePackage(const std::string& destination) const;

private:
    void addToList(const std::string& path);
    void release(const std::string& path);
    void sort();

    std::vector<TransmitDrawingItem> drawings_;
    std::vector<TransmitFileRecord> files_;
};

} // namespace tracemill
