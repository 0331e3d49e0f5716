// What a signal that ended a program means for it, in plain words in both
// languages. A signal is numbered as on Linux, where the course runs
// students' programs: a run's ending (ending.h) carries that number on any
// system, and a runner elsewhere gives the signal that means the same (an
// access violation is SIGSEGV). Neither function throws but for
// std::bad_alloc; both may be called from several threads at once.
#pragma once

#include <string>

namespace course {

// The signals the tool speaks of by name, numbered as on Linux.
namespace signals {
inline constexpr int hangup = 1;      // SIGHUP
inline constexpr int interrupt = 2;   // SIGINT
inline constexpr int illegal = 4;     // SIGILL
inline constexpr int abort = 6;       // SIGABRT
inline constexpr int bus = 7;         // SIGBUS
inline constexpr int arithmetic = 8;  // SIGFPE
inline constexpr int kill = 9;        // SIGKILL
inline constexpr int segv = 11;       // SIGSEGV
inline constexpr int terminate = 15;  // SIGTERM
}  // namespace signals

// "SIGSEGV", "SIGRTMIN+3", ...
std::string signal_name(int sig);

// The C library's own words for it: "Segmentation fault", "Real-time
// signal 3", "Unknown signal 99".
std::string signal_text(int sig);

// What the signal `sig` means for a program, in the language asked for. For
// example "abort (SIGABRT): it stopped itself, ...".
std::string describe_signal(int sig, bool in_russian);

}  // namespace course
