#include "harness.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

#ifndef COURSE_BIN_DIR
#error "COURSE_BIN_DIR must name the directory of the built programs"
#endif
#ifndef COURSE_PROGRAMS
#error "COURSE_PROGRAMS must name the course's list of programs (programs.txt)"
#endif

namespace harness {

namespace {

using clock = std::chrono::steady_clock;

// Each child carries a token of its own in its environment, inherited by all
// it starts; at the end we end every process that still carries it. All the
// tokens of one test process begin alike.
std::string token_prefix(pid_t test)
{
    return "COURSE_TEST_TOKEN=" + std::to_string(test) + "-";
}

std::string new_token()
{
    static std::atomic<int> counter{0};
    return token_prefix(getpid()) + std::to_string(++counter);
}

// The processes, other than this one, that carry the token or (`any_of`)
// any token that begins so.
std::vector<pid_t> find_carriers(const std::string& token, bool any_of = false)
{
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    if (proc == nullptr)
        return found;
    while (dirent* e = readdir(proc)) {
        char* end = nullptr;
        long pid = std::strtol(e->d_name, &end, 10);
        if (*end != '\0' || pid <= 0 || pid == getpid())
            continue;
        std::ifstream env(std::string("/proc/") + e->d_name + "/environ", std::ios::binary);
        std::string entry;
        while (std::getline(env, entry, '\0')) {
            if (any_of ? entry.rfind(token, 0) == 0 : entry == token) {
                found.push_back(static_cast<pid_t>(pid));
                break;
            }
        }
    }
    closedir(proc);
    return found;
}

void kill_carriers(const std::string& token)
{
    std::vector<pid_t> found = find_carriers(token);
    for (pid_t p : found)
        kill(p, SIGKILL);
    for (pid_t p : found)
        waitpid(p, nullptr, 0);  // ours through the subreaper; ECHILD otherwise
}

// A test process that is cut short (a time-out, Ctrl-C, a crash) has no
// chance to end what it started, and the Qt receiver runs until it is ended
// from outside. The watchman ends it then: it waits on a pipe whose only
// writer is this process, and when the pipe closes (this process has ended,
// whatever way) it ends every process that carries one of our tokens. It is
// started through a parent that exits at once, before we become a subreaper,
// so it is no child of ours; in a session of its own, Ctrl-C does not reach it.
void start_watchman()
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    const int watching = ends[0];
    const int writing = ends[1];
    const std::string ours = token_prefix(getpid());
    pid_t middle = fork();
    if (middle < 0)
        throw std::runtime_error("fork failed");
    if (middle == 0) {
        setsid();
        if (fork() != 0)
            _exit(0);
        // Only the watching end stays open: a test's output pipes held here
        // would keep whoever reads them waiting for the watchman.
        close(writing);
        int null = open("/dev/null", O_RDWR);
        for (int fd : {0, 1, 2})
            dup2(null, fd);
        dup2(watching, 3);
        close_range(4, ~0U, 0);
        char byte;
        while (read(3, &byte, 1) < 0) {
            if (errno != EINTR)
                break;
        }
        // What we started may start more while it is being ended.
        for (int round = 0; round < 50; ++round) {
            std::vector<pid_t> left = find_carriers(ours, true);
            if (left.empty())
                break;
            for (pid_t pid : left)
                kill(pid, SIGKILL);
            usleep(10000);
        }
        _exit(0);
    }
    close(watching);
    waitpid(middle, nullptr, 0);
    // The writing end stays open, unseen by our children, for as long as we live.
}

// Once in a test process, before its first child:
// - standard input, output and error are open (on /dev/null where they were
//   closed), so that no pipe or terminal of a child's lands on them: the
//   child's dup2 onto 0, 1 and 2 would mix them up;
// - the watchman starts;
// - detached grandchildren (the Qt receiver) are re-parented to us instead of
//   to init, so that we can reap them and leave no zombie behind;
// - a program may end without reading all the input a test queued for it:
//   the write to its closed pipe must fail with EPIPE (pump() handles that)
//   rather than kill the test. Children get the default back before exec.
void prepare_parent()
{
    static const bool done = [] {
        for (int fd : {0, 1, 2}) {
            if (fcntl(fd, F_GETFD) < 0 && open("/dev/null", O_RDWR) != fd)
                throw std::runtime_error("cannot open /dev/null");
        }
        start_watchman();
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        std::signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    (void)done;
}

std::vector<char*> c_strings(std::vector<std::string>& v)
{
    std::vector<char*> out;
    out.reserve(v.size() + 1);
    for (auto& s : v)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// How a child becomes the program: the argument and environment arrays are
// made before the fork, since after it the child makes only async-signal-safe
// calls until exec.
class Exec {
public:
    Exec(const Spawn& spawn, const std::string& token, const char* extra_env = nullptr)
        : spawn_(spawn), argv_strings_{spawn.path}, env_strings_(spawn.env)
    {
        argv_strings_.insert(argv_strings_.end(), spawn.args.begin(), spawn.args.end());
        env_strings_.push_back("PATH=/usr/local/bin:/usr/bin:/bin");
        env_strings_.push_back(token);
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
            if (const char* v = std::getenv(name))
                env_strings_.push_back(std::string(name) + "=" + v);
        }
        if (extra_env != nullptr)
            env_strings_.push_back(extra_env);
        argv_ = c_strings(argv_strings_);
        env_ = c_strings(env_strings_);
    }
    // The arrays point into the strings.
    Exec(const Exec&) = delete;
    Exec& operator=(const Exec&) = delete;

    // In the child: standard input, output and error onto the given
    // descriptors, then the program.
    [[noreturn]] void run(int in, int out, int err);

private:
    const Spawn& spawn_;
    std::vector<std::string> argv_strings_, env_strings_;
    std::vector<char*> argv_, env_;
};

void Exec::run(int in, int out, int err)
{
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (!spawn_.cwd.empty() && chdir(spawn_.cwd.c_str()) != 0)
        _exit(126);
    // Every signal as at a shell prompt: an ignored or blocked one survives
    // exec (we ignore SIGPIPE, and a test started in a script's background
    // has SIGINT and SIGQUIT ignored).
    struct sigaction default_action = {};
    default_action.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig)
        sigaction(sig, &default_action, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(spawn_.path.c_str(), argv_.data(), env_.data());
    _exit(127);
}

Exit decode(int status, const rusage* usage = nullptr)
{
    Exit e;
    e.exited = true;
    if (usage) {
        auto seconds = [](const timeval& t) {
            return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
        };
        e.cpu_seconds = seconds(usage->ru_utime) + seconds(usage->ru_stime);
        e.max_rss_kb = usage->ru_maxrss;
    }
    if (WIFEXITED(status))
        e.code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        e.signal = WTERMSIG(status);
    return e;
}

void set_nonblocking(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

int remaining_ms(clock::time_point until)
{
    auto left = std::chrono::duration_cast<ms>(until - clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left > 50 ? 50 : left);
}

// Reads what is there; false at end of file (or error).
bool drain(int fd, std::string& into)
{
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) {
            into.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return true;
        return false;
    }
}

}  // namespace

Env utf8_env()
{
    return {"LANG=C.UTF-8"};
}
Env no_lang_env()
{
    return {};
}

std::string program(std::string_view name)
{
    return std::string(COURSE_BIN_DIR) + "/" + std::string(name);
}

const std::vector<Listed>& listed_programs()
{
    static const std::vector<Listed> listed = [] {
        std::ifstream in(COURSE_PROGRAMS);
        if (!in)
            throw std::runtime_error("cannot read " COURSE_PROGRAMS);
        auto field = [](std::string& line) {
            auto bar = line.find('|');
            std::string f = line.substr(0, bar);
            line.erase(0, bar == std::string::npos ? line.size() : bar + 1);
            auto first = f.find_first_not_of(' ');
            auto last = f.find_last_not_of(' ');
            return first == std::string::npos ? std::string() : f.substr(first, last - first + 1);
        };
        std::vector<Listed> v;
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#')
                continue;
            Listed l;
            l.name = field(line);
            l.kind = field(line);
            v.push_back(l);
        }
        return v;
    }();
    return listed;
}

std::vector<std::string> console_lessons()
{
    std::vector<std::string> names;
    for (const Listed& l : listed_programs())
        if (l.kind == "lesson")
            names.push_back(l.name);
    return names;
}

std::string crlf(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::string repeat(std::string_view text, int times)
{
    std::string out;
    while (times-- > 0)
        out += text;
    return out;
}

ProcStat proc_stat(pid_t pid)
{
    ProcStat st;
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(file, line);
    // The command's name, in parentheses, may hold anything: the fields
    // after it are counted from its last ')'.
    auto close_paren = line.rfind(')');
    if (close_paren == std::string::npos)
        return st;
    std::istringstream fields(line.substr(close_paren + 2));
    // From the state on: state(3) ... utime(14) stime(15).
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 3)
            st.state = field[0];
        if (i == 14)
            utime = std::stol(field);
        if (i == 15)
            stime = std::stol(field);
    }
    st.cpu_seconds = static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return st;
}

std::vector<pid_t> started_by(pid_t test_program)
{
    return find_carriers(token_prefix(test_program), true);
}

void reap_orphans(ms timeout)
{
    auto until = clock::now() + timeout;
    while (waitpid(-1, nullptr, WNOHANG) >= 0 && clock::now() < until)
        usleep(10000);
}

bool key_wait_mode(const termios& t)
{
    return (t.c_lflag & (ICANON | ECHO)) == 0;
}

// ---- Process --------------------------------------------------------------

Process::Process(const Spawn& spawn) : token_(new_token())
{
    prepare_parent();
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    Exec exec(spawn, token_);
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        setsid();
        exec.run(in[0], out[1], err[1]);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    in_ = in[1];
    out_fd_ = out[0];
    err_fd_ = err[0];
    set_nonblocking(in_);
    set_nonblocking(out_fd_);
    set_nonblocking(err_fd_);
}

Process::~Process()
{
    if (!exit_.exited) {
        kill(-pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    } else {
        kill(-pid_, SIGKILL);  // anything the program left in its session
    }
    kill_carriers(token_);
    for (int fd : {in_, out_fd_, err_fd_})
        if (fd >= 0)
            close(fd);
}

void Process::send(std::string_view bytes)
{
    pending_.append(bytes);
}

std::vector<pid_t> Process::carriers() const
{
    return find_carriers(token_);
}

void Process::close_stdin()
{
    close_when_sent_ = true;
    pump(clock::now());
}

bool Process::reap()
{
    if (exit_.exited)
        return true;
    int status = 0;
    rusage usage{};
    if (wait4(pid_, &status, WNOHANG, &usage) == pid_) {
        exit_ = decode(status, &usage);
        return true;
    }
    return false;
}

bool Process::running()
{
    return !reap();
}

// One round of moving bytes; false once both outputs have ended.
bool Process::pump(clock::time_point until)
{
    if (in_ >= 0 && pending_.empty() && close_when_sent_) {
        close(in_);
        in_ = -1;
    }
    pollfd fds[3];
    int n = 0;
    if (out_fd_ >= 0)
        fds[n++] = {out_fd_, POLLIN, 0};
    if (err_fd_ >= 0)
        fds[n++] = {err_fd_, POLLIN, 0};
    if (in_ >= 0 && !pending_.empty())
        fds[n++] = {in_, POLLOUT, 0};
    if (n == 0)
        return false;
    poll(fds, static_cast<nfds_t>(n), remaining_ms(until));
    for (int i = 0; i < n; ++i) {
        if (fds[i].revents == 0)
            continue;
        if (fds[i].fd == in_) {
            ssize_t w = write(in_, pending_.data(), pending_.size());
            if (w > 0) {
                pending_.erase(0, static_cast<std::size_t>(w));
            } else if (w < 0 && errno == EPIPE) {  // the program stopped reading
                pending_.clear();
                close(in_);
                in_ = -1;
            }
        } else {
            int& fd = fds[i].fd == out_fd_ ? out_fd_ : err_fd_;
            if (!drain(fd, fd == out_fd_ ? out_ : err_)) {
                close(fd);
                fd = -1;
            }
        }
    }
    if (in_ >= 0 && pending_.empty() && close_when_sent_) {
        close(in_);
        in_ = -1;
    }
    return out_fd_ >= 0 || err_fd_ >= 0;
}

bool Process::wait_for_out(std::string_view text, ms timeout)
{
    auto until = clock::now() + timeout;
    while (out_.find(text) == std::string::npos) {
        if (clock::now() >= until || !pump(until))
            return out_.find(text) != std::string::npos;
    }
    return true;
}

bool Process::wait_for_err(std::string_view text, ms timeout)
{
    auto until = clock::now() + timeout;
    while (err_.find(text) == std::string::npos) {
        if (clock::now() >= until || !pump(until))
            return err_.find(text) != std::string::npos;
    }
    return true;
}

void Process::collect(ms duration)
{
    auto until = clock::now() + duration;
    while (clock::now() < until && pump(until)) {}
}

Exit Process::wait_exit(ms timeout)
{
    auto until = clock::now() + timeout;
    std::chrono::steady_clock::time_point grace{};
    for (;;) {
        bool open = pump(until);
        if (reap()) {
            // Output is complete at end of file; something the program
            // started may hold the pipes open, so give it a moment only.
            if (!open)
                break;
            if (grace == clock::time_point{})
                grace = clock::now() + 500ms;
            if (clock::now() >= grace)
                break;
        }
        if (clock::now() >= until)
            break;
        if (!open && !reap())
            usleep(5000);
    }
    return exit_;
}

Result run(const Spawn& spawn, std::string_view input, ms timeout)
{
    Process p(spawn);
    p.send(input);
    p.close_stdin();
    Result r;
    r.exit = p.wait_exit(timeout);
    r.out = p.out();
    r.err = p.err();
    return r;
}

Result run_lesson(std::string_view name, std::string_view input, const Env& env)
{
    return run(Spawn(program(name), {}, env), input);
}

// ---- Pty ----------------------------------------------------------------------

Pty::Pty() : token_(new_token())
{
    prepare_parent();
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0)
        throw std::runtime_error("openpty failed");
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    set_nonblocking(master_);
}

Pty::~Pty()
{
    kill_carriers(token_);
    for (int fd : {master_, slave_})
        if (fd >= 0)
            close(fd);
}

void Pty::type(std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t w = write(master_, bytes.data() + done, bytes.size() - done);
        if (w > 0)
            done += static_cast<std::size_t>(w);
        else if (errno != EAGAIN && errno != EINTR)
            throw std::runtime_error("cannot type into the terminal");
        else
            pump(clock::now() + 10ms);
    }
}

void Pty::pump(clock::time_point until)
{
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, remaining_ms(until)) > 0)
        drain(master_, screen_);
}

bool Pty::wait_for(std::string_view text, ms timeout)
{
    auto until = clock::now() + timeout;
    while (screen_.find(text) == std::string::npos) {
        if (clock::now() >= until)
            return false;
        pump(until);
    }
    return true;
}

void Pty::collect(ms duration)
{
    auto until = clock::now() + duration;
    while (clock::now() < until)
        pump(until);
}

termios Pty::settings() const
{
    termios t{};
    tcgetattr(slave_, &t);
    return t;
}

std::string Pty::unread_input()
{
    termios saved = settings();
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    tcsetattr(slave_, TCSANOW, &raw);
    std::string bytes;
    char buf[256];
    ssize_t n;
    while ((n = read(slave_, buf, sizeof buf)) > 0)
        bytes.append(buf, static_cast<std::size_t>(n));
    tcsetattr(slave_, TCSANOW, &saved);
    return bytes;
}

pid_t Pty::fork_session_leader()
{
    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        setsid();
        ioctl(slave_, TIOCSCTTY, 0);
    }
    return pid;
}

pid_t Pty::foreground_group() const
{
    return tcgetpgrp(master_);  // on Linux the master side answers for the slave
}

// ---- Terminal -------------------------------------------------------------------

Terminal::Terminal(const Spawn& spawn)
{
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    Exec exec(spawn, token_, "TERM=xterm");

    shell_ = fork_session_leader();
    if (shell_ == 0) {
        // The tiny shell: it owns the terminal and runs the program as its
        // foreground job, in a process group of its own.
        pid_t job = fork();
        if (job == 0) {
            setpgid(0, 0);
            signal(SIGTTOU, SIG_IGN);  // a job takes the terminal as a shell's child does
            tcsetpgrp(slave_, getpid());
            signal(SIGTTOU, SIG_DFL);
            exec.run(slave_, slave_, slave_);
        }
        setpgid(job, job);
        if (write(report[1], &job, sizeof job) != sizeof job)
            _exit(1);
        int status = 0;
        for (;;) {
            pid_t r = waitpid(job, &status, WUNTRACED);
            if (r == job && WIFSTOPPED(status))
                continue;  // the test plays the user who types `fg`
            if (r < 0 && errno == EINTR)
                continue;
            break;
        }
        if (write(report[1], &status, sizeof status) != sizeof status)
            _exit(1);
        _exit(0);
    }
    close(report[1]);
    report_ = report[0];
    pollfd p{report_, POLLIN, 0};
    if (poll(&p, 1, 10000) != 1 || read(report_, &pid_, sizeof pid_) != sizeof pid_)
        throw std::runtime_error("the program did not start");
}

Terminal::~Terminal()
{
    if (pid_ > 0 && !exit_.exited) {
        kill(-pid_, SIGKILL);
        wait_exit(5s);
    }
    kill(shell_, SIGKILL);
    waitpid(shell_, nullptr, 0);
    if (report_ >= 0)
        close(report_);
}

bool Terminal::wait_key_wait(ms timeout)
{
    auto until = clock::now() + timeout;
    while (!key_wait_mode(settings())) {
        if (clock::now() >= until)
            return false;
        pump(clock::now() + 10ms);
    }
    return true;
}

bool Terminal::wait_stopped(ms timeout)
{
    auto until = clock::now() + timeout;
    while (proc_stat(pid_).state != 'T') {
        if (clock::now() >= until)
            return false;
        pump(clock::now() + 10ms);
    }
    return true;
}

void Terminal::resume()
{
    kill(-pid_, SIGCONT);
}

double Terminal::cpu_seconds() const
{
    return proc_stat(pid_).cpu_seconds;
}

bool Terminal::running()
{
    return !wait_exit(0ms).exited;
}

Exit Terminal::wait_exit(ms timeout)
{
    auto until = clock::now() + timeout;
    // At least one look, even with no time to wait.
    while (!exit_.exited) {
        pollfd p[2] = {{report_, POLLIN, 0}, {master_, POLLIN, 0}};
        poll(p, 2, remaining_ms(until));
        if (p[1].revents != 0)
            drain(master_, screen_);
        if (p[0].revents != 0) {
            int status = 0;
            if (read(report_, &status, sizeof status) == sizeof status)
                exit_ = decode(status);
            drain(master_, screen_);  // the last lines
            break;
        }
        if (clock::now() >= until)
            break;
    }
    return exit_;
}

// ---- Shell ----------------------------------------------------------------------

Shell::Shell(Env env, ShellKind kind)
{
    env.push_back("TERM=dumb");
    env.push_back("PS1=" + std::string(prompt));
    env.push_back("HISTFILE=/dev/null");
    // dash reads no start-up file when ENV is unset, which the Env ensures.
    Spawn spawn =
        kind == ShellKind::dash
            ? Spawn("/bin/dash", {"-i"}, std::move(env), COURSE_BIN_DIR)
            : Spawn("/bin/bash", {"--norc", "--noprofile", "-i"}, std::move(env), COURSE_BIN_DIR);
    Exec exec(spawn, token_);
    pid_ = fork_session_leader();
    if (pid_ == 0)  // the shell owns the terminal
        exec.run(slave_, slave_, slave_);
    if (!wait_prompt())
        throw std::runtime_error("bash did not show its prompt:\n" + screen_);
}

Shell::~Shell()
{
    if (!ended_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    // The jobs it left are ended by the token they carry (Pty).
}

bool Shell::run(std::string_view line, std::string* shown, ms timeout)
{
    type(std::string(line) + "\n");
    return wait_prompt(shown, timeout);
}

bool Shell::wait_prompt(std::string* shown, ms timeout)
{
    auto until = clock::now() + timeout;
    for (;;) {
        auto at = screen_.find(prompt, after_prompt_);
        if (at != std::string::npos) {
            if (shown)
                *shown = screen_.substr(after_prompt_, at - after_prompt_);
            after_prompt_ = at + prompt.size();
            return true;
        }
        if (clock::now() >= until || !running())
            return false;
        pump(until);
    }
}

bool Shell::wait_key_wait(ms timeout)
{
    auto until = clock::now() + timeout;
    for (;;) {
        pid_t fg = foreground_group();
        if (fg > 0 && fg != pid_ && key_wait_mode(settings()))
            return true;
        if (clock::now() >= until)
            return false;
        pump(clock::now() + 10ms);
    }
}

bool Shell::running()
{
    if (!ended_ && waitpid(pid_, nullptr, WNOHANG) == pid_)
        ended_ = true;
    return !ended_;
}

}  // namespace harness
