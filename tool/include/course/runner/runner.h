// Runs a program that may be wrong in every way (an endless loop, a flood of
// output, memory without end, a crash) within its limits (limits.h), and
// says how it ended (ending.h): on pipes with the given input, or on a watched terminal
// that types the input as the program asks for it. Everything the program
// starts ends with the run. check, record and grade run a student's program
// only so; the Linux implementation is tool/lib/runner/linux/.
//
// The program runs in a sandbox: the system read-only, no network, a
// process namespace of its own, a fresh, empty working directory removed
// afterwards, and a memory cap on what it really uses (a cgroup's limit
// where one can be made, otherwise a watch on its processes).
//
// Errors: where the sandbox cannot be made or started, SandboxError says
// why and what to do, in one line of the user's language; there is never a
// run without it. WatchError (process.h) where the terminal cannot be
// watched; std::runtime_error where no child can be started. What the
// program does wrong is its Ending, never an exception. Threads: every
// function but run_supervised() may be called from several threads at once,
// each run in a sandbox of its own, once the program has called
// prepare_process() (process.h); a Typist is called on the running thread.
#pragma once

#include "course/limits/ending.h"
#include "course/limits/limits.h"
#include "course/process/foreground.h"
#include "course/process/process.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace course {

struct SandboxError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// How the memory cap is held: by the kernel, in a cgroup of the run's own
// where one can be made, else by the watch; or by the watch in any case (for
// the tests of the watch).
enum class MemoryCap : unsigned char { Cgroup, Watch };

// On pipes, with `input` on standard input, closed after it.
LimitedRun run_limited(const Spawn& program, std::string_view input, const Limits& limits,
                       MemoryCap wanted = MemoryCap::Cgroup);

// On a watched pseudo-terminal (process.h), a plain line editor that adds
// nothing to the screen: each time the program reads with nothing typed
// unread, or begins a key wait, it stops until the screen holds all it wrote
// before, and the typist answers with what to type; no answer stops the run
// (Ending::Stopped). `screen` is the size of the screen by then.
enum class Asked : unsigned char { Input, Key };
using Typist = std::function<std::optional<std::string>(Asked asked, std::size_t screen)>;
LimitedRun run_on_terminal(const Spawn& program, const Typist& typist, const Limits& limits,
                           MemoryCap wanted = MemoryCap::Cgroup);

// A command of the user's that lets a process of its own go on (the Qt
// pair's launcher and its receiver), in the foreground as run_foreground()
// runs one: on Ctrl-C, a closed terminal or the command's end, everything it
// started is ended. The status: the command's, as a shell gives it (128 + N
// for the signal N); 128 + N for the signal N that ended the wait; 127 where
// it could not start. Makes this process a child subreaper; one thread only.
int run_supervised(const Command& command);

}  // namespace course
