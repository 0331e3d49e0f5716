// What the sandbox's parts share and its callers never see: its state, and
// the small readings of files that the cgroup and bubblewrap need.
#pragma once

#include "course/sandbox/sandbox.h"

#include <chrono>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace course {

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
    // The clock's limit (Sandbox::start_clock): when the program started,
    // and how long this thread had waited for a processor by then.
    std::chrono::steady_clock::time_point clock_start{};
    double our_wait_at_start = 0;

    std::string started_file() const { return top + "/started"; }
    std::string info_file() const { return top + "/info"; }

    void make_cgroup(const Limits& l);
    bool cgroup_saw_oom() const;
    std::vector<pid_t> members();
    void end_all();
};

// The first line of the text, without its line end.
std::string first_line(std::string_view text);

// Throws SandboxError: "the sandbox cannot start: ...", in the user's language.
[[noreturn]] void cannot_start(const std::string& en, const std::string& ru);

}  // namespace course
