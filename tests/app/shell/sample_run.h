// The sample drawings copied into a new folder, for tests that run the program on all of
// them (its outputs land beside the drawings).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "program_run_support.h"
#include "temp_folder.h"

namespace tracemill::test {

// Every sample copied into a folder as "TITLE_KIND.dwg" or "TITLE_KIND.dxf" (a binary DXF,
// "*.dxfb", takes the ".dxf" extension the program reads).
class SampleRun : public ::testing::Test {
protected:
    void SetUp() override {
        TM_REQUIRE_SAMPLES(samples);
        ASSERT_FALSE(folder_.path().empty());
        for (const char* kind : {"dwg", "dxf"}) {
            for (const auto& entry : std::filesystem::directory_iterator(samples / kind)) {
                // Twins share a title: each copy is named by its kind too, so that the
                // outputs of twins do not meet.
                const std::string kindOf = entry.path().extension().string().substr(1);
                const std::string name = entry.path().stem().string() + "_" + kindOf + (kindOf == "dwg" ? ".dwg" : ".dxf");
                std::filesystem::copy_file(entry.path(), folder_.path() / name);
                drawings_.push_back(name);
            }
        }
        std::sort(drawings_.begin(), drawings_.end());
        for (const std::string& name : drawings_) {
            if (!refused(name)) supported_.push_back(name);
        }
    }
    // The version the readers refuse: "AC1.40" ("AC1018" opens through the conversion library).
    static bool refused(const std::string& name) { return name.starts_with("r1.4"); }
    static std::string joined(const std::vector<std::string>& names, const std::string& prefix = "") {
        std::string text;
        for (const std::string& name : names) text += " " + prefix + shellQuote(name);
        return text;
    }
    int tracemill(const std::string& arguments) const { return runTracemill(folder_.path(), "", arguments); }
    int shell(const std::string& command) const { return runInFolder(folder_.path(), command); }
    // One code per drawing: 0, or 2 for the refused versions.
    std::string expectedCodes(const std::vector<std::string>& names) const {
        std::string codes;
        for (const std::string& name : names) codes += refused(name) ? "2\n" : "0\n";
        return codes;
    }
    std::string codes() const { return readTextFile(folder_.path() / "codes.txt"); }
    // The supported drawings' titles with `suffix`.
    std::vector<std::string> outputs(const std::string& suffix) const {
        std::vector<std::string> names;
        for (const std::string& name : supported_) names.push_back(std::filesystem::path(name).stem().string() + suffix);
        return names;
    }
    // The files of the folder whose names end in `suffix`.
    std::vector<std::string> filesEndingIn(const std::string& suffix) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
            const std::string name = entry.path().filename().string();
            if (name.ends_with(suffix)) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder folder_;
    std::vector<std::string> drawings_;
    std::vector<std::string> supported_;
};

} // namespace tracemill::test
