// The file's bytes given back as they are read: what is asked for again is read again from the
// file, the chunks used last are kept, and reads that jump about stop the giving back. Each case
// runs with the file mapped and with it read into memory; a mapped file cut short while it is
// read reads zeros and is refused from then on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "temp_folder.h"
#include "toolkit/read/resident_file_bytes.h"

namespace tracemill {
namespace {

class ResidentFile : public ::testing::TestWithParam<bool> {
  protected:
    // A file of `pages` pages and a few bytes more, each byte a function of its place.
    void SetUp() override {
        page_ = size_t(sysconf(_SC_PAGESIZE));
        ASSERT_FALSE(folder_.path().empty());
        path_ = folder_.path() / "bytes.bin";
        contents_.resize(kPages * page_ + 100);
        for (size_t i = 0; i < contents_.size(); ++i) contents_[i] = uint8_t(i * 7 + i / 251);
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(contents_.data()), std::streamsize(contents_.size()));
        file_ = std::fopen(path_.string().c_str(), "rb");
        ASSERT_NE(file_, nullptr);
        ASSERT_TRUE(bytes_.read(file_, contents_.size(), mapFile()));
        ASSERT_EQ(bytes_.bytes().size(), contents_.size());
        ASSERT_EQ(bytes_.mapped(), mapFile());
    }
    void TearDown() override {
        if (file_) std::fclose(file_);
    }

    // The bytes of the range as the reader sees them after asking for it.
    std::vector<uint8_t> readRange(size_t position, size_t count) {
        EXPECT_TRUE(bytes_.ensure(position, count));
        const auto all = bytes_.bytes();
        return {all.begin() + std::ptrdiff_t(position), all.begin() + std::ptrdiff_t(position + count)};
    }
    std::vector<uint8_t> expected(size_t position, size_t count) const {
        return {contents_.begin() + std::ptrdiff_t(position), contents_.begin() + std::ptrdiff_t(position + count)};
    }

    bool mapFile() const { return GetParam(); }

    static constexpr size_t kPages = 8;
    size_t page_ = 0;
    test::TempFolder folder_;
    std::filesystem::path path_;
    std::vector<uint8_t> contents_;
    std::FILE* file_ = nullptr;
    ResidentFileBytes bytes_;
};

TEST_P(ResidentFile, ChunksUsedBeforeTheLastAreGivenBackAndReadAgainWhenAskedFor) {
    bytes_.startReleasing(file_, {page_, 2});
    ASSERT_TRUE(bytes_.releasing());
    const size_t chunks = kPages + 1;
    // A read going through the file in order keeps the two chunks it used last.
    for (size_t chunk = 0; chunk < chunks; ++chunk) {
        bytes_.trim();
        EXPECT_EQ(readRange(chunk * page_, 50), expected(chunk * page_, 50)) << chunk;
        EXPECT_EQ(bytes_.chunksHeld(), chunks - (chunk > 2 ? chunk - 2 : 0)) << chunk;
    }
    bytes_.trim();
    EXPECT_EQ(bytes_.chunksHeld(), 2u);
    EXPECT_EQ(bytes_.chunksReadAgain(), 0u);
    // A range across chunks given back, and one running past the file's end, read again whole.
    EXPECT_EQ(readRange(page_ - 10, page_ + 20), expected(page_ - 10, page_ + 20));
    EXPECT_EQ(bytes_.chunksReadAgain(), 3u);
    EXPECT_TRUE(bytes_.ensure(kPages * page_ + 90, 1000));
    EXPECT_TRUE(bytes_.ensure(contents_.size() + 5, 10));
    EXPECT_EQ(readRange(kPages * page_, 100), expected(kPages * page_, 100));
    // The chunks asked for last are kept: the one at the end and the second, asked for again.
    EXPECT_EQ(readRange(page_, 10), expected(page_, 10));
    bytes_.trim();
    EXPECT_EQ(bytes_.chunksHeld(), 2u);
    EXPECT_EQ(readRange(page_ + 100, 10), expected(page_ + 100, 10));
    EXPECT_EQ(readRange(kPages * page_ + 50, 10), expected(kPages * page_ + 50, 10));
    EXPECT_EQ(bytes_.chunksReadAgain(), 3u);
    EXPECT_EQ(readRange(0, 10), expected(0, 10));
    EXPECT_EQ(bytes_.chunksReadAgain(), 4u);
}

TEST_P(ResidentFile, HeldWholeWithoutReleasingOrWithAChunkSizeTheSystemCannotGiveBack) {
    for (FileReleaseSettings settings : {FileReleaseSettings{0, 0}, FileReleaseSettings{page_ / 2, 0},
                                         FileReleaseSettings{page_ * 3, 0}}) {
        ResidentFileBytes bytes;
        std::rewind(file_);
        ASSERT_TRUE(bytes.read(file_, contents_.size(), mapFile()));
        bytes.startReleasing(file_, settings);
        EXPECT_FALSE(bytes.releasing()) << settings.chunkBytes;
        for (size_t chunk = 0; chunk <= kPages; ++chunk) {
            EXPECT_TRUE(bytes.ensure(chunk * page_, 1));
            bytes.trim();
        }
        EXPECT_EQ(std::vector<uint8_t>(bytes.bytes().begin(), bytes.bytes().end()), contents_);
    }
}

TEST_P(ResidentFile, ReadsThatJumpAboutStopTheGivingBackAfterOneFilesWorth) {
    bytes_.startReleasing(file_, {page_, 0});
    const size_t chunks = kPages + 1;
    // Every read goes back to the first chunk, given back at each trim, until one file's worth
    // of chunks was read again; from then on nothing more is given back.
    for (size_t round = 0; round < 3 * chunks; ++round) {
        EXPECT_EQ(readRange(0, 16), expected(0, 16)) << round;
        bytes_.trim();
    }
    EXPECT_EQ(bytes_.chunksReadAgain(), chunks);
    EXPECT_EQ(bytes_.chunksHeld(), chunks);
}

TEST_P(ResidentFile, AChunkThatCannotBeReadAgainIsRefused) {
    bytes_.startReleasing(file_, {page_, 0});
    ASSERT_TRUE(bytes_.ensure(5 * page_, 10));
    bytes_.trim();
    std::filesystem::resize_file(path_, 5 * page_ + 5);  // the file was cut since the load read it
    EXPECT_FALSE(bytes_.ensure(5 * page_, 10));
    // A chunk never given back is still held when read into memory; a mapping whose file was
    // found cut short is refused whole.
    EXPECT_EQ(bytes_.ensure(4 * page_, 10), !mapFile());
}

TEST_P(ResidentFile, AFileCutShortWhileItIsReadIsRefusedWhenMappedAndKeptWhenReadIntoMemory) {
    EXPECT_TRUE(bytes_.ensure(0, contents_.size()));
    EXPECT_EQ(readRange(page_, 10), expected(page_, 10));
    std::filesystem::resize_file(path_, 2 * page_ + 5);
    // The pages of a mapping past the file's new end are gone: reading them faults, and reads
    // zeros. Bytes read into memory stay.
    const auto all = bytes_.bytes();
    for (size_t position : {5 * page_, 3 * page_ + 1, kPages * page_ + 99})
        EXPECT_EQ(all[position], mapFile() ? 0 : contents_[position]) << position;
    EXPECT_EQ(all[page_ + 3], contents_[page_ + 3]); // still in the file
    EXPECT_EQ(bytes_.ensure(0, 10), !mapFile());
    EXPECT_EQ(bytes_.ensure(7 * page_, 10), !mapFile());
}

TEST(ResidentFileMapped, EveryLengthReadsTheFileThenAZeroByte) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    test::TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    for (size_t length : {size_t(1), page - 1, page, 3 * page, 3 * page + 1}) {
        const auto path = folder.path() / ("bytes" + std::to_string(length));
        std::vector<uint8_t> contents(length, 0xA5);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(contents.data()), std::streamsize(length));
        std::FILE* file = std::fopen(path.string().c_str(), "rb");
        ASSERT_NE(file, nullptr);
        ResidentFileBytes bytes;
        ASSERT_TRUE(bytes.read(file, length));
        EXPECT_TRUE(bytes.mapped()) << length;
        EXPECT_EQ(std::vector<uint8_t>(bytes.bytes().begin(), bytes.bytes().end()), contents) << length;
        EXPECT_EQ(bytes.bytes().data()[length], 0) << length;
        // A length other than the file's is read, not mapped: the bytes there are.
        ASSERT_TRUE(bytes.read(file, length + 10));
        EXPECT_FALSE(bytes.mapped()) << length;
        std::fclose(file);
    }
}

INSTANTIATE_TEST_SUITE_P(MappedOrRead, ResidentFile, ::testing::Bool());

} // namespace
} // namespace tracemill
