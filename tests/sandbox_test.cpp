// Programs that misbehave on purpose (tests/misbehaving), each run in the
// sandbox under the limits: each gets the ending it must, told in words in
// both languages, within the limits' figures, and nothing of it is left
// running or written outside its directory.
#include "build_paths.h"
#include "course/runner/runner.h"
#include "sandbox.h"

#include "course/process/process.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace course {
namespace {

std::string misbehaving(const std::string& name)
{
    return std::string(course::build_paths::misbehaving_dir) + "/" + name;
}

std::string home()
{
    const char* h = std::getenv("HOME");
    return h != nullptr ? h : "/root";
}

bool exists(const std::string& path)
{
    struct stat st = {};
    return lstat(path.c_str(), &st) == 0;
}

// What write_outside says of a folder of the host: refused, as the system is
// read-only in the sandbox. But the sandbox has a /tmp of its own, where
// bubblewrap makes the folders that lead to the program it binds in: a folder
// on the way to it (a clone under /tmp) is one of those, and a write there goes
// to that private /tmp, gone with it.
std::string attempt(const std::string& folder)
{
    const bool private_copy =
        folder.rfind("/tmp/", 0) == 0 && misbehaving("").rfind(folder + "/", 0) == 0;
    return (private_copy ? "wrote " : "refused ") + folder + "\n";
}

// The places write_outside tries, on the host.
std::vector<std::string> escape_files()
{
    return {std::string(course::build_paths::repository) + "/course-escape.txt",
            "/tmp/course-escape.txt", home() + "/course-escape.txt"};
}

// The limits of the tables: a short time, so that the endless loop costs a
// second of processor time and the sleeper three by the clock, and a memory
// cap that a program taking memory without end reaches well within them (a
// busy virtual machine may give pages at 100 MB/s).
Limits table_limits()
{
    Limits l;
    l.time = 1s;
    l.memory = std::size_t{128} << 20;
    return l;
}

// A program as the row runs it.
struct Program {
    const char* program;
    std::vector<std::string> args = {};
    std::string input{};
    // The cap the row is about; without one, the sandbox takes the best it
    // can make here, as the tool does.
    std::optional<MemoryCap> cap = {};
};

// What the row must get.
struct Expect {
    Ending ending;
    int number = 0;                       // the status, or the signal
    std::optional<std::string> out = {};  // the exact output, where it is known
    const char* err_holds = "";           // a piece of standard error
};

// Pieces of describe_ending's text, in English and in Russian.
struct Words {
    const char* en = "";
    const char* ru = "";
};

struct Row {
    const char* name;
    Program run;
    Expect expect;
    Words words = {};
};

void PrintTo(const Row& r, std::ostream* os)
{
    *os << r.name;
}

class Misbehaving : public testing::TestWithParam<Row> {};

TEST_P(Misbehaving, EndsAsItMustAndSaysSo)
{
    const Program& r = GetParam().run;
    const Expect& expect = GetParam().expect;
    const Words& words = GetParam().words;
    if (r.cap == MemoryCap::Cgroup && Sandbox(table_limits()).memory_cap() != MemoryCap::Cgroup)
        GTEST_SKIP() << "no memory cgroup can be made here; the watch's row covers the cap";
    if (std::string(r.program) == "write_outside") {
        for (const std::string& f : escape_files())
            ASSERT_FALSE(exists(f)) << f << " is there before the run";
    }
    const Limits limits = table_limits();
    Env env = utf8_env();
    env.push_back("HOME=" + home());
    LimitedRun run = run_limited(Spawn(misbehaving(r.program), r.args, env), r.input, limits,
                                 r.cap.value_or(MemoryCap::Cgroup));

    EXPECT_EQ(run.ending, expect.ending)
        << "out: " << run.out.substr(0, 200) << "\nerr: " << run.err;
    if (expect.ending == Ending::Exited) {
        EXPECT_EQ(run.code, expect.number);
    }
    if (expect.ending == Ending::Signal) {
        EXPECT_EQ(run.signal, expect.number);
    }
    if (expect.out) {
        EXPECT_EQ(run.out, *expect.out);
    }
    EXPECT_NE(run.err.find(expect.err_holds), std::string::npos) << run.err;
    EXPECT_NE(describe_ending(run, limits, false).find(words.en), std::string::npos)
        << describe_ending(run, limits, false);
    EXPECT_NE(describe_ending(run, limits, true).find(words.ru), std::string::npos)
        << describe_ending(run, limits, true);

    // Whatever it did, it left nothing running. (That the limit, and not
    // the clock of a busy machine, ended it is the ending's to say: the
    // sandbox holds a program to processor time and to the time it did not
    // wait for a processor, sandbox.h.)
    EXPECT_EQ(started_by(getpid()), std::vector<pid_t>{});
    for (const std::string& f : escape_files())
        EXPECT_FALSE(exists(f)) << f << " was written from inside the sandbox";
}

INSTANTIATE_TEST_SUITE_P(
    Programs, Misbehaving,
    testing::Values(
        Row{"EndlessLoop",
            {"endless_loop"},
            {Ending::Time, 0, ""},
            {"used more than 1 s of processor time: an endless loop",
             "заняла больше 1 с процессорного времени: бесконечный цикл"}},
        // It uses no processor time: the clock stops it.
        Row{"Sleeper",
            {"sleeper"},
            {Ending::Wait, 0, ""},
            {"did not end within 3 s, using almost no processor time: it sleeps",
             "не завершилась за 3 с, почти не тратя процессорного времени"}},
        Row{"Flood", {"flood"}, {Ending::Output}, {"wrote more than 1 MiB", "вывела больше 1 МиБ"}},
        Row{"NullWrite",
            {"null_write"},
            {Ending::Signal, SIGSEGV, ""},
            {"segmentation fault (SIGSEGV)", "ошибка сегментации (SIGSEGV)"}},
        Row{"DivideByZero",
            {"divide_by_zero"},
            {Ending::Signal, SIGFPE, ""},
            {"division by zero (SIGFPE)", "деление на ноль (SIGFPE)"}},
        Row{"MemoryWithoutEndInCgroup",
            {"memory_without_end", {}, "", MemoryCap::Cgroup},
            {Ending::Memory},
            {"ran out of memory: it used more than 128 MiB",
             "не хватило памяти: она заняла больше 128 МиБ"}},
        Row{"MemoryWithoutEndWatched",
            {"memory_without_end", {}, "", MemoryCap::Watch},
            {Ending::Memory},
            {"ran out of memory: it used more than 128 MiB",
             "не хватило памяти: она заняла больше 128 МиБ"}},
        // Little processor time and pauses: the memory cap comes first.
        Row{"SlowMemoryHogInCgroup",
            {"memory_slowly", {}, "", MemoryCap::Cgroup},
            {Ending::Memory},
            {"ran out of memory", "не хватило памяти"}},
        Row{"SlowMemoryHogWatched",
            {"memory_slowly", {}, "", MemoryCap::Watch},
            {Ending::Memory},
            {"ran out of memory", "не хватило памяти"}},
        // The system is read-only; /tmp is the sandbox's own.
        Row{"WriteOutside",
            {"write_outside", {course::build_paths::repository, "/tmp", home()}},
            {Ending::Exited, 0,
             attempt(course::build_paths::repository) + "wrote /tmp\n" + attempt(home())}},
        Row{"ChildrenLeftSleeping",
            {"children_left_sleeping"},
            {Ending::Exited, 0, "left 3 children\n"}},
        Row{"WellBehaved",
            {"well_behaved", {}, "Ada\n"},
            {Ending::Exited, 0, "Name: Hello, Ada!\n"}},
        // AddressSanitizer reserves terabytes of address space: only a cap on
        // resident memory lets it start, and report the fault itself.
        Row{"SanitizerInCgroup",
            {"heap_overflow", {}, "", MemoryCap::Cgroup},
            {Ending::Exited, 1, "", "heap-buffer-overflow"},
            {"ended with status 1", "завершилась с кодом 1"}},
        Row{"SanitizerWatched",
            {"heap_overflow", {}, "", MemoryCap::Watch},
            {Ending::Exited, 1, "", "heap-buffer-overflow"},
            {"ended with status 1", "завершилась с кодом 1"}}),
    [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// The flood is cut at the cap exactly, and the tool reading it stays small.
TEST(Sandbox, FloodKeepsTheCapAndTheToolSmall)
{
    Limits limits = table_limits();
    LimitedRun run = run_limited(Spawn(misbehaving("flood")), "", limits);
    EXPECT_EQ(run.ending, Ending::Output);
    EXPECT_EQ(run.out.size(), limits.output);
    EXPECT_GT(run.out_more, 0U);
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    EXPECT_LT(self.ru_maxrss, 64L * 1024) << "peak resident memory in KiB";
}

// The working directory is fresh, empty and the program's, and it is gone
// afterwards; a directory the program locked up is removed all the same.
TEST(Sandbox, WorkingDirectoryIsFreshAndRemoved)
{
    std::string dir;
    {
        Sandbox sandbox(table_limits());
        dir = sandbox.directory();
        EXPECT_EQ(dir.rfind(course::build_paths::repository, 0), std::string::npos) << dir;
        Process p(sandbox.wrap(Spawn("/bin/sh", {"-c", "pwd; ls -A; mkdir -p a/b; touch a/b/f; "
                                                       "ln -s / a/root; chmod 0 a/b a"}),
                               false));
        p.close_stdin();
        Exit e = p.wait_exit();
        EXPECT_EQ(p.out(), dir + "\n");
        EXPECT_EQ(e.code, 0) << p.err();
        EXPECT_TRUE(sandbox.started());
    }
    EXPECT_FALSE(exists(dir));
}

// A run on a pseudo-terminal keeps it as its controlling terminal; a run on
// pipes has none.
TEST(Sandbox, TerminalOnlyWhenAskedFor)
{
    const Spawn tty("/bin/sh",
                    {"-c", "if true </dev/tty 2>/dev/null; then echo has; else echo none; fi"});
    {
        Sandbox sandbox(table_limits());
        Terminal t(sandbox.wrap(tty, true));
        EXPECT_TRUE(t.wait_for("has"));
        EXPECT_EQ(t.wait_exit().code, 0);
    }
    LimitedRun run = run_limited(tty, "", table_limits());
    EXPECT_EQ(run.out, "none\n");
}

// The sandbox is never skipped: without bubblewrap, or with one that fails
// before the program starts, the run is refused with the reason.
class SandboxCannotStart : public testing::Test {
protected:
    void SetUp() override
    {
        const char* path = std::getenv("PATH");
        saved_ = path != nullptr ? path : "";
        char pattern[] = "/tmp/course-fake-bwrap-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        setenv("PATH", saved_.c_str(), 1);
        std::remove((dir_ + "/bwrap").c_str());
        rmdir(dir_.c_str());
    }
    std::string saved_, dir_;
};

TEST_F(SandboxCannotStart, WithoutBwrap)
{
    setenv("PATH", dir_.c_str(), 1);
    try {
        run_limited(Spawn(misbehaving("well_behaved")), "", table_limits());
        FAIL() << "ran without the sandbox";
    } catch (const SandboxError& e) {
        EXPECT_STREQ(e.what(), "the sandbox cannot start: bwrap is missing; as root: "
                               "apt-get install bubblewrap");
    }
}

TEST_F(SandboxCannotStart, WhenBwrapFails)
{
    {
        std::ofstream fake(dir_ + "/bwrap");
        fake << "#!/bin/sh\necho 'bwrap: Creating new namespace failed: Operation not "
                "permitted' >&2\nexit 1\n";
    }
    chmod((dir_ + "/bwrap").c_str(), 0755);
    setenv("PATH", (dir_ + ":" + saved_).c_str(), 1);
    try {
        LimitedRun run = run_limited(Spawn(misbehaving("well_behaved")), "", table_limits());
        FAIL() << "taken for the program's own end: " << describe_ending(run, table_limits());
    } catch (const SandboxError& e) {
        std::string what = e.what();
        EXPECT_EQ(what.rfind("the sandbox cannot start: ", 0), 0U) << what;
        if (geteuid() == 0) {
            EXPECT_EQ(what, "the sandbox cannot start: bwrap: Creating new namespace failed: "
                            "Operation not permitted");
        }
    }
}

// Every way a run ends has words of its own; a signal always has its name.
struct Told {
    const char* name;
    Ending ending;
    int number;
    const char* en;
    const char* ru;
};

void PrintTo(const Told& t, std::ostream* os)
{
    *os << t.name;
}

class EndingInWords : public testing::TestWithParam<Told> {};

TEST_P(EndingInWords, NamesIt)
{
    const Told& t = GetParam();
    LimitedRun run;
    run.ending = t.ending;
    (t.ending == Ending::Signal ? run.signal : run.code) = t.number;
    Limits limits;
    EXPECT_NE(describe_ending(run, limits, false).find(t.en), std::string::npos)
        << describe_ending(run, limits, false);
    EXPECT_NE(describe_ending(run, limits, true).find(t.ru), std::string::npos)
        << describe_ending(run, limits, true);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, EndingInWords,
    testing::Values(
        Told{"Status", Ending::Exited, 3, "ended with status 3", "завершилась с кодом 3"},
        Told{"Time", Ending::Time, 0, "used more than 5 s of processor time",
             "заняла больше 5 с процессорного времени"},
        Told{"Wait", Ending::Wait, 0, "did not end within 15 s, using almost no processor time",
             "не завершилась за 15 с, почти не тратя процессорного времени"},
        Told{"Output", Ending::Output, 0, "wrote more than 1 MiB", "вывела больше 1 МиБ"},
        Told{"Memory", Ending::Memory, 0, "more than 256 MiB", "больше 256 МиБ"},
        Told{"Segv", Ending::Signal, SIGSEGV,
             "segmentation fault (SIGSEGV): it read or wrote memory that is not its own",
             "(SIGSEGV)"},
        Told{"Fpe", Ending::Signal, SIGFPE, "division by zero (SIGFPE)", "(SIGFPE)"},
        Told{"Abrt", Ending::Signal, SIGABRT, "abort (SIGABRT)", "(SIGABRT)"},
        Told{"Bus", Ending::Signal, SIGBUS, "(SIGBUS)", "(SIGBUS)"},
        Told{"Ill", Ending::Signal, SIGILL, "(SIGILL)", "(SIGILL)"},
        Told{"Kill", Ending::Signal, SIGKILL, "(SIGKILL)", "(SIGKILL)"},
        Told{"Term", Ending::Signal, SIGTERM, "(SIGTERM)", "(SIGTERM)"},
        Told{"Other", Ending::Signal, SIGUSR1, "SIGUSR1 (User defined signal 1)", "SIGUSR1"},
        Told{"Realtime", Ending::Signal, SIGRTMIN + 2, "SIGRTMIN+2", "SIGRTMIN+2"}),
    [](const testing::TestParamInfo<Told>& info) { return std::string(info.param.name); });

TEST(EndingInWords, SuccessSaysNothing)
{
    EXPECT_EQ(describe_ending(LimitedRun{}, Limits{}, false), "");
    EXPECT_EQ(describe_ending(LimitedRun{}, Limits{}, true), "");
}

}  // namespace
}  // namespace course
