/*
 * Packs files into a zip archive through libzip, refusing bad input before anything is written.
 * First every file must be a regular file and no two different files may share an entry name. Then
 * an existing archive is opened, and each of its entries must have a safe name. Each distinct
 * entry gets a FileSource, which is handed to libzip as a callback source. libzip pulls the bytes
 * only during zip_close, so the progress callback runs then and can cancel the write. After a
 * successful close, the zip file's time is set to that of its newest entry.
 */
#include "platform/zip/zip_packer.h"

#include <zip.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <string_view>

namespace tracemill {
namespace {

// Only A–Z are folded. Other bytes, including UTF-8 sequences, compare as they are.
std::string lowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

// stat follows symbolic links, so a link to a regular file counts as one. info is filled even when
// the answer is false.
bool isRegularFile(const std::string& path, struct stat& info) {
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// One file to pack, read when the archive is written: the progress callback runs when the
// entry is opened, so it sees the entries one by one and can stop the write.
struct FileSource {
    // The full path, opened only when libzip sends ZIP_SOURCE_OPEN.
    std::string path;
    std::string entryName;
    // The position among the packed sources, which is what the progress callback receives.
    size_t index = 0;
    const ZipPackProgress* progress = nullptr;
    // Points at one flag shared by all sources of a pack, so a cancel can be told apart from a
    // failed write after zip_close.
    bool* stopped = nullptr;
    // Open only between ZIP_SOURCE_OPEN and ZIP_SOURCE_CLOSE or ZIP_SOURCE_FREE.
    std::FILE* file = nullptr;
    // Filled before the archive is opened; it gives both the size reported for ZIP_SOURCE_STAT and
    // the entry's time.
    struct stat info {};
    // Holds the reason for the last -1 returned, which libzip fetches with ZIP_SOURCE_ERROR.
    zip_error_t error{};
};

zip_int64_t fileSourceCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    FileSource& source = *static_cast<FileSource*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        // An empty progress function means nothing is asked. A false answer sets the shared flag
        // and fails the open with ZIP_ER_CANCELLED, which makes zip_close fail.
        if (*source.progress && !(*source.progress)(source.index, source.entryName)) {
            *source.stopped = true;
            zip_error_set(&source.error, ZIP_ER_CANCELLED, 0);
            return -1;
        }
        source.file = std::fopen(source.path.c_str(), "rb");
        if (!source.file) {
            zip_error_set(&source.error, ZIP_ER_OPEN, errno);
            return -1;
        }
        return 0;
    case ZIP_SOURCE_READ: {
        // A short count at end of file is not an error; returning 0 tells libzip the data has
        // ended. Only ferror marks a real read failure.
        const size_t got = std::fread(data, 1, size_t(length), source.file);
        if (got < length && std::ferror(source.file)) {
            zip_error_set(&source.error, ZIP_ER_READ, errno);
            return -1;
        }
        return zip_int64_t(got);
    }
    case ZIP_SOURCE_CLOSE:
        if (source.file) std::fclose(source.file);
        source.file = nullptr;
        return 0;
    case ZIP_SOURCE_STAT: {
        zip_stat_t* st = static_cast<zip_stat_t*>(data);
        // The size and time are reported from the earlier stat, not from the open file.
        zip_stat_init(st);
        st->size = zip_uint64_t(source.info.st_size);
        st->mtime = source.info.st_mtime;
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source.error, data, length);
    case ZIP_SOURCE_FREE:
        if (source.file) std::fclose(source.file);
        source.file = nullptr;
        return 0;
    // Only reading is offered, so libzip reads each file once from start to end.
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_READABLE;
    default:
        zip_error_set(&source.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

struct ArchiveCloser {
    // zip_discard frees the archive without writing it, so every early return leaves the zip file
    // untouched.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

std::string archiveError(zip_t* archive) {
    const char* text = zip_strerror(archive);
    return text ? text : "unknown error";
}

// The time of the archive's newest entry, or 0 when it has none.
time_t newestEntryTime(const std::string& zipPath) {
    int error = 0;
    Archive archive(zip_open(zipPath.c_str(), ZIP_RDONLY, &error));
    if (!archive) return 0;
    time_t newest = 0;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_MTIME))
            newest = std::max(newest, st.mtime);
    }
    return newest;
}

} // namespace

// Compares each file with every earlier one, so the cost grows with the square of the list. The
// break stops at the earliest match, so each file yields at most one pair. Two strings that are
// equal, or name the same device and inode (for example, a hard link), are one file. When stat
// fails and the strings differ, the files count as different.
std::vector<std::pair<std::string, std::string>> FindSameEntryNames(const std::vector<std::string>& files) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string name = lowerAscii(ZipEntryName(files[i]));
        for (size_t j = 0; j < i; ++j) {
            if (lowerAscii(ZipEntryName(files[j])) != name) continue;
            struct stat a {}, b {};
            const bool sameFile = files[i] == files[j] || (::stat(files[i].c_str(), &a) == 0 &&
                                                           ::stat(files[j].c_str(), &b) == 0 &&
                                                           a.st_dev == b.st_dev && a.st_ino == b.st_ino);
            if (!sameFile) pairs.emplace_back(files[j], files[i]);
            break;
        }
    }
    return pairs;
}

std::string ZipEntryName(const std::string& path) {
    // Only '/' separates folders, so a backslash stays part of the name. A path ending in '/'
    // gives an empty name.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsSafeZipEntryName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    // A second character ':' marks a drive, as in "C:plan.dwg".
    if (name.size() >= 2 && name[1] == ':') return false;
    size_t start = 0;
    // The loop uses <= so that a trailing separator yields a final empty part. For example,
    // "a/../b" splits into "a", "..", "b" and is refused, while "a/" splits into "a" and "" and
    // passes.
    while (start <= name.size()) {
        const size_t end = name.find_first_of("/\\", start);
        const std::string_view part =
            std::string_view(name).substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..") return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

ZipPackOutcome ZipPackFiles(const std::string& zipPath, const std::vector<std::string>& files,
                            const std::string& password, const ZipPackProgress& progress) {
    // Everything that can be checked is checked before the archive is touched.
    for (const std::string& path : files) {
        struct stat info {};
        if (!isRegularFile(path, info)) return {ZipPackResult::MissingFile, path};
    }
    if (const auto same = FindSameEntryNames(files); !same.empty())
        return {ZipPackResult::DuplicateName, same.front().first + "\n" + same.front().second};
    // The archive is declared after sources and stopped, so it is destroyed first. Its FREE
    // callbacks still find their states alive.
    std::vector<std::unique_ptr<FileSource>> sources;
    bool stopped = false;
    for (const std::string& path : files) {
        auto source = std::make_unique<FileSource>();
        source->path = path;
        source->entryName = ZipEntryName(path);
        // The result is ignored because the first loop already proved the file regular; this stat
        // refills the size and time for the entry.
        isRegularFile(path, source->info);
        // Different files of one name were refused above, so any match here is the same file
        // listed again. It is packed once.
        if (std::any_of(sources.begin(), sources.end(), [&](const auto& earlier) {
                return lowerAscii(earlier->entryName) == lowerAscii(source->entryName);
            }))
            continue;  // one file named twice
        source->index = sources.size();
        source->progress = &progress;
        source->stopped = &stopped;
        zip_error_init(&source->error);
        sources.push_back(std::move(source));
    }

    struct stat zipInfo {};
    const bool exists = ::stat(zipPath.c_str(), &zipInfo) == 0;
    // An existing path that is not a regular file, such as a folder, is refused as no zip.
    if (exists && !S_ISREG(zipInfo.st_mode)) return {ZipPackResult::NotAZip, zipPath};
    int openError = 0;
    // An existing archive is opened for adding with consistency checks. A missing one is created
    // with ZIP_EXCL, which fails if a file appears at that path in between.
    Archive archive(zip_open(zipPath.c_str(), exists ? ZIP_CHECKCONS : ZIP_CREATE | ZIP_EXCL, &openError));
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        // A file that is no archive, or is inconsistent, counts as NotAZip; any other open error
        // counts as a write failure with libzip's message.
        const ZipPackOutcome outcome{openError == ZIP_ER_NOZIP || openError == ZIP_ER_INCONS ? ZipPackResult::NotAZip
                                                                                            : ZipPackResult::WriteFailed,
                                     zipPath + ": " + zip_error_strerror(&error)};
        zip_error_fini(&error);
        return outcome;
    }
    const zip_int64_t existing = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < existing; ++i) {
        // Names are taken raw, so the bytes checked are exactly the bytes an unzip tool would
        // write.
        const char* name = zip_get_name(archive.get(), zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (!name || !IsSafeZipEntryName(name)) return {ZipPackResult::UnsafeEntry, name ? name : "(unnamed)"};
    }

    for (const auto& owned : sources) {
        FileSource* state = owned.get();
        zip_source_t* source = zip_source_function(archive.get(), fileSourceCallback, state);
        if (!source) return {ZipPackResult::WriteFailed, archiveError(archive.get())};
        const zip_int64_t index =
            zip_file_add(archive.get(), state->entryName.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // A source that zip_file_add refused is still owned here and must be freed.
            zip_source_free(source);
            return {ZipPackResult::WriteFailed, archiveError(archive.get())};
        }
        const zip_uint64_t entry = zip_uint64_t(index);
        // Level 0 asks for deflate's default level. An empty password leaves the entry
        // unencrypted.
        if (zip_set_file_compression(archive.get(), entry, ZIP_CM_DEFLATE, 0) != 0 ||
            zip_file_set_mtime(archive.get(), entry, state->info.st_mtime, 0) != 0 ||
            (!password.empty() &&
             zip_file_set_encryption(archive.get(), entry, ZIP_EM_TRAD_PKWARE, password.c_str()) != 0))
            return {ZipPackResult::WriteFailed, archiveError(archive.get())};
    }

    // libzip writes the archive under a temporary name beside it and renames it when complete.
    if (zip_close(archive.get()) != 0) {
        // The message is taken before checking the flag, because a cancel from the callback also
        // shows up as a close failure.
        const std::string reason = archiveError(archive.get());
        if (stopped) return {ZipPackResult::Stopped, zipPath};
        return {ZipPackResult::WriteFailed, zipPath + ": " + reason};
    }
    // zip_close already freed the archive, so the deleter must not discard it again.
    archive.release();

    // The archive is reopened to read the entries' times. A result of 0 leaves the file's time as
    // written. Access and modification time are both set, and a failure is ignored.
    if (const time_t newest = newestEntryTime(zipPath)) {
        const struct timespec times[2] = {{newest, 0}, {newest, 0}};
        ::utimensat(AT_FDCWD, zipPath.c_str(), times, 0);
    }
    return {ZipPackResult::Done, zipPath};
}

} // namespace tracemill
