// Runs programs as whole processes: the course's tool checks a program on
// its recorded sessions with it, and the tests run the course's programs
// with it, the way a student does.
//
// Two ways in:
//   - Process / run(): standard input, output and error are pipes, so a
//     caller feeds exact bytes and checks exact bytes and the exit status.
//   - Terminal: the program's controlling terminal is a pseudo-terminal, for
//     what only a terminal shows (echo, the key wait, where input is read).
//     The program runs as the foreground job of a tiny shell, so Ctrl-Z and
//     `fg` behave as they do at a real prompt. A watched Terminal also sees
//     each read of the program's standard input and each change of the
//     terminal's mode as the program makes it (a seccomp filter stops the
//     call until we let it go on), so that where the program reads and where
//     it waits for a key is known exactly, however slowly the machine runs
//     it; its standard error goes to a pipe of its own.
//
// Every child starts in a session of its own, so it has a terminal only when
// the caller gives it one. Nothing here may be shared between threads; each
// thread may have Processes and Terminals of its own. What cannot be started
// throws std::runtime_error (WatchError for what a watched Terminal needs). Every wait has a
// time-out. Every process a caller starts, and everything those start (even detached), is ended and
// reaped when its Process or Terminal goes out of scope, and ended all the same when the calling
// program is cut short (a time-out, Ctrl-C, a crash).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <termios.h>
#include <utility>
#include <vector>

namespace course {

using ms = std::chrono::milliseconds;

// How long a wait lasts unless the test says otherwise.
inline constexpr ms wait_limit = std::chrono::seconds(10);

// "NAME=value" entries; the child gets these and nothing else of ours,
// besides PATH and the sanitizers' options.
using Env = std::vector<std::string>;

Env utf8_env();     // LANG=C.UTF-8, as on a usual Linux desktop
Env no_lang_env();  // no LANG and no LC_*: the "C" locale of CI and cron

// A process's state letter ('S' sleeping, 'T' stopped, ..., 0 when it is
// gone) and the processor time it has used, from /proc/PID/stat.
struct ProcStat {
    char state = 0;
    double cpu_seconds = 0;  // user + system
};
ProcStat proc_stat(pid_t pid);

// The processes that a test program (by its process id) started through the
// harness, and everything those started, that still run.
std::vector<pid_t> started_by(pid_t test_program);

// Reaps what was handed to this test process: the orphans of what it started
// (this process is their subreaper). Waits until it has no child left, at
// most `timeout`.
void reap_orphans(ms timeout);

// The key wait's terminal mode: no line editing, no echo.
bool key_wait_mode(const termios& t);

struct Spawn {
    Spawn(std::string path_, std::vector<std::string> args_ = {}, Env env_ = utf8_env(),
          std::string cwd_ = {})
        : path(std::move(path_)), args(std::move(args_)), env(std::move(env_)), cwd(std::move(cwd_))
    {
    }
    std::string path;
    std::vector<std::string> args;  // without argv[0]
    Env env;
    std::string cwd;  // empty: the test's own
};

// How a process ended.
struct Exit {
    bool exited = false;     // false: still running when the time ran out
    int code = -1;           // exit status, when it exited normally
    int signal = 0;          // the signal that ended it, or 0
    double cpu_seconds = 0;  // user + system time, from the kernel's accounting
    long max_rss_kb = 0;     // peak resident memory
};

class Process {
public:
    explicit Process(const Spawn& spawn);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }

    // Queues bytes for standard input; they are written while the test waits.
    void send(std::string_view bytes);
    void close_stdin();  // once everything queued is written

    bool wait_for_out(std::string_view text, ms timeout = wait_limit);
    bool wait_for_err(std::string_view text, ms timeout = wait_limit);
    // The processes that carry this one's token: the program itself and all
    // it has started and that still run, detached ones included.
    std::vector<pid_t> carriers() const;
    // Collects output for a while; for checking that nothing more comes.
    void collect(ms duration);
    // Waits for the process to end and its output to be complete; with a cap
    // on the output, only until more came than it keeps.
    Exit wait_exit(ms timeout = wait_limit);
    bool running();

    const std::string& out() const { return out_; }
    const std::string& err() const { return err_; }

    // Keeps at most `bytes` of standard output and as many of standard
    // error, so that a program writing without end costs us no more memory
    // than that. What comes past the cap is read (the program is not left
    // blocked on a full pipe), counted and dropped.
    void cap_output(std::size_t bytes) { cap_ = bytes; }
    // Bytes read past the cap and not kept; once either is above 0 the
    // output is incomplete and the caller stops the program.
    std::size_t out_dropped() const { return out_dropped_; }
    std::size_t err_dropped() const { return err_dropped_; }
    bool capped() const { return out_dropped_ > 0 || err_dropped_ > 0; }

private:
    bool pump(std::chrono::steady_clock::time_point until);
    bool reap();

    pid_t pid_ = -1;
    int in_ = -1, out_fd_ = -1, err_fd_ = -1;
    std::string pending_;
    bool close_when_sent_ = false;
    std::string out_, err_;
    std::size_t cap_ = static_cast<std::size_t>(-1);
    std::size_t out_dropped_ = 0, err_dropped_ = 0;
    Exit exit_;
    std::string token_;
};

struct Result {
    std::string out;
    std::string err;
    Exit exit;
};

// Runs a program to its end with the given standard input.
Result run(const Spawn& spawn, std::string_view input, ms timeout = std::chrono::seconds(20));

// A pseudo-terminal as a test sees it from the keyboard's side.
class Pty {
public:
    Pty();
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    void type(std::string_view bytes);  // as if typed on the keyboard
    // Waits until the screen (everything the terminal shows, with its CR LF
    // line ends) holds the text.
    bool wait_for(std::string_view text, ms timeout = wait_limit);
    void collect(ms duration);
    const std::string& screen() const { return screen_; }

    termios settings() const;
    // Bytes still waiting in the terminal's input, unread by anyone. Only
    // meaningful once the program has ended.
    std::string unread_input();
    pid_t foreground_group() const;  // the terminal's foreground process group

protected:
    // Reads what the terminal shows until `until`, or less when there is none.
    void pump(std::chrono::steady_clock::time_point until);
    // fork(), and in the child (where it returns 0) a session of its own
    // whose controlling terminal is this one.
    pid_t fork_session_leader();
    // The program as the leader of a session of its own, whose controlling
    // terminal and standard input, output and error are this terminal; its
    // process id.
    pid_t start_session_leader(const Spawn& spawn);

    int master_ = -1, slave_ = -1;
    std::string screen_;
    std::string token_;
};

// Why a watched Terminal cannot watch its program, in one line: the
// kernel has no seccomp user notifications (before Linux 5.5), or forbids
// reading the program's memory (kernel.yama.ptrace_scope 2 or 3).
struct WatchError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A program on a pseudo-terminal, as the foreground job of a tiny shell.
class Terminal : public Pty {
public:
    explicit Terminal(const Spawn& spawn);
    // The terminal set as `settings` says before the program starts.
    Terminal(const Spawn& spawn, const termios& settings);
    // The same, watched (see the top of this file): wait_asks() answers, and
    // standard error is apart from the screen (errors()). Throws WatchError.
    struct Watched {};
    Terminal(const Spawn& spawn, const termios& settings, Watched);
    ~Terminal();

    // What a watched program asks of the terminal:
    enum class Asks : unsigned char {
        Input,  // it (or a process it started) reads its standard input, and
                // all that was typed is read: it waits for more
        Key,    // it begins a key wait: sets the terminal's mode without line
                // editing and echo; what was typed and is still unread is dropped
        Ended,
    };
    // Waits until the program asks for input, begins a key wait, or ends;
    // false when it does none of these in time (busy, or sleeping). All it
    // wrote before is on the screen by then. The read (or the change of
    // mode) goes on when wait_asks is called next, with what was typed
    // meanwhile. Only on a watched terminal; throws WatchError.
    bool wait_asks(Asks& asks, ms timeout = wait_limit);
    // What it wrote to its standard error, on a watched terminal (at most
    // the cap of cap_errors()); on another, standard error is the screen.
    const std::string& errors() const { return errors_; }
    void cap_errors(std::size_t bytes) { errors_cap_ = bytes; }
    std::size_t errors_dropped() const { return errors_dropped_; }

    pid_t pid() const { return pid_; }  // the program's own process

    // Waits until the program waits for a key (the terminal is in the key
    // wait's mode).
    bool wait_key_wait(ms timeout = wait_limit);
    bool wait_stopped(ms timeout = wait_limit);  // stopped by Ctrl-Z
    void resume();                               // what `fg` sends
    double cpu_seconds() const;                  // user + system time so far
    // Whether the program still runs: a look that does not wait.
    bool running();
    Exit wait_exit(ms timeout = wait_limit);

private:
    void start(const Spawn& spawn, bool watched);
    bool typed_unread();
    void read_errors();

    pid_t shell_ = -1, pid_ = -1;
    int report_ = -1;
    Exit exit_;
    // Watched only:
    int notifier_ = -1;       // the seccomp filter's, while the program runs
    int reader_ = -1;         // a description of the terminal of our own, to look into
    int errors_fd_ = -1;      // the program's standard error
    dev_t terminal_ = 0;      // the terminal's device
    std::uint64_t held_ = 0;  // a read that waits for what is typed next,
    bool holding_ = false;    // while there is one
    std::string errors_;
    std::size_t errors_cap_ = static_cast<std::size_t>(-1), errors_dropped_ = 0;
};

}  // namespace course
