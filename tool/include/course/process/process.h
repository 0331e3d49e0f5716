// Runs programs as whole processes: the course's tool runs, checks and
// grades programs with it, and the tests run the course's programs with it,
// the way a student does. "The caller" below is whoever uses it.
//
// Two ways in:
//   - Process / run(): standard input, output and error are pipes, so the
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
// the caller gives it one, and with no descriptor of ours but the three it is
// given. Every wait has a time-out. Every process the caller starts, and
// everything those start (even detached), is ended and reaped when its
// Process or Terminal goes out of scope, and ended all the same when the
// calling program is cut short (a time-out, Ctrl-C, a crash): for that, the
// program's main() calls prepare_process() first.
//
// Errors: a constructor that cannot start its child (no pipe, no fork, no
// pseudo-terminal) throws std::runtime_error (WatchError, one of those, for
// what a watched Terminal needs); one called before
// prepare_process() throws std::logic_error. Nothing else here throws but
// std::bad_alloc. A program that cannot be executed is not an error of the
// caller's: its child exits with status 127 (126: no such working directory).
//
// Threads: a Process, Pty or Terminal belongs to the thread that uses it;
// different ones may be used by different threads at once (./course grade
// checks many programs in parallel). The free functions may be called from
// several threads at once, except prepare_process() and reap_orphans().
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <termios.h>
#include <utility>
#include <vector>

namespace course {

using ms = std::chrono::milliseconds;

// Readies this program to start others, for the whole of its life; its main()
// calls it once, before it starts a thread or a child. It
//   - opens /dev/null on standard input, output or error where one is closed,
//     so that no pipe or terminal of a child's lands on them (the child's
//     dup2 onto 0, 1 and 2 would mix them up);
//   - starts the watchman, a process of its own that waits for this program
//     to end, whatever way, and then ends every process this program started
//     (and all they started) that still runs;
//   - makes this program the subreaper of what it starts: a detached
//     grandchild (the Qt receiver, a daemon a checked program made) is handed
//     to it, not to init, so that it is reaped here and leaves no zombie;
//   - ignores SIGPIPE, so that a write to a child that stopped reading fails
//     with EPIPE instead of killing this program. (Children get every signal
//     back as at a shell prompt.)
// A second call does nothing. Throws std::runtime_error where it cannot open
// /dev/null or start the watchman. Not to be called while other threads run.
void prepare_process();

// How long a wait lasts unless the caller says otherwise.
inline constexpr ms wait_limit = std::chrono::seconds(10);

// "NAME=value" entries; the child gets these and nothing else of ours,
// besides PATH, the sanitizers' options and the token that marks it as ours.
using Env = std::vector<std::string>;

Env utf8_env();     // LANG=C.UTF-8, as on a usual Linux desktop
Env no_lang_env();  // no LANG and no LC_*: the "C" locale of CI and cron

// A process's state letter ('S' sleeping, 'T' stopped, ..., 0 when it is
// gone) and the processor time it has used, from its stat (proc.h).
struct ProcStat {
    char state = 0;
    double cpu_seconds = 0;  // user + system
};
ProcStat proc_stat(pid_t pid);

// The processes that a program (by its process id) started through this
// library, and everything those started, that still run.
std::vector<pid_t> started_by(pid_t starter);

// Ends a tree of processes, the one way the course does: signals every
// process that `members` lists and that still runs, reaps those that are this
// program's children (it is the subreaper of what it starts), and lists again,
// until the list holds none that runs: processes may start more while they
// are being ended. For `grace` the signal is SIGTERM, so that a program may
// end cleanly; then SIGKILL. It gives up a second after the grace. With
// Reaping::None it reaps nothing: for a tree whose processes other threads
// are waiting for, each to reap its own.
enum class Reaping : unsigned char { Ours, None };
void end_tree(const std::function<std::vector<pid_t>()>& members, ms grace = ms(0),
              Reaping reaping = Reaping::Ours);

// Reaps what was handed to this program: the orphans of what it started (it
// is their subreaper). Waits until it has no child left, at most `timeout`.
// It reaps every child, so not while another thread has a child running: that
// one's end would be lost to it.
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
    std::string cwd;  // empty: the caller's own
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

    // Queues bytes for standard input; they are written while the caller waits.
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

// A pseudo-terminal as its user sees it from the keyboard's side.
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
