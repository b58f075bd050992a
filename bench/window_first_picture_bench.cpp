// The window's first picture: the real program started on a generated drawing as the desktop
// starts it ("tracemill FILE", Qt's offscreen platform), timed by the program's own start
// events (TRACEMILL_TRACE_START, app/shell/start_trace.h): when its main window came on the
// screen and when a drawing window first painted its whole picture. Each program given is run
// in turn (old and new alternated), five times on each drawing; the medians are printed.
//
//   window_first_picture_bench PROGRAM... [--entities N]... [--runs R] [--folder DIR] [--load TMDUMP]
//
// With --load, each round also times the whole process "TMDUMP --summary FILE" on the same drawing
// (the load the first picture is measured against), in turn with the programs, and each
// program's line is followed by the median of its rounds' ratios of picture to load: the
// machine's memory speeds up and slows down in phases, and a ratio within one round holds
// across them where two medians taken apart do not.
// Run it on one core (taskset -c N window_first_picture_bench ...): the programs inherit it.
// The drawings (the load benchmark's mixed entities, ASCII DXF) are written into the folder
// (the temporary folder by default) and removed at the end; each run gets a settings folder of
// its own, so that no run sees what another kept.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench_arguments.h"
#include "bench/dxf_twin_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

struct StartTimes {
    double mainWindow = -1.0;   // the program's own figure, ms since it started
    double firstPicture = -1.0; // the same
    double wall = -1.0;         // from the start of the process to the line of the first picture
};

// The figure of "tracemill: start: 412.7 ms: WHAT" when the line tells WHAT.
std::optional<double> eventTime(const std::string& line, const char* what) {
    const char* prefix = "tracemill: start: ";
    if (line.rfind(prefix, 0) != 0 || line.find(what) == std::string::npos) return std::nullopt;
    return std::strtod(line.c_str() + std::strlen(prefix), nullptr);
}

// One start of the program on the drawing; nothing when it ended (or took 10 minutes) before
// its first picture.
std::optional<StartTimes> startOnce(const std::string& program, const std::filesystem::path& drawing,
                                    const std::filesystem::path& settings) {
    std::filesystem::remove_all(settings);
    std::filesystem::create_directories(settings);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return std::nullopt;
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0) dup2(devNull, STDOUT_FILENO);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("TRACEMILL_TRACE_START", "1", 1);
        setenv("HOME", settings.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (settings / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (settings / "data").c_str(), 1);
        execl(program.c_str(), program.c_str(), drawing.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    StartTimes times;
    std::string pending;
    bool ended = false;
    while (!ended && times.firstPicture < 0.0) {
        pollfd wait{pipeEnds[0], POLLIN, 0};
        if (poll(&wait, 1, 600000) <= 0) break;
        char buffer[4096];
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0) {
            ended = true;
            break;
        }
        pending.append(buffer, size_t(got));
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string line = pending.substr(0, end);
            if (const auto shown = eventTime(line, "main window on the screen")) times.mainWindow = *shown;
            if (const auto picture = eventTime(line, "first full picture")) {
                times.firstPicture = *picture;
                times.wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            }
        }
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(pipeEnds[0]);
    if (times.firstPicture < 0.0) return std::nullopt;
    return times;
}

// The wall time of "tmdump --summary DRAWING", its output thrown away; nothing when it failed.
std::optional<double> loadOnce(const std::string& tmdump, const std::filesystem::path& drawing) {
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
        }
        execl(tmdump.c_str(), tmdump.c_str(), "--summary", drawing.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1.0 : values[values.size() / 2];
}

} // namespace

constexpr const char* kUsage =
    "usage: window_first_picture_bench PROGRAM... [--entities N]... [--runs R] [--folder DIR] [--load TMDUMP]\n"
    "  starts each PROGRAM in turn on generated drawings of N mixed entities (200000 and 1000000),\n"
    "  R times each (5), and prints the medians of its main window and its first whole picture;\n"
    "  with --load, also of the whole process TMDUMP --summary on the same drawing\n";

int main(int argc, char** argv) {
    std::vector<std::string> programs;
    std::vector<int> entityCounts;
    int runs = 5;
    std::filesystem::path folder = std::filesystem::temp_directory_path();
    std::string tmdump;
    tracemill::bench::answerHelp(argc, argv, kUsage);
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool valued =
            argument == "--entities" || argument == "--runs" || argument == "--folder" || argument == "--load";
        if (valued && i + 1 == argc) tracemill::bench::endWithUsage(kUsage, "no value after ", argument);
        if (argument == "--entities") {
            entityCounts.push_back(std::atoi(argv[++i]));
        } else if (argument == "--runs") {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (argument == "--folder") {
            folder = argv[++i];
        } else if (argument == "--load") {
            tmdump = argv[++i];
        } else if (tracemill::bench::isOptionArgument(argument)) {
            tracemill::bench::endWithUsage(kUsage, "unknown option: ", argument);
        } else {
            programs.push_back(argument);
        }
    }
    if (programs.empty()) tracemill::bench::endWithUsage(kUsage, "no program to start", "");
    if (entityCounts.empty()) entityCounts = {200000, 1000000};
    const std::filesystem::path work = folder / ("window_first_picture_" + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    int status = 0;
    for (const int entities : entityCounts) {
        const std::filesystem::path drawing = work / ("mixed_" + std::to_string(entities) + ".dxf");
        const std::filesystem::path binary = work / "binary.dxfb";
        tracemill::bench::writeTwin(drawing, binary, entities);
        std::filesystem::remove(binary);
        std::vector<std::vector<StartTimes>> results(programs.size());
        // Each program's ratios of its picture to the load of the same round.
        std::vector<std::vector<double>> ratios(programs.size());
        std::vector<double> loads;
        for (int run = 0; run < runs; ++run) {
            std::optional<double> load;
            if (!tmdump.empty()) {
                load = loadOnce(tmdump, drawing);
                if (load) loads.push_back(*load);
                else status = 1;
            }
            for (size_t p = 0; p < programs.size(); ++p) {
                const auto times = startOnce(programs[p], drawing, work / "settings");
                if (!times) {
                    std::fprintf(stderr, "%s: no first picture of %s\n", programs[p].c_str(),
                                 drawing.c_str());
                    status = 1;
                    continue;
                }
                results[p].push_back(*times);
                if (load && *load > 0.0) ratios[p].push_back(times->firstPicture / *load);
            }
        }
        for (size_t p = 0; p < programs.size(); ++p) {
            std::vector<double> shown, picture, wall;
            for (const StartTimes& t : results[p]) {
                shown.push_back(t.mainWindow);
                picture.push_back(t.firstPicture);
                wall.push_back(t.wall);
            }
            std::string all;
            for (const double value : picture)
                all += (all.empty() ? "" : " ") + std::to_string(int(value + 0.5));
            std::printf("%d entities, %s: main window %.0f ms, first full picture %.0f ms (wall %.0f ms), "
                        "median of %zu (all: %s)\n",
                        entities, programs[p].c_str(), median(shown), median(picture), median(wall),
                        picture.size(), all.c_str());
            if (ratios[p].empty()) continue;
            std::string each;
            for (const double value : ratios[p]) {
                char text[16];
                std::snprintf(text, sizeof text, "%.2f", value);
                each += (each.empty() ? "" : " ") + std::string(text);
            }
            std::printf("%d entities, %s: first full picture / load of the same round %.2f x, median of %zu "
                        "(all: %s)\n",
                        entities, programs[p].c_str(), median(ratios[p]), ratios[p].size(), each.c_str());
        }
        if (!loads.empty()) {
            std::string all;
            for (const double value : loads) all += (all.empty() ? "" : " ") + std::to_string(int(value + 0.5));
            std::printf("%d entities, %s --summary: %.0f ms, median of %zu (all: %s)\n", entities, tmdump.c_str(),
                        median(loads), loads.size(), all.c_str());
        }
        std::filesystem::remove(drawing);
    }
    std::filesystem::remove_all(work);
    return status;
}
