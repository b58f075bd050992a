#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "toolkit/core/in_file.h"
#include "toolkit/core/out_file.h"
#include "toolkit/core/recording_stream.h"

namespace tracemill {
namespace {

namespace fs = std::filesystem;

class FileServices : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tracemill-files-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path write(const std::string& name, const std::string& bytes) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Every line dbInFileGetLine returns with a buffer of n bytes.
    std::vector<std::string> lines(const std::string& bytes, size_t n) {
        InFilePtr f(dbInFileOpen(write("lines", bytes).c_str()));
        EXPECT_TRUE(f);
        std::vector<std::string> result;
        std::vector<char> buffer(n + 1, 'x');
        while (char* line = dbInFileGetLine(buffer.data(), n, f.get())) {
            EXPECT_EQ(line, buffer.data());
            result.emplace_back(line);
            if (result.size() > 100) break;
        }
        return result;
    }

    fs::path dir_;
};

TEST_F(FileServices, GetLineEndsLinesAtEachKindOfLineEnd) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* name;
        std::string bytes;
        size_t room;
        Lines expected;
    } cases[] = {
        {"CR LF is one end", "ab\r\ncd", 80, {"ab\r", "cd"}},
        {"LF CR is one end", "ab\n\rcd", 80, {"ab\n", "cd"}},
        {"CR alone", "ab\rcd\r", 80, {"ab\r", "cd\r"}},
        {"LF alone", "ab\ncd\n", 80, {"ab\n", "cd\n"}},
        {"LF LF is two ends", "a\n\nb", 80, {"a\n", "\n", "b"}},
        {"CR CR is two ends", "a\r\rb", 80, {"a\r", "\r", "b"}},
        {"CR LF CR LF", "a\r\n\r\nb", 80, {"a\r", "\r", "b"}},
        {"last line without an end keeps every byte", "abc", 80, {"abc"}},
        {"last line exactly fills the buffer", "abc", 4, {"abc"}},
        {"a long line comes in pieces of n - 1 bytes", "abcdefg\nh", 4, {"abc", "def", "g\n", "h"}},
        {"the end of a full piece is read on", "abc\r\nd", 4, {"abc", "\r", "d"}},
        {"empty file", "", 80, {}},
        {"only an end", "\r\n", 80, {"\r"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lines(c.bytes, c.room), c.expected);
    }
}

TEST_F(FileServices, GetLineWithNoRoomReadsNothing) {
    InFilePtr f(dbInFileOpen(write("a", "abc").c_str()));
    char buffer[4] = "xyz";
    EXPECT_EQ(dbInFileGetLine(buffer, 0, f.get()), nullptr);
    EXPECT_EQ(dbInFileGetc(f.get()), 'a') << "nothing was consumed";
}

TEST_F(FileServices, ReaderFileLengthKeepsThePosition) {
    InFilePtr f(dbInFileOpen(write("a", "0123456789").c_str()));
    ASSERT_TRUE(f);
    EXPECT_EQ(dbInFileSeek(f.get(), 3, SEEK_SET), 0);
    EXPECT_EQ(dbInFileLength(f.get()), 10);
    EXPECT_EQ(dbInFileTell(f.get()), 3);
    EXPECT_EQ(dbInFileOpen((dir_ / "missing").c_str()), nullptr);
    EXPECT_EQ(dbFileAccess((dir_ / "a").c_str(), 0), 0);
    EXPECT_EQ(dbFileAccess((dir_ / "missing").c_str(), 0), -1);
}

TEST_F(FileServices, AWrittenFileReplacesTheTargetOnlyWhenClosed) {
    const fs::path target = write("drawing.dxf", "old contents");
    ::chmod(target.c_str(), 0640);
    OutFile* f = dbOutFileOpen(target.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(dbOutFilePutString(f, "new "), 0);
    EXPECT_EQ(dbOutFileWrite("contents", 1, 8, f), 8u);
    EXPECT_EQ(read(target), "old contents") << "the target stays intact while writing";
    EXPECT_EQ(dbOutFileClose(f), 0);
    EXPECT_EQ(read(target), "new contents");
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replaced file's permissions are kept";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
        << "no temporary file is left";
}

TEST_F(FileServices, AFailedOrAbandonedSaveLeavesTheTargetAlone) {
    const fs::path target = write("drawing.dwg", "old contents");

    OutFile* abandoned = dbOutFileOpen(target.c_str(), "wb");
    ASSERT_NE(abandoned, nullptr);
    dbOutFileWrite("partial", 1, 7, abandoned);
    dbOutFileDiscard(abandoned);
    EXPECT_EQ(read(target), "old contents");

    OutFile* failed = dbOutFileOpen(target.c_str(), "wb");
    ASSERT_NE(failed, nullptr);
    dbOutFileWrite("partial", 1, 7, failed);
    EXPECT_NE(dbOutFileSeek(failed, -100, SEEK_SET), 0);
    EXPECT_EQ(dbOutFileClose(failed), -1) << "a failed seek makes the save fail";
    EXPECT_EQ(read(target), "old contents");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

    EXPECT_EQ(dbOutFileOpen((dir_ / "no such folder" / "x.dxf").c_str(), "wb"), nullptr);
}

// A save to a symbolic link writes the file the link names (through a chain of links, a
// relative one among them, and to a file that does not exist yet): the links stay links, the
// file keeps its permissions and no temporary file is left beside either.
TEST_F(FileServices, ASaveThroughALinkWritesTheFileItNames) {
    fs::create_directories(dir_ / "real");
    const fs::path file = write("real/drawing.dxf", "old contents");
    ::chmod(file.c_str(), 0604);
    fs::create_symlink("real/drawing.dxf", dir_ / "middle.dxf");
    fs::create_symlink(dir_ / "middle.dxf", dir_ / "link.dxf");
    fs::create_symlink("real/new.dxf", dir_ / "dangling.dxf");
    const std::pair<fs::path, fs::path> cases[] = {{dir_ / "link.dxf", file},
                                                   {dir_ / "dangling.dxf", dir_ / "real" / "new.dxf"}};
    for (const auto& [link, target] : cases) {
        SCOPED_TRACE(link.string());
        EXPECT_TRUE(fs::equivalent(fs::path(dbOutFileTarget(link.string())).parent_path(), target.parent_path()));
        OutFile* f = dbOutFileOpen(link.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(dbOutFilePutString(f, "new contents"), 0);
        EXPECT_EQ(dbOutFileClose(f), 0);
        EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
        EXPECT_EQ(read(target), "new contents");
    }
    EXPECT_TRUE(fs::is_symlink(dir_ / "middle.dxf"));
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "real"), fs::directory_iterator()), 2);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 4);
}

// A file begun before its name was known goes under the name given later: written through a
// link as a save to that name is, with the permissions of the file it replaces, and no
// temporary file is left beside either name. A read-only name is refused and changes nothing.
TEST_F(FileServices, AFileIsPutUnderTheNameGivenBeforeItIsClosed) {
    fs::create_directories(dir_ / "later");
    const fs::path replaced = write("later/plan.pdf", "old contents");
    ::chmod(replaced.c_str(), 0604);
    fs::create_symlink("later/plan.pdf", dir_ / "link.pdf");
    const fs::path locked = write("later/locked.pdf", "locked contents");
    ::chmod(locked.c_str(), 0444);

    OutFile* f = dbOutFileOpen((dir_ / "first.pdf").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(dbOutFilePutString(f, "new contents"), 0);
    errno = 0;
    EXPECT_EQ(dbOutFileRetarget(f, locked.c_str()), -1);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(dbOutFileRetarget(f, (dir_ / "link.pdf").c_str()), 0);
    EXPECT_EQ(dbOutFileClose(f), 0);
    EXPECT_EQ(read(replaced), "new contents");
    EXPECT_EQ(read(locked), "locked contents");
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.pdf"));
    struct stat st;
    ASSERT_EQ(::stat(replaced.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2) << "later/ and link.pdf";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "later"), fs::directory_iterator()), 2);
    ::chmod(locked.c_str(), 0644);
}

// A read-only file (also one a link names) is not replaced, whoever saves: the open fails with
// EACCES and the file is left as it was; a writable file beside it is not read-only.
TEST_F(FileServices, AReadOnlyTargetIsRefused) {
    const fs::path file = write("locked.dwg", "old contents");
    ::chmod(file.c_str(), 0444);
    fs::create_symlink("locked.dwg", dir_ / "link.dwg");
    for (const fs::path& path : {file, dir_ / "link.dwg"}) {
        SCOPED_TRACE(path.string());
        EXPECT_TRUE(dbOutFileIsReadOnly(path.string()));
        errno = 0;
        EXPECT_EQ(dbOutFileOpen(path.c_str(), "w+b"), nullptr);
        EXPECT_EQ(errno, EACCES);
        EXPECT_EQ(read(file), "old contents");
    }
    EXPECT_FALSE(dbOutFileIsReadOnly(write("free.dwg", "x").string()));
    EXPECT_FALSE(dbOutFileIsReadOnly((dir_ / "absent.dwg").string()));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3);
    ::chmod(file.c_str(), 0644);
}

// A device that is always full: every write of the stream fails with the system's reason kept,
// also a piece larger than the stream's buffer, which goes to the device unbuffered. There the C
// library took a failed write's -1 for a huge count and copied on from past the end of the piece
// (inside the C library, where the sanitizers do not look): the piece ends at a page that may
// not be read, so that such a read stops the test.
TEST_F(FileServices, AWriteToAFullDeviceFailsWithItsReason) {
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    for (const size_t size : {size_t(100), kFileBufferSize * 3 + 5}) {
        SCOPED_TRACE(size);
        const size_t pages = (size + page - 1) / page;
        void* mapped = ::mmap(nullptr, (pages + 1) * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(mapped, MAP_FAILED);
        char* guard = static_cast<char*>(mapped) + pages * page;
        ASSERT_EQ(::mprotect(guard, page, PROT_NONE), 0);
        char* piece = guard - size;
        std::memset(piece, 'x', size);
        RecordingFile file{::open("/dev/full", O_WRONLY), 0};
        ASSERT_GE(file.descriptor, 0);
        std::FILE* stream = dbOpenRecordingStream(file, "wb");
        ASSERT_NE(stream, nullptr);
        std::setvbuf(stream, nullptr, _IOFBF, kFileBufferSize);
        const size_t written = std::fwrite(piece, 1, size, stream);
        const bool flushed = std::fflush(stream) == 0;
        EXPECT_FALSE(written == size && flushed) << "the full device takes nothing";
        EXPECT_TRUE(std::ferror(stream));
        std::fclose(stream);
        EXPECT_EQ(file.error, ENOSPC);
        ::munmap(mapped, (pages + 1) * page);
    }
}

TEST_F(FileServices, AWriterCanReadBackAndPatchWhatItWrote) {
    const fs::path target = dir_ / "new.dwg";
    OutFile* f = dbOutFileOpen(target.c_str(), "w+b");
    ASSERT_NE(f, nullptr);
    dbOutFileWrite("AC1015....", 1, 10, f);
    EXPECT_EQ(dbOutFileTell(f), 10);
    EXPECT_EQ(dbOutFileSeek(f, 6, SEEK_SET), 0);
    dbOutFileWrite("abcd", 1, 4, f);
    EXPECT_EQ(dbOutFileSeek(f, 0, SEEK_SET), 0);
    char head[6];
    EXPECT_EQ(dbOutFileRead(head, 1, 6, f), 6u);
    EXPECT_EQ(std::string(head, 6), "AC1015");
    EXPECT_EQ(dbOutFileClose(f), 0);
    EXPECT_EQ(read(target), "AC1015abcd");
}

} // namespace
} // namespace tracemill
