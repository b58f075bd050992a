// The command line of a benchmark. Most benchmarks write a drawing of a million entities before
// they time anything, so a mistyped option must not start one: "--help" (or "-h") prints the
// usage and ends the program with status 0, and an option the benchmark does not know, a missing
// value or one argument too many prints what is wrong and the usage and ends it with status 2.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string_view>

namespace tracemill::bench {

inline bool isHelpArgument(std::string_view argument) { return argument == "--help" || argument == "-h"; }

// An argument that reads as an option; a negative number is a value, not an option.
inline bool isOptionArgument(std::string_view argument) {
    return argument.size() > 1 && argument[0] == '-' && !(argument[1] >= '0' && argument[1] <= '9');
}

// Ends the program after printing `usage` (to stdout for --help, else to stderr after `what`).
[[noreturn]] inline void endWithUsage(const char* usage, const char* what = nullptr, std::string_view argument = {}) {
    if (!what) {
        std::fputs(usage, stdout);
        std::exit(0);
    }
    std::fprintf(stderr, "%s%.*s\n%s", what, int(argument.size()), argument.data(), usage);
    std::exit(2);
}

// Ends the program with the usage when any argument asks for help.
inline void answerHelp(int argc, char** argv, const char* usage) {
    for (int i = 1; i < argc; ++i) {
        if (isHelpArgument(argv[i])) endWithUsage(usage);
    }
}

// Checks a command line of at most `positionals` plain arguments and no options but --help.
inline void checkPlainArguments(int argc, char** argv, const char* usage, int positionals) {
    answerHelp(argc, argv, usage);
    int plain = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (isOptionArgument(argument)) endWithUsage(usage, "unknown option: ", argument);
        if (++plain > positionals) endWithUsage(usage, "one argument too many: ", argument);
    }
}

} // namespace tracemill::bench
