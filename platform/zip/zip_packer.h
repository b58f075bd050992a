// Packs files into a zip file, the stand-in for the zip library the transmittal package used:
// each file is an entry named by its file name alone (no folders), deflated at the default
// level, with the file's time; an existing zip file is added to, and an entry of the same name
// is replaced; with a password every new entry is encrypted the traditional PKWARE way, which
// every unzip tool reads (and which protects little). The archive is written under a
// temporary name in its folder and renamed over the zip file only when complete, and the zip
// file then gets the time of its newest entry.
//
// Nothing is written when the input is wrong: a zip path naming a file that is no zip
// archive, an archive holding an entry whose name could unpack outside its folder (an
// absolute name, a drive, a ".." component), a file to pack that is missing or no regular
// file, and two files of one name (letter case ignored) from different folders are refused
// before anything is written.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tracemill {

enum class ZipPackResult {
    Done,
    Stopped,          // the progress callback asked to stop; the zip file is as it was
    NotAZip,          // the zip path names a file that is no zip archive
    UnsafeEntry,      // the existing archive holds an entry with an unsafe name
    MissingFile,      // a file to pack does not exist or is no regular file
    DuplicateName,    // two files to pack have one entry name
    WriteFailed,      // the archive could not be read or written
};

struct ZipPackOutcome {
    ZipPackResult result = ZipPackResult::Done;
    std::string detail;  // the file or entry concerned, or libzip's reason
};

// Called before each file is packed with its index in the list and its entry name; false
// stops the packing.
using ZipPackProgress = std::function<bool(size_t index, const std::string& entryName)>;

// Packs `files` (full paths, in this order) into `zipPath`; an empty password encrypts nothing.
ZipPackOutcome ZipPackFiles(const std::string& zipPath, const std::vector<std::string>& files,
                            const std::string& password, const ZipPackProgress& progress);

// The pairs (earlier, later) of different files of the list that have one entry name, letter
// case ignored (they would overwrite each other where the package is unpacked). A file named
// twice is no pair.
std::vector<std::pair<std::string, std::string>> FindSameEntryNames(const std::vector<std::string>& files);

// The entry name of a file: the part behind its last '/'.
std::string ZipEntryName(const std::string& path);

// True when an entry name unpacks inside the folder it is unpacked into: not empty, not
// absolute ('/' or '\' first, or a drive letter), and no ".." component.
bool IsSafeZipEntryName(const std::string& name);

} // namespace tracemill
