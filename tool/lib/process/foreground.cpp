// Commands run for the user as a shell runs them (foreground.h): found on
// PATH, started with posix_spawn in the tool's process group, waited for.
#include "course/process/foreground.h"

#include "internal.h"

#include "course/process/proc.h"
#include "course/support/files.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace course {

std::string find_in_path(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty())
            continue;
        std::string candidate = dir;
        candidate += '/';
        candidate += name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

namespace {

[[noreturn]] void system_failed(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

// The command as the system takes it: its path, and its argument and
// environment arrays.
class Prepared {
public:
    explicit Prepared(const Command& c) : cwd_(c.cwd)
    {
        path_ = c.program.find('/') == std::string::npos ? find_in_path(c.program) : c.program;
        argv_strings_.push_back(c.program);
        argv_strings_.insert(argv_strings_.end(), c.args.begin(), c.args.end());
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            bool replaced = false;
            for (const std::string& u : c.unset_env)
                replaced = replaced || u == name;
            for (const std::string& s : c.set_env)
                replaced = replaced || s.substr(0, s.find('=')) == name;
            if (!replaced)
                env_strings_.push_back(entry);
        }
        env_strings_.insert(env_strings_.end(), c.set_env.begin(), c.set_env.end());
        for (std::string& s : argv_strings_)
            argv_.push_back(s.data());
        argv_.push_back(nullptr);
        for (std::string& s : env_strings_)
            env_.push_back(s.data());
        env_.push_back(nullptr);
    }

    // Starts it as a child, its standard output and error on OUTPUT where
    // that is not -1; its process id, or -1 where it cannot start. The child
    // shares this process's memory until its exec (posix_spawn), which
    // spares the copying of a fork: `./course run` starts a lesson so.
    // ALONE: in a session of its own, reading /dev/null.
    pid_t spawn(int output = -1, bool alone = false) const
    {
        if (path_.empty())
            return -1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (alone)
            posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        if (output != -1) {
            posix_spawn_file_actions_adddup2(&actions, output, 1);
            posix_spawn_file_actions_adddup2(&actions, output, 2);
        }
        if (!cwd_.empty())
            posix_spawn_file_actions_addchdir_np(&actions, cwd_.c_str());
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t all, none;
        sigfillset(&all);
        sigdelset(&all, SIGKILL);
        sigdelset(&all, SIGSTOP);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attr, &all);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK |
                                            (alone ? POSIX_SPAWN_SETSID : 0));
        pid_t pid = -1;
        const int failed =
            posix_spawn(&pid, path_.c_str(), &actions, &attr, argv_.data(), env_.data());
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&actions);
        return failed != 0 ? -1 : pid;
    }

    // In place of this process; returns where it cannot.
    void exec() const
    {
        detail::default_signals();
        if (!cwd_.empty() && chdir(cwd_.c_str()) != 0)
            return;
        if (!path_.empty())
            execve(path_.c_str(), argv_.data(), env_.data());
    }

private:
    std::string path_, cwd_;
    std::vector<std::string> argv_strings_, env_strings_;
    std::vector<char*> argv_, env_;
};

Ended ended(int status)
{
    if (WIFSIGNALED(status))
        return {128 + WTERMSIG(status), WTERMSIG(status)};
    return {WEXITSTATUS(status), 0};
}

}  // namespace

Ended run_foreground(const Command& command)
{
    const Prepared prepared(command);
    struct sigaction ignore = {}, old_int = {}, old_quit = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);
    const pid_t pid = prepared.spawn();
    const Ended e = pid > 0 ? wait_command(pid) : Ended{127, 0};
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    return e;
}

Ended run_reading_lines(const Command& command, const std::function<void(std::string_view)>& line)
{
    const Prepared prepared(command);
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        system_failed("pipe");
    const pid_t pid = prepared.spawn(ends[1]);
    close(ends[1]);
    if (pid < 0) {
        close(ends[0]);
        return {127, 0};
    }
    std::string pending;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(ends[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        pending.append(buf, static_cast<std::size_t>(n));
        for (auto nl = pending.find('\n'); nl != std::string::npos; nl = pending.find('\n')) {
            line(std::string_view(pending).substr(0, nl));
            pending.erase(0, nl + 1);
        }
    }
    close(ends[0]);
    if (!pending.empty())
        line(pending);
    return wait_command(pid);
}

pid_t start_command(const Command& command)
{
    return Prepared(command).spawn();
}

Ended wait_command(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            system_failed("waitpid");
    }
    return ended(status);
}

pid_t start_in_background(const Command& command, const std::string& output)
{
    // Niced before it starts, by nice(1): what it starts is niced too.
    Command niced{
        "nice", {"-n", "19", command.program}, command.set_env, command.unset_env, command.cwd};
    niced.args.insert(niced.args.end(), command.args.begin(), command.args.end());
    const Prepared prepared(niced);
    const int file = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0)
        system_failed(output.c_str());
    const pid_t pid = prepared.spawn(file, true);
    close(file);
    if (pid > 0 && getsid(pid) == pid) {
        // The session's scheduling group, made by its setsid(): the processes
        // of every other session come first. (Never the group of a session
        // it might share with this one: all of that would be niced.) Without
        // autogroup the file is not there, and the nice value alone does it.
        proc::nice_autogroup(pid, 19);
    }
    return pid;
}

void end_background(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(-pid, SIGTERM);
    wait_command(pid);
}

void exec_command(const Command& command)
{
    const Prepared prepared(command);
    prepared.exec();
    system_failed(("cannot start " + command.program).c_str());
}

}  // namespace course
