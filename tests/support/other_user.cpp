#include "other_user.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "external_tools.h"
#include "temp_folder.h"

namespace tracemill::test {
namespace {

constexpr const char* kAsNobody = " setpriv --reuid=65534 --regid=65534 --clear-groups ";

// Whether every user may reach the file: each folder above it entered, the file read.
bool reachableByEveryUser(const std::filesystem::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0 || !(status.st_mode & S_IROTH)) return false;
    for (std::filesystem::path folder = file.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        if (::stat(folder.c_str(), &status) != 0 || !(status.st_mode & S_IXOTH)) return false;
        if (folder == folder.root_path()) break;
    }
    return true;
}

// The shared libraries the program loads (as ldd finds them).
std::vector<std::filesystem::path> librariesOf(const std::string& program) {
    std::vector<std::filesystem::path> found;
    std::FILE* pipe = ::popen(("ldd " + shellQuote(program) + " 2>/dev/null").c_str(), "r");
    if (!pipe) return found;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        const std::string text = line;
        const size_t arrow = text.find("=> /");
        if (arrow == std::string::npos) continue;
        const size_t end = text.find(" (", arrow);
        found.emplace_back(text.substr(arrow + 3, end == std::string::npos ? std::string::npos : end - arrow - 3));
    }
    ::pclose(pipe);
    return found;
}

// A file every user may read (and run, for a program) in `to`: a second name of the file where
// every user reads it already and the two folders share a file system, else a copy.
void placeFor(const std::filesystem::path& from, const std::filesystem::path& to, mode_t mode) {
    struct stat status {};
    std::error_code error;
    if (::stat(from.c_str(), &status) == 0 && (status.st_mode & mode & 0007) == (mode & 0007)) {
        std::filesystem::create_hard_link(from, to, error);
        if (!error) return;
    }
    std::filesystem::copy_file(from, to, error);
    ::chmod(to.c_str(), mode);
}

// The copies of the programs and of the libraries they load that nobody cannot reach, made once
// a process (the libraries of the sanitizer build are some 180 MB) and removed at its end.
class ProgramCopies {
  public:
    static ProgramCopies& instance() {
        static ProgramCopies copies;
        return copies;
    }
    // The copy of the program, made now when it is not made yet.
    std::string of(const std::string& program) {
        const std::filesystem::path bin = folder_.path() / "bin";
        const std::filesystem::path copy = bin / std::filesystem::path(program).filename();
        if (!std::filesystem::exists(copy)) {
            placeFor(program, copy, 0755);
            for (const std::filesystem::path& library : librariesOf(program)) {
                const std::filesystem::path target = lib() / library.filename();
                if (reachableByEveryUser(library) || std::filesystem::exists(target)) continue;
                placeFor(library, target, 0644);
            }
        }
        return copy.string();
    }
    std::filesystem::path lib() const { return folder_.path() / "lib"; }

  private:
    ProgramCopies() {
        std::filesystem::create_directories(folder_.path() / "bin");
        std::filesystem::create_directories(lib());
        for (const std::filesystem::path& folder : {folder_.path(), folder_.path() / "bin", lib()})
            ::chmod(folder.c_str(), 0755);
    }
    TempFolder folder_;
};

} // namespace

OtherUser::OtherUser(const std::filesystem::path& folder, const std::map<std::string, std::string>& programs,
                     const std::string& launcher)
    : launcher_(launcher.empty() ? std::string() : launcher + " ") {
    for (const auto& [name, path] : programs) programs_[name] = shellQuote(path);
    if (::geteuid() != 0) {
        prefix_ = " ";
        available_ = true;
        how_ = "run as this user";
        return;
    }
    if (!toolInstalled("setpriv")) {
        how_ = "left out, the test runs as root and cannot run a program as nobody (no setpriv)";
        return;
    }
    if (allRun(folder, kAsNobody, programs_)) {
        prefix_ = kAsNobody;
        available_ = true;
        how_ = "run as nobody";
        return;
    }
    ProgramCopies& copies = ProgramCopies::instance();
    std::map<std::string, std::string> copied;
    for (const auto& [name, path] : programs) copied[name] = shellQuote(copies.of(path));
    const std::string prefix = std::string(kAsNobody) + "env LD_LIBRARY_PATH=" + shellQuote(copies.lib().string()) + " ";
    if (allRun(folder, prefix, copied)) {
        prefix_ = prefix;
        programs_ = copied;
        available_ = true;
        how_ = "run as nobody, from copies of the programs (nobody cannot enter the build's folder)";
        return;
    }
    how_ = "left out, nobody can run neither the build's programs nor copies of them here";
}

std::string OtherUser::command(const std::string& name) const {
    return prefix_ + launcher_ + programs_.at(name) + " ";
}

bool OtherUser::allRun(const std::filesystem::path& folder, const std::string& prefix,
                       const std::map<std::string, std::string>& programs) const {
    for (const auto& [name, program] : programs) {
        const std::string line = "cd " + shellQuote(folder.string()) + " && env -u DISPLAY -u WAYLAND_DISPLAY " +
                                 prefix + launcher_ + program + " --version >/dev/null 2>&1";
        const int status = std::system(line.c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    }
    return true;
}

} // namespace tracemill::test
