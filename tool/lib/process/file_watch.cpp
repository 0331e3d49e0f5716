// A folder watched with inotify, standard input and the stop signals waited
// for together with poll().
#include "course/process/file_watch.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <sys/inotify.h>
#include <system_error>
#include <unistd.h>

namespace course {

namespace {

int signal_pipe = -1;  // the write end, for the handler
struct sigaction old_int, old_term;

void on_signal(int)
{
    const int saved = errno;
    const char byte = 's';
    [[maybe_unused]] const ssize_t n = write(signal_pipe, &byte, 1);
    errno = saved;
}

[[noreturn]] void fail(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

// Reads what inotify has; true when it held a change.
bool drain(int fd)
{
    alignas(inotify_event) char buffer[4096];
    bool changed = false;
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return changed;
        changed = true;
    }
}

}  // namespace

FileWatch::FileWatch(const std::string& folder)
{
    inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ < 0)
        fail("inotify_init1");
    if (inotify_add_watch(inotify_, folder.c_str(),
                          IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE) <
        0) {
        const int saved = errno;
        close(inotify_);
        errno = saved;
        fail(("inotify_add_watch " + folder).c_str());
    }
    if (pipe2(signals_, O_NONBLOCK | O_CLOEXEC) != 0) {
        const int saved = errno;
        close(inotify_);
        errno = saved;
        fail("pipe2");
    }
    signal_pipe = signals_[1];
    struct sigaction sa = {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &old_int);
    sigaction(SIGTERM, &sa, &old_term);
}

FileWatch::~FileWatch()
{
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGTERM, &old_term, nullptr);
    signal_pipe = -1;
    close(signals_[0]);
    close(signals_[1]);
    close(inotify_);
}

FileWatch::Event FileWatch::wait(std::chrono::milliseconds quiet)
{
    bool changed = drain(inotify_);
    for (;;) {
        pollfd fds[3] = {{inotify_, POLLIN, 0}, {signals_[0], POLLIN, 0}, {0, POLLIN, 0}};
        // While a change waits for the folder to be quiet, for QUIET; else
        // for as long as it takes.
        const int ready = poll(fds, 3, changed ? static_cast<int>(quiet.count()) : -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            fail("poll");
        }
        if (fds[1].revents != 0)
            return Event::Stop;
        if (fds[2].revents != 0) {
            // A line at a time, as the terminal hands it over.
            char line[256];
            const ssize_t n = read(0, line, sizeof line);
            if (n <= 0)
                return Event::Stop;
            std::string_view typed(line, static_cast<std::size_t>(n));
            while (!typed.empty() &&
                   (typed.back() == '\n' || typed.back() == '\r' || typed.back() == ' '))
                typed.remove_suffix(1);
            if (typed == "q" || typed == "Q" || typed == "й" || typed == "Й")
                return Event::Stop;
        }
        if (ready == 0)
            return Event::Changed;
        if (fds[0].revents != 0)
            changed = drain(inotify_) || changed;
    }
}

}  // namespace course
