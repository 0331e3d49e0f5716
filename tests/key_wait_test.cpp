// The key wait, seen from a terminal: it keeps the window open without
// echoing the key, consumes the key press, sleeps instead of spinning, and
// leaves the terminal as it found it on every way out. Then the same at a
// real shell, where what the lesson leaves in the terminal reaches the next
// command line, and where job control moves the terminal between the shell
// and the lesson.
//
// The subject on the tiny shell of the harness is builtin_types, a lesson that
// reads a line and two numbers from the terminal and then waits; at bash it
// is logic_ops, which only writes and waits.
#include "lessons.h"

#include <csignal>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using harness::Shell;
using harness::Terminal;

bool same_settings(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

const std::string subject = "builtin_types";
const harness::Case& lesson = harness::usual(subject);

// Starts the lesson, types its input and returns once it waits for a key.
void start_waiting(Terminal& t)
{
    std::string shown;
    for (const harness::Step& st : lesson.steps) {
        if (st.kind == harness::Step::In) {
            ASSERT_TRUE(t.wait_for(harness::crlf(shown)));
            t.type(st.text);
        }
        shown += st.text;
    }
    ASSERT_TRUE(t.wait_for(lesson.screen()));
    ASSERT_TRUE(t.wait_key_wait());
}

TEST(KeyWait, KeyEndsItUnechoedAndConsumed)
{
    Terminal t(harness::program(subject));
    termios before = t.settings();
    start_waiting(t);
    t.collect(300ms);
    ASSERT_TRUE(t.running()) << "it must wait for the key";

    std::size_t shown = t.screen().size();
    t.type("k");
    auto e = t.wait_exit(5s);
    ASSERT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0);
    EXPECT_EQ(t.screen().substr(shown), "") << "nothing is echoed or written after the key";
    EXPECT_EQ(t.unread_input(), "") << "the key is consumed";
    EXPECT_TRUE(same_settings(t.settings(), before));
}

TEST(KeyWait, EverythingIsOnTheScreenWhileItWaits)
{
    Terminal t(harness::program(subject));
    start_waiting(t);
    EXPECT_EQ(t.screen(), lesson.screen());
}

TEST(KeyWait, KeyTypedAheadEndsItAtOnceAndIsConsumed)
{
    Terminal t(harness::program(subject));
    ASSERT_TRUE(t.wait_for(harness::crlf(lesson.steps.front().text)));
    t.type(lesson.input() + "q");  // q is typed before the wait begins
    auto e = t.wait_exit(5s);
    ASSERT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0);
    EXPECT_EQ(t.unread_input(), "");
}

// The rest of an escape sequence may come some milliseconds after its Esc
// (a slow link): it belongs to the same key press.
TEST(KeyWait, KeyPressSplitInTwoIsConsumedWhole)
{
    Terminal t(harness::program(subject));
    start_waiting(t);
    t.type("\x1b");
    std::this_thread::sleep_for(10ms);
    t.type("[A");
    auto e = t.wait_exit(5s);
    ASSERT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0);
    EXPECT_EQ(t.unread_input(), "");
}

TEST(KeyWait, SleepsInsteadOfSpinning)
{
    Terminal t(harness::program(subject));
    start_waiting(t);
    double before = t.cpu_seconds();
    t.collect(1s);
    double used = t.cpu_seconds() - before;
    EXPECT_LT(used, 0.05) << "a busy poll would use about a second";
    t.type(" ");
    EXPECT_TRUE(t.wait_exit(5s).exited);
}

struct Ending {
    const char* name;
    int signal;
    const char* keys;  // typed to raise it, or null to send it from outside
};

template <class Row> void print_name(const Row& row, std::ostream* os)
{
    *os << row.name;
}
void PrintTo(const Ending& e, std::ostream* os)
{
    print_name(e, os);
}

class KeyWaitEnding : public testing::TestWithParam<Ending> {};

TEST_P(KeyWaitEnding, RestoresTheTerminalAndDiesOfTheSignal)
{
    const Ending& how = GetParam();
    Terminal t(harness::program(subject));
    termios before = t.settings();
    start_waiting(t);
    if (how.keys)
        t.type(how.keys);
    else
        kill(t.pid(), how.signal);
    auto e = t.wait_exit(5s);
    ASSERT_TRUE(e.exited);
    EXPECT_EQ(e.signal, how.signal) << "it dies of the signal, as without the wait";
    EXPECT_TRUE(same_settings(t.settings(), before));
}

// Every signal whose default action ends a process; a sample of them here,
// from the keyboard and from outside (timeout -s ALRM, kill -USR1, a
// processor time limit, a real-time signal).
INSTANTIATE_TEST_SUITE_P(
    Signals, KeyWaitEnding,
    testing::Values(Ending{"CtrlC", SIGINT, "\x03"}, Ending{"CtrlBackslash", SIGQUIT, "\x1c"},
                    Ending{"Term", SIGTERM, nullptr}, Ending{"Hangup", SIGHUP, nullptr},
                    Ending{"Alarm", SIGALRM, nullptr}, Ending{"User1", SIGUSR1, nullptr},
                    Ending{"CpuTimeLimit", SIGXCPU, nullptr},
                    Ending{"RealTime", SIGRTMIN, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyWait, CtrlZRestoresTheTerminalAndFgResumesTheWait)
{
    Terminal t(harness::program(subject));
    termios before = t.settings();
    start_waiting(t);

    t.type("\x1a");
    ASSERT_TRUE(t.wait_stopped());
    EXPECT_TRUE(same_settings(t.settings(), before)) << "the shell gets a sane terminal";

    t.resume();
    EXPECT_TRUE(t.wait_key_wait()) << "back in the wait after fg";
    t.collect(200ms);
    ASSERT_TRUE(t.running());

    t.type("k");
    auto e = t.wait_exit(5s);
    ASSERT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0);
    EXPECT_TRUE(same_settings(t.settings(), before));
}

// Without a terminal (CI, cron) there is no keyboard: the wait returns at
// once instead of hanging.
TEST(KeyWait, ReturnsAtOnceWithoutATerminal)
{
    auto start = std::chrono::steady_clock::now();
    auto r = harness::run_lesson(subject, "x\n1 2\n");
    EXPECT_TRUE(r.exit.exited);
    EXPECT_EQ(r.exit.code, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

// ---- at a real shell ---------------------------------------------------------

const std::string at_shell_lesson = "logic_ops";
const harness::Case& at_shell = harness::usual(at_shell_lesson);
const std::string lesson_line = "./" + at_shell_lesson;

// Runs the lesson in the foreground and returns once it waits for a key.
void start_waiting(Shell& sh, const std::string& line = lesson_line)
{
    sh.type(line + "\n");
    ASSERT_TRUE(sh.wait_for(harness::crlf(at_shell.output()))) << sh.screen();
    ASSERT_TRUE(sh.wait_key_wait()) << sh.screen();
}

// The terminal's settings as bash hands them to a command.
std::string stty(Shell& sh)
{
    const std::string line = "stty -g\r\n";
    std::string shown;
    EXPECT_TRUE(sh.run("stty -g", &shown));
    auto start = shown.find(line);
    if (start == std::string::npos)
        return shown;
    start += line.size();
    return shown.substr(start, shown.find('\r', start) - start);
}

struct Key {
    const char* name;
    std::string bytes;
};

void PrintTo(const Key& k, std::ostream* os)
{
    print_name(k, os);
}

class KeyAtShell : public testing::TestWithParam<Key> {};

// Whatever ends the wait, the shell's next command line runs as typed: no
// letter glued to it, no Esc that eats its first letter, no arrow that
// recalls the lesson's line, no Ctrl-D that ends the shell.
TEST_P(KeyAtShell, NextCommandLineRunsAsTyped)
{
    Shell sh;
    start_waiting(sh);
    sh.type(GetParam().bytes);
    ASSERT_TRUE(sh.wait_prompt()) << "the lesson did not end: " << sh.screen();
    std::string shown;
    ASSERT_TRUE(sh.run("echo next line", &shown)) << sh.screen();
    EXPECT_EQ(shown, "echo next line\r\nnext line\r\n");
    EXPECT_TRUE(sh.running());
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyAtShell,
                         testing::Values(Key{"Letter", "x"}, Key{"CtrlD", "\x04"},
                                         Key{"Esc", "\x1b"}, Key{"UpArrow", "\x1b[A"},
                                         Key{"Enter", "\r"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StoppedKill {
    const char* name;
    const char* command;
    const char* status;  // as bash reports the job's end: 128 + the signal
};

void PrintTo(const StoppedKill& k, std::ostream* os)
{
    print_name(k, os);
}

class KeyWaitStoppedKilled : public testing::TestWithParam<StoppedKill> {};

// Ctrl-Z at the wait, then `kill %1`: bash sends the signal and SIGCONT to
// the job, which is in the background. It must end at once, without
// touching the shell's terminal.
TEST_P(KeyWaitStoppedKilled, EndsAtOnceAndLeavesTheShellsTerminal)
{
    Shell sh;
    std::string before = stty(sh);
    start_waiting(sh);
    sh.type("\x1a");
    ASSERT_TRUE(sh.wait_prompt()) << "Ctrl-Z did not stop it: " << sh.screen();
    // `wait` answers 148 (SIGTSTP) while the job is still stopped.
    std::string shown;
    ASSERT_TRUE(sh.run(std::string(GetParam().command) +
                           " %1; s=148; while [ $s = 148 ]; do wait %1; s=$?; done; echo status $s",
                       &shown))
        << "the killed lesson did not end: " << sh.screen();
    EXPECT_NE(shown.find(std::string("status ") + GetParam().status + "\r\n"), std::string::npos)
        << shown;
    EXPECT_EQ(stty(sh), before);
}

INSTANTIATE_TEST_SUITE_P(Signals, KeyWaitStoppedKilled,
                         testing::Values(StoppedKill{"Term", "kill", "143"},
                                         StoppedKill{"Hangup", "kill -HUP", "129"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Parent {
    const char* name;
    std::string line;
};

void PrintTo(const Parent& p, std::ostream* os)
{
    print_name(p, os);
}

class KeyWaitJobControl : public testing::TestWithParam<Parent> {};

// Ctrl-Z and `fg`, round after round, whoever started the lesson: bash
// itself, or a parent that knows nothing of job control (sh -c, make, time),
// which only bash sees stop and continue.
TEST_P(KeyWaitJobControl, CtrlZAndFgNeverHang)
{
    Shell sh;
    std::string before = stty(sh);
    start_waiting(sh, GetParam().line);
    for (int round = 0; round < 20; ++round) {
        sh.type("\x1a");
        ASSERT_TRUE(sh.wait_prompt()) << "round " << round << ": not stopped\n" << sh.screen();
        EXPECT_EQ(stty(sh), before) << "round " << round;
        sh.type("fg\n");
        ASSERT_TRUE(sh.wait_key_wait()) << "round " << round << ": not back in the wait\n"
                                        << sh.screen();
    }
    sh.type("k");
    ASSERT_TRUE(sh.wait_prompt()) << sh.screen();
    EXPECT_EQ(stty(sh), before);
}

INSTANTIATE_TEST_SUITE_P(Parents, KeyWaitJobControl,
                         testing::Values(Parent{"Bash", lesson_line},
                                         Parent{"ShC", "sh -c '" + lesson_line + "; true'"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Standard output a pipe, the keyboard the terminal: every line is out
// before the wait, and the key still ends it.
TEST(KeyWaitAtShell, OutputThroughAPipeIsOutBeforeTheWait)
{
    Shell sh;
    start_waiting(sh, lesson_line + " | cat");
    sh.collect(200ms);
    sh.type("k");
    std::string shown;
    ASSERT_TRUE(sh.wait_prompt(&shown));
    EXPECT_EQ(shown, harness::crlf(lesson_line + " | cat\n" + at_shell.output()));
}

// A job started in the background has no keyboard: it does not wait, and
// it leaves the shell's terminal alone even where it could change it
// (SIGTTOU ignored, as under timeout(1)).
TEST(KeyWaitAtShell, InTheBackgroundItDoesNotWait)
{
    Shell sh;
    std::string before = stty(sh);
    std::string shown;
    ASSERT_TRUE(sh.run("trap '' TTOU; " + lesson_line + " & wait $!; echo status $?", &shown));
    EXPECT_NE(shown.find(harness::crlf(at_shell.output())), std::string::npos) << shown;
    EXPECT_NE(shown.find("status 0\r\n"), std::string::npos) << shown;
    EXPECT_EQ(stty(sh), before);
}

}  // namespace
