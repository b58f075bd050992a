// The program's conversions of every sample drawing, copied into a new folder, to DXF and DWG
// of every version, each read back as `tmdump --summary` reads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "sample_run.h"
#include "tmdump_summary.h"
#include "toolkit_session.h"

namespace tracemill::test {
namespace {

// "/x" and "/g" with each version text: every supported drawing converted, then read back as
// tmdump reads it (in this process: tmdump_summary.h), at the version asked for.
struct ConversionCase {
    const char* option;
    int versionIndex;
};

const ConversionCase kConversions[] = {
    {"/x25", 0}, {"/x26", 1}, {"/x9", 2}, {"/x10", 3}, {"/x11", 4}, {"/x12", 4}, {"/x13", 5}, {"/x14", 6}, {"/x", 7},
    {"/g25", 0}, {"/g26", 1}, {"/g9", 2}, {"/g10", 3}, {"/g11", 4}, {"/g12", 4}, {"/g13", 5}, {"/g14", 6}, {"/g", 7},
};

void PrintTo(const ConversionCase& conversion, std::ostream* out) { *out << conversion.option; }

class SampleConversions : public SampleRun, public testing::WithParamInterface<ConversionCase> {};

TEST_P(SampleConversions, EveryDrawingIsConvertedAndReadBack) {
    const ConversionCase& conversion = GetParam();
    const std::string extension = conversion.option[1] == 'g' ? ".dwg" : ".dxf";
    std::string arguments = "/r /l codes.txt";
    std::vector<std::string> targets;
    for (const std::string& name : supported_) {
        targets.push_back("out-" + std::filesystem::path(name).stem().string() + extension);
        arguments += std::string(" ") + conversion.option + " " + shellQuote(name) + " " + shellQuote(targets.back());
    }
    EXPECT_EQ(tracemill(arguments), 0);
    std::string expected;
    for (size_t i = 0; i < targets.size(); ++i) expected += "0\n";
    EXPECT_EQ(codes(), expected);
    const tmdump::ToolkitSession session;
    ASSERT_TRUE(session.started()) << session.error();
    for (const std::string& target : targets) {
        const std::string head = TmdumpSummaryHead((folder_.path() / target).string());
        ASSERT_FALSE(head.empty()) << target;
        EXPECT_TRUE(head.starts_with("DRAWING version=" + std::to_string(conversion.versionIndex) + " "))
            << target << ": " << head;
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, SampleConversions, testing::ValuesIn(kConversions),
                         [](const testing::TestParamInfo<ConversionCase>& info) {
                             std::string name = info.param.option[1] == 'g' ? "Dwg" : "Dxf";
                             return name + (info.param.option[2] ? info.param.option + 2 : "Default");
                         });

} // namespace
} // namespace tracemill::test
