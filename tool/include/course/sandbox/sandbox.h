// A run of a program that may be wrong in every way, held to its limits
// (run_limits.h) inside a sandbox.
//
// The sandbox (bubblewrap) gives the program:
//   - the system, read-only: it cannot change the course's files, nor
//     anyone else's;
//   - no network;
//   - a process namespace of its own: every process it starts ends with it;
//   - a fresh, empty working directory, removed afterwards;
//   - a memory cap on what it really uses: a cgroup's limit where one can be
//     made, otherwise a watch on the resident memory of its processes.
// Where the sandbox cannot start, SandboxError says why and what to do, in
// one line of the user's language; there is never a run without it.
//
// Errors: what cannot make or start the sandbox throws SandboxError, in one
// line of the user's language; what the process library cannot do (a pipe,
// a fork) throws as process.h says. Threads: a Sandbox belongs to the thread
// that uses it; run_limited() and describe_ending() may be called from several
// threads at once, each run in a sandbox of its own, once the program has
// called prepare_process() (process.h).
//
// bubblewrap is the `bwrap` found on PATH. It reports a program killed by a
// signal as the exit status 128 + the signal, as a shell does; so is the
// status read here, and a program that itself returns 139 is taken for one
// that crashed with SIGSEGV.
#pragma once

#include "course/process/process.h"
#include "course/sandbox/limits.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace course {

struct SandboxError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// How a limited run ended.
enum class Ending : unsigned char {
    Exited,  // by itself, with `code`
    Signal,  // killed by `signal` (a crash: SIGSEGV, SIGFPE, SIGABRT, ...)
    Time,    // stopped at the limit of processor time
    Wait,    // stopped at the limit of time by the clock: it slept or waited
    Output,  // stopped at the output cap
    Memory,  // stopped at the memory cap
};

struct LimitedRun {
    std::string out;           // standard output, at most the cap
    std::string err;           // standard error, at most the cap
    std::size_t out_more = 0;  // bytes written past the cap and not kept
    std::size_t err_more = 0;  // the same for standard error
    Ending ending = Ending::Exited;
    int code = 0;    // Exited
    int signal = 0;  // Signal
};

// How the memory cap is held.
enum class MemoryCap : unsigned char {
    Cgroup,  // by the kernel, in a cgroup of the sandbox's own, where one can be made
    Watch,   // by a watch on the resident memory of the sandbox's processes
};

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

// Where a run passed a limit, Sandbox says so; a Sandbox belongs to one
// thread at a time.
//
// Runs the program in a fresh sandbox on pipes with `input` on its standard
// input, to its end or to a limit, and ends everything it started; throws
// SandboxError. Threads may run it at once.
LimitedRun run_limited(const Spawn& program, std::string_view input, const Limits& limits,
                       MemoryCap wanted = MemoryCap::Cgroup);

// How the run ended, in plain words and the user's language, for what is not
// an exit with status 0; empty for that. For example "used more than 5 s of
// processor time: an endless loop, or work far longer than the case needs",
// or "segmentation fault (SIGSEGV): it read or wrote memory that is not its
// own".
std::string describe_ending(const LimitedRun& run, const Limits& limits);
// The same in the language asked for, whatever the user's is.
std::string describe_ending(const LimitedRun& run, const Limits& limits, bool in_russian);
}  // namespace course
