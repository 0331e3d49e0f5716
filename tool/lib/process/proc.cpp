// What /proc says of the processes (proc.h): reads of its files that a
// process ending midway makes empty, never an error.
#include "course/process/proc.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/syscall.h>
#include <unistd.h>

namespace course::proc {

// With read(2), not a stream: a process that ends midway makes the read
// fail (ESRCH), which a stream would throw for.
std::string file(pid_t pid, std::string_view name)
{
    std::string text;
    const std::string path = "/proc/" + std::to_string(pid) + "/" + std::string(name);
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buf[4096];
    // The read is retried only when a signal interrupts it; zero at end of file, or any other
    // error, stops the loop and keeps whatever was read so far.
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0)
            text.append(buf, static_cast<std::size_t>(n));
        else if (!(n < 0 && errno == EINTR))
            break;
    }
    close(fd);
    return text;
}

std::vector<pid_t> all()
{
    std::vector<pid_t> found;
    DIR* dir = opendir("/proc");
    if (dir == nullptr)
        return found;
    // Only all-digit names count: strtol stops at the first non-digit, so "self" leaves end at 's'
    // and is skipped, while "1234" gives 1234.
    while (dirent* e = readdir(dir)) {
        char* end = nullptr;
        long pid = std::strtol(e->d_name, &end, 10);
        if (*end == '\0' && pid > 0)
            found.push_back(static_cast<pid_t>(pid));
    }
    closedir(dir);
    return found;
}

std::vector<std::string> cmdline(pid_t pid)
{
    std::istringstream all_args(file(pid, "cmdline"));
    std::vector<std::string> args;
    // Each argument ends with a NUL, so "ls\0-l\0" gives {"ls", "-l"} with no empty last entry; an
    // empty file gives no arguments.
    for (std::string arg; std::getline(all_args, arg, '\0');)
        args.push_back(arg);
    return args;
}

std::vector<std::string> stat_fields(pid_t pid)
{
    const std::string line = file(pid, "stat");
    // The last ')' is taken because the command name between the parentheses may itself hold ')'
    // or spaces; after it, fields[0] is the state and fields[1] the parent's pid.
    auto close_paren = line.rfind(')');
    std::vector<std::string> fields;
    if (close_paren == std::string::npos)
        return fields;
    std::istringstream rest(line.substr(close_paren + 1));
    for (std::string field; rest >> field;)
        fields.push_back(field);
    return fields;
}

bool reads_stdin(pid_t pid)
{
    std::istringstream call(file(pid, "syscall"));
    long number = -1;
    std::string fd;
    // The file starts with the call's number and then its arguments in hex; for a process not
    // blocked in a call the number does not parse, so the answer is false.
    return call >> number >> fd && number == SYS_read && fd == "0x0";
}

bool stat_descriptor(pid_t pid, int fd, struct stat& into)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
    // stat() follows the descriptor's link, so `into` describes the open file itself, not the
    // link.
    return stat(path.c_str(), &into) == 0;
}

void nice_autogroup(pid_t session, int nice)
{
    const std::string group = "/proc/" + std::to_string(session) + "/autogroup";
    if (const int g = open(group.c_str(), O_WRONLY | O_CLOEXEC); g >= 0) {
        const std::string value = std::to_string(nice);
        const ssize_t written = write(g, value.data(), value.size());
        static_cast<void>(written);
        close(g);
    }
}

std::string self_exe()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path);
    // readlink() writes no terminating NUL, and a result that fills the whole buffer may be cut
    // short, so that case also gives an empty string.
    return n > 0 && static_cast<std::size_t>(n) < sizeof path
               ? std::string(path, static_cast<std::size_t>(n))
               : std::string();
}

namespace {

// The children of every thread of the process, from /proc/PID/task/*/children;
// false where the kernel does not list them.
bool children_of(pid_t pid, std::vector<pid_t>& into)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (dir == nullptr)
        return true;  // gone: no children
    bool listed = true;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        std::ifstream children(tasks + "/" + e->d_name + "/children");
        // One thread without a children file makes the whole listing unreliable, but the remaining
        // threads are still read.
        listed = listed && children.is_open();
        for (long child = 0; children >> child;)
            into.push_back(static_cast<pid_t>(child));
    }
    closedir(dir);
    return listed;
}

// The same from every process's parent, in /proc/PID/stat.
std::vector<pid_t> descendants_by_parent(pid_t pid)
{
    std::vector<std::pair<pid_t, pid_t>> parents;  // (process, its parent)
    for (pid_t p : all()) {
        std::vector<std::string> fields = stat_fields(p);
        if (fields.size() > 1)
            parents.emplace_back(p, static_cast<pid_t>(std::atol(fields[1].c_str())));
    }
    std::vector<pid_t> found{pid};
    // found grows while it is walked, so indexes are used, not iterators; with 10→11→12, {10}
    // becomes {10,11}, then {10,11,12}.
    for (std::size_t i = 0; i < found.size(); ++i)
        for (const auto& [child, parent] : parents)
            if (parent == found[i])
                found.push_back(child);
    return found;
}

}  // namespace

std::vector<pid_t> with_descendants(pid_t pid)
{
    std::vector<pid_t> found{pid};
    for (std::size_t i = 0; i < found.size(); ++i)
        if (!children_of(found[i], found))
            return descendants_by_parent(pid);
    return found;
}

}  // namespace course::proc
