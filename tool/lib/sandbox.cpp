// The sandbox: bubblewrap around the program, a working directory of its own,
// a memory cap, and the run held to the limits.
//
// The program is started through two small shell steps, so that everything
// the sandbox needs happens in the process that becomes the program, before
// it runs:
//   outside: the shell joins the sandbox's cgroup (so bubblewrap and all it
//     starts are capped from their first byte), opens the two files that
//     bubblewrap and the step inside report on, and becomes bubblewrap;
//   inside: the shell writes a line on the "started" file (the sandbox is
//     set up; whatever fails from now on is the program's), closes both
//     files and becomes the program.
#include "sandbox.h"

#include "internal.h"
#include "messages.h"
#include "proc.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace course {

namespace {

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

bool write_file(const std::string& path, const std::string& text)
{
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return close(fd) == 0 && ok;
}

// The number after `key` in a "key value" file (memory.events,
// memory.oom_control); -1 when the key is not there.
long long keyed_value(const std::string& text, const std::string& key)
{
    std::istringstream lines(text);
    std::string k;
    long long v = 0;
    while (lines >> k >> v) {
        if (k == key)
            return v;
    }
    return -1;
}

std::string first_line(std::string_view text)
{
    return std::string(text.substr(0, text.find('\n')));
}

[[noreturn]] void cannot_start(const std::string& en, const std::string& ru)
{
    throw SandboxError(tr("the sandbox cannot start: " + en, "песочница не запускается: " + ru));
}

// bwrap from PATH; empty when it is not there.
std::string find_bwrap()
{
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty())
            continue;
        std::string candidate = dir + "/bwrap";
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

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
            remove_tree(dirfd(dir), e->d_name);
    }
    closedir(dir);
    unlinkat(parent, name, AT_REMOVEDIR);
}

// The memory cgroup this process is in, when this process may make a child of
// it with a memory limit: its directory, and whether it is cgroup v2.
struct CgroupHome {
    std::string dir;
    bool v2 = false;
};

CgroupHome own_memory_cgroup()
{
    std::ifstream self("/proc/self/cgroup");
    std::string line;
    std::string unified;
    while (std::getline(self, line)) {
        // hierarchy-ID:controllers:path
        auto first = line.find(':');
        auto second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        std::string controllers = line.substr(first + 1, second - first - 1);
        std::string path = line.substr(second + 1);
        std::istringstream names(controllers);
        std::string name;
        while (std::getline(names, name, ',')) {
            if (name == "memory")
                return {"/sys/fs/cgroup/memory" + path, false};
        }
        if (line.rfind("0::", 0) == 0)
            unified = path;
    }
    if (!unified.empty() && access("/sys/fs/cgroup/cgroup.controllers", R_OK) == 0) {
        std::string dir = "/sys/fs/cgroup" + (unified == "/" ? std::string() : unified);
        return {dir, true};
    }
    return {};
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

std::string size_words(std::size_t bytes, bool ru)
{
    constexpr std::size_t mib = std::size_t{1} << 20;
    constexpr std::size_t gib = std::size_t{1} << 30;
    if (bytes >= gib && bytes % gib == 0)
        return std::to_string(bytes / gib) + (ru ? " ГиБ" : " GiB");
    if (bytes >= mib && bytes % mib == 0)
        return std::to_string(bytes / mib) + (ru ? " МиБ" : " MiB");
    return std::to_string(bytes) + (ru ? " байт" : " bytes");
}

std::string seconds_words(ms time, bool ru)
{
    auto count = time.count();
    std::string figure = std::to_string(count / 1000);
    if (count % 1000 != 0) {
        char tenths[8];
        std::snprintf(tenths, sizeof tenths, "%c%lld", ru ? ',' : '.',
                      static_cast<long long>(count % 1000 / 100));
        figure += tenths;
    }
    return figure + (ru ? " с" : " s");
}

std::string signal_name(int sig)
{
    if (sig >= SIGRTMIN && sig <= SIGRTMAX)
        return sig == SIGRTMIN ? "SIGRTMIN" : "SIGRTMIN+" + std::to_string(sig - SIGRTMIN);
    const char* abbrev = sigabbrev_np(sig);
    return abbrev != nullptr ? std::string("SIG") + abbrev : "SIG" + std::to_string(sig);
}

// The two shell steps (see the top of this file). Outside: $1 the cgroup's
// list of processes (or empty), $2 the "started" file, $3 bubblewrap's report
// on its first child, then bubblewrap's command.
constexpr const char* outside_step = "if [ -n \"$1\" ]; then echo $$ >\"$1\" || exit 125; fi; "
                                     "exec 3>\"$2\" 4>\"$3\" || exit 125; shift 3; exec \"$@\"";
// Inside: the program's command.
constexpr const char* inside_step = "echo >&3; exec \"$@\" 3>&- 4>&-";

}  // namespace

struct Sandbox::Impl {
    Limits limits;
    std::string bwrap;
    std::string top;     // ours: holds the working directory and the reports
    std::string work;    // the program's working directory
    std::string cgroup;  // the cgroup, when the kernel holds the cap
    bool v2 = false;
    bool exceeded = false;
    pid_t first_pid = 0;        // bubblewrap's first child in the sandbox, once it said
    std::string pid_namespace;  // "pid:[N]", that child's

    std::string started_file() const { return top + "/started"; }
    std::string info_file() const { return top + "/info"; }

    void make_cgroup(const Limits& l);
    bool cgroup_saw_oom() const;
    std::vector<pid_t> members();
    void end_all();
};

void Sandbox::Impl::make_cgroup(const Limits& l)
{
    CgroupHome home = own_memory_cgroup();
    if (home.dir.empty())
        return;
    if (home.v2) {
        // A child gets a memory limit only where the parent hands the memory
        // controller down, which a cgroup holding processes (ours) cannot.
        std::string handed = read_file(home.dir + "/cgroup.subtree_control");
        if (handed.find("memory") == std::string::npos &&
            !write_file(home.dir + "/cgroup.subtree_control", "+memory"))
            return;
    }
    static std::atomic<int> counter{0};
    std::string dir =
        home.dir + "/course-sandbox-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    if (mkdir(dir.c_str(), 0755) != 0)
        return;
    std::string bytes = std::to_string(l.memory);
    bool capped = home.v2 ? write_file(dir + "/memory.max", bytes)
                          : write_file(dir + "/memory.limit_in_bytes", bytes);
    if (!capped) {
        rmdir(dir.c_str());
        return;
    }
    // No swap to spill into, where the kernel lets us say so; the whole
    // group ends together when the cap is hit.
    if (home.v2) {
        write_file(dir + "/memory.swap.max", "0");
        write_file(dir + "/memory.oom.group", "1");
    } else {
        write_file(dir + "/memory.memsw.limit_in_bytes", bytes);
    }
    cgroup = dir;
    v2 = home.v2;
}

bool Sandbox::Impl::cgroup_saw_oom() const
{
    if (v2)
        return keyed_value(read_file(cgroup + "/memory.events"), "oom_kill") > 0;
    long long kills = keyed_value(read_file(cgroup + "/memory.oom_control"), "oom_kill");
    if (kills >= 0)
        return kills > 0;
    // Kernels before 4.13 do not count the kills: the cap was hit at least.
    return std::atoll(read_file(cgroup + "/memory.failcnt").c_str()) > 0;
}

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
    return detail::with_descendants(first_pid);
}

void Sandbox::Impl::end_all()
{
    // Processes may start more while they are being ended. What was ended
    // may be handed to us (we are the subreaper of what we start): reaped
    // here, it leaves no zombie behind.
    for (int round = 0; round < 200; ++round) {
        std::vector<pid_t> left;
        if (!cgroup.empty()) {
            std::istringstream pids(read_file(cgroup + "/cgroup.procs"));
            for (pid_t pid = 0; pids >> pid;)
                left.push_back(pid);
        }
        for (pid_t pid : members())
            left.push_back(pid);
        bool any = false;
        for (pid_t pid : left) {
            kill(pid, SIGKILL);
            if (waitpid(pid, nullptr, WNOHANG) == 0 || proc_stat(pid).state != 'Z')
                any = true;
        }
        if (!any)
            return;
        std::this_thread::sleep_for(5ms);
    }
}

Sandbox::Sandbox(const Limits& limits, MemoryCap wanted) : impl_(std::make_unique<Impl>())
{
    Impl& s = *impl_;
    s.limits = limits;
    s.bwrap = find_bwrap();
    if (s.bwrap.empty())
        cannot_start("bwrap is missing; as root: apt-get install bubblewrap",
                     "нет программы bwrap; от имени root: apt-get install bubblewrap");
    // Outside the course's tree, wherever the system keeps temporary files.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/course-sandbox-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::string why = std::strerror(errno);
        cannot_start("cannot make a working directory in " + pattern + ": " + why,
                     "не удаётся создать рабочую папку в " + pattern + ": " + why);
    }
    s.top = pattern;
    s.work = s.top + "/work";
    if (mkdir(s.work.c_str(), 0700) != 0) {
        std::string why = std::strerror(errno);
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

Spawn Sandbox::wrap(const Spawn& program, bool terminal) const
{
    const Impl& s = *impl_;
    std::string path = program.path;
    if (path.find('/') != std::string::npos && path[0] != '/') {
        std::string base = program.cwd;
        if (base.empty()) {
            char here[4096];
            if (getcwd(here, sizeof here) != nullptr)
                base = here;
        }
        path = base + "/" + path;
    }
    std::vector<std::string> args = {
        "-c",
        outside_step,
        "sh",
        s.cgroup.empty() ? std::string() : s.cgroup + "/cgroup.procs",
        s.started_file(),
        s.info_file(),
        s.bwrap,
        "--ro-bind",
        "/",
        "/",
        "--dev",
        "/dev",
        "--proc",
        "/proc",
        "--tmpfs",
        "/tmp",
        "--bind",
        s.work,
        s.work,
        "--chdir",
        s.work,
        "--unshare-pid",
        "--unshare-net",
        "--unshare-ipc",
        "--unshare-uts",
        "--die-with-parent",
        "--cap-drop",
        "ALL",
        "--info-fd",
        "4",
    };
    // The program itself, where the private /tmp would hide it (a build in
    // a scratch directory there); by its real path, since bubblewrap will
    // not mount over a symbolic link (/bin is one on a merged /usr).
    if (path.rfind("/tmp/", 0) == 0) {
        if (char* real = realpath(path.c_str(), nullptr)) {
            path = real;
            std::free(real);
        }
        args.insert(args.end(), {"--ro-bind", path, path});
    }
    if (!terminal)
        args.emplace_back("--new-session");
    for (const char* rest : {"--", "/bin/sh", "-c", inside_step, "sh"})
        args.emplace_back(rest);
    args.push_back(path);
    args.insert(args.end(), program.args.begin(), program.args.end());
    return Spawn("/bin/sh", std::move(args), program.env, s.work);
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

MemoryCap Sandbox::memory_cap() const
{
    return impl_->cgroup.empty() ? MemoryCap::Watch : MemoryCap::Cgroup;
}

const std::string& Sandbox::directory() const
{
    return impl_->work;
}

LimitedRun run_limited(const Spawn& program, std::string_view input, const Limits& limits,
                       MemoryCap wanted)
{
    Sandbox sandbox(limits, wanted);
    LimitedRun run;
    Exit exit;
    {
        Process p(sandbox.wrap(program, false));
        p.cap_output(limits.output);
        p.send(input);
        p.close_stdin();
        // The time limit is the program's: it counts from when the sandbox
        // has started it (Limits::start).
        auto deadline = detail::clock::now() + limits.start;
        bool counting = false;
        // The watch looks often; the kernel's cap needs only a look now and then.
        const ms slice = sandbox.memory_cap() == MemoryCap::Watch ? 20ms : 50ms;
        for (;;) {
            if (!counting && sandbox.started()) {
                counting = true;
                deadline = detail::clock::now() + limits.time;
            }
            auto left = std::chrono::duration_cast<ms>(deadline - detail::clock::now());
            exit = p.wait_exit(std::max(ms(0), std::min(slice, left)));
            if (exit.exited)
                break;
            if (p.capped()) {
                run.ending = Ending::Output;
                break;
            }
            if (sandbox.memory_exceeded()) {
                run.ending = Ending::Memory;
                break;
            }
            if (detail::clock::now() >= deadline) {
                run.ending = Ending::Time;
                break;
            }
        }
        run.out = p.out();
        run.err = p.err();
        run.out_more = p.out_dropped();
        run.err_more = p.err_dropped();
    }  // ends bubblewrap, and with it everything in the sandbox
    sandbox.confirm_started(run.err);
    if (!exit.exited || run.ending != Ending::Exited)
        return run;
    if (run.out_more > 0 || run.err_more > 0) {
        run.ending = Ending::Output;  // wrote past the cap, then ended
    } else if (sandbox.memory_exceeded()) {
        run.ending = Ending::Memory;  // the kernel ended it at the cap
    } else if (exit.signal != 0) {
        run.ending = Ending::Signal;  // bubblewrap itself, from outside
        run.signal = exit.signal;
    } else if (exit.code > 128 && exit.code - 128 < NSIG) {
        run.ending = Ending::Signal;  // how bubblewrap passes on a signal
        run.signal = exit.code - 128;
    } else {
        run.code = exit.code;
    }
    return run;
}

std::string describe_ending(const LimitedRun& run, const Limits& limits)
{
    return describe_ending(run, limits, russian());
}

std::string describe_ending(const LimitedRun& run, const Limits& limits, bool ru)
{
    auto in = [ru](const std::string& en, const std::string& russian_text) {
        return ru ? russian_text : en;
    };
    switch (run.ending) {
    case Ending::Exited:
        if (run.code == 0)
            return {};
        return in("ended with status ", "завершилась с кодом ") + std::to_string(run.code);
    case Ending::Time:
        return in("did not end within " + seconds_words(limits.time, false) +
                      ": an endless loop, or it waits for input that the case does not give",
                  "не завершилась за " + seconds_words(limits.time, true) +
                      ": бесконечный цикл, или она ждёт ввода, которого в случае нет");
    case Ending::Output:
        return in("wrote more than " + size_words(limits.output, false) +
                      " and was stopped: likely a loop that writes without end",
                  "вывела больше " + size_words(limits.output, true) +
                      " и была остановлена: вероятно, цикл, который пишет без конца");
    case Ending::Memory:
        return in("ran out of memory: it used more than " + size_words(limits.memory, false),
                  "не хватило памяти: она заняла больше " + size_words(limits.memory, true));
    case Ending::Signal: break;
    }
    return describe_signal(run.signal, ru);
}

std::string describe_signal(int sig, bool ru)
{
    auto in = [ru](const std::string& en, const std::string& russian_text) {
        return ru ? russian_text : en;
    };
    const std::string name = signal_name(sig);
    switch (sig) {
    case SIGSEGV:
        return in("segmentation fault (SIGSEGV): it read or wrote memory that is not its own",
                  "ошибка сегментации (SIGSEGV): она читала или писала чужую память");
    case SIGFPE:
        return in("division by zero (SIGFPE): an integer divided by 0, or another arithmetic "
                  "fault",
                  "деление на ноль (SIGFPE): целое число разделено на 0, или другая "
                  "арифметическая ошибка");
    case SIGABRT:
        return in("abort (SIGABRT): it stopped itself, for example at a failed assert or an "
                  "exception that nothing caught",
                  "аварийное завершение (SIGABRT): она остановила себя сама, например на "
                  "невыполненном assert или на неперехваченном исключении");
    case SIGBUS:
        return in("bus error (SIGBUS): it used memory that cannot be there, for example a "
                  "mapped file past its end",
                  "ошибка шины (SIGBUS): она обратилась к памяти, которой быть не может, "
                  "например за концом отображённого файла");
    case SIGILL:
        return in("illegal instruction (SIGILL): the processor met an instruction it cannot "
                  "run, often one the compiler put where the code has undefined behaviour",
                  "недопустимая инструкция (SIGILL): процессор встретил команду, которую не "
                  "может выполнить; часто её ставит компилятор там, где в коде "
                  "неопределённое поведение");
    case SIGKILL:
        return in("killed (SIGKILL): something outside ended it, for example the system when "
                  "memory ran out",
                  "убита (SIGKILL): её завершили извне, например система, когда кончилась "
                  "память");
    case SIGTERM:
        return in("terminated (SIGTERM): something outside asked it to end",
                  "завершена (SIGTERM): её извне попросили завершиться");
    default:
        return in("ended by the signal " + name + " (" + strsignal(sig) +
                      "): sent from outside, or by the program itself",
                  "завершена сигналом " + name + ": он пришёл извне или от самой программы");
    }
}

}  // namespace course
