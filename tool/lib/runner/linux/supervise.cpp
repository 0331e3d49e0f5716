// The runner's supervision on Linux (runner.h, run_supervised): a command of
// the user's that lets a process go on (the Qt pair), in the foreground, and
// everything it started ended with it.
#include "course/process/proc.h"
#include "course/runner/runner.h"

#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace course {

int run_supervised(const Command& command)
{
    sigset_t awaited, before;
    sigemptyset(&awaited);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGCHLD})
        sigaddset(&awaited, sig);
    sigprocmask(SIG_BLOCK, &awaited, &before);
    // What the command lets go comes to this process, not to init.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    const pid_t pid = start_command(command);
    int status = pid > 0 ? 0 : 127;
    for (bool waiting = pid > 0; waiting;) {
        siginfo_t info{};
        if (sigwaitinfo(&awaited, &info) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (info.si_signo != SIGCHLD) {
            status = 128 + info.si_signo;
            break;
        }
        int how = 0;
        for (pid_t ended; (ended = waitpid(-1, &how, WNOHANG)) > 0;) {
            if (ended != pid)
                continue;
            waiting = false;
            status = WIFSIGNALED(how) ? 128 + WTERMSIG(how) : WEXITSTATUS(how);
        }
    }
    // Every process below this one: the command, and what it let go. Half
    // a second to end cleanly.
    end_tree(
        [] {
            std::vector<pid_t> below = proc::with_descendants(getpid());
            below.erase(below.begin());
            return below;
        },
        ms(500));
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return status;
}

}  // namespace course
