/*
 * Tests ZipPackFiles, which packs files into one zip under their base names, calls a progress
 * callback with each file's index and entry name, and returns an outcome holding a result and a
 * detail text. The tests check packing, repacking into an existing zip, password encryption,
 * refusal of bad input before anything is written, and stops or failed writes that must leave no
 * partial zip. Each result is checked two ways: through libzip directly, via readEntries, and
 * through the unzip tool via runCommand, guarded by TM_REQUIRE_TOOL. A last test checks the rules
 * for entry names on their own.
 */
#include <gtest/gtest.h>

#include <zip.h>

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "external_tools.h"
#include "platform/zip/zip_packer.h"
#include "temp_folder.h"
#include "test_paths.h"

namespace tracemill::test {
namespace {

namespace fs = std::filesystem;

// Turns a file's bytes into a string so that whole contents compare with EXPECT_EQ and print on a
// mismatch.
std::string fileBytes(const std::string& path) {
    const std::vector<uint8_t> bytes = readFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// The files that leave the folder, sorted.
std::vector<std::string> folderEntries(const fs::path& folder) {
    // Only file names, not full paths, so that two listings of the same folder taken at different
    // times compare equal.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // directory_iterator gives no defined order, so the names are sorted before lists are
    // compared.
    std::sort(names.begin(), names.end());
    return names;
}

// One entry as libzip's stat reports it; encryption holds libzip's method code, such as
// ZIP_EM_NONE or ZIP_EM_TRAD_PKWARE.
struct EntryInfo {
    std::string name;
    uint16_t encryption = 0;
    time_t mtime = 0;
};

// Reads the entries in index order with libzip in read-only mode, apart from the packer. An
// archive that won't open gives an empty list, so the tests that need entries also compare the
// names.
std::vector<EntryInfo> readEntries(const std::string& zipPath) {
    std::vector<EntryInfo> entries;
    int error = 0;
    zip_t* archive = zip_open(zipPath.c_str(), ZIP_RDONLY, &error);
    if (!archive) return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(archive, zip_uint64_t(i), 0, &st);
        entries.push_back({st.name, st.encryption_method, st.mtime});
    }
    // zip_discard closes the archive without writing it, so reading leaves the zip's bytes and
    // time as they were.
    zip_discard(archive);
    return entries;
}

time_t fileTime(const std::string& path) {
    // The info is zero-initialised, so a path that stat cannot read gives the time 0.
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mtime;
}

// Sets both the access and the modification time to whole seconds, so that tests can choose which
// file is newest.
void setFileTime(const std::string& path, time_t when) {
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// A zip file with one entry of this name, written by libzip itself.
void writeZipWithEntry(const std::string& zipPath, const std::string& entryName) {
    int error = 0;
    // ZIP_TRUNCATE replaces any earlier file. The entry name is stored just as given, so archives
    // can hold names the packer would refuse.
    zip_t* archive = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    static const char kText[] = "text";
    // The length 4 leaves out the terminating null, and the last argument 0 keeps libzip from
    // freeing the static buffer.
    zip_file_add(archive, entryName.c_str(), zip_source_buffer(archive, kText, 4, 0), 0);
    zip_close(archive);
}

// The four fixtures come from two folders but have distinct base names. folder holds every output,
// and noProgress is passed wherever the callback does not matter.
class ZipPacker : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path data = testDataDir() / "transmit";
        files = {(data / "a/a.dxf").string(), (data / "xref/b.dxf").string(), (data / "a/romans.shx").string(),
                 (data / "a/plan.bmp").string()};
    }
    std::vector<std::string> files;
    TempFolder folder;
    const ZipPackProgress noProgress;
};

TEST_F(ZipPacker, PacksBaseNamesThatUnzipTestsListsAndUnpacksToTheSameBytes) {
    TM_REQUIRE_TOOL("unzip");
    const std::string zipPath = folder / "package.zip";
    std::vector<std::string> seen;
    // Returning true lets packing go on; the calls are recorded to check their order and names.
    const ZipPackOutcome outcome = ZipPackFiles(zipPath, files, "", [&](size_t index, const std::string& name) {
        seen.push_back(std::to_string(index) + " " + name);
        return true;
    });
    ASSERT_EQ(outcome.result, ZipPackResult::Done) << outcome.detail;
    EXPECT_EQ(seen, (std::vector<std::string>{"0 a.dxf", "1 b.dxf", "2 romans.shx", "3 plan.bmp"}));
    EXPECT_TRUE(runCommand("unzip -tq " + shellQuote(zipPath)));
    // Entries keep the order of the input rather than a sorted order, so plan.bmp comes last.
    EXPECT_EQ(runCommand("unzip -Z1 " + shellQuote(zipPath)).value_or(""), "a.dxf\nb.dxf\nromans.shx\nplan.bmp\n");
    const fs::path unpacked = folder.path() / "unpacked";
    ASSERT_TRUE(runCommand("unzip -q " + shellQuote(zipPath) + " -d " + shellQuote(unpacked.string())));
    for (const std::string& file : files)
        EXPECT_EQ(fileBytes((unpacked / fs::path(file).filename()).string()), fileBytes(file)) << file;
    // Without a password, no entry may be encrypted.
    for (const EntryInfo& entry : readEntries(zipPath)) EXPECT_EQ(entry.encryption, ZIP_EM_NONE) << entry.name;
}

TEST_F(ZipPacker, PackingAgainAddsNewFilesReplacesEntriesOfTheSameNameAndDatesTheZipByItsNewestEntry) {
    const std::string zipPath = folder / "package.zip";
    // The first pack holds a.dxf and b.dxf; the second packs a new b.dxf and notes.txt into the
    // same zip.
    ASSERT_EQ(ZipPackFiles(zipPath, {files[0], files[1]}, "", noProgress).result, ZipPackResult::Done);
    const std::string newer = folder.write("b.dxf", "a changed b");
    const std::string extra = folder.write("notes.txt", "notes");
    setFileTime(newer, 1900000000);  // the newest, later than the checkout of the fixtures
    setFileTime(extra, 1500000000);
    ASSERT_EQ(ZipPackFiles(zipPath, {newer, extra}, "", noProgress).result, ZipPackResult::Done);

    const std::vector<EntryInfo> entries = readEntries(zipPath);
    std::vector<std::string> names;
    time_t newest = 0;
    for (const EntryInfo& entry : entries) {
        names.push_back(entry.name);
        newest = std::max(newest, entry.mtime);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a.dxf", "b.dxf", "notes.txt"}));
    EXPECT_LE(std::abs(double(newest - 1900000000)), 2.0);  // zip times count in two seconds
    // The zip file's own time must equal the newest entry time as libzip reads it back, not the
    // source file's exact second.
    EXPECT_EQ(fileTime(zipPath), newest);
    TM_REQUIRE_TOOL("unzip");
    // unzip -p prints the entry's contents, so this shows that b.dxf was replaced and not added
    // twice.
    EXPECT_EQ(runCommand("unzip -p " + shellQuote(zipPath) + " b.dxf").value_or(""), "a changed b");
}

TEST_F(ZipPacker, APasswordEncryptsEveryEntrySoThatOnlyItUnpacks) {
    TM_REQUIRE_TOOL("unzip");
    const std::string zipPath = folder / "secret.zip";
    ASSERT_EQ(ZipPackFiles(zipPath, files, "s3cret pass", noProgress).result, ZipPackResult::Done);
    // A password must encrypt every entry with the traditional PKWARE method.
    for (const EntryInfo& entry : readEntries(zipPath)) EXPECT_EQ(entry.encryption, ZIP_EM_TRAD_PKWARE) << entry.name;
    // With stdin from /dev/null, unzip cannot prompt, so a wrong password fails instead of waiting
    // for input.
    EXPECT_TRUE(runCommand("unzip -tq -P 's3cret pass' " + shellQuote(zipPath) + " </dev/null"));
    // A wrong password must make the command fail, which runCommand reports as no result.
    EXPECT_FALSE(runCommand("unzip -tq -P wrong " + shellQuote(zipPath) + " </dev/null 2>&1"));
    EXPECT_EQ(runCommand("unzip -p -P 's3cret pass' " + shellQuote(zipPath) + " a.dxf").value_or(""),
              fileBytes(files[0]));
}

// Input that must be refused before anything is written: the zip path and every file in the
// folder stay as they were, and no other file appears.
TEST_F(ZipPacker, BadInputIsRefusedAndLeavesEverythingAsItWas) {
    const std::string notZip = folder.write("drawing.zip", "this is a drawing, not a zip file");
    const std::string dotDot = folder / "dotdot.zip";
    // Entry names the packer refuses when it adds to an existing zip: one climbs out of the
    // folder, the other is absolute.
    writeZipWithEntry(dotDot, "../evil.txt");
    const std::string absolute = folder / "absolute.zip";
    writeZipWithEntry(absolute, "/etc/evil.txt");
    const std::string other = folder.write("other/plan.bmp", "");
    fs::create_directories(folder.path() / "other");
    // other/plan.bmp shares its base name with files[3] but lies in another folder.
    std::ofstream(other) << "another plan";

    struct Case {
        const char* what;
        std::string zipPath;
        std::vector<std::string> files;
        ZipPackResult expected;
    };
    // The "folder to pack" case expects MissingFile, so only regular files count as present.
    const std::vector<Case> cases = {
        {"a file that is no zip", notZip, files, ZipPackResult::NotAZip},
        {"an entry with a '..' component", dotDot, files, ZipPackResult::UnsafeEntry},
        {"an entry with an absolute name", absolute, files, ZipPackResult::UnsafeEntry},
        {"a missing file, never packed as empty", folder / "new.zip", {files[0], folder / "missing.shx"},
         ZipPackResult::MissingFile},
        {"a folder to pack", folder / "new.zip", {files[0], folder.path() / "other"}, ZipPackResult::MissingFile},
        {"two files of one name from different folders", folder / "new.zip", {files[3], other},
         ZipPackResult::DuplicateName},
        {"a zip path that is a folder", (folder.path() / "other").string(), files, ZipPackResult::NotAZip},
    };
    for (const Case& c : cases) {
        // Snapshots the folder and the zip's bytes. Paths that are missing or are folders get no
        // bytes, so for them only the listing is compared.
        const std::vector<std::string> before = folderEntries(folder.path());
        const std::string bytes = fs::is_regular_file(c.zipPath) ? fileBytes(c.zipPath) : std::string();
        bool asked = false;
        // asked must stay false: a refusal comes before the first progress call.
        const ZipPackOutcome outcome = ZipPackFiles(c.zipPath, c.files, "", [&](size_t, const std::string&) {
            asked = true;
            return true;
        });
        EXPECT_EQ(outcome.result, c.expected) << c.what << ": " << outcome.detail;
        EXPECT_FALSE(asked) << c.what;
        EXPECT_EQ(folderEntries(folder.path()), before) << c.what;
        if (!bytes.empty()) {
            EXPECT_EQ(fileBytes(c.zipPath), bytes) << c.what;
        }
    }
}

TEST_F(ZipPacker, StopOrAFailedWriteLeavesNoPartialZip) {
    const std::string existing = folder / "existing.zip";
    ASSERT_EQ(ZipPackFiles(existing, {files[0]}, "", noProgress).result, ZipPackResult::Done);
    const std::string before = fileBytes(existing);
    // Returns true only for index 0, so the stop comes at the second call.
    const auto stopAtSecond = [](size_t index, const std::string&) { return index < 1; };

    EXPECT_EQ(ZipPackFiles(folder / "new.zip", files, "", stopAtSecond).result, ZipPackResult::Stopped);
    EXPECT_EQ(ZipPackFiles(existing, files, "", stopAtSecond).result, ZipPackResult::Stopped);
    EXPECT_EQ(fileBytes(existing), before);
    // Neither stopped run may leave a new zip or a temporary file; only existing.zip remains.
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"existing.zip"});

    // The parent folder does not exist, so the zip cannot be created.
    const ZipPackOutcome unwritable = ZipPackFiles(folder / "no such folder/new.zip", files, "", noProgress);
    EXPECT_EQ(unwritable.result, ZipPackResult::WriteFailed);
    if (::geteuid() != 0) {  // the owner of every folder writes anywhere
        const fs::path readOnly = folder.path() / "read-only";
        fs::create_directory(readOnly);
        // Read and execute but no write, so no file can be created inside.
        fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(ZipPackFiles((readOnly / "new.zip").string(), files, "", noProgress).result,
                  ZipPackResult::WriteFailed);
        EXPECT_TRUE(fs::is_empty(readOnly));
        // Write permission is given back so that the folder's contents can be removed later.
        fs::permissions(readOnly, fs::perms::owner_all);
    }
    // Worked count: a non-root run leaves existing.zip and read-only, which is 2; a root run skips
    // read-only, which leaves 1.
    EXPECT_EQ(folderEntries(folder.path()).size(), ::geteuid() != 0 ? 2u : 1u);
}

TEST(ZipEntryNames, UnsafeNamesAreThoseThatUnpackOutsideTheirFolder) {
    struct Case {
        const char* name;
        bool safe;
    };
    const Case cases[] = {
        {"a.dwg", true},          {"fonts/romans.shx", true}, {"a..b.dwg", true},     {"..a/b", true},
        {"", false},              {"../a.dwg", false},        {"x/../../a", false},   {"x\\..\\a", false},
        {"..", false},            {"/etc/passwd", false},     {"\\share\\a", false},  {"C:a.dwg", false},
        {"x/..", false},
    };
    // Unsafe means empty, absolute (a leading '/' or '\\' or a drive prefix such as "C:"), or
    // having ".." as a whole component with either slash as separator. "a..b.dwg" and "..a/b" stay
    // safe.
    for (const Case& c : cases) EXPECT_EQ(IsSafeZipEntryName(c.name), c.safe) << c.name;
    // ZipEntryName keeps only the base name, and a bare name passes through unchanged.
    EXPECT_EQ(ZipEntryName("/data/plans/a.dwg"), "a.dwg");
    EXPECT_EQ(ZipEntryName("a.dwg"), "a.dwg");
}

} // namespace
} // namespace tracemill::test
