// The process tree of a program that starts others: the token every child
// carries, the watchman that ends them all when the program is cut short,
// what prepare_process() does, and how a child becomes its program.
#include "course/process/proc.h"
#include "internal.h"
#include "watch.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace course {

Env utf8_env()
{
    return {"LANG=C.UTF-8"};
}
Env no_lang_env()
{
    return {};
}

namespace detail {

// A program that is cut short (a time-out, Ctrl-C, a crash) has no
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
        // Only the watching end stays open: the caller's output pipes held here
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
        end_tree([&] { return find_carriers(ours, true); });
        _exit(0);
    }
    close(watching);
    waitpid(middle, nullptr, 0);
    // The writing end stays open, unseen by our children, for as long as we live.
}

namespace {

std::vector<char*> c_strings(std::vector<std::string>& v)
{
    std::vector<char*> out;
    out.reserve(v.size() + 1);
    for (auto& s : v)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

std::string token_prefix(pid_t owner)
{
    return "COURSE_PROCESS_TOKEN=" + std::to_string(owner) + "-";
}

std::string new_token()
{
    static std::atomic<int> counter{0};
    return token_prefix(getpid()) + std::to_string(++counter);
}

std::vector<pid_t> find_carriers(const std::string& token, bool any_of)
{
    std::vector<pid_t> found;
    for (pid_t pid : proc::all()) {
        if (pid == getpid())
            continue;
        std::istringstream env(proc::file(pid, "environ"));
        for (std::string entry; std::getline(env, entry, '\0');) {
            if (any_of ? entry.rfind(token, 0) == 0 : entry == token) {
                found.push_back(pid);
                break;
            }
        }
    }
    return found;
}

void kill_carriers(const std::string& token)
{
    end_tree([&] { return find_carriers(token); });
}

}  // namespace detail

namespace {
std::atomic<bool> prepared{false};
}  // namespace

// process.h says what it does and why.
void prepare_process()
{
    if (prepared.load())
        return;
    for (int fd : {0, 1, 2}) {
        if (fcntl(fd, F_GETFD) < 0 && open("/dev/null", O_RDWR) != fd)
            throw std::runtime_error("cannot open /dev/null");
    }
    detail::start_watchman();
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    std::signal(SIGPIPE, SIG_IGN);
    prepared.store(true);
}

namespace detail {

void require_prepared()
{
    if (!prepared.load())
        throw std::logic_error("course::prepare_process() must be called before the first child "
                               "is started (process.h)");
}

Exec::Exec(const Spawn& spawn, const std::string& token, const char* extra_env)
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

void Exec::run(int in, int out, int err, int watch)
{
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // Nothing else of ours: a descriptor that another thread opened without
    // O_CLOEXEC (a file stream, a pseudo-terminal before its flag is set)
    // would otherwise stay open in the program, and a pipe's end held there
    // keeps its reader from the end of the file. The watch's socket stays,
    // as descriptor 3, until the filter is in place.
    if (watch >= 0 && watch != 3) {
        dup2(watch, 3);
        watch = 3;
    }
    close_range(watch >= 0 ? 4 : 3, ~0U, 0);
    if (!spawn_.cwd.empty() && chdir(spawn_.cwd.c_str()) != 0)
        _exit(126);
    default_signals();
    if (watch >= 0)
        watch_this_process(watch);
    execve(spawn_.path.c_str(), argv_.data(), env_.data());
    _exit(127);
}

void default_signals()
{
    struct sigaction default_action = {};
    default_action.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig)
        sigaction(sig, &default_action, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

Exit decode(int status, const rusage* usage)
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
    std::size_t dropped = 0;
    return drain(fd, into, static_cast<std::size_t>(-1), dropped);
}

bool drain(int fd, std::string& into, std::size_t cap, std::size_t& dropped)
{
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) {
            auto got = static_cast<std::size_t>(n);
            std::size_t room = into.size() < cap ? cap - into.size() : 0;
            std::size_t kept = got < room ? got : room;
            into.append(buf, kept);
            dropped += got - kept;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return true;
        return false;
    }
}

}  // namespace detail

using namespace detail;

ProcStat proc_stat(pid_t pid)
{
    ProcStat st;
    // From the state on: state(3) ... utime(14) stime(15).
    std::vector<std::string> fields = proc::stat_fields(pid);
    if (fields.size() < 13)
        return st;
    st.state = fields[0][0];
    long utime = std::atol(fields[11].c_str()), stime = std::atol(fields[12].c_str());
    st.cpu_seconds = static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return st;
}

std::vector<pid_t> started_by(pid_t starter)
{
    return find_carriers(token_prefix(starter), true);
}

void end_tree(const std::function<std::vector<pid_t>()>& members, ms grace, Reaping reaping)
{
    const bool reap = reaping == Reaping::Ours;
    const auto gentle_until = clock::now() + grace;
    const auto give_up = gentle_until + std::chrono::seconds(1);
    std::vector<pid_t> signalled;  // of those, the ones that may be ours to reap
    for (;;) {
        // A child of ours that ended is reaped: it leaves no zombie.
        signalled.erase(std::remove_if(signalled.begin(), signalled.end(),
                                       [reap](pid_t pid) {
                                           if (reap)
                                               return waitpid(pid, nullptr, WNOHANG) != 0;
                                           const char state = proc_stat(pid).state;
                                           return state == 0 || state == 'Z';
                                       }),
                        signalled.end());
        const bool gentle = clock::now() < gentle_until;
        bool any = false;
        for (pid_t pid : members()) {
            if (reap && waitpid(pid, nullptr, WNOHANG) > 0)
                continue;  // ours, and ended: reaped now
            const char state = proc_stat(pid).state;
            if (state == 0 || state == 'Z')
                continue;  // gone, or ended and its parent's to reap
            kill(pid, gentle ? SIGTERM : SIGKILL);
            signalled.push_back(pid);
            any = true;
        }
        if ((!any && signalled.empty()) || clock::now() >= give_up)
            return;
        usleep(5000);
    }
}

void reap_orphans(ms timeout)
{
    auto until = clock::now() + timeout;
    while (waitpid(-1, nullptr, WNOHANG) >= 0 && clock::now() < until)
        usleep(10000);
}

}  // namespace course
