// The key wait, seen from a terminal: it keeps the window open without
// echoing the key, consumes the key press, sleeps instead of spinning, and
// leaves the terminal as it found it on every way out. Then the same at a
// real shell, where what the lesson leaves in the terminal reaches the next
// command line, where job control moves the terminal between the shell and
// the lesson, and where only a lesson whose output the terminal shows waits.
// Then, at bash and at dash, the wait among others who change the terminal:
// a second lesson, a parent with a mode of its own, a shell that takes the
// terminal back while the lesson is stopped, a pager that reads the lesson's
// output. Last, a command typed right after the key.
//
// The subject on the tiny shell of the harness is builtin_types, a lesson that
// reads a line and two numbers from the terminal and then waits; at bash it
// is logic_ops, which only writes and waits.
#include "build_paths.h"
#include "course/process/proc.h"
#include "key_wait.h"
#include "lessons.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <iterator>
#include <sstream>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using course::Shell;
using course::ShellKind;
using course::Terminal;

bool same_settings(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

const std::string subject = "builtin_types";
const course::Case& lesson = course::usual(subject);

// Starts the lesson, types its input and returns once it waits for a key.
void start_waiting(Terminal& t)
{
    std::string shown;
    for (const course::Step& st : lesson.steps) {
        if (st.kind == course::Step::In) {
            ASSERT_TRUE(t.wait_for(course::crlf(shown)));
            t.type(st.text);
        }
        shown += st.text;
    }
    ASSERT_TRUE(t.wait_for(lesson.screen()));
    ASSERT_TRUE(t.wait_key_wait());
}

TEST(KeyWait, KeyEndsItUnechoedAndConsumed)
{
    Terminal t(course::program(subject));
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
    Terminal t(course::program(subject));
    start_waiting(t);
    EXPECT_EQ(t.screen(), lesson.screen());
}

TEST(KeyWait, KeyTypedAheadEndsItAtOnceAndIsConsumed)
{
    Terminal t(course::program(subject));
    ASSERT_TRUE(t.wait_for(course::crlf(lesson.steps.front().text)));
    t.type(lesson.input() + "q");  // q is typed before the wait begins
    auto e = t.wait_exit(5s);
    ASSERT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0);
    EXPECT_EQ(t.unread_input(), "");
}

// The rest of an escape sequence may come some milliseconds after its Esc
// (a slow link): it belongs to the same key press. The subject's frame gives
// the rest 1 s here (tests/CMakeLists.txt), a hundred times the gap, so
// that no load on the machine splits the press for good.
TEST(KeyWait, KeyPressSplitInTwoIsConsumedWhole)
{
    Terminal t(std::string(course::build_paths::long_grace_dir) + "/" + subject);
    start_waiting(t);
    t.type("\x1b");
    std::this_thread::sleep_for(10ms);
    t.type("[A");
    auto e = t.wait_exit(30s);
    ASSERT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0);
    EXPECT_EQ(t.unread_input(), "");
}

TEST(KeyWait, SleepsInsteadOfSpinning)
{
    Terminal t(course::program(subject));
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
    Terminal t(course::program(subject));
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
    Terminal t(course::program(subject));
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
// once instead of hanging. The lesson's input stays open and gives nothing
// after its lines, so a wait that read it for a key would never return: the
// time-out of the wait below would end it, and the case would fail.
TEST(KeyWait, ReturnsAtOnceWithoutATerminal)
{
    course::Process lesson(course::Spawn(course::program(subject), {}, course::utf8_env()));
    lesson.send("x\n1 2\n");
    const course::Exit e = lesson.wait_exit();
    ASSERT_TRUE(e.exited);
    EXPECT_EQ(e.code, 0) << lesson.err();
}

// ---- at a real shell ---------------------------------------------------------

const std::string at_shell_lesson = "logic_ops";
const course::Case& at_shell = course::usual(at_shell_lesson);
const std::string lesson_line = "./" + at_shell_lesson;

// Runs the lesson in the foreground and returns once it waits for a key.
void start_waiting(Shell& sh, const std::string& line = lesson_line)
{
    sh.type(line + "\n");
    ASSERT_TRUE(sh.wait_for(course::crlf(at_shell.output()))) << sh.screen();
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
    ShellKind shell = ShellKind::bash;
};

void PrintTo(const Parent& p, std::ostream* os)
{
    print_name(p, os);
}

class KeyWaitJobControl : public testing::TestWithParam<Parent> {};

// Whether the terminal leaves the lesson's wait mode, `waiting`, within
// `timeout`. (bash's line editor has a mode without echo of its own.)
bool wait_mode_left(Shell& sh, const termios& waiting, course::ms timeout)
{
    const auto same = [&waiting](const termios& t) {
        return t.c_iflag == waiting.c_iflag && t.c_oflag == waiting.c_oflag &&
               t.c_cflag == waiting.c_cflag && t.c_lflag == waiting.c_lflag &&
               std::equal(std::begin(t.c_cc), std::end(t.c_cc), std::begin(waiting.c_cc));
    };
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (same(sh.settings())) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Ctrl-Z and `fg`, round after round, whoever started the lesson: the shell
// itself, or a parent that knows nothing of job control (sh -c, make, time,
// ./course run), which stops at once, so that the shell may have the
// terminal before the lesson has put it back. bash then puts its own mode
// back and sets its line editor's, which must stay; dash does not, and the
// lesson must. dash may show its prompt a moment before the lesson's
// handler has run, sooner than anyone can type: so the next line is typed
// once the wait's mode is gone, as a person would.
TEST_P(KeyWaitJobControl, CtrlZAndFgNeverHang)
{
    if (GetParam().shell == ShellKind::dash && access("/bin/dash", X_OK) != 0)
        GTEST_SKIP() << "no /bin/dash";
    Shell sh(course::utf8_env(), GetParam().shell);
    std::string before = stty(sh);
    start_waiting(sh, GetParam().line);
    const termios waiting = sh.settings();
    for (int round = 0; round < 20; ++round) {
        sh.type("\x1a");
        ASSERT_TRUE(sh.wait_prompt()) << "round " << round << ": not stopped\n" << sh.screen();
        ASSERT_TRUE(wait_mode_left(sh, waiting, 1s)) << "round " << round << ": still without echo";
        EXPECT_EQ(stty(sh), before) << "round " << round;
        sh.type("fg\n");
        ASSERT_TRUE(sh.wait_key_wait()) << "round " << round << ": not back in the wait\n"
                                        << sh.screen();
    }
    sh.type("k");
    ASSERT_TRUE(sh.wait_prompt()) << sh.screen();
    EXPECT_EQ(stty(sh), before);
}

INSTANTIATE_TEST_SUITE_P(
    Parents, KeyWaitJobControl,
    testing::Values(Parent{"Bash", lesson_line}, Parent{"ShC", "sh -c '" + lesson_line + "; true'"},
                    Parent{"Dash", lesson_line, ShellKind::dash},
                    Parent{"ShCAtDash", "sh -c '" + lesson_line + "; true'", ShellKind::dash}),
    [](const auto& info) { return std::string(info.param.name); });

struct Output {
    const char* name;
    std::string line;
    std::string expected;  // what the screen shows after the line
    bool waits;
};

void PrintTo(const Output& o, std::ostream* os)
{
    print_name(o, os);
}

class KeyWaitOutput : public testing::TestWithParam<Output> {};

// Only a lesson whose output the terminal shows waits, whatever its input:
// one whose output goes into a pipe or a file ends once it is written,
// every line of it out, and never touches the terminal, which is then for
// whoever reads the output.
TEST_P(KeyWaitOutput, OnlyOutputOnTheTerminalWaits)
{
    const Output& o = GetParam();
    Shell sh;
    const std::string before = stty(sh);
    sh.type(o.line + "\n");
    if (o.waits) {
        ASSERT_TRUE(sh.wait_key_wait()) << sh.screen();
        sh.type("k");
    }
    std::string shown;
    ASSERT_TRUE(sh.wait_prompt(&shown)) << "it waits: " << sh.screen();
    EXPECT_EQ(shown, course::crlf(o.line + "\n" + o.expected));
    EXPECT_EQ(stty(sh), before);
}

// The lines of `text` as printf's format writes them back.
std::string printf_format(const std::string& text)
{
    std::string format;
    for (char c : text)
        format += c == '\n' ? std::string("\\n") : std::string(1, c);
    return format;
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, KeyWaitOutput,
    testing::Values(Output{"IntoAPipe", lesson_line + " | cat", at_shell.output(), false},
                    Output{"IntoAFile", lesson_line + " >out.$$; cat out.$$; rm out.$$",
                           at_shell.output(), false},
                    Output{"OnTheTerminalWithInputFromAPipe",
                           "printf '" + printf_format(lesson.input()) + "' | ./" + subject,
                           lesson.output(), true}),
    [](const auto& info) { return std::string(info.param.name); });

// A job started in the background has no keyboard: it does not wait, and
// it leaves the shell's terminal alone even where it could change it
// (SIGTTOU ignored, as under timeout(1)).
TEST(KeyWaitAtShell, InTheBackgroundItDoesNotWait)
{
    Shell sh;
    std::string before = stty(sh);
    std::string shown;
    ASSERT_TRUE(sh.run("trap '' TTOU; " + lesson_line + " & wait $!; echo status $?", &shown));
    EXPECT_NE(shown.find(course::crlf(at_shell.output())), std::string::npos) << shown;
    EXPECT_NE(shown.find("status 0\r\n"), std::string::npos) << shown;
    EXPECT_EQ(stty(sh), before);
}

// ---- not alone on the terminal ----------------------------------------------

// The processes of a process group that still run (zombies left out).
std::vector<pid_t> group_members(pid_t group)
{
    std::vector<pid_t> members;
    for (pid_t pid : course::proc::all()) {
        // From the state on: the state, the parent, the process group.
        std::vector<std::string> fields = course::proc::stat_fields(pid);
        if (fields.size() > 2 && std::atol(fields[2].c_str()) == group && fields[0] != "Z")
            members.push_back(pid);
    }
    return members;
}

// Whether a process sleeps in the key wait: the wait catches SIGCONT, and
// lets the signals it handles through only while it sleeps.
bool sleeps_in_key_wait(pid_t pid)
{
    std::istringstream status(course::proc::file(pid, "status"));
    std::string line;
    char state = 0;
    unsigned long long caught = 0, blocked = ~0ULL;
    while (std::getline(status, line)) {
        std::istringstream value(line.substr(line.find(':') + 1));
        if (line.rfind("State:", 0) == 0)
            value >> state;
        else if (line.rfind("SigCgt:", 0) == 0)
            value >> std::hex >> caught;
        else if (line.rfind("SigBlk:", 0) == 0)
            value >> std::hex >> blocked;
    }
    const unsigned long long cont = 1ULL << (SIGCONT - 1);
    return state == 'S' && (caught & cont) != 0 && (blocked & cont) == 0;
}

// Waits until `lessons` processes of the terminal's foreground job, not the
// shell's own group, sleep in the key wait; returns that job's process group,
// or 0 when they did not in time.
pid_t wait_lessons_waiting(Shell& sh, pid_t shell_group, int lessons)
{
    auto until = std::chrono::steady_clock::now() + course::wait_limit;
    while (std::chrono::steady_clock::now() < until) {
        pid_t job = sh.foreground_group();
        int waiting = 0;
        if (job > 0 && job != shell_group) {
            for (pid_t pid : group_members(job))
                waiting += sleeps_in_key_wait(pid) ? 1 : 0;
        }
        if (waiting == lessons)
            return job;
        sh.collect(10ms);
    }
    return 0;
}

bool wait_group_gone(pid_t group)
{
    auto until = std::chrono::steady_clock::now() + course::wait_limit;
    while (!group_members(group).empty()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

enum class Finish {
    key,                   // a key, typed once
    ctrl_c,                // Ctrl-C, which every process of the job gets at once
    stop_cont,             // SIGSTOP from outside, then SIGCONT while the shell has the terminal
    pager,                 // q, once the pager shows the end of the lesson's output
    pager_after_the_wait,  // the same, the pager started once the lesson came to
                           // its wait (or ended): "$GATE/after" waits for that
};

// A directory for the gate of a pager started after the wait: the lesson's
// side of the pipeline writes "ended" once the lesson is over, the test
// writes "go" once the lesson waits or has ended, and "after" starts its
// command on "go".
class Gate {
public:
    Gate()
    {
        char name[] = "/tmp/key_wait_gate.XXXXXX";
        if (mkdtemp(name))
            dir_ = name;
        std::FILE* f = std::fopen(file("after").c_str(), "w");
        if (f) {
            std::fputs("until [ -e \"$GATE/go\" ]; do sleep 0.01; done; exec \"$@\"\n", f);
            std::fclose(f);
        }
    }
    ~Gate()
    {
        next_round();
        std::remove(file("after").c_str());
        rmdir(dir_.c_str());
    }
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;

    const std::string& dir() const { return dir_; }
    std::string file(const char* name) const { return dir_ + "/" + name; }
    bool ended() const { return access(file("ended").c_str(), F_OK) == 0; }
    void open() const
    {
        if (std::FILE* f = std::fopen(file("go").c_str(), "w"))
            std::fclose(f);
    }
    void next_round() const
    {
        std::remove(file("ended").c_str());
        std::remove(file("go").c_str());
    }

private:
    std::string dir_;
};

// Waits until a process of the job sleeps in the key wait, or the lesson
// has ended.
bool wait_lesson_waits_or_ends(Shell& sh, pid_t job, const Gate& gate)
{
    auto until = std::chrono::steady_clock::now() + course::wait_limit;
    while (std::chrono::steady_clock::now() < until) {
        if (gate.ended())
            return true;
        for (pid_t pid : group_members(job)) {
            if (sleeps_in_key_wait(pid))
                return true;
        }
        sh.collect(10ms);
    }
    return false;
}

// Quits the pager with q once the screen, from `from` on, shows the end of
// the output; a pager that ended by itself at the end (more may) is left be.
// False when neither came in time.
bool quit_pager(Shell& sh, std::size_t from)
{
    auto until = std::chrono::steady_clock::now() + course::wait_limit;
    while (std::chrono::steady_clock::now() < until) {
        if (sh.screen().find("(END)", from) != std::string::npos) {
            sh.type("q");
            return true;
        }
        if (sh.screen().find(Shell::prompt, from) != std::string::npos)
            return true;
        sh.collect(10ms);
    }
    return false;
}

struct Company {
    const char* name;
    std::string line;  // the command line
    int lessons;       // how many of its processes wait for a key
    Finish finish;
};

// Each company at bash, which puts its own terminal mode back after a job,
// and at dash, which does not.
struct AtShell {
    Company company;
    ShellKind shell;
};

std::vector<AtShell> at_bash_and_dash(const std::vector<Company>& companies)
{
    std::vector<AtShell> rows;
    for (const Company& c : companies) {
        rows.push_back({c, ShellKind::bash});
        rows.push_back({c, ShellKind::dash});
    }
    return rows;
}

std::string name_of(const AtShell& row)
{
    return std::string(row.company.name) + (row.shell == ShellKind::dash ? "AtDash" : "AtBash");
}

void PrintTo(const AtShell& row, std::ostream* os)
{
    *os << name_of(row);
}

class KeyWaitNotAlone : public testing::TestWithParam<AtShell> {};

// Round after round, whatever ends first: the shell gets its terminal back
// as it handed it over, canonical and echoing, and reads the next command
// line as typed. Each wait puts back only the mode it set itself, so neither
// the other lesson's wait mode nor the mode a parent keeps comes back after
// that one has put the shell's back; and a lesson stopped from outside and
// continued in the background puts its wait mode away, which dash, unlike
// bash, does not do for it.
TEST_P(KeyWaitNotAlone, ShellGetsItsTerminalBack)
{
    const Company& company = GetParam().company;
    // dash is essential on Debian; elsewhere it may be missing.
    if (GetParam().shell == ShellKind::dash && access("/bin/dash", X_OK) != 0)
        GTEST_SKIP() << "no /bin/dash";
    const Gate gate;
    ASSERT_FALSE(gate.dir().empty());
    course::Env env = course::utf8_env();
    env.push_back("GATE=" + gate.dir());
    env.push_back("LESS=-d");  // no warning that TERM=dumb is not fully functional
    Shell sh(env, GetParam().shell);
    const pid_t shell_group = sh.foreground_group();
    const std::string before = stty(sh);
    for (int round = 0; round < 15; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        gate.next_round();
        const std::size_t from = sh.screen().size();
        sh.type(company.line + "\n");
        pid_t job = wait_lessons_waiting(sh, shell_group, company.lessons);
        ASSERT_NE(job, 0) << "not " << company.lessons << " waiting for a key:\n" << sh.screen();
        switch (company.finish) {
        case Finish::key: sh.type("k"); break;
        case Finish::ctrl_c: sh.type("\x03"); break;
        case Finish::stop_cont:
            kill(-job, SIGSTOP);
            ASSERT_TRUE(sh.wait_prompt()) << "the shell did not take the terminal:\n"
                                          << sh.screen();
            kill(-job, SIGCONT);
            ASSERT_TRUE(wait_group_gone(job)) << "continued in the background, it must end";
            // The shell reports the job's end with the next command.
            sh.type("wait\n");
            break;
        case Finish::pager_after_the_wait:
            ASSERT_TRUE(wait_lesson_waits_or_ends(sh, job, gate)) << sh.screen();
            gate.open();
            [[fallthrough]];
        case Finish::pager: ASSERT_TRUE(quit_pager(sh, from)) << sh.screen(); break;
        }
        ASSERT_TRUE(sh.wait_prompt()) << "it did not end:\n" << sh.screen();
        ASSERT_EQ(stty(sh), before);
        std::string shown;
        ASSERT_TRUE(sh.run("echo next line", &shown));
        ASSERT_EQ(shown, "echo next line\r\nnext line\r\n");
    }
}

// In a pipeline of lessons only the last one, whose output the terminal
// shows, waits. Two lessons that both write to the terminal both wait, for
// the same key.
const std::string pipeline = lesson_line + " | ./point_class";
//
// Each of the two wakes for the key and takes it only after the grace
// period, so that the other sees it too: on a busy machine a lesson may
// not run again for longer than the lessons' 40 ms, and miss the key. Here
// they are the same lessons with a grace of 1 s (tests/CMakeLists.txt).
std::string in_long_grace(const std::string& lesson)
{
    return "'" + std::string(course::build_paths::long_grace_dir) + "/" + lesson + "'";
}
const std::string both_on_the_terminal =
    in_long_grace(at_shell_lesson) + " >/dev/tty | " + in_long_grace("point_class");
// Started after the lesson came to its wait, a pager would save the wait's
// mode as the terminal's and put it back when it quits.
std::string pager_after_the_wait(const std::string& pager)
{
    return "{ " + lesson_line + "; : >$GATE/ended; } | sh $GATE/after " + pager;
}

INSTANTIATE_TEST_SUITE_P(
    Companies, KeyWaitNotAlone,
    testing::ValuesIn(at_bash_and_dash({
        Company{"PipelineKey", pipeline, 1, Finish::key},
        Company{"PipelineCtrlC", pipeline, 1, Finish::ctrl_c},
        Company{"BothOnTheTerminalKey", both_on_the_terminal, 2, Finish::key},
        Company{"BothOnTheTerminalCtrlC", both_on_the_terminal, 2, Finish::ctrl_c},
        Company{"LessFromTheStart", lesson_line + " | less", 0, Finish::pager},
        Company{"LessAfterTheWait", pager_after_the_wait("less"), 0, Finish::pager_after_the_wait},
        Company{"MoreFromTheStart", lesson_line + " | more", 0, Finish::pager},
        Company{"MoreAfterTheWait", pager_after_the_wait("more"), 0, Finish::pager_after_the_wait},
        // Quoted: the build's path may hold a blank.
        Company{"ParentWithItsOwnModeCtrlC",
                "'" + std::string(course::build_paths::mode_keeper) + "' " + lesson_line, 1,
                Finish::ctrl_c},
        Company{"StoppedAndContinuedFromOutside", lesson_line, 1, Finish::stop_cont},
    })),
    [](const auto& info) { return name_of(info.param); });

// ---- typed right after the key ----------------------------------------------

struct KeyThenCommand {
    Key key;
    ShellKind shell;
};

std::string name_of(const KeyThenCommand& row)
{
    return std::string(row.key.name) + (row.shell == ShellKind::dash ? "AtDash" : "AtBash");
}

void PrintTo(const KeyThenCommand& row, std::ostream* os)
{
    *os << name_of(row);
}

class KeyWaitTypedAfter : public testing::TestWithParam<KeyThenCommand> {};

// The wait takes the key press and nothing after it, even within its grace
// period: a command typed at once after the key reaches the shell whole.
// (bash shows the line as it reads it; dash's line was typed while the
// terminal echoed nothing.)
TEST_P(KeyWaitTypedAfter, CommandReachesTheShellWhole)
{
    const KeyThenCommand& row = GetParam();
    if (row.shell == ShellKind::dash && access("/bin/dash", X_OK) != 0)
        GTEST_SKIP() << "no /bin/dash";
    Shell sh(course::utf8_env(), row.shell);
    const pid_t shell_group = sh.foreground_group();
    sh.type(lesson_line + "\n");
    ASSERT_NE(wait_lessons_waiting(sh, shell_group, 1), 0) << sh.screen();
    sh.type(row.key.bytes);
    std::this_thread::sleep_for(5ms);
    sh.type("echo $((6 * 7))\n");
    ASSERT_TRUE(sh.wait_prompt()) << "the lesson did not end: " << sh.screen();
    std::string shown;
    ASSERT_TRUE(sh.wait_prompt(&shown)) << "the command did not run: " << sh.screen();
    EXPECT_EQ(shown, row.shell == ShellKind::bash ? "echo $((6 * 7))\r\n42\r\n" : "42\r\n");
}

std::vector<KeyThenCommand> typed_after_rows()
{
    const Key keys[] = {
        {"Letter", "k"},
        {"CyrillicLetter", "\xd0\xb6"},  // U+0436 in UTF-8
        {"UpArrow", "\x1b[A"},
        {"F5", "\x1b[15~"},
        {"F1OnTheLinuxConsole", "\x1b[[A"},
    };
    std::vector<KeyThenCommand> rows;
    for (const Key& k : keys) {
        rows.push_back({k, ShellKind::bash});
        rows.push_back({k, ShellKind::dash});
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyWaitTypedAfter, testing::ValuesIn(typed_after_rows()),
                         [](const auto& info) { return name_of(info.param); });

}  // namespace
