// The program installed as a user installs it, for the tests of the install: needs
// TRACEMILL_CMAKE and TRACEMILL_BUILD_DIR defined for the test.
#pragma once

#include <filesystem>
#include <string>

#include "external_tools.h"

namespace tracemill::test {

// The shell command that installs the build into `prefix` as a user does ("cmake --install"),
// one install of the build at a time: each writes the build's install_manifest.txt, which a
// test that reads it must find as its own install left it. `then` runs under the same lock.
inline std::string installCommand(const std::filesystem::path& prefix, const std::string& then = "") {
    const std::string install = shellQuote(TRACEMILL_CMAKE) + " --install " + shellQuote(TRACEMILL_BUILD_DIR) +
                                " --prefix " + shellQuote(prefix.string());
    return "flock " + shellQuote(std::string(TRACEMILL_BUILD_DIR) + "/install.lock") + " sh -c " +
           shellQuote(then.empty() ? install : install + " && " + then);
}

} // namespace tracemill::test
