// The file's bytes given back as they are read: what is asked for again is read again from the
// file, the chunks used last are kept, and reads that jump about stop the giving back.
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

class ResidentFile : public ::testing::Test {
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
        ASSERT_TRUE(bytes_.read(file_, contents_.size()));
        ASSERT_EQ(bytes_.bytes().size(), contents_.size());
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

    static constexpr size_t kPages = 8;
    size_t page_ = 0;
    test::TempFolder folder_;
    std::filesystem::path path_;
    std::vector<uint8_t> contents_;
    std::FILE* file_ = nullptr;
    ResidentFileBytes bytes_;
};

TEST_F(ResidentFile, ChunksUsedBeforeTheLastAreGivenBackAndReadAgainWhenAskedFor) {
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

TEST_F(ResidentFile, HeldWholeWithoutReleasingOrWithAChunkSizeTheSystemCannotGiveBack) {
    for (FileReleaseSettings settings : {FileReleaseSettings{0, 0}, FileReleaseSettings{page_ / 2, 0},
                                         FileReleaseSettings{page_ * 3, 0}}) {
        ResidentFileBytes bytes;
        std::rewind(file_);
        ASSERT_TRUE(bytes.read(file_, contents_.size()));
        bytes.startReleasing(file_, settings);
        EXPECT_FALSE(bytes.releasing()) << settings.chunkBytes;
        for (size_t chunk = 0; chunk <= kPages; ++chunk) {
            EXPECT_TRUE(bytes.ensure(chunk * page_, 1));
            bytes.trim();
        }
        EXPECT_EQ(std::vector<uint8_t>(bytes.bytes().begin(), bytes.bytes().end()), contents_);
    }
}

TEST_F(ResidentFile, ReadsThatJumpAboutStopTheGivingBackAfterOneFilesWorth) {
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

TEST_F(ResidentFile, AChunkThatCannotBeReadAgainIsRefused) {
    bytes_.startReleasing(file_, {page_, 0});
    ASSERT_TRUE(bytes_.ensure(5 * page_, 10));
    bytes_.trim();
    std::filesystem::resize_file(path_, 5 * page_ + 5);  // the file was cut since the load read it
    EXPECT_FALSE(bytes_.ensure(5 * page_, 10));
    EXPECT_TRUE(bytes_.ensure(4 * page_, 10));  // never given back
}

} // namespace
} // namespace tracemill
