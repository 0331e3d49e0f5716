// arg_launch: starts arg_recv.bin on its own with 3.1415 and 2.7, prints
// nothing and never ends; the receiver lives on when the launcher ends.
//
// The receiver is detached: it is no child of the launcher and runs in a
// session of its own. It inherits the harness's token, though, so it is
// found among the token's carriers, and ended with them.
#include "build_paths.h"
#include "course/process/proc.h"
#include "harness.h"
#include "qt_pair.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

using namespace std::chrono_literals;

namespace fs = std::filesystem;

namespace {

const std::string message = qt_pair::launched_message();

fs::path proc_link(pid_t pid, const char* name)
{
    std::error_code ec;
    return fs::read_symlink("/proc/" + std::to_string(pid) + "/" + name, ec);
}

// Running or sleeping, and not a zombie waiting to be reaped.
bool alive(pid_t pid)
{
    char state = course::proc_stat(pid).state;
    return state != 0 && state != 'Z';
}

// Ended and reaped: no trace of it is left.
bool gone(pid_t pid)
{
    return kill(pid, 0) != 0 && errno == ESRCH;
}

// Everything the launcher has started that still runs.
std::vector<pid_t> receivers(const course::Process& launcher)
{
    std::vector<pid_t> found = launcher.carriers();
    found.erase(std::remove(found.begin(), found.end(), launcher.pid()), found.end());
    return found;
}

class ArgLaunch : public testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/arg_launch_test.XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = fs::canonical(name);
    }

    void TearDown() override
    {
        // Every launcher is gone by now, and so is everything it started.
        for (pid_t pid : seen)
            EXPECT_TRUE(gone(pid)) << "process " << pid << " is left over";
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Starts the launcher in `dir`, away from the directory of the programs.
    course::Spawn launcher(std::string path = course::program("arg_launch"),
                           std::vector<std::string> args = {},
                           const course::Env& env = course::utf8_env())
    {
        return course::Spawn(std::move(path), std::move(args), qt_pair::env(env), dir.string());
    }

    // Waits for the one receiver of this launcher and returns it (-1: none).
    pid_t wait_for_receiver(course::Process& p)
    {
        auto until = std::chrono::steady_clock::now() + 10s;
        seen.push_back(p.pid());
        while (std::chrono::steady_clock::now() < until) {
            std::vector<pid_t> found = receivers(p);
            // Until it has been executed, the receiver is a copy of the launcher;
            // and while the kernel executes it, its program file changes a moment
            // before its new arguments are laid out (its cmdline reads empty).
            if (found.size() == 1 && proc_link(found[0], "exe").filename() == "arg_recv.bin" &&
                !course::proc::cmdline(found[0]).empty()) {
                seen.push_back(found[0]);
                return found[0];
            }
            p.collect(10ms);
        }
        return -1;
    }

    fs::path dir;  // the launcher's working directory
    std::vector<pid_t> seen;
};

class ArgLaunchArgs : public ArgLaunch,
                      public testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(ArgLaunchArgs, StartsOneReceiverWithTheTwoNumbersInItsOwnDirectory)
{
    course::Process p(launcher(course::program("arg_launch"), GetParam()));
    pid_t r = wait_for_receiver(p);
    ASSERT_GT(r, 0) << "no receiver started";

    std::vector<std::string> argv = course::proc::cmdline(r);
    ASSERT_EQ(argv.size(), 3u);
    EXPECT_EQ(fs::path(argv[0]).filename(), "arg_recv.bin");
    EXPECT_EQ(argv[1], "3.1415");
    EXPECT_EQ(argv[2], "2.7");
    // The receiver that lies beside the launcher, started where the launcher runs.
    EXPECT_EQ(proc_link(r, "exe"), fs::canonical(course::program("arg_recv.bin")));
    EXPECT_EQ(proc_link(r, "cwd"), dir);

    // Standard error, which the receiver shares, holds its message alone.
    EXPECT_TRUE(p.wait_for_err(message));
    p.collect(300ms);
    EXPECT_EQ(p.err(), message);
    EXPECT_EQ(p.out(), "");
    EXPECT_TRUE(p.running());
    EXPECT_EQ(receivers(p), std::vector<pid_t>{r});
}

// The launcher's own arguments change nothing.
INSTANTIATE_TEST_SUITE_P(Args, ArgLaunchArgs,
                         testing::Values(std::vector<std::string>{},
                                         std::vector<std::string>{"1", "2"},
                                         std::vector<std::string>{"-x", "9.5", "arg_recv.bin"}),
                         [](const auto& info) {
                             return "Args" + std::to_string(info.param.size());
                         });

// Without a locale, each of the two programs carries Qt's own note when it
// makes its application object: the launcher's comes before it starts the
// receiver, the receiver's before its message.
TEST_F(ArgLaunch, WithoutLocaleQtsNotesComeFirst)
{
    course::Process p(launcher(course::program("arg_launch"), {}, course::no_lang_env()));
    ASSERT_GT(wait_for_receiver(p), 0) << "no receiver started";
    EXPECT_TRUE(p.wait_for_err(message));
    p.collect(300ms);
    EXPECT_EQ(p.err(), qt_pair::note_without_locale() + qt_pair::note_without_locale() + message);
    EXPECT_EQ(p.out(), "");
}

// The receiver runs until it is ended from outside, so a test program that
// is cut short (a time-out, Ctrl-C) must still end the pair it started.
TEST_F(ArgLaunch, ATestProgramKilledMidwayLeavesNeitherProgramBehind)
{
    course::Process test(course::Spawn(course::build_paths::killed_test,
                                       {course::program("arg_launch")}, course::utf8_env(),
                                       dir.string()));
    auto until = std::chrono::steady_clock::now() + 10s;
    auto receiver_runs = [&] {
        for (pid_t pid : course::started_by(test.pid()))
            if (proc_link(pid, "exe").filename() == "arg_recv.bin")
                return true;
        return false;
    };
    while (!receiver_runs() && std::chrono::steady_clock::now() < until)
        test.collect(10ms);
    std::vector<pid_t> pair = course::started_by(test.pid());
    ASSERT_TRUE(receiver_runs()) << test.err();

    kill(test.pid(), SIGKILL);
    EXPECT_EQ(test.wait_exit().signal, SIGKILL);
    until = std::chrono::steady_clock::now() + 5s;
    while (!course::started_by(test.pid()).empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(10ms);
    std::vector<pid_t> left = course::started_by(test.pid());
    EXPECT_EQ(left, std::vector<pid_t>{});

    // Whatever is left ends here; all of it was handed to us, to be reaped.
    for (pid_t pid : left)
        kill(pid, SIGKILL);
    course::reap_orphans(5s);
    seen.insert(seen.end(), pair.begin(), pair.end());
}

TEST_F(ArgLaunch, EndingTheLauncherLeavesTheReceiverRunning)
{
    course::Process p(launcher());
    pid_t r = wait_for_receiver(p);
    ASSERT_GT(r, 0) << "no receiver started";

    kill(-p.pid(), SIGINT);  // what Ctrl-C sends to the launcher's group
    course::Exit e = p.wait_exit();
    ASSERT_TRUE(e.exited);
    EXPECT_EQ(e.signal, SIGINT);
    p.collect(300ms);
    EXPECT_TRUE(alive(r));
}

TEST_F(ArgLaunch, TwoLaunchesStartTwoReceivers)
{
    course::Process first(launcher());
    course::Process second(launcher());
    pid_t r1 = wait_for_receiver(first);
    pid_t r2 = wait_for_receiver(second);
    ASSERT_GT(r1, 0);
    ASSERT_GT(r2, 0);
    EXPECT_NE(r1, r2);
    EXPECT_TRUE(first.wait_for_err(message));
    EXPECT_TRUE(second.wait_for_err(message));
    first.collect(300ms);
    EXPECT_EQ(receivers(first), std::vector<pid_t>{r1});
    EXPECT_EQ(receivers(second), std::vector<pid_t>{r2});
    EXPECT_TRUE(alive(r1));
    EXPECT_TRUE(alive(r2));
}

// A launcher alone in a directory, with PATH not naming the programs'
// directory either, finds no receiver and says nothing about it.
TEST_F(ArgLaunch, WithoutReceiverPrintsNothingAndKeepsRunning)
{
    fs::path alone = dir / "arg_launch";
    fs::copy_file(course::program("arg_launch"), alone);
    course::Process p(launcher(alone.string()));
    seen.push_back(p.pid());
    p.collect(1s);
    EXPECT_TRUE(p.running());
    EXPECT_EQ(p.err(), "");
    EXPECT_EQ(p.out(), "");
    EXPECT_TRUE(receivers(p).empty());
}

}  // namespace
