// The process of the batch tests is set up as the program's: a QApplication, the user's
// settings in a new temporary configuration folder, and the drawing toolkit running for the
// conversions and audits made in the test process.
#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "app/convert/conversion_library.h"
#include "app/render/toolkit_lifetime.h"

namespace {

class BatchTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tracemill-config-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        configFolder_ = pattern;
        ::setenv("XDG_CONFIG_HOME", configFolder_.c_str(), 1);
        application_ = std::make_unique<QApplication>(argc_, argv_);
        toolkit_ = std::make_unique<tracemill::CToolkitLifetime>();
        tracemill::InitDLL();
    }
    void TearDown() override {
        tracemill::UninitDLL();
        toolkit_.reset();
        application_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(configFolder_, ignored);
    }

private:
    std::filesystem::path configFolder_;
    std::unique_ptr<QApplication> application_;
    std::unique_ptr<tracemill::CToolkitLifetime> toolkit_;
    int argc_ = 1;
    char name_[12] = "batch_tests";
    char* argv_[2] = {name_, nullptr};
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new BatchTestEnvironment);

} // namespace
