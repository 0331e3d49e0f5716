// The memory cap held by the kernel: a cgroup of the sandbox's own, under the
// one this process is in, where this process may make one (cgroup v1 or v2).
#include "sandbox.h"

#include "course/support/files.h"

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace course {

namespace {

// Writes into a file that is there already (a cgroup's knob).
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

}  // namespace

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

}  // namespace course
