// What a program that the tool checks may take: a program that may be wrong
// in every way (an endless loop, a flood of output, memory without end) is
// stopped at these, and the tool says which it was. Plain values: nothing
// here throws, and threads may share them.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>

namespace course {

struct Limits {
    // A lesson ends in milliseconds; an endless loop, or a wait for input
    // that the case does not give, never does.
    std::chrono::milliseconds time = std::chrono::seconds(5);
    // How long the sandbox may take to start the program, before the time
    // above begins to count: a busy machine starts programs slowly, and that
    // is not the program's fault.
    std::chrono::milliseconds start = std::chrono::seconds(60);
    // Bytes of standard output (and as many of standard error) kept; past
    // them the program is stopped.
    std::size_t output = std::size_t{1} << 20;
    // Memory the program really uses (resident, not address space: the
    // sanitizers reserve terabytes of it at start).
    std::size_t memory = std::size_t{1} << 30;
};

// The limits for a case that expects `expected` bytes of output: the output
// cap is the larger of 1 MiB and ten times that.
inline Limits limits_for(std::size_t expected)
{
    Limits l;
    l.output = std::max(l.output, expected * 10);
    return l;
}

}  // namespace course
