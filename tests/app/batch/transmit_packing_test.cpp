/*
 * Packs a list of files either into a ZIP file or into a folder, and reports each result as a
 * success flag with a message. PackTransmittalZip refuses a target that is not a ZIP and files
 * that do not exist, and stops when its callback returns false. CopyTransmittalFiles checks for
 * missing and same-named files before copying anything. Through FolderCopyHooks it asks before
 * replacing an existing file and can be stopped by a progress callback. Each source file holds its
 * own name as its bytes, so the copies show where they came from.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/batch/transmit_packing.h"
#include "temp_folder.h"
#include "test_paths.h"

namespace tracemill::test {
namespace {

namespace fs = std::filesystem;

// Reads a whole file as a string, so its bytes can be compared with text.
std::string bytesOf(const std::string& path) {
    const std::vector<uint8_t> bytes = readFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Sorted so the comparison does not depend on the order in which the directory lists its entries.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class TransmitPacking : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(source.path() / "sub");
        for (const char* name : {"a.dwg", "b.dwg", "c.shx", "d.bmp"}) files.push_back(source.write(name, name));
        fs::create_directories(target.path());
    }
    TempFolder source;
    TempFolder target;
    std::vector<std::string> files;
};

TEST_F(TransmitPacking, ZipMessagesNameTheZipFileAndTheReasonOfAFailure) {
    const std::string zipPath = target / "package.zip";
    const TransmitPackOutcome done = PackTransmittalZip(files, zipPath, "", nullptr);
    EXPECT_TRUE(done.success);
    EXPECT_EQ(done.message, "Pack in the following ZIP file successfully:\n" + zipPath);

    // An existing file that is not a ZIP is refused and left byte for byte as it was.
    const std::string notZip = target.write("drawing.zip", "not a zip");
    const TransmitPackOutcome refused = PackTransmittalZip(files, notZip, "", nullptr);
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.message, "Pack in the following ZIP file failurely:\n" + notZip +
                                   "\nThe file is no zip file; it is left as it was.");
    EXPECT_EQ(bytesOf(notZip), "not a zip");

    const std::string missing = source / "missing.shx";
    // The missing file is reported before anything is written, so new.zip is never created.
    const TransmitPackOutcome lacking = PackTransmittalZip({files[0], missing}, target / "new.zip", "", nullptr);
    EXPECT_FALSE(lacking.success);
    EXPECT_NE(lacking.message.find("These files do not exist:\n" + missing), std::string::npos) << lacking.message;
    EXPECT_FALSE(fs::exists(target / "new.zip"));

    const TransmitPackOutcome stopped =
        PackTransmittalZip(files, target / "new.zip", "", [](size_t index, const std::string&) { return index < 2; });
    EXPECT_FALSE(stopped.success);
    EXPECT_NE(stopped.message.find("User cancel."), std::string::npos) << stopped.message;
    EXPECT_FALSE(fs::exists(target / "new.zip"));
}

// Every target exists; the answers given in order decide which files are replaced.
TEST_F(TransmitPacking, FolderCopyReplacesAnExistingFileOnlyAfterYes) {
    struct Case {
        const char* what;
        std::vector<OverwriteAnswer> answers;
        std::string replaced;  // one letter per file: 'n' new bytes, 'o' old bytes
        size_t questions;
        bool success;
    };
    using A = OverwriteAnswer;
    // After NoToAll or YesToAll no more questions are asked. Cancel keeps the file already
    // replaced, leaves the rest old and reports failure.
    const std::vector<Case> cases = {
        {"yes, no, yes, no", {A::Yes, A::No, A::Yes, A::No}, "nono", 4, true},
        {"no to all skips the rest without asking", {A::Yes, A::NoToAll}, "nooo", 2, true},
        {"yes to all replaces the rest without asking", {A::No, A::YesToAll}, "onnn", 2, true},
        {"cancel stops at once", {A::Yes, A::Cancel}, "nooo", 2, false},
    };
    for (const Case& c : cases) {
        // Each case starts with every target holding "old", so an earlier case cannot change the
        // result.
        for (const std::string& file : files) target.write(fs::path(file).filename().string(), "old");
        size_t asked = 0;
        FolderCopyHooks hooks;
        hooks.askOverwrite = [&](const std::string& path) {
            // The question names the file in the target folder, not the source file.
            EXPECT_EQ(fs::path(path).parent_path(), target.path()) << c.what;
            return c.answers.at(asked++);
        };
        const TransmitPackOutcome outcome = CopyTransmittalFiles(files, target.path().string(), hooks);
        EXPECT_EQ(asked, c.questions) << c.what;
        EXPECT_EQ(outcome.success, c.success) << c.what;
        EXPECT_EQ(outcome.message, c.success ? "Pack in the following folder successfully:\n" + target.path().string()
                                             : std::string("User cancel."))
            << c.what;
        std::string replaced;
        for (const std::string& file : files)
            replaced += bytesOf(target / fs::path(file).filename().string()) == "old" ? 'o' : 'n';
        EXPECT_EQ(replaced, c.replaced) << c.what;
        // Only the four files remain, with no temporary or extra file beside them.
        EXPECT_EQ(namesIn(target.path()), (std::vector<std::string>{"a.dwg", "b.dwg", "c.shx", "d.bmp"})) << c.what;
    }
}

TEST_F(TransmitPacking, FolderCopyRefusesMissingAndSameNamedFilesBeforeCopyingAnything) {
    // C.SHX and c.shx differ only in letter case, yet they would land on the same target name, so
    // the copy is refused.
    const std::string other = source.write("sub/C.SHX", "another font");
    const TransmitPackOutcome same = CopyTransmittalFiles({files[0], files[2], other}, target.path().string(), {});
    EXPECT_FALSE(same.success);
    EXPECT_EQ(same.message, "These files have the same name and would replace each other:\n" + files[2] + "\n" + other);
    const TransmitPackOutcome missing =
        CopyTransmittalFiles({files[0], source / "gone.bmp"}, target.path().string(), {});
    EXPECT_FALSE(missing.success);
    EXPECT_EQ(missing.message, "These files do not exist:\n" + source / "gone.bmp");
    // Both refusals happened before any copy was made.
    EXPECT_TRUE(fs::is_empty(target.path()));
}

TEST_F(TransmitPacking, FolderCopyNeverCopiesAFileOntoItselfAndReportsFailedCopies) {
    // The package folder is the source folder: nothing to ask, nothing changes.
    FolderCopyHooks hooks;
    // Fails the test if any question is asked.
    hooks.askOverwrite = [](const std::string& path) -> OverwriteAnswer {
        ADD_FAILURE() << "asked for " << path;
        return OverwriteAnswer::Yes;
    };
    // Copying each file onto itself succeeds, asks nothing and leaves the bytes unchanged.
    EXPECT_TRUE(CopyTransmittalFiles(files, source.path().string(), hooks).success);
    EXPECT_EQ(bytesOf(files[0]), "a.dwg");

    // A folder where a file should go cannot be replaced: reported, the others copied.
    fs::create_directory(target.path() / "b.dwg");
    const TransmitPackOutcome outcome = CopyTransmittalFiles(files, target.path().string(), {});
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(outcome.message, "These files could not be copied into the folder:\n" + files[1]);
    EXPECT_EQ(bytesOf(target / "d.bmp"), "d.bmp");
    EXPECT_EQ(namesIn(target.path()), (std::vector<std::string>{"a.dwg", "b.dwg", "c.shx", "d.bmp"}));

    // Stop before the third file: the first two stay, no temporary file is left.
    TempFolder stopTarget;
    FolderCopyHooks stopHooks;
    // Returning false at index 2 stops the copy before the third file, so only a.dwg and b.dwg
    // arrive.
    stopHooks.progress = [](size_t index) { return index < 2; };
    EXPECT_EQ(CopyTransmittalFiles(files, stopTarget.path().string(), stopHooks).message, "User cancel.");
    EXPECT_EQ(namesIn(stopTarget.path()), (std::vector<std::string>{"a.dwg", "b.dwg"}));
}

} // namespace
} // namespace tracemill::test
