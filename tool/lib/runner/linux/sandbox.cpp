// The sandbox's life: its working directory, the processes in it, the
// memory cap while the program runs, and the end of everything in it.
#include "sandbox.h"

#include "course/process/proc.h"
#include "course/support/files.h"
#include "course/support/messages.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace course {

std::string first_line(std::string_view text)
{
    return std::string(text.substr(0, text.find('\n')));
}

[[noreturn]] void cannot_start(const std::string& en, const std::string& ru)
{
    throw SandboxError(
        localized({"the sandbox cannot start: " + en, "песочница не запускается: " + ru}));
}

namespace {

// Removes a directory and everything in it, never following a symbolic link
// out of it, and making its own subdirectories readable first (a program may
// have taken the permissions away).
void remove_tree(int parent, const char* name)
{
    int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        unlinkat(parent, name, 0);  // not a directory (or a link to one)
        return;
    }
    fchmod(fd, S_IRWXU);
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) {
        close(fd);
        return;
    }
    while (dirent* e = readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            remove_tree(fd, e->d_name);  // the directory's, which dir now owns
    }
    closedir(dir);
    unlinkat(parent, name, AT_REMOVEDIR);
}

// "pid:[N]": the process namespace the process is in; empty once it is gone.
std::string namespace_of(pid_t pid)
{
    char link[64] = {};
    std::string path = "/proc/" + std::to_string(pid) + "/ns/pid";
    if (readlink(path.c_str(), link, sizeof link - 1) <= 0)
        return {};
    return link;
}

}  // namespace

// The processes in the sandbox: bubblewrap's first child in it and all that
// descend from it (an orphan in the sandbox is handed to that first child,
// never outside).
std::vector<pid_t> Sandbox::Impl::members()
{
    std::vector<pid_t> found;
    if (first_pid == 0) {
        std::string info = read_file(info_file());
        auto at = info.find("\"child-pid\":");
        if (at == std::string::npos)
            return found;
        first_pid =
            static_cast<pid_t>(std::atol(info.c_str() + at + std::strlen("\"child-pid\":")));
        pid_namespace = namespace_of(first_pid);
    }
    // The number may have been taken by another process since.
    if (first_pid <= 0 || pid_namespace.empty() || namespace_of(first_pid) != pid_namespace)
        return found;
    return proc::with_descendants(first_pid);
}

void Sandbox::Impl::end_all()
{
    end_tree([this] {
        std::vector<pid_t> left;
        if (!cgroup.empty()) {
            std::istringstream pids(read_file(cgroup + "/cgroup.procs"));
            for (pid_t pid = 0; pids >> pid;)
                left.push_back(pid);
        }
        for (pid_t pid : members())
            left.push_back(pid);
        return left;
    });
}

Sandbox::Sandbox(const Limits& limits, MemoryCap wanted) : impl_(std::make_unique<Impl>())
{
    Impl& s = *impl_;
    s.limits = limits;
    s.bwrap = find_in_path("bwrap");
    if (s.bwrap.empty())
        cannot_start("bwrap is missing; as root: apt-get install bubblewrap",
                     "нет программы bwrap; от имени root: apt-get install bubblewrap");
    // Outside the course's tree, wherever the system keeps temporary files.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/course-sandbox-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::string why = std::generic_category().message(errno);
        cannot_start("cannot make a working directory in " + pattern + ": " + why,
                     "не удаётся создать рабочую папку в " + pattern + ": " + why);
    }
    s.top = pattern;
    s.work = s.top + "/work";
    if (mkdir(s.work.c_str(), 0700) != 0) {
        std::string why = std::generic_category().message(errno);
        rmdir(s.top.c_str());
        cannot_start("cannot make " + s.work + ": " + why,
                     "не удаётся создать " + s.work + ": " + why);
    }
    if (wanted == MemoryCap::Cgroup)
        s.make_cgroup(limits);
}

Sandbox::~Sandbox()
{
    Impl& s = *impl_;
    s.end_all();
    if (!s.cgroup.empty()) {
        // The kernel lets a cgroup go once its last process is reaped.
        for (int i = 0; i < 200 && rmdir(s.cgroup.c_str()) != 0 && errno == EBUSY; ++i)
            std::this_thread::sleep_for(5ms);
    }
    remove_tree(AT_FDCWD, s.top.c_str());
}

bool Sandbox::started() const
{
    return !read_file(impl_->started_file()).empty();
}

void Sandbox::confirm_started(std::string_view err) const
{
    if (started())
        return;
    // Where bubblewrap needs a user namespace and the system allows none,
    // the sysctl that turned them off says what turns them on again.
    if (geteuid() != 0) {
        struct Knob {
            const char* file;
            const char* off;
            const char* fix;
        };
        for (const Knob& k : {Knob{"/proc/sys/kernel/unprivileged_userns_clone", "0",
                                   "sysctl kernel.unprivileged_userns_clone=1"},
                              Knob{"/proc/sys/user/max_user_namespaces", "0",
                                   "sysctl user.max_user_namespaces=10000"},
                              Knob{"/proc/sys/kernel/apparmor_restrict_unprivileged_userns", "1",
                                   "sysctl kernel.apparmor_restrict_unprivileged_userns=0"}}) {
            if (first_line(read_file(k.file)) == k.off)
                cannot_start(std::string("user namespaces are off; as root: ") + k.fix,
                             std::string("пространства имён пользователей выключены; "
                                         "от имени root: ") +
                                 k.fix);
        }
    }
    std::string said = first_line(err);
    if (said.empty())
        said = "bwrap";
    cannot_start(said, said);
}

bool Sandbox::memory_exceeded()
{
    Impl& s = *impl_;
    if (s.exceeded)
        return true;
    if (!s.cgroup.empty()) {
        s.exceeded = s.cgroup_saw_oom();
    } else {
        static const long page = sysconf(_SC_PAGESIZE);
        std::size_t resident = 0;
        for (pid_t pid : s.members()) {
            std::istringstream statm(proc::file(pid, "statm"));
            std::size_t size = 0, pages = 0;
            if (statm >> size >> pages)
                resident += pages * static_cast<std::size_t>(page);
        }
        s.exceeded = resident > s.limits.memory;
    }
    if (s.exceeded)
        s.end_all();
    return s.exceeded;
}

double Sandbox::cpu_seconds()
{
    Impl& s = *impl_;
    if (s.v2 && !s.cgroup.empty()) {
        // The kernel counts the cgroup's time, ended processes' too.
        std::istringstream stat(read_file(s.cgroup + "/cpu.stat"));
        std::string key;
        long long usec = 0;
        while (stat >> key >> usec)
            if (key == "usage_usec")
                return static_cast<double>(usec) / 1e6;
    }
    // Each process's own time and that of its children it has waited for:
    // what ended in the sandbox was waited for by a process in it (its
    // first process reaps the orphans).
    static const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    long long ticks = 0;
    for (pid_t pid : s.members()) {
        const std::vector<std::string> f = proc::stat_fields(pid);
        if (f.size() > 14)
            ticks += std::atoll(f[11].c_str()) + std::atoll(f[12].c_str()) +
                     std::atoll(f[13].c_str()) + std::atoll(f[14].c_str());
    }
    return static_cast<double>(ticks) / tick;
}

bool Sandbox::time_exceeded()
{
    return cpu_seconds() * 1000 >= static_cast<double>(impl_->limits.time.count());
}

namespace {

// How long a process (or this thread) has stood ready to run but waited for
// a processor, in seconds; 0 where the kernel does not keep it.
double runqueue_wait(const std::string& schedstat)
{
    std::istringstream fields(schedstat);
    unsigned long long on_cpu = 0, waited = 0;
    return fields >> on_cpu >> waited ? static_cast<double>(waited) / 1e9 : 0;
}

}  // namespace

void Sandbox::start_clock()
{
    impl_->clock_start = std::chrono::steady_clock::now();
    impl_->our_wait_at_start = runqueue_wait(read_file("/proc/thread-self/schedstat"));
}

bool Sandbox::clock_exceeded()
{
    Impl& s = *impl_;
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - s.clock_start).count();
    const double wall = std::chrono::duration<double>(s.limits.wall()).count();
    if (took >= 4 * wall)
        return true;
    if (took < wall)
        return false;
    double waited = runqueue_wait(read_file("/proc/thread-self/schedstat")) - s.our_wait_at_start;
    for (pid_t pid : s.members())
        waited += runqueue_wait(proc::file(pid, "schedstat"));
    return took - waited >= wall;
}

MemoryCap Sandbox::memory_cap() const
{
    return impl_->cgroup.empty() ? MemoryCap::Watch : MemoryCap::Cgroup;
}

const std::string& Sandbox::directory() const
{
    return impl_->work;
}

}  // namespace course
