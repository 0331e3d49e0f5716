// A child on a pseudo-terminal: the terminal seen from the keyboard's side,
// and a program as the foreground job of a tiny shell.
#include "course/process/proc.h"
#include "internal.h"
#include "watch.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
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
    start(spawn, false);
}

Terminal::Terminal(const Spawn& spawn, const termios& settings)
{
    tcsetattr(slave_, TCSANOW, &settings);
    start(spawn, false);
}

Terminal::Terminal(const Spawn& spawn, const termios& settings, Watched)
{
    tcsetattr(slave_, TCSANOW, &settings);
    start(spawn, true);
}

void Terminal::start(const Spawn& spawn, bool watched)
{
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    // Watched: the socket the filter's descriptor comes on, and the pipe of
    // standard error; the ends the job keeps are closed here once it has them.
    int watch[2] = {-1, -1}, errors[2] = {-1, -1};
    if (watched) {
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, watch) != 0 ||
            pipe2(errors, O_CLOEXEC) != 0)
            throw std::runtime_error("socketpair or pipe failed");
        struct stat st = {};
        fstat(slave_, &st);
        terminal_ = st.st_rdev;
        // A description of the terminal of our own, so that looking into
        // it without blocking changes nothing of the program's.
        reader_ = ioctl(master_, TIOCGPTPEER, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (reader_ < 0)
            throw std::runtime_error("cannot open the terminal's other side");
    }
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
            exec.run(slave_, slave_, watched ? errors[1] : slave_, watch[1]);
        }
        for (int fd : {watch[0], watch[1], errors[0], errors[1]})
            if (fd >= 0)
                close(fd);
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
    for (int fd : {watch[1], errors[1]})
        if (fd >= 0)
            close(fd);
    errors_fd_ = errors[0];
    if (errors_fd_ >= 0)
        set_nonblocking(errors_fd_);
    pollfd p{report_, POLLIN, 0};
    if (poll(&p, 1, 10000) != 1 || read(report_, &pid_, sizeof pid_) != sizeof pid_) {
        if (watch[0] >= 0)
            close(watch[0]);
        throw std::runtime_error("the program did not start");
    }
    if (watched) {
        try {
            notifier_ = receive_watch(watch[0], 10000);
        } catch (...) {
            close(watch[0]);
            throw;
        }
        close(watch[0]);
    }
}

Terminal::~Terminal()
{
    if (pid_ > 0 && !exit_.exited) {
        kill(-pid_, SIGKILL);
        wait_exit(5s);
    }
    kill(shell_, SIGKILL);
    waitpid(shell_, nullptr, 0);
    for (int fd : {report_, notifier_, reader_, errors_fd_})
        if (fd >= 0)
            close(fd);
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

// Whether something typed waits in the terminal, unread. poll() first hands
// the line discipline whatever is still on its way from the keyboard's side,
// so the answer is exact, however late the kernel would have done so itself.
bool Terminal::typed_unread()
{
    pollfd p{reader_, POLLIN, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
}

void Terminal::read_errors()
{
    if (errors_fd_ >= 0 && !drain(errors_fd_, errors_, errors_cap_, errors_dropped_)) {
        close(errors_fd_);
        errors_fd_ = -1;
    }
}

// The screen is read to its end (drain() reads until the terminal says there
// is nothing more; the read that says so first hands on whatever the program
// wrote and the kernel had not yet passed to our side). So once the program
// is stopped in a call, the screen holds all it wrote before it.
bool Terminal::wait_asks(Asks& asks, ms timeout)
{
    if (reader_ < 0)
        throw std::logic_error("wait_asks needs a watched terminal");
    auto until = clock::now() + timeout;
    if (holding_) {
        holding_ = false;
        let_go_on(notifier_, held_);
    }
    for (;;) {
        pollfd p[4] = {{report_, POLLIN, 0},
                       {notifier_, POLLIN, 0},
                       {master_, POLLIN, 0},
                       {errors_fd_, POLLIN, 0}};
        poll(p, 4, remaining_ms(until));
        if (p[2].revents != 0)
            drain(master_, screen_);
        if (p[3].revents != 0)
            read_errors();
        if (p[0].revents != 0) {
            int status = 0;
            if (read(report_, &status, sizeof status) == sizeof status)
                exit_ = decode(status);
            drain(master_, screen_);  // the last lines
            // Everything in the sandbox has ended with it; what held
            // standard error open is gone in a moment.
            for (auto end = clock::now() + 2s; errors_fd_ >= 0 && clock::now() < end;) {
                pollfd e{errors_fd_, POLLIN, 0};
                poll(&e, 1, remaining_ms(end));
                read_errors();
            }
            asks = Asks::Ended;
            return true;
        }
        if ((p[1].revents & POLLIN) != 0) {
            Stopped call;
            if (receive_stopped(notifier_, call)) {
                const bool ours = is_terminal(call.pid, call.fd, terminal_);
                if (ours && call.kind == Stopped::Read && !typed_unread()) {
                    drain(master_, screen_);
                    held_ = call.id;
                    holding_ = true;
                    asks = Asks::Input;
                    return true;
                }
                if (ours && call.kind == Stopped::SetMode && !key_wait_mode(settings())) {
                    termios wanted{};
                    const std::optional<unsigned int> flags =
                        local_flags_at(call.pid, call.argument);
                    wanted.c_lflag = flags.value_or(ICANON);
                    if (flags && still_stopped(notifier_, call.id) && key_wait_mode(wanted)) {
                        drain(master_, screen_);
                        tcflush(reader_, TCIFLUSH);
                        let_go_on(notifier_, call.id);
                        asks = Asks::Key;
                        return true;
                    }
                }
                let_go_on(notifier_, call.id);
            }
        } else if (p[1].revents != 0) {
            // No process left that the filter holds: nothing more to watch.
            close(notifier_);
            notifier_ = -1;
        }
        if (clock::now() >= until)
            return false;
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
