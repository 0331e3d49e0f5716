// The runner's sandbox on Linux (runner.h): bubblewrap, with the memory cap
// of a cgroup or of a watch, its working directory, the readings of the
// limits that the runner's loop (run.cpp) holds, and the end of all in it.
// Private to the runner; its own tests (tests/sandbox_test.cpp) reach it.
//
// Errors: what cannot make or start the sandbox throws SandboxError. Threads:
// a Sandbox belongs to the thread that uses it.
#pragma once

#include "course/runner/runner.h"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace course {

class Sandbox {
public:
    // Makes the working directory and the memory cap; throws SandboxError.
    // `wanted` Cgroup: a cgroup where one can be made, else the watch; Watch:
    // the watch in any case (for the tests of the watch).
    explicit Sandbox(const Limits& limits, MemoryCap wanted = MemoryCap::Cgroup);
    ~Sandbox();  // ends whatever is left, removes the directory and the cap
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    // The program as started in the sandbox, in its working directory
    // (whatever `program.cwd` says), with `program.env`. With `terminal` it
    // keeps the controlling terminal of whoever starts it (a run on a
    // pseudo-terminal); without, it has none. One program per sandbox.
    Spawn wrap(const Spawn& program, bool terminal) const;
    // Whether the sandbox had started the program: false when bubblewrap
    // failed before that (or has not got so far yet).
    bool started() const;
    // Throws SandboxError, with the first line of `err` (what bubblewrap
    // wrote before it gave up), unless the sandbox had started the program.
    void confirm_started(std::string_view err) const;
    // Checks the memory cap while the program runs (the watch polls; the
    // kernel's cap is read from the cgroup); true once it was exceeded, after
    // which everything in the sandbox has been ended. Call it every few
    // dozen milliseconds while the program runs, and once after it ended.
    bool memory_exceeded();
    // The processor time that the processes in the sandbox have used so far,
    // those that ended included, in seconds; and whether that has reached
    // the limit.
    double cpu_seconds();
    bool time_exceeded();
    // The limit by the clock, counted from start_clock() (once the program
    // has started, by the thread that looks): the time it took, less the
    // time that its processes and this thread stood ready but waited for a
    // processor. So a program that sleeps or waits is stopped at
    // Limits::wall(), and a busy machine makes no program that works reach
    // it; at four times that by the clock it is stopped in any case.
    void start_clock();
    bool clock_exceeded();
    MemoryCap memory_cap() const;          // the one in force
    const std::string& directory() const;  // the working directory

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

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
