// A child on pipes: its standard input queued and written while the caller
// waits, its output and error collected, its end reaped with its resource use.
#include "internal.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace course {

using namespace detail;

Process::Process(const Spawn& spawn) : token_(new_token())
{
    require_prepared();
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
            bool is_out = fds[i].fd == out_fd_;
            int& fd = is_out ? out_fd_ : err_fd_;
            if (!drain(fd, is_out ? out_ : err_, cap_, is_out ? out_dropped_ : err_dropped_)) {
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
        // Looked at before the pipes are read: once it has ended, all it
        // wrote is in them, and is read whatever the time-out, up to the
        // end of file. Something the program started may hold the pipes
        // open, so that lasts a moment only.
        const bool ended = reap();
        if (ended && grace == clock::time_point{})
            grace = clock::now() + 500ms;
        const bool open = pump(ended ? grace : until);
        if ((ended && !open) || capped())
            break;
        if (clock::now() >= (ended ? grace : until))
            break;
        if (!open && !ended)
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

}  // namespace course
