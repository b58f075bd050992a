/*
 * Reads and writes pen-set files in the layout the header describes: the writers append a
 * signature and then records, and each reader first rewinds the stream, checks the signature and
 * then walks the records from the first name. Records carry no length, so reaching a record means
 * reading or skipping the 2560 entry bytes of every record before it. readEntries does both jobs
 * and decodes through PenSetEntryLayout only when it is given somewhere to put the entries.
 */
#include "app/shell/pen_set_file.h"

#include <bit>

#include "base/binary_layout.h"
#include "app/services/text_file_reading.h"
#include "toolkit/core/name_compare.h"

namespace tracemill {

namespace {

// One entry as stored.
struct StoredPenSetEntry {
    // The layout encodes the members in this order, so the colour index is the first two bytes of
    // each entry and the width's eight bytes follow it.
    int16_t destinationColor;
    // The width is held as its raw bit pattern so that the little-endian layout can encode it as
    // an integer, and bit_cast turns it back into the same double.
    uint64_t widthBits;
};
using PenSetEntryLayout = LittleEndianLayout<&StoredPenSetEntry::destinationColor, &StoredPenSetEntry::widthBits>;
static_assert(PenSetEntryLayout::kSize == kPenSetEntryBytes);

bool readSignature(std::istream& file) {
    file.clear();
    file.seekg(0);
    const std::string first = ReadNulTerminatedString(file);
    // The constant ends with the signature's NUL byte, which is dropped before comparing with the
    // string read.
    return file && first == kPenSetFileSignature.substr(0, kPenSetFileSignature.size() - 1);
}

// Reads (into `entries` when given) or skips the 256 entries of a record; false when the
// file ends first.
bool readEntries(std::istream& file, PenSetEntries* entries) {
    PenSetEntryLayout::Bytes bytes;
    for (size_t i = 0; i < kPenSetEntryCount; ++i) {
        if (!file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) return false;
        if (entries) {
            const StoredPenSetEntry stored = PenSetEntryLayout::decode(bytes);
            (*entries)[i] = PenSetEntry{std::bit_cast<double>(stored.widthBits), stored.destinationColor};
        }
    }
    return true;
}

} // namespace

PenSetEntries DefaultPenSetEntries() {
    PenSetEntries entries;
    for (size_t i = 0; i < entries.size(); ++i) entries[i] = PenSetEntry{0.0, int16_t(i)};
    return entries;
}

bool WritePenSetFileSignature(std::ostream& file) {
    file.write(kPenSetFileSignature.data(), std::streamsize(kPenSetFileSignature.size()));
    return bool(file);
}

bool WritePenSetFileRecord(std::ostream& file, std::string_view name, const PenSetEntries& entries) {
    // An empty name would read back as the end of the record list, so nothing is written for it.
    if (name.empty()) return bool(file);
    file.write(name.data(), std::streamsize(name.size()));
    file.put('\0');
    for (const PenSetEntry& entry : entries) {
        const auto bytes =
            PenSetEntryLayout::encode(StoredPenSetEntry{entry.destinationColor, std::bit_cast<uint64_t>(entry.width)});
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    return bool(file);
}

std::vector<std::string> ReadPenSetFileNames(std::istream& file) {
    std::vector<std::string> names;
    if (!readSignature(file)) return names;
    for (std::string name = ReadNulTerminatedString(file); !name.empty(); name = ReadNulTerminatedString(file)) {
        names.push_back(std::move(name));
        // The name is kept before its entries are read, so a record cut short is still listed and
        // ends the list.
        if (!readEntries(file, nullptr)) break;
    }
    return names;
}

std::optional<PenSetEntries> ReadPenSetFileRecord(std::istream& file, std::string_view name) {
    if (!readSignature(file)) return std::nullopt;
    for (std::string stored = ReadNulTerminatedString(file); !stored.empty(); stored = ReadNulTerminatedString(file)) {
        if (dbEqualsNoCase(stored, name)) {
            PenSetEntries entries;
            if (!readEntries(file, &entries)) return std::nullopt;
            return entries;
        }
        // Skipping this record's entries leaves the stream at the next record's name.
        if (!readEntries(file, nullptr)) return std::nullopt;
    }
    return std::nullopt;
}

} // namespace tracemill
