// Runs a piece of a test in a child process without the rights of root, for tests of what a
// program does where it may not write: a root process writes into any folder, read-only or not.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

namespace tracemill::test {

// Runs `work` (returning bool) in a child process as user and group 65534 when the test runs
// as root; 1 when it returned true, 0 when false, 3 when the rights could not be dropped and -1
// when the child did not exit.
template <class Work> int Unprivileged(Work work) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        ::_exit(work() ? 1 : 0);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace tracemill::test
