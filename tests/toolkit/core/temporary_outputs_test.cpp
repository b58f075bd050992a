// Temporary outputs and interruptions: a save stopped by a signal (a crash and an abort() among
// them) leaves no temporary file and the old target as it was, and ends by that signal; an
// ignored signal stays ignored and a handler of the host still runs. A write that fails names
// the system's reason for its target.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "toolkit/core/file_problems.h"
#include "toolkit/core/out_file.h"
#include "toolkit/core/temporary_outputs.h"

namespace tracemill {
namespace {

namespace fs = std::filesystem;

class TemporaryOutputs : public ::testing::Test {
protected:
    // Each death test runs in a fresh process of this program (so that the handler is
    // installed there as in a program that saves), which works in its parent's folder.
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        const bool child = !GTEST_FLAG_GET(internal_run_death_test).empty();
        dir_ = fs::temp_directory_path() / ("tracemill-temporary-" + std::to_string(child ? ::getppid() : ::getpid()) +
                                            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        target_ = dir_ / "drawing.dxf";
        if (child) return;
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::ofstream(target_, std::ios::binary) << "old contents";
    }
    void TearDown() override {
        if (GTEST_FLAG_GET(internal_run_death_test).empty()) fs::remove_all(dir_);
    }

    // The names in the folder: only the target's once nothing is left behind.
    std::string names() const {
        std::string all;
        for (const auto& entry : fs::directory_iterator(dir_)) all += entry.path().filename().string() + " ";
        return all;
    }
    std::string targetText() const {
        std::ifstream in(target_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Opens a save of the target and writes into it, then raises `signal` with the save open
    // (a signal that dumps core writes none).
    void stopSaveWith(int signal) const {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        OutFile* f = dbOutFileOpen(target_.c_str(), "wb");
        if (!f) ::_exit(90);
        dbOutFileWrite("partial contents", 1, 16, f);
        ::raise(signal);
        dbOutFileClose(f);
        ::_exit(0);
    }

    fs::path dir_;
    fs::path target_;
};

// Every signal whose default action ends the process: those of a user at a terminal, of kill and
// of the system's limits, those a process gets by default from outside (a pipe closed under it,
// an alarm, the user signals), those of a fault or a stop in the program (which dump core), and
// the real-time signals (the first two and the last).
const int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGXFSZ,   SIGQUIT,      SIGPIPE, SIGUSR1, SIGUSR2,
                              SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF,   SIGPOLL,      SIGPWR,  SIGABRT, SIGBUS,
                              SIGFPE,  SIGILL,  SIGSEGV,   SIGSTKFLT, SIGSYS,       SIGTRAP, SIGRTMIN,
                              SIGRTMIN + 1, SIGRTMAX};

TEST_F(TemporaryOutputs, AStoppingSignalRemovesTheTemporaryFileAndEndsTheProcessAsItWould) {
    for (const int signal : kEndingSignals) {
        SCOPED_TRACE(strsignal(signal));
        // As a process starts: GoogleTest starts its death-test child with SIGPROF ignored.
        EXPECT_EXIT(
            {
                ::signal(signal, SIG_DFL);
                stopSaveWith(signal);
            },
            ::testing::KilledBySignal(signal), "");
        EXPECT_EQ(names(), "drawing.dxf ");
        EXPECT_EQ(targetText(), "old contents");
    }
}

// A save that crashes (a write to a page it may not write) or calls abort() ends by SIGSEGV or
// SIGABRT, as it would have, with no temporary file beside the old target: the temporary file
// was left beside it.
TEST_F(TemporaryOutputs, ACrashOrAnAbortDuringASaveLeavesNoTemporaryFile) {
    const auto saveAnd = [this](void (*end)()) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        OutFile* f = dbOutFileOpen(target_.c_str(), "wb");
        if (!f) ::_exit(90);
        dbOutFileWrite("partial contents", 1, 16, f);
        end();
        dbOutFileClose(f);
        ::_exit(0);
    };
    // As a process starts, without the sanitizer's report of a fault (which ends by SIGABRT).
    EXPECT_EXIT(
        {
            ::signal(SIGSEGV, SIG_DFL);
            saveAnd([] {
                void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                if (page == MAP_FAILED) ::_exit(91);
                *static_cast<volatile char*>(page) = 1;
            });
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_EQ(names(), "drawing.dxf ");
    EXPECT_EQ(targetText(), "old contents");
    EXPECT_EXIT(saveAnd([] { std::abort(); }), ::testing::KilledBySignal(SIGABRT), "");
    EXPECT_EQ(names(), "drawing.dxf ");
    EXPECT_EQ(targetText(), "old contents");
}

TEST_F(TemporaryOutputs, AnIgnoredSignalStaysIgnoredAndAHostsHandlerStillRuns) {
    // Under nohup the save goes on and replaces the target.
    EXPECT_EXIT(
        {
            ::signal(SIGHUP, SIG_IGN);
            stopSaveWith(SIGHUP);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(names(), "drawing.dxf ");
    EXPECT_EQ(targetText(), "partial contents");

    // A handler the host installed runs after the temporary file is gone.
    std::ofstream(target_, std::ios::binary) << "old contents";
    EXPECT_EXIT(
        {
            ::signal(SIGTERM, [](int) { ::_exit(7); });
            stopSaveWith(SIGTERM);
        },
        ::testing::ExitedWithCode(7), "");
    EXPECT_EQ(names(), "drawing.dxf ");
    EXPECT_EQ(targetText(), "old contents");
}

// A folder made for the run (Qt's runtime folder) goes with a stop while it is empty, as it goes
// at the exit; one that holds a file stays, and so does the file.
TEST_F(TemporaryOutputs, AStopRemovesAListedFolderWhileItIsEmpty) {
    const fs::path empty = dir_ / "runtime-empty";
    const fs::path holding = dir_ / "runtime-holding";
    fs::create_directories(empty);
    fs::create_directories(holding);
    std::ofstream(holding / "socket") << "x";
    for (const int signal : {SIGTERM, SIGUSR1}) {
        SCOPED_TRACE(strsignal(signal));
        EXPECT_EXIT(
            {
                if (dbListTemporaryFolder(empty.string()) < 0 || dbListTemporaryFolder(holding.string()) < 0)
                    ::_exit(90);
                ::raise(signal);
                ::_exit(0);
            },
            ::testing::KilledBySignal(signal), "");
        EXPECT_FALSE(fs::exists(empty));
        EXPECT_TRUE(fs::exists(holding / "socket"));
        fs::create_directories(empty);
    }
    EXPECT_EQ(dbListTemporaryFolder(std::string(5000, 'x')), -1) << "a path too long is not listed";
}

TEST_F(TemporaryOutputs, AFileTakenOffTheListIsLeftToItsOwner) {
    const fs::path kept = dir_ / "kept.tmp";
    std::ofstream(kept) << "x";
    EXPECT_EXIT(
        {
            ListedTemporaryOutput listed(kept.string());
            listed.Unlist();
            ::raise(SIGTERM);
        },
        ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_EQ(dbListTemporaryOutput(std::string(5000, 'x')), -1) << "a path too long is not listed";
}

TEST_F(TemporaryOutputs, AFileMadeListedIsRemovedByAStopAndTheSignalMaskIsKept) {
    // Made and listed in one step (the stops held back in between), then stopped.
    EXPECT_EXIT(
        {
            std::string pattern = target_.string() + ".XXXXXX";
            ListedTemporaryOutput listed;
            if (dbMakeListedTemporaryOutput(pattern, listed) < 0) ::_exit(90);
            ::raise(SIGTERM);
            ::_exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(names(), "drawing.dxf ");

    // The caller's mask is as it was, a blocked stop included; a folder that is not there
    // makes nothing and lists nothing.
    sigset_t blocked, before, after;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGHUP);
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, &before), 0);
    std::string pattern = (dir_ / "missing" / "drawing.dxf.XXXXXX").string();
    ListedTemporaryOutput listed;
    EXPECT_EQ(dbMakeListedTemporaryOutput(pattern, listed), -1);
    EXPECT_EQ(errno, ENOENT);
    ASSERT_EQ(::pthread_sigmask(SIG_SETMASK, &before, &after), 0);
    for (const int signal : kEndingSignals)
        EXPECT_EQ(sigismember(&after, signal), signal == SIGHUP || sigismember(&before, signal)) << strsignal(signal);
}

// The folder of temporary files: TMPDIR when it names a folder; without it (unset or empty) the
// user's runtime folder when writable; a TMPDIR that names no folder gives /tmp. A file made
// there has the prefix and is listed, so that a stop removes it.
TEST_F(TemporaryOutputs, TemporaryFilesGoWhereTmpdirSays) {
    struct SavedVariable {
        const char* name;
        std::string value;
        bool set;
        explicit SavedVariable(const char* n) : name(n), value(std::getenv(n) ? std::getenv(n) : ""), set(std::getenv(n)) {}
        ~SavedVariable() { set ? ::setenv(name, value.c_str(), 1) : ::unsetenv(name); }
    } tmpdir("TMPDIR"), runtime("XDG_RUNTIME_DIR");
    ::setenv("TMPDIR", dir_.c_str(), 1);
    EXPECT_EQ(dbTemporaryFolder(), dir_.string());
    ListedTemporaryOutput listed;
    std::string reason;
    const std::string made = dbMakeTemporaryFile("convert-", listed, reason);
    EXPECT_EQ(fs::path(made).parent_path(), dir_);
    EXPECT_TRUE(fs::path(made).filename().string().starts_with("convert-")) << made;
    EXPECT_TRUE(fs::is_regular_file(made));
    EXPECT_EQ(reason, "");
    ::setenv("TMPDIR", (dir_ / "missing").c_str(), 1);
    EXPECT_EQ(dbTemporaryFolder(), "/tmp");
    ::setenv("TMPDIR", target_.c_str(), 1);
    EXPECT_EQ(dbTemporaryFolder(), "/tmp") << "a file is no folder";
    ::setenv("TMPDIR", "", 1);
    ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    EXPECT_EQ(dbTemporaryFolder(), dir_.string());
    ::unsetenv("TMPDIR");
    EXPECT_EQ(dbTemporaryFolder(), dir_.string());
    // A folder no file can be made in, by root either: the reason names it and says so (the
    // system's words, "No such file or directory", were wrong for a folder that exists).
    ::setenv("TMPDIR", "/proc", 1);
    ListedTemporaryOutput none;
    EXPECT_EQ(dbMakeTemporaryFile("convert-", none, reason), "");
    EXPECT_EQ(reason, "no temporary file can be made in /proc: the folder takes no new files");
    std::remove(made.c_str());
}

TEST_F(TemporaryOutputs, AFailedWriteNamesTheSystemsReasonForItsTarget) {
    dbSetOutFileWriteLimit(4);
    OutFile* f = dbOutFileOpen(target_.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    dbOutFileWrite("more than four bytes", 1, 20, f);
    EXPECT_EQ(dbOutFileClose(f), -1);
    dbSetOutFileWriteLimit(-1);
    EXPECT_EQ(dbWriteProblem(target_.string()), std::strerror(ENOSPC));
    EXPECT_EQ(dbWriteProblem((dir_ / "other.dxf").string()), "") << "another output has no problem";
    EXPECT_EQ(names(), "drawing.dxf ");

    // Written after all, the target has no problem any more.
    f = dbOutFileOpen(target_.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(dbOutFileClose(f), 0);
    EXPECT_EQ(dbWriteProblem(target_.string()), "");
}

} // namespace
} // namespace tracemill
