// The process of the shell tests is set up as the application's: a QApplication (which sets
// the process locale from the environment), the user's settings and data folders (where
// the program registers its file types) in a new temporary configuration folder and the
// temporary files in a new temporary folder, so no test reads or changes the settings, the
// file types or the files of the user running it, and a test can see which temporary files
// are left.
#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

class ShellTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        configFolder_ = newFolder("tracemill-config");
        temporaryFolder_ = newFolder("tracemill-tmp");
        ASSERT_FALSE(configFolder_.empty());
        ASSERT_FALSE(temporaryFolder_.empty());
        ::setenv("XDG_CONFIG_HOME", configFolder_.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (configFolder_ / "data").c_str(), 1);
        // Open to every user, as /tmp is: a test may run the program as another user.
        std::filesystem::permissions(temporaryFolder_, std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
        ::setenv("TMPDIR", temporaryFolder_.c_str(), 1);
        application_ = new QApplication(argc_, argv_);
    }
    void TearDown() override {
        delete application_;
        application_ = nullptr;
        std::error_code ignored;
        std::filesystem::remove_all(configFolder_, ignored);
        std::filesystem::remove_all(temporaryFolder_, ignored);
    }

private:
    static std::filesystem::path newFolder(const char* prefix) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        return ::mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
    }

    std::filesystem::path configFolder_;
    std::filesystem::path temporaryFolder_;
    QApplication* application_ = nullptr;
    int argc_ = 1;
    char name_[12] = "shell_tests";
    char* argv_[2] = {name_, nullptr};
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new ShellTestEnvironment);

} // namespace
