// How a run of a program within its limits (limits.h) ended, as the runner
// (runner.h) gives it and everything above it reads it: the program's
// output, and whether it ended by itself, by a signal or at a limit, in
// plain words in either language. Plain data and pure functions: nothing
// here throws but std::bad_alloc, and any thread may call them.
//
// A signal is numbered as on Linux (signals.h): a runner elsewhere names
// what ended the program by the signal that means the same.
#pragma once

#include "course/limits/limits.h"

#include <cstddef>
#include <string>

namespace course {

// How a run ended.
enum class Ending : unsigned char {
    Exited,   // by itself, with `code`
    Signal,   // killed by `signal` (a crash: SIGSEGV, SIGFPE, SIGABRT, ...)
    Time,     // stopped at the limit of processor time
    Wait,     // stopped at the limit of time by the clock: it slept or waited
    Output,   // stopped at the output cap
    Memory,   // stopped at the memory cap
    Stopped,  // stopped by its Typist, which had nothing more to type
};

struct LimitedRun {
    std::string out;           // standard output (the terminal's screen), at most the cap
    std::string err;           // standard error, at most the cap
    std::size_t out_more = 0;  // bytes written past the cap and not kept
    std::size_t err_more = 0;  // the same for standard error
    Ending ending = Ending::Exited;
    int code = 0;    // Exited
    int signal = 0;  // Signal
};

// How the run ended, in plain words and the user's language, for what is not
// an exit with status 0; empty for that. For example "used more than 5 s of
// processor time: an endless loop, or work far longer than the case needs",
// or "segmentation fault (SIGSEGV): it read or wrote memory that is not its
// own".
std::string describe_ending(const LimitedRun& run, const Limits& limits);
// The same in the language asked for, whatever the user's is.
std::string describe_ending(const LimitedRun& run, const Limits& limits, bool in_russian);

}  // namespace course
