// Fuzz harness of the support files as the program reads them from disk: the input written to a
// language file (".lan"), a pen-set file (".cps") and a linetype file (".lin") and read back
// through the paths the program opens them by.
//   .lan  LanguageTable::LoadFile holds what the file's bytes give, and every text fills in.
//   .cps  every record the file lists and holds whole writes back to a record that reads the
//         same entries under the same name.
//   .lin  the file read from its path gives the linetypes of its text (unless it is refused as
//         binary), and each fills a linetype record with its name, dashes and pattern length.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "app/services/language_texts.h"
#include "app/shell/linetype_file.h"
#include "app/shell/pen_set_file.h"
#include "toolkit/core/table_records.h"

using namespace tracemill;

namespace {

std::string writeInput(const std::string& bytes, const char* extension) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("tracemill_fuzz_support_" + std::to_string(getpid()) + extension))
                                 .string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

void languageFile(const std::string& bytes) {
    const std::string path = writeInput(bytes, ".lan");
    LanguageTable fromFile;
    const bool read = fromFile.LoadFile(path);
    std::filesystem::remove(path);
    LanguageTable fromBytes;
    fromBytes.LoadBytes(bytes);
    if (!read || fromFile.Size() != fromBytes.Size()) std::abort();
    for (size_t i = 0; i < fromFile.Size(); ++i) {
        if (fromFile.Key(i) != fromBytes.Key(i) || fromFile.Text(i) != fromBytes.Text(i)) std::abort();
        FormatLanguageText(fromFile.Text(i), {"one", "two", "three"});
    }
}

void penSetFile(const std::string& bytes) {
    const std::string path = writeInput(bytes, ".cps");
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::string> names = ReadPenSetFileNames(file);
    for (const std::string& name : names) {
        file.clear();
        file.seekg(0);
        const std::optional<PenSetEntries> entries = ReadPenSetFileRecord(file, name);
        if (!entries) continue;
        std::ostringstream written;
        if (!WritePenSetFileSignature(written) || !WritePenSetFileRecord(written, name, *entries)) std::abort();
        std::istringstream back(written.str());
        const std::optional<PenSetEntries> again = ReadPenSetFileRecord(back, name);
        if (!again) std::abort();
        for (size_t i = 0; i < kPenSetEntryCount; ++i) {
            const PenSetEntry& a = (*entries)[i];
            const PenSetEntry& b = (*again)[i];
            // NaN widths compare by their bits.
            if (a.destinationColor != b.destinationColor ||
                std::memcmp(&a.width, &b.width, sizeof a.width) != 0)
                std::abort();
        }
    }
    file.close();
    std::filesystem::remove(path);
}

void linetypeFile(const std::string& bytes) {
    const std::string path = writeInput(bytes, ".lin");
    std::vector<LinetypeFileEntry> entries;
    const LinetypeFileError error = ReadLinetypeFile(path, &entries);
    std::filesystem::remove(path);
    if (error == LinetypeFileError::Missing || error == LinetypeFileError::Unreadable) std::abort();
    if (error == LinetypeFileError::Binary) return;
    std::istringstream text(bytes);
    if (entries != ReadLinetypeFile(text)) std::abort();
    for (const LinetypeFileEntry& entry : entries) {
        LinetypeRecord record;
        FillLinetypeRecord(entry, record);
        if (record.name != entry.name || record.dashCount != entry.elementCount ||
            record.patternLength != entry.patternLength)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    languageFile(bytes);
    penSetFile(bytes);
    linetypeFile(bytes);
    return 0;
}
