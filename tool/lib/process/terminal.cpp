// A child on a pseudo-terminal: the terminal seen from the keyboard's side,
// and a program as the foreground job of a tiny shell.
#include "course/process/proc.h"
#include "internal.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace course {

using namespace detail;

bool key_wait_mode(const termios& t)
{
    return (t.c_lflag & (ICANON | ECHO)) == 0;
}

// ---- Pty ----------------------------------------------------------------------

Pty::Pty() : token_(new_token())
{
    require_prepared();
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

pid_t Pty::start_session_leader(const Spawn& spawn)
{
    Exec exec(spawn, token_);
    pid_t pid = fork_session_leader();
    if (pid == 0)
        exec.run(slave_, slave_, slave_);
    return pid;
}

pid_t Pty::foreground_group() const
{
    return tcgetpgrp(master_);  // on Linux the master side answers for the slave
}

// ---- Terminal -------------------------------------------------------------------

Terminal::Terminal(const Spawn& spawn)
{
    start(spawn);
}

Terminal::Terminal(const Spawn& spawn, const termios& settings)
{
    tcsetattr(slave_, TCSANOW, &settings);
    start(spawn);
}

void Terminal::start(const Spawn& spawn)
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
                continue;  // the caller plays the user who types `fg`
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

bool Terminal::wait_asks(Asks& asks, ms timeout)
{
    auto until = clock::now() + timeout;
    for (;;) {
        if (!running()) {
            asks = Asks::Ended;
            return true;
        }
        if (key_wait_mode(settings())) {
            // All it wrote before the wait is in the terminal by now, but
            // the terminal hands it on a little later, later still on a busy
            // machine: it is read until nothing more comes for a moment.
            auto settle = clock::now() + 500ms;
            for (std::size_t seen = std::string::npos; seen != screen_.size();) {
                seen = screen_.size();
                if (clock::now() >= settle)
                    break;
                pump(clock::now() + 20ms);
            }
            asks = Asks::Key;
            return true;
        }
        int unread = 0;
        ioctl(slave_, FIONREAD, &unread);
        // The reader may be the job itself or a process under it (a
        // program started through a sandbox).
        for (pid_t reader : unread == 0 ? proc::with_descendants(pid_) : std::vector<pid_t>{}) {
            if (!proc::reads_stdin(reader))
                continue;
            long switches = proc::voluntary_switches(reader);
            if (reader == reader_ && switches == reads_seen_)
                continue;
            reader_ = reader;
            reads_seen_ = switches;
            drain(master_, screen_);  // all it wrote before the read
            asks = Asks::Input;
            return true;
        }
        if (clock::now() >= until)
            return false;
        pump(clock::now() + 2ms);
    }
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

}  // namespace course
