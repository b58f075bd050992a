// Runs programs of the build as a user other than root, for tests of what a program does where
// its user may not read or write: root reads and writes every file, so such a test, run as root,
// has the program drop its rights (setpriv, user and group 65534, "nobody").
//
// Which way is taken is decided by running every program in the very form the test's commands
// run it. setpriv starts a program it names itself while it still holds root's rights, so a
// program nobody cannot reach (a build in a clone under /root, mode 700) starts when setpriv
// runs it directly, and fails with "Permission denied" when anything in between (timeout, env)
// starts it: a check of one form says nothing of the other.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace tracemill::test {

class OtherUser {
  public:
    // `programs`: the programs the test runs, by name. `launcher`: what stands between the user
    // and the program in each of the test's commands ("timeout -s KILL 60", "env TMPDIR=ro", or
    // nothing). Each program is tried so, with --version, in `folder`:
    //   - not root: the programs run as this user;
    //   - root: as nobody, the build's programs where nobody runs them all, else copies of the
    //     programs and of the libraries they load that nobody cannot reach, in a folder every
    //     user enters (made once a process), the libraries found through LD_LIBRARY_PATH;
    //   - else not at all (available() is false and how() says why).
    OtherUser(const std::filesystem::path& folder, const std::map<std::string, std::string>& programs,
              const std::string& launcher = {});

    // Whether the programs run as the other user here.
    bool available() const { return available_; }
    // The command that runs the named program so, the launcher included, with a blank at each
    // end, for the arguments to follow.
    std::string command(const std::string& name) const;
    // What runs a command of the system (found along PATH) as that user, with a blank at each
    // end.
    const std::string& prefix() const { return prefix_; }
    // Which way the programs run, or why they do not.
    const std::string& how() const { return how_; }

  private:
    bool allRun(const std::filesystem::path& folder, const std::string& prefix,
                const std::map<std::string, std::string>& programs) const;

    std::string prefix_;   // what runs a command as that user, with a blank at each end
    std::string launcher_; // with a blank at its end, or empty
    std::map<std::string, std::string> programs_; // quoted for the shell
    bool available_ = false;
    std::string how_;
};

} // namespace tracemill::test
