// What a program that the tool checks may take: a program that may be wrong
// in every way (an endless loop, a flood of output, memory without end) is
// stopped at these, and the tool says which it was. An exercise may set its
// own time and memory (its sessions file, sessions.h). Plain values: nothing
// here throws, and threads may share them.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>

namespace course {

struct Limits {
    // The processor time a program may use. A lesson uses milliseconds; an
    // endless loop is stopped here, however busy the machine is (a busy
    // machine makes a program take longer, not use more).
    std::chrono::milliseconds time = std::chrono::seconds(5);
    // The time it may take by the clock: a few times the above, so that a
    // program that sleeps, or waits for what never comes, is stopped too,
    // and a busy machine stops no program that computes within its time.
    static constexpr int clock_factor = 3;
    std::chrono::milliseconds wall() const { return time * clock_factor; }
    // How long the sandbox may take to start the program, before the times
    // above begin to count: a busy machine starts programs slowly, and that
    // is not the program's fault.
    std::chrono::milliseconds start = std::chrono::seconds(60);
    // Bytes of standard output (and as many of standard error) kept; past
    // them the program is stopped.
    std::size_t output = std::size_t{1} << 20;
    // Memory the program really uses (resident, not address space: the
    // sanitizers reserve terabytes of it at start). A beginner's exercise
    // needs a few megabytes, the sanitizers some more; a program that
    // allocates without end reaches this within a second of its time.
    std::size_t memory = std::size_t{256} << 20;
};

// How many times a case's expected output a program may write, where that
// is more than Limits::output.
inline constexpr std::size_t output_factor = 10;

// The limits for a case that expects `expected` bytes of output: the output
// cap is the larger of 1 MiB and ten times that.
inline Limits limits_for(std::size_t expected, Limits base = {})
{
    base.output = std::max(base.output, expected * output_factor);
    return base;
}

}  // namespace course
